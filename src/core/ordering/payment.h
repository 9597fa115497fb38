// How a customer's billing information is taken: by the catalog's own final
// order form, by a card merchant service that bills the customer itself, or
// through the secure server service, which collects it over a secure
// connection and mails it to the merchant. The settings are working copies of
// the catalog preferences dialog; the dialogs here check them on their OK.
#ifndef WARELOOM_CORE_ORDERING_PAYMENT_H_
#define WARELOOM_CORE_ORDERING_PAYMENT_H_

#include <array>
#include <optional>
#include <string_view>

#include "core/catalog/field.h"
#include "core/preferences/draft.h"
#include "core/shell/ui.h"

namespace wareloom {

// What "Ordering Options" enables. The merchant service and the secure server
// exclude each other: while one box is ticked the other cannot be changed.
struct OrderingOptionsEnabling {
  bool final_and_post_forms = true;         // their captions and buttons
  bool final_and_post_explanations = true;  // their one-line explanations
  bool merchant_box = true;
  bool merchant_service = false;  // the merchant note and "Merchant Service..."
  bool secure_box = true;
  bool secure_service = false;  // the secure server note and "Secure Service..."
  friend bool operator==(const OrderingOptionsEnabling&, const OrderingOptionsEnabling&) = default;
};

// A click on the merchant service box or on the secure server box, with the
// box's new state.
void MerchantBoxClicked(OrderingOptionsEnabling& enabling, bool ticked);
void SecureBoxClicked(OrderingOptionsEnabling& enabling, bool ticked);

// On opening, from the working copies. Both notes and their buttons start
// disabled until a rule enables them.
OrderingOptionsEnabling OpeningEnabling(bool use_merchant_service, bool use_secure_server);

// "Merchant Settings": the services offered, and the entries a stored value
// selects: an unknown service the first, an unknown version "3".
inline constexpr std::array<std::string_view, 1> kMerchantServices = {"Authorize.net"};
inline constexpr std::array<std::string_view, 2> kAuthorizeNetVersions = {"2.5", "3"};
int MerchantServiceIndex(std::string_view stored);
int AuthorizeNetVersionIndex(std::string_view stored);

// "Merchant Settings" OK on `entered` (the draft with the dialog's service,
// version and login name): the test account's login name is warned about
// and accepted; a blank one is refused. Returns the box to focus after a
// refusal, or nothing with the service and login name trimmed.
std::optional<Field> CheckMerchantSettings(PreferencesDraft& entered, Ui& ui);

// "Quorvin Secure Server" OK on `entered`: the redirect address must be a
// web address ("http://" or "https://", any case, and something after it),
// and at least one payment method must be accepted. Returns the box to focus
// after a refusal, or nothing with the address trimmed.
std::optional<Field> CheckQuorvinSecureServer(PreferencesDraft& entered, Ui& ui);

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_PAYMENT_H_
