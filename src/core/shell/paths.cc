/*
 * Path text helpers, each trimming its input first, and PathExists, which walks a "/" path one
 * directory at a time, optionally creating the missing ones, before checking for the file.
 */
#include "core/shell/paths.h"

#include "core/platform/files.h"
#include "core/shell/text.h"

namespace wareloom {

namespace {

std::string WithTrailing(std::string_view text, char separator) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return "";
  // Text already ending in the separator is returned as given, untrimmed.
  if (trimmed.back() != separator) return trimmed + separator;
  return std::string(text);
}

}  // namespace

std::string DirectoryPart(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? "" : trimmed.substr(0, slash);
}

std::string WithTrailingSlash(std::string_view text) { return WithTrailing(text, '/'); }

std::string WithTrailingBackslash(std::string_view text) { return WithTrailing(text, '\\'); }

std::string FileExtension(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t dot = trimmed.rfind('.');
  return dot == std::string::npos ? "" : trimmed.substr(dot + 1);
}

// Both "/" and "\" separate here: "a\b/c.htm" gives "c.htm".
std::string FileNamePart(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t separator = trimmed.find_last_of("/\\");
  return separator == std::string::npos ? trimmed : trimmed.substr(separator + 1);
}

bool HasNoPathSeparator(std::string_view text) { return text.find_first_of("/\\") == std::string_view::npos; }

bool PathExists(bool create, std::string_view path) {
  const std::string trimmed = Trim(path);
  if (trimmed.empty()) return false;
  const size_t last_slash = trimmed.rfind('/');
  const std::string directories = last_slash == std::string::npos ? "" : trimmed.substr(0, last_slash + 1);
  const std::string name = trimmed.substr(directories.size());

  // Walk the directory part one "/" at a time ("/" itself, then "/home/", ...).
  for (size_t slash = directories.find('/'); slash != std::string::npos; slash = directories.find('/', slash + 1)) {
    const std::string directory = directories.substr(0, slash + 1);
    if (IsDirectory(directory)) continue;
    // Without create, the first missing directory ends the walk with false; with it, a directory
    // that cannot be made does.
    if (!create || !MakeDirectory(directory.substr(0, slash))) return false;
  }
  // A path ending in "/" names only directories, so it succeeds once they exist.
  return name.empty() || IsRegularFile(directories + name);
}

}  // namespace wareloom
