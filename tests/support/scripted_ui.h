// A user interface that answers from a script and records what it was asked.
#ifndef WARELOOM_TESTS_SUPPORT_SCRIPTED_UI_H_
#define WARELOOM_TESTS_SUPPORT_SCRIPTED_UI_H_

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ui/ui.h"

namespace wareloom::testing {

class ScriptedUi : public Ui {
 public:
  // Answers for the next questions, in order; once they run out a question
  // takes its default answer.
  std::deque<Answer> answers;
  // Answers for the next input boxes (nothing: cancelled), in order; once they
  // run out the input box is cancelled.
  std::deque<std::optional<std::string>> inputs;
  // Called on every yield, so a test can act in the middle of a run.
  std::function<void()> on_yield;
  // The number of cancel polls after which cancelling is requested (none: never).
  std::optional<int> cancel_after_polls;

  // What happened.
  std::vector<Message> messages;
  std::vector<InputRequest> input_requests;
  std::vector<int> progress;
  std::vector<std::string> statuses;
  int yields = 0;
  int cancel_polls = 0;

  Answer Ask(const Message& message) override;
  std::optional<std::string> Input(const InputRequest& request) override;
  void SetProgress(int percent) override { progress.push_back(percent); }
  void SetStatus(std::string_view text) override { statuses.emplace_back(text); }
  void Yield() override;
  bool CancelRequested() override;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_SCRIPTED_UI_H_
