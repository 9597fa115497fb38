/*
 * Works out the reduced size of imported pictures, re-encodes picture files for the "Photo" field,
 * and writes a photo into an item's row. The Preferences overload feeds the setting values to the
 * core ImportedSize, which ResampleImported and the scanning code use.
 */
#include "core/editor/image_import.h"

#include <cmath>

#include "core/catalog/schema.h"

namespace wareloom {

// Only the longer side is tested: a landscape picture against max_width, a portrait or square one
// against max_height. 4000x3000 with limits 800x600 gives factor 0.2 and 800x600. 5000x2 gives
// 800x1, because the lift to 1 keeps a side from rounding down to 0.
std::optional<imaging::Size> ImportedSize(imaging::Size size, bool resample, int max_width, int max_height) {
  if (!resample || size.width <= 0 || size.height <= 0) return std::nullopt;
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  if (size.width > size.height) {
    if (size.width <= max_width) return std::nullopt;
    const float factor = static_cast<float>(max_width) / w;
    return imaging::Size{max_width, std::max(1, static_cast<int>(std::lround(h * factor)))};
  }
  if (size.height <= max_height) return std::nullopt;
  const float factor = static_cast<float>(max_height) / h;
  return imaging::Size{std::max(1, static_cast<int>(std::lround(w * factor))), max_height};
}

std::optional<imaging::Size> ImportedSize(imaging::Size size, const Preferences& preferences) {
  return ImportedSize(size, preferences.Bool("Preferences resample imported images"),
                      static_cast<int>(preferences.Int("Preferences import images max width")),
                      static_cast<int>(preferences.Int("Preferences import images max height")));
}

std::optional<sql::Blob> ResampleImported(const std::string& path, const Preferences& preferences) {
  const auto size = imaging::Photo::FileSize(path);
  // The file's pixel size is read first, so an unreadable file stops here without encoding.
  if (!size) return std::nullopt;
  return imaging::Photo::EncodeFile(path, static_cast<int>(preferences.Int("Image Store Quality")),
                                    ImportedSize(*size, preferences));
}

void StoreItemPhoto(Catalog& catalog, std::int64_t counter, const sql::Blob& photo) {
  const auto rows = catalog.Select(kProductsTable, {{"Counter", sql::Value(counter)}}, {}, true);
  // When no row has this Counter, nothing is written and nothing is reported.
  if (rows.empty()) return;
  std::vector<FieldValue> values = {{"Photo", sql::Value(photo)}, {"Image Changed", sql::Value(true)}};
  if (rows.front().Int("Photo") <= 0) values.push_back({"Changed", sql::Value(true)});
  catalog.Update(kProductsTable, rows.front().rowid(), values);
}

}  // namespace wareloom
