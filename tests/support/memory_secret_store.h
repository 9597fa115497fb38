// A secret store held in memory, for tests that must not reach the desktop's
// keyring or a netrc file; `accepts` false makes it refuse every password, as
// a store that cannot be written would.
#ifndef WARELOOM_TESTS_SUPPORT_MEMORY_SECRET_STORE_H_
#define WARELOOM_TESTS_SUPPORT_MEMORY_SECRET_STORE_H_

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/platform/secrets.h"

namespace wareloom::testing {

class MemorySecretStore : public SecretStore {
 public:
  std::optional<std::string> Lookup(const std::string& server, const std::string& login) override {
    const auto found = passwords.find({server, login});
    if (found == passwords.end()) return std::nullopt;
    return found->second;
  }
  bool Store(const std::string& server, const std::string& login, const std::string& password) override {
    if (!accepts) return false;
    passwords[{server, login}] = password;
    return true;
  }
  bool Erase(const std::string& server, const std::string& login) override {
    if (!accepts) return !passwords.contains({server, login});
    passwords.erase({server, login});
    return true;
  }

  std::map<std::pair<std::string, std::string>, std::string> passwords;
  bool accepts = true;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_MEMORY_SECRET_STORE_H_
