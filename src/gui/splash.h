// The splash window: product name, version and artwork.
#ifndef WARELOOM_GUI_SPLASH_H_
#define WARELOOM_GUI_SPLASH_H_

#include <QWidget>

namespace wareloom {

// A new splash window, centred and not yet shown; it deletes itself when closed.
QWidget* MakeSplash();

}  // namespace wareloom

#endif  // WARELOOM_GUI_SPLASH_H_
