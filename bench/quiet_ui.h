// The user interface of a benchmark run: nobody watches; messages go to
// standard error and questions take their default answers.
#ifndef WARELOOM_BENCH_QUIET_UI_H_
#define WARELOOM_BENCH_QUIET_UI_H_

#include <iostream>

#include "core/shell/ui.h"

namespace wareloom {

class QuietUi : public Ui {
 public:
  Answer Ask(const Message& message) override {
    std::cerr << message.title << ": " << message.text << "\n";
    return message.default_answer;
  }
  std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
  void SetProgress(int) override {}
  void SetStatus(std::string_view) override {}
  void Yield() override {}
  bool CancelRequested() override { return false; }
};

}  // namespace wareloom

#endif  // WARELOOM_BENCH_QUIET_UI_H_
