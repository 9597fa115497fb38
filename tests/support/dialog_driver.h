// Drives the modal dialogs of a window test: answers file dialogs, message
// boxes and the program's own dialogs in the order a command opens them.
#ifndef WARELOOM_TESTS_SUPPORT_DIALOG_DRIVER_H_
#define WARELOOM_TESTS_SUPPORT_DIALOG_DRIVER_H_

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wareloom {

// Answers the modal dialogs a command opens, in order: a file dialog gets a
// path, a message box a button. Every message box's text is kept.
class DialogDriver {
 public:
  DialogDriver() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Step(); });
    poll_.start(5);
  }

  void ChooseFile(const std::string& path) { steps_.push_back({path, {}}); }
  void CancelFileDialog() { steps_.push_back({{}, {}}); }
  void Press(QMessageBox::StandardButton button) { steps_.push_back({{}, button}); }
  // The next modal dialog of the program's own, with OK.
  void Accept() { steps_.push_back({{}, {}, true}); }
  // The next modal dialog of the program's own, with Cancel.
  void Dismiss() { steps_.push_back({{}, {}, true, {}, {}, true}); }
  // The next modal dialog of the program's own, with `text` in its box and OK.
  void Enter(const std::string& text) { steps_.push_back({{}, {}, true, text}); }
  // The next modal dialog of the program's own, set up by `fill`, then OK.
  void Fill(std::function<void(QDialog*)> fill) { steps_.push_back({{}, {}, true, {}, std::move(fill)}); }
  bool done() const { return steps_.empty(); }

  std::vector<std::string> messages;
  std::vector<std::string> accepted;    // the titles of the dialogs Accept answered
  std::vector<std::string> dismissed;   // the titles of the dialogs Dismiss answered
  std::vector<std::string> unexpected;  // dialogs no step was waiting for

 private:
  struct Step_ {
    std::string path;
    std::optional<QMessageBox::StandardButton> button;
    bool accept = false;
    std::optional<std::string> text = {};
    std::function<void(QDialog*)> fill = {};
    bool reject = false;
  };

  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      if (steps_.empty() || steps_.front().button || steps_.front().accept) return Unexpected(modal);
      const std::string path = steps_.front().path;
      steps_.pop_front();
      if (path.empty()) return files->reject();
      files->selectFile(QString::fromStdString(path));
      static_cast<QDialog*>(files)->accept();  // QFileDialog checks the chosen file
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (steps_.empty() || !steps_.front().button) return Unexpected(modal);
      messages.push_back(box->text().toStdString());
      QAbstractButton* button = box->button(*steps_.front().button);
      steps_.pop_front();
      if (button != nullptr) button->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal);
               dialog != nullptr && !steps_.empty() && steps_.front().accept) {
      // Run windows are modal as well: only a dialog a step waits for is answered.
      const std::optional<std::string> text = steps_.front().text;
      const std::function<void(QDialog*)> fill = steps_.front().fill;
      const bool reject = steps_.front().reject;
      steps_.pop_front();
      if (reject) {
        dismissed.push_back(dialog->windowTitle().toStdString());
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return;
      }
      accepted.push_back(dialog->windowTitle().toStdString());
      if (text) dialog->findChild<QLineEdit*>()->setText(QString::fromStdString(*text));
      if (fill) fill(dialog);
      // Queued: OK may open another dialog, and this timer does not fire
      // again until Step returns.
      QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    }
  }

  void Unexpected(QWidget* modal) {
    unexpected.push_back(modal->windowTitle().toStdString());
    if (auto* box = qobject_cast<QMessageBox*>(modal)) unexpected.back() += ": " + box->text().toStdString();
    modal->close();
  }

  QTimer poll_;
  std::deque<Step_> steps_;
};

// Chooses a menu command of `window`.
inline void Trigger(QMainWindow* window, const QString& menu, const QString& caption) {
  for (QAction* top : window->menuBar()->actions()) {
    if (top->text() != menu) continue;
    for (QAction* action : top->menu()->actions()) {
      if (action->text() == caption) {
        action->trigger();
        QCoreApplication::processEvents();
        return;
      }
    }
  }
  QFAIL(qPrintable("no command " + caption));
}

// Runs `act` on the modal dialog of type Dialog once it is up.
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    timer->stop();
    timer->deleteLater();
    act(*dialog);
  });
  timer->start();
}

}  // namespace wareloom

#endif  // WARELOOM_TESTS_SUPPORT_DIALOG_DRIVER_H_
