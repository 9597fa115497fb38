// "Quorvin Wareloom - User Preferences": logging and general options of the
// settings file.
#ifndef WARELOOM_GUI_USER_PREFERENCES_DIALOG_H_
#define WARELOOM_GUI_USER_PREFERENCES_DIALOG_H_

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "core/ui/ui.h"

namespace wareloom {

// Edits the logging level, log pruning with its day count, and the splash and pop-up help options;
// OK applies them to the shared Settings and writes them to settings_path_.
class UserPreferencesDialog : public QDialog {
 public:
  UserPreferencesDialog(FileSystem& files, Settings& settings, std::string settings_path, Ui& ui, QWidget* parent);
  void accept() override;

  // Accessors for the controls, letting other code fill and read them before calling accept.
  QComboBox* level() const { return level_; }
  QCheckBox* prune() const { return prune_; }
  QLineEdit* days() const { return days_; }
  QCheckBox* no_splash() const { return no_splash_; }
  QCheckBox* tool_tips() const { return tool_tips_; }

 private:
  // Held by reference: the caller's Settings, FileSystem and Ui must outlive the dialog.
  Settings& settings_;
  FileSystem& files_;
  std::string settings_path_;
  Ui& ui_;
  QComboBox* level_;
  QCheckBox* prune_;
  QLineEdit* days_;
  // Kept as a member so the pruning checkbox can enable and disable it along with the box.
  QLabel* days_label_;
  QCheckBox* no_splash_;
  QCheckBox* tool_tips_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_USER_PREFERENCES_DIALOG_H_
