/*
 * Carries out the catalog file commands (new, open, save as, backup, restore) on an Application,
 * and prepares and checks the file dialogs that feed them. Each command that changes files first
 * calls CloseCatalog and CloseMainWindow, so the database is closed and the settings saved, then
 * does the file work and ends in ReplaceCatalog, whose result is returned: an exit status, or
 * nothing when the program goes on. When the file work fails, ReportAndReopen warns the user and
 * opens the same catalog again.
 */
#include "core/app/catalog_commands.h"

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/catalog_files.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

Message Warning(std::string text, std::string title) {
  // Each warning has a single OK button, and Ok is also its default answer.
  return Message{std::move(text), std::move(title), MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk};
}

// Runs the start-up sequence again on the same catalog after a command failed
// half-way, telling the user first.
std::optional<int> ReportAndReopen(Application& app, const std::string& text) {
  app.ui().Ask(Warning(text, std::string(kApplicationTitle)));
  // The replaced path equals the new one, so StartUp's fallback to the previous catalog is
  // skipped, and a failure goes to the default catalog.
  return app.ReplaceCatalog(app.current_catalog_path);
}

// Refuses the open catalog's path (in any letter case) and asks before another
// existing file is replaced.
PathChoice CheckReplacedPath(Application& app, const std::string& chosen, Message question) {
  // A path with no existing file proceeds without asking.
  if (!app.files().IsRegularFile(chosen)) return PathChoice::kProceed;
  // Compared without regard to letter case, so "Shop.qwl" and "shop.QWL" count as the open file.
  if (EqualsNoCase(chosen, app.current_catalog_path)) {
    app.ui().Ask(Warning("You can not overwrite the currently open file", "Can't Overwrite Open File"));
    return PathChoice::kChooseAgain;
  }
  return app.ui().Ask(question) == Answer::kYes ? PathChoice::kProceed : PathChoice::kChooseAgain;
}

}  // namespace

PathChoice CheckNewCatalogPath(Application& app, const std::string& chosen) {
  return CheckReplacedPath(
      app, chosen,
      {chosen + " already exists, are you sure you wish to overwrite this file, with a new empty catalog?",
       "Overwrite existing file?", MessageIcon::kNone, MessageButtons::kYesNo, Answer::kNo});
}

PathChoice CheckSaveAsPath(Application& app, const std::string& chosen) {
  return CheckReplacedPath(app, chosen,
                           {chosen + " already exists, are you sure you wish to overwrite the file?",
                            "Overwrite existing file?", MessageIcon::kWarning, MessageButtons::kYesNo, Answer::kNo});
}

std::optional<int> NewCatalog(Application& app, const std::string& chosen) {
  app.CloseCatalog();
  app.CloseMainWindow();
  // The copy replaces any file at the chosen path in one step.
  if (!app.MakeNewCatalog(chosen)) {
    // Without the template no catalog can be made, so the process ends with status 1. Otherwise
    // the catalog that was open is reopened.
    if (!app.files().IsRegularFile(app.TemplateCatalogPath())) return 1;
    return app.ReplaceCatalog(app.current_catalog_path);
  }
  const std::optional<int> status = app.ReplaceCatalog(chosen);
  // As at a first start, the empty catalog asks for its first category.
  if (!status && app.current_catalog_path == chosen) app.new_catalog = true;
  return status;
}

std::optional<int> OpenOtherCatalog(Application& app, const std::string& chosen) {
  // Choosing the open catalog, in any letter case, does nothing and the program goes on.
  if (EqualsNoCase(chosen, app.current_catalog_path)) return std::nullopt;
  return app.ReplaceCatalog(chosen);
}

std::optional<int> SaveCatalogAs(Application& app, const std::string& chosen) {
  // Copied before closing, because the copy and any reopening need the path of the catalog that
  // was open.
  const std::string current = app.current_catalog_path;
  app.CloseCatalog();
  app.CloseMainWindow();
  // A returned cause means the copy failed. The original is then reopened, with the cause shown in
  // brackets.
  if (const auto cause = CopyCatalogFile(app.files(), current, chosen)) {
    return ReportAndReopen(app, "Wareloom was unable to save the catalog as " + chosen + " (" + *cause + ").");
  }
  return app.ReplaceCatalog(chosen);
}

std::optional<int> BackupCatalog(Application& app) {
  const std::string catalog = app.current_catalog_path;
  app.CloseCatalog();
  app.CloseMainWindow();
  // The helper returns the failure text, which ReportAndReopen shows.
  if (const auto failure = BackupCatalogFile(app.files(), catalog, app.ui())) return ReportAndReopen(app, *failure);
  return app.ReplaceCatalog(catalog);
}

std::optional<int> RestoreCatalog(Application& app) {
  const std::string catalog = app.current_catalog_path;
  app.CloseCatalog();
  app.CloseMainWindow();
  if (const auto failure = RestoreCatalogFile(app.files(), catalog, app.ui())) return ReportAndReopen(app, *failure);
  return app.ReplaceCatalog(catalog);
}

std::string DialogFolder(FileSystem& files, const Settings& settings, const std::string& documents) {
  // Tried in order: the last folder used, then the documents folder, then the home directory. Each
  // of the first two must be an existing directory.
  if (!settings.last_folder.empty() && files.IsDirectory(settings.last_folder)) return settings.last_folder;
  if (!documents.empty() && files.IsDirectory(documents)) return documents;
  return HomeDirectory();
}

void RememberDialogFolder(Settings& settings, std::string_view chosen) {
  const std::string folder = DirectoryPart(chosen);
  // A name with no folder part keeps the remembered folder.
  if (!folder.empty()) settings.last_folder = folder;
}

CatalogFileDialog CatalogFileDialogFor(const Application& app, CatalogFileCommand command,
                                       const std::string& documents) {
  CatalogFileDialog dialog;
  dialog.directory = DialogFolder(app.files(), app.settings(), documents);
  switch (command) {
    case CatalogFileCommand::kNew:
      dialog.title = "Create New Catalog";
      dialog.save = true;
      break;
    case CatalogFileCommand::kOpen:
      dialog.title = "Open";
      dialog.existing_only = true;
      break;
    case CatalogFileCommand::kSaveAs:
      dialog.title = "Save As";
      dialog.initial_name = FileNamePart(app.current_catalog_path);
      dialog.save = true;
      break;
  }
  return dialog;
}

std::string ChosenCatalogPath(CatalogFileCommand command, std::string_view chosen) {
  std::string path = Trim(chosen);
  // Example: "  shop " for New or Save As becomes "shop.qwl", and "shop.dat" keeps its extension.
  // Names chosen to open, empty names and folders ending in "/" come back trimmed but otherwise
  // unchanged.
  if (command == CatalogFileCommand::kOpen || path.empty() || path.back() == '/') return path;
  if (FileExtension(FileNamePart(path)).empty()) path += ".qwl";
  return path;
}

PathChoice CheckChosenCatalogFile(Application& app, CatalogFileCommand command, const std::string& chosen) {
  // A missing directory sends the user back to the dialog before any overwrite check. A name to
  // open needs no further check.
  if (!ChosenDirectoryExists(app.files(), chosen)) return PathChoice::kChooseAgain;
  switch (command) {
    case CatalogFileCommand::kNew:
      return CheckNewCatalogPath(app, chosen);
    case CatalogFileCommand::kSaveAs:
      return CheckSaveAsPath(app, chosen);
    case CatalogFileCommand::kOpen:
      break;
  }
  return PathChoice::kProceed;
}

bool IsOpenCatalog(const Application& app, std::string_view chosen) {
  return EqualsNoCase(chosen, app.current_catalog_path);
}

}  // namespace wareloom
