#include "core/ordering/merchant_settings_dialog_rules.h"

#include <string>

#include "core/base/text.h"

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

}  // namespace

int MerchantServiceIndex(std::string_view stored) { return IndexOf(kMerchantServices, stored, 0); }
// A version the list does not offer shows as the current one, as a catalog
// without any version does.
int AuthorizeNetVersionIndex(std::string_view stored) { return IndexOf(kAuthorizeNetVersions, stored, 1); }

std::optional<Refusal> CheckMerchantSettings(PreferencesDraft& entered, const Answers& answers) {
  const Field login_box = "Order Processor Login Name";
  const std::string login = Trim(entered.Text(login_box));
  if (ToLowerAscii(login) == kTestLogin && !AnswerTo(answers, kTestLoginNotice)) {
    return Notice(
        kTestLoginNotice,
        "The login name specified is for testing purposes only. You may use this login name to test the "
        "functionality of the merchant service.  However, before a customer can actually be billed you must obtain "
        "a valid account name from the selected merchant service.",
        "Login Warning", MessageIcon::kCritical, login_box);
  }
  if (login.empty()) {
    return Refuse(
        "You must specify a login name for this account.  If you do not have a login name, please contact the "
        "merchant service to activate an account.",
        "Additional information required", MessageIcon::kCritical, login_box);
  }
  const Field key_box = "Order Processor Transaction Key";
  if (Trim(entered.Text(key_box)).empty()) {
    return Refuse(
        "You must specify a transaction key for this account.  The merchant service shows it in its account "
        "settings; without it the store cannot pass payments to the service.",
        "Additional information required", MessageIcon::kCritical, key_box);
  }
  entered.Set(key_box, Value(Trim(entered.Text(key_box))));
  entered.Set("Order Processor To Use", Value(Trim(entered.Text("Order Processor To Use"))));
  entered.Set(login_box, Value(login));
  return std::nullopt;
}

}  // namespace wareloom
