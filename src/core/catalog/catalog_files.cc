#include "core/catalog/catalog_files.h"

#include <filesystem>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/catalog/upgrade.h"
#include "core/platform/files.h"
#include "core/preferences/themes.h"
#include "core/shell/application.h"

namespace wareloom {

namespace {

constexpr std::string_view kUnableTitle = "Unable to open catalog";

Message Warning(std::string text, std::string title) {
  return Message{std::move(text), std::move(title), MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk};
}

std::string InUseText(const std::string& path) {
  return "The catalog " + path + " is in use by another program. Please close that program and try again.";
}

// What to tell the user about a catalog the engine could not open.
std::string OpenErrorText(const std::string& path, const sql::DatabaseError& error) {
  switch (error.failure()) {
    case sql::DatabaseFailure::kBusy:
      return InUseText(path);
    case sql::DatabaseFailure::kCannotOpen:
      return "The catalog " + path + " does not exist or cannot be read.";
    case sql::DatabaseFailure::kNotADatabase:
    case sql::DatabaseFailure::kRefused:
      return path + " is not a Wareloom catalog.";
    case sql::DatabaseFailure::kReadOnly:
    case sql::DatabaseFailure::kOther:
      break;
  }
  return "The catalog " + path + " could not be opened (" + error.what() + ").";
}

OpenCatalogState DeriveState(Catalog& catalog, const std::string& path, const std::string& program_directory) {
  Preferences& preferences = catalog.preferences();
  OpenCatalogState state;
  const std::string theme = preferences.Text("Images Path To Theme Dir");
  state.theme_directory = !Trim(theme).empty() && IsValidThemeDirectory(theme, TemplatesRoot(program_directory))
                              ? WithTrailingSlash(theme)
                              : DefaultThemeDirectory(program_directory);
  const std::string html_file = Trim(preferences.Text("HTML File"));
  state.page_extension = html_file.empty() ? ".htm" : "." + FileExtension(FileNamePart(html_file));
  state.window_title = std::string(kWindowTitlePrefix) + path;
  return state;
}

// Runs the start-up sequence again on the same catalog after a command failed
// half-way, telling the user first.
std::optional<int> ReportAndReopen(Application& app, const std::string& text) {
  app.ui().Ask(Warning(text, std::string(kApplicationTitle)));
  return app.ReplaceCatalog(app.current_catalog_path);
}

// The directory of a local path with its final "/" (empty for a bare name).
std::string DirectoryWithSlash(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The directory a local file lies in, "." for a bare name.
std::string DirectoryOf(const std::string& path) {
  const std::string directory = DirectoryWithSlash(path);
  return directory.empty() ? "." : directory;
}

}  // namespace

std::variant<OpenedCatalog, OpenFailure> OpenCatalog(const std::string& path, const std::string& program_directory,
                                                     Ui& ui, ActivityLog& log) {
  bool held_elsewhere = false;
  std::optional<FileLock> lock = FileLock::TryLock(path, &held_elsewhere);
  if (held_elsewhere) {
    ui.Ask(Warning(InUseText(path), std::string(kUnableTitle)));
    return OpenFailure::kUnusable;
  }
  try {
    for (;;) {
      auto catalog = Catalog::Open(path);
      // The engine writes its journal beside the catalog: a directory it
      // cannot write to makes the catalog as read-only as the file's own bits.
      if (catalog->db().read_only() || !IsWritableDirectory(DirectoryOf(path))) {
        ui.Ask(Warning("The catalog " + path +
                           " is read-only. Wareloom keeps every change in its catalog at once, so it needs to write to "
                           "the file; please check its permissions and try again.",
                       std::string(kUnableTitle)));
        return OpenFailure::kUnusable;
      }
      const int version = catalog->Version();
      if (kProgramSchemaVersion < version) {
        ui.Ask(Warning("Unable to open the catalog " + path +
                           ". This catalog was created with a newer version of Wareloom. Please obtain the newest "
                           "version of Wareloom to open this file.",
                       std::string(kUnableTitle)));
        return OpenFailure::kFatal;
      }
      if (version == kProgramSchemaVersion) {
        CreateIndexes(catalog->db());
        OpenCatalogState state = DeriveState(*catalog, path, program_directory);
        return OpenedCatalog{std::move(catalog), std::move(state), std::move(lock)};
      }
      // One upgrade pass on the closed catalog, then open it again.
      const std::string version_text = catalog->preferences().Text("Version");
      catalog.reset();
      if (!UpgradeCatalogOnce(path, version_text, log, ui)) return OpenFailure::kUnusable;
    }
  } catch (const sql::DatabaseError& error) {
    ui.Ask(Warning(OpenErrorText(path, error), std::string(kUnableTitle)));
    return OpenFailure::kUnusable;
  }
}

bool CopyTemplateCatalog(Application& app, const std::string& target) {
  if (!IsRegularFile(app.TemplateCatalogPath())) {
    app.ui().Ask(Warning(
        "Wareloom was unable to create a new database, please reinstall Wareloom to fix this problem, the program can "
        "not continue.",
        "Unable To Create New Database"));
    return false;
  }
  if (!CopyFileAtomically(app.TemplateCatalogPath(), target)) {
    app.ui().Ask(Warning("Wareloom was unable to create the new catalog " + target +
                             ". Please check that the folder exists and can be written to.",
                         "Unable To Create New Database"));
    return false;
  }
  app.new_catalog = true;
  app.settings().display_image_properties = false;
  return true;
}

std::string BackupPath(const std::string& catalog_path) {
  const std::string directory = DirectoryWithSlash(catalog_path);
  const std::string name = catalog_path.substr(directory.size());
  return directory + name.substr(0, name.size() < 4 ? 0 : name.size() - 4) + ".bak";
}

std::string RestoreSparePath(const std::string& catalog_path) {
  return DirectoryWithSlash(catalog_path) + "~backup.tmp";
}

bool ChosenDirectoryExists(const std::string& chosen) {
  const std::string directory = DirectoryWithSlash(chosen);
  return !directory.empty() && IsDirectory(directory);
}

namespace {

// Refuses the open catalog's path (in any letter case) and asks before another
// existing file is replaced.
PathChoice CheckReplacedPath(Application& app, const std::string& chosen, Message question) {
  if (!IsRegularFile(chosen)) return PathChoice::kProceed;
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
  if (!CopyTemplateCatalog(app, chosen)) {
    if (!IsRegularFile(app.TemplateCatalogPath())) return 1;
    return app.ReplaceCatalog(app.current_catalog_path);
  }
  return app.ReplaceCatalog(chosen);
}

std::optional<int> OpenOtherCatalog(Application& app, const std::string& chosen) {
  if (EqualsNoCase(chosen, app.current_catalog_path)) return std::nullopt;
  return app.ReplaceCatalog(chosen);
}

std::optional<int> SaveCatalogAs(Application& app, const std::string& chosen) {
  const std::string current = app.current_catalog_path;
  app.CloseCatalog();
  app.CloseMainWindow();
  if (!CopyFileAtomically(current, chosen)) {
    return ReportAndReopen(app, "Wareloom was unable to save the catalog as " + chosen + ".");
  }
  return app.ReplaceCatalog(chosen);
}

std::optional<int> BackupCatalog(Application& app) {
  const std::string catalog = app.current_catalog_path;
  const std::string backup = BackupPath(catalog);
  const std::string compacted = DirectoryWithSlash(catalog) + "~compact.tmp";
  Ui& ui = app.ui();
  app.CloseCatalog();
  app.CloseMainWindow();

  // At every moment one whole old catalog and one whole current catalog
  // exist: the previous backup stays until a flushed, independent copy takes
  // its name, and the compacted catalog is flushed before it takes the
  // catalog's name. A crash anywhere leaves both files usable.
  ui.SetStatus("Deleting previous backup...");
  RemoveFile(compacted);
  ui.SetStatus("Backing up catalog...");
  if (!CopyFileAtomically(catalog, backup) || !SyncToDisk(DirectoryOf(catalog))) {
    return ReportAndReopen(app, "Wareloom was unable to write the backup copy " + backup + ".");
  }
  ui.SetStatus("Compacting catalog...");
  try {
    sql::Database::Open(catalog, sql::Database::Mode::kExisting)->CompactInto(compacted);
  } catch (const sql::DatabaseError& error) {
    RemoveFile(compacted);
    return ReportAndReopen(
        app, "The backup copy " + backup + " was made, but the catalog could not be compacted (" + error.what() + ").");
  }
  if (!SyncToDisk(compacted) || !RenameFile(compacted, catalog) || !SyncToDisk(DirectoryOf(catalog))) {
    RemoveFile(compacted);
    return ReportAndReopen(app, "The backup copy " + backup + " was made, but the catalog could not be compacted.");
  }
  return app.ReplaceCatalog(catalog);
}

std::optional<int> RestoreCatalog(Application& app) {
  const std::string catalog = app.current_catalog_path;
  const std::string backup = BackupPath(catalog);
  const std::string spare = RestoreSparePath(catalog);
  app.CloseCatalog();
  app.CloseMainWindow();

  app.ui().SetStatus("Restoring catalog, please wait...");
  RemoveFile(spare);
  if (!IsRegularFile(backup)) {
    app.ui().Ask(
        Warning("No backup copy for this catalog was found. Unable to restore from backup.", "Not Backup Found"));
  } else if (!SwapFiles(catalog, backup, spare)) {
    return ReportAndReopen(app, "Wareloom was unable to restore the backup copy " + backup + ".");
  }
  return app.ReplaceCatalog(catalog);
}

}  // namespace wareloom
