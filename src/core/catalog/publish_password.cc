#include "core/catalog/publish_password.h"

#include <optional>

#include "core/base/text.h"
#include "core/platform/secrets.h"

namespace wareloom {

std::string PublishPassword(SecretStore& secrets, const Preferences& record) {
  // A password is left in the record only by older catalogs and by a save no
  // store took; either way it is newer than anything a store may still hold.
  std::string password = record.Text("Publish Password");
  const std::string server = Trim(record.Text("Publish Remote Server"));
  if (Trim(password).empty() && !server.empty()) {
    const std::optional<std::string> stored = secrets.Lookup(server, Trim(record.Text("Publish Login Name")));
    if (stored) password = *stored;
  }
  return password;
}

bool SavePublishPassword(SecretStore& secrets, Preferences& record, const std::string& server, const std::string& login,
                         const std::string& password) {
  const std::string host = Trim(server);
  const std::string account = Trim(login);
  SecretStore& store = secrets;
  if (password.empty()) {
    // The user cleared it.
    if (!host.empty()) store.Erase(host, account);
    record.Set("Publish Password", sql::Value(""));
    return true;
  }
  // The catalog's own password comes first when reading, so a store that
  // refuses leaves whatever it held unread, and other programs' entries stand.
  const bool kept = !host.empty() && store.Store(host, account, password);
  record.Set("Publish Password", sql::Value(kept ? "" : password));
  return kept;
}

}  // namespace wareloom
