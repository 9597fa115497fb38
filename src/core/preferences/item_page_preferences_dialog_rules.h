// "Item Page Preferences" OK: the item image sizes, while images are resampled.
#ifndef WARELOOM_CORE_PREFERENCES_ITEM_PAGE_PREFERENCES_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_ITEM_PAGE_PREFERENCES_DIALOG_RULES_H_

#include <optional>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

std::optional<Refusal> CheckItemPagePreferences(PreferencesDraft& entered);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_ITEM_PAGE_PREFERENCES_DIALOG_RULES_H_
