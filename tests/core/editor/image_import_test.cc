/*
 * Tests how imported pictures are sized. ImportedSize decides a target size from a picture's size,
 * the resample setting and the maximum width and height, and returns nothing when the picture is
 * kept as it is. ResampleImported reads a file and applies the catalog's preferences through that
 * rule, producing the photo blob to store, or nothing for a file it cannot read as a picture.
 */
#include "core/editor/image_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/pictures.h"
#include "tests/support/program_fixture.h"

namespace wareloom {
namespace {

using imaging::Size;
using sql::Value;

TEST(ImportedSizeTest, NeverEnlargesAndKeepsTheShape) {
  const struct {
    Size size;
    bool resample;
    std::optional<Size> expected;
  } cases[] = {
      {{2800, 1850}, true, Size{800, 529}},                                       // landscape: by the width
      {{1850, 2800}, true, Size{396, 600}},                                       // portrait: by the height
      {{1000, 1000}, true, Size{600, 600}},                                       // square: by the height
      {{700, 500}, true, std::nullopt},                                           // within the limits
      {{800, 100}, true, std::nullopt},                                           // exactly the width
      {{900, 899}, true, Size{800, 799}},   {{2800, 1850}, false, std::nullopt},  // resampling off
      {{5000, 1}, true, Size{800, 1}},                                            // never below one pixel
  };
  // The axis is chosen by shape: a picture wider than high is scaled to the maximum width, any
  // other to the maximum height. For 2800 by 1850 against 800 by 600 the factor is 800 / 2800, and
  // 1850 * 800 / 2800 = 528.6 rounds to 529. For 5000 by 1 the height would be 0.16, but it is
  // held at one pixel.
  for (const auto& c : cases) {
    EXPECT_EQ(ImportedSize(c.size, c.resample, 800, 600), c.expected) << c.size.width << "x" << c.size.height;
  }
}

TEST(ResampleImportedTest, StoresAReducedPhotoUnderTheCatalogSettings) {
  const testing::ProgramFixture program;
  auto catalog = Catalog::Open(program.MakeCatalog("shop.qwl"));
  catalog->preferences().Set({{"Preferences resample imported images", Value(true)},
                              {"Preferences import images max width", Value(300)},
                              {"Preferences import images max height", Value(200)}});
  const std::string jpeg = program.work("big.jpg");
  testing::WritePicture(jpeg, 1200, 900);
  // 1200 by 900 is wider than high, so it is scaled to width 300, and 900 * 300 / 1200 = 225.
  const auto photo = ResampleImported(jpeg, catalog->preferences());
  ASSERT_TRUE(photo);
  EXPECT_EQ(imaging::Photo(*photo).PixelSize(), (Size{300, 225}));

  catalog->preferences().Set("Preferences resample imported images", Value(false));
  EXPECT_EQ(imaging::Photo(*ResampleImported(jpeg, catalog->preferences())).PixelSize(), (Size{1200, 900}));

  const std::string text = program.work("notes.jpg");
  std::ofstream(text) << "not a picture";
  // The file is refused by its content, not by its name.
  EXPECT_FALSE(ResampleImported(text, catalog->preferences()));
}

}  // namespace
}  // namespace wareloom
