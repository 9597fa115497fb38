// The imaging adapter over libvips: the catalog's stored photos (encoded
// images in the "Photo" field) decoded, converted to 8-bit RGB without alpha
// (what the pages call 24 bits per pixel), resampled and saved as JPEG.
//
// Photos are stored as JPEG at the catalog's "Image Store Quality", or as PNG
// when the source has transparency or is a palette picture (GIF, palette PNG),
// where JPEG would spoil it. Any image libvips can decode is read back, so
// photos another tool stored keep working.
//
// Quality factors keep the scale the catalog uses: 2 is the best and largest,
// 255 the smallest. JpegQuality maps them onto libvips' Q of 100 to 1.
#ifndef WARELOOM_CORE_PLATFORM_VIPS_H_
#define WARELOOM_CORE_PLATFORM_VIPS_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/platform/files.h"
#include "core/platform/sqlite.h"

namespace wareloom::imaging {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size& other) const = default;
};

// Starts libvips and sets the process up for picture work; later calls do
// nothing. Call it before starting threads that will handle pictures.
void StartImaging();

// libvips' JPEG Q for a quality factor: 2 gives 100, 255 gives 1, linear
// between; factors outside 2 to 255 count as the nearest end.
int JpegQuality(int quality_factor);

// A decoded picture in 8-bit RGB without alpha.
class Picture {
 public:
  Picture();
  ~Picture();
  Picture(const Picture&);
  Picture& operator=(const Picture&);
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;

  Size size() const;

  // The picture resampled to exactly `size`.
  Picture Resized(Size size) const;

  // The picture encoded as JPEG, or nothing on failure.
  std::optional<std::string> EncodeJpeg(int quality_factor) const;

  // The picture as a JPEG file at `path`, written whole or not at all. False
  // on failure.
  bool SaveJpeg(FileSystem& files, const std::string& path, int quality_factor) const;

 private:
  friend class Photo;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A stored photo: the encoded bytes of the "Photo" field.
class Photo {
 public:
  explicit Photo(sql::Blob bytes) : bytes_(std::move(bytes)) {}

  // The photo's pixel size read from its header, or nothing when the bytes are
  // not an image libvips can read.
  std::optional<Size> PixelSize() const;

  // The whole photo decoded, or nothing when it cannot be decoded.
  std::optional<Picture> Decode() const;

  // The photo decoded straight to `size` (shrinking while it loads where the
  // format allows), or nothing when it cannot be decoded.
  std::optional<Picture> DecodeTo(Size size) const;

  // The pixel size of the image file at `path`, or nothing when it is no image.
  static std::optional<Size> FileSize(const std::string& path);

  // Encodes the image file at `path` for storing in a catalog (see above),
  // resampled first when `size` is given. Nothing when it cannot be read.
  static std::optional<sql::Blob> EncodeFile(const std::string& path, int store_quality,
                                             std::optional<Size> size = std::nullopt);

  // Why a picture could not be taken into a catalog.
  enum class ImportFailure {
    kNotAPicture,  // no image format libvips reads
    kDamaged,      // the header was read, the pixels could not be (a truncated JPEG among them)
    kTooLarge,     // larger than kMaxImportPixels and not to be resampled
  };
  // Pictures kept at their size may have at most this many pixels; larger
  // ones are only taken in resampled, shrinking while they load.
  static constexpr std::int64_t kMaxImportPixels = 64LL * 1000 * 1000;

  // The bytes of an image file encoded for storing as EncodeFile does,
  // resampled to what `size_for` gives for the picture's pixel size (nothing:
  // kept as it is). The whole picture is decoded before anything is returned,
  // so a damaged one never reaches the catalog.
  static std::variant<sql::Blob, ImportFailure> Import(const sql::Blob& bytes, int store_quality,
                                                       const std::function<std::optional<Size>(Size)>& size_for);

  // This photo resampled to `size` and encoded for storing as EncodeFile does
  // (transparency and palettes kept losslessly). Nothing when it cannot be decoded.
  std::optional<sql::Blob> Resampled(Size size, int store_quality) const;

 private:
  sql::Blob bytes_;
};

// Raw 8-bit RGB pixels (`width` × `height`, three bytes a pixel, row after row
// from the top; a scanned page) encoded for storing in a catalog as EncodeFile
// does: JPEG at the store quality, resampled first when `size` is given.
// Nothing when `rgb` does not hold exactly that many pixels or libvips fails.
std::optional<sql::Blob> EncodePixels(int width, int height, const std::vector<std::uint8_t>& rgb, int store_quality,
                                      std::optional<Size> size = std::nullopt);

}  // namespace wareloom::imaging

#endif  // WARELOOM_CORE_PLATFORM_VIPS_H_
