// The File menu's commands and Backup and Restore: each chooses its file,
// stores the pending item edits and hands the replacing of the open catalog
// to the application, which rebuilds the main window around the new one.
#ifndef WARELOOM_GUI_CATALOG_FILE_COMMANDS_H_
#define WARELOOM_GUI_CATALOG_FILE_COMMANDS_H_

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/app/application.h"
#include "core/app/catalog_commands.h"
#include "gui/qt_ui.h"

namespace wareloom {

// The user's documents folder, where the file dialogs open before any folder was used.
std::string DocumentsFolder();

class CatalogFileCommands {
 public:
  struct Host {
    Application& app;
    QtUi& ui;
    QWidget* window;
    // Stores the pending edits; false when they could not be.
    std::function<bool()> store_current_item;
    // Runs a command that replaces the open catalog.
    std::function<void(std::function<std::optional<int>()>)> replace;
  };
  explicit CatalogFileCommands(Host host) : host_(std::move(host)) {}

  void New();
  void Open();
  void SaveAs();
  void BackupRestore(bool backup);
  // "Service Provider Configuration File...".
  void ImportProvider();

 private:
  // The chosen path, once the rules take it; nothing when the dialog was cancelled.
  std::optional<std::string> ChooseCatalogFile(CatalogFileCommand command);

  Host host_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_CATALOG_FILE_COMMANDS_H_
