/*
 * Builds the Merchant Settings sub dialog of the preferences. Two lists choose the card service
 * and its interface version, two boxes take the login name and the transaction key, and a framed
 * panel shows the service's name, a telephone note and its web site. Each control is bound to a
 * draft entry by name, and the check on OK is left to CheckMerchantSettings.
 */
#include "gui/merchant_settings_dialog.h"

#include <QFormLayout>
#include <QFrame>
#include <QVBoxLayout>

#include "core/ordering/merchant_settings_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

constexpr const char* kServiceWebSite = "https://www.authorize.net/";

}  // namespace

MerchantSettingsDialog::MerchantSettingsDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Merchant Settings");
  SetHelpContext(this, kHelpShoppingCart);

  service_ = new QComboBox;
  for (std::string_view entry : kMerchantServices) service_->addItem(Q(entry));
  // Each list is filled from its fixed table first, so the index that the index function finds for
  // the draft's text points at one of those rows.
  service_->setCurrentIndex(MerchantServiceIndex(draft.Text("Order Processor To Use")));
  version_ = new QComboBox;
  for (std::string_view entry : kAuthorizeNetVersions) version_->addItem(Q(entry));
  version_->setCurrentIndex(AuthorizeNetVersionIndex(draft.Text("AuthorizeNet Version")));
  login_ = new QLineEdit;
  login_->setMaxLength(250);
  // A secret: shown as dots, as the FTP password is.
  transaction_key_ = new QLineEdit;
  transaction_key_->setEchoMode(QLineEdit::Password);
  transaction_key_->setMaxLength(250);
  // The login name and transaction key get no text here; like the two lists, they are tied to
  // their draft entries by name.
  Bind("Order Processor Transaction Key", transaction_key_);
  Bind("Order Processor To Use", service_);
  Bind("AuthorizeNet Version", version_);
  Bind("Order Processor Login Name", login_);

  auto* form = new QFormLayout;
  // WrapAllRows puts each label above its control instead of beside it.
  form->setRowWrapPolicy(QFormLayout::WrapAllRows);
  const auto row = [form](const char* text, QWidget* control) {
    auto* label = new QLabel(text);
    label->setBuddy(control);
    form->addRow(label, control);
  };
  row("Merchant service to use:", service_);
  row("Authorize.Net merchant version:", version_);
  row("Your Authorize.net login name:", login_);
  row("Your Authorize.net transaction key:", transaction_key_);

  // The service's name in its colours stands for its logo.
  auto* logo = new QLabel("Authorize.Net");
  logo->setStyleSheet("font-weight: bold; font-size: 16pt; color: #1c3f94;");
  logo->setAccessibleName("Authorize.Net logo");
  // Telephone numbers change with the service's offices; its site names the current ones.
  auto* telephone = new QLabel("Telephone: see the contact page of the web site below.");
  web_site_ = new QLabel(QString("<a href=\"%1\">%1</a>").arg(kServiceWebSite));
  web_site_->setTextFormat(Qt::RichText);
  web_site_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  web_site_->setAccessibleName("Authorize.Net web site");
  // The desktop's browser opens the service's site.
  connect(web_site_, &QLabel::linkActivated, this, [](const QString& link) { OpenWithDesktop(S(link)); });
  auto* contact = new QFrame;
  contact->setFrameShape(QFrame::StyledPanel);
  auto* contact_layout = new QVBoxLayout(contact);
  contact_layout->addWidget(logo);
  contact_layout->addWidget(telephone);
  contact_layout->addWidget(web_site_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(contact);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

std::optional<Refusal> MerchantSettingsDialog::Check(PreferencesDraft& entered, const Answers& answers) {
  // The entered draft and the answers go to CheckMerchantSettings, and its result, a refusal or
  // none, is returned unchanged.
  return CheckMerchantSettings(entered, answers);
}

}  // namespace wareloom
