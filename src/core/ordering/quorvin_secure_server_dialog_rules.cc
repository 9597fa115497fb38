#include "core/ordering/quorvin_secure_server_dialog_rules.h"

#include <string>

#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

namespace {

using sql::Value;

}  // namespace

std::optional<Refusal> CheckQuorvinSecureServer(PreferencesDraft& entered) {
  const Field address_box = "Order Quorvin Secure Redirect";
  const std::string address = Trim(entered.Text(address_box));
  // A scheme alone leads nowhere: something must follow it. Secure addresses
  // are as good as plain ones.
  const bool web_address = (BeginsWithNoCase(address, "http://") && address.size() > 7) ||
                           (BeginsWithNoCase(address, "https://") && address.size() > 8);
  if (!web_address) {
    return Refuse("The redirect web address must be provided.  This setting must begin with http:// or https://",
                  "Incorrect Setting", MessageIcon::kWarning, address_box);
  }
  if (!entered.Bool("Order Accept Visa") && !entered.Bool("Order Accept Checks")) {
    return Refuse("You must specify a payment method.", "Payment method required", MessageIcon::kWarning,
                  "Order Accept Visa");
  }
  entered.Set(address_box, Value(address));
  return std::nullopt;
}

}  // namespace wareloom
