// "Initial Page Preferences" OK: the category table's columns, the welcome and
// search texts trimmed; a changed category order needs a restart.
#ifndef WARELOOM_CORE_PREFERENCES_INITIAL_PAGE_PREFERENCES_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_INITIAL_PAGE_PREFERENCES_DIALOG_RULES_H_

#include <optional>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

// `before` is the draft as the dialog found it.
std::optional<Refusal> CheckInitialPagePreferences(PreferencesDraft& entered, const PreferencesDraft& before);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_INITIAL_PAGE_PREFERENCES_DIALOG_RULES_H_
