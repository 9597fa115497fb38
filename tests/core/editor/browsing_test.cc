/*
 * Tests the browsing helpers of the catalog editor against one small catalog built in SetUp. The
 * helpers covered are the category and sub category lists, the sorted item list and item lookup,
 * price text, option slots and status panels, storing an edited item, and placing the main window
 * on screen. Most helpers read the catalog directly. StoreItemRecord writes to it and reports
 * whether it did, so each of its cases first resets the row it edits. PlaceMainWindow uses no
 * catalog and is checked on numbers alone.
 */
#include "core/editor/browsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "tests/support/program_fixture.h"

namespace wareloom {
namespace {

using sql::Value;

// Three categories: Tools with no sub categories, a disabled "Kites & Strings" with two, and
// Books. There are six items, including two Deltas that differ only in price and an Orphan whose
// sub category is empty.
class BrowsingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Tools")}});
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Kites & Strings")}, {"Disabled", Value(true)}});
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Books")}});
    catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Kites & Strings")}, {"Sub Category", Value("Deltas")}});
    catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Kites & Strings")}, {"Sub Category", Value("Boxes")}});
    Item("Tools", "", "Saw", 12.5);
    Item("Tools", "Old", "Hammer", 7);
    Item("Tools", "", "Drill", 99);
    Item("Kites & Strings", "Deltas", "Delta", 20);
    Item("Kites & Strings", "", "Orphan", 1);
    Item("Kites & Strings", "Deltas", "Delta", 30);
  }

  // Returns the Counter of the new row. The six items get 1 to 6 in insertion order, so the saw is
  // 1 and the hammer is 2.
  std::int64_t Item(const char* category, const char* sub_category, const char* name, double price) {
    return catalog_->Insert(kProductsTable, {{"Category", Value(category)},
                                             {"Sub Category", Value(sub_category)},
                                             {"Product Name", Value(name)},
                                             {"Price", Value(price)}});
  }

  std::vector<std::string> Names(const std::vector<Row>& rows) {
    std::vector<std::string> names;
    for (const Row& row : rows) names.push_back(row.Text("Product Name"));
    return names;
  }

  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
};

TEST_F(BrowsingTest, ListsShowAmpersandsGreyEntriesAndTheRequestedSelection) {
  // With false, entries keep insertion order: Tools, Kites & Strings, Books. With true they are
  // sorted by name, so Books comes first.
  const auto categories = CategoryEntries(*catalog_, false);
  ASSERT_EQ(categories.size(), 3u);
  // text doubles the '&' for display, while name keeps the stored name, which is what lookups use.
  EXPECT_EQ(categories[1].text, "Kites && Strings ");
  EXPECT_EQ(categories[1].name, "Kites & Strings");
  EXPECT_TRUE(categories[1].grey);
  EXPECT_FALSE(categories[0].grey);
  EXPECT_EQ(CategoryEntries(*catalog_, true)[0].name, "Books");

  // A disabled category greys every one of its sub categories.
  const auto subs = SubCategoryEntries(*catalog_, "kites & strings", true, true);
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0].name, "Boxes");
  EXPECT_TRUE(subs[0].grey && subs[1].grey);
  // Tools has no sub categories, so its list is empty.
  EXPECT_TRUE(SubCategoryEntries(*catalog_, "Tools", false, false).empty());

  // ChooseEntry matches names case-insensitively and returns the index of the match. A request
  // that matches nothing, or an empty request, falls back to index 0. Only an empty list gives no
  // index at all.
  EXPECT_EQ(ChooseEntry(categories, "BOOKS"), 2u);
  EXPECT_EQ(ChooseEntry(categories, "Gone"), 0u);  // a request that matches nothing
  EXPECT_EQ(ChooseEntry(categories, ""), 0u);
  EXPECT_FALSE(ChooseEntry({}, "Tools"));
}

TEST_F(BrowsingTest, ItemListFollowsTheSubCategoryAndTheSortField) {
  // Without sub categories every item of the category is listed.
  EXPECT_EQ(Names(CurrentItemList(*catalog_, "Tools", "", "Product Name")),
            (std::vector<std::string>{"Drill", "Hammer", "Saw"}));
  // Sorted by Price: Hammer at 7, Saw at 12.5, Drill at 99.
  EXPECT_EQ(Names(CurrentItemList(*catalog_, "Tools", "", "Price")),
            (std::vector<std::string>{"Hammer", "Saw", "Drill"}));
  // Order-by 4 lists the items as they were inserted.
  EXPECT_EQ(Names(CurrentItemList(*catalog_, "Tools", "", SortFieldForOrderBy(4))),
            (std::vector<std::string>{"Saw", "Hammer", "Drill"}));
  // With one, only its items: "Orphan" matches no sub category.
  const auto deltas = CurrentItemList(*catalog_, "Kites & Strings", "Deltas", "Product Name");
  EXPECT_EQ(Names(deltas), (std::vector<std::string>{"Delta", "Delta"}));
  // FindItemRow matches case-insensitively and returns the first of equal names. Under the name
  // sort, the Delta priced 20, which was inserted first, comes first.
  EXPECT_EQ(deltas[*FindItemRow(deltas, "delta")].Double("Price"), 20);  // the first of two
  EXPECT_FALSE(FindItemRow(deltas, "Saw"));

  EXPECT_EQ(SortFieldForOrderBy(3), "Catalog Number");
  EXPECT_EQ(SortFieldForOrderBy(5), "");
  // Prices get a dollar sign, thousands separators and two decimals. The minus sign goes before
  // the dollar sign, and infinity or NaN gives empty text.
  EXPECT_EQ(SelectorPrice(1234.5), "$1,234.50");
  EXPECT_EQ(SelectorPrice(-2), "-$2.00");
  EXPECT_EQ(SelectorPrice(std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(SelectorPrice(std::nan("")), "");
}

TEST_F(BrowsingTest, OptionSlotsAndStatusPanels) {
  const std::int64_t saw = 1;
  // The saw has no options yet, so its first slot is disabled.
  EXPECT_FALSE(OptionSlots(*catalog_, saw)[0].enabled);
  for (const char* name : {"Size", "Colour", "G", "H", "I", "Zed", "Zoo"}) {
    catalog_->Insert(kOptionsProductTable, {{"Product ID", Value(saw)},
                                            {"Option", Value(name)},
                                            {"Option Value", Value("plain")},
                                            {"Price Difference", Value(0.0)}});
  }
  catalog_->Insert(kOptionsProductTable, {{"Product ID", Value(saw)},
                                          {"Option", Value("Size")},
                                          {"Option Value", Value("Large")},
                                          {"Price Difference", Value(-1.5)}});
  // Slots are sorted by option name: Colour, G, H, I, Size, Zed, six in all.
  const auto slots = OptionSlots(*catalog_, saw);
  EXPECT_EQ(slots[0].label, "Colour:");
  EXPECT_EQ(slots[4].label, "Size:");
  // Values keep their insertion order. A nonzero price difference is added in brackets in the
  // SelectorPrice form, while a zero difference adds nothing.
  EXPECT_EQ(slots[4].entries, (std::vector<std::string>{"plain", "Large (-$1.50)"}));
  EXPECT_EQ(slots[5].label, "Zed:");  // "Zoo" is the seventh name and has no slot
  for (const auto& slot : slots) EXPECT_TRUE(slot.enabled);

  // Sorted by Counter, items[0] is the saw, item 1, and it has no photo yet.
  const auto items = CurrentItemList(*catalog_, "Tools", "", "Counter");
  EXPECT_EQ(items[0].Int("Photo"), 0);
  // The first panel is the category page, from number 3 and the extension. The third is the item
  // page, from the item's counter. The fourth stays empty while Photo is 0, and the fifth gives
  // the item count.
  EXPECT_EQ(MakeStatusPanels(3, 0, &items[0], items.size(), ".htm").text,
            (std::array<std::string, 5>{"cat3.htm", "", "item1.htm", "", "3 item(s)"}));
  catalog_->Update(kProductsTable, saw, {{"Photo", Value(sql::Blob{1, 2, 3})}});
  const auto with_photo = CurrentItemList(*catalog_, "Tools", "", "Counter");
  // Once photo bytes are stored, the fourth panel names item1.jpg, whatever the page extension is.
  EXPECT_EQ(MakeStatusPanels(3, 7, &with_photo[0], 3, ".html").text[3], "item1.jpg");
  // With no category, item or count, all five panels are empty.
  EXPECT_EQ(MakeStatusPanels(0, 0, nullptr, 0, ".htm").text, (std::array<std::string, 5>{}));
}

TEST_F(BrowsingTest, StoringAnItemRecord) {
  const struct {
    const char* name;
    void (*edit)(ItemEdits&);
    bool written, changed, image_changed;
    const char* placement;
    double price;
  } cases[] = {
      {"untouched", [](ItemEdits&) {}, false, false, false, "Right", 12.5},
      {"same values", [](ItemEdits& e) { e.price = "12.50", e.image_placement = "Right"; }, false, false, false,
       "Right", 12.5},
      {"price", [](ItemEdits& e) { e.price = "$1,012.25"; }, true, true, false, "Right", 1012.25},
      {"price not a number", [](ItemEdits& e) { e.price = "12,5 EUR"; }, false, false, false, "Right", 12.5},
      {"placement", [](ItemEdits& e) { e.image_placement = "left"; }, true, true, false, "left", 12.5},
      {"unknown placement", [](ItemEdits& e) { e.image_placement = "middle"; }, false, false, false, "Right", 12.5},
      {"quality", [](ItemEdits& e) { e.image_quality = 40; }, true, true, true, "Right", 12.5},
      {"description", [](ItemEdits& e) { e.description = "Sharp"; }, true, true, false, "Right", 12.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 1 is reset before each case, so every case starts from the same price, placement,
    // quality and clear flags.
    catalog_->Update(kProductsTable, 1,
                     {{"Price", Value(12.5)},
                      {"Image Placement", Value("Right")},
                      {"Image Quality", Value(75)},
                      {"Changed", Value(false)},
                      {"Image Changed", Value(false)}});
    ItemEdits edits;
    c.edit(edits);
    // StoreItemRecord returns true only when it wrote something. Changed follows a write, and
    // Image Changed is set only when the image quality changed. Text equal in value, such as
    // "12.50" for 12.5, writes nothing, and a price that cannot be read leaves the price as it
    // was.
    EXPECT_EQ(StoreItemRecord(*catalog_, 1, edits), c.written);
    const Row row = catalog_->Select(kProductsTable, {{"Counter", Value(1)}})[0];
    EXPECT_EQ(row.Bool("Changed"), c.changed);
    EXPECT_EQ(row.Bool("Image Changed"), c.image_changed);
    EXPECT_EQ(row.Text("Image Placement"), c.placement);
    EXPECT_EQ(row.Double("Price"), c.price);
  }

  // A stored placement the pages cannot use is put right without marking the item.
  catalog_->Update(kProductsTable, 2, {{"Image Placement", Value("")}, {"Changed", Value(false)}});
  // The hammer's empty placement is replaced with "Right". The call reports a write, yet Changed
  // stays false.
  EXPECT_TRUE(StoreItemRecord(*catalog_, 2, {}));
  const Row hammer = catalog_->Select(kProductsTable, {{"Counter", Value(2)}})[0];
  EXPECT_EQ(hammer.Text("Image Placement"), "Right");
  EXPECT_FALSE(hammer.Bool("Changed"));
  // Line breaks typed in the window are stored as CR LF; the stored text shown
  // back in the window and left alone is no edit.
  ItemEdits typed;
  // Each bare LF becomes CR LF, while the CR LF already present is kept as it is.
  typed.description = "Red\nBlue\n\nGreen\r\nend";
  EXPECT_TRUE(StoreItemRecord(*catalog_, 1, typed));
  const std::string stored = catalog_->Select(kProductsTable, {{"Counter", Value(1)}})[0].Text("Description");
  EXPECT_EQ(stored, "Red\r\nBlue\r\n\r\nGreen\r\nend");
  ItemEdits shown;
  shown.description = WithLfLineEnds(stored);
  EXPECT_EQ(*shown.description, "Red\nBlue\n\nGreen\nend");
  // Text converted back to LF and stored again matches what is stored, so nothing is written.
  EXPECT_FALSE(StoreItemRecord(*catalog_, 1, shown));

  ItemEdits gone;
  gone.description = "gone";
  // No item has counter 999, so nothing is written and the result is false.
  EXPECT_FALSE(StoreItemRecord(*catalog_, 999, gone));
}

TEST(PlaceMainWindowTest, RememberedPositionPulledOntoTheScreen) {
  const struct {
    int left, top, width, height, screen_width, screen_height;
    int want_left, want_top;
    bool centred, hide_status_bar;
  } cases[] = {
      {0, 0, 800, 600, 1920, 1080, 0, 0, true, false},         // no position remembered
      {100, 50, 800, 600, 1920, 1080, 100, 50, false, false},  // as remembered
      {-30, -5, 800, 600, 1920, 1080, 0, 0, true, false},      // negative: 0, so centred
      {1500, 900, 800, 600, 1920, 1080, 1120, 480, false, false},
      {10, 10, 640, 460, 640, 480, 0, 10, false, true},  // small screen: no status bar
  };
  // Worked example for the fourth case: 1500 + 800 passes 1920, so left becomes 1920 − 800 = 1120,
  // and 900 + 600 passes 1080, so top becomes 480. The window is centred only when both
  // coordinates end at 0. In the small-screen case left becomes 0 but top stays 10, so it is not
  // centred.
  for (const auto& c : cases) {
    const WindowPlacement placement =
        PlaceMainWindow(c.left, c.top, c.width, c.height, c.screen_width, c.screen_height);
    EXPECT_EQ(placement.left, c.want_left) << c.left << "," << c.top;
    EXPECT_EQ(placement.top, c.want_top) << c.left << "," << c.top;
    EXPECT_EQ(placement.centred, c.centred) << c.left << "," << c.top;
    EXPECT_EQ(placement.hide_status_bar, c.hide_status_bar) << c.left << "," << c.top;
  }
}

}  // namespace
}  // namespace wareloom
