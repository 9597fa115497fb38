#include "core/platform/desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace wareloom {

std::optional<int> XdgDesktop::Open(const std::string& target, const std::string& working_directory) {
  // A short-lived shell starts the opener in the background and reports how
  // it ended, or success once it has been busy for three seconds; then the
  // shell exits, and the opener, if still running, is never our child. The
  // target and the opener travel as arguments, never as shell text.
  const char* script =
      "command -v \"$0\" >/dev/null || exit 127\n"
      "\"$0\" \"$1\" </dev/null >/dev/null 2>&1 & opener=$!\n"
      "i=0\n"
      "while kill -0 \"$opener\" 2>/dev/null; do\n"
      "  i=$((i+1)); [ \"$i\" -gt 30 ] && exit 0\n"
      "  sleep 0.1\n"
      "done\n"
      "wait \"$opener\"\n";
  const char* argv[] = {"/bin/sh", "-c", script, opener_.c_str(), target.c_str(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!working_directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  return static_cast<int>(pid);
}

std::optional<int> XdgDesktop::Outcome(int request) {
  int status = 0;
  pid_t ended = 0;
  do {
    ended = waitpid(static_cast<pid_t>(request), &status, WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended == 0) return std::nullopt;
  if (ended < 0) return errno;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace wareloom
