/*
 * Runs gpg and gpgconf as child processes through one helper that feeds standard input from a
 * pipe, reads all standard output and waits for the exit status. For its lifetime, GpgHome points
 * GNUPGHOME at its temporary directory, then restores the earlier value. Each key operation is a
 * single gpg call in batch mode on that directory, and any failed call throws.
 */
#include "tests/support/gpg_home.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace wareloom::testing {

namespace {

// Runs `program` with `arguments`; its standard output.
std::string Run(const std::vector<std::string>& arguments, const std::string& input, int* status) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads in[0] as standard input and writes out[1] as standard output; the pipe ends it
  // does not use are closed in the child.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends, so the read loop below reaches end of file once the child
  // and anything it started close their output.
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    throw std::runtime_error("cannot start " + arguments.front());
  }
  // The inputs are small: a pipe holds them whole.
  if (!input.empty() && write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    close(in[1]);
    close(out[0]);
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("cannot write to " + arguments.front());
  }
  // Closing the write end, even with no input, lets gpg see end of input instead of waiting for
  // more.
  close(in[1]);
  std::string output;
  char buffer[4096];
  // Appends each chunk until read returns 0 (end of file) or an error.
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
  close(out[0]);
  waitpid(pid, status, 0);
  return output;
}

}  // namespace

GpgHome::GpgHome() {
  if (const char* previous = std::getenv("GNUPGHOME")) {
    previous_ = previous;
    had_previous_ = true;
  }
  // The home is made owner-only (0700) before any gpg run uses it.
  chmod(dir_.path().c_str(), 0700);
  setenv("GNUPGHOME", dir_.path().c_str(), 1);
}

GpgHome::~GpgHome() {
  int status = 0;
  try {
    // Stops the agent that gpg started for this home; an error starting gpgconf is swallowed
    // because a destructor must not throw.
    Run({"gpgconf", "--homedir", dir_.path(), "--kill", "all"}, {}, &status);
  } catch (const std::exception&) {
  }
  if (had_previous_) {
    // GNUPGHOME returns to its value from before construction, or is removed if it was unset then.
    setenv("GNUPGHOME", previous_.c_str(), 1);
  } else {
    unsetenv("GNUPGHOME");
  }
}

std::string GpgHome::Gpg(const std::vector<std::string>& arguments, const std::string& input) const {
  std::vector<std::string> command = {"gpg", "--homedir", dir_.path(), "--batch", "--yes", "--quiet"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  int status = 0;
  std::string output = Run(command, input, &status);
  // A run ended by a signal counts as a failure, as does any nonzero exit code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ostringstream words;
    for (const std::string& argument : arguments) words << ' ' << argument;
    throw std::runtime_error("gpg failed:" + words.str());
  }
  return output;
}

void GpgHome::MakeKey(const std::string& user_id, const std::string& algorithm, const std::string& usage) const {
  // With an empty passphrase, an expiry of "never" and batch mode, gpg asks nothing while making
  // the key.
  Gpg({"--passphrase", "", "--quick-gen-key", user_id, algorithm, usage, "never"});
}

std::string GpgHome::PublicKey(const std::string& user_id) const { return Gpg({"--armor", "--export", user_id}); }

std::string GpgHome::SecretKey(const std::string& user_id) const {
  // Loopback pinentry lets the empty passphrase come from the command line, so the export does not
  // prompt.
  return Gpg({"--pinentry-mode", "loopback", "--passphrase", "", "--armor", "--export-secret-keys", user_id});
}

std::string GpgHome::Encrypt(const std::string& user_id, const std::string& text) const {
  // Trust model "always" lets the fresh key be used as a recipient without certifying it first.
  return Gpg({"--armor", "--trust-model", "always", "--encrypt", "-r", user_id}, text);
}

std::string GpgHome::Fingerprint(const std::string& user_id) const {
  std::istringstream lines(Gpg({"--with-colons", "--fingerprint", user_id}));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("fpr:", 0) == 0) {
      // A fpr line ends with a colon after the fingerprint field: "fpr:::::::::ABCD:" loses its
      // last colon, then the text after the new last colon, "ABCD", is returned. Only the first
      // fpr line is used.
      const std::string fields = line.substr(0, line.size() - 1);
      return fields.substr(fields.rfind(':') + 1);
    }
  }
  throw std::runtime_error("no fingerprint for " + user_id);
}

// The key is named by fingerprint, as gpg requires in batch mode when deleting secret keys.
void GpgHome::DeleteSecretKey(const std::string& user_id) const { Gpg({"--delete-secret-keys", Fingerprint(user_id)}); }

}  // namespace wareloom::testing
