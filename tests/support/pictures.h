// Picture files for tests, drawn with libvips.
#ifndef WARELOOM_TESTS_SUPPORT_PICTURES_H_
#define WARELOOM_TESTS_SUPPORT_PICTURES_H_

#include <string>

#include "core/platform/sqlite.h"

namespace wareloom::testing {

// Writes a picture of `width` x `height` with varied content to `path`; the
// format follows the extension (".jpg", ".png", ".gif", ...). With `alpha` the
// picture has a transparent band.
void WritePicture(const std::string& path, int width, int height, bool alpha = false);

// Pictures in forms an import must cope with.
enum class Awkward {
  kDeepTiff,     // RGB with 16 bits per channel
  kCmykJpeg,     // CMYK JPEG
  kAnimatedGif,  // three frames of width x height
  kPcx,          // PCX, through ImageMagick
  kGrey,         // one grey band, compressed fast (for very large pictures)
};
void WriteAwkwardPicture(Awkward kind, const std::string& path, int width, int height);

// The pixels of an encoded picture (the bytes of an image file) as 8-bit
// bands, row by row, for comparing two pictures exactly.
sql::Blob PixelsOf(const sql::Blob& encoded);

// The bytes of such a picture as a JPEG, for the "Photo" field.
sql::Blob JpegPhoto(int width, int height);

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_PICTURES_H_
