// "Shipping": what shipping charges are calculated on (a working copy of the
// catalog preferences, changed at once) and the table of value ranges, which
// OK writes into the catalog.
#ifndef WARELOOM_GUI_SHIPPING_DIALOG_H_
#define WARELOOM_GUI_SHIPPING_DIALOG_H_

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/ordering/shipping.h"
#include "core/ui/ui.h"

namespace wareloom {

class ShippingDialog : public QDialog {
 public:
  // `list` holds the ranges loaded from `catalog`.
  ShippingDialog(Catalog& catalog, ShippingList list, PreferencesDraft& draft, Ui& ui, QWidget* parent);

  void accept() override;

  QComboBox* basis() const { return basis_; }
  QTreeWidget* ranges() const { return ranges_; }
  QPushButton* add() const { return add_; }
  QPushButton* remove() const { return delete_; }
  QPushButton* edit() const { return edit_; }
  const ShippingList& list() const { return list_; }

 private:
  // The range list from the working list, the remembered row selected.
  void Fill();
  // Opens "Shipping Value" for a new range or for range `editing`.
  void OpenValue(std::optional<size_t> editing);
  // The selected row, or nothing.
  std::optional<size_t> Selected() const;

  Catalog& catalog_;
  ShippingList list_;
  PreferencesDraft& draft_;
  Ui& ui_;
  QComboBox* basis_;
  QTreeWidget* ranges_;
  QPushButton* add_;
  QPushButton* delete_;
  QPushButton* edit_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_SHIPPING_DIALOG_H_
