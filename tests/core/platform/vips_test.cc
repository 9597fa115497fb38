/*
 * Tests how photos are stored and read back: the mapping of the catalog's JPEG factor onto a
 * libvips quality, and the choice between a JPEG and a lossless PNG encoding. They also cover
 * decoding at full and reduced size, saving as JPEG, and behaviour on empty, truncated or missing
 * input.
 */
#include "core/platform/vips.h"

#include <gtest/gtest.h>

#include "core/platform/files.h"
#include "tests/support/disk.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_dir.h"

namespace wareloom::imaging {
namespace {

using testing::TempDir;

TEST(JpegQualityTest, MapsTheCatalogScaleOntoLibvips) {
  // The expected pairs fall on a line from factor 2 (quality 100) to 255 (quality 1), rounded,
  // with values outside 2 to 255 clamped. For example, 128 gives 100 − 126 × 99 / 253 ≈ 50.7,
  // which rounds to 51.
  const std::pair<int, int> cases[] = {{2, 100}, {255, 1}, {128, 51}, {64, 76}, {75, 71},
                                       {0, 100}, {1, 100}, {300, 1},  {-5, 100}};
  for (const auto& [factor, q] : cases) EXPECT_EQ(JpegQuality(factor), q) << factor;
}

TEST(PhotoTest, StoresJpegOrLosslessAndReadsAnyImageBack) {
  const TempDir dir;
  const struct {
    std::string name;
    bool alpha;
    const char* stored_as;  // the first bytes of the stored photo
  } cases[] = {
      {"photo.jpg", false, "\xFF\xD8\xFF"},
      {"photo.tif", false, "\xFF\xD8\xFF"},
      {"logo.png", true, "\x89PNG"},
      {"icon.gif", false, "\x89PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same 64×48 picture is written in each format; only logo.png carries alpha.
    testing::WritePicture(dir / c.name, 64, 48, c.alpha);
    const auto bytes = Photo::EncodeFile(dir / c.name, 128);
    ASSERT_TRUE(bytes);
    // The leading bytes show the chosen encoding. Opaque photos in JPEG or TIFF are stored as
    // JPEG, while the picture with alpha and the GIF are stored as PNG.
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + std::string(c.stored_as).size()), c.stored_as);
    const Photo photo(*bytes);
    EXPECT_EQ(photo.PixelSize(), (Size{64, 48}));
    const auto picture = photo.Decode();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), (Size{64, 48}));
    // DecodeTo scales to the requested size, here half in each direction.
    EXPECT_EQ(photo.DecodeTo({32, 24})->size(), (Size{32, 24}));
    ASSERT_TRUE(picture->SaveJpeg(Disk(), dir / (c.name + ".out.jpg"), 64));
    const std::string saved = *Disk().ReadFile(dir / (c.name + ".out.jpg"));
    EXPECT_EQ(Photo(sql::Blob(saved.begin(), saved.end())).PixelSize(), (Size{64, 48}));
    EXPECT_EQ(saved.substr(0, 3), "\xFF\xD8\xFF");
  }
  EXPECT_EQ(Photo(sql::Blob{1, 2, 3}).PixelSize(), std::nullopt);
  EXPECT_FALSE(Photo(sql::Blob{}).Decode());
  // A JPEG signature followed by nothing decodes to nothing instead of throwing.
  EXPECT_FALSE(Photo(sql::Blob{0xFF, 0xD8, 0xFF, 0xE0, 0}).DecodeTo({10, 10}));
  EXPECT_EQ(Photo::EncodeFile(dir / "missing.jpg", 128), std::nullopt);
}

}  // namespace
}  // namespace wareloom::imaging
