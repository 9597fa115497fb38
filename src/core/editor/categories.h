// The commands on the two upper levels of the catalog: adding, renaming,
// deleting and describing categories and the sub categories within them. Each
// works on the current selection of the browsing state, writes one transaction
// into the catalog and tells the main window what to select and rebuild. The
// dialogs only collect the text and call them.
#ifndef WARELOOM_CORE_EDITOR_CATEGORIES_H_
#define WARELOOM_CORE_EDITOR_CATEGORIES_H_

#include <string>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/ui/ui.h"

namespace wareloom {

// OK of "Add New Category" / "Add New Sub Category" with the box's text.
EditResult AddCategory(Catalog& catalog, Ui& ui, std::string_view text);
EditResult AddSubCategory(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text);

// OK of "Rename Category" / "Rename Sub Category" with the box's text.
EditResult RenameCategory(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text);
EditResult RenameSubCategory(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text);

// Asks first; a No closes without change.
EditResult DeleteCategory(Catalog& catalog, Ui& ui, const BrowsingState& state);
EditResult DeleteSubCategory(Catalog& catalog, Ui& ui, const BrowsingState& state);

// What the properties dialog edits.
struct LevelProperties {
  bool disabled = false;
  bool label_as_new = false;
  std::string description = {};
  std::string welcome = {};
};

// The current category's or sub category's properties, for the dialog to show.
LevelProperties CategoryProperties(Catalog& catalog, const BrowsingState& state);
LevelProperties SubCategoryProperties(Catalog& catalog, const BrowsingState& state);

// OK of the properties dialog.
EditResult SetCategoryProperties(Catalog& catalog, const BrowsingState& state, const LevelProperties& properties);
EditResult SetSubCategoryProperties(Catalog& catalog, const BrowsingState& state, const LevelProperties& properties);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_CATEGORIES_H_
