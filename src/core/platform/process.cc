#include "core/platform/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace wareloom {

bool PosixProcessLauncher::CanStart(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

Result<ChildProcess> PosixProcessLauncher::StartWithSocket(const std::vector<std::string>& arguments,
                                                           const EnvironmentChanges& changes) {
  if (arguments.empty()) return Status::FromErrno(EINVAL, "");
  const std::string& path = arguments.front();
  // Everything the child needs is made before the fork: after it the child
  // may call only async-signal-safe functions, as other threads of ours may
  // hold locks (the allocator's among them).
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    const std::string name = equals == nullptr ? *entry : std::string(*entry, static_cast<size_t>(equals - *entry));
    if (!changes.contains(name)) environment.emplace_back(*entry);
  }
  for (const auto& [name, value] : changes) {
    if (value) environment.push_back(name + "=" + *value);
  }
  std::vector<char*> env_pointers;
  for (std::string& entry : environment) env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);
  std::vector<std::string> argument_copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : argument_copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return Status::FromErrno(errno, path);

  // Forked by hand rather than spawned, to set the parent-death signal before
  // the child runs: a helper busy with a large photo would otherwise outlive a
  // killed program until it next wrote to its socket.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (sockets[1] == STDIN_FILENO) {
      ::fcntl(STDIN_FILENO, F_SETFD, 0);
    } else if (::dup2(sockets[1], STDIN_FILENO) < 0) {
      ::_exit(127);
    }
    // The signal comes when the thread that forked ends; ours owns the child
    // and ends it first. A parent that died before the signal was set is seen
    // by our having been handed to another process.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    ::execve(path.c_str(), argv.data(), env_pointers.data());
    ::_exit(127);
  }
  const int fork_error = errno;
  ::close(sockets[1]);
  if (pid < 0) {
    ::close(sockets[0]);
    return Status::FromErrno(fork_error, path);
  }
  return ChildProcess{pid, sockets[0]};
}

Result<int> PosixProcessLauncher::Wait(ChildProcess& child) {
  if (child.socket >= 0) ::close(child.socket);
  child.socket = -1;
  if (child.pid <= 0) return Status::FromErrno(ECHILD, std::to_string(child.pid));  // never any other child
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0) {
    if (errno != EINTR) return Status::FromErrno(errno, std::to_string(child.pid));
  }
  child.pid = -1;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

Status PosixProcessLauncher::Kill(const ChildProcess& child) {
  if (child.pid <= 0) return Status::FromErrno(ESRCH, std::to_string(child.pid));
  if (::kill(child.pid, SIGKILL) != 0) return Status::FromErrno(errno, std::to_string(child.pid));
  return Status();
}

}  // namespace wareloom
