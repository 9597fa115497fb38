/*
 * Builds the server preferences sub-dialog: the server's operating system and main script name, a
 * Windows frame and a Unix frame of paths, and an optional true server path. Choosing the
 * operating system enables only that system's frame. Every widget is bound by Bind to a preference
 * key once the Unix default and the frame state are set. Check hands the entered values, the base
 * draft and the answers to CheckServerPreferences.
 */
#include "gui/server_preferences_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/preferences/server_preferences_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

constexpr int kUnixEntry = 1;

// Makes a word-wrapped label, so long notes wrap to the width of the form instead of widening the
// dialog.
QLabel* Note(const QString& text) {
  auto* note = new QLabel(text);
  note->setWordWrap(true);
  return note;
}

}  // namespace

ServerPreferencesDialog::ServerPreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Server Preferences");
  SetHelpContext(this, kHelpServerPreferences);

  server_type_ = new QComboBox;
  // The order of these entries gives the indexes that kUnixEntry and the stored server type rely
  // on.
  server_type_->addItems({"Windows (NT,95,98)", "UNIX"});
  script_name_ = new QComboBox;
  script_name_->addItems({"wareloom.cgi", "wareloom.pl"});
  force_update_ = new QCheckBox("Force CGI scripts to update during next HTML generation.");
  auto* cgi_frame = new QGroupBox(" CGI Preferences ");
  auto* cgi_fields = new QFormLayout(cgi_frame);
  cgi_fields->addRow("Server operating system:", server_type_);
  cgi_fields->addRow("Name main script as:", script_name_);
  cgi_fields->addRow(force_update_);

  nt_catalog_ = new QLineEdit;
  nt_cgi_ = new QLineEdit;
  windows_frame_ = new QGroupBox(" Windows Server Configuration Settings ");
  auto* windows_fields = new QFormLayout(windows_frame_);
  windows_fields->addRow("Full path to catalog directory", nt_catalog_);
  windows_fields->addRow("Full path to cgi directory", nt_cgi_);
  windows_fields->addRow(
      Note("These settings must include drive letter and path (e.g. d:\\inetpub\\catalog). To verify, contact your "
           "system administrator"));

  perl_ = new QLineEdit;
  sendmail_ = new QLineEdit;
  unix_frame_ = new QGroupBox(" UNIX Server Configuration Settings");
  auto* unix_fields = new QFormLayout(unix_frame_);
  unix_fields->addRow("Location of Perl", perl_);
  unix_fields->addRow("Location of Sendmail", sendmail_);
  unix_fields->addRow(
      Note("The default settings for these are normally correct. To verify, contact your system administrator."));

  true_path_ = new QLineEdit;
  auto* true_frame = new QGroupBox(" True Server Path Info ");
  auto* true_fields = new QVBoxLayout(true_frame);
  auto* true_label = new QLabel("True path to catalog HTML directory on server:");
  true_label->setBuddy(true_path_);
  true_fields->addWidget(true_label);
  true_fields->addWidget(true_path_);
  true_fields->addWidget(
      Note("This value is normally left blank and should be used only if the directory to place catalog pages "
           "specified in the remote publishing settings is not the true server path to that directory (as recognized "
           "by the web server), this may happen with some virtual FTP servers."));

  // Only the chosen operating system's settings can be edited.
  const auto follow_type = [this](int entry) {
    // Exactly one of the two frames is enabled at any time. For example, index 0 enables the
    // Windows frame and disables the Unix one.
    unix_frame_->setEnabled(entry == kUnixEntry);
    windows_frame_->setEnabled(entry != kUnixEntry);
  };
  // The connection is made before the default and the bindings below, so any index set from here
  // on also updates the frames.
  connect(server_type_, &QComboBox::currentIndexChanged, this, follow_type);

  // A stored system the list does not offer shows as Unix.
  server_type_->setCurrentIndex(kUnixEntry);
  // The frames are also set directly, so they match the Unix default whether or not the index
  // change sent a signal.
  follow_type(server_type_->currentIndex());
  // The bindings come after the default, so a stored type replaces the Unix default, and the
  // frames follow it through the connection.
  Bind("Server Type", server_type_);
  Bind("Server Script Name", script_name_);
  Bind("Server Force CGI Update", force_update_);
  Bind("server NT path to catalog", nt_catalog_);
  Bind("server NT path to CGI", nt_cgi_);
  Bind("preferences perl path", perl_);
  Bind("preferences sendmail path", sendmail_);
  Bind("Server True Path To Cat HTML", true_path_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cgi_frame);
  layout->addWidget(windows_frame_);
  layout->addWidget(unix_frame_);
  layout->addWidget(true_frame);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

std::optional<Refusal> ServerPreferencesDialog::Check(PreferencesDraft& entered, const Answers& answers) {
  // Unlike the other checks, this one also gets the draft the dialog started from, draft_, besides
  // the entered values.
  return CheckServerPreferences(entered, draft_, answers);
}

}  // namespace wareloom
