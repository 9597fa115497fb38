// The dialogs the catalog preferences dialog opens, under Qt's offscreen
// platform: their rules are tested in the core; these check that each dialog
// shows the working copies, hands what was entered to its check, keeps the
// result only on a passing OK and puts the focus on a refused box.
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "gui/catalog_preferences_dialog.h"
#include "gui/category_page_preferences_dialog.h"
#include "gui/image_preferences_dialog.h"
#include "gui/initial_page_preferences_dialog.h"
#include "gui/item_page_preferences_dialog.h"
#include "gui/meta_tags_dialog.h"
#include "gui/qt_ui.h"
#include "gui/remote_publishing_dialog.h"
#include "gui/secure_server_dialog.h"
#include "gui/server_preferences_dialog.h"
#include "tests/support/preferences_draft.h"
#include "tests/support/program_fixture.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;

using testing::DraftOf;

using Opener = std::function<std::unique_ptr<PreferencesSubDialog>(PreferencesDraft&, Ui&)>;

template <typename Dialog>
Opener Opens() {
  return [](PreferencesDraft& draft, Ui& ui) { return std::make_unique<Dialog>(draft, ui, nullptr); };
}

Opener OpensInitialPage(bool ordering_on) {
  return [ordering_on](PreferencesDraft& draft, Ui& ui) {
    return std::make_unique<InitialPagePreferencesDialog>(draft, ordering_on, ui, nullptr);
  };
}

// Sets a dialog's controls, given as its own type.
template <typename Dialog>
std::function<void(PreferencesSubDialog&)> Enters(std::function<void(Dialog&)> enter) {
  // The dynamic_cast to a reference throws std::bad_cast if the opener built a different type from
  // the one named here, so a case that pairs the wrong opener and entry fails at once instead of
  // setting unrelated controls.
  return [enter](PreferencesSubDialog& dialog) { enter(dynamic_cast<Dialog&>(dialog)); };
}

// One dialog filled in with values its check accepts, and what OK keeps.
struct PassingCase {
  // Printed as the message of every QVERIFY2 so a failure names the case that broke.
  const char* name;
  Opener open;
  std::function<void(PreferencesSubDialog&)> enter;
  // Field and value pairs that draft.Get must return after OK; fields not listed here are not
  // checked.
  std::vector<FieldValue> kept;
};

// Built afresh on each call, so every test loops over its own copies. The expected values show
// what each check does to the input: a meta description's "\n" is kept as "\r\n", keywords and
// Windows paths lose their outer spaces, and Windows and secure paths get backslashes throughout
// plus a trailing one.
std::vector<PassingCase> PassingCases() {
  return {
      {"remote publishing",
       Opens<RemotePublishingDialog>(),
       Enters<RemotePublishingDialog>([](auto& d) {
         d.delete_unreferenced()->setChecked(true);
         d.update_changed()->setChecked(false);
         // Index 12 is expected to be kept as the value 12.
         d.tolerance()->setCurrentIndex(12);
         // Four hours with "later" is kept as +4; TimeZoneRoundTrip covers how the direction sets
         // the sign.
         d.time_zone()->setValue(4);
         d.direction()->setCurrentText("later");
       }),
       {{"publish delete unreferenced", Value(true)},
        {"publish update changed", Value(false)},
        {"publish tolerance", Value(12)},
        {"publish time zone offset", Value(4)}}},
      {"meta tags",
       Opens<MetaTagsDialog>(),
       Enters<MetaTagsDialog>([](auto& d) {
         // The plain "\n" typed here must come back as "\r\n" in the kept description.
         d.description()->setPlainText("Kites\nand strings");
         // The spaces on both ends are expected to be trimmed away.
         d.keywords()->setText(" kites, strings ");
       }),
       {{"Preferences META description", Value("Kites\r\nand strings")},
        {"Preferences META keywords", Value("kites, strings")}}},
      {"initial page as a list of no columns",
       OpensInitialPage(true),
       Enters<InitialPagePreferencesDialog>([](auto& d) {
         d.welcome()->setPlainText("Hello");
         d.display_format()->setCurrentText("List");
         // Zero columns passes here only because the format is List; the same zero with Table is a
         // refusal case below.
         d.columns()->setValue(0);
         d.category_description()->setChecked(true);
         d.search()->setChecked(true);
         d.statement()->setText("Find a kite:");
         // Checking the horizontal button is expected to store "Orientation Vertical" as false.
         d.horizontal()->setChecked(true);
       }),
       {{"Preferences Welcome Message", Value("Hello")},
        {"Preferences category display format", Value("List")},
        {"Preferences number of columns", Value(0)},
        {"Preferences storefront cat description", Value(true)},
        {"Preferences Display Search Form", Value(true)},
        {"Preferences Search Form Statement", Value("Find a kite:")},
        {"Preferences Search Form Orientation Vertical", Value(false)}}},
      {"category pages",
       Opens<CategoryPagePreferencesDialog>(),
       Enters<CategoryPagePreferencesDialog>([](auto& d) {
         d.display_format()->setCurrentText("Table");
         d.columns()->setValue(3);
         d.label_as_new()->setChecked(true);
         d.sku()->setChecked(true);
         d.thumbnails()->setChecked(true);
         d.thumbnail_height()->setValue(80);
         d.thumbnail_width()->setValue(120);
       }),
       {{"Preferences subcategory display format", Value("Table")},
        {"Preferences number of subcat columns", Value(3)},
        {"Preferences Auto Label As New", Value(true)},
        {"preferences display SKU On Category Pages", Value(true)},
        {"Preferences display thumbnail", Value(true)},
        {"Preferences item thumbnail max height", Value(80)},
        {"Preferences item thumbnail max width", Value(120)}}},
      {"item pages",
       Opens<ItemPagePreferencesDialog>(),
       Enters<ItemPagePreferencesDialog>([](auto& d) {
         d.weight()->setChecked(true);
         d.force_update()->setChecked(true);
         d.resample()->setChecked(true);
         d.image_height()->setValue(300);
         d.image_width()->setValue(450);
       }),
       {{"Preferences display weight", Value(true)},
        {"Preferences force item page update", Value(true)},
        {"Preferences resample item images", Value(true)},
        {"Preferences item image  max height", Value(300)},
        {"Preferences item image  max width", Value(450)}}},
      {"image",
       Opens<ImagePreferencesDialog>(),
       Enters<ImagePreferencesDialog>([](auto& d) {
         // The slider's lowest position must be kept as kBestStoreQuality.
         d.quality()->setValue(d.quality()->minimum());  // "High"
         d.resample()->setChecked(true);
         d.image_height()->setValue(500);
         d.image_width()->setValue(600);
       }),
       {{"Image Store Quality", Value(kBestStoreQuality)},
        {"Preferences resample imported images", Value(true)},
        {"Preferences import images max height", Value(500)},
        {"Preferences import images max width", Value(600)}}},
      {"windows server",
       Opens<ServerPreferencesDialog>(),
       Enters<ServerPreferencesDialog>([](auto& d) {
         d.server_type()->setCurrentText("Windows (NT,95,98)");
         d.script_name()->setCurrentText("wareloom.pl");
         // Only a trailing backslash is added: "d:\\inetpub\\catalog" becomes
         // "d:\\inetpub\\catalog\\".
         d.nt_catalog()->setText("d:\\inetpub\\catalog");
         // Trimmed, the forward slash turned into a backslash and a trailing one added: "
         // d:\\inetpub/cgi-bin " becomes "d:\\inetpub\\cgi-bin\\".
         d.nt_cgi()->setText(" d:\\inetpub/cgi-bin ");
       }),
       {{"Server Type", Value("Windows (NT,95,98)")},
        {"Server Script Name", Value("wareloom.pl")},
        {"server NT path to catalog", Value("d:\\inetpub\\catalog\\")},
        {"server NT path to CGI", Value("d:\\inetpub\\cgi-bin\\")}}},
      {"secure server",
       Opens<SecureServerDialog>(),
       Enters<SecureServerDialog>([](auto& d) {
         // A slashed path is kept with backslashes: "/secure/cgi" becomes "\\secure\\cgi\\".
         d.path()->setText("/secure/cgi");
         // The upper case "HTTPS" is accepted and left as typed; only a trailing "/" is added.
         d.url()->setText("HTTPS://shop.example.com/cgi");
       }),
       {{"Server Path To Secure CGI", Value("\\secure\\cgi\\")},
        {"Server URL To Secure CGI", Value("HTTPS://shop.example.com/cgi/")}}},
  };
}

// One dialog with a value its check refuses; `enter` returns the box that
// should get the focus.
struct RefusalCase {
  const char* name;
  Opener open;
  // Sets the refused value and returns the widget that must hold the focus after the refused OK.
  std::function<QWidget*(PreferencesSubDialog&)> enter;
  // The title of the one message the Ui must record for this refusal.
  std::string title;
};

template <typename Dialog>
std::function<QWidget*(PreferencesSubDialog&)> EntersRefused(std::function<QWidget*(Dialog&)> enter) {
  // Same checked cast as Enters, but hands back the box the entry returns.
  return [enter](PreferencesSubDialog& dialog) { return enter(dynamic_cast<Dialog&>(dialog)); };
}

std::vector<RefusalCase> RefusalCases() {
  return {
      {"keywords with a slash", Opens<MetaTagsDialog>(), EntersRefused<MetaTagsDialog>([](auto& d) -> QWidget* {
         // A slash in the keywords is refused with "Illegal Characters".
         d.keywords()->setText("kites/strings");
         return d.keywords();
       }),
       "Illegal Characters"},
      {"a table of no columns, from the other tab", OpensInitialPage(true),
       EntersRefused<InitialPagePreferencesDialog>([](auto& d) -> QWidget* {
         d.display_format()->setCurrentText("Table");
         d.columns()->setValue(0);
         // Switches away from the tab holding the column count, so the visibility check after OK
         // shows that the refusal brings that box back into view.
         d.tabs()->setCurrentIndex(1);
         return d.columns();
       }),
       "Invalid Setting"},
      {"thumbnails 40 pixels high", Opens<CategoryPagePreferencesDialog>(),
       EntersRefused<CategoryPagePreferencesDialog>([](auto& d) -> QWidget* {
         d.thumbnails()->setChecked(true);
         // Only the height of 40 is out of range; the width of 100 is in range, so the focus must
         // land on the height box.
         d.thumbnail_height()->setValue(40);
         d.thumbnail_width()->setValue(100);
         return d.thumbnail_height();
       }),
       "Invalid pixel specification"},
      {"a sub category table of 51 columns", Opens<CategoryPagePreferencesDialog>(),
       EntersRefused<CategoryPagePreferencesDialog>([](auto& d) -> QWidget* {
         // Both thumbnail sizes are set to 100 first so that the only refused value is the column
         // count of 51.
         d.thumbnail_height()->setValue(100);
         d.thumbnail_width()->setValue(100);
         d.display_format()->setCurrentText("Table");
         d.columns()->setValue(51);
         return d.columns();
       }),
       "Invalid Setting"},
      {"item images 601 pixels wide", Opens<ItemPagePreferencesDialog>(),
       EntersRefused<ItemPagePreferencesDialog>([](auto& d) -> QWidget* {
         d.resample()->setChecked(true);
         d.image_height()->setValue(300);
         // A width of 601 is refused, while 450 passes in the item pages passing case.
         d.image_width()->setValue(601);
         return d.image_width();
       }),
       "Invalid pixel specification"},
      {"imported images 99 pixels high", Opens<ImagePreferencesDialog>(),
       EntersRefused<ImagePreferencesDialog>([](auto& d) -> QWidget* {
         d.resample()->setChecked(true);
         // A height of 99 is refused, while 500 passes in the image passing case.
         d.image_height()->setValue(99);
         d.image_width()->setValue(300);
         return d.image_height();
       }),
       "Invalid pixel specification"},
      {"a Perl location without perl", Opens<ServerPreferencesDialog>(),
       EntersRefused<ServerPreferencesDialog>([](auto& d) -> QWidget* {
         d.server_type()->setCurrentText("UNIX");
         // With UNIX chosen, a Perl location whose text lacks "perl" is refused.
         d.perl()->setText("/usr/bin/python");
         return d.perl();
       }),
       "Incorrect Setting"},
      {"a secure address with http", Opens<SecureServerDialog>(),
       EntersRefused<SecureServerDialog>([](auto& d) -> QWidget* {
         d.path()->setText("/secure/");
         // "http" is refused here, while "HTTPS" passes in the secure server passing case.
         d.url()->setText("http://shop.example.com/");
         return d.url();
       }),
       "Incorrect Setting"},
  };
}

}  // namespace

class PreferencesDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each case gets its own fixture, draft and Ui, so values kept by one case cannot leak into the
  // next.
  void PassingOkKeepsTheValues() {
    for (const PassingCase& c : PassingCases()) {
      testing::ProgramFixture program;
      PreferencesDraft draft = DraftOf(program);
      QtUi ui;
      ui.answer_with_defaults = true;
      auto dialog = c.open(draft, ui);
      c.enter(*dialog);
      // accept() runs the dialog's check; a result of Accepted means the check passed and the
      // values were kept.
      dialog->accept();
      QVERIFY2(dialog->result() == QDialog::Accepted, c.name);
      // A passing OK must not have shown the user any message.
      QVERIFY2(ui.answered.empty(), c.name);
      for (const FieldValue& kept : c.kept) {
        // On failure the message names the field and the text the draft actually holds.
        QVERIFY2(
            draft.Get(kept.first) == kept.second,
            qPrintable(QString("%1: %2 holds \"%3\"").arg(c.name, Q(kept.first.name()), Q(draft.Text(kept.first)))));
      }
    }
  }

  // Enters the same values as the passing cases, but closes with Cancel; the draft's whole value
  // map must match the copy taken before the dialog opened.
  void CancelKeepsTheWorkingCopies() {
    for (const PassingCase& c : PassingCases()) {
      testing::ProgramFixture program;
      PreferencesDraft draft = DraftOf(program);
      // A copy taken before the dialog can write anything into the draft.
      const PreferencesDraft before = draft;
      QtUi ui;
      ui.answer_with_defaults = true;
      auto dialog = c.open(draft, ui);
      c.enter(*dialog);
      dialog->reject();
      QVERIFY2(dialog->result() == QDialog::Rejected, c.name);
      QVERIFY2(draft.values() == before.values(), c.name);
    }
  }

  // For each refusal case, OK must leave the dialog open, record one message with the case's
  // title, put the focus on the returned box, show that box and leave the draft untouched.
  void RefusedValueKeepsTheDialogOpenOnItsBox() {
    for (const RefusalCase& c : RefusalCases()) {
      testing::ProgramFixture program;
      PreferencesDraft draft = DraftOf(program);
      const PreferencesDraft before = draft;
      QtUi ui;
      ui.answer_with_defaults = true;
      auto dialog = c.open(draft, ui);
      QWidget* box = c.enter(*dialog);
      // Shown and active before OK, so the focus and visibility checks below see the dialog as it
      // would be on screen.
      dialog->show();
      dialog->activateWindow();
      QVERIFY2(QTest::qWaitForWindowActive(dialog.get()), c.name);
      dialog->accept();
      // A refused OK leaves the dialog visible and its result not Accepted.
      QVERIFY2(dialog->isVisible() && dialog->result() != QDialog::Accepted, c.name);
      QVERIFY2(ui.answered.size() == 1 && ui.answered[0].title == c.title, c.name);
      QVERIFY2(dialog->focusWidget() == box, c.name);
      QVERIFY2(box->isVisible(), c.name);  // on the tab shown
      QVERIFY2(draft.values() == before.values(), c.name);
    }
  }

  // Thumbnail sizes are still checked when thumbnails are switched off and their boxes are
  // disabled: a height of 40 is refused all the same.
  void ThumbnailsAreCheckedEvenWhenSwitchedOff() {
    testing::ProgramFixture program;
    PreferencesDraft draft = DraftOf(program);
    QtUi ui;
    ui.answer_with_defaults = true;
    CategoryPagePreferencesDialog dialog(draft, ui, nullptr);
    dialog.thumbnails()->setChecked(false);
    // Unchecking thumbnails disables both size boxes.
    QVERIFY(!dialog.thumbnail_height()->isEnabled() && !dialog.thumbnail_width()->isEnabled());
    dialog.thumbnail_height()->setValue(40);
    dialog.thumbnail_width()->setValue(100);
    dialog.accept();
    // The refused OK leaves the result at Rejected.
    QCOMPARE(dialog.result(), QDialog::Rejected);
    QCOMPARE(ui.answered.size(), size_t{1});
    dialog.thumbnails()->setChecked(true);
    // Checking thumbnails again enables both boxes.
    QVERIFY(dialog.thumbnail_height()->isEnabled() && dialog.thumbnail_width()->isEnabled());
  }

  // Each row gives the hours entered, the direction chosen and the signed value expected in the
  // draft. Only the direction sets the sign: -5 later is stored as 5, and 3 earlier as -3.
  void TimeZoneRoundTrip_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<bool>("later");
    QTest::addColumn<int>("stored");
    QTest::addRow("3 earlier") << 3 << false << -3;
    QTest::addRow("-3 earlier") << -3 << false << -3;
    QTest::addRow("3 later") << 3 << true << 3;
    QTest::addRow("-5 later") << -5 << true << 5;
    QTest::addRow("0 later") << 0 << true << 0;
  }

  void TimeZoneRoundTrip() {
    QFETCH(int, hours);
    QFETCH(bool, later);
    QFETCH(int, stored);
    testing::ProgramFixture program;
    PreferencesDraft draft = DraftOf(program);
    QtUi ui;
    ui.answer_with_defaults = true;
    {
      RemotePublishingDialog dialog(draft, ui, nullptr);
      dialog.time_zone()->setValue(hours);
      dialog.direction()->setCurrentText(later ? "later" : "earlier");
      dialog.accept();
    }
    QCOMPARE(draft.Int("publish time zone offset"), stored);
    // Opened again, the dialog shows the stored hours and keeps them on OK.
    RemotePublishingDialog again(draft, ui, nullptr);
    // The reopened dialog shows the signed value, for example -3.
    QCOMPARE(again.time_zone()->value(), stored);
    // Only a positive value reopens as "later", so a stored 0 reopens as "earlier" and still stays
    // 0 on OK.
    QCOMPARE(again.direction()->currentText(), QString(stored > 0 ? "later" : "earlier"));
    again.accept();
    QCOMPARE(draft.Int("publish time zone offset"), stored);
  }

  void RemotePublishingOpensWithTheStoredValues() {
    testing::ProgramFixture program;
    // The draft starts with stored tolerance and flags, and the dialog must show them when it
    // opens.
    PreferencesDraft draft = DraftOf(program, {{"Publish Tolerance", Value(9)},
                                               {"Publish Delete Unreferenced", Value(true)},
                                               {"Publish Update Changed", Value(false)}});
    QtUi ui;
    RemotePublishingDialog dialog(draft, ui, nullptr);
    QCOMPARE(dialog.tolerance()->currentText(), QString("9"));
    QVERIFY(dialog.delete_unreferenced()->isChecked());
    QVERIFY(!dialog.update_changed()->isChecked());
    // The tolerance box offers 16 choices.
    QCOMPARE(dialog.tolerance()->count(), 16);
  }

  // The server type enables exactly one of the two frames, both when the type is changed and when
  // the dialog opens on a stored type.
  void ServerTypeChoosesTheFrame() {
    testing::ProgramFixture program;
    QtUi ui;
    PreferencesDraft unix_draft = DraftOf(program);
    ServerPreferencesDialog dialog(unix_draft, ui, nullptr);
    // A default draft opens on UNIX.
    QCOMPARE(dialog.server_type()->currentText(), QString("UNIX"));
    QVERIFY(dialog.unix_frame()->isEnabled() && dialog.perl()->isEnabled());
    QVERIFY(!dialog.windows_frame()->isEnabled() && !dialog.nt_catalog()->isEnabled());
    dialog.server_type()->setCurrentText("Windows (NT,95,98)");
    QVERIFY(!dialog.unix_frame()->isEnabled() && !dialog.perl()->isEnabled());
    QVERIFY(dialog.windows_frame()->isEnabled() && dialog.nt_catalog()->isEnabled());
    dialog.server_type()->setCurrentText("UNIX");
    QVERIFY(dialog.unix_frame()->isEnabled() && !dialog.windows_frame()->isEnabled());

    // A second fixture, so the Windows draft does not share storage with the first one.
    testing::ProgramFixture other;
    PreferencesDraft windows_draft = DraftOf(other, {{"Server Type", Value("Windows (NT,95,98)")}});
    ServerPreferencesDialog windows(windows_draft, ui, nullptr);
    QVERIFY(windows.windows_frame()->isEnabled() && !windows.unix_frame()->isEnabled());
  }

  // Without ordering, every search control is disabled, yet a stored search still shows as
  // checked; with ordering, unchecking search disables the statement and orientation but not the
  // search box itself.
  void WithoutOrderingTheSearchCannotBeChanged() {
    testing::ProgramFixture program;
    PreferencesDraft draft = DraftOf(program, {{"Preferences Display Search Form", Value(true)}});
    QtUi ui;
    InitialPagePreferencesDialog off(draft, false, ui, nullptr);
    QVERIFY(off.search()->isChecked());
    for (QWidget* widget : std::initializer_list<QWidget*>{off.search(), off.statement(), off.orientation(),
                                                           off.vertical(), off.horizontal()}) {
      QVERIFY(!widget->isEnabled());
    }
    InitialPagePreferencesDialog on(draft, true, ui, nullptr);
    QVERIFY(on.search()->isEnabled() && on.statement()->isEnabled() && on.vertical()->isEnabled());
    on.search()->setChecked(false);
    QVERIFY(on.search()->isEnabled() && !on.statement()->isEnabled() && !on.horizontal()->isEnabled());
  }

  // The dialogs are never shown, so isVisibleTo is used; isVisible would be false for every
  // widget.
  void ListHidesTheColumns() {
    testing::ProgramFixture program;
    PreferencesDraft draft = DraftOf(program, {{"Preferences category display format", Value("Table")},
                                               {"Preferences Subcategory display format", Value("list")}});
    QtUi ui;
    InitialPagePreferencesDialog initial(draft, true, ui, nullptr);
    CategoryPagePreferencesDialog category(draft, ui, nullptr);
    QCOMPARE(initial.display_format()->currentText(), QString("Table"));
    QVERIFY(initial.columns()->isVisibleTo(&initial) && initial.columns_label()->isVisibleTo(&initial));
    initial.display_format()->setCurrentText("List");
    QVERIFY(!initial.columns()->isVisibleTo(&initial) && !initial.columns_label()->isVisibleTo(&initial));
    // The stored lower case "list" is shown as "List", and its column box starts hidden.
    QCOMPARE(category.display_format()->currentText(), QString("List"));
    QVERIFY(!category.columns()->isVisibleTo(&category));
    category.display_format()->setCurrentText("Table");
    QVERIFY(category.columns()->isVisibleTo(&category));
  }

  // images_shrunk is set only when an import maximum is lowered, and restart_needed when the
  // alphabetical sort is changed. Once set, a flag stays set across later dialogs on the same
  // draft.
  void FlagsForThePreferencesDialog() {
    testing::ProgramFixture program;
    PreferencesDraft draft = DraftOf(program, {{"Preferences import images max height", Value(400)},
                                               {"Preferences import images max width", Value(400)}});
    QtUi ui;
    ui.answer_with_defaults = true;
    {
      ImagePreferencesDialog raised(draft, ui, nullptr);
      raised.image_height()->setValue(500);
      raised.accept();
    }
    // Raising the height from 400 to 500 does not count as shrinking.
    QVERIFY(!draft.images_shrunk);
    {
      ImagePreferencesDialog lowered(draft, ui, nullptr);
      // Lowering the height from the 500 just kept to 300 sets images_shrunk.
      lowered.image_height()->setValue(300);
      lowered.accept();
    }
    QVERIFY(draft.images_shrunk);

    QVERIFY(!draft.restart_needed);
    InitialPagePreferencesDialog initial(draft, true, ui, nullptr);
    // Flips whatever state the box opened with, so this is a change either way.
    initial.sort_alphabetically()->setChecked(!initial.sort_alphabetically()->isChecked());
    initial.accept();
    QVERIFY(draft.restart_needed);
    QVERIFY(draft.images_shrunk);
  }

  // The card payment warning on the Shopping Cart tab follows the ordering
  // box and the CGI address as they are changed.
  void TheCardWarningFollowsTheControls() {
    testing::ProgramFixture program;
    // A real catalog file, since the catalog preferences dialog works on a Catalog rather than on
    // a draft.
    auto catalog = Catalog::Open(program.MakeCatalog("shop.qwl"));
    // Ordering starts off, with a plain http address for the CGI.
    catalog->preferences().Set(
        {{"Order Enabled", Value(false)}, {"Server URL To Catalog CGI", Value("http://h.example/cgi-bin/")}});
    // Gives the order form a field named "Card Number", which the warning's text refers to.
    catalog->Insert("Order Form Fields", {{"Order", Value(1)}, {"Name", Value("Card Number")}});
    QtUi ui;
    ui.answer_with_defaults = true;
    std::string theme = program.program_directory() + "templates/_default/";
    testing::TestPlatform platform;
    CatalogPreferencesDialog dialog(platform.platform(), *catalog, ui, program.program_directory(), theme, nullptr);
    QLabel* warning = dialog.card_warning();
    // Hidden while ordering is off.
    QVERIFY(warning->isHidden());
    dialog.ordering_box()->setChecked(true);
    QVERIFY(!warning->isHidden());
    QVERIFY(warning->text().startsWith("Card payments are not set up:"));
    // An https address hides the warning even with ordering on.
    dialog.box("Server URL To Catalog CGI")->setText("https://h.example/cgi-bin/");
    QVERIFY(warning->isHidden());
    dialog.box("Server URL To Catalog CGI")->setText("http://h.example/cgi-bin/");
    QVERIFY(!warning->isHidden());
    dialog.ordering_box()->setChecked(false);
    QVERIFY(warning->isHidden());
    // Changing these controls must not show the user any message.
    QVERIFY(ui.answered.empty());
  }
};

}  // namespace wareloom

// Runs the test slots under RunQtTest.
int main(int argc, char** argv) { return wareloom::testing::RunQtTest<wareloom::PreferencesDialogsTest>(argc, argv); }

#include "preferences_dialogs_test.moc"
