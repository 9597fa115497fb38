// "Quorvin Secure Server": the service that collects billing information over a
// secure connection and mails it to the merchant.
#ifndef WARELOOM_CORE_ORDERING_QUORVIN_SECURE_SERVER_DIALOG_RULES_H_
#define WARELOOM_CORE_ORDERING_QUORVIN_SECURE_SERVER_DIALOG_RULES_H_

#include <optional>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

// "Quorvin Secure Server" OK on `entered`: the redirect address must be a
// web address ("http://" or "https://", any case, and something after it),
// and at least one payment method must be accepted. Nothing with the address
// trimmed.
std::optional<Refusal> CheckQuorvinSecureServer(PreferencesDraft& entered);

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_QUORVIN_SECURE_SERVER_DIALOG_RULES_H_
