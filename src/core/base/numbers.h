// Numbers read from text as profile files and catalog fields hold them, and
// money and weights as the user types them and as the windows show them.
#ifndef WARELOOM_CORE_BASE_NUMBERS_H_
#define WARELOOM_CORE_BASE_NUMBERS_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// Why typed text is not an amount.
enum class AmountProblem {
  kNotANumber,
  // A comma that cannot separate thousands, as in "12,50": read as a thousands
  // separator it would make the amount a hundred times larger.
  kDecimalComma,
};

// A money amount or a weight as the user types it into a box: blanks around
// it, a sign ("+" or "-"), one of `units` (a currency symbol or code, or the
// weight units; letters in any case) before or after it, and "," or a blank
// between groups of three digits, so "+3.00", "$1,234.50", "1 234.50" and
// "12.50 USD" with the unit "USD" all read. The decimal point is ".", whatever
// the desktop's locale. An empty box reads as 0. A unit made of what numbers
// are made of is never taken away.
std::variant<double, AmountProblem> ReadAmount(std::string_view text, const std::vector<std::string>& units);

// ReadAmount with the currency symbol and "$", which the main window shows in
// front of prices; nothing for text that is not an amount.
std::optional<double> EnteredNumber(std::string_view text, std::string_view currency_symbol = "$");

// How money amounts are written: the currency symbol, and whether it goes
// after the value (with one blank between) instead of directly in front.
struct MoneyFormat {
  std::string symbol = "$";
  bool symbol_after = false;
};

// A number in its shortest general form, never with an exponent: 10, 12.5,
// 0.25, 1000000. Infinity and NaN, which only a damaged catalog holds, give "".
std::string ShownNumber(double value);
// An amount in its shortest form with the currency symbol placed: "$12.5", or
// "12.5 £" when the symbol goes after values.
std::string ShownMoney(double amount, const MoneyFormat& format);
// `value` rounded to `places` decimals the way a person rounds what they
// typed: from the shortest decimal text that reads back as the value, halves
// away from zero (0.125 gives "0.13", 1.005 gives "1.01", -0.125 gives
// "-0.13"), so that every place that shows or charges money gets the same
// cents. Plain digits with "." and exactly `places` decimals, never an
// exponent (1e23 gives its 24 digits); no "-" in front of a result that is all
// zeros. Infinity and NaN give "".
std::string RoundedDecimal(double value, int places);

// A weight in its shortest form, one blank and the weight units: "2.5 lbs".
std::string ShownWeight(double weight, std::string_view units);

}  // namespace wareloom

#endif  // WARELOOM_CORE_BASE_NUMBERS_H_
