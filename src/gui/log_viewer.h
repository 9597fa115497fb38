// One day's log, read-only.
#ifndef WARELOOM_GUI_LOG_VIEWER_H_
#define WARELOOM_GUI_LOG_VIEWER_H_

#include <QDialog>
#include <QPlainTextEdit>
#include <string>

#include "core/platform/files.h"

namespace wareloom {

class LogViewer : public QDialog {
 public:
  // The entry names a file in log_directory, and that file is read before the dialog can be shown.
  LogViewer(FileSystem& files, const std::string& log_directory, const std::string& entry, QWidget* parent);
  // Gives access to the text box so callers can read what was loaded.
  QPlainTextEdit* text() const { return text_; }

 private:
  QPlainTextEdit* text_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_LOG_VIEWER_H_
