// The category list over the sub category list, at the main window's left.
// A choice in either goes to the window by the entry's place in its list; a
// double click asks for the entry's properties and the right mouse button
// opens the list's menu.
#ifndef WARELOOM_GUI_CATALOG_LISTS_H_
#define WARELOOM_GUI_CATALOG_LISTS_H_

#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/editor/browsing.h"

namespace wareloom {

class ActivityLog;
class Ui;

class CatalogLists : public QSplitter {
 public:
  struct Commands {
    // `index` in the list last shown.
    std::function<void(size_t index)> choose_category, choose_sub_category;
    std::function<void(bool sub_category)> properties;
  };
  CatalogLists(QMenu* category_menu, QMenu* sub_category_menu, Commands commands, Ui& ui, ActivityLog* log);

  void ShowCategories(const std::vector<ListEntry>& entries, std::optional<size_t> current);
  // An empty list is disabled.
  void ShowSubCategories(const std::vector<ListEntry>& entries, std::optional<size_t> current);
  // Puts both lists back on the entries with these counters.
  void Select(std::int64_t category_counter, std::int64_t sub_category_counter);

  QTreeWidget* categories() const { return categories_; }
  QTreeWidget* sub_categories() const { return sub_categories_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidget* categories_;
  QTreeWidget* sub_categories_;
  QMenu* category_menu_;
  QMenu* sub_category_menu_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_CATALOG_LISTS_H_
