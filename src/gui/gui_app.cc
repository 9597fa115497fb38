#include "gui/gui_app.h"

#include <QApplication>
#include <QTimer>

#include "core/commands/generate_command.h"
#include "core/commands/guard.h"
#include "core/commands/publish_command.h"
#include "core/publisher/publish.h"
#include "core/ui/system.h"
#include "gui/splash.h"

namespace wareloom {

GuiApp::GuiApp(const Platform& platform, std::string program_directory, std::string settings_path)
    : app_(std::make_unique<Application>(ui_, platform, std::move(program_directory), std::move(settings_path))) {
  SetHelpFile(app_->program_directory() + "help/index.html");
  app_->generate_action = [this](Application&) {
    if (window_ == nullptr) return false;
    const GenerateCommandResult generated = window_->GenerateHtml(GenerationMode::kGenerate);
    return Succeeded(generated);
  };
  app_->publish_action = [this](Application& application) {
    if (window_ == nullptr) return false;
    PublishRunners runners;
    runners.generate = [this] { return window_->GenerateHtml(GenerationMode::kGenerate).result.cancelled; };
    runners.publish = [this](PublishContext context) { return window_->PublishInWindow(std::move(context)); };
    ImageWork images(application.platform(), application.program_directory());
    return Succeeded(RemotePublishCommand(ContextOf(application), images, runners));
  };
  app_->on_window_closing = [this](Settings& settings) {
    if (window_ == nullptr) return;
    if (!window_->isMinimized()) {
      settings.form_top = window_->y();
      settings.form_left = window_->x();
    }
    settings.last_tab = window_->tabs()->currentIndex();
    // The Image Properties window comes back at the next start when it is open now.
    settings.display_image_properties = window_->image_properties_open();
    window_->CloseImageProperties();
  };
  app_->show_splash = [this] {
    QWidget* splash = MakeSplash();
    splash->show();
    WaitSeconds(3, ui_, app_->clock());
    splash->close();
  };
}

GuiApp::~GuiApp() {
  delete window_;
  window_ = nullptr;
}

std::optional<int> GuiApp::Start(const std::string& command_line) {
  if (const auto status = app_->StartUp(true, command_line)) return status;
  ShowMainWindow();
  return exit_status_;
}

void GuiApp::ShowMainWindow() {
  window_ =
      new MainWindow(*app_, ui_, [this](std::function<std::optional<int>()> command) { Replace(std::move(command)); });
  window_->exit = [this](int status) { Exit(status); };
  window_->Place();
  window_->show();
  window_->activateWindow();
  // Without a window manager the window may never be told it is active; it
  // then fills itself (and runs the autorun) once the event loop turns.
  QTimer::singleShot(0, window_, [window = window_] { window->Activate(); });
  // A catalog the start-up has just made asks for its first category.
  if (app_->new_catalog && !app_->autorun.requested) {
    QTimer::singleShot(0, window_, [window = window_] { window->AddCategoryCommand(); });
  }
  QCoreApplication::processEvents();
  if (app_->settings().display_image_properties && !window_->image_properties_open()) {
    window_->OpenImageProperties();
  }
}

void GuiApp::Replace(std::function<std::optional<int>()> command) {
  // The command closes the catalog and runs the shutdown steps itself, then
  // opens the new catalog; the old window goes and a new one is built.
  MainWindow* old = window_;
  old->Retire();
  std::optional<int> status;
  if (!RunGuarded(ui_, &app_->log(), [&] { status = command(); })) {
    // The command failed half-way with the catalog closed: open it again.
    app_->CloseCatalog();
    if (!RunGuarded(ui_, &app_->log(), [&] { status = app_->ReplaceCatalog(app_->current_catalog_path); })) {
      status = 1;
    }
  }
  old->hide();
  old->deleteLater();
  window_ = nullptr;
  if (status) {
    Exit(*status);
    return;
  }
  ShowMainWindow();
}

void GuiApp::Exit(int status) {
  exit_status_ = status;
  if (window_ != nullptr) {
    window_->Retire();
    window_->hide();
  }
  QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}

int GuiApp::Run() { return QApplication::exec(); }

}  // namespace wareloom
