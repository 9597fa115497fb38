// "Publish Catalog": the publisher's run, echoing the log into its list.
#ifndef WARELOOM_GUI_PUBLISH_WINDOW_H_
#define WARELOOM_GUI_PUBLISH_WINDOW_H_

#include <QListWidget>
#include <optional>
#include <string>

#include "core/publisher/publish.h"
#include "gui/qt_ui.h"
#include "gui/run_window.h"

namespace wareloom {

// Runs the publisher once shown and closes itself when the run ends. Closing
// it, or the program, during the run is refused with a message.
class PublishWindow : public RunWindow {
 public:
  PublishWindow(QtUi& ui, PublishContext context, const std::string& program_directory, QWidget* parent);
  void ShowProgress(int percent) override { bar_->Show(percent); }
  void ShowStatus(const QString&) override {}
  const std::optional<PublishResult>& result() const { return result_; }
  QListWidget* list() const { return list_; }

 protected:
  void Run() override;
  void TellCloseRefused(QWidget* asking) override;

 private:
  QtUi& ui_;
  PublishContext context_;
  QListWidget* list_;
  RunProgressBar* bar_;
  std::optional<PublishResult> result_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_PUBLISH_WINDOW_H_
