/*
 * Wires the catalog model to the widgets. Menus, toolbar, lists, item selector and item tabs
 * forward user actions to MainWindowModel, or to the file, edit, run and picture command objects.
 * Those objects are built with a WindowHost that calls back into RunEdit, StoreCurrentItem and
 * Refresh. Model calls return a RefreshOutcome, and Draw redraws only the parts it names, under
 * the Filling guard, then reports failures and refusals. Activation refreshes everything and
 * restores the focus, and closing first stores the current item's edits.
 */
#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "core/app/catalog_commands.h"
#include "core/base/numbers.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/billing/decoder.h"
#include "core/billing/schedule.h"
#include "core/catalog/schema.h"
#include "core/commands/guard.h"
#include "core/editor/main_window_rules.h"
#include "core/editor/options.h"
#include "core/preferences/shrink_images.h"
#include "core/publisher/publish.h"
#include "gui/catalog_file_commands.h"
#include "gui/catalog_lists.h"
#include "gui/catalog_preferences_dialog.h"
#include "gui/decrypt_dialog.h"
#include "gui/guarded_connect.h"
#include "gui/item_selector.h"
#include "gui/log_selection_dialog.h"
#include "gui/main_toolbar.h"
#include "gui/progress_window.h"
#include "gui/run_commands.h"
#include "gui/user_preferences_dialog.h"
#include "gui/wait_cursor.h"

// The icons are compiled into this static library; its resources need a call.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace wareloom {

namespace {

using sql::Value;

// The lists' filling guard, up for as long as it lives, also when a read
// fails half way: left up, it would make every later choice in the lists go
// unnoticed.
struct Filling {
  explicit Filling(BrowsingState& state) : state(state) { state.filling = true; }
  ~Filling() { state.filling = false; }
  // Copying is removed so that only one object clears the flag it set.
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;
  BrowsingState& state;
};

// Indexed by the paint size mode, 0 to 3. The Display Mode menu lists them in the order 2, 3, 1,
// 0.
constexpr const char* kDisplayModes[4] = {"Actual Size", "Stretch To Fit", "Fit Sides", "Aspect Fit"};

}  // namespace

MainWindow::MainWindow(Application& app, QtUi& ui, std::function<void(std::function<std::optional<int>()>)> replace)
    : app_(app), ui_(ui), replace_(std::move(replace)) {
  InitIconResources();
  setWindowTitle(Q(app.open_state().window_title));
  setWindowIcon(QIcon(":/icons/wareloom.svg"));
  // The browsing state starts afresh with every catalog; the first activation fills every list.
  model_ = std::make_unique<MainWindowModel>(*app.catalog(), app.settings().order_by);
  // BuildMenus must come before PictureCommands, which receives image_properties_action_. It must
  // also come before BuildBody, which hands image_menu_ and paste_image_action_ to the tabs.
  BuildMenus();
  const WindowHost host{.app = app_,
                        .ui = ui_,
                        .model = *model_,
                        .window = this,
                        .run_edit = [this](const std::function<EditResult()>& command) { return RunEdit(command); },
                        .store_current_item = [this] { return StoreCurrentItem(); },
                        .refresh = [this] { Refresh(); }};
  pictures_ = std::make_unique<PictureCommands>(host, image_properties_action_);
  file_commands_ = std::make_unique<CatalogFileCommands>(
      CatalogFileCommands::Host{.app = app_,
                                .ui = ui_,
                                .window = this,
                                .store_current_item = [this] { return StoreCurrentItem(); },
                                .replace = replace_});
  run_commands_ = std::make_unique<RunCommands>(host, [this] { CatalogPreferencesCommand(); });
  edit_commands_ = std::make_unique<EditCommands>(host, [this](size_t slot) { return tabs_->SlotOption(slot); });
  BuildToolbar();
  BuildBody();

  {
    // The sort box is filled and set under the filling guard. When the model has no sort choice,
    // the box has no current entry (-1).
    const Filling filling(state());
    for (const std::string_view choice : kSortChoices) sort_choice_->addItem(Q(choice));
    const auto sort = model_->sort_choice();
    sort_choice_->setCurrentIndex(sort ? static_cast<int>(*sort) : -1);
  }
  // The remembered tab is clamped to the three tabs, so a stored 5 opens General Options (2) and a
  // stored -1 opens Description (0).
  tabs_->setCurrentIndex(std::clamp(app.settings().last_tab, 0, 2));
  ApplyToolTips();
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::FollowFocus);
  // Only widgets of this window are recorded, and only while it is active, so Activate can hand
  // the focus back after a refresh.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && now->window() == this && isActiveWindow()) last_focus_ = now;
  });
}

MainWindow::~MainWindow() = default;

// Every menu command is connected through GuardedConnect with the window's Ui and log. An empty
// key sequence leaves the action without a shortcut.
QAction* MainWindow::Action(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                            std::function<void()> run) {
  auto* action = menu->addAction(caption);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  GuardedConnect(action, &QAction::triggered, this, ui_, &app_.log(), std::move(run));
  return action;
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  Action(file, "&New", QKeySequence("Ctrl+N"), [this] { file_commands_->New(); });
  Action(file, "&Open...", QKeySequence("Ctrl+O"), [this] { file_commands_->Open(); });
  Action(file, "Save &As...", QKeySequence("Ctrl+A"), [this] { file_commands_->SaveAs(); });
  QMenu* import = file->addMenu("Import");
  Action(import, "Service Provider Configuration File...", {}, [this] { file_commands_->ImportProvider(); });
  file->addSeparator();
  Action(file, "E&xit", QKeySequence("F4"), [this] { close(); });

  QMenu* edit = menuBar()->addMenu("&Edit");
  Action(edit, "Catalog &Preferences...", {}, [this] { CatalogPreferencesCommand(); });
  Action(edit, "&User Preferences...", QKeySequence("Ctrl+U"), [this] { ShowUserPreferences(); });

  category_menu_ = menuBar()->addMenu("&Category");
  Action(category_menu_, "&Add...", {}, [this] { AddCategoryCommand(); });
  category_delete_ = Action(category_menu_, "&Delete", {}, [this] { edit_commands_->DeleteCategoryCommand(false); });
  category_rename_ = Action(category_menu_, "&Rename...", {}, [this] { edit_commands_->RenameCategoryCommand(false); });
  category_properties_ =
      Action(category_menu_, "&Properties...", {}, [this] { edit_commands_->PropertiesCommand(false); });

  sub_category_menu_ = menuBar()->addMenu("&Sub Category");
  sub_add_ = Action(sub_category_menu_, "&Add...", {}, [this] { edit_commands_->AddSubCategoryCommand(); });
  sub_delete_ = Action(sub_category_menu_, "&Delete", {}, [this] { edit_commands_->DeleteCategoryCommand(true); });
  sub_rename_ = Action(sub_category_menu_, "&Rename...", {}, [this] { edit_commands_->RenameCategoryCommand(true); });
  sub_properties_ = Action(sub_category_menu_, "&Properties", {}, [this] { edit_commands_->PropertiesCommand(true); });

  item_menu_ = menuBar()->addMenu("Item");
  item_add_ = Action(item_menu_, "&Add...", {}, [this] { edit_commands_->AddItemCommand(); });
  QAction* item_delete = Action(item_menu_, "&Delete", {}, [this] { DeleteItemCommand(); });
  QAction* find = Action(item_menu_, "Find...", QKeySequence("Ctrl+F"), [this] { edit_commands_->FindItemCommand(); });
  QAction* rename = Action(item_menu_, "&Rename...", {}, [this] { edit_commands_->RenameItemCommand(); });
  QAction* copy =
      Action(item_menu_, "&Copy Item", QKeySequence("Ctrl+D"), [this] { edit_commands_->CopyMoveCommand(false); });
  QAction* move = Action(item_menu_, "&Move Item(s)...", {}, [this] { edit_commands_->CopyMoveCommand(true); });
  image_menu_ = item_menu_->addMenu("&Image");
  QMenu* modes = image_menu_->addMenu("Display Mode");
  // The modes are listed in menu order 2, 3, 1, 0 but stored by mode number, so
  // display_modes_[mode] is that mode's action wherever it sits in the menu.
  for (const int mode : {2, 3, 1, 0}) {
    QAction* action = modes->addAction(kDisplayModes[mode]);
    action->setCheckable(true);
    GuardedConnect(action, &QAction::triggered, this, ui_, &app_.log(), [this, mode] {
      app_.settings().paint_size_mode = mode;
      // The actions are in no exclusive group, so the chosen mode's check is set here and every
      // other check is cleared.
      for (size_t i = 0; i < display_modes_.size(); ++i) display_modes_[i]->setChecked(static_cast<int>(i) == mode);
      ShowImage();
    });
    display_modes_[static_cast<size_t>(mode)] = action;
  }
  // A stored mode outside 0 to 3 is clamped first: a stored 7 checks Aspect Fit (3), and -2 checks
  // Actual Size (0).
  display_modes_[static_cast<size_t>(std::clamp(app_.settings().paint_size_mode, 0, 3))]->setChecked(true);
  Action(image_menu_, "Import Image...", {}, [this] { pictures_->Import(); });
  paste_image_action_ = Action(image_menu_, "Paste Image", QKeySequence::Paste, [this] { pictures_->Paste(); });
  // Ctrl+V pastes a picture only over the image area: elsewhere it pastes text.
  paste_image_action_->setShortcutContext(Qt::WidgetShortcut);
  export_image_action_ = Action(image_menu_, "Export Image...", {}, [this] { pictures_->Export(); });
  delete_image_action_ = Action(image_menu_, "Delete Image", {}, [this] { pictures_->Delete(); });
  Action(image_menu_, "Select TWAIN Source...", {}, [this] { pictures_->SelectScanner(); });
  Action(image_menu_, "Aquire From Scanner or Digital Camera...", {}, [this] { pictures_->Scan(); });
  // Checkable, and handed to PictureCommands in the constructor, after this method has built it.
  image_properties_action_ = Action(image_menu_, "Image Properties...", {}, [this] { pictures_->ToggleProperties(); });
  image_properties_action_->setCheckable(true);
  // These six actions are enabled and disabled together with the item controls in
  // EnableItemControls.
  item_actions_ = {rename, item_delete, copy, find, move, image_menu_->menuAction()};

  QMenu* tools = menuBar()->addMenu("&Tools");
  generate_action_ =
      Action(tools, "&Generate HTML", QKeySequence("Ctrl+G"), [this] { GenerateHtml(GenerationMode::kGenerate); });
  preview_action_ =
      Action(tools, "&Preview HTML", QKeySequence("Ctrl+P"), [this] { GenerateHtml(GenerationMode::kPreview); });
  publish_action_ =
      Action(tools, "&Remote Publish...", QKeySequence("Ctrl+R"), [this] { run_commands_->RemotePublish(); });
  tools->addSeparator();
  decrypt_action_ = Action(tools, "Decrypt Billing Information", {}, [this] {
    // The dialog gets two shift schedules: the open catalog's, which is empty when no catalog is
    // open, and the one in the user settings.
    const std::string catalog_schedule =
        app_.catalog() == nullptr ? std::string() : CatalogShiftSchedule(app_.catalog()->preferences());
    DecryptDialog(*app_.platform().openpgp, {catalog_schedule, app_.settings().billing_shift_schedule}, ui_, this)
        .exec();
  });
  Action(tools, "Maintain Global Options...", {}, [this] { edit_commands_->GlobalOptionsCommand(); });
  Action(tools, "&View Logs...", {}, [this] { ShowLogs(); });
  tools->addSeparator();
  Action(tools, "&Backup Catalog...", {}, [this] { file_commands_->BackupRestore(true); });
  Action(tools, "Restore Catalog...", {}, [this] { file_commands_->BackupRestore(false); });

  QMenu* help = menuBar()->addMenu("&Help");
  Action(help, "Contents...", QKeySequence("F1"), [] { OpenHelp(); });
}

void MainWindow::BuildToolbar() {
  // The commands are listed in help-table index order, not toolbar order: index 5 is Find Item and
  // 15 is Preview, as the toolbar's table expects.
  toolbar_ = new MainToolbar({
                                 [this] { file_commands_->New(); },
                                 [this] { file_commands_->Open(); },
                                 [this] { file_commands_->SaveAs(); },
                                 [this] { ShowUserPreferences(); },
                                 [this] { CatalogPreferencesCommand(); },
                                 [this] { edit_commands_->FindItemCommand(); },
                                 [this] { edit_commands_->CopyMoveCommand(true); },
                                 [this] { pictures_->Scan(); },
                                 [this] { ShowLogs(); },
                                 [this] { run_commands_->RemotePublish(); },
                                 [this] { GenerateHtml(GenerationMode::kGenerate); },
                                 [this] { edit_commands_->GlobalOptionsCommand(); },
                                 [this] { file_commands_->BackupRestore(true); },
                                 [this] { file_commands_->BackupRestore(false); },
                                 [] { OpenHelp(); },
                                 [this] { GenerateHtml(GenerationMode::kPreview); },
                             },
                             ui_, &app_.log());
  addToolBar(toolbar_);
  sort_label_ = toolbar_->sort_label();
  sort_choice_ = toolbar_->sort_choice();
  // The sort label and box join item_widgets_, so EnableItemControls turns them on and off with
  // the other item controls.
  item_widgets_.insert(item_widgets_.end(), {sort_label_, sort_choice_});
  GuardedConnect(sort_choice_, &QComboBox::activated, this, ui_, &app_.log(), [this](int index) {
    // A negative index means no entry, so there is nothing to choose.
    if (index < 0) return;
    const auto chosen = static_cast<size_t>(index);
    const RefreshOutcome outcome = model_->ChooseSort(chosen);
    // The setting is saved only when the model took the choice. order_by counts from 1, so choice
    // 0 is stored as 1.
    if (model_->sort_choice() == chosen) app_.settings().order_by = index + 1;
    // Chosen handles both cases: a refused choice puts the old one back, and a taken one draws
    // what changed.
    Chosen(outcome);
  });
}

void MainWindow::BuildBody() {
  QWidget* lists = BuildLists();
  QLayout* selector_row = BuildItemSelector();
  ItemTabs::Commands commands{.edit_option = [this](size_t slot) { edit_commands_->EditOptionCommand(slot); },
                              .delete_option = [this](size_t slot) { edit_commands_->DeleteOptionCommand(slot); },
                              .add_option = [this] { edit_commands_->AddOptionCommand(); },
                              .global_options = [this] { edit_commands_->GlobalOptionsCommand(); }};
  tabs_ = new ItemTabs(model_->edits(), image_menu_, paste_image_action_, std::move(commands), ui_, &app_.log());
  for (PictureArea* area : tabs_->picture_areas()) {
    // A picture can be dropped only while an item is current.
    area->takes_drop = [this] { return model_->current_row() != nullptr; };
    area->dropped = [this](std::shared_ptr<QMimeData> data) {
      // The drop runs the import through RunGuarded with the window's Ui and log, like the menu
      // commands.
      RunGuarded(ui_, &app_.log(), [&] { pictures_->ImportMimeData(data.get()); });
    };
  }
  // Switching tabs redraws the picture, since the options tab shows none and each other tab has
  // its own area.
  GuardedConnect(tabs_, &QTabWidget::currentChanged, this, ui_, &app_.log(), [this] { ShowImage(); });
  item_widgets_.push_back(tabs_);
  // The tabs' own item controls join the window's list, so EnableItemControls switches them
  // together with the rest.
  item_widgets_.insert(item_widgets_.end(), tabs_->item_widgets().begin(), tabs_->item_widgets().end());

  auto* right = new QWidget;
  auto* right_layout = new QVBoxLayout(right);
  right_layout->addLayout(selector_row);
  right_layout->addWidget(tabs_, 1);
  auto* body = new QSplitter(Qt::Horizontal);
  body->addWidget(lists);
  body->addWidget(right);
  // Only the right side has a stretch factor, so extra width on resizing goes to the tabs rather
  // than the lists.
  body->setStretchFactor(1, 1);
  setCentralWidget(body);
  BuildStatusBar();
}

QWidget* MainWindow::BuildLists() {
  CatalogLists::Commands commands{
      .choose_category = [this](size_t index) { Chosen(model_->ChooseCategory(index)); },
      .choose_sub_category = [this](size_t index) { Chosen(model_->ChooseSubCategory(index)); },
      .properties = [this](bool sub_category) { edit_commands_->PropertiesCommand(sub_category); }};
  lists_ = new CatalogLists(category_menu_, sub_category_menu_, std::move(commands), ui_, &app_.log());
  return lists_;
}

QLayout* MainWindow::BuildItemSelector() {
  item_selector_ = new ItemSelector;
  GuardedConnect(item_selector_, &QComboBox::activated, this, ui_, &app_.log(), [this](int index) {
    if (index >= 0) Chosen(model_->ChooseItem(static_cast<size_t>(index)));
  });
  add_item_ = new QPushButton("Add");
  delete_item_ = new QPushButton("  Delete");
  GuardedConnect(add_item_, &QPushButton::clicked, this, ui_, &app_.log(),
                 [this] { edit_commands_->AddItemCommand(); });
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
  // The filter lets a right button press on the item selector open the Item menu.
  item_selector_->installEventFilter(this);
  // The Add button is left out here: EnableItemControls ties it to whether a catalog is open, not
  // to the item controls.
  item_widgets_.insert(item_widgets_.end(), {item_selector_, selector_label, delete_item_});
  return selector_row;
}

void MainWindow::BuildStatusBar() {
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i] = new QLabel;
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    // Every panel gets stretch 1, so the panels share the bar's width equally. panels_[3] is
    // cleared when an item has no picture.
    statusBar()->addWidget(panels_[i], 1);
  }
  panels_[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  statusBar()->setSizeGripEnabled(true);
}

// Tool tips follow the user setting in two places: the toolbar buttons, through their table, and
// every child widget with a "tip" property.
void MainWindow::ApplyToolTips() {
  const bool on = app_.settings().show_tool_tips;
  toolbar_->ShowToolTips(on);
  // findChildren searches the whole widget tree, so tips on widgets inside the tabs and lists are
  // reached too.
  for (QWidget* widget : findChildren<QWidget*>()) {
    const QVariant tip = widget->property("tip");
    if (tip.isValid()) widget->setToolTip(on ? tip.toString() : QString());
  }
}

void MainWindow::Place() {
  QScreen* screen = QApplication::primaryScreen();
  // With no primary screen, a 1024 by 768 area is assumed.
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // The window is 980 by 640, or smaller where the area is: with an 800 by 570 area it becomes 800
  // by 570.
  resize(std::min(980, available.width()), std::min(640, available.height()));
  const WindowPlacement placement =
      PlaceMainWindow(app_.settings().form_left, app_.settings().form_top, width(), height(), available.width(),
                      screen != nullptr ? screen->geometry().height() : available.height());
  if (placement.centred) {
    // Centring moves the window's centre onto the centre of the available area.
    move(available.center() - rect().center());
  } else {
    move(placement.left, placement.top);
  }
  if (placement.hide_status_bar) {
    statusBar()->hide();
    // Hiding the status bar also takes its height off the window, so the body keeps its size.
    resize(width(), height() - statusBar()->sizeHint().height());
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Each activation refreshes everything, unless the window has retired.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !retired_) Activate();
  // Minimising hides the Image Properties window; restoring brings it back.
  if (event->type() == QEvent::WindowStateChange) pictures_->FollowMinimised(isMinimized());
}

void MainWindow::Activate() {
  if (retired_) return;
  // The refresh disables and enables controls, and Qt moves the focus off a
  // control it disables, along the chain: without this the user would land
  // wherever that ends instead of in the box they were typing in.
  const QPointer<QWidget> had_focus = last_focus_;
  RunGuarded(ui_, &app_.log(), [this] { Refresh(); });
  // The focus goes back only if the widget still exists, can take it, belongs to this window and
  // no modal dialog is up. The QPointer becomes null if the widget was deleted during the refresh.
  if (had_focus && had_focus->isVisible() && had_focus->isEnabled() && had_focus->window() == this &&
      QApplication::activeModalWidget() == nullptr) {
    had_focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  // The autorun check happens once, on the first activation only.
  if (first_activation_done_) return;
  first_activation_done_ = true;
  if (app_.autorun.requested) {
    const int status = app_.RunAutorun();  // runs the shutdown steps itself
    // retired_ is set before exit, so a later activation or close event does nothing more.
    retired_ = true;
    // exit is called only when it is set; otherwise the window stays up but retired.
    if (exit) exit(status);
  }
}

void MainWindow::Refresh() {
  // With no catalog open there is nothing to draw.
  if (app_.catalog() == nullptr) return;
  model_->set_page_extension(app_.open_state().page_extension);
  // Preferences are redrawn only after a draw without failure.
  if (Draw(model_->Refresh())) DrawPreferences();
}

void MainWindow::DrawPreferences() {
  const Preferences& preferences = app_.catalog()->preferences();
  // The Decrypt action follows the secure server and ordering preferences and whether the billing
  // public key holds more than blanks.
  decrypt_action_->setEnabled(BillingDecoderAvailable(
      preferences.Bool("Use Quorvin Secure Server"), preferences.Bool("Order Enabled"),
      preferences.Bool("Order Quorvin Encrypt"), !Trim(preferences.Text("Order Billing Public Key")).empty()));
  tabs_->SetWeightUnits(preferences.Text("International Weight Units"));
  tabs_->set_number_units(NumberUnitsOf(*app_.catalog()));
}

bool MainWindow::Draw(const RefreshOutcome& outcome) {
  Report(outcome.store);
  const RefreshedParts& parts = outcome.parts;
  if (parts.categories || parts.sub_categories || parts.items) {
    // One guard covers all three lists, so any code that checks it treats their redrawn rows and
    // selections as the program's own, not the user's.
    const Filling filling(state());
    if (parts.categories) DrawCategories();
    if (parts.sub_categories) DrawSubCategories();
    if (parts.items) DrawItems();
  }
  // Item details are drawn outside this guard; DrawItemDetails raises its own around the selector.
  if (parts.item_details) DrawItemDetails();
  if (outcome.failure) {
    Report(*outcome.failure);
    // Returns false after reporting a failure, leaving the status panels as they were and skipping
    // the preferences.
    return false;
  }
  DrawStatusPanels();
  return true;
}

void MainWindow::Report(const sql::DatabaseError& failure, bool quiet) {
  const Message message = CommandFailureMessage(failure);
  // Every failure is logged at the errors-only level; a quiet one is not shown to the user.
  app_.log().WriteLog(message.text, LogLevel::kErrorsOnly);
  if (!quiet) ui_.Ask(message);
}

void MainWindow::Report(const StoreOutcome& store) {
  // A failure is shown only when the edits were held back; otherwise it is only logged.
  if (store.failure) Report(*store.failure, !store.held);
  // A refused number makes the tabs put the box back and show the message.
  if (store.refusal) tabs_->ShowRefusal(*store.refusal);
}

void MainWindow::DrawStatusPanels() {
  const StatusPanels& status = model_->snapshot().panels;
  for (size_t i = 0; i < panels_.size(); ++i) panels_[i]->setText(Q(status.text[i]));
}

void MainWindow::DrawCategories() {
  const MainWindowSnapshot& snapshot = model_->snapshot();
  lists_->ShowCategories(snapshot.categories, snapshot.category);
}

void MainWindow::DrawSubCategories() {
  const MainWindowSnapshot& snapshot = model_->snapshot();
  const bool any = !snapshot.sub_categories.empty();
  // Deleting, renaming and properties of a sub category need at least one sub category.
  for (QAction* action : {sub_delete_, sub_rename_, sub_properties_}) action->setEnabled(any);
  lists_->ShowSubCategories(snapshot.sub_categories, snapshot.sub_category);
}

void MainWindow::DrawItems() {
  // The wait cursor stays up until the selector has been filled.
  const WaitCursor wait;
  const MainWindowSnapshot& snapshot = model_->snapshot();
  EnableItemControls(snapshot.controls);
  item_selector_->Show(snapshot.items, snapshot.item);
}

void MainWindow::DrawItemDetails() {
  const MainWindowSnapshot& snapshot = model_->snapshot();
  if (snapshot.item) {
    // The selector shows the row the model is on, whoever made the choice.
    const Filling filling(state());
    item_selector_->setCurrentIndex(static_cast<int>(*snapshot.item));
  }
  tabs_->ShowOptionSlots(snapshot.option_slots, snapshot.add_option);
  tabs_->ShowFields(snapshot.fields);
  UpdateImageControls(snapshot.fields.has_picture);
  ShowImage();
  pictures_->FillProperties();
}

void MainWindow::UpdateImageControls(bool has_picture) {
  // With no current item, the image controls keep whatever state EnableItemControls gave them.
  if (model_->current_row() == nullptr) return;
  tabs_->EnableImageControls(has_picture);
  export_image_action_->setEnabled(has_picture);
  delete_image_action_->setEnabled(has_picture);
  if (!has_picture) panels_[3]->clear();
}

void MainWindow::ShowImage() {
  // The options tab shows no picture: nothing to read for it.
  const bool shown = tabs_->currentIndex() != 1;
  tabs_->ShowPicture(shown ? model_->CurrentPicture() : std::nullopt, app_.settings().paint_size_mode);
}

void MainWindow::EnableItemControls(const ItemControls& enabled) {
  // Buttons are addressed by help-table index: 5 Find Item, 6 Move, 7 Scan, and later 9 Publish,
  // 10 Generate and 15 Preview.
  toolbar_->button(5)->setEnabled(enabled.find_item);
  for (QWidget* widget : item_widgets_) widget->setEnabled(enabled.item);
  for (QAction* action : item_actions_) action->setEnabled(enabled.item);
  toolbar_->button(6)->setEnabled(enabled.item);
  toolbar_->button(7)->setEnabled(enabled.item);
  tabs_->EnablePlacement(enabled.image_placement);
  for (const size_t button : {9u, 10u, 15u}) toolbar_->button(button)->setEnabled(enabled.catalog);
  for (QAction* action : {generate_action_, preview_action_, publish_action_, category_delete_, category_rename_,
                          category_properties_, sub_add_, item_add_}) {
    action->setEnabled(enabled.catalog);
  }
  add_item_->setEnabled(enabled.catalog);
  lists_->categories()->setEnabled(enabled.catalog);
}

// Returns true when nothing holds the window up: no catalog open, or the edits were dealt with. It
// returns false only when the model held the edits back.
bool MainWindow::StoreCurrentItem() {
  if (app_.catalog() == nullptr) return true;
  const StoreOutcome store = model_->StoreCurrentItem();
  Report(store);
  return !store.held;
}

void MainWindow::ShowCurrentSelection() {
  // The previous guard value is put back rather than cleared, so a call made while the lists are
  // already filling leaves the guard up.
  const bool filling = std::exchange(state().filling, true);
  lists_->Select(model_->category_counter(), model_->sub_category_counter());
  if (const auto row = model_->snapshot().item) item_selector_->setCurrentIndex(static_cast<int>(*row));
  const auto sort = model_->sort_choice();
  sort_choice_->setCurrentIndex(sort ? static_cast<int>(*sort) : -1);
  state().filling = filling;
}

void MainWindow::Chosen(const RefreshOutcome& outcome) {
  // A refused choice reports why, then puts the lists, selector and sort box back on the model's
  // selection.
  if (outcome.refused) {
    Report(outcome.store);
    ShowCurrentSelection();
    // A click in a list selects its entry after the list has reported it: put
    // the selection back once the click is over.
    QTimer::singleShot(0, this, [this] { ShowCurrentSelection(); });
    return;
  }
  const RefreshedParts& parts = outcome.parts;
  // When nothing changed and nothing failed, there is nothing to draw and the preferences are not
  // read again.
  if (!parts.categories && !parts.sub_categories && !parts.items && !parts.item_details && !outcome.failure) return;
  if (Draw(outcome)) DrawPreferences();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The right mouse button opens the menu of what is under it.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      // Only a press opens the menu; the release, and every other widget, fall through to the base
      // class.
      const bool press = event->type() == QEvent::MouseButtonPress;
      QMenu* menu = nullptr;
      if (watched == item_selector_ && press) menu = item_menu_;
      if (menu != nullptr) {
        menu->popup(mouse->globalPosition().toPoint());
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A retired window, for example after the autorun, closes at once without storing anything.
  if (retired_) {
    event->accept();
    return;
  }
  // RunCommands is asked first and can keep the window open before any edit is stored.
  if (run_commands_->RefuseClose()) {
    event->ignore();
    return;
  }
  // Edits that cannot be stored keep the window open: the user can try
  // again, or undo them, rather than lose them.
  if (!StoreCurrentItem()) {
    event->ignore();
    return;
  }
  // The window closes before the catalog. retired_ then makes any later activation or RunEdit do
  // nothing.
  app_.CloseMainWindow();
  app_.CloseCatalog();
  retired_ = true;
  event->accept();
  if (exit) exit(0);
}

EditResult MainWindow::RunEdit(const std::function<EditResult()>& command) {
  EditResult result;
  // The search dialog may still be up while the window makes way for another catalog.
  if (retired_ || app_.catalog() == nullptr) return result;
  RunGuarded(ui_, &app_.log(), [&] {
    // A dialog stays open while the item's edits cannot be stored.
    if (!StoreCurrentItem()) return;
    result = command();
    // The model applies the result before the refresh, so the redraw shows the edit.
    model_->ApplyEdit(result);
    Refresh();
  });
  return result;
}

void MainWindow::CatalogPreferencesCommand() {
  if (!StoreCurrentItem()) return;
  CatalogPreferencesDialog dialog(app_.platform(), *app_.catalog(), ui_, app_.program_directory(),
                                  app_.mutable_open_state().theme_directory, this);
  if (dialog.exec() == QDialog::Accepted) {
    app_.mutable_open_state().page_extension = dialog.page_extension();
    // All stored images are shrunk only when the dialog was accepted with that choice, and the
    // work runs inside a progress window.
    if (dialog.shrink_images()) {
      ProgressWindow progress("Resample all images?", ui_, this, [this] { ShrinkStoredImages(*app_.catalog(), ui_); });
      progress.Execute();
    }
  }
  // Items are reread and the window refreshed whether or not the dialog was accepted, keeping the
  // current item.
  model_->RereadItemsKeepingItem();
  Refresh();
}

void MainWindow::ShowUserPreferences() {
  UserPreferencesDialog dialog(app_.files(), app_.settings(), app_.settings_path(), ui_, this);
  // Only an accepted dialog reapplies the tool tip setting.
  if (dialog.exec() == QDialog::Accepted) ApplyToolTips();
}

void MainWindow::ShowLogs() {
  LogSelectionDialog dialog(app_.files(), app_.log().directory(), this);
  dialog.exec();
}

}  // namespace wareloom
