// Shipping charges: what the ranges measure (the calculation basis, a working
// copy of the preferences dialog), the ranges of the "Shipping Configuration"
// table as the "Shipping" dialog holds them while it is open, the checks of
// its "Shipping Value" dialog, and the one transaction that stores them.
#ifndef WARELOOM_CORE_ORDERING_SHIPPING_H_
#define WARELOOM_CORE_ORDERING_SHIPPING_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/numbers.h"
#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/ui/ui.h"

namespace wareloom {

// What an order's shipping charge depends on, in the order of the drop-down.
enum class ShippingBasis { kPrice = 0, kUnits = 1, kWeight = 2 };

// The drop-down's entries, indexed by ShippingBasis.
inline constexpr std::array<std::string_view, 3> kShippingBasisEntries = {
    "Total Sale Price", "Total Number of Items Ordered", "Total Weight"};

// The stored word of a basis ("price", "units", "weight") and back; a word in
// another letter case counts, an empty or unknown one is "price".
std::string_view ShippingBasisWord(ShippingBasis basis);
ShippingBasis ShippingBasisOf(std::string_view word);

// The working basis of the preferences dialog ("order shipping calculation method").
ShippingBasis WorkingShippingBasis(const PreferencesDraft& draft);
void SetWorkingShippingBasis(PreferencesDraft& draft, ShippingBasis basis);

// One row of the table: an order whose price, number of items or weight lies
// from `low` to `high` pays `amount`, in money or, with `percentage`, as a
// percentage of the order's total.
struct ShippingRange {
  double low = 0;
  double high = 0;
  double amount = 0;
  bool percentage = false;
  friend bool operator==(const ShippingRange&, const ShippingRange&) = default;
};

// The ranges while "Shipping" is open, in display order, and the remembered
// row: the one selected when the list is filled.
struct ShippingList {
  std::vector<ShippingRange> ranges;
  size_t remembered = 0;
};

// The table's rows in ascending Value Low (rows with the same Value Low in
// entry order), the first one remembered.
ShippingList LoadShippingList(Catalog& catalog);

// Replaces every row of the table by `ranges`, in their order, in one
// transaction. Throws sql::DatabaseError when the catalog refuses a write;
// the table then keeps the rows it had.
void SaveShippingRanges(Catalog& catalog, const std::vector<ShippingRange>& ranges);

// How the range list shows values: the working basis, currency and weight units.
struct ShippingDisplay {
  ShippingBasis basis = ShippingBasis::kPrice;
  MoneyFormat money;
  std::string weight_units;
};
ShippingDisplay WorkingShippingDisplay(const PreferencesDraft& draft);

// The texts of one row of the range list ("From Value", "To Value",
// "Shipping Charge"): by units the whole part and " items" ("4 items"), by
// price money ("$10"), by weight the value and the units ("2.5 lbs"); the
// charge as money, or followed by "%" for a percentage.
struct ShippingRowText {
  std::string from, to, charge;
};
ShippingRowText ShippingRowTextOf(const ShippingRange& range, const ShippingDisplay& display);

// The largest range end or charge: the order scripts read them as plain
// decimals, which larger numbers would no longer be written as.
inline constexpr double kMostShippingValue = 999999999;

// "From value:" takes digits and "." only: what is typed there, without the rest.
std::string FromValueTyped(std::string_view text);

// "Shipping Value" as filled in.
struct ShippingValueEntry {
  std::string from, to, amount;
  bool percentage = false;
};
enum class ShippingValueBox { kFrom, kTo, kAmount };

// The boxes of "Shipping Value" for editing a range.
ShippingValueEntry ShippingValueEntryOf(const ShippingRange& range);

// OK of "Shipping Value": the boxes are read as money or weights are typed
// (EnteredNumber, "1,000.00" is a thousand); the range must run upwards, lie
// within 0 and kMostShippingValue, count whole items when the basis is units
// and share no more than an end with another range of the list. A refused
// entry is told (title "Invalid Value") and its box returned; otherwise the
// entry replaces range `editing`, or without one is appended and remembered.
std::optional<ShippingValueBox> ApplyShippingValue(ShippingList& list, std::optional<size_t> editing,
                                                   const ShippingValueEntry& entry, const ShippingDisplay& display,
                                                   Ui& ui);

// "Delete": asks first; on Yes the range leaves the list and the first row is
// remembered. Returns whether it was deleted.
bool DeleteShippingRange(ShippingList& list, size_t index, Ui& ui);

// OK of "Shipping", before the ranges are stored: the same checks as "Shipping
// Value" over the whole list for the basis chosen (a switch to units, or a
// catalog written by an older version, can leave ranges that do not fit).
// The first refused range is told and its index returned.
std::optional<size_t> CheckShippingList(const std::vector<ShippingRange>& ranges, const ShippingDisplay& display,
                                        Ui& ui);

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_SHIPPING_H_
