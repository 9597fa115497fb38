// The rename dialog: "Rename Category", "Rename Sub Category" and "Rename
// Item", its box filled with the current name. OK hands the text to the
// command, which decides whether the dialog closes.
#ifndef WARELOOM_GUI_RENAME_DIALOG_H_
#define WARELOOM_GUI_RENAME_DIALOG_H_

#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <string>

#include "core/editor/edit_result.h"

namespace wareloom {

class RenameDialog : public QDialog {
 public:
  RenameDialog(const QString& title, const std::string& current_name,
               std::function<EditResult(const std::string&)> command, QWidget* parent);

  QLineEdit* box() const { return box_; }
  void accept() override;

 private:
  std::function<EditResult(const std::string&)> command_;
  QLineEdit* box_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_RENAME_DIALOG_H_
