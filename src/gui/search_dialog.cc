/*
 * A modeless search window that drives an ItemSearch. Typing resets the search and sets which
 * buttons are enabled. Find First and Find Next build a step and pass it to Run, which hands the
 * step to the main window's runner, then updates Find Next and brings the window back to the
 * front. Open and Done, and closing the window, each end the search; Open also clears the box.
 */
#include "gui/search_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/guarded_connect.h"
#include "gui/qt_ui.h"

namespace wareloom {

SearchDialog::SearchDialog(Catalog& catalog, Ui& ui, const BrowsingState& state, Runner run, QWidget* parent)
    : QDialog(parent), catalog_(catalog), ui_(ui), state_(state), run_(std::move(run)) {
  setWindowTitle("Search For Item");
  setModal(false);
  box_ = new QLineEdit;
  auto* label =
      new QLabel("Enter the name of the item you wish to find, wildcards (?,#,*) are allowed but not required.");
  label->setWordWrap(true);
  label->setBuddy(box_);
  current_only_ = new QCheckBox("Search current category only.");
  find_first_ = new QPushButton("&Find First ");
  find_first_->setDefault(true);
  find_next_ = new QPushButton("Find &Next ");
  auto* done = new QPushButton("&Done");

  connect(box_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Text made only of spaces is cleared. Clearing sends textChanged again with empty text, and
    // that second pass resets the search and disables both buttons.
    if (!text.isEmpty() && text.trimmed().isEmpty()) {
      box_->clear();  // comes back here with the empty text
      return;
    }
    search_.TextChanged(S(text));
    find_first_->setEnabled(!text.isEmpty());
    find_next_->setEnabled(search_.next_enabled());
  });
  connect(current_only_, &QCheckBox::toggled, this, [this] {
    search_.ScopeChanged();
    find_next_->setEnabled(false);
  });
  GuardedConnect(find_first_, &QPushButton::clicked, this, ui_, nullptr, [this] {
    if (box_->text().trimmed().isEmpty()) return;
    const std::string text = S(box_->text());
    // A disabled box (the list had no rows) counts as unchecked, even when it was ticked earlier.
    const bool current_only = current_only_->isEnabled() && current_only_->isChecked();
    // The text and scope are copied into the step, so they stay as they were when the button was
    // pressed.
    Run([this, text, current_only] { return search_.FindFirst(catalog_, ui_, state_, text, current_only); });
  });
  GuardedConnect(find_next_, &QPushButton::clicked, this, ui_, nullptr, [this] {
    // Find Next runs only while the search says a next match can be looked for.
    if (search_.next_enabled()) Run([this] { return search_.FindNext(ui_); });
  });
  connect(done, &QPushButton::clicked, this, [this] { Done(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(find_first_);
  buttons->addWidget(find_next_);
  buttons->addWidget(done);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(box_);
  layout->addWidget(current_only_);
  layout->addLayout(buttons);
}

void SearchDialog::Open(bool list_has_rows) {
  // Ending the search first means a new session never continues from an earlier match.
  search_.Done();
  box_->clear();
  find_first_->setEnabled(false);
  find_next_->setEnabled(false);
  current_only_->setEnabled(list_has_rows);
  show();
  raise();
  activateWindow();
  box_->setFocus();
}

void SearchDialog::Run(const std::function<EditResult()>& step) {
  run_(step);
  // The step may have found the last match, so Find Next is set again from the search state.
  find_next_->setEnabled(search_.next_enabled());
  // The main window has shown the match; the search stays in front of it.
  raise();
  activateWindow();
}

void SearchDialog::Done() {
  search_.Done();
  hide();
}

// Closing through the window frame ends the search, just as Done does, and lets the window close.
void SearchDialog::closeEvent(QCloseEvent* event) {
  search_.Done();
  event->accept();
}

}  // namespace wareloom
