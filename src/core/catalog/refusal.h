// What a dialog's OK check gives back instead of letting OK close: the box to
// put the focus on and the message to show. A check that cannot go on before
// the user has answered a question (or has seen a notice) gives it back the
// same way, named; the dialog asks it and runs the check again with the
// answer. The checks never talk to the user themselves, so they are tested as
// tables of values.
#ifndef WARELOOM_CORE_CATALOG_REFUSAL_H_
#define WARELOOM_CORE_CATALOG_REFUSAL_H_

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/field.h"
#include "core/ui/ui.h"

namespace wareloom {

struct Refusal {
  Field box;
  // Nothing is shown when its text is empty (the user has just said No).
  Message message;
  // Empty for a refusal, which ends OK. Otherwise the name the answer is
  // recorded under before the check runs again.
  std::string question = {};
  // The payment settings are what is missing: the Order Options dialog opens.
  bool open_order_options = false;
};

// The answers given so far to one OK's questions, by question name.
using Answers = std::map<std::string, Answer, std::less<>>;

inline Refusal Refuse(std::string_view text, std::string_view title, MessageIcon icon, Field box) {
  return {.box = box, .message = {.text = std::string(text), .title = std::string(title), .icon = icon}};
}

// A box to focus with nothing to say: the user has answered No.
inline Refusal FocusOnly(Field box) { return {.box = box, .message = {}}; }

// A Yes/No warning, Yes the default.
inline Refusal AskYesNo(std::string_view name, std::string_view text, std::string_view title, Field box) {
  return {.box = box,
          .message = {.text = std::string(text),
                      .title = std::string(title),
                      .icon = MessageIcon::kWarning,
                      .buttons = MessageButtons::kYesNo,
                      .default_answer = Answer::kYes},
          .question = std::string(name)};
}

// A message with OK only after which the check goes on.
inline Refusal Notice(std::string_view name, std::string_view text, std::string_view title, MessageIcon icon,
                      Field box) {
  Refusal notice = Refuse(text, title, icon, box);
  notice.question = std::string(name);
  return notice;
}

// The answer to question `name`, or nothing while it has not been asked.
inline std::optional<Answer> AnswerTo(const Answers& answers, std::string_view name) {
  const auto found = answers.find(name);
  if (found == answers.end()) return std::nullopt;
  return found->second;
}

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_REFUSAL_H_
