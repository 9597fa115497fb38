// Importing a hosting provider's server configuration file (".wlc") into the
// open catalog's Preferences record.
#ifndef WARELOOM_CORE_CATALOG_PROVIDER_IMPORT_H_
#define WARELOOM_CORE_CATALOG_PROVIDER_IMPORT_H_

#include <string>

#include "core/catalog/catalog.h"
#include "core/platform/files.h"
#include "core/platform/secrets.h"
#include "core/ui/ui.h"

namespace wareloom {

// Reads the configuration file at `path` (empty: the user cancelled), checks it
// and writes its server settings into the Preferences record in one edit,
// turning ordering on; the password goes to `secrets`. Every refusal is told to
// the user and leaves the record as it was. Whatever the outcome, "Preferences
// force item page update" is set.
void ImportProviderConfiguration(FileSystem& files, SecretStore& secrets, const std::string& path, Catalog& catalog,
                                 Ui& ui);

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_PROVIDER_IMPORT_H_
