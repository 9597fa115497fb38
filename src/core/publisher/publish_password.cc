#include "core/publisher/publish_password.h"

#include <optional>

#include "core/base/text.h"
#include "core/platform/secrets.h"

namespace wareloom {

std::string PublishPassword(const Preferences& record) {
  const std::string server = Trim(record.Text("Publish Remote Server"));
  if (!server.empty()) {
    const std::optional<std::string> stored =
        CurrentSecretStore().Lookup(server, Trim(record.Text("Publish Login Name")));
    if (stored && !stored->empty()) return *stored;
  }
  return record.Text("Publish Password");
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
