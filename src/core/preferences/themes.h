// Themes: directories under the program directory's "templates" holding the
// page templates and standard graphics the web catalog is made from.
#ifndef WARELOOM_CORE_PREFERENCES_THEMES_H_
#define WARELOOM_CORE_PREFERENCES_THEMES_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/theme_directories.h"
#include "core/platform/files.h"

namespace wareloom {

// The valid themes under the templates root, in the order the file system
// lists them.
std::vector<std::string> ThemeNames(FileSystem& files, const std::string& program_directory);

// Reads the theme's "template.ini" (defaults for missing keys or file) into
// `draft`. The record itself changes only when the dialog's OK writes the
// draft, so looking at a theme and cancelling leaves the catalog as it was.
void LoadTheme(FileSystem& files, PreferencesDraft& draft, const std::string& theme_directory);

// Writes the record's appearance into the theme's "template.ini", creating it
// when missing; a failed write is not reported.
void SaveTheme(FileSystem& files, const Preferences& record, const std::string& theme_directory);

// A graphic path as the catalog stores it: the bare file name, trimmed, when
// the file lies directly in the theme directory (compared exactly), else the
// whole path, trimmed.
std::string ValidateGraphic(std::string_view path, const std::string& theme_directory);

// The theme elements of the Appearance tab: list text, graphic field and, for
// five of them, the pop-up text field.
struct ThemeElement {
  std::string_view text;
  Field graphic;
  std::optional<Field> popup;
  bool background;
};
extern const std::array<ThemeElement, 15> kThemeElements;

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_THEMES_H_
