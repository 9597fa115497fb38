// The dialog that asks for one name: "Add New Category", "Add New Sub
// Category" and "Add New Item" start with an empty box, the rename dialogs
// with the current name selected. OK hands the text to the command, which
// decides whether the dialog closes.
#ifndef WARELOOM_GUI_NAME_DIALOG_H_
#define WARELOOM_GUI_NAME_DIALOG_H_

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>

#include "core/editor/edit_result.h"

namespace wareloom {

// The longest name a box takes.
inline constexpr int kNameLength = 50;

// Empties a box of only blanks and enables `ok` while the box holds text.
void WatchNameBox(QLineEdit* box, QPushButton* ok);

class NameDialog : public QDialog {
 public:
  // `prompt` is the text above the box, `name` what it starts with;
  // `command` runs on OK with the box's text.
  NameDialog(const QString& title, const QString& prompt, const std::string& name,
             std::function<EditResult(const std::string&)> command, QWidget* parent);

  QLineEdit* box() const { return box_; }
  void accept() override;

 private:
  std::function<EditResult(const std::string&)> command_;
  QLineEdit* box_;
  QPushButton* ok_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_NAME_DIALOG_H_
