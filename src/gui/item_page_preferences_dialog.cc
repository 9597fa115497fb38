/*
 * Builds the Item Page dialog as one frame of check boxes plus a resample box with its height and
 * width limits. Every field is tied to a draft preference through Bind, the dialog has no Write
 * override of its own, and Check runs the item-page rules on the entered values without the
 * starting draft.
 */
#include "gui/item_page_preferences_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/preferences/item_page_preferences_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

ItemPagePreferencesDialog::ItemPagePreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Item Page");
  SetHelpContext(this, kHelpItemPagePreferences);

  sku_ = new QCheckBox("Display item catalog number (SKU) on item pages");
  weight_ = new QCheckBox("Display item weight on item pages");
  force_update_ = new QCheckBox("Force all item pages to update on the next HTML generation");

  resample_ = new QCheckBox("Resample image displayed on item page to a maximum of:");
  // PixelPair returns the height and width boxes and their row for this check box, the same helper
  // the Image page uses for imported images.
  const PixelBoxes image_size = PixelPair(resample_, "item image");
  image_height_ = image_size.height;
  image_width_ = image_size.width;
  QHBoxLayout* size_row = image_size.row;

  // The doubled ampersand shows as one "&" instead of marking a mnemonic.
  label_as_new_ = new QCheckBox("Automatically label new items, categories && sub categories as 'new'.");

  Bind("Preferences display sku", sku_);
  Bind("Preferences display weight", weight_);
  Bind("Preferences force item page update", force_update_);
  Bind("Preferences resample item images", resample_);
  Bind("Preferences item image  max height", image_height_);
  Bind("Preferences item image  max width", image_width_);
  Bind("Preferences Auto Label As New", label_as_new_);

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

std::optional<Refusal> ItemPagePreferencesDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckItemPagePreferences(entered);
}

}  // namespace wareloom
