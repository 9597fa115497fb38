/*
 * Decodes stored picture bytes with libvips into 8-bit three-band Pictures, resizes and
 * JPEG-encodes them, and encodes files, buffers or raw RGB pixels for storing as PNG or JPEG. Each
 * entry point that reads picture bytes or files calls StartVips first, so libvips is set up once
 * whichever call comes first. Picture hides its libvips image behind Impl; Photo methods fill it,
 * forcing the decode into memory inside their try blocks. libvips failures arrive as vips::VError
 * and are turned into nullopt or an ImportFailure.
 */
#include "core/platform/vips.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vips/vips8>

#include "core/platform/files.h"

namespace wareloom::imaging {

namespace {

void StartVips() {
  static std::once_flag started;
  // call_once makes concurrent first callers wait until setup is done; later calls return at once.
  std::call_once(started, [] {
    // Every thread that decodes would otherwise get a malloc arena of its own,
    // each keeping the high-water mark of the pictures it held.
    mallopt(M_ARENA_MAX, 2);
    VIPS_INIT("wareloom");
    // libvips' own threads are wound down before the process ends.
    std::atexit(vips_shutdown);
    // Each picture is made once; keeping decoded pictures around only costs memory.
    vips_cache_set_max(0);
  });
}

// 8-bit sRGB with three bands: alpha flattened onto white, other colour spaces
// and depths converted.
vips::VImage ToRgb24(vips::VImage image) {
  // Alpha goes first, flattened onto white (255 in every band): a 16-bit RGBA PNG becomes three
  // bands here and is cast to 8 bits below.
  if (image.has_alpha()) image = image.flatten(vips::VImage::option()->set("background", std::vector<double>{255}));
  if (image.interpretation() != VIPS_INTERPRETATION_sRGB) image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  // Keeps the first three bands when more remain after conversion.
  if (image.bands() > 3) image = image.extract_band(0, vips::VImage::option()->set("n", 3));
  if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
  return image;
}

// libvips reads from a blob that refers to our bytes without copying them.
struct BlobRef {
  // vips_blob_new with no free function refers to `bytes` without copying, so those bytes must
  // outlive every image read through this blob.
  explicit BlobRef(const sql::Blob& bytes) : blob(vips_blob_new(nullptr, bytes.data(), bytes.size())) {}
  // Drops this reference; the bytes themselves are never freed here.
  ~BlobRef() { vips_area_unref(reinterpret_cast<VipsArea*>(blob)); }
  VipsBlob* blob;
};

}  // namespace

void StartImaging() { StartVips(); }

int JpegQuality(int quality_factor) {
  const int factor = std::clamp(quality_factor, 2, 255);
  // Maps a factor clamped to 2..255 linearly onto JPEG quality 100..1: 2 gives 100, 255 gives 1,
  // and 129 gives 100 - 127 * 99 / 253 = 50.3, rounded to 50.
  return static_cast<int>(std::lround(100.0 - (factor - 2) * 99.0 / 253.0));
}

struct Picture::Impl {
  vips::VImage image;
};

Picture::Picture() : impl_(std::make_unique<Impl>()) {}
Picture::~Picture() = default;
// Each copy gets its own Impl object holding a copy of the image.
Picture::Picture(const Picture& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Picture& Picture::operator=(const Picture& other) {
  *impl_ = *other.impl_;
  return *this;
}
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

Size Picture::size() const { return {impl_->image.width(), impl_->image.height()}; }

Picture Picture::Resized(Size size) const {
  Picture resized;
  // VIPS_SIZE_FORCE gives exactly width by height, ignoring the aspect ratio.
  resized.impl_->image = impl_->image.thumbnail_image(
      size.width, vips::VImage::option()->set("height", size.height)->set("size", VIPS_SIZE_FORCE));
  return resized;
}

std::optional<std::string> Picture::EncodeJpeg(int quality_factor) const {
  try {
    void* data = nullptr;
    size_t length = 0;
    // strip drops metadata from the output; libvips allocates the buffer, which is copied into the
    // string and freed with g_free.
    impl_->image.write_to_buffer(".jpg", &data, &length,
                                 vips::VImage::option()->set("Q", JpegQuality(quality_factor))->set("strip", true));
    std::string bytes(static_cast<const char*>(data), length);
    g_free(data);
    return bytes;
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

bool Picture::SaveJpeg(FileSystem& files, const std::string& path, int quality_factor) const {
  const auto bytes = EncodeJpeg(quality_factor);
  // False when encoding fails or the file write fails.
  return bytes && files.WriteFileAtomically(path, *bytes, Flush::kNo);
}

std::optional<Size> Photo::PixelSize() const {
  StartVips();
  // No bytes means no size, without calling libvips.
  if (bytes_.empty()) return std::nullopt;
  try {
    // Sequential access with no pixel request reads only the header.
    const vips::VImage header = vips::VImage::new_from_buffer(
        bytes_.data(), bytes_.size(), "", vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    return Size{header.width(), header.height()};
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

std::optional<Picture> Photo::Decode() const {
  StartVips();
  try {
    Picture picture;
    // copy_memory forces the whole decode here, inside the try, so damage is reported now and the
    // Picture no longer reads from bytes_.
    picture.impl_->image = ToRgb24(vips::VImage::new_from_buffer(bytes_.data(), bytes_.size(), "")).copy_memory();
    return picture;
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

std::optional<Picture> Photo::DecodeTo(Size size) const {
  StartVips();
  try {
    // The blob must outlive the decode; copy_memory below finishes it before the BlobRef is
    // destroyed at the end of the try.
    const BlobRef blob(bytes_);
    vips::VImage image = vips::VImage::thumbnail_buffer(
        blob.blob, size.width, vips::VImage::option()->set("height", size.height)->set("size", VIPS_SIZE_FORCE));
    Picture picture;
    picture.impl_->image = ToRgb24(image).copy_memory();
    return picture;
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

std::optional<Size> Photo::FileSize(const std::string& path) {
  StartVips();
  try {
    const vips::VImage header =
        vips::VImage::new_from_file(path.c_str(), vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    return Size{header.width(), header.height()};
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

namespace {

// An image for storing: lossless PNG when it has transparency or a palette,
// which JPEG would spoil, else JPEG at the store quality; resampled first
// when `size` is given.
bool KeepsLossless(const vips::VImage& image) {
  // get_typeof gives 0 when the image carries no such metadata field.
  const bool palette = image.get_typeof("palette-bit-depth") != 0 || image.get_typeof("gif-palette") != 0;
  return image.has_alpha() || palette;
}

sql::Blob EncodeForStoring(vips::VImage image, int store_quality, std::optional<Size> size,
                           std::optional<bool> lossless = std::nullopt) {
  // An explicit `lossless` overrides detection; Import passes the decision taken on the original
  // header.
  const bool keep_lossless = lossless.value_or(KeepsLossless(image));
  if (size) {
    image = image.thumbnail_image(size->width,
                                  vips::VImage::option()->set("height", size->height)->set("size", VIPS_SIZE_FORCE));
  }
  void* data = nullptr;
  size_t length = 0;
  if (keep_lossless) {
    // The PNG path keeps alpha and only converts the colour space; the JPEG path goes through
    // ToRgb24, which flattens alpha onto white.
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB) image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    image.write_to_buffer(".png", &data, &length);
  } else {
    ToRgb24(image).write_to_buffer(".jpg", &data, &length,
                                   vips::VImage::option()->set("Q", JpegQuality(store_quality)));
  }
  sql::Blob bytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + length);
  g_free(data);
  return bytes;
}

}  // namespace

std::optional<sql::Blob> Photo::EncodeFile(const std::string& path, int store_quality, std::optional<Size> size) {
  StartVips();
  try {
    return EncodeForStoring(vips::VImage::new_from_file(path.c_str()), store_quality, size);
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

std::variant<sql::Blob, Photo::ImportFailure> Photo::Import(const sql::Blob& bytes, int store_quality,
                                                            const std::function<std::optional<Size>(Size)>& size_for) {
  StartVips();
  if (bytes.empty()) return ImportFailure::kNotAPicture;
  const BlobRef blob(bytes);
  vips::VImage header;
  try {
    header = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "",
                                           vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
  } catch (const vips::VError&) {
    return ImportFailure::kNotAPicture;
  }
  // size_for picks the stored size from the original one; nullopt keeps the original size.
  const std::optional<Size> size = size_for({header.width(), header.height()});
  // The product is taken in 64 bits because int can overflow: 50000 by 50000 is 2.5 billion. The
  // limit applies only when no resampling is asked for.
  if (!size && static_cast<std::int64_t>(header.width()) * header.height() > kMaxImportPixels) {
    return ImportFailure::kTooLarge;
  }
  try {
    // Any damage fails the load rather than leaving grey or black pixels.
    vips::VImage image = size ? vips::VImage::thumbnail_buffer(blob.blob, size->width,
                                                               vips::VImage::option()
                                                                   ->set("height", size->height)
                                                                   ->set("size", VIPS_SIZE_FORCE)
                                                                   ->set("option_string", "fail_on=truncated"))
                              : vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "",
                                                              vips::VImage::option()
                                                                  ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                                  ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    // Failures opening the header gave kNotAPicture; failures decoding the pixels give kDamaged
    // below.
    return EncodeForStoring(image, store_quality, std::nullopt, KeepsLossless(header));
  } catch (const vips::VError&) {
    return ImportFailure::kDamaged;
  }
}

std::optional<sql::Blob> Photo::Resampled(Size size, int store_quality) const {
  StartVips();
  try {
    // Detection runs on the stored bytes, so a stored PNG stays PNG.
    return EncodeForStoring(vips::VImage::new_from_buffer(bytes_.data(), bytes_.size(), ""), store_quality, size);
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

std::optional<sql::Blob> EncodePixels(int width, int height, const std::vector<std::uint8_t>& rgb, int store_quality,
                                      std::optional<Size> size) {
  StartVips();
  // The buffer must hold exactly three bytes per pixel, 12 for 2 by 2; the size_t product avoids
  // int overflow.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return std::nullopt;
  try {
    // libvips reads the caller's pixels in place; they outlive the image.
    vips::VImage image = vips::VImage::new_from_memory(const_cast<std::uint8_t*>(rgb.data()), rgb.size(), width, height,
                                                       3, VIPS_FORMAT_UCHAR)
                             .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // EncodeForStoring finishes with the image before returning, while `rgb` is still alive.
    return EncodeForStoring(image, store_quality, size);
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

}  // namespace wareloom::imaging
