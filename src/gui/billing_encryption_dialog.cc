/*
 * Builds the Billing Encryption sub dialog around one plain-text box holding the "Order Billing
 * Public Key" preference from the draft. Write copies the box back into the entered draft, and
 * Check passes that draft and the OpenPGP service to CheckBillingEncryption, whose refusal, if
 * any, is returned.
 */
#include "gui/billing_encryption_dialog.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ordering/billing_encryption_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

BillingEncryptionDialog::BillingEncryptionDialog(OpenPgp& openpgp, PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent), openpgp_(openpgp) {
  setWindowTitle("Billing Encryption");
  SetHelpContext(this, kHelpShoppingCart);

  key_ = new QPlainTextEdit;
  key_->setPlainText(Q(draft.Text("Order Billing Public Key")));
  // Tab moves focus on to the buttons instead of inserting a tab character into the key.
  key_->setTabChangesFocus(true);
  // Armored keys are read line by line; a fixed font keeps their columns.
  key_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  key_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Sized to 66 'M' glyphs; in the fixed font every glyph has that width, so this is 66 columns.
  key_->setMinimumWidth(key_->fontMetrics().horizontalAdvance(QString(66, 'M')));
  Shows("Order Billing Public Key", key_);
  auto* label = new QLabel("OpenPGP public key for billing information:");
  label->setBuddy(key_);
  auto* note = new QLabel(
      "Paste the ASCII-armored public key of the mailbox orders are sent to. The order scripts encrypt the billing "
      "information to it, and only your own secret key can read it. Leave the box empty to mail it shifted.");
  note->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(key_);
  layout->addWidget(note);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

void BillingEncryptionDialog::Write(PreferencesDraft& entered) const {
  // The text is stored exactly as typed, an empty box included.
  entered.Set("Order Billing Public Key", sql::Value(S(key_->toPlainText())));
}

std::optional<Refusal> BillingEncryptionDialog::Check(PreferencesDraft& entered, const Answers& answers) {
  return CheckBillingEncryption(openpgp_, entered, answers);
}

}  // namespace wareloom
