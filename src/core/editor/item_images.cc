/*
 * Runs the editor's commands on the current item's picture: importing a file or raw bytes,
 * deleting, exporting as JPEG, and building the image-properties texts. Each command starts from
 * CurrentItem, which finds the products row whose Counter is state.item_counter, and does nothing
 * when there is none. Imports go through StoreImported, which re-encodes under the catalog's
 * settings and stores with StoreItemPhoto. Each import failure is shown through LoadError with an
 * imaging code.
 */
#include "core/editor/item_images.h"

#include <optional>
#include <variant>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "core/editor/image_acquire.h"
#include "core/editor/image_import.h"
#include "core/editor/imaging_errors.h"
#include "core/platform/files.h"
#include "core/platform/vips.h"

namespace wareloom {

namespace {

using sql::Value;

// Picture files larger than this are not read into memory.
constexpr std::uintmax_t kMaxImportFileBytes = 256u * 1024 * 1024;

// Imaging codes of the ways an import fails.
constexpr int kErrorReadingFile = 20007;
constexpr int kInvalidFileFormat = 20009;
constexpr int kFileNotFound = 20010;
constexpr int kInvalidWidthHeight = 20011;
constexpr int kNotAbleToOpenFile = 20014;

// A counter of 0 means no item is shown. The last Select argument is the negation of with_photo,
// and the callers that read the "Photo" blob pass true.
std::optional<Row> CurrentItem(Catalog& catalog, const BrowsingState& state, bool with_photo) {
  if (state.item_counter == 0) return std::nullopt;
  auto rows = catalog.Select(kProductsTable, {{"Counter", Value(state.item_counter)}}, {}, !with_photo);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// Digits with a comma between each group of three, as "###,##0" writes them.
std::string WithThousands(const std::string& digits) {
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Shows, for example, "AddDeleteImage Error: '20010' - File not found." titled "Load Error", then
// returns an empty result.
EditResult LoadError(Ui& ui, int code) {
  Tell(ui, "AddDeleteImage Error: '" + std::to_string(code) + "' - " + ImagingErrorText(code) + ".", "Load Error");
  return {};
}

EditResult StoreImported(Catalog& catalog, Ui& ui, const BrowsingState& state, const sql::Blob& bytes) {
  Preferences& preferences = catalog.preferences();
  const auto imported = imaging::Photo::Import(bytes, static_cast<int>(preferences.Int("Image Store Quality")),
                                               [&](imaging::Size size) { return ImportedSize(size, preferences); });
  if (const auto* failure = std::get_if<imaging::Photo::ImportFailure>(&imported)) {
    // Each failure kind maps to one code: not a picture gives 20009, damaged gives 20007, and too
    // large gives 20011.
    switch (*failure) {
      case imaging::Photo::ImportFailure::kNotAPicture:
        return LoadError(ui, kInvalidFileFormat);
      case imaging::Photo::ImportFailure::kDamaged:
        return LoadError(ui, kErrorReadingFile);
      case imaging::Photo::ImportFailure::kTooLarge:
        return LoadError(ui, kInvalidWidthHeight);
    }
  }
  StoreItemPhoto(catalog, state.item_counter, std::get<sql::Blob>(imported));
  return {.refresh_item_details = true};
}

}  // namespace

bool CurrentItemHasImage(Catalog& catalog, const BrowsingState& state) {
  const auto item = CurrentItem(catalog, state, false);
  return item && item->Int("Photo") > 0;
}

bool ConfirmReplaceImage(Catalog& catalog, Ui& ui, const BrowsingState& state) {
  const auto question = ReplaceImageQuestion(catalog, state.item_counter);
  return !question || ui.Ask(*question) == Answer::kYes;
}

// Checks run in this order: an item exists, the path is a regular file (else 20010), its length is
// at most 256 MiB (else 20011), and it can be read (else 20014). A length that cannot be found
// skips the size check.
EditResult ImportItemImage(FileSystem& files, Catalog& catalog, Ui& ui, const BrowsingState& state,
                           const std::string& path) {
  if (!CurrentItem(catalog, state, false)) return {};
  if (!files.IsRegularFile(path)) return LoadError(ui, kFileNotFound);
  const auto length = files.FileLength(path);
  if (length && *length > kMaxImportFileBytes) return LoadError(ui, kInvalidWidthHeight);
  const auto content = files.ReadFile(path);
  if (!content) return LoadError(ui, kNotAbleToOpenFile);
  return StoreImported(catalog, ui, state, sql::Blob(content->begin(), content->end()));
}

EditResult ImportItemImageBytes(Catalog& catalog, Ui& ui, const BrowsingState& state, const sql::Blob& bytes) {
  if (!CurrentItem(catalog, state, false)) return {};
  return StoreImported(catalog, ui, state, bytes);
}

EditResult DeleteItemImage(Catalog& catalog, Ui& ui, const BrowsingState& state) {
  const auto item = CurrentItem(catalog, state, false);
  // Without a picture there is nothing to confirm or delete.
  if (!item || item->Int("Photo") <= 0) return {};
  if (!ConfirmDelete(ui,
                     "You are about to permanently delete any image data for this record, are you sure you want to "
                     "do this?",
                     "Delete Record?")) {
    return {};
  }
  // Clears "Photo" and sets both flags in one update, unlike StoreItemPhoto, which sets "Changed"
  // only for a first picture.
  catalog.Update(kProductsTable, item->rowid(),
                 {{"Photo", Value(nullptr)}, {"Image Changed", Value(true)}, {"Changed", Value(true)}});
  return {.refresh_item_details = true};
}

std::string ExportImageName(std::int64_t counter) { return "item" + std::to_string(counter) + ".jpg"; }

// Returns true only when the picture was written. A blank path, no "Photo" blob or a declined
// overwrite returns false with nothing written.
bool ExportItemImage(FileSystem& files, Catalog& catalog, Ui& ui, const BrowsingState& state, const std::string& path) {
  if (Trim(path).empty()) return false;
  const auto item = CurrentItem(catalog, state, true);
  if (!item || !item->Get("Photo").is_blob()) return false;
  if (files.IsRegularFile(path) &&
      ui.Ask({.text = "That file already exists, would you like to overwrite the existing file?",
              .title = "Overwrite File?",
              .icon = MessageIcon::kCritical,
              .buttons = MessageButtons::kYesNo,
              .default_answer = Answer::kNo}) != Answer::kYes) {
    return false;
  }
  const auto picture = imaging::Photo(item->Get("Photo").AsBlob()).Decode();
  // The JPEG quality is the item's own "Image Quality"; a picture that cannot be decoded or cannot
  // be saved gets the same warning.
  if (picture && picture->SaveJpeg(files, path, static_cast<int>(item->Int("Image Quality")))) return true;
  ui.Ask({.text = "The picture could not be written to " + path +
                  ". Check that the folder exists and that you may "
                  "write there, then try again.",
          .title = "Export Image",
          .icon = MessageIcon::kWarning});
  return false;
}

// Adds ".jpg" only when the trimmed path is non-empty, does not end in "/", and its file name has
// no extension. "pics/cat" gives "pics/cat.jpg", while "pics/cat.png" stays as it is.
std::string ExportImagePath(std::string_view chosen) {
  std::string path = Trim(chosen);
  if (!path.empty() && path.back() != '/' && FileExtension(FileNamePart(path)).empty()) path += ".jpg";
  return path;
}

std::string ImageSizeText(std::int64_t bytes) {
  const std::string blanks(7, ' ');
  if (bytes > 1000) {
    // Hundredths of a kilobyte, rounded half up in whole numbers (1,005 bytes are 1.01 KB).
    const std::int64_t hundredths = (bytes + 5) / 10;
    // The remainder is padded to two digits: 1,040 bytes give 104 hundredths and "1.04 KB".
    const std::string cents = std::to_string(hundredths % 100);
    return blanks + WithThousands(std::to_string(hundredths / 100)) + "." + (cents.size() < 2 ? "0" : "") + cents +
           " KB";
  }
  return blanks + WithThousands(std::to_string(bytes)) + " bytes";
}

// With has_items false, only "stored" is filled. An empty or missing blob gives "No Image
// Defined", and a blob whose pixel size cannot be read leaves width and height as ImageProperties
// starts them.
ImageProperties ImagePropertiesFor(FileSystem& files, Catalog& catalog, const BrowsingState& state, bool has_items,
                                   const std::string& program_directory) {
  if (!has_items) return {.stored = "No Item Displayed"};
  ImageProperties properties;
  const auto item = CurrentItem(catalog, state, true);
  const Value photo = item ? item->Get("Photo") : Value();
  if (!photo.is_blob() || photo.AsBlob().empty()) {
    properties.stored = "No Image Defined";
  } else {
    properties.stored = ImageSizeText(static_cast<std::int64_t>(photo.AsBlob().size()));
    if (const auto size = imaging::Photo(photo.AsBlob()).PixelSize()) {
      properties.width = std::string(7, ' ') + std::to_string(size->width) + " pixels";
      properties.height = std::string(7, ' ') + std::to_string(size->height) + " pixels";
    }
  }
  // The exported files are looked for in an "images/" folder beside the "HTML File", or under
  // "html/images/" in the program directory when that setting is blank.
  const std::string html_file = Trim(catalog.preferences().Text("HTML File"));
  const std::string images = (html_file.empty() ? WithTrailingSlash(program_directory) + "html/"
                                                : WithTrailingSlash(DirectoryPart(html_file))) +
                             "images/";
  const std::string counter = std::to_string(state.item_counter);
  const auto saved = files.FileLength(images + "item" + counter + ".jpg");
  const auto thumbnail = files.FileLength(images + "sm-item" + counter + ".jpg");
  // A file whose length cannot be read counts as not found.
  properties.saved = saved ? ImageSizeText(static_cast<std::int64_t>(*saved)) : "No Image Found";
  properties.thumbnail = thumbnail ? ImageSizeText(static_cast<std::int64_t>(*thumbnail)) : "No Thumbnail Found";
  return properties;
}

}  // namespace wareloom
