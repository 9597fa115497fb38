// What a merchant meets in the first hour, in the windowed program under Qt's
// offscreen platform: a new catalog made from a bare name, a picture exported,
// the preferences looked at and cancelled, a wrong file opened, a generation.
#include <QLabel>
#include <QTest>

#include "core/catalog/schema.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"
#include "core/platform/vips.h"
#include "core/preferences/settings.h"
#include "gui/catalog_preferences_dialog.h"
#include "gui/guarded_application.h"
#include "gui/gui_app.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/disk.h"
#include "tests/support/pictures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;

// The windowed program on a catalog with one item that has a picture, as
// started from the command line.
struct RunningProgram {
  // Builds and fills the catalog inside an inner scope, so that catalog handle is gone before
  // GuiApp opens the same file.
  RunningProgram() {
    catalog_path = program.MakeCatalog("shop.qwl");
    {
      auto catalog = Catalog::Open(catalog_path);
      // Preferences Set is true and the HTML file lies under the work directory, so a generation
      // writes into the test's own tree.
      catalog->preferences().Set({{"Preferences Set", Value(true)},
                                  {"HTML File", Value(program.work("site/index.htm"))},
                                  {"Store Name", Value("Kite Shop")},
                                  // A look of the catalog's own, unlike its theme's.
                                  {"Color Background", Value(12345)},
                                  {"Margin Use Top", Value(true)},
                                  {"Margin Top", Value(30)},
                                  {"Images GoTop", Value("/elsewhere/up.gif")}});
      catalog->Insert(kCategoriesTable, {{"Category", Value("Kites")}});
      catalog->Insert(kSubCategoriesTable, {{"Category", Value("Kites")}, {"Sub Category", Value("Deltas")}});
      catalog->Insert(kProductsTable, {{"Category", Value("Kites")},
                                       {"Sub Category", Value("Deltas")},
                                       {"Product Name", Value("Zephyr")},
                                       {"Price", Value(10.0)},
                                       {"Photo", Value(testing::JpegPhoto(90, 60))}});
    }
    // The settings file, in CRLF INI form, exists before GuiApp is constructed with its path.
    Disk().WriteFileAtomically(program.settings_path(), "[General Info]\r\nDontShowSplash=True\r\n");
    // GuiApp is given program_directory, and the logo resource from the source tree is copied
    // there before it starts.
    Disk().CopyFileAtomically(std::string(WARELOOM_SOURCE_DIR) + "/resources/loomlogo.dat",
                              program.program_directory() + "loomlogo.dat");
    gui = std::make_unique<GuiApp>(platform.platform(), program.program_directory(), program.settings_path());
    // A true result from Start is taken as the catalog failing to open.
    if (gui->Start(catalog_path)) QFAIL("the catalog did not open");
    // Runs the events queued during startup before any test acts on the window.
    QCoreApplication::processEvents();
  }

  // gui->window() is looked up on every call, so a command goes to whatever main window is
  // current.
  void Trigger(const QString& menu, const QString& caption) { wareloom::Trigger(gui->window(), menu, caption); }

  // Chooses a command by its caption wherever its menu is.
  void TriggerAnywhere(const QString& caption) {
    // Takes the first action anywhere under the window whose text matches. A disabled match fails
    // the test rather than being skipped.
    for (QAction* action : gui->window()->findChildren<QAction*>()) {
      if (action->text() != caption) continue;
      QVERIFY2(action->isEnabled(), qPrintable(caption + " is disabled"));
      action->trigger();
      // Lets the work the action queued run before the caller checks its effects.
      QCoreApplication::processEvents();
      return;
    }
    QFAIL(qPrintable("no command " + caption));
  }

  // Members are built in declaration order, so the clock exists before the platform constructed
  // from it. gui is declared last, so it is destroyed first, while the platform and the program
  // directories still exist.
  testing::ProgramFixture program;
  SystemClock clock;
  testing::TestPlatform platform{clock};
  std::string catalog_path;
  std::unique_ptr<GuiApp> gui;
};

class FirstHourTest : public QObject {
  Q_OBJECT

 private slots:
  // The driver holds its answers in the order the dialogs will ask: the file name without an
  // extension, then the name of the first category.
  void NewAddsTheCatalogExtensionAndAsksForTheFirstCategory() {
    RunningProgram p;
    DialogDriver driver;
    driver.ChooseFile(p.program.work("Kite Corner"));
    driver.Enter("Sails");  // the first category, as at a first start
    p.Trigger("&File", "&New");
    QVERIFY(driver.done());
    // The chosen name gains the .qwl extension, and no file under the bare name is made.
    const std::string made = p.program.work("Kite Corner.qwl");
    QCOMPARE(p.gui->app().current_catalog_path, made);
    QVERIFY(Disk().IsRegularFile(made));
    QVERIFY(!Disk().IsRegularFile(p.program.work("Kite Corner")));
    QCOMPARE(driver.accepted.size(), size_t{1});
    QCOMPARE(p.gui->window()->categories()->topLevelItemCount(), 1);
    // Remembered now, not only at a clean exit.
    QCOMPARE(LoadSettings(Disk(), p.program.settings_path()).last_open_file, made);
    QCOMPARE(driver.unexpected, std::vector<std::string>{});
  }

  // The export name has no extension. The file comes out as kite.jpg, with the same 90 by 60 size
  // as the photo the constructor stored.
  void ExportAddsJpgAndTellsAFileItCouldNotWrite() {
    RunningProgram p;
    DialogDriver driver;
    driver.ChooseFile(p.program.work("kite"));
    p.TriggerAnywhere("Export Image...");
    QVERIFY(driver.done());
    QCOMPARE(imaging::Photo::FileSize(p.program.work("kite.jpg")),
             (std::optional<imaging::Size>(imaging::Size{90, 60})));
    QVERIFY(!Disk().IsRegularFile(p.program.work("kite")));

    // A file where the folder should be: nothing can be written there.
    QVERIFY(Disk().WriteFileAtomically(p.program.work("blocker"), "in the way"));
    // blocker is a regular file, so this path runs through a non-directory and the write must
    // fail.
    const std::string unwritable = p.program.work("blocker/kite.jpg");
    driver.ChooseFile(unwritable);
    // The failure message is answered with Ok; messages keeps its text for the check below.
    driver.Press(QMessageBox::Ok);
    p.TriggerAnywhere("Export Image...");
    QVERIFY(driver.done());
    QCOMPARE(driver.messages.size(), size_t{1});
    QVERIFY2(driver.messages[0].starts_with("The picture could not be written to " + unwritable + "."),
             driver.messages[0].c_str());
    QCOMPARE(driver.unexpected, std::vector<std::string>{});
  }

  // Dismissing the dialog must leave every field of the record, the theme directory and the file
  // as they were.
  void CatalogPreferencesOpenedAndCancelledLeaveTheRecordAsItWas() {
    RunningProgram p;
    Catalog& catalog = *p.gui->app().catalog();
    const std::vector<FieldValue> before = catalog.preferences().row().fields();
    const std::string theme = p.gui->app().open_state().theme_directory;
    DialogDriver driver;
    driver.Dismiss();
    p.Trigger("&Edit", "Catalog &Preferences...");
    QVERIFY(driver.done());
    QCOMPARE(driver.dismissed, std::vector<std::string>{"Catalog Preferences"});
    // The file still opens as a catalog after the dialog was dismissed.
    QVERIFY(Catalog::Open(p.catalog_path) != nullptr);
    QVERIFY(catalog.preferences().row().fields() == before);
    // These two values differ from the theme's own, so a dialog that wrote its theme's look back
    // would show here.
    QCOMPARE(catalog.preferences().Int("Color Background"), std::int64_t{12345});
    QCOMPARE(catalog.preferences().Text("Images GoTop"), std::string("/elsewhere/up.gif"));
    QCOMPARE(p.gui->app().open_state().theme_directory, theme);
    QCOMPARE(driver.unexpected, std::vector<std::string>{});
  }

  // The file carries the catalog extension but holds plain text.
  void OpeningAFileThatIsNoCatalogReturnsToTheOpenCatalog() {
    RunningProgram p;
    const std::string notes = p.program.work("notes.qwl");
    QVERIFY(Disk().WriteFileAtomically(notes, "shopping list: string, tape, tail ribbons"));
    DialogDriver driver;
    driver.ChooseFile(notes);
    driver.Press(QMessageBox::Ok);
    p.Trigger("&File", "&Open...");
    QVERIFY(driver.done());
    QCOMPARE(driver.messages, std::vector<std::string>{notes + " is not a Wareloom catalog."});
    // The path, the title and the category list still belong to the catalog opened at start.
    QCOMPARE(p.gui->app().current_catalog_path, p.catalog_path);
    QVERIFY(p.gui->window()->windowTitle().endsWith(QString::fromStdString(p.catalog_path)));
    QCOMPARE(p.gui->window()->categories()->topLevelItemCount(), 1);
    // The refused file is left untouched.
    QCOMPARE(Disk().ReadFile(notes).value_or(""), std::string("shopping list: string, tape, tail ribbons"));
    QCOMPARE(driver.unexpected, std::vector<std::string>{});
  }

  void TheStatusBarSaysTheGenerationFinished() {
    RunningProgram p;
    p.gui->app().catalog()->preferences().Set("Images GoTop", Value("gotop.gif"));  // the theme's own
    DialogDriver driver;
    // The completion line does not exist until a generation has run.
    QVERIFY(p.gui->window()->findChild<QLabel*>("generationCompletion") == nullptr);
    // GenerateHtml is called directly, so no menu or dialog stands between the test and the
    // result.
    QVERIFY(p.gui->window()->GenerateHtml(GenerationMode::kGenerate).result.ok());
    QCOMPARE(driver.unexpected, std::vector<std::string>{});
    auto* line = p.gui->window()->findChild<QLabel*>("generationCompletion");
    QVERIFY(line != nullptr);
    QVERIFY2(line->text().startsWith("Generated "), qPrintable(line->text()));
    QVERIFY(line->text().contains(" written, the rest unchanged) in "));
    QVERIFY(line->text().contains("Open storefront"));
    // The same event is written to the day's log file.
    const std::string log = Disk().ReadFile(p.gui->app().log().today_file()).value_or("");
    QVERIFY(log.find(" - Generated ") != std::string::npos);
  }
};

}  // namespace
}  // namespace wareloom

int main(int argc, char** argv) {
  // The slots run under GuardedApplication as the application type.
  return wareloom::testing::RunQtTest<wareloom::FirstHourTest, wareloom::GuardedApplication>(argc, argv);
}

#include "first_hour_test.moc"
