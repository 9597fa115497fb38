// "Server Preferences": the web server the order scripts run on (its
// operating system, the main script's name and the paths the scripts need).
#ifndef WARELOOM_GUI_SERVER_PREFERENCES_DIALOG_H_
#define WARELOOM_GUI_SERVER_PREFERENCES_DIALOG_H_

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class ServerPreferencesDialog : public PreferencesSubDialog {
 public:
  ServerPreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QComboBox* server_type() const { return server_type_; }  // "Windows (NT,95,98)", "UNIX"
  QComboBox* script_name() const { return script_name_; }  // "wareloom.cgi", "wareloom.pl"
  QCheckBox* force_update() const { return force_update_; }
  QGroupBox* windows_frame() const { return windows_frame_; }
  QLineEdit* nt_catalog() const { return nt_catalog_; }
  QLineEdit* nt_cgi() const { return nt_cgi_; }
  QGroupBox* unix_frame() const { return unix_frame_; }
  QLineEdit* perl() const { return perl_; }
  QLineEdit* sendmail() const { return sendmail_; }
  QLineEdit* true_path() const { return true_path_; }

 protected:
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QComboBox* server_type_;
  QComboBox* script_name_;
  QCheckBox* force_update_;
  QGroupBox* windows_frame_;
  QLineEdit* nt_catalog_;
  QLineEdit* nt_cgi_;
  QGroupBox* unix_frame_;
  QLineEdit* perl_;
  QLineEdit* sendmail_;
  QLineEdit* true_path_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_SERVER_PREFERENCES_DIALOG_H_
