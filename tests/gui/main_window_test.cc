// The windows' wiring under Qt's offscreen platform: the rules behind them are
// tested in the core; these catch a window that calls the wrong thing, or
// nothing.
#include "gui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include "core/app/application.h"
#include "core/catalog/catalog_files.h"
#include "core/catalog/schema.h"
#include "core/commands/guard.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"
#include "core/platform/vips.h"
#include "core/ui/log.h"
#include "gui/catalog_preferences_dialog.h"
#include "gui/destination_dialog.h"
#include "gui/generation_dialog.h"
#include "gui/global_options_dialog.h"
#include "gui/guarded_application.h"
#include "gui/gui_app.h"
#include "gui/image_properties_window.h"
#include "gui/item_options_dialog.h"
#include "gui/log_selection_dialog.h"
#include "gui/log_viewer.h"
#include "gui/order_form_dialog.h"
#include "gui/order_form_field_dialog.h"
#include "gui/ordering_options_dialog.h"
#include "gui/properties_dialog.h"
#include "gui/qt_ui.h"
#include "gui/run_window.h"
#include "gui/scanner_source_dialog.h"
#include "gui/search_dialog.h"
#include "gui/shipping_dialog.h"
#include "gui/shipping_value_dialog.h"
#include "gui/user_preferences_dialog.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/disk.h"
#include "tests/support/pictures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/sane_test_backend.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;

// A program directory with one catalog open in a main window.
struct Fixture {
  // Two categories: Kites, with sub categories Deltas and Boxes, and Strings, with none. The three
  // boxes go in first at 15 each. Then come `items` Deltas items: Zephyr 10, Albatross 30 and
  // Mistral 20, and after those Kite i priced 5 + i, so Fixture(400) ends with Kite 399 at 404.
  explicit Fixture(int items = 3) {
    catalog_path = program.MakeCatalog("shop.qwl");
    {
      auto catalog = Catalog::Open(catalog_path);
      catalog->preferences().Set({{"Preferences Set", Value(true)},
                                  {"HTML File", Value(program.work("site/index.htm"))},
                                  {"Store Name", Value("Kite Shop")},
                                  {"International Weight Units", Value("Kg")},
                                  {"Preferences Sort Sub Cats Alphabetically", Value(false)}});
      catalog->Insert(kCategoriesTable, {{"Category", Value("Kites")}});
      catalog->Insert(kCategoriesTable, {{"Category", Value("Strings")}});
      catalog->Insert(kSubCategoriesTable, {{"Category", Value("Kites")}, {"Sub Category", Value("Deltas")}});
      catalog->Insert(kSubCategoriesTable, {{"Category", Value("Kites")}, {"Sub Category", Value("Boxes")}});
      const char* names[] = {"Zephyr", "Albatross", "Mistral"};
      const double prices[] = {10, 30, 20};
      for (const char* box : {"Box C", "Box A", "Box B"}) {
        catalog->Insert(kProductsTable, {{"Category", Value("Kites")},
                                         {"Sub Category", Value("Boxes")},
                                         {"Product Name", Value(box)},
                                         {"Price", Value(15.0)}});
      }
      // An i below 3 picks from the named arrays; any further item gets a generated name and
      // price.
      for (int i = 0; i < items; ++i) {
        catalog->Insert(kProductsTable,
                        {{"Category", Value("Kites")},
                         {"Sub Category", Value("Deltas")},
                         {"Product Name", Value(i < 3 ? std::string(names[i]) : "Kite " + std::to_string(i))},
                         {"Price", Value(i < 3 ? prices[i] : 5.0 + i)},
                         {"Description", Value("A kite")}});
      }
    }
    Disk().WriteFileAtomically(program.settings_path(), "[General Info]\r\nDontShowSplash=True\r\n");
    Disk().CopyFileAtomically(std::string(WARELOOM_SOURCE_DIR) + "/resources/loomlogo.dat",
                              program.program_directory() + "loomlogo.dat");
    // Questions are answered with their defaults and recorded in ui.answered. Tests that need the
    // DialogDriver to answer turn this off.
    ui.answer_with_defaults = true;
    app = std::make_unique<Application>(ui, platform.platform(), program.program_directory(), program.settings_path());
    // StartUp returns true when the catalog did not open.
    if (app->StartUp(true, catalog_path)) QFAIL("the catalog did not open");
    // The third argument takes a function and drops it without running it.
    window = std::make_unique<MainWindow>(*app, ui, [](std::function<std::optional<int>()>) {});
    window->Place();
    window->show();
    window->Activate();
  }

  // Returns the selector's texts in list order, each with the trailing blank the selector shows.
  std::vector<QString> SelectorNames() const {
    std::vector<QString> names;
    for (int i = 0; i < window->item_selector()->count(); ++i) names.push_back(window->item_selector()->itemText(i));
    return names;
  }

  // Declared in build order: ui before the Application holding it, and clock before platform.
  // window comes last, so it is destroyed first.
  testing::ProgramFixture program;
  std::string catalog_path;
  QtUi ui;
  SystemClock clock;
  testing::TestPlatform platform{clock};
  std::unique_ptr<Application> app;
  std::unique_ptr<MainWindow> window;
};

// Chooses a command of the Item menu's "&Image" submenu.
void TriggerImage(QMainWindow* window, const QString& caption) {
  for (QAction* top : window->menuBar()->actions()) {
    if (top->text() != "Item") continue;
    for (QAction* entry : top->menu()->actions()) {
      if (entry->menu() == nullptr || entry->text() != "&Image") continue;
      for (QAction* action : entry->menu()->actions()) {
        if (action->text() != caption) continue;
        QVERIFY2(action->isEnabled(), qPrintable(caption + " is disabled"));
        action->trigger();
        // Runs what the action queued before the caller checks.
        QCoreApplication::processEvents();
        return;
      }
    }
  }
  QFAIL(qPrintable("no command " + caption));
}

// Looks through every action of the window and answers for the first one with the caption. A
// missing command reads as disabled.
bool ImageCommandEnabled(QMainWindow* window, const QString& caption) {
  for (QAction* action : window->findChildren<QAction*>()) {
    if (action->text() == caption) return action->isEnabled();
  }
  return false;
}

// Returns the first push button with the caption, or nullptr when there is none.
QPushButton* ButtonOf(QWidget* window, const QString& caption) {
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->text() == caption) return button;
  }
  return nullptr;
}

// The windowed program on a catalog, as started from the command line.
struct RunningProgram {
  // A catalog holding only the category Kites, started through GuiApp as from the command line.
  RunningProgram() {
    catalog_path = program.MakeCatalog("shop.qwl");
    Catalog::Open(catalog_path)->Insert(kCategoriesTable, {{"Category", Value("Kites")}});
    Disk().WriteFileAtomically(program.settings_path(), "[General Info]\r\nDontShowSplash=True\r\n");
    gui = std::make_unique<GuiApp>(platform.platform(), program.program_directory(), program.settings_path());
    // Start returns true when the catalog did not open.
    if (gui->Start(catalog_path)) QFAIL("the catalog did not open");
  }

  // Chooses a menu command of the current main window.
  void Trigger(const QString& menu, const QString& caption) { wareloom::Trigger(gui->window(), menu, caption); }

  // Counts the category list of whatever main window is current, which changes when a command
  // reopens the catalog.
  int CategoryCount() const { return gui->window()->categories()->topLevelItemCount(); }

  testing::ProgramFixture program;
  std::string catalog_path;
  SystemClock clock;
  testing::TestPlatform platform{clock};
  std::unique_ptr<GuiApp> gui;
};

// A run window whose run is `body`; it counts its runs and keeps what it was shown.
class ProbeRunWindow : public RunWindow {
 public:
  // Builds the base as a top-level dialog with no parent and keeps body to serve as the run.
  ProbeRunWindow(QtUi& ui, std::function<void(ProbeRunWindow&)> body)
      : RunWindow(ui, nullptr, Qt::Dialog), body_(std::move(body)) {}
  // Progress and status calls are recorded in order instead of shown.
  void ShowProgress(int percent) override { progress.push_back(percent); }
  void ShowStatus(const QString& text) override { statuses.push_back(text); }

  int runs = 0;
  std::vector<int> progress;
  std::vector<QString> statuses;

 protected:
  // runs counts how often the base class starts the run; body then acts as the run itself.
  void Run() override {
    ++runs;
    body_(*this);
  }

 private:
  std::function<void(ProbeRunWindow&)> body_;
};

// A progress target that only has to be put back.
struct IdleTarget : ProgressTarget {
  // Drops every call and never reports a cancel. It is set as the target before a run window
  // starts, so a test can see it put back.
  void ShowProgress(int) override {}
  void ShowStatus(const QString&) override {}
  bool Cancelled() const override { return false; }
};

}  // namespace

class GuiTest : public QObject {
  Q_OBJECT

 private slots:
  // Status panels 0 to 4 hold the category page, the sub category page, the item page, the image
  // file and the item count. Albatross was inserted fifth and Zephyr fourth, matching item5.htm
  // and item4.htm.
  void OpensOnTheFirstCategorySubCategoryAndItem() {
    Fixture f;
    QCOMPARE(f.window->categories()->currentItem()->text(0), QString("Kites "));
    QCOMPARE(f.window->sub_categories()->currentItem()->text(0), QString("Deltas "));
    QCOMPARE(f.window->state().category, std::string("Kites"));
    QCOMPARE(f.window->state().sub_category, std::string("Deltas"));
    // Sorted by name: Albatross first.
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross "));
    QCOMPARE(f.window->price_box()->text(), QString("$30.00"));
    QCOMPARE(f.window->StatusPanel(0), QString("cat1.htm"));
    QCOMPARE(f.window->StatusPanel(1), QString("subcat1.htm"));
    QCOMPARE(f.window->StatusPanel(2), QString("item5.htm"));
    QCOMPARE(f.window->StatusPanel(3), QString());  // no image
    QCOMPARE(f.window->StatusPanel(4), QString("3 item(s)"));
    QVERIFY(f.window->windowTitle().endsWith(QString::fromStdString(f.catalog_path)));

    // Another category: its empty lists blank the item panels; coming back
    // shows the first item again.
    emit f.window->item_selector()->activated(2);
    QCOMPARE(f.window->StatusPanel(2), QString("item4.htm"));
    f.window->categories()->setCurrentItem(f.window->categories()->topLevelItem(1));
    QCOMPARE(f.window->state().category, std::string("Strings"));
    QCOMPARE(f.window->StatusPanel(0), QString("cat2.htm"));
    // Strings has no sub categories, so the sub category and count panels are empty and the tabs
    // are disabled.
    QCOMPARE(f.window->StatusPanel(1), QString());
    QCOMPARE(f.window->StatusPanel(4), QString());
    QVERIFY(!f.window->tabs()->isEnabled());
    f.window->categories()->setCurrentItem(f.window->categories()->topLevelItem(0));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross "));
    QCOMPARE(f.window->StatusPanel(2), QString("item5.htm"));
    // Another sub category opens on its own first item, not on the row number left behind.
    emit f.window->item_selector()->activated(2);
    // Boxes holds Box C, Box A and Box B in insertion order. The window shows Box A, first by
    // name, not row 2.
    f.window->sub_categories()->setCurrentItem(f.window->sub_categories()->topLevelItem(1));
    QCOMPARE(f.window->state().sub_category, std::string("Boxes"));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Box A "));
  }

  // The weight is written behind the window's back, so the item_details refresh flag is set before
  // Refresh to make it reread the item.
  void AHeavyWeightIsShownInFullNotInExponentForm() {
    Fixture f;
    f.app->catalog()->Update(kProductsTable, f.window->state().item_counter, {{"Weight", Value(1234567.5)}});
    f.window->state().refresh.item_details = true;
    f.window->Refresh();
    // Seven integer digits and a fraction must come out digit for digit.
    QCOMPARE(f.window->weight_box()->text(), QString("1234567.5"));
  }

  // Choice 1 sorts by price ascending (10, 20, 30) and is saved as order_by 2. The list is filled
  // once more, and choosing the same entry again fills nothing.
  void SortChoiceReordersAndTheSameChoiceDoesNothing() {
    Fixture f;
    QCOMPARE(f.SelectorNames(), (std::vector<QString>{"Albatross ", "Mistral ", "Zephyr "}));
    const int fills = f.window->item_rows_filled();
    emit f.window->sort_choice()->activated(1);  // "Price"
    QCOMPARE(f.SelectorNames(), (std::vector<QString>{"Zephyr ", "Mistral ", "Albatross "}));
    QCOMPARE(f.window->item_rows_filled(), fills + 1);
    QCOMPARE(f.app->settings().order_by, 2);
    // Albatross stays current even though it moved from first to last.
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross "));  // the item stays
    emit f.window->sort_choice()->activated(1);
    QCOMPARE(f.window->item_rows_filled(), fills + 1);
  }

  // Typed edits are stored when another item is chosen, and Changed is set on the edited item
  // only.
  void AnEditedFieldIsStoredWhenAnotherItemIsChosen() {
    Fixture f;
    f.window->price_box()->selectAll();
    QTest::keyClicks(f.window->price_box(), "42.5");
    // The description box's cursor sits at the start, so the typed text goes before the stored A
    // kite.
    QTest::keyClicks(f.window->description_box(), "Red ");
    emit f.window->item_selector()->activated(2);  // Zephyr
    QCOMPARE(f.window->item_selector()->currentText(), QString("Zephyr "));
    const Row albatross = f.app->catalog()->Select(kProductsTable, {{"Product Name", Value("Albatross")}})[0];
    QCOMPARE(albatross.Double("Price"), 42.5);
    QCOMPARE(albatross.Text("Description"), std::string("Red A kite"));
    QVERIFY(albatross.Bool("Changed"));
    const Row zephyr = f.app->catalog()->Select(kProductsTable, {{"Product Name", Value("Zephyr")}})[0];
    QVERIFY(!zephyr.Bool("Changed"));
  }

  void ADatabaseErrorDuringAnEditEndsInAMessage() {
    Fixture f;
    f.window->price_box()->selectAll();
    QTest::keyClicks(f.window->price_box(), "42.5");
    // Another program breaks the catalog under the window.
    sql::Database::Open(f.catalog_path, sql::Database::Mode::kExisting)->Execute("DROP TABLE Products");
    emit f.window->item_selector()->activated(2);
    QVERIFY(!f.ui.answered.empty());
    QVERIFY2(f.ui.answered[0].text.starts_with(
                 "Wareloom could not finish this command. The catalog engine failed: no such table: Products."),
             f.ui.answered[0].text.c_str());
    QVERIFY(Disk().ReadFile(f.app->log().today_file())->find("no such table: Products") != std::string::npos);
    QVERIFY(f.window->isVisible());
    // One message only, the error logged, and the window left on Albatross with the typed,
    // unstored 42.5.
    QCOMPARE(f.ui.answered.size(), size_t{1});
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross "));
    QCOMPARE(f.window->price_box()->text(), QString("42.5"));
  }

  void EveryCommandOnABrokenCatalogEndsInOneMessageAndALiveWindow() {
    // Each case names a command, runs it and may answer the dialog it opens. An empty table means
    // nothing is dropped before the command.
    struct BrokenCase {
      const char* name;
      std::function<void(Fixture&)> act;
      // Sets up the dialog the command opens; whether it then gets OK (or Cancel).
      std::function<bool(Fixture&, QDialog*)> fill = {};
      std::string_view table = kProductsTable;  // the table another program drops under the window first
    };
    // Drops a table through a connection of its own, as another program would.
    const auto drop = [](Fixture& f, std::string_view table) {
      sql::Database::Open(f.catalog_path, sql::Database::Mode::kExisting)
          ->Execute("DROP TABLE \"" + std::string(table) + "\"");
    };
    // Elsewhere than where the item is, or the move has nothing to do.
    const auto choose_boxes = [](Fixture&, QDialog* dialog) {
      auto* destination = static_cast<DestinationDialog*>(dialog);
      destination->sub_categories()->setCurrentItem(
          destination->sub_categories()->findItems("Boxes", Qt::MatchExactly).front());
      return true;
    };
    // The sub categories go while the dialog is up; another category is chosen.
    const auto choose_other_category = [&](Fixture& f, QDialog* dialog) {
      drop(f, kSubCategoriesTable);
      auto* destination = static_cast<DestinationDialog*>(dialog);
      // Row 0 becomes 1 and any other row becomes 0, so the chosen category differs from the one
      // shown.
      destination->categories()->setCurrentRow(destination->categories()->currentRow() == 0 ? 1 : 0);
      // Returning false makes the answering timer reject the dialog.
      return false;
    };
    // The Copy Item case with choose_other_category drops nothing up front; its failure comes from
    // the drop made while its dialog is up.
    const BrokenCase cases[] = {
        {"switching tabs", [](Fixture& f) { f.window->tabs()->setCurrentIndex(2); }},
        {"changing the display mode",
         [](Fixture& f) {
           // Triggers Actual Size only when it is not already checked, so the display mode really
           // changes.
           for (QAction* action : f.window->findChildren<QAction*>()) {
             if (action->text() == "Actual Size" && !action->isChecked()) action->trigger();
           }
         }},
        {"Copy Item", [](Fixture& f) { Trigger(f.window.get(), "Item", "&Copy Item"); }},
        {"Move Item(s)", [](Fixture& f) { Trigger(f.window.get(), "Item", "&Move Item(s)..."); }, choose_boxes},
        {"a category chosen for Copy Item", [](Fixture& f) { Trigger(f.window.get(), "Item", "&Copy Item"); },
         choose_other_category, ""},
        {"Maintain Global Options",
         [](Fixture& f) { Trigger(f.window.get(), "&Tools", "Maintain Global Options..."); },
         {},
         kOptionsAvailableTable},
    };
    for (const BrokenCase& c : cases) {
      // Each case gets a fresh fixture, so one broken catalog cannot carry over into the next
      // case.
      Fixture f;
      // The current item gets a picture, so that showing it reads the catalog.
      const std::string photo = f.program.work("photo.jpg");
      // A 30 by 20 picture is imported through the file chooser before anything is dropped.
      testing::WritePicture(photo, 30, 20);
      {
        DialogDriver driver;
        driver.ChooseFile(photo);
        TriggerImage(f.window.get(), "Import Image...");
        QVERIFY2(driver.done(), c.name);
      }
      f.window->tabs()->setCurrentIndex(0);
      QCoreApplication::processEvents();
      // Messages from the setup are cleared, so the count below covers only the command.
      f.ui.answered.clear();
      if (!c.table.empty()) drop(f, c.table);
      // A dialog the command opens gets OK first; one still up after that is cancelled.
      std::set<QWidget*> accepted;
      // Every 5 ms the timer looks at the active modal dialog. accepted remembers dialogs already
      // answered, so a dialog still up on a second look is rejected.
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (accepted.insert(dialog).second) {
          const bool ok = !c.fill || c.fill(f, dialog);
          // Queued, so accept or reject runs on a later turn of the event loop, after this slot
          // returns.
          QMetaObject::invokeMethod(dialog, ok ? &QDialog::accept : &QDialog::reject, Qt::QueuedConnection);
        } else {
          QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
      });
      answer.start(5);
      c.act(f);
      QCoreApplication::processEvents();
      // Stopped here, so the timer answers nothing after the command.
      answer.stop();
      QVERIFY2(f.ui.answered.size() == 1, qPrintable(QString("%1: %2 messages").arg(c.name).arg(f.ui.answered.size())));
      QVERIFY2(f.ui.answered[0].text.starts_with("Wareloom could not finish this command."),
               qPrintable(QString("%1: %2").arg(c.name, QString::fromStdString(f.ui.answered[0].text))));
      // Still up and answering: no dialog left over, and the next command runs.
      QVERIFY2(f.window->isVisible(), c.name);
      QVERIFY2(QApplication::activeModalWidget() == nullptr, c.name);
      // Switching to tab 1 and seeing it take effect shows the window still handles input.
      f.window->tabs()->setCurrentIndex(1);
      QCoreApplication::processEvents();
      QCOMPARE(f.window->tabs()->currentIndex(), 1);
    }
  }

  // The exception is thrown from QObject::event on an object no command wraps, so it reaches
  // GuardedApplication's failure handling.
  void AnExceptionFromAnUnguardedHandlerIsShownOnceByTheBackstop() {
    Fixture f;
    GuardedApplication* application = GuardedApplication::instance();
    QVERIFY(application != nullptr);
    struct Outlet {
      // Outlet sends GuardedApplication's failure reports to this fixture's ui and log. It clears
      // them when the test ends, before the fixture they point at is destroyed.
      explicit Outlet(Fixture& f) { GuardedApplication::instance()->SetFailureOutlet(&f.ui, &f.app->log()); }
      ~Outlet() { GuardedApplication::instance()->SetFailureOutlet(nullptr, nullptr); }
    } outlet(f);
    struct ThrowCase {
      const char* name;
      std::function<void()> fail;
      std::string logged;  // what the log line and the message name
    };
    // throw 42 carries no text, so the log and the message use the generic unknown-failure text,
    // which the check rebuilds through CommandFailureMessage.
    const ThrowCase cases[] = {
        {"a standard exception", [] { throw std::runtime_error("handler broke"); }, "handler broke"},
        {"anything else", [] { throw 42; }, "An unknown failure interrupted the program."},
    };
    for (const ThrowCase& c : cases) {
      // A handler that nobody wrapped.
      struct Throwing : QObject {
        std::function<void()> fail;
        bool event(QEvent* event) override {
          if (event->type() == QEvent::User) fail();
          return QObject::event(event);
        }
      } throwing;
      throwing.fail = c.fail;
      f.ui.answered.clear();
      // postEvent takes ownership of the event, so it is not deleted here.
      QCoreApplication::postEvent(&throwing, new QEvent(QEvent::User));
      QCoreApplication::processEvents();
      QVERIFY2(f.ui.answered.size() == 1, c.name);
      // The shown text must be what CommandFailureMessage makes from the same text, for both kinds
      // of throw.
      QVERIFY2(f.ui.answered[0].text == CommandFailureMessage(std::runtime_error(c.logged)).text, c.name);
      QVERIFY2(Disk().ReadFile(f.app->log().today_file())->find(c.logged) != std::string::npos, c.name);
      QVERIFY2(f.window->isVisible(), c.name);
    }
    // The loop goes on delivering events.
    bool delivered = false;
    // A zero-time single shot that fires within five seconds shows the event loop survived both
    // throws.
    QTimer::singleShot(0, [&] { delivered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(delivered, 5000);
  }

  // With the catalog locked, every way of leaving the item must fail with one message and leave
  // the window and the typed price unchanged.
  void AnEditThatCannotBeStoredStaysInTheWindowUntilItCanBe() {
    Fixture f;
    f.window->price_box()->selectAll();
    QTest::keyClicks(f.window->price_box(), "42.5");
    // Another program holds the catalog locked in the middle of its own transaction.
    auto other = sql::Database::Open(f.catalog_path, sql::Database::Mode::kExisting);
    // BEGIN EXCLUSIVE on a second connection holds the database lock until ROLLBACK.
    other->Execute("BEGIN EXCLUSIVE");
    struct LeaveCase {
      const char* name;
      std::function<void()> leave;
    };
    // Closing the window counts as leaving too: close returns false while the edit cannot be
    // stored.
    const LeaveCase cases[] = {
        {"another category", [&] { f.window->categories()->setCurrentItem(f.window->categories()->topLevelItem(1)); }},
        {"another sub category",
         [&] { f.window->sub_categories()->setCurrentItem(f.window->sub_categories()->topLevelItem(1)); }},
        {"another item", [&] { emit f.window->item_selector()->activated(2); }},
        {"another sort order", [&] { emit f.window->sort_choice()->activated(1); }},
        {"an editing command", [&] { f.window->DeleteItemCommand(); }},
        {"generation", [&] { QVERIFY(!f.window->GenerateHtml(GenerationMode::kGenerate).started); }},
        {"closing the window", [&] { QVERIFY(!f.window->close()); }},
    };
    for (const LeaveCase& c : cases) {
      // Each case must add exactly one message.
      const size_t before = f.ui.answered.size();
      c.leave();
      QCoreApplication::processEvents();
      QVERIFY2(f.ui.answered.size() == before + 1, c.name);
      const std::string& text = f.ui.answered.back().text;
      QVERIFY2(text.starts_with("Wareloom could not finish this command.") &&
                   text.ends_with("no other program is using the catalog, then try again."),
               (std::string(c.name) + ": " + text).c_str());
      QVERIFY2(f.window->isVisible(), c.name);
      QVERIFY2(f.window->categories()->currentItem()->text(0) == "Kites ", c.name);
      QVERIFY2(f.window->sub_categories()->currentItem()->text(0) == "Deltas ", c.name);
      QVERIFY2(f.window->item_selector()->currentText() == "Albatross ", c.name);
      QVERIFY2(f.window->sort_choice()->currentIndex() == 0, c.name);
      QVERIFY2(f.window->state().item == "Albatross", c.name);
      QVERIFY2(f.window->price_box()->text() == "42.5", c.name);
    }
    // Rolling back and dropping the second connection frees the lock.
    other->Execute("ROLLBACK");
    other.reset();

    // Released, the next switch stores what was typed and goes on.
    const size_t before = f.ui.answered.size();
    f.window->categories()->setCurrentItem(f.window->categories()->topLevelItem(1));
    QCOMPARE(f.window->state().category, std::string("Strings"));
    // With the edit stored, close succeeds without a question.
    QVERIFY(f.window->close());
    QCOMPARE(f.ui.answered.size(), before);
    // Read through a fresh connection rather than the window's catalog, so it sees what is in the
    // file.
    const auto stored =
        sql::Database::Open(f.catalog_path, sql::Database::Mode::kExisting)
            ->Query("SELECT Price, Changed FROM Products WHERE \"Product Name\" = ?", {Value("Albatross")});
    QCOMPARE(stored.size(), size_t{1});
    QCOMPARE(stored[0][0].AsDouble(), 42.5);
    QVERIFY(stored[0][1].AsBool());
  }

  // A failed read while locked, with no edit pending, must tell once and leave the lists usable.
  void ALockedCatalogWithNothingTypedTellsOnceAndTheListsWorkAfterwards() {
    Fixture f;
    auto other = sql::Database::Open(f.catalog_path, sql::Database::Mode::kExisting);
    other->Execute("BEGIN EXCLUSIVE");
    f.window->categories()->setCurrentItem(f.window->categories()->topLevelItem(1));
    QCoreApplication::processEvents();
    // Exactly one message for the refused switch.
    QCOMPARE(f.ui.answered.size(), size_t{1});
    QVERIFY(f.window->isVisible());
    other->Execute("ROLLBACK");
    other.reset();
    // The lists still answer: the failed read left no guard up behind it.
    f.window->categories()->setCurrentItem(f.window->categories()->topLevelItem(0));
    QCOMPARE(f.window->state().category, std::string("Kites"));
    f.window->sub_categories()->setCurrentItem(f.window->sub_categories()->topLevelItem(1));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Box A "));
    // The later switches add no message.
    QCOMPARE(f.ui.answered.size(), size_t{1});
  }

  void WhatWasTypedBeforeAPreviewIsStoredAfterIt() {
    Fixture f;
    // A stand-in for the desktop's opener, first on the path: the preview opens nowhere.
    const std::filesystem::path bin = f.program.work("bin");
    std::filesystem::create_directories(bin);
    // A script named xdg-open that exits 0 is written into bin and then made executable for its
    // owner.
    QVERIFY(Disk().WriteFileAtomically((bin / "xdg-open").string(), "#!/bin/sh\nexit 0\n"));
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // PathFirst puts bin at the front of PATH and restores the saved value in its destructor, at
    // the end of the test.
    struct PathFirst {
      explicit PathFirst(const std::string& directory) : saved(qgetenv("PATH")) {
        qputenv("PATH", QByteArray::fromStdString(directory) + ":" + saved);
      }
      ~PathFirst() { qputenv("PATH", saved); }
      QByteArray saved;
    } path_first(bin.string());
    QTimer done;
    // Accepts the notice titled Preview Creation Complete whenever it is the active modal dialog.
    // The accept is queued so the notice closes after this slot returns.
    QObject::connect(&done, &QTimer::timeout, [] {
      auto* notice = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (notice != nullptr && notice->windowTitle() == "Preview Creation Complete") {
        QMetaObject::invokeMethod(notice, &QDialog::accept, Qt::QueuedConnection);
      }
    });
    done.start(5);

    f.window->price_box()->selectAll();
    QTest::keyClicks(f.window->price_box(), "42.5");
    // A preview starts while the typed price is still only in the box.
    QVERIFY(f.window->GenerateHtml(GenerationMode::kPreview).started);
    f.window->Refresh();  // as the window's activation after the dialogs does
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross "));
    // The typed price reached the row, and no message was shown.
    QCOMPARE(f.app->catalog()->Select(kProductsTable, {{"Product Name", Value("Albatross")}})[0].Double("Price"), 42.5);
    QCOMPARE(f.ui.answered.size(), size_t{0});
  }

  void AnAddedCategoryIsSelectedAndARefusedNameKeepsTheDialog() {
    Fixture f;
    DialogDriver driver;
    driver.Enter("KITES");  // taken: the dialog stays open for another name
    driver.Enter(" Gliders ");
    f.window->AddCategoryCommand();
    QVERIFY(driver.done());
    // Both names were entered in the same titled dialog, which was accepted twice because the
    // first name was refused.
    QCOMPARE(driver.accepted, (std::vector<std::string>{"Add New Category", "Add New Category"}));
    QCOMPARE(f.ui.answered.size(), size_t{1});
    // KITES clashes with Kites, so names are compared without regard to case; the blanks around
    // Gliders are dropped.
    QCOMPARE(f.ui.answered[0].text, std::string("That category name already exists, please select a unique name."));
    QCOMPARE(f.window->categories()->topLevelItemCount(), 3);
    QCOMPARE(f.window->categories()->currentItem()->text(0), QString("Gliders "));
    QCOMPARE(f.window->state().category, std::string("Gliders"));
    // The new category is third, so its page is cat3.htm.
    QCOMPARE(f.window->StatusPanel(0), QString("cat3.htm"));
  }

  // Renaming keeps the record, so the price stays and the selector re-sorts with Osprey between
  // Mistral and Zephyr.
  void ARenamedItemStaysCurrentInTheSelector() {
    Fixture f;
    DialogDriver driver;
    driver.Enter("Osprey");
    Trigger(f.window.get(), "Item", "&Rename...");
    QVERIFY(driver.done());
    QCOMPARE(driver.accepted, std::vector<std::string>{"Rename Item"});
    QCOMPARE(f.SelectorNames(), (std::vector<QString>{"Mistral ", "Osprey ", "Zephyr "}));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Osprey "));
    QCOMPARE(f.window->price_box()->text(), QString("$30.00"));
    QCOMPARE(f.window->state().item, std::string("Osprey"));
  }

  // The window starts in Deltas. The pattern matches Box A and Box B, so Find First moves the
  // window into Boxes.
  void SearchDialogWalksTheMatchesAcrossSubCategories() {
    Fixture f;
    Trigger(f.window.get(), "Item", "Find...");
    SearchDialog* search = f.window->search_dialog();
    QVERIFY(search != nullptr && search->isVisible());
    // Find First is off while the search box is empty.
    QVERIFY(!search->find_first()->isEnabled());
    QTest::keyClicks(search->box(), "x [ab]");
    search->find_first()->click();
    QCOMPARE(f.window->state().sub_category, std::string("Boxes"));
    QCOMPARE(f.window->sub_categories()->currentItem()->text(0), QString("Boxes "));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Box A "));
    QVERIFY(search->find_next()->isEnabled());
    search->find_next()->click();
    QCOMPARE(f.window->item_selector()->currentText(), QString("Box B "));
    QVERIFY(f.ui.answered.empty());
    // A Find Next past the last match keeps Box B, tells once and leaves the dialog open.
    search->find_next()->click();
    QCOMPARE(f.window->item_selector()->currentText(), QString("Box B "));
    QCOMPARE(f.ui.answered.size(), size_t{1});
    QCOMPARE(f.ui.answered[0].text, std::string("No more matching item names were found."));
    QVERIFY(search->isVisible());
  }

  // Double-clicking the current sub category opens its properties dialog, titled with its name.
  // The fill ticks Disabled and sets the description before OK.
  void PropertiesAreWrittenFromTheDialogTheListOpens() {
    Fixture f;
    DialogDriver driver;
    driver.Fill([](QDialog* dialog) {
      auto* properties = static_cast<PropertiesDialog*>(dialog);
      properties->disabled_box()->setChecked(true);
      properties->description_box()->setPlainText("Single line kites");
    });
    QTreeWidget* list = f.window->sub_categories();
    emit list->itemDoubleClicked(list->currentItem(), 0);
    QVERIFY(driver.done());
    QCOMPARE(driver.accepted, std::vector<std::string>{"Deltas"});
    const Row deltas = f.app->catalog()->Select(kSubCategoriesTable, {{"Sub Category", Value("Deltas")}})[0];
    QVERIFY(deltas.Bool("Disabled"));
    QCOMPARE(deltas.Text("Description"), std::string("Single line kites"));
    QCOMPARE(f.window->state().sub_category, std::string("Deltas"));
    // Boxes keeps its own Disabled flag, because only the opened sub category was written.
    QVERIFY(!f.app->catalog()->Select(kSubCategoriesTable, {{"Sub Category", Value("Boxes")}})[0].Bool("Disabled"));
  }

  // With defaults off, the driver's queue answers each dialog and question in the order they come.
  void CopyMoveAndDeleteRunThroughTheirDialogs() {
    Fixture f;
    f.ui.answer_with_defaults = false;
    DialogDriver driver;
    // Copy Albatross into Boxes under the name the second question gives.
    const auto choose_boxes = [](QDialog* dialog) {
      auto* destination = static_cast<DestinationDialog*>(dialog);
      destination->sub_categories()->setCurrentItem(
          destination->sub_categories()->findItems("Boxes", Qt::MatchExactly).front());
    };
    // The copy asks for a destination, then for a name. Box A is taken in Boxes, so Ok is pressed
    // on the message and the second name is entered.
    driver.Fill(choose_boxes);
    driver.Enter("Box A");  // taken there
    driver.Press(QMessageBox::Ok);
    driver.Enter("Albatross II");
    Trigger(f.window.get(), "Item", "&Copy Item");
    QVERIFY(driver.done());
    QCOMPARE(driver.messages, std::vector<std::string>{
                                  "An item by that name already exists in that category, plese specifiy a unique name "
                                  "for this item"});
    const Row copy = f.app->catalog()->Select(kProductsTable, {{"Product Name", Value("Albatross II")}})[0];
    QCOMPARE(copy.Text("Sub Category"), std::string("Boxes"));
    // The copy keeps the source's price, 30.
    QCOMPARE(copy.Double("Price"), 30.0);
    // The window follows the copy.
    QCOMPARE(f.window->state().sub_category, std::string("Boxes"));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross II "));

    // Move Mistral from Deltas into Boxes: the window follows it too.
    f.window->sub_categories()->setCurrentItem(f.window->sub_categories()->findItems("Deltas ", Qt::MatchExactly)[0]);
    // In Deltas, sorted by name, row 1 is Mistral.
    emit f.window->item_selector()->activated(1);
    QCOMPARE(f.window->state().item, std::string("Mistral"));
    driver.Fill(choose_boxes);
    Trigger(f.window.get(), "Item", "&Move Item(s)...");
    QVERIFY(driver.done());
    QCOMPARE(f.app->catalog()->Select(kProductsTable, {{"Product Name", Value("Mistral")}})[0].Text("Sub Category"),
             std::string("Boxes"));
    QCOMPARE(f.window->state().sub_category, std::string("Boxes"));
    // Boxes now holds the copy, the three boxes and Mistral, in name order.
    QCOMPARE(f.SelectorNames(), (std::vector<QString>{"Albatross II ", "Box A ", "Box B ", "Box C ", "Mistral "}));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Mistral "));

    // Delete: No keeps the item, Yes removes it and the list's first item is shown.
    driver.Press(QMessageBox::No);
    // No keeps the item, so the list still has five entries.
    f.window->delete_item_button()->click();
    QCOMPARE(f.SelectorNames().size(), size_t{5});
    driver.Press(QMessageBox::Yes);
    f.window->delete_item_button()->click();
    QVERIFY(driver.done());
    QCOMPARE(f.SelectorNames(), (std::vector<QString>{"Albatross II ", "Box A ", "Box B ", "Box C "}));
    // After the delete, the first item of the list becomes current.
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross II "));
    QVERIFY(f.app->catalog()->Select(kProductsTable, {{"Product Name", Value("Mistral")}}).empty());
    QVERIFY(driver.unexpected.empty());
  }

  // With Preferences Set false and no admin address, a generation first asks to set the
  // preferences. The dialog then refuses OK until an address is given.
  void ANewCatalogGoesThroughItsPreferencesToAGeneratedStore() {
    Fixture f;
    f.app->catalog()->preferences().Set({{"Preferences Set", Value(false)}, {"Admin Email", Value()}});
    f.ui.answer_with_defaults = false;
    DialogDriver driver;
    std::vector<int> help_contexts;
    driver.Press(QMessageBox::Yes);  // "Preferences Setup Required": show them now
    driver.Fill([&](QDialog* dialog) {
      auto* preferences = static_cast<CatalogPreferencesDialog*>(dialog);
      // Each of the five tabs is shown in turn and the dialog's helpContext property read, which
      // must follow the tab.
      for (int tab = 0; tab < 5; ++tab) {
        preferences->tabs()->setCurrentIndex(tab);
        help_contexts.push_back(preferences->property("helpContext").toInt());
      }
      // The blanks around the store name are dropped when it is stored.
      preferences->box("Store Name")->setText(" Sky High Kites ");
    });
    driver.Press(QMessageBox::Ok);  // no admin address yet: the dialog stays open on its box
    driver.Fill([](QDialog* dialog) {
      auto* preferences = static_cast<CatalogPreferencesDialog*>(dialog);
      QCOMPARE(preferences->tabs()->currentIndex(), 0);
      // The admin box must have the focus, unless the dialog is not the active window.
      QVERIFY(preferences->box("Admin Email")->hasFocus() || !preferences->isActiveWindow());
      preferences->box("Admin Email")->setText("owner@kites.test");
    });
    // This call stops at the preferences and does not start a generation.
    QVERIFY(!f.window->GenerateHtml(GenerationMode::kGenerate).started);
    QVERIFY(driver.done());
    QVERIFY2(driver.unexpected.empty(), driver.unexpected.empty() ? "" : driver.unexpected[0].c_str());
    // Two messages: the setup question and the refusal of the missing admin address.
    QCOMPARE(driver.messages.size(), size_t{2});
    QCOMPARE(driver.messages[1], std::string("You must supply a valid admin email address."));
    QCOMPARE(help_contexts, (std::vector<int>{2000, 3000, 4000, 5000, 6000}));
    const Preferences& record = f.app->catalog()->preferences();
    QVERIFY(record.Bool("Preferences Set"));
    QCOMPARE(record.Text("Store Name"), std::string("Sky High Kites"));
    QCOMPARE(record.Text("Admin Email"), std::string("owner@kites.test"));

    // Now the generation runs, for the store of the new name.
    QVERIFY(f.window->GenerateHtml(GenerationMode::kGenerate).result.ok());
    QVERIFY(Disk().IsRegularFile(f.program.work("site/index.htm")));
    // The log line names the catalog in quotes.
    QVERIFY(Disk().ReadFile(f.app->log().today_file())->find("catalog \" Sky High Kites \"") != std::string::npos);
  }

  // Choosing a theme in the dialog changes only its draft. Cancel must leave the open state's
  // theme directory and the record as they were.
  void AThemeChosenAndCancelledChangesNothing() {
    Fixture f;
    // A name with a leading blank and an ampersand is still its own directory.
    const std::string blue = f.program.MakeTheme(" Blue & Gold");
    // template.ini gives the theme a background of its own, so picking the theme shows a different
    // draft.
    Disk().WriteFileAtomically(blue + "template.ini", "[Color]\r\nbackground=0000FF\r\n");
    const std::string before = f.app->open_state().theme_directory;
    const std::vector<FieldValue> record_before = f.app->catalog()->preferences().row().fields();
    {
      // The dialog is handed the open state's theme directory through mutable_open_state, which
      // the check below compares after Cancel.
      CatalogPreferencesDialog dialog(f.app->platform(), *f.app->catalog(), f.ui, f.app->program_directory(),
                                      f.app->mutable_open_state().theme_directory, f.window.get());
      const int index = dialog.theme_list()->findText(" Blue & Gold");
      QVERIFY(index >= 0);
      dialog.theme_list()->setCurrentIndex(index);
      emit dialog.theme_list()->activated(index);
      // The dialog shows the theme's look...
      QCOMPARE(dialog.draft().Int("Color Background"), std::int64_t{0xFF0000});  // blue, as a colour number
      // The dialog is rejected here and destroyed at the end of this scope, before the checks.
      dialog.reject();
    }
    // ...and Cancel drops it.
    QCOMPARE(f.app->open_state().theme_directory, before);
    QVERIFY(before != blue);
    QVERIFY(f.app->catalog()->preferences().row().fields() == record_before);
  }

  void GlobalOptionsAreAddedRenamedAndDeletedInTheirDialog() {
    Fixture f;
    {
      // The menu command opens the dialog.
      DialogDriver driver;
      // Accept only checks that the menu command opens the dialog titled Product Options.
      driver.Accept();
      Trigger(f.window.get(), "&Tools", "Maintain Global Options...");
      QVERIFY(driver.done());
      QCOMPARE(driver.accepted, std::vector<std::string>{"Product Options"});
    }
    // A dialog built directly, with a runner that just calls each command and returns its result.
    GlobalOptionsDialog dialog(
        *f.app->catalog(), f.ui, [](const std::function<EditResult()>& command) { return command(); }, f.window.get());
    // With no options, delete and rename are off.
    QVERIFY(!dialog.delete_button()->isEnabled() && !dialog.rename_button()->isEnabled());
    DialogDriver driver;
    driver.Enter("Size");
    dialog.add_button()->click();
    driver.Enter("Colour");
    dialog.add_button()->click();
    QCOMPARE(dialog.list()->count(), 2);
    QCOMPARE(dialog.list()->currentItem()->text(), QString("Colour"));  // the added one is selected
    driver.Enter("Hue");
    dialog.rename_button()->click();
    QVERIFY(driver.done());
    QCOMPARE(driver.accepted, (std::vector<std::string>{"Add New Option", "Add New Option", "Rename Option"}));
    // Colour, renamed to Hue, sorts before Size, so it is first.
    QCOMPARE(dialog.list()->item(0)->text(), QString("Hue"));
    dialog.delete_button()->click();  // answered with its default, No
    QCOMPARE(dialog.list()->count(), 2);
    QCOMPARE(f.ui.answered.back().title, std::string("Delete Option?"));
  }

  // Size exists globally, so the add dialog opens on it. Values are given as text lines of the
  // form value | difference.
  void AnItemsOptionsAreAddedEditedAndDeletedFromItsTab() {
    Fixture f;
    f.app->catalog()->Insert(kOptionsAvailableTable, {{"Option", Value("Size")}});
    f.ui.answer_with_defaults = false;
    const auto values = [&] {
      std::vector<QString> texts;
      for (int i = 0; i < f.window->option_values(0)->count(); ++i)
        texts.push_back(f.window->option_values(0)->itemText(i));
      return texts;
    };
    DialogDriver driver;
    driver.Fill([](QDialog* dialog) {
      auto* options = static_cast<ItemOptionsDialog*>(dialog);
      QCOMPARE(options->names()->currentText(), QString("Size"));
      options->box()->setPlainText("Small\nLarge | 3.00");
    });
    f.window->add_option_button()->click();
    QVERIFY(driver.done());
    // Small has no difference and shows plain; Large shows $3.00.
    QCOMPARE(values(), (std::vector<QString>{"Small", "Large ($3.00)"}));

    driver.Fill([](QDialog* dialog) {
      auto* options = static_cast<ItemOptionsDialog*>(dialog);
      // The edit dialog writes each difference back, Small as 0.00, with a line break after every
      // line.
      QCOMPARE(options->box()->toPlainText(), QString("Small | 0.00\nLarge | 3.00\n"));
      options->box()->setPlainText("Small | -1\nLarge | 1,000.00");
    });
    f.window->edit_option_button(0)->click();
    QVERIFY(driver.done());
    // -1 shows as -$1.00, and 1,000.00 keeps its separator.
    QCOMPARE(values(), (std::vector<QString>{"Small (-$1.00)", "Large ($1,000.00)"}));

    // Yes answers the delete question whose text is checked below.
    driver.Press(QMessageBox::Yes);
    f.window->delete_option_button(0)->click();
    QVERIFY(driver.done());
    QCOMPARE(driver.messages.back(),
             std::string("You are about to delete this option for this item. Are you sure you want to do this?"));
    QCOMPARE(f.window->option_values(0)->count(), 0);
    // With no values left, the add button is on again.
    QVERIFY(f.window->add_option_button()->isEnabled());
    QVERIFY(driver.unexpected.empty());
  }

  void AnOrderFieldAndAShippingRangeSetInTheirDialogsReachTheGeneratedStore() {
    Fixture f;
    const std::string site = f.program.work("site/");
    // Turns on ordering and shipping for a UNIX server, with the site paths pointing into the work
    // directory.
    f.app->catalog()->preferences().Set({{"Order Enabled", Value(true)},
                                         {"Server Type", Value("UNIX")},
                                         {"Server Script Name", Value("wareloom.cgi")},
                                         {"Server URL To Catalog CGI", Value("http://127.0.0.1/cgi-bin/")},
                                         {"Server URL To HTML", Value("http://127.0.0.1/")},
                                         {"Server Path To HTML", Value("/")},
                                         {"Publish Path To Catalog HTML", Value("/")},
                                         {"Server True Path To Cat HTML", Value(site)},
                                         {"Preferences Perl Path", Value("/usr/bin/perl")},
                                         {"Preferences Sendmail Path", Value("/usr/sbin/sendmail")},
                                         {"Order Email", Value("orders@kite.example")},
                                         {"Admin Email", Value("admin@kite.example")},
                                         {"Order Enable Shipping", Value(true)}});
    // The real order form template in place of the fixture's placeholder.
    QVERIFY(Disk().CopyFileAtomically(
        std::string(WARELOOM_SOURCE_DIR) + "/resources/templates/_default/initialorderform.dat",
        f.app->open_state().theme_directory + "initialorderform.dat"));
    f.ui.answer_with_defaults = false;
    DialogDriver driver;
    // Each WhenShown is set before the click that opens its dialog. The nested dialogs are
    // therefore answered from the inside out: field, form and options, then shipping value and
    // shipping.
    driver.Fill([](QDialog* preferences) {
      // Shopping Cart tab: Order Options... > Initial Order Form > Add.
      WhenShown<OrderingOptionsDialog>([](OrderingOptionsDialog& options) {
        WhenShown<OrderFormDialog>([](OrderFormDialog& form) {
          WhenShown<OrderFormFieldDialog>([](OrderFormFieldDialog& field) {
            field.name()->setText("Gift Note");
            field.accept();
          });
          form.add_button()->click();
          form.accept();
        });
        options.initial_button()->click();
        options.accept();
      });
      ButtonOf(preferences, "Order Options...")->click();
      // Shipping ... > Add, from 0 to 50 at 4.95.
      WhenShown<ShippingDialog>([](ShippingDialog& shipping) {
        WhenShown<ShippingValueDialog>([](ShippingValueDialog& value) {
          value.from()->setText("0");
          value.to()->setText("50");
          value.amount()->setText("4.95");
          value.accept();
        });
        shipping.add()->click();
        shipping.accept();
      });
      ButtonOf(preferences, "Shipping ...")->click();
    });
    // A refusal would leave the dialog open: the test fails instead of waiting.
    QTimer guard;
    // Fires once, 20 s after start, and closes whatever modal window is then active.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    guard.start(20000);
    f.window->CatalogPreferencesCommand();
    QVERIFY(driver.done());
    QCOMPARE(driver.accepted, std::vector<std::string>{"Catalog Preferences"});
    QVERIFY(driver.unexpected.empty());

    QVERIFY(f.window->GenerateHtml(GenerationMode::kGenerate).result.ok());
    const auto form = Disk().ReadFile(site + "initialorderform.htm");
    QVERIFY(form && form->find("Gift Note") != std::string::npos);
    // The field's name also appears in lower case with an underscore.
    QVERIFY(form->find("gift_note") != std::string::npos);
    const auto setup = Disk().ReadFile(site + "cgi-bin/wareloom.setup");
    // The range 0 to 50 at 4.95 is written as 0-50|||4.95 in the setup file.
    QVERIFY(setup && setup->find("\"0-50|||4.95\"") != std::string::npos);
  }

  void APageIsScannedFromTheChosenDeviceIntoTheItem() {
    // The scanner backend is declared before the fixture, so it outlives it.
    const testing::SaneTestBackend scanner("mode Color\n");
    Fixture f;
    SaneScanner sane;
    f.platform.set_scanner(sane);
    f.ui.answer_with_defaults = false;
    DialogDriver driver;
    driver.Fill([](QDialog* dialog) {
      auto* sources = static_cast<ScannerSourceDialog*>(dialog);
      // The backend offers two devices, and choosing row 1 saves test:1.
      QCOMPARE(sources->list()->count(), 2);
      sources->list()->setCurrentRow(1);
    });
    TriggerImage(f.window.get(), "Select TWAIN Source...");
    QVERIFY(driver.done());
    QCOMPARE(f.app->settings().scanner_device, std::string("test:1"));

    // The progress window closes itself when the page is in; a price being
    // typed is kept.
    f.window->price_box()->selectAll();
    QTest::keyClicks(f.window->price_box(), "12.5");
    TriggerImage(f.window.get(), "Aquire From Scanner or Digital Camera...");
    // The box shows the typed price in currency form, so it was read before the scan.
    QCOMPARE(f.window->price_box()->text(), QString("$12.50"));
    const Value photo = f.app->catalog()
                            ->Select(kProductsTable, {{"Counter", Value(f.window->state().item_counter)}})
                            .front()
                            .Get("Photo");
    QVERIFY(photo.is_blob());
    // The scanned page is stored as a 20 by 10 picture, and its file name in panel 3 follows the
    // item counter.
    QCOMPARE(imaging::Photo(photo.AsBlob()).PixelSize(), (std::optional<imaging::Size>(imaging::Size{20, 10})));
    QVERIFY(ImageCommandEnabled(f.window.get(), "Delete Image"));
    QCOMPARE(f.window->StatusPanel(3), QString("item%1.jpg").arg(f.window->state().item_counter));
    QVERIFY(driver.unexpected.empty());
  }

  // A backup reopens the catalog in a new window. The image properties window and its place must
  // survive that and reach the settings file on shutdown.
  void ImagePropertiesComesBackInItsPlaceWithTheNextCatalogAndTheNextStart() {
    RunningProgram p;
    p.gui->window()->OpenImageProperties();
    p.gui->window()->image_properties()->move(30, 40);
    DialogDriver driver;
    driver.Accept();
    p.Trigger("&Tools", "&Backup Catalog...");  // reopens the catalog in a new window
    QVERIFY(driver.done());
    QVERIFY(p.gui->window()->image_properties_open());
    // Same position after the window was rebuilt.
    QCOMPARE(p.gui->window()->image_properties()->pos(), QPoint(30, 40));
    // The shutdown steps of closing the window (closing it would also end the
    // test's event loops).
    p.gui->app().CloseMainWindow();
    QVERIFY(!p.gui->window()->image_properties_open());
    const auto settings = Disk().ReadFile(p.program.settings_path());
    // Shutdown writes that the window was open, and its x position.
    QVERIFY(settings && settings->find("DisplayImageProperties=True") != std::string::npos);
    QVERIFY(settings->find("ImagePropertiesX=30") != std::string::npos);
  }

  void PicturesComeInByTheMenuThePasteAndADropAndImagePropertiesFollows() {
    Fixture f;
    f.ui.answer_with_defaults = false;
    // Reads the current item's picture size from the catalog, or gives nullopt when no picture is
    // stored.
    const auto stored = [&]() -> std::optional<imaging::Size> {
      const Value photo = f.app->catalog()
                              ->Select(kProductsTable, {{"Counter", Value(f.window->state().item_counter)}})
                              .front()
                              .Get("Photo");
      if (!photo.is_blob()) return std::nullopt;
      return imaging::Photo(photo.AsBlob()).PixelSize();
    };
    // With no picture, Export is off.
    QVERIFY(!ImageCommandEnabled(f.window.get(), "Export Image..."));
    TriggerImage(f.window.get(), "Image Properties...");
    ImagePropertiesWindow* properties = f.window->image_properties();
    QVERIFY(properties != nullptr && properties->isVisible());
    QCOMPARE(properties->StoredText(), QString("No Image Defined"));
    QCOMPARE(properties->SavedText(), QString("No Image Found"));

    // From the file chooser; an upper-case name is taken as well.
    const std::string photo = f.program.work("PHOTO.JPG");
    testing::WritePicture(photo, 300, 200);
    DialogDriver driver;
    driver.ChooseFile(photo);
    TriggerImage(f.window.get(), "Import Image...");
    QVERIFY(driver.done());
    QCOMPARE(stored(), (imaging::Size{300, 200}));
    // The sizes are right-aligned in a fixed width.
    QCOMPARE(properties->WidthText(), QString("       300 pixels"));
    QCOMPARE(f.window->StatusPanel(3), QString("item%1.jpg").arg(f.window->state().item_counter));
    QVERIFY(ImageCommandEnabled(f.window.get(), "Export Image..."));
    QLabel* area = nullptr;
    for (QLabel* label : f.window->findChildren<QLabel*>()) {
      // Keeps the last visible label whose accessible name is Item image.
      if (label->accessibleName() == "Item image" && label->isVisible()) area = label;
    }
    QVERIFY(area != nullptr && !area->pixmap().isNull());

    // Pasted over a picture: the replace question first.
    QImage copied(120, 80, QImage::Format_RGB32);
    copied.fill(Qt::darkCyan);
    // A picture is already stored, so Paste asks to replace it first.
    QApplication::clipboard()->setImage(copied);
    driver.Press(QMessageBox::Yes);
    TriggerImage(f.window.get(), "Paste Image");
    QVERIFY(driver.done());
    QCOMPARE(driver.messages.back(), std::string("You are about to permanently replace the current image for this "
                                                 "record, are you sure you want to do this?"));
    QCOMPARE(stored(), (imaging::Size{120, 80}));
    QCOMPARE(properties->HeightText(), QString("       80 pixels"));

    // A picture file dropped on the image area; declining keeps the picture.
    const std::string dropped = f.program.work("dropped.png");
    testing::WritePicture(dropped, 90, 60);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    // The enter event must be accepted before the drop is sent, as in a real drag.
    const auto drop = [&] {
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(area, &enter);
      QVERIFY(enter.isAccepted());
      QDropEvent event(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(area, &event);
    };
    driver.Press(QMessageBox::No);
    drop();
    // The drop may answer on a later event turn, so the check waits.
    QTRY_VERIFY(driver.done());
    QCoreApplication::processEvents();
    QCOMPARE(stored(), (imaging::Size{120, 80}));
    driver.Press(QMessageBox::Yes);
    drop();
    // Yes replaces the picture; QTRY_COMPARE waits for the store.
    QTRY_COMPARE(stored(), (imaging::Size{90, 60}));

    // A file that is no picture: the message, and the picture stays.
    const std::string notes = f.program.work("notes.jpg");
    // Plain text under a .jpg name.
    Disk().WriteFileAtomically(notes, "shopping list", Flush::kNo);
    // The replace question comes before the file is read, so Yes and then Ok answer the question
    // and the error.
    driver.Press(QMessageBox::Yes);
    driver.ChooseFile(notes);
    driver.Press(QMessageBox::Ok);
    TriggerImage(f.window.get(), "Import Image...");
    QVERIFY(driver.done());
    QCOMPARE(driver.messages.back(), std::string("AddDeleteImage Error: '20009' - Invalid file format."));
    QCOMPARE(stored(), (imaging::Size{90, 60}));

    // Exported as JPEG.
    const std::string exported = f.program.work("kite.jpg");
    driver.ChooseFile(exported);
    TriggerImage(f.window.get(), "Export Image...");
    QVERIFY(driver.done());
    // The exported file keeps the 90 by 60 size of the dropped picture.
    QCOMPARE(imaging::Photo::FileSize(exported), (std::optional<imaging::Size>(imaging::Size{90, 60})));

    // Delete, then the window tells there is none.
    driver.Press(QMessageBox::Yes);
    TriggerImage(f.window.get(), "Delete Image");
    QVERIFY(driver.done());
    QVERIFY(!stored());
    // With the picture gone, the properties window clears its sizes.
    QCOMPARE(properties->StoredText(), QString("No Image Defined"));
    QCOMPARE(properties->WidthText(), QString());
    QVERIFY(!ImageCommandEnabled(f.window.get(), "Delete Image"));
    QCOMPARE(f.window->StatusPanel(3), QString());

    // Out of the way while another window has the focus, back after.
    QWidget other;
    other.show();
    // FollowFocus hides the properties window while another window has the focus, yet keeps it
    // counted as open.
    f.window->FollowFocus(other.windowHandle());
    QVERIFY(!properties->isVisible());
    QVERIFY(f.window->image_properties_open());
    f.window->FollowFocus(f.window->windowHandle());
    QVERIFY(properties->isVisible());
    properties->move(40, 50);
    // Choosing the command again closes the window and saves its last x position.
    TriggerImage(f.window.get(), "Image Properties...");
    QVERIFY(!properties->isVisible());
    QCOMPARE(f.app->settings().image_properties_x, properties->x());
    QVERIFY(driver.unexpected.empty());
  }

  // 0 days is refused and the setting stays 7. 7.6 is rounded to 8, which reaches the settings
  // file.
  void UserPreferencesRefuseZeroDaysAndRoundTheDays() {
    Fixture f;
    UserPreferencesDialog dialog(f.app->files(), f.app->settings(), f.app->settings_path(), f.ui, f.window.get());
    dialog.days()->setText("0");
    dialog.accept();
    QCOMPARE(f.ui.answered.size(), size_t{1});
    QCOMPARE(f.ui.answered[0].title, std::string("Improper value"));
    QCOMPARE(f.app->settings().auto_prune_log_days, 7);
    dialog.days()->setText("7.6");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.app->settings().auto_prune_log_days, 8);
    QVERIFY(Disk().ReadFile(f.app->settings_path())->find("AutoPruneLogDays=8") != std::string::npos);
  }

  void LogViewerShowsTheTailOfALongLog() {
    Fixture f;
    const std::string directory = f.app->log().directory();
    std::string text;
    while (text.size() <= 60000) text += "12/10/2026 10:00:00 - a line of the day's work\r\n";
    // Whole lines were added until the text passed 60000 bytes.
    Disk().WriteFileAtomically(directory + "cat12102026.log", text);
    LogSelectionDialog selection(Disk(), directory, f.window.get());
    QListWidget* list = selection.list();
    // The selection list is searched by the start of each entry's text, and that full text is
    // handed to the viewer.
    QList<QListWidgetItem*> found = list->findItems("cat12102026.log", Qt::MatchStartsWith);
    QCOMPARE(found.size(), qsizetype{1});
    LogViewer viewer(Disk(), directory, found[0]->text().toStdString(), &selection);
    QVERIFY(viewer.windowTitle().startsWith("Wareloom log for:  - "));
    // The viewer opens with a note that older entries need another editor and ends with its end
    // marker, so only the tail is shown.
    QVERIFY(viewer.text()->toPlainText().startsWith(
        "*****\nTo view previous of log entries, please use an external editor...\n"));
    QVERIFY(viewer.text()->toPlainText().endsWith("****\nEnd of log..."));
  }

  // New, Open and Save As, each run through its file chooser and questions in the driver's order.
  void FileCommandsRunToTheEndThroughTheirDialogs() {
    RunningProgram p;
    DialogDriver driver;
    const std::string other = p.program.MakeCatalog("other.qwl");
    Catalog::Open(other)->Insert(kCategoriesTable, {{"Category", Value("Old")}});

    // New: the open catalog is refused, an existing file is replaced only
    // after Yes, and a name in a directory opens as a new empty catalog.
    driver.ChooseFile(p.catalog_path);
    driver.Press(QMessageBox::Ok);
    driver.ChooseFile(other);
    driver.Press(QMessageBox::No);
    driver.ChooseFile(other);
    driver.Press(QMessageBox::Yes);
    driver.Dismiss();  // the new catalog asks for its first category
    // This one command uses up the queue in order: the open catalog chosen and refused with Ok,
    // then other chosen and declined with No, then other chosen again and accepted with Yes, and
    // finally the first-category prompt dismissed.
    p.Trigger("&File", "&New");
    QVERIFY(driver.done());
    QCOMPARE(driver.messages, (std::vector<std::string>{
                                  "You can not overwrite the currently open file",
                                  other + " already exists, are you sure you wish to overwrite this file, with a new "
                                          "empty catalog?",
                                  other + " already exists, are you sure you wish to overwrite this file, with a new "
                                          "empty catalog?",
                              }));
    QCOMPARE(p.gui->app().current_catalog_path, other);
    QVERIFY(p.gui->window()->windowTitle().endsWith(QString::fromStdString(other)));
    // other was overwritten by an empty catalog, so its Old category is gone.
    QCOMPARE(p.CategoryCount(), 0);

    // A name inside a newly made directory with a blank in its name.
    const std::string fresh = p.program.work("new shop/fresh.qwl");
    QVERIFY(Disk().MakeDirectory(p.program.work("new shop")));
    driver.ChooseFile(fresh);
    driver.Dismiss();
    p.Trigger("&File", "&New");
    QVERIFY(driver.done());
    QCOMPARE(p.gui->app().current_catalog_path, fresh);
    QVERIFY(Disk().IsRegularFile(fresh));

    // Open: another catalog opens; the open one again changes nothing.
    driver.ChooseFile(p.catalog_path);
    p.Trigger("&File", "&Open...");
    QVERIFY(driver.done());
    QCOMPARE(p.gui->app().current_catalog_path, p.catalog_path);
    QCOMPARE(p.CategoryCount(), 1);
    MainWindow* window = p.gui->window();
    driver.ChooseFile(p.catalog_path);
    p.Trigger("&File", "&Open...");
    QVERIFY(driver.done());
    // Opening the catalog that is already open keeps the same window.
    QCOMPARE(p.gui->window(), window);

    // Save As: the catalog goes on in the new file.
    const std::string copy = p.program.work("copy.qwl");
    driver.ChooseFile(copy);
    p.Trigger("&File", "Save &As...");
    QVERIFY(driver.done());
    // After Save As the program works on copy.qwl.
    QCOMPARE(p.gui->app().current_catalog_path, copy);
    QVERIFY(p.gui->window()->windowTitle().endsWith(QString::fromStdString(copy)));
    QCOMPARE(p.CategoryCount(), 1);
    QCOMPARE(driver.unexpected, std::vector<std::string>{});
  }

  // Cancelling this import's file chooser still sets Preferences force item page update to true,
  // and shows no message.
  void ImportAfterCancelStillMarksTheItemPages() {
    RunningProgram p;
    DialogDriver driver;
    Catalog* catalog = p.gui->app().catalog();
    catalog->preferences().Set("Preferences force item page update", Value(false));
    driver.CancelFileDialog();
    for (QAction* action : p.gui->window()->findChildren<QAction*>()) {
      if (action->text() == "Service Provider Configuration File...") action->trigger();
    }
    QVERIFY(driver.done());
    QVERIFY(catalog->preferences().Bool("Preferences force item page update"));
    QCOMPARE(driver.messages, std::vector<std::string>{});
    QCOMPARE(driver.unexpected, std::vector<std::string>{});
  }

  // A line typed with Return is stored with CRLF, shown with a bare newline, and written to the
  // page with BR before the CRLF.
  void TypedLineBreaksReachThePageAsSeparateLines() {
    Fixture f;
    // The shipped item page template, which shows the description.
    QVERIFY(Disk().CopyFileAtomically(std::string(WARELOOM_SOURCE_DIR) + "/resources/templates/_default/item.dat",
                                      f.program.program_directory() + "templates/_default/item.dat"));
    // Typed at the start, before the stored A kite.
    QTest::keyClicks(f.window->description_box(), "Red");
    QTest::keyClick(f.window->description_box(), Qt::Key_Return);
    QTest::keyClicks(f.window->description_box(), "Blue ");
    emit f.window->item_selector()->activated(2);  // Zephyr; Albatross is stored
    const Row albatross = f.app->catalog()->Select(kProductsTable, {{"Product Name", Value("Albatross")}})[0];
    QCOMPARE(albatross.Text("Description"), std::string("Red\r\nBlue A kite"));
    // Shown again with the window's own line ends.
    emit f.window->item_selector()->activated(0);
    QCOMPARE(f.window->description_box()->toPlainText(), QString("Red\nBlue A kite"));

    QVERIFY(f.window->GenerateHtml(GenerationMode::kGenerate).result.ok());
    const auto page =
        Disk().ReadFile(f.program.work("site/items/item" + std::to_string(albatross.Int("Counter")) + ".htm"));
    QVERIFY(page.has_value());
    QVERIFY2(page->find("Red<BR>\r\nBlue A kite") != std::string::npos, page->c_str());
  }

  // Execute makes the window the UI's progress target during the run and ignores close and Escape
  // while it runs. Afterwards it hides the window and puts the previous target back.
  void RunWindowRunsOnceAndStaysOpenUntilTheRunEnds() {
    QtUi ui;
    IdleTarget previous;
    ui.set_target(&previous);
    bool target_during_run = false, open_after_close = false, open_after_escape = false;
    ProbeRunWindow window(ui, [&](ProbeRunWindow& self) {
      target_during_run = ui.target() == &self;
      ui.SetProgress(40);
      ui.SetStatus("Halfway");
      self.close();
      // Read inside the run, where close and Escape did not hide the window.
      open_after_close = self.isVisible();
      QTest::keyClick(&self, Qt::Key_Escape);
      open_after_escape = self.isVisible();
    });
    window.Execute();
    QCOMPARE(window.runs, 1);
    QVERIFY(target_during_run);
    QCOMPARE(window.progress, std::vector<int>{40});
    QCOMPARE(window.statuses, std::vector<QString>{"Halfway"});
    QVERIFY(open_after_close);
    QVERIFY(open_after_escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(ui.target(), static_cast<ProgressTarget*>(&previous));
    // Shown again, it does not run again, and closes as any window.
    window.show();
    // Two event turns give anything queued by show a chance to start a run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(window.runs, 1);
    QVERIFY(!window.RefuseClose(&window));
    QVERIFY(window.close());
  }

  // An exception from the run leaves Execute only after the window is hidden and the previous
  // target restored.
  void RunWindowHandsAFailureOnAfterItCloses() {
    QtUi ui;
    IdleTarget previous;
    ui.set_target(&previous);
    ProbeRunWindow window(ui, [](ProbeRunWindow&) { throw std::runtime_error("disk gone"); });
    bool thrown = false;
    try {
      window.Execute();
    } catch (const std::runtime_error& error) {
      thrown = std::string(error.what()) == "disk gone";
    }
    QVERIFY(thrown);
    QVERIFY(!window.isVisible());
    QCOMPARE(ui.target(), static_cast<ProgressTarget*>(&previous));
  }

  // The backup asks through a Compact Database dialog, writes the file at BackupPath and reopens
  // the catalog in a new window.
  void BackupRunsBehindItsStatusWindow() {
    RunningProgram p;
    DialogDriver driver;
    driver.Accept();
    p.Trigger("&Tools", "&Backup Catalog...");
    QVERIFY(driver.done());
    QCOMPARE(driver.accepted, std::vector<std::string>{"Compact Database"});
    QCOMPARE(driver.unexpected, std::vector<std::string>{});
    QVERIFY(Disk().IsRegularFile(BackupPath(p.catalog_path)));
    // The catalog is open again in a new window, and progress goes nowhere.
    QCOMPARE(p.gui->app().current_catalog_path, p.catalog_path);
    QCOMPARE(p.CategoryCount(), 1);
    // After the run, the UI has no progress target.
    QCOMPARE(p.gui->ui().target(), nullptr);
  }

  void GenerationRunsToTheEndAndCancelStopsIt() {
    {
      Fixture f;
      // A plain run on three Deltas items writes the storefront and the item pages.
      const GenerateCommandResult generated = f.window->GenerateHtml(GenerationMode::kGenerate);
      QVERIFY(generated.started && generated.result.ok());
      QVERIFY(Disk().IsRegularFile(f.program.work("site/index.htm")));
      QVERIFY(Disk().IsRegularFile(f.program.work("site/items/item1.htm")));
    }
    // 400 Deltas items give the run enough pages that it is still going when the poll clicks
    // Cancel.
    Fixture f(400);
    // Cancel as soon as the run shows progress.
    QTimer poll;
    bool clicked = false;
    // Every 1 ms the poll looks for an active modal GenerationDialog; the first one seen gets one
    // Cancel click, and clicked stops any second click.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<GenerationDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || clicked) return;
      clicked = true;
      QTest::mouseClick(dialog->cancel_button(), Qt::LeftButton);
    });
    poll.start(1);
    QVERIFY(f.window->GenerateHtml(GenerationMode::kGenerate).result.cancelled);
    QVERIFY(clicked);
    QVERIFY(!Disk().IsRegularFile(f.program.work("site/index.htm")));  // the storefront is written last
  }
};

}  // namespace wareloom

int main(int argc, char** argv) {
  // The slots run under GuardedApplication.
  return wareloom::testing::RunQtTest<wareloom::GuiTest, wareloom::GuardedApplication>(argc, argv);
}

#include "main_window_test.moc"
