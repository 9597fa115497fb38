// The commands that replace the open catalog: New, Open, Save As, Backup
// Catalog and Restore Catalog. Each closes the catalog and the main window,
// does its file work (core/catalog/catalog_files) and runs the start-up
// sequence again, so it works on the application itself. The file dialogs
// belong to the windows; these take the chosen paths.
#ifndef WARELOOM_CORE_APP_CATALOG_COMMANDS_H_
#define WARELOOM_CORE_APP_CATALOG_COMMANDS_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/app/application.h"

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
// already open does nothing. After New the new catalog flag is set, so the
// window asks for the first category as at a first start.
std::optional<int> NewCatalog(Application& app, const std::string& chosen);
std::optional<int> OpenOtherCatalog(Application& app, const std::string& chosen);
std::optional<int> SaveCatalogAs(Application& app, const std::string& chosen);
std::optional<int> BackupCatalog(Application& app);
std::optional<int> RestoreCatalog(Application& app);

// The commands that choose a catalog file.
enum class CatalogFileCommand { kNew, kOpen, kSaveAs };

// Where the program's file dialogs open: the folder last used while it still
// exists, else the user's documents folder (`documents`), else the home
// folder. Never the program directory, where nobody keeps their files.
std::string DialogFolder(FileSystem& files, const Settings& settings, const std::string& documents);
// Remembers the folder of a file the user chose, for the next dialog.
void RememberDialogFolder(Settings& settings, std::string_view chosen);

// How the catalog file dialog of a command opens.
struct CatalogFileDialog {
  std::string title;
  std::string directory;       // DialogFolder
  std::string initial_name;    // Save As offers the open catalog's file name
  bool save = false;           // the dialog's button says "Save"
  bool existing_only = false;  // Open takes only a file that exists
};
CatalogFileDialog CatalogFileDialogFor(const Application& app, CatalogFileCommand command,
                                       const std::string& documents);

// The file a command works on: New and Save As add ".qwl" to a name typed
// without an extension, so that Open lists the catalog and the command line
// takes it. Check this path, not the one typed.
std::string ChosenCatalogPath(CatalogFileCommand command, std::string_view chosen);

// After the dialog was accepted with `chosen`: go on, or show the dialog again.
// A path in a directory that does not exist is chosen again without a word;
// New and Save As then refuse the open catalog and ask before replacing another
// file (CheckNewCatalogPath, CheckSaveAsPath).
PathChoice CheckChosenCatalogFile(Application& app, CatalogFileCommand command, const std::string& chosen);

// Open: whether `chosen` is the catalog already open (in any letter case),
// which stays as it is.
bool IsOpenCatalog(const Application& app, std::string_view chosen);

}  // namespace wareloom

#endif  // WARELOOM_CORE_APP_CATALOG_COMMANDS_H_
