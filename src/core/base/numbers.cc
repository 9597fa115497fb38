#include "core/base/numbers.h"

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

}  // namespace wareloom
