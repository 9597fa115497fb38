// The main window without its widgets: where the user is in the catalog (the
// category, the sub category and the item, the item held by its Counter so
// that two items of one name stay apart), what was typed into the item tabs
// and not yet stored, and the refresh cascade that rebuilds the lists from the
// catalog. The window forwards the user's choices and typing here and draws
// the snapshot; editing commands hand their requests to ApplyEdit.
#ifndef WARELOOM_CORE_EDITOR_MAIN_WINDOW_MODEL_H_
#define WARELOOM_CORE_EDITOR_MAIN_WINDOW_MODEL_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/editor/item_numbers.h"
#include "core/editor/main_window_rules.h"
#include "core/platform/sqlite.h"

namespace wareloom {

// One row of the item selector.
struct ItemEntry {
  std::string name;   // the Product Name and one blank
  std::string price;  // as SelectorPrice gives it
  std::int64_t counter = 0;
};

// What the window draws. Each part is as the last refresh stage that built it
// left it.
struct MainWindowSnapshot {
  std::vector<ListEntry> categories;
  std::optional<size_t> category;  // the current entry; nothing for an empty list
  std::vector<ListEntry> sub_categories;
  std::optional<size_t> sub_category;
  std::vector<ItemEntry> items;
  std::optional<size_t> item;  // the current row of the item selector
  ItemControls controls;       // as of the last rebuild of the item list
  std::array<OptionSlot, 6> option_slots;
  bool add_option = false;  // a slot is free and there is an item
  ItemFields fields;        // the current item's tabs as stored
  StatusPanels panels;
};

// Which stages a refresh ran, so that the window redraws only those.
struct RefreshedParts {
  bool categories = false, sub_categories = false, items = false, item_details = false;
};

// The outcome of writing the pending edits.
struct StoreOutcome {
  // The edits could not be written: they are still pending and the model is
  // still on the item, which the caller must not leave.
  bool held = false;
  // The failure: shown to the user when `held`, else only worth a log line
  // (without edits only the record's own tidying was at stake).
  std::optional<sql::DatabaseError> failure;
  // A number box whose text does not read (`held` is set): its edit is gone,
  // so the window shows the stored value in the box again, tells the user and
  // puts the focus there; the other edits are still pending.
  std::optional<Refusal> refusal;
};

// The outcome of a refresh, or of a choice in a list.
struct RefreshOutcome {
  RefreshedParts parts;
  // The pending edits could not be stored before the lists were rebuilt: the
  // lists stay as they are and the requests are dropped.
  StoreOutcome store;
  // A read that failed half way: the stages in `parts` ran, the others did not.
  std::optional<sql::DatabaseError> failure;
  // A choice that was refused because the edits could not be stored: the
  // window puts its lists back on the current entries.
  bool refused = false;
};

class MainWindowModel {
 public:
  // `catalog` outlives the model (the window is rebuilt with a new catalog).
  // `order_by` is the remembered "Sort Items By:" (1 to 4, else unsorted).
  MainWindowModel(Catalog& catalog, int order_by);

  const MainWindowSnapshot& snapshot() const { return snapshot_; }
  // The browsing state the editing commands read and the dialogs share.
  BrowsingState& state() { return state_; }
  const BrowsingState& state() const { return state_; }
  std::int64_t category_counter() const { return category_counter_; }
  std::int64_t sub_category_counter() const { return sub_category_counter_; }
  // The current row of the item list, as the catalog held it at the last read.
  const Row* current_row() const { return current_row_ ? &items_[*current_row_] : nullptr; }
  // How many times the item list was rebuilt.
  int item_list_builds() const { return item_list_builds_; }
  // The sort choice's index in kSortChoices; nothing when unsorted.
  std::optional<size_t> sort_choice() const { return sort_choice_; }

  // What the tabs hold that differs from the stored record. The window adds
  // to it as the user types; drawing the fields again clears it.
  ItemEdits& edits() { return edits_; }
  const ItemEdits& edits() const { return edits_; }

  // Writes the pending edits of the current item. Only a write that went
  // through lets go of them.
  StoreOutcome StoreCurrentItem();

  // Runs the requested stages of the cascade (categories, then sub
  // categories, then items, then the item's details), each requesting the
  // next, then the status panels. Before a list is rebuilt the edits are
  // stored.
  RefreshOutcome Refresh();

  // The user's choices in the lists, by index in the snapshot. A choice of
  // the current entry, or made while the window fills a list, is ignored; one
  // that needs the edits stored first is refused when they cannot be.
  RefreshOutcome ChooseCategory(size_t index);
  RefreshOutcome ChooseSubCategory(size_t index);
  RefreshOutcome ChooseItem(size_t index);
  // `index` in kSortChoices; the caller keeps the new order as its setting.
  RefreshOutcome ChooseSort(size_t index);

  // Hands an editing command's requests to the cascade.
  void ApplyEdit(const EditResult& result) { ApplyEditResult(result, state_); }
  // Reads the item list again on the current item (after generation, or new
  // catalog preferences that change what the list shows).
  void RequestItemsKeepingItem();
  // The same after new catalog preferences, once the edits were stored: the
  // record is not written again on the way.
  void RereadItemsKeepingItem();
  // Reads the current item's details again (a picture came or went).
  void RequestItemDetails() { state_.refresh.item_details = true; }
  // Whether category lists are sorted by name, from the preferences.
  void set_sort_categories_alphabetically(bool on) { sort_categories_alphabetically_ = on; }
  // The page extension the status bar names files with.
  void set_page_extension(std::string extension) { page_extension_ = std::move(extension); }

  // The stored picture of the current item; nothing without one.
  std::optional<sql::Blob> CurrentPicture();

 private:
  void RefreshCategories();
  void RefreshSubCategories();
  void RefreshItems();
  void RefreshItemDetails();
  void MakePanels();
  RefreshOutcome StoreBeforeChoice();

  Catalog& catalog_;
  BrowsingState state_;
  MainWindowSnapshot snapshot_;
  std::vector<Row> items_;
  std::optional<size_t> current_row_;
  std::int64_t category_counter_ = 0, sub_category_counter_ = 0;
  bool category_disabled_ = false;
  bool sort_categories_alphabetically_ = false;
  std::optional<size_t> sort_choice_;
  std::string page_extension_;
  ItemEdits edits_;
  int item_list_builds_ = 0;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_MAIN_WINDOW_MODEL_H_
