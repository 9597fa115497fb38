// "Publish": the completion dialog after a publish run, with the catalog's
// address.
#ifndef WARELOOM_GUI_PUBLISH_COMPLETE_DIALOG_H_
#define WARELOOM_GUI_PUBLISH_COMPLETE_DIALOG_H_

#include <QWidget>
#include <string>

#include "core/preferences/settings.h"

namespace wareloom {

// Shows the dialog until OK; its check box turns the reminder off in `settings`.
void ShowPublishComplete(Settings& settings, int error_count, const std::string& address, QWidget* parent);

}  // namespace wareloom

#endif  // WARELOOM_GUI_PUBLISH_COMPLETE_DIALOG_H_
