#include "core/catalog/catalog_files.h"

#include <cstring>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/catalog/theme_directories.h"
#include "core/catalog/upgrade.h"
#include "core/platform/files.h"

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
  switch (error.status().code()) {
    case StatusCode::kBusy:
      return InUseText(path);
    case StatusCode::kCannotOpen:
      return "The catalog " + path + " does not exist or cannot be read.";
    case StatusCode::kCorrupt:
    case StatusCode::kInvalid:
      return path + " is not a Wareloom catalog.";
    default:
      break;
  }
  return "The catalog " + path + " could not be opened (" + error.what() + ").";
}

OpenCatalogState DeriveState(FileSystem& files, Catalog& catalog, const std::string& path,
                             const std::string& program_directory) {
  Preferences& preferences = catalog.preferences();
  OpenCatalogState state;
  const std::string theme = preferences.Text("Images Path To Theme Dir");
  state.theme_directory = !Trim(theme).empty() && IsValidThemeDirectory(files, theme, TemplatesRoot(program_directory))
                              ? WithTrailingSlash(theme)
                              : DefaultThemeDirectory(program_directory);
  state.page_extension = StorefrontPageExtension(preferences.Text("HTML File"));
  state.window_title = std::string(kWindowTitlePrefix) + path;
  return state;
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

std::variant<OpenedCatalog, OpenFailure> OpenCatalog(FileSystem& files, const std::string& path,
                                                     const std::string& program_directory, Ui& ui, ActivityLog& log) {
  Result<FileLock> locked = FileLock::TryLock(path);
  if (locked.status().code() == StatusCode::kBusy) {
    ui.Ask(Warning(InUseText(path), std::string(kUnableTitle)));
    return OpenFailure::kUnusable;
  }
  try {
    for (;;) {
      auto catalog = Catalog::Open(path);
      // The engine writes its journal beside the catalog: a directory it
      // cannot write to makes the catalog as read-only as the file's own bits.
      if (catalog->db().read_only() || !files.IsWritableDirectory(DirectoryOf(path))) {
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
        // Fields added since the catalog was written are added now; the catalog
        // is then opened again, so that it reads its field lists afresh.
        if (AddMissingFields(catalog->db())) continue;
        CreateIndexes(catalog->db());
        OpenCatalogState state = DeriveState(files, *catalog, path, program_directory);
        std::optional<FileLock> lock;
        if (locked.ok()) lock = std::move(locked).value();
        return OpenedCatalog{std::move(catalog), std::move(state), std::move(lock)};
      }
      // One upgrade pass on the closed catalog, then open it again.
      const std::string version_text = catalog->preferences().Text("Version");
      catalog.reset();
      if (!UpgradeCatalogOnce(files, path, version_text, log, ui)) return OpenFailure::kUnusable;
    }
  } catch (const sql::DatabaseError& error) {
    ui.Ask(Warning(OpenErrorText(path, error), std::string(kUnableTitle)));
    return OpenFailure::kUnusable;
  }
}

bool CopyTemplateCatalog(FileSystem& files, const std::string& template_path, const std::string& target, Ui& ui) {
  if (!files.IsRegularFile(template_path)) {
    ui.Ask(Warning(
        "Wareloom was unable to create a new database, please reinstall Wareloom to fix this problem, the program can "
        "not continue.",
        "Unable To Create New Database"));
    return false;
  }
  if (!files.CopyFileAtomically(template_path, target)) {
    ui.Ask(Warning("Wareloom was unable to create the new catalog " + target +
                       ". Please check that the folder exists and can be written to.",
                   "Unable To Create New Database"));
    return false;
  }
  return true;
}

std::string BackupPath(const std::string& catalog_path) { return CatalogCopyPath(catalog_path, ""); }

std::string RestoreSparePath(const std::string& catalog_path) {
  return DirectoryWithSlash(catalog_path) + "~backup.tmp";
}

bool ChosenDirectoryExists(FileSystem& files, const std::string& chosen) {
  const std::string directory = DirectoryWithSlash(chosen);
  return !directory.empty() && files.IsDirectory(directory);
}

std::optional<std::string> CopyCatalogFile(FileSystem& files, const std::string& from, const std::string& to) {
  // Beside the target, so that the finished copy takes its name in one step.
  const std::string copy = DirectoryWithSlash(to) + "~copy.tmp";
  files.RemoveFile(copy);
  try {
    // The engine reads the catalog under its own lock: a copy of the bytes
    // taken while another program writes can be torn.
    sql::Database::Open(from, sql::Database::Mode::kExisting)->CompactInto(copy);
    const auto check = sql::Database::Open(copy, sql::Database::Mode::kExisting)->Query("PRAGMA quick_check");
    if (check.empty() || check[0].empty() || check[0][0].AsText() != "ok") {
      files.RemoveFile(copy);
      return std::string("the copy did not pass the engine's check");
    }
  } catch (const sql::DatabaseError& error) {
    files.RemoveFile(copy);
    return std::string(error.what());
  }
  Status stored = files.SyncToDisk(copy);
  if (stored.ok()) stored = files.RenameFile(copy, to);
  if (stored.ok()) stored = files.SyncToDisk(DirectoryOf(to));
  if (!stored.ok()) {
    files.RemoveFile(copy);
    const int error = stored.system_code();
    return std::string(error != 0 ? std::strerror(error) : "the copy could not be stored");
  }
  return std::nullopt;
}

std::optional<std::string> BackupCatalogFile(FileSystem& files, const std::string& catalog, Ui& ui) {
  const std::string backup = BackupPath(catalog);
  // At every moment one whole old catalog and one whole current catalog
  // exist: the previous backup stays until a checked, flushed copy takes its
  // name, and the engine compacts the catalog in one transaction of its own.
  // A crash anywhere leaves both files usable.
  ui.SetStatus("Deleting previous backup...");
  files.RemoveFile(DirectoryWithSlash(catalog) + "~copy.tmp");
  ui.SetStatus("Backing up catalog...");
  if (const auto cause = CopyCatalogFile(files, catalog, backup)) {
    return "Wareloom was unable to write the backup copy " + backup + " (" + *cause + ").";
  }
  ui.SetStatus("Compacting catalog...");
  try {
    // In place, not a compacted copy renamed over the catalog: a program in
    // the middle of a transaction would write on into the file that lost its
    // name. The engine waits for it, then gives up with the catalog as it was.
    sql::Database::Open(catalog, sql::Database::Mode::kExisting)->Execute("VACUUM");
  } catch (const sql::DatabaseError& error) {
    return "The backup copy " + backup + " was made, but the catalog could not be compacted (" + error.what() + ").";
  }
  return std::nullopt;
}

std::optional<std::string> RestoreCatalogFile(FileSystem& files, const std::string& catalog, Ui& ui) {
  const std::string backup = BackupPath(catalog);
  const std::string spare = RestoreSparePath(catalog);
  ui.SetStatus("Restoring catalog, please wait...");
  files.RemoveFile(spare);
  if (!files.IsRegularFile(backup)) {
    ui.Ask(Warning("No backup copy for this catalog was found. Unable to restore from backup.", "Not Backup Found"));
  } else if (!files.SwapFiles(catalog, backup, spare)) {
    return "Wareloom was unable to restore the backup copy " + backup + ".";
  }
  return std::nullopt;
}

}  // namespace wareloom
