// The one way the core reaches the user. A run that needs a question answered,
// a message shown, progress drawn or the Cancel button read does it through
// `Ui`: the windows implement it, headless use implements it with logged
// messages and default answers (HeadlessUi), and tests with scripted answers.
#ifndef WARELOOM_CORE_UI_UI_H_
#define WARELOOM_CORE_UI_UI_H_

#include <optional>
#include <string>
#include <string_view>

namespace wareloom {

enum class MessageIcon { kNone, kInformation, kWarning, kCritical, kQuestion };

enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel, kAbortRetryIgnore };

enum class Answer { kOk, kCancel, kYes, kNo, kRetry, kAbort, kIgnore };

// A message box or a question.
struct Message {
  std::string text;
  std::string title;  // empty: the application's title
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
  // The button that has the focus, and the answer headless use takes.
  Answer default_answer = Answer::kOk;
};

// A one-line input box.
struct InputRequest {
  std::string prompt;
  std::string title;
  std::string default_text;
};

class Ui {
 public:
  virtual ~Ui() = default;

  // Shows the message modally and returns the button chosen.
  virtual Answer Ask(const Message& message) = 0;

  // Asks for one line of text; nothing when the user cancels.
  virtual std::optional<std::string> Input(const InputRequest& request) = 0;

  // The progress window's bar, 0 to 100.
  virtual void SetProgress(int percent) = 0;

  // The progress window's status text, shown as given.
  virtual void SetStatus(std::string_view text) = 0;

  // Lets the user interface handle what is waiting (paint, Cancel) once.
  virtual void Yield() = 0;

  // True once the user has asked the run in progress to stop.
  virtual bool CancelRequested() = 0;
};

// The application's own title, used by message boxes without one.
inline constexpr std::string_view kApplicationTitle = "Quorvin Wareloom";

}  // namespace wareloom

#endif  // WARELOOM_CORE_UI_UI_H_
