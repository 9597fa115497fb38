/*
 * Runs the browser walk script under node and returns its JSON report, plus two helpers that pick
 * parts out of one page state in such a report. Walk writes a plan naming a fresh profile
 * directory and the steps. It spawns node through timeout, with stdin from /dev/null, stdout into
 * report.json and stderr into walk.log, then waits. It returns the parsed report if that is a JSON
 * object; any earlier failure returns the shape built by Failed.
 */
#include "tests/browser/walk.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>

#include "core/platform/files.h"
#include "tests/support/disk.h"

extern char** environ;

namespace wareloom::testing {

namespace {

// The "steps" key is kept as an empty array so callers see the same keys as in a real report.
nlohmann::json Failed(const std::string& error) {
  return {{"ok", false}, {"error", error}, {"steps", nlohmann::json::array()}};
}

}  // namespace

nlohmann::json Walk(const nlohmann::json& steps, const std::string& work_directory) {
  // The atomic counter gives each Walk in the process its own directory (walk1/, walk2/, ...);
  // work_directory is joined as is, so it must end in a slash.
  static std::atomic<int> walks = 0;
  const std::string directory = work_directory + "walk" + std::to_string(++walks) + "/";
  const std::string source = std::string(WARELOOM_SOURCE_DIR) + "/tests/browser/";
  // Checked before anything is written, so a missing dependency gives a readable error rather than
  // a node failure buried in walk.log.
  if (!Disk().IsDirectory(source + "node_modules/puppeteer-core")) {
    return Failed("puppeteer-core is not installed in tests/browser/node_modules: run scripts/install-deps");
  }
  Disk().MakeDirectories(directory);
  const std::string plan = directory + "plan.json";
  const std::string report = directory + "report.json";
  const std::string errors = directory + "walk.log";
  if (!Disk().WriteFileAtomically(plan, nlohmann::json{{"profile", directory + "profile"}, {"steps", steps}}.dump(),
                                  Flush::kNo)) {
    return Failed("cannot write " + plan);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The script's stdout becomes the report file that is parsed below.
  posix_spawn_file_actions_addopen(&actions, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string script = source + "walk.js";
  // A walk that hangs is ended; each of its steps has a shorter limit of its own.
  const char* argv[] = {"timeout", "--kill-after=5", "90", "node", script.c_str(), plan.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp finds timeout on PATH; timeout sends its signal after 90 seconds and SIGKILL 5
  // seconds after that if node is still running.
  const int spawned = posix_spawnp(&pid, "timeout", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return Failed("cannot start node");
  int status = 0;
  // The exit status is not checked; only a parsable report counts, and the status is quoted in the
  // error when there is none.
  waitpid(pid, &status, 0);

  const std::string printed = Disk().ReadFile(report).value_or("");
  // With exceptions off, empty or broken text gives a discarded value instead of throwing.
  nlohmann::json result = nlohmann::json::parse(printed, nullptr, false);
  if (result.is_discarded() || !result.is_object()) {
    return Failed("walk.js printed no report (exit status " + std::to_string(status) +
                  "): " + Disk().ReadFile(errors).value_or(""));
  }
  return result;
}

std::vector<std::string> LinkTexts(const nlohmann::json& state) {
  std::vector<std::string> texts;
  // A missing "links" gives an empty list and a link without "text" gives an empty string, so
  // positions still match the page's links.
  for (const auto& link : state.value("links", nlohmann::json::array())) texts.push_back(link.value("text", ""));
  return texts;
}

nlohmann::json FormWithField(const nlohmann::json& state, const std::string& field) {
  for (const auto& form : state.value("forms", nlohmann::json::array())) {
    for (const auto& input : form.value("fields", nlohmann::json::array())) {
      if (input.value("name", "") == field) return form;
    }
  }
  // The first form in page order with a matching field wins; none gives JSON null.
  return nullptr;
}

}  // namespace wareloom::testing
