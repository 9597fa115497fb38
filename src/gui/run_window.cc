/*
 * On its first show, `RunWindow` queues `Start` with a zero-delay timer, so the window is on
 * screen before the run begins. `Start` makes the window the UI's progress target, runs, restores
 * the previous target, calls `AfterRun`, and stores any exception. It then closes the dialog, and
 * `Execute` rethrows the stored failure once `exec` returns. Close and Escape requests during the
 * run go through `RefuseClose`. `RunProgressBar` clamps the percentage and switches its text
 * colour.
 */
#include "gui/run_window.h"

#include <QCloseEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace wareloom {

RunWindow::RunWindow(QtUi& ui, QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags), ui_(ui) {}

RunWindow::~RunWindow() {
  // A window destroyed while still the target is removed, so `QtUi` is never left pointing at it.
  if (ui_.target() == this) ui_.set_target(nullptr);
}

void RunWindow::Execute() {
  exec();
  // `exchange` clears the stored failure, so it is thrown only once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

bool RunWindow::RefuseClose(QWidget* asking) {
  if (!running_) return false;
  TellCloseRefused(asking);
  return true;
}

void RunWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the window again never starts a second run.
  if (started_) return;
  started_ = true;
  QTimer::singleShot(0, this, [this] { Start(); });
}

void RunWindow::closeEvent(QCloseEvent* event) {
  if (RefuseClose(this)) event->ignore();
}

void RunWindow::reject() {
  if (!RefuseClose(this)) QDialog::reject();
}

void RunWindow::Start() {
  // Nothing may leave through the event loop: a failure waits for Execute.
  try {
    {
      // The progress target and the running flag are put back however the run ends.
      struct Scope {
        Scope(QtUi& ui, ProgressTarget* target, bool& running) : ui(ui), previous(ui.target()), running(running) {
          ui.set_target(target);
          running = true;
        }
        ~Scope() {
          running = false;
          ui.set_target(previous);
        }
        QtUi& ui;
        ProgressTarget* previous;
        bool& running;
      } scope(ui_, this, running_);
      Run();
    }
    AfterRun();
  } catch (...) {
    failure_ = std::current_exception();
  }
  // Closes the window even after a failure, so `exec` in `Execute` always returns.
  done(QDialog::Accepted);
}

RunProgressBar::RunProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
}

void RunProgressBar::Show(int percent) {
  const int value = std::clamp(percent, 0, 100);
  setValue(value);
  // The colour is reset only when the value crosses 48, e.g. going from 48 to 49 switches the text
  // to white.
  const bool white = value > 48;
  if (white != property("white").toBool()) {
    setProperty("white", white);
    setStyleSheet(white ? "QProgressBar { color: white; }" : "QProgressBar { color: black; }");
  }
}

}  // namespace wareloom
