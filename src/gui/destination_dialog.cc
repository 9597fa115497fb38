/*
 * Builds the Copy Item / Move Item dialog from the catalog's categories and the current browsing
 * state. It preselects the state's category, or the first row when there is no match.
 * FillSubCategories refills the sub category list from ChoicesFor whenever the category row
 * changes. OK passes the chosen names and the move-all flag to the Command. The dialog closes only
 * when the returned EditResult has close set; otherwise it stays open for another choice.
 */
#include "gui/destination_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/editor/items.h"
#include "gui/guarded_connect.h"
#include "gui/qt_ui.h"

namespace wareloom {

DestinationDialog::DestinationDialog(bool move, Catalog& catalog, const BrowsingState& state, Command command, Ui& ui,
                                     ActivityLog* log, QWidget* parent)
    : QDialog(parent),
      move_(move),
      catalog_(catalog),
      ui_(ui),
      log_(log),
      current_sub_category_(state.sub_category),
      command_(std::move(command)) {
  setWindowTitle(move ? "Move Item" : "Copy Item");
  auto* heading = new QLabel(move ? "Move current item to category..." : "Copy current item to category...");
  categories_ = new QListWidget;
  sub_categories_ = new QListWidget;
  auto* categories_label = new QLabel("Catagories");
  categories_label->setBuddy(categories_);
  sub_categories_label_ = new QLabel("Sub categories");
  sub_categories_label_->setBuddy(sub_categories_);
  all_ = new QCheckBox("Move all items in current category");
  // The move-all box exists in both modes but is only visible in move mode. accept also ignores it
  // unless moving.
  all_->setVisible(move);

  // The entry whose name equals the browsing state's category becomes current. If none matches,
  // the first row is taken just below.
  for (const ListEntry& entry : CategoryEntries(catalog, true)) {
    auto* item = new QListWidgetItem(Q(entry.name), categories_);
    if (entry.name == state.category) categories_->setCurrentItem(item);
  }
  if (categories_->currentItem() == nullptr && categories_->count() > 0) categories_->setCurrentRow(0);
  // The list is filled once directly, before the signal is connected, so the initial fill does not
  // pass through GuardedConnect.
  FillSubCategories();
  GuardedConnect(categories_, &QListWidget::currentRowChanged, this, ui_, log_, [this] { FillSubCategories(); });

  auto* lists = new QGridLayout;
  lists->addWidget(categories_label, 0, 0);
  lists->addWidget(sub_categories_label_, 0, 1);
  lists->addWidget(categories_, 1, 0);
  lists->addWidget(sub_categories_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(lists);
  layout->addWidget(all_);
  layout->addLayout(DialogButtons(this, "OK", "Cancel"));
}

void DestinationDialog::FillSubCategories() {
  sub_categories_->clear();
  const QListWidgetItem* category = categories_->currentItem();
  const SubCategoryChoices choices =
      ChoicesFor(catalog_, category != nullptr ? S(category->text()) : std::string(), current_sub_category_);
  for (const std::string& name : choices.names) sub_categories_->addItem(Q(name));
  // The row is set only when there are names, so an empty list is never given a row index.
  if (!choices.names.empty()) sub_categories_->setCurrentRow(static_cast<int>(choices.selected));
  // A category without usable sub categories disables both the list and its label. accept then
  // sends an empty sub category.
  sub_categories_->setEnabled(choices.enabled);
  sub_categories_label_->setEnabled(choices.enabled);
}

void DestinationDialog::accept() {
  const QListWidgetItem* category = categories_->currentItem();
  // With no category chosen, OK does nothing and the dialog stays open.
  if (category == nullptr) return;
  const QListWidgetItem* sub_category = sub_categories_->isEnabled() ? sub_categories_->currentItem() : nullptr;
  // The `all` flag is true only in move mode with the box checked.
  if (command_(S(category->text()), sub_category != nullptr ? S(sub_category->text()) : std::string(),
               move_ && all_->isChecked())
          .close) {
    QDialog::accept();
  }
}

}  // namespace wareloom
