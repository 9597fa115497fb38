/*
 * Carries out the item commands on the products table. Each command trims the typed name, checks
 * its characters, and looks for a name SameName matches in the list it would join. It then writes
 * and returns an EditResult saying what to select and how far to rebuild. An item is found by
 * category, sub category and name, with its Counter (the rowid) telling apart items of one name.
 * Copy and move resolve the target sub category with TargetSubCategory and write their rows under
 * one transaction.
 */
#include "core/editor/items.h"

#include <optional>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/catalog/names.h"
#include "core/catalog/schema.h"
#include "core/platform/sqlite.h"

namespace wareloom {
namespace {

using sql::Value;

constexpr std::string_view kAddIllegal =
    "Item names may not contain the following special characters: \n\n<   >   \\   /   \"  | | \n\n"
    "Please remove these special characters from the item name.";
// The copy message also lists the apostrophe. Copy checks its name with IsCleanText, while add and
// rename use IsCleanName.
constexpr std::string_view kCopyIllegal =
    "Item names may not contain the following special characters: \n\n<   >   '   \\   /   \"  | | \n\n"
    "Please remove these special characters from the item name.";

// The items listed together with those of `category` and `sub_category`: a
// category without sub categories lists all its items.
std::vector<FieldValue> ListWhere(std::string_view category, std::string_view sub_category) {
  std::vector<FieldValue> where = {{"Category", Value(category)}};
  // Category "Tools" with sub category "" gives one condition, so every item of Tools is listed.
  // With "Saws" only the items of Tools and Saws are listed.
  if (!sub_category.empty()) where.push_back({"Sub Category", Value(sub_category)});
  return where;
}

bool ListHolds(Catalog& catalog, std::string_view category, std::string_view sub_category, std::string_view name) {
  for (const Row& row : catalog.Select(kProductsTable, ListWhere(category, sub_category), {}, true)) {
    // SameName rather than ==, so any name it treats as the same counts as taken.
    if (SameName(row.Text("Product Name"), name)) return true;
  }
  return false;
}

// The current item's row, photo included. The counter tells apart two items
// of the same name; without it the first of the name is taken, as the item
// selector shows it.
std::optional<Row> CurrentItemRow(Catalog& catalog, const BrowsingState& state) {
  if (state.category.empty() || state.item.empty()) return std::nullopt;
  std::vector<FieldValue> where = ListWhere(state.category, state.sub_category);
  where.push_back({"Product Name", Value(state.item)});
  std::vector<Row> rows = catalog.Select(kProductsTable, where);
  if (rows.empty()) return std::nullopt;
  // If no row carries the remembered counter (for example 0), the first row of the name stands in.
  for (Row& row : rows) {
    if (row.rowid() == state.item_counter) return std::move(row);
  }
  return std::move(rows.front());
}

// The sub category an item moved or copied into `category` gets: none when the
// category has no sub categories, since the category then lists it directly.
std::string TargetSubCategory(Catalog& catalog, std::string_view category, std::string_view sub_category) {
  // Zero sub category rows means the item belongs to the category itself, so any chosen sub
  // category is dropped.
  if (catalog.Count(kSubCategoriesTable, {{"Category", Value(category)}}) == 0) return "";
  return std::string(sub_category);
}

}  // namespace

EditResult AddItem(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text) {
  // With no current category there is nowhere to add, so the dialog only closes.
  if (state.category.empty()) return {.close = true};
  const std::string name = Trim(text);
  if (!IsCleanName(name)) {
    Tell(ui, kAddIllegal, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  if (ListHolds(catalog, state.category, state.sub_category, name)) {
    Tell(ui, "That product name already exists in this category, \nplease select a different name.",
         "Already exists...", MessageIcon::kCritical);
    return {};
  }
  std::vector<FieldValue> values = {
      {"Product Name", Value(name)},
      {"Category", Value(state.category)},
      {"Label As New", Value(catalog.preferences().Bool("Preferences Auto Label As New"))},
      {"Changed", Value(true)}};
  if (!state.sub_category.empty()) values.push_back({"Sub Category", Value(state.sub_category)});
  catalog.Insert(kProductsTable, values);
  return {.close = true, .select_item = name, .refresh = RefreshLevel::kItems};
}

EditResult RenameItem(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text) {
  const std::string name = Trim(text);
  if (!IsCleanName(name)) {
    Tell(ui, kRenameIllegalCharacters, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  // An unchanged name closes without a write, but only after the character check above.
  if (name == state.item) return {.close = true};
  const std::optional<Row> item = CurrentItemRow(catalog, state);
  if (!item) return {.close = true};
  for (const Row& row : catalog.Select(kProductsTable, ListWhere(state.category, state.sub_category), {}, true)) {
    // Rows whose trimmed name equals the current item's name are skipped. A new name that SameName
    // treats as the old one is therefore not refused as a clash with the item itself.
    if (Trim(row.Text("Product Name")) != state.item && SameName(row.Text("Product Name"), name)) {
      Tell(ui, "That product name already exists in the current category. Please enter a unique name for this product.",
           "Invalid Name", MessageIcon::kWarning);
      return {};
    }
  }
  // Written by rowid, so only the current item changes even when another item shares its old name.
  catalog.Update(kProductsTable, item->rowid(), {{"Product Name", Value(name)}, {"Changed", Value(true)}});
  return {.close = true, .select_item = name, .refresh = RefreshLevel::kItems};
}

EditResult DeleteItem(Catalog& catalog, Ui& ui, const BrowsingState& state) {
  if (!ConfirmDelete(ui, "You are about to permanently delete this item. Are you sure you want to do this?",
                     "Delete Item?")) {
    // Declining closes the dialog without touching the catalog.
    return {.close = true};
  }
  const std::optional<Row> item = CurrentItemRow(catalog, state);
  if (!item) return {.close = true};
  catalog.DeleteItem(item->rowid());
  // An empty select_item lets the rebuilt list fall back to its first row, and refresh_now asks
  // for the rebuild at once.
  return {.close = true, .select_item = "", .refresh = RefreshLevel::kItems, .refresh_now = true};
}

EditResult CopyItem(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view category,
                    std::string_view sub_category) {
  const std::optional<Row> source = CurrentItemRow(catalog, state);
  // The default EditResult has close false, so the dialog stays open and nothing is written.
  if (!source || category.empty()) return {};
  const std::string target_sub_category = TargetSubCategory(catalog, category, sub_category);
  std::string name;
  // The prompt repeats after each told problem. A cancel or an empty answer ends it without
  // writing.
  while (true) {
    const std::optional<std::string> answer = ui.Input({.prompt = "Please enter the name of this new item",
                                                        .title = "Enter Item Name",
                                                        .default_text = "Copy Of " + state.item});
    if (!answer) return {};
    name = Trim(*answer);
    if (name.empty()) return {};
    if (!IsCleanText(name)) {
      Tell(ui, kCopyIllegal, "Illegal Characters", MessageIcon::kWarning);
    } else if (ListHolds(catalog, category, target_sub_category, name)) {
      Tell(ui, "An item by that name already exists in that category, plese specifiy a unique name for this item",
           "Item already exists", MessageIcon::kWarning);
    } else {
      break;
    }
  }

  std::vector<FieldValue> values;
  for (const FieldValue& field : source->fields()) {
    const std::string_view field_name = field.first;
    // Counter is skipped so the insert gets a new one. The name and place fields are replaced, and
    // the change marks are set below.
    if (EqualsNoCase(field_name, "Counter") || EqualsNoCase(field_name, "Product Name") ||
        EqualsNoCase(field_name, "Category") || EqualsNoCase(field_name, "Sub Category") ||
        EqualsNoCase(field_name, "Changed") || EqualsNoCase(field_name, "Image Changed")) {
      continue;
    }
    values.push_back(field);
  }
  values.push_back({"Product Name", Value(name)});
  values.push_back({"Category", Value(category)});
  values.push_back({"Sub Category", Value(target_sub_category)});
  // The copy's Counter may be one a deleted item had, whose page and picture
  // files can still lie in the catalog directory until the next generation
  // clears them; the marks make sure the copy's own are written over them.
  values.push_back({"Changed", Value(true)});
  values.push_back({"Image Changed", Value(true)});

  // The copy and all its option rows are committed together, only after the last option row is
  // inserted.
  sql::Transaction transaction(catalog.db());
  const std::int64_t copy = catalog.Insert(kProductsTable, values);
  // Each option row of the source is copied with its Product ID pointed at the new item's counter.
  for (const Row& option : catalog.Select(kOptionsProductTable, {{"Product ID", Value(source->rowid())}})) {
    std::vector<FieldValue> option_values;
    for (const FieldValue& field : option.fields()) {
      if (!EqualsNoCase(field.first, "Product ID")) option_values.push_back(field);
    }
    option_values.push_back({"Product ID", Value(copy)});
    catalog.Insert(kOptionsProductTable, option_values);
  }
  transaction.Commit();
  // Refreshing from categories rebuilds the whole cascade, so the lists land on the target
  // category, sub category and the copy.
  return {.close = true,
          .select_category = std::string(category),
          .select_sub_category = target_sub_category,
          .select_item = name,
          .refresh = RefreshLevel::kCategories};
}

EditResult MoveItems(Catalog& catalog, const BrowsingState& state, std::string_view category,
                     std::string_view sub_category, bool all) {
  // No category, or the place the items already are, closes without a write.
  if (category.empty() || (category == state.category && sub_category == state.sub_category)) return {.close = true};
  // Category "Garden" without sub categories and chosen "Hoses" gives "", so the items sit
  // directly in Garden.
  const std::string target_sub_category = TargetSubCategory(catalog, category, sub_category);
  std::vector<std::int64_t> moving;
  if (all) {
    // With all, every row of the current list is moved by rowid, same-named items included.
    for (const Row& row : catalog.Select(kProductsTable, ListWhere(state.category, state.sub_category), {}, true)) {
      moving.push_back(row.rowid());
    }
  } else if (const std::optional<Row> item = CurrentItemRow(catalog, state)) {
    moving.push_back(item->rowid());
  }
  sql::Transaction transaction(catalog.db());
  for (const std::int64_t counter : moving) {
    catalog.Update(
        kProductsTable, counter,
        {{"Category", Value(category)}, {"Sub Category", Value(target_sub_category)}, {"Changed", Value(true)}});
  }
  transaction.Commit();
  // The moved item is selected again by name in the target list.
  return {.close = true,
          .select_category = std::string(category),
          .select_sub_category = target_sub_category,
          .select_item = state.item,
          .refresh = RefreshLevel::kCategories};
}

SubCategoryChoices ChoicesFor(Catalog& catalog, std::string_view category, std::string_view current_sub_category) {
  SubCategoryChoices choices;
  std::optional<size_t> current;
  for (const Row& row : catalog.Select(kSubCategoriesTable, {{"Category", Value(category)}})) {
    // The first entry SameName matches becomes the selection; later matches do not move it. With
    // no match the first entry is selected, and an empty list leaves the choice disabled.
    if (!current && SameName(row.Text("Sub Category"), current_sub_category)) current = choices.names.size();
    choices.names.push_back(row.Text("Sub Category"));
  }
  choices.selected = current.value_or(0);
  choices.enabled = !choices.names.empty();
  return choices;
}

}  // namespace wareloom
