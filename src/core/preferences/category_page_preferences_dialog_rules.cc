/*
 * Checks the "Category Page Preferences" values on OK and returns the first refusal, or nothing
 * when all pass.
 */
#include "core/preferences/category_page_preferences_dialog_rules.h"

#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

std::optional<Refusal> CheckCategoryPagePreferences(PreferencesDraft& entered) {
  // Thumbnails may be 50 to 150 pixels inclusive. Height is checked before width, so when both are
  // wrong the refusal names the height box.
  const auto bad_thumbnail = [](std::int64_t pixels) { return pixels < 50 || pixels > 150; };
  for (Field box : {Field("Preferences item thumbnail max height"), Field("Preferences item thumbnail max width")}) {
    if (bad_thumbnail(entered.Int(box))) {
      return Refuse("Valid pixel dimensions for thumbnail images must be between 50 and 150", kInvalidPixels,
                    MessageIcon::kInformation, box);
    }
  }
  const std::int64_t columns = entered.Int("Preferences number of subcat columns");
  // The format is compared in lowercase, so "Table" counts. The columns are checked only for the
  // table format, and other formats keep whatever number was entered.
  if (ToLowerAscii(entered.Text("Preferences Subcategory display format")) == "table" &&
      (columns < 1 || columns > 50)) {
    return Refuse("When subcategories are displayed in a table format, you must specify from 1 to 50 columns",
                  kInvalidSetting, MessageIcon::kWarning, "Preferences number of subcat columns");
  }
  return std::nullopt;
}

}  // namespace wareloom
