/*
 * A vertical splitter holding the category and sub category lists. The owner fills them with
 * ShowCategories and ShowSubCategories, and each row keeps its entry's counter in its user data;
 * Select moves the current row by counter. Changes of the current row and double clicks reach the
 * Commands callbacks through GuardedConnect. An event filter on both viewports opens the
 * right-click menus.
 */
#include "gui/catalog_lists.h"

#include <QMouseEvent>
#include <cstdint>

#include "gui/guarded_connect.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

QTreeWidget* MakeList(const QString& heading) {
  auto* list = new QTreeWidget;
  list->setColumnCount(1);
  list->setHeaderLabels({heading});
  list->setRootIsDecorated(false);
  // Qt's context menu is off because eventFilter opens the menus itself, on press for one list and
  // on release for the other.
  list->setContextMenuPolicy(Qt::NoContextMenu);
  list->setProperty("tip", " Double click for properties, right click for options ");
  return list;
}

void Fill(QTreeWidget* list, const std::vector<ListEntry>& entries, std::optional<size_t> current) {
  list->clear();
  for (const ListEntry& entry : entries) {
    // Passing the list as parent adds the row as a top-level item; the name gets a trailing blank.
    auto* item = new QTreeWidgetItem(list, {Q(entry.name + " ")});
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(entry.counter));
    // Grey rows are only drawn in light grey; they stay selectable.
    if (entry.grey) item->setForeground(0, QColor(192, 192, 192));
  }
  // current is a row index into entries. Setting the current item emits currentItemChanged, which
  // can reach the choose callback.
  if (current) list->setCurrentItem(list->topLevelItem(static_cast<int>(*current)));
}

void SelectCounter(QTreeWidget* list, std::int64_t counter) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* entry = list->topLevelItem(i);
    if (entry->data(0, Qt::UserRole).toLongLong() == counter) {
      // Checking first avoids emitting currentItemChanged for a row that is already current. A
      // counter found in no row leaves the selection as it was.
      if (list->currentItem() != entry) list->setCurrentItem(entry);
      return;
    }
  }
}

}  // namespace

CatalogLists::CatalogLists(QMenu* category_menu, QMenu* sub_category_menu, Commands commands, Ui& ui, ActivityLog* log)
    : QSplitter(Qt::Vertical), category_menu_(category_menu), sub_category_menu_(sub_category_menu) {
  categories_ = MakeList("Category");
  sub_categories_ = MakeList("Sub Category");
  categories_->setAccessibleName("Categories");
  sub_categories_->setAccessibleName("Sub Categories");
  // Wraps a row-index callback as a currentItemChanged slot. A null item, such as after clear(),
  // gives index -1 and is ignored.
  const auto chosen = [](QTreeWidget* list, std::function<void(size_t)> choose) {
    return [list, choose = std::move(choose)](QTreeWidgetItem* item) {
      const int index = list->indexOfTopLevelItem(item);
      if (index >= 0) choose(static_cast<size_t>(index));
    };
  };
  GuardedConnect(categories_, &QTreeWidget::currentItemChanged, this, ui, log,
                 chosen(categories_, commands.choose_category));
  GuardedConnect(sub_categories_, &QTreeWidget::currentItemChanged, this, ui, log,
                 chosen(sub_categories_, commands.choose_sub_category));
  // properties is called with false for the category list and true for the sub category list.
  GuardedConnect(categories_, &QTreeWidget::itemDoubleClicked, this, ui, log,
                 [run = commands.properties] { run(false); });
  GuardedConnect(sub_categories_, &QTreeWidget::itemDoubleClicked, this, ui, log,
                 [run = commands.properties] { run(true); });
  // Mouse events arrive at the viewport, not the tree widget, so the filter is installed there.
  categories_->viewport()->installEventFilter(this);
  sub_categories_->viewport()->installEventFilter(this);
  addWidget(categories_);
  addWidget(sub_categories_);
}

void CatalogLists::ShowCategories(const std::vector<ListEntry>& entries, std::optional<size_t> current) {
  Fill(categories_, entries, current);
}

void CatalogLists::ShowSubCategories(const std::vector<ListEntry>& entries, std::optional<size_t> current) {
  // An empty sub category list is shown disabled.
  sub_categories_->setEnabled(!entries.empty());
  Fill(sub_categories_, entries, current);
}

void CatalogLists::Select(std::int64_t category_counter, std::int64_t sub_category_counter) {
  SelectCounter(categories_, category_counter);
  SelectCounter(sub_categories_, sub_category_counter);
}

bool CatalogLists::eventFilter(QObject* watched, QEvent* event) {
  // The right mouse button opens the list's menu: the category list's as it
  // goes down, the sub category list's as it comes up.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool press = event->type() == QEvent::MouseButtonPress;
    QMenu* menu = nullptr;
    if (mouse->button() == Qt::RightButton && watched == categories_->viewport() && press) menu = category_menu_;
    if (mouse->button() == Qt::RightButton && watched == sub_categories_->viewport() && !press) {
      menu = sub_category_menu_;
    }
    if (menu != nullptr) {
      menu->popup(mouse->globalPosition().toPoint());
      // Returning true stops the list from handling that mouse event itself.
      return true;
    }
  }
  // Every other event, and every other button, passes on unchanged.
  return QSplitter::eventFilter(watched, event);
}

}  // namespace wareloom
