// "Preview Creation Complete": the notice after a preview, which opens the
// storefront page in the browser.
#ifndef WARELOOM_GUI_PREVIEW_NOTICE_H_
#define WARELOOM_GUI_PREVIEW_NOTICE_H_

#include <QWidget>
#include <string>

namespace wareloom {

// Shows the notice until Done, handing the page to the desktop as it opens.
void ShowPreviewNotice(const std::string& html_file, QWidget* parent);

}  // namespace wareloom

#endif  // WARELOOM_GUI_PREVIEW_NOTICE_H_
