/*
 * Implements the shared base of the preferences sub dialogs and the row helpers they use. Bind
 * fills a control from the draft and records a Binding. Write later walks the bindings to copy
 * each control's value into a draft copy. Shows only records which control displays a field, so
 * that a refusal can focus it. accept repeats copy, Write and Check until Check passes, a plain
 * refusal stops it, or a question is answered and Check runs again.
 */
#include "gui/preferences_sub_dialog.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

#include "core/base/text.h"
#include "gui/qt_ui.h"

namespace wareloom {

PreferencesSubDialog::PreferencesSubDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : QDialog(parent), draft_(draft), ui_(ui) {}

void PreferencesSubDialog::Shows(Field field, QWidget* control) { controls_.emplace_back(field, control); }

void PreferencesSubDialog::Add(Field field, QWidget* control, Kind kind) {
  bindings_.push_back({field, control, kind});
  Shows(field, control);
}

void PreferencesSubDialog::Bind(Field field, QLineEdit* control) {
  control->setText(Q(draft_.Text(field)));
  Add(field, control, Kind::kText);
}

void PreferencesSubDialog::Bind(Field field, QAbstractButton* control) {
  control->setChecked(draft_.Bool(field));
  Add(field, control, Kind::kCheck);
}

void PreferencesSubDialog::Bind(Field field, QSpinBox* control) {
  // SpinValue clamps before the value is set; a stored 12000 in a 0 to 9999 box shows 9999, and OK
  // then writes 9999 back.
  control->setValue(SpinValue(control, draft_.Int(field)));
  Add(field, control, Kind::kNumber);
}

void PreferencesSubDialog::Bind(Field field, QComboBox* control) {
  // The stored text is trimmed and compared without case against every entry. No match leaves the
  // current index, and the loop does not break, so with several matches the last one wins.
  const std::string stored = Trim(draft_.Text(field));
  for (int i = 0; i < control->count(); ++i) {
    if (EqualsNoCase(S(control->itemText(i)), stored)) control->setCurrentIndex(i);
  }
  Add(field, control, Kind::kEntry);
}

void PreferencesSubDialog::Write(PreferencesDraft& entered) const {
  for (const Binding& binding : bindings_) {
    // Each cast matches the Kind recorded by the Bind overload that received the control, so the
    // pointer's real type is known.
    switch (binding.kind) {
      case Kind::kText:
        entered.Set(binding.field, sql::Value(S(static_cast<QLineEdit*>(binding.control)->text())));
        break;
      case Kind::kCheck:
        entered.Set(binding.field, sql::Value(static_cast<QAbstractButton*>(binding.control)->isChecked()));
        break;
      case Kind::kNumber:
        entered.Set(binding.field, sql::Value(static_cast<QSpinBox*>(binding.control)->value()));
        break;
      case Kind::kEntry:
        entered.Set(binding.field, sql::Value(S(static_cast<QComboBox*>(binding.control)->currentText())));
        break;
    }
  }
}

QWidget* PreferencesSubDialog::control_for(Field field) const {
  // Names are compared ignoring case, and the first recorded pair wins, so a field shown twice
  // always focuses its earlier control.
  for (const auto& [shown, control] : controls_) {
    if (EqualsNoCase(shown.name(), field.name())) return control;
  }
  return nullptr;
}

std::optional<Refusal> PreferencesSubDialog::Check(PreferencesDraft&, const Answers&) { return std::nullopt; }

void PreferencesSubDialog::accept() {
  Answers answers;
  for (;;) {
    // Each pass starts again from the untouched draft, so only the collected answers carry over
    // between passes, not edits a previous Check made.
    PreferencesDraft entered = draft_;
    Write(entered);
    const std::optional<Refusal> refusal = Check(entered, answers);
    if (!refusal) {
      draft_ = std::move(entered);
      QDialog::accept();
      return;
    }
    // The message is shown for every refusal, whether it is a plain refusal or a question.
    const Answer answer = AskRefusal(ui_, *refusal);
    // A refusal with no question ends accept: the dialog stays open with the focus on the refused
    // field's box, which may be null.
    if (refusal->question.empty()) {
      FocusOnTab(control_for(refusal->box), this);
      return;
    }
    // The answer is stored under its question text, and the loop then runs Write and Check again
    // so Check can see it.
    answers[refusal->question] = answer;
  }
}

Answer AskRefusal(Ui& ui, const Refusal& refusal) {
  // With no message text nothing is shown, and the answer counts as No.
  if (refusal.message.text.empty()) return Answer::kNo;
  return ui.Ask(refusal.message);
}

void FocusOnTab(QWidget* control, QWidget* dialog) {
  if (control == nullptr) return;
  // A box on a tab not shown brings its tab forward first.
  for (QWidget* page = control; page != nullptr && page != dialog; page = page->parentWidget()) {
    // A widget whose parent is a QStackedWidget inside a QTabWidget is a tab page. Walking up to
    // the dialog therefore brings forward every enclosing tab, nested tabs included.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs != nullptr) tabs->setCurrentWidget(page);
  }
  control->setFocus();
}

QSpinBox* NumberBox(int minimum, int maximum, const QString& accessible_name) {
  auto* box = new QSpinBox;
  box->setRange(minimum, maximum);
  box->setAccessibleName(accessible_name);
  return box;
}

int SpinValue(const QSpinBox* box, std::int64_t stored) {
  // Clamping in 64 bits before the cast keeps a large stored value from wrapping; 5000000000
  // becomes the box's maximum.
  return static_cast<int>(std::clamp<std::int64_t>(stored, box->minimum(), box->maximum()));
}

PixelBoxes PixelPair(QCheckBox* follows, const QString& what, const QString& high_text) {
  PixelBoxes boxes{NumberBox(0, 9999, what + " pixels high"), NumberBox(0, 9999, what + " pixels wide"),
                   new QHBoxLayout};
  auto* high = new QLabel(high_text);
  high->setBuddy(boxes.height);
  auto* wide = new QLabel("pixels wide");
  wide->setBuddy(boxes.width);
  // The lambda copies the pointers, so it stays usable after this function returns. It runs once
  // now for the current tick, and the connection, tied to `follows`, repeats it on each toggle.
  const auto follow = [boxes, high, wide](bool on) {
    for (QWidget* widget : std::initializer_list<QWidget*>{boxes.height, high, boxes.width, wide}) {
      widget->setEnabled(on);
    }
  };
  follow(follows->isChecked());
  QObject::connect(follows, &QCheckBox::toggled, follows, follow);
  boxes.row->addSpacing(20);
  boxes.row->addWidget(boxes.height);
  boxes.row->addWidget(high);
  boxes.row->addWidget(boxes.width);
  boxes.row->addWidget(wide);
  boxes.row->addStretch();
  return boxes;
}

DisplayFormatBoxes DisplayFormatRow(const QString& lead, const QString& columns_text) {
  // The columns box's accessible name is `columns_text` with its dots removed.
  DisplayFormatBoxes boxes{new QComboBox, NumberBox(0, 999, QString(columns_text).remove('.')),
                           new QLabel(columns_text), new QHBoxLayout};
  boxes.format->addItems({"Table", "List"});
  // Index 1 is "List", so the columns part starts hidden until "Table" (index 0) is chosen.
  boxes.format->setCurrentIndex(1);
  auto* format_label = new QLabel(lead);
  format_label->setBuddy(boxes.format);
  auto* with = new QLabel("with");
  with->setBuddy(boxes.columns);
  // Only a table has columns.
  const auto show_columns = [boxes, with] {
    const bool table = boxes.format->currentIndex() == 0;
    with->setVisible(table);
    boxes.columns->setVisible(table);
    boxes.columns_label->setVisible(table);
  };
  // It is called once here because currentIndexChanged fires only on later changes.
  show_columns();
  QObject::connect(boxes.format, &QComboBox::currentIndexChanged, boxes.format, show_columns);
  boxes.row->addWidget(format_label);
  boxes.row->addWidget(boxes.format);
  boxes.row->addWidget(with);
  boxes.row->addWidget(boxes.columns);
  boxes.row->addWidget(boxes.columns_label);
  boxes.row->addStretch();
  return boxes;
}

QHBoxLayout* BoxInCaption(const QString& before, QWidget* box, const QString& after) {
  auto* lead = new QLabel(before);
  lead->setBuddy(box);
  auto* row = new QHBoxLayout;
  row->addWidget(lead);
  row->addWidget(box);
  // Only the first caption is tied to the box; the trailing text is a plain label.
  row->addWidget(new QLabel(after));
  return row;
}

}  // namespace wareloom
