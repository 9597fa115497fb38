// "Sales Tax": the percentage charged when the customer's entry in one order
// form field is one of a list of values, as working copies of the catalog
// preferences.
#ifndef WARELOOM_GUI_SALES_TAX_DIALOG_H_
#define WARELOOM_GUI_SALES_TAX_DIALOG_H_

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/ordering/sales_tax_dialog_rules.h"
#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class SalesTaxDialog : public PreferencesSubDialog {
 public:
  // `choices` are the related field's choices for the working copies.
  SalesTaxDialog(SalesTaxFieldChoices choices, PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QLineEdit* percentage() const { return percentage_; }
  QLineEdit* values() const { return values_; }
  QComboBox* field() const { return field_; }
  QPushButton* ok() const { return ok_; }

 protected:
  void Write(PreferencesDraft& entered) const override;
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QLineEdit* percentage_;
  QLineEdit* values_;
  QComboBox* field_;
  QPushButton* ok_ = nullptr;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_SALES_TAX_DIALOG_H_
