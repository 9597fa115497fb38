// The user interface of a run without windows: every message goes to the
// activity log and to standard error, every question takes its default answer
// (and says so), input boxes are cancelled, and nothing is ever cancelled.
#ifndef WARELOOM_CORE_UI_HEADLESS_UI_H_
#define WARELOOM_CORE_UI_HEADLESS_UI_H_

#include <ostream>

#include "core/ui/ui.h"

namespace wareloom {

class ActivityLog;

class HeadlessUi : public Ui {
 public:
  // `log` may be null until the log exists; `errors` receives every message.
  HeadlessUi(ActivityLog* log, std::ostream& errors) : log_(log), errors_(errors) {}

  void set_log(ActivityLog* log) { log_ = log; }

  Answer Ask(const Message& message) override;
  std::optional<std::string> Input(const InputRequest& request) override;
  void SetProgress(int) override {}
  void SetStatus(std::string_view) override {}
  void Yield() override {}
  bool CancelRequested() override { return false; }

  // How many warning or critical messages were shown.
  int problems_shown() const { return problems_shown_; }

 private:
  void Report(const std::string& line);

  ActivityLog* log_;
  std::ostream& errors_;
  int problems_shown_ = 0;
};

// The caption of an answer's button ("Yes", "No", "OK", ...).
std::string_view AnswerText(Answer answer);

}  // namespace wareloom

#endif  // WARELOOM_CORE_UI_HEADLESS_UI_H_
