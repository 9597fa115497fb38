/*
 * Tests the category editing commands: adding, renaming, deleting and setting properties of
 * categories and sub categories. Every command works on a catalog and a BrowsingState that says
 * where the user is. It returns an EditResult that tells the window whether to close, what to
 * select and how much to refresh. Messages and yes/no answers go through the scripted UI, whose
 * answers list must be filled before any delete that asks. Several tests check that a command's
 * writes to categories, sub categories, items and options stay consistent, both when the command
 * succeeds and when the database refuses part of it.
 */
#include "core/editor/categories.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;

// Toys has sub categories Misc and Kites, while Books has none and holds two items with an empty
// sub category. The kite is the only item with an option.
class CategoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Toys")}});
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Books")}});
    catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Toys")}, {"Sub Category", Value("Misc")}});
    catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Toys")}, {"Sub Category", Value("Kites")}});
    kite_ = Item("Toys", "Kites", "Delta");
    Item("Toys", "Misc", "Yo-yo");
    Item("Books", "", "Atlas");
    Item("Books", "", "Novel");
    catalog_->Insert(kOptionsProductTable, {{"Product ID", Value(kite_)}, {"Option", Value("Colour")}});
  }

  std::int64_t Item(const char* category, const char* sub_category, const char* name) {
    return catalog_->Insert(
        kProductsTable,
        {{"Category", Value(category)}, {"Sub Category", Value(sub_category)}, {"Product Name", Value(name)}});
  }

  // Builds the browsing position a command starts from. Unset parts stay empty.
  BrowsingState At(std::string category, std::string sub_category = "", std::string item = "") {
    BrowsingState state;
    state.category = std::move(category);
    state.sub_category = std::move(sub_category);
    state.item = std::move(item);
    return state;
  }

  // Returns one field of the matching rows as text, in the order the catalog returns them, which
  // here is insertion order.
  std::vector<std::string> Column(std::string_view table, Field field, const std::vector<FieldValue>& where = {}) {
    std::vector<std::string> texts;
    for (const Row& row : catalog_->Select(table, where)) texts.push_back(row.Text(field));
    return texts;
  }

  using Names = std::vector<std::string>;

  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  testing::ScriptedUi ui_;
  std::int64_t kite_ = 0;
};

TEST_F(CategoriesTest, AddCategoryTrimsRefusesBadAndTakenNamesAndLabelsAsPreferred) {
  struct Case {
    const char* text;
    bool added;
    const char* message;
  };
  const Case cases[] = {
      {"TOYS", false, "That category name already exists, please select a unique name."},
      {" toys ", false, "That category name already exists, please select a unique name."},
      {"Kids/Teens", false,
       "Names may not contain the following special characters: \n\n<   >   \\   /   \"  | \n\n"
       "Please remove these special characters from the category name."},
      {"  Games  ", true, nullptr},
      {"A & B", true, nullptr},
      {"Kid's", true, nullptr},
  };
  // With this preference set, every category that is added gets Label As New.
  catalog_->preferences().Set("Preferences Auto Label As New", Value(true));
  for (const Case& c : cases) {
    ui_.messages.clear();
    // close is true only when the name was added. The window then selects the trimmed name and
    // refreshes from the category level.
    const EditResult result = AddCategory(*catalog_, ui_, c.text);
    EXPECT_EQ(result.close, c.added) << c.text;
    if (c.added) {
      EXPECT_TRUE(ui_.messages.empty()) << c.text;
      EXPECT_EQ(result.select_category, Trim(c.text));
      EXPECT_EQ(result.refresh, RefreshLevel::kCategories);
      const auto rows = catalog_->Select(kCategoriesTable, {{"Category", Value(Trim(c.text))}});
      ASSERT_EQ(rows.size(), 1u) << c.text;
      EXPECT_EQ(rows[0].Text("Category"), Trim(c.text));
      EXPECT_TRUE(rows[0].Bool("Label As New"));
    } else {
      ASSERT_EQ(ui_.messages.size(), 1u) << c.text;
      EXPECT_EQ(ui_.messages[0].text, c.message);
    }
  }
  // The two fixture categories plus the three accepted names make 5.
  EXPECT_EQ(catalog_->Count(kCategoriesTable), 5);
  // The last case was accepted, and the list was cleared just before it, so no message is left.
  EXPECT_EQ(ui_.messages.size(), 0u);
}

TEST_F(CategoriesTest, IllegalAddNameIsAWarningTitledIllegalCharacters) {
  // An illegal name gives a warning titled "Illegal Characters", while a taken name below gives a
  // message with no title and no icon.
  AddCategory(*catalog_, ui_, "a|b");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].title, "Illegal Characters");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::kWarning);
  AddCategory(*catalog_, ui_, "TOYS");
  EXPECT_EQ(ui_.messages[1].title, "");
  EXPECT_EQ(ui_.messages[1].icon, MessageIcon::kNone);
}

TEST_F(CategoriesTest, NamesOutsideAsciiAreTheSameOnlyWhereTheCatalogSaysSo) {
  ASSERT_TRUE(AddCategory(*catalog_, ui_, "Äpfel").close);
  // The catalog folds only ASCII letters, so this is another category ...
  ASSERT_TRUE(AddCategory(*catalog_, ui_, "äpfel").close);
  ASSERT_TRUE(AddCategory(*catalog_, ui_, "Café").close);
  // ... and this the same one.
  EXPECT_FALSE(AddCategory(*catalog_, ui_, "CAFé").close);

  // Each command then reaches its own category and no other.
  RenameCategory(*catalog_, ui_, At("äpfel"), "Birnen");
  EXPECT_EQ(Column(kCategoriesTable, "Category"), (Names{"Toys", "Books", "Äpfel", "Birnen", "Café"}));
  ui_.answers = {Answer::kYes};
  // The delete asks first, and the scripted Yes lets it go ahead.
  DeleteCategory(*catalog_, ui_, At("Äpfel"));
  EXPECT_EQ(Column(kCategoriesTable, "Category"), (Names{"Toys", "Books", "Birnen", "Café"}));
}

TEST_F(CategoriesTest, SubCategoryNamesAreUniqueOnlyWithinTheirCategory) {
  EXPECT_TRUE(AddSubCategory(*catalog_, ui_, At("Books"), "Misc").close);
  EXPECT_TRUE(ui_.messages.empty());
  // Names are compared without letter case, but only within the same category, so Books could take
  // "Misc". The refusal names the category.
  const EditResult refused = AddSubCategory(*catalog_, ui_, At("Toys", "Kites"), "misc");
  EXPECT_FALSE(refused.close);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "That sub category already exists in the category Toys. Please enter a unique sub category name.");
  EXPECT_EQ(Column(kSubCategoriesTable, "Sub Category", {{"Category", Value("Toys")}}), (Names{"Misc", "Kites"}));
}

TEST_F(CategoriesTest, OnlyTheFirstSubCategoryTakesTheCategorysItems) {
  const EditResult first = AddSubCategory(*catalog_, ui_, At("Books"), " Maps ");
  EXPECT_TRUE(first.close);
  EXPECT_EQ(first.select_sub_category, "Maps");
  EXPECT_EQ(first.refresh, RefreshLevel::kSubCategories);
  // Atlas and Novel had an empty sub category. The first sub category added to Books takes them
  // over.
  EXPECT_EQ(Column(kProductsTable, "Sub Category", {{"Category", Value("Books")}}), (Names{"Maps", "Maps"}));
  for (const Row& item : catalog_->Select(kProductsTable, {{"Category", Value("Books")}})) {
    EXPECT_TRUE(item.Bool("Changed"));  // their pages now show the sub category
  }

  // Books already has Maps, so Novels is only added as a row and the items stay where they are.
  AddSubCategory(*catalog_, ui_, At("Books", "Maps"), "Novels");
  EXPECT_EQ(Column(kProductsTable, "Sub Category", {{"Category", Value("Books")}}), (Names{"Maps", "Maps"}));
  EXPECT_EQ(catalog_->Count(kSubCategoriesTable, {{"Category", Value("Books")}}), 2);
}

TEST_F(CategoriesTest, AFailureHalfWayLeavesTheCatalogAsItWas) {
  // The trigger aborts every update of Products, so each command fails at the point where it
  // rewrites items, and the error reaches the caller.
  catalog_->db().Execute(
      "CREATE TRIGGER refuse BEFORE UPDATE ON \"Products\" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(AddSubCategory(*catalog_, ui_, At("Books"), "Maps"), sql::DatabaseError);
  EXPECT_THROW(RenameSubCategory(*catalog_, ui_, At("Toys", "Kites"), "Gliders"), sql::DatabaseError);
  // Neither command leaves its sub category added or renamed, and no item changes.
  EXPECT_EQ(Column(kSubCategoriesTable, "Sub Category"), (Names{"Misc", "Kites"}));
  EXPECT_EQ(Column(kProductsTable, "Sub Category"), (Names{"Kites", "Misc", "", ""}));
}

TEST_F(CategoriesTest, RenameCategoryChecksOtherCategoriesAndTakesItsRowsAlong) {
  struct Case {
    const char* text;
    bool closes;
    bool renamed;
    const char* now;  // the category's name afterwards
  };
  const Case cases[] = {
      {"Toys", true, false, "Toys"},         // unchanged: nothing at all
      {"BOOKS", false, false, "Toys"},       // another category's name
      {"Toys/Games", false, false, "Toys"},  // illegal
      {" TOYS ", true, true, "TOYS"},        // only the letter case changes
      {"Games", true, true, "Games"},
  };
  std::string current = "Toys";
  // current carries the name each case leaves behind, so each later case renames the category as
  // the earlier ones left it.
  for (const Case& c : cases) {
    ui_.messages.clear();
    // The state names a sub category and an item, and a successful rename selects the same sub
    // category again.
    const EditResult result = RenameCategory(*catalog_, ui_, At(current, "Kites", "Delta"), c.text);
    EXPECT_EQ(result.close, c.closes) << c.text;
    EXPECT_EQ(ui_.messages.size(), c.closes ? 0u : 1u) << c.text;
    EXPECT_EQ(result.select_category.has_value(), c.renamed) << c.text;
    if (c.renamed) {
      EXPECT_EQ(result.select_category, c.now);
      EXPECT_EQ(result.select_sub_category, "Kites");
      EXPECT_EQ(result.refresh, RefreshLevel::kCategories);
    } else {
      EXPECT_EQ(result.refresh, RefreshLevel::kNone) << c.text;
    }
    current = c.now;
    // The category's sub category rows and items follow the new name, while Books keeps its own.
    EXPECT_EQ(Column(kCategoriesTable, "Category"), (Names{c.now, "Books"})) << c.text;
    EXPECT_EQ(Column(kSubCategoriesTable, "Category"), (Names{c.now, c.now})) << c.text;
    EXPECT_EQ(Column(kProductsTable, "Category", {{"Sub Category", Value("Kites")}}), (Names{c.now})) << c.text;
    // Their pages name the category: a renamed category's items are written again.
    EXPECT_EQ(catalog_->Select(kProductsTable, {{"Sub Category", Value("Kites")}})[0].Bool("Changed"), c.renamed)
        << c.text;
    EXPECT_FALSE(catalog_->Select(kProductsTable, {{"Category", Value("Books")}})[0].Bool("Changed")) << c.text;
    // Changed is cleared on every item, so the next case sees only its own marking.
    for (const Row& item : catalog_->Select(kProductsTable)) {
      catalog_->Update(kProductsTable, item.rowid(), {{"Changed", Value(false)}});
    }
  }
}

TEST_F(CategoriesTest, RenameMessagesAreWarningsTitledAsTheirCause) {
  // A taken name and an illegal name give warnings titled after their cause. A sub category name
  // that differs only in letter case from a sibling counts as taken.
  RenameCategory(*catalog_, ui_, At("Toys"), "Books");
  RenameCategory(*catalog_, ui_, At("Toys"), "a\"b");
  RenameSubCategory(*catalog_, ui_, At("Toys", "Kites"), "MISC");
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages[0].text, "That category already exists. Please enter a unique name for this category.");
  EXPECT_EQ(ui_.messages[0].title, "Invalid Name");
  EXPECT_EQ(ui_.messages[1].text,
            "Names may not contain the following special characters: \n\n<   >   \\   /   \"  | | \n\n"
            "Please remove these special characters from the category name.");
  EXPECT_EQ(ui_.messages[1].title, "Illegal Characters");
  EXPECT_EQ(ui_.messages[2].text,
            "That sub category already exists. Please enter a unique name for this sub category.");
  EXPECT_EQ(ui_.messages[2].title, "Invalid Name");
  for (const Message& message : ui_.messages) EXPECT_EQ(message.icon, MessageIcon::kWarning);
}

TEST_F(CategoriesTest, RenameSubCategoryMovesItsItemsAndMarksThemChanged) {
  // The trailing space is trimmed. A change in letter case only, to the sub category's own name,
  // is accepted, and the item stays selected.
  const EditResult result = RenameSubCategory(*catalog_, ui_, At("Toys", "Kites", "Delta"), "kites ");
  EXPECT_TRUE(result.close);
  EXPECT_EQ(result.select_sub_category, "kites");
  EXPECT_EQ(result.select_item, "Delta");
  EXPECT_EQ(Column(kSubCategoriesTable, "Sub Category"), (Names{"Misc", "kites"}));
  const auto items = catalog_->Select(kProductsTable, {{"Product Name", Value("Delta")}});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Text("Sub Category"), "kites");
  EXPECT_TRUE(items[0].Bool("Changed"));
  // Only items of the renamed sub category are marked. The Yo-yo in Misc is not.
  EXPECT_FALSE(catalog_->Select(kProductsTable, {{"Product Name", Value("Yo-yo")}})[0].Bool("Changed"));
}

TEST_F(CategoriesTest, DeletesAskFirstAndTakeSubCategoriesItemsAndOptionsAlong) {
  ui_.answers = {Answer::kNo};
  // The answer No closes the window yet deletes nothing. The question uses Yes/No buttons with No
  // as the default and a critical icon.
  EXPECT_TRUE(DeleteCategory(*catalog_, ui_, At("Toys", "Kites")).close);
  EXPECT_EQ(catalog_->Count(kCategoriesTable), 2);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].title, "Delete Category?");
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(ui_.messages[0].default_answer, Answer::kNo);
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::kCritical);

  ui_.answers = {Answer::kYes};
  // The answer Yes deletes the Kites sub category, its item Delta and Delta's one option. The
  // result asks for an immediate refresh and clears the selected sub category.
  const EditResult sub = DeleteSubCategory(*catalog_, ui_, At("Toys", "Kites"));
  EXPECT_EQ(ui_.messages.back().title, "Delete Sub Category?");
  EXPECT_TRUE(sub.refresh_now);
  EXPECT_EQ(sub.select_sub_category, "");
  EXPECT_EQ(Column(kSubCategoriesTable, "Sub Category"), (Names{"Misc"}));
  EXPECT_EQ(Column(kProductsTable, "Product Name"), (Names{"Yo-yo", "Atlas", "Novel"}));
  EXPECT_EQ(catalog_->Count(kOptionsProductTable), 0);

  // The first remaining item, the Yo-yo, is given an option, so the category delete must also
  // remove options of items that sit in its sub categories.
  catalog_->Insert(kOptionsProductTable,
                   {{"Product ID", Value(catalog_->Select(kProductsTable)[0].rowid())}, {"Option", Value("Size")}});
  ui_.answers = {Answer::kYes};
  const EditResult category = DeleteCategory(*catalog_, ui_, At("Toys", "Misc"));
  EXPECT_TRUE(category.refresh_now);
  EXPECT_EQ(category.refresh, RefreshLevel::kCategories);
  EXPECT_EQ(Column(kCategoriesTable, "Category"), (Names{"Books"}));
  EXPECT_EQ(catalog_->Count(kSubCategoriesTable), 0);
  EXPECT_EQ(Column(kProductsTable, "Product Name"), (Names{"Atlas", "Novel"}));
  EXPECT_EQ(catalog_->Count(kOptionsProductTable), 0);
}

TEST_F(CategoriesTest, ACategoryOfTwoThousandItemsGoesWithAllItsOptions) {
  {
    // The 4000 inserts run in one transaction, which is committed before the delete.
    sql::Transaction bulk(catalog_->db());
    for (int i = 0; i < 2000; ++i) {
      const std::int64_t item = Item("Books", "", ("Book " + std::to_string(i)).c_str());
      catalog_->Insert(kOptionsProductTable, {{"Product ID", Value(item)}, {"Option", Value("Cover")}});
    }
    bulk.Commit();
  }
  ui_.answers = {Answer::kYes};
  // Deleting Books removes its 2000 new items and both earlier ones, leaving only the two Toys
  // items.
  EXPECT_TRUE(DeleteCategory(*catalog_, ui_, At("Books")).refresh_now);
  EXPECT_EQ(Column(kCategoriesTable, "Category"), (Names{"Toys"}));
  EXPECT_EQ(catalog_->Count(kProductsTable), 2);
  EXPECT_EQ(catalog_->Count(kOptionsProductTable), 1);  // the kite's, in another category
}

TEST_F(CategoriesTest, PropertiesAreStoredTrimmedAndOnlyForAnExistingRow) {
  const LevelProperties entered = {
      .disabled = true, .label_as_new = true, .description = "  Fun  ", .welcome = "\tHello\r\nthere "};
  const EditResult result = SetCategoryProperties(*catalog_, At("Toys", "Kites"), entered);
  EXPECT_EQ(result.select_category, "Toys");
  EXPECT_EQ(result.select_sub_category, "Kites");
  const LevelProperties stored = CategoryProperties(*catalog_, At("Toys"));
  EXPECT_TRUE(stored.disabled);
  EXPECT_TRUE(stored.label_as_new);
  EXPECT_EQ(stored.description, "Fun");
  // Trimming removes the leading tab and the trailing space but keeps the CR LF inside the text.
  EXPECT_EQ(stored.welcome, "Hello\r\nthere");

  SetSubCategoryProperties(*catalog_, At("Toys", "Kites"), {.description = "Up high"});
  EXPECT_EQ(SubCategoryProperties(*catalog_, At("Toys", "Kites")).description, "Up high");
  // Only Kites was written, so Misc keeps an empty description.
  EXPECT_EQ(SubCategoryProperties(*catalog_, At("Toys", "Misc")).description, "");

  // Books has no sub category: nothing is written anywhere.
  const EditResult none = SetSubCategoryProperties(*catalog_, At("Books"), {.description = "x"});
  // No row matches, and the result asks for no refresh.
  EXPECT_EQ(none.refresh, RefreshLevel::kNone);
  EXPECT_EQ(Column(kSubCategoriesTable, "Description"), (Names{"", "Up high"}));
}

}  // namespace
}  // namespace wareloom
