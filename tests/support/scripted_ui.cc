/*
 * Each call records what it was asked before answering, so a test sees every request even after
 * its scripted answers run out. Answers come from the front of their queue and are removed as they
 * are used.
 */
#include "tests/support/scripted_ui.h"

namespace wareloom::testing {

Answer ScriptedUi::Ask(const Message& message) {
  messages.push_back(message);
  if (answers.empty()) return message.default_answer;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUi::Input(const InputRequest& request) {
  input_requests.push_back(request);
  if (inputs.empty()) return std::nullopt;
  auto input = inputs.front();
  inputs.pop_front();
  return input;
}

void ScriptedUi::Yield() {
  ++yields;
  if (on_yield) on_yield();
}

bool ScriptedUi::CancelRequested() {
  ++cancel_polls;
  // With cancel_after_polls 2, the first two polls return false and the third returns true; with
  // none set, cancelling is never requested.
  return cancel_after_polls && cancel_polls > *cancel_after_polls;
}

}  // namespace wareloom::testing
