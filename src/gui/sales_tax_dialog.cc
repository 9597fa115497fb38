/*
 * Builds the sales tax sub-dialog of the preferences: a percentage box, a box of comma-separated
 * values and a list of order form fields, each handed to Shows with its preference key. Write
 * copies the three texts into the entered draft. Check refuses at once, aimed at the field, when
 * no field could be offered; otherwise it leaves the decision to CheckSalesTax.
 */
#include "gui/sales_tax_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

SalesTaxDialog::SalesTaxDialog(SalesTaxFieldChoices choices, PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Sales Tax");
  SetHelpContext(this, kHelpShoppingCart);

  // The shown percentage is taken before the box is made, so that its length can set the box's
  // maximum length.
  const QString percentage = Q(SalesTaxPercentageShown(draft));
  percentage_ = new QLineEdit;
  // A stored rate longer than the box allows (6.125) is shown whole, so that
  // OK does not cut it short.
  percentage_->setMaxLength(std::max(kSalesTaxPercentageLength, static_cast<int>(percentage.size())));
  percentage_->setText(percentage);
  percentage_->setAccessibleName("Sales tax percentage");
  // Six wide letters set the box's width, so it stays about six characters wide whatever its
  // maximum length is.
  percentage_->setMaximumWidth(percentage_->fontMetrics().horizontalAdvance("MMMMMM"));
  values_ = new QLineEdit(Q(draft.Text(kSalesTaxValues)));
  values_->setAccessibleName("Values that make an order taxable");
  field_ = new QComboBox;
  for (const std::string& name : choices.names) field_->addItem(Q(name));
  field_->setCurrentIndex(static_cast<int>(choices.selected));
  field_->setEnabled(choices.enabled);
  Shows(kSalesTaxPercentage, percentage_);
  Shows(kSalesTaxValues, values_);
  Shows(kSalesTaxField, field_);

  QHBoxLayout* charge_row = BoxInCaption("Charge", percentage_, "% sales tax when these values");
  charge_row->addWidget(values_, 1);
  auto* field_label = new QLabel("are entered in the order form field:");
  field_label->setBuddy(field_);
  auto* field_row = new QHBoxLayout;
  field_row->addWidget(field_label);
  field_row->addWidget(field_, 1);
  auto* note = new QLabel(
      "Enter the percentage of tax to charge, a comma seperated list of values (no spaces after commas), and the "
      "related order form field. For example, charge '6%' sales tax, when these values 'MI,Michigan,Mich' are "
      "entered in the order form field 'State'.");
  note->setWordWrap(true);

  auto* frame = new QGroupBox(" Sales Tax Options");
  auto* fields = new QVBoxLayout(frame);
  fields->addLayout(charge_row);
  fields->addLayout(field_row);
  fields->addWidget(note);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help", &ok_));
  // Without an order form field there is nothing to relate the tax to.
  ok_->setEnabled(choices.enabled);
}

void SalesTaxDialog::Write(PreferencesDraft& entered) const {
  entered.Set(kSalesTaxPercentage, sql::Value(S(percentage_->text())));
  entered.Set(kSalesTaxValues, sql::Value(S(values_->text())));
  // The field is stored by its shown name, not by its place in the list.
  entered.Set(kSalesTaxField, sql::Value(S(field_->currentText())));
}

std::optional<Refusal> SalesTaxDialog::Check(PreferencesDraft& entered, const Answers&) {
  // A disabled OK means there is no field to relate the tax to. The refusal points at the field
  // key, and CheckSalesTax is never reached.
  if (!ok_->isEnabled()) return FocusOnly(kSalesTaxField);
  return CheckSalesTax(entered);
}

}  // namespace wareloom
