#include "core/ordering/international_dialog_rules.h"

#include <string>

#include "core/base/text.h"

namespace wareloom {

using sql::Value;

std::optional<Refusal> CheckInternational(PreferencesDraft& entered) {
  const std::string symbol = Trim(entered.Text(kCurrencySymbol));
  const std::string units = Trim(entered.Text(kWeightUnits));
  if (symbol.empty()) {
    return Refuse("You must specify a currency symbol", "Currency Symbol Required", MessageIcon::kWarning,
                  kCurrencySymbol);
  }
  if (units.empty()) {
    return Refuse("You must specify a weight unit", "Weight Units Required", MessageIcon::kWarning, kWeightUnits);
  }
  entered.Set(kCurrencySymbol, Value(symbol));
  entered.Set(kWeightUnits, Value(units));
  return std::nullopt;
}

}  // namespace wareloom
