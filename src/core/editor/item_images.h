// The item picture commands of the Image menu (import from a file, a drop or
// the clipboard, delete, export) and what the Image Properties window shows.
#ifndef WARELOOM_CORE_EDITOR_ITEM_IMAGES_H_
#define WARELOOM_CORE_EDITOR_ITEM_IMAGES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/platform/files.h"
#include "core/ui/ui.h"

namespace wareloom {

// Whether the current item has a picture.
bool CurrentItemHasImage(Catalog& catalog, const BrowsingState& state);

// When the current item has a picture, asks "Replace Image?" (No is the
// default). True to go on.
bool ConfirmReplaceImage(Catalog& catalog, Ui& ui, const BrowsingState& state);

// Stores the picture file at `path` as the current item's picture, resampled
// under the catalog's import settings. A file that cannot be taken in shows
// "Load Error" and leaves the stored picture exactly as it was. Asks nothing
// else: the replace question comes before the file is chosen.
EditResult ImportItemImage(FileSystem& files, Catalog& catalog, Ui& ui, const BrowsingState& state,
                           const std::string& path);

// The same for a picture given as the bytes of an image file (the clipboard).
EditResult ImportItemImageBytes(Catalog& catalog, Ui& ui, const BrowsingState& state, const sql::Blob& bytes);

// After "Delete Record?" answered Yes, removes the current item's picture and
// marks the item for its page and pictures to be written anew.
EditResult DeleteItemImage(Catalog& catalog, Ui& ui, const BrowsingState& state);

// The file name "Export Image..." proposes: "item" + Counter + ".jpg".
std::string ExportImageName(std::int64_t counter);

// The file "Export Image..." writes: a name typed without an extension gets
// ".jpg", since a picture without one opens nowhere.
std::string ExportImagePath(std::string_view chosen);

// Saves the current item's picture at `path` as JPEG with the item's "Image
// Quality", after "Overwrite File?" when the file exists (No stops). False when
// nothing was written; a file that could not be written is told.
bool ExportItemImage(FileSystem& files, Catalog& catalog, Ui& ui, const BrowsingState& state, const std::string& path);

// A byte count as the Image Properties window shows it: seven blanks, then
// "1,000 bytes" up to 1000 bytes, "1.00 KB" above (thousands of bytes).
std::string ImageSizeText(std::int64_t bytes);

// The lines of the Image Properties window's three frames.
struct ImageProperties {
  std::string stored;  // the photo's size, "No Item Displayed" or "No Image Defined"
  std::string width, height;
  std::string saved;      // the generated picture's size, or "No Image Found"
  std::string thumbnail;  // the generated thumbnail's size, or "No Thumbnail Found"
};

// What the window shows for the current item. `has_items` is false when the
// item list is empty. The generated pictures are looked for in the catalog
// directory's "images", or in "html/images" of `program_directory` when the
// catalog has no storefront file.
ImageProperties ImagePropertiesFor(FileSystem& files, Catalog& catalog, const BrowsingState& state, bool has_items,
                                   const std::string& program_directory);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_ITEM_IMAGES_H_
