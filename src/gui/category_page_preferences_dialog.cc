/*
 * Builds the Category & Sub Category sub-dialog on top of PreferencesSubDialog. Each control is
 * created, then tied by Bind to a named entry of the shared PreferencesDraft, then laid out inside
 * a single frame above the OK, Cancel and Help row. Check passes the entered draft to the core
 * rule CheckCategoryPagePreferences and returns whatever refusal that rule gives.
 */
#include "gui/category_page_preferences_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/preferences/category_page_preferences_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

CategoryPagePreferencesDialog::CategoryPagePreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Category & Sub Category");
  SetHelpContext(this, kHelpCategoryPagePreferences);

  // DisplayFormatRow returns the format combo box and the column spin box already placed in one
  // row between the two texts. The row layout is kept so it can be added to the frame later.
  const DisplayFormatBoxes format = DisplayFormatRow("Display subcategories as a ", "columns on category page.");
  format_ = format.format;
  columns_ = format.columns;
  QHBoxLayout* format_row = format.row;

  subcategory_description_ = new QCheckBox("Display subcategory description on category page");
  label_as_new_ = new QCheckBox("Automatically label new categories, sub categories && items as 'new'.");
  sort_alphabetically_ =
      new QCheckBox("Display sub categories alphabetically (if unchecked sub categories are ordered as entered)");
  item_names_ = new QCheckBox("Display item names on category page (in addition to sub category name)");
  // The box is still bound below like the others, so it takes part in the draft even though the
  // user cannot tick it.
  item_names_->setEnabled(false);  // shown, not editable
  sku_ = new QCheckBox("Display item catalog number (SKU) on (sub)category pages");
  weight_ = new QCheckBox("Display item weight on (sub)category pages");

  thumbnails_ = new QCheckBox("Display item thumbnail images on (sub)category pages");
  // PixelPair receives the thumbnails check box and the wording, and returns the height and width
  // spin boxes together with their row. Both boxes are kept as members so they can be bound below.
  const PixelBoxes thumbnail_size = PixelPair(thumbnails_, "thumbnail", " pixels high");
  thumbnail_height_ = thumbnail_size.height;
  thumbnail_width_ = thumbnail_size.width;
  QHBoxLayout* size_row = thumbnail_size.row;

  // Each Bind ties one control to the draft entry named by its string. The strings are passed
  // exactly as written, mixed case included, and all bindings are made before the layout is built.
  Bind("Preferences subcategory display format", format_);
  Bind("Preferences number of subcat columns", columns_);
  Bind("Preferences catpage subcat description", subcategory_description_);
  Bind("Preferences Auto Label As New", label_as_new_);
  Bind("Preferences Sort Sub Cats Alphabetically", sort_alphabetically_);
  Bind("Preferences item names on subcat page", item_names_);
  Bind("preferences display SKU On Category Pages", sku_);
  Bind("Preferences display Weight On Category Pages", weight_);
  Bind("Preferences display thumbnail", thumbnails_);
  Bind("Preferences item thumbnail max height", thumbnail_height_);
  Bind("Preferences item thumbnail max width", thumbnail_width_);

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

  // The frame is the dialog's only widget. DialogButtons supplies the row with OK, Cancel
  // (mnemonic C) and Help.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame_);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

// The draft is passed on as a modifiable reference, so the rule may adjust `entered` as well as
// judge it.
std::optional<Refusal> CategoryPagePreferencesDialog::Check(PreferencesDraft& entered, const Answers&) {
  return CheckCategoryPagePreferences(entered);
}

}  // namespace wareloom
