/*
 * Builds the Image preferences page: a quality slider running from the best stored factor to the
 * smallest, and a resample check box with the largest height and width for imported images. The
 * check box and both size boxes go through Bind, while the slider is only displayed through Shows
 * and its value is stored by the Write override after the base class has written its fields. Check
 * hands the entered draft and the starting draft to the image rules.
 */
#include "gui/image_preferences_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/preferences/image_preferences_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

ImagePreferencesDialog::ImagePreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Image");
  SetHelpContext(this, kHelpImagePreferences);

  // "High" on the left is the best factor; the factor grows to the right.
  quality_ = new QSlider(Qt::Horizontal);
  quality_->setRange(kBestStoreQuality, kSmallestStoreQuality);
  quality_->setSingleStep(1);
  quality_->setPageStep(16);
  quality_->setTickInterval(32);
  quality_->setTickPosition(QSlider::TicksBelow);
  // A stored factor outside 2..255 is pulled to the nearer end, so 300 shows at 255 and 0 shows at
  // 2; clamping in 64 bits before the int cast keeps a very large stored value from wrapping
  // first.
  quality_->setValue(static_cast<int>(
      std::clamp<std::int64_t>(draft.Int("Image Store Quality"), kBestStoreQuality, kSmallestStoreQuality)));
  auto* quality_label = new QLabel("Internally Stored Image Quality");
  quality_label->setBuddy(quality_);
  auto* quality_row = new QHBoxLayout;
  quality_row->addWidget(new QLabel("High"));
  quality_row->addWidget(quality_, 1);
  quality_row->addWidget(new QLabel("Low"));

  resample_ = new QCheckBox("Resample scanned and imported images:");
  const PixelBoxes image_size = PixelPair(resample_, "imported image");
  image_height_ = image_size.height;
  image_width_ = image_size.width;
  QHBoxLayout* size_row = image_size.row;

  Shows("Image Store Quality", quality_);
  Bind("Preferences resample imported images", resample_);
  Bind("Preferences import images max height", image_height_);
  Bind("Preferences import images max width", image_width_);

  auto* frame = new QGroupBox("Image Preferences ");
  auto* fields = new QVBoxLayout(frame);
  fields->addWidget(quality_label);
  fields->addLayout(quality_row);
  fields->addWidget(resample_);
  fields->addLayout(size_row);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

void ImagePreferencesDialog::Write(PreferencesDraft& entered) const {
  PreferencesSubDialog::Write(entered);
  // The slider can only hold 2..255, so the stored factor always lands in that range.
  entered.Set("Image Store Quality", sql::Value(quality_->value()));
}

std::optional<Refusal> ImagePreferencesDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckImagePreferences(entered, draft_);
}

}  // namespace wareloom
