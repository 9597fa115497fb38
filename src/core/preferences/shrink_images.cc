#include "core/preferences/shrink_images.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/catalog/schema.h"
#include "core/editor/edit_result.h"
#include "core/platform/vips.h"

namespace wareloom {

using sql::Value;

namespace {

// A stored photo's size under lowered limits: wider than high and wider than
// the maximum width, it becomes that wide; otherwise, higher than the maximum
// height, that high; the other side follows. Nothing when it already fits.
std::optional<imaging::Size> ShrunkSize(imaging::Size size, int max_width, int max_height) {
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  double factor = 0;
  if (size.width > size.height && size.width > max_width) {
    factor = static_cast<double>(max_width) / size.width;
  } else if (size.height > max_height) {
    factor = static_cast<double>(max_height) / size.height;
  } else {
    return std::nullopt;
  }
  return imaging::Size{std::max(1, static_cast<int>(std::lround(size.width * factor))),
                       std::max(1, static_cast<int>(std::lround(size.height * factor)))};
}

}  // namespace

int ShrinkStoredImages(Catalog& catalog, Ui& ui) {
  imaging::StartImaging();
  const Preferences& preferences = catalog.preferences();
  const int max_width = static_cast<int>(preferences.Int("Preferences import images max width"));
  const int max_height = static_cast<int>(preferences.Int("Preferences import images max height"));
  const int quality = static_cast<int>(preferences.Int("Image Store Quality"));

  // The photos' lengths first, so that the list does not hold every picture.
  std::vector<std::int64_t> with_photo;
  for (const Row& row : catalog.Select(kProductsTable, {}, {}, true)) {
    if (row.Int("Photo") > 0) with_photo.push_back(row.rowid());
  }

  int looked_at = 0;
  const int total = static_cast<int>(with_photo.size());
  for (std::int64_t rowid : with_photo) {
    if (ui.CancelRequested()) return looked_at;
    ++looked_at;
    ui.SetStatus("Checking image " + std::to_string(looked_at) + " of " + std::to_string(total));
    const auto rows = catalog.Select(kProductsTable, {{"Counter", Value(rowid)}});
    if (!rows.empty() && max_width > 0 && max_height > 0) {
      const imaging::Photo photo(rows.front().Get("Photo").AsBlob());
      const auto size = photo.PixelSize();
      // Only photos that are actually made smaller are stored again: encoding
      // an untouched photo once more would only lose quality.
      const auto smaller = size ? ShrunkSize(*size, max_width, max_height) : std::nullopt;
      if (smaller) {
        if (auto encoded = photo.Resampled(*smaller, quality)) {
          catalog.Update(kProductsTable, rowid, {{"Photo", Value(std::move(*encoded))}});
        }
      }
    }
    ui.SetProgress(total == 0 ? 100 : looked_at * 100 / total);
    ui.Yield();
  }
  Tell(ui, "Image convertion complete!", {}, MessageIcon::kInformation);
  return looked_at;
}

}  // namespace wareloom
