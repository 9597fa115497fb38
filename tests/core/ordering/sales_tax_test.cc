
/*
 * Tests the sales tax and international dialog rules. It covers how the tax location list and
 * percentage are normalised and parsed, which order form fields are offered as the related field,
 * and what the OK checks refuse with which message. SalesTaxTest gives each test a fresh catalog
 * and a memory secret store, and loads drafts from them as the dialog does. Checks run through
 * testing::Settle with a ScriptedUi that records each message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/catalog/schema.h"
#include "core/ordering/international_dialog_rules.h"
#include "core/ordering/sales_tax_dialog_rules.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/preferences_draft.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;

// Location lists are comma separated. Empty entries and outer blanks are dropped, and blanks
// inside an entry are kept. A blank or tab touching a comma rejects the whole list with nullopt.
TEST(SalesTaxValuesTest, Normalisation) {
  const struct {
    const char* typed;
    std::optional<std::string> kept;
  } cases[] = {
      {"MI,Michigan,Mich", "MI,Michigan,Mich"},
      {"  MI,Michigan  ", "MI,Michigan"},
      {"MI,,Mich,", "MI,Mich"},
      {",MI", "MI"},
      {"", ""},
      {"New York,NY", "New York,NY"},
      {"MI, Michigan", std::nullopt},
      {"MI ,Michigan", std::nullopt},
      {"MI,\tMichigan", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizedTaxValues(c.typed), c.kept) << "\"" << c.typed << "\"";
}

// A percent sign with blanks around it is allowed, and an empty entry counts as 0. Anything else
// that is not a plain number, including a doubled sign, gives nullopt.
TEST(SalesTaxValuesTest, PercentageAsTyped) {
  const struct {
    const char* typed;
    std::optional<double> number;
  } cases[] = {{"6", 6}, {"6%", 6}, {" 7.5 % ", 7.5}, {"", 0}, {"abc", std::nullopt}, {"6%%", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(EnteredPercentage(c.typed), c.number) << "\"" << c.typed << "\"";
}

class SalesTaxTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order. program_ therefore exists before path_ asks it for a
  // catalog, and path_ is set before catalog_ opens it.
  SalesTaxTest() : path_(program_.MakeCatalog("shop.qwl")), catalog_(Catalog::Open(path_)) {}

  PreferencesDraft Load() { return PreferencesDraft::Load(secrets_, catalog_->preferences(), path_); }

  // Adds one order form row. heading marks a group divider, and initial places the row on the
  // initial form, which is the default here.
  void AddField(int order, const char* name, bool heading = false, bool initial = true) {
    catalog_->Insert(kOrderFormFieldsTable, {{"Order", Value(order)},
                                             {"Name", Value(name)},
                                             {"Group Divider", Value(heading)},
                                             {"Pre Order Form Field", Value(initial)}});
  }

  testing::MemorySecretStore secrets_;
  testing::ProgramFixture program_;
  std::string path_;
  std::unique_ptr<Catalog> catalog_;
};

// Choices list the non-divider fields of both forms sorted by Order, with names trimmed. City is
// on the final form and still appears. The selected index matches the trimmed related name and
// falls back to 0 for no match, an empty name or a divider name. An empty field table disables the
// choice.
TEST_F(SalesTaxTest, RelatedFieldChoices) {
  // The catalog's own order form fields make way for a few of ours.
  for (const Row& row : catalog_->Select(kOrderFormFieldsTable)) catalog_->Delete(kOrderFormFieldsTable, row.rowid());
  EXPECT_FALSE(SalesTaxFieldChoicesFor(*catalog_, "State").enabled);
  AddField(3, "State ");
  AddField(1, "Billing", true);
  AddField(2, "City", false, false);
  AddField(1, "Name");
  const struct {
    const char* related;
    size_t selected;
  } cases[] = {{"State", 2}, {" City ", 1}, {"Province", 0}, {"", 0}, {"Billing", 0}};
  for (const auto& c : cases) {
    const SalesTaxFieldChoices choices = SalesTaxFieldChoicesFor(*catalog_, c.related);
    EXPECT_EQ(choices.names, (std::vector<std::string>{"Name", "City", "State"})) << c.related;
    EXPECT_EQ(choices.selected, c.selected) << c.related;
    EXPECT_TRUE(choices.enabled);
  }
}

// Percentages from 0 to 1000 inclusive are accepted. Out-of-range or unparsable ones get the range
// message. Locations holding any listed character, or blanks beside a comma, are refused. Every
// refusal in the table carries the title Illegal Characters.
TEST_F(SalesTaxTest, OkChecksValuesThenPercentage) {
  const std::string kRange =
      "Valid sales tax value range from 0% to 1000%, please correct the sales tax percentage value.";
  const std::string kLocations =
      "Locations may not contain the following special characters: \n\n<   >   '   \\   /   \"  | | \n\n"
      "Please remove these special characters from the location.";
  const struct {
    const char* percentage;
    const char* values;
    std::optional<Field> refused;
    std::string message;
    double kept_percentage;
  } cases[] = {
      {"6%", "MI,Michigan,Mich", std::nullopt, "", 6},
      {"1000", "MI", std::nullopt, "", 1000},
      {"0", "", std::nullopt, "", 0},
      {"1001", "MI", kSalesTaxPercentage, kRange, 0},
      {"-1", "MI", kSalesTaxPercentage, kRange, 0},
      {"abc", "MI", kSalesTaxPercentage, kRange, 0},
      {"6", "O'Brien County", kSalesTaxValues, kLocations, 0},
      {"6", "MI,<b>", kSalesTaxValues, kLocations, 0},
      {"6", "MI, Michigan", kSalesTaxValues, "Please remove the spaces before and after the commas", 0},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    entered.Set(kSalesTaxPercentage, Value(c.percentage));
    entered.Set(kSalesTaxValues, Value(c.values));
    // The related field is entered with blanks in every case, so accepted cases also show it
    // stored trimmed.
    entered.Set(kSalesTaxField, Value(" State "));
    ScriptedUi ui;
    EXPECT_EQ(testing::Settle(ui, entered, CheckSalesTax), c.refused) << c.percentage << " " << c.values;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_TRUE(ui.messages[0].text.starts_with(c.message)) << ui.messages[0].text;
      EXPECT_EQ(ui.messages[0].title, "Illegal Characters");
      continue;
    }
    EXPECT_TRUE(ui.messages.empty());
    // 6% is kept as the number 6, so the draft holds a double rather than the typed text.
    EXPECT_EQ(entered.Double(kSalesTaxPercentage), c.kept_percentage) << c.percentage;
    EXPECT_EQ(entered.Text(kSalesTaxValues), c.values);
    EXPECT_EQ(entered.Text(kSalesTaxField), "State");
  }
}

// The working percentage is shown without trailing zeros: 6.0 reads 6 and 7.25 stays 7.25.
TEST_F(SalesTaxTest, TheWorkingPercentageIsShownShort) {
  PreferencesDraft draft = Load();
  draft.Set(kSalesTaxPercentage, Value(6.0));
  EXPECT_EQ(SalesTaxPercentageShown(draft), "6");
  draft.Set(kSalesTaxPercentage, Value(7.25));
  EXPECT_EQ(SalesTaxPercentageShown(draft), "7.25");
}

// A blank symbol or unit counts as missing. With both empty, only the currency message appears, so
// the symbol is checked first. Accepted values are stored trimmed.
TEST_F(SalesTaxTest, InternationalNeedsASymbolAndAUnit) {
  const struct {
    const char* symbol;
    const char* units;
    std::optional<Field> refused;
    const char* title;
    const char* message;
  } cases[] = {
      {" £ ", " kg ", std::nullopt, "", ""},
      {"   ", "lbs", kCurrencySymbol, "Currency Symbol Required", "You must specify a currency symbol"},
      {"", "", kCurrencySymbol, "Currency Symbol Required", "You must specify a currency symbol"},
      {"$", "  ", kWeightUnits, "Weight Units Required", "You must specify a weight unit"},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    entered.Set(kCurrencySymbol, Value(c.symbol));
    entered.Set(kWeightUnits, Value(c.units));
    ScriptedUi ui;
    EXPECT_EQ(testing::Settle(ui, entered, CheckInternational), c.refused)
        << "\"" << c.symbol << "\" \"" << c.units << "\"";
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].title, c.title);
      EXPECT_EQ(ui.messages[0].text, c.message);
    } else {
      EXPECT_EQ(entered.Text(kCurrencySymbol), "£");
      EXPECT_EQ(entered.Text(kWeightUnits), "kg");
    }
  }
}

}  // namespace
}  // namespace wareloom
