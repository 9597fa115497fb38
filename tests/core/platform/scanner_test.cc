/*
 * Tests SaneScanner against the SANE test backend, whose options each case sets through a
 * SaneTestBackend that lives for the scan. Scan opens the requested device, applies what it can of
 * the request, and reads the page while passing a progress fraction to a callback; a false answer
 * cancels. It returns a ScanResult holding a status and the page as 8-bit RGB, three bytes per
 * pixel. Failures come back as ScanStatus values with an empty page.
 */
#include "core/platform/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/sane_test_backend.h"

namespace wareloom {
namespace {

using testing::SaneTestBackend;

ScanRequest Device(const std::string& name) {
  ScanRequest request;
  request.device = name;
  return request;
}

// The backend lives in this call's frame for the whole scan, and the progress callback always lets
// the scan go on.
ScanResult ScanWith(const std::string& options, const ScanRequest& request = Device("test:0")) {
  const SaneTestBackend backend(options);
  return SaneScanner().Scan(request, [](double) { return true; });
}

bool AllBytes(const ScannedPage& page, std::uint8_t value) {
  return std::all_of(page.rgb.begin(), page.rgb.end(), [&](std::uint8_t byte) { return byte == value; });
}

bool Grey(const ScannedPage& page) {
  // Stops at the last whole pixel; a page is grey when every pixel has equal red, green and blue
  // bytes.
  for (size_t i = 0; i + 2 < page.rgb.size(); i += 3) {
    if (page.rgb[i] != page.rgb[i + 1] || page.rgb[i] != page.rgb[i + 2]) return false;
  }
  return true;
}

TEST(ScannerTest, ListsTheTestBackendsDevices) {
  const SaneTestBackend backend;
  const ScannerDeviceList list = SaneScanner().ListDevices();
  ASSERT_EQ(list.status, ScanStatus::kGood);
  EXPECT_EQ(list.devices, (std::vector<ScannerDevice>{{"test:0", "Noname", "frontend-tester", "virtual device"},
                                                      {"test:1", "Noname", "frontend-tester", "virtual device"}}));
}

TEST(ScannerTest, SolidPagesComeOutAsRgbInEveryDepth) {
  const struct {
    const char* options;
    std::uint8_t expected;
  } cases[] = {
      {"mode Gray\ndepth 8\n", 255},
      {"mode Gray\ndepth 16\n", 255},
      {"mode Gray\ndepth 1\n", 255},  // line art: a clear bit is white
      {"mode Gray\ndepth 1\ntest-picture \"Solid black\"\n", 0},
      {"mode Gray\ndepth 8\ntest-picture \"Solid black\"\n", 0},
      {"mode Color\ndepth 8\n", 255},
      {"mode Color\ndepth 16\ntest-picture \"Solid black\"\n", 0},
      {"mode Color\ndepth 1\n", 255},
      {"mode Color\nthree-pass true\n", 255},
      {"mode Color\nthree-pass true\ntest-picture \"Solid black\"\n", 0},
  };
  // Every mode and depth must come out as 8-bit RGB over a 20 by 10 page: 600 bytes, all white or
  // all black.
  for (const auto& c : cases) {
    const ScanResult result = ScanWith(c.options);
    ASSERT_EQ(result.status, ScanStatus::kGood) << c.options;
    EXPECT_EQ(result.page.width, 20) << c.options;
    EXPECT_EQ(result.page.height, 10) << c.options;
    EXPECT_EQ(result.page.rgb.size(), 20u * 10 * 3) << c.options;
    EXPECT_TRUE(AllBytes(result.page, c.expected)) << c.options;
  }
}

// The backend draws its 16-bit pattern differently, so depths are compared on
// solid pages above.
TEST(ScannerTest, ThreePassFramesGiveTheSamePictureAsOnePass) {
  // 20 mm by 10 mm at 25.4 dpi is one pixel per millimetre, giving a 20 by 10 page.
  const std::string pattern = "br_x 20.0\nbr_y 10.0\nresolution 25.4\ntest-picture \"Color pattern\"\n";
  const ScanResult colour = ScanWith(pattern + "mode Color\n");
  ASSERT_EQ(colour.status, ScanStatus::kGood);
  EXPECT_FALSE(Grey(colour.page));
  // Three passes deliver one colour per frame, and even in BGR order each frame must land in its
  // own RGB slot, giving the same bytes as one pass.
  for (const char* options : {"mode Color\nthree-pass true\n", "mode Color\nthree-pass true\nthree-pass-order BGR\n"}) {
    const ScanResult result = ScanWith(pattern + options);
    ASSERT_EQ(result.status, ScanStatus::kGood) << options;
    EXPECT_EQ(result.page.rgb, colour.page.rgb) << options;
  }
  const ScanResult grey = ScanWith(pattern + "mode Gray\n");
  ASSERT_EQ(grey.status, ScanStatus::kGood);
  EXPECT_TRUE(Grey(grey.page));
  // A grey page that is not all one value shows the pattern came through rather than a blank.
  EXPECT_FALSE(AllBytes(grey.page, grey.page.rgb.front()));
}

TEST(ScannerTest, SixteenBitSamplesKeepTheirUpperByte) {
  // The backend's 16-bit grey pattern holds a ramp whose upper byte counts
  // 0, 1, 2, ... along the seventh row from the fifth pixel, with a low byte
  // that stays 2; sent in the other byte order, only the 2 would come through.
  const std::string pattern =
      "br_x 20.0\nbr_y 10.0\nresolution 25.4\ntest-picture \"Color pattern\"\nmode Gray\ndepth 16\n";
  for (const bool inverted : {false, true}) {
    const ScanResult result = ScanWith(pattern + (inverted ? "invert-endianess true\n" : ""));
    ASSERT_EQ(result.status, ScanStatus::kGood);
    ASSERT_GE(result.page.width, 14);
    ASSERT_GE(result.page.height, 7);
    for (int i = 0; i < 10; ++i) {
      // Row 6 is the seventh row and pixel 4 the fifth; the index picks the red byte of each
      // pixel, and with width 20 and i = 0 that is (120 + 4) * 3 = 372.
      const size_t at = (static_cast<size_t>(6) * result.page.width + 4 + i) * 3;
      EXPECT_EQ(result.page.rgb[at], inverted ? 2 : i) << "inverted " << inverted << ", pixel " << i;
    }
  }
}

TEST(ScannerTest, TheRequestsModeAndResolutionApplyWhereTheDeviceTakesThem) {
  const std::string pattern = "test-picture \"Color pattern\"\n";
  // At 127 dpi the colour case expects 10 by 5, half of the width of 20 that the grey case below
  // gets at the device's own resolution.
  const ScanResult colour = ScanWith(pattern, {.device = "test:1", .mode = "Color", .resolution_dpi = 127});
  ASSERT_EQ(colour.status, ScanStatus::kGood);
  EXPECT_FALSE(Grey(colour.page));
  EXPECT_EQ(colour.page.width, 10);
  EXPECT_EQ(colour.page.height, 5);

  // A mode the device does not have leaves its own.
  const ScanResult grey = ScanWith(pattern, {.device = "test:1", .mode = "Sepia"});
  ASSERT_EQ(grey.status, ScanStatus::kGood);
  EXPECT_TRUE(Grey(grey.page));
  EXPECT_EQ(grey.page.width, 20);
}

TEST(ScannerTest, ProgressRisesToTheWholePageAndItsAnswerCancels) {
  // read-limit makes the backend hand back at most 16 bytes per read, so progress is reported many
  // times.
  const SaneTestBackend backend("read-limit true\nread-limit-size 16\n");
  std::vector<double> fractions;
  const ScanResult whole = SaneScanner().Scan(Device("test:0"), [&](double fraction) {
    fractions.push_back(fraction);
    return true;
  });
  ASSERT_EQ(whole.status, ScanStatus::kGood);
  ASSERT_GT(fractions.size(), 5u);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);

  int calls = 0;
  // The third call answers false, so the scan stops there and returns kCancelled without a page.
  const ScanResult cancelled = SaneScanner().Scan(Device("test:0"), [&](double) { return ++calls < 3; });
  EXPECT_EQ(cancelled.status, ScanStatus::kCancelled);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(cancelled.page.rgb.empty());
  // The device was let go: it scans again at once.
  EXPECT_EQ(SaneScanner().Scan(Device("test:0"), {}).status, ScanStatus::kGood);
}

TEST(ScannerTest, FailuresAreStatuses) {
  const struct {
    const char* options;
    const char* device;
    ScanStatus expected;
  } cases[] = {
      {"", "test:7", ScanStatus::kNoDevice},
      {"", "nosuch:0", ScanStatus::kNoDevice},
      {"read-status-code \"SANE_STATUS_IO_ERROR\"\n", "test:0", ScanStatus::kIoError},
      {"read-status-code \"SANE_STATUS_JAMMED\"\n", "test:0", ScanStatus::kJammed},
      {"read-status-code \"SANE_STATUS_NO_DOCS\"\n", "test:0", ScanStatus::kNoDocs},
      {"read-status-code \"SANE_STATUS_CANCELLED\"\n", "test:0", ScanStatus::kCancelled},
      // 5 m at 1200 dpi: refused before anything is allocated for it.
      {"geometry_max 5000.0\nbr_x 5000.0\nresolution 1200\n", "test:0", ScanStatus::kNoMem},
  };
  for (const auto& c : cases) {
    // An unknown device number and an unknown backend name both give kNoDevice.
    const ScanResult result = ScanWith(c.options, Device(c.device));
    EXPECT_EQ(result.status, c.expected) << c.options << c.device;
    EXPECT_TRUE(result.page.rgb.empty()) << c.options << c.device;
  }
}

TEST(ScannerTest, APageOfUnknownLengthIsTakenAsItComes) {
  // A hand scanner's page length is not known ahead, yet the page's size must still equal width
  // times height times 3.
  const ScanResult result = ScanWith("hand-scanner true\nresolution 50\n");
  ASSERT_EQ(result.status, ScanStatus::kGood);
  EXPECT_GT(result.page.width, 0);
  EXPECT_GT(result.page.height, 0);
  EXPECT_EQ(result.page.rgb.size(), static_cast<size_t>(result.page.width) * result.page.height * 3);
}

}  // namespace
}  // namespace wareloom
