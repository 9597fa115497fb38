// "Remote Publishing": the advanced publishing settings of the catalog
// preferences dialog (deleting unused remote files, updating only changed
// ones, the clock tolerance and the remote time zone).
#ifndef WARELOOM_GUI_REMOTE_PUBLISHING_DIALOG_H_
#define WARELOOM_GUI_REMOTE_PUBLISHING_DIALOG_H_

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class RemotePublishingDialog : public PreferencesSubDialog {
 public:
  RemotePublishingDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QCheckBox* delete_unreferenced() const { return delete_unreferenced_; }
  QCheckBox* update_changed() const { return update_changed_; }
  QComboBox* tolerance() const { return tolerance_; }
  QSpinBox* time_zone() const { return time_zone_; }
  QComboBox* direction() const { return direction_; }  // "earlier", "later"

 protected:
  void Write(PreferencesDraft& entered) const override;

 private:
  QCheckBox* delete_unreferenced_;
  QCheckBox* update_changed_;
  QComboBox* tolerance_;
  QSpinBox* time_zone_;
  QComboBox* direction_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_REMOTE_PUBLISHING_DIALOG_H_
