// How a customer's billing information is taken: by the catalog's own final
// order form, by a card merchant service that bills the customer itself, or
// through the secure server service, which collects it over a secure
// connection and mails it to the merchant. The settings are working copies of
// the catalog preferences dialog; the dialogs here check them on their OK.
#ifndef WARELOOM_CORE_ORDERING_PAYMENT_H_
#define WARELOOM_CORE_ORDERING_PAYMENT_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/field.h"
#include "core/catalog/preferences_draft.h"
#include "core/ui/ui.h"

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
// version, login name and transaction key): the test account's login name is
// warned about and accepted; a blank login name or transaction key is
// refused. Returns the box to focus after a refusal, or nothing with the
// service and login name trimmed.
std::optional<Field> CheckMerchantSettings(PreferencesDraft& entered, Ui& ui);

// "Quorvin Secure Server" OK on `entered`: the redirect address must be a
// web address ("http://" or "https://", any case, and something after it),
// and at least one payment method must be accepted. Returns the box to focus
// after a refusal, or nothing with the address trimmed.
std::optional<Field> CheckQuorvinSecureServer(PreferencesDraft& entered, Ui& ui);

// "Billing Encryption" OK on `entered` (the draft with the dialog's
// "Order Billing Public Key"): an empty box clears the key; anything else
// must be one ASCII-armored OpenPGP public key with a subkey that can
// encrypt, checked through the current OpenPGP implementation. The key's
// user id and fingerprint are shown and the key kept as given; anything else
// is refused with its reason, returning the box.
std::optional<Field> CheckBillingEncryption(PreferencesDraft& entered, Ui& ui);

// What decides whether card payments are set up safely.
struct CardPaymentSetup {
  bool ordering = false;                    // "Order Enabled"
  bool encrypt_all = false;                 // "Order Quorvin Encrypt": every final form field is billing data
  std::vector<std::string> final_fields;    // the names of the final order form's fields (no group headings)
  std::string secure_cgi_url;               // "Server URL To Secure CGI"
  std::string cgi_url;                      // "Server URL To Catalog CGI"
  std::vector<std::string> initial_fields;  // the names of the initial order form's fields
};

// Whether an order form field asks for card data by its name: one that speaks
// of a card, an expiry (expiration, "exp date", "exp") date or the card's
// security code (CVV, CVC), in any letter case. The order scripts refuse such
// fields over plain HTTP by the same rule.
bool IsCardField(std::string_view name);

// The warning the merchant is shown (in Catalog Preferences and the publish
// summary) when the order forms take billing data but would not be posted
// over https; nothing when all is well.
inline constexpr std::string_view kCardPaymentWarning =
    "Card payments are not set up: the order forms ask for card details but are not sent over a secure (https://) "
    "address. The store will refuse those forms until a secure address is set.";
std::optional<std::string> CardPaymentWarning(const CardPaymentSetup& setup);

// The setup of the open catalog as saved: its Preferences record and its
// final order form's rows.
CardPaymentSetup SavedCardPaymentSetup(Catalog& catalog);

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_PAYMENT_H_
