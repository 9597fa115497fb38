// The option commands: the global option list ("Product Options": add, rename,
// delete) and one item's options ("Item Options": set the values of an option,
// remove it). Each takes the catalog and the Ui for its messages and returns
// what the windows do next.
#ifndef WARELOOM_CORE_EDITOR_OPTIONS_H_
#define WARELOOM_CORE_EDITOR_OPTIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/ui/ui.h"

namespace wareloom {

// The global options, ascending by name.
std::vector<std::string> GlobalOptions(Catalog& catalog);

EditResult AddGlobalOption(Catalog& catalog, Ui& ui, std::string_view text);
// Renames `selected`; every item's values of it follow.
EditResult RenameGlobalOption(Catalog& catalog, Ui& ui, std::string_view selected, std::string_view text);
// Asks first; every item's values of the option go with it.
EditResult DeleteGlobalOption(Catalog& catalog, Ui& ui, std::string_view selected);

// The options the current item uses, ascending by name, and the global
// options it does not use yet (what "Add New Option" offers).
std::vector<std::string> ItemOptions(Catalog& catalog, const BrowsingState& state);
std::vector<std::string> UnusedOptions(Catalog& catalog, const BrowsingState& state);

// What the "Item Options" box shows when an option of the current item is
// edited: one line per value, "value | difference" ("#,##0.00").
std::string OptionEditText(Catalog& catalog, const BrowsingState& state, std::string_view option);

// The "Item Options" OK: replaces the current item's values of `option` with
// those of `text` (see ParseOptionText) and marks the item changed, in one
// transaction; a refused text is told and changes nothing.
EditResult SetItemOption(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view option,
                         std::string_view text);
// The "Item Options" OK from "Add New Option", where the option name may also
// be typed: a name no global option has yet becomes one (refused as "Add" of
// "Product Options" refuses names), and an option the item already uses is
// refused, since OK would replace its values unseen. Then as SetItemOption,
// all in one transaction.
EditResult AddItemOption(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view option,
                         std::string_view text);
// A slot's "&Delete": asks, then removes the current item's values of `option`.
EditResult DeleteItemOption(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view option);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_OPTIONS_H_
