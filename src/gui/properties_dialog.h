// The properties of a category or sub category: the disable and "New" boxes,
// the brief description and the welcome message.
#ifndef WARELOOM_GUI_PROPERTIES_DIALOG_H_
#define WARELOOM_GUI_PROPERTIES_DIALOG_H_

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <functional>
#include <string>

#include "core/editor/categories.h"

namespace wareloom {

class PropertiesDialog : public QDialog {
 public:
  // `sub_category` chooses the captions; `command` runs on OK with what the
  // controls hold.
  PropertiesDialog(const std::string& name, bool sub_category, const LevelProperties& properties,
                   std::function<EditResult(const LevelProperties&)> command, QWidget* parent);

  QCheckBox* disabled_box() const { return disabled_; }
  QPlainTextEdit* description_box() const { return description_; }
  QPlainTextEdit* welcome_box() const { return welcome_; }
  void accept() override;

 private:
  std::function<EditResult(const LevelProperties&)> command_;
  QCheckBox* disabled_;
  QCheckBox* label_as_new_;
  QPlainTextEdit* description_;
  QPlainTextEdit* welcome_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_PROPERTIES_DIALOG_H_
