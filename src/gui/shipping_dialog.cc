/*
 * Edits how shipping is charged and the table of shipping ranges. A change of basis is written
 * into the draft at once and refreshes the table, because the table's display comes from the
 * draft. Add, Edit and a double click open ShippingValueDialog on the working list; Delete goes
 * through DeleteShippingRange. Fill rebuilds the rows and selects the remembered row. OK checks
 * the ranges, selects a refused row, and saves to the catalog through RunGuarded.
 */
#include "gui/shipping_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "core/commands/guard.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"
#include "gui/shipping_value_dialog.h"

namespace wareloom {

ShippingDialog::ShippingDialog(Catalog& catalog, ShippingList list, PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : QDialog(parent), catalog_(catalog), list_(std::move(list)), draft_(draft), ui_(ui) {
  setWindowTitle("Shipping");
  SetHelpContext(this, kHelpShoppingCart);

  basis_ = new QComboBox;
  for (std::string_view entry : kShippingBasisEntries) basis_->addItem(Q(entry));
  // The basis value is used as a list index, so kShippingBasisEntries must be in the same order as
  // ShippingBasis.
  basis_->setCurrentIndex(static_cast<int>(WorkingShippingBasis(draft_)));
  // The choice is a working copy at once: Cancel keeps it.
  connect(basis_, &QComboBox::currentIndexChanged, this, [this](int index) {
    SetWorkingShippingBasis(draft_, static_cast<ShippingBasis>(index));
    // The row texts depend on the working display, which the basis may change, so the table is
    // rebuilt.
    Fill();
  });
  auto* basis_label = new QLabel("Calculate Shipping Cost Based On:");
  basis_label->setBuddy(basis_);
  auto* frame = new QGroupBox;
  auto* basis_row = new QHBoxLayout(frame);
  basis_row->addWidget(basis_label);
  basis_row->addWidget(basis_, 1);

  ranges_ = new QTreeWidget;
  ranges_->setHeaderLabels({"From Value", "To Value", "Shipping Charge"});
  ranges_->setRootIsDecorated(false);
  ranges_->setSelectionMode(QAbstractItemView::SingleSelection);
  ranges_->setAccessibleName("Shipping ranges");
  ranges_->header()->setSectionResizeMode(QHeaderView::Stretch);
  const auto edit_selected = [this] {
    // Edit and a double click do nothing unless a row is actually selected.
    if (const std::optional<size_t> row = Selected()) OpenValue(row);
  };
  connect(ranges_, &QTreeWidget::itemDoubleClicked, this, edit_selected);

  add_ = new QPushButton("Add");
  delete_ = new QPushButton("Delete");
  edit_ = new QPushButton("Edit");
  connect(add_, &QPushButton::clicked, this, [this] { OpenValue(std::nullopt); });
  connect(edit_, &QPushButton::clicked, this, edit_selected);
  connect(delete_, &QPushButton::clicked, this, [this] {
    const std::optional<size_t> row = Selected();
    // The table is rebuilt only when the delete went ahead.
    if (row && DeleteShippingRange(list_, *row, ui_)) Fill();
  });
  auto* list_buttons = new QVBoxLayout;
  list_buttons->addWidget(add_);
  list_buttons->addWidget(delete_);
  list_buttons->addWidget(edit_);
  list_buttons->addStretch();
  auto* list_row = new QHBoxLayout;
  list_row->addWidget(ranges_, 1);
  list_row->addLayout(list_buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(list_row);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
  // Fill runs last, because it enables delete_ and edit_, which must already exist.
  Fill();
}

void ShippingDialog::Fill() {
  // The rows are rebuilt whole each time, so they always match list_.ranges in order.
  ranges_->clear();
  const ShippingDisplay display = WorkingShippingDisplay(draft_);
  for (const ShippingRange& range : list_.ranges) {
    const ShippingRowText row = ShippingRowTextOf(range, display);
    ranges_->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(row.from), Q(row.to), Q(row.charge)}));
  }
  const bool any = !list_.ranges.empty();
  delete_->setEnabled(any);
  edit_->setEnabled(any);
  // A remembered row past the end is ignored. For example, with 3 ranges and remembered 5, nothing
  // is selected.
  if (any && list_.remembered < list_.ranges.size()) {
    ranges_->setCurrentItem(ranges_->topLevelItem(static_cast<int>(list_.remembered)));
  }
}

std::optional<size_t> ShippingDialog::Selected() const {
  QTreeWidgetItem* item = ranges_->currentItem();
  // A row that has focus but is not selected counts as no selection.
  if (item == nullptr || !item->isSelected()) return std::nullopt;
  return static_cast<size_t>(ranges_->indexOfTopLevelItem(item));
}

void ShippingDialog::OpenValue(std::optional<size_t> editing) {
  // Adding leaves remembered as it was. Editing a row remembers it, so Fill reselects it
  // afterwards.
  if (editing) list_.remembered = *editing;
  // The value dialog changes list_ directly through its reference, so Fill then shows the result.
  ShippingValueDialog(list_, editing, WorkingShippingDisplay(draft_), ui_, this).exec();
  Fill();
}

void ShippingDialog::accept() {
  // The basis is written once more, so the check and the later save use the shown choice.
  SetWorkingShippingBasis(draft_, static_cast<ShippingBasis>(basis_->currentIndex()));
  if (const std::optional<size_t> refused = CheckShippingList(list_.ranges, WorkingShippingDisplay(draft_), ui_)) {
    // The refused range becomes the remembered row, so Fill selects it for the user to correct.
    list_.remembered = *refused;
    Fill();
    ranges_->setFocus();
    return;
  }
  // A failed write is told; the table keeps its rows and the dialog stays open.
  if (!RunGuarded(ui_, nullptr, [this] { SaveShippingRanges(catalog_, list_.ranges); })) return;
  QDialog::accept();
}

}  // namespace wareloom
