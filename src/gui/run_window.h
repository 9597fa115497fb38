// What the windows in front of a long run share: the run starts once, when
// the window is first shown; the run's progress, status and Cancel go to the
// window and afterwards back to where they went before; the window stays open
// while the run is in progress and closes itself when it ends.
#ifndef WARELOOM_GUI_RUN_WINDOW_H_
#define WARELOOM_GUI_RUN_WINDOW_H_

#include <QDialog>
#include <QProgressBar>
#include <exception>

#include "gui/qt_ui.h"

namespace wareloom {

class RunWindow : public QDialog, public ProgressTarget {
 public:
  RunWindow(QtUi& ui, QWidget* parent, Qt::WindowFlags flags);
  ~RunWindow() override;

  // Shows the window modally until the run has ended. A failure the run let
  // through is thrown here, out of the window's event loop.
  void Execute();

  bool Cancelled() const override { return cancelled_; }
  bool running() const { return running_; }

  // While the run is in progress: tells the user, over `asking`, when the
  // window has something to say, and returns true, for the window (and the
  // program) stay open. Otherwise false.
  bool RefuseClose(QWidget* asking);

 protected:
  // The run itself, with this window as the progress target.
  virtual void Run() = 0;
  // After the run, with the previous progress target back, before the window closes.
  virtual void AfterRun() {}
  // Why the window stays open, over `asking`; nothing by default.
  virtual void TellCloseRefused(QWidget*) {}

  void set_cancelled(bool cancelled) { cancelled_ = cancelled; }

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Start();

  QtUi& ui_;
  bool started_ = false;
  bool running_ = false;
  bool cancelled_ = false;
  std::exception_ptr failure_;
};

// A progress bar whose percentage text turns white past 48 percent.
class RunProgressBar : public QProgressBar {
 public:
  explicit RunProgressBar(QWidget* parent);
  void Show(int percent);
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_RUN_WINDOW_H_
