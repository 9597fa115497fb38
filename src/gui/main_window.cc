#include "gui/main_window.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "core/app/catalog_commands.h"
#include "core/base/numbers.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/billing/decoder.h"
#include "core/billing/schedule.h"
#include "core/catalog/catalog_files.h"
#include "core/catalog/provider_import.h"
#include "core/catalog/schema.h"
#include "core/commands/guard.h"
#include "core/commands/publish_command.h"
#include "core/editor/categories.h"
#include "core/editor/image_acquire.h"
#include "core/editor/item_images.h"
#include "core/editor/items.h"
#include "core/editor/main_window_rules.h"
#include "core/editor/options.h"
#include "core/preferences/shrink_images.h"
#include "core/publisher/publish.h"
#include "gui/catalog_preferences_dialog.h"
#include "gui/compact_dialog.h"
#include "gui/decrypt_dialog.h"
#include "gui/destination_dialog.h"
#include "gui/generation_dialog.h"
#include "gui/global_options_dialog.h"
#include "gui/guarded_connect.h"
#include "gui/image_properties_window.h"
#include "gui/item_options_dialog.h"
#include "gui/log_selection_dialog.h"
#include "gui/name_dialog.h"
#include "gui/preview_notice.h"
#include "gui/progress_window.h"
#include "gui/properties_dialog.h"
#include "gui/publish_complete_dialog.h"
#include "gui/publish_window.h"
#include "gui/scan_progress_dialog.h"
#include "gui/scanner_source_dialog.h"
#include "gui/search_dialog.h"
#include "gui/status_window.h"
#include "gui/user_preferences_dialog.h"

// The icons are compiled into this static library; its resources need a call.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace wareloom {

namespace {

using sql::Value;

// The hourglass for as long as it lives, also when a failure is thrown.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The lists' filling guard, up for as long as it lives, also when a read
// fails half way: left up, it would make every later choice in the lists go
// unnoticed.
struct Filling {
  explicit Filling(BrowsingState& state) : state(state) { state.filling = true; }
  ~Filling() { state.filling = false; }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;
  BrowsingState& state;
};

// The toolbar: left to right, each button's index in the pop-up help table,
// its icon and its command; -1 separates the groups.
struct ToolButtonSpec {
  int index;
  const char* theme_icon;
  const char* fallback;
};
constexpr ToolButtonSpec kToolbar[] = {
    {0, "document-new", "new"},
    {1, "document-open", "open"},
    {2, "document-save-as", "save-as"},
    {-1, nullptr, nullptr},
    {3, "preferences-desktop", "user-preferences"},
    {4, "document-properties", "catalog-preferences"},
    {8, "text-x-generic", "view-logs"},
    {-1, nullptr, nullptr},
    {11, "view-list-details", "global-options"},
    {5, "edit-find", "find-item"},
    {6, "go-next", "move-items"},
    {7, "scanner", "scan-image"},
    {-1, nullptr, nullptr},
    {15, "document-print-preview", "preview"},
    {10, "system-run", "generate"},
    {9, "network-transmit", "remote-publish"},
    {-1, nullptr, nullptr},
    {12, "drive-harddisk", "backup"},
    {13, "document-revert", "restore"},
    {-1, nullptr, nullptr},
    {14, "help-contents", "help"},
};

constexpr const char* kToolTips[16] = {" New Catalog ",
                                       " Open Catalog ",
                                       " Save Catalog As ",
                                       " User Preferences ",
                                       " Catalog Preferences ",
                                       " Find Item ",
                                       " Move Item(s) ",
                                       " Scan Item Image ",
                                       " View Logs ",
                                       " Remote Publish Catalog ",
                                       " Generate HTML ",
                                       " Maintain Global Options ",
                                       " Backup Catalog ",
                                       " Restore Catalog ",
                                       " Help  ",
                                       " Preview HTML "};

constexpr const char* kDisplayModes[4] = {"Actual Size", "Stretch To Fit", "Fit Sides", "Aspect Fit"};

QTreeWidget* MakeList(const QString& heading) {
  auto* list = new QTreeWidget;
  list->setColumnCount(1);
  list->setHeaderLabels({heading});
  list->setRootIsDecorated(false);
  list->setContextMenuPolicy(Qt::NoContextMenu);
  return list;
}

}  // namespace

MainWindow::MainWindow(Application& app, QtUi& ui, std::function<void(std::function<std::optional<int>()>)> replace)
    : app_(app), ui_(ui), replace_(std::move(replace)), images_(app.program_directory()) {
  InitIconResources();
  setWindowTitle(Q(app.open_state().window_title));
  setWindowIcon(QIcon(":/icons/wareloom.svg"));
  sort_categories_alphabetically_ = app.catalog()->preferences().Bool("Preferences Sort Cats Alphabetically");
  BuildMenus();
  BuildToolbar();
  BuildBody();

  // The browsing state starts afresh with every catalog; the first activation fills every list.
  state_ = BrowsingState{};
  state_.filling = true;
  for (const std::string_view choice : kSortChoices) sort_choice_->addItem(Q(choice));
  const std::string sort_field = SortFieldForOrderBy(app.settings().order_by);
  if (!sort_field.empty()) {
    sort_choice_->setCurrentIndex(app.settings().order_by - 1);
    state_.sort_field = sort_field;
  } else {
    sort_choice_->setCurrentIndex(-1);
  }
  state_.filling = false;
  tabs_->setCurrentIndex(std::clamp(app.settings().last_tab, 0, 2));
  ApplyToolTips();
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::FollowFocus);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::Action(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                            std::function<void()> run) {
  auto* action = menu->addAction(caption);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  GuardedConnect(action, &QAction::triggered, this, ui_, &app_.log(), std::move(run));
  return action;
}

std::function<void()> MainWindow::Guarded(std::function<void()> run) {
  return [this, run = std::move(run)] { RunGuarded(ui_, &app_.log(), run); };
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  Action(file, "&New", QKeySequence("Ctrl+N"), [this] { NewCatalogCommand(); });
  Action(file, "&Open...", QKeySequence("Ctrl+O"), [this] { OpenCatalogCommand(); });
  Action(file, "Save &As...", QKeySequence("Ctrl+A"), [this] { SaveAsCommand(); });
  QMenu* import = file->addMenu("Import");
  Action(import, "Service Provider Configuration File...", {}, [this] { ImportProviderCommand(); });
  file->addSeparator();
  Action(file, "E&xit", QKeySequence("F4"), [this] { close(); });

  QMenu* edit = menuBar()->addMenu("&Edit");
  Action(edit, "Catalog &Preferences...", {}, [this] { CatalogPreferencesCommand(); });
  Action(edit, "&User Preferences...", QKeySequence("Ctrl+U"), [this] { ShowUserPreferences(); });

  category_menu_ = menuBar()->addMenu("&Category");
  Action(category_menu_, "&Add...", {}, [this] { AddCategoryCommand(); });
  category_delete_ = Action(category_menu_, "&Delete", {}, [this] { DeleteCategoryCommand(false); });
  category_rename_ = Action(category_menu_, "&Rename...", {}, [this] { RenameCategoryCommand(false); });
  category_properties_ = Action(category_menu_, "&Properties...", {}, [this] { PropertiesCommand(false); });

  sub_category_menu_ = menuBar()->addMenu("&Sub Category");
  sub_add_ = Action(sub_category_menu_, "&Add...", {}, [this] { AddSubCategoryCommand(); });
  sub_delete_ = Action(sub_category_menu_, "&Delete", {}, [this] { DeleteCategoryCommand(true); });
  sub_rename_ = Action(sub_category_menu_, "&Rename...", {}, [this] { RenameCategoryCommand(true); });
  sub_properties_ = Action(sub_category_menu_, "&Properties", {}, [this] { PropertiesCommand(true); });

  item_menu_ = menuBar()->addMenu("Item");
  item_add_ = Action(item_menu_, "&Add...", {}, [this] { AddItemCommand(); });
  QAction* item_delete = Action(item_menu_, "&Delete", {}, [this] { DeleteItemCommand(); });
  QAction* find = Action(item_menu_, "Find...", QKeySequence("Ctrl+F"), [this] { FindItemCommand(); });
  QAction* rename = Action(item_menu_, "&Rename...", {}, [this] { RenameItemCommand(); });
  QAction* copy = Action(item_menu_, "&Copy Item", QKeySequence("Ctrl+D"), [this] { CopyMoveCommand(false); });
  QAction* move = Action(item_menu_, "&Move Item(s)...", {}, [this] { CopyMoveCommand(true); });
  image_menu_ = item_menu_->addMenu("&Image");
  QMenu* modes = image_menu_->addMenu("Display Mode");
  for (const int mode : {2, 3, 1, 0}) {
    QAction* action = modes->addAction(kDisplayModes[mode]);
    action->setCheckable(true);
    GuardedConnect(action, &QAction::triggered, this, ui_, &app_.log(), [this, mode] {
      app_.settings().paint_size_mode = mode;
      for (size_t i = 0; i < display_modes_.size(); ++i) display_modes_[i]->setChecked(static_cast<int>(i) == mode);
      ShowImage();
    });
    display_modes_[static_cast<size_t>(mode)] = action;
  }
  display_modes_[static_cast<size_t>(std::clamp(app_.settings().paint_size_mode, 0, 3))]->setChecked(true);
  Action(image_menu_, "Import Image...", {}, [this] { ImportImageCommand(); });
  paste_image_action_ = Action(image_menu_, "Paste Image", QKeySequence::Paste, [this] { PasteImageCommand(); });
  // Ctrl+V pastes a picture only over the image area: elsewhere it pastes text.
  paste_image_action_->setShortcutContext(Qt::WidgetShortcut);
  export_image_action_ = Action(image_menu_, "Export Image...", {}, [this] { ExportImageCommand(); });
  delete_image_action_ = Action(image_menu_, "Delete Image", {}, [this] { DeleteImageCommand(); });
  Action(image_menu_, "Select TWAIN Source...", {}, [this] { SelectScannerCommand(); });
  Action(image_menu_, "Aquire From Scanner or Digital Camera...", {}, [this] { ScanImageCommand(); });
  image_properties_action_ = Action(image_menu_, "Image Properties...", {}, [this] { ImagePropertiesCommand(); });
  image_properties_action_->setCheckable(true);
  item_actions_ = {rename, item_delete, copy, find, move, image_menu_->menuAction()};

  QMenu* tools = menuBar()->addMenu("&Tools");
  generate_action_ =
      Action(tools, "&Generate HTML", QKeySequence("Ctrl+G"), [this] { GenerateHtml(GenerationMode::kGenerate); });
  preview_action_ =
      Action(tools, "&Preview HTML", QKeySequence("Ctrl+P"), [this] { GenerateHtml(GenerationMode::kPreview); });
  publish_action_ = Action(tools, "&Remote Publish...", QKeySequence("Ctrl+R"), [this] { RemotePublish(); });
  tools->addSeparator();
  decrypt_action_ = Action(tools, "Decrypt Billing Information", {}, [this] {
    const std::string catalog_schedule =
        app_.catalog() == nullptr ? std::string() : CatalogShiftSchedule(app_.catalog()->preferences());
    DecryptDialog({catalog_schedule, app_.settings().billing_shift_schedule}, ui_, this).exec();
  });
  Action(tools, "Maintain Global Options...", {}, [this] { GlobalOptionsCommand(); });
  Action(tools, "&View Logs...", {}, [this] { ShowLogs(); });
  tools->addSeparator();
  Action(tools, "&Backup Catalog...", {}, [this] { BackupRestoreCommand(true); });
  Action(tools, "Restore Catalog...", {}, [this] { BackupRestoreCommand(false); });

  QMenu* help = menuBar()->addMenu("&Help");
  Action(help, "Contents...", QKeySequence("F1"), [] { OpenHelp(); });
}

void MainWindow::BuildToolbar() {
  QToolBar* bar = addToolBar("Toolbar");
  bar->setMovable(false);
  bar->setIconSize(QSize(24, 24));
  const std::function<void()> commands[16] = {
      [this] { NewCatalogCommand(); },
      [this] { OpenCatalogCommand(); },
      [this] { SaveAsCommand(); },
      [this] { ShowUserPreferences(); },
      [this] { CatalogPreferencesCommand(); },
      [this] { FindItemCommand(); },
      [this] { CopyMoveCommand(true); },
      [this] { ScanImageCommand(); },
      [this] { ShowLogs(); },
      [this] { RemotePublish(); },
      [this] { GenerateHtml(GenerationMode::kGenerate); },
      [this] { GlobalOptionsCommand(); },
      [this] { BackupRestoreCommand(true); },
      [this] { BackupRestoreCommand(false); },
      [] { OpenHelp(); },
      [this] { GenerateHtml(GenerationMode::kPreview); },
  };
  for (const ToolButtonSpec& spec : kToolbar) {
    if (spec.index < 0) {
      bar->addSeparator();
      continue;
    }
    auto* button = new QToolButton;
    button->setIcon(QIcon::fromTheme(spec.theme_icon, QIcon(QString(":/icons/") + spec.fallback + ".svg")));
    button->setAutoRaise(true);
    button->setAccessibleName(QString(kToolTips[spec.index]).trimmed());
    // QToolButton runs its command on release over it and does not stay down.
    GuardedConnect(button, &QToolButton::clicked, this, ui_, &app_.log(), commands[spec.index]);
    bar->addWidget(button);
    buttons_[static_cast<size_t>(spec.index)] = button;
  }
  bar->addSeparator();
  sort_label_ = new QLabel("Sort Items By:");
  sort_choice_ = new QComboBox;
  sort_label_->setBuddy(sort_choice_);
  sort_choice_->setProperty("tip", " Sort displayed and web page items by ");
  item_widgets_.insert(item_widgets_.end(), {sort_label_, sort_choice_});
  GuardedConnect(sort_choice_, &QComboBox::activated, this, ui_, &app_.log(), [this](int index) { ChooseSort(index); });
  bar->addWidget(sort_label_);
  bar->addWidget(sort_choice_);
}

void MainWindow::BuildBody() {
  QWidget* lists = BuildLists();
  QLayout* selector_row = BuildItemSelector();
  QWidget* description_tab = BuildDescriptionTab();
  QWidget* options_tab = BuildOptionsTab();
  QWidget* general_tab = BuildGeneralTab();
  tabs_ = new QTabWidget;
  tabs_->addTab(description_tab, "&Description");
  tabs_->addTab(options_tab, "&Item Options");
  tabs_->addTab(general_tab, " &General Options");
  GuardedConnect(tabs_, &QTabWidget::currentChanged, this, ui_, &app_.log(), [this] { ShowImage(); });
  item_widgets_.push_back(tabs_);

  auto* right = new QWidget;
  auto* right_layout = new QVBoxLayout(right);
  right_layout->addLayout(selector_row);
  right_layout->addWidget(tabs_, 1);
  auto* body = new QSplitter(Qt::Horizontal);
  body->addWidget(lists);
  body->addWidget(right);
  body->setStretchFactor(1, 1);
  setCentralWidget(body);
  BuildStatusBar();
}

QWidget* MainWindow::BuildLists() {
  categories_ = MakeList("Category");
  sub_categories_ = MakeList("Sub Category");
  GuardedConnect(categories_, &QTreeWidget::currentItemChanged, this, ui_, &app_.log(),
                 [this](QTreeWidgetItem* item) { ChooseCategory(item); });
  GuardedConnect(sub_categories_, &QTreeWidget::currentItemChanged, this, ui_, &app_.log(),
                 [this](QTreeWidgetItem* item) { ChooseSubCategory(item); });
  GuardedConnect(categories_, &QTreeWidget::itemDoubleClicked, this, ui_, &app_.log(),
                 [this] { PropertiesCommand(false); });
  GuardedConnect(sub_categories_, &QTreeWidget::itemDoubleClicked, this, ui_, &app_.log(),
                 [this] { PropertiesCommand(true); });
  categories_->viewport()->installEventFilter(this);
  sub_categories_->viewport()->installEventFilter(this);
  categories_->setProperty("tip", " Double click for properties, right click for options ");
  sub_categories_->setProperty("tip", " Double click for properties, right click for options ");
  auto* lists = new QSplitter(Qt::Vertical);
  lists->addWidget(categories_);
  lists->addWidget(sub_categories_);
  return lists;
}

QLayout* MainWindow::BuildItemSelector() {
  // A drop-down with the columns "Item Name" and "Price".
  item_selector_ = new QComboBox;
  auto* selector_view = new QTreeView;
  selector_view->setRootIsDecorated(false);
  selector_view->setHeaderHidden(false);
  item_selector_->setView(selector_view);
  auto* selector_model = new QStandardItemModel(0, 2, item_selector_);
  selector_model->setHorizontalHeaderLabels({"Item Name", "Price"});
  item_selector_->setModel(selector_model);
  item_selector_->setMinimumContentsLength(30);
  GuardedConnect(item_selector_, &QComboBox::activated, this, ui_, &app_.log(),
                 [this](int index) { ChooseItem(index); });
  add_item_ = new QPushButton("Add");
  delete_item_ = new QPushButton("  Delete");
  GuardedConnect(add_item_, &QPushButton::clicked, this, ui_, &app_.log(), [this] { AddItemCommand(); });
  GuardedConnect(delete_item_, &QPushButton::clicked, this, ui_, &app_.log(), [this] { DeleteItemCommand(); });
  add_item_->setProperty("tip", " Add a new item ");
  delete_item_->setProperty("tip", "  Delete current item ");
  auto* selector_row = new QHBoxLayout;
  auto* selector_label = new QLabel(" Item Name:");
  selector_label->setBuddy(item_selector_);
  selector_row->addWidget(selector_label);
  selector_row->addWidget(item_selector_, 1);
  selector_row->addWidget(add_item_);
  selector_row->addWidget(delete_item_);
  item_selector_->installEventFilter(this);
  item_widgets_.insert(item_widgets_.end(), {item_selector_, selector_label, delete_item_});
  return selector_row;
}

QWidget* MainWindow::BuildDescriptionTab() {
  price_ = new QLineEdit;
  catalog_number_ = new QLineEdit;
  weight_label_ = new QLabel;
  weight_ = new QLineEdit;
  short_description_ = new QLineEdit;
  short_description_->setMaxLength(255);
  description_ = new QPlainTextEdit;
  description_image_ = new QLabel;
  description_image_->setFixedSize(222, 142);
  description_image_->setAlignment(Qt::AlignCenter);
  description_image_->setFrameShape(QFrame::StyledPanel);
  auto* description_tab = new QWidget;
  auto* description_grid = new QGridLayout(description_tab);
  auto* price_label = new QLabel("Price");
  auto* number_label = new QLabel("Catalog Number (ISBN,SKU,etc)");
  auto* short_label = new QLabel("Short Description");
  auto* full_label = new QLabel("Full Description");
  price_label->setBuddy(price_);
  number_label->setBuddy(catalog_number_);
  weight_label_->setBuddy(weight_);
  short_label->setBuddy(short_description_);
  full_label->setBuddy(description_);
  description_grid->addWidget(price_label, 0, 0);
  description_grid->addWidget(price_, 1, 0);
  description_grid->addWidget(number_label, 2, 0);
  description_grid->addWidget(catalog_number_, 3, 0);
  description_grid->addWidget(weight_label_, 4, 0);
  description_grid->addWidget(weight_, 5, 0);
  description_grid->addWidget(description_image_, 0, 1, 6, 1);
  description_grid->addWidget(short_label, 6, 0, 1, 2);
  description_grid->addWidget(short_description_, 7, 0, 1, 2);
  description_grid->addWidget(full_label, 8, 0, 1, 2);
  description_grid->addWidget(description_, 9, 0, 1, 2);

  // Edits of the bound fields are kept until the record is left.
  connect(price_, &QLineEdit::textEdited, this, [this](const QString& text) { edits_.price = S(text); });
  connect(catalog_number_, &QLineEdit::textEdited, this,
          [this](const QString& text) { edits_.catalog_number = S(text); });
  connect(weight_, &QLineEdit::textEdited, this, [this](const QString& text) { edits_.weight = S(text); });
  connect(short_description_, &QLineEdit::textEdited, this,
          [this](const QString& text) { edits_.short_description = S(text); });
  connect(description_, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_fields_) edits_.description = S(description_->toPlainText());
  });

  description_image_->setProperty("tip", " Right click for image controls ");
  description_->setProperty("tip", " Item description displayed on item page ");
  short_description_->setProperty("tip", " Brief item description displayed on (sub)category page ");
  SetUpImageArea(description_image_);
  item_widgets_.insert(item_widgets_.end(),
                       {price_, catalog_number_, weight_, weight_label_, price_label, number_label, short_label,
                        full_label, short_description_, description_, description_image_});
  return description_tab;
}

QWidget* MainWindow::BuildOptionsTab() {
  auto* options_tab = new QWidget;
  auto* options_grid = new QGridLayout(options_tab);
  for (size_t i = 0; i < option_slots_.size(); ++i) {
    OptionSlotWidgets& slot = option_slots_[i];
    slot.label = new QLabel;
    slot.values = new QComboBox;
    slot.label->setBuddy(slot.values);
    slot.edit = new QPushButton("&Edit");
    slot.remove = new QPushButton("&Delete");
    GuardedConnect(slot.edit, &QPushButton::clicked, this, ui_, &app_.log(), [this, i] { EditOptionCommand(i); });
    GuardedConnect(slot.remove, &QPushButton::clicked, this, ui_, &app_.log(), [this, i] { DeleteOptionCommand(i); });
    const int row = static_cast<int>(i);
    options_grid->addWidget(slot.label, row, 0);
    options_grid->addWidget(slot.values, row, 1);
    options_grid->addWidget(slot.edit, row, 2);
    options_grid->addWidget(slot.remove, row, 3);
  }
  options_grid->setColumnStretch(1, 1);
  add_option_ = new QPushButton("Add New Option");
  global_options_ = new QPushButton("Maintain Global Options");
  GuardedConnect(add_option_, &QPushButton::clicked, this, ui_, &app_.log(), [this] { AddOptionCommand(); });
  GuardedConnect(global_options_, &QPushButton::clicked, this, ui_, &app_.log(), [this] { GlobalOptionsCommand(); });
  add_option_->setProperty("tip", " Add a new option for this item ");
  global_options_->setProperty("tip", " Maintain global options list (available to all items) ");
  auto* option_buttons = new QHBoxLayout;
  option_buttons->addWidget(add_option_);
  option_buttons->addWidget(global_options_);
  option_buttons->addStretch();
  options_grid->addLayout(option_buttons, 6, 0, 1, 4);
  options_grid->setRowStretch(7, 1);
  return options_tab;
}

QWidget* MainWindow::BuildGeneralTab() {
  auto* general_tab = new QWidget;
  auto* general_grid = new QGridLayout(general_tab);
  disabled_ = new QCheckBox("Disable this item");
  label_as_new_ = new QCheckBox("Label as 'New'");
  placement_ = new QComboBox;
  for (const std::string_view placement : kImagePlacements) placement_->addItem(Q(placement));
  auto* placement_label = new QLabel("Image Placement:");
  placement_label->setBuddy(placement_);
  auto* placement_note = new QLabel("This setting controls the image position on the item page.");
  placement_note->setWordWrap(true);
  quality_ = new QSlider(Qt::Horizontal);
  quality_->setRange(2, 255);
  auto* quality_label = new QLabel("Image Save Quality");
  quality_label->setBuddy(quality_);
  auto* quality_high = new QLabel("High");
  auto* quality_low = new QLabel("Low");
  general_image_ = new QLabel;
  general_image_->setFixedSize(274, 215);
  general_image_->setAlignment(Qt::AlignCenter);
  general_image_->setFrameShape(QFrame::StyledPanel);
  general_grid->addWidget(disabled_, 0, 0, 1, 3);
  general_grid->addWidget(label_as_new_, 1, 0, 1, 3);
  general_grid->addWidget(placement_label, 2, 0);
  general_grid->addWidget(placement_, 2, 1, 1, 2);
  general_grid->addWidget(placement_note, 3, 0, 1, 3);
  general_grid->addWidget(quality_label, 4, 0, 1, 3);
  general_grid->addWidget(quality_high, 5, 0);
  general_grid->addWidget(quality_, 5, 1);
  general_grid->addWidget(quality_low, 5, 2);
  general_grid->addWidget(general_image_, 0, 3, 7, 1);
  general_grid->setRowStretch(6, 1);

  // Edits of the bound fields are kept until the record is left.
  connect(disabled_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_fields_) edits_.disabled = on;
  });
  connect(label_as_new_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_fields_) edits_.label_as_new = on;
  });
  connect(placement_, &QComboBox::activated, this, [this] { edits_.image_placement = S(placement_->currentText()); });
  connect(quality_, &QSlider::valueChanged, this, [this](int value) {
    if (!loading_fields_) edits_.image_quality = value;
  });

  general_image_->setProperty("tip", " Right click for image controls ");
  SetUpImageArea(general_image_);
  image_controls_ = {quality_, quality_label, quality_high, quality_low, placement_label};
  item_widgets_.insert(item_widgets_.end(), {general_image_, disabled_, label_as_new_});
  return general_tab;
}

void MainWindow::SetUpImageArea(QLabel* area) {
  area->installEventFilter(this);
  area->setAcceptDrops(true);
  // A click gives the area the focus, so Ctrl+V there pastes a picture.
  area->setFocusPolicy(Qt::ClickFocus);
  area->addAction(paste_image_action_);
  area->setAccessibleName("Item image");
  area->setAccessibleDescription("Right click for image controls; drop a picture file here or paste one with Ctrl+V");
}

void MainWindow::BuildStatusBar() {
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i] = new QLabel;
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    statusBar()->addWidget(panels_[i], 1);
  }
  panels_[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  statusBar()->setSizeGripEnabled(true);
}

void MainWindow::ApplyToolTips() {
  const bool on = app_.settings().show_tool_tips;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i] != nullptr) buttons_[i]->setToolTip(on ? kToolTips[i] : "");
  }
  for (QWidget* widget : findChildren<QWidget*>()) {
    const QVariant tip = widget->property("tip");
    if (tip.isValid()) widget->setToolTip(on ? tip.toString() : QString());
  }
}

void MainWindow::Place() {
  QScreen* screen = QApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  resize(std::min(980, available.width()), std::min(640, available.height()));
  const WindowPlacement placement =
      PlaceMainWindow(app_.settings().form_left, app_.settings().form_top, width(), height(), available.width(),
                      screen != nullptr ? screen->geometry().height() : available.height());
  if (placement.centred) {
    move(available.center() - rect().center());
  } else {
    move(placement.left, placement.top);
  }
  if (placement.hide_status_bar) {
    statusBar()->hide();
    resize(width(), height() - statusBar()->sizeHint().height());
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !retired_) Activate();
  // Minimising hides the Image Properties window; restoring brings it back.
  if (event->type() == QEvent::WindowStateChange && image_properties_ != nullptr && image_properties_open_) {
    image_properties_->setVisible(!isMinimized());
  }
}

void MainWindow::Activate() {
  if (retired_) return;
  RunGuarded(ui_, &app_.log(), [this] { Refresh(); });
  if (first_activation_done_) return;
  first_activation_done_ = true;
  if (app_.autorun.requested) {
    const int status = app_.RunAutorun();  // runs the shutdown steps itself
    retired_ = true;
    if (exit) exit(status);
  }
}

void MainWindow::Refresh() {
  if (app_.catalog() == nullptr) return;
  auto& refresh = state_.refresh;
  if ((refresh.categories || refresh.sub_categories || refresh.items) && !StoreCurrentItem()) {
    // The lists stay as they are, on the item whose edits are still pending.
    // The requests go: kept, every activation (the one after the message
    // among them) would try the write again and tell the user again.
    refresh.categories = refresh.sub_categories = refresh.items = refresh.item_details = false;
  }
  if (state_.refresh.categories) RefreshCategories();
  if (state_.refresh.sub_categories) RefreshSubCategories();
  if (state_.refresh.items) RefreshItems();
  if (state_.refresh.item_details) RefreshItemDetails();
  // What every activation does.
  ShowStatusPanels();
  const Preferences& preferences = app_.catalog()->preferences();
  decrypt_action_->setEnabled(BillingDecoderAvailable(
      preferences.Bool("Use Quorvin Secure Server"), preferences.Bool("Order Enabled"),
      preferences.Bool("Order Quorvin Encrypt"), !Trim(preferences.Text("Order Billing Public Key")).empty()));
  // The caption is the box's buddy, which reads a single "&" as a mnemonic.
  weight_label_->setText("Weight (" + Q(DoubleAmpersands(preferences.Text("International Weight Units"))) + "):");
}

void MainWindow::ShowStatusPanels() {
  const Row* row = current_row_ ? &items_[*current_row_] : nullptr;
  const StatusPanels status =
      MakeStatusPanels(category_counter_, sub_category_counter_, row, items_.size(), app_.open_state().page_extension);
  for (size_t i = 0; i < panels_.size(); ++i) panels_[i]->setText(Q(status.text[i]));
}

void MainWindow::RefreshCategories() {
  state_.refresh.categories = false;
  // Read before the list is touched: a catalog that cannot be read leaves the
  // list as it was.
  const std::vector<ListEntry> entries = CategoryEntries(*app_.catalog(), sort_categories_alphabetically_);
  const Filling filling(state_);
  categories_->clear();
  for (const ListEntry& entry : entries) {
    auto* item = new QTreeWidgetItem(categories_, {Q(entry.name + " ")});
    item->setData(0, Qt::UserRole, Q(entry.text));
    item->setData(0, Qt::UserRole + 1, QVariant::fromValue<qlonglong>(entry.counter));
    item->setData(0, Qt::UserRole + 2, entry.grey);
    if (entry.grey) item->setForeground(0, QColor(192, 192, 192));
  }
  const auto chosen = ChooseEntry(entries, state_.select.category);
  state_.select.category.clear();
  if (chosen) {
    categories_->setCurrentItem(categories_->topLevelItem(static_cast<int>(*chosen)));
    state_.category = Trim(StripAmpersands(entries[*chosen].text));
    category_counter_ = entries[*chosen].counter;
    category_disabled_ = entries[*chosen].grey;
  } else {
    state_.category.clear();
    category_counter_ = 0;
    category_disabled_ = false;
  }
  state_.refresh.sub_categories = true;
}

void MainWindow::RefreshSubCategories() {
  state_.refresh.sub_categories = false;
  const bool alphabetical = app_.catalog()->preferences().Bool("Preferences Sort Sub Cats Alphabetically");
  const std::vector<ListEntry> entries =
      SubCategoryEntries(*app_.catalog(), state_.category, category_disabled_, alphabetical);
  const Filling filling(state_);
  sub_categories_->clear();
  const bool any = !entries.empty();
  for (QAction* action : {sub_delete_, sub_rename_, sub_properties_}) action->setEnabled(any);
  sub_categories_->setEnabled(any);
  if (!any) {
    state_.sub_category.clear();
    sub_category_counter_ = 0;
  } else {
    for (const ListEntry& entry : entries) {
      auto* item = new QTreeWidgetItem(sub_categories_, {Q(entry.name + " ")});
      item->setData(0, Qt::UserRole, Q(entry.text));
      item->setData(0, Qt::UserRole + 1, QVariant::fromValue<qlonglong>(entry.counter));
      if (entry.grey) item->setForeground(0, QColor(192, 192, 192));
    }
    const size_t chosen = *ChooseEntry(entries, state_.select.sub_category);
    sub_categories_->setCurrentItem(sub_categories_->topLevelItem(static_cast<int>(chosen)));
    state_.sub_category = Trim(StripAmpersands(entries[chosen].text));
    sub_category_counter_ = entries[chosen].counter;
  }
  state_.select.sub_category.clear();
  state_.refresh.items = true;
}

void MainWindow::RefreshItems() {
  state_.refresh.items = false;
  const WaitCursor wait;
  std::vector<Row> rows = CurrentItemList(*app_.catalog(), state_.category, state_.sub_category, state_.sort_field);
  const Filling filling(state_);
  items_ = std::move(rows);
  ++item_fills_;
  auto* model = static_cast<QStandardItemModel*>(item_selector_->model());
  model->removeRows(0, model->rowCount());
  if (items_.empty()) {
    current_row_.reset();
    state_.item.clear();
    state_.item_counter = 0;
    item_selector_->setCurrentIndex(-1);
    EnableItemControls(false);
  } else {
    EnableItemControls(true);
    for (const Row& row : items_) {
      model->appendRow({new QStandardItem(Q(row.Text("Product Name") + " ")),
                        new QStandardItem(Q(SelectorPrice(row.Double("Price"))))});
    }
    // The requested item, else the list's first row.
    std::optional<size_t> row;
    if (!state_.select.item.empty()) {
      row = FindItemRow(items_, state_.select.item);
      state_.select.item.clear();
    }
    current_row_ = row.value_or(0);
    item_selector_->setCurrentIndex(static_cast<int>(*current_row_));
    state_.item = Trim(items_[*current_row_].Text("Product Name"));
    state_.item_counter = items_[*current_row_].Int("Counter");
  }
  state_.refresh.item_details = true;
}

void MainWindow::RefreshItemDetails() {
  state_.refresh.item_details = false;
  // The row as stored now: a picture may have come or gone.
  if (current_row_) {
    auto rows = app_.catalog()->Select(kProductsTable, {{"Counter", Value(state_.item_counter)}}, {}, true);
    if (!rows.empty()) items_[*current_row_] = std::move(rows.front());
  }
  const auto option_slots = OptionSlots(*app_.catalog(), state_.item.empty() ? 0 : state_.item_counter);
  bool free_slot = false;
  for (size_t i = 0; i < option_slots.size(); ++i) {
    OptionSlotWidgets& widgets = option_slots_[i];
    widgets.values->clear();
    for (const std::string& entry : option_slots[i].entries) widgets.values->addItem(Q(entry));
    // The caption is the box's buddy, which reads a single "&" as a mnemonic.
    widgets.label->setText(Q(DoubleAmpersands(option_slots[i].label)));
    for (QWidget* widget : {static_cast<QWidget*>(widgets.label), static_cast<QWidget*>(widgets.values),
                            static_cast<QWidget*>(widgets.edit), static_cast<QWidget*>(widgets.remove)}) {
      widget->setEnabled(option_slots[i].enabled);
    }
    free_slot = free_slot || !option_slots[i].enabled;
  }
  add_option_->setEnabled(free_slot && !state_.item.empty());
  LoadItemFields();
}

void MainWindow::LoadItemFields() {
  loading_fields_ = true;
  edits_ = ItemEdits{};
  const ItemFields fields = ItemFieldsFor(current_row_ ? &items_[*current_row_] : nullptr);
  price_->setText(Q(fields.price));
  catalog_number_->setText(Q(fields.catalog_number));
  weight_->setText(fields.weight ? Q(ShownNumber(*fields.weight)) : QString());
  short_description_->setText(Q(fields.short_description));
  description_->setPlainText(Q(fields.description));
  disabled_->setChecked(fields.disabled);
  label_as_new_->setChecked(fields.label_as_new);
  placement_->setCurrentIndex(static_cast<int>(fields.placement));
  quality_->setValue(fields.image_quality);
  loading_fields_ = false;
  UpdateImageControls(fields.has_picture);
  ShowImage();
  FillImageProperties();
}

void MainWindow::UpdateImageControls(bool has_picture) {
  if (!current_row_) return;
  for (QWidget* control : image_controls_) control->setEnabled(has_picture);
  placement_->setEnabled(has_picture);
  export_image_action_->setEnabled(has_picture);
  delete_image_action_->setEnabled(has_picture);
  if (!has_picture) panels_[3]->clear();
}

void MainWindow::ShowImage() {
  const bool description_tab = tabs_->currentIndex() == 0;
  const bool general_tab = tabs_->currentIndex() == 2;
  description_image_->setVisible(description_tab);
  general_image_->setVisible(general_tab);
  QLabel* target = description_tab ? description_image_ : general_tab ? general_image_ : nullptr;
  description_image_->clear();
  general_image_->clear();
  if (target == nullptr || !current_row_ || !ItemHasPicture(items_[*current_row_])) return;
  const auto rows = app_.catalog()->Select(kProductsTable, {{"Counter", Value(state_.item_counter)}});
  if (rows.empty()) return;
  const sql::Value& photo = rows.front().Get("Photo");
  if (!photo.is_blob()) return;
  QImage image;
  const sql::Blob& bytes = photo.AsBlob();
  image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
  if (image.isNull()) return;
  QPixmap pixmap = QPixmap::fromImage(image);
  const auto fitted = FittedPictureSize(app_.settings().paint_size_mode, {pixmap.width(), pixmap.height()},
                                        {target->width(), target->height()});
  if (fitted) {
    pixmap = pixmap.scaled(QSize(fitted->width, fitted->height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  target->setPixmap(pixmap);
}

void MainWindow::ImportImageCommand() {
  if (!current_row_ || !ConfirmReplaceImage(*app_.catalog(), ui_, state_)) return;
  QFileDialog dialog(this, "Import Image File", QString(),
                     "Image Files (*.bmp *.jpg *.tif *.pcx *.png *.gif);;JPEG (*.jpg);;TIFF (*.tif);;Bitmap "
                     "(*.bmp);;GIF (*.gif)");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // photo.jpg and PHOTO.JPG alike.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ImportImageFile(S(dialog.selectedFiles().front()));
}

void MainWindow::ImportImageFile(const std::string& path) {
  const WaitCursor wait;
  RunEdit([&] { return ImportItemImage(*app_.catalog(), ui_, state_, path); });
}

void MainWindow::PasteImageCommand() { ImportMimeData(QApplication::clipboard()->mimeData()); }

void MainWindow::ImportMimeData(const QMimeData* data) {
  if (!current_row_) return;
  // What is needed is taken at once: the data may go (the clipboard changes)
  // while the replace question is open.
  const QList<QUrl> urls = data != nullptr && data->hasUrls() ? data->urls() : QList<QUrl>{};
  const bool has_file = !urls.isEmpty() && urls.front().isLocalFile();
  const std::string path = has_file ? S(urls.front().toLocalFile()) : std::string();
  QByteArray png;
  if (!has_file && data != nullptr && data->hasImage()) {
    // The picture itself, handed over losslessly.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG");
  }
  if (!has_file && png.isEmpty()) {
    Tell(ui_, "There is no picture to paste: copy a picture or a picture file first.", "Paste Image");
    return;
  }
  if (!ConfirmReplaceImage(*app_.catalog(), ui_, state_)) return;
  if (has_file) {
    ImportImageFile(path);
    return;
  }
  const sql::Blob bytes(png.begin(), png.end());
  const WaitCursor wait;
  RunEdit([&] { return ImportItemImageBytes(*app_.catalog(), ui_, state_, bytes); });
}

void MainWindow::SelectScannerCommand() {
  const ScannerSources sources = [] {
    const WaitCursor wait;
    return ListScannerSources();
  }();
  if (sources.error) {
    ui_.Ask(*sources.error);
    return;
  }
  if (sources.devices.empty()) return;
  ScannerSourceDialog dialog(sources.devices, app_.settings().scanner_device, this);
  if (dialog.exec() != QDialog::Accepted) return;
  app_.settings().scanner_device = dialog.chosen();
  if (const auto failure = SaveSettingsOrTell(app_.settings_path(), app_.settings())) ui_.Ask(*failure);
}

void MainWindow::ScanImageCommand() {
  if (!current_row_ || !ConfirmReplaceImage(*app_.catalog(), ui_, state_)) return;
  // What was typed into the item's boxes is kept: the tabs are filled again after the scan.
  if (!StoreCurrentItem()) return;
  const std::string device = app_.settings().scanner_device;
  ScanProgressDialog progress([device](const ScanProgress& report) { return ScanItemImage(device, report); }, this);
  const ScanResult scan = progress.Execute();
  const AcquireOutcome outcome = [&] {
    const WaitCursor wait;
    return StoreScannedImage(*app_.catalog(), state_.item_counter, scan);
  }();
  if (outcome.message) ui_.Ask(*outcome.message);
  if (outcome.result == AcquireResult::kStored) {
    state_.refresh.item_details = true;
    Refresh();
  }
}

void MainWindow::ExportImageCommand() {
  if (!current_row_ || !ItemHasPicture(items_[*current_row_])) return;
  QFileDialog dialog(this, "Export Image", QString(), "JPEG Images (*.jpg)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the command asks itself
  dialog.selectFile(Q(ExportImageName(state_.item_counter)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportItemImage(*app_.catalog(), ui_, state_, S(dialog.selectedFiles().front()));
}

void MainWindow::DeleteImageCommand() {
  RunEdit([this] { return DeleteItemImage(*app_.catalog(), ui_, state_); });
}

void MainWindow::ImagePropertiesCommand() {
  if (image_properties_open_) {
    CloseImageProperties();
  } else {
    OpenImageProperties();
  }
}

void MainWindow::OpenImageProperties() {
  if (image_properties_ == nullptr) {
    image_properties_ = new ImagePropertiesWindow(this);
    image_properties_->closed_by_user = [this] {
      RememberImagePropertiesPlace();
      image_properties_open_ = false;
      image_properties_action_->setChecked(false);
    };
  }
  const Settings& settings = app_.settings();
  image_properties_->adjustSize();
  if (settings.image_properties_x == 0 && settings.image_properties_y == 0) {
    const QRect screen = (this->screen() != nullptr ? this->screen() : QApplication::primaryScreen())->geometry();
    image_properties_->move(screen.center() - image_properties_->rect().center());
  } else {
    image_properties_->move(settings.image_properties_x, settings.image_properties_y);
  }
  image_properties_open_ = true;
  image_properties_action_->setChecked(true);
  image_properties_->show();
  FillImageProperties();
}

void MainWindow::CloseImageProperties() {
  if (image_properties_ == nullptr) return;
  RememberImagePropertiesPlace();
  image_properties_open_ = false;
  image_properties_action_->setChecked(false);
  image_properties_->hide();
}

void MainWindow::RememberImagePropertiesPlace() {
  // A window hidden for another one keeps its place.
  if (image_properties_ == nullptr || !image_properties_open_) return;
  app_.settings().image_properties_x = image_properties_->x();
  app_.settings().image_properties_y = image_properties_->y();
}

void MainWindow::FollowFocus(QWindow* focused) {
  if (image_properties_ == nullptr || !image_properties_open_) return;
  if (focused == windowHandle() && !isMinimized()) {
    image_properties_->show();
  } else if (focused != nullptr && focused != image_properties_->windowHandle()) {
    // Another window of the program has come up: the tool window stays
    // out of its way until this window is active again.
    image_properties_->hide();
  }
}

void MainWindow::FillImageProperties() {
  if (image_properties_ == nullptr || !image_properties_open_ || app_.catalog() == nullptr) return;
  image_properties_->Fill(
      ImagePropertiesFor(*app_.catalog(), state_, current_row_.has_value(), app_.program_directory()));
}

void MainWindow::EnableItemControls(bool has_rows) {
  const ItemControls enabled = ItemControlsFor(*app_.catalog(), has_rows);
  buttons_[5]->setEnabled(enabled.find_item);
  for (QWidget* widget : item_widgets_) widget->setEnabled(enabled.item);
  for (QAction* action : item_actions_) action->setEnabled(enabled.item);
  buttons_[6]->setEnabled(enabled.item);
  buttons_[7]->setEnabled(enabled.item);
  placement_->setEnabled(enabled.image_placement);
  for (const size_t button : {9u, 10u, 15u}) buttons_[button]->setEnabled(enabled.catalog);
  for (QAction* action : {generate_action_, preview_action_, publish_action_, category_delete_, category_rename_,
                          category_properties_, sub_add_, item_add_}) {
    action->setEnabled(enabled.catalog);
  }
  add_item_->setEnabled(enabled.catalog);
  categories_->setEnabled(enabled.catalog);
}

bool MainWindow::StoreCurrentItem() {
  if (!current_row_ || app_.catalog() == nullptr) return true;
  const std::int64_t counter = state_.item_counter;
  const auto store = [&] {
    const bool written = StoreItemRecord(*app_.catalog(), counter, edits_);
    // Only a write that went through lets go of what was typed.
    edits_ = ItemEdits{};
    if (!written) return;
    // The list keeps its order until it is rebuilt; only the row is read again.
    const auto rows = app_.catalog()->Select(kProductsTable, {{"Counter", Value(counter)}}, "", true);
    if (!rows.empty() && *current_row_ < items_.size()) items_[*current_row_] = rows.front();
  };
  // Without edits only the record's own tidying (its image placement) is at
  // stake, which the next visit does again: a catalog that cannot be written
  // must not keep the user on the item or the window open for it.
  if (edits_ == ItemEdits{}) {
    RunLogged(&app_.log(), store);
    return true;
  }
  return RunGuarded(ui_, &app_.log(), store);
}

void MainWindow::ShowCurrentSelection() {
  const bool filling = std::exchange(state_.filling, true);
  const auto select = [](QTreeWidget* list, std::int64_t counter) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* entry = list->topLevelItem(i);
      if (entry->data(0, Qt::UserRole + 1).toLongLong() == counter) {
        if (list->currentItem() != entry) list->setCurrentItem(entry);
        return;
      }
    }
  };
  select(categories_, category_counter_);
  select(sub_categories_, sub_category_counter_);
  if (current_row_) item_selector_->setCurrentIndex(static_cast<int>(*current_row_));
  const bool sorted = !SortFieldForOrderBy(app_.settings().order_by).empty();
  sort_choice_->setCurrentIndex(sorted ? app_.settings().order_by - 1 : -1);
  state_.filling = filling;
}

void MainWindow::StayOnCurrentItem() {
  ShowCurrentSelection();
  // A click in a list selects its entry after the list has reported it: put
  // the selection back once the click is over.
  QTimer::singleShot(0, this, [this] { ShowCurrentSelection(); });
}

void MainWindow::ChooseCategory(QTreeWidgetItem* item) {
  if (state_.filling || item == nullptr) return;
  const std::string name = Trim(StripAmpersands(S(item->data(0, Qt::UserRole).toString())));
  if (name == state_.category) return;
  if (!StoreCurrentItem()) return StayOnCurrentItem();
  state_.category = name;
  category_counter_ = item->data(0, Qt::UserRole + 1).toLongLong();
  category_disabled_ = item->data(0, Qt::UserRole + 2).toBool();
  state_.refresh.sub_categories = true;
  Refresh();
}

void MainWindow::ChooseSubCategory(QTreeWidgetItem* item) {
  if (state_.filling || item == nullptr || state_.sub_category.empty()) return;
  const std::string name = Trim(StripAmpersands(S(item->data(0, Qt::UserRole).toString())));
  if (name == state_.sub_category) return;
  if (!StoreCurrentItem()) return StayOnCurrentItem();
  state_.sub_category = name;
  sub_category_counter_ = item->data(0, Qt::UserRole + 1).toLongLong();
  state_.refresh.items = true;
  Refresh();
}

void MainWindow::ChooseItem(int index) {
  if (state_.filling || index < 0 || static_cast<size_t>(index) >= items_.size()) return;
  const std::string name = Trim(items_[static_cast<size_t>(index)].Text("Product Name"));
  if (current_row_ && static_cast<size_t>(index) == *current_row_) return;
  if (!StoreCurrentItem()) return StayOnCurrentItem();
  // The first row of that name, as the bound list finds it.
  current_row_ = FindItemRow(items_, name).value_or(static_cast<size_t>(index));
  item_selector_->setCurrentIndex(static_cast<int>(*current_row_));
  state_.item = name;
  state_.item_counter = items_[*current_row_].Int("Counter");
  state_.refresh.item_details = true;
  Refresh();
}

void MainWindow::ChooseSort(int index) {
  if (state_.filling || index < 0) return;
  if (index + 1 == app_.settings().order_by) return;
  if (!StoreCurrentItem()) return StayOnCurrentItem();
  app_.settings().order_by = index + 1;
  state_.sort_field = SortFieldForOrderBy(index + 1);
  state_.select.item = state_.item;
  state_.refresh.items = true;
  Refresh();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A picture file or a picture dropped on the image area is imported.
  if (watched == description_image_ || watched == general_image_) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDropEvent*>(event);
      const QMimeData* data = drag->mimeData();
      const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>{};
      const bool picture = data->hasImage() || (!urls.isEmpty() && urls.front().isLocalFile());
      if (current_row_ && picture) drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      drop->acceptProposedAction();
      // The drop's data lives only as long as the event; copy what is needed.
      auto data = std::make_unique<QMimeData>();
      if (drop->mimeData()->hasImage()) data->setImageData(drop->mimeData()->imageData());
      if (drop->mimeData()->hasUrls()) data->setUrls(drop->mimeData()->urls());
      QTimer::singleShot(
          0, this, Guarded([this, data = std::shared_ptr<QMimeData>(std::move(data))] { ImportMimeData(data.get()); }));
      return true;
    }
  }
  // The right mouse button opens the menu of what is under it.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      const bool press = event->type() == QEvent::MouseButtonPress;
      QMenu* menu = nullptr;
      if (watched == categories_->viewport() && press) menu = category_menu_;
      if (watched == sub_categories_->viewport() && !press) menu = sub_category_menu_;
      if (watched == item_selector_ && press) menu = item_menu_;
      if ((watched == description_image_ || watched == general_image_) && press) menu = image_menu_;
      if (menu != nullptr) {
        menu->popup(mouse->globalPosition().toPoint());
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (retired_) {
    event->accept();
    return;
  }
  if (publish_window_ != nullptr && publish_window_->RefuseClose(this)) {
    event->ignore();
    return;
  }
  // Edits that cannot be stored keep the window open: the user can try
  // again, or undo them, rather than lose them.
  if (!StoreCurrentItem()) {
    event->ignore();
    return;
  }
  app_.CloseMainWindow();
  app_.CloseCatalog();
  retired_ = true;
  event->accept();
  if (exit) exit(0);
}

GenerateCommandResult MainWindow::GenerateHtml(GenerationMode mode) {
  if (mode == GenerationMode::kGenerate && !StoreCurrentItem()) {
    GenerateCommandResult held;
    held.result.cancelled = true;  // as far as a publish waiting on it is concerned
    return held;
  }
  Catalog& catalog = *app_.catalog();
  if (!GenerationRunsInDialog(catalog.preferences())) {
    const GenerateCommandResult refused = GenerateCommand(ContextOf(app_), mode, images_);
    if (refused.open_preferences) CatalogPreferencesCommand();
    return refused;
  }
  const bool preview = mode == GenerationMode::kPreview;
  const std::string html_file = catalog.preferences().Text("HTML File");
  GenerateCommandResult command;
  GenerationDialog dialog(
      preview, ui_,
      [this, mode, &command] {
        // A failure the run could not handle itself ends it like a Cancel.
        if (!RunGuarded(ui_, &app_.log(), [&] { command = GenerateCommand(ContextOf(app_), mode, images_); }))
          return true;
        return command.result.cancelled;
      },
      this);
  dialog.after_run = [&](bool cancelled) {
    if (preview && !cancelled) ShowPreviewNotice(html_file, &dialog);
  };
  dialog.Execute();
  if (preview) RemovePreview(html_file);
  // The run clears the items' flags: read the list again, keeping the item.
  // What was typed before a preview is still pending: the refresh stores it
  // before it reads the list.
  state_.select.item = state_.item;
  state_.refresh.items = true;
  return command;
}

void MainWindow::RemotePublish() {
  if (!StoreCurrentItem()) return;
  PublishRunners runners;
  runners.generate = [this] { return GenerateHtml(GenerationMode::kGenerate).result.cancelled; };
  runners.publish = [this](PublishContext context) { return PublishInWindow(std::move(context)); };
  bool open_preferences = false;
  const auto result = RemotePublishCommand(ContextOf(app_), images_, runners, &open_preferences);
  if (open_preferences) CatalogPreferencesCommand();
  if (result && ShowsPublishCompletion(app_.autorun.running, *result, app_.settings())) {
    ShowPublishComplete(app_.settings(), static_cast<int>(result->errors.size()),
                        PublishedCatalogAddress(app_.catalog()->preferences()), this);
  }
  Refresh();
}

PublishResult MainWindow::PublishInWindow(PublishContext context) {
  PublishWindow window(ui_, std::move(context), app_.program_directory(), this);
  // Closing the program is refused while the window's run is in progress.
  publish_window_ = &window;
  struct Forget {
    ~Forget() { window = nullptr; }
    PublishWindow*& window;
  } forget{publish_window_};
  window.Execute();
  return window.result().value_or(PublishResult{});
}

EditResult MainWindow::RunEdit(const std::function<EditResult()>& command) {
  EditResult result;
  // The search dialog may still be up while the window makes way for another catalog.
  if (retired_ || app_.catalog() == nullptr) return result;
  RunGuarded(ui_, &app_.log(), [&] {
    // A dialog stays open while the item's edits cannot be stored.
    if (!StoreCurrentItem()) return;
    result = command();
    ApplyEditResult(result, state_);
    Refresh();
  });
  return result;
}

namespace {

constexpr const char* kRenamePrompt = "Please enter the new name.";

}  // namespace

void MainWindow::AddCategoryCommand() {
  NameDialog dialog(
      "Add New Category", "Enter the new name and press OK..", "",
      [this](const std::string& text) { return RunEdit([&] { return AddCategory(*app_.catalog(), ui_, text); }); },
      this);
  dialog.exec();
}

void MainWindow::AddSubCategoryCommand() {
  NameDialog dialog(
      "Add New Sub Category", "Enter the new name and press OK..", "",
      [this](const std::string& text) {
        return RunEdit([&] { return AddSubCategory(*app_.catalog(), ui_, state_, text); });
      },
      this);
  dialog.exec();
}

void MainWindow::RenameCategoryCommand(bool sub_category) {
  NameDialog dialog(
      sub_category ? "Rename Sub Category" : "Rename Category", kRenamePrompt,
      sub_category ? state_.sub_category : state_.category,
      [this, sub_category](const std::string& text) {
        return RunEdit([&] {
          return sub_category ? RenameSubCategory(*app_.catalog(), ui_, state_, text)
                              : RenameCategory(*app_.catalog(), ui_, state_, text);
        });
      },
      this);
  dialog.exec();
}

void MainWindow::DeleteCategoryCommand(bool sub_category) {
  RunEdit([&] {
    return sub_category ? DeleteSubCategory(*app_.catalog(), ui_, state_)
                        : DeleteCategory(*app_.catalog(), ui_, state_);
  });
}

void MainWindow::PropertiesCommand(bool sub_category) {
  const std::string& name = sub_category ? state_.sub_category : state_.category;
  if (name.empty()) return;
  const LevelProperties properties =
      sub_category ? SubCategoryProperties(*app_.catalog(), state_) : CategoryProperties(*app_.catalog(), state_);
  PropertiesDialog dialog(
      name, sub_category, properties,
      [this, sub_category](const LevelProperties& entered) {
        return RunEdit([&] {
          return sub_category ? SetSubCategoryProperties(*app_.catalog(), state_, entered)
                              : SetCategoryProperties(*app_.catalog(), state_, entered);
        });
      },
      this);
  dialog.exec();
}

void MainWindow::AddItemCommand() {
  NameDialog dialog(
      "Add New Item", "Enter name of the new item.", "",
      [this](const std::string& text) { return RunEdit([&] { return AddItem(*app_.catalog(), ui_, state_, text); }); },
      this);
  dialog.exec();
}

void MainWindow::RenameItemCommand() {
  if (state_.item.empty()) return;
  NameDialog dialog(
      "Rename Item", kRenamePrompt, state_.item,
      [this](const std::string& text) {
        return RunEdit([&] { return RenameItem(*app_.catalog(), ui_, state_, text); });
      },
      this);
  dialog.exec();
}

void MainWindow::DeleteItemCommand() {
  if (state_.item.empty()) return;
  RunEdit([&] { return DeleteItem(*app_.catalog(), ui_, state_); });
}

void MainWindow::CopyMoveCommand(bool move) {
  if (state_.item.empty()) return;
  if (!StoreCurrentItem()) return;
  DestinationDialog dialog(
      move, *app_.catalog(), state_,
      [this, move](const std::string& category, const std::string& sub_category, bool all) {
        return RunEdit([&] {
          return move ? MoveItems(*app_.catalog(), state_, category, sub_category, all)
                      : CopyItem(*app_.catalog(), ui_, state_, category, sub_category);
        });
      },
      ui_, &app_.log(), this);
  dialog.exec();
}

void MainWindow::FindItemCommand() {
  if (search_dialog_ == nullptr) {
    search_dialog_ = new SearchDialog(
        *app_.catalog(), ui_, state_,
        [this](const std::function<EditResult()>& step) {
          RunEdit(step);
          activateWindow();
        },
        this);
    // Beside the main window, not over it: on its right, or on its left when
    // the screen ends there, and never off the screen.
    search_dialog_->adjustSize();
    const QRect screen = this->screen()->availableGeometry();
    const QSize size = search_dialog_->frameGeometry().size();
    QPoint place = frameGeometry().topRight() + QPoint(1, 0);
    if (place.x() + size.width() > screen.right()) place.setX(frameGeometry().left() - size.width());
    place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
    place.setY(std::clamp(place.y(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
    search_dialog_->move(place);
  }
  search_dialog_->Open(!items_.empty());
}

// The option name of a slot: its label without the final ":".
std::string MainWindow::SlotOption(size_t slot) const {
  std::string label = S(option_slots_[slot].label->text());
  label = ReplaceAll(label, "&&", "&");
  if (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

void MainWindow::AddOptionCommand() {
  if (!StoreCurrentItem()) return;
  ItemOptionsDialog dialog(
      UnusedOptions(*app_.catalog(), state_), "",
      [this](const std::string& option, const std::string& text) {
        return RunEdit([&] { return SetItemOption(*app_.catalog(), ui_, state_, option, text); });
      },
      this);
  dialog.exec();
}

void MainWindow::EditOptionCommand(size_t slot) {
  if (!StoreCurrentItem()) return;
  const std::string option = SlotOption(slot);
  if (option.empty()) return;
  ItemOptionsDialog dialog(
      {option}, OptionEditText(*app_.catalog(), state_, option),
      [this](const std::string& chosen, const std::string& text) {
        return RunEdit([&] { return SetItemOption(*app_.catalog(), ui_, state_, chosen, text); });
      },
      this);
  dialog.exec();
}

void MainWindow::DeleteOptionCommand(size_t slot) {
  const std::string option = SlotOption(slot);
  if (option.empty()) return;
  RunEdit([&] { return DeleteItemOption(*app_.catalog(), ui_, state_, option); });
}

void MainWindow::GlobalOptionsCommand() {
  state_.select.global_option.clear();
  GlobalOptionsDialog dialog(
      *app_.catalog(), ui_, [this](const std::function<EditResult()>& command) { return RunEdit(command); }, this);
  dialog.exec();
  Refresh();
}

void MainWindow::CatalogPreferencesCommand() {
  if (!StoreCurrentItem()) return;
  CatalogPreferencesDialog dialog(*app_.catalog(), ui_, app_.program_directory(),
                                  app_.mutable_open_state().theme_directory, this);
  if (dialog.exec() == QDialog::Accepted) {
    app_.mutable_open_state().page_extension = dialog.page_extension();
    if (dialog.shrink_images()) {
      ProgressWindow progress("Resample all images?", ui_, this, [this] { ShrinkStoredImages(*app_.catalog(), ui_); });
      progress.Execute();
    }
  }
  state_.select.item = state_.item;
  state_.refresh.items = true;
  current_row_.reset();
  Refresh();
}

void MainWindow::ShowUserPreferences() {
  UserPreferencesDialog dialog(app_.settings(), app_.settings_path(), ui_, this);
  if (dialog.exec() == QDialog::Accepted) ApplyToolTips();
}

void MainWindow::ShowLogs() {
  LogSelectionDialog dialog(app_.log().directory(), this);
  dialog.exec();
}

std::optional<std::string> MainWindow::ChooseCatalogFile(CatalogFileCommand command) {
  const CatalogFileDialog spec = CatalogFileDialogFor(app_, command);
  for (;;) {
    QFileDialog dialog(this, Q(spec.title), Q(spec.directory), "Wareloom Files (*.qwl)");
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(spec.existing_only ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // the commands ask themselves
    if (!spec.initial_name.empty()) dialog.selectFile(Q(spec.initial_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const std::string chosen = S(dialog.selectedFiles().front());
    if (CheckChosenCatalogFile(app_, command, chosen) == PathChoice::kProceed) return chosen;
  }
}

void MainWindow::NewCatalogCommand() {
  const auto chosen = ChooseCatalogFile(CatalogFileCommand::kNew);
  if (!chosen) return;
  if (!StoreCurrentItem()) return;
  replace_([this, path = *chosen] { return NewCatalog(app_, path); });
}

void MainWindow::OpenCatalogCommand() {
  const auto chosen = ChooseCatalogFile(CatalogFileCommand::kOpen);
  if (!chosen || IsOpenCatalog(app_, *chosen)) return;
  if (!StoreCurrentItem()) return;
  replace_([this, path = *chosen] { return OpenOtherCatalog(app_, path); });
}

void MainWindow::SaveAsCommand() {
  const auto chosen = ChooseCatalogFile(CatalogFileCommand::kSaveAs);
  if (!chosen) return;
  if (!StoreCurrentItem()) return;
  replace_([this, path = *chosen] { return SaveCatalogAs(app_, path); });
}

void MainWindow::BackupRestoreCommand(bool backup) {
  if (!ConfirmCompact(backup ? kBackupExplanation : kRestoreExplanation, this)) return;
  if (!StoreCurrentItem()) return;
  replace_([this, backup] {
    std::optional<int> exit_status;
    StatusWindow status(backup ? "Backup Catalog" : "Restore Catalog", ui_,
                        [&] { exit_status = backup ? BackupCatalog(app_) : RestoreCatalog(app_); });
    status.Execute();
    return exit_status;
  });
}

void MainWindow::ImportProviderCommand() {
  const QString path = QFileDialog::getOpenFileName(this, "Import", Q(DirectoryPart(app_.current_catalog_path)),
                                                    "Wareloom Config Files (*.wlc)");
  // The import also runs after Cancel: it marks the item pages for rewriting
  // whatever the outcome.
  const WaitCursor wait;
  ImportProviderConfiguration(S(path), *app_.catalog(), ui_);
}

}  // namespace wareloom
