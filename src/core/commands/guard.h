// The one place where a failure that escaped a user command (a database that
// went read-only or busy, a full disk, a damaged file) becomes a message and a
// log line instead of ending the program with the user's work in the window.
#ifndef WARELOOM_CORE_COMMANDS_GUARD_H_
#define WARELOOM_CORE_COMMANDS_GUARD_H_

#include <exception>
#include <functional>
#include <string>

#include "core/shell/ui.h"

namespace wareloom {

class ActivityLog;

// What the user is told about a failure that ended a command.
Message CommandFailureMessage(const std::exception& failure);

// Runs `command`. Returns true when it returned normally; when it threw, logs
// the failure at "errors only" (when `log` is given), shows the message above
// and returns false.
bool RunGuarded(Ui& ui, ActivityLog* log, const std::function<void()>& command);

}  // namespace wareloom

#endif  // WARELOOM_CORE_COMMANDS_GUARD_H_
