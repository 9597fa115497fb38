#include "core/editor/main_window_model.h"

#include <utility>

#include "core/base/text.h"
#include "core/catalog/names.h"
#include "core/catalog/schema.h"

namespace wareloom {

using sql::Value;

MainWindowModel::MainWindowModel(Catalog& catalog, int order_by) : catalog_(catalog) {
  sort_categories_alphabetically_ = catalog.preferences().Bool("Preferences Sort Cats Alphabetically");
  const std::string sort_field = SortFieldForOrderBy(order_by);
  if (!sort_field.empty()) {
    state_.sort_field = sort_field;
    sort_choice_ = static_cast<size_t>(order_by - 1);
  }
}

StoreOutcome MainWindowModel::StoreCurrentItem() {
  StoreOutcome outcome;
  if (!current_row_) return outcome;
  const std::int64_t counter = state_.item_counter;
  const bool edited = edits_ != ItemEdits{};
  try {
    // A price or weight that does not read is told before anything is written,
    // rather than stored as something else or dropped.
    if (auto refusal = CheckItemNumbers(edits_, NumberUnitsOf(catalog_))) {
      outcome.held = true;
      outcome.refusal = std::move(refusal);
      return outcome;
    }
    const bool written = StoreItemRecord(catalog_, counter, edits_);
    edits_ = ItemEdits{};
    if (written) {
      // The list keeps its order until it is rebuilt; only the row is read again.
      const auto rows = catalog_.Select(kProductsTable, {{"Counter", Value(counter)}}, "", true);
      if (!rows.empty() && *current_row_ < items_.size()) items_[*current_row_] = rows.front();
    }
  } catch (const sql::DatabaseError& failure) {
    // Without edits only the record's own tidying (its image placement) is
    // at stake, which the next visit does again: a catalog that cannot be
    // written must not keep the user on the item for it.
    outcome.held = edited;
    outcome.failure = failure;
  }
  return outcome;
}

RefreshOutcome MainWindowModel::Refresh() {
  RefreshOutcome outcome;
  auto& refresh = state_.refresh;
  if (refresh.categories || refresh.sub_categories || refresh.items) {
    outcome.store = StoreCurrentItem();
    if (outcome.store.held) {
      // The lists stay as they are, on the item whose edits are still
      // pending. The requests go: kept, every activation would try the write
      // again and tell the user again.
      refresh.categories = refresh.sub_categories = refresh.items = refresh.item_details = false;
    }
  }
  try {
    if (refresh.categories) {
      RefreshCategories();
      outcome.parts.categories = true;
    }
    if (refresh.sub_categories) {
      RefreshSubCategories();
      outcome.parts.sub_categories = true;
    }
    if (refresh.items) {
      RefreshItems();
      outcome.parts.items = true;
    }
    if (refresh.item_details) {
      RefreshItemDetails();
      outcome.parts.item_details = true;
    }
  } catch (const sql::DatabaseError& failure) {
    outcome.failure = failure;
    return outcome;
  }
  MakePanels();
  return outcome;
}

void MainWindowModel::RefreshCategories() {
  state_.refresh.categories = false;
  // Read before anything changes: a catalog that cannot be read leaves the
  // list as it was.
  std::vector<ListEntry> entries = CategoryEntries(catalog_, sort_categories_alphabetically_);
  const auto chosen = ChooseEntry(entries, state_.select.category);
  state_.select.category.clear();
  if (chosen) {
    state_.category = Trim(StripAmpersands(entries[*chosen].text));
    category_counter_ = entries[*chosen].counter;
    category_disabled_ = entries[*chosen].grey;
  } else {
    state_.category.clear();
    category_counter_ = 0;
    category_disabled_ = false;
  }
  snapshot_.categories = std::move(entries);
  snapshot_.category = chosen;
  state_.refresh.sub_categories = true;
}

void MainWindowModel::RefreshSubCategories() {
  state_.refresh.sub_categories = false;
  const bool alphabetical = catalog_.preferences().Bool("Preferences Sort Sub Cats Alphabetically");
  std::vector<ListEntry> entries = SubCategoryEntries(catalog_, state_.category, category_disabled_, alphabetical);
  const auto chosen = ChooseEntry(entries, state_.select.sub_category);
  if (chosen) {
    state_.sub_category = Trim(StripAmpersands(entries[*chosen].text));
    sub_category_counter_ = entries[*chosen].counter;
  } else {
    state_.sub_category.clear();
    sub_category_counter_ = 0;
  }
  snapshot_.sub_categories = std::move(entries);
  snapshot_.sub_category = chosen;
  state_.select.sub_category.clear();
  state_.refresh.items = true;
}

void MainWindowModel::RefreshItems() {
  state_.refresh.items = false;
  std::vector<Row> rows = CurrentItemList(catalog_, state_.category, state_.sub_category, state_.sort_field);
  const ItemControls controls = ItemControlsFor(catalog_, !rows.empty());
  items_ = std::move(rows);
  ++item_list_builds_;
  snapshot_.items.clear();
  for (const Row& row : items_) {
    snapshot_.items.push_back({row.Text("Product Name") + " ", SelectorPrice(row.Double("Price")), row.Int("Counter")});
  }
  snapshot_.controls = controls;
  if (items_.empty()) {
    current_row_.reset();
    state_.item.clear();
    state_.item_counter = 0;
  } else {
    // The requested item, else the list's first row. The item the list is
    // rebuilt on is found by its Counter: another item may share its name.
    std::optional<size_t> row;
    if (!state_.select.item.empty()) {
      if (SameName(state_.select.item, state_.item)) {
        for (size_t i = 0; i < items_.size(); ++i) {
          if (items_[i].Int("Counter") == state_.item_counter) row = i;
        }
      }
      if (!row) row = FindItemRow(items_, state_.select.item);
      state_.select.item.clear();
    }
    current_row_ = row.value_or(0);
    state_.item = Trim(items_[*current_row_].Text("Product Name"));
    state_.item_counter = items_[*current_row_].Int("Counter");
  }
  snapshot_.item = current_row_;
  state_.refresh.item_details = true;
}

void MainWindowModel::RefreshItemDetails() {
  state_.refresh.item_details = false;
  // The row as stored now: a picture may have come or gone.
  if (current_row_) {
    auto rows = catalog_.Select(kProductsTable, {{"Counter", Value(state_.item_counter)}}, {}, true);
    if (!rows.empty()) items_[*current_row_] = std::move(rows.front());
  }
  snapshot_.option_slots = OptionSlots(catalog_, state_.item.empty() ? 0 : state_.item_counter);
  bool free_slot = false;
  for (const OptionSlot& slot : snapshot_.option_slots) free_slot = free_slot || !slot.enabled;
  snapshot_.add_option = free_slot && !state_.item.empty();
  // What was typed belongs to the fields as they were: drawn again, they hold
  // the record.
  edits_ = ItemEdits{};
  snapshot_.fields = ItemFieldsFor(current_row());
}

void MainWindowModel::MakePanels() {
  snapshot_.panels =
      MakeStatusPanels(category_counter_, sub_category_counter_, current_row(), items_.size(), page_extension_);
}

RefreshOutcome MainWindowModel::StoreBeforeChoice() {
  RefreshOutcome outcome;
  outcome.store = StoreCurrentItem();
  outcome.refused = outcome.store.held;
  return outcome;
}

RefreshOutcome MainWindowModel::ChooseCategory(size_t index) {
  if (state_.filling || index >= snapshot_.categories.size()) return {};
  const ListEntry& entry = snapshot_.categories[index];
  const std::string name = Trim(StripAmpersands(entry.text));
  if (name == state_.category) return {};
  RefreshOutcome stored = StoreBeforeChoice();
  if (stored.refused) return stored;
  state_.category = name;
  category_counter_ = entry.counter;
  category_disabled_ = entry.grey;
  snapshot_.category = index;
  state_.refresh.sub_categories = true;
  RefreshOutcome outcome = Refresh();
  if (!outcome.store.failure) outcome.store = stored.store;
  return outcome;
}

RefreshOutcome MainWindowModel::ChooseSubCategory(size_t index) {
  if (state_.filling || state_.sub_category.empty() || index >= snapshot_.sub_categories.size()) return {};
  const ListEntry& entry = snapshot_.sub_categories[index];
  const std::string name = Trim(StripAmpersands(entry.text));
  if (name == state_.sub_category) return {};
  RefreshOutcome stored = StoreBeforeChoice();
  if (stored.refused) return stored;
  state_.sub_category = name;
  sub_category_counter_ = entry.counter;
  snapshot_.sub_category = index;
  state_.refresh.items = true;
  RefreshOutcome outcome = Refresh();
  if (!outcome.store.failure) outcome.store = stored.store;
  return outcome;
}

RefreshOutcome MainWindowModel::ChooseItem(size_t index) {
  if (state_.filling || index >= items_.size()) return {};
  if (current_row_ && index == *current_row_) return {};
  RefreshOutcome stored = StoreBeforeChoice();
  if (stored.refused) return stored;
  current_row_ = index;
  snapshot_.item = index;
  state_.item = Trim(items_[index].Text("Product Name"));
  state_.item_counter = items_[index].Int("Counter");
  state_.refresh.item_details = true;
  RefreshOutcome outcome = Refresh();
  if (!outcome.store.failure) outcome.store = stored.store;
  return outcome;
}

RefreshOutcome MainWindowModel::ChooseSort(size_t index) {
  if (state_.filling || index >= kSortChoices.size() || sort_choice_ == index) return {};
  RefreshOutcome stored = StoreBeforeChoice();
  if (stored.refused) return stored;
  sort_choice_ = index;
  state_.sort_field = SortFieldForOrderBy(static_cast<int>(index) + 1);
  RequestItemsKeepingItem();
  RefreshOutcome outcome = Refresh();
  if (!outcome.store.failure) outcome.store = stored.store;
  return outcome;
}

void MainWindowModel::RequestItemsKeepingItem() {
  state_.select.item = state_.item;
  state_.refresh.items = true;
}

void MainWindowModel::RereadItemsKeepingItem() {
  // The record was stored before the change; tidied again under the new
  // preferences, it would be marked changed for nothing.
  current_row_.reset();
  RequestItemsKeepingItem();
}

std::optional<sql::Blob> MainWindowModel::CurrentPicture() {
  if (!current_row_ || !ItemHasPicture(items_[*current_row_])) return std::nullopt;
  const auto rows = catalog_.Select(kProductsTable, {{"Counter", Value(state_.item_counter)}});
  if (rows.empty()) return std::nullopt;
  const Value& photo = rows.front().Get("Photo");
  if (!photo.is_blob()) return std::nullopt;
  return photo.AsBlob();
}

}  // namespace wareloom
