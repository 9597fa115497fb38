// "Category Page Preferences" OK: thumbnail sizes and the sub category table's
// columns.
#ifndef WARELOOM_CORE_PREFERENCES_CATEGORY_PAGE_PREFERENCES_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_CATEGORY_PAGE_PREFERENCES_DIALOG_RULES_H_

#include <optional>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

std::optional<Refusal> CheckCategoryPagePreferences(PreferencesDraft& entered);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_CATEGORY_PAGE_PREFERENCES_DIALOG_RULES_H_
