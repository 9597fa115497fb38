/*
 * Checks the category table's column count, trims the welcome and search texts, and flags a
 * restart when the category sort order was toggled.
 */
#include "core/preferences/initial_page_preferences_dialog_rules.h"

#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

std::optional<Refusal> CheckInitialPagePreferences(PreferencesDraft& entered, const PreferencesDraft& before) {
  const std::int64_t columns = entered.Int("Preferences number of columns");
  // Columns are checked only when the format is "table" in any letter case, where 1 to 50 are
  // allowed.
  if (ToLowerAscii(entered.Text("Preferences category display format")) == "table" && (columns < 1 || columns > 50)) {
    return Refuse("When categories are displayed in a table format, you must specify from 1 to 50 columns",
                  kInvalidSetting, MessageIcon::kWarning, "Preferences number of columns");
  }
  // The number Int read is stored back even when the format is not a table.
  entered.Set("Preferences number of columns", columns);
  TrimText(entered, "Preferences Welcome Message");
  TrimText(entered, "Preferences Search Form Statement");
  // A change in either direction sets restart_needed, and this function never clears it.
  if (entered.Bool("Preferences Sort Cats Alphabetically") != before.Bool("Preferences Sort Cats Alphabetically")) {
    entered.restart_needed = true;
  }
  return std::nullopt;
}

}  // namespace wareloom
