/*
 * Tests PosixProcessLauncher starting programs from an argument list with environment changes and
 * a socket to the child, then waiting for them. The cases expect Wait to return an exit status, or
 * 128 plus the signal for a killed child; to set the socket to -1; and to fail when asked again.
 */
#include "core/platform/process.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <csignal>

namespace wareloom {
namespace {

TEST(ProcessLauncherTest, ChildrenGetTheirArgumentsEnvironmentAndSocket) {
  // cmp -s - /dev/null exits 0 only when its standard input is empty, so the last two rows show
  // that bytes sent on the socket reach the child's input.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    EnvironmentChanges changes;
    std::string sent;  // written to the child's standard input before it is waited for
    int status;
  } cases[] = {
      {"ends well", {"/bin/true"}, {}, "", 0},
      {"ends badly", {"/bin/false"}, {}, "", 1},
      {"missing program", {"/nonexistent/wareloom-pictures"}, {}, "", 127},
      {"variable set", {"/usr/bin/printenv", "WARELOOM_PROBE"}, {{"WARELOOM_PROBE", "1"}}, "", 0},
      {"variable taken out", {"/usr/bin/printenv", "HOME"}, {{"HOME", std::nullopt}}, "", 1},
      {"empty input", {"/usr/bin/cmp", "-s", "-", "/dev/null"}, {}, "", 0},
      {"input from the socket", {"/usr/bin/cmp", "-s", "-", "/dev/null"}, {}, "job", 1},
  };
  PosixProcessLauncher launcher;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result<ChildProcess> child = launcher.StartWithSocket(c.arguments, c.changes);
    ASSERT_TRUE(child.ok()) << child.status().ToString();
    if (!c.sent.empty()) {
      // MSG_NOSIGNAL keeps a child that has already closed its end from raising SIGPIPE in the
      // test; 3 is the length of "job".
      ASSERT_EQ(::send(child->socket, c.sent.data(), c.sent.size(), MSG_NOSIGNAL), 3);
    }
    EXPECT_EQ(launcher.Wait(*child), c.status);
    EXPECT_EQ(child->socket, -1);
    // Waited for once: a second wait never takes another child of ours.
    EXPECT_FALSE(launcher.Wait(*child).ok());
  }
}

TEST(ProcessLauncherTest, AKilledChildEndsBySignal) {
  PosixProcessLauncher launcher;
  Result<ChildProcess> child = launcher.StartWithSocket({"/bin/sleep", "60"}, {});
  ASSERT_TRUE(child.ok()) << child.status().ToString();
  EXPECT_TRUE(launcher.Kill(*child).ok());
  EXPECT_EQ(launcher.Wait(*child), 128 + SIGKILL);
}

TEST(ProcessLauncherTest, OnlyExecutablesCanStart) {
  PosixProcessLauncher launcher;
  EXPECT_TRUE(launcher.CanStart("/bin/true"));
  EXPECT_FALSE(launcher.CanStart("/etc/passwd"));
  EXPECT_FALSE(launcher.CanStart("/nonexistent/wareloom-pictures"));
  // An empty argument list has no program to start.
  EXPECT_FALSE(launcher.StartWithSocket({}, {}).ok());
}

}  // namespace
}  // namespace wareloom
