// The number boxes of the item tabs, Price and Weight, read as the user typed
// them. Text that is not a number is refused with a message naming the box,
// never stored as something else nor dropped without a word.
#ifndef WARELOOM_CORE_EDITOR_ITEM_NUMBERS_H_
#define WARELOOM_CORE_EDITOR_ITEM_NUMBERS_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/catalog/catalog.h"
#include "core/catalog/refusal.h"
#include "core/editor/browsing.h"

namespace wareloom {

inline constexpr Field kPriceBox = "Price";
inline constexpr Field kWeightBox = "Weight";

// What a price may carry besides the number: the store's currency symbol (or
// code), and the weight units a weight may carry.
struct NumberUnits {
  std::string currency_symbol = "$";
  std::string weight_units;
};
// From the catalog's preferences.
NumberUnits NumberUnitsOf(Catalog& catalog);

// The number typed into `box` (kPriceBox or kWeightBox), or the refusal to
// show with the focus on that box.
std::variant<double, Refusal> ReadItemNumber(Field box, std::string_view text, const NumberUnits& units);

// Checks the pending price and weight before the record is written. The first
// that does not read is taken out of `edits`, so the stored value stays, and
// its refusal is returned.
std::optional<Refusal> CheckItemNumbers(ItemEdits& edits, const NumberUnits& units);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_ITEM_NUMBERS_H_
