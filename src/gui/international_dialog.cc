#include "gui/international_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ordering/international_dialog_rules.h"
#include "core/shell/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

InternationalDialog::InternationalDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("International");
  SetHelpContext(this, kHelpPreferencesTab);

  symbol_ = new QLineEdit(Q(draft.Text(kCurrencySymbol)));
  symbol_->setAccessibleName("Currency symbol");
  symbol_->setMaximumWidth(symbol_->fontMetrics().horizontalAdvance("MMMMMM"));
  symbol_after_ = new QCheckBox("Place symbol after money value (e.g. 34 £)");
  symbol_after_->setChecked(draft.Bool(kSymbolAfterValue));
  units_ = new QLineEdit(Q(draft.Text(kWeightUnits)));
  units_->setAccessibleName("Weight units");
  units_->setMaximumWidth(units_->fontMetrics().horizontalAdvance("MMMMMM"));
  Shows(kCurrencySymbol, symbol_);
  Shows(kWeightUnits, units_);

  auto* frame = new QGroupBox(" International Preferences ");
  auto* fields = new QVBoxLayout(frame);
  QHBoxLayout* symbol_row = BoxInCaption("Use the", symbol_, "character as the currency symbol for this catalog.");
  symbol_row->addStretch();
  QHBoxLayout* units_row = BoxInCaption("Use", units_, "as the symbol for weight units (lbs, oz. etc.)");
  units_row->addStretch();
  fields->addLayout(symbol_row);
  fields->addWidget(symbol_after_);
  fields->addLayout(units_row);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

void InternationalDialog::Write(PreferencesDraft& entered) const {
  entered.Set(kCurrencySymbol, sql::Value(S(symbol_->text())));
  entered.Set(kSymbolAfterValue, sql::Value(symbol_after_->isChecked()));
  entered.Set(kWeightUnits, sql::Value(S(units_->text())));
}

std::optional<Refusal> InternationalDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckInternational(entered);
}

}  // namespace wareloom
