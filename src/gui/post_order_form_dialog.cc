/*
 * Edits the statement shown after the order form is processed, as one sub dialog of the catalog
 * preferences. The constructor fills a plain text box from the draft and registers it with Shows
 * rather than Bind. The Write and Check overrides therefore handle this one field themselves:
 * Write copies the box's text into the entered copy, and Check passes it to StoreStatement.
 */
#include "gui/post_order_form_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/ordering/order_form.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

PostOrderFormDialog::PostOrderFormDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Post Order Form");
  SetHelpContext(this, kHelpShoppingCart);
  // The stored text is loaded with line-feed line endings; Write later stores exactly what
  // toPlainText returns.
  statement_ = new QPlainTextEdit(Q(WithLfLineEnds(draft.Text(kPostOrderStatement))));
  statement_->setTabChangesFocus(true);
  Shows(kPostOrderStatement, statement_);
  auto* label = new QLabel("Statement displayed after order form has been processed:");
  label->setBuddy(statement_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(statement_);
  layout->addLayout(DialogButtons(this, "OK", "Cancel", "Help"));
}

void PostOrderFormDialog::Write(PreferencesDraft& entered) const {
  entered.Set(kPostOrderStatement, sql::Value(S(statement_->toPlainText())));
}

// The answers are ignored, so StoreStatement alone decides: a refusal keeps the dialog open, and
// nothing lets OK close.
std::optional<Refusal> PostOrderFormDialog::Check(PreferencesDraft& entered, const Answers&) {
  return StoreStatement(entered, kPostOrderStatement, entered.Text(kPostOrderStatement));
}

}  // namespace wareloom
