// The three tabs bound to the current item: Description (price, catalog
// number, weight, descriptions and the picture), Item Options (the six option
// slots) and General Options (the flags, the image placement and quality, and
// the picture again). What the user types goes to the model's pending edits;
// the tabs draw what the model's snapshot holds.
#ifndef WARELOOM_GUI_ITEM_TABS_H_
#define WARELOOM_GUI_ITEM_TABS_H_

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog/refusal.h"
#include "core/editor/browsing.h"
#include "core/editor/item_numbers.h"
#include "core/editor/main_window_rules.h"
#include "core/platform/sqlite.h"
#include "gui/picture_area.h"

namespace wareloom {

class ActivityLog;
class Ui;

class ItemTabs : public QTabWidget {
 public:
  // What the buttons of the Item Options tab run.
  struct Commands {
    std::function<void(size_t slot)> edit_option, delete_option;
    std::function<void()> add_option, global_options;
  };
  // `edits` are the model's pending edits; `image_menu` and `paste` serve
  // the picture areas.
  ItemTabs(ItemEdits& edits, QMenu* image_menu, QAction* paste, Commands commands, Ui& ui, ActivityLog* log);

  // Draws the current item's fields; what was typed before is gone.
  void ShowFields(const ItemFields& fields);
  void ShowOptionSlots(const std::array<OptionSlot, 6>& option_slots, bool add_option);
  // Image placement and quality, with their captions, only for a picture.
  void EnableImageControls(bool has_picture);
  void EnablePlacement(bool on) { placement_->setEnabled(on); }
  // The weight box's caption in the catalog's units.
  void SetWeightUnits(const std::string& units);
  // What the price and weight boxes accept besides the number.
  void set_number_units(NumberUnits units) { units_ = std::move(units); }
  // A number box's text refused: the box shows the value it had again, the
  // message is shown (once) and the focus stays in the box.
  void ShowRefusal(const Refusal& refusal);
  // The picture in the area of the tab shown (none on the options tab).
  void ShowPicture(const std::optional<sql::Blob>& bytes, int paint_size_mode);
  // The option name of a slot: its caption without the final ":".
  std::string SlotOption(size_t slot) const;

  // The controls enabled only while the item list has rows.
  const std::vector<QWidget*>& item_widgets() const { return item_widgets_; }
  std::array<PictureArea*, 2> picture_areas() const { return {description_image_, general_image_}; }

  QLineEdit* price_box() const { return price_; }
  QLineEdit* weight_box() const { return weight_; }
  QPlainTextEdit* description_box() const { return description_; }
  QPushButton* add_option_button() const { return add_option_; }
  QPushButton* edit_option_button(size_t slot) const { return option_slots_[slot].edit; }
  QPushButton* delete_option_button(size_t slot) const { return option_slots_[slot].remove; }
  QComboBox* option_values(size_t slot) const { return option_slots_[slot].values; }

 private:
  QWidget* BuildDescriptionTab(QMenu* image_menu, QAction* paste);
  QWidget* BuildOptionsTab(const Commands& commands, Ui& ui, ActivityLog* log);
  QWidget* BuildGeneralTab(QMenu* image_menu, QAction* paste);
  // The price or weight just typed, read when the user leaves its box.
  void CheckNumber(Field box);

  ItemEdits& edits_;
  Ui& ui_;
  NumberUnits units_;
  ItemFields shown_;  // as last drawn: what a refused box goes back to
  bool loading_fields_ = false;
  QLineEdit* price_;
  QLineEdit* catalog_number_;
  QLabel* weight_label_;
  QLineEdit* weight_;
  QLineEdit* short_description_;
  QPlainTextEdit* description_;
  QCheckBox* disabled_;
  QCheckBox* label_as_new_;
  QComboBox* placement_;
  QSlider* quality_;
  PictureArea* description_image_;
  PictureArea* general_image_;
  std::vector<QWidget*> image_controls_;  // enabled only with a picture
  struct OptionSlotWidgets {
    QLabel* label;
    QComboBox* values;
    QPushButton* edit;
    QPushButton* remove;
  };
  std::array<OptionSlotWidgets, 6> option_slots_;
  QPushButton* add_option_;
  QPushButton* global_options_;
  std::vector<QWidget*> item_widgets_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_ITEM_TABS_H_
