/*
 * Builds the Decrypt Information dialog: an input box, a greyed read-only result box, and buttons
 * to paste, decrypt, copy and finish. FollowTexts runs once after construction and again on every
 * change to either box, enabling Decrypt and Copy according to CanDecrypt and CanCopyResult.
 * Decrypt passes the input and the schedules to DecryptBillingText. A ShiftRefusal clears the
 * result and shows its message; a decrypted string fills the result box, which in turn re-runs
 * FollowTexts.
 */
#include "gui/decrypt_dialog.h"

#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "core/billing/decoder.h"
#include "core/editor/edit_result.h"
#include "gui/guarded_connect.h"
#include "gui/qt_ui.h"

namespace wareloom {

DecryptDialog::DecryptDialog(OpenPgp& openpgp, BillingSchedules schedules, Ui& ui, QWidget* parent)
    : QDialog(parent), openpgp_(openpgp), schedules_(std::move(schedules)), ui_(ui) {
  setWindowTitle("Decrypt Information");

  input_ = new QPlainTextEdit;
  input_->setTabChangesFocus(true);
  auto* input_label = new QLabel("Text to decrypt:");
  input_label->setBuddy(input_);
  result_ = new QPlainTextEdit;
  result_->setReadOnly(true);
  result_->setTabChangesFocus(true);
  // Read-only: greyed like the window behind it.
  QPalette greyed = result_->palette();
  greyed.setColor(QPalette::Base, greyed.color(QPalette::Window));
  result_->setPalette(greyed);
  auto* result_label = new QLabel("Decrypted results:");
  result_label->setBuddy(result_);

  paste_ = new QPushButton("Paste From Clipboard  >>");
  decrypt_ = new QPushButton("&Decrypt Now");
  copy_ = new QPushButton("Copy To Clipboard  <<");
  auto* done = new QPushButton("&Done");
  connect(paste_, &QPushButton::clicked, this, [this] { Paste(); });
  // Only Decrypt is wired through GuardedConnect, with ui_ and no activity log. The clipboard
  // buttons use a plain connect.
  GuardedConnect(decrypt_, &QPushButton::clicked, this, ui_, nullptr, [this] { Decrypt(); });
  connect(copy_, &QPushButton::clicked, this, [this] { Copy(); });
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  // Both boxes report their changes so the buttons can follow them. The setPlainText and clear
  // calls in Paste and Decrypt fire these signals too.
  connect(input_, &QPlainTextEdit::textChanged, this, [this] { FollowTexts(); });
  connect(result_, &QPlainTextEdit::textChanged, this, [this] { FollowTexts(); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(input_label, 0, 0);
  grid->addWidget(input_, 1, 0);
  grid->addWidget(paste_, 1, 1, Qt::AlignTop);
  grid->addWidget(result_label, 2, 0);
  grid->addWidget(result_, 3, 0);
  grid->addWidget(copy_, 3, 1, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(decrypt_);
  buttons->addWidget(done);
  grid->addLayout(buttons, 4, 0, 1, 2);
  // Sets the buttons once for the empty boxes, since no textChanged signal has fired yet.
  FollowTexts();
}

// The input box has the focus whenever the dialog becomes active.
void DecryptDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) input_->setFocus();
}

void DecryptDialog::FollowTexts() {
  decrypt_->setEnabled(CanDecrypt(S(input_->toPlainText())));
  copy_->setEnabled(CanCopyResult(S(result_->toPlainText())));
}

void DecryptDialog::Paste() {
  const QString text = QGuiApplication::clipboard()->text();
  // Clipboard text that CanDecrypt rejects is not pasted. The input keeps its current text and the
  // user gets an information notice instead.
  if (!CanDecrypt(S(text))) {
    Tell(ui_, kNothingToPaste, kNothingToPasteTitle, MessageIcon::kInformation);
    return;
  }
  input_->setPlainText(text);
}

void DecryptDialog::Decrypt() {
  // The result is a variant holding either a ShiftRefusal or the decrypted string.
  const auto decrypted = DecryptBillingText(openpgp_, S(input_->toPlainText()), schedules_);
  if (const auto* refusal = std::get_if<ShiftRefusal>(&decrypted)) {
    // Clearing first keeps an earlier result from standing beside an input that failed. Focus then
    // returns to the input so it can be corrected.
    result_->clear();
    Tell(ui_, refusal->message, "Decrypt Information", MessageIcon::kWarning);
    input_->setFocus();
    return;
  }
  result_->setPlainText(Q(std::get<std::string>(decrypted)));
}

void DecryptDialog::Copy() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The clipboard is cleared before setText, so the result text is its only content afterwards.
  clipboard->clear();
  clipboard->setText(result_->toPlainText());
}

}  // namespace wareloom
