// What the main window's command groups need of the window: the application,
// its Ui, the window's model, the window to parent their dialogs, and the
// window's way of running an edit, storing the pending edits and refreshing.
#ifndef WARELOOM_GUI_WINDOW_HOST_H_
#define WARELOOM_GUI_WINDOW_HOST_H_

#include <QWidget>
#include <functional>

#include "core/app/application.h"
#include "core/editor/edit_result.h"
#include "core/editor/main_window_model.h"
#include "gui/qt_ui.h"

namespace wareloom {

struct WindowHost {
  Application& app;
  QtUi& ui;
  MainWindowModel& model;
  QWidget* window;
  // Runs an editing command as the window runs every one (the edits stored
  // first, the requests refreshed after).
  std::function<EditResult(const std::function<EditResult()>&)> run_edit;
  // Stores the pending edits; false when they could not be.
  std::function<bool()> store_current_item;
  std::function<void()> refresh;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_WINDOW_HOST_H_
