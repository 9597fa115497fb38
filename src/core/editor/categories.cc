/*
 * Carries out the add, rename, delete and properties commands for categories and sub categories.
 * Each command checks the trimmed text with IsCleanName and, for duplicates, with SameName, then
 * writes to the catalog, putting multi-row changes inside an sql::Transaction that is committed
 * last. It returns an EditResult naming what to select and rebuild. An empty EditResult (close
 * false) means the input was refused after a message, so the dialog stays open. The helpers in the
 * unnamed namespace do the name lookups and convert between rows and LevelProperties.
 */
#include "core/editor/categories.h"

#include <vector>

#include "core/base/text.h"
#include "core/catalog/names.h"
#include "core/catalog/schema.h"
#include "core/platform/sqlite.h"

namespace wareloom {
namespace {

using sql::Value;

// Adds refuse a name that matches any existing row in SameName's terms.
bool AnyNamed(const std::vector<Row>& rows, Field field, std::string_view name) {
  for (const Row& row : rows) {
    if (SameName(row.Text(field), name)) return true;
  }
  return false;
}

// Whether a row other than the one called `current` (exactly, as the lists
// show it) has the name `name`.
bool OtherNamed(const std::vector<Row>& rows, Field field, std::string_view current, std::string_view name) {
  // The stored name is trimmed before being compared with the current one. Renaming "Tools" to
  // "tools" therefore skips the Tools row itself and is refused only if some other row has that
  // name.
  for (const Row& row : rows) {
    if (Trim(row.Text(field)) != current && SameName(row.Text(field), name)) return true;
  }
  return false;
}

// New categories and sub categories take their Label As New value from this preference.
bool AutoLabelAsNew(Catalog& catalog) { return catalog.preferences().Bool("Preferences Auto Label As New"); }

// Every row matching both names is returned, so renaming and reading properties act on all of them
// or on the first, respectively.
std::vector<Row> SubCategoryRows(Catalog& catalog, const BrowsingState& state) {
  return catalog.Select(kSubCategoriesTable,
                        {{"Category", Value(state.category)}, {"Sub Category", Value(state.sub_category)}});
}

LevelProperties PropertiesOf(const Row& row) {
  return {.disabled = row.Bool("Disabled"),
          .label_as_new = row.Bool("Label As New"),
          .description = row.Text("Description"),
          .welcome = row.Text("Welcome")};
}

std::vector<FieldValue> PropertyValues(const LevelProperties& properties) {
  // Description and welcome are stored trimmed, whatever the dialog held.
  return {{"Description", Value(Trim(properties.description))},
          {"Welcome", Value(Trim(properties.welcome))},
          {"Disabled", Value(properties.disabled)},
          {"Label As New", Value(properties.label_as_new)}};
}

}  // namespace

EditResult AddCategory(Catalog& catalog, Ui& ui, std::string_view text) {
  const std::string name = Trim(text);
  // Returning an empty result keeps the dialog open after the warning.
  if (!IsCleanName(name)) {
    Tell(ui, kAddIllegalCharacters, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  if (AnyNamed(catalog.Select(kCategoriesTable), "Category", name)) {
    Tell(ui, "That category name already exists, please select a unique name.");
    return {};
  }
  // A single insert, so no transaction is opened.
  catalog.Insert(kCategoriesTable, {{"Category", Value(name)}, {"Label As New", Value(AutoLabelAsNew(catalog))}});
  return {.close = true, .select_category = name, .refresh = RefreshLevel::kCategories};
}

EditResult AddSubCategory(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text) {
  // With no current category there is nothing to add under, so the dialog just closes.
  if (state.category.empty()) return {.close = true};
  const std::string name = Trim(text);
  if (!IsCleanName(name)) {
    Tell(ui, kAddIllegalCharacters, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  // The siblings are read before the insert, so an empty list here means the new sub category is
  // the category's first.
  const std::vector<Row> siblings = catalog.Select(kSubCategoriesTable, {{"Category", Value(state.category)}});
  if (AnyNamed(siblings, "Sub Category", name)) {
    Tell(ui, "That sub category already exists in the category " + state.category +
                 ". Please enter a unique sub category name.");
    return {};
  }
  sql::Transaction transaction(catalog.db());
  catalog.Insert(kSubCategoriesTable, {{"Category", Value(state.category)},
                                       {"Sub Category", Value(name)},
                                       {"Label As New", Value(AutoLabelAsNew(catalog))}});
  // A category without sub categories lists its items directly; once it has
  // one, only items of a sub category are listed, so they move into the first.
  if (siblings.empty()) {
    for (const Row& item : catalog.Select(kProductsTable, {{"Category", Value(state.category)}})) {
      // Each moved item is marked Changed along with its new sub category.
      catalog.Update(kProductsTable, item.rowid(), {{"Sub Category", Value(name)}, {"Changed", Value(true)}});
    }
  }
  transaction.Commit();
  return {.close = true, .select_sub_category = name, .refresh = RefreshLevel::kSubCategories};
}

EditResult RenameCategory(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text) {
  if (state.category.empty()) return {.close = true};
  const std::string name = Trim(text);
  if (!IsCleanName(name)) {
    Tell(ui, kRenameIllegalCharacters, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  // An exact repeat of the current name closes without writing, while a change of case alone goes
  // on to the rename.
  if (name == state.category) return {.close = true};
  if (OtherNamed(catalog.Select(kCategoriesTable), "Category", state.category, name)) {
    Tell(ui, "That category already exists. Please enter a unique name for this category.", "Invalid Name",
         MessageIcon::kWarning);
    return {};
  }
  // The item pages name their category, so they are written again.
  sql::Transaction transaction(catalog.db());
  catalog.RenameCategory(state.category, name);
  // The items are looked up under the new name, so this relies on catalog.RenameCategory having
  // already moved them.
  for (const Row& item : catalog.Select(kProductsTable, {{"Category", Value(name)}})) {
    catalog.Update(kProductsTable, item.rowid(), {{"Changed", Value(true)}});
  }
  transaction.Commit();
  // The current sub category is asked for again, so the selection survives the rebuild from the
  // category level.
  return {.close = true,
          .select_category = name,
          .select_sub_category = state.sub_category,
          .refresh = RefreshLevel::kCategories};
}

EditResult RenameSubCategory(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text) {
  if (state.sub_category.empty()) return {.close = true};
  const std::string name = Trim(text);
  if (!IsCleanName(name)) {
    Tell(ui, kRenameIllegalCharacters, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  if (name == state.sub_category) return {.close = true};
  // Uniqueness is checked only among sub categories of the same category.
  const std::vector<Row> siblings = catalog.Select(kSubCategoriesTable, {{"Category", Value(state.category)}});
  if (OtherNamed(siblings, "Sub Category", state.sub_category, name)) {
    Tell(ui, "That sub category already exists. Please enter a unique name for this sub category.", "Invalid Name",
         MessageIcon::kWarning);
    return {};
  }
  sql::Transaction transaction(catalog.db());
  for (const Row& row : SubCategoryRows(catalog, state)) {
    catalog.Update(kSubCategoriesTable, row.rowid(), {{"Sub Category", Value(name)}});
  }
  // The items are selected by the old sub category name, which is still theirs until this update.
  for (const Row& item : catalog.Select(
           kProductsTable, {{"Category", Value(state.category)}, {"Sub Category", Value(state.sub_category)}})) {
    catalog.Update(kProductsTable, item.rowid(), {{"Sub Category", Value(name)}, {"Changed", Value(true)}});
  }
  transaction.Commit();
  return {
      .close = true, .select_sub_category = name, .select_item = state.item, .refresh = RefreshLevel::kSubCategories};
}

EditResult DeleteCategory(Catalog& catalog, Ui& ui, const BrowsingState& state) {
  // The question is asked before the emptiness check, so it appears even with no category
  // selected. Either way the dialog closes.
  if (!ConfirmDelete(
          ui,
          "You are about to permanently delete this category and all items in it.  This operation can not be "
          "undone. Are you sure you want to do this?",
          "Delete Category?") ||
      state.category.empty()) {
    return {.close = true};
  }
  catalog.DeleteCategory(state.category);
  // The selection request is cleared and the refresh runs at once, since the deleted category can
  // no longer be shown.
  return {.close = true, .select_category = "", .refresh = RefreshLevel::kCategories, .refresh_now = true};
}

EditResult DeleteSubCategory(Catalog& catalog, Ui& ui, const BrowsingState& state) {
  if (!ConfirmDelete(
          ui,
          "You are about to permanently delete this sub category and all items in it.  This operation can not "
          "be undone. Are you sure you want to do this?",
          "Delete Sub Category?") ||
      state.sub_category.empty()) {
    return {.close = true};
  }
  catalog.DeleteSubCategory(state.category, state.sub_category);
  return {.close = true, .select_sub_category = "", .refresh = RefreshLevel::kSubCategories, .refresh_now = true};
}

LevelProperties CategoryProperties(Catalog& catalog, const BrowsingState& state) {
  const std::vector<Row> rows = catalog.Select(kCategoriesTable, {{"Category", Value(state.category)}});
  // A missing row yields the default properties: not disabled, not new, and empty texts.
  return rows.empty() ? LevelProperties{} : PropertiesOf(rows.front());
}

LevelProperties SubCategoryProperties(Catalog& catalog, const BrowsingState& state) {
  const std::vector<Row> rows = SubCategoryRows(catalog, state);
  return rows.empty() ? LevelProperties{} : PropertiesOf(rows.front());
}

EditResult SetCategoryProperties(Catalog& catalog, const BrowsingState& state, const LevelProperties& properties) {
  const std::vector<Row> rows = catalog.Select(kCategoriesTable, {{"Category", Value(state.category)}});
  // An empty category name or no matching row closes without writing anything.
  if (state.category.empty() || rows.empty()) return {.close = true};
  catalog.Update(kCategoriesTable, rows.front().rowid(), PropertyValues(properties));
  return {.close = true,
          .select_category = state.category,
          .select_sub_category = state.sub_category,
          .refresh = RefreshLevel::kCategories};
}

EditResult SetSubCategoryProperties(Catalog& catalog, const BrowsingState& state, const LevelProperties& properties) {
  const std::vector<Row> rows = SubCategoryRows(catalog, state);
  if (state.sub_category.empty() || rows.empty()) return {.close = true};
  catalog.Update(kSubCategoriesTable, rows.front().rowid(), PropertyValues(properties));
  // Only the sub category level is rebuilt, with the same sub category selected again.
  return {.close = true, .select_sub_category = state.sub_category, .refresh = RefreshLevel::kSubCategories};
}

}  // namespace wareloom
