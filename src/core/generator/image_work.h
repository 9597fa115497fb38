// The image work of generation: item thumbnails and item images made from the
// stored photos with libvips, the branding icon and theme graphics kept up to
// date in the images directory, and the removal of pages and images that no
// enabled row needs any more.
#ifndef WARELOOM_CORE_GENERATOR_IMAGE_WORK_H_
#define WARELOOM_CORE_GENERATOR_IMAGE_WORK_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/generator/images.h"
#include "core/platform/files.h"
#include "core/platform/platform.h"
#include "core/platform/process.h"
#include "core/platform/vips.h"
#include "core/ui/log.h"

namespace wareloom {

// The size an item's picture is given: limited by the maximum width when it is
// wider than high, by the maximum height otherwise, both sides scaled by the
// same factor; a picture within its limit keeps its size.
imaging::Size ScaledToLimit(imaging::Size original, int max_width, int max_height);

// True when both files exist, have the same length above 0 and the same bytes.
// A read failure is told to `log_error` (as the line for the log) and counts
// as different.
bool FilesAreIdentical(FileSystem& files, const std::string& a, const std::string& b,
                       const std::function<void(const std::string&)>& log_error);

// What one item's photo gives: its two JPEG files' bytes, made together from
// one decode (shrinking while it loads). Nothing where a picture was not asked
// for; `readable` false when the photo cannot be decoded.
struct ItemPictures {
  bool readable = false;
  std::optional<std::string> thumbnail;
  std::optional<std::string> item_image;
};

struct ItemPictureJob {
  sql::Blob photo;
  bool thumbnail = false;
  bool item_image = false;
  bool resample = true;
  int thumbnail_max_width = 0, thumbnail_max_height = 0;
  int image_max_width = 0, image_max_height = 0;
  int quality = 75;
};
ItemPictures MakeItemPictures(const ItemPictureJob& job);

// The helper program beside the running one ("wareloom-pictures"); empty when
// there is none.
std::string PictureHelperPath(FileSystem& files, ProcessLauncher& launcher);

class ImageWork : public GeneratorImages {
 public:
  // `program_directory` holds the branding icon's source "loomlogo.dat".
  // Item pictures are made ahead of the run, which still takes them, and
  // logs, in its own order: with the helper program `helper`, by one helper
  // process per core; without one, by a single worker thread, libvips using
  // every core inside each picture. (Several threads making pictures at once
  // crash in the vector code generator libvips relies on, orc 0.4.33.) The
  // helpers are started through `launcher`; a helper that cannot be started,
  // or goes away, leaves its pictures to this process.
  ImageWork(ProcessLauncher& launcher, std::string program_directory, std::string helper);
  // With the platform's helper program and launcher.
  ImageWork(const Platform& platform, std::string program_directory);
  ~ImageWork() override;

  void Prepare(GenerationRun& run, const std::vector<Row>& items) override;
  bool MakeThumbnail(GenerationRun& run, const Row& item) override;
  bool MakeItemImage(GenerationRun& run, const Row& item) override;
  void RefreshBrandingIcon(GenerationRun& run) override;
  void RefreshThemeGraphics(GenerationRun& run) override;
  void CleanUpOldFiles(GenerationRun& run) override;
  void DiscardChanges() override;

 private:
  struct Pending;
  class Pool;

  // The pictures of `item` (its thumbnail, or with `item_image` its item
  // image, which comes last), from the work begun ahead or made now; nothing
  // after telling the log once when its photo cannot be read.
  std::optional<ItemPictures> Take(GenerationRun& run, const Row& item, bool item_image);
  ItemPictureJob JobFor(GenerationRun& run, std::int64_t counter, bool thumbnail, bool item_image);
  // Starts waiting items while fewer than two per worker are under way.
  void Pump(GenerationRun& run);

  std::string program_directory_;
  std::unique_ptr<Pool> pool_;
  std::unique_ptr<Pending> pending_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_IMAGE_WORK_H_
