// The editing commands of the main window's Category, Sub Category and Item
// menus, its option buttons and "Search For Item": each opens its dialog,
// whose OK runs the core command through the window.
#ifndef WARELOOM_GUI_EDIT_COMMANDS_H_
#define WARELOOM_GUI_EDIT_COMMANDS_H_

#include <QWidget>
#include <functional>
#include <string>

#include "core/app/application.h"
#include "core/editor/edit_result.h"
#include "core/editor/main_window_model.h"
#include "gui/qt_ui.h"
#include "gui/window_host.h"

namespace wareloom {

class SearchDialog;

class EditCommands {
 public:
  EditCommands(WindowHost host, std::function<std::string(size_t slot)> slot_option)
      : host_(std::move(host)), slot_option_(std::move(slot_option)) {}

  void AddCategoryCommand();
  void AddSubCategoryCommand();
  // With `sub_category` the command works on the current sub category, else
  // on the current category.
  void RenameCategoryCommand(bool sub_category);
  void DeleteCategoryCommand(bool sub_category);
  void PropertiesCommand(bool sub_category);
  void AddItemCommand();
  void RenameItemCommand();
  void DeleteItemCommand();
  // "Move Item" with `move`, else "Copy Item".
  void CopyMoveCommand(bool move);
  // Opens "Search For Item" beside the window.
  void FindItemCommand();
  // "Item Options": an option added to the current item, a slot's option edited, a slot's option removed.
  void AddOptionCommand();
  void EditOptionCommand(size_t slot);
  void DeleteOptionCommand(size_t slot);
  // "Product Options": the global option list.
  void GlobalOptionsCommand();

  SearchDialog* search_dialog() const { return search_dialog_; }

 private:
  WindowHost host_;
  // The option name of an option slot of the Item Options tab.
  std::function<std::string(size_t slot)> slot_option_;
  SearchDialog* search_dialog_ = nullptr;  // once opened, a child of the window
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_EDIT_COMMANDS_H_
