// "Image Preferences" OK: the imported-image limits; a lowered one marks the
// draft so that OK of the preferences dialog offers to shrink the stored photos.
#ifndef WARELOOM_CORE_PREFERENCES_IMAGE_PREFERENCES_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_IMAGE_PREFERENCES_DIALOG_RULES_H_

#include <optional>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

// The imported-picture limits the dialog takes. A new catalog holds 1024 by
// 1024, and today's screens show photos well beyond the old 600.
inline constexpr int kSmallestImportPixels = 100;
inline constexpr int kLargestImportPixels = 4096;

// `before` is the draft as the dialog found it.
std::optional<Refusal> CheckImagePreferences(PreferencesDraft& entered, const PreferencesDraft& before);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_IMAGE_PREFERENCES_DIALOG_RULES_H_
