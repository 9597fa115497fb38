/*
 * Draws test pictures with libvips and writes them as files or bytes, and reads encoded pictures
 * back as raw pixels. Every picture starts from Draw, a gradient whose pixel values depend on
 * position, so two encodings of the same size can be compared. PixelsOf brings any picture to
 * three or more 8-bit bands with no transparency before its bytes are compared.
 */
#include "tests/support/pictures.h"

#include <vips/vips8>

namespace wareloom::testing {

namespace {

vips::VImage Draw(int width, int height, bool alpha) {
  // Called for every picture; a libvips that fails to start ends the process instead of returning
  // a broken image.
  if (VIPS_INIT("wareloom-tests")) vips_error_exit(nullptr);
  vips::VImage xy = vips::VImage::xyz(width, height);
  vips::VImage x = xy.extract_band(0);
  vips::VImage y = xy.extract_band(1);
  // Red rises with x and green with y across the picture, and blue is (x + y) modulo 256; at x =
  // 50 of a width of 100, red is about half of 255.
  vips::VImage image = ((x * 255 / width).bandjoin(y * 255 / height)).bandjoin((x + y) % 256).cast(VIPS_FORMAT_UCHAR);
  image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  // The alpha band alternates by column: even columns fully transparent, odd columns opaque.
  if (alpha) image = image.bandjoin((x % 2 * 255).cast(VIPS_FORMAT_UCHAR));
  return image;
}

}  // namespace

void WritePicture(const std::string& path, int width, int height, bool alpha) {
  Draw(width, height, alpha).write_to_file(path.c_str());
}

void WriteAwkwardPicture(Awkward kind, const std::string& path, int width, int height) {
  const vips::VImage rgb = Draw(width, height, false);
  switch (kind) {
    // Multiplying by 257 maps 0..255 onto the whole 16-bit range, since 255 × 257 = 65535.
    case Awkward::kDeepTiff:
      (rgb.cast(VIPS_FORMAT_USHORT) * 257)
          .cast(VIPS_FORMAT_USHORT)
          .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
          .write_to_file(path.c_str());
      break;
    case Awkward::kCmykJpeg:
      // The red band is repeated as a fourth band, so the image has the four bands that CMYK
      // needs.
      rgb.bandjoin(rgb.extract_band(0))
          .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK))
          .write_to_file(path.c_str());
      break;
    case Awkward::kAnimatedGif: {
      // The three frames are stacked one above another, and page-height marks each frame's height,
      // so the GIF saver writes them as three frames.
      vips::VImage frames = vips::VImage::arrayjoin({rgb, rgb.flip(VIPS_DIRECTION_HORIZONTAL), rgb.invert()},
                                                    vips::VImage::option()->set("across", 1));
      frames.set("page-height", height);
      frames.write_to_file(path.c_str());
      break;
    }
    case Awkward::kPcx:
      rgb.magicksave(path.c_str(), vips::VImage::option()->set("format", "pcx"));
      break;
    case Awkward::kGrey:
      (vips::VImage::black(width, height) + 128)
          .cast(VIPS_FORMAT_UCHAR)
          .write_to_file(path.c_str(), vips::VImage::option()->set("compression", 1));
      break;
  }
}

sql::Blob PixelsOf(const sql::Blob& encoded) {
  vips::VImage image = vips::VImage::new_from_buffer(encoded.data(), encoded.size(), "");
  // Transparent pixels are flattened onto white, and a grey picture becomes three sRGB bands, so
  // the same picture with and without alpha, or grey, compares as equal bytes.
  if (image.has_alpha()) image = image.flatten(vips::VImage::option()->set("background", std::vector<double>{255}));
  if (image.bands() < 3) image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  image = image.cast(VIPS_FORMAT_UCHAR);
  size_t length = 0;
  // libvips allocates the buffer; it is copied into the Blob and then released with g_free.
  void* data = image.write_to_memory(&length);
  sql::Blob pixels(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + length);
  g_free(data);
  return pixels;
}

sql::Blob JpegPhoto(int width, int height) {
  void* data = nullptr;
  size_t length = 0;
  // The ".jpg" suffix selects the JPEG saver; the buffer it allocates belongs to the caller and is
  // freed below.
  Draw(width, height, false).write_to_buffer(".jpg", &data, &length);
  sql::Blob bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + length);
  g_free(data);
  return bytes;
}

}  // namespace wareloom::testing
