// Wareloom's entry point: wareloom [--headless | --help | --version] [CATALOG [generate|publish|genpub]]
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/application.h"
#include "core/app/program_dirs.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/commands/generate_command.h"
#include "core/commands/guard.h"
#include "core/commands/publish_command.h"
#include "core/generator/generation.h"
#include "core/generator/image_work.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"
#include "core/platform/platform.h"
#include "core/publisher/publish.h"
#include "core/ui/headless_ui.h"
#include "gui/guarded_application.h"
#include "gui/gui_app.h"

namespace {

constexpr const char* kUsage =
    "Usage: wareloom [--headless | --help | --version] [CATALOG [generate|publish|genpub]]\n"
    "\n"
    "  CATALOG            the catalog file (.qwl) to open\n"
    "  generate           generate the web catalog of CATALOG, then exit\n"
    "  publish            publish the web catalog of CATALOG to its server, then exit\n"
    "  genpub             generate, then publish, then exit\n"
    "  --headless         run the action without any window (also when there is no display)\n"
    "  --help             show this text\n"
    "  --version          show the version and the program's directories\n";

// Start-up and the autorun without any window: messages go to the log and to
// standard error, one line each, the log lines of a publish run to standard
// output as they are written, questions take their default answers. The exit
// status is 0 only when everything completed without a recorded problem; a
// last line says how the run ended.
int RunHeadless(const wareloom::Platform& platform, const std::string& program_directory,
                const std::string& command_line) {
  using namespace wareloom;
  HeadlessUi ui(nullptr, std::cerr);
  Application app(ui, platform, program_directory, SettingsFilePath());
  ui.set_log(&app.log());
  app.generate_action = [](Application& application) {
    ImageWork images(application.platform(), application.program_directory());
    GenerateCommandResult generated;
    if (!RunGuarded(application.ui(), &application.log(),
                    [&] { generated = GenerateCommand(ContextOf(application), GenerationMode::kGenerate, images); })) {
      return false;
    }
    return Succeeded(generated);
  };
  app.publish_action = [](Application& application) {
    ImageWork images(application.platform(), application.program_directory());
    PublishRunners runners;
    runners.publish = [](PublishContext context) {
      // What the publish window would list, so a long run is never silent.
      context.echo = [](const std::string& line) { std::cout << line << std::endl; };
      return Publisher(std::move(context)).RunAll();
    };
    std::optional<PublishResult> published;
    if (!RunGuarded(application.ui(), &application.log(),
                    [&] { published = RemotePublishCommand(ContextOf(application), images, runners); })) {
      return false;
    }
    return Succeeded(published);
  };
  const CommandLine asked = ReadCommandLine(*platform.files, command_line);
  std::optional<int> exit_status = app.StartUp(true, command_line);
  if (!exit_status) {
    exit_status = 0;
    if (app.autorun.requested) {
      exit_status = app.RunAutorun();
    } else {
      app.CloseMainWindow();
      app.CloseCatalog();
    }
  }
  const int status = *exit_status == 0 && ui.problems_shown() == 0 ? 0 : 1;
  const std::string what = asked.autorun_action.empty() ? "Start-up of " + app.current_catalog_path
                                                        : "'" + asked.autorun_action + "' of " + asked.autorun_catalog;
  std::cout << "Wareloom: " << what
            << (status == 0 ? " completed without errors." : " ended with errors; see " + app.log().today_file())
            << std::endl;
  return status;
}

// Whether the words after the options name a catalog and an action word that
// is none of the program's: a path of several words must end in an action or
// be an existing file.
bool NamesAnUnknownAction(wareloom::FileSystem& files, const std::vector<std::string>& words) {
  if (words.size() < 2) return false;
  const std::string last = wareloom::ToLowerAscii(words.back());
  for (const char* action : {"generate", "publish", "genpub"}) {
    if (last.ends_with(action)) return false;
  }
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return !files.IsRegularFile(wareloom::Trim(joined));
}

// Whether windows can be shown: an X or Wayland display, or a Qt platform
// named outright (the tests' "offscreen").
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

int RunWindows(const wareloom::Platform& platform, int argc, char** argv, const std::string& program_directory,
               const std::string& command_line) {
  wareloom::GuardedApplication qt(argc, argv);
  // Qt takes the user's locale for everything; the numbers the program writes
  // into pages, settings files and the order scripts' data are read back by
  // programs that expect a decimal point, whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Wareloom");
  wareloom::GuiApp gui(platform, program_directory, wareloom::SettingsFilePath());
  qt.SetFailureOutlet(&gui.ui(), &gui.app().log());
  const auto status = gui.Start(command_line);
  const int exit_status = status ? *status : gui.Run();
  qt.SetFailureOutlet(nullptr, nullptr);
  return exit_status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace wareloom;
  bool headless = false;
  bool version = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--headless") {
      headless = true;
    } else if (word == "--version") {
      version = true;
    } else if (word == "--help" || word == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (word.starts_with("-")) {
      std::cerr << "wareloom: unknown option " << word << "\n\n" << kUsage;
      return 2;
    } else {
      words.push_back(word);
    }
  }
  // Read before the platform is built, so that a mistyped command line costs nothing.
  wareloom::PosixFileSystem disk;
  if (NamesAnUnknownAction(disk, words)) {
    std::cerr << "wareloom: " << words.back() << " is not an action (generate, publish or genpub)\n\n" << kUsage;
    return 2;
  }
  std::string command_line;
  for (const std::string& word : words) command_line += (command_line.empty() ? "" : " ") + word;

  const SystemPlatform system;
  const Platform& platform = system.platform();

  const std::string program_directory = ProgramDirectory();
  // Asking for the version makes nothing: the directories are only named.
  if (version) {
    std::cout << kProductName << " " << VersionText() << "\n"
              << "Program directory: " << program_directory << "\n"
              << "Settings file: " << SettingsFilePath() << "\n";
    return 0;
  }
  if (!PrepareProgramDirectory(*platform.files, program_directory, ResourceDirectory(*platform.files))) {
    std::cerr << "Cannot prepare the program directory " << program_directory << "\n";
    return 1;
  }
  if (headless || (!HasDisplay() && !command_line.empty()))
    return RunHeadless(platform, program_directory, command_line);
  if (!HasDisplay()) {
    std::cerr << "No display to show Wareloom's windows on. For unattended runs use\n"
              << "  wareloom --headless CATALOG generate|publish|genpub\n";
    return 1;
  }
  return RunWindows(platform, argc, argv, program_directory, command_line);
}
