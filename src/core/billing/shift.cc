/*
 * Parses, writes and applies billing shift schedules. A schedule is a list of amounts from 1 to
 * 64, and ShiftText adds or subtracts the amount for each byte's position, repeating the list.
 */
#include "core/billing/shift.h"

#include <charconv>

#include "core/base/text.h"

namespace wareloom {

namespace {

constexpr int kLargestAmount = 64;

}  // namespace

std::vector<int> ParseShiftSchedule(std::string_view text) {
  std::vector<int> schedule;
  size_t start = 0;
  // Because the loop runs while `start` may equal the size, a trailing comma reads an empty part
  // and refuses the whole schedule: "7, 3,11" gives 7, 3, 11, while "7,,3" or an empty text gives
  // nothing.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part =
        Trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    int amount = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), amount);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || amount < 1 ||
        amount > kLargestAmount) {
      return {};
    }
    schedule.push_back(amount);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return schedule;
}

std::string ShiftScheduleText(const std::vector<int>& schedule) {
  std::string text;
  for (int amount : schedule) text += (text.empty() ? "" : ",") + std::to_string(amount);
  return text;
}

std::variant<std::string, ShiftRefusal> ShiftText(ShiftDirection direction, std::string_view text,
                                                  const std::vector<int>& schedule) {
  if (schedule.empty()) return ShiftRefusal{"The billing shift schedule in the settings is not usable."};
  const int sign = direction == ShiftDirection::kEncode ? 1 : -1;
  std::string result(text);
  for (size_t i = 0; i < result.size(); ++i) {
    // Byte 0x41 encoded with amount 7 becomes 0x48; byte 0x02 decoded with amount 3 would be -1
    // and is refused, its position counted from 1.
    const int code = static_cast<unsigned char>(result[i]) + sign * schedule[i % schedule.size()];
    if (code < 0 || code > 255) {
      return ShiftRefusal{"This text cannot be " +
                          std::string(direction == ShiftDirection::kEncode ? "shifted" : "decoded") +
                          ": the character at position " + std::to_string(i + 1) +
                          " would fall outside the character set. Please check that the whole text was pasted."};
    }
    result[i] = static_cast<char>(code);
  }
  return result;
}

}  // namespace wareloom
