// The shift applied to the billing information the order scripts mail to the
// merchant: every byte moves by the schedule's amount for its position. It
// keeps a card number from being read at a glance in a mail and nothing more:
// this is obfuscation, not encryption, and anyone with the schedule can undo it.
#ifndef WARELOOM_CORE_BILLING_SHIFT_H_
#define WARELOOM_CORE_BILLING_SHIFT_H_

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wareloom {

enum class ShiftDirection { kEncode, kDecode };

// The schedule every catalog starts with (the settings key BillingShiftSchedule).
inline constexpr std::string_view kDefaultShiftSchedule = "7,3,11,5,2,13,1,9,4,12,6,10,8";

// The amounts of a schedule written as comma-separated whole numbers from 1 to
// 64; nothing (an empty list) when the text is not such a list.
std::vector<int> ParseShiftSchedule(std::string_view text);

// The schedule as the settings file and the order scripts write it ("7,3,11").
std::string ShiftScheduleText(const std::vector<int>& schedule);

// The text with every byte shifted by the schedule's amount for its position
// (counted from the first, the schedule repeating): added to encode, taken away
// to decode. A text whose shifted byte would leave 0 to 255 is refused: the
// result is then the message to show.
struct ShiftRefusal {
  std::string message;
};
std::variant<std::string, ShiftRefusal> ShiftText(ShiftDirection direction, std::string_view text,
                                                  const std::vector<int>& schedule);

}  // namespace wareloom

#endif  // WARELOOM_CORE_BILLING_SHIFT_H_
