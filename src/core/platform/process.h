// Child processes the program starts and talks to over a socket: the picture
// helpers. Starting, waiting for and killing them go through a
// `ProcessLauncher`, so a test can make a start fail or hand back a child of
// its own.
#ifndef WARELOOM_CORE_PLATFORM_PROCESS_H_
#define WARELOOM_CORE_PLATFORM_PROCESS_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/status.h"

namespace wareloom {

// A started child: its process id and our end of the socket pair whose other
// end is its standard input.
struct ChildProcess {
  int pid = -1;
  int socket = -1;
};

// What a child's environment changes from ours: a variable set to a value, or
// taken out (nullopt).
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;

  // Whether `path` names a program this process may start.
  virtual bool CanStart(const std::string& path) = 0;

  // Starts the program `arguments[0]` with `arguments` (no shell) and our
  // environment changed by `changes`, its standard input one end of a new
  // socket pair. The child is killed when the thread that started it ends,
  // the program's death included, so it is waited for on that thread.
  virtual Result<ChildProcess> StartWithSocket(const std::vector<std::string>& arguments,
                                               const EnvironmentChanges& changes) = 0;

  // Closes our end of the child's socket (a helper reads that as the end of
  // its work) and waits for the child to end; its exit status, or 128 and the
  // signal's number when a signal ended it.
  virtual Result<int> Wait(ChildProcess& child) = 0;

  // Ends the child at once; it must still be waited for.
  virtual Status Kill(const ChildProcess& child) = 0;
};

// The real one: fork and exec.
class PosixProcessLauncher : public ProcessLauncher {
 public:
  bool CanStart(const std::string& path) override;
  Result<ChildProcess> StartWithSocket(const std::vector<std::string>& arguments,
                                       const EnvironmentChanges& changes) override;
  Result<int> Wait(ChildProcess& child) override;
  Status Kill(const ChildProcess& child) override;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_PROCESS_H_
