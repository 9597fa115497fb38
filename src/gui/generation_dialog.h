// The generation dialog: the progress of Generate HTML and Preview HTML, with
// Cancel live.
#ifndef WARELOOM_GUI_GENERATION_DIALOG_H_
#define WARELOOM_GUI_GENERATION_DIALOG_H_

#include <QLabel>
#include <QPushButton>
#include <functional>

#include "gui/qt_ui.h"
#include "gui/run_window.h"

namespace wareloom {

// Runs `run` once it is shown, then closes itself. `run` returns whether the
// run was cancelled, which `after_run` is told.
class GenerationDialog : public RunWindow {
 public:
  GenerationDialog(bool preview, QtUi& ui, std::function<bool()> run, QWidget* parent);
  void ShowProgress(int percent) override { bar_->Show(percent); }
  void ShowStatus(const QString& text) override;
  QPushButton* cancel_button() const { return cancel_; }
  // Called after the run, before the dialog closes (the preview notice).
  std::function<void(bool cancelled)> after_run;

 protected:
  void Run() override { run_cancelled_ = run_(); }
  void AfterRun() override;
  void reject() override {}  // no Escape: Cancel is the way out

 private:
  std::function<bool()> run_;
  QLabel* status_;
  RunProgressBar* bar_;
  QPushButton* cancel_;
  bool run_cancelled_ = false;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_GENERATION_DIALOG_H_
