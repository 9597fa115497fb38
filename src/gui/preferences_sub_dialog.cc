#include "gui/preferences_sub_dialog.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

#include "core/base/text.h"

namespace wareloom {

PreferencesSubDialog::PreferencesSubDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent)
    : QDialog(parent), draft_(draft), ui_(ui) {}

void PreferencesSubDialog::Shows(Field field, QWidget* control) { controls_.emplace_back(field, control); }

QWidget* PreferencesSubDialog::control_for(Field field) const {
  for (const auto& [shown, control] : controls_) {
    if (EqualsNoCase(shown.name(), field.name())) return control;
  }
  return nullptr;
}

void PreferencesSubDialog::accept() {
  PreferencesDraft entered = draft_;
  Write(entered);
  if (const std::optional<Field> refused = Check(entered)) {
    if (QWidget* control = control_for(*refused)) {
      // A box on a tab not shown brings its tab forward first.
      for (QWidget* page = control; page != nullptr && page != this; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs != nullptr) tabs->setCurrentWidget(page);
      }
      control->setFocus();
    }
    return;
  }
  draft_ = std::move(entered);
  QDialog::accept();
}

QSpinBox* NumberBox(int minimum, int maximum, const QString& accessible_name) {
  auto* box = new QSpinBox;
  box->setRange(minimum, maximum);
  box->setAccessibleName(accessible_name);
  return box;
}

int SpinValue(const QSpinBox* box, std::int64_t stored) {
  return static_cast<int>(std::clamp<std::int64_t>(stored, box->minimum(), box->maximum()));
}

}  // namespace wareloom
