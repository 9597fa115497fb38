// "Billing Encryption": the merchant's OpenPGP key the order scripts encrypt
// billing information to.
#ifndef WARELOOM_CORE_ORDERING_BILLING_ENCRYPTION_DIALOG_RULES_H_
#define WARELOOM_CORE_ORDERING_BILLING_ENCRYPTION_DIALOG_RULES_H_

#include <optional>
#include <string_view>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"
#include "core/platform/openpgp.h"

namespace wareloom {

// "Billing Encryption" OK on `entered` (the draft with the dialog's
// "Order Billing Public Key"): an empty box clears the key; anything else
// must be one ASCII-armored OpenPGP public key with a subkey that can
// encrypt, checked through `openpgp`. The key's
// user id and fingerprint are shown (a notice, after which OK closes) and the
// key kept as given; anything else is refused with its reason.
inline constexpr std::string_view kKeyShownNotice = "key shown";
std::optional<Refusal> CheckBillingEncryption(OpenPgp& openpgp, PreferencesDraft& entered, const Answers& answers = {});

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_BILLING_ENCRYPTION_DIALOG_RULES_H_
