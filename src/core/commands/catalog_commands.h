// The commands that replace the open catalog: New, Open, Save As, Backup
// Catalog and Restore Catalog. Each closes the catalog and the main window,
// does its file work (core/catalog/catalog_files) and runs the start-up
// sequence again, so it works on the application itself. The file dialogs
// belong to the windows; these take the chosen paths.
#ifndef WARELOOM_CORE_COMMANDS_CATALOG_COMMANDS_H_
#define WARELOOM_CORE_COMMANDS_CATALOG_COMMANDS_H_

#include <optional>
#include <string>

#include "core/shell/application.h"

namespace wareloom {

// After a file dialog: go on with the chosen path, or show the dialog again.
enum class PathChoice { kProceed, kChooseAgain };

// New: refuses the open catalog's path and asks before replacing another file.
PathChoice CheckNewCatalogPath(Application& app, const std::string& chosen);
// Save As: the same, with its own question.
PathChoice CheckSaveAsPath(Application& app, const std::string& chosen);

// The commands, after their checks. Each closes the catalog and the main
// window, does its work and runs the start-up sequence again; the result is
// the exit status when the process must end. Opening the catalog that is
// already open does nothing.
std::optional<int> NewCatalog(Application& app, const std::string& chosen);
std::optional<int> OpenOtherCatalog(Application& app, const std::string& chosen);
std::optional<int> SaveCatalogAs(Application& app, const std::string& chosen);
std::optional<int> BackupCatalog(Application& app);
std::optional<int> RestoreCatalog(Application& app);

}  // namespace wareloom

#endif  // WARELOOM_CORE_COMMANDS_CATALOG_COMMANDS_H_
