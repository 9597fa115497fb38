/*
 * Builds the three item tabs and keeps the user's edits in the shared ItemEdits until the record
 * is left. ShowFields loads a record while loading_fields_ mutes the change handlers, so only the
 * user's own changes land in edits_. Price and weight are checked as their boxes lose focus; a
 * refused value is dropped and the box reset to the shown value. Option slot buttons call the
 * caller's commands with their slot index, and the picture goes to the image area of the current
 * tab.
 */
#include "gui/item_tabs.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "gui/guarded_connect.h"
#include "gui/qt_ui.h"
#include "gui/text_box_keys.h"

namespace wareloom {

ItemTabs::ItemTabs(ItemEdits& edits, QMenu* image_menu, QAction* paste, Commands commands, Ui& ui, ActivityLog* log)
    : edits_(edits), ui_(ui) {
  // Tab order matters: ShowPicture treats index 0 as the description tab and index 2 as the
  // general tab.
  addTab(BuildDescriptionTab(image_menu, paste), "&Description");
  addTab(BuildOptionsTab(commands, ui, log), "&Item Options");
  addTab(BuildGeneralTab(image_menu, paste), " &General Options");
}

QWidget* ItemTabs::BuildDescriptionTab(QMenu* image_menu, QAction* paste) {
  price_ = new QLineEdit;
  catalog_number_ = new QLineEdit;
  weight_label_ = new QLabel;
  weight_ = new QLineEdit;
  short_description_ = new QLineEdit;
  short_description_->setMaxLength(255);
  description_ = new QPlainTextEdit;
  TabMovesOn(description_);
  description_image_ = new PictureArea(QSize(222, 142), image_menu, paste);
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  auto* price_label = new QLabel("Price");
  auto* number_label = new QLabel("Catalog Number (ISBN,SKU,etc)");
  auto* short_label = new QLabel("Short Description");
  auto* full_label = new QLabel("Full Description");
  price_label->setBuddy(price_);
  number_label->setBuddy(catalog_number_);
  weight_label_->setBuddy(weight_);
  short_label->setBuddy(short_description_);
  full_label->setBuddy(description_);
  grid->addWidget(price_label, 0, 0);
  grid->addWidget(price_, 1, 0);
  grid->addWidget(number_label, 2, 0);
  grid->addWidget(catalog_number_, 3, 0);
  grid->addWidget(weight_label_, 4, 0);
  grid->addWidget(weight_, 5, 0);
  // The picture spans the first six rows of the second column, beside the price, number and weight
  // fields.
  grid->addWidget(description_image_, 0, 1, 6, 1);
  grid->addWidget(short_label, 6, 0, 1, 2);
  grid->addWidget(short_description_, 7, 0, 1, 2);
  grid->addWidget(full_label, 8, 0, 1, 2);
  grid->addWidget(description_, 9, 0, 1, 2);

  // Edits of the bound fields are kept until the record is left.
  connect(price_, &QLineEdit::textEdited, this, [this](const QString& text) { edits_.price = S(text); });
  connect(catalog_number_, &QLineEdit::textEdited, this,
          [this](const QString& text) { edits_.catalog_number = S(text); });
  connect(weight_, &QLineEdit::textEdited, this, [this](const QString& text) { edits_.weight = S(text); });
  // Read as the box is left, so that a refusal comes while the user still
  // knows what was typed there.
  connect(price_, &QLineEdit::editingFinished, this, [this] { CheckNumber(kPriceBox); });
  connect(weight_, &QLineEdit::editingFinished, this, [this] { CheckNumber(kWeightBox); });
  connect(short_description_, &QLineEdit::textEdited, this,
          [this](const QString& text) { edits_.short_description = S(text); });
  connect(description_, &QPlainTextEdit::textChanged, this, [this] {
    // setPlainText in ShowFields fires textChanged too, so the flag keeps a loaded description
    // from counting as an edit; the line edits need no flag because textEdited fires only for
    // typing.
    if (!loading_fields_) edits_.description = S(description_->toPlainText());
  });

  description_->setProperty("tip", " Item description displayed on item page ");
  short_description_->setProperty("tip", " Brief item description displayed on (sub)category page ");
  // item_widgets_ gathers the per-item widgets of this tab; the general tab appends its own.
  item_widgets_.insert(item_widgets_.end(),
                       {price_, catalog_number_, weight_, weight_label_, price_label, number_label, short_label,
                        full_label, short_description_, description_, description_image_});
  return tab;
}

QWidget* ItemTabs::BuildOptionsTab(const Commands& commands, Ui& ui, ActivityLog* log) {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  // Each slot's Edit and Delete buttons capture their own index i, so the caller's command learns
  // which slot was pressed; both go through GuardedConnect with the ui and log.
  for (size_t i = 0; i < option_slots_.size(); ++i) {
    OptionSlotWidgets& slot = option_slots_[i];
    slot.label = new QLabel;
    slot.values = new QComboBox;
    slot.label->setBuddy(slot.values);
    slot.edit = new QPushButton("&Edit");
    slot.remove = new QPushButton("&Delete");
    GuardedConnect(slot.edit, &QPushButton::clicked, this, ui, log, [run = commands.edit_option, i] { run(i); });
    GuardedConnect(slot.remove, &QPushButton::clicked, this, ui, log, [run = commands.delete_option, i] { run(i); });
    const int row = static_cast<int>(i);
    grid->addWidget(slot.label, row, 0);
    grid->addWidget(slot.values, row, 1);
    grid->addWidget(slot.edit, row, 2);
    grid->addWidget(slot.remove, row, 3);
  }
  grid->setColumnStretch(1, 1);
  add_option_ = new QPushButton("Add New Option");
  global_options_ = new QPushButton("Maintain Global Options");
  GuardedConnect(add_option_, &QPushButton::clicked, this, ui, log, commands.add_option);
  GuardedConnect(global_options_, &QPushButton::clicked, this, ui, log, commands.global_options);
  add_option_->setProperty("tip", " Add a new option for this item ");
  global_options_->setProperty("tip", " Maintain global options list (available to all items) ");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add_option_);
  buttons->addWidget(global_options_);
  buttons->addStretch();
  // The buttons sit below the slot rows across all four columns, and row 7 takes the spare height
  // so the rows stay packed at the top.
  grid->addLayout(buttons, 6, 0, 1, 4);
  grid->setRowStretch(7, 1);
  return tab;
}

QWidget* ItemTabs::BuildGeneralTab(QMenu* image_menu, QAction* paste) {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  disabled_ = new QCheckBox("Disable this item");
  label_as_new_ = new QCheckBox("Label as 'New'");
  placement_ = new QComboBox;
  // Items follow kImagePlacements order, so ShowFields can select the placement by its numeric
  // value.
  for (const std::string_view placement : kImagePlacements) placement_->addItem(Q(placement));
  auto* placement_label = new QLabel("Image Placement:");
  placement_label->setBuddy(placement_);
  auto* placement_note = new QLabel("This setting controls the image position on the item page.");
  placement_note->setWordWrap(true);
  quality_ = new QSlider(Qt::Horizontal);
  quality_->setRange(2, 255);
  auto* quality_label = new QLabel("Image Save Quality");
  quality_label->setBuddy(quality_);
  auto* quality_high = new QLabel("High");
  auto* quality_low = new QLabel("Low");
  general_image_ = new PictureArea(QSize(274, 215), image_menu, paste);
  grid->addWidget(disabled_, 0, 0, 1, 3);
  grid->addWidget(label_as_new_, 1, 0, 1, 3);
  grid->addWidget(placement_label, 2, 0);
  grid->addWidget(placement_, 2, 1, 1, 2);
  grid->addWidget(placement_note, 3, 0, 1, 3);
  grid->addWidget(quality_label, 4, 0, 1, 3);
  grid->addWidget(quality_high, 5, 0);
  grid->addWidget(quality_, 5, 1);
  grid->addWidget(quality_low, 5, 2);
  // The picture fills a fourth column over seven rows; row 6 stretches to take the rest.
  grid->addWidget(general_image_, 0, 3, 7, 1);
  grid->setRowStretch(6, 1);

  // Edits of the bound fields are kept until the record is left.
  connect(disabled_, &QCheckBox::toggled, this, [this](bool on) {
    // Loaded values also fire toggled, so the flag keeps ShowFields from recording them as edits.
    if (!loading_fields_) edits_.disabled = on;
  });
  connect(label_as_new_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_fields_) edits_.label_as_new = on;
  });
  // activated fires only on a user's choice, not on setCurrentIndex from ShowFields, so no loading
  // check is needed here.
  connect(placement_, &QComboBox::activated, this, [this] { edits_.image_placement = S(placement_->currentText()); });
  connect(quality_, &QSlider::valueChanged, this, [this](int value) {
    if (!loading_fields_) edits_.image_quality = value;
  });

  // These six are switched on or off together by EnableImageControls, according to whether the
  // item has a picture.
  image_controls_ = {quality_, quality_label, quality_high, quality_low, placement_label, placement_};
  item_widgets_.insert(item_widgets_.end(), {general_image_, disabled_, label_as_new_});
  return tab;
}

void ItemTabs::CheckNumber(Field box) {
  // Works on the pending edit, not on the box text: with no edit since the record was shown there
  // is nothing to check.
  std::optional<std::string>& edit = box == kPriceBox ? edits_.price : edits_.weight;
  if (!edit) return;
  auto read = ReadItemNumber(box, *edit, units_);
  Refusal* refusal = std::get_if<Refusal>(&read);
  if (refusal == nullptr) return;
  // The refused edit is dropped, so the pending edits no longer hold the bad value.
  edit.reset();
  // Told once the box has finished losing the focus: a message box opened
  // from inside that would take the focus away a second time.
  QMetaObject::invokeMethod(
      this, [this, refusal = std::move(*refusal)] { ShowRefusal(refusal); }, Qt::QueuedConnection);
}

void ItemTabs::ShowRefusal(const Refusal& refusal) {
  QLineEdit* box = refusal.box == kPriceBox ? price_ : weight_;
  // Puts the box back to the value last shown: price as text, weight formatted by ShownNumber or
  // empty when the record had none.
  if (refusal.box == kPriceBox) {
    price_->setText(Q(shown_.price));
  } else {
    weight_->setText(shown_.weight ? Q(ShownNumber(*shown_.weight)) : QString());
  }
  // A refusal with an empty message only resets the box, without asking.
  if (!refusal.message.text.empty()) ui_.Ask(refusal.message);
  // Switches to the description tab first, since the price and weight boxes live there and a
  // hidden widget cannot take the focus.
  setCurrentIndex(0);
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

void ItemTabs::ShowFields(const ItemFields& fields) {
  // Kept so that a refused price or weight can be put back to the value shown here.
  shown_ = fields;
  loading_fields_ = true;
  price_->setText(Q(fields.price));
  catalog_number_->setText(Q(fields.catalog_number));
  weight_->setText(fields.weight ? Q(ShownNumber(*fields.weight)) : QString());
  short_description_->setText(Q(fields.short_description));
  description_->setPlainText(Q(fields.description));
  disabled_->setChecked(fields.disabled);
  label_as_new_->setChecked(fields.label_as_new);
  placement_->setCurrentIndex(static_cast<int>(fields.placement));
  quality_->setValue(fields.image_quality);
  loading_fields_ = false;
}

// Refills every slot from scratch (its values list, caption and enabled state); add_option
// separately enables the Add New Option button.
void ItemTabs::ShowOptionSlots(const std::array<OptionSlot, 6>& option_slots, bool add_option) {
  for (size_t i = 0; i < option_slots.size(); ++i) {
    OptionSlotWidgets& widgets = option_slots_[i];
    widgets.values->clear();
    for (const std::string& entry : option_slots[i].entries) widgets.values->addItem(Q(entry));
    // The caption is the box's buddy, which reads a single "&" as a mnemonic.
    widgets.label->setText(Q(DoubleAmpersands(option_slots[i].label)));
    for (QWidget* widget : {static_cast<QWidget*>(widgets.label), static_cast<QWidget*>(widgets.values),
                            static_cast<QWidget*>(widgets.edit), static_cast<QWidget*>(widgets.remove)}) {
      widget->setEnabled(option_slots[i].enabled);
    }
  }
  add_option_->setEnabled(add_option);
}

void ItemTabs::EnableImageControls(bool has_picture) {
  for (QWidget* control : image_controls_) control->setEnabled(has_picture);
}

void ItemTabs::SetWeightUnits(const std::string& units) {
  // The caption is the box's buddy, which reads a single "&" as a mnemonic.
  weight_label_->setText("Weight (" + Q(DoubleAmpersands(units)) + "):");
}

void ItemTabs::ShowPicture(const std::optional<sql::Blob>& bytes, int paint_size_mode) {
  // Only the current tab's picture area is visible; on the options tab (index 1) both are hidden
  // and cleared and nothing is drawn.
  const bool description_tab = currentIndex() == 0;
  const bool general_tab = currentIndex() == 2;
  description_image_->setVisible(description_tab);
  general_image_->setVisible(general_tab);
  description_image_->clear();
  general_image_->clear();
  PictureArea* target = description_tab ? description_image_ : general_tab ? general_image_ : nullptr;
  if (target != nullptr) target->Show(bytes, paint_size_mode);
}

std::string ItemTabs::SlotOption(size_t slot) const {
  std::string label = S(option_slots_[slot].label->text());
  // Undoes the "&&" doubling from ShowOptionSlots and drops a trailing colon, so the caption "Size
  // && Fit:" gives back "Size & Fit".
  label = ReplaceAll(label, "&&", "&");
  if (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

}  // namespace wareloom
