/*
 * Builds the Item Options dialog around an option-name list and a box of "value | price change"
 * lines. Every edit to the box or the name re-arms OK, which is enabled only when the list is
 * usable, a name is chosen or typed, and the box text passes OptionTextConfirmable. Accepting
 * hands the name and text to the caller's command, and the dialog closes only when the result says
 * so.
 */
#include "gui/item_options_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/editor/option_text.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

ItemOptionsDialog::ItemOptionsDialog(const std::vector<std::string>& names, const std::string& text,
                                     std::function<EditResult(const std::string&, const std::string&)> command,
                                     QWidget* parent, bool new_names)
    : QDialog(parent), command_(std::move(command)) {
  setWindowTitle("Item Options");
  SetHelpContext(this, kHelpOptions);
  names_ = new QComboBox;
  for (const std::string& name : names) names_->addItem(Q(name));
  auto* name_label = new QLabel("Option Name:");
  name_label->setBuddy(names_);
  QLabel* name_note = nullptr;
  if (new_names) {
    // A new catalog has no global options yet: the name is typed here rather
    // than made first in another dialog.
    names_->setEditable(true);
    // A typed name is not added to the list; OK reads it as the current text.
    names_->setInsertPolicy(QComboBox::NoInsert);
    name_note = new QLabel(
        "Choose an option name, or type a new one (such as Size or Color): a new name is added to the global options, "
        "where \"Maintain Global Options\" renames or deletes it.");
    name_note->setWordWrap(true);
  }
  auto* note = new QLabel(
      "Enter the option value, and price change for the option name selected above.  Enter one option value/price "
      "change per line, press {ENTER} for next option value. Seperate the option value and price change with a '|' "
      "(vertical slash) symbol - For example, Extra Large | 3.00 - indicates that extra large items cost three "
      "dollars more than the standard price.");
  note->setWordWrap(true);
  box_ = new QPlainTextEdit;
  box_->setTabChangesFocus(true);
  box_->setPlainText(Q(text));
  box_->setAccessibleName("Option values and price changes");
  note->setBuddy(box_);
  // With no names and no new_names there is nothing to attach values to, so the list and the box
  // are both disabled and OK stays off.
  names_->setEnabled(new_names || !names.empty());
  box_->setEnabled(names_->isEnabled());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name_label);
  layout->addWidget(names_);
  if (name_note != nullptr) layout->addWidget(name_note);
  layout->addWidget(note);
  layout->addWidget(box_);
  layout->addLayout(DialogButtons(this, "OK", "Cancel", "Help", &ok_));
  const auto arm = [this] {
    // A box of only blanks is emptied; OK needs at least two lines.
    if (!box_->toPlainText().isEmpty() && box_->toPlainText().trimmed().isEmpty()) box_->clear();
    ok_->setEnabled(names_->isEnabled() && !names_->currentText().trimmed().isEmpty() &&
                    OptionTextConfirmable(S(box_->toPlainText())));
  };
  connect(box_, &QPlainTextEdit::textChanged, this, arm);
  connect(names_, &QComboBox::currentTextChanged, this, arm);
  // Run once so OK starts in the right state before any edit.
  arm();
}

void ItemOptionsDialog::accept() {
  // Returns without running the command whenever OK is disabled, whatever called accept.
  if (!ok_->isEnabled()) return;
  if (command_(S(names_->currentText()), S(box_->toPlainText())).close) {
    QDialog::accept();
  } else {
    // On a result that does not close, the dialog stays open with the focus back in the box.
    box_->setFocus();
  }
}

}  // namespace wareloom
