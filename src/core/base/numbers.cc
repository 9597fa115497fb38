#include "core/base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/base/text.h"

namespace wareloom {

namespace {

// Parses a decimal number from the start of `text`; `used` receives the number
// of characters it took (0 when there is no number).
double ParseNumberPrefix(std::string_view text, size_t& used) {
  used = 0;
  size_t start = 0;
  if (!text.empty() && text[0] == '+') start = 1;  // from_chars takes "-" but not "+"
  double value = 0;
  const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (result.ec == std::errc::invalid_argument) return 0;
  if (start == 1 && start < text.size() && text[start] == '-') return 0;
  used = static_cast<size_t>(result.ptr - text.data());
  return result.ec == std::errc() ? value : std::numeric_limits<double>::infinity();
}

}  // namespace

std::optional<int> RoundToInt(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::round(value);
  if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(rounded);
}

std::optional<bool> ParseYesNo(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (EqualsNoCase(trimmed, "true")) return true;
  if (EqualsNoCase(trimmed, "false")) return false;
  size_t used = 0;
  const double number = ParseNumberPrefix(trimmed, used);
  if (used == 0 || used != trimmed.size() || !std::isfinite(number)) return std::nullopt;
  return number != 0;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
  const std::string trimmed = Trim(text);
  size_t used = 0;
  const double number = ParseNumberPrefix(trimmed, used);
  if (used == 0 || used != trimmed.size()) return std::nullopt;
  return RoundToInt(number);
}

double LeadingNumber(std::string_view text) {
  const std::string trimmed = Trim(text);
  size_t used = 0;
  const double number = ParseNumberPrefix(trimmed, used);
  return std::isfinite(number) ? number : 0;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `unit` can be taken off the text without eating into the number.
bool UsableUnit(std::string_view unit) {
  return !unit.empty() && unit.find_first_of("0123456789.,+- ") == std::string_view::npos;
}

bool StartsWithUnit(std::string_view text, std::string_view unit) {
  return text.size() >= unit.size() && EqualsNoCase(text.substr(0, unit.size()), unit);
}

bool EndsWithUnit(std::string_view text, std::string_view unit) {
  return text.size() >= unit.size() && EqualsNoCase(text.substr(text.size() - unit.size()), unit);
}

// Takes a "+" or "-" off the front; false when there is none.
bool TakeSign(std::string& text, bool& negative) {
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
  negative = text[0] == '-';
  text = Trim(std::string_view(text).substr(1));
  return true;
}

// Whether whole digits split at `separators` are in groups of three after a
// first group of one to three.
bool GroupedByThousands(std::string_view digits) {
  size_t group = 0;
  bool first = true;
  for (size_t i = 0; i <= digits.size(); ++i) {
    if (i < digits.size() && IsDigit(digits[i])) {
      ++group;
      continue;
    }
    if (first ? (group < 1 || group > 3) : group != 3) return false;
    first = false;
    group = 0;
  }
  return true;
}

}  // namespace

std::variant<double, AmountProblem> ReadAmount(std::string_view text, const std::vector<std::string>& units) {
  // Blanks that keep a number on one line separate thousands as plain ones do.
  std::string plain = Trim(ReplaceAll(ReplaceAll(std::string(text), "\xc2\xa0", " "), "\xe2\x80\xaf", " "));
  if (plain.empty()) return 0.0;
  bool negative = false;
  bool has_sign = TakeSign(plain, negative);
  bool unit_taken = false;
  for (const std::string& unit : units) {
    if (UsableUnit(unit) && StartsWithUnit(plain, unit)) {
      plain = Trim(std::string_view(plain).substr(unit.size()));
      unit_taken = true;
      break;
    }
  }
  if (!has_sign) has_sign = TakeSign(plain, negative);
  if (!unit_taken) {
    for (const std::string& unit : units) {
      if (UsableUnit(unit) && EndsWithUnit(plain, unit)) {
        plain = Trim(std::string_view(plain).substr(0, plain.size() - unit.size()));
        break;
      }
    }
  }
  if (plain.empty() || !(IsDigit(plain[0]) || plain[0] == '.')) return AmountProblem::kNotANumber;
  // The whole part with its separators, then the rest as one plain number.
  const size_t whole_end = plain.find_first_not_of("0123456789, ");
  const std::string_view whole = std::string_view(plain).substr(0, std::min(whole_end, plain.size()));
  const bool has_comma = whole.find(',') != std::string_view::npos;
  std::string digits;
  if (whole.find_first_of(", ") != std::string_view::npos) {
    if (!GroupedByThousands(whole)) return has_comma ? AmountProblem::kDecimalComma : AmountProblem::kNotANumber;
    for (char c : whole) {
      if (IsDigit(c)) digits += c;
    }
  } else {
    digits = whole;
  }
  digits += plain.substr(whole.size());
  if (digits.empty() || digits[0] == '+' || digits[0] == '-') return AmountProblem::kNotANumber;
  size_t used = 0;
  const double number = ParseNumberPrefix(digits, used);
  if (used == 0 || used != digits.size() || !std::isfinite(number)) return AmountProblem::kNotANumber;
  return negative ? -number : number;
}

std::optional<double> EnteredNumber(std::string_view text, std::string_view currency_symbol) {
  const auto read = ReadAmount(text, {std::string(currency_symbol), "$"});
  if (const double* number = std::get_if<double>(&read)) return *number;
  return std::nullopt;
}

std::string RoundedDecimal(double value, int places) {
  if (!std::isfinite(value)) return "";
  const size_t decimals = places < 0 ? 0 : static_cast<size_t>(places);
  // The shortest digits that read back as the value: the binary value of 1.005
  // lies below it, but what was typed, and what the order scripts read, is 1.005.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  std::string_view scientific(text, static_cast<size_t>(written.ptr - text));
  const bool negative = scientific.front() == '-';
  if (negative) scientific.remove_prefix(1);
  const size_t e = scientific.find('e');
  const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  // The digits stand for d.ddd times ten to the exponent.
  std::string whole = "0", fraction;
  if (exponent >= 0) {
    const size_t whole_digits = static_cast<size_t>(exponent) + 1;
    whole = digits.substr(0, std::min(whole_digits, digits.size()));
    whole.append(whole_digits - whole.size(), '0');
    if (digits.size() > whole_digits) fraction = digits.substr(whole_digits);
  } else {
    fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  const bool round_up = fraction.size() > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  std::string number = whole + fraction;
  if (round_up) {
    size_t at = number.size();
    while (at > 0 && number[at - 1] == '9') number[--at] = '0';
    if (at == 0) {
      number.insert(0, 1, '1');
    } else {
      ++number[at - 1];
    }
  }
  std::string result = number.substr(0, number.size() - decimals);
  if (decimals > 0) result += "." + number.substr(number.size() - decimals);
  if (negative && number.find_first_not_of('0') != std::string::npos) result.insert(0, 1, '-');
  return result;
}

std::string ShownNumber(double value) {
  if (!std::isfinite(value)) return "";
  if (value == 0) return "0";  // and not "-0"
  // The shortest digits that read back as the same number, written out in
  // full: 1e308 fits in 309 digits and a sign.
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, written.ptr);
}

std::string ShownMoney(double amount, const MoneyFormat& format) {
  const std::string value = ShownNumber(amount);
  return format.symbol_after ? value + " " + format.symbol : format.symbol + value;
}

std::string ShownWeight(double weight, std::string_view units) {
  return ShownNumber(weight) + " " + std::string(units);
}

}  // namespace wareloom
