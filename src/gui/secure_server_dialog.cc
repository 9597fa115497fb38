/*
 * Builds the secure server sub-dialog: two line edits bound by Bind to the stored path and URL of
 * the secure CGI directory, with notes that both must name the same directory or both stay empty.
 * Check leaves the decision to CheckSecureServerPreferences on the entered values.
 */
#include "gui/secure_server_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/preferences/secure_server_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

SecureServerDialog::SecureServerDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Secure Server Preferences");
  SetHelpContext(this, kHelpSecureServer);

  path_ = new QLineEdit;
  url_ = new QLineEdit;
  // The bound names are the preference keys, so they must match the stored spellings exactly.
  Bind("Server Path To Secure CGI", path_);
  Bind("Server URL To Secure CGI", url_);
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
  // A third label gives the dialog a Help button next to OK and Cancel.
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

std::optional<Refusal> SecureServerDialog::Check(PreferencesDraft& entered, const Answers&) {
  // The answers argument is not used here.
  return CheckSecureServerPreferences(entered);
}

}  // namespace wareloom
