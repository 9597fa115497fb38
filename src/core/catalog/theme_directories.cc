/*
 * Finds themes under the program directory and checks a candidate theme. It must exist, stay
 * inside the templates root after normalizing, and hold every kThemeFiles entry. The program
 * directory must already end in "/", because the root is appended without a separator.
 */
#include "core/catalog/theme_directories.h"

#include "core/base/paths.h"
#include "core/platform/files.h"

namespace wareloom {

std::string TemplatesRoot(const std::string& program_directory) { return program_directory + "templates/"; }

std::string DefaultThemeDirectory(const std::string& program_directory) {
  return TemplatesRoot(program_directory) + "_default/";
}

bool IsValidThemeDirectory(FileSystem& files, const std::string& directory, const std::string& templates_root) {
  if (!files.IsDirectory(directory)) return false;
  // Trailing slashes on both sides make the prefix test exact: "templates_old/" does not start
  // with "templates/".
  const std::string normal = WithTrailingSlash(NormalPath(WithTrailingSlash(directory)));
  if (normal.size() < templates_root.size() || !normal.starts_with(templates_root)) return false;
  for (std::string_view file : kThemeFiles) {
    if (!files.IsRegularFile(normal + std::string(file))) return false;
  }
  return true;
}

}  // namespace wareloom
