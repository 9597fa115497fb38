// The schema upgrade chain: catalogs written by earlier versions are brought to
// the current schema one step at a time, from "060" through to "100".
#ifndef WARELOOM_CORE_CATALOG_UPGRADE_H_
#define WARELOOM_CORE_CATALOG_UPGRADE_H_

#include <string>
#include <string_view>

#include "core/platform/files.h"
#include "core/ui/log.h"
#include "core/ui/ui.h"

namespace wareloom {

// The name of a kept copy of a catalog: its directory + `prefix` + its file
// name without the last 4 characters + ".bak". Backups and upgrade passes
// name their copies so.
std::string CatalogCopyPath(const std::string& catalog_path, std::string_view prefix);

// The copy a pass keeps: the catalog's directory + the trimmed version text +
// the file name without its last 4 characters + ".bak" (070store.bak).
std::string PassCopyPath(const std::string& catalog_path, const std::string& version_text);

// True when a step of the chain starts at `version` (60, 70, ... 99).
bool IsUpgradableVersion(int version);

// One pass over the closed catalog at `path` whose "Version" reads
// `version_text`: keeps a pass copy, applies the one step that starts at that
// version and writes the step's target version. The step runs in one
// transaction, so a pass that fails leaves the catalog as it was; the user is
// told. Returns false when no step starts at the version (nothing is changed)
// or the pass failed.
bool UpgradeCatalogOnce(FileSystem& files, const std::string& path, const std::string& version_text, ActivityLog& log,
                        Ui& ui);

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_UPGRADE_H_
