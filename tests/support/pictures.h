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

// The bytes of such a picture as a JPEG, for the "Photo" field.
sql::Blob JpegPhoto(int width, int height);

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_PICTURES_H_
