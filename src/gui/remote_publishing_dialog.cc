/*
 * Builds the "Remote Publishing" sub-dialog. The two check boxes are bound to preferences
 * directly. The tolerance and time zone are shown from the draft here and stored by the `Write`
 * override. The signed time-zone offset is shown as a count of hours plus an "earlier"/"later"
 * choice, and `Write` combines the two again.
 */
#include "gui/remote_publishing_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/preferences/remote_publishing_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

// Largest tolerance offered, in minutes; the combo holds 0 to 15.
constexpr int kMostTolerance = 15;

}  // namespace

RemotePublishingDialog::RemotePublishingDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Remote Publishing");
  SetHelpContext(this, kHelpRemotePublishing);

  delete_unreferenced_ = new QCheckBox("Delete old unused files on remote server");
  update_changed_ = new QCheckBox("Update remote file only if local version has changed");
  tolerance_ = new QComboBox;
  // One item per minute from 0 up, so an item's index equals its minutes, which `Write` relies on.
  for (int minutes = 0; minutes <= kMostTolerance; ++minutes) tolerance_->addItem(QString::number(minutes));
  tolerance_->setAccessibleName("minutes tolerance between local system and remote server");
  time_zone_ = NumberBox(-99, 99, "Remote timezone is hours than my system");
  direction_ = new QComboBox;
  direction_->addItems({"earlier", "later"});
  direction_->setAccessibleName("earlier or later than my system");

  // A stored tolerance outside 0..15 is clamped for display, e.g. 40 shows as 15 and -3 as 0.
  tolerance_->setCurrentIndex(
      static_cast<int>(std::clamp<std::int64_t>(draft.Int("publish tolerance"), 0, kMostTolerance)));
  // `TimeZoneShown` splits the stored signed offset into the hours and the direction shown below.
  const TimeZoneEntry zone = TimeZoneShown(draft.Int("publish time zone offset"));
  time_zone_->setValue(SpinValue(time_zone_, zone.hours));
  // Index 0 is "earlier" and 1 is "later", matching the items added above.
  direction_->setCurrentIndex(zone.later ? 1 : 0);
  Bind("publish delete unreferenced", delete_unreferenced_);
  Bind("publish update changed", update_changed_);
  Shows("publish tolerance", tolerance_);
  Shows("publish time zone offset", time_zone_);

  auto* allow = new QLabel("Allow");
  allow->setBuddy(tolerance_);
  auto* tolerance_row = new QHBoxLayout;
  tolerance_row->addWidget(allow);
  tolerance_row->addWidget(tolerance_);
  tolerance_row->addWidget(new QLabel("minutes tolerance between local system and remote server."));
  tolerance_row->addStretch();

  auto* zone_label = new QLabel("Remote timezone is");
  zone_label->setBuddy(time_zone_);
  auto* hours = new QLabel("hours");
  hours->setBuddy(direction_);
  auto* zone_row = new QHBoxLayout;
  zone_row->addWidget(zone_label);
  zone_row->addWidget(time_zone_);
  zone_row->addWidget(hours);
  zone_row->addWidget(direction_);
  zone_row->addWidget(new QLabel("than my system."));
  zone_row->addStretch();

  auto* frame = new QGroupBox(" Remote Publishing Advanced Settings ");
  auto* fields = new QVBoxLayout(frame);
  fields->addWidget(delete_unreferenced_);
  fields->addWidget(update_changed_);
  fields->addLayout(tolerance_row);
  fields->addLayout(zone_row);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel"));
}

void RemotePublishingDialog::Write(PreferencesDraft& entered) const {
  // The base stores the bound check boxes first; the two values below are then set from the
  // widgets.
  PreferencesSubDialog::Write(entered);
  // The combo index is the tolerance in minutes.
  entered.Set("publish tolerance", sql::Value(static_cast<std::int64_t>(tolerance_->currentIndex())));
  // `TimeZoneOffset` turns the hours and the later flag (index 1) back into the signed offset.
  entered.Set("publish time zone offset",
              sql::Value(TimeZoneOffset(time_zone_->value(), direction_->currentIndex() == 1)));
}

}  // namespace wareloom
