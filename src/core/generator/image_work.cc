/*
 * Makes and refreshes the images of a generation run: the thumbnail and item image JPEGs built
 * from each product's stored photo, the theme graphics and branding icon copied into the images
 * directory, and the removal of generated pages and images whose record is gone or disabled.
 * Prepare queues the items whose pictures are outdated, Pump keeps a bounded number of them
 * submitted to the Pool, and MakeThumbnail and MakeItemImage each Take an item's result by waiting
 * on its future. Pool workers hand jobs to a helper process of their own or, with no helper, make
 * them in this process one at a time. The Pending queue lasts across calls until DiscardChanges
 * clears it.
 */
#include "core/generator/image_work.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/generator/generation.h"
#include "core/generator/page_parts.h"
#include "core/generator/picture_helpers.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

using sql::Value;

// Every thumbnail uses this JPEG quality; only the item image uses the item's own Image Quality,
// carried in job.quality.
constexpr int kThumbnailQuality = 64;

// The theme graphics in the order they are refreshed.
constexpr Field kGraphicFields[] = {
    "Images Store Front Header",
    "Images Store Front Background",
    "Images Category Header",
    "Images Category Background",
    "Images Sub Category Header",
    "Images Sub Category Background",
    "Images Product Header",
    "Images Product Background",
    "Images Product New",
    "Images Add Cart",
    "Images Add To Cart Large",
    "Images View Cart",
    "Images Return To Store Front",
    "Images Check Out",
    "Images GoTop",
};

// True when `source` is newer than `copy` or their sizes differ.
bool DatesOrSizesDiffer(FileSystem& files, const std::string& source, const std::string& copy) {
  // A file that cannot be looked at counts as older than any other.
  constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();
  // A length that fails on one side only counts as a difference, and one that fails on both sides
  // counts as equal. A date that cannot be read becomes kNever, so a source whose date cannot be
  // read is never newer. A source modified after its copy is a difference even at the same size.
  const auto length_source = files.FileLength(source);
  const auto length_copy = files.FileLength(copy);
  return files.ModifiedNanoseconds(source).value_or(kNever) > files.ModifiedNanoseconds(copy).value_or(kNever) ||
         length_source.ok() != length_copy.ok() || (length_source.ok() && *length_source != *length_copy);
}

// Shows an OK-only warning and waits for it; callers skip it in autorun.
void Warn(GenerationRun& run, const std::string& text, const std::string& title) {
  run.ui().Ask({text, title, MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
}

// The counter in a generated file name: `prefix`, decimal digits, `suffix`,
// nothing else. Names of any other shape are not ours and are never touched.
std::optional<std::int64_t> GeneratedCounter(const std::string& name, std::string_view prefix,
                                             std::string_view suffix) {
  // At least one character must lie between prefix and suffix: with "item" and ".htm",
  // "item12.htm" gives 12, while "item.htm", "itemx.htm" and "sm-item12.htm" give nothing.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return std::nullopt;
  }
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // At most 18 digits, so std::stoll cannot overflow (the int64 maximum has 19 digits); leading
  // zeros pass, so "item007.htm" gives 7.
  if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(digits);
}

}  // namespace

// The longer side decides: width when strictly wider, otherwise height, so a square goes by
// max_height. Example: 1600x1200 with limits 400x300 has factor 0.25 and gives 400x300; 900x1200
// with max_height 300 gives 225x300.
imaging::Size ScaledToLimit(imaging::Size original, int max_width, int max_height) {
  double factor = 1;
  if (original.width > original.height) {
    if (original.width > max_width) factor = static_cast<double>(max_width) / original.width;
  } else if (original.height > max_height) {
    factor = static_cast<double>(max_height) / original.height;
  }
  // A factor of 1 or more means no shrinking is needed; a zero or negative limit also gives a
  // factor of 0 or less, and both keep the original. The std::max(1, ...) keeps a thin side from
  // rounding to zero: 4000x2 scaled to width 400 gives 400x1.
  if (factor >= 1 || factor <= 0) return original;
  return {std::max(1, static_cast<int>(std::lround(original.width * factor))),
          std::max(1, static_cast<int>(std::lround(original.height * factor)))};
}

// Compares by length first; a length that cannot be read, unequal lengths or an empty file give
// false without reading. Otherwise both files are read whole, and a failed or short read is logged
// through log_error and also gives false.
bool FilesAreIdentical(FileSystem& files, const std::string& a, const std::string& b,
                       const std::function<void(const std::string&)>& log_error) {
  const auto length_a = files.FileLength(a);
  const auto length_b = files.FileLength(b);
  if (!length_a || !length_b || *length_a != *length_b || *length_a == 0) return false;
  // Theme graphics and branding icons are small: compared whole.
  const auto content_a = files.ReadFile(a);
  const auto content_b = files.ReadFile(b);
  if (!content_a || !content_b || content_a->size() != *length_a || content_b->size() != *length_b) {
    log_error("Error byte comparing files " + a + " to " + b);
    return false;
  }
  return *content_a == *content_b;
}

// An unreadable size or a failed decode returns pictures with readable false and nothing else.
// With resampling on, the photo is decoded straight to the item image limit; otherwise it is
// decoded at full size. The thumbnail reuses that picture when the sizes match, shrinks it when it
// fits, and otherwise decodes the photo again at thumbnail size; if that decode fails the
// thumbnail stays empty while readable is true.
ItemPictures MakeItemPictures(const ItemPictureJob& job) {
  ItemPictures pictures;
  const imaging::Photo photo(job.photo);
  const auto original = photo.PixelSize();
  if (!original) return pictures;
  const auto picture = job.resample
                           ? photo.DecodeTo(ScaledToLimit(*original, job.image_max_width, job.image_max_height))
                           : photo.Decode();
  if (!picture) return pictures;
  pictures.readable = true;
  if (job.item_image) pictures.item_image = picture->EncodeJpeg(job.quality);
  if (job.thumbnail) {
    const imaging::Size size = ScaledToLimit(*original, job.thumbnail_max_width, job.thumbnail_max_height);
    const imaging::Size available = picture->size();
    if (size == available) {
      pictures.thumbnail = picture->EncodeJpeg(kThumbnailQuality);
    } else if (size.width <= available.width && size.height <= available.height) {
      pictures.thumbnail = picture->Resized(size).EncodeJpeg(kThumbnailQuality);
    } else if (const auto larger = photo.DecodeTo(size)) {  // a thumbnail larger than the item image
      pictures.thumbnail = larger->EncodeJpeg(kThumbnailQuality);
    }
  }
  return pictures;
}

// Worker threads that make item pictures; a task left when the pool goes is
// dropped. With a helper program each worker hands its pictures to a helper
// process of its own; without one a single worker makes them in this process.
class ImageWork::Pool {
 public:
  // With more than one worker, each worker's helper is started single-threaded, so the workers,
  // not the helpers, spread the load.
  Pool(int workers, std::string helper, ProcessLauncher& launcher) : helper_(std::move(helper)), launcher_(launcher) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, workers] { Work(workers > 1); });
  }
  // stop_ ends the workers at their next check even with tasks still queued; those tasks' promises
  // are destroyed unfulfilled, so a get() on their futures throws std::future_error.
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  size_t size() const { return threads_.size(); }

  // Tasks are taken first in, first out. The future is shared so that Take can read one result
  // twice: once for the thumbnail and again for the item image.
  std::shared_future<ItemPictures> Submit(ItemPictureJob job) {
    Task task{std::move(job), {}};
    auto future = task.promise.get_future().share();
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return future;
  }

 private:
  struct Task {
    ItemPictureJob job;
    std::promise<ItemPictures> promise;
  };

  // Each worker owns at most one helper for its whole life, and the helper goes when the worker
  // returns.
  void Work(bool single_threaded_helpers) {
    std::unique_ptr<PictureHelper> helper;
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups, and stop_ is tested before a task is taken, so
        // stopping wins over queued work.
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (stop_) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task.promise.set_value(Make(task.job, helper, single_threaded_helpers));
    }
  }

  // A helper whose Make returns nothing is reset and started once more for the same job. When a
  // helper cannot be started, or both attempts fail, the job falls back to in-process work.
  ItemPictures Make(const ItemPictureJob& job, std::unique_ptr<PictureHelper>& helper, bool single_threaded) {
    if (!helper_.empty()) {
      // A helper that went away is started again once for the job.
      for (int attempt = 0; attempt < 2; ++attempt) {
        if (!helper) helper = PictureHelper::Start(launcher_, helper_, single_threaded);
        if (!helper) break;
        if (auto pictures = helper->Make(job)) return *pictures;
        helper.reset();
      }
    }
    // In this process, one picture at a time.
    static std::mutex in_process;
    std::lock_guard lock(in_process);
    return MakeItemPictures(job);
  }

  std::string helper_;
  ProcessLauncher& launcher_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool stop_ = false;
};

// The items whose pictures are asked for, in the run's order.
struct ImageWork::Pending {
  // An item that is queued but not yet submitted, with the pictures it needs.
  struct Waiting {
    std::int64_t counter;
    bool thumbnail;
    bool item_image;
  };
  // A submitted item; item_image keeps the entry alive until the item image has been taken as
  // well.
  struct Started {
    bool item_image = false;
    std::shared_future<ItemPictures> future;
  };
  std::deque<Waiting> waiting;
  std::map<std::int64_t, Started> started;
  // A thumbnail and then an item image of the same unreadable item log one error, not two.
  std::int64_t failed = 0;  // the last item whose photo could not be read, told once
};

ImageWork::ImageWork(const Platform& platform, std::string program_directory)
    : ImageWork(*platform.launcher, std::move(program_directory),
                PictureHelperPath(*platform.files, *platform.launcher)) {}

ImageWork::ImageWork(ProcessLauncher& launcher, std::string program_directory, std::string helper)
    : program_directory_(std::move(program_directory)), pending_(std::make_unique<Pending>()) {
  imaging::StartImaging();
  // One worker without a helper, since in-process work is serialized anyway; with a helper, one
  // per hardware thread, and 1 when hardware_concurrency reports 0.
  const int workers = helper.empty() ? 1 : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  pool_ = std::make_unique<Pool>(workers, std::move(helper), launcher);
}

ImageWork::~ImageWork() = default;

// Only forgets the queue and the started futures; jobs already in the pool still run, and their
// results go unread.
void ImageWork::DiscardChanges() {
  pending_->waiting.clear();
  pending_->started.clear();
  pending_->failed = 0;
}

// Reads the photo and quality from the Products row at the time the job is built. A missing row
// leaves the photo empty, which makes the job unreadable, and a null Image Quality keeps the job's
// default quality.
ItemPictureJob ImageWork::JobFor(GenerationRun& run, std::int64_t counter, bool thumbnail, bool item_image) {
  ItemPictureJob job;
  const auto rows = run.catalog().Select(kProductsTable, {{"Counter", Value(counter)}});
  if (!rows.empty()) {
    job.photo = rows.front().Get("Photo").AsBlob();
    if (!rows.front().Get("Image Quality").is_null()) job.quality = static_cast<int>(rows.front().Int("Image Quality"));
  }
  job.thumbnail = thumbnail;
  job.item_image = item_image;
  job.resample = run.prefs().Bool("Preferences resample item images");
  job.thumbnail_max_width = run.thumbnail_max_width();
  job.thumbnail_max_height = run.thumbnail_max_height();
  job.image_max_width = run.image_max_width();
  job.image_max_height = run.image_max_height();
  return job;
}

// With 4 workers up to 8 items stay started, counting finished results not yet taken; items are
// submitted in the order Prepare queued them.
void ImageWork::Pump(GenerationRun& run) {
  const size_t window = 2 * pool_->size();  // for every worker the picture being made and the next one
  while (pending_->started.size() < window && !pending_->waiting.empty()) {
    const Pending::Waiting next = pending_->waiting.front();
    pending_->waiting.pop_front();
    pending_->started[next.counter] = {next.item_image,
                                       pool_->Submit(JobFor(run, next.counter, next.thumbnail, next.item_image))};
  }
}

// Items must come in the order the pages will later Take them. An item taken before it is started
// gets a separate job of its own, and Take waits for it.
void ImageWork::Prepare(GenerationRun& run, const std::vector<Row>& items) {
  const bool thumbnails = run.prefs().Bool("Preferences display thumbnail");
  for (const Row& item : items) {
    // Begun ahead: the pictures the item list and the item page will ask for,
    // by the same test.
    if (!HasPhoto(item)) continue;
    const bool thumbnail =
        thumbnails && PictureOutdated(run.files(), item, run.images_directory() + ThumbnailFileName(item.rowid()));
    const bool item_image =
        PictureOutdated(run.files(), item, run.images_directory() + ItemImageFileName(item.rowid()));
    // Items with a photo but no outdated picture are not queued at all.
    if (thumbnail || item_image) pending_->waiting.push_back({item.rowid(), thumbnail, item_image});
  }
  Pump(run);
}

// For a started item this waits on its future. The entry is removed once the item image is taken,
// or at once when only a thumbnail was asked, and then Pump refills the window. An item that was
// never started is submitted alone, for just the picture asked, and this call blocks on it.
std::optional<ItemPictures> ImageWork::Take(GenerationRun& run, const Row& item, bool item_image) {
  ItemPictures pictures;
  const auto started = pending_->started.find(item.rowid());
  if (started != pending_->started.end()) {
    pictures = started->second.future.get();
    // The item image is the last picture an item asks for.
    if (item_image || !started->second.item_image) pending_->started.erase(started);
    Pump(run);
  } else {
    pictures = pool_->Submit(JobFor(run, item.rowid(), !item_image, item_image)).get();
  }
  if (pictures.readable) return pictures;
  // The failure is logged through LogError, so it counts against the run's result.
  if (pending_->failed != item.rowid()) {
    pending_->failed = item.rowid();
    run.LogError("Unable to read the photo of item " + std::to_string(item.rowid()) + " (" + item.Text("Product Name") +
                 "), its images were not made");
  }
  return std::nullopt;
}

// False when the photo is unreadable, when no thumbnail was made, or when the write fails; the
// file is written atomically without a flush.
bool ImageWork::MakeThumbnail(GenerationRun& run, const Row& item) {
  const auto pictures = Take(run, item, false);
  return pictures && pictures->thumbnail &&
         run.files().WriteFileAtomically(run.images_directory() + ThumbnailFileName(item.rowid()), *pictures->thumbnail,
                                         Flush::kNo);
}

bool ImageWork::MakeItemImage(GenerationRun& run, const Row& item) {
  const auto pictures = Take(run, item, true);
  return pictures && pictures->item_image &&
         run.files().WriteFileAtomically(run.images_directory() + ItemImageFileName(item.rowid()),
                                         *pictures->item_image, Flush::kNo);
}

// The icon is copied from loomlogo.dat in the program directory to wareloom.gif in the images
// directory. A missing source warns unless autorun, but counts as an error only when no earlier
// copy exists.
void ImageWork::RefreshBrandingIcon(GenerationRun& run) {
  const std::string source = program_directory_ + "loomlogo.dat";
  const std::string copy = run.images_directory() + "wareloom.gif";
  const bool have_copy = run.files().IsRegularFile(copy);
  if (!run.files().IsRegularFile(source)) {
    const std::string missing = "Unable to locate critical file, please re-install Wareloom.";
    if (!run.autorun()) Warn(run, missing, "Missing File");
    // The pages only go without the icon when no earlier copy is left.
    if (!have_copy) run.LogError(missing);
    return;
  }
  if (!have_copy) {
    run.log().WriteLog("Branding icon not found, updating icon graphic", LogLevel::kVerbose);
  } else if (DatesOrSizesDiffer(run.files(), source, copy)) {
    run.log().WriteLog("Branding icon dates or sizes do not match, updating icon graphic", LogLevel::kVerbose);
  } else {
    return;
  }
  run.files().CopyFileAtomically(source, copy);
}

void ImageWork::RefreshThemeGraphics(GenerationRun& run) {
  for (const Field field : kGraphicFields) {
    const std::string value = run.prefs().Text(field);
    // A value with no path separator names a file in the theme directory; any other value is taken
    // as a path, trimmed.
    const std::string source = HasNoPathSeparator(value) ? run.theme_directory() + value : Trim(value);
    const std::string copy = run.images_directory() + FileNamePart(source);
    if (!run.files().IsRegularFile(source)) {
      if (!run.autorun()) {
        Warn(run, "Unable to locate template graphic file " + source + ", please check the catalog preferences.",
             "Missing Template File");
      }
      // The error is logged even in autorun, where no warning is shown, so a missing graphic
      // always counts against the run.
      run.LogError("Unable to locate template graphic file " + source + " please check catalog preferences");
      continue;
    }
    if (!run.files().IsRegularFile(copy)) {
      run.log().WriteLog("Graphics does not exists, copying graphic file " + source + " to " + copy,
                         LogLevel::kVerbose);
    } else if (DatesOrSizesDiffer(run.files(), source, copy)) {
      run.log().WriteLog("Dates or sizes do not match, copying graphic file " + source + " to " + copy,
                         LogLevel::kVerbose);
    } else {
      // When dates and sizes agree, the files are still compared byte for byte, and a failed
      // comparison leads to a fresh copy.
      run.log().WriteLog("Comparing graphic " + source + " to " + copy, LogLevel::kVerbose);
      if (FilesAreIdentical(run.files(), copy, source, [&run](const std::string& line) { run.LogError(line); }))
        continue;
      run.log().WriteLog("Comparison of " + source + " to " + copy + " failed, updating graphic file.",
                         LogLevel::kVerbose);
    }
    run.files().CopyFileAtomically(source, copy);
  }
}

// Sweeps item pages, item images, thumbnails, category pages and sub category pages in that order,
// showing a status line before each sweep and stopping at the first cancel.
void ImageWork::CleanUpOldFiles(GenerationRun& run) {
  Catalog& catalog = run.catalog();
  const std::string ext = run.page_extension();
  const std::string storefront = FileNamePart(run.prefs().Text("HTML File"));

  // Removes every generated file of `directory` whose counter the test rejects;
  // false when the run was cancelled.
  auto sweep = [&](const std::string& directory, std::string_view prefix, std::string_view suffix,
                   const std::function<bool(std::int64_t)>& keep) {
    for (const std::string& name : run.files().ListFiles(directory).value_or({})) {
      run.ui().Yield();
      if (run.cancelled()) return false;
      // The storefront page is spared only in the catalog directory, even when its name fits the
      // "cat" or "subcat" pattern.
      if (directory == run.catalog_directory() && name == storefront) continue;
      const auto counter = GeneratedCounter(name, prefix, suffix);
      // Only names of the generated shape are touched: in the images directory, "item12.jpg" is
      // removed when product 12 is disabled, deleted or has no photo, while theme graphics and
      // "sm-item" files do not match the "item" prefix.
      if (counter && !keep(*counter)) run.files().RemoveFile(directory + name);
    }
    return true;
  };
  auto enabled = [&](std::string_view table, std::int64_t counter) {
    // A deleted record counts zero just like a disabled one, so its files go too.
    return catalog.Count(table, {{"Disabled", Value(false)}, {"Counter", Value(counter)}}) > 0;
  };
  auto enabled_with_photo = [&](std::int64_t counter) {
    const auto rows =
        catalog.Select(kProductsTable, {{"Disabled", Value(false)}, {"Counter", Value(counter)}}, "", true);
    return !rows.empty() && HasPhoto(rows.front());
  };
  auto status = [&](const char* text) {
    run.status = text;
    run.ShowProgress();
  };

  status("Checking for old pages and images, please wait...");
  status("Checking for old item pages, please wait...");
  if (!sweep(run.items_directory(), "item", ext, [&](std::int64_t c) { return enabled(kProductsTable, c); })) return;
  status("Checking For old item images, please wait...");
  if (!sweep(run.images_directory(), "item", ".jpg", enabled_with_photo)) return;
  status("Checking for old thumbnail images, please wait...");
  if (!sweep(run.images_directory(), "sm-item", ".jpg", enabled_with_photo)) return;
  status("Checking for old category pages, please wait...");
  if (!sweep(run.catalog_directory(), "cat", ext, [&](std::int64_t c) { return enabled(kCategoriesTable, c); })) {
    return;
  }
  status("Checking for old sub category pages, please wait...");
  // The result is not tested, since nothing follows this last sweep.
  sweep(run.catalog_directory(), "subcat", ext, [&](std::int64_t c) { return enabled(kSubCategoriesTable, c); });
}

}  // namespace wareloom
