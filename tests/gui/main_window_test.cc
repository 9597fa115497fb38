// The windows' wiring under Qt's offscreen platform: the rules behind them are
// tested in the core; these catch a window that calls the wrong thing, or
// nothing.
#include "gui/main_window.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "core/catalog/schema.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"
#include "core/shell/application.h"
#include "core/shell/log.h"
#include "gui/dialogs.h"
#include "gui/qt_ui.h"
#include "tests/support/program_fixture.h"

namespace wareloom {
namespace {

using sql::Value;

// A program directory with one catalog open in a main window.
struct Fixture {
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
      for (int i = 0; i < items; ++i) {
        catalog->Insert(kProductsTable,
                        {{"Category", Value("Kites")},
                         {"Sub Category", Value("Deltas")},
                         {"Product Name", Value(i < 3 ? std::string(names[i]) : "Kite " + std::to_string(i))},
                         {"Price", Value(i < 3 ? prices[i] : 5.0 + i)},
                         {"Description", Value("A kite")}});
      }
    }
    WriteFileAtomically(program.settings_path(), "[General Info]\r\nDontShowSplash=True\r\n");
    CopyFileAtomically(std::string(WARELOOM_SOURCE_DIR) + "/resources/loomlogo.dat",
                       program.program_directory() + "loomlogo.dat");
    ui.answer_with_defaults = true;
    app = std::make_unique<Application>(ui, clock, program.program_directory(), program.settings_path());
    if (app->StartUp(true, catalog_path)) QFAIL("the catalog did not open");
    window = std::make_unique<MainWindow>(*app, ui, [](std::function<std::optional<int>()>) {});
    window->Place();
    window->show();
    window->Activate();
  }

  std::vector<QString> SelectorNames() const {
    std::vector<QString> names;
    for (int i = 0; i < window->item_selector()->count(); ++i) names.push_back(window->item_selector()->itemText(i));
    return names;
  }

  testing::ProgramFixture program;
  std::string catalog_path;
  QtUi ui;
  SystemClock clock;
  std::unique_ptr<Application> app;
  std::unique_ptr<MainWindow> window;
};

}  // namespace

class GuiTest : public QObject {
  Q_OBJECT

 private slots:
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
    QCOMPARE(f.window->StatusPanel(1), QString());
    QCOMPARE(f.window->StatusPanel(4), QString());
    QVERIFY(!f.window->tabs()->isEnabled());
    f.window->categories()->setCurrentItem(f.window->categories()->topLevelItem(0));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross "));
    QCOMPARE(f.window->StatusPanel(2), QString("item5.htm"));
    // Another sub category opens on its own first item, not on the row number left behind.
    emit f.window->item_selector()->activated(2);
    f.window->sub_categories()->setCurrentItem(f.window->sub_categories()->topLevelItem(1));
    QCOMPARE(f.window->state().sub_category, std::string("Boxes"));
    QCOMPARE(f.window->item_selector()->currentText(), QString("Box A "));
  }

  void SortChoiceReordersAndTheSameChoiceDoesNothing() {
    Fixture f;
    QCOMPARE(f.SelectorNames(), (std::vector<QString>{"Albatross ", "Mistral ", "Zephyr "}));
    const int fills = f.window->item_rows_filled();
    emit f.window->sort_choice()->activated(1);  // "Price"
    QCOMPARE(f.SelectorNames(), (std::vector<QString>{"Zephyr ", "Mistral ", "Albatross "}));
    QCOMPARE(f.window->item_rows_filled(), fills + 1);
    QCOMPARE(f.app->settings().order_by, 2);
    QCOMPARE(f.window->item_selector()->currentText(), QString("Albatross "));  // the item stays
    emit f.window->sort_choice()->activated(1);
    QCOMPARE(f.window->item_rows_filled(), fills + 1);
  }

  void AnEditedFieldIsStoredWhenAnotherItemIsChosen() {
    Fixture f;
    f.window->price_box()->selectAll();
    QTest::keyClicks(f.window->price_box(), "42.5");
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

  void UserPreferencesRefuseZeroDaysAndRoundTheDays() {
    Fixture f;
    UserPreferencesDialog dialog(f.app->settings(), f.app->settings_path(), f.ui, f.window.get());
    dialog.days()->setText("0");
    dialog.accept();
    QCOMPARE(f.ui.answered.size(), size_t{1});
    QCOMPARE(f.ui.answered[0].title, std::string("Improper value"));
    QCOMPARE(f.app->settings().auto_prune_log_days, 7);
    dialog.days()->setText("7.6");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.app->settings().auto_prune_log_days, 8);
    QVERIFY(ReadFile(f.app->settings_path())->find("AutoPruneLogDays=8") != std::string::npos);
  }

  void LogViewerShowsTheTailOfALongLog() {
    Fixture f;
    const std::string directory = f.app->log().directory();
    std::string text;
    while (text.size() <= 60000) text += "12/10/2026 10:00:00 - a line of the day's work\r\n";
    WriteFileAtomically(directory + "cat12102026.log", text);
    LogSelectionDialog selection(directory, f.window.get());
    QListWidget* list = selection.list();
    QList<QListWidgetItem*> found = list->findItems("cat12102026.log", Qt::MatchStartsWith);
    QCOMPARE(found.size(), qsizetype{1});
    LogViewer viewer(directory, found[0]->text().toStdString(), &selection);
    QVERIFY(viewer.windowTitle().startsWith("Wareloom log for:  - "));
    QVERIFY(viewer.text()->toPlainText().startsWith(
        "*****\nTo view previous of log entries, please use an external editor...\n"));
    QVERIFY(viewer.text()->toPlainText().endsWith("****\nEnd of log..."));
  }

  void GenerationRunsToTheEndAndCancelStopsIt() {
    {
      Fixture f;
      const GenerateCommandResult generated = f.window->GenerateHtml(GenerationMode::kGenerate);
      QVERIFY(generated.started && generated.result.ok());
      QVERIFY(IsRegularFile(f.program.work("site/index.htm")));
      QVERIFY(IsRegularFile(f.program.work("site/items/item1.htm")));
    }
    Fixture f(400);
    // Cancel as soon as the run shows progress.
    QTimer poll;
    bool clicked = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<GenerationDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || clicked) return;
      clicked = true;
      QTest::mouseClick(dialog->cancel_button(), Qt::LeftButton);
    });
    poll.start(1);
    QVERIFY(f.window->GenerateHtml(GenerationMode::kGenerate).result.cancelled);
    QVERIFY(clicked);
    QVERIFY(!IsRegularFile(f.program.work("site/index.htm")));  // the storefront is written last
  }
};

}  // namespace wareloom

int main(int argc, char** argv) {
  const wareloom::testing::TempDir home;
  ::setenv("WARELOOM_HOME", (home.path() + "program").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path() + "config").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  wareloom::GuiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
