#include "core/commands/guard.h"

#include "core/platform/sqlite.h"
#include "core/shell/log.h"

namespace wareloom {

Message CommandFailureMessage(const std::exception& failure) {
  std::string text = "Wareloom could not finish this command. " + std::string(failure.what()) + ".";
  if (dynamic_cast<const sql::DatabaseError*>(&failure) != nullptr) {
    text += " Please check that the disk has room and that no other program is using the catalog, then try again.";
  }
  return Message{std::move(text), std::string(kApplicationTitle), MessageIcon::kWarning, MessageButtons::kOk,
                 Answer::kOk};
}

bool RunGuarded(Ui& ui, ActivityLog* log, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& failure) {
    const Message message = CommandFailureMessage(failure);
    if (log != nullptr) log->WriteLog(message.text, LogLevel::kErrorsOnly);
    ui.Ask(message);
    return false;
  }
}

}  // namespace wareloom
