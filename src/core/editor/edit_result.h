// What an editing command asks of the main window once it has run: whether its
// dialog closes, which names the lists select next and from which level they
// are rebuilt.
#ifndef WARELOOM_CORE_EDITOR_EDIT_RESULT_H_
#define WARELOOM_CORE_EDITOR_EDIT_RESULT_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/editor/browsing.h"
#include "core/ui/tell.h"
#include "core/ui/ui.h"

namespace wareloom {

enum class RefreshLevel { kNone, kCategories, kSubCategories, kItems };

struct EditResult {
  // False when the input was refused (the command has shown why): the dialog
  // stays open with the focus in its text box.
  bool close = false;
  // Selection requests; nothing leaves a request as it is.
  std::optional<std::string> select_category = {}, select_sub_category = {}, select_item = {};
  RefreshLevel refresh = RefreshLevel::kNone;
  // Run the main window refresh at once rather than at the next activation.
  bool refresh_now = false;
  // The global options list: what it selects next, and whether it is rebuilt.
  std::optional<std::string> select_global_option = {};
  bool refresh_global_options = false;
  // The current item's tabs (its options among them) are shown again.
  bool refresh_item_details = false;
};

// Hands the result's requests to the browsing state.
inline void ApplyEditResult(const EditResult& result, BrowsingState& state) {
  if (result.select_category) state.select.category = *result.select_category;
  if (result.select_sub_category) state.select.sub_category = *result.select_sub_category;
  if (result.select_item) state.select.item = *result.select_item;
  if (result.select_global_option) state.select.global_option = *result.select_global_option;
  if (result.refresh_global_options) state.refresh.global_options = true;
  if (result.refresh_item_details) state.refresh.item_details = true;
  switch (result.refresh) {
    case RefreshLevel::kNone:
      break;
    case RefreshLevel::kCategories:
      state.refresh.categories = true;
      break;
    case RefreshLevel::kSubCategories:
      state.refresh.sub_categories = true;
      break;
    case RefreshLevel::kItems:
      state.refresh.items = true;
      break;
  }
}

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_EDIT_RESULT_H_
