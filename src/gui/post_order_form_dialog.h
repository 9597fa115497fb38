// "Post Order Form": the statement the customer reads once the final order
// form has been processed, a working copy of the catalog preferences dialog.
#ifndef WARELOOM_GUI_POST_ORDER_FORM_DIALOG_H_
#define WARELOOM_GUI_POST_ORDER_FORM_DIALOG_H_

#include <QPlainTextEdit>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class PostOrderFormDialog : public PreferencesSubDialog {
 public:
  PostOrderFormDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QPlainTextEdit* statement() const { return statement_; }

 protected:
  void Write(PreferencesDraft& entered) const override;
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QPlainTextEdit* statement_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_POST_ORDER_FORM_DIALOG_H_
