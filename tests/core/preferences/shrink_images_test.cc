/*
 * Checks that ShrinkStoredImages resizes the photos already stored in the products table so they
 * fit the maximum width and height in the catalog preferences, keeping their proportions. It
 * reports through a scripted UI that records messages, progress and yields, and that can cancel
 * after a set number of polls. The fixture sets the limits to 300 by 200 with store quality 10.
 * Each test adds rows and reads the photo blob back by its row counter.
 */
#include "core/preferences/shrink_images.h"

#include <gtest/gtest.h>

#include "core/catalog/schema.h"
#include "core/platform/vips.h"
#include "tests/support/pictures.h"
#include "tests/support/preferences_draft.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;
using testing::Settle;

class ShrinkStoredImagesTest : public testing::DraftTest {
 protected:
  ShrinkStoredImagesTest() {
    catalog_->preferences().Set({{"Preferences import images max width", Value(300)},
                                 {"Preferences import images max height", Value(200)},
                                 {"Image Store Quality", Value(10)}});
  }

  std::int64_t AddItem(const std::string& name, Value photo) {
    return catalog_->Insert(kProductsTable, {{"Product Name", Value(name)}, {"Photo", std::move(photo)}});
  }

  sql::Blob PhotoOf(std::int64_t counter) {
    return catalog_->Select(kProductsTable, {{"Counter", Value(counter)}}).front().Get("Photo").AsBlob();
  }
};

// Each photo scales by the smaller of 300/width and 200/height. So 900x600 scales by 1/3 to
// 300x200, 300x600 by 1/3 to 100x200, and 280x250 by 0.8 to 224x200. 120x80 already fits and stays
// unchanged.
TEST_F(ShrinkStoredImagesTest, LargePhotosShrinkAndSmallOnesStayAsTheyAre) {
  const sql::Blob wide = testing::JpegPhoto(900, 600);
  const sql::Blob tall = testing::JpegPhoto(300, 600);
  const sql::Blob small = testing::JpegPhoto(120, 80);
  // Wider than high but within the width: its height decides.
  const sql::Blob squat = testing::JpegPhoto(280, 250);
  // A picture with transparency stays a lossless PNG.
  const std::string png = program_.work("clear.png");
  testing::WritePicture(png, 600, 400, true);
  const std::int64_t wide_item = AddItem("wide", wide);
  const std::int64_t tall_item = AddItem("tall", tall);
  const std::int64_t small_item = AddItem("small", small);
  const std::int64_t squat_item = AddItem("squat", squat);
  const std::int64_t clear_item = AddItem("clear", Value(*imaging::Photo::EncodeFile(png, 10)));
  AddItem("none", Value());

  ScriptedUi ui;
  EXPECT_EQ(ShrinkStoredImages(*catalog_, ui), 5);
  EXPECT_EQ(imaging::Photo(PhotoOf(wide_item)).PixelSize(), (imaging::Size{300, 200}));
  EXPECT_EQ(imaging::Photo(PhotoOf(tall_item)).PixelSize(), (imaging::Size{100, 200}));
  EXPECT_EQ(imaging::Photo(PhotoOf(squat_item)).PixelSize(), (imaging::Size{224, 200}));
  const sql::Blob clear = PhotoOf(clear_item);
  EXPECT_EQ(imaging::Photo(clear).PixelSize(), (imaging::Size{300, 200}));
  // Bytes 1 to 3 of a PNG file spell PNG, so the transparent picture was stored as PNG again
  // rather than JPEG.
  EXPECT_EQ(std::string(clear.begin() + 1, clear.begin() + 4), "PNG");
  EXPECT_EQ(PhotoOf(small_item), small);  // byte for byte
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Image convertion complete!");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::kInformation);
  EXPECT_EQ(ui.progress.back(), 100);
  EXPECT_GE(ui.yields, 3);
}

// With cancel after one poll, only the first photo is shrunk and counted. The second stays byte
// for byte, and no completion message is shown.
TEST_F(ShrinkStoredImagesTest, CancelLeavesTheRestUntouched) {
  const sql::Blob first = testing::JpegPhoto(900, 600);
  const sql::Blob second = testing::JpegPhoto(800, 700);
  const std::int64_t first_item = AddItem("first", first);
  const std::int64_t second_item = AddItem("second", second);
  ScriptedUi ui;
  ui.cancel_after_polls = 1;
  EXPECT_EQ(ShrinkStoredImages(*catalog_, ui), 1);
  EXPECT_EQ(imaging::Photo(PhotoOf(first_item)).PixelSize(), (imaging::Size{300, 200}));
  EXPECT_EQ(PhotoOf(second_item), second);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace wareloom
