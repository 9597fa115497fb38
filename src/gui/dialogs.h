// The application's dialogs and progress windows. Each gathers input and
// calls the core; the rules live there.
#ifndef WARELOOM_GUI_DIALOGS_H_
#define WARELOOM_GUI_DIALOGS_H_

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <optional>

#include "core/publisher/publish.h"
#include "core/shell/settings.h"
#include "gui/qt_ui.h"

namespace wareloom {

// "Quorvin Wareloom - User Preferences".
class UserPreferencesDialog : public QDialog {
 public:
  UserPreferencesDialog(Settings& settings, std::string settings_path, Ui& ui, QWidget* parent);
  void accept() override;

  QComboBox* level() const { return level_; }
  QCheckBox* prune() const { return prune_; }
  QLineEdit* days() const { return days_; }
  QCheckBox* no_splash() const { return no_splash_; }
  QCheckBox* tool_tips() const { return tool_tips_; }

 private:
  Settings& settings_;
  std::string settings_path_;
  Ui& ui_;
  QComboBox* level_;
  QCheckBox* prune_;
  QLineEdit* days_;
  QLabel* days_label_;
  QCheckBox* no_splash_;
  QCheckBox* tool_tips_;
};

// "View Wareloom Log": the list of the log directory's day files.
class LogSelectionDialog : public QDialog {
 public:
  LogSelectionDialog(std::string log_directory, QWidget* parent);
  QListWidget* list() const { return list_; }
  void ViewSelected();

 private:
  std::string directory_;
  QListWidget* list_;
  QPushButton* view_;
};

// One day's log, read-only.
class LogViewer : public QDialog {
 public:
  LogViewer(const std::string& log_directory, const std::string& entry, QWidget* parent);
  QPlainTextEdit* text() const { return text_; }

 private:
  QPlainTextEdit* text_;
};

// "Compact Database": the explanation before Backup and Restore, OK or Cancel.
bool ConfirmCompact(std::string_view explanation, QWidget* parent);

// The small window with one line of status that Backup and Restore show.
class StatusWindow : public QWidget, public ProgressTarget {
 public:
  explicit StatusWindow(const QString& title);
  void ShowProgress(int) override {}
  void ShowStatus(const QString& text) override;
  bool Cancelled() const override { return false; }

 private:
  QLabel* status_;
};

// A progress bar whose percentage text turns white past 48 percent.
class RunProgressBar : public QProgressBar {
 public:
  explicit RunProgressBar(QWidget* parent);
  void Show(int percent);
};

// The generation dialog: runs `run` once it is shown, with Cancel live, then
// closes itself. `run` returns whether the run was cancelled, which
// `after_run` is told.
class GenerationDialog : public QDialog, public ProgressTarget {
 public:
  GenerationDialog(bool preview, QtUi& ui, std::function<bool()> run, QWidget* parent);
  ~GenerationDialog() override;
  void ShowProgress(int percent) override { bar_->Show(percent); }
  void ShowStatus(const QString& text) override;
  bool Cancelled() const override { return cancelled_; }
  QPushButton* cancel_button() const { return cancel_; }
  // Called after the run, before the dialog closes (the preview notice).
  std::function<void(bool cancelled)> after_run;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}  // no Escape: Cancel is the way out

 private:
  void Run();
  QtUi& ui_;
  std::function<bool()> run_;
  QLabel* status_;
  RunProgressBar* bar_;
  QPushButton* cancel_;
  bool started_ = false;
  bool running_ = false;
  bool cancelled_ = false;
};

// "Preview Creation Complete": opens the storefront page in the browser.
void ShowPreviewNotice(const std::string& html_file, QWidget* parent);

// "Publish Catalog": runs the publisher once shown, echoing the log into its
// list, and closes itself when the run ends.
class PublishWindow : public QDialog, public ProgressTarget {
 public:
  PublishWindow(QtUi& ui, PublishContext context, const std::string& program_directory, QWidget* parent);
  ~PublishWindow() override;
  void ShowProgress(int percent) override { bar_->Show(percent); }
  void ShowStatus(const QString&) override {}
  bool Cancelled() const override { return cancelled_; }
  const std::optional<PublishResult>& result() const { return result_; }
  QListWidget* list() const { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Run();
  QtUi& ui_;
  PublishContext context_;
  QListWidget* list_;
  RunProgressBar* bar_;
  bool started_ = false;
  bool cancelled_ = false;
  std::optional<PublishResult> result_;
};

// The message refusing to close while a publish run is active; true when one is.
bool RefuseCloseDuringPublish(QWidget* parent);

// "Publish": the completion dialog with the catalog's address.
void ShowPublishComplete(Settings& settings, int error_count, const std::string& address, QWidget* parent);

// The splash window: product name, version and artwork.
QWidget* MakeSplash();

}  // namespace wareloom

#endif  // WARELOOM_GUI_DIALOGS_H_
