#include "core/ordering/billing_encryption_dialog_rules.h"

#include <string>
#include <variant>

#include "core/platform/openpgp.h"

namespace wareloom {

namespace {

using sql::Value;

}  // namespace

std::optional<Refusal> CheckBillingEncryption(OpenPgp& openpgp, PreferencesDraft& entered, const Answers& answers) {
  const Field key_box = "Order Billing Public Key";
  const std::string key = entered.Text(key_box);
  if (key.find_first_not_of(" \t\r\n") == std::string::npos) {
    entered.Set(key_box, Value(""));
    return std::nullopt;
  }
  constexpr std::string_view kTitle = "Billing Encryption";
  const auto refuse = [&](const std::string& reason) {
    return std::optional<Refusal>(
        Refuse("This is not an OpenPGP public key billing information can be encrypted to: " + reason + ".", kTitle,
               MessageIcon::kWarning, key_box));
  };
  if (key.find("-----BEGIN PGP PRIVATE KEY BLOCK-----") != std::string::npos) {
    return refuse("it holds a secret key, which must never leave your computer");
  }
  if (key.find("-----BEGIN PGP PUBLIC KEY BLOCK-----") == std::string::npos) {
    return refuse("an ASCII-armored public key begins with the line -----BEGIN PGP PUBLIC KEY BLOCK-----");
  }
  const auto read = openpgp.ReadPublicKey(key);
  if (const auto* failure = std::get_if<OpenPgpFailure>(&read)) return refuse(failure->cause);
  if (AnswerTo(answers, kKeyShownNotice)) return std::nullopt;
  const auto& summary = std::get<PublicKeySummary>(read);
  return Notice(
      kKeyShownNotice,
      "Billing information will be encrypted to this key:\r\n\r\n" + summary.user_id +
          "\r\nFingerprint: " + summary.fingerprint +
          "\r\n\r\nPlease compare the fingerprint with the one your own GnuPG shows for the key before you publish.",
      kTitle, MessageIcon::kInformation, key_box);
}

}  // namespace wareloom
