// "Shipping Value": one range of the shipping table, added to or edited in
// the list the "Shipping" dialog holds.
#ifndef WARELOOM_GUI_SHIPPING_VALUE_DIALOG_H_
#define WARELOOM_GUI_SHIPPING_VALUE_DIALOG_H_

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "core/ordering/shipping.h"
#include "core/ui/ui.h"

namespace wareloom {

class ShippingValueDialog : public QDialog {
 public:
  // Edits range `editing` of `list`, its values shown; without one the boxes
  // are empty and OK appends a range.
  ShippingValueDialog(ShippingList& list, std::optional<size_t> editing, const ShippingDisplay& display, Ui& ui,
                      QWidget* parent);

  void accept() override;

  QLineEdit* from() const { return from_; }
  QLineEdit* to() const { return to_; }
  QLineEdit* amount() const { return amount_; }
  QCheckBox* percentage() const { return percentage_; }
  QLabel* currency_before() const { return currency_before_; }
  QLabel* currency_after() const { return currency_after_; }
  QLabel* percent() const { return percent_; }

 private:
  // The currency label on its side of the amount, or "%" for a percentage.
  void ShowUnit();

  ShippingList& list_;
  std::optional<size_t> editing_;
  ShippingDisplay display_;
  Ui& ui_;
  QLineEdit* from_;
  QLineEdit* to_;
  QLineEdit* amount_;
  QCheckBox* percentage_;
  QLabel* currency_before_;
  QLabel* currency_after_;
  QLabel* percent_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_SHIPPING_VALUE_DIALOG_H_
