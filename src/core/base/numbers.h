// Numbers read from text as profile files and catalog fields hold them.
#ifndef WARELOOM_CORE_BASE_NUMBERS_H_
#define WARELOOM_CORE_BASE_NUMBERS_H_

#include <optional>
#include <string_view>

namespace wareloom {

// "True"/"False" in any case, or a number (non-zero is true).
std::optional<bool> ParseYesNo(std::string_view text);
// A decimal number (blanks around it allowed) rounded to a whole number; nothing
// when the text is not a number or does not fit.
std::optional<int> ParseWholeNumber(std::string_view text);
// The number at the start of the text after leading blanks (0 when there is none).
double LeadingNumber(std::string_view text);

// `value` rounded to the nearest whole number; nothing when it is not finite
// or does not fit.
std::optional<int> RoundToInt(double value);

}  // namespace wareloom

#endif  // WARELOOM_CORE_BASE_NUMBERS_H_
