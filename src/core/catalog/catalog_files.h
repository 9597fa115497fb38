// Opening the catalog chosen at start-up, and the file work of the commands
// that replace the open catalog file (New, Save As, Backup Catalog, Restore
// Catalog); the commands themselves are in core/commands.
//
// No step ever leaves the user's catalog half-written or without a copy: new
// files are written beside their target and renamed over it, and backup and
// restore exchange names instead of deleting.
#ifndef WARELOOM_CORE_CATALOG_CATALOG_FILES_H_
#define WARELOOM_CORE_CATALOG_CATALOG_FILES_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/catalog/catalog.h"
#include "core/platform/files.h"
#include "core/ui/log.h"
#include "core/ui/ui.h"

namespace wareloom {

// The values derived from the open catalog at every opening.
struct OpenCatalogState {
  std::string theme_directory;  // with a final "/"
  std::string page_extension;   // ".htm" unless "HTML File" says otherwise
  std::string storefront_template = "index.dat";
  std::string category_template = "cat.dat";
  std::string sub_category_template = "subcat.dat";
  std::string item_template = "item.dat";
  std::string window_title;
};

struct OpenedCatalog {
  std::unique_ptr<Catalog> catalog;
  OpenCatalogState state;
  // Held while the catalog is open, so that a second copy of the program
  // refuses it instead of both writing into it.
  std::optional<FileLock> lock;
};

// Why a catalog did not open (the user has been told).
enum class OpenFailure {
  kUnusable,  // not a catalog, locked, read-only, unreadable: another catalog may be opened instead
  kFatal,     // made by a newer version: the process ends
};

// Opens the catalog at `path`: refuses one that another copy of the program
// has open, adds a Preferences row when there is none,
// brings a catalog of an older version up to date one upgrade pass at a time,
// refuses one of a newer version, and derives the theme directory, page
// extension, template names and window title.
std::variant<OpenedCatalog, OpenFailure> OpenCatalog(FileSystem& files, const std::string& path,
                                                     const std::string& program_directory, Ui& ui, ActivityLog& log);

// Makes a new catalog at `target` from the template catalog, replacing any
// file there. False, after telling the user, when there is no template
// catalog (the process ends) or the file could not be written.
bool CopyTemplateCatalog(FileSystem& files, const std::string& template_path, const std::string& target, Ui& ui);

// The backup file of a catalog: its directory + its file name without the last
// 4 characters + ".bak".
std::string BackupPath(const std::string& catalog_path);

// The spare name Restore may use: the catalog's directory + "~backup.tmp".
std::string RestoreSparePath(const std::string& catalog_path);

// Whether the directory of a path chosen in a file dialog exists; the file
// dialogs accept no other path.
bool ChosenDirectoryExists(FileSystem& files, const std::string& chosen);

// Copies the catalog at `from` to `to` through the database engine, so that
// the copy holds one committed state even while another program is in the
// middle of a transaction on the catalog, and lets it take `to`'s name only
// once the engine has checked it (`to` keeps what it held until then).
// Nothing when it worked, else the cause, as the engine or the system gave it.
std::optional<std::string> CopyCatalogFile(FileSystem& files, const std::string& from, const std::string& to);

// Backup of the closed catalog at `catalog`: a checked copy as its backup file
// (the previous backup stays when the copy fails), then the catalog compacted
// in place by the engine, which leaves it alone while another program uses it,
// telling `ui` each step. Nothing when it worked, else the text to tell the
// user; the catalog file is whole either way.
std::optional<std::string> BackupCatalogFile(FileSystem& files, const std::string& catalog, Ui& ui);

// Restore of the closed catalog at `catalog`: it and its backup file exchange
// names. Tells the user when there is no backup. Nothing when it worked or
// there was nothing to do, else the text to tell the user.
std::optional<std::string> RestoreCatalogFile(FileSystem& files, const std::string& catalog, Ui& ui);

// The text of the "Compact Database" dialog before Backup and before Restore.
inline constexpr std::string_view kBackupExplanation =
    "This process will create a backup copy of your catalog, then compact the current working catalog to save space "
    "on your hard drive, keep the catalog in good order and improve performance.";
inline constexpr std::string_view kRestoreExplanation =
    "This process will restore that most recent backup copy of your catalog, the current working copy of your "
    "catalog will then replace the previously backed up copy you are restoring now.  If you wish undo the changes you "
    "are about to make, run this restore procedure again (before you backup your catalog again).";

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_CATALOG_FILES_H_
