#include "core/platform/desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace wareloom {

int XdgDesktop::Open(const std::string& target, const std::string& working_directory) {
  // A short-lived shell puts the opener into the background and exits, so the
  // opener is never our child and we never wait for it. The target and the
  // opener travel as arguments, never as shell text.
  const char* script = "command -v \"$0\" >/dev/null || exit 127; \"$0\" \"$1\" </dev/null >/dev/null 2>&1 &";
  const char* argv[] = {"/bin/sh", "-c", script, opener_.c_str(), target.c_str(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!working_directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return spawned;

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace wareloom
