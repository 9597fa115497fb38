/*
 * Tests the helpers that read numbers a user types and write numbers back as text. EnteredNumber
 * and ReadAmount accept a money symbol or code and thousands separators. ShownNumber, ShownMoney
 * and ShownWeight write the shortest plain decimal, and RoundedDecimal rounds halves away from
 * zero. The round-trip test ties writing to reading: text that ShownMoney produces must read back
 * through EnteredNumber as the very same double, whether the symbol comes before or after the
 * number.
 */
#include "core/base/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wareloom {
namespace {

// Empty or blank text reads as 0, and "$" is taken off even when the store's symbol is another.
// Percent signs, hexadecimal, values beyond the range of double, inf, nan and units that are not
// the symbol are refused.
TEST(EnteredNumberTest, MoneyAndWeightsAsTyped) {
  const struct {
    const char* text;
    const char* symbol;
    // nullopt marks text that is refused, as opposed to text that reads as zero.
    std::optional<double> number;
  } cases[] = {
      {"1,000.00", "$", 1000},
      {"$1,234.50", "$", 1234.5},
      {" 12.5 ", "$", 12.5},
      {"", "$", 0},
      {"   ", "$", 0},
      {"-2.5", "$", -2.5},
      {".5", "$", 0.5},
      {"£3.20", "£", 3.2},
      {"3.20 £", "£", 3.2},
      {"12.5 EUR", "EUR", 12.5},
      {"$7", "£", 7},  // the main window shows prices with "$"
      {"1e308", "$", 1e308},
      {"abc", "$", std::nullopt},
      {"6%", "$", std::nullopt},
      {"1.2.3", "$", std::nullopt},
      {"12 5", "$", std::nullopt},
      {"0x10", "$", std::nullopt},
      {"1e400", "$", std::nullopt},
      {"inf", "$", std::nullopt},
      {"nan", "$", std::nullopt},
      {"5 lbs", "$", std::nullopt},
      // A symbol made of digits or points is not taken out of the number.
      {"1.5", ".", 1.5},
      {"105", "0", 105},
  };
  for (const auto& c : cases) {
    // Naming the text and the symbol lets a failure be found in the table.
    EXPECT_EQ(EnteredNumber(c.text, c.symbol), c.number) << "\"" << c.text << "\" with " << c.symbol;
  }
}

// A comma followed by anything but a group of exactly three digits counts as a decimal comma, as
// in "12,50" and "1,2345". Blanks and no-break blanks group thousands only in threes. Currency
// codes match in any letter case, but only when they are in the store's list of units.
TEST(ReadAmountTest, AmountsAsPeopleTypeThem) {
  const std::vector<std::string> dollars = {"$"};
  // The escaped character is the store's own symbol; "$" is listed beside it.
  const std::vector<std::string> euros = {"\u20ac", "$"};
  const std::vector<std::string> code = {"USD", "$"};
  const struct {
    const char* name;
    const char* text;
    std::vector<std::string> units;
    // Holds either the number read or the reason for the refusal; EXPECT_EQ compares both the
    // alternative and its value.
    std::variant<double, AmountProblem> read;
  } cases[] = {
      {"plain", "12.50", dollars, 12.5},
      {"leading plus", "+3.00", dollars, 3.0},
      {"plus before the symbol", "+$3", dollars, 3.0},
      {"minus after the symbol", "$-2", dollars, -2.0},
      {"decimal comma", "12,50", dollars, AmountProblem::kDecimalComma},
      {"comma in the wrong place", "1,23.50", dollars, AmountProblem::kDecimalComma},
      {"long last group", "1,2345", dollars, AmountProblem::kDecimalComma},
      {"thousands comma", "1,234.50", dollars, 1234.5},
      {"thousands comma, no decimals", "1,234", dollars, 1234.0},
      {"millions", "1,234,567.8", dollars, 1234567.8},
      {"thousands blank", "1 234.50", dollars, 1234.5},
      {"thousands no-break blank", "1\u00a0234.50", dollars, 1234.5},
      {"blank in the wrong place", "12 5", dollars, AmountProblem::kNotANumber},
      {"dollar sign", "$12.50", dollars, 12.5},
      {"code after", "12.50 USD", code, 12.5},
      {"code in lower case", "usd 12.50", code, 12.5},
      {"code the store does not use", "12.50 USD", dollars, AmountProblem::kNotANumber},
      {"store symbol before", "\u20ac12.50", euros, 12.5},
      {"store symbol after", "12,50 \u20ac", euros, AmountProblem::kDecimalComma},
      {"two symbols", "$12$", dollars, AmountProblem::kNotANumber},
      {"two signs", "--3", dollars, AmountProblem::kNotANumber},
      {"garbage", "twelve", dollars, AmountProblem::kNotANumber},
      {"garbage after the number", "12.50abc", dollars, AmountProblem::kNotANumber},
      {"empty", "  ", dollars, 0.0},
  };
  // Each case is labelled with its name, because many share the same units.
  for (const auto& c : cases) EXPECT_EQ(ReadAmount(c.text, c.units), c.read) << c.name;
}

// Negative zero is written as "0", and 1e-7 is written out in full rather than with an exponent.
// Infinity and NaN give empty text.
TEST(ShownNumberTest, ShortestFormWithoutExponent) {
  const struct {
    double value;
    const char* shown;
  } cases[] = {
      {10, "10"},
      {12.5, "12.5"},
      {0.1, "0.1"},
      {1000000, "1000000"},
      {999999999, "999999999"},
      {-0.0, "0"},
      {-3.75, "-3.75"},
      {1e-7, "0.0000001"},
      {std::numeric_limits<double>::infinity(), ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownNumber(c.value), c.shown) << c.value;
  // 1e308 without an exponent is a 1 followed by 308 zeros, so the text is 309 characters long.
  EXPECT_EQ(ShownNumber(1e308).size(), 309u);
}

// The symbol sits right before the number, or after it separated by one blank; the weight unit
// follows a blank.
TEST(ShownNumberTest, MoneyPlacesTheSymbolAndWeightsTakeTheirUnits) {
  EXPECT_EQ(ShownMoney(12.5, {.symbol = "$", .symbol_after = false}), "$12.5");
  EXPECT_EQ(ShownMoney(5, {.symbol = "£", .symbol_after = true}), "5 £");
  EXPECT_EQ(ShownMoney(1000, {.symbol = "EUR", .symbol_after = true}), "1000 EUR");
  EXPECT_EQ(ShownWeight(2.5, "lbs"), "2.5 lbs");
}

// Values such as 0.1 and 0.3 have no exact binary form, so this checks that the shortest text is
// still enough to recover the same double.
TEST(ShownNumberTest, WhatIsShownReadsBackAsTheSameNumber) {
  for (const double value : {0.1, 0.3, 12.345, 1234567.89, 999999999.99, 1e-5}) {
    const MoneyFormat before{.symbol = "$", .symbol_after = false};
    const MoneyFormat after{.symbol = "kr", .symbol_after = true};
    // EXPECT_EQ compares the optional with the double, so a refused text also fails this check.
    EXPECT_EQ(EnteredNumber(ShownMoney(value, before), before.symbol), value) << value;
    EXPECT_EQ(EnteredNumber(ShownMoney(value, after), after.symbol), value) << value;
  }
}

// Rounding works on the shortest decimal text, not on the binary value. For 1.005, the stored
// double lies just below 1.005, but its text has a 5 in the third place, so it rounds up to
// "1.01". Carries run through nines, so 9.995 becomes "10.00". A negative value that rounds to
// zero, such as -0.001, loses its sign.
TEST(RoundedDecimalTest, HalvesGoAwayFromZeroFromTheShortestText) {
  const struct {
    const char* name;
    double value;
    int places;
    const char* text;
  } cases[] = {
      {"a half cent up", 0.125, 2, "0.13"},
      {"binary value below the typed one", 1.005, 2, "1.01"},
      {"another one below", 2.675, 2, "2.68"},
      {"negative halves away from zero", -0.125, 2, "-0.13"},
      {"just below a half", 0.1249999, 2, "0.12"},
      {"carry through nines", 9.995, 2, "10.00"},
      {"carry into a new digit", 999.995, 2, "1000.00"},
      {"sum of tenths", 0.1 + 0.2, 2, "0.30"},
      {"whole number", 7, 2, "7.00"},
      {"zero", 0, 2, "0.00"},
      {"negative zero", -0.0, 2, "0.00"},
      {"negative rounding to zero", -0.001, 2, "0.00"},
      {"negative half cent", -0.005, 2, "-0.01"},
      {"tiny", 5e-324, 2, "0.00"},
      {"large with its typed digits", 1e23, 2, "100000000000000000000000.00"},
      {"large negative", -1.5e20, 2, "-150000000000000000000.00"},
      {"no places", 2.5, 0, "3"},
      {"no places negative", -2.5, 0, "-3"},
      {"more places", 1.23456, 4, "1.2346"},
      {"infinity", std::numeric_limits<double>::infinity(), 2, ""},
      {"nan", std::numeric_limits<double>::quiet_NaN(), 2, ""},
  };
  // The case name identifies a failure, since several cases share a value.
  for (const auto& c : cases) EXPECT_EQ(RoundedDecimal(c.value, c.places), c.text) << c.name;
}

}  // namespace
}  // namespace wareloom
