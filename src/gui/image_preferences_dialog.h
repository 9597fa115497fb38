// "Image": the quality and the largest size at which imported item images are
// stored in the catalog.
#ifndef WARELOOM_GUI_IMAGE_PREFERENCES_DIALOG_H_
#define WARELOOM_GUI_IMAGE_PREFERENCES_DIALOG_H_

#include <QCheckBox>
#include <QSlider>
#include <QSpinBox>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

// The slider's ends: the imaging component's storage quality factors, the
// best (and largest) first.
inline constexpr int kBestStoreQuality = 2;
inline constexpr int kSmallestStoreQuality = 255;

class ImagePreferencesDialog : public PreferencesSubDialog {
 public:
  ImagePreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QSlider* quality() const { return quality_; }
  QCheckBox* resample() const { return resample_; }
  QSpinBox* image_height() const { return image_height_; }
  QSpinBox* image_width() const { return image_width_; }

 protected:
  void Write(PreferencesDraft& entered) const override;
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QSlider* quality_;
  QCheckBox* resample_;
  QSpinBox* image_height_;
  QSpinBox* image_width_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_IMAGE_PREFERENCES_DIALOG_H_
