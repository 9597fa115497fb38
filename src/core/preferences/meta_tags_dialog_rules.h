// "Meta Tag" OK: the description and keywords are trimmed and may hold none
// of the characters the pages cannot carry in a META tag.
#ifndef WARELOOM_CORE_PREFERENCES_META_TAGS_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_META_TAGS_DIALOG_RULES_H_

#include <optional>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

std::optional<Refusal> CheckMetaTags(PreferencesDraft& entered);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_META_TAGS_DIALOG_RULES_H_
