// A window with a progress bar, one line of status and Cancel in front of a
// long run that can stop between its steps (shrinking the stored photos).
#ifndef WARELOOM_GUI_PROGRESS_WINDOW_H_
#define WARELOOM_GUI_PROGRESS_WINDOW_H_

#include <QLabel>
#include <functional>

#include "gui/qt_ui.h"
#include "gui/run_window.h"

namespace wareloom {

class ProgressWindow : public RunWindow {
 public:
  ProgressWindow(const QString& title, QtUi& ui, QWidget* parent, std::function<void()> run);
  void ShowProgress(int percent) override;
  void ShowStatus(const QString& text) override;

 protected:
  void Run() override { run_(); }

 private:
  std::function<void()> run_;
  RunProgressBar* bar_;
  QLabel* status_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_PROGRESS_WINDOW_H_
