#include "core/commands/guard.h"

#include <sqlite3.h>

#include "core/platform/sqlite.h"
#include "core/shell/log.h"

namespace wareloom {

namespace {

constexpr std::string_view kCheckAndRetry =
    " Please check that the disk has room and that no other program is using the catalog, then try again.";

}  // namespace

std::string_view DatabaseFailureCause(int code) {
  if (code < 0) return {};
  // The engine reports extended codes: the primary code is in the low byte.
  switch (code & 0xFF) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program is using the catalog";
    case SQLITE_READONLY:
      return "the catalog file is read-only";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return "the catalog file is damaged";
    case SQLITE_CANTOPEN:
      return "the catalog file cannot be opened";
    case SQLITE_IOERR:
      return "the disk failed to read or write the catalog file";
    default:
      return {};
  }
}

Message CommandFailureMessage(const std::exception& failure) {
  std::string text = "Wareloom could not finish this command. " + std::string(failure.what()) + ".";
  if (const auto* database = dynamic_cast<const sql::DatabaseError*>(&failure)) {
    const int primary = database->code() < 0 ? database->code() : database->code() & 0xFF;
    if (primary == SQLITE_FULL || primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      text += kCheckAndRetry;
    } else if (const std::string_view cause = DatabaseFailureCause(primary); !cause.empty()) {
      // The engine's own words are technical; the cause tells the user what is wrong.
      text += " This happened because " + std::string(cause) + ".";
    }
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
