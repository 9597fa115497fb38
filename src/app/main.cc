// Wareloom's entry point: wareloom [--headless | --version] [CATALOG [generate|publish|genpub]]
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/generator/generation.h"
#include "core/generator/image_work.h"
#include "core/platform/clock.h"
#include "core/publisher/publish.h"
#include "core/shell/application.h"
#include "core/shell/headless_ui.h"
#include "core/shell/program_dirs.h"
#include "core/shell/version.h"
#include "gui/gui_app.h"

namespace {

// Start-up and the autorun without any window: messages go to the log and to
// standard error, questions take their default answers. The exit status is 0
// only when everything completed without a recorded problem.
int RunHeadless(const std::string& program_directory, const std::string& command_line) {
  using namespace wareloom;
  SystemClock clock;
  HeadlessUi ui(nullptr, std::cerr);
  Application app(ui, clock, program_directory, SettingsFilePath());
  ui.set_log(&app.log());
  app.generate_action = [](Application& application) {
    ImageWork images(application.program_directory());
    const GenerateCommandResult generated = GenerateCommand(application, GenerationMode::kGenerate, images);
    return generated.started && generated.result.ok();
  };
  app.publish_action = [](Application& application) {
    ImageWork images(application.program_directory());
    const auto published = RemotePublishCommand(application, images);
    return published && !published->cancelled && published->errors.empty();
  };
  if (const auto exit_status = app.StartUp(true, command_line)) return *exit_status;
  int status = 0;
  if (app.autorun.requested) {
    status = app.RunAutorun();
  } else {
    app.CloseMainWindow();
    app.CloseCatalog();
  }
  return status == 0 && ui.problems_shown() == 0 ? 0 : 1;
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

int RunWindows(int argc, char** argv, const std::string& program_directory, const std::string& command_line) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Wareloom");
  wareloom::GuiApp gui(program_directory, wareloom::SettingsFilePath());
  if (const auto status = gui.Start(command_line)) return *status;
  return gui.Run();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace wareloom;
  bool headless = false;
  bool version = false;
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--headless") {
      headless = true;
    } else if (word == "--version") {
      version = true;
    } else {
      command_line += (command_line.empty() ? "" : " ") + word;
    }
  }

  const std::string program_directory = ProgramDirectory();
  if (!PrepareProgramDirectory(program_directory, ResourceDirectory())) {
    std::cerr << "Cannot prepare the program directory " << program_directory << "\n";
    return 1;
  }
  if (version) {
    std::cout << kProductName << " " << VersionText() << "\n"
              << "Program directory: " << program_directory << "\n"
              << "Settings file: " << SettingsFilePath() << "\n";
    return 0;
  }
  if (headless || (!HasDisplay() && !command_line.empty())) return RunHeadless(program_directory, command_line);
  if (!HasDisplay()) {
    std::cerr << "No display to show Wareloom's windows on. For unattended runs use\n"
              << "  wareloom --headless CATALOG generate|publish|genpub\n";
    return 1;
  }
  return RunWindows(argc, argv, program_directory, command_line);
}
