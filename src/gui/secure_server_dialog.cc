#include "gui/secure_server_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/preferences/secure_server_dialog_rules.h"
#include "core/shell/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

SecureServerDialog::SecureServerDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Secure Server Preferences");
  SetHelpContext(this, kHelpSecureServer);

  path_ = new QLineEdit(Q(draft.Text("Server Path To Secure CGI")));
  url_ = new QLineEdit(Q(draft.Text("Server URL To Secure CGI")));
  Shows("Server Path To Secure CGI", path_);
  Shows("Server URL To Secure CGI", url_);
  auto* path_label = new QLabel("Full path to secure CGI directory on server:");
  path_label->setBuddy(path_);
  auto* url_label = new QLabel("Full URL to secure cgi specified above (https://www.yourdomain.com/cgi-bin/):");
  url_label->setBuddy(url_);

  auto* frame = new QGroupBox(" Secure Server Options ");
  auto* fields = new QVBoxLayout(frame);
  fields->addWidget(path_label);
  fields->addWidget(path_);
  fields->addWidget(url_label);
  fields->addWidget(url_);
  fields->addWidget(new QLabel("These settings must refer to the same directory."));
  fields->addWidget(new QLabel("Leave these entries blank if no secure server is to be used."));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

void SecureServerDialog::Write(PreferencesDraft& entered) const {
  entered.Set("Server Path To Secure CGI", sql::Value(S(path_->text())));
  entered.Set("Server URL To Secure CGI", sql::Value(S(url_->text())));
}

std::optional<Refusal> SecureServerDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckSecureServerPreferences(entered);
}

}  // namespace wareloom
