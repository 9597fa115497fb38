/*
 * Turns an exception that escaped a command into a message and, when a log is given, a log line.
 * CommandFailureMessage builds the text from the exception's own words plus, for a catalog engine
 * error, either a retry hint or a cause from DatabaseFailureCause; RunGuarded shows it to the
 * user, while RunLogged only logs it.
 */
#include "core/commands/guard.h"

#include "core/platform/sqlite.h"
#include "core/ui/log.h"

namespace wareloom {

namespace {

constexpr std::string_view kCheckAndRetry =
    " Please check that the disk has room and that no other program is using the catalog, then try again.";

}  // namespace

std::string_view DatabaseFailureCause(const Status& failure) {
  switch (failure.code()) {
    case StatusCode::kDiskFull:
      return "the disk is full";
    case StatusCode::kBusy:
      return "another program is using the catalog";
    case StatusCode::kReadOnly:
      return "the catalog file is read-only";
    case StatusCode::kCorrupt:
      return "the catalog file is damaged";
    case StatusCode::kCannotOpen:
      return "the catalog file cannot be opened";
    case StatusCode::kIoError:
      return "the disk failed to read or write the catalog file";
    default:
      // Our own refusals and the rest: the engine's text says all there is.
      break;
  }
  // Empty for every code not listed, which CommandFailureMessage takes as nothing to add.
  return {};
}

Message CommandFailureMessage(const std::exception& failure) {
  std::string text = "Wareloom could not finish this command. " + std::string(failure.what()) + ".";
  if (const auto* database = dynamic_cast<const sql::DatabaseError*>(&failure)) {
    const Status& status = database->status();
    // A full disk or a busy catalog gets the check-and-retry advice instead of a cause. A
    // read-only file instead ends "... This happened because the catalog file is read-only."
    if (status.code() == StatusCode::kDiskFull || status.code() == StatusCode::kBusy) {
      text += kCheckAndRetry;
    } else if (const std::string_view cause = DatabaseFailureCause(status); !cause.empty()) {
      // The engine's own words are technical; the cause tells the user what is wrong.
      text += " This happened because " + std::string(cause) + ".";
    }
  }
  return Message{std::move(text), std::string(kApplicationTitle), MessageIcon::kWarning, MessageButtons::kOk,
                 Answer::kOk};
}

// Catches only std::exception and its subclasses, so anything else still propagates. The log line
// is written before the message is shown.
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

bool RunLogged(ActivityLog* log, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& failure) {
    if (log != nullptr) log->WriteLog(CommandFailureMessage(failure).text, LogLevel::kErrorsOnly);
    return false;
  }
}

}  // namespace wareloom
