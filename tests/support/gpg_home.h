// A throwaway GnuPG home for the tests: GNUPGHOME points at a temporary
// directory while the object lives, keys are made there without passphrases,
// and its agent is stopped at the end. The gpg program is run with an
// argument list, never through a shell.
#ifndef WARELOOM_TESTS_SUPPORT_GPG_HOME_H_
#define WARELOOM_TESTS_SUPPORT_GPG_HOME_H_

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace wareloom::testing {

class GpgHome {
 public:
  GpgHome();
  ~GpgHome();
  GpgHome(const GpgHome&) = delete;
  GpgHome& operator=(const GpgHome&) = delete;

  // Runs gpg (in batch mode, in this home) with `arguments`, `input` on its
  // standard input; its standard output. Throws std::runtime_error when gpg
  // fails.
  std::string Gpg(const std::vector<std::string>& arguments, const std::string& input = {}) const;

  // A key for `user_id`: with "default" usage a primary key and an
  // encryption subkey; with "sign" a signing key alone.
  void MakeKey(const std::string& user_id, const std::string& algorithm = "default",
               const std::string& usage = "default") const;
  std::string PublicKey(const std::string& user_id) const;
  std::string SecretKey(const std::string& user_id) const;
  std::string Encrypt(const std::string& user_id, const std::string& text) const;
  // The fingerprint of `user_id`'s primary key, as gpg lists it.
  std::string Fingerprint(const std::string& user_id) const;
  // Forgets the secret keys of `user_id`, keeping the public key.
  void DeleteSecretKey(const std::string& user_id) const;

  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string previous_;
  bool had_previous_ = false;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_GPG_HOME_H_
