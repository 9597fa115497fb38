#include "core/base/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace wareloom {
namespace {

TEST(EnteredNumberTest, MoneyAndWeightsAsTyped) {
  const struct {
    const char* text;
    const char* symbol;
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
    EXPECT_EQ(EnteredNumber(c.text, c.symbol), c.number) << "\"" << c.text << "\" with " << c.symbol;
  }
}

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
  EXPECT_EQ(ShownNumber(1e308).size(), 309u);
}

TEST(ShownNumberTest, MoneyPlacesTheSymbolAndWeightsTakeTheirUnits) {
  EXPECT_EQ(ShownMoney(12.5, {.symbol = "$", .symbol_after = false}), "$12.5");
  EXPECT_EQ(ShownMoney(5, {.symbol = "£", .symbol_after = true}), "5 £");
  EXPECT_EQ(ShownMoney(1000, {.symbol = "EUR", .symbol_after = true}), "1000 EUR");
  EXPECT_EQ(ShownWeight(2.5, "lbs"), "2.5 lbs");
}

TEST(ShownNumberTest, WhatIsShownReadsBackAsTheSameNumber) {
  for (const double value : {0.1, 0.3, 12.345, 1234567.89, 999999999.99, 1e-5}) {
    const MoneyFormat before{.symbol = "$", .symbol_after = false};
    const MoneyFormat after{.symbol = "kr", .symbol_after = true};
    EXPECT_EQ(EnteredNumber(ShownMoney(value, before), before.symbol), value) << value;
    EXPECT_EQ(EnteredNumber(ShownMoney(value, after), after.symbol), value) << value;
  }
}

}  // namespace
}  // namespace wareloom
