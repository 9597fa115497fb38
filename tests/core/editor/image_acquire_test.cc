/*
 * Tests the scanner side of the item editor. It covers how scanner statuses map to program error
 * codes and texts, how raw RGB pages become photos, how scanner sources are listed, and how a
 * scanned picture is stored on an item. AcquireItemImage runs both through a real SaneScanner,
 * against the SANE test backend that a SaneTestBackend provides while it lives, and through
 * VanishingScanner, which fails on demand. Each acquisition is checked end to end: the outcome's
 * result, code and message, what ScriptedUi saw, and the item's Photo, Changed and Image Changed
 * columns as read back from the catalog.
 */
#include "core/editor/image_acquire.h"

#include <gtest/gtest.h>

#include "core/catalog/schema.h"
#include "core/editor/imaging_errors.h"
#include "core/platform/vips.h"
#include "tests/support/program_fixture.h"
#include "tests/support/sane_test_backend.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using imaging::Size;
using sql::Value;
using testing::SaneTestBackend;

// The codes the program reports say what went wrong; codes outside the table
// and the gaps in it say nothing, so no stray text is ever shown.
TEST(ImagingErrorsTest, ReportedCodesHaveTextsAndOthersNone) {
  // 20000 is the general failure a page that cannot be encoded reports.
  for (const int code : {20000, kImagingCancelled}) EXPECT_NE(ImagingErrorText(code), "") << code;
  // Zero, negative numbers, the code just below 20000 and codes inside or past the table's gaps
  // all map to an empty text, so a caller can treat an empty text as nothing to show.
  for (const int code : {0, -1, 19999, 20020, 20091, 20150}) EXPECT_EQ(ImagingErrorText(code), "") << code;
}

// Several statuses share one code: jammed, no documents, cover open and access denied all report
// 20084. A status value past the known enumerators maps to the same code as an I/O error, so a
// status the program does not know still gives a message.
TEST(ImagingErrorsTest, EveryScannerStatusHasACodeWithAText) {
  const struct {
    ScanStatus status;
    int code;
  } cases[] = {
      {ScanStatus::kGood, 0},
      {ScanStatus::kCancelled, 20090},
      {ScanStatus::kNoDevice, 20082},
      {ScanStatus::kNoMem, 20081},
      {ScanStatus::kIoError, 20080},
      {ScanStatus::kDeviceBusy, 20083},
      {ScanStatus::kJammed, 20084},
      {ScanStatus::kNoDocs, 20084},
      {ScanStatus::kCoverOpen, 20084},
      {ScanStatus::kAccessDenied, 20084},
      {ScanStatus::kUnsupported, 20085},
      {ScanStatus::kInvalid, 20087},
      {ScanStatus::kEof, 20073},
      {ScanStatus::kNoScannerLibrary, 20079},
      {ScanStatus::kUnsupportedFrame, 20012},
      {static_cast<ScanStatus>(13), 20080},  // a status of a newer SANE
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImagingCodeForScan(c.status), c.code) << static_cast<int>(c.status);
    // kGood maps to 0, which has no text, so only the failure codes are checked for one.
    if (c.code != 0) {
      EXPECT_NE(ImagingErrorText(c.code), "") << static_cast<int>(c.status);
    }
  }
}

TEST(EncodePixelsTest, EncodesAScannedPageAsAPhotoOfItsSize) {
  // Three bytes per pixel, so a 30 by 20 page needs 1800 bytes, all set to mid grey.
  const std::vector<std::uint8_t> rgb(30 * 20 * 3, 128);
  const auto photo = imaging::EncodePixels(30, 20, rgb, 64);
  ASSERT_TRUE(photo);
  EXPECT_EQ(imaging::Photo(*photo).PixelSize(), (Size{30, 20}));
  // Passing a target size makes the encoder scale the page down while encoding; half of 30 by 20
  // is 15 by 10.
  const auto reduced = imaging::EncodePixels(30, 20, rgb, 64, Size{15, 10});
  ASSERT_TRUE(reduced);
  EXPECT_EQ(imaging::Photo(*reduced).PixelSize(), (Size{15, 10}));
  // Pixels that do not fill the size given are refused, not read past.
  EXPECT_FALSE(imaging::EncodePixels(30, 21, rgb, 64));
  EXPECT_FALSE(imaging::EncodePixels(0, 0, {}, 64));
}

// A scanner that starts a page and then fails with `status`, like one
// unplugged in the middle.
struct VanishingScanner : Scanner {
  // The same status is returned from both the device listing and the scan, so one instance serves
  // both the acquisition tests and the source-listing test.
  explicit VanishingScanner(ScanStatus status) : status(status) {}
  ScannerDeviceList ListDevices() override { return {status, {}}; }
  ScanResult Scan(const ScanRequest& request, const ScanProgress& progress) override {
    device = request.device;
    // The second progress report is sent only if the first returns true, so a progress callback
    // that asks to stop is honoured even by this fake.
    if (progress) progress(0.25) && progress(0.5);
    return {status, {}};
  }
  // Returned unchanged by ListDevices and Scan.
  ScanStatus status;
  // Records the device the request named, so a test can check that AcquireItemImage passes the
  // caller's device string through untouched.
  std::string device;
};

// Each test starts from a fresh catalog holding one Kites item, Delta, with no picture and both
// change flags cleared. Resampling is off and the import limits are 8 by 8, so a later test that
// turns resampling on gets a small, predictable size.
class AcquireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    catalog_->preferences().Set({{"Preferences resample imported images", Value(false)},
                                 {"Preferences import images max width", Value(8)},
                                 {"Preferences import images max height", Value(8)}});
    counter_ = catalog_->Insert(kProductsTable, {{"Category", Value("Kites")},
                                                 {"Product Name", Value("Delta")},
                                                 {"Changed", Value(false)},
                                                 {"Image Changed", Value(false)}});
  }

  // Reads the row again on every call, so each assertion sees what was actually written to the
  // catalog rather than a cached copy.
  Row Item() { return catalog_->Select(kProductsTable, {{"Counter", Value(counter_)}}).front(); }
  // Decodes only the stored blob's header size; the result is empty when the blob cannot be read
  // as a photo.
  std::optional<Size> PhotoSize() { return imaging::Photo(Item().Get("Photo").AsBlob()).PixelSize(); }
  void ClearFlags() {
    catalog_->Update(kProductsTable, counter_, {{"Changed", Value(false)}, {"Image Changed", Value(false)}});
  }

  SaneScanner sane_;
  const testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  std::int64_t counter_ = 0;
  testing::ScriptedUi ui_;
};

TEST_F(AcquireTest, AFirstPictureSetsBothFlagsAReplacedOneOnlyImageChanged) {
  // The configuration line picks the colour-pattern test picture; with resampling off its scan is
  // stored at 20 by 10.
  const SaneTestBackend backend("test-picture \"Color pattern\"\n");
  AcquireOutcome outcome = AcquireItemImage(sane_, *catalog_, counter_, "test:1", ui_);
  EXPECT_EQ(outcome.result, AcquireResult::kStored);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_FALSE(outcome.message);
  EXPECT_TRUE(ui_.messages.empty());       // no question for an item without a picture
  EXPECT_EQ(PhotoSize(), (Size{20, 10}));  // resampling off: as scanned
  EXPECT_TRUE(Item().Bool("Changed"));
  EXPECT_TRUE(Item().Bool("Image Changed"));
  EXPECT_FALSE(ui_.progress.empty());
  EXPECT_EQ(ui_.progress.back(), 100);

  // Clearing the flags lets the second scan show which flags a replacement sets on its own.
  ClearFlags();
  catalog_->preferences().Set("Preferences resample imported images", Value(true));
  ui_.answers = {Answer::kYes};
  // With a picture already stored, a replace question is asked and answered yes. With resampling
  // now on and both limits at 8, the scan fits both limits as 8 by 4.
  outcome = AcquireItemImage(sane_, *catalog_, counter_, "test:0", ui_);
  EXPECT_EQ(outcome.result, AcquireResult::kStored);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].title, "Replace Image?");
  EXPECT_EQ(ui_.messages[0].default_answer, Answer::kNo);
  EXPECT_EQ(PhotoSize(), (Size{8, 4}));  // resampled to the maximum width
  // Changed stays false because the item already had a picture; replacing one marks only Image
  // Changed.
  EXPECT_FALSE(Item().Bool("Changed"));
  EXPECT_TRUE(Item().Bool("Image Changed"));
}

TEST_F(AcquireTest, DecliningTheReplaceQuestionKeepsThePicture) {
  const SaneTestBackend backend;
  // Stores a first picture using an empty device name, so the second acquisition has something to
  // replace.
  ASSERT_EQ(AcquireItemImage(sane_, *catalog_, counter_, "", ui_).result, AcquireResult::kStored);
  ClearFlags();
  const sql::Blob before = Item().Get("Photo").AsBlob();
  ui_.answers = {Answer::kNo};
  const AcquireOutcome outcome = AcquireItemImage(sane_, *catalog_, counter_, "test:0", ui_);
  EXPECT_EQ(outcome.result, AcquireResult::kDeclined);
  // The whole blob is compared, not just its size, so declining must leave the stored bytes
  // untouched.
  EXPECT_EQ(Item().Get("Photo").AsBlob(), before);
  EXPECT_FALSE(Item().Bool("Changed"));
  EXPECT_FALSE(Item().Bool("Image Changed"));
}

TEST_F(AcquireTest, CancellingStoresNothingAndSaysNothing) {
  // Limiting each read to 32 bytes stretches the scan over many reads, giving the UI several
  // chances to be polled for a cancel.
  const SaneTestBackend backend("read-limit true\nread-limit-size 32\n");
  ui_.cancel_after_polls = 2;
  const AcquireOutcome outcome = AcquireItemImage(sane_, *catalog_, counter_, "test:0", ui_);
  EXPECT_EQ(outcome.result, AcquireResult::kCancelled);
  // A cancel still carries its own code, but no message, so nothing is shown to the user.
  EXPECT_EQ(outcome.code, 20090);
  EXPECT_FALSE(outcome.message);
  // The poll count is pinned, so acquisition that polls more or fewer times around a cancel fails
  // this test.
  EXPECT_EQ(ui_.cancel_polls, 3);
  EXPECT_TRUE(Item().Get("Photo").AsBlob().empty());
  EXPECT_FALSE(Item().Bool("Changed"));
  EXPECT_FALSE(Item().Bool("Image Changed"));
}

// Each message has the form "Error 'code, text' was generated." with the code taken from
// ImagingCodeForScan, under the title FileInfo Error with a single OK button.
TEST_F(AcquireTest, AScannerThatFailsMidScanStoresNothingAndGivesTheMappedMessage) {
  const struct {
    ScanStatus status;
    const char* text;
  } cases[] = {
      {ScanStatus::kIoError, "Error '20080, Twain failure due to unknown causes' was generated."},
      {ScanStatus::kNoDevice, "Error '20082, Twain no Data Source' was generated."},
      {ScanStatus::kNoMem, "Error '20081, Twain not enough memory to perform operation' was generated."},
  };
  // The same item is reused for every case, so each case also shows that the earlier failures
  // stored nothing.
  for (const auto& c : cases) {
    VanishingScanner scanner(c.status);
    const AcquireOutcome outcome = AcquireItemImage(scanner, *catalog_, counter_, "epson2:libusb:001:004", ui_);
    EXPECT_EQ(scanner.device, "epson2:libusb:001:004");
    EXPECT_EQ(outcome.result, AcquireResult::kFailed) << c.text;
    EXPECT_EQ(outcome.code, ImagingCodeForScan(c.status)) << c.text;
    ASSERT_TRUE(outcome.message) << c.text;
    EXPECT_EQ(outcome.message->text, c.text);
    EXPECT_EQ(outcome.message->title, "FileInfo Error");
    EXPECT_EQ(outcome.message->buttons, MessageButtons::kOk);
    EXPECT_TRUE(Item().Get("Photo").AsBlob().empty()) << c.text;
    EXPECT_FALSE(Item().Bool("Changed")) << c.text;
    EXPECT_FALSE(Item().Bool("Image Changed")) << c.text;
  }
}

TEST(ScannerSourcesTest, ListsTheDevicesOrSaysWhyThereAreNone) {
  SaneScanner sane;
  {
    const SaneTestBackend backend;
    const ScannerSources sources = ListScannerSources(sane);
    EXPECT_FALSE(sources.error);
    ASSERT_EQ(sources.devices.size(), 2u);
    // The label puts the device name in parentheses after its descriptive text. With the three
    // descriptive fields empty, as in the next check, the label is just the device name.
    EXPECT_EQ(ScannerSourceLabel(sources.devices[0]), "Noname frontend-tester virtual device (test:0)");
    EXPECT_EQ(ScannerSourceLabel({"v4l:/dev/video0", "", "", ""}), "v4l:/dev/video0");
  }
  {
    // With the backend gone, SANE has no device at all.
    const ScannerSources sources = ListScannerSources(sane);
    EXPECT_TRUE(sources.devices.empty());
    ASSERT_TRUE(sources.error);
    EXPECT_EQ(sources.error->text, "Error '20082, Twain no Data Source' was generated.");
  }
  // A listing that fails with its own status reports that status's message, not the no-device one.
  VanishingScanner broken(ScanStatus::kIoError);
  const ScannerSources sources = ListScannerSources(broken);
  ASSERT_TRUE(sources.error);
  EXPECT_EQ(sources.error->text, "Error '20080, Twain failure due to unknown causes' was generated.");
  EXPECT_EQ(sources.error->title, "FileInfo Error");
}

}  // namespace
}  // namespace wareloom
