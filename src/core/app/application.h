// One run of the program: the process state (settings, activity log, program
// directory, the open catalog and the autorun request) and its start-up spine
// (reading the command line, choosing and opening the catalog, the autorun
// step, the shutdown steps that need no window). Both front ends drive it: the
// Qt one (GuiApp, whose main window calls these and draws the state) and the
// headless one in main(), which runs an autorun without any window. Each gives
// it its Ui and plugs in the generate and publish actions it runs them with.
#ifndef WARELOOM_CORE_APP_APPLICATION_H_
#define WARELOOM_CORE_APP_APPLICATION_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/catalog/catalog_files.h"
#include "core/commands/command_context.h"
#include "core/platform/clock.h"
#include "core/platform/platform.h"
#include "core/preferences/settings.h"
#include "core/ui/log.h"
#include "core/ui/ui.h"

namespace wareloom {

// What reading the command line found.
struct CommandLine {
  std::string autorun_action;   // "generate", "publish", "genpub" or empty
  std::string autorun_catalog;  // the catalog named with the action
  bool autorun_requested = false;
  std::string catalog;             // an ordinary start's existing ".qwl" file, or empty
  std::optional<Message> warning;  // "Invalid AutoRun File"
};

// Reads the command-line text: an action word at its very end (any letter case)
// requests an autorun of the catalog before it, when that is an existing ".qwl"
// file; otherwise the whole text may name a ".qwl" file to open. Quotes are
// not removed.
CommandLine ReadCommandLine(FileSystem& files, std::string_view text);

struct AutorunState {
  std::string action;
  std::string catalog_path;
  bool requested = false;
  bool running = false;
};

class Application {
 public:
  // `program_directory` ends with "/". The user interface and the platform
  // (whose clock the application keeps time by) outlive the application.
  Application(Ui& ui, const Platform& platform, std::string program_directory, std::string settings_path);
  ~Application();

  // The start-up sequence. The first run reads the settings and the command
  // line. Returns the exit status when the process must end now (a catalog
  // that cannot be opened or made), nothing when it goes on.
  std::optional<int> StartUp(bool first_run, std::string_view command_line = {});

  // The autorun step: logs its start, runs the action, logs its completion and
  // runs the Exit command. Returns the exit status: 0 when every action
  // completed without a recorded error. Acts only while autorun is requested.
  int RunAutorun();

  // Closing the main window: remembers the catalog, lets the window store what
  // it owns, saves the settings and prunes the logs.
  void CloseMainWindow();

  // Makes a new catalog at `path` from the template catalog, replacing any file
  // there; sets the new catalog flag and forgets the image properties window.
  // False, after telling the user, when it could not be made.
  bool MakeNewCatalog(const std::string& path);

  // Closes the catalog database (the commands that replace the catalog do).
  void CloseCatalog();

  // Closes the catalog and the main window, then runs the start-up sequence
  // again on `catalog_path`; the result is as for StartUp.
  std::optional<int> ReplaceCatalog(const std::string& catalog_path);

  // The actions of an autorun. Each returns true when it completed without a
  // recorded error. The front end sets them; one left unset succeeds
  // without doing anything.
  std::function<bool(Application&)> generate_action;
  std::function<bool(Application&)> publish_action;
  // Shows the splash window at the first start unless the settings say not to;
  // it waits its three seconds itself.
  std::function<void()> show_splash;
  // Called when the main window closes, to store its position and the like.
  std::function<void(Settings&)> on_window_closing;

  Ui& ui() { return ui_; }
  Clock& clock() { return *platform_.clock; }
  const Platform& platform() const { return platform_; }
  FileSystem& files() const { return *platform_.files; }
  ActivityLog& log() { return log_; }
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  const std::string& program_directory() const { return program_directory_; }
  const std::string& settings_path() const { return settings_path_; }

  // The open catalog, or null before the first opening and between replacements.
  Catalog* catalog() { return catalog_.get(); }
  const OpenCatalogState& open_state() const { return open_state_; }
  // The catalog preferences change the theme and the page extension of the open catalog.
  OpenCatalogState& mutable_open_state() { return open_state_; }

  std::string current_catalog_path;
  AutorunState autorun;
  bool new_catalog = false;

  // Program directory + "wareloom.qwl" and + "default.dat".
  std::string DefaultCatalogPath() const { return program_directory_ + "wareloom.qwl"; }
  std::string TemplateCatalogPath() const { return program_directory_ + "default.dat"; }

 private:
  // Chooses the catalog when none is set; may make the default catalog.
  // False when the process must end.
  bool ChooseCatalog(const CommandLine& command_line);
  // Remembers the catalog just opened as the last open one, in the settings file too.
  void RememberOpenCatalog();

  Ui& ui_;
  const Platform& platform_;
  std::string program_directory_;
  std::string settings_path_;
  Settings settings_;
  ActivityLog log_;
  std::unique_ptr<Catalog> catalog_;
  OpenCatalogState open_state_;
  std::optional<FileLock> catalog_lock_;
  // While a replacement opens: the catalog it replaces, to go back to.
  std::string previous_catalog_path_;
};

// The context of the application's open catalog. REQUIRES: a catalog is open.
inline CommandContext ContextOf(Application& app) {
  return CommandContext{*app.catalog(), app.open_state(),        app.ui(),
                        app.log(),      app.settings(),          app.clock(),
                        app.platform(), app.program_directory(), app.autorun.running};
}

}  // namespace wareloom

#endif  // WARELOOM_CORE_APP_APPLICATION_H_
