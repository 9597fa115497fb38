/*
 * Tests the item editor's picture commands against a real catalog and disk: importing from a file
 * or from clipboard bytes, the replace and delete questions, export to JPEG, and the size and
 * properties texts. Each command works on the item named by a BrowsingState and asks its questions
 * through ScriptedUi. ScriptedUi replays queued answers and records every message, so a test can
 * check both what was asked and what was stored. A refused import shows one Load Error message and
 * leaves the stored photo and the Image Changed flag as they were. An accepted one sets Image
 * Changed, and also Changed when the item had no picture before.
 */
#include "core/editor/item_images.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/catalog/schema.h"
#include "core/platform/files.h"
#include "core/platform/vips.h"
#include "tests/support/disk.h"
#include "tests/support/pictures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using imaging::Size;
using sql::Value;

// The import limits of 400 by 250 decide every resampled size in these tests; the BrowsingState
// points at the single Delta item inserted here.
class ItemImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    catalog_->preferences().Set({{"Preferences resample imported images", Value(true)},
                                 {"Preferences import images max width", Value(400)},
                                 {"Preferences import images max height", Value(250)}});
    state_.category = "Kites";
    state_.item = "Delta";
    state_.item_counter =
        catalog_->Insert(kProductsTable, {{"Category", Value("Kites")}, {"Product Name", Value("Delta")}});
  }

  Row Item() { return catalog_->Select(kProductsTable, {{"Counter", Value(state_.item_counter)}}).front(); }
  // Returns nothing when the Photo column is not a blob, which is how a deleted picture reads
  // back.
  std::optional<Size> StoredSize() {
    const Value photo = Item().Get("Photo");
    if (!photo.is_blob()) return std::nullopt;
    return imaging::Photo(photo.AsBlob()).PixelSize();
  }
  void ClearFlags() {
    catalog_->Update(kProductsTable, state_.item_counter, {{"Changed", Value(false)}, {"Image Changed", Value(false)}});
  }
  // Writes a real picture of the given size into the fixture's work directory and returns its
  // path.
  std::string Picture(const char* name, int width, int height) {
    const std::string path = program_.work(name);
    testing::WritePicture(path, width, height);
    return path;
  }

  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  BrowsingState state_;
  testing::ScriptedUi ui_;
};

TEST_F(ItemImagesTest, ImportResamplesUnderTheCatalogSettings) {
  const struct {
    Size picture;
    bool resample;
    Size stored;
  } cases[] = {
      {{1600, 1200}, true, {400, 300}},  // wider than high: by the width
      {{300, 500}, true, {150, 250}},    // higher than wide: by the height
      {{600, 600}, true, {250, 250}},    // square: by the height
      {{200, 100}, true, {200, 100}},    // within the limits: kept
      {{1600, 1200}, false, {1600, 1200}},
  };
  // Each import replaces the previous case's picture without a question, because the scripted UI
  // has no answers queued and the last check shows no message was ever raised. For example, 1600
  // by 1200 scaled by width gives 1200 * 400 / 1600 = 300, and 300 by 500 scaled by height gives
  // 300 * 250 / 500 = 150.
  for (const auto& c : cases) {
    catalog_->preferences().Set("Preferences resample imported images", Value(c.resample));
    ImportItemImage(Disk(), *catalog_, ui_, state_, Picture("in.png", c.picture.width, c.picture.height));
    EXPECT_EQ(StoredSize(), c.stored) << c.picture.width << "x" << c.picture.height;
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ItemImagesTest, AFirstPictureMarksThePageAReplacedOneOnlyThePictures) {
  ImportItemImage(Disk(), *catalog_, ui_, state_, Picture("first.jpg", 320, 200));
  EXPECT_TRUE(Item().Bool("Changed"));
  EXPECT_TRUE(Item().Bool("Image Changed"));

  ClearFlags();
  ui_.answers = {Answer::kYes};
  // The question only asks. It defaults to No, and the import that follows stores the new picture
  // without asking again.
  ASSERT_TRUE(ConfirmReplaceImage(*catalog_, ui_, state_));
  EXPECT_EQ(ui_.messages.back().title, "Replace Image?");
  EXPECT_EQ(ui_.messages.back().default_answer, Answer::kNo);
  ImportItemImage(Disk(), *catalog_, ui_, state_, Picture("second.jpg", 100, 80));
  EXPECT_FALSE(Item().Bool("Changed"));
  EXPECT_TRUE(Item().Bool("Image Changed"));
  EXPECT_EQ(StoredSize(), (Size{100, 80}));
}

TEST_F(ItemImagesTest, DecliningTheReplaceOrDeleteKeepsThePictureByteForByte) {
  ImportItemImage(Disk(), *catalog_, ui_, state_, Picture("first.jpg", 320, 200));
  const sql::Blob before = Item().Get("Photo").AsBlob();
  ClearFlags();
  // One No answers the replace question and the other answers the delete question.
  ui_.answers = {Answer::kNo, Answer::kNo};
  EXPECT_FALSE(ConfirmReplaceImage(*catalog_, ui_, state_));
  DeleteItemImage(*catalog_, ui_, state_);
  EXPECT_EQ(ui_.messages.back().title, "Delete Record?");
  EXPECT_EQ(Item().Get("Photo").AsBlob(), before);
  EXPECT_FALSE(Item().Bool("Changed"));

  ui_.answers = {Answer::kYes};
  DeleteItemImage(*catalog_, ui_, state_);
  // Deleting sets the column to something other than a blob, and marks both flags because the item
  // now differs from its page.
  EXPECT_FALSE(Item().Get("Photo").is_blob());
  EXPECT_TRUE(Item().Bool("Changed"));
  EXPECT_TRUE(Item().Bool("Image Changed"));
  EXPECT_FALSE(CurrentItemHasImage(*catalog_, state_));
  // Without a picture there is nothing to ask.
  ui_.messages.clear();
  // With no picture stored there is nothing to ask: the replace check returns true and the delete
  // does nothing, so no message is raised.
  EXPECT_TRUE(ConfirmReplaceImage(*catalog_, ui_, state_));
  DeleteItemImage(*catalog_, ui_, state_);
  EXPECT_TRUE(ui_.messages.empty());
}

using Writer = std::function<void(const std::string& path)>;

// Adapts a picture kind and size into the Writer shape the case table uses.
Writer Awkward(testing::Awkward kind, int width, int height) {
  return [=](const std::string& path) { testing::WriteAwkwardPicture(kind, path, width, height); };
}

TEST_F(ItemImagesTest, BadInputIsImportedRightOrRefusedWithTheStoredPictureKept) {
  const struct {
    const char* name;
    Writer write;
    std::optional<Size> stored;  // nothing: refused
    std::string message;
  } cases[] = {
      {"missing.jpg", [](const std::string&) {}, std::nullopt, "AddDeleteImage Error: '20010' - File not found."},
      {"empty.jpg", [](const std::string& p) { std::ofstream(p).flush(); }, std::nullopt,
       "AddDeleteImage Error: '20009' - Invalid file format."},
      {"photo.jpg", [](const std::string& p) { std::ofstream(p) << "these are my holiday notes"; }, std::nullopt,
       "AddDeleteImage Error: '20009' - Invalid file format."},
      {"truncated.jpg",
       [](const std::string& p) {
         testing::WritePicture(p, 300, 200);
         std::ifstream in(p, std::ios::binary);
         std::string bytes((std::istreambuf_iterator<char>(in)), {});
         // Keeps the first half of a real picture's bytes, so the header is valid but the data
         // ends early. This gives a read error rather than a format error.
         std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
       },
       std::nullopt, "AddDeleteImage Error: '20007' - Error reading file."},
      {"deep.tif", Awkward(testing::Awkward::kDeepTiff, 120, 90), Size{120, 90}, ""},
      {"cmyk.jpg", Awkward(testing::Awkward::kCmykJpeg, 100, 60), Size{100, 60}, ""},
      {"animated.gif", Awkward(testing::Awkward::kAnimatedGif, 80, 50), Size{80, 50}, ""},  // the first frame
      {"old.bmp", [](const std::string& p) { testing::WritePicture(p, 90, 70); }, Size{90, 70}, ""},
      {"old.pcx", Awkward(testing::Awkward::kPcx, 64, 48), Size{64, 48}, ""},
      // Far beyond any screen: kept at its size it is refused; resampled it
      // shrinks while it loads (below).
      {"huge.png", Awkward(testing::Awkward::kGrey, 20000, 20000), std::nullopt,
       "AddDeleteImage Error: '20011' - Invalid width/height."},
  };
  // Every case starts from this 40 by 30 photo, so a refusal can be checked as leaving exactly
  // these bytes in place.
  const sql::Blob kept = testing::JpegPhoto(40, 30);
  for (const auto& c : cases) {
    // Resampling is off in the loop, so accepted pictures must come in at their own size and the
    // huge one must be refused at its size.
    catalog_->preferences().Set("Preferences resample imported images", Value(false));
    catalog_->Update(kProductsTable, state_.item_counter, {{"Photo", Value(kept)}});
    ClearFlags();
    ui_.messages.clear();
    const std::string path = program_.work(c.name);
    c.write(path);
    ImportItemImage(Disk(), *catalog_, ui_, state_, path);
    if (c.stored) {
      EXPECT_TRUE(ui_.messages.empty()) << c.name;
      EXPECT_EQ(StoredSize(), c.stored) << c.name;
      EXPECT_TRUE(Item().Bool("Image Changed")) << c.name;
      // The stored blob must also decode fully, not just report a size.
      const auto picture = imaging::Photo(Item().Get("Photo").AsBlob()).Decode();
      ASSERT_TRUE(picture) << c.name;
    } else {
      ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
      EXPECT_EQ(ui_.messages[0].text, c.message) << c.name;
      EXPECT_EQ(ui_.messages[0].title, "Load Error") << c.name;
      EXPECT_EQ(Item().Get("Photo").AsBlob(), kept) << c.name;
      EXPECT_FALSE(Item().Bool("Image Changed")) << c.name;
    }
  }
  // With resampling on the huge picture comes in at the import limits.
  catalog_->preferences().Set("Preferences resample imported images", Value(true));
  // Reuses the file the loop wrote; resampling makes it come in at the import limits instead of
  // being refused. It is square, so it is scaled by height to 250 by 250.
  ImportItemImage(Disk(), *catalog_, ui_, state_, program_.work("huge.png"));
  EXPECT_EQ(StoredSize(), (Size{250, 250}));
}

TEST_F(ItemImagesTest, WithResamplingOffAPalettePictureKeepsEveryPixel) {
  catalog_->preferences().Set("Preferences resample imported images", Value(false));
  const std::string gif = program_.work("palette.gif");
  testing::WritePicture(gif, 90, 70);
  ImportItemImage(Disk(), *catalog_, ui_, state_, gif);
  const auto original = Disk().ReadFile(gif);
  ASSERT_TRUE(original);
  // Decoded pixels are compared instead of file bytes, because storing may re-encode the picture
  // as long as no pixel changes.
  EXPECT_EQ(testing::PixelsOf(Item().Get("Photo").AsBlob()),
            testing::PixelsOf(sql::Blob(original->begin(), original->end())));
}

TEST_F(ItemImagesTest, ClipboardBytesComeInLikeAFile) {
  ImportItemImageBytes(*catalog_, ui_, state_, testing::JpegPhoto(800, 200));
  // Resampling is on from the fixture, so 800 by 200 is scaled by width: 200 * 400 / 800 = 100.
  EXPECT_EQ(StoredSize(), (Size{400, 100}));
  // Two bytes that are no picture are refused with the same invalid-format text as a file would
  // be, and the previous photo stays.
  ImportItemImageBytes(*catalog_, ui_, state_, sql::Blob{'n', 'o'});
  EXPECT_EQ(ui_.messages.back().text, "AddDeleteImage Error: '20009' - Invalid file format.");
  EXPECT_EQ(StoredSize(), (Size{400, 100}));
}

TEST_F(ItemImagesTest, ExportWritesAJpegAtTheItemsQualityAfterAskingToOverwrite) {
  EXPECT_EQ(ExportImageName(12), "item12.jpg");
  ImportItemImage(Disk(), *catalog_, ui_, state_, Picture("in.png", 300, 200));
  const std::string path = program_.work(ExportImageName(state_.item_counter));
  catalog_->Update(kProductsTable, state_.item_counter, {{"Image Quality", Value(2)}});
  ASSERT_TRUE(ExportItemImage(Disk(), *catalog_, ui_, state_, path));
  // The length written with Image Quality 2 is kept, so it can be compared with the export at 255
  // below.
  const auto best = Disk().FileLength(path);
  EXPECT_EQ(imaging::Photo::FileSize(path), (Size{300, 200}));

  catalog_->Update(kProductsTable, state_.item_counter, {{"Image Quality", Value(255)}});
  ui_.answers = {Answer::kNo};
  // Declining the overwrite question returns false and leaves the earlier file at its length.
  EXPECT_FALSE(ExportItemImage(Disk(), *catalog_, ui_, state_, path));
  EXPECT_EQ(ui_.messages.back().title, "Overwrite File?");
  EXPECT_EQ(Disk().FileLength(path), best);
  ui_.answers = {Answer::kYes};
  ASSERT_TRUE(ExportItemImage(Disk(), *catalog_, ui_, state_, path));
  // The export at Image Quality 255 must produce a smaller file than the one at 2.
  EXPECT_LT(*Disk().FileLength(path), *best);
}

TEST(ImageSizeTextTest, BytesUpToAThousandThenKilobytes) {
  const struct {
    std::int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "       0 bytes"},
      {999, "       999 bytes"},
      {1000, "       1,000 bytes"},
      {1001, "       1.00 KB"},
      {1005, "       1.01 KB"},
      {123456, "       123.46 KB"},
      {1234567890, "       1,234,567.89 KB"},
  };
  // Every text is padded with the same seven leading spaces. Up to 1000 the count is shown as
  // bytes with thousands separators. Above that it becomes kilobytes of 1000 bytes rounded to two
  // decimals, so 1005 gives 1.005 and shows as 1.01, and 1234567890 shows as 1,234,567.89 KB.
  for (const auto& c : cases) EXPECT_EQ(ImageSizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(ItemImagesTest, PropertiesTellWhatIsStoredAndWhatWasGenerated) {
  // When no item is displayed, the stored text says so regardless of the catalog's contents.
  EXPECT_EQ(ImagePropertiesFor(Disk(), *catalog_, state_, false, program_.program_directory()).stored,
            "No Item Displayed");
  ImageProperties properties = ImagePropertiesFor(Disk(), *catalog_, state_, true, program_.program_directory());
  EXPECT_EQ(properties.stored, "No Image Defined");
  EXPECT_EQ(properties.width, "");
  EXPECT_EQ(properties.saved, "No Image Found");
  EXPECT_EQ(properties.thumbnail, "No Thumbnail Found");

  ImportItemImage(Disk(), *catalog_, ui_, state_, Picture("in.png", 300, 200));
  const std::string site = program_.work("site/");
  // The saved picture is looked up in an images directory beside the HTML File preference's page,
  // named item followed by the item's counter and .jpg. A file of 1000 bytes written there is what
  // the saved text reports.
  Disk().MakeDirectories(site + "images");
  catalog_->preferences().Set("HTML File", Value(site + "index.html"));
  Disk().WriteFileAtomically(site + "images/item" + std::to_string(state_.item_counter) + ".jpg",
                             std::string(1000, 'x'), Flush::kNo);
  properties = ImagePropertiesFor(Disk(), *catalog_, state_, true, program_.program_directory());
  // The stored text is the size text of the blob's byte length.
  EXPECT_EQ(properties.stored, ImageSizeText(static_cast<std::int64_t>(Item().Get("Photo").AsBlob().size())));
  EXPECT_EQ(properties.width, "       300 pixels");
  EXPECT_EQ(properties.height, "       200 pixels");
  EXPECT_EQ(properties.saved, "       1,000 bytes");
  EXPECT_EQ(properties.thumbnail, "No Thumbnail Found");
}

}  // namespace
}  // namespace wareloom
