// The small window with one line of status in front of Backup and Restore.
#ifndef WARELOOM_GUI_STATUS_WINDOW_H_
#define WARELOOM_GUI_STATUS_WINDOW_H_

#include <QLabel>
#include <functional>

#include "gui/qt_ui.h"
#include "gui/run_window.h"

namespace wareloom {

// Runs `run` once it is shown, then closes itself; there is no Cancel.
class StatusWindow : public RunWindow {
 public:
  StatusWindow(const QString& title, QtUi& ui, std::function<void()> run);
  void ShowProgress(int) override {}
  void ShowStatus(const QString& text) override;

 protected:
  void Run() override { run_(); }

 private:
  std::function<void()> run_;
  QLabel* status_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_STATUS_WINDOW_H_
