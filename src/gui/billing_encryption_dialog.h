// "Billing Encryption": the merchant's OpenPGP public key, to which the order
// scripts encrypt the billing information they mail.
#ifndef WARELOOM_GUI_BILLING_ENCRYPTION_DIALOG_H_
#define WARELOOM_GUI_BILLING_ENCRYPTION_DIALOG_H_

#include <QPlainTextEdit>

#include "core/platform/openpgp.h"
#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class BillingEncryptionDialog : public PreferencesSubDialog {
 public:
  BillingEncryptionDialog(OpenPgp& openpgp, PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QPlainTextEdit* key() const { return key_; }

 protected:
  void Write(PreferencesDraft& entered) const override;
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  OpenPgp& openpgp_;
  QPlainTextEdit* key_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_BILLING_ENCRYPTION_DIALOG_H_
