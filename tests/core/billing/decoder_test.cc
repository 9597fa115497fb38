#include "core/billing/decoder.h"

#include <gtest/gtest.h>

#include "tests/support/shift_vectors.h"

namespace wareloom {
namespace {

// The shifted bytes as the order mail carries them: each byte the character of
// that code, written in UTF-8.
std::string AsMailText(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return text;
}

std::string Decrypted(std::string_view pasted, std::string_view schedule = kDefaultShiftSchedule) {
  const auto result = DecryptBillingText(pasted, schedule);
  if (const auto* refusal = std::get_if<ShiftRefusal>(&result)) return "refused: " + refusal->message;
  return std::get<std::string>(result);
}

// What the order scripts shift (the vectors their own tests check too) comes
// back from the mail text the merchant pastes, blanks and line ends around it.
TEST(DecryptBillingTextTest, UndoesTheOrderScriptsShift) {
  const testing::ShiftVectors vectors = testing::ReadShiftVectors();
  EXPECT_EQ(vectors.schedule, kDefaultShiftSchedule);
  for (const auto& refusal : vectors.refusals) {
    if (!refusal.encode) EXPECT_TRUE(Decrypted(AsMailText(refusal.text)).starts_with("refused: "));
  }
  int checked = 0;
  for (const auto& pair : vectors.pairs) {
    const std::string mail = AsMailText(pair.shifted);
    // Control characters, which no order form sends, can shift to a line end.
    if (TrimPasted(mail) != mail) continue;
    EXPECT_EQ(Decrypted(" \t" + mail + " \r\n"), pair.plain);
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

TEST(DecryptBillingTextTest, RefusesWhatNoShiftGives) {
  const struct {
    const char* what;
    std::string pasted;
    std::string message;
  } cases[] = {
      {"a code the shift would take below 0", "ab\x01",
       "This text cannot be decoded: the character at position 3 would fall outside the character set. Please check "
       "that the whole text was pasted."},
      {"a character above the byte range", "ab\xE2\x82\xAC",
       "This text cannot be decoded: the character at position 3 is not part of shifted billing information. Please "
       "paste the text exactly as the order mail shows it."},
      {"broken UTF-8", "a\xC3",
       "This text cannot be decoded: the character at position 2 is not part of shifted billing information. Please "
       "paste the text exactly as the order mail shows it."},
  };
  for (const auto& c : cases) EXPECT_EQ(Decrypted(c.pasted), "refused: " + c.message) << c.what;
}

TEST(DecryptBillingTextTest, BlanksInsideAreDecodedAndTheScheduleIsTheSettings) {
  // "ab c" shifted by 7,3,11,5: the blank inside is a character like any other.
  EXPECT_EQ(Decrypted("he+h"), "ab c");
  EXPECT_EQ(Decrypted("  he+h  "), "ab c");
  EXPECT_EQ(Decrypted("bcd", "1"), "abc");
  // A schedule that is not usable is replaced by the default, as the order
  // scripts are prepared with it.
  EXPECT_EQ(Decrypted("he+h", "0,x"), "ab c");
  EXPECT_EQ(Decrypted(""), "");
}

TEST(DecryptBillingTextTest, ButtonsFollowTheTrimmedTexts) {
  const struct {
    const char* text;
    bool available;
  } cases[] = {{"", false}, {"   ", false}, {" \r\n\t ", false}, {"x", true}, {"  x  ", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(CanDecrypt(c.text), c.available) << '"' << c.text << '"';
    EXPECT_EQ(CanCopyResult(c.text), c.available) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace wareloom
