#include "core/generator/generation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/generator/order_scripts.h"
#include "core/generator/page_parts.h"
#include "core/generator/pages.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

using sql::Value;

constexpr std::string_view kInvalidDrive = "Invalid Drive Specification";
constexpr std::string_view kTemplates[] = {"index.dat", "cat.dat", "subcat.dat", "item.dat"};

int SizeLimit(const Preferences& prefs, Field field) {
  return static_cast<int>(std::clamp<std::int64_t>(prefs.Int(field), -32768, 32767));
}

}  // namespace

std::string_view ItemOrderField(int order_by) {
  switch (order_by) {
    case 2:
      return "Price";
    case 3:
      return "Catalog Number";
    case 4:
      return "Counter";
    default:
      return "Product Name";
  }
}

GenerationRun::GenerationRun(const GenerationContext& context) : context_(context) {}

bool GenerationRun::cancelled() {
  if (!cancelled_ && context_.ui.CancelRequested()) cancelled_ = true;
  return cancelled_;
}

void GenerationRun::ShowProgress() {
  const int percent = progress_total == 0 ? 0 : std::min(100, progress_count * 100 / progress_total);
  context_.ui.SetProgress(percent);
  context_.ui.SetStatus(DoubleAmpersands(status));
  context_.ui.Yield();
}

void GenerationRun::WritePage(const std::string& path, const std::string& text) {
  const std::string content = text + "\r\n";
  ++pages_;
  // An unchanged page keeps its file and date, so publishing sends nothing.
  if (const auto existing = files().ReadFile(path); existing && *existing == content) return;
  if (Status written = files().WriteFileAtomically(path, content, Flush::kNo); !written.ok()) {
    const int error = written.system_code();
    if (error == 0) written = Status(written.code(), kFileAccessNumber, path);
    throw GenerationError(written, "Unable to write " + path + ": " + std::strerror(error));
  }
  ++pages_written_;
}

void GenerationRun::LogError(std::string_view text) {
  context_.log.WriteLog(text, LogLevel::kErrorsOnly);
  ++problems_;
}

void GenerationRun::EndWith(const std::string& text, const std::string& title) {
  context_.ui.Ask({text, title, MessageIcon::kCritical, MessageButtons::kOk, Answer::kOk});
  ended_early_ = true;
}

bool GenerationRun::Guarded(const std::function<void()>& step) {
  int number = 0;
  std::string description;
  try {
    step();
    return true;
  } catch (const GenerationError& error) {
    number = error.number();
    description = error.what();
  } catch (const sql::DatabaseError& error) {
    number = error.status().system_code();
    description = error.what();
  } catch (const std::exception& error) {
    number = 1;
    description = error.what();
  }
  ++errors_;
  context_.log.WriteLog("Wareloom HTML Generation ERROR: " + std::to_string(number) + ".  " + description,
                        LogLevel::kErrorsOnly);
  const Answer answer =
      context_.ui.Ask({"Wareloom HTML Generation error: " + std::to_string(number) + " " + description +
                           ".  Would you like to attempt to recover and continue with HTML generation?",
                       "Error", MessageIcon::kNone, MessageButtons::kYesNo, Answer::kYes});
  if (answer == Answer::kYes) return true;
  cancelled_ = true;
  stopped_ = true;
  return false;
}

bool GenerationRun::Prepare() {
  const Preferences& p = prefs();
  order_enabled_ = p.Bool("Order Enabled");
  ordering_ = !preview() && order_enabled_;
  const std::string extension = StorefrontPageExtension(p.Text("HTML File"));
  page_extension_ = preview() ? "~" + extension : extension;

  // The catalog's web path; it matters to the pages only when they take orders.
  const std::string publish_path = p.Text("publish path to catalog html");
  const std::string server_path = p.Text("server path to html");
  const auto web_path = CatalogWebPath(publish_path, server_path);
  if (!web_path && order_enabled_) {
    context_.ui.Ask({"The publish path to the catalog HTML (" + publish_path +
                         ") does not lie below the server path to the HTML (" + server_path +
                         "), so the addresses of the catalog's pages and images cannot be worked out. Please check "
                         "the server settings in the catalog preferences.",
                     "Invalid Server Settings", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
    ended_early_ = true;
    return false;
  }
  catalog_web_path_ = web_path.value_or("");
  margin_attributes_ =
      MarginAttributes(p.Bool("Margin Use Top"), p.Int("margin top"), p.Bool("Margin Use Left"), p.Int("margin left"));

  // The start line.
  context_.log.WriteLog(
      std::string(preview() ? "Begining HTML preview for catalog \" " : "Begining HTML generation for catalog \" ") +
          p.Text("Store Name") + " \"",
      LogLevel::kTerse);

  // The catalog directory; the preview writes its own storefront page in place of the real one.
  const std::string html_file = Trim(p.Text("HTML File"));
  catalog_directory_ = WithTrailingSlash(DirectoryPart(html_file));
  if (preview() && files().IsRegularFile(html_file)) {
    const std::string saved = catalog_directory_ + "~pindex.tmp";
    files().RemoveFile(saved);
    files().RenameFile(html_file, saved);
  }
  return MakeDirectories();
}

bool GenerationRun::MakeDirectories() {
  // The catalog directory itself.
  if (!PathExists(files(), true, catalog_directory_)) {
    EndWith("The specified path to the initial catalog page is invalid, please check the catalog preferences.",
            std::string(kInvalidDrive));
    return false;
  }
  // The order scripts' directories and the scripts.
  if (order_enabled_) {
    for (const char* directory : {"admin", "carts", "cgi-bin"}) {
      if (!PathExists(files(), true, catalog_directory_ + directory + "/")) {
        EndWith("Error creating " + std::string(directory) +
                    " directory, the specified path to the initial catalog page is invalid, please check the catalog "
                    "preferences.",
                std::string(kInvalidDrive));
        return false;
      }
    }
    // The carts and the order records stay out of reach of the web.
    for (const char* directory : {"admin", "carts"}) {
      if (!Guarded([&] { DenyWebAccess(files(), catalog_directory_ + directory + "/"); })) return false;
    }
    if (!preview() && !Guarded([this] { PrepareOrderScripts(*this); })) return false;
  }
  // A script preparation that gave up ends the run.
  if (cancelled()) return false;
  // The directories of the images and the item pages.
  images_directory_ = catalog_directory_ + "images/";
  items_directory_ = catalog_directory_ + "items/";
  files().MakeDirectory(images_directory_);
  files().MakeDirectory(items_directory_);
  return true;
}

bool GenerationRun::CheckTemplates() {
  for (std::string_view name : kTemplates) {
    if (files().IsRegularFile(theme_directory() + std::string(name))) continue;
    const std::string text = "Unable to continue, the template file " + std::string(name) +
                             " is missing, please check your catalog preferences.";
    LogError(text);
    context_.ui.Ask({text, "Template File Missing", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
    ended_early_ = true;
    return false;
  }
  return true;
}

GenerationResult GenerationRun::Run() {
  // The run's changes to the catalog (the flags of the items it wrote) are
  // stored once at its end, not one by one.
  const auto start = std::chrono::steady_clock::now();
  sql::Transaction transaction(catalog().db());
  GenerationResult result = RunSteps();
  transaction.Commit();
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A preview is looked at in the browser; a generation says it finished.
  if (!preview() && result.finished()) context_.log.WriteLog(GenerationCompletionText(result), LogLevel::kTerse);
  return result;
}

GenerationResult GenerationRun::RunSteps() {
  auto result = [this] {
    return GenerationResult{cancelled_, ended_early_, errors_, problems_, pages_, pages_written_};
  };
  bool go_on = true;
  if (!Guarded([&] { go_on = Prepare(); }) || !go_on) return result();

  // The size limits of the item pictures.
  const Preferences& p = prefs();
  thumbnail_max_width_ = SizeLimit(p, "Preferences item thumbnail max width");
  thumbnail_max_height_ = SizeLimit(p, "Preferences item thumbnail max height");
  image_max_width_ = SizeLimit(p, "Preferences item image  max width");
  image_max_height_ = SizeLimit(p, "Preferences item image  max height");

  // The branding icon and the theme's graphics.
  if (!Guarded([&] {
        context_.log.WriteLog("Checking branding icon...", LogLevel::kTerse);
        context_.images.RefreshBrandingIcon(*this);
      })) {
    return result();
  }
  if (!Guarded([&] {
        context_.log.WriteLog("Checking template graphic files...", LogLevel::kTerse);
        context_.images.RefreshThemeGraphics(*this);
      })) {
    return result();
  }

  // The page templates must all be there.
  if (!CheckTemplates()) return result();

  // The enabled categories and the progress bar's length.
  PageBuilder pages(*this);
  std::vector<Row> categories;
  if (!Guarded([&] {
        categories = pages.EnabledCategories();
        progress_total =
            static_cast<int>(categories.size() + catalog().Count(kSubCategoriesTable, {{"Disabled", Value(false)}}) +
                             catalog().Count(kProductsTable, {{"Disabled", Value(false)}}));
        progress_count = 1;
      })) {
    return result();
  }

  // The search form, the order form pages and the page templates.
  if (!Guarded([&] {
        context_.log.WriteLog("Checking order form page...", LogLevel::kTerse);
        pages.BuildSearchForm();
      })) {
    return result();
  }
  if (!Guarded([&] { go_on = pages.WriteOrderForms(); })) return result();
  if (!go_on) {
    ended_early_ = true;
    return result();
  }
  if (!Guarded([&] { pages.ReadTemplates(); })) return result();

  // The category, sub category and item pages, then the storefront page.
  if (!Guarded([&] {
        pages.BuildStorefrontListing(categories,
                                     [this](const std::function<void()>& category) { return Guarded(category); });
      }) ||
      stopped_) {
    return result();  // No at the error prompt ends the run at once
  }
  if (cancelled()) {
    context_.images.DiscardChanges();
  } else if (!Guarded([&] { pages.WriteStorefront(); })) {
    return result();
  }
  // The prices the order scripts charge and the pages they deliver, from the
  // pages just made. A cancelled run keeps the previous file, as it keeps the
  // previous storefront.
  if (ordering() && !cancelled() && !Guarded([&] { WritePriceFile(*this, pages.delivered()); })) return result();

  // The item pages are up to date: no forced rewrite next time.
  if (!preview() && p.Bool("Preferences force item page update")) {
    if (!Guarded([&] { catalog().preferences().Set("Preferences force item page update", Value(false)); })) {
      return result();
    }
  }
  // The pages and images of disabled or deleted rows go.
  if (!preview() && !cancelled()) Guarded([&] { context_.images.CleanUpOldFiles(*this); });
  return result();
}

std::string GenerationCompletionText(const GenerationResult& result) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", result.seconds);
  return "Generated " + std::to_string(result.pages) + (result.pages == 1 ? " page (" : " pages (") +
         std::to_string(result.pages_written) + " written, the rest unchanged) in " + seconds + " s";
}

std::string PreviewNoticeText(std::string_view html_file) {
  return "Preview complete! If your web browser does not automatically start in a few seconds you can double click "
         "on the file " +
         std::string(html_file) +
         ".  When viewing the preview, please keep in mind that some features including some shopping cart "
         "functions and final order processing will not be operational until the catalog is posted to a server. "
         "When you have completed viewing the preview click 'Done' below to return to Wareloom.";
}

void RemovePreview(FileSystem& files, std::string_view html_file) {
  const std::string storefront = Trim(html_file);
  const std::string directory = WithTrailingSlash(DirectoryPart(storefront));
  const std::string extension = StorefrontPageExtension(storefront);
  const std::string saved = directory + "~pindex.tmp";
  if (files.IsRegularFile(saved)) {
    files.RemoveFile(storefront);
    files.RenameFile(saved, storefront);
  }
  files.RemoveFile(directory + "searchresults~" + extension);
  const std::string preview_suffix = "~" + extension;
  for (const std::string& folder : {directory, directory + "items/"}) {
    for (const std::string& name : files.ListFiles(folder).value_or({})) {
      if (name.size() > preview_suffix.size() && name.ends_with(preview_suffix)) files.RemoveFile(folder + name);
    }
  }
}

}  // namespace wareloom
