/*
 * Reads the command line into an autorun request or a catalog to open, and carries an Application
 * through start-up, the autorun step and the windowless shutdown steps. StartUp reads the settings
 * on the first run, resets the autorun state, takes any autorun request, lets ChooseCatalog pick a
 * path when none is set, then loops on OpenCatalog, falling back first to the previous catalog and
 * then once to the default one. ReplaceCatalog sets previous_catalog_path_ only while its StartUp
 * runs, so that fallback applies only to a replacement.
 */
#include "core/app/application.h"

#include <utility>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

constexpr std::string_view kActions[] = {"generate", "publish", "genpub"};

bool IsCatalogFile(FileSystem& files, const std::string& path) {
  // The path must exist, and its file name's extension must be "qwl" in any letter case, so
  // "Shop.QWL" counts.
  return PathExists(files, false, path) && ToLowerAscii(FileExtension(FileNamePart(path))) == "qwl";
}

}  // namespace

CommandLine ReadCommandLine(FileSystem& files, std::string_view text) {
  CommandLine result;
  const std::string line = Trim(text);
  const std::string lower = ToLowerAscii(line);
  for (std::string_view action : kActions) {
    // No space is needed before the action word, so "x.qwlgenerate" also yields action "generate"
    // and catalog "x.qwl".
    if (!lower.ends_with(action)) continue;
    result.autorun_action = std::string(action);
    // Example: "/data/shop.qwl  GenPub" gives action "genpub" and catalog "/data/shop.qwl", with
    // the spaces before the action trimmed.
    result.autorun_catalog = Trim(std::string_view(line).substr(0, line.size() - action.size()));
    if (IsCatalogFile(files, result.autorun_catalog)) {
      result.autorun_requested = true;
    } else {
      result.warning = Message{"The file specified for this autorun session (" + result.autorun_catalog +
                                   ") does not exist, or is of the wrong type, please check the file and try again.",
                               "Invalid AutoRun File", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk};
    }
    // Returns at the first action found, so a text ending in an action never sets `catalog`, even
    // when the autorun file is invalid.
    return result;
  }
  // Empty text leaves every field empty.
  if (!line.empty() && IsCatalogFile(files, line)) result.catalog = line;
  return result;
}

// settings_ is declared before log_, so it is already constructed when the log is handed its
// logging level.
Application::Application(Ui& ui, const Platform& platform, std::string program_directory, std::string settings_path)
    : ui_(ui),
      platform_(platform),
      program_directory_(std::move(program_directory)),
      settings_path_(std::move(settings_path)),
      log_(*platform.files, program_directory_ + "catlogs/", settings_.logging_level, *platform.clock, ui) {}

Application::~Application() = default;

std::optional<int> Application::StartUp(bool first_run, std::string_view command_line) {
  // Cleared on every start; MakeNewCatalog sets it again when it makes a catalog during this
  // start.
  new_catalog = false;
  std::string command_text;
  // A replacement passes no text, so ReadCommandLine then finds neither an autorun nor a catalog.
  if (first_run) {
    command_text = Trim(command_line);
    settings_ = LoadSettings(files(), settings_path_);
    if (!settings_.dont_show_splash && show_splash) show_splash();
    ui_.Yield();
  }

  // A replaced or reopened catalog never inherits the autorun of an earlier start.
  autorun = AutorunState{};
  log_.FixToday();
  PathExists(files(), true, log_.directory());

  CommandLine reading = ReadCommandLine(files(), command_text);
  if (reading.warning) {
    ui_.Ask(*reading.warning);
  } else if (reading.autorun_requested) {
    autorun.action = reading.autorun_action;
    autorun.catalog_path = reading.autorun_catalog;
    autorun.requested = true;
  }

  // A replacement has already set the path, so ChooseCatalog runs only at the first start.
  if (current_catalog_path.empty() && !ChooseCatalog(reading)) return 1;

  for (;;) {
    auto opened = OpenCatalog(files(), current_catalog_path, program_directory_, ui_, log_);
    if (auto* catalog = std::get_if<OpenedCatalog>(&opened)) {
      catalog_ = std::move(catalog->catalog);
      open_state_ = std::move(catalog->state);
      catalog_lock_ = std::move(catalog->lock);
      RememberOpenCatalog();
      return std::nullopt;
    }
    // A fatal failure ends the process.
    if (std::get<OpenFailure>(opened) == OpenFailure::kFatal) return 1;
    // A file that is no catalog gives way to the catalog that was open before it.
    if (!previous_catalog_path_.empty() && previous_catalog_path_ != current_catalog_path) {
      autorun = AutorunState{};
      current_catalog_path = std::exchange(previous_catalog_path_, std::string());
      continue;
    }
    // Else to the default catalog, once.
    if (current_catalog_path == DefaultCatalogPath()) return 1;
    autorun = AutorunState{};
    current_catalog_path = DefaultCatalogPath();
    if (!files().IsRegularFile(current_catalog_path) && !MakeNewCatalog(current_catalog_path)) return 1;
  }
}

// Order of choice: the command line's catalog, the autorun catalog, the last open file, then the
// default catalog, which is made when it is missing.
bool Application::ChooseCatalog(const CommandLine& command_line) {
  if (!command_line.catalog.empty()) {
    current_catalog_path = command_line.catalog;
  } else if (autorun.requested) {
    current_catalog_path = autorun.catalog_path;
  } else if (PathExists(files(), false, settings_.last_open_file)) {
    current_catalog_path = settings_.last_open_file;
  } else {
    current_catalog_path = DefaultCatalogPath();
    if (!files().IsRegularFile(current_catalog_path)) return MakeNewCatalog(current_catalog_path);
  }
  return true;
}

int Application::RunAutorun() {
  if (!autorun.requested) return 0;
  // Cleared before the actions run, so a second call returns 0 at once. `running` stays true and
  // reaches each action through ContextOf.
  autorun.requested = false;
  autorun.running = true;
  log_.WriteLog("Starting '" + autorun.action + "' AutoRun event for catalog " + current_catalog_path + ".",
                LogLevel::kTerse);
  bool ok = true;
  if (autorun.action == "generate" || autorun.action == "genpub") {
    // The action is called before `ok` is read, so in "genpub" the publish step still runs after a
    // failed generate.
    ok = (generate_action ? generate_action(*this) : true) && ok;
  }
  if (autorun.action == "publish" || autorun.action == "genpub") {
    ok = (publish_action ? publish_action(*this) : true) && ok;
  }
  log_.WriteLog("Completed AutoRun event.", LogLevel::kTerse);
  CloseMainWindow();
  CloseCatalog();
  return ok ? 0 : 1;
}

void Application::CloseMainWindow() {
  // Set before on_window_closing and the save, so the saved settings name the catalog being
  // closed.
  settings_.last_open_file = current_catalog_path;
  if (on_window_closing) on_window_closing(settings_);
  if (const auto failure = SaveSettingsOrTell(files(), settings_path_, settings_)) {
    log_.WriteLog(failure->text, LogLevel::kErrorsOnly);
    ui_.Ask(*failure);
  }
  const LocalDateTime now = platform_.clock->Now();
  PruneLogs(files(), log_.directory(), settings_.auto_prune_log, settings_.auto_prune_log_days,
            Date{now.year, now.month, now.day});
}

bool Application::MakeNewCatalog(const std::string& path) {
  if (!CopyTemplateCatalog(files(), TemplateCatalogPath(), path, ui_)) return false;
  new_catalog = true;
  // The new catalog starts with the image properties window off.
  settings_.display_image_properties = false;
  return true;
}

void Application::CloseCatalog() {
  catalog_.reset();
  catalog_lock_.reset();
}

std::optional<int> Application::ReplaceCatalog(const std::string& catalog_path) {
  // Only an open catalog is closed, and only then is the shutdown run, so settings are not saved
  // twice when a command has already closed it.
  if (catalog_) {
    CloseCatalog();
    CloseMainWindow();
  }
  previous_catalog_path_ = std::exchange(current_catalog_path, catalog_path);
  const std::optional<int> status = StartUp(false);
  // Cleared afterwards, so later starts do not fall back to this catalog.
  previous_catalog_path_.clear();
  return status;
}

void Application::RememberOpenCatalog() {
  // Kept at once: a session ended by a logout never reaches the shutdown steps.
  if (settings_.last_open_file == current_catalog_path) return;
  settings_.last_open_file = current_catalog_path;
  if (const auto failure = SaveSettingsOrTell(files(), settings_path_, settings_)) {
    log_.WriteLog(failure->text, LogLevel::kErrorsOnly);
  }
}

}  // namespace wareloom
