// Storing an imported or scanned picture as an item's photo.
#ifndef WARELOOM_CORE_EDITOR_IMAGE_IMPORT_H_
#define WARELOOM_CORE_EDITOR_IMAGE_IMPORT_H_

#include <optional>
#include <string>

#include "core/catalog/catalog.h"
#include "core/platform/vips.h"

namespace wareloom {

// The size an imported picture is reduced to, or nothing when it keeps its
// size: with resampling on, a picture wider than high and wider than the
// maximum width becomes that wide; any other picture higher than the maximum
// height becomes that high; the other side follows by the same factor, worked
// out in single precision. No picture is ever enlarged.
std::optional<imaging::Size> ImportedSize(imaging::Size size, bool resample, int max_width, int max_height);

// ImportedSize under the catalog's import settings ("Preferences resample
// imported images" and its two limits).
std::optional<imaging::Size> ImportedSize(imaging::Size size, const Preferences& preferences);

// The picture file at `path` encoded for the "Photo" field under the catalog's
// import settings ("Preferences resample imported images" and its limits,
// "Image Store Quality"); nothing when the file cannot be read as a picture.
std::optional<sql::Blob> ResampleImported(const std::string& path, const Preferences& preferences);

// Stores `photo` as the item's picture in one write: "Image Changed" is set,
// and "Changed" too when the item had no picture before.
void StoreItemPhoto(Catalog& catalog, std::int64_t counter, const sql::Blob& photo);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_IMAGE_IMPORT_H_
