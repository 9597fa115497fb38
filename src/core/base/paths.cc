/*
 * Takes paths apart by their text alone, without looking at the file system. Most functions trim
 * their input and cut it at the last separator or dot. NormalPath splits at every "/", keeps the
 * names on a stack that ".." pops, and then joins the stack again.
 */
#include "core/base/paths.h"

#include <vector>

#include "core/base/text.h"

namespace wareloom {

namespace {

std::string WithTrailing(std::string_view text, char separator) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return "";
  if (trimmed.back() != separator) return trimmed + separator;
  return std::string(text);
}

}  // namespace

std::string DirectoryPart(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t slash = trimmed.rfind('/');
  // A file directly under the root, "/a", gives "", the same as a bare name.
  return slash == std::string::npos ? "" : trimmed.substr(0, slash);
}

std::string WithTrailingSlash(std::string_view text) { return WithTrailing(text, '/'); }

std::string WithTrailingBackslash(std::string_view text) { return WithTrailing(text, '\\'); }

std::string FileExtension(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t dot = trimmed.rfind('.');
  // Directory names are not skipped: "dir.v2/file" gives "v2/file".
  return dot == std::string::npos ? "" : trimmed.substr(dot + 1);
}

std::string FileNamePart(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t separator = trimmed.find_last_of("/\\");
  return separator == std::string::npos ? trimmed : trimmed.substr(separator + 1);
}

std::string NormalPath(std::string_view path) {
  if (path.empty()) return "";
  const bool absolute = path.front() == '/';
  std::vector<std::string_view> steps;
  bool directory = false;  // the path ends in "/" once normal
  size_t start = 0;
  // The loop runs while start <= size, so the step after the last "/" is read too, even an empty
  // one.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view step = path.substr(start, end - start);
    start = end + 1;
    if (step.empty()) continue;
    if (step == ".") {
      // A "." marks a directory, so "a/." gives "a/".
      directory = true;
    } else if (step != "..") {
      steps.push_back(step);
      directory = false;
    } else if (!steps.empty() && steps.back() != "..") {
      steps.pop_back();
      directory = true;
    } else if (absolute) {
      directory = true;
    } else {
      steps.push_back(step);
      directory = false;
    }
  }
  if (path.back() == '/') directory = true;
  std::string normal = absolute ? "/" : "";
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) normal += '/';
    normal += steps[i];
  }
  // A kept ".." never gets a final "/": "../" gives "..".
  if (!steps.empty() && directory && steps.back() != "..") normal += '/';
  // "a/.." empties the stack and gives "."; "/" keeps its slash.
  return normal.empty() ? "." : normal;
}

bool HasNoPathSeparator(std::string_view text) { return text.find_first_of("/\\") == std::string_view::npos; }

std::string StorefrontPageExtension(std::string_view html_file) {
  const std::string file = Trim(html_file);
  // The extension is taken from the file name only, so "site.v2/index" gives "." and
  // "pages/store.html" gives ".html".
  return file.empty() ? ".htm" : "." + FileExtension(FileNamePart(file));
}

}  // namespace wareloom
