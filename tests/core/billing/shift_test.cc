#include "core/billing/shift.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace wareloom {
namespace {

std::string FromHex(const std::string& hex) {
  if (hex == "-") return "";
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The vectors the order scripts' own tests check too, so the two cannot drift apart.
TEST(ShiftTextTest, AgreesWithTheSharedVectors) {
  std::ifstream vectors(std::string(WARELOOM_SOURCE_DIR) + "/cgi/t/shift_vectors.txt");
  ASSERT_TRUE(vectors) << "cgi/t/shift_vectors.txt";
  std::vector<int> schedule;
  int checked = 0;
  for (std::string line; std::getline(vectors, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first, second, third;
    words >> first >> second >> third;
    if (first == "schedule") {
      schedule = ParseShiftSchedule(second);
      EXPECT_EQ(ShiftScheduleText(schedule), kDefaultShiftSchedule);
      continue;
    }
    if (first == "refuse") {
      const auto direction = second == "encode" ? ShiftDirection::kEncode : ShiftDirection::kDecode;
      EXPECT_TRUE(std::holds_alternative<ShiftRefusal>(ShiftText(direction, FromHex(third), schedule))) << line;
      continue;
    }
    const std::string plain = FromHex(first);
    const std::string shifted = FromHex(second);
    EXPECT_EQ(std::get<std::string>(ShiftText(ShiftDirection::kEncode, plain, schedule)), shifted) << line;
    EXPECT_EQ(std::get<std::string>(ShiftText(ShiftDirection::kDecode, shifted, schedule)), plain) << line;
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

TEST(ShiftTextTest, RefusalsAndSchedules) {
  const auto schedule = ParseShiftSchedule(kDefaultShiftSchedule);
  const auto refused = ShiftText(ShiftDirection::kDecode, "ab\x01", schedule);
  ASSERT_TRUE(std::holds_alternative<ShiftRefusal>(refused));
  EXPECT_EQ(std::get<ShiftRefusal>(refused).message,
            "This text cannot be decoded: the character at position 3 would fall outside the character set. Please "
            "check that the whole text was pasted.");
  EXPECT_TRUE(std::holds_alternative<ShiftRefusal>(ShiftText(ShiftDirection::kEncode, "x", {})));

  EXPECT_EQ(ParseShiftSchedule(" 1, 2 ,64"), (std::vector<int>{1, 2, 64}));
  for (const char* bad : {"", "1,,2", "0", "65", "1;2", "a", "1,2,"})
    EXPECT_TRUE(ParseShiftSchedule(bad).empty()) << bad;
  // Any text of any length comes back, the schedule repeating.
  std::string long_text;
  for (int i = 0; i < 1000; ++i) long_text += static_cast<char>('A' + i % 26);
  const auto encoded = std::get<std::string>(ShiftText(ShiftDirection::kEncode, long_text, schedule));
  EXPECT_EQ(std::get<std::string>(ShiftText(ShiftDirection::kDecode, encoded, schedule)), long_text);
}

}  // namespace
}  // namespace wareloom
