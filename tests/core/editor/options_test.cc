/*
 * Exercises the option editing operations against a real catalog file: global options that items
 * choose from, and each item's own values with their price differences. SetUp opens a fresh
 * catalog holding the global options Size and Colour and two items, each with one Size value of
 * Small at 0, so a test can check that a change to one item leaves the other untouched. ScriptedUi
 * stands in for the dialogs: answers queued in ui_.answers decide the confirmations, and each
 * message shown is kept in ui_.messages for checking. Each operation returns an EditResult whose
 * flags tell the caller whether to close the dialog or refresh lists.
 */
#include "core/editor/options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/catalog/schema.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using Names = std::vector<std::string>;

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    // The global options are inserted as Size and then Colour; GlobalOptions returns them in name
    // order, as the expectations below show.
    for (const char* option : {"Size", "Colour"}) catalog_->Insert(kOptionsAvailableTable, {{"Option", Value(option)}});
    // Item returns the Counter of the inserted product, so kite_ and shirt_ are the ids that the
    // option rows and BrowsingState refer to.
    kite_ = Item("Delta");
    shirt_ = Item("Shirt");
    for (const std::int64_t item : {kite_, shirt_}) {
      // Both items get the same single Size row, so ValuesOf(shirt_, "Size") staying at "Small 0"
      // shows that an edit to kite_ reached no other item.
      catalog_->Insert(kOptionsProductTable, {{"Product ID", Value(item)},
                                              {"Option", Value("Size")},
                                              {"Option Value", Value("Small")},
                                              {"Price Difference", Value(0.0)}});
    }
  }

  std::int64_t Item(const char* name) {
    return catalog_->Insert(kProductsTable, {{"Category", Value("Toys")}, {"Product Name", Value(name)}});
  }

  // Builds the browsing position that the editor functions take. The item name is chosen only
  // between the two fixture items, so this helper fits kite_ and shirt_ alone.
  BrowsingState At(std::int64_t item) {
    BrowsingState state;
    state.category = "Toys";
    state.item = item == kite_ ? "Delta" : "Shirt";
    state.item_counter = item;
    return state;
  }

  // An item's values of an option as "value difference" texts, in stored order.
  Names ValuesOf(std::int64_t item, const char* option) {
    Names texts;
    for (const Row& row :
         catalog_->Select(kOptionsProductTable, {{"Product ID", Value(item)}, {"Option", Value(option)}})) {
      // The difference is read back as text, so 1.50 appears as "1.5" and 0.0 as "0", which is the
      // form the expected Names use.
      texts.push_back(row.Text("Option Value") + " " + row.Text("Price Difference"));
    }
    return texts;
  }

  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  testing::ScriptedUi ui_;
  std::int64_t kite_ = 0, shirt_ = 0;
};

// Uniqueness ignores letter case and surrounding spaces: " size " collides with Size, and renaming
// to "COLOUR" collides with Colour. A name that is accepted is stored trimmed, so " Material "
// becomes "Material" and is the option the caller is told to select. UnusedOptions lists the
// global options kite_ does not use yet, which is all of them except Size.
TEST_F(OptionsTest, GlobalOptionsAreUniqueAndRenamingOrDeletingReachesEveryItem) {
  EXPECT_FALSE(AddGlobalOption(*catalog_, ui_, " size ").close);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "That option name already exists. Please enter a unique option name.");
  EXPECT_EQ(ui_.messages[0].title, "Option Already Exits!");
  const EditResult added = AddGlobalOption(*catalog_, ui_, " Material ");
  EXPECT_TRUE(added.close);
  EXPECT_EQ(added.select_global_option, "Material");
  EXPECT_EQ(GlobalOptions(*catalog_), (Names{"Colour", "Material", "Size"}));
  EXPECT_EQ(UnusedOptions(*catalog_, At(kite_)), (Names{"Colour", "Material"}));

  EXPECT_FALSE(RenameGlobalOption(*catalog_, ui_, "Size", "COLOUR").close);
  EXPECT_EQ(ui_.messages.back().text, "That option name already exists. Please enter a unique name for this option.");
  // A rename rewrites the option name in every item's rows, so both kite_ and shirt_ now show
  // Sizes, and the caller is told to refresh the item details.
  EXPECT_TRUE(RenameGlobalOption(*catalog_, ui_, "Size", "Sizes").refresh_item_details);
  EXPECT_EQ(ItemOptions(*catalog_, At(kite_)), Names{"Sizes"});
  EXPECT_EQ(ItemOptions(*catalog_, At(shirt_)), Names{"Sizes"});

  // Answering No to the confirmation leaves the option and both items' rows as they were.
  ui_.answers = {Answer::kNo};
  EXPECT_FALSE(DeleteGlobalOption(*catalog_, ui_, "Sizes").close);
  EXPECT_EQ(ui_.messages.back().text,
            "You are about to permanently delete this product option. This operation can not be undone and will "
            "cause any existing Sizes options to be deleted for all items! Are you sure you wish to do this?");
  EXPECT_EQ(ItemOptions(*catalog_, At(kite_)), Names{"Sizes"});
  // With Yes, the global option and every item's rows for it are removed, leaving Colour and
  // Material.
  ui_.answers = {Answer::kYes};
  EXPECT_TRUE(DeleteGlobalOption(*catalog_, ui_, "Sizes").close);
  EXPECT_TRUE(ItemOptions(*catalog_, At(kite_)).empty());
  EXPECT_TRUE(ItemOptions(*catalog_, At(shirt_)).empty());
  EXPECT_EQ(GlobalOptions(*catalog_), (Names{"Colour", "Material"}));
}

// SetItemOption replaces all of one item's rows for the option with the parsed values, in text
// order, and sets that item's Changed flag. OptionEditText formats them back as "name |
// difference" with two decimals and a line feed after each line, so the stored values can be
// edited again.
TEST_F(OptionsTest, AnItemsValuesAreReplacedWholeAndTheItemMarkedChanged) {
  const EditResult set = SetItemOption(*catalog_, ui_, At(kite_), "Size", "Small\nMedium | 1.50\nLarge | 3.00");
  EXPECT_TRUE(set.close);
  EXPECT_EQ(ValuesOf(kite_, "Size"), (Names{"Small 0", "Medium 1.5", "Large 3"}));
  EXPECT_EQ(ValuesOf(shirt_, "Size"), Names{"Small 0"});  // another item's values stay
  EXPECT_TRUE(catalog_->Select(kProductsTable, {{"Counter", Value(kite_)}})[0].Bool("Changed"));
  EXPECT_EQ(OptionEditText(*catalog_, At(kite_), "Size"), "Small | 0.00\nMedium | 1.50\nLarge | 3.00\n");

  // A refused text changes nothing.
  EXPECT_FALSE(SetItemOption(*catalog_, ui_, At(kite_), "Size", "Red | 2 | 4\nBlue").close);
  // The refusal comes from the same parser as in option_text_test, and it is reported before any
  // row is touched.
  EXPECT_EQ(ui_.messages.back().title, "Illegal Characters");
  EXPECT_EQ(ValuesOf(kite_, "Size"), (Names{"Small 0", "Medium 1.5", "Large 3"}));

  ui_.answers = {Answer::kYes};
  // The answer queued above confirms the deletion. Only kite_'s Size rows go, and shirt_ keeps its
  // value.
  EXPECT_TRUE(DeleteItemOption(*catalog_, ui_, At(kite_), "Size").close);
  EXPECT_EQ(ui_.messages.back().text,
            "You are about to delete this option for this item. Are you sure you want to do this?");
  EXPECT_TRUE(ValuesOf(kite_, "Size").empty());
  EXPECT_EQ(ValuesOf(shirt_, "Size"), Names{"Small 0"});
}

// AddItemOption trims the name it is given. When no global option has that name, it creates one
// and asks the caller to refresh the global list; the values are parsed as in SetItemOption, so
// "+3.00" reads as 3.
TEST_F(OptionsTest, AnOptionNameTypedWhereTheOptionIsAddedBecomesAGlobalOption) {
  // A new name: the global option comes with the item's values, "+" read.
  const EditResult added = AddItemOption(*catalog_, ui_, At(shirt_), " Fit ", "Slim\nLoose | +3.00");
  EXPECT_TRUE(added.close);
  EXPECT_TRUE(added.refresh_global_options);
  EXPECT_EQ(GlobalOptions(*catalog_), (Names{"Colour", "Fit", "Size"}));
  EXPECT_EQ(ValuesOf(shirt_, "Fit"), (Names{"Slim 0", "Loose 3"}));

  // A global option in another letter case is that option, as it is spelt.
  EXPECT_TRUE(AddItemOption(*catalog_, ui_, At(shirt_), "colour", "Red\nBlue | 1").close);
  EXPECT_EQ(ValuesOf(shirt_, "Colour"), (Names{"Red 0", "Blue 1"}));
  EXPECT_EQ(GlobalOptions(*catalog_), (Names{"Colour", "Fit", "Size"}));

  // Each refusal is told apart by its message title: an option the item already has, "/" in the
  // name, and a comma amount.
  const struct {
    const char* name;
    const char* option;
    const char* text;
    const char* title;
  } refused[] = {
      {"the item uses it already", "SIZE", "A\nB", "Option In Use"},
      {"a character names may not hold", "Fit/Cut", "A\nB", "Illegal Characters"},
      {"a price change that is no amount", "Cut", "A\nB | 12,50", "Invalid Number"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(AddItemOption(*catalog_, ui_, At(shirt_), c.option, c.text).close) << c.name;
    EXPECT_EQ(ui_.messages.back().title, c.title) << c.name;
  }
  // Nothing of a refused entry is written.
  EXPECT_EQ(GlobalOptions(*catalog_), (Names{"Colour", "Fit", "Size"}));
  // The refused "Cut" entry left no global option behind, and shirt_'s Size rows are still the
  // single fixture value.
  EXPECT_EQ(ValuesOf(shirt_, "Size"), Names{"Small 0"});
}

// SetItemOption takes the currency symbol from the store's preferences and passes it to the
// parser, so "€2.50" and "4 €" both read as amounts.
TEST_F(OptionsTest, PriceChangesReadTheStoresCurrencySymbol) {
  catalog_->preferences().Set({{"International Currency Symbol", Value("\u20ac")}});
  EXPECT_TRUE(SetItemOption(*catalog_, ui_, At(kite_), "Size", "Small\nLarge | \u20ac2.50\nHuge | 4 \u20ac").close);
  EXPECT_EQ(ValuesOf(kite_, "Size"), (Names{"Small 0", "Large 2.5", "Huge 4"}));
}

}  // namespace
}  // namespace wareloom
