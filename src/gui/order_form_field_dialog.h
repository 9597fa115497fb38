// The field dialog of the order form dialogs: the name, kind, size, max length
// and required flag of one field or group heading, added to or changed in the
// order form dialog's working list by OK.
#ifndef WARELOOM_GUI_ORDER_FORM_FIELD_DIALOG_H_
#define WARELOOM_GUI_ORDER_FORM_FIELD_DIALOG_H_

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "core/catalog/catalog.h"
#include "core/ordering/order_form.h"
#include "core/ui/ui.h"

namespace wareloom {

class OrderFormFieldDialog : public QDialog {
 public:
  // `adding`: a new row at the end of `list`; otherwise its selected row.
  OrderFormFieldDialog(Catalog& catalog, OrderFormList& list, bool adding, Ui& ui, QWidget* parent);

  QLineEdit* name() const { return name_; }
  QRadioButton* group_heading() const { return group_; }
  QRadioButton* regular_field() const { return regular_; }
  QSpinBox* size() const { return size_; }
  QSpinBox* max_length() const { return max_length_; }
  QCheckBox* required() const { return required_; }

  void accept() override;

 private:
  void FollowKind();

  Catalog& catalog_;
  OrderFormList& list_;
  bool adding_;
  Ui& ui_;
  QLineEdit* name_;
  QRadioButton* group_;
  QRadioButton* regular_;
  QSpinBox* size_;
  QSpinBox* max_length_;
  QCheckBox* required_;
  QLabel* size_label_;
  QLabel* max_length_label_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_ORDER_FORM_FIELD_DIALOG_H_
