/*
 * Tests the byte shift that hides billing values in order mails. ShiftText moves each byte by the
 * next amount of a repeating schedule, one way to encode and back to decode. ParseShiftSchedule
 * reads the schedule from comma-separated text. Both are held to vectors shared with the order
 * scripts.
 */
#include "core/billing/shift.h"

#include <gtest/gtest.h>

#include "tests/support/shift_vectors.h"

namespace wareloom {
namespace {

// The vectors the order scripts' own tests check too, so the two cannot drift apart.
TEST(ShiftTextTest, AgreesWithTheSharedVectors) {
  const testing::ShiftVectors vectors = testing::ReadShiftVectors();
  // Written back as text, the vectors' schedule must equal kDefaultShiftSchedule, so the program
  // and the scripts use one default.
  const std::vector<int> schedule = ParseShiftSchedule(vectors.schedule);
  EXPECT_EQ(ShiftScheduleText(schedule), kDefaultShiftSchedule);
  // Each refusal listed for a direction must be refused here in that direction.
  for (const auto& refusal : vectors.refusals) {
    const auto direction = refusal.encode ? ShiftDirection::kEncode : ShiftDirection::kDecode;
    EXPECT_TRUE(std::holds_alternative<ShiftRefusal>(ShiftText(direction, refusal.text, schedule)));
  }
  for (const auto& pair : vectors.pairs) {
    EXPECT_EQ(std::get<std::string>(ShiftText(ShiftDirection::kEncode, pair.plain, schedule)), pair.shifted);
    EXPECT_EQ(std::get<std::string>(ShiftText(ShiftDirection::kDecode, pair.shifted, schedule)), pair.plain);
  }
  // Keeps a vectors file that reads as nearly empty from passing with nothing checked.
  EXPECT_GE(vectors.pairs.size(), 5u);
}

TEST(ShiftTextTest, RefusalsAndSchedules) {
  const auto schedule = ParseShiftSchedule(kDefaultShiftSchedule);
  // Positions are 1-based, so the third byte, "\x01", is the one refused.
  const auto refused = ShiftText(ShiftDirection::kDecode, "ab\x01", schedule);
  ASSERT_TRUE(std::holds_alternative<ShiftRefusal>(refused));
  EXPECT_EQ(std::get<ShiftRefusal>(refused).message,
            "This text cannot be decoded: the character at position 3 would fall outside the character set. Please "
            "check that the whole text was pasted.");
  // An empty schedule refuses even encoding.
  EXPECT_TRUE(std::holds_alternative<ShiftRefusal>(ShiftText(ShiftDirection::kEncode, "x", {})));

  EXPECT_EQ(ParseShiftSchedule(" 1, 2 ,64"), (std::vector<int>{1, 2, 64}));
  // Empty text, doubled or trailing commas, other separators, letters and amounts outside 1 to 64
  // all give an empty schedule.
  for (const char* bad : {"", "1,,2", "0", "65", "1;2", "a", "1,2,"})
    EXPECT_TRUE(ParseShiftSchedule(bad).empty()) << bad;
  // Any text of any length comes back, the schedule repeating.
  std::string long_text;
  // 1000 letters are far longer than the schedule, so it must wrap around many times.
  for (int i = 0; i < 1000; ++i) long_text += static_cast<char>('A' + i % 26);
  const auto encoded = std::get<std::string>(ShiftText(ShiftDirection::kEncode, long_text, schedule));
  EXPECT_EQ(std::get<std::string>(ShiftText(ShiftDirection::kDecode, encoded, schedule)), long_text);
}

}  // namespace
}  // namespace wareloom
