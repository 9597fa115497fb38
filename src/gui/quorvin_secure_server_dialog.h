// "Quorvin Secure Server": where the secure server service sends the customer
// after taking the billing information, whether it mails that information
// shifted, and the payment methods it accepts.
#ifndef WARELOOM_GUI_QUORVIN_SECURE_SERVER_DIALOG_H_
#define WARELOOM_GUI_QUORVIN_SECURE_SERVER_DIALOG_H_

#include <QCheckBox>
#include <QLineEdit>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class QuorvinSecureServerDialog : public PreferencesSubDialog {
 public:
  QuorvinSecureServerDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QLineEdit* redirect() const { return redirect_; }
  QCheckBox* encrypt() const { return encrypt_; }
  QCheckBox* cards() const { return cards_; }
  QCheckBox* checks() const { return checks_; }

 protected:
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QLineEdit* redirect_;
  QCheckBox* encrypt_;
  QCheckBox* cards_;
  QCheckBox* checks_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_QUORVIN_SECURE_SERVER_DIALOG_H_
