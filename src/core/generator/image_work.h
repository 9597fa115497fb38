// The image work of generation: item thumbnails and item images made from the
// stored photos with libvips, the branding icon and theme graphics kept up to
// date in the images directory, and the removal of pages and images that no
// enabled row needs any more.
#ifndef WARELOOM_CORE_GENERATOR_IMAGE_WORK_H_
#define WARELOOM_CORE_GENERATOR_IMAGE_WORK_H_

#include <cstdint>
#include <optional>
#include <string>

#include "core/generator/images.h"
#include "core/platform/vips.h"
#include "core/shell/log.h"

namespace wareloom {

// The size an item's picture is given: limited by the maximum width when it is
// wider than high, by the maximum height otherwise, both sides scaled by the
// same factor; a picture within its limit keeps its size.
imaging::Size ScaledToLimit(imaging::Size original, int max_width, int max_height);

// True when both files exist, have the same length above 0 and the same bytes.
// A read failure is logged and counts as different.
bool FilesAreIdentical(const std::string& a, const std::string& b, ActivityLog& log);

class ImageWork : public GeneratorImages {
 public:
  // `program_directory` holds the branding icon's source "loomlogo.dat".
  explicit ImageWork(std::string program_directory) : program_directory_(std::move(program_directory)) {}

  bool MakeThumbnail(GenerationRun& run, const Row& item) override;
  bool MakeItemImage(GenerationRun& run, const Row& item) override;
  void RefreshBrandingIcon(GenerationRun& run) override;
  void RefreshThemeGraphics(GenerationRun& run) override;
  void CleanUpOldFiles(GenerationRun& run) override;
  void DiscardChanges() override {
    decoded_.reset();
    failed_ = 0;
  }

 private:
  // The item's picture at its item image size (or whole when item images are
  // not resampled), decoded once for its thumbnail and its item image.
  struct Decoded {
    std::int64_t counter = 0;
    imaging::Size original;
    imaging::Picture item_image;
  };
  const Decoded* Decode(GenerationRun& run, const Row& item);

  std::string program_directory_;
  std::optional<Decoded> decoded_;
  std::int64_t failed_ = 0;  // the item whose photo could not be read
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_IMAGE_WORK_H_
