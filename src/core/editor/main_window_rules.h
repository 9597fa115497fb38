// The main window's rules beyond browsing, without widgets: which controls the
// catalog and the current item list enable, what the item tabs show for the
// current row, how an item picture fits its frame, whether a generation runs
// behind its dialog, and what the catalog file dialogs accept.
#ifndef WARELOOM_CORE_EDITOR_MAIN_WINDOW_RULES_H_
#define WARELOOM_CORE_EDITOR_MAIN_WINDOW_RULES_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/catalog.h"

namespace wareloom {

// What the item controls allow, from what the catalog holds and whether the
// current item list has rows.
struct ItemControls {
  // Find Item on the toolbar: the catalog has an item anywhere.
  bool find_item = false;
  // The item selector and tabs with their fields and captions, Delete, the
  // Item menu's entries but Add, Move Item(s) and Scan Item Image: the
  // current list has rows.
  bool item = false;
  // Image placement, until the current item's fields say whether it has a
  // picture: the current list has rows.
  bool image_placement = false;
  // Generate, Preview and Remote Publish, the Category menu's entries but Add,
  // Add Sub Category, Add Item (menu and button) and the category list: the
  // catalog has a category.
  bool catalog = false;
};
ItemControls ItemControlsFor(Catalog& catalog, bool list_has_rows);

// The entries of "Image Placement:", in order.
inline constexpr std::array<std::string_view, 3> kImagePlacements = {"Top", "Right", "Left"};

// What the item tabs show for the current row of the item list.
struct ItemFields {
  std::string price;  // as the item selector shows it
  std::string catalog_number;
  std::optional<double> weight;  // nothing: the box is blank
  std::string short_description;
  std::string description;  // with LF line ends
  bool disabled = false;
  bool label_as_new = false;
  size_t placement = 1;  // in kImagePlacements; "Right" unless the row names another
  int image_quality = 75;
  bool has_picture = false;  // image placement and quality are enabled only then
};
// `row` is null when the list is empty: every field is blank, the placement
// "Right" and the quality 75. A stored placement is matched without regard to
// case; one that is none of kImagePlacements shows "Right".
ItemFields ItemFieldsFor(const Row* row);

// Whether a row of the item list (photos read as their lengths) has a picture.
bool ItemHasPicture(const Row& row);

// A picture's or a frame's size in pixels.
struct PictureSize {
  int width = 0, height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The display modes of Item > Image > Display Mode, as PaintSizeMode stores them.
enum PaintSizeMode { kActualSize = 0, kStretchToFit = 1, kFitSides = 2, kAspectFit = 3 };

// The size an item picture is drawn at in its frame; nothing: as it is.
// Stretch fills the frame; aspect fit makes the picture as large as the frame
// allows; fit sides (also any unknown mode) shrinks only a picture larger than
// the frame, keeping its shape. A side never shrinks below one pixel; an empty
// frame draws nothing (0 by 0).
std::optional<PictureSize> FittedPictureSize(int paint_size_mode, PictureSize picture, PictureSize frame);

// Whether Generate and Preview run behind the generation dialog: only once the
// catalog preferences were set. Before, the command only asks for them.
bool GenerationRunsInDialog(const Preferences& preferences);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_MAIN_WINDOW_RULES_H_
