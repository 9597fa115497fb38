#include "core/base/paths.h"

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
  return slash == std::string::npos ? "" : trimmed.substr(0, slash);
}

std::string WithTrailingSlash(std::string_view text) { return WithTrailing(text, '/'); }

std::string WithTrailingBackslash(std::string_view text) { return WithTrailing(text, '\\'); }

std::string FileExtension(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t dot = trimmed.rfind('.');
  return dot == std::string::npos ? "" : trimmed.substr(dot + 1);
}

std::string FileNamePart(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t separator = trimmed.find_last_of("/\\");
  return separator == std::string::npos ? trimmed : trimmed.substr(separator + 1);
}

bool HasNoPathSeparator(std::string_view text) { return text.find_first_of("/\\") == std::string_view::npos; }

std::string StorefrontPageExtension(std::string_view html_file) {
  const std::string file = Trim(html_file);
  return file.empty() ? ".htm" : "." + FileExtension(FileNamePart(file));
}

}  // namespace wareloom
