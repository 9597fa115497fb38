// The image work of a generation run: item thumbnails and item images, the
// branding icon, the theme graphics and the removal of stale files. The
// generator calls it at the points its pages need the files.
#ifndef WARELOOM_CORE_GENERATOR_IMAGES_H_
#define WARELOOM_CORE_GENERATOR_IMAGES_H_

#include <vector>

namespace wareloom {

class GenerationRun;
class Row;

class GeneratorImages {
 public:
  virtual ~GeneratorImages() = default;

  // Told the items of a list before the list asks for their images, so that
  // the work can begin ahead (rows read without their photos).
  virtual void Prepare(GenerationRun& run, const std::vector<Row>& items) {
    (void)run;
    (void)items;
  }

  // Makes the thumbnail "sm-item<counter>.jpg" of the item in `item` (read
  // without its photo). True when the file was made.
  virtual bool MakeThumbnail(GenerationRun& run, const Row& item) = 0;

  // Makes the item image "item<counter>.jpg". True when the file was made; only
  // then is the item's "Image Changed" cleared.
  virtual bool MakeItemImage(GenerationRun& run, const Row& item) = 0;

  // Copies the branding icon and the theme graphics into the images directory
  // where they are missing or differ.
  virtual void RefreshBrandingIcon(GenerationRun& run) = 0;
  virtual void RefreshThemeGraphics(GenerationRun& run) = 0;

  // Removes the pages and images of disabled or deleted rows.
  virtual void CleanUpOldFiles(GenerationRun& run) = 0;

  // Forgets work in progress after a cancel.
  virtual void DiscardChanges() {}
};

// Makes no image files at all: item pages go without their pictures.
class NoGeneratorImages : public GeneratorImages {
 public:
  bool MakeThumbnail(GenerationRun&, const Row&) override { return false; }
  bool MakeItemImage(GenerationRun&, const Row&) override { return false; }
  void RefreshBrandingIcon(GenerationRun&) override {}
  void RefreshThemeGraphics(GenerationRun&) override {}
  void CleanUpOldFiles(GenerationRun&) override {}
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_IMAGES_H_
