// Whether card payments are set up safely: the order forms that ask for card
// data must be posted over https. The settings dialogs of the payment ways
// (merchant service, secure server, billing encryption) have their own rules
// files.
#ifndef WARELOOM_CORE_ORDERING_PAYMENT_H_
#define WARELOOM_CORE_ORDERING_PAYMENT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/field.h"

namespace wareloom {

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
