// "Merchant Settings": the card merchant service that bills the customer, its
// interface version, and the merchant's login name and transaction key with it.
#ifndef WARELOOM_GUI_MERCHANT_SETTINGS_DIALOG_H_
#define WARELOOM_GUI_MERCHANT_SETTINGS_DIALOG_H_

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class MerchantSettingsDialog : public PreferencesSubDialog {
 public:
  MerchantSettingsDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QComboBox* service() const { return service_; }
  QComboBox* version() const { return version_; }
  QLineEdit* login() const { return login_; }
  QLineEdit* transaction_key() const { return transaction_key_; }
  QLabel* web_site() const { return web_site_; }

 protected:
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QComboBox* service_;
  QComboBox* version_;
  QLineEdit* login_;
  QLineEdit* transaction_key_;
  QLabel* web_site_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_MERCHANT_SETTINGS_DIALOG_H_
