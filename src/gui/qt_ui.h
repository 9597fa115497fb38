// The core's `Ui` for the windows: message boxes and input boxes over the
// active window, and progress, status and Cancel routed to the progress
// window of the run in progress (generation, publishing, backup).
#ifndef WARELOOM_GUI_QT_UI_H_
#define WARELOOM_GUI_QT_UI_H_

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "core/ui/ui.h"

namespace wareloom {

// A window that shows a run's progress.
class ProgressTarget {
 public:
  virtual ~ProgressTarget() = default;
  virtual void ShowProgress(int percent) = 0;
  virtual void ShowStatus(const QString& text) = 0;
  virtual bool Cancelled() const = 0;
};

class QtUi : public Ui {
 public:
  Answer Ask(const Message& message) override;
  std::optional<std::string> Input(const InputRequest& request) override;
  void SetProgress(int percent) override;
  void SetStatus(std::string_view text) override;
  void Yield() override;
  bool CancelRequested() override;

  // The progress window of the run in progress, or null.
  void set_target(ProgressTarget* target) { target_ = target; }
  ProgressTarget* target() const { return target_; }

  // Messages and questions the user would have answered are answered with
  // their defaults instead and kept in `answered`: the windows' tests use it.
  bool answer_with_defaults = false;
  std::vector<Message> answered;

 private:
  ProgressTarget* target_ = nullptr;
};

// The window message boxes belong to: the active modal window, else the
// active window.
QWidget* DialogParent();

// Moves a window, at its natural size, to the middle of the primary screen.
void CenterOnScreen(QWidget* window);

// Hands a file or web address to the desktop; `working_directory` may be empty.
void OpenWithDesktop(const std::string& target, const std::string& working_directory = "");

// The help pages (F1, the Help buttons); the file is set at start-up.
// The button row at the foot of a dialog, to the right: OK (the default button,
// accepting the dialog), Cancel (rejecting it) and, when `help` is not empty,
// a button that opens the help pages, each with the caption the dialog gives.
// `ok_button`, when given, receives the OK button.
QHBoxLayout* DialogButtons(QDialog* dialog, const QString& ok, const QString& cancel, const QString& help = {},
                           QPushButton** ok_button = nullptr);

// `path` is the help directory's contents page; the other pages lie beside it.
void SetHelpFile(std::string path);
// Opens the page of a context number (core/ui/help_topics.h) in the desktop's browser.
void OpenHelp(int context = 0);
// Gives `window` a help context: its Help button and F1 open that page.
void SetHelpContext(QWidget* window, int context);

inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace wareloom

#endif  // WARELOOM_GUI_QT_UI_H_
