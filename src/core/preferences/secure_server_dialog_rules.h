// "Secure Server" OK: both the secure CGI path and its https address, or neither.
#ifndef WARELOOM_CORE_PREFERENCES_SECURE_SERVER_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_SECURE_SERVER_DIALOG_RULES_H_

#include <optional>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

std::optional<Refusal> CheckSecureServerPreferences(PreferencesDraft& entered);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_SECURE_SERVER_DIALOG_RULES_H_
