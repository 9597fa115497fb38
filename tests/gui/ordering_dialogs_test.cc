// The ordering dialogs under Qt's offscreen platform: their rules are tested in
// the core; these check the wiring from "Ordering Options" down to the saved
// order form fields, a refusal that keeps the field dialog open, the two
// excluding check boxes and the decoder's clipboard buttons.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/schema.h"
#include "core/platform/openpgp.h"
#include "gui/billing_encryption_dialog.h"
#include "gui/decrypt_dialog.h"
#include "gui/merchant_settings_dialog.h"
#include "gui/order_form_dialog.h"
#include "gui/order_form_field_dialog.h"
#include "gui/ordering_options_dialog.h"
#include "gui/qt_ui.h"
#include "tests/support/program_fixture.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;

// Runs `act` on the modal dialog of type Dialog once it is shown.
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> act) {
  // A zero-delay timer queues the lambda on the event loop, so it runs only once the next modal
  // exec() is spinning that loop. It must be registered before the click that opens the dialog,
  // because exec() blocks until the dialog closes. `act` is captured by value because the lambda
  // runs after this function has returned.
  QTimer::singleShot(0, [act] {
    // Only the topmost modal widget is seen. If a dialog of another type is on top, the cast
    // yields null and QVERIFY records a failure. That QVERIFY returns only from the lambda, so the
    // enclosing test goes on.
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    act(*dialog);
  });
}

// An OpenPGP implementation without GnuPG.
class RefusingOpenPgp : public OpenPgp {
 public:
  // Both overrides fail with the same message. Any dialog using this seam therefore meets the
  // refusal a machine without gpg gives, and the test can check how that refusal is reported.
  std::variant<std::string, OpenPgpFailure> Decrypt(std::string_view) override {
    return OpenPgpFailure{"GnuPG (gpg) is not installed"};
  }
  std::variant<PublicKeySummary, OpenPgpFailure> ReadPublicKey(std::string_view) override {
    return OpenPgpFailure{"GnuPG (gpg) is not installed"};
  }
};

// A new catalog and the preferences dialog's working copies of it.
struct Shop {
  // Members are built in declaration order. program comes before path, path before catalog, which
  // opens it, and platform and catalog before draft, which reads their secrets and preferences.
  // Reordering them would use a member before it exists.
  testing::TestPlatform platform;
  testing::ProgramFixture program;
  std::string path = program.MakeCatalog("shop.qwl");
  std::unique_ptr<Catalog> catalog = Catalog::Open(path);
  PreferencesDraft draft = PreferencesDraft::Load(platform.secrets(), catalog->preferences(), path);
};

}  // namespace

class OrderingDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each WhenShown is registered just before the click that opens the next modal dialog, so the
  // callbacks nest the same way the dialogs do: Ordering Options, then the initial form, then the
  // field dialog.
  void AFieldAddedThroughTheDialogsIsSaved() {
    Shop shop;
    Catalog* catalog = shop.catalog.get();
    PreferencesDraft& draft = shop.draft;
    QtUi ui;
    // Message boxes answer themselves with their defaults. The final check, that nothing was
    // answered, proves this path raised no message.
    ui.answer_with_defaults = true;
    OrderingOptionsDialog options(shop.platform.platform(), *catalog, draft, ui, nullptr);

    WhenShown<OrderFormDialog>([&](OrderFormDialog& form) {
      QCOMPARE(form.windowTitle(), QString("Initial Order Form"));
      QCOMPARE(form.fields()->topLevelItemCount(), 11);
      WhenShown<OrderFormFieldDialog>([](OrderFormFieldDialog& field) {
        QCOMPARE(field.windowTitle(), QString("Order Form Fields"));
        QVERIFY(field.regular_field()->isChecked());
        QCOMPARE(field.size()->value(), 25);
        QCOMPARE(field.max_length()->value(), 35);
        // The name has spaces at both ends and a doubled inner space. The checks below show only
        // the ends are trimmed, and that the field name is lowercased with each inner space
        // becoming an underscore: "Gift  Message" gives "gift__message".
        field.name()->setText("  Gift  Message ");
        field.size()->setValue(40);
        field.max_length()->setValue(200);
        field.required()->setChecked(false);
        field.accept();
      });
      form.add_button()->click();
      QCOMPARE(form.fields()->topLevelItemCount(), 12);
      QCOMPARE(form.fields()->currentItem()->text(0), QString("Gift  Message"));
      // The new field is appended last and selected, so there is no row below it and moving down
      // is disabled.
      QVERIFY(!form.move_down_button()->isEnabled());
      form.statement()->setPlainText("  Where shall we send it?  ");
      form.accept();
    });
    options.initial_button()->click();

    // The row is read from the catalog after the options dialog returns, so accepting the form
    // wrote it through. Order 12 follows the 11 rows counted when the form opened.
    const auto saved = catalog->Select(kOrderFormFieldsTable, {{"Name", Value("Gift  Message")}});
    QCOMPARE(saved.size(), size_t{1});
    QCOMPARE(Q(saved[0].Text("Field Name")), QString("gift__message"));
    QCOMPARE(saved[0].Int("Order"), std::int64_t{12});
    QCOMPARE(saved[0].Int("Size"), std::int64_t{40});
    QCOMPARE(saved[0].Int("Max Length"), std::int64_t{200});
    QVERIFY(saved[0].Bool("Pre Order Form Field"));
    QVERIFY(!saved[0].Bool("Required"));
    // The statement is trimmed at both ends and lands in the preferences draft, not in the field
    // table.
    QCOMPARE(Q(draft.Text("Order Initial Form Statement")), QString("Where shall we send it?"));
    QVERIFY(ui.answered.empty());
  }

  void ANameOfTheOtherFormIsRefused() {
    Shop shop;
    Catalog* catalog = shop.catalog.get();
    PreferencesDraft& draft = shop.draft;
    const auto before = catalog->Select(kOrderFormFieldsTable);
    QtUi ui;
    ui.answer_with_defaults = true;
    // The final-form dialogs are built directly, and the field dialog is shown without exec(). Its
    // accept() therefore returns at once, and the test can inspect what the refusal left behind.
    OrderFormDialog form(*catalog, draft, OrderForm::kFinal, ui, nullptr);
    OrderFormList list = form.list();
    const size_t rows = list.entries.size();
    OrderFormFieldDialog field(*catalog, list, true, ui, &form);
    field.show();
    field.activateWindow();
    // setFocus and focusWidget are only meaningful once the window is active, so the test waits
    // for that.
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.name()->setText("name");  // "Name" is on the initial form
    // Focus is moved off the name first, so the check after the refusal proves the dialog put
    // focus back on the name box.
    field.size()->setFocus();
    field.accept();
    QVERIFY(field.isVisible() && field.result() != QDialog::Accepted);
    QCOMPARE(ui.answered.size(), size_t{1});
    QCOMPARE(Q(ui.answered[0].title), QString("Illegal Name"));
    QCOMPARE(field.focusWidget(), field.name());
    QCOMPARE(list.entries.size(), rows);
    field.reject();
    form.reject();
    // Rejecting both dialogs must leave the catalog's row count exactly as it was before.
    QCOMPARE(catalog->Select(kOrderFormFieldsTable).size(), before.size());
  }

  void TheTwoWaysOfBillingExcludeEachOther() {
    Shop shop;
    Catalog* catalog = shop.catalog.get();
    PreferencesDraft& draft = shop.draft;
    QtUi ui;
    OrderingOptionsDialog options(shop.platform.platform(), *catalog, draft, ui, nullptr);
    // With neither box checked, the final-form and post buttons are live, and the merchant and
    // secure buttons are not.
    QVERIFY(options.final_button()->isEnabled() && options.post_button()->isEnabled());
    QVERIFY(!options.merchant_button()->isEnabled() && !options.secure_button()->isEnabled());
    // Checking the merchant box disables the other box and swaps which buttons are live.
    options.merchant_box()->click();
    QVERIFY(!options.secure_box()->isEnabled());
    QVERIFY(!options.final_button()->isEnabled() && !options.post_button()->isEnabled());
    QVERIFY(options.merchant_button()->isEnabled());
    options.accept();
    QVERIFY(draft.Bool("Order Use Payment Processor"));
    QVERIFY(!draft.Bool("Use Quorvin Secure Server"));

    // A second dialog on the same draft reads the saved choice back, with the box checked and the
    // other box still disabled.
    OrderingOptionsDialog again(shop.platform.platform(), *catalog, draft, ui, nullptr);
    QVERIFY(again.merchant_box()->isChecked() && !again.secure_box()->isEnabled());
    // Unchecking merchant re-enables the secure box. Checking that box then disables the merchant
    // box in turn.
    again.merchant_box()->click();
    again.secure_box()->click();
    QVERIFY(!again.merchant_box()->isEnabled() && again.secure_button()->isEnabled());
    again.reject();
    QVERIFY(draft.Bool("Order Use Payment Processor"));  // Cancel keeps the working copies
  }

  void DecryptsThroughTheClipboard() {
    QtUi ui;
    ui.answer_with_defaults = true;
    GpgmeOpenPgp gnupg;
    DecryptDialog dialog(gnupg, {"1,2", "7,3,11,5"}, ui, nullptr);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clearing first makes the paste fail with a message, whatever the platform clipboard held
    // before.
    clipboard->clear();
    QVERIFY(!dialog.decrypt_button()->isEnabled() && !dialog.copy_button()->isEnabled());
    dialog.paste_button()->click();
    QCOMPARE(ui.answered.size(), size_t{1});
    QCOMPARE(Q(ui.answered[0].title), QString("Nothing To Paste"));
    QVERIFY(dialog.input()->toPlainText().isEmpty());

    // Input of only spaces counts as empty, so decrypt stays off.
    dialog.input()->setPlainText("   ");
    QVERIFY(!dialog.decrypt_button()->isEnabled());
    // The hexadecimal form with the catalog's schedule ("Sy" shifted by 1,2),
    // the old form with the settings' one ("ab c" by 7,3,11,5).
    clipboard->setText(" Name On Card: 547B\n");
    // The pasted text keeps its leading space and trailing newline, yet the result shows neither.
    dialog.paste_button()->click();
    QVERIFY(dialog.decrypt_button()->isEnabled());
    dialog.decrypt_button()->click();
    QCOMPARE(dialog.result()->toPlainText(), QString("Name On Card: Sy"));
    // The header line is dropped: only the shifted line appears, decoded, in the result.
    dialog.input()->setPlainText("Billing information (shifted):\nNote: he+h\n");
    dialog.decrypt_button()->click();
    QCOMPARE(dialog.result()->toPlainText(), QString("Note: ab c"));
    QVERIFY(dialog.copy_button()->isEnabled());
    // Overwriting the clipboard first ensures the text compared afterwards was put there by the
    // copy button.
    clipboard->setText("something else");
    dialog.copy_button()->click();
    QCOMPARE(clipboard->text(), QString("Note: ab c"));

    // A text that is no billing information is told, and leaves no result behind.
    dialog.input()->setPlainText("hello");
    // The failure adds a second message, clears the earlier result and disables copy.
    dialog.decrypt_button()->click();
    QCOMPARE(ui.answered.size(), size_t{2});
    QVERIFY(Q(ui.answered[1].text).contains("not shifted billing information"));
    QVERIFY(dialog.result()->toPlainText().isEmpty());
    QVERIFY(!dialog.copy_button()->isEnabled());
  }

  void MerchantSettingsKeepTheTransactionKeyOutOfSight() {
    Shop shop;
    QtUi ui;
    ui.answer_with_defaults = true;
    MerchantSettingsDialog dialog(shop.draft, ui, nullptr);
    QCOMPARE(dialog.transaction_key()->echoMode(), QLineEdit::Password);
    bool captioned = false;
    // The caption is found through its buddy, not its text, so the wording is tied to the key
    // field itself. If several labels point at that field, the last one checked decides.
    for (QLabel* caption : dialog.findChildren<QLabel*>()) {
      if (caption->buddy() == dialog.transaction_key()) {
        captioned = caption->text() == "Your Authorize.net transaction key:";
      }
    }
    QVERIFY(captioned);
    dialog.login()->setText("merchant7");
    dialog.transaction_key()->clear();
    // A login with an empty key is refused: the dialog stays unaccepted and one message asks for
    // more.
    dialog.accept();
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(ui.answered.size(), size_t{1});
    QCOMPARE(Q(ui.answered[0].title), QString("Additional information required"));
    // Surrounding spaces are trimmed before the key is stored in the draft.
    dialog.transaction_key()->setText(" 7aB3kQ9x ");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(Q(shop.draft.Text("Order Processor Transaction Key")), QString("7aB3kQ9x"));
  }

  void BillingEncryptionIsReachedFromOrderingOptions() {
    Shop shop;
    QtUi ui;
    ui.answer_with_defaults = true;
    RefusingOpenPgp refusing;
    // The refusing seam is installed before the options dialog is built from the platform, so the
    // encryption dialog reads keys through it.
    shop.platform.set_openpgp(refusing);
    OrderingOptionsDialog options(shop.platform.platform(), *shop.catalog, shop.draft, ui, nullptr);
    QVERIFY(options.billing_encryption_button()->isEnabled());
    WhenShown<BillingEncryptionDialog>([&](BillingEncryptionDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), QString("Billing Encryption"));
      dialog.key()->setPlainText("-----BEGIN PGP PUBLIC KEY BLOCK-----\nx\n-----END PGP PUBLIC KEY BLOCK-----\n");
      dialog.accept();  // refused through the seam: stays open
      QVERIFY(dialog.isVisible());
      QCOMPARE(ui.answered.size(), size_t{1});
      // The message ends with the seam's text followed by a period.
      QVERIFY(Q(ui.answered[0].text).endsWith("GnuPG (gpg) is not installed."));
      dialog.key()->setPlainText("  \n");  // an empty box clears the key
      dialog.accept();
    });
    // A value is set just before the click, so the check below shows that an empty box replaces an
    // existing key with an empty one.
    shop.draft.Set("Order Billing Public Key", Value("old key"));
    options.billing_encryption_button()->click();
    QCOMPARE(Q(shop.draft.Text("Order Billing Public Key")), QString(""));
  }
};

}  // namespace wareloom

// main hands the test class to the shared Qt test runner.
int main(int argc, char** argv) { return wareloom::testing::RunQtTest<wareloom::OrderingDialogsTest>(argc, argv); }

#include "ordering_dialogs_test.moc"
