/*
 * Checks ParseOptionText and OptionTextConfirmable. ParseOptionText turns an option editor's text
 * into a list of value and price-difference pairs, or into a single Message that reports the first
 * line it refuses. OptionTextConfirmable decides when the editor's OK may be pressed. Each table
 * case first asserts which variant alternative came back and only then compares the contents, so a
 * case that gets the wrong alternative stops there with its input text shown.
 */
#include "core/editor/option_text.h"

#include <gtest/gtest.h>

namespace wareloom {
namespace {

using Values = std::vector<std::pair<std::string, double>>;

// Each line reads as "name | difference", and the difference may be left out; a bare name gets 0.
// The first case traces to Small 0, Medium 1.5 and Large 3. The second shows that surrounding
// spaces, a thousands comma and a leading "$" are dropped, so "1,000.00" becomes 1000. The last
// case passes the euro sign as the store's symbol, which is then read in front of or after the
// number.
TEST(OptionTextTest, LinesBecomeValuesWithTheirDifferences) {
  const struct {
    const char* text;
    Values values;
  } cases[] = {
      {"Small\nMedium | 1.50\nLarge | 3.00", {{"Small", 0}, {"Medium", 1.5}, {"Large", 3}}},
      {"  Big | 1,000.00 \nDollar | $3.00\n", {{"Big", 1000}, {"Dollar", 3}}},
      {"Less | -2\nO'Neill's | 2", {{"Less", -2}, {"O'Neill's", 2}}},  // apostrophes are taken
      {"Large | +3.00\nHuge | + 4", {{"Large", 3}, {"Huge", 4}}},      // a leading plus is read
      {"Gift | \u20ac2.50\nBox | 1.50 \u20ac", {{"Gift", 2.5}, {"Box", 1.5}}},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptionText(c.text, "\u20ac");
    // ASSERT ends this case here, so std::get below is only reached when the vector alternative is
    // present.
    ASSERT_TRUE(std::holds_alternative<std::vector<OptionValue>>(parsed)) << c.text;
    Values values;
    // Pairs are built so that EXPECT_EQ can compare, and print, the whole parsed list against the
    // table in one step.
    for (const OptionValue& v : std::get<std::vector<OptionValue>>(parsed)) values.emplace_back(v.value, v.difference);
    EXPECT_EQ(values, c.values) << c.text;
  }
}

TEST(OptionTextTest, TheFirstRefusedLineIsTold) {
  // The bar is among the listed characters, so a second "|" on a line, as in "Red | 2 | 4", falls
  // under this message, as does the markup in "<b>Bold</b>".
  const std::string illegal =
      "Options may not contain the following special characters: \n\n<   >   '   \\   /   \"  | \n\nPlease remove "
      "these special characters from all option names.";
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"Red | 2 | 4\nBlue", illegal},  // the price part holds a bar
      {"Small\n\nLarge",
       "Every option entered must contain a valid name, please enter a valid name for option "
       "value in line 2."},
      {"Small\n | 3",
       "Every option entered must contain a valid name, please enter a valid name for option value "
       "in line 2."},
      {"Small |\nLarge",
       "Every option entered must contain a valid name, please enter a valid name for option "
       "value in line 1."},
      {"<b>Bold</b>\nPlain", illegal},
  };
  for (const auto& c : cases) {
    // Called without a currency symbol, so the symbol from the function's declared default is
    // used.
    const auto parsed = ParseOptionText(c.text);
    ASSERT_TRUE(std::holds_alternative<Message>(parsed)) << c.text;
    const Message& message = std::get<Message>(parsed);
    EXPECT_EQ(message.text, c.message) << c.text;
    EXPECT_EQ(message.title, "Illegal Characters");
    EXPECT_EQ(message.icon, MessageIcon::kWarning);
  }
}

// "12,50" has a comma followed by two digits, which cannot group thousands, so it gets the hint
// about decimals. Other leftovers such as "abc" or a trailing apostrophe get the generic hint.
// Both kinds carry the title "Invalid Number" rather than the one used for name refusals.
TEST(OptionTextTest, APriceChangeThatIsNotAnAmountIsRefusedWithItsLine) {
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"Small\nLarge | 12,50",
       "The price change \"12,50\" in line 2 has a comma that cannot separate thousands. Write the decimals after a "
       "point, as in Large | 3.50."},
      {"Red | 2.5abc\nBlue",
       "The price change \"2.5abc\" in line 1 is not an amount. Write a number after the '|', as in Large | 3.00 or "
       "Small | -1.50."},
      {"Red\nBlue | 2'",
       "The price change \"2'\" in line 2 is not an amount. Write a number after the '|', as in Large | 3.00 or "
       "Small | -1.50."},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptionText(c.text);
    ASSERT_TRUE(std::holds_alternative<Message>(parsed)) << c.text;
    EXPECT_EQ(std::get<Message>(parsed).text, c.message);
    EXPECT_EQ(std::get<Message>(parsed).title, "Invalid Number");
  }
}

// OK is allowed once a line feed is followed by anything at all: "Small\n" is refused, but
// "Small\n\n" is accepted even though its second line is empty.
TEST(OptionTextTest, OkNeedsASecondLine) {
  EXPECT_FALSE(OptionTextConfirmable("Small"));
  EXPECT_FALSE(OptionTextConfirmable("Small\n"));
  EXPECT_TRUE(OptionTextConfirmable("Small\nL"));
  EXPECT_TRUE(OptionTextConfirmable("Small\n\n"));
}

}  // namespace
}  // namespace wareloom
