/*
 * Shows the in-memory settings' logging and general options in a dialog. On OK, the edited values
 * go as one entry to ApplyUserPreferences, which may refuse them; accepted values are then saved
 * to the settings file. The day-count box and its two labels are enabled only while "Delete old
 * log files" is checked, and the box selects its whole text when it is entered.
 */
#include "gui/user_preferences_dialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

// Entering a box selects its whole text.
class SelectAllOnFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      // The selection is queued for the event loop's next turn, so the box's own handling of the
      // focus, such as a click placing the cursor, runs first and does not undo it.
      if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    // Returns false so the box still gets the focus event itself.
    return false;
  }
};

}  // namespace

UserPreferencesDialog::UserPreferencesDialog(FileSystem& files, Settings& settings, std::string settings_path, Ui& ui,
                                             QWidget* parent)
    : QDialog(parent), settings_(settings), files_(files), settings_path_(std::move(settings_path)), ui_(ui) {
  setWindowTitle("Quorvin Wareloom - User Preferences");
  auto* logging = new QGroupBox(" Logging Options ");
  level_ = new QComboBox;
  level_->addItems({"Errors Only", "Terse", "Verbose"});
  // Picks the entry whose text matches the stored level, ignoring case; with no match the first
  // entry, "Errors Only", stays chosen.
  for (int i = 0; i < level_->count(); ++i) {
    if (EqualsNoCase(S(level_->itemText(i)), settings.logging_level)) level_->setCurrentIndex(i);
  }
  prune_ = new QCheckBox("Delete old log files");
  prune_->setChecked(settings.auto_prune_log);
  days_ = new QLineEdit(QString::number(settings.auto_prune_log_days));
  days_->setMaxLength(3);
  // Wide enough for four zeros, one more than the three digits allowed, plus room for the frame.
  days_->setFixedWidth(days_->fontMetrics().horizontalAdvance("0000") + 12);
  days_->installEventFilter(new SelectAllOnFocus(days_));
  // The box sits in the gap of "Keep only the last         days of log files."
  days_label_ = new QLabel("Keep only the last");
  days_label_->setBuddy(days_);
  auto* days_tail = new QLabel("days of log files.");
  auto* days_row = new QHBoxLayout;
  days_row->addWidget(days_label_);
  days_row->addWidget(days_);
  days_row->addWidget(days_tail);
  days_row->addStretch();
  const auto enable_days = [this, days_tail](bool on) {
    days_->setEnabled(on);
    days_label_->setEnabled(on);
    days_tail->setEnabled(on);
  };
  // The starting state comes from the settings, because toggled fires only on later changes of the
  // box.
  enable_days(settings.auto_prune_log);
  connect(prune_, &QCheckBox::toggled, this, enable_days);
  auto* logging_layout = new QVBoxLayout(logging);
  auto* level_row = new QHBoxLayout;
  auto* level_label = new QLabel("Level of logging activity:");
  level_label->setBuddy(level_);
  level_row->addWidget(level_label);
  level_row->addWidget(level_);
  level_row->addStretch();
  logging_layout->addLayout(level_row);
  logging_layout->addWidget(prune_);
  logging_layout->addLayout(days_row);

  auto* general = new QGroupBox(" General Options ");
  no_splash_ = new QCheckBox("Don't display splash screen on startup");
  no_splash_->setChecked(settings.dont_show_splash);
  tool_tips_ = new QCheckBox("Display Pop-Up Help");
  tool_tips_->setChecked(settings.show_tool_tips);
  auto* general_layout = new QVBoxLayout(general);
  general_layout->addWidget(no_splash_);
  general_layout->addWidget(tool_tips_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logging);
  layout->addWidget(general);
  layout->addLayout(DialogButtons(this, "&OK", "&Cancel", " Help"));
  SetHelpContext(this, kHelpUserPreferences);
}

void UserPreferencesDialog::accept() {
  // The day count goes as the typed text; this dialog checks none of the values itself.
  const UserPreferencesEntry entry{S(level_->currentText()), prune_->isChecked(), S(days_->text()),
                                   tool_tips_->isChecked(), no_splash_->isChecked()};
  // On a refusal the message is shown, the focus goes to the day count, nothing is saved and the
  // dialog stays open.
  if (const auto refusal = ApplyUserPreferences(entry, settings_)) {
    ui_.Ask(*refusal);
    days_->setFocus();
    return;
  }
  // The settings hold in memory either way; the user learns they are not on disk.
  if (const auto failure = SaveSettingsOrTell(files_, settings_path_, settings_)) ui_.Ask(*failure);
  // Closes the dialog even when saving failed, since the settings already hold the new values.
  QDialog::accept();
}

}  // namespace wareloom
