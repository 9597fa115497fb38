// A generation run: turns the open catalog and its Preferences record into the
// web catalog tree (storefront, category, sub category and item pages, order
// form pages, images), in generate mode for publishing or in preview mode for a
// look in the browser.
#ifndef WARELOOM_CORE_GENERATOR_GENERATION_H_
#define WARELOOM_CORE_GENERATOR_GENERATION_H_

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/status.h"
#include "core/catalog/catalog.h"
#include "core/generator/generation_options.h"
#include "core/generator/images.h"
#include "core/platform/platform.h"
#include "core/ui/log.h"
#include "core/ui/ui.h"

namespace wareloom {

enum class GenerationMode { kGenerate, kPreview };

// The numbers the run's error prompt and log have always shown for the
// generator's own failures, carried as the Status's system code.
inline constexpr int kFileNotFoundNumber = 53;
inline constexpr int kFileAccessNumber = 75;

// A failure inside the run, shown by the run's error prompt: the cause (whose
// system code is the number shown) and the description.
class GenerationError : public std::runtime_error {
 public:
  GenerationError(Status cause, const std::string& description)
      : std::runtime_error(description), cause_(std::move(cause)) {}
  const Status& cause() const { return cause_; }
  int number() const { return cause_.system_code(); }

 private:
  Status cause_;
};

// What a run needs from the program.
struct GenerationContext {
  Catalog& catalog;
  GenerationOptions options;
  ActivityLog& log;
  Ui& ui;
  GeneratorImages& images;
  const Platform& platform;
  GenerationMode mode = GenerationMode::kGenerate;
  bool autorun = false;
  std::string theme_directory;        // with a final "/"
  std::string script_directory = {};  // the order script templates, with a final "/"
  int current_year = 2000;
};

// How a run ended.
struct GenerationResult {
  bool cancelled = false;    // by the user, by No at the error prompt, or by the scripts
  bool ended_early = false;  // a directory, template or server setting stopped it
  int errors = 0;            // failures answered at the error prompt
  int problems = 0;          // errors logged (a photo that cannot be read, a missing template)
  int pages = 0;             // pages made, written or found unchanged
  int pages_written = 0;     // of them, the pages whose file was (re)written
  double seconds = 0;        // how long the run took
  // A run that went through to its end (with or without logged errors).
  bool finished() const { return !cancelled && !ended_early; }
  bool ok() const { return !cancelled && !ended_early && errors == 0 && problems == 0; }
};

// The run state, handed to every page builder.
class GenerationRun {
 public:
  explicit GenerationRun(const GenerationContext& context);

  // The run's steps in order.
  GenerationResult Run();

  // --- what the page builders and the image work read ---
  Catalog& catalog() { return context_.catalog; }
  const Preferences& prefs() { return context_.catalog.preferences(); }
  ActivityLog& log() { return context_.log; }
  Ui& ui() { return context_.ui; }
  const Platform& platform() const { return context_.platform; }
  FileSystem& files() const { return *context_.platform.files; }
  const GenerationOptions& options() const { return context_.options; }
  bool preview() const { return context_.mode == GenerationMode::kPreview; }
  bool autorun() const { return context_.autorun; }
  // Generate mode with ordering on: links go through the order script.
  bool ordering() const { return ordering_; }
  bool order_enabled() const { return order_enabled_; }

  const std::string& page_extension() const { return page_extension_; }
  const std::string& catalog_directory() const { return catalog_directory_; }
  const std::string& images_directory() const { return images_directory_; }
  const std::string& items_directory() const { return items_directory_; }
  const std::string& theme_directory() const { return context_.theme_directory; }
  const std::string& catalog_web_path() const { return catalog_web_path_; }
  const std::string& margin_attributes() const { return margin_attributes_; }
  GeneratorImages& images() { return context_.images; }
  const std::string& script_directory() const { return context_.script_directory; }
  int current_year() const { return context_.current_year; }
  int thumbnail_max_width() const { return thumbnail_max_width_; }
  int thumbnail_max_height() const { return thumbnail_max_height_; }
  int image_max_width() const { return image_max_width_; }
  int image_max_height() const { return image_max_height_; }

  // Logs (errors only) a failure the run goes on after, or ends with: every
  // such line counts against the run's result, so that an unattended run
  // that logged an error never reports success.
  void LogError(std::string_view text);

  // Tests the cancel flag, reading the Cancel button.
  bool cancelled();
  void Cancel() { cancelled_ = true; }

  // The progress window.
  int progress_count = 0;
  int progress_total = 0;
  std::string status;
  void ShowProgress();

  // Writes a page: the text and one CR LF, through a temporary file; a file
  // that already holds exactly that is left alone, so its date stays. Throws
  // GenerationError.
  void WritePage(const std::string& path, const std::string& text);
  // A page kept as it is without being made again (an unchanged item's).
  void CountUnchangedPage() { ++pages_; }

 private:
  GenerationResult RunSteps();
  // Steps 1 to 10; false when the run ends there.
  bool Prepare();
  bool MakeDirectories();
  bool CheckTemplates();
  // Runs one step under the error prompt; false when the run must end.
  bool Guarded(const std::function<void()>& step);
  // Tells the user and ends the run.
  void EndWith(const std::string& text, const std::string& title);

  GenerationContext context_;
  bool ordering_ = false;
  bool order_enabled_ = false;
  bool cancelled_ = false;
  bool stopped_ = false;  // No at the error prompt
  bool ended_early_ = false;
  int errors_ = 0;
  int problems_ = 0;
  int pages_ = 0;
  int pages_written_ = 0;
  std::string page_extension_;
  std::string catalog_directory_;
  std::string images_directory_;
  std::string items_directory_;
  std::string catalog_web_path_;
  std::string margin_attributes_;
  int thumbnail_max_width_ = 0;
  int thumbnail_max_height_ = 0;
  int image_max_width_ = 0;
  int image_max_height_ = 0;
};

// The item order of the main window's item list: "Product Name", "Price",
// "Catalog Number" or "Counter" for the sort choice 1 to 4 ("Product Name" for
// anything else).
std::string_view ItemOrderField(int order_by);

// The line that says a generation finished, in the status bar and the log:
// "Generated N pages (M written, the rest unchanged) in X s".
std::string GenerationCompletionText(const GenerationResult& result);

// The text of the notice after a preview.
std::string PreviewNoticeText(std::string_view html_file);

// Removes a preview when its window closes: puts the saved storefront page
// back and deletes every "~" page and the search results placeholder.
void RemovePreview(FileSystem& files, std::string_view html_file);

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_GENERATION_H_
