/*
 * Builds the Ordering Options dialog as six sections. Each section has a caption or check box, a
 * button that opens a sub-dialog, and a wrapped explanation. Every sub-dialog gets the same
 * preferences draft, the order form dialogs also get the catalog, and each stores what it accepts
 * on its own. The two check boxes pass their clicks to MerchantBoxClicked and SecureBoxClicked
 * together with enabling_, and Apply turns enabling_ into enabled and disabled widgets. accept
 * copies only the two check boxes into the draft.
 */
#include "gui/ordering_options_dialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "core/ui/help_topics.h"
#include "gui/billing_encryption_dialog.h"
#include "gui/merchant_settings_dialog.h"
#include "gui/order_form_dialog.h"
#include "gui/post_order_form_dialog.h"
#include "gui/qt_ui.h"
#include "gui/quorvin_secure_server_dialog.h"

namespace wareloom {

namespace {

// Makes a label that wraps, for the long explanations beside the buttons.
QLabel* Wrapped(const char* text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

OrderingOptionsDialog::OrderingOptionsDialog(const Platform& platform, Catalog& catalog, PreferencesDraft& draft,
                                             Ui& ui, QWidget* parent)
    : QDialog(parent), platform_(platform), catalog_(catalog), draft_(draft), ui_(ui) {
  setWindowTitle("Ordering Options");
  SetHelpContext(this, kHelpShoppingCart);

  auto* initial_caption = new QLabel("Initial Order Form");
  initial_button_ = new QPushButton("Initial Order Form...");
  auto* initial_explanation = Wrapped(
      "These options allow you to customize the appearance of the initial order form. This order form is generally "
      "used to collect address information from the customer.");
  final_caption_ = new QLabel("Final Order Form");
  final_button_ = new QPushButton("Final Order Form...");
  final_explanation_ = Wrapped(
      "These options allow you to customize the appearance of the final order form. This order form is generally "
      "used to collect billing information from the customer.");
  post_caption_ = new QLabel("Post Order Form");
  post_button_ = new QPushButton("Post Order Form...");
  post_explanation_ = Wrapped(
      "These options allow you to customize the message displayed to the customer after the final order form is "
      "processed.");
  merchant_ = new QCheckBox("Use A Third Party Credit Card Merchant Service");
  // Both boxes start from the draft's working values, so changes not yet saved from the
  // preferences dialog show here.
  merchant_->setChecked(draft.Bool("Order Use Payment Processor"));
  merchant_button_ = new QPushButton("Merchant Service...");
  merchant_note_ = Wrapped(
      "This option allow you to use a third party service for final customer billing.  This is useful if you do not "
      "have a credit card merchant account.");
  secure_ = new QCheckBox("Link To Quorvin Network's Secure Server To Collect Billing Info");
  secure_->setChecked(draft.Bool("Use Quorvin Secure Server"));
  secure_button_ = new QPushButton("Secure Service...");
  secure_note_ = Wrapped(
      "This is not a merchant processing service. It lets merchants who have a credit card merchant account but no "
      "secure web server of their own collect their customers' billing information over a secure connection.");
  billing_encryption_button_ = new QPushButton("Billing Encryption...");
  auto* billing_encryption_note = Wrapped(
      "Encrypts the billing information mailed to you with your own OpenPGP key, so that only you can read it.");
  auto* billing_encryption_caption = new QLabel("Billing Encryption");
  for (QLabel* caption : {initial_caption, final_caption_, post_caption_, billing_encryption_caption}) {
    caption->setStyleSheet("font-weight: bold;");
  }
  // Buddies pair each caption or note with the button it describes.
  billing_encryption_caption->setBuddy(billing_encryption_button_);
  initial_caption->setBuddy(initial_button_);
  final_caption_->setBuddy(final_button_);
  post_caption_->setBuddy(post_button_);
  merchant_note_->setBuddy(merchant_button_);
  secure_note_->setBuddy(secure_button_);

  // The results of exec are not used, because whatever a sub-dialog accepted it has already
  // stored.
  connect(initial_button_, &QPushButton::clicked, this,
          [this] { OrderFormDialog(catalog_, draft_, OrderForm::kInitial, ui_, this).exec(); });
  connect(final_button_, &QPushButton::clicked, this,
          [this] { OrderFormDialog(catalog_, draft_, OrderForm::kFinal, ui_, this).exec(); });
  connect(post_button_, &QPushButton::clicked, this, [this] { PostOrderFormDialog(draft_, ui_, this).exec(); });
  connect(merchant_button_, &QPushButton::clicked, this, [this] { MerchantSettingsDialog(draft_, ui_, this).exec(); });
  connect(secure_button_, &QPushButton::clicked, this, [this] { QuorvinSecureServerDialog(draft_, ui_, this).exec(); });
  connect(billing_encryption_button_, &QPushButton::clicked, this,
          [this] { BillingEncryptionDialog(*platform_.openpgp, draft_, ui_, this).exec(); });
  // clicked fires only on a user's click, not on setChecked, so setting up the boxes does not run
  // these rules. Each rule function is given enabling_ and the tick, and Apply then redraws the
  // widgets from enabling_.
  connect(merchant_, &QCheckBox::clicked, this, [this](bool ticked) {
    MerchantBoxClicked(enabling_, ticked);
    Apply();
  });
  connect(secure_, &QCheckBox::clicked, this, [this](bool ticked) {
    SecureBoxClicked(enabling_, ticked);
    Apply();
  });

  auto* grid = new QGridLayout;
  int row = 0;
  // Each call puts a caption across both columns and, below it, the top-aligned button beside its
  // explanation, which uses two grid rows. For example, the third call fills rows 4 and 5.
  const auto add = [&](QWidget* caption, QPushButton* button, QLabel* explanation) {
    grid->addWidget(caption, row, 0, 1, 2);
    grid->addWidget(button, row + 1, 0, Qt::AlignTop);
    grid->addWidget(explanation, row + 1, 1);
    row += 2;
  };
  // A merchant service is the way most stores should take cards: it comes first.
  add(merchant_, merchant_button_, merchant_note_);
  add(initial_caption, initial_button_, initial_explanation);
  add(final_caption_, final_button_, final_explanation_);
  add(post_caption_, post_button_, post_explanation_);
  add(secure_, secure_button_, secure_note_);
  add(billing_encryption_caption, billing_encryption_button_, billing_encryption_note);
  // The explanation column takes all spare width, so the buttons keep their natural size.
  grid->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(DialogButtons(this, "OK", "Cancel", "Help"));

  // The opening state is worked out once from both boxes together. Apply must follow so the
  // widgets match it before the dialog shows.
  enabling_ = OpeningEnabling(merchant_->isChecked(), secure_->isChecked());
  Apply();
}

void OrderingOptionsDialog::Apply() {
  // The captions and buttons of the final and post forms share one flag, and their explanations
  // follow a separate flag.
  for (QWidget* widget : std::initializer_list<QWidget*>{final_caption_, final_button_, post_caption_, post_button_}) {
    widget->setEnabled(enabling_.final_and_post_forms);
  }
  final_explanation_->setEnabled(enabling_.final_and_post_explanations);
  post_explanation_->setEnabled(enabling_.final_and_post_explanations);
  // Each check box has its own flag, apart from the flag for its note and settings button.
  merchant_->setEnabled(enabling_.merchant_box);
  merchant_note_->setEnabled(enabling_.merchant_service);
  merchant_button_->setEnabled(enabling_.merchant_service);
  secure_->setEnabled(enabling_.secure_box);
  secure_note_->setEnabled(enabling_.secure_service);
  secure_button_->setEnabled(enabling_.secure_service);
}

void OrderingOptionsDialog::accept() {
  // Only the two check boxes are written here, so Cancel leaves their values in the draft as they
  // were.
  draft_.Set("Order Use Payment Processor", sql::Value(merchant_->isChecked()));
  draft_.Set("Use Quorvin Secure Server", sql::Value(secure_->isChecked()));
  QDialog::accept();
}

}  // namespace wareloom
