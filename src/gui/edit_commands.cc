/*
 * Turns each menu and button command into a dialog whose OK callback runs the matching core
 * editing function on the catalog and the model's current state through host_.run_edit, handing
 * the EditResult back to the dialog. The delete commands skip the dialog and call run_edit
 * directly. Copy, Move and the option editors first need host_.store_current_item() to succeed.
 * The search dialog is built once and kept, and later calls only reopen it.
 */
#include "gui/edit_commands.h"

#include <QScreen>
#include <algorithm>

#include "core/editor/categories.h"
#include "core/editor/items.h"
#include "core/editor/options.h"
#include "gui/destination_dialog.h"
#include "gui/global_options_dialog.h"
#include "gui/item_options_dialog.h"
#include "gui/name_dialog.h"
#include "gui/properties_dialog.h"
#include "gui/search_dialog.h"

namespace wareloom {

namespace {

// Shared by the three rename commands; the add commands use their own prompts.
constexpr const char* kRenamePrompt = "Please enter the new name.";

}  // namespace

void EditCommands::AddCategoryCommand() {
  // AddCategory needs only the catalog and ui, not the model's current state.
  NameDialog dialog(
      "Add New Category", "Enter the new name and press OK..", "",
      [this](const std::string& text) {
        return host_.run_edit([&] { return AddCategory(*host_.app.catalog(), host_.ui, text); });
      },
      host_.window);
  dialog.exec();
}

void EditCommands::AddSubCategoryCommand() {
  NameDialog dialog(
      "Add New Sub Category", "Enter the new name and press OK..", "",
      [this](const std::string& text) {
        // state() is read when OK runs, not when the dialog opened, so the new sub category goes
        // under whatever category is current then.
        return host_.run_edit(
            [&] { return AddSubCategory(*host_.app.catalog(), host_.ui, host_.model.state(), text); });
      },
      host_.window);
  dialog.exec();
}

void EditCommands::RenameCategoryCommand(bool sub_category) {
  // The dialog starts from the current name, and the one callback dispatches on the captured flag.
  NameDialog dialog(
      sub_category ? "Rename Sub Category" : "Rename Category", kRenamePrompt,
      sub_category ? host_.model.state().sub_category : host_.model.state().category,
      [this, sub_category](const std::string& text) {
        return host_.run_edit([&] {
          return sub_category ? RenameSubCategory(*host_.app.catalog(), host_.ui, host_.model.state(), text)
                              : RenameCategory(*host_.app.catalog(), host_.ui, host_.model.state(), text);
        });
      },
      host_.window);
  dialog.exec();
}

void EditCommands::DeleteCategoryCommand(bool sub_category) {
  host_.run_edit([&] {
    return sub_category ? DeleteSubCategory(*host_.app.catalog(), host_.ui, host_.model.state())
                        : DeleteCategory(*host_.app.catalog(), host_.ui, host_.model.state());
  });
}

void EditCommands::PropertiesCommand(bool sub_category) {
  const std::string& name = sub_category ? host_.model.state().sub_category : host_.model.state().category;
  // With no current category (or sub category) there is nothing to show, so no dialog opens.
  if (name.empty()) return;
  // The properties are read once, before the dialog; entered values go back only through the
  // callback.
  const LevelProperties properties = sub_category ? SubCategoryProperties(*host_.app.catalog(), host_.model.state())
                                                  : CategoryProperties(*host_.app.catalog(), host_.model.state());
  PropertiesDialog dialog(
      name, sub_category, properties,
      [this, sub_category](const LevelProperties& entered) {
        return host_.run_edit([&] {
          return sub_category ? SetSubCategoryProperties(*host_.app.catalog(), host_.model.state(), entered)
                              : SetCategoryProperties(*host_.app.catalog(), host_.model.state(), entered);
        });
      },
      host_.window);
  dialog.exec();
}

void EditCommands::AddItemCommand() {
  NameDialog dialog(
      "Add New Item", "Enter name of the new item.", "",
      [this](const std::string& text) {
        return host_.run_edit([&] { return AddItem(*host_.app.catalog(), host_.ui, host_.model.state(), text); });
      },
      host_.window);
  dialog.exec();
}

void EditCommands::RenameItemCommand() {
  // Rename, Delete, Copy and Move Item do nothing when no item is current.
  if (host_.model.state().item.empty()) return;
  NameDialog dialog(
      "Rename Item", kRenamePrompt, host_.model.state().item,
      [this](const std::string& text) {
        return host_.run_edit([&] { return RenameItem(*host_.app.catalog(), host_.ui, host_.model.state(), text); });
      },
      host_.window);
  dialog.exec();
}

void EditCommands::DeleteItemCommand() {
  if (host_.model.state().item.empty()) return;
  host_.run_edit([&] { return DeleteItem(*host_.app.catalog(), host_.ui, host_.model.state()); });
}

void EditCommands::CopyMoveCommand(bool move) {
  if (host_.model.state().item.empty()) return;
  // If the current item cannot be stored, the command stops before the destination dialog opens.
  if (!host_.store_current_item()) return;
  DestinationDialog dialog(
      move, *host_.app.catalog(), host_.model.state(),
      [this, move](const std::string& category, const std::string& sub_category, bool all) {
        return host_.run_edit([&] {
          // Only MoveItems receives `all`; CopyItem ignores it.
          return move ? MoveItems(*host_.app.catalog(), host_.model.state(), category, sub_category, all)
                      : CopyItem(*host_.app.catalog(), host_.ui, host_.model.state(), category, sub_category);
        });
      },
      host_.ui, &host_.app.log(), host_.window);
  dialog.exec();
}

void EditCommands::FindItemCommand() {
  // Built on first use as a child of the main window, so the placement below runs once.
  if (search_dialog_ == nullptr) {
    search_dialog_ = new SearchDialog(
        *host_.app.catalog(), host_.ui, host_.model.state(),
        [this](const std::function<EditResult()>& step) {
          host_.run_edit(step);
          host_.window->activateWindow();
        },
        host_.window);
    // Beside the main window, not over it: on its right, or on its left when
    // the screen ends there, and never off the screen.
    search_dialog_->adjustSize();
    const QRect screen = host_.window->screen()->availableGeometry();
    const QSize size = search_dialog_->frameGeometry().size();
    QPoint place = host_.window->frameGeometry().topRight() + QPoint(1, 0);
    // Example: a window from x 900 to 1500, a screen right edge of 1919 and a 500-wide dialog give
    // place.x 1501; 1501 + 500 passes 1919, so the dialog moves to 900 - 500 = 400.
    if (place.x() + size.width() > screen.right()) place.setX(host_.window->frameGeometry().left() - size.width());
    // std::clamp needs lo <= hi, so std::max keeps the upper bound at least the lower one; a
    // dialog wider than the screen is pinned to its left edge.
    place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
    place.setY(std::clamp(place.y(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
    search_dialog_->move(place);
  }
  search_dialog_->Open(!host_.model.snapshot().items.empty());
}

// The option name of a slot: its label without the final ":".
void EditCommands::AddOptionCommand() {
  if (!host_.store_current_item()) return;
  // The choices come from UnusedOptions for the current state, and the text starts empty.
  ItemOptionsDialog dialog(
      UnusedOptions(*host_.app.catalog(), host_.model.state()), "",
      [this](const std::string& option, const std::string& text) {
        return host_.run_edit(
            [&] { return AddItemOption(*host_.app.catalog(), host_.ui, host_.model.state(), option, text); });
      },
      host_.window, true);
  dialog.exec();
}

void EditCommands::EditOptionCommand(size_t slot) {
  if (!host_.store_current_item()) return;
  const std::string option = slot_option_(slot);
  // Edit and delete both skip a slot whose option name comes back empty.
  if (option.empty()) return;
  // The dialog is limited to this one option and starts from its current edit text.
  ItemOptionsDialog dialog(
      {option}, OptionEditText(*host_.app.catalog(), host_.model.state(), option),
      [this](const std::string& chosen, const std::string& text) {
        return host_.run_edit(
            [&] { return SetItemOption(*host_.app.catalog(), host_.ui, host_.model.state(), chosen, text); });
      },
      host_.window);
  dialog.exec();
}

void EditCommands::DeleteOptionCommand(size_t slot) {
  const std::string option = slot_option_(slot);
  if (option.empty()) return;
  host_.run_edit([&] { return DeleteItemOption(*host_.app.catalog(), host_.ui, host_.model.state(), option); });
}

void EditCommands::GlobalOptionsCommand() {
  host_.model.state().select.global_option.clear();
  GlobalOptionsDialog dialog(
      *host_.app.catalog(), host_.ui,
      [this](const std::function<EditResult()>& command) { return host_.run_edit(command); }, host_.window);
  dialog.exec();
  // Refreshed after the dialog closes, whether or not anything changed.
  host_.refresh();
}

}  // namespace wareloom
