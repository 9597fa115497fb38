// "Item Options": the values and price differences of one option of the
// current item, one "value | difference" per line.
#ifndef WARELOOM_GUI_ITEM_OPTIONS_DIALOG_H_
#define WARELOOM_GUI_ITEM_OPTIONS_DIALOG_H_

#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "core/editor/edit_result.h"

namespace wareloom {

class ItemOptionsDialog : public QDialog {
 public:
  // `names` fills the option list; `text` starts the box; `command` runs on
  // OK with the chosen name and the box's text. With `new_names` a name may
  // also be typed (adding an option); otherwise an empty list disables the
  // list and the box.
  ItemOptionsDialog(const std::vector<std::string>& names, const std::string& text,
                    std::function<EditResult(const std::string& option, const std::string& text)> command,
                    QWidget* parent, bool new_names = false);

  QComboBox* names() const { return names_; }
  QPlainTextEdit* box() const { return box_; }
  QPushButton* ok_button() const { return ok_; }
  void accept() override;

 private:
  std::function<EditResult(const std::string&, const std::string&)> command_;
  QComboBox* names_;
  QPlainTextEdit* box_;
  QPushButton* ok_ = nullptr;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_ITEM_OPTIONS_DIALOG_H_
