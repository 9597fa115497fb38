// "View Wareloom Log": the list of the log directory's day files.
#ifndef WARELOOM_GUI_LOG_SELECTION_DIALOG_H_
#define WARELOOM_GUI_LOG_SELECTION_DIALOG_H_

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "core/platform/files.h"

namespace wareloom {

class LogSelectionDialog : public QDialog {
 public:
  LogSelectionDialog(FileSystem& files, std::string log_directory, QWidget* parent);
  QListWidget* list() const { return list_; }
  // Opens the chosen day's log.
  void ViewSelected();

 private:
  FileSystem& files_;
  std::string directory_;
  QListWidget* list_;
  QPushButton* view_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_LOG_SELECTION_DIALOG_H_
