// The main window's item selector: a drop-down whose list shows each item's
// name and price in two columns.
#ifndef WARELOOM_GUI_ITEM_SELECTOR_H_
#define WARELOOM_GUI_ITEM_SELECTOR_H_

#include <QComboBox>
#include <optional>
#include <vector>

#include "core/editor/main_window_model.h"

namespace wareloom {

class ItemSelector : public QComboBox {
 public:
  explicit ItemSelector(QWidget* parent = nullptr);

  // Fills the list with `items` and makes row `current` the chosen one (none
  // chosen without it).
  void Show(const std::vector<ItemEntry>& items, std::optional<size_t> current);
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_ITEM_SELECTOR_H_
