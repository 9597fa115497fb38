/*
 * Builds the one-box name dialog. WatchNameBox enables OK only while the box holds text, and
 * accept passes the text to the command, whose EditResult decides whether the dialog closes or
 * keeps the focus in the box.
 */
#include "gui/name_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/qt_ui.h"

namespace wareloom {

void WatchNameBox(QLineEdit* box, QPushButton* ok) {
  box->setMaxLength(kNameLength);
  ok->setEnabled(!box->text().isEmpty());
  QObject::connect(box, &QLineEdit::textChanged, ok, [box, ok](const QString& text) {
    // Text made only of blanks, such as three spaces, is wiped instead of kept; plain empty text
    // falls through and disables OK.
    if (!text.isEmpty() && text.trimmed().isEmpty()) {
      box->clear();  // comes back here with the empty text
      return;
    }
    ok->setEnabled(!text.isEmpty());
  });
}

NameDialog::NameDialog(const QString& title, const QString& prompt, const std::string& name,
                       std::function<EditResult(const std::string&)> command, QWidget* parent)
    : QDialog(parent), command_(std::move(command)) {
  setWindowTitle(title);
  box_ = new QLineEdit;
  auto* label = new QLabel(prompt);
  label->setBuddy(box_);
  QHBoxLayout* buttons = DialogButtons(this, "OK", "Cancel", {}, &ok_);
  WatchNameBox(box_, ok_);
  // This comes after WatchNameBox, so the textChanged handler sets OK for the starting name.
  box_->setText(Q(name));
  box_->selectAll();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(box_);
  layout->addLayout(buttons);
  box_->setFocus();
}

void NameDialog::accept() {
  // Enter in a blank box does nothing.
  if (box_->text().trimmed().isEmpty()) return;
  if (command_(S(box_->text())).close) {
    QDialog::accept();
  } else {
    box_->setFocus();
  }
}

}  // namespace wareloom
