/*
 * Starts the Python FTP script as a child process whose standard output is a pipe, and reads the
 * port from the first line it prints. The destructor stops it with SIGTERM and waits for it to
 * exit. Commands reads the command log that the script keeps beside the served root.
 */
#include "tests/support/ftp_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "core/platform/files.h"
#include "tests/support/disk.h"

extern char** environ;

namespace wareloom::testing {

FtpServer::FtpServer(const std::string& root, const std::string& mode) : root_(root) {
  Disk().MakeDirectories(root);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
  const std::string script = std::string(WARELOOM_SOURCE_DIR) + "/tests/support/ftp_server.py";
  const char* argv[] = {"/usr/bin/python3", script.c_str(), "--root", root.c_str(), "--mode", mode.c_str(), nullptr};
  const int spawned =
      posix_spawn(&pid_, "/usr/bin/python3", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copy of the write end, so fgets sees end of file if the child exits
  // without printing, instead of blocking.
  close(out[1]);
  if (spawned != 0) throw std::runtime_error("cannot start the FTP server");
  FILE* reader = fdopen(out[0], "r");
  char line[64] = {};
  // The first line must read "port N": for example, "port 2121\n" sets port_ to 2121.
  if (reader == nullptr || fgets(line, sizeof line, reader) == nullptr || sscanf(line, "port %d", &port_) != 1) {
    throw std::runtime_error("the FTP server did not start");
  }
  fclose(reader);
}

FtpServer::~FtpServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<std::string> FtpServer::Commands() const {
  std::vector<std::string> commands;
  std::string log = root_;
  while (!log.empty() && log.back() == '/') log.pop_back();
  const std::string text = Disk().ReadFile(log + ".commands").value_or("");
  size_t start = 0;
  // A last line without a newline is left out, and a missing log gives an empty list.
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    commands.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return commands;
}

}  // namespace wareloom::testing
