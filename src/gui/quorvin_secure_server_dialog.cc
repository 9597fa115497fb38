/*
 * Builds the "Quorvin Secure Server" sub-dialog of the preferences. The redirect box and three
 * check boxes are each tied to a named preference through `Bind`, so the base class fills and
 * stores them. The widgets are laid out in a frame with explanatory notes and a Help button.
 * Validation on OK is left to the core rule `CheckQuorvinSecureServer`.
 */
#include "gui/quorvin_secure_server_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ordering/quorvin_secure_server_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

// A word-wrapped label, so long notes break to the dialog's width instead of widening it.
QLabel* Note(const char* text) {
  auto* note = new QLabel(text);
  note->setWordWrap(true);
  return note;
}

}  // namespace

QuorvinSecureServerDialog::QuorvinSecureServerDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Quorvin Secure Server");
  SetHelpContext(this, kHelpShoppingCart);

  redirect_ = new QLineEdit;
  // Caps the redirect address at 250 characters as it is typed.
  redirect_->setMaxLength(250);
  auto* redirect_label = new QLabel("After complete redirect customer to this web address:");
  redirect_label->setBuddy(redirect_);
  encrypt_ = new QCheckBox("Encrypt billing information");
  cards_ = new QCheckBox("Accept payment by credit cards");
  checks_ = new QCheckBox("Accept payments by checking account");
  // Preference keys pair with widgets as listed; the credit-card box is stored under "Order Accept
  // Visa".
  Bind("Order Quorvin Secure Redirect", redirect_);
  Bind("Order Quorvin Encrypt", encrypt_);
  Bind("Order Accept Visa", cards_);
  Bind("Order Accept Checks", checks_);

  auto* methods = new QGroupBox(" Payment Methods Accepted ");
  auto* methods_layout = new QVBoxLayout(methods);
  methods_layout->addWidget(cards_);
  methods_layout->addWidget(checks_);

  auto* frame = new QGroupBox(" Secure Server Preferences ");
  auto* fields = new QVBoxLayout(frame);
  fields->addWidget(redirect_label);
  fields->addWidget(redirect_);
  fields->addWidget(
      Note("After the customer has submitted billing information, they  will be forwarded to the http:// address "
           "specified here."));
  fields->addWidget(encrypt_);
  fields->addWidget(
      Note("Billing information (credit card num, etc.) is emailed to the order email address specified, for safety "
           "this information should be encrypted."));
  fields->addWidget(methods);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  // A non-empty Help caption adds the Help button, which opens the page set by `SetHelpContext`
  // above.
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

// The answers are not consulted; only the entered draft goes to the core rule.
std::optional<Refusal> QuorvinSecureServerDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckQuorvinSecureServer(entered);
}

}  // namespace wareloom
