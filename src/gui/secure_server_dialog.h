// "Secure Server Preferences": the directory and address of a separate secure
// CGI directory for the order scripts.
#ifndef WARELOOM_GUI_SECURE_SERVER_DIALOG_H_
#define WARELOOM_GUI_SECURE_SERVER_DIALOG_H_

#include <QLineEdit>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class SecureServerDialog : public PreferencesSubDialog {
 public:
  SecureServerDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QLineEdit* path() const { return path_; }
  QLineEdit* url() const { return url_; }

 protected:
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QLineEdit* path_;
  QLineEdit* url_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_SECURE_SERVER_DIALOG_H_
