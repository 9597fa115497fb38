#include "gui/item_page_preferences_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/preferences/item_page_preferences_dialog_rules.h"
#include "core/shell/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

ItemPagePreferencesDialog::ItemPagePreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Item Page");
  SetHelpContext(this, kHelpItemPagePreferences);

  sku_ = new QCheckBox("Display item catalog number (SKU) on item pages");
  sku_->setChecked(draft.Bool("Preferences display sku"));
  weight_ = new QCheckBox("Display item weight on item pages");
  weight_->setChecked(draft.Bool("Preferences display weight"));
  force_update_ = new QCheckBox("Force all item pages to update on the next HTML generation");
  force_update_->setChecked(draft.Bool("Preferences force item page update"));

  resample_ = new QCheckBox("Resample image displayed on item page to a maximum of:");
  resample_->setChecked(draft.Bool("Preferences resample item images"));
  const PixelBoxes image_size = PixelPair(resample_, draft.Int("Preferences item image  max height"),
                                          draft.Int("Preferences item image  max width"), "item image");
  image_height_ = image_size.height;
  image_width_ = image_size.width;
  QHBoxLayout* size_row = image_size.row;

  label_as_new_ = new QCheckBox("Automatically label new items, categories && sub categories as 'new'.");
  label_as_new_->setChecked(draft.Bool("Preferences Auto Label As New"));

  Shows("Preferences display sku", sku_);
  Shows("Preferences display weight", weight_);
  Shows("Preferences force item page update", force_update_);
  Shows("Preferences resample item images", resample_);
  Shows("Preferences item image  max height", image_height_);
  Shows("Preferences item image  max width", image_width_);
  Shows("Preferences Auto Label As New", label_as_new_);

  auto* frame = new QGroupBox(" Item Page Preferences ");
  auto* fields = new QVBoxLayout(frame);
  fields->addWidget(sku_);
  fields->addWidget(weight_);
  fields->addWidget(force_update_);
  fields->addWidget(resample_);
  fields->addLayout(size_row);
  fields->addWidget(label_as_new_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

void ItemPagePreferencesDialog::Write(PreferencesDraft& entered) const {
  entered.Set("Preferences display sku", sql::Value(sku_->isChecked()));
  entered.Set("Preferences display weight", sql::Value(weight_->isChecked()));
  entered.Set("Preferences force item page update", sql::Value(force_update_->isChecked()));
  entered.Set("Preferences resample item images", sql::Value(resample_->isChecked()));
  entered.Set("Preferences item image  max height", sql::Value(image_height_->value()));
  entered.Set("Preferences item image  max width", sql::Value(image_width_->value()));
  entered.Set("Preferences Auto Label As New", sql::Value(label_as_new_->isChecked()));
}

std::optional<Refusal> ItemPagePreferencesDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckItemPagePreferences(entered);
}

}  // namespace wareloom
