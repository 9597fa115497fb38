/*
 * Reads the Price and Weight boxes of the item tabs as numbers. A price may carry the store's
 * currency symbol or "$", and a weight may carry the store's weight units. Text that does not read
 * becomes a warning refusal that names the box and puts the focus on it. CheckItemNumbers runs
 * before a record is written: the first pending edit that fails is taken out of the edits, so the
 * stored value stays, and its refusal is returned.
 */
#include "core/editor/item_numbers.h"

#include <vector>

#include "core/base/numbers.h"
#include "core/base/text.h"

namespace wareloom {

NumberUnits NumberUnitsOf(Catalog& catalog) {
  const Preferences& preferences = catalog.preferences();
  return {.currency_symbol = Trim(preferences.Text("International Currency Symbol")),
          .weight_units = Trim(preferences.Text("International Weight Units"))};
}

std::variant<double, Refusal> ReadItemNumber(Field box, std::string_view text, const NumberUnits& units) {
  const bool price = box == kPriceBox;
  // A price accepts both the configured symbol and "$". A weight accepts only the configured
  // units, which may be empty.
  const std::vector<std::string> accepted =
      price ? std::vector<std::string>{units.currency_symbol, "$"} : std::vector<std::string>{units.weight_units};
  const auto read = ReadAmount(text, accepted);
  if (const double* number = std::get_if<double>(&read)) return *number;
  const std::string name = price ? "Price" : "Weight";
  const std::string typed = "\"" + Trim(text) + "\"";
  std::string message;
  // A decimal comma gets the same message in either box. Any other problem gets a message for its
  // box, with a hint about units only when there are units worth naming.
  if (std::get<AmountProblem>(read) == AmountProblem::kDecimalComma) {
    message = "The " + name + " " + typed +
              " has a comma that cannot separate thousands. Write the decimals after a point, as in 12.50; a comma "
              "may only separate thousands, as in 1,234.50.";
  } else if (price) {
    message = "The Price " + typed + " is not an amount. Type a number such as 12.50";
    // With the symbol empty or "$" the sentence just ends. With "EUR" it adds "the store's
    // currency symbol EUR may stand before or after it."
    message += units.currency_symbol.empty() || units.currency_symbol == "$"
                   ? "."
                   : "; the store's currency symbol " + units.currency_symbol + " may stand before or after it.";
  } else {
    message = "The Weight " + typed + " is not a number. Type a number such as 2.5";
    message += units.weight_units.empty() ? "." : "; the weight units " + units.weight_units + " may follow it.";
  }
  message += "\n\nThe " + ToLowerAscii(name) + " stays as it was.";
  return Refuse(message, "Invalid Number", MessageIcon::kWarning, box);
}

std::optional<Refusal> CheckItemNumbers(ItemEdits& edits, const NumberUnits& units) {
  // Price is read before Weight, so when both fail only the price is refused and taken out. The
  // weight edit stays pending and is read again on the next store.
  for (const auto& [box, edit] : {std::pair{kPriceBox, &edits.price}, std::pair{kWeightBox, &edits.weight}}) {
    if (!*edit) continue;
    auto read = ReadItemNumber(box, **edit, units);
    if (Refusal* refusal = std::get_if<Refusal>(&read)) {
      // Emptying the optional edit leaves the stored value to be written back, so the other
      // pending edits can still go through on the next store.
      edit->reset();
      return std::move(*refusal);
    }
  }
  return std::nullopt;
}

}  // namespace wareloom
