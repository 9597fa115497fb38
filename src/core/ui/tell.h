// The two message boxes the editing and ordering checks show most: a refusal
// with OK only, and the question before a delete.
#ifndef WARELOOM_CORE_UI_TELL_H_
#define WARELOOM_CORE_UI_TELL_H_

#include <string>
#include <string_view>

#include "core/ui/ui.h"

namespace wareloom {

// A refusal: a message box with OK only.
inline void Tell(Ui& ui, std::string_view text, std::string_view title = {}, MessageIcon icon = MessageIcon::kNone) {
  ui.Ask({.text = std::string(text), .title = std::string(title), .icon = icon});
}

// The question before a delete, which cannot be undone: No is the default.
inline bool ConfirmDelete(Ui& ui, std::string_view text, std::string_view title) {
  return ui.Ask({.text = std::string(text),
                 .title = std::string(title),
                 .icon = MessageIcon::kCritical,
                 .buttons = MessageButtons::kYesNo,
                 .default_answer = Answer::kNo}) == Answer::kYes;
}

}  // namespace wareloom

#endif  // WARELOOM_CORE_UI_TELL_H_
