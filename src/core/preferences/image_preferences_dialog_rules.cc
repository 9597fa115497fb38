#include "core/preferences/image_preferences_dialog_rules.h"

#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

std::optional<Refusal> CheckImagePreferences(PreferencesDraft& entered, const PreferencesDraft& before) {
  const Field height = "Preferences import images max height";
  const Field width = "Preferences import images max width";
  for (Field box : {height, width}) {
    const std::int64_t pixels = entered.Int(box);
    if (pixels < 100 || pixels > 600) {
      return Refuse("Valid pixel dimensions for imported item image resizing must be between 100 and 600",
                    kInvalidPixels, MessageIcon::kInformation, box);
    }
  }
  if (entered.Int(height) < before.Int(height) || entered.Int(width) < before.Int(width)) {
    entered.images_shrunk = true;
  }
  entered.Set(height, entered.Int(height));
  entered.Set(width, entered.Int(width));
  return std::nullopt;
}

}  // namespace wareloom
