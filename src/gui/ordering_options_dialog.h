// "Ordering Options": the order form dialogs, and how billing information is
// taken: the catalog's own final order form, a card merchant service, or the
// secure server service. OK keeps the two check boxes in the catalog
// preferences dialog's working copies; what the dialogs opened from here
// stored stays stored even after Cancel.
#ifndef WARELOOM_GUI_ORDERING_OPTIONS_DIALOG_H_
#define WARELOOM_GUI_ORDERING_OPTIONS_DIALOG_H_

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/ordering/ordering_options_dialog_rules.h"
#include "core/platform/platform.h"
#include "core/ui/ui.h"

namespace wareloom {

class OrderingOptionsDialog : public QDialog {
 public:
  OrderingOptionsDialog(const Platform& platform, Catalog& catalog, PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QCheckBox* merchant_box() const { return merchant_; }
  QCheckBox* secure_box() const { return secure_; }
  QPushButton* initial_button() const { return initial_button_; }
  QPushButton* final_button() const { return final_button_; }
  QPushButton* post_button() const { return post_button_; }
  QPushButton* merchant_button() const { return merchant_button_; }
  QPushButton* secure_button() const { return secure_button_; }
  QPushButton* billing_encryption_button() const { return billing_encryption_button_; }

  void accept() override;

 private:
  void Apply();

  const Platform& platform_;
  Catalog& catalog_;
  PreferencesDraft& draft_;
  Ui& ui_;
  OrderingOptionsEnabling enabling_;
  QPushButton* initial_button_;
  QLabel* final_caption_;
  QPushButton* final_button_;
  QLabel* final_explanation_;
  QLabel* post_caption_;
  QPushButton* post_button_;
  QLabel* post_explanation_;
  QCheckBox* merchant_;
  QLabel* merchant_note_;
  QPushButton* merchant_button_;
  QCheckBox* secure_;
  QLabel* secure_note_;
  QPushButton* secure_button_;
  QPushButton* billing_encryption_button_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_ORDERING_OPTIONS_DIALOG_H_
