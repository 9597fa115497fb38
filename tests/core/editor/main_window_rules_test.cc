/*
 * Checks the main window's rules that work from catalog data alone: which item controls are
 * enabled, how a product row becomes the field values shown, how a picture is sized for a display
 * mode and frame, and whether generation runs in a dialog. Catalogs come from the program fixture;
 * the picture cases need none.
 */
#include "core/editor/main_window_rules.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/catalog/schema.h"
#include "core/editor/browsing.h"
#include "core/platform/files.h"
#include "tests/support/program_fixture.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ProgramFixture;

// Each case opens its own catalog, with or without the Kites category and a Delta product, and
// passes whether the current list has rows.
TEST(ItemControlsTest, FollowTheCatalogAndTheCurrentList) {
  const struct {
    const char* name;
    bool category, item, list_has_rows;
    ItemControls expected;
  } cases[] = {
      {"empty catalog", false, false, false, {false, false, false, false}},
      {"a category without items", true, false, false, {false, false, false, true}},
      {"items elsewhere, an empty list", true, true, false, {true, false, false, true}},
      {"a list with rows", true, true, true, {true, true, true, true}},
      // Items whose category was deleted are still found.
      {"items without a category", false, true, false, {true, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture program;
    auto catalog = Catalog::Open(program.MakeCatalog("shop.qwl"));
    if (c.category) catalog->Insert(kCategoriesTable, {{"Category", Value("Kites")}});
    // Inserted under Kites whether or not that category exists, so the last case has an item whose
    // category is missing.
    if (c.item) catalog->Insert(kProductsTable, {{"Category", Value("Kites")}, {"Product Name", Value("Delta")}});
    const ItemControls controls = ItemControlsFor(*catalog, c.list_has_rows);
    EXPECT_EQ(controls.find_item, c.expected.find_item);
    EXPECT_EQ(controls.item, c.expected.item);
    EXPECT_EQ(controls.image_placement, c.expected.image_placement);
    EXPECT_EQ(controls.catalog, c.expected.catalog);
  }
}

class ItemFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl")); }

  // The item as the item list reads it (photos as their lengths).
  Row ListedItem(const std::vector<FieldValue>& fields) {
    std::vector<FieldValue> values = {{"Category", Value("Kites")}, {"Product Name", Value("Delta")}};
    values.insert(values.end(), fields.begin(), fields.end());
    const std::int64_t counter = catalog_->Insert(kProductsTable, values);
    // Finds the inserted row by counter among the Kites items listed in Counter order; when it is
    // absent a failure is recorded and an empty Row returned.
    for (const Row& row : CurrentItemList(*catalog_, "Kites", "", "Counter")) {
      if (row.Int("Counter") == counter) return row;
    }
    ADD_FAILURE() << "the item is not listed";
    return {};
  }

  ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
};

TEST_F(ItemFieldsTest, NoRowShowsBlankFieldsAndTheDefaults) {
  // With no row every text is blank, weight has no value, the flags are off, placement is Right
  // and image quality is 75.
  const ItemFields fields = ItemFieldsFor(nullptr);
  EXPECT_EQ(fields.price, "");
  EXPECT_EQ(fields.catalog_number, "");
  EXPECT_EQ(fields.weight, std::nullopt);
  EXPECT_EQ(fields.short_description, "");
  EXPECT_EQ(fields.description, "");
  EXPECT_FALSE(fields.disabled || fields.label_as_new || fields.has_picture);
  EXPECT_EQ(kImagePlacements[fields.placement], "Right");
  EXPECT_EQ(fields.image_quality, 75);
}

TEST_F(ItemFieldsTest, ARowShowsItsValues) {
  const Row row = ListedItem({{"Price", Value(1234.5)},
                              {"Catalog Number", Value("ISBN 1")},
                              {"Weight", Value(2.25)},
                              {"Short Description", Value("Light")},
                              {"Description", Value("Red\r\nBlue")},
                              {"Disabled", Value(true)},
                              {"Label As New", Value(true)},
                              {"Image Quality", Value(40)},
                              {"Photo", Value(sql::Blob{1, 2, 3})}});
  const ItemFields fields = ItemFieldsFor(&row);
  // 1234.5 is shown with a dollar sign, a thousands separator and two decimals.
  EXPECT_EQ(fields.price, "$1,234.50");
  EXPECT_EQ(fields.catalog_number, "ISBN 1");
  EXPECT_EQ(fields.weight, 2.25);
  EXPECT_EQ(fields.short_description, "Light");
  // CR LF line ends are shown as LF.
  EXPECT_EQ(fields.description, "Red\nBlue");
  EXPECT_TRUE(fields.disabled && fields.label_as_new && fields.has_picture);
  EXPECT_EQ(fields.image_quality, 40);
  // Without a photo the row shows no picture.
  const Row without_picture = ListedItem({});
  EXPECT_FALSE(ItemFieldsFor(&without_picture).has_picture);
}

TEST_F(ItemFieldsTest, StoredPlacementIsMatchedWithoutRegardToCase) {
  const struct {
    const char* stored;
    std::string_view shown;
  } cases[] = {
      {"Top", "Top"}, {"LEFT", "Left"}, {"right", "Right"}, {"middle", "Right"}, {"", "Right"}, {" Left", "Right"},
  };
  // Only letter case is ignored: "middle", an empty value and " Left" with its leading space all
  // fall back to Right.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const Row row = ListedItem({{"Image Placement", Value(c.stored)}});
    EXPECT_EQ(kImagePlacements[ItemFieldsFor(&row).placement], c.shown);
  }
}

// The frame is 222x142. Aspect fit scales by the smaller ratio: 100x50 gives min(2.22, 2.84), so
// 222x111, and 50x100 gives 1.42, so 71x142. Fit sides only shrinks: 100x300 is scaled by 142/300
// to 47x142, and 1000x1 keeps a height of one pixel. Mode 7 behaves as fit sides, and mode -1
// leaves a small picture too. No value means the picture's size is left as it is.
TEST(FittedPictureSizeTest, EachDisplayMode) {
  const PictureSize frame{222, 142};
  const struct {
    const char* name;
    int mode;
    PictureSize picture, frame;
    std::optional<PictureSize> expected;
  } cases[] = {
      {"actual size leaves a large picture", kActualSize, {500, 400}, frame, std::nullopt},
      {"stretch fills the frame", kStretchToFit, {100, 50}, frame, PictureSize{222, 142}},
      {"aspect fit widens a small wide picture", kAspectFit, {100, 50}, frame, PictureSize{222, 111}},
      {"aspect fit heightens a small tall picture", kAspectFit, {50, 100}, frame, PictureSize{71, 142}},
      {"aspect fit of the frame's own size", kAspectFit, {222, 142}, frame, PictureSize{222, 142}},
      {"fit sides leaves a small picture", kFitSides, {100, 50}, frame, std::nullopt},
      {"fit sides shrinks a wide picture", kFitSides, {1000, 500}, frame, PictureSize{222, 111}},
      {"fit sides shrinks a picture only too tall", kFitSides, {100, 300}, frame, PictureSize{47, 142}},
      {"a side keeps one pixel", kFitSides, {1000, 1}, frame, PictureSize{222, 1}},
      {"an unknown mode fits sides", 7, {1000, 500}, frame, PictureSize{222, 111}},
      {"an unknown mode leaves a small picture", -1, {100, 50}, frame, std::nullopt},
      {"an empty frame draws nothing", kStretchToFit, {100, 50}, {0, 0}, PictureSize{0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fitted = FittedPictureSize(c.mode, c.picture, c.frame);
    ASSERT_EQ(fitted.has_value(), c.expected.has_value());
    if (fitted) {
      EXPECT_EQ(*fitted, *c.expected) << fitted->width << "x" << fitted->height;
    }
  }
}

TEST(GenerationRunsInDialogTest, OnlyOnceThePreferencesAreSet) {
  const ProgramFixture program;
  auto catalog = Catalog::Open(program.MakeCatalog("shop.qwl"));
  // Preferences Set is written false, then true, and the answer follows it each time.
  for (const bool set : {false, true}) {
    catalog->preferences().Set("Preferences Set", Value(set));
    EXPECT_EQ(GenerationRunsInDialog(catalog->preferences()), set);
  }
}

}  // namespace
}  // namespace wareloom
