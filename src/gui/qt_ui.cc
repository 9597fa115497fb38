/*
 * Implements the windows' `Ui`. It turns the core's answers, button sets and icons into
 * `QMessageBox` values and turns the pressed button back into an `Answer`. It shows message and
 * input boxes over `DialogParent`, and sends progress, status and Cancel queries to the current
 * `ProgressTarget`, doing nothing when there is none. It also holds the helpers the dialogs share:
 * the OK/Cancel/Help row, F1 help, centring, and handing files to the desktop. Help does nothing
 * until `SetHelpFile` has stored a path.
 */
#include "gui/qt_ui.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include "core/platform/desktop.h"
#include "core/ui/help_topics.h"
#include "core/ui/system.h"

namespace wareloom {

namespace {

QMessageBox::StandardButton ButtonFor(Answer answer) {
  switch (answer) {
    case Answer::kOk:
      return QMessageBox::Ok;
    case Answer::kCancel:
      return QMessageBox::Cancel;
    case Answer::kYes:
      return QMessageBox::Yes;
    case Answer::kNo:
      return QMessageBox::No;
    case Answer::kRetry:
      return QMessageBox::Retry;
    case Answer::kAbort:
      return QMessageBox::Abort;
    case Answer::kIgnore:
      return QMessageBox::Ignore;
  }
  // Reached only when `answer` holds a value none of the cases names; the box then defaults to Ok.
  return QMessageBox::Ok;
}

QMessageBox::StandardButtons ButtonsFor(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
      return QMessageBox::Ok;
    case MessageButtons::kOkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::kYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::kYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::kRetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
    case MessageButtons::kAbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconFor(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kNone:
      return QMessageBox::NoIcon;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
    case MessageIcon::kCritical:
      return QMessageBox::Critical;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// Every button not listed below, Ok included, becomes `kOk`.
Answer AnswerFor(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return Answer::kCancel;
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    case QMessageBox::Retry:
      return Answer::kRetry;
    case QMessageBox::Abort:
      return Answer::kAbort;
    case QMessageBox::Ignore:
      return Answer::kIgnore;
    default:
      return Answer::kOk;
  }
}

}  // namespace

namespace {
// Set by `SetHelpFile`; while it is empty, `OpenHelp` returns without opening anything.
std::string help_file;
}  // namespace

void OpenWithDesktop(const std::string& target, const std::string& working_directory) {
  // Static, so one desktop object serves every call and can still answer later `Outcome` queries
  // about requests it started.
  static XdgDesktop desktop;
  const std::optional<int> request = desktop.Open(target, working_directory);
  // No request id means the hand-off failed at once, so the failure is reported without polling.
  if (!request) {
    QtUi().Ask(OpenFailedMessage(target));
    return;
  }
  // The desktop takes a moment to say whether it found a program: follow the
  // request without holding up the window, and speak up if it failed.
  auto* poll = new QTimer(qApp);
  // The timer is a child of `qApp`, so it outlives the caller; the request id and target are
  // captured by value for the same reason.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, request = *request, target] {
    const std::optional<int> outcome = desktop.Outcome(request);
    // No outcome yet means the request is still pending; the timer fires again in 100 ms.
    if (!outcome) return;
    poll->stop();
    // `deleteLater` rather than `delete`, because this runs inside the timer's own timeout signal.
    poll->deleteLater();
    if (*outcome != 0) QtUi().Ask(OpenFailedMessage(target));
  });
  poll->start(100);
}

QHBoxLayout* DialogButtons(QDialog* dialog, const QString& ok, const QString& cancel, const QString& help,
                           QPushButton** ok_button) {
  auto* ok_widget = new QPushButton(ok);
  ok_widget->setDefault(true);
  auto* cancel_widget = new QPushButton(cancel);
  // QDialog::accept is virtual, so a dialog's own accept runs.
  QObject::connect(ok_widget, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel_widget, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_widget);
  buttons->addWidget(cancel_widget);
  if (!help.isEmpty()) {
    auto* help_widget = new QPushButton(help);
    // The context is read at click time from the `helpContext` property that `SetHelpContext`
    // sets; a dialog without it reads 0.
    QObject::connect(help_widget, &QPushButton::clicked, dialog,
                     [dialog] { OpenHelp(dialog->property("helpContext").toInt()); });
    buttons->addWidget(help_widget);
  }
  if (ok_button != nullptr) *ok_button = ok_widget;
  return buttons;
}

void SetHelpFile(std::string path) { help_file = std::move(path); }

void OpenHelp(int context) {
  if (help_file.empty()) return;
  // Keeps everything up to and including the last slash, e.g. "/opt/app/help/index.html" gives
  // "/opt/app/help/". With no slash, `npos + 1` wraps to 0 and the directory is empty.
  const std::string directory = help_file.substr(0, help_file.rfind('/') + 1);
  OpenWithDesktop(HelpUrl(directory, context));
}

void SetHelpContext(QWidget* window, int context) {
  window->setProperty("helpContext", context);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
  // F1 fires only while the focus is inside this window, so nested windows each open their own
  // page.
  f1->setContext(Qt::WidgetWithChildrenShortcut);
  // Read when pressed: a window with tabs changes its context as they change.
  QObject::connect(f1, &QShortcut::activated, window, [window] { OpenHelp(window->property("helpContext").toInt()); });
}

void CenterOnScreen(QWidget* window) {
  // The size is settled first, so the centring below uses the window's natural size.
  window->adjustSize();
  if (QScreen* screen = QApplication::primaryScreen()) {
    // Moving by the window's own centre makes the two centres line up.
    window->move(screen->availableGeometry().center() - window->rect().center());
  }
}

QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

Answer QtUi::Ask(const Message& message) {
  // Test mode: no box is shown, the message is recorded and its default answer returned.
  if (answer_with_defaults) {
    answered.push_back(message);
    return message.default_answer;
  }
  // An empty title falls back to the application title.
  QMessageBox box(IconFor(message.icon), Q(message.title.empty() ? kApplicationTitle : message.title), Q(message.text),
                  ButtonsFor(message.buttons), DialogParent());
  box.setDefaultButton(ButtonFor(message.default_answer));
  // A message in the middle of a busy command still takes the ordinary pointer.
  const bool busy = QApplication::overrideCursor() != nullptr;
  // Pushes an arrow cursor over the busy one; the matching restore pops only this arrow, bringing
  // the busy cursor back.
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const Answer answer = AnswerFor(box.exec());
  if (busy) QApplication::restoreOverrideCursor();
  return answer;
}

std::optional<std::string> QtUi::Input(const InputRequest& request) {
  bool ok = false;
  const QString text = QInputDialog::getText(DialogParent(), Q(request.title), Q(request.prompt), QLineEdit::Normal,
                                             Q(request.default_text), &ok);
  // Cancel gives `nullopt`, which is kept apart from an accepted empty string.
  if (!ok) return std::nullopt;
  return S(text);
}

void QtUi::SetProgress(int percent) {
  // With no run in progress there is no target, and progress reports are dropped.
  if (target_ != nullptr) target_->ShowProgress(percent);
}

void QtUi::SetStatus(std::string_view text) {
  if (target_ != nullptr) target_->ShowStatus(Q(text));
}

// Lets the window repaint and Cancel clicks arrive while a run works on the GUI thread.
void QtUi::Yield() { QCoreApplication::processEvents(); }

// False when no run window is the target.
bool QtUi::CancelRequested() { return target_ != nullptr && target_->Cancelled(); }

}  // namespace wareloom
