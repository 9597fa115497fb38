// The windowed application: start-up with the splash, the main window and its
// rebuilding whenever the catalog is replaced, the autorun at the first
// activation, and the exit.
#ifndef WARELOOM_GUI_GUI_APP_H_
#define WARELOOM_GUI_GUI_APP_H_

#include <memory>
#include <optional>
#include <string>

#include "core/app/application.h"
#include "core/platform/platform.h"
#include "gui/main_window.h"
#include "gui/qt_ui.h"

namespace wareloom {

class GuiApp {
 public:
  // `platform` outlives the application.
  GuiApp(const Platform& platform, std::string program_directory, std::string settings_path);
  ~GuiApp();

  // The start-up sequence and the main window; the exit status when the
  // process must end at once.
  std::optional<int> Start(const std::string& command_line);

  // Runs the event loop until the main window has closed; the exit status.
  int Run();

  Application& app() { return *app_; }
  QtUi& ui() { return ui_; }
  MainWindow* window() const { return window_; }

 private:
  void ShowMainWindow();
  void Replace(std::function<std::optional<int>()> command);
  void Exit(int status);

  QtUi ui_;
  std::unique_ptr<Application> app_;
  MainWindow* window_ = nullptr;
  std::optional<int> exit_status_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_GUI_APP_H_
