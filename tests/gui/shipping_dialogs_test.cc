// "Shipping" with its "Shipping Value" dialog, "Sales Tax" and "International",
// under Qt's offscreen platform: their rules are tested in the core; these
// check that the dialogs hand what was typed to them and keep what they
// return, and that a refused range leaves the value dialog open on its box.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/schema.h"
#include "core/ordering/international_dialog_rules.h"
#include "core/ordering/sales_tax_dialog_rules.h"
#include "core/ordering/shipping.h"
#include "gui/international_dialog.h"
#include "gui/qt_ui.h"
#include "gui/sales_tax_dialog.h"
#include "gui/shipping_dialog.h"
#include "gui/shipping_value_dialog.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_fixture.h"
#include "tests/support/qt_test_main.h"

namespace wareloom {
namespace {

using sql::Value;

// Runs `step` on the "Shipping Value" dialog once it is open and modal.
void OnValueDialog(std::function<void(ShippingValueDialog&)> step) {
  // Allocated on the heap because it must outlive this function. It polls every 10 ms, and
  // stopping it before the step makes the step run once.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    auto* dialog = dynamic_cast<ShippingValueDialog*>(QApplication::activeModalWidget());
    // No modal widget, or one of another type: keep polling.
    if (dialog == nullptr) return;
    timer->stop();
    timer->deleteLater();
    step(*dialog);
  });
  timer->start();
}

// Types `text` into `box` key by key, as the user would.
void Type(QLineEdit* box, const QString& text) {
  // Focus and select all so that keyClicks replaces the box's text instead of adding to it.
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

QString RowText(const ShippingDialog& dialog, int row) {
  const QTreeWidgetItem* item = dialog.ranges()->topLevelItem(row);
  // A missing row gives an empty string, so the compare reports a mismatch instead of
  // dereferencing null.
  return item == nullptr ? QString() : item->text(0) + " | " + item->text(1) + " | " + item->text(2);
}

}  // namespace

class ShippingDialogsTest : public QObject {
  Q_OBJECT

 private:
  // Members are initialised in declaration order, and each one uses those before it: path needs
  // program, catalog needs path, and draft needs secrets, catalog and path.
  struct Shop {
    testing::MemorySecretStore secrets;
    testing::ProgramFixture program;
    std::string path = program.MakeCatalog("shop.qwl");
    std::unique_ptr<Catalog> catalog = Catalog::Open(path);
    PreferencesDraft draft = PreferencesDraft::Load(secrets, catalog->preferences(), path);
    QtUi ui;
    Shop() { ui.answer_with_defaults = true; }
  };

 private slots:
  void AddedRangeIsSavedOnOk() {
    Shop shop;
    // With the symbol placed after the value, the rows read "10 £", and the value dialog must show
    // its after-value symbol only.
    shop.draft.Set(kCurrencySymbol, Value("£"));
    shop.draft.Set(kSymbolAfterValue, Value(true));
    ShippingDialog dialog(*shop.catalog, LoadShippingList(*shop.catalog), shop.draft, shop.ui, nullptr);
    QCOMPARE(dialog.basis()->currentText(), QString("Total Sale Price"));
    QVERIFY(!dialog.remove()->isEnabled() && !dialog.edit()->isEnabled());

    bool currency_after = false;
    QString typed_from;
    // Armed before the Add click, because that click opens the value dialog modally and returns
    // only once it closes.
    OnValueDialog([&](ShippingValueDialog& value) {
      // Typed as "1a0" but read back as "10", so the box drops the letter.
      Type(value.from(), "1a0");
      typed_from = value.from()->text();
      // "1,000.00" ends up as 1000 in the row.
      Type(value.to(), "1,000.00");
      Type(value.amount(), "4.5");
      currency_after = value.currency_after()->isVisibleTo(&value) && !value.currency_before()->isVisibleTo(&value);
      value.accept();
      if (value.isVisible()) value.reject();  // refused: the test fails below instead of waiting
    });
    dialog.add()->click();
    QCOMPARE(typed_from, QString("10"));
    QVERIFY(currency_after);
    QCOMPARE(RowText(dialog, 0), QString("10 £ | 1000 £ | 4.5 £"));
    QVERIFY(dialog.remove()->isEnabled() && dialog.edit()->isEnabled());
    // The table stays empty until the shipping dialog's OK.
    QCOMPARE(shop.catalog->Count(kShippingTable), 0);  // not before OK

    // By the number of items the range shows whole items, at once.
    dialog.basis()->setCurrentIndex(1);
    // Index 1 switches the basis to item counts: the range now shows items while the amount keeps
    // the currency.
    QCOMPARE(RowText(dialog, 0), QString("10 items | 1000 items | 4.5 £"));
    // The basis is written to the draft as soon as it is changed, before OK.
    QCOMPARE(shop.draft.Text("order shipping calculation method"), std::string("units"));

    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(shop.ui.answered.empty());
    QCOMPARE(LoadShippingList(*shop.catalog).ranges, (std::vector<ShippingRange>{{10, 1000, 4.5, false}}));
  }

  void RefusedRangeKeepsTheValueDialogOpen() {
    Shop shop;
    // An existing 0 to 10 range, so the new 5 to 20 range below overlaps it.
    SaveShippingRanges(*shop.catalog, {{0, 10, 5, false}});
    ShippingDialog dialog(*shop.catalog, LoadShippingList(*shop.catalog), shop.draft, shop.ui, nullptr);
    bool stayed_open = false;
    QWidget* focused = nullptr;
    OnValueDialog([&](ShippingValueDialog& value) {
      value.show();
      value.activateWindow();
      // If the window never becomes active, it is closed so the test does not hang; the checks
      // after the click then fail.
      if (!QTest::qWaitForWindowActive(&value)) return value.reject();
      Type(value.from(), "5");
      Type(value.to(), "20");
      // The focus is put on the amount box first, so the check below shows that the refusal moved
      // it to the From box.
      value.amount()->setFocus();
      value.accept();
      stayed_open = value.isVisible() && value.result() != QDialog::Accepted;
      focused = value.focusWidget() == value.from() ? value.from() : nullptr;
      value.reject();
    });
    dialog.add()->click();
    QVERIFY(stayed_open);
    QVERIFY(focused != nullptr);
    QCOMPARE(shop.ui.answered.size(), size_t{1});
    QCOMPARE(shop.ui.answered[0].title, std::string("Invalid Value"));
    // The refused range is not added: the list still holds only the original row.
    QCOMPARE(dialog.ranges()->topLevelItemCount(), 1);
    QCOMPARE(RowText(dialog, 0), QString("$0 | $10 | $5"));
  }

  void SalesTaxKeepsTheCheckedValues() {
    Shop shop;
    SalesTaxDialog dialog(SalesTaxFieldChoicesFor(*shop.catalog, "State"), shop.draft, shop.ui, nullptr);
    QCOMPARE(dialog.field()->currentText(), QString("State"));
    QCOMPARE(dialog.values()->text(), QString("MI,Michigan,Mich"));
    // The percentage box takes at most 4 characters; "6%" is kept as 6.0 and the spaces around the
    // values are dropped.
    QCOMPARE(dialog.percentage()->maxLength(), 4);
    dialog.percentage()->setText("6%");
    dialog.values()->setText(" MI,Mich ");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(shop.draft.Double(kSalesTaxPercentage), 6.0);
    QCOMPARE(shop.draft.Text(kSalesTaxValues), std::string("MI,Mich"));
    QCOMPARE(shop.draft.Text(kSalesTaxField), std::string("State"));

    // A stored rate longer than the box takes is kept whole.
    shop.draft.Set(kSalesTaxPercentage, Value(6.125));
    SalesTaxDialog precise(SalesTaxFieldChoicesFor(*shop.catalog, "State"), shop.draft, shop.ui, nullptr);
    precise.accept();
    QCOMPARE(shop.draft.Double(kSalesTaxPercentage), 6.125);

    // Without any order form field nothing can be chosen or confirmed.
    SalesTaxDialog empty(SalesTaxFieldChoices{}, shop.draft, shop.ui, nullptr);
    QVERIFY(!empty.ok()->isEnabled() && !empty.field()->isEnabled());
  }

  void InternationalRefusesABlankSymbol() {
    Shop shop;
    const PreferencesDraft before = shop.draft;
    InternationalDialog dialog(shop.draft, shop.ui, nullptr);
    QCOMPARE(dialog.symbol()->text(), QString("$"));
    // Only spaces count as blank: the symbol is refused and the draft keeps every value.
    dialog.symbol()->setText("   ");
    dialog.accept();
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(shop.ui.answered.size(), size_t{1});
    QCOMPARE(shop.ui.answered[0].title, std::string("Currency Symbol Required"));
    QVERIFY(shop.draft.values() == before.values());
  }
};

}  // namespace wareloom

// Runs the test slots under RunQtTest.
int main(int argc, char** argv) { return wareloom::testing::RunQtTest<wareloom::ShippingDialogsTest>(argc, argv); }

#include "shipping_dialogs_test.moc"
