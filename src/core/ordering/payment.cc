#include "core/ordering/payment.h"

#include "core/base/text.h"
#include "core/editor/edit_result.h"

namespace wareloom {

namespace {

using sql::Value;

// The merchant service's account for trying it out.
constexpr std::string_view kTestLogin = "testing";

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& entries, std::string_view stored, int otherwise) {
  const std::string wanted = Trim(stored);
  for (size_t i = 0; i < N; ++i) {
    if (EqualsNoCase(entries[i], wanted)) return static_cast<int>(i);
  }
  return otherwise;
}

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

void MerchantBoxClicked(OrderingOptionsEnabling& enabling, bool ticked) {
  enabling.final_and_post_forms = !ticked;
  enabling.final_and_post_explanations = !ticked;
  enabling.secure_box = !ticked;
  enabling.merchant_service = ticked;
  // Ticked, the secure server's note and button go off; cleared, they keep
  // what the secure server box gave them.
  if (ticked) enabling.secure_service = false;
}

void SecureBoxClicked(OrderingOptionsEnabling& enabling, bool ticked) {
  enabling.final_and_post_forms = !ticked;
  enabling.final_and_post_explanations = !ticked;
  enabling.merchant_box = !ticked;
  enabling.secure_service = ticked;
}

OrderingOptionsEnabling OpeningEnabling(bool use_merchant_service, bool use_secure_server) {
  OrderingOptionsEnabling enabling;
  if (use_merchant_service) {
    MerchantBoxClicked(enabling, true);
    return enabling;
  }
  if (!use_secure_server) MerchantBoxClicked(enabling, false);
  SecureBoxClicked(enabling, use_secure_server);
  return enabling;
}

int MerchantServiceIndex(std::string_view stored) { return IndexOf(kMerchantServices, stored, 0); }
// A version the list does not offer shows as the current one, as a catalog
// without any version does.
int AuthorizeNetVersionIndex(std::string_view stored) { return IndexOf(kAuthorizeNetVersions, stored, 1); }

std::optional<Field> CheckMerchantSettings(PreferencesDraft& entered, Ui& ui) {
  const Field login_box = "Order Processor Login Name";
  const std::string login = Trim(entered.Text(login_box));
  if (ToLowerAscii(login) == kTestLogin) {
    Tell(ui,
         "The login name specified is for testing purposes only. You may use this login name to test the "
         "functionality of the merchant service.  However, before a customer can actually be billed you must obtain "
         "a valid account name from the selected merchant service.",
         "Login Warning", MessageIcon::kCritical);
  }
  if (login.empty()) {
    Tell(ui,
         "You must specify a login name for this account.  If you do not have a login name, please contact the "
         "merchant service to activate an account.",
         "Additional information required", MessageIcon::kCritical);
    return login_box;
  }
  entered.Set("Order Processor To Use", Value(Trim(entered.Text("Order Processor To Use"))));
  entered.Set(login_box, Value(login));
  return std::nullopt;
}

std::optional<Field> CheckQuorvinSecureServer(PreferencesDraft& entered, Ui& ui) {
  const Field address_box = "Order Quorvin Secure Redirect";
  const std::string address = Trim(entered.Text(address_box));
  // A scheme alone leads nowhere: something must follow it. Secure addresses
  // are as good as plain ones.
  const bool web_address = (BeginsWithNoCase(address, "http://") && address.size() > 7) ||
                           (BeginsWithNoCase(address, "https://") && address.size() > 8);
  if (!web_address) {
    Tell(ui, "The redirect web address must be provided.  This setting must begin with http://", "Incorrect Setting",
         MessageIcon::kWarning);
    return address_box;
  }
  if (!entered.Bool("Order Accept Visa") && !entered.Bool("Order Accept Checks")) {
    Tell(ui, "You must specify a payment method.", "Payment method required", MessageIcon::kWarning);
    return Field("Order Accept Visa");
  }
  entered.Set(address_box, Value(address));
  return std::nullopt;
}

}  // namespace wareloom
