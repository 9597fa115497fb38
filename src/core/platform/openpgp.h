// OpenPGP on the desktop, through GnuPG (gpgme): decrypting the billing
// information the order scripts encrypted to the merchant's public key, with
// the secret key in the user's own keyring (GNUPGHOME is honoured), and
// reading a public key the merchant gives the program. Behind an interface so
// that a test can make it fail, reached through the program's Platform.
// Failures are values naming their cause in words the merchant can act on.
#ifndef WARELOOM_CORE_PLATFORM_OPENPGP_H_
#define WARELOOM_CORE_PLATFORM_OPENPGP_H_

#include <string>
#include <string_view>
#include <variant>

namespace wareloom {

struct OpenPgpFailure {
  std::string cause;  // "no secret key for it is in your keyring", ...
};

// What the merchant is shown of a public key.
struct PublicKeySummary {
  std::string user_id;      // "Kite Shop <orders@kite.example>"
  std::string fingerprint;  // upper-case hexadecimal in groups of four
};

class OpenPgp {
 public:
  virtual ~OpenPgp() = default;
  // The plain text of one ASCII-armored OpenPGP message.
  virtual std::variant<std::string, OpenPgpFailure> Decrypt(std::string_view armored) = 0;
  // The one public key of an ASCII-armored public key block, when it has a
  // subkey that can encrypt now. Nothing is imported into any keyring.
  virtual std::variant<PublicKeySummary, OpenPgpFailure> ReadPublicKey(std::string_view armored) = 0;
};

class GpgmeOpenPgp : public OpenPgp {
 public:
  std::variant<std::string, OpenPgpFailure> Decrypt(std::string_view armored) override;
  std::variant<PublicKeySummary, OpenPgpFailure> ReadPublicKey(std::string_view armored) override;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_OPENPGP_H_
