// The main window's toolbar: the command buttons in their groups, then "Sort
// Items By:". Each button's pop-up help can be switched off in the user
// preferences.
#ifndef WARELOOM_GUI_MAIN_TOOLBAR_H_
#define WARELOOM_GUI_MAIN_TOOLBAR_H_

#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <functional>

namespace wareloom {

class ActivityLog;
class Ui;

class MainToolbar : public QToolBar {
 public:
  // The buttons' commands, by index in the pop-up help table: New, Open,
  // Save As, User Preferences, Catalog Preferences, Find Item, Move Item(s),
  // Scan Item Image, View Logs, Remote Publish, Generate, Global Options,
  // Backup, Restore, Help, Preview.
  using Commands = std::array<std::function<void()>, 16>;
  MainToolbar(const Commands& commands, Ui& ui, ActivityLog* log);

  QToolButton* button(size_t index) const { return buttons_[index]; }
  QLabel* sort_label() const { return sort_label_; }
  QComboBox* sort_choice() const { return sort_choice_; }
  void ShowToolTips(bool on);

 private:
  std::array<QToolButton*, 16> buttons_{};
  QLabel* sort_label_;
  QComboBox* sort_choice_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_MAIN_TOOLBAR_H_
