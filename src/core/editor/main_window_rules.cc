/*
 * Turns catalog counts, one item row and the picture display mode into what the main window
 * enables and shows, without widgets. Each function reads only its arguments and keeps no state
 * between calls; FittedPictureSize sends every scaling mode through one helper, and ItemFieldsFor
 * reuses ItemHasPicture for its picture flag.
 */
#include "core/editor/main_window_rules.h"

#include <algorithm>
#include <cstdint>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "core/editor/browsing.h"

namespace wareloom {

ItemControls ItemControlsFor(Catalog& catalog, bool list_has_rows) {
  ItemControls controls;
  // This counts the whole products table, so Find Item stays enabled while the current list is
  // empty but items exist elsewhere.
  controls.find_item = catalog.Count(kProductsTable) > 0;
  controls.item = list_has_rows;
  controls.image_placement = list_has_rows;
  controls.catalog = catalog.Count(kCategoriesTable) > 0;
  return controls;
}

bool ItemHasPicture(const Row& row) { return row.Int("Photo") > 0; }

ItemFields ItemFieldsFor(const Row* row) {
  ItemFields fields;
  if (row == nullptr) return fields;
  fields.price = SelectorPrice(row->Double("Price"));
  fields.catalog_number = row->Text("Catalog Number");
  fields.weight = row->Double("Weight");
  fields.short_description = row->Text("Short Description");
  fields.description = WithLfLineEnds(row->Text("Description"));
  fields.disabled = row->Bool("Disabled");
  fields.label_as_new = row->Bool("Label As New");
  const std::string placement = row->Text("Image Placement");
  // The entries are distinct, so at most one can match; for example, "left" gives index 2.
  for (size_t i = 0; i < kImagePlacements.size(); ++i) {
    if (EqualsNoCase(placement, kImagePlacements[i])) fields.placement = i;
  }
  fields.image_quality = static_cast<int>(row->Int("Image Quality"));
  fields.has_picture = ItemHasPicture(*row);
  return fields;
}

namespace {

// The picture's size scaled to the frame, keeping its shape or not; the same
// arithmetic the toolkit's own scaling does, so that pictures look as they did.
PictureSize ScaledToFrame(PictureSize picture, PictureSize frame, bool keep_shape) {
  if (frame.width < 1 || frame.height < 1) return {};
  PictureSize size = frame;
  // A picture with a zero side keeps the full frame size, as stretch does.
  if (keep_shape && picture.width != 0 && picture.height != 0) {
    // Example: a 400 by 200 picture in a 300 by 300 frame gives 300*400/200 = 600, which is too
    // wide, so the width branch gives 300 by 150. The 64-bit products keep the multiplication from
    // overflowing int.
    const std::int64_t width_at_frame_height = static_cast<std::int64_t>(frame.height) * picture.width / picture.height;
    if (width_at_frame_height <= frame.width) {
      size = {static_cast<int>(width_at_frame_height), frame.height};
    } else {
      size = {frame.width, static_cast<int>(static_cast<std::int64_t>(frame.width) * picture.height / picture.width)};
    }
  }
  // Integer division can round a thin side to zero: 1000 by 1 into 100 by 100 gives 100 by 0,
  // which is raised to 1 here.
  return {std::max(size.width, 1), std::max(size.height, 1)};
}

}  // namespace

std::optional<PictureSize> FittedPictureSize(int paint_size_mode, PictureSize picture, PictureSize frame) {
  switch (paint_size_mode) {
    case kActualSize:
      return std::nullopt;
    case kStretchToFit:
      return ScaledToFrame(picture, frame, false);
    case kAspectFit:
      return ScaledToFrame(picture, frame, true);
    default:  // fit sides
      if (picture.width > frame.width || picture.height > frame.height) return ScaledToFrame(picture, frame, true);
      return std::nullopt;
  }
}

bool GenerationRunsInDialog(const Preferences& preferences) { return preferences.Bool("Preferences Set"); }

}  // namespace wareloom
