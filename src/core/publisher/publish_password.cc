#include "core/publisher/publish_password.h"

#include <optional>

#include "core/base/text.h"
#include "core/platform/secrets.h"

namespace wareloom {

std::string PublishPassword(const Preferences& record) {
  // A password is left in the record only by older catalogs and by a save no
  // store took; either way it is newer than anything a store may still hold.
  std::string password = record.Text("Publish Password");
  const std::string server = Trim(record.Text("Publish Remote Server"));
  if (Trim(password).empty() && !server.empty()) {
    const std::optional<std::string> stored =
        CurrentSecretStore().Lookup(server, Trim(record.Text("Publish Login Name")));
    if (stored) password = *stored;
  }
  return password;
}

bool SavePublishPassword(Preferences& record, const std::string& server, const std::string& login,
                         const std::string& password) {
  const std::string host = Trim(server);
  const std::string account = Trim(login);
  SecretStore& store = CurrentSecretStore();
  bool kept = false;
  if (password.empty()) {
    kept = host.empty() || store.Erase(host, account);
  } else if (!host.empty()) {
    kept = store.Store(host, account, password);
    // A password left over in a store would come before the catalog's own.
    if (!kept) store.Erase(host, account);
  }
  record.Set("Publish Password", sql::Value(kept ? "" : password));
  return kept;
}

}  // namespace wareloom
