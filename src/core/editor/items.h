// The commands on items: add, rename, delete, copy and move. Each works on the
// current item of the browsing state, writes one transaction into the catalog
// and tells the main window what to select and rebuild.
#ifndef WARELOOM_CORE_EDITOR_ITEMS_H_
#define WARELOOM_CORE_EDITOR_ITEMS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/ui/ui.h"

namespace wareloom {

// OK of "Add New Item": a new item of the current category (and sub category).
EditResult AddItem(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text);

// OK of "Rename Item".
EditResult RenameItem(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text);

// Asks first; deletes the current item with its option rows.
EditResult DeleteItem(Catalog& catalog, Ui& ui, const BrowsingState& state);

// OK of "Copy Item" with the category and sub category chosen (a sub category
// is ignored when the category has none). Asks for the new name until it is
// accepted; a cancelled or empty answer keeps the dialog open (close false).
EditResult CopyItem(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view category,
                    std::string_view sub_category);

// OK of "Move Item": the current item, or with `all` the whole current item
// list, into the chosen category and sub category.
EditResult MoveItems(Catalog& catalog, const BrowsingState& state, std::string_view category,
                     std::string_view sub_category, bool all);

// The "Sub categories" list of the move and copy dialog for a chosen category:
// its sub categories in entry order, the one named as the current sub category
// selected (else the first); disabled when the category has none.
struct SubCategoryChoices {
  std::vector<std::string> names;
  size_t selected = 0;
  bool enabled = false;
};
SubCategoryChoices ChoicesFor(Catalog& catalog, std::string_view category, std::string_view current_sub_category);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_ITEMS_H_
