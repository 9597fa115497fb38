// "Merchant Settings": the card merchant service that bills the customer itself.
#ifndef WARELOOM_CORE_ORDERING_MERCHANT_SETTINGS_DIALOG_RULES_H_
#define WARELOOM_CORE_ORDERING_MERCHANT_SETTINGS_DIALOG_RULES_H_

#include <array>
#include <optional>
#include <string_view>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

// "Merchant Settings": the services offered, and the entries a stored value
// selects: an unknown service the first, an unknown version "3".
inline constexpr std::array<std::string_view, 1> kMerchantServices = {"Authorize.net"};
inline constexpr std::array<std::string_view, 2> kAuthorizeNetVersions = {"2.5", "3"};
int MerchantServiceIndex(std::string_view stored);
int AuthorizeNetVersionIndex(std::string_view stored);

// "Merchant Settings" OK on `entered` (the draft with the dialog's service,
// version, login name and transaction key): the test account's login name is
// warned about (a notice, after which the check goes on) and accepted; a blank
// login name or transaction key is refused. Nothing with the service, login
// name and key trimmed.
inline constexpr std::string_view kTestLoginNotice = "test login";
std::optional<Refusal> CheckMerchantSettings(PreferencesDraft& entered, const Answers& answers = {});

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_MERCHANT_SETTINGS_DIALOG_RULES_H_
