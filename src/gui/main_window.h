// The main window: the category and sub category lists, the item selector,
// the three tabs bound to the current item, the toolbar, the menus and the
// status bar. It reacts to the browsing state's refresh and selection
// requests; every command calls a core operation.
#ifndef WARELOOM_GUI_MAIN_WINDOW_H_
#define WARELOOM_GUI_MAIN_WINDOW_H_

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/app/application.h"
#include "core/app/catalog_commands.h"
#include "core/commands/generate_command.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/editor/main_window_rules.h"
#include "core/generator/generation.h"
#include "core/generator/image_work.h"
#include "core/publisher/publish.h"
#include "gui/qt_ui.h"

namespace wareloom {

class ImagePropertiesWindow;
class PublishWindow;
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

  // The commands, for the menus, the toolbar and the tests.
  void AddCategoryCommand();
  void AddSubCategoryCommand();
  // With `sub_category` the command works on the current sub category, else
  // on the current category.
  void RenameCategoryCommand(bool sub_category);
  void DeleteCategoryCommand(bool sub_category);
  void PropertiesCommand(bool sub_category);
  void AddItemCommand();
  void RenameItemCommand();
  void DeleteItemCommand();
  // "Move Item" with `move`, else "Copy Item".
  void CopyMoveCommand(bool move);
  // Opens "Search For Item" beside the window.
  void FindItemCommand();
  GenerateCommandResult GenerateHtml(GenerationMode mode);
  void RemotePublish();
  void ShowUserPreferences();
  // "Product Options": the global option list.
  void GlobalOptionsCommand();
  // "Item Options": an option added to the current item, a slot's option edited, a slot's option removed.
  void AddOptionCommand();
  void EditOptionCommand(size_t slot);
  void DeleteOptionCommand(size_t slot);
  // "Catalog Preferences": also where "Preferences Setup Required" leads.
  void CatalogPreferencesCommand();
  void ShowLogs();
  // The Image menu: a picture from a file chooser, a file path (also a drop),
  // the clipboard or dropped data; export; delete; the Image Properties window.
  void ImportImageCommand();
  void ImportImageFile(const std::string& path);
  void PasteImageCommand();
  void ImportMimeData(const QMimeData* data);
  void ExportImageCommand();
  // "Select TWAIN Source...": the scanner or camera to scan from, kept in the
  // settings; "Aquire From Scanner or Digital Camera...": one page from it.
  void SelectScannerCommand();
  void ScanImageCommand();
  void DeleteImageCommand();
  void ImagePropertiesCommand();
  // Opens the Image Properties window (also at start when it was open last time).
  void OpenImageProperties();
  // Closes it; whether it is open is remembered when the program closes.
  void CloseImageProperties();
  bool image_properties_open() const { return image_properties_open_; }
  ImagePropertiesWindow* image_properties() const { return image_properties_; }
  // Hides the Image Properties window while another window of the program has
  // the focus, and shows it again when this one has.
  void FollowFocus(QWindow* focused);

  // Runs the publisher in the publish window; closing this window is refused
  // while it runs.
  PublishResult PublishInWindow(PublishContext context);

  BrowsingState& state() { return state_; }
  QTreeWidget* categories() const { return categories_; }
  QTreeWidget* sub_categories() const { return sub_categories_; }
  QComboBox* item_selector() const { return item_selector_; }
  QPushButton* delete_item_button() const { return delete_item_; }
  QPushButton* add_option_button() const { return add_option_; }
  QPushButton* edit_option_button(size_t slot) const { return option_slots_[slot].edit; }
  QPushButton* delete_option_button(size_t slot) const { return option_slots_[slot].remove; }
  QComboBox* option_values(size_t slot) const { return option_slots_[slot].values; }
  QComboBox* sort_choice() const { return sort_choice_; }
  QLineEdit* price_box() const { return price_; }
  QLineEdit* weight_box() const { return weight_; }
  QPlainTextEdit* description_box() const { return description_; }
  QTabWidget* tabs() const { return tabs_; }
  QString StatusPanel(int index) const { return panels_[static_cast<size_t>(index)]->text(); }
  int item_rows_filled() const { return item_fills_; }
  SearchDialog* search_dialog() const { return search_dialog_; }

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
  QWidget* BuildDescriptionTab();
  QWidget* BuildOptionsTab();
  QWidget* BuildGeneralTab();
  void BuildStatusBar();
  void ApplyToolTips();
  void RefreshCategories();
  void RefreshSubCategories();
  void RefreshItems();
  void RefreshItemDetails();
  void ShowStatusPanels();
  void EnableItemControls(bool has_rows);
  void LoadItemFields();
  void ShowImage();
  void SetUpImageArea(QLabel* area);
  void UpdateImageControls(bool has_picture);
  void FillImageProperties();
  void RememberImagePropertiesPlace();
  void ChooseCategory(QTreeWidgetItem* item);
  void ChooseSubCategory(QTreeWidgetItem* item);
  void ChooseItem(int index);
  void ChooseSort(int index);
  // Puts the lists, the item selector and the sort choice back on the current
  // category, sub category, item and sort order, after a choice that could not
  // leave the item.
  void ShowCurrentSelection();
  void StayOnCurrentItem();
  // Runs an editing command behind the error boundary, hands its requests to
  // the browsing state and refreshes the window. A command that failed
  // reports that its dialog stays open.
  EditResult RunEdit(const std::function<EditResult()>& command);
  QAction* Action(QMenu* menu, const QString& caption, const QKeySequence& shortcut, std::function<void()> run);
  // `run` behind the error boundary: a failure it throws becomes a message.
  std::function<void()> Guarded(std::function<void()> run);
  void NewCatalogCommand();
  void OpenCatalogCommand();
  void SaveAsCommand();
  void BackupRestoreCommand(bool backup);
  void ImportProviderCommand();
  // The chosen path, once the rules take it; nothing when the dialog was cancelled.
  std::optional<std::string> ChooseCatalogFile(CatalogFileCommand command);

  Application& app_;
  QtUi& ui_;
  std::function<void(std::function<std::optional<int>()>)> replace_;
  ImageWork images_;
  BrowsingState state_;
  bool sort_categories_alphabetically_ = false;
  std::vector<Row> items_;
  std::optional<size_t> current_row_;
  std::int64_t category_counter_ = 0, sub_category_counter_ = 0;
  bool category_disabled_ = false;
  ItemEdits edits_;
  bool loading_fields_ = false;
  bool first_activation_done_ = false;
  bool retired_ = false;
  int item_fills_ = 0;
  PublishWindow* publish_window_ = nullptr;  // while the publisher runs
  SearchDialog* search_dialog_ = nullptr;    // once opened, a child of this window

  // Widgets.
  QTreeWidget* categories_;
  QTreeWidget* sub_categories_;
  QComboBox* item_selector_;
  QComboBox* sort_choice_;
  QLabel* sort_label_;
  QPushButton* add_item_;
  QPushButton* delete_item_;
  QTabWidget* tabs_;
  QLineEdit* price_;
  QLineEdit* catalog_number_;
  QLabel* weight_label_;
  QLineEdit* weight_;
  QLineEdit* short_description_;
  QPlainTextEdit* description_;
  QCheckBox* disabled_;
  QCheckBox* label_as_new_;
  QComboBox* placement_;
  QSlider* quality_;
  QLabel* description_image_;
  QLabel* general_image_;
  std::vector<QWidget*> image_controls_;               // enabled only with a picture
  ImagePropertiesWindow* image_properties_ = nullptr;  // once opened, a child of this window
  bool image_properties_open_ = false;
  struct OptionSlotWidgets {
    QLabel* label;
    QComboBox* values;
    QPushButton* edit;
    QPushButton* remove;
  };
  std::array<OptionSlotWidgets, 6> option_slots_;
  std::string SlotOption(size_t slot) const;
  QPushButton* add_option_;
  QPushButton* global_options_;
  std::array<QLabel*, 5> panels_;
  std::array<QToolButton*, 16> buttons_{};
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
