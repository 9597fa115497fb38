/*
 * Checks the imported-image limits on OK, then compares them with the values the dialog opened
 * with, so a lowered limit can be flagged.
 */
#include "core/preferences/image_preferences_dialog_rules.h"

#include <string>

#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

std::optional<Refusal> CheckImagePreferences(PreferencesDraft& entered, const PreferencesDraft& before) {
  const Field height = "Preferences import images max height";
  const Field width = "Preferences import images max width";
  for (Field box : {height, width}) {
    const std::int64_t pixels = entered.Int(box);
    // Both limits must lie from 100 to 4096 inclusive, and height is checked first.
    if (pixels < kSmallestImportPixels || pixels > kLargestImportPixels) {
      return Refuse("Valid pixel dimensions for imported item image resizing must be between " +
                        std::to_string(kSmallestImportPixels) + " and " + std::to_string(kLargestImportPixels),
                    kInvalidPixels, MessageIcon::kInformation, box);
    }
  }
  // Lowering either limit sets images_shrunk, even when the other limit was raised. Nothing here
  // clears the flag.
  if (entered.Int(height) < before.Int(height) || entered.Int(width) < before.Int(width)) {
    entered.images_shrunk = true;
  }
  // The numbers Int read are stored back into the draft's two fields.
  entered.Set(height, entered.Int(height));
  entered.Set(width, entered.Int(width));
  return std::nullopt;
}

}  // namespace wareloom
