/*
 * Normalizes the text the preference checks read and write. Paths and web addresses are trimmed
 * and given one kind of separator plus a trailing one, and small predicates test prefixes, drive
 * roots and addresses without regard to case. TrimText writes the trimmed value back into the
 * draft.
 */
#include "core/catalog/setting_text.h"

#include <cctype>

#include "core/base/paths.h"
#include "core/base/text.h"

namespace wareloom {

std::string ServerPath(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return {};
  // Example: " c:/www/shop " becomes "c:\www\shop" before WithTrailingBackslash adds the end
  // separator.
  return WithTrailingBackslash(ReplaceAll(trimmed, "/", "\\"));
}

std::string ServerUrl(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return {};
  return WithTrailingSlash(ReplaceAll(trimmed, "\\", "/"));
}

bool BeginsWithSeparator(std::string_view text) {
  return !text.empty() && (text.front() == '/' || text.front() == '\\');
}

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
  return ToLowerAscii(text).find(ToLowerAscii(word)) != std::string::npos;
}

bool IsWebAddress(std::string_view text) {
  return text.size() >= 7 && (BeginsWithNoCase(text, "http://") || BeginsWithNoCase(text, "https://"));
}

bool IsDriveRoot(std::string_view text) {
  // Only exactly three characters pass, so "d:\" does but "d:" or "d:\web" does not.
  return text.size() == 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && text[2] == '\\';
}

void TrimText(PreferencesDraft& draft, Field field) { draft.Set(field, Trim(draft.Text(field))); }

}  // namespace wareloom
