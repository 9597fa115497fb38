#include "core/ordering/payment.h"

#include <regex>

#include "core/base/text.h"
#include "core/platform/openpgp.h"
#include "core/ui/tell.h"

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
  const Field key_box = "Order Processor Transaction Key";
  if (Trim(entered.Text(key_box)).empty()) {
    Tell(ui,
         "You must specify a transaction key for this account.  The merchant service shows it in its account "
         "settings; without it the store cannot pass payments to the service.",
         "Additional information required", MessageIcon::kCritical);
    return key_box;
  }
  entered.Set(key_box, Value(Trim(entered.Text(key_box))));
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

std::optional<Field> CheckBillingEncryption(PreferencesDraft& entered, Ui& ui) {
  const Field key_box = "Order Billing Public Key";
  const std::string key = entered.Text(key_box);
  if (key.find_first_not_of(" \t\r\n") == std::string::npos) {
    entered.Set(key_box, Value(""));
    return std::nullopt;
  }
  constexpr std::string_view kTitle = "Billing Encryption";
  const auto refuse = [&](const std::string& reason) {
    Tell(ui, "This is not an OpenPGP public key billing information can be encrypted to: " + reason + ".", kTitle,
         MessageIcon::kWarning);
    return std::optional<Field>(key_box);
  };
  if (key.find("-----BEGIN PGP PRIVATE KEY BLOCK-----") != std::string::npos) {
    return refuse("it holds a secret key, which must never leave your computer");
  }
  if (key.find("-----BEGIN PGP PUBLIC KEY BLOCK-----") == std::string::npos) {
    return refuse("an ASCII-armored public key begins with the line -----BEGIN PGP PUBLIC KEY BLOCK-----");
  }
  const auto read = CurrentOpenPgp().ReadPublicKey(key);
  if (const auto* failure = std::get_if<OpenPgpFailure>(&read)) return refuse(failure->cause);
  const auto& summary = std::get<PublicKeySummary>(read);
  Tell(ui,
       "Billing information will be encrypted to this key:\r\n\r\n" + summary.user_id +
           "\r\nFingerprint: " + summary.fingerprint +
           "\r\n\r\nPlease compare the fingerprint with the one your own GnuPG shows for the key before you publish.",
       kTitle, MessageIcon::kInformation);
  return std::nullopt;
}

bool IsCardField(std::string_view name) {
  static const std::regex kCardWords(R"(card|expir|exp\.?[\s_-]*date|\bexp\b|cvv|cvc)", std::regex::icase);
  return std::regex_search(name.begin(), name.end(), kCardWords);
}

std::optional<std::string> CardPaymentWarning(const CardPaymentSetup& setup) {
  if (!setup.ordering) return std::nullopt;
  bool billing_fields = false;
  for (const std::string& name : setup.final_fields) {
    if (setup.encrypt_all || IsCardField(name)) billing_fields = true;
  }
  for (const std::string& name : setup.initial_fields) {
    if (IsCardField(name)) billing_fields = true;
  }
  const auto secure = [](std::string_view url) { return BeginsWithNoCase(Trim(url), "https://"); };
  if (!billing_fields || secure(setup.secure_cgi_url) || secure(setup.cgi_url)) return std::nullopt;
  return std::string(kCardPaymentWarning);
}

CardPaymentSetup SavedCardPaymentSetup(Catalog& catalog) {
  const Preferences& p = catalog.preferences();
  CardPaymentSetup setup{.ordering = p.Bool("Order Enabled"),
                         .encrypt_all = p.Bool("Order Quorvin Encrypt"),
                         .final_fields = {},
                         .secure_cgi_url = p.Text("Server URL To Secure CGI"),
                         .cgi_url = p.Text("Server URL To Catalog CGI")};
  for (const Row& row : catalog.Select(kOrderFormFieldsTable, {{"Group Divider", Value(false)}}, "Order")) {
    (row.Bool("Pre Order Form Field") ? setup.initial_fields : setup.final_fields).push_back(row.Text("Name"));
  }
  return setup;
}

}  // namespace wareloom
