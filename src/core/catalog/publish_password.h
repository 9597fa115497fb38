// The FTP account password of a catalog. It is kept in the desktop's secret
// store under the catalog's server and login name, not in the catalog file;
// catalogs written before that still hold it in the Preferences field
// "Publish Password", which is used until the password is saved again.
#ifndef WARELOOM_CORE_CATALOG_PUBLISH_PASSWORD_H_
#define WARELOOM_CORE_CATALOG_PUBLISH_PASSWORD_H_

#include <string>

#include "core/catalog/catalog.h"
#include "core/platform/secrets.h"

namespace wareloom {

// The password to log in with: the record's own "Publish Password" when it
// holds one (an older catalog, or a save no store took), else the secret
// store `secrets` for the record's "Publish Remote Server" and "Publish Login Name"
// (both trimmed). Empty when there is neither.
std::string PublishPassword(SecretStore& secrets, const Preferences& record);

// Keeps `password` for `login` on `server` in `secrets` and blanks the
// record's "Publish Password". When no store takes it (or there is no server
// to file it under), the password is written to "Publish Password" as before
// and the result is false, for the caller to warn. An empty password is one
// the user cleared: the stored one is forgotten. The record's server and login
// fields are the caller's to write. May throw sql::DatabaseError, as
// `Preferences::Set` does.
bool SavePublishPassword(SecretStore& secrets, Preferences& record, const std::string& server, const std::string& login,
                         const std::string& password);

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_PUBLISH_PASSWORD_H_
