/*
 * Builds the Meta Tag sub dialog of the preferences: a box of several lines for the page
 * description and a one-line box for the keywords, each held to 1000 characters. The keywords box
 * is bound to its draft entry. The description is loaded with LF line ends and tied to its entry
 * through Shows, and Write stores it back with CRLF line ends.
 */
#include "gui/meta_tags_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/preferences/meta_tags_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

constexpr int kMetaLength = 1000;

}  // namespace

MetaTagsDialog::MetaTagsDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Meta Tag");
  SetHelpContext(this, kHelpMetaTags);

  description_ = new QPlainTextEdit;
  description_->setTabChangesFocus(true);
  description_->setPlainText(Q(WithLfLineEnds(draft.Text("Preferences META description"))));
  // A text box of several lines has no length limit of its own.
  connect(description_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = description_->toPlainText();
    // Text within the limit returns here, which also ends the second textChanged that setPlainText
    // below raises. A paste that makes 1200 characters leaves the first 1000, with the cursor at
    // the end.
    if (text.size() <= kMetaLength) return;
    description_->setPlainText(text.left(kMetaLength));
    description_->moveCursor(QTextCursor::End);
  });
  keywords_ = new QLineEdit;
  keywords_->setMaxLength(kMetaLength);
  Shows("Preferences META description", description_);
  Bind("Preferences META keywords", keywords_);

  auto* description_label = new QLabel("Description (1000 character max):");
  description_label->setBuddy(description_);
  auto* keywords_label = new QLabel("Keywords (separate each with a comma - 1000 character max.):");
  keywords_label->setBuddy(keywords_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description_label);
  layout->addWidget(description_);
  layout->addWidget(keywords_label);
  layout->addWidget(keywords_);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

void MetaTagsDialog::Write(PreferencesDraft& entered) const {
  PreferencesSubDialog::Write(entered);
  // Set runs after the base Write, so this CRLF text is the last value given to the description
  // entry.
  entered.Set("Preferences META description", sql::Value(WithCrLfLineEnds(S(description_->toPlainText()))));
}

std::optional<Refusal> MetaTagsDialog::Check(PreferencesDraft& entered, const Answers&) {
  // Only the entered draft is checked; the answers are not used.
  return CheckMetaTags(entered);
}

}  // namespace wareloom
