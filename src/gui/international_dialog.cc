/*
 * Builds the International dialog: two narrow text boxes set inside sentences for the currency
 * symbol and the weight units, and a check box for placing the symbol after the amount. All three
 * are tied to the draft through Bind, the dialog has no Write override of its own, and Check runs
 * the international rules on the entered values alone.
 */
#include "gui/international_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ordering/international_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

InternationalDialog::InternationalDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("International");
  SetHelpContext(this, kHelpPreferencesTab);

  symbol_ = new QLineEdit;
  symbol_->setAccessibleName("Currency symbol");
  // Capped at the width of six wide letters in the current font, enough for a short symbol.
  symbol_->setMaximumWidth(symbol_->fontMetrics().horizontalAdvance("MMMMMM"));
  symbol_after_ = new QCheckBox("Place symbol after money value (e.g. 34 £)");
  units_ = new QLineEdit;
  units_->setAccessibleName("Weight units");
  units_->setMaximumWidth(units_->fontMetrics().horizontalAdvance("MMMMMM"));
  Bind(kCurrencySymbol, symbol_);
  Bind(kSymbolAfterValue, symbol_after_);
  Bind(kWeightUnits, units_);

  auto* frame = new QGroupBox(" International Preferences ");
  auto* fields = new QVBoxLayout(frame);
  QHBoxLayout* symbol_row = BoxInCaption("Use the", symbol_, "character as the currency symbol for this catalog.");
  // The trailing stretch keeps the sentence packed to the left instead of spread across the frame.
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

std::optional<Refusal> InternationalDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckInternational(entered);
}

}  // namespace wareloom
