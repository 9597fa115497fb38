// Generate, Preview and Remote Publish from the main window: each runs
// behind its own window, and the item list is read again afterwards, since a
// run clears the items' flags.
#ifndef WARELOOM_GUI_RUN_COMMANDS_H_
#define WARELOOM_GUI_RUN_COMMANDS_H_

#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>

#include "core/app/application.h"
#include "core/commands/generate_command.h"
#include "core/editor/main_window_model.h"
#include "core/generator/generation.h"
#include "core/generator/image_work.h"
#include "core/publisher/publish.h"
#include "gui/publish_window.h"
#include "gui/qt_ui.h"
#include "gui/window_host.h"

namespace wareloom {

class RunCommands {
 public:
  RunCommands(WindowHost host, std::function<void()> catalog_preferences);

  GenerateCommandResult GenerateHtml(GenerationMode mode);
  void RemotePublish();
  // Runs the publisher in the publish window.
  PublishResult PublishInWindow(PublishContext context);
  // Whether closing the program is refused now (the publisher runs; the
  // user has been told).
  bool RefuseClose() const;
  // The line that says the last generation finished, with its link to the
  // storefront; null before the first one.
  QLabel* completion() const { return completion_; }

 private:
  // Says in the status bar that a generation finished, and offers its storefront.
  void ShowCompletion(const GenerationResult& result, const std::string& html_file);

  WindowHost host_;
  // "Catalog Preferences", where a run that needs them leads.
  std::function<void()> catalog_preferences_;
  ImageWork images_;
  PublishWindow* publish_window_ = nullptr;  // while the publisher runs
  QLabel* completion_ = nullptr;             // a child of the window's status bar
  std::string storefront_;                   // the page the completion line opens
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_RUN_COMMANDS_H_
