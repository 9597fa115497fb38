// The application object of the windowed program. Qt ends the process when an
// exception leaves an event handler; every connection into the core is
// guarded already, and this is the backstop for whatever still slips through
// (a handler nobody thought could fail): the failure is logged and shown as
// the one failure message, and the event loop goes on.
#ifndef WARELOOM_GUI_GUARDED_APPLICATION_H_
#define WARELOOM_GUI_GUARDED_APPLICATION_H_

#include <QApplication>

namespace wareloom {

class ActivityLog;
class Ui;

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);

  // Where an escaped failure is shown and logged from now on; until the
  // first window exists (and after it is gone) it goes to standard error.
  void SetFailureOutlet(Ui* ui, ActivityLog* log);

  // The running program's object, or null when the application is a plain QApplication.
  static GuardedApplication* instance();

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Report(const std::exception& failure);

  Ui* ui_ = nullptr;
  ActivityLog* log_ = nullptr;
  bool reporting_ = false;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_GUARDED_APPLICATION_H_
