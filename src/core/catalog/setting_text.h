// What the preferences dialogs' checks share: how they read paths and web
// addresses and the titles of their messages.
#ifndef WARELOOM_CORE_CATALOG_SETTING_TEXT_H_
#define WARELOOM_CORE_CATALOG_SETTING_TEXT_H_

#include <string>
#include <string_view>

#include "core/catalog/field.h"
#include "core/catalog/preferences_draft.h"

namespace wareloom {

inline constexpr std::string_view kAdditionalInformation = "Additional information required";
inline constexpr std::string_view kIncorrectSetting = "Incorrect Setting";
inline constexpr std::string_view kInvalidSetting = "Invalid Setting";
inline constexpr std::string_view kInvalidPixels = "Invalid pixel specification";

// Server directory paths as the catalog stores them: trimmed, every "/" a
// backslash, with a trailing backslash; empty stays empty.
std::string ServerPath(std::string_view text);
// Web addresses: trimmed, every backslash a "/", with a trailing "/"; empty stays empty.
std::string ServerUrl(std::string_view text);

// A full path from the server root: it begins with "/" or "\".
bool BeginsWithSeparator(std::string_view text);
bool BeginsWithNoCase(std::string_view text, std::string_view prefix);
bool ContainsNoCase(std::string_view text, std::string_view word);
// A web address the pages and scripts can be reached at: plain or secure.
bool IsWebAddress(std::string_view text);
// "c:\" in any case.
bool IsDriveRoot(std::string_view text);

void TrimText(PreferencesDraft& draft, Field field);

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_SETTING_TEXT_H_
