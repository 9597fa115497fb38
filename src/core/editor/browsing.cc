/*
 * Turns catalog queries into what the main window's lists show, with no widgets involved.
 * Categories and sub categories become ListEntry rows, ChooseEntry picks the one to select, and
 * the current item list and its option slots and status panels follow from the chosen category,
 * sub category and item. StoreItemRecord writes back only the item fields whose entered value
 * differs from the stored row. PlaceMainWindow and SelectorPrice are pure helpers with no catalog
 * access.
 */
#include "core/editor/browsing.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "core/editor/item_numbers.h"
#include "core/generator/generation.h"
#include "core/generator/page_parts.h"

namespace wareloom {

using sql::Value;

std::string SortFieldForOrderBy(int order_by) {
  // OrderBy counts from 1. For example, 2 maps through ItemOrderField, and 0 or 5 gives "".
  if (order_by < 1 || order_by > static_cast<int>(kSortChoices.size())) return "";
  return std::string(ItemOrderField(order_by));
}

std::vector<ListEntry> CategoryEntries(Catalog& catalog, bool alphabetical) {
  std::vector<ListEntry> entries;
  // An empty sort field leaves the row order to Select.
  for (const Row& row : catalog.Select(kCategoriesTable, {}, alphabetical ? "Category" : "")) {
    entries.push_back(
        {DoubleAmpersands(row.Text("Category")) + " ", row.Text("Category"), row.Int("Counter"), row.Bool("Disabled")});
  }
  return entries;
}

std::vector<ListEntry> SubCategoryEntries(Catalog& catalog, std::string_view category, bool category_disabled,
                                          bool alphabetical) {
  std::vector<ListEntry> entries;
  for (const Row& row : catalog.Select(kSubCategoriesTable, {{"Category", Value(std::string(category))}},
                                       alphabetical ? "Sub Category" : "")) {
    // A sub category shows grey when it or its category is disabled, so the category's flag is
    // passed in rather than read here.
    entries.push_back({DoubleAmpersands(row.Text("Sub Category")) + " ", row.Text("Sub Category"), row.Int("Counter"),
                       category_disabled || row.Bool("Disabled")});
  }
  return entries;
}

// An empty request or a name that matches no entry falls back to index 0, so a non-empty list
// always yields a selection.
std::optional<size_t> ChooseEntry(const std::vector<ListEntry>& entries, std::string_view request) {
  if (entries.empty()) return std::nullopt;
  if (!request.empty()) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (EqualsNoCase(entries[i].name, request)) return i;
    }
  }
  return 0;
}

std::vector<Row> CurrentItemList(Catalog& catalog, std::string_view category, std::string_view sub_category,
                                 std::string_view sort_field) {
  std::vector<FieldValue> where = {{"Category", Value(std::string(category))}};
  // The sub category filter is added only for a non-empty name, so a category with no sub
  // categories lists all of its items.
  if (!sub_category.empty()) where.push_back({"Sub Category", Value(std::string(sub_category))});
  return catalog.Select(kProductsTable, where, sort_field, true);
}

std::string SelectorPrice(double price) {
  // A catalog written by another tool may hold what is no amount at all.
  if (!std::isfinite(price)) return "";
  // The sign goes before the "$": -1.5 gives "-$" followed by the formatting of 1.5.
  return (price < 0 ? "-$" : "$") + FormatAmount(std::fabs(price));
}

std::optional<size_t> FindItemRow(const std::vector<Row>& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (EqualsNoCase(items[i].Text("Product Name"), name)) return i;
  }
  return std::nullopt;
}

std::array<OptionSlot, 6> OptionSlots(Catalog& catalog, std::int64_t item_counter) {
  std::array<OptionSlot, 6> slots;
  if (item_counter == 0) return slots;
  // Sorting by Option puts all values of one option next to each other, so a new slot starts only
  // where the name differs (case aside) from the previous row's.
  const std::vector<Row> rows = catalog.Select(kOptionsProductTable, {{"Product ID", Value(item_counter)}}, "Option");
  // Rows Color/Red, Color/Blue and Size/L fill slot 0 with "Color:" and two entries, and slot 1
  // with "Size:" and one. A seventh distinct name stops the loop.
  size_t slot = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string name = rows[i].Text("Option");
    if (i > 0 && EqualsNoCase(name, rows[i - 1].Text("Option"))) {
      // another value of the same option
    } else if (i > 0) {
      if (++slot == slots.size()) break;
    }
    OptionSlot& target = slots[slot];
    target.enabled = true;
    target.label = name + ":";
    std::string entry = rows[i].Text("Option Value");
    const double difference = rows[i].Double("Price Difference");
    // A zero difference adds no price suffix.
    if (difference != 0) entry += " (" + SelectorPrice(difference) + ")";
    target.entries.push_back(entry);
  }
  return slots;
}

StatusPanels MakeStatusPanels(std::int64_t category_counter, std::int64_t sub_category_counter, const Row* item,
                              size_t item_count, std::string_view page_extension) {
  StatusPanels panels;
  const std::string extension(page_extension);
  // Each panel stays "" when its level is absent. Category counter 7 with ".htm" gives "cat7.htm".
  if (category_counter != 0) panels.text[0] = "cat" + std::to_string(category_counter) + extension;
  if (sub_category_counter != 0) panels.text[1] = "subcat" + std::to_string(sub_category_counter) + extension;
  if (item != nullptr) {
    const std::string counter = std::to_string(item->Int("Counter"));
    panels.text[2] = "item" + counter + extension;
    // The photo panel is filled only when the item's Photo value is above 0.
    if (item->Int("Photo") > 0) panels.text[3] = "item" + counter + ".jpg";
  }
  if (item_count > 0) panels.text[4] = std::to_string(item_count) + " item(s)";
  return panels;
}

bool StoreItemRecord(Catalog& catalog, std::int64_t counter, const ItemEdits& edits) {
  const std::vector<Row> rows = catalog.Select(kProductsTable, {{"Counter", Value(counter)}}, "", true);
  // A counter with no record writes nothing and reports false.
  if (rows.empty()) return false;
  const Row& row = rows.front();
  std::vector<FieldValue> values;
  // Each helper adds a field only when it was entered and differs from the stored row, so
  // untouched or unchanged fields are never written.
  const auto text_field = [&](Field field, const std::optional<std::string>& entered) {
    if (entered && *entered != row.Text(field)) values.push_back({field, Value(*entered)});
  };
  const NumberUnits units = NumberUnitsOf(catalog);
  const auto number_field = [&](Field field, const std::optional<std::string>& entered) {
    if (!entered) return;
    // Only a double result is stored. Any other alternative of the variant leaves the stored
    // number as it is.
    const auto number = ReadItemNumber(field, *entered, units);
    if (const double* read = std::get_if<double>(&number); read != nullptr && *read != row.Double(field)) {
      values.push_back({field, Value(*read)});
    }
  };
  const auto flag_field = [&](Field field, const std::optional<bool>& entered) {
    if (entered && *entered != row.Bool(field)) values.push_back({field, Value(*entered)});
  };
  number_field("Price", edits.price);
  text_field("Catalog Number", edits.catalog_number);
  number_field("Weight", edits.weight);
  // The short description is cut to its first 255 bytes before comparing, so entering a longer
  // text over an equal stored prefix is no change.
  text_field("Short Description",
             edits.short_description ? std::optional(edits.short_description->substr(0, 255)) : std::nullopt);
  // The description is converted to CR LF before comparing, so a difference in line ends alone is
  // no edit.
  text_field("Description", edits.description ? std::optional(WithCrLfLineEnds(*edits.description)) : std::nullopt);
  flag_field("Disabled", edits.disabled);
  flag_field("Label As New", edits.label_as_new);
  std::string placement = edits.image_placement.value_or(row.Text("Image Placement"));
  static const std::set<std::string> kPlacements = {"top", "left", "right"};
  // Any value other than top, left or right (case aside) becomes "Right". For example, "Center"
  // becomes "Right", while "left" is kept as typed.
  if (!kPlacements.count(ToLowerAscii(placement))) placement = "Right";
  const bool quality_changed = edits.image_quality && *edits.image_quality != row.Int("Image Quality");
  if (quality_changed) values.push_back({"Image Quality", Value(*edits.image_quality)});
  // Putting a stored placement right is no edit of the user's.
  const bool edited = !values.empty() || (edits.image_placement && placement != row.Text("Image Placement"));
  if (placement != row.Text("Image Placement")) values.push_back({"Image Placement", Value(placement)});
  if (values.empty()) return false;
  if (edited) values.push_back({"Changed", Value(true)});
  // Image Changed follows only a quality change, not a placement change.
  if (quality_changed) values.push_back({"Image Changed", Value(true)});
  catalog.Update(kProductsTable, counter, values);
  return true;
}

WindowPlacement PlaceMainWindow(int form_left, int form_top, int width, int height, int screen_width,
                                int screen_height) {
  WindowPlacement placement;
  // If form_left is 900, the width 400 and the screen 1024 wide, the window is pulled back to left
  // 624.
  placement.left = std::max(0, form_left);
  placement.top = std::max(0, form_top);
  if (placement.left + width > screen_width) placement.left = std::max(0, screen_width - width);
  if (placement.top + height > screen_height) placement.top = std::max(0, screen_height - height);
  // A window pulled back to 0,0 because it is larger than the screen is also marked centred.
  placement.centred = placement.left == 0 && placement.top == 0;
  placement.hide_status_bar = screen_height <= 480;
  return placement;
}

}  // namespace wareloom
