/*
 * Tests the shipping rate dialog's model. A ShippingList holds ShippingRange rows (low, high,
 * charge, percentage flag) and a remembered row index. A ShippingDisplay says whether ranges count
 * price, items or weight and how money is written. The tests cover each row's display text,
 * parsing and checking a typed entry before ApplyShippingValue adds or replaces a row, and
 * deleting with a confirmation. They also cover the whole-list check on OK, and loading from and
 * saving to the catalog's shipping table, including a failed save that must keep the old rows.
 */
#include "core/ordering/shipping.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/catalog/schema.h"
#include "core/platform/sqlite.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;

// The default display for the tables below: ranges by price, the dollar sign written before the
// amount (the false flag), weight in lbs.
const ShippingDisplay kDollars{.basis = ShippingBasis::kPrice, .money = {"$", false}, .weight_units = "lbs"};

// Copies kDollars and changes only the basis, so cases differ in just one thing.
ShippingDisplay By(ShippingBasis basis) {
  ShippingDisplay display = kDollars;
  display.basis = basis;
  return display;
}

// Words map to a basis ignoring letter case, and empty or unknown words fall back to price. The
// word written back is lower case. List entries are indexed by the enum's value.
TEST(ShippingBasisTest, WordsAndEntries) {
  const struct {
    const char* word;
    ShippingBasis basis;
  } cases[] = {{"price", ShippingBasis::kPrice},
               {"", ShippingBasis::kPrice},
               {"Units", ShippingBasis::kUnits},
               {"WEIGHT", ShippingBasis::kWeight},
               {"pounds", ShippingBasis::kPrice}};
  for (const auto& c : cases) EXPECT_EQ(ShippingBasisOf(c.word), c.basis) << c.word;
  EXPECT_EQ(ShippingBasisWord(ShippingBasis::kUnits), "units");
  EXPECT_EQ(kShippingBasisEntries[static_cast<int>(ShippingBasis::kWeight)], "Total Weight");
}

// Units bounds drop their fraction, so 4.5 shows as 4 items. Weight bounds keep it and add the
// unit. The charge is money unless the percentage flag writes it with a percent sign. A symbol
// placed after the amount is separated by a blank.
TEST(ShippingRowTextTest, ByBasisAndCurrency) {
  const ShippingDisplay pounds_after{.basis = ShippingBasis::kPrice, .money = {"£", true}, .weight_units = "kg"};
  const struct {
    const char* name;
    ShippingRange range;
    ShippingDisplay display;
    ShippingRowText shown;
  } cases[] = {
      {"price", {0, 12.5, 4.95, false}, kDollars, {"$0", "$12.5", "$4.95"}},
      {"units keep the whole part", {1, 4.5, 3, false}, By(ShippingBasis::kUnits), {"1 items", "4 items", "$3"}},
      {"weight", {0.5, 10, 7, false}, By(ShippingBasis::kWeight), {"0.5 lbs", "10 lbs", "$7"}},
      {"symbol after", {10, 20, 5, false}, pounds_after, {"10 £", "20 £", "5 £"}},
      {"percentage", {10, 20, 5, true}, pounds_after, {"10 £", "20 £", "5%"}},
  };
  for (const auto& c : cases) {
    const ShippingRowText shown = ShippingRowTextOf(c.range, c.display);
    EXPECT_EQ(shown.from, c.shown.from) << c.name;
    EXPECT_EQ(shown.to, c.shown.to) << c.name;
    EXPECT_EQ(shown.charge, c.shown.charge) << c.name;
  }
}

// Everything except digits and points is dropped as the from value is typed, so a minus sign,
// thousands commas and a currency sign disappear.
TEST(ShippingValueTest, FromValueKeepsDigitsAndPoints) {
  EXPECT_EQ(FromValueTyped("1a.5"), "1.5");
  EXPECT_EQ(FromValueTyped("-1,000.00"), "1000.00");
  EXPECT_EQ(FromValueTyped("$ 12"), "12");
}

// The list every case of the table below starts from: $0 to $10 and $20 to $30.
ShippingList TwoRanges() { return {.ranges = {{0, 10, 5, false}, {20, 30, 7.5, false}}, .remembered = 0}; }

// A refusal names the box to fix, leaves the list unchanged and shows one warning titled Invalid
// Value. A range may fill the gap between existing rows or start where one ends, but it may not
// overlap one. An edit is not compared with the row it replaces. Charges must lie in 0 to
// 999,999,999. A units range needs whole numbers; a weight range does not.
TEST(ShippingValueTest, OkChecksTheRange) {
  const std::string kGreater = "The low value must not be greater than the high value..";
  const std::string kEqual = "The low value must not be equal to the high value..";
  const struct {
    const char* name;
    ShippingValueEntry entry;
    std::optional<size_t> editing;
    ShippingBasis basis;
    std::optional<ShippingValueBox> refused;
    std::string message;  // the start of what is told
  } cases[] = {
      {"a gap between the ranges", {"10", "20", "6", false}, std::nullopt, ShippingBasis::kPrice, std::nullopt, ""},
      {"thousands as typed", {"30", "1,000.00", "$1,250.50", false}, {}, ShippingBasis::kPrice, std::nullopt, ""},
      {"an empty amount is 0", {"10", "15", "", false}, {}, ShippingBasis::kPrice, std::nullopt, ""},
      {"from above to", {"15", "12", "1", false}, {}, ShippingBasis::kPrice, ShippingValueBox::kFrom, kGreater},
      {"a negative to", {"15", "-12", "1", false}, {}, ShippingBasis::kPrice, ShippingValueBox::kFrom, kGreater},
      {"0 to 0", {"0", "0", "1", false}, {}, ShippingBasis::kPrice, ShippingValueBox::kFrom, kEqual},
      {"overlapping the first",
       {"5", "15", "1", false},
       {},
       ShippingBasis::kPrice,
       ShippingValueBox::kFrom,
       "This range overlaps the range from $0 to $10."},
      {"around the second",
       {"12", "40", "1", false},
       {},
       ShippingBasis::kPrice,
       ShippingValueBox::kFrom,
       "This range overlaps the range from $20 to $30."},
      {"an edit overlapping itself only", {"0", "15", "1", false}, 0, ShippingBasis::kPrice, std::nullopt, ""},
      {"an edit overlapping the other",
       {"0", "25", "1", false},
       0,
       ShippingBasis::kPrice,
       ShippingValueBox::kFrom,
       "This range overlaps the range from $20 to $30."},
      {"a charge of 1e308",
       {"10", "20", "1e308", false},
       {},
       ShippingBasis::kPrice,
       ShippingValueBox::kAmount,
       "The shipping amount must be from 0 to 999,999,999."},
      {"a negative charge",
       {"10", "20", "-1", false},
       {},
       ShippingBasis::kPrice,
       ShippingValueBox::kAmount,
       "The shipping amount must be"},
      {"a to value too large",
       {"40", "1e10", "1", false},
       {},
       ShippingBasis::kPrice,
       ShippingValueBox::kTo,
       "The to value must be"},
      {"a charge that is no number",
       {"10", "20", "abc", false},
       {},
       ShippingBasis::kPrice,
       ShippingValueBox::kAmount,
       "\"abc\" is not a number."},
      {"a from value with two points",
       {"1.2.3", "20", "1", false},
       {},
       ShippingBasis::kPrice,
       ShippingValueBox::kFrom,
       "\"1.2.3\" is not a number."},
      {"half an item",
       {"10", "12.5", "1", false},
       {},
       ShippingBasis::kUnits,
       ShippingValueBox::kTo,
       "When shipping is calculated on the total number of items ordered"},
      {"half a pound", {"10", "12.5", "1", false}, {}, ShippingBasis::kWeight, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    ShippingList list = TwoRanges();
    ScriptedUi ui;
    // editing is empty for an add, or holds the index of the row being replaced.
    EXPECT_EQ(ApplyShippingValue(list, c.editing, c.entry, By(c.basis), ui), c.refused) << c.name;
    if (c.refused) {
      EXPECT_EQ(list.ranges, TwoRanges().ranges) << c.name;
      ASSERT_EQ(ui.messages.size(), 1u) << c.name;
      EXPECT_TRUE(ui.messages[0].text.starts_with(c.message)) << c.name << ": " << ui.messages[0].text;
      EXPECT_EQ(ui.messages[0].title, "Invalid Value") << c.name;
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning) << c.name;
    } else {
      EXPECT_TRUE(ui.messages.empty()) << c.name;
    }
  }
}

// Adding appends the row and remembers its index. Editing index 1 replaces that row in place,
// remembers it, and leaves the count unchanged. Typed thousands are read as 1000.
TEST(ShippingValueTest, AddingAppendsAndEditingReplaces) {
  ShippingList list = TwoRanges();
  ScriptedUi ui;
  ASSERT_EQ(ApplyShippingValue(list, std::nullopt, {"30", "1,000.00", "12", true}, kDollars, ui), std::nullopt);
  ASSERT_EQ(list.ranges.size(), 3u);
  EXPECT_EQ(list.ranges[2], (ShippingRange{30, 1000, 12, true}));
  EXPECT_EQ(list.remembered, 2u);

  // ShippingValueEntryOf turns a stored row back into box text without trailing zeros.
  const ShippingValueEntry shown = ShippingValueEntryOf(list.ranges[1]);
  EXPECT_EQ(shown.from, "20");
  EXPECT_EQ(shown.amount, "7.5");
  ASSERT_EQ(ApplyShippingValue(list, 1, {"20", "25", "8", false}, kDollars, ui), std::nullopt);
  EXPECT_EQ(list.ranges[1], (ShippingRange{20, 25, 8, false}));
  EXPECT_EQ(list.remembered, 1u);
  EXPECT_EQ(list.ranges.size(), 3u);
}

// Each delete first asks a Yes/No question, consuming one scripted answer. The first No keeps the
// list, and the two Yes answers remove rows. Deleting the remembered row 1 leaves remembered at 0
// here.
TEST(ShippingListTest, DeleteAsksFirst) {
  ShippingList list = TwoRanges();
  list.remembered = 1;
  ScriptedUi ui;
  ui.answers = {Answer::kNo, Answer::kYes, Answer::kYes};
  EXPECT_FALSE(DeleteShippingRange(list, 1, ui));
  EXPECT_EQ(list.ranges.size(), 2u);
  EXPECT_TRUE(DeleteShippingRange(list, 1, ui));
  EXPECT_EQ(list.ranges, (std::vector<ShippingRange>{{0, 10, 5, false}}));
  EXPECT_EQ(list.remembered, 0u);
  EXPECT_TRUE(DeleteShippingRange(list, 0, ui));
  EXPECT_TRUE(list.ranges.empty());
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[0].text, "Are you sure you want to delete the selected shipping information?");
  EXPECT_EQ(ui.messages[0].title, "Delete Shipping Information");
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::kQuestion);
}

// OK rechecks the whole list against the current basis. This catches rows no entry check saw:
// fractional bounds after a switch to units, overlaps an older catalog stored, or a low above its
// high. The result is the offending row's index (the earlier row of an overlap), with one message.
// Touching ends pass.
TEST(ShippingListTest, OkChecksTheWholeListForTheBasis) {
  const struct {
    const char* name;
    std::vector<ShippingRange> ranges;
    ShippingBasis basis;
    std::optional<size_t> refused;
  } cases[] = {
      {"empty", {}, ShippingBasis::kUnits, std::nullopt},
      {"sharing an end", {{0, 10, 1, false}, {10, 20, 2, false}}, ShippingBasis::kPrice, std::nullopt},
      {"whole items", {{1, 4, 1, false}, {5, 9, 2, false}}, ShippingBasis::kUnits, std::nullopt},
      {"half an item after a switch to units", {{1, 4, 1, false}, {5, 9.5, 2, false}}, ShippingBasis::kUnits, 1},
      {"overlapping, as an older catalog may hold them",
       {{0, 10, 1, false}, {5, 20, 2, false}},
       ShippingBasis::kWeight,
       0},
      {"upside down", {{10, 0, 1, false}}, ShippingBasis::kPrice, 0},
  };
  for (const auto& c : cases) {
    ScriptedUi ui;
    EXPECT_EQ(CheckShippingList(c.ranges, By(c.basis), ui), c.refused) << c.name;
    EXPECT_EQ(ui.messages.size(), c.refused ? 1u : 0u) << c.name;
  }
}

class ShippingTableTest : public ::testing::Test {
 protected:
  // program_ is declared first, so it is built before catalog_ opens the catalog it makes.
  ShippingTableTest() : catalog_(Catalog::Open(program_.MakeCatalog("shop.qwl"))) {}

  std::vector<ShippingRange> Stored() { return LoadShippingList(*catalog_).ranges; }

  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
};

// Rows inserted as 20, 0, 10 load sorted by low value, each keeping its own percentage flag, with
// remembered at 0. Saving writes rows in the list's order, not sorted. Saving an empty list
// empties the table.
TEST_F(ShippingTableTest, LoadsInAscendingLowAndSavesInListOrder) {
  for (const double low : {20.0, 0.0, 10.0}) {
    catalog_->Insert(kShippingTable, {{"Value Low", Value(low)},
                                      {"Value High", Value(low + 10)},
                                      {"Shipping Amount", Value(1.5)},
                                      {"Percentage", Value(low == 10)}});
  }
  const ShippingList list = LoadShippingList(*catalog_);
  EXPECT_EQ(list.ranges, (std::vector<ShippingRange>{{0, 10, 1.5, false}, {10, 20, 1.5, true}, {20, 30, 1.5, false}}));
  EXPECT_EQ(list.remembered, 0u);

  const std::vector<ShippingRange> saved = {{50, 100, 2, false}, {0, 50, 4.25, true}};
  SaveShippingRanges(*catalog_, saved);
  const std::vector<Row> rows = catalog_->Select(kShippingTable);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Double("Value Low"), 50);
  EXPECT_EQ(rows[1].Double("Shipping Amount"), 4.25);
  EXPECT_TRUE(rows[1].Bool("Percentage"));

  SaveShippingRanges(*catalog_, {});
  EXPECT_EQ(catalog_->Count(kShippingTable), 0);
}

// The trigger aborts the insert whose low value is 66. By then the save has removed the old rows
// and inserted the first new one. The error propagates, and afterwards the original two rows are
// back, so the deletion and the inserts are undone together.
TEST_F(ShippingTableTest, AFailedSaveKeepsTheRowsThereWere) {
  SaveShippingRanges(*catalog_, {{0, 10, 1, false}, {10, 20, 2, false}});
  // The catalog refuses the second new row, after the old rows are gone and
  // the first new one is in.
  catalog_->db().Execute(
      "CREATE TRIGGER refuse AFTER INSERT ON \"Shipping Configuration\" WHEN NEW.\"Value Low\" = 66 "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(SaveShippingRanges(*catalog_, {{0, 5, 9, false}, {66, 70, 9, false}}), sql::DatabaseError);
  EXPECT_EQ(Stored(), (std::vector<ShippingRange>{{0, 10, 1, false}, {10, 20, 2, false}}));
}

}  // namespace
}  // namespace wareloom
