// The Image menu of the main window: a picture for the current item from a
// file, the clipboard, a drop or a scanner; its export and deletion; and the
// Image Properties tool window, which follows the current item. The window
// gathers what the user gives (a path, the clipboard's data, a drop) and the
// core does the work.
#ifndef WARELOOM_GUI_PICTURE_COMMANDS_H_
#define WARELOOM_GUI_PICTURE_COMMANDS_H_

#include <QAction>
#include <QMimeData>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>

#include "core/app/application.h"
#include "core/editor/edit_result.h"
#include "core/editor/main_window_model.h"
#include "gui/qt_ui.h"
#include "gui/window_host.h"

namespace wareloom {

class ImagePropertiesWindow;

class PictureCommands {
 public:
  // `properties_action` is the menu entry checked while the tool window is open.
  PictureCommands(WindowHost host, QAction* properties_action);

  void Import();
  void ImportFile(const std::string& path);
  void Paste();
  void ImportMimeData(const QMimeData* data);
  void Export();
  void SelectScanner();
  void Scan();
  void Delete();

  void ToggleProperties();
  void OpenProperties();
  void CloseProperties();
  // Shows the current item in the tool window, when it is open.
  void FillProperties();
  // Hides the tool window while another window of the program has the
  // focus, and shows it again when the main window has.
  void FollowFocus(QWindow* focused);
  // The main window was minimised or restored.
  void FollowMinimised(bool minimised);
  bool properties_open() const { return properties_open_; }
  ImagePropertiesWindow* properties() const { return properties_; }

 private:
  void RememberPropertiesPlace();

  WindowHost host_;
  QAction* properties_action_;
  ImagePropertiesWindow* properties_ = nullptr;  // once opened, a child of the window
  bool properties_open_ = false;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_PICTURE_COMMANDS_H_
