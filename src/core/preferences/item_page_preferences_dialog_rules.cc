/*
 * Checks the item image sizes on OK, but only while item images are being resampled.
 */
#include "core/preferences/item_page_preferences_dialog_rules.h"

#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

std::optional<Refusal> CheckItemPagePreferences(PreferencesDraft& entered) {
  // With resampling off, the sizes pass unchecked whatever they hold.
  if (!entered.Bool("Preferences resample item images")) return std::nullopt;
  for (Field box : {Field("Preferences item image  max height"), Field("Preferences item image  max width")}) {
    const std::int64_t pixels = entered.Int(box);
    // The allowed range is 50 to 600 inclusive, and height is checked first.
    if (pixels < 50 || pixels > 600) {
      return Refuse("Valid pixel dimensions for item images must be between 50 and 600", kInvalidPixels,
                    MessageIcon::kInformation, box);
    }
  }
  return std::nullopt;
}

}  // namespace wareloom
