/*
 * Answers every message without a window: each is written as a line to the error stream, and to
 * the activity log when one is attached, and its default answer is returned.
 */
#include "core/ui/headless_ui.h"

#include "core/ui/log.h"

namespace wareloom {

std::string_view AnswerText(Answer answer) {
  switch (answer) {
    case Answer::kOk:
      return "OK";
    case Answer::kCancel:
      return "Cancel";
    case Answer::kYes:
      return "Yes";
    case Answer::kNo:
      return "No";
    case Answer::kRetry:
      return "Retry";
    case Answer::kAbort:
      return "Abort";
    case Answer::kIgnore:
      return "Ignore";
  }
  return "";
}

void HeadlessUi::Report(const std::string& line) {
  errors_ << line << '\n';
  errors_.flush();
  if (log_ != nullptr) log_->WriteLog(line, LogLevel::kErrorsOnly);
}

Answer HeadlessUi::Ask(const Message& message) {
  // Only warning and critical icons count as problems shown.
  if (message.icon == MessageIcon::kWarning || message.icon == MessageIcon::kCritical) ++problems_shown_;
  const std::string title = message.title.empty() ? std::string(kApplicationTitle) : message.title;
  std::string line = title + ": " + message.text;
  // A message offering a choice notes which answer was taken.
  if (message.buttons != MessageButtons::kOk) {
    line += " [answered " + std::string(AnswerText(message.default_answer)) + ", the default]";
  }
  Report(line);
  return message.default_answer;
}

std::optional<std::string> HeadlessUi::Input(const InputRequest& request) {
  // A prompt is reported and always answered with nothing.
  Report(request.title + ": " + request.prompt + " [no answer without a window]");
  return std::nullopt;
}

}  // namespace wareloom
