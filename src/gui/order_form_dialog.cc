/*
 * Edits one order form, initial or final, in a working list that is read from the catalog when the
 * dialog opens. The row buttons and the field dialog change list_, and each change ends in Fill,
 * which redraws the tree from list_ and sets the buttons from AvailableRowCommands. The statement
 * text is checked into a copy of the preferences draft. accept writes the list to the catalog and
 * only then replaces the shared draft with that copy. If the list could not be loaded, OK acts as
 * Cancel.
 */
#include "gui/order_form_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/commands/guard.h"
#include "core/ui/help_topics.h"
#include "gui/order_form_field_dialog.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

// Group headings are drawn as the order form pages draw them: on a yellow bar.
const QColor kHeadingColor(0xFF, 0xFF, 0x00);

}  // namespace

OrderFormDialog::OrderFormDialog(Catalog& catalog, PreferencesDraft& draft, OrderForm form, Ui& ui, QWidget* parent)
    : QDialog(parent), catalog_(catalog), draft_(draft), ui_(ui) {
  const bool initial = form == OrderForm::kInitial;
  setWindowTitle(initial ? "Initial Order Form" : "Final Order Form");
  SetHelpContext(this, kHelpShoppingCart);

  // The stored statement has its line ends turned to LF before it reaches the text box.
  statement_ = new QPlainTextEdit(Q(WithLfLineEnds(draft.Text(OrderFormStatement(form)))));
  // Tab moves the focus out of the box instead of typing a tab character.
  statement_->setTabChangesFocus(true);
  auto* statement_label =
      new QLabel(initial ? "Statement displayed on initial order form:" : "Statement displayed on final order form:");
  statement_label->setBuddy(statement_);
  auto* statement_note = new QLabel(
      initial ? "The information entered here will be displayed on the initial order form.  This can be information "
                "your customer should read prior to finalizing their order."
              : "The information specified here will be displayed on the final order form. This can be information "
                "your customer should read prior to completing their order.");
  statement_note->setWordWrap(true);

  auto* fields_note = new QLabel(
      QString("These settings define what fields are displayed on the %1 order form, in what order they are displayed "
              "and which fields the customer is required to complete.")
          .arg(initial ? "initial" : "final"));
  fields_note->setWordWrap(true);
  fields_ = new QTreeWidget;
  fields_->setRootIsDecorated(false);
  fields_->setAllColumnsShowFocus(true);
  fields_->setHeaderLabels({"Field Name", "Required", "Field Size", "Max Length"});
  fields_->setAccessibleName(initial ? "Initial order form fields" : "Final order form fields");
  fields_note->setBuddy(fields_);
  // The name column is four times as wide as each of the others.
  const int unit = fields_->fontMetrics().horizontalAdvance("Max Length") + 24;
  // With stretching on, the last column would take all spare width and the widths set below would
  // not hold.
  fields_->header()->setStretchLastSection(false);
  fields_->setColumnWidth(0, 4 * unit);
  for (int column = 1; column < 4; ++column) fields_->setColumnWidth(column, unit);
  // For example, if "Max Length" measures 60 pixels, unit is 84: the name column is 336 and the
  // tree is at least 7*84+8 = 596, which is the 4+1+1+1 units of the columns plus a margin.
  fields_->setMinimumWidth(7 * unit + 8);

  move_up_ = new QPushButton("Move Up");
  move_down_ = new QPushButton("Move Down");
  add_ = new QPushButton("Add");
  delete_ = new QPushButton("Delete");
  edit_ = new QPushButton("Edit");
  // Each row command reports whether it changed the list, and the tree is redrawn only when it
  // did.
  connect(move_up_, &QPushButton::clicked, this, [this] {
    if (MoveSelectedUp(list_)) Fill();
  });
  connect(move_down_, &QPushButton::clicked, this, [this] {
    if (MoveSelectedDown(list_)) Fill();
  });
  connect(add_, &QPushButton::clicked, this, [this] { OpenField(true); });
  connect(edit_, &QPushButton::clicked, this, [this] { OpenField(false); });
  connect(fields_, &QTreeWidget::itemDoubleClicked, this, [this] { OpenField(false); });
  connect(delete_, &QPushButton::clicked, this, [this] {
    if (DeleteSelected(list_, ui_)) Fill();
  });
  // Keeps list_.selected on the current row so that later commands act on it. The null item seen
  // while the tree is cleared is ignored, so the selection is not lost.
  connect(fields_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current == nullptr) return;
    list_.selected = fields_->indexOfTopLevelItem(current);
    const RowCommands commands = AvailableRowCommands(list_);
    move_up_->setEnabled(commands.move_up);
    move_down_->setEnabled(commands.move_down);
  });

  auto* statement_row = new QHBoxLayout;
  statement_row->addWidget(statement_, 3);
  statement_row->addWidget(statement_note, 2);
  auto* row_buttons = new QHBoxLayout;
  for (QPushButton* button : {move_up_, move_down_, add_, delete_, edit_}) row_buttons->addWidget(button);
  row_buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(statement_label);
  layout->addLayout(statement_row);
  layout->addWidget(fields_note);
  layout->addWidget(fields_, 1);
  layout->addLayout(row_buttons);
  layout->addLayout(DialogButtons(this, "OK", "Cancel", "Help"));

  // On a read failure RunGuarded reports it and loaded_ stays false. The form is set afterwards,
  // so the list names its form even when loading failed.
  loaded_ = RunGuarded(ui_, nullptr, [&] { list_ = LoadOrderForm(catalog_, form); });
  list_.form = form;
  Fill();
}

void OrderFormDialog::Fill() {
  // The currentItemChanged handler can rewrite list_.selected while the tree is rebuilt, so the
  // selection is saved here and put back below.
  const int selected = list_.selected;
  fields_->clear();
  QFont bold = fields_->font();
  bold.setBold(true);
  for (const OrderFormEntry& entry : list_.entries) {
    auto* item = new QTreeWidgetItem(fields_);
    // A group heading shows only its trimmed name, in bold on the yellow bar across all columns;
    // it has no required flag and no sizes.
    if (entry.group_heading) {
      item->setText(0, Q(Trim(entry.name)));
      item->setFont(0, bold);
      item->setBackground(0, kHeadingColor);
      item->setFirstColumnSpanned(true);
      continue;
    }
    item->setText(0, Q(entry.name));
    item->setText(1, entry.required ? "Yes" : "No");
    item->setText(2, QString::number(entry.size));
    item->setText(3, QString::number(entry.max_length));
  }
  list_.selected = selected;
  // A selection of -1, or one past the end, sets no current item.
  if (selected >= 0 && selected < fields_->topLevelItemCount()) {
    fields_->setCurrentItem(fields_->topLevelItem(selected));
  }
  const RowCommands commands = AvailableRowCommands(list_);
  move_up_->setEnabled(commands.move_up);
  move_down_->setEnabled(commands.move_down);
  delete_->setEnabled(commands.remove);
  edit_->setEnabled(commands.edit);
}

void OrderFormDialog::OpenField(bool adding) {
  // Edit, or a double click, when no row can be edited does nothing.
  if (!adding && !AvailableRowCommands(list_).edit) return;
  OrderFormFieldDialog dialog(catalog_, list_, adding, ui_, this);
  // The field dialog changes list_ itself, so a redraw is needed only when it was accepted.
  if (dialog.exec() == QDialog::Accepted) Fill();
}

void OrderFormDialog::accept() {
  // Rows that could not be read must not be replaced by an empty list.
  if (!loaded_) {
    reject();
    return;
  }
  // The statement is checked first, and kept only once the rows are written,
  // so that a refusal or a failed write leaves both as they were.
  PreferencesDraft entered = draft_;
  // A refusal means the text cannot be kept: its message is shown, the box gets the focus, and
  // nothing is written.
  if (const auto refusal = StoreStatement(entered, OrderFormStatement(list_.form), S(statement_->toPlainText()))) {
    ui_.Ask(refusal->message);
    statement_->setFocus();
    return;
  }
  // A failed write is reported by RunGuarded and keeps the dialog open with the shared draft
  // untouched.
  if (!RunGuarded(ui_, nullptr, [this] { SaveOrderForm(catalog_, list_); })) return;
  draft_ = std::move(entered);
  QDialog::accept();
}

}  // namespace wareloom
