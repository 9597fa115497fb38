#include "gui/category_page_preferences_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/preferences/category_page_preferences_dialog_rules.h"
#include "core/shell/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

CategoryPagePreferencesDialog::CategoryPagePreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Category & Sub Category");
  SetHelpContext(this, kHelpCategoryPagePreferences);

  const DisplayFormatBoxes format =
      DisplayFormatRow("Display subcategories as a ", draft.Text("Preferences subcategory display format"),
                       draft.Int("Preferences number of subcat columns"), "columns on category page.");
  format_ = format.format;
  columns_ = format.columns;
  QHBoxLayout* format_row = format.row;

  subcategory_description_ = new QCheckBox("Display subcategory description on category page");
  subcategory_description_->setChecked(draft.Bool("Preferences catpage subcat description"));
  label_as_new_ = new QCheckBox("Automatically label new categories, sub categories && items as 'new'.");
  label_as_new_->setChecked(draft.Bool("Preferences Auto Label As New"));
  sort_alphabetically_ =
      new QCheckBox("Display sub categories alphabetically (if unchecked sub categories are ordered as entered)");
  sort_alphabetically_->setChecked(draft.Bool("Preferences Sort Sub Cats Alphabetically"));
  item_names_ = new QCheckBox("Display item names on category page (in addition to sub category name)");
  item_names_->setChecked(draft.Bool("Preferences item names on subcat page"));
  item_names_->setEnabled(false);  // shown, not editable
  sku_ = new QCheckBox("Display item catalog number (SKU) on (sub)category pages");
  sku_->setChecked(draft.Bool("preferences display SKU On Category Pages"));
  weight_ = new QCheckBox("Display item weight on (sub)category pages");
  weight_->setChecked(draft.Bool("Preferences display Weight On Category Pages"));

  thumbnails_ = new QCheckBox("Display item thumbnail images on (sub)category pages");
  thumbnails_->setChecked(draft.Bool("Preferences display thumbnail"));
  const PixelBoxes thumbnail_size =
      PixelPair(thumbnails_, draft.Int("Preferences item thumbnail max height"),
                draft.Int("Preferences item thumbnail max width"), "thumbnail", " pixels high");
  thumbnail_height_ = thumbnail_size.height;
  thumbnail_width_ = thumbnail_size.width;
  QHBoxLayout* size_row = thumbnail_size.row;

  Shows("Preferences subcategory display format", format_);
  Shows("Preferences number of subcat columns", columns_);
  Shows("Preferences catpage subcat description", subcategory_description_);
  Shows("Preferences Auto Label As New", label_as_new_);
  Shows("Preferences Sort Sub Cats Alphabetically", sort_alphabetically_);
  Shows("Preferences item names on subcat page", item_names_);
  Shows("preferences display SKU On Category Pages", sku_);
  Shows("Preferences display Weight On Category Pages", weight_);
  Shows("Preferences display thumbnail", thumbnails_);
  Shows("Preferences item thumbnail max height", thumbnail_height_);
  Shows("Preferences item thumbnail max width", thumbnail_width_);

  // A frame title takes "&&" for one ampersand.
  frame_ = new QGroupBox("Category && Sub Category Preferences ");
  auto* fields = new QVBoxLayout(frame_);
  fields->addLayout(format_row);
  fields->addWidget(subcategory_description_);
  fields->addWidget(label_as_new_);
  fields->addWidget(sort_alphabetically_);
  fields->addWidget(item_names_);
  fields->addWidget(sku_);
  fields->addWidget(weight_);
  fields->addWidget(thumbnails_);
  fields->addLayout(size_row);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame_);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

void CategoryPagePreferencesDialog::Write(PreferencesDraft& entered) const {
  entered.Set("Preferences subcategory display format", sql::Value(S(format_->currentText())));
  entered.Set("Preferences number of subcat columns", sql::Value(columns_->value()));
  entered.Set("Preferences catpage subcat description", sql::Value(subcategory_description_->isChecked()));
  entered.Set("Preferences Auto Label As New", sql::Value(label_as_new_->isChecked()));
  entered.Set("Preferences Sort Sub Cats Alphabetically", sql::Value(sort_alphabetically_->isChecked()));
  entered.Set("Preferences item names on subcat page", sql::Value(item_names_->isChecked()));
  entered.Set("preferences display SKU On Category Pages", sql::Value(sku_->isChecked()));
  entered.Set("Preferences display Weight On Category Pages", sql::Value(weight_->isChecked()));
  entered.Set("Preferences display thumbnail", sql::Value(thumbnails_->isChecked()));
  entered.Set("Preferences item thumbnail max height", sql::Value(thumbnail_height_->value()));
  entered.Set("Preferences item thumbnail max width", sql::Value(thumbnail_width_->value()));
}

std::optional<Refusal> CategoryPagePreferencesDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckCategoryPagePreferences(entered);
}

}  // namespace wareloom
