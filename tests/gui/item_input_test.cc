// What the user types into the item tabs and the item options dialog under
// Qt's offscreen platform: nothing typed is lost or stored as something else,
// and the keyboard goes where the user expects. The reading rules themselves
// are tested in the core.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/application.h"
#include "core/catalog/schema.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"
#include "gui/guarded_application.h"
#include "gui/item_options_dialog.h"
#include "gui/main_window.h"
#include "gui/name_dialog.h"
#include "gui/properties_dialog.h"
#include "gui/qt_ui.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/disk.h"
#include "tests/support/program_fixture.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;

// A catalog without global options holding one item, Delta (price 10), shown
// in an active main window.
struct Fixture {
  // One category, no sub category and one item. Questions are answered with their defaults and
  // kept in ui.answered, and the window is built on Application directly rather than through
  // GuiApp.
  Fixture() {
    catalog_path = program.MakeCatalog("shop.qwl");
    {
      auto catalog = Catalog::Open(catalog_path);
      catalog->preferences().Set({{"Preferences Set", Value(true)},
                                  {"HTML File", Value(program.work("site/index.htm"))},
                                  {"International Weight Units", Value("Kg")}});
      catalog->Insert(kCategoriesTable, {{"Category", Value("Kites")}});
      catalog->Insert(kProductsTable,
                      {{"Category", Value("Kites")}, {"Product Name", Value("Delta")}, {"Price", Value(10.0)}});
    }
    Disk().WriteFileAtomically(program.settings_path(), "[General Info]\r\nDontShowSplash=True\r\n");
    Disk().CopyFileAtomically(std::string(WARELOOM_SOURCE_DIR) + "/resources/loomlogo.dat",
                              program.program_directory() + "loomlogo.dat");
    ui.answer_with_defaults = true;
    app = std::make_unique<Application>(ui, platform.platform(), program.program_directory(), program.settings_path());
    // A true result from StartUp means the catalog did not open.
    if (app->StartUp(true, catalog_path)) QFAIL("the catalog did not open");
    // The third argument receives a function and drops it without calling it.
    window = std::make_unique<MainWindow>(*app, ui, [](std::function<std::optional<int>()>) {});
    window->Place();
    window->show();
    window->activateWindow();
    // Keyboard focus and Tab handling need an active window, so the fixture waits for it before
    // calling Activate.
    if (!QTest::qWaitForWindowActive(window.get())) QFAIL("the main window did not become active");
    window->Activate();
  }

  // Reads the row anew from the catalog on each call; front needs the item to exist.
  Row Delta() { return app->catalog()->Select(kProductsTable, {{"Product Name", Value("Delta")}}).front(); }

  // Types `text` over what the price box holds and leaves the box with Tab.
  void TypePrice(const char* text) {
    window->price_box()->setFocus();
    // Selecting all first makes the typed text replace the shown price rather than join it.
    window->price_box()->selectAll();
    QTest::keyClicks(window->price_box(), text);
    // Tab takes the focus out of the box, which is when the typed price is read; processEvents
    // lets the queued handling finish.
    QTest::keyClick(window->price_box(), Qt::Key_Tab);
    QCoreApplication::processEvents();
  }

  // Declared in build order: ui before the Application that holds it, and clock before platform.
  // window comes last, so it is destroyed before the Application it refers to.
  testing::ProgramFixture program;
  std::string catalog_path;
  QtUi ui;
  SystemClock clock;
  testing::TestPlatform platform{clock};
  std::unique_ptr<Application> app;
  std::unique_ptr<MainWindow> window;
};

}  // namespace

class ItemInputTest : public QObject {
  Q_OBJECT

 private slots:
  // With no global option yet, the dialog's name box is editable and empty, so the option is named
  // there and created when OK is pressed.
  void AnOptionNameIsTypedWhereTheOptionIsAdded() {
    Fixture f;
    QVERIFY(f.window->add_option_button()->isEnabled());
    bool shown = false;
    WhenShown<ItemOptionsDialog>([&](ItemOptionsDialog& dialog) {
      shown = true;
      // No global option yet: the name is typed.
      QVERIFY(dialog.names()->isEnabled());
      QVERIFY(dialog.names()->isEditable());
      QCOMPARE(dialog.names()->count(), 0);
      dialog.names()->setEditText("Size");
      // Each line is a value, optionally followed by | and a price difference. Large with +3.00
      // gets 3.0, and Small gets none.
      dialog.box()->setPlainText("Small\nLarge | +3.00");
      QVERIFY(dialog.ok_button()->isEnabled());
      QTest::mouseClick(dialog.ok_button(), Qt::LeftButton);
    });
    // The dialog opens inside this click, so the WhenShown callback runs and presses OK before the
    // click returns.
    QTest::mouseClick(f.window->add_option_button(), Qt::LeftButton);
    QVERIFY(shown);
    QVERIFY(f.ui.answered.empty());
    QCOMPARE(f.app->catalog()->Select(kOptionsAvailableTable, {}).size(), size_t{1});
    QCOMPARE(f.app->catalog()->Select(kOptionsAvailableTable, {})[0].Text("Option"), std::string("Size"));
    const auto values = f.app->catalog()->Select(kOptionsProductTable, {{"Option Value", Value("Large")}});
    QCOMPARE(values.size(), size_t{1});
    QCOMPARE(values[0].Double("Price Difference"), 3.0);
    // Index 0 is Small. Large shows its difference in the window's currency form.
    QCOMPARE(f.window->option_values(0)->itemText(1), QString("Large ($3.00)"));
  }

  // A decimal comma is refused. The result is one Invalid Number message, the box set back to the
  // stored 10 in currency form, and the focus kept in the box.
  void APriceWithADecimalCommaIsRefusedAndTheOldValueKept() {
    Fixture f;
    f.TypePrice("12,50");
    QCOMPARE(f.ui.answered.size(), size_t{1});
    QCOMPARE(f.ui.answered[0].title, std::string("Invalid Number"));
    QVERIFY(f.ui.answered[0].text.find("The Price \"12,50\"") == 0);
    QCOMPARE(f.window->price_box()->text(), QString("$10.00"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.window->price_box()));
    // The refused text is gone, so storing keeps 10 and tells nothing more.
    QVERIFY(f.window->StoreCurrentItem());
    QCOMPARE(f.Delta().Double("Price"), 10.0);
    QCOMPARE(f.ui.answered.size(), size_t{1});  // told once

    // A price that reads is stored, "+" and thousands and all.
    f.TypePrice("+1,234.50");
    QVERIFY(f.window->StoreCurrentItem());
    QCOMPARE(f.Delta().Double("Price"), 1234.5);
    QCOMPARE(f.ui.answered.size(), size_t{1});
  }

  // Without a Tab the box keeps the focus, so the typed text is first read when the item is
  // stored.
  void ARefusedPriceLeftWithoutTabIsToldBeforeTheItemIsLeft() {
    Fixture f;
    f.window->price_box()->setFocus();
    f.window->price_box()->selectAll();
    QTest::keyClicks(f.window->price_box(), "cheap");
    // A menu command stores the record without the box losing the focus.
    QVERIFY(!f.window->StoreCurrentItem());
    QCOMPARE(f.ui.answered.size(), size_t{1});
    QCOMPARE(f.ui.answered[0].title, std::string("Invalid Number"));
    QCOMPARE(f.window->price_box()->text(), QString("$10.00"));
    // The refusal reset the box, so the next store succeeds with the old price.
    QVERIFY(f.window->StoreCurrentItem());
    QCOMPARE(f.Delta().Double("Price"), 10.0);
  }

  // Tab moves the focus and types nothing, which leaves Changed false. Ctrl+Tab stays in the box
  // and types a tab, which marks the item Changed.
  void TabLeavesTheFullDescriptionAndCtrlTabTypesATab() {
    Fixture f;
    QPlainTextEdit* description = f.window->description_box();
    description->setFocus();
    QTest::keyClick(description, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != description);
    QCOMPARE(description->toPlainText(), QString());
    QVERIFY(f.window->StoreCurrentItem());
    QVERIFY(!f.Delta().Bool("Changed"));

    description->setFocus();
    QTest::keyClick(description, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(description));
    QCOMPARE(description->toPlainText(), QString("\t"));
    QVERIFY(f.window->StoreCurrentItem());
    QVERIFY(f.Delta().Bool("Changed"));
  }

  // The dialog stands alone. Its callback copies what the dialog hands it and asks to close.
  void TabLeavesThePropertiesBoxesAndCtrlTabTypesATab() {
    LevelProperties stored;
    PropertiesDialog dialog(
        "Kites", false, stored,
        [&](const LevelProperties& properties) {
          stored = properties;
          return EditResult{.close = true};
        },
        nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    for (QPlainTextEdit* box : {dialog.description_box(), dialog.welcome_box()}) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Tab);
      QVERIFY(QApplication::focusWidget() != box);
      // keyClick sends straight to the box, so Ctrl+Tab reaches it even though the focus has left.
      QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    }
    // Accepting hands the properties to the callback, so stored then holds the text of both boxes.
    dialog.accept();
    QCOMPARE(stored.description, std::string("\t"));
    QCOMPARE(stored.welcome, std::string("\t"));
  }

  // Walks the Tab chain from the category list and checks that no tool button is on it while the
  // price box is.
  void TheToolbarIsNotInTheTabChainAndTheListsHaveNames() {
    Fixture f;
    f.window->categories()->setFocus();
    std::vector<QWidget*> reached;
    // Stops when the focus comes back to the first widget reached, or after 60 steps if the chain
    // never closes.
    for (int i = 0; i < 60 && (reached.empty() || QApplication::focusWidget() != reached.front()); ++i) {
      reached.push_back(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget* widget : reached) {
      QVERIFY2(qobject_cast<QToolButton*>(widget) == nullptr, qPrintable(widget->accessibleName()));
    }
    QVERIFY(std::find(reached.begin(), reached.end(), f.window->price_box()) != reached.end());
    QCOMPARE(f.window->categories()->accessibleName(), QString("Categories"));
    QCOMPARE(f.window->sub_categories()->accessibleName(), QString("Sub Categories"));
  }

  void TheFocusReturnsToItsControlAfterADialog() {
    Fixture f;
    f.window->price_box()->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.window->price_box()));
    // While the dialog is up the window's controls are disabled and enabled
    // again, as a refresh that empties the item list does: Qt moves the
    // window's focus along the chain, off the box.
    WhenShown<NameDialog>([&f](NameDialog& dialog) {
      // Disabling and enabling the box moves the window's focus off it, as the next line checks.
      f.window->price_box()->setEnabled(false);
      f.window->price_box()->setEnabled(true);
      QVERIFY(f.window->focusWidget() != f.window->price_box());
      // The name Box is entered and the dialog accepted, which adds the item; the selector shows
      // names with a trailing blank.
      dialog.box()->setText("Box");
      dialog.accept();
    });
    f.window->edits().AddItemCommand();
    QCOMPARE(f.window->item_selector()->currentText(), QString("Box "));
    // Activating the window again is what must bring the focus back to the price box.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.window->price_box()));
  }
};

}  // namespace wareloom

int main(int argc, char** argv) {
  // The slots run under GuardedApplication.
  return wareloom::testing::RunQtTest<wareloom::ItemInputTest, wareloom::GuardedApplication>(argc, argv);
}

#include "item_input_test.moc"
