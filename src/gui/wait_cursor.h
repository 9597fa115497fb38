// The hourglass over the program's windows while slow work runs in the event
// loop's thread.
#ifndef WARELOOM_GUI_WAIT_CURSOR_H_
#define WARELOOM_GUI_WAIT_CURSOR_H_

#include <QApplication>

namespace wareloom {

// The hourglass for as long as it lives, also when a failure is thrown.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_WAIT_CURSOR_H_
