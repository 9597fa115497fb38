/*
 * Shows one row of an order form's working list for editing, or an empty row for adding. OK hands
 * the entered values to AcceptOrderFormField, which either changes the list or names the box it
 * refused. The radio buttons for the kind drive FollowKind, which greys the size, max length and
 * required controls for a group heading.
 */
#include "gui/order_form_field_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/commands/guard.h"
#include "gui/preferences_sub_dialog.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

// The working list keeps sizes of 0 to 255; the checks tell what a field may have.
constexpr int kLargestNumber = 255;

}  // namespace

OrderFormFieldDialog::OrderFormFieldDialog(Catalog& catalog, OrderFormList& list, bool adding, Ui& ui, QWidget* parent)
    : QDialog(parent), catalog_(catalog), list_(list), adding_(adding), ui_(ui) {
  if (adding) {
    setWindowTitle("Order Form Fields");
  } else {
    setWindowTitle(list.form == OrderForm::kInitial ? "Initial Order Form Field" : "Final Order Form Field");
  }
  // Adding starts from a default-built input; editing starts from the list's selected row, read
  // through EditInput.
  const OrderFormFieldInput shown = adding ? OrderFormFieldInput{} : EditInput(list);

  name_ = new QLineEdit(Q(shown.name));
  // The 50-character cap is the same number as kNameLength in the name dialogs.
  name_->setMaxLength(50);
  auto* name_label = new QLabel("Name of field or group:");
  name_label->setBuddy(name_);

  group_ = new QRadioButton("Group Name");
  regular_ = new QRadioButton("Regular Form Field");
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(group_);
  kinds->addButton(regular_);
  (shown.group_heading ? group_ : regular_)->setChecked(true);
  auto* kind_frame = new QGroupBox(" Type of form element ");
  auto* kind_row = new QHBoxLayout(kind_frame);
  kind_row->addWidget(group_);
  kind_row->addWidget(regular_);

  size_ = NumberBox(0, kLargestNumber, "Field Size");
  size_->setValue(shown.size);
  max_length_ = NumberBox(0, kLargestNumber, "Max length");
  max_length_->setValue(shown.max_length);
  size_label_ = new QLabel("Field Size:");
  size_label_->setBuddy(size_);
  max_length_label_ = new QLabel("Max length:");
  max_length_label_->setBuddy(max_length_);
  required_ = new QCheckBox("Customer is required to complete this field");
  required_->setChecked(shown.required);

  auto* frame = new QGroupBox(" Order Form Field Properties ");
  auto* grid = new QGridLayout(frame);
  grid->addWidget(name_label, 0, 0, 1, 2);
  grid->addWidget(name_, 1, 0, 1, 2);
  grid->addWidget(kind_frame, 2, 0, 1, 2);
  grid->addWidget(size_label_, 3, 0);
  grid->addWidget(size_, 3, 1);
  grid->addWidget(max_length_label_, 4, 0);
  grid->addWidget(max_length_, 4, 1);
  grid->addWidget(required_, 5, 0, 1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "Cancel"));

  // Only regular_ is watched. Because the two buttons are exclusive, checking either one toggles
  // regular_ as well.
  connect(regular_, &QRadioButton::toggled, this, [this] { FollowKind(); });
  // Run once so that the controls match the starting kind before any toggle.
  FollowKind();
  name_->setFocus();
}

// Only a regular field has a size, a max length and the required flag.
void OrderFormFieldDialog::FollowKind() {
  const bool regular = regular_->isChecked();
  for (QWidget* widget :
       std::initializer_list<QWidget*>{size_, size_label_, max_length_, max_length_label_, required_}) {
    widget->setEnabled(regular);
  }
}

void OrderFormFieldDialog::accept() {
  const OrderFormFieldInput entered{.name = S(name_->text()),
                                    .group_heading = group_->isChecked(),
                                    .size = size_->value(),
                                    .max_length = max_length_->value(),
                                    .required = required_->isChecked()};
  std::optional<FieldBox> refused;
  // When RunGuarded reports a failure, the dialog stays open and the focus is left where it was.
  if (!RunGuarded(ui_, nullptr, [&] { refused = AcceptOrderFormField(catalog_, list_, entered, adding_, ui_); })) {
    return;
  }
  // A refusal moves the focus to the box it names so the user can correct that value, and the
  // dialog stays open.
  if (refused) {
    switch (*refused) {
      case FieldBox::kName:
        name_->setFocus();
        break;
      case FieldBox::kSize:
        size_->setFocus();
        break;
      case FieldBox::kMaxLength:
        max_length_->setFocus();
        break;
    }
    return;
  }
  QDialog::accept();
}

}  // namespace wareloom
