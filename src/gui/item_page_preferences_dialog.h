// "Item Page": what item pages show and how large their image is.
#ifndef WARELOOM_GUI_ITEM_PAGE_PREFERENCES_DIALOG_H_
#define WARELOOM_GUI_ITEM_PAGE_PREFERENCES_DIALOG_H_

#include <QCheckBox>
#include <QSpinBox>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

// One page of the preferences dialog, editing the shared PreferencesDraft through the base class's
// bindings.
class ItemPagePreferencesDialog : public PreferencesSubDialog {
 public:
  ItemPagePreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  // The accessors hand out each bound widget so callers can read or set it directly.
  QCheckBox* sku() const { return sku_; }
  QCheckBox* weight() const { return weight_; }
  QCheckBox* force_update() const { return force_update_; }
  QCheckBox* resample() const { return resample_; }
  QSpinBox* image_height() const { return image_height_; }
  QSpinBox* image_width() const { return image_width_; }
  QCheckBox* label_as_new() const { return label_as_new_; }

 protected:
  // Returns a Refusal when the entered item-page values fail the rules, and nothing when they
  // pass.
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QCheckBox* sku_;
  QCheckBox* weight_;
  QCheckBox* force_update_;
  QCheckBox* resample_;
  QSpinBox* image_height_;
  QSpinBox* image_width_;
  QCheckBox* label_as_new_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_ITEM_PAGE_PREFERENCES_DIALOG_H_
