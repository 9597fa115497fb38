/*
 * Implements the global option list and one item's option values over two catalog tables: the
 * available option names, and per-product rows of option, value and price difference. Each command
 * checks its input; on refusal it tells the Ui and returns an empty EditResult, otherwise it
 * writes and returns which windows to refresh. Names are compared through Taken, which uses
 * SameName, so duplicates are judged as SameName judges them. The item commands write nothing when
 * state.item_counter is 0.
 */
#include "core/editor/options.h"

#include <algorithm>
#include <variant>

#include "core/base/text.h"
#include "core/catalog/names.h"
#include "core/catalog/schema.h"
#include "core/editor/option_text.h"
#include "core/generator/page_parts.h"

namespace wareloom {

namespace {

using sql::Value;

// `except` lets a rename keep its own name: a name equal to it after trimming is skipped, so
// renaming "Size" to "size" is not taken as a clash with itself.
bool Taken(const std::vector<std::string>& names, std::string_view name, std::string_view except = {}) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& other) { return Trim(other) != Trim(except) && SameName(other, name); });
}

}  // namespace

std::vector<std::string> GlobalOptions(Catalog& catalog) {
  std::vector<std::string> names;
  for (const Row& row : catalog.Select(kOptionsAvailableTable, {}, "Option")) names.push_back(Trim(row.Text("Option")));
  return names;
}

EditResult AddGlobalOption(Catalog& catalog, Ui& ui, std::string_view text) {
  const std::string name = Trim(text);
  if (!IsCleanName(name)) {
    Tell(ui, kAddIllegalCharacters, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  if (Taken(GlobalOptions(catalog), name)) {
    Tell(ui, "That option name already exists. Please enter a unique option name.", "Option Already Exits!",
         MessageIcon::kWarning);
    return {};
  }
  catalog.Insert(kOptionsAvailableTable, {{"Option", Value(name)}});
  return {.close = true, .select_global_option = name, .refresh_global_options = true};
}

EditResult RenameGlobalOption(Catalog& catalog, Ui& ui, std::string_view selected, std::string_view text) {
  const std::string name = Trim(text);
  if (!IsCleanName(name)) {
    Tell(ui, kRenameIllegalCharacters, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  // An unchanged name closes the dialog without touching the catalog or asking for any refresh.
  if (name == Trim(selected)) return {.close = true};
  if (Taken(GlobalOptions(catalog), name, selected)) {
    Tell(ui, "That option name already exists. Please enter a unique name for this option.", "Invalid Name",
         MessageIcon::kWarning);
    return {};
  }
  catalog.RenameOption(selected, name);
  return {.close = true, .select_global_option = name, .refresh_global_options = true, .refresh_item_details = true};
}

EditResult DeleteGlobalOption(Catalog& catalog, Ui& ui, std::string_view selected) {
  // A blank selection does nothing and asks nothing.
  if (Trim(selected).empty()) return {};
  if (!ConfirmDelete(ui,
                     "You are about to permanently delete this product option. This operation can not be undone and "
                     "will cause any existing " +
                         std::string(selected) +
                         " options to be deleted for all items! Are you sure you wish to do this?",
                     "Delete Option?")) {
    return {};
  }
  catalog.DeleteOption(selected);
  return {.close = true, .refresh_global_options = true, .refresh_item_details = true};
}

std::vector<std::string> ItemOptions(Catalog& catalog, const BrowsingState& state) {
  std::vector<std::string> names;
  if (state.item_counter == 0) return names;
  for (const Row& row : catalog.Select(kOptionsProductTable, {{"Product ID", Value(state.item_counter)}}, "Option")) {
    const std::string name = Trim(row.Text("Option"));
    // An item may hold several rows of one option, one per value; this keeps each name only once.
    if (!Taken(names, name)) names.push_back(name);
  }
  return names;
}

std::vector<std::string> UnusedOptions(Catalog& catalog, const BrowsingState& state) {
  const std::vector<std::string> used = ItemOptions(catalog, state);
  std::vector<std::string> unused;
  for (const std::string& name : GlobalOptions(catalog)) {
    if (!Taken(used, name)) unused.push_back(name);
  }
  return unused;
}

std::string OptionEditText(Catalog& catalog, const BrowsingState& state, std::string_view option) {
  std::string text;
  for (const Row& row :
       catalog.Select(kOptionsProductTable, {{"Product ID", Value(state.item_counter)}, {"Option", Value(option)}})) {
    // Every line ends in a break. With a single value the text holds no break followed by more, so
    // OptionTextConfirmable refuses it until another line is typed.
    text += row.Text("Option Value") + " | " + FormatAmount(row.Double("Price Difference")) + "\n";
  }
  return text;
}

namespace {

// Replaces the item's values of `option`, adding the global option first when
// `new_global` is set.
EditResult WriteItemOption(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view option,
                           std::string_view text, bool new_global) {
  // Parsing comes first, so a refused text changes nothing. The store's currency symbol is trimmed
  // before use.
  const auto parsed = ParseOptionText(text, Trim(catalog.preferences().Text("International Currency Symbol")));
  if (const Message* refused = std::get_if<Message>(&parsed)) {
    ui.Ask(*refused);
    return {};
  }
  // With no current item or a blank option, the dialog closes without writing, after the text was
  // already accepted.
  if (state.item_counter == 0 || Trim(option).empty()) return {.close = true};
  // Adding the global name for a new option, replacing the rows and marking the product Changed
  // are all committed together at Commit.
  sql::Transaction transaction(catalog.db());
  if (new_global) catalog.Insert(kOptionsAvailableTable, {{"Option", Value(option)}});
  for (const Row& row :
       catalog.Select(kOptionsProductTable, {{"Product ID", Value(state.item_counter)}, {"Option", Value(option)}})) {
    // Every existing row of this option for the item is removed, so the new text replaces its
    // values rather than adding to them.
    catalog.Delete(kOptionsProductTable, row.rowid());
  }
  for (const OptionValue& value : std::get<std::vector<OptionValue>>(parsed)) {
    catalog.Insert(kOptionsProductTable, {{"Product ID", Value(state.item_counter)},
                                          {"Option", Value(option)},
                                          {"Option Value", Value(value.value)},
                                          {"Price Difference", Value(value.difference)}});
  }
  catalog.Update(kProductsTable, state.item_counter, {{"Changed", Value(true)}});
  transaction.Commit();
  if (new_global) {
    return {.close = true,
            .select_global_option = std::string(option),
            .refresh_global_options = true,
            .refresh_item_details = true};
  }
  return {.close = true, .refresh_item_details = true};
}

}  // namespace

EditResult SetItemOption(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view option,
                         std::string_view text) {
  return WriteItemOption(catalog, ui, state, option, text, false);
}

EditResult AddItemOption(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view option,
                         std::string_view text) {
  std::string name = Trim(option);
  // This runs first, so a typed name matching one of the item's options in another letter case is
  // refused as well.
  if (Taken(ItemOptions(catalog, state), name)) {
    Tell(ui,
         "This item already has the option " + name +
             ". Use the Edit button beside it on the Item Options tab to change its values.",
         "Option In Use", MessageIcon::kWarning);
    return {};
  }
  // A global option typed in another letter case is that option, as stored.
  for (const std::string& global : GlobalOptions(catalog)) {
    // The stored spelling is written with new_global false, so no second global row is added; for
    // example, typed "size" against global "Size" writes rows for "Size".
    if (SameName(global, name)) return WriteItemOption(catalog, ui, state, global, text, false);
  }
  // Only a name matching no global option reaches this point, and only such a name is checked for
  // illegal characters and emptiness.
  if (!IsCleanName(name) || name.empty()) {
    Tell(ui, kAddIllegalCharacters, "Illegal Characters", MessageIcon::kWarning);
    return {};
  }
  return WriteItemOption(catalog, ui, state, name, text, true);
}

EditResult DeleteItemOption(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view option) {
  // This returns before asking when there is no item or no option, so no confirmation appears.
  if (state.item_counter == 0 || Trim(option).empty()) return {};
  if (!ConfirmDelete(ui, "You are about to delete this option for this item. Are you sure you want to do this?",
                     "Delete Option?")) {
    return {};
  }
  sql::Transaction transaction(catalog.db());
  for (const Row& row :
       catalog.Select(kOptionsProductTable, {{"Product ID", Value(state.item_counter)}, {"Option", Value(option)}})) {
    catalog.Delete(kOptionsProductTable, row.rowid());
  }
  catalog.Update(kProductsTable, state.item_counter, {{"Changed", Value(true)}});
  transaction.Commit();
  return {.close = true, .refresh_now = true, .refresh_item_details = true};
}

}  // namespace wareloom
