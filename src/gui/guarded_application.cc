#include "gui/guarded_application.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "core/commands/guard.h"
#include "core/ui/log.h"
#include "core/ui/ui.h"

namespace wareloom {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void GuardedApplication::SetFailureOutlet(Ui* ui, ActivityLog* log) {
  ui_ = ui;
  log_ = log;
}

GuardedApplication* GuardedApplication::instance() { return dynamic_cast<GuardedApplication*>(qApp); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    Report(failure);
    return false;
  } catch (...) {
    // Something that is no std::exception (a library's own type) still must
    // not end the program.
    Report(std::runtime_error("An unknown failure interrupted the program."));
    return false;
  }
}

void GuardedApplication::Report(const std::exception& failure) {
  const Message message = CommandFailureMessage(failure);
  if (log_ != nullptr) log_->WriteLog(message.text, LogLevel::kErrorsOnly);
  // A second failure while the first one's message is still up (its box runs
  // an event loop of its own) is only logged: one failure, one message.
  if (ui_ == nullptr || reporting_) {
    if (log_ == nullptr) std::cerr << "wareloom: " << message.text << std::endl;
    return;
  }
  const bool was_reporting = std::exchange(reporting_, true);
  try {
    ui_->Ask(message);
  } catch (const std::exception& again) {
    std::cerr << "wareloom: " << CommandFailureMessage(again).text << std::endl;
  }
  reporting_ = was_reporting;
}

}  // namespace wareloom
