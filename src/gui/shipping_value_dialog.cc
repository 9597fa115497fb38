/*
 * Edits one shipping range: the from and to values, the amount, and whether the amount is a
 * percentage. When an existing row is edited, its values fill the boxes through
 * ShippingValueEntryOf. The From box drops anything but digits and points as the user types.
 * ShowUnit shows either the currency symbol, on its usual side, or "%". OK passes the entries to
 * ApplyShippingValue, which either changes the shared list or names a box to focus.
 */
#include "gui/shipping_value_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/qt_ui.h"

namespace wareloom {

ShippingValueDialog::ShippingValueDialog(ShippingList& list, std::optional<size_t> editing,
                                         const ShippingDisplay& display, Ui& ui, QWidget* parent)
    : QDialog(parent), list_(list), editing_(editing), display_(display), ui_(ui) {
  setWindowTitle("Shipping Value");
  from_ = new QLineEdit;
  to_ = new QLineEdit;
  amount_ = new QLineEdit;
  percentage_ = new QCheckBox("Calculate shipping amount as percentage total cost");
  // An index past the end of the list leaves the boxes empty, the same as adding a new range.
  if (editing_ && *editing_ < list_.ranges.size()) {
    const ShippingValueEntry shown = ShippingValueEntryOf(list_.ranges[*editing_]);
    from_->setText(Q(shown.from));
    to_->setText(Q(shown.to));
    amount_->setText(Q(shown.amount));
    percentage_->setChecked(shown.percentage);
  }
  // The From value takes digits and points only, as they are typed.
  connect(from_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString kept = Q(FromValueTyped(S(text)));
    // Text that FromValueTyped keeps as it is needs no change. setText doesn't send textEdited, so
    // replacing the text doesn't call this again.
    if (kept == text) return;
    // The cursor moves back by the number of characters removed. For example, typing "a" into
    // "12|3" gives "12a|3" with the cursor at 3; "123" is kept, and the cursor goes to 2.
    const int cursor = from_->cursorPosition() - static_cast<int>(text.size() - kept.size());
    from_->setText(kept);
    from_->setCursorPosition(std::max(cursor, 0));
  });

  // There are two labels with the same symbol, one on each side of the amount. ShowUnit shows at
  // most one of them.
  currency_before_ = new QLabel(Q(display_.money.symbol));
  currency_after_ = new QLabel(Q(display_.money.symbol));
  percent_ = new QLabel("%");
  auto* amount_row = new QHBoxLayout;
  amount_row->addWidget(currency_before_);
  amount_row->addWidget(amount_, 1);
  amount_row->addWidget(currency_after_);
  amount_row->addWidget(percent_);
  // Called once before the connection, so the labels match the box's first checked state.
  ShowUnit();
  connect(percentage_, &QCheckBox::toggled, this, [this] { ShowUnit(); });

  auto* frame = new QGroupBox(" Shipping Value Configuration ");
  auto* form = new QFormLayout;
  form->addRow("From value:", from_);
  form->addRow("To value:", to_);
  auto* amount_label = new QLabel("Shipping amount:");
  amount_label->setBuddy(amount_);
  form->addRow(amount_label, amount_row);
  auto* fields = new QVBoxLayout(frame);
  fields->addLayout(form);
  fields->addWidget(percentage_);
  from_->setAccessibleName("From value");
  to_->setAccessibleName("To value");
  amount_->setAccessibleName("Shipping amount");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel"));
}

void ShippingValueDialog::ShowUnit() {
  const bool percent = percentage_->isChecked();
  percent_->setVisible(percent);
  // Ticking percentage hides both currency labels. Otherwise symbol_after picks which side shows
  // the symbol.
  currency_before_->setVisible(!percent && !display_.money.symbol_after);
  currency_after_->setVisible(!percent && display_.money.symbol_after);
}

void ShippingValueDialog::accept() {
  const ShippingValueEntry entry{.from = S(from_->text()),
                                 .to = S(to_->text()),
                                 .amount = S(amount_->text()),
                                 .percentage = percentage_->isChecked()};
  // The refused value is used as an index into from, to and amount, so ShippingValueBox must list
  // its boxes in that order.
  if (const std::optional<ShippingValueBox> refused = ApplyShippingValue(list_, editing_, entry, display_, ui_)) {
    QLineEdit* boxes[] = {from_, to_, amount_};
    boxes[static_cast<int>(*refused)]->setFocus();
    return;
  }
  // The dialog closes only after ApplyShippingValue has accepted the entries and changed the list.
  QDialog::accept();
}

}  // namespace wareloom
