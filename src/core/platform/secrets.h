// Where the publishing password lives: the desktop's keyring (the freedesktop
// Secret Service, through libsecret), or the user's ~/.netrc where no secret
// service runs. Never in the catalog file.
//
// Every access goes through the `SecretStore` of the program's Platform (the
// desktop's keyring falling back to ~/.netrc), so a test can hand in an
// in-memory store or a netrc file under a temporary HOME instead.
#ifndef WARELOOM_CORE_PLATFORM_SECRETS_H_
#define WARELOOM_CORE_PLATFORM_SECRETS_H_

#include <optional>
#include <string>

#include "core/platform/files.h"

namespace wareloom {

// Passwords keyed by server and login name. Failures are values.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The password kept for `login` on `server`, or nothing when there is none
  // or the store cannot be reached.
  virtual std::optional<std::string> Lookup(const std::string& server, const std::string& login) = 0;
  // Keeps `password` for `login` on `server`, replacing any earlier one. False
  // when the store cannot be reached or cannot take it.
  virtual bool Store(const std::string& server, const std::string& login, const std::string& password) = 0;
  // Forgets the password for `login` on `server`. True when there is none
  // afterwards (also when there was none).
  virtual bool Erase(const std::string& server, const std::string& login) = 0;
};

// The desktop's keyring through the Secret Service, as items of the schema
// "org.wareloom.Publish" with the attributes "server" and "login". When no
// session bus is known (no DBUS_SESSION_BUS_ADDRESS and no bus socket in
// XDG_RUNTIME_DIR) nothing is tried and every call fails at once; a bus
// without a secret service fails as soon as the bus says so.
class LibsecretStore : public SecretStore {
 public:
  std::optional<std::string> Lookup(const std::string& server, const std::string& login) override;
  bool Store(const std::string& server, const std::string& login, const std::string& password) override;
  bool Erase(const std::string& server, const std::string& login) override;
};

// A netrc file: entries "machine HOST login LOGIN password PASSWORD". Other
// entries, comments and macro definitions are left as they are, an entry
// being changed keeps its place, new entries go before a "default" entry (or
// at the end). The file is made private (mode 0600) before a password is
// written to it, and every change replaces it whole, crash-safely.
//
// Netrc readers do not agree on quoting, so a server, login name or password
// with blanks, control characters, quotes or backslashes is refused (Store
// gives false and the file is untouched) rather than written in a form some
// reader would take apart. Host names compare without regard to case.
class NetrcStore : public SecretStore {
 public:
  // The user's own file: $HOME/.netrc (the account's home directory when HOME
  // is not set), looked up at every call.
  explicit NetrcStore(FileSystem& files) : files_(files) {}
  NetrcStore(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

  std::optional<std::string> Lookup(const std::string& server, const std::string& login) override;
  bool Store(const std::string& server, const std::string& login, const std::string& password) override;
  bool Erase(const std::string& server, const std::string& login) override;

  // The file this store reads and writes; empty when there is no home.
  std::string path() const;

 private:
  FileSystem& files_;
  std::string path_;
};

// Two stores as one: passwords are kept in `first` and only when it fails in
// `fallback`; a lookup asks `first`, then `fallback`. A password stored in
// `first` is erased from `fallback`, so no stale copy stays in a file.
class FallbackSecretStore : public SecretStore {
 public:
  FallbackSecretStore(SecretStore& first, SecretStore& fallback) : first_(first), fallback_(fallback) {}

  std::optional<std::string> Lookup(const std::string& server, const std::string& login) override;
  bool Store(const std::string& server, const std::string& login, const std::string& password) override;
  // True when neither store gives a password afterwards.
  bool Erase(const std::string& server, const std::string& login) override;

 private:
  SecretStore& first_;
  SecretStore& fallback_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_SECRETS_H_
