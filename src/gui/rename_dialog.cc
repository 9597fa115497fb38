/*
 * The rename dialog: a line box prefilled and fully selected with the current name, so typing
 * replaces it. OK hands the text to the command, whose result decides whether the dialog closes.
 */
#include "gui/rename_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/name_dialog.h"
#include "gui/qt_ui.h"

namespace wareloom {

RenameDialog::RenameDialog(const QString& title, const std::string& current_name,
                           std::function<EditResult(const std::string&)> command, QWidget* parent)
    : QDialog(parent), command_(std::move(command)) {
  setWindowTitle(title);
  box_ = new QLineEdit;
  auto* label = new QLabel("Please enter the new name.");
  label->setBuddy(box_);
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  WatchNameBox(box_, ok);
  box_->setText(Q(current_name));
  // Selecting the whole name lets the first keystroke replace it.
  box_->selectAll();
  connect(ok, &QPushButton::clicked, this, &RenameDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &RenameDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(box_);
  layout->addLayout(buttons);
  box_->setFocus();
}

void RenameDialog::accept() {
  // A blank or whitespace-only name is ignored; otherwise the text goes to the command untrimmed.
  if (box_->text().trimmed().isEmpty()) return;
  if (command_(S(box_->text())).close) {
    QDialog::accept();
  } else {
    // The command refused, so the dialog stays open with the focus back in the box.
    box_->setFocus();
  }
}

}  // namespace wareloom
