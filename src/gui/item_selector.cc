/*
 * Turns a combo box into a two-column list of item names and prices by giving it a tree view with
 * a visible header and a two-column model, then refills that model on each Show.
 */
#include "gui/item_selector.h"

#include <QStandardItemModel>
#include <QTreeView>

#include "gui/qt_ui.h"

namespace wareloom {

ItemSelector::ItemSelector(QWidget* parent) : QComboBox(parent) {
  auto* view = new QTreeView;
  view->setRootIsDecorated(false);
  view->setHeaderHidden(false);
  setView(view);
  auto* columns = new QStandardItemModel(0, 2, this);
  columns->setHorizontalHeaderLabels({"Item Name", "Price"});
  setModel(columns);
  setMinimumContentsLength(30);
}

void ItemSelector::Show(const std::vector<ItemEntry>& items, std::optional<size_t> current) {
  auto* columns = static_cast<QStandardItemModel*>(model());
  columns->removeRows(0, columns->rowCount());
  for (const ItemEntry& entry : items) {
    columns->appendRow({new QStandardItem(Q(entry.name)), new QStandardItem(Q(entry.price))});
  }
  // An index of -1 leaves no row chosen, which is what happens when no current item is given.
  setCurrentIndex(current ? static_cast<int>(*current) : -1);
}

}  // namespace wareloom
