/*
 * Converts between the stored basis word and ShippingBasis, loads and saves the Shipping
 * Configuration ranges, formats them for the range list, and validates them. ApplyShippingValue
 * and CheckShippingList both run each range through ProblemOf, which holds every rule: ends
 * running upwards, limits of 0 to kMostShippingValue, whole numbers for units, and no overlap.
 * Edits change a ShippingList in memory until SaveShippingRanges replaces the whole table in one
 * transaction.
 */
#include "core/ordering/shipping.h"

#include <cmath>

#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "core/platform/sqlite.h"

namespace wareloom {

namespace {

using sql::Value;

// This is the preferences key that holds the word ShippingBasisWord writes and ShippingBasisOf
// reads.
constexpr Field kBasisField = "order shipping calculation method";
constexpr std::string_view kInvalidValue = "Invalid Value";

// What is wrong with a range, and which box of "Shipping Value" shows it.
struct RangeProblem {
  std::string text;
  // The default kFrom is the box pointed to by the ordering and overlap problems, which name no
  // box.
  ShippingValueBox box = ShippingValueBox::kFrom;
};

// The comparisons are strict so ranges may touch: 0–10 and 10–20 do not overlap, but 0–10 and 5–20
// do.
bool Overlap(const ShippingRange& a, const ShippingRange& b) { return a.low < b.high && b.low < a.high; }

// trunc keeps the integer part, so 3.0 counts as whole and 3.5 does not.
bool Whole(double value) { return std::trunc(value) == value; }

// The checks every range passes, on its own and against the other ranges of
// the list (`list` without index `skip`).
std::optional<RangeProblem> ProblemOf(const ShippingRange& range, const std::vector<ShippingRange>& list,
                                      std::optional<size_t> skip, const ShippingDisplay& display) {
  if (range.high < range.low) return RangeProblem{"The low value must not be greater than the high value.."};
  if (range.high == range.low) return RangeProblem{"The low value must not be equal to the high value.."};
  // The test is written negated so that NaN, which fails every comparison, counts as outside.
  const auto outside = [](double value) { return !(value >= 0 && value <= kMostShippingValue); };
  const std::string limits = "must be from 0 to 999,999,999.";
  if (outside(range.low)) return RangeProblem{"The from value " + limits, ShippingValueBox::kFrom};
  if (outside(range.high)) return RangeProblem{"The to value " + limits, ShippingValueBox::kTo};
  if (outside(range.amount)) return RangeProblem{"The shipping amount " + limits, ShippingValueBox::kAmount};
  if (display.basis == ShippingBasis::kUnits && (!Whole(range.low) || !Whole(range.high))) {
    return RangeProblem{
        "When shipping is calculated on the total number of items ordered, the from and to values must be whole "
        "numbers.",
        Whole(range.low) ? ShippingValueBox::kTo : ShippingValueBox::kFrom};
  }
  for (size_t i = 0; i < list.size(); ++i) {
    // Comparing i with an empty optional is false, so a new range is checked against every row; an
    // edited or listed range skips only itself.
    if (i == skip || !Overlap(range, list[i])) continue;
    // Only the first overlapping range is named, shown in the display's units.
    const ShippingRowText other = ShippingRowTextOf(list[i], display);
    return RangeProblem{"This range overlaps the range from " + other.from + " to " + other.to +
                        ". Shipping ranges may share an end value but must not overlap."};
  }
  return std::nullopt;
}

void Tell(Ui& ui, const std::string& text) {
  ui.Ask({.text = text, .title = std::string(kInvalidValue), .icon = MessageIcon::kWarning});
}

}  // namespace

std::string_view ShippingBasisWord(ShippingBasis basis) {
  switch (basis) {
    case ShippingBasis::kUnits:
      return "units";
    case ShippingBasis::kWeight:
      return "weight";
    default:
      // kPrice, and any value outside the enum, map to "price".
      return "price";
  }
}

ShippingBasis ShippingBasisOf(std::string_view word) {
  const std::string trimmed = Trim(word);
  if (EqualsNoCase(trimmed, "units")) return ShippingBasis::kUnits;
  if (EqualsNoCase(trimmed, "weight")) return ShippingBasis::kWeight;
  return ShippingBasis::kPrice;
}

ShippingBasis WorkingShippingBasis(const PreferencesDraft& draft) { return ShippingBasisOf(draft.Text(kBasisField)); }

void SetWorkingShippingBasis(PreferencesDraft& draft, ShippingBasis basis) {
  draft.Set(kBasisField, Value(ShippingBasisWord(basis)));
}

ShippingList LoadShippingList(Catalog& catalog) {
  ShippingList list;
  // Rows are ordered by Value Low, and remembered stays 0, the first row.
  for (const Row& row : catalog.Select(kShippingTable, {}, "Value Low")) {
    list.ranges.push_back({.low = row.Double("Value Low"),
                           .high = row.Double("Value High"),
                           .amount = row.Double("Shipping Amount"),
                           .percentage = row.Bool("Percentage")});
  }
  return list;
}

void SaveShippingRanges(Catalog& catalog, const std::vector<ShippingRange>& ranges) {
  sql::Transaction transaction(catalog.db());
  // Every old row is deleted by rowid before the new ones are inserted in list order.
  for (const Row& row : catalog.Select(kShippingTable)) catalog.Delete(kShippingTable, row.rowid());
  for (const ShippingRange& range : ranges) {
    catalog.Insert(kShippingTable, {{"Value Low", Value(range.low)},
                                    {"Value High", Value(range.high)},
                                    {"Shipping Amount", Value(range.amount)},
                                    {"Percentage", Value(range.percentage)}});
  }
  transaction.Commit();
}

ShippingDisplay WorkingShippingDisplay(const PreferencesDraft& draft) {
  return {.basis = WorkingShippingBasis(draft),
          .money = {.symbol = draft.Text("International Currency Symbol"),
                    .symbol_after = draft.Bool("International Symbol After Value")},
          .weight_units = draft.Text("International Weight Units")};
}

ShippingRowText ShippingRowTextOf(const ShippingRange& range, const ShippingDisplay& display) {
  const auto value = [&display](double number) {
    switch (display.basis) {
      case ShippingBasis::kUnits:
        // Units show the truncated whole part, so 4.7 shows as "4 items".
        return ShownNumber(std::trunc(number)) + " items";
      case ShippingBasis::kWeight:
        return ShownWeight(number, display.weight_units);
      default:
        return ShownMoney(number, display.money);
    }
  };
  return {.from = value(range.low),
          .to = value(range.high),
          .charge = range.percentage ? ShownNumber(range.amount) + "%" : ShownMoney(range.amount, display.money)};
}

std::string FromValueTyped(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    // Only digits and '.' are kept, so "$1,000.50" becomes "1000.50"; extra dots stay as typed.
    if ((c >= '0' && c <= '9') || c == '.') kept += c;
  }
  return kept;
}

ShippingValueEntry ShippingValueEntryOf(const ShippingRange& range) {
  return {.from = ShownNumber(range.low),
          .to = ShownNumber(range.high),
          .amount = ShownNumber(range.amount),
          .percentage = range.percentage};
}

std::optional<ShippingValueBox> ApplyShippingValue(ShippingList& list, std::optional<size_t> editing,
                                                   const ShippingValueEntry& entry, const ShippingDisplay& display,
                                                   Ui& ui) {
  // The entries refer to the entry's strings and are valid only during this call.
  const struct {
    const std::string& text;
    ShippingValueBox box;
  } boxes[] = {{entry.from, ShippingValueBox::kFrom},
               {entry.to, ShippingValueBox::kTo},
               {entry.amount, ShippingValueBox::kAmount}};
  double numbers[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    // The boxes are read From, To, Amount in turn; the first unreadable one stops the check and is
    // returned.
    const std::optional<double> number = EnteredNumber(boxes[i].text, display.money.symbol);
    if (!number) {
      Tell(ui, "\"" + Trim(boxes[i].text) + "\" is not a number. Please enter values such as 12.5 or 1,000.00.");
      return boxes[i].box;
    }
    numbers[i] = *number;
  }
  const ShippingRange range{
      .low = numbers[0], .high = numbers[1], .amount = numbers[2], .percentage = entry.percentage};
  // editing is passed as the skip index, so an edited range is not refused for overlapping its own
  // old values.
  if (const std::optional<RangeProblem> problem = ProblemOf(range, list.ranges, editing, display)) {
    Tell(ui, problem->text);
    return problem->box;
  }
  // An editing index past the end falls through to appending.
  if (editing && *editing < list.ranges.size()) {
    list.ranges[*editing] = range;
    list.remembered = *editing;
  } else {
    list.ranges.push_back(range);
    // The appended range is remembered, so the list selects it when refilled.
    list.remembered = list.ranges.size() - 1;
  }
  return std::nullopt;
}

bool DeleteShippingRange(ShippingList& list, size_t index, Ui& ui) {
  // An out-of-range index returns false without asking.
  if (index >= list.ranges.size()) return false;
  if (ui.Ask({.text = "Are you sure you want to delete the selected shipping information?",
              .title = "Delete Shipping Information",
              .icon = MessageIcon::kQuestion,
              .buttons = MessageButtons::kYesNo,
              .default_answer = Answer::kYes}) != Answer::kYes) {
    return false;
  }
  list.ranges.erase(list.ranges.begin() + static_cast<std::ptrdiff_t>(index));
  // The first row is remembered after a delete, even when the list is now empty.
  list.remembered = 0;
  return true;
}

std::optional<size_t> CheckShippingList(const std::vector<ShippingRange>& ranges, const ShippingDisplay& display,
                                        Ui& ui) {
  for (size_t i = 0; i < ranges.size(); ++i) {
    // Each range skips only its own index, so a pair of overlapping ranges is reported at the
    // earlier one.
    if (const std::optional<RangeProblem> problem = ProblemOf(ranges[i], ranges, i, display)) {
      const ShippingRowText row = ShippingRowTextOf(ranges[i], display);
      // The message puts the range's shown ends before ProblemOf's text; the problem's box is not
      // used here.
      Tell(ui, "The range from " + row.from + " to " + row.to + " cannot be saved. " + problem->text);
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace wareloom
