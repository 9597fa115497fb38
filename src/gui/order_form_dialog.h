// "Initial Order Form" and "Final Order Form": the statement shown on the form
// and the form's fields and group headings, edited in a working list that OK
// writes to the catalog at once. The statement is a working copy of the
// catalog preferences dialog.
#ifndef WARELOOM_GUI_ORDER_FORM_DIALOG_H_
#define WARELOOM_GUI_ORDER_FORM_DIALOG_H_

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/ordering/order_form.h"
#include "core/ui/ui.h"

namespace wareloom {

class OrderFormDialog : public QDialog {
 public:
  // The working list is read from `catalog` when the dialog opens.
  OrderFormDialog(Catalog& catalog, PreferencesDraft& draft, OrderForm form, Ui& ui, QWidget* parent);

  QPlainTextEdit* statement() const { return statement_; }
  QTreeWidget* fields() const { return fields_; }
  QPushButton* move_up_button() const { return move_up_; }
  QPushButton* move_down_button() const { return move_down_; }
  QPushButton* add_button() const { return add_; }
  QPushButton* delete_button() const { return delete_; }
  QPushButton* edit_button() const { return edit_; }
  const OrderFormList& list() const { return list_; }

  void accept() override;

 private:
  // Shows the working list, selecting its selected row, and sets the buttons.
  void Fill();
  void OpenField(bool adding);

  Catalog& catalog_;
  PreferencesDraft& draft_;
  Ui& ui_;
  OrderFormList list_;
  bool loaded_ = false;  // the saved rows were read
  QPlainTextEdit* statement_;
  QTreeWidget* fields_;
  QPushButton* move_up_;
  QPushButton* move_down_;
  QPushButton* add_;
  QPushButton* delete_;
  QPushButton* edit_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_ORDER_FORM_DIALOG_H_
