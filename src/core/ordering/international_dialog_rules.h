// The international settings: the rules of the "International" dialog of the
// catalog preferences.
#ifndef WARELOOM_CORE_ORDERING_INTERNATIONAL_DIALOG_RULES_H_
#define WARELOOM_CORE_ORDERING_INTERNATIONAL_DIALOG_RULES_H_

#include <optional>

#include "core/catalog/field.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

inline constexpr Field kCurrencySymbol = "International Currency Symbol";
inline constexpr Field kSymbolAfterValue = "International Symbol After Value";
inline constexpr Field kWeightUnits = "International Weight Units";

// OK of "International". `entered` holds the symbol box, the check box and the
// units box; a blank symbol or unit is refused, otherwise both are trimmed.
std::optional<Refusal> CheckInternational(PreferencesDraft& entered);

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_INTERNATIONAL_DIALOG_RULES_H_
