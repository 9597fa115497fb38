// The one place where a failure that escaped a user command (a database that
// went read-only or busy, a full disk, a damaged file) becomes a message and a
// log line instead of ending the program with the user's work in the window.
#ifndef WARELOOM_CORE_COMMANDS_GUARD_H_
#define WARELOOM_CORE_COMMANDS_GUARD_H_

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "core/platform/sqlite.h"
#include "core/ui/ui.h"

namespace wareloom {

class ActivityLog;

// The cause behind a catalog engine's failure (its Status's kind), in a few words that finish
// "because ...": "the disk is full", "the catalog file is read-only", ...
// Empty when the failure names no cause beyond the engine's own text (and for
// the program's own refusals).
std::string_view DatabaseFailureCause(const Status& failure);

// What the user is told about a failure that ended a command. A catalog engine
// failure names its cause; a full disk or a catalog in use by another program
// also says what to check before trying again.
Message CommandFailureMessage(const std::exception& failure);

// Runs `command`. Returns true when it returned normally; when it threw, logs
// the failure at "errors only" (when `log` is given), shows the message above
// and returns false.
bool RunGuarded(Ui& ui, ActivityLog* log, const std::function<void()>& command);

// Runs `command` for work the user did not ask for and loses nothing by
// missing (it is tried again later): a failure is only logged. Returns whether
// it returned normally.
bool RunLogged(ActivityLog* log, const std::function<void()>& command);

}  // namespace wareloom

#endif  // WARELOOM_CORE_COMMANDS_GUARD_H_
