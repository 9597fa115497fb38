/*
 * Finds where the program keeps its files and fills that directory. ProgramDirectory and
 * SettingsFilePath build paths from environment variables, falling back to the home folder.
 * ResourceDirectory works from the running binary's own path, read through /proc/self/exe.
 * PrepareProgramDirectory takes that result, refuses it when empty, copies in missing resources
 * and then refreshes each help page that differs from the installed one.
 */
#include "core/app/program_dirs.h"

#include <cstdlib>

#include "core/base/paths.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

// A variable that is unset and one set to the empty text both give "", so the callers treat the
// two alike.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

}  // namespace

std::string ProgramDirectory() {
  const std::string home = Environment("WARELOOM_HOME");
  if (!home.empty()) return WithTrailingSlash(home);
  return WithTrailingSlash(HomeDirectory()) + ".local/share/wareloom/";
}

std::string SettingsFilePath() {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = WithTrailingSlash(HomeDirectory()) + ".config";
  return WithTrailingSlash(config) + "wareloom/wareloom.ini";
}

std::string ResourceDirectory(FileSystem& files) {
  const Result<std::string> binary = files.ReadSymbolicLink("/proc/self/exe");
  // When the link cannot be read, the result is "", which PrepareProgramDirectory refuses.
  if (!binary) return "";
  // The binary is in bin/; the resources are in share/wareloom/ beside it.
  const auto parent = [](const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
  };
  // Two steps up from the binary: "/usr/bin/wareloom" gives "/usr", so the result is
  // "/usr/share/wareloom/"; "/bin/wareloom" gives "/", so the result is "/share/wareloom/".
  const std::string prefix = parent(parent(*binary));
  return (prefix.empty() || prefix.back() == '/' ? prefix : prefix + "/") + "share/wareloom/";
}

bool PrepareProgramDirectory(FileSystem& files, const std::string& program_directory,
                             const std::string& resource_directory) {
  if (!files.MakeDirectories(program_directory)) return false;
  if (resource_directory.empty() || !files.IsDirectory(resource_directory)) return false;
  if (!files.CopyMissingFiles(resource_directory, program_directory)) return false;
  // The help pages are the program's own, never the user's: they follow the
  // installed program, so a newer version's pages replace the old ones.
  const std::string help = resource_directory + "help/";
  // When the help folder cannot be listed, the list is empty and no page is checked.
  for (const std::string& name : files.ListFiles(help).value_or({})) {
    const std::string target = program_directory + "help/" + name;
    const auto page = files.ReadFile(help + name);
    const auto installed = files.ReadFile(target);
    // A page matches when both copies read and hold the same bytes, or when neither reads; every
    // other case goes on to the copy.
    const bool same = page.ok() ? installed.ok() && *installed == *page : !installed.ok();
    // The first failed copy returns false, and pages already replaced stay replaced.
    if (!same && !files.CopyFileAtomically(help + name, target)) return false;
  }
  return true;
}

}  // namespace wareloom
