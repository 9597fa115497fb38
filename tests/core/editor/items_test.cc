/*
 * Checks the item editing commands, the sub category choice list, wildcard matching and the
 * stepwise item search against a catalog file made by the program fixture. Each ItemsTest starts
 * from five products: SHIRT and T-Shirt under Clothes > Tops, Cap under Clothes > Hats, and Model
 * 51 and Model A1 under Books, which has no sub categories. Of these, SHIRT alone carries field
 * values and two Size options. A command takes the catalog, a scripted UI that replays queued
 * answers and inputs and records each message and input request, and a BrowsingState. The
 * EditResult it returns says whether the dialog closes, what to refresh and what to select, and
 * the tests read the catalog back to see what was written.
 */
#include "core/editor/items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "core/editor/find.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using Names = std::vector<std::string>;

class ItemsTest : public ::testing::Test {
 protected:
  // Categories and sub categories are inserted before the products that name them; shirt_ keeps
  // SHIRT's counter so the field update and the options below can point at it.
  void SetUp() override {
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Clothes")}});
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Books")}});
    catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Clothes")}, {"Sub Category", Value("Tops")}});
    catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Clothes")}, {"Sub Category", Value("Hats")}});
    shirt_ = Item("Clothes", "Tops", "SHIRT");
    Item("Clothes", "Tops", "T-Shirt");
    Item("Clothes", "Hats", "Cap");
    // Books has no sub categories, so its items carry an empty Sub Category.
    Item("Books", "", "Model 51");
    Item("Books", "", "Model A1");
    // Gives SHIRT values in most of the fields the copy test compares, including a Description
    // with a CR LF pair and a small photo blob.
    catalog_->Update(kProductsTable, shirt_,
                     {{"Price", Value(12.5)},
                      {"Weight", Value(0.25)},
                      {"Catalog Number", Value("SH-1")},
                      {"Short Description", Value("Cotton")},
                      {"Description", Value("Soft\r\ncotton")},
                      {"Photo", Value(std::vector<std::uint8_t>{0xFF, 0xD8, 0x00, 0x01})},
                      {"Image Quality", Value(40)}});
    // Two options with the same 1.5 price difference; only SHIRT has options, so counts of the
    // options table are counts of SHIRT's or its copy's options.
    for (const char* size : {"S", "M"}) {
      catalog_->Insert(kOptionsProductTable, {{"Product ID", Value(shirt_)},
                                              {"Option", Value("Size")},
                                              {"Option Value", Value(size)},
                                              {"Price Difference", Value(1.5)}});
    }
  }

  // Inserts a product with just its place and name and returns its counter, which option rows use
  // as their Product ID.
  std::int64_t Item(const char* category, const char* sub_category, const char* name) {
    return catalog_->Insert(
        kProductsTable,
        {{"Category", Value(category)}, {"Sub Category", Value(sub_category)}, {"Product Name", Value(name)}});
  }

  // Builds the browsing position a command starts from; the add cases pass an empty item.
  BrowsingState At(std::string category, std::string sub_category, std::string item) {
    BrowsingState state;
    state.category = std::move(category);
    state.sub_category = std::move(sub_category);
    state.item = std::move(item);
    return state;
  }

  // Names of the products in a category, narrowed to one sub category when one is given; the tests
  // expect insertion order, e.g. {"Cap", "Shirt", "Kid's Cap"} for Hats after two adds.
  Names ItemsOf(const char* category, const char* sub_category = nullptr) {
    std::vector<FieldValue> where = {{"Category", Value(category)}};
    if (sub_category) where.push_back({"Sub Category", Value(sub_category)});
    Names names;
    for (const Row& row : catalog_->Select(kProductsTable, where, {}, true)) names.push_back(row.Text("Product Name"));
    return names;
  }

  // Looks a product up by its exact name, so "SHIRT" and "Shirt" differ; a count other than one is
  // recorded as a failure naming it, and an empty Row is returned so the test goes on instead of
  // indexing an empty result.
  Row Named(const char* name) {
    const auto rows = catalog_->Select(kProductsTable, {{"Product Name", Value(name)}});
    EXPECT_EQ(rows.size(), 1u) << name;
    return rows.empty() ? Row() : rows[0];
  }

  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  testing::ScriptedUi ui_;
  std::int64_t shirt_ = 0;
};

// Uniqueness ignores letter case and is checked only against the list the item is added to:
// "Shirt" clashes with SHIRT in Tops but is accepted in Hats, and "model 51" clashes with Model 51
// in Books.
TEST_F(ItemsTest, AddItemIsUniqueWithinItsListOnly) {
  struct Case {
    BrowsingState at;
    const char* text;
    bool added;
    const char* title;
  };
  const Case cases[] = {
      {At("Clothes", "Tops", ""), "Shirt", false, "Already exists..."},
      {At("Clothes", "Tops", ""), "a<b", false, "Illegal Characters"},
      {At("Clothes", "Hats", ""), " Shirt ", true, nullptr},
      {At("Clothes", "Hats", ""), "Kid's Cap", true, nullptr},  // an apostrophe is fine here
      {At("Books", "", ""), "model 51", false, "Already exists..."},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a refusal's single message is that case's own.
    ui_.messages.clear();
    const EditResult result = AddItem(*catalog_, ui_, c.at, c.text);
    EXPECT_EQ(result.close, c.added) << c.text;
    if (c.added) {
      // The selected name is the trimmed text, so " Shirt " becomes "Shirt".
      EXPECT_EQ(result.select_item, Trim(c.text));
      EXPECT_EQ(result.refresh, RefreshLevel::kItems);
      const auto rows = catalog_->Select(kProductsTable, {{"Category", Value(c.at.category)},
                                                          {"Sub Category", Value(c.at.sub_category)},
                                                          {"Product Name", Value(Trim(c.text))}});
      ASSERT_EQ(rows.size(), 1u) << c.text;
      // The row is looked up under the trimmed name in the case's own place, and a new item must
      // be flagged Changed.
      EXPECT_TRUE(rows[0].Bool("Changed"));
    } else {
      ASSERT_EQ(ui_.messages.size(), 1u) << c.text;
      EXPECT_EQ(ui_.messages[0].title, c.title);
    }
  }
  // Only the two accepted adds landed, both in Hats after Cap, so the product count goes from 5 to
  // 7.
  EXPECT_EQ(ItemsOf("Clothes", "Hats"), (Names{"Cap", "Shirt", "Kid's Cap"}));
  EXPECT_EQ(catalog_->Count(kProductsTable), 7);
}

// "t-shirt" is refused because it matches T-Shirt once case is ignored; the unchanged name asks
// for no refresh and leaves the row unflagged; " Shirt " only changes SHIRT's own letter case, so
// it is accepted, trimmed and kept on the same counter.
TEST_F(ItemsTest, RenameItemRefusesAnotherItemsNameButNotALetterCaseChange) {
  const BrowsingState at = At("Clothes", "Tops", "SHIRT");
  EXPECT_FALSE(RenameItem(*catalog_, ui_, at, "t-shirt").close);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "That product name already exists in the current category. Please enter a unique name for this product.");
  EXPECT_EQ(RenameItem(*catalog_, ui_, at, "SHIRT").refresh, RefreshLevel::kNone);
  EXPECT_FALSE(Named("SHIRT").Bool("Changed"));

  const EditResult result = RenameItem(*catalog_, ui_, at, " Shirt ");
  EXPECT_EQ(result.select_item, "Shirt");
  EXPECT_EQ(Named("Shirt").rowid(), shirt_);
  EXPECT_TRUE(Named("Shirt").Bool("Changed"));
  // Still the one message from the first refusal, so the accepted rename showed nothing.
  EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(ItemsTest, DeleteItemTakesItsOptionsAlong) {
  // The first delete takes No and must leave all five products; the second takes Yes.
  ui_.answers = {Answer::kNo, Answer::kYes};
  DeleteItem(*catalog_, ui_, At("Clothes", "Tops", "SHIRT"));
  EXPECT_EQ(catalog_->Count(kProductsTable), 5);
  const EditResult result = DeleteItem(*catalog_, ui_, At("Clothes", "Tops", "SHIRT"));
  EXPECT_TRUE(result.refresh_now);
  EXPECT_EQ(ItemsOf("Clothes", "Tops"), (Names{"T-Shirt"}));
  // Only SHIRT had options, so a count of zero shows both went with it.
  EXPECT_EQ(catalog_->Count(kOptionsProductTable), 0);
  // messages[1] is the question the second delete asked; messages[0] was the same question,
  // answered No.
  EXPECT_EQ(ui_.messages[1].text, "You are about to permanently delete this item. Are you sure you want to do this?");
  EXPECT_EQ(ui_.messages[1].title, "Delete Item?");
}

TEST_F(ItemsTest, CopyKeepsEverythingButNameCounterAndPlaceAndLeavesTheSourceAlone) {
  // Four names are offered in turn: "Shirt/2" and "Kid's Shirt" are refused for their characters,
  // "model a1" clashes with Model A1 in Books without regard to case, and " Shirt Copy " is
  // accepted and trimmed, so four input requests and three messages are expected.
  ui_.inputs = {"Shirt/2", "Kid's Shirt", "model a1", " Shirt Copy "};
  // The target sub category Tops does not exist under Books, so the copy lands with an empty sub
  // category.
  const EditResult result = CopyItem(*catalog_, ui_, At("Clothes", "Tops", "SHIRT"), "Books", "Tops");
  ASSERT_TRUE(result.close);
  ASSERT_EQ(ui_.input_requests.size(), 4u);
  EXPECT_EQ(ui_.input_requests[0].default_text, "Copy Of SHIRT");
  EXPECT_EQ(ui_.input_requests[0].title, "Enter Item Name");
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages[0].title, "Illegal Characters");
  EXPECT_EQ(ui_.messages[1].title, "Illegal Characters");  // copies refuse the apostrophe
  EXPECT_EQ(ui_.messages[2].text,
            "An item by that name already exists in that category, plese specifiy a unique name for this item");
  EXPECT_EQ(result.select_category, "Books");
  EXPECT_EQ(result.select_sub_category, "");  // Books has no sub categories
  EXPECT_EQ(result.select_item, "Shirt Copy");

  const Row source = Named("SHIRT");
  const Row copy = Named("Shirt Copy");
  // The copy is a new row with its own counter.
  EXPECT_NE(copy.rowid(), source.rowid());
  EXPECT_EQ(copy.Text("Category"), "Books");
  EXPECT_EQ(copy.Text("Sub Category"), "");
  // Image Placement was never set on SHIRT, so for that field the test only checks that the copy
  // holds the same value as the source.
  for (Field field : {Field("Price"), Field("Weight"), Field("Catalog Number"), Field("Short Description"),
                      Field("Description"), Field("Photo"), Field("Image Quality"), Field("Image Placement")}) {
    EXPECT_EQ(copy.Get(field), source.Get(field)) << field;
  }
  // The copy's pages and pictures are written by the next generation; the
  // source's stay as they are.
  EXPECT_TRUE(copy.Bool("Changed"));
  EXPECT_TRUE(copy.Bool("Image Changed"));
  EXPECT_FALSE(source.Bool("Changed"));
  EXPECT_FALSE(source.Bool("Image Changed"));

  Names copied;
  for (const Row& option : catalog_->Select(kOptionsProductTable, {{"Product ID", Value(copy.rowid())}})) {
    // Each option is rendered as Option=Value+Difference; std::to_string prints 1.5 as "1.500000".
    copied.push_back(option.Text("Option") + "=" + option.Text("Option Value") + "+" +
                     std::to_string(option.Double("Price Difference")));
  }
  // Both options are copied to the new counter, S then M.
  EXPECT_EQ(copied, (Names{"Size=S+1.500000", "Size=M+1.500000"}));
  // The source keeps its own two options.
  EXPECT_EQ(catalog_->Count(kOptionsProductTable, {{"Product ID", Value(shirt_)}}), 2);
}

TEST_F(ItemsTest, CancelledCopyWritesNothing) {
  // Only one input is queued, and it is blank once trimmed.
  ui_.inputs = {"   "};
  // The blank name cancels the first copy; the second call runs with no input left queued. Neither
  // closes, and neither leaves a product or an option behind.
  EXPECT_FALSE(CopyItem(*catalog_, ui_, At("Clothes", "Tops", "SHIRT"), "Clothes", "Hats").close);
  EXPECT_FALSE(CopyItem(*catalog_, ui_, At("Clothes", "Tops", "SHIRT"), "Clothes", "Hats").close);
  EXPECT_EQ(catalog_->Count(kProductsTable), 5);
  EXPECT_EQ(catalog_->Count(kOptionsProductTable), 2);
}

// The cases run one after another on the same catalog, each starting where the last left off:
// SHIRT to its own place changes nothing; SHIRT alone to Hats lists before Cap; the whole Hats
// list goes to Books; the whole Books list goes to Clothes > Tops.
TEST_F(ItemsTest, MoveTakesTheItemOrTheWholeListAndIgnoresNames) {
  struct Case {
    BrowsingState at;
    const char* category;
    const char* sub_category;
    // When set, every item of the current list is moved, not just the current item.
    bool all;
    Names tops, hats, books;
  };
  const Case cases[] = {
      {At("Clothes", "Tops", "SHIRT"),
       "Clothes",
       "Tops",
       false,
       {"SHIRT", "T-Shirt"},
       {"Cap"},
       {"Model 51", "Model A1"}},
      {At("Clothes", "Tops", "SHIRT"),
       "Clothes",
       "Hats",
       false,
       {"T-Shirt"},
       {"SHIRT", "Cap"},
       {"Model 51", "Model A1"}},
      {At("Clothes", "Hats", "Cap"), "Books", "Hats", true, {"T-Shirt"}, {}, {"SHIRT", "Cap", "Model 51", "Model A1"}},
      {At("Books", "", "Model 51"),
       "Clothes",
       "Tops",
       true,
       {"SHIRT", "T-Shirt", "Cap", "Model 51", "Model A1"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    MoveItems(*catalog_, c.at, c.category, c.sub_category, c.all);
    EXPECT_EQ(ItemsOf("Clothes", "Tops"), c.tops) << c.category << c.sub_category;
    EXPECT_EQ(ItemsOf("Clothes", "Hats"), c.hats) << c.category << c.sub_category;
    EXPECT_EQ(ItemsOf("Books"), c.books) << c.category << c.sub_category;
  }
  // Cap reached Clothes > Tops through the last whole-list move and was flagged Changed.
  EXPECT_EQ(Named("Cap").Text("Sub Category"), "Tops");
  EXPECT_TRUE(Named("Cap").Bool("Changed"));
}

TEST_F(ItemsTest, MoveIntoItsOwnPlaceChangesNothing) {
  // Even with all set, a move to the list's own place closes the dialog but changes and refreshes
  // nothing.
  const EditResult result = MoveItems(*catalog_, At("Clothes", "Tops", "SHIRT"), "Clothes", "Tops", true);
  EXPECT_TRUE(result.close);
  EXPECT_EQ(result.refresh, RefreshLevel::kNone);
  EXPECT_FALSE(Named("SHIRT").Bool("Changed"));
}

TEST_F(ItemsTest, ACopyThatFailsHalfWayLeavesNoItemBehind) {
  // The trigger aborts every insert into the options table, so the copy fails once it reaches
  // SHIRT's options.
  catalog_->db().Execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON \"Options - Product\" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  ui_.inputs = {"Shirt Copy"};
  // The database error reaches the caller.
  EXPECT_THROW(CopyItem(*catalog_, ui_, At("Clothes", "Tops", "SHIRT"), "Clothes", "Hats"), sql::DatabaseError);
  // No copied product remains, so the product row did not outlast the failed option inserts.
  EXPECT_EQ(catalog_->Count(kProductsTable), 5);
}

// Cases: "hats" selects Hats in Books at index 1 despite its case; Tops is absent under Books, so
// index 0 is selected; Nowhere has no sub categories, giving an empty, disabled list.
TEST_F(ItemsTest, TheTargetListSelectsTheCurrentSubCategoryWhereTheCategoryHasIt) {
  // Books gains Maps then Hats, and its list keeps that order.
  catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Books")}, {"Sub Category", Value("Maps")}});
  catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Books")}, {"Sub Category", Value("Hats")}});
  struct Case {
    const char* category;
    const char* current;
    Names names;
    size_t selected;
    bool enabled;
  };
  const Case cases[] = {
      {"Clothes", "Hats", {"Tops", "Hats"}, 1, true},
      {"Books", "hats", {"Maps", "Hats"}, 1, true},
      {"Books", "Tops", {"Maps", "Hats"}, 0, true},
      {"Nowhere", "Tops", {}, 0, false},
  };
  for (const Case& c : cases) {
    const SubCategoryChoices choices = ChoicesFor(*catalog_, c.category, c.current);
    EXPECT_EQ(choices.names, c.names) << c.category << " " << c.current;
    EXPECT_EQ(choices.selected, c.selected) << c.category << " " << c.current;
    EXPECT_EQ(choices.enabled, c.enabled) << c.category << " " << c.current;
  }
}

// As the cases show, * matches any run, ? one character, # one digit, [..] a set, [!..] a negated
// set and [a-c] a range. Letter case is ignored, ? takes the é in "Café" as one character, and a [
// with no closing ] is an ordinary character, so "a[b" matches only itself.
TEST(PatternTest, WildcardsListsAndLetterCase) {
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"T-Shirt", "*shirt*", true}, {"SHIRTS", "*shirt*", true},
      {"shirt", "*s?irt*", true},   {"skirt", "*s?irt*", true},
      {"sirt", "*s?irt*", false},   {"Model 51", "*#1*", true},
      {"Model A1", "*#1*", false},  {"Cap", "c[aeiou]p", true},
      {"Cep", "c[!e]p", false},     {"Cbp", "c[a-c]p", true},
      {"Cdp", "c[a-c]p", false},    {"a[b", "a[b", true},
      {"ab", "a[b", false},         {"[", "*[*", true},
      {"Café", "caf?", true},       {"", "**", true},
      {"abc", "a*c*", true},        {"aXbXc", "*x*x*d", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

// FindFirst trims the text and finds it anywhere in a name: " shirt " finds SHIRT, FindNext then
// finds T-Shirt, and a third call selects nothing and shows an information message.
TEST_F(ItemsTest, FindWalksTheMatchesThenSaysThereAreNoMore) {
  ItemSearch search;
  const BrowsingState at = At("Clothes", "Tops", "SHIRT");
  const EditResult first = search.FindFirst(*catalog_, ui_, at, " shirt ", false);
  EXPECT_EQ(first.select_item, "SHIRT");
  EXPECT_EQ(first.select_category, "Clothes");
  EXPECT_EQ(first.select_sub_category, "Tops");
  EXPECT_TRUE(first.refresh_now);
  EXPECT_TRUE(search.next_enabled());
  EXPECT_EQ(search.FindNext(ui_).select_item, "T-Shirt");
  EXPECT_TRUE(ui_.messages.empty());
  // An empty select_item means there is no further match.
  EXPECT_FALSE(search.FindNext(ui_).select_item);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "No more matching item names were found.");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::kInformation);

  // Called before a new search is begun.
  search.ScopeChanged();
  // With the last argument true, "#1" finds nothing from Clothes > Tops but finds Model 51 from
  // Books, so that search is bounded by where it starts; Model A1 is passed over because # takes
  // only a digit.
  EXPECT_FALSE(search.FindFirst(*catalog_, ui_, at, "#1", true).select_item);
  EXPECT_EQ(ui_.messages.back().text, "No matching item names were found.");
  EXPECT_EQ(search.FindFirst(*catalog_, ui_, At("Books", "", "Model A1"), "#1", true).select_item, "Model 51");
}

}  // namespace
}  // namespace wareloom
