// "Category & Sub Category": how category and sub category pages show their
// sub categories and items.
#ifndef WARELOOM_GUI_CATEGORY_PAGE_PREFERENCES_DIALOG_H_
#define WARELOOM_GUI_CATEGORY_PAGE_PREFERENCES_DIALOG_H_

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

// A PreferencesSubDialog over the draft it is given. The accessors expose each control so that
// other code can read or set them directly.
class CategoryPagePreferencesDialog : public PreferencesSubDialog {
 public:
  CategoryPagePreferencesDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QGroupBox* frame() const { return frame_; }
  QComboBox* display_format() const { return format_; }  // "Table", "List"
  QSpinBox* columns() const { return columns_; }
  QCheckBox* subcategory_description() const { return subcategory_description_; }
  QCheckBox* label_as_new() const { return label_as_new_; }
  QCheckBox* sort_alphabetically() const { return sort_alphabetically_; }
  QCheckBox* item_names() const { return item_names_; }
  QCheckBox* sku() const { return sku_; }
  QCheckBox* weight() const { return weight_; }
  QCheckBox* thumbnails() const { return thumbnails_; }
  QSpinBox* thumbnail_height() const { return thumbnail_height_; }
  QSpinBox* thumbnail_width() const { return thumbnail_width_; }

 protected:
  // Returns an empty optional when the entries pass, or a Refusal otherwise.
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  // Child widgets created in the constructor. Once they are placed in the dialog's layout, Qt's
  // parent-child ownership deletes them together with the dialog.
  QGroupBox* frame_;
  QComboBox* format_;
  QSpinBox* columns_;
  QCheckBox* subcategory_description_;
  QCheckBox* label_as_new_;
  QCheckBox* sort_alphabetically_;
  QCheckBox* item_names_;
  QCheckBox* sku_;
  QCheckBox* weight_;
  QCheckBox* thumbnails_;
  QSpinBox* thumbnail_height_;
  QSpinBox* thumbnail_width_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_CATEGORY_PAGE_PREFERENCES_DIALOG_H_
