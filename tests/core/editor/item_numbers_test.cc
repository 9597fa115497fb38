/*
 * Tests how the item editor reads typed prices and weights. ReadItemNumber returns either the
 * number or a Refusal naming the box and carrying a warning message that quotes the text and says
 * the old value stays. CheckItemNumbers runs that check over an ItemEdits and clears the refused
 * edit, so the caller keeps the stored value for that box while the other edits remain.
 */
#include "core/editor/item_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace wareloom {
namespace {

TEST(ItemNumbersTest, PricesAndWeightsAsTyped) {
  // The units decide which extra text may surround a number: the currency symbol for prices and
  // the weight units for weights.
  const NumberUnits euro{.currency_symbol = "\u20ac", .weight_units = "Kg"};
  const NumberUnits code{.currency_symbol = "USD", .weight_units = "Lbs"};
  const struct {
    const char* name;
    Field box;
    const char* text;
    NumberUnits units;
    double number;
  } cases[] = {
      {"plain", kPriceBox, "12.50", euro, 12.5},
      {"plus", kPriceBox, "+3.00", euro, 3},
      {"thousands", kPriceBox, "1,234.50", euro, 1234.5},
      {"blank thousands", kPriceBox, "1 234.50", euro, 1234.5},
      {"as the window shows it", kPriceBox, "$1,234.50", euro, 1234.5},
      {"store's symbol", kPriceBox, "\u20ac12.50", euro, 12.5},
      {"store's code after", kPriceBox, "12.50 USD", code, 12.5},
      {"weight with its units", kWeightBox, "2.5 kg", euro, 2.5},
      {"empty weight", kWeightBox, "", euro, 0},
  };
  for (const auto& c : cases) {
    const auto read = ReadItemNumber(c.box, c.text, c.units);
    ASSERT_TRUE(std::holds_alternative<double>(read)) << c.name << ": " << std::get<Refusal>(read).message.text;
    EXPECT_EQ(std::get<double>(read), c.number) << c.name;
  }
}

TEST(ItemNumbersTest, WhatDoesNotReadIsRefusedNamingTheBox) {
  const NumberUnits euro{.currency_symbol = "\u20ac", .weight_units = "Kg"};
  const struct {
    const char* name;
    Field box;
    const char* text;
    std::string message;
  } cases[] = {
      {"decimal comma", kPriceBox, "12,50",
       "The Price \"12,50\" has a comma that cannot separate thousands. Write the decimals after a point, as in "
       "12.50; a comma may only separate thousands, as in 1,234.50.\n\nThe price stays as it was."},
      {"another currency", kPriceBox, "12.50 USD",
       "The Price \"12.50 USD\" is not an amount. Type a number such as 12.50; the store's currency symbol \u20ac may "
       "stand before or after it.\n\nThe price stays as it was."},
      {"garbage", kPriceBox, "cheap",
       "The Price \"cheap\" is not an amount. Type a number such as 12.50; the store's currency symbol \u20ac may "
       "stand before or after it.\n\nThe price stays as it was."},
      {"weight garbage", kWeightBox, "heavy",
       "The Weight \"heavy\" is not a number. Type a number such as 2.5; the weight units Kg may follow it.\n\nThe "
       "weight stays as it was."},
      {"weight comma", kWeightBox, "2,5",
       "The Weight \"2,5\" has a comma that cannot separate thousands. Write the decimals after a point, as in "
       "12.50; a comma may only separate thousands, as in 1,234.50.\n\nThe weight stays as it was."},
  };
  for (const auto& c : cases) {
    const auto read = ReadItemNumber(c.box, c.text, euro);
    ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << c.name;
    const Refusal& refusal = std::get<Refusal>(read);
    EXPECT_EQ(refusal.box, c.box) << c.name;
    EXPECT_EQ(refusal.message.text, c.message) << c.name;
    EXPECT_EQ(refusal.message.title, "Invalid Number") << c.name;
    EXPECT_EQ(refusal.message.icon, MessageIcon::kWarning) << c.name;
  }
}

TEST(ItemNumbersTest, ARefusedNumberLeavesTheEditsAndTheOthersStay) {
  ItemEdits edits;
  edits.price = "12,50";
  edits.weight = "3";
  edits.short_description = "Big";
  // The units passed are empty, which these edits never need because none of them carries a
  // symbol.
  const auto refusal = CheckItemNumbers(edits, {});
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->box, kPriceBox);
  // Only the refused price edit is cleared, so the stored price survives while the weight and
  // description edits remain.
  EXPECT_FALSE(edits.price.has_value());
  EXPECT_EQ(edits.weight, "3");
  EXPECT_EQ(edits.short_description, "Big");
  // With the bad price gone, a second check over the same edits finds nothing to refuse.
  EXPECT_FALSE(CheckItemNumbers(edits, {}).has_value());
}

}  // namespace
}  // namespace wareloom
