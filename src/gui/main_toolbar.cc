/*
 * Builds the main toolbar from a table. Each row gives an index into both the command array and
 * the pop-up help table, plus a theme icon and a fallback resource icon; rows with -1 become
 * separators. Each button is stored under its index, so buttons_, the commands and kToolTips share
 * one numbering that differs from the order on screen. ShowToolTips sets or clears each button's
 * help text from the same table.
 */
#include "gui/main_toolbar.h"

#include <QIcon>

#include "gui/guarded_connect.h"

namespace wareloom {

namespace {

// The toolbar: left to right, each button's index in the pop-up help table,
// its icon and its command; -1 separates the groups.
struct ToolButtonSpec {
  int index;
  const char* theme_icon;
  const char* fallback;
};
// The indices 0 to 15 each appear once, so every slot of buttons_ gets a button. The seventh row,
// {8, ...}, puts View Logs at the sixth button position, but it runs commands[8] and is button(8).
constexpr ToolButtonSpec kToolbar[] = {
    {0, "document-new", "new"},
    {1, "document-open", "open"},
    {2, "document-save-as", "save-as"},
    {-1, nullptr, nullptr},
    {3, "preferences-desktop", "user-preferences"},
    {4, "document-properties", "catalog-preferences"},
    {8, "text-x-generic", "view-logs"},
    {-1, nullptr, nullptr},
    {11, "view-list-details", "global-options"},
    {5, "edit-find", "find-item"},
    {6, "go-next", "move-items"},
    {7, "scanner", "scan-image"},
    {-1, nullptr, nullptr},
    {15, "document-print-preview", "preview"},
    {10, "system-run", "generate"},
    {9, "network-transmit", "remote-publish"},
    {-1, nullptr, nullptr},
    {12, "drive-harddisk", "backup"},
    {13, "document-revert", "restore"},
    {-1, nullptr, nullptr},
    {14, "help-contents", "help"},
};

// Indexed like the commands. The spaces around each text stay in the tool tip and are trimmed off
// for the accessible name.
constexpr const char* kToolTips[16] = {" New Catalog ",
                                       " Open Catalog ",
                                       " Save Catalog As ",
                                       " User Preferences ",
                                       " Catalog Preferences ",
                                       " Find Item ",
                                       " Move Item(s) ",
                                       " Scan Item Image ",
                                       " View Logs ",
                                       " Remote Publish Catalog ",
                                       " Generate HTML ",
                                       " Maintain Global Options ",
                                       " Backup Catalog ",
                                       " Restore Catalog ",
                                       " Help  ",
                                       " Preview HTML "};

}  // namespace

MainToolbar::MainToolbar(const Commands& commands, Ui& ui, ActivityLog* log) : QToolBar("Toolbar") {
  setMovable(false);
  setIconSize(QSize(24, 24));
  for (const ToolButtonSpec& spec : kToolbar) {
    if (spec.index < 0) {
      addSeparator();
      continue;
    }
    auto* button = new QToolButton;
    // The desktop theme's icon is used when the theme has it; otherwise the compiled-in SVG named
    // by the fallback.
    button->setIcon(QIcon::fromTheme(spec.theme_icon, QIcon(QString(":/icons/") + spec.fallback + ".svg")));
    button->setAutoRaise(true);
    // Every command is also in the menus: sixteen stops before the first list
    // would make the item's boxes a long way off by Tab.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(QString(kToolTips[spec.index]).trimmed());
    // QToolButton runs its command on release over it and does not stay down.
    GuardedConnect(button, &QToolButton::clicked, this, ui, log, commands[static_cast<size_t>(spec.index)]);
    addWidget(button);
    buttons_[static_cast<size_t>(spec.index)] = button;
  }
  addSeparator();
  sort_label_ = new QLabel("Sort Items By:");
  sort_choice_ = new QComboBox;
  sort_label_->setBuddy(sort_choice_);
  // The sort box's help is held in the "tip" property, which the main window turns into a tool tip
  // or clears, following the user preference.
  sort_choice_->setProperty("tip", " Sort displayed and web page items by ");
  addWidget(sort_label_);
  addWidget(sort_choice_);
}

void MainToolbar::ShowToolTips(bool on) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // The null check skips any index without a button.
    if (buttons_[i] != nullptr) buttons_[i]->setToolTip(on ? kToolTips[i] : "");
  }
}

}  // namespace wareloom
