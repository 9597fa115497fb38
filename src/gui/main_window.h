// The main window: the category and sub category lists, the item selector,
// the item tabs, the toolbar, the menus and the status bar. Where the user is
// and what the lists hold lives in the window's model; the window forwards
// choices and commands to it and draws its snapshots.
#ifndef WARELOOM_GUI_MAIN_WINDOW_H_
#define WARELOOM_GUI_MAIN_WINDOW_H_

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/app/application.h"
#include "core/app/catalog_commands.h"
#include "core/commands/generate_command.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/editor/main_window_model.h"
#include "core/editor/main_window_rules.h"
#include "core/generator/generation.h"
#include "core/generator/image_work.h"
#include "core/publisher/publish.h"
#include "gui/catalog_file_commands.h"
#include "gui/catalog_lists.h"
#include "gui/edit_commands.h"
#include "gui/item_selector.h"
#include "gui/item_tabs.h"
#include "gui/main_toolbar.h"
#include "gui/picture_commands.h"
#include "gui/qt_ui.h"
#include "gui/run_commands.h"

namespace wareloom {

class ImagePropertiesWindow;
class SearchDialog;

class MainWindow : public QMainWindow {
 public:
  // `replace` runs a command that replaces the open catalog (New, Open, Save
  // As, Backup, Restore) and rebuilds the window around the new one.
  MainWindow(Application& app, QtUi& ui, std::function<void(std::function<std::optional<int>()>)> replace);
  ~MainWindow() override;

  // Places the window from FormLeft/FormTop: centred when both are 0.
  void Place();

  // The main window refresh: the requested stages, then what every activation does.
  void Refresh();

  // The activation handling: the refresh, and at the first one the autorun.
  void Activate();

  // Runs the autorun at the first activation; then the process ends with `exit`.
  std::function<void(int status)> exit;

  // Leaves the window without the shutdown steps (the catalog is being replaced,
  // or the autorun has run them).
  void Retire() { retired_ = true; }

  // Writes the current item record if it was edited. The edits stay pending
  // until they are stored: when the write fails the user has been told once,
  // the boxes keep what was typed, and false tells the caller not to leave the
  // item.
  bool StoreCurrentItem();

  // The commands, for the menus, the toolbar and the tests: the editing
  // commands of the menus, the buttons and the lists, then the runs.
  EditCommands& edits() { return *edit_commands_; }
  void AddCategoryCommand() { edit_commands_->AddCategoryCommand(); }
  void DeleteItemCommand() { edit_commands_->DeleteItemCommand(); }
  GenerateCommandResult GenerateHtml(GenerationMode mode) { return run_commands_->GenerateHtml(mode); }
  void RemotePublish() { run_commands_->RemotePublish(); }
  void ShowUserPreferences();
  // "Catalog Preferences": also where "Preferences Setup Required" leads.
  void CatalogPreferencesCommand();
  void ShowLogs();
  // The Image menu: a picture from a file chooser, a file path (also a drop),
  // the clipboard or dropped data; export; delete; scanning; the Image
  // Properties window.
  PictureCommands& pictures() { return *pictures_; }
  // Opens the Image Properties window (also at start when it was open last time).
  void OpenImageProperties() { pictures_->OpenProperties(); }
  // Closes it; whether it is open is remembered when the program closes.
  void CloseImageProperties() { pictures_->CloseProperties(); }
  bool image_properties_open() const { return pictures_->properties_open(); }
  ImagePropertiesWindow* image_properties() const { return pictures_->properties(); }
  // Hides the Image Properties window while another window of the program has
  // the focus, and shows it again when this one has.
  void FollowFocus(QWindow* focused) { pictures_->FollowFocus(focused); }

  // Runs the publisher in the publish window; closing this window is refused
  // while it runs.
  PublishResult PublishInWindow(PublishContext context) { return run_commands_->PublishInWindow(std::move(context)); }

  BrowsingState& state() { return model_->state(); }
  QTreeWidget* categories() const { return lists_->categories(); }
  QTreeWidget* sub_categories() const { return lists_->sub_categories(); }
  QComboBox* item_selector() const { return item_selector_; }
  QPushButton* delete_item_button() const { return delete_item_; }
  QPushButton* add_option_button() const { return tabs_->add_option_button(); }
  QPushButton* edit_option_button(size_t slot) const { return tabs_->edit_option_button(slot); }
  QPushButton* delete_option_button(size_t slot) const { return tabs_->delete_option_button(slot); }
  QComboBox* option_values(size_t slot) const { return tabs_->option_values(slot); }
  QComboBox* sort_choice() const { return sort_choice_; }
  QLineEdit* price_box() const { return tabs_->price_box(); }
  QLineEdit* weight_box() const { return tabs_->weight_box(); }
  QPlainTextEdit* description_box() const { return tabs_->description_box(); }
  QTabWidget* tabs() const { return tabs_; }
  QString StatusPanel(int index) const { return panels_[static_cast<size_t>(index)]->text(); }
  int item_rows_filled() const { return model_->item_list_builds(); }
  SearchDialog* search_dialog() const { return edit_commands_->search_dialog(); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildBody();
  QWidget* BuildLists();
  QLayout* BuildItemSelector();
  void BuildStatusBar();
  void ApplyToolTips();
  // Draws what the model's refresh (or choice) rebuilt, then tells its
  // failures. Returns false when a read failed half way.
  bool Draw(const RefreshOutcome& outcome);
  void DrawCategories();
  void DrawSubCategories();
  void DrawItems();
  void DrawItemDetails();
  void DrawStatusPanels();
  // What the catalog preferences change in the window: the billing decoder's
  // entry and the weight units.
  void DrawPreferences();
  // A failure the model returned: a log line, and the message unless `quiet`.
  void Report(const sql::DatabaseError& failure, bool quiet = false);
  void Report(const StoreOutcome& store);
  void EnableItemControls(const ItemControls& enabled);
  void ShowImage();
  void UpdateImageControls(bool has_picture);
  // A choice in a list: drawn, or put back when the edits could not be stored.
  void Chosen(const RefreshOutcome& outcome);
  // Puts the lists, the item selector and the sort choice back on the current
  // category, sub category, item and sort order, after a choice that could not
  // leave the item.
  void ShowCurrentSelection();
  // Runs an editing command behind the error boundary, hands its requests to
  // the browsing state and refreshes the window. A command that failed
  // reports that its dialog stays open.
  EditResult RunEdit(const std::function<EditResult()>& command);
  QAction* Action(QMenu* menu, const QString& caption, const QKeySequence& shortcut, std::function<void()> run);

  Application& app_;
  QtUi& ui_;
  std::function<void(std::function<std::optional<int>()>)> replace_;
  std::unique_ptr<MainWindowModel> model_;
  bool first_activation_done_ = false;
  bool retired_ = false;
  // The control of this window that last had the focus while it was active:
  // it gets the focus back when the window is active again after a dialog.
  QPointer<QWidget> last_focus_;

  // Widgets.
  CatalogLists* lists_;
  ItemSelector* item_selector_;
  QComboBox* sort_choice_;
  QLabel* sort_label_;
  QPushButton* add_item_;
  QPushButton* delete_item_;
  ItemTabs* tabs_;
  std::unique_ptr<PictureCommands> pictures_;
  std::unique_ptr<EditCommands> edit_commands_;
  std::unique_ptr<RunCommands> run_commands_;
  std::unique_ptr<CatalogFileCommands> file_commands_;
  std::array<QLabel*, 5> panels_;
  MainToolbar* toolbar_;
  std::vector<QWidget*> item_widgets_;

  // Menu entries that the rules enable and disable.
  QAction* generate_action_;
  QAction* preview_action_;
  QAction* publish_action_;
  QAction* decrypt_action_;
  QAction* category_delete_;
  QAction* category_rename_;
  QAction* category_properties_;
  QAction* sub_add_;
  QAction* sub_delete_;
  QAction* sub_rename_;
  QAction* sub_properties_;
  QAction* item_add_;
  std::vector<QAction*> item_actions_;  // enabled only with rows
  QMenu* category_menu_;
  QMenu* sub_category_menu_;
  QMenu* item_menu_;
  QMenu* image_menu_;
  std::array<QAction*, 4> display_modes_{};
  QAction* paste_image_action_;
  QAction* export_image_action_;
  QAction* delete_image_action_;
  QAction* image_properties_action_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_MAIN_WINDOW_H_
