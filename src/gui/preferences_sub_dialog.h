// What the dialogs opened from the catalog preferences dialog share: they show
// its working copies, and OK puts their values into a copy, hands the copy to
// the dialog's check and keeps it only when the check lets OK close. A refused
// value is told, puts the focus on its box and leaves the dialog open; a
// question is asked and the check run again with the answer. Cancel leaves
// the working copies untouched.
#ifndef WARELOOM_GUI_PREFERENCES_SUB_DIALOG_H_
#define WARELOOM_GUI_PREFERENCES_SUB_DIALOG_H_

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/catalog/field.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"
#include "core/ui/ui.h"

namespace wareloom {

class PreferencesSubDialog : public QDialog {
 public:
  void accept() override;

  // The control that shows `field`, or null.
  QWidget* control_for(Field field) const;

 protected:
  PreferencesSubDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  // Puts the controls' values into `entered`, a copy of the working copies:
  // every bound control's, and what a dialog writes itself.
  virtual void Write(PreferencesDraft& entered) const;
  // The dialog's OK check on `entered` with the answers given so far: a
  // refusal or question, or nothing when OK may close. The copy it leaves
  // behind is the one kept. A dialog without rules keeps what was entered.
  virtual std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers);

  // Tells the dialog which control shows `field`, so a refusal can focus it.
  void Shows(Field field, QWidget* control);

  // Binds `field` to its control, naming the field once: the control shows
  // the working copy now, OK writes the control's value back, and a refusal
  // of the field focuses it. A box holds text, a check box or radio button a
  // flag, a spin box a whole number (kept within its range), a list the text
  // of its entry (a stored value it does not offer leaves the entry it has).
  void Bind(Field field, QLineEdit* control);
  void Bind(Field field, QAbstractButton* control);
  void Bind(Field field, QSpinBox* control);
  void Bind(Field field, QComboBox* control);

  PreferencesDraft& draft_;
  Ui& ui_;

 private:
  enum class Kind { kText, kCheck, kNumber, kEntry };
  struct Binding {
    Field field;
    QWidget* control;
    Kind kind;
  };
  void Add(Field field, QWidget* control, Kind kind);

  std::vector<std::pair<Field, QWidget*>> controls_;
  std::vector<Binding> bindings_;
};

// Asks `refusal`'s message through `ui` (nothing when it has no text) and
// returns the answer.
Answer AskRefusal(Ui& ui, const Refusal& refusal);

// Puts the focus on `control`, bringing forward the tabs of `dialog` it sits on.
void FocusOnTab(QWidget* control, QWidget* dialog);

// A box for a whole number from `minimum` to `maximum`. The ranges are wider
// than the checks allow, so that a refused value can be typed and told.
QSpinBox* NumberBox(int minimum, int maximum, const QString& accessible_name);

// A stored whole number as a spin box value, kept within the box's range.
int SpinValue(const QSpinBox* box, std::int64_t stored);

// The "pixels high" and "pixels wide" boxes on a row below `follows`, enabled
// only while it is ticked. `what` names the boxes for screen readers.
struct PixelBoxes {
  QSpinBox* height;
  QSpinBox* width;
  QHBoxLayout* row;
};
PixelBoxes PixelPair(QCheckBox* follows, const QString& what, const QString& high_text = "pixels high");

// "<lead>" with a "Table"/"List" list and, for a table only, "with" <columns>
// "<columns_text>". It starts on "List", which a stored format other than
// "table" (any case) keeps.
struct DisplayFormatBoxes {
  QComboBox* format;
  QSpinBox* columns;
  QLabel* columns_label;
  QHBoxLayout* row;
};
DisplayFormatBoxes DisplayFormatRow(const QString& lead, const QString& columns_text);

// A caption with a box in its gap: "<before> [box] <after>", the first part
// tied to the box. More controls can follow on the row.
QHBoxLayout* BoxInCaption(const QString& before, QWidget* box, const QString& after);

}  // namespace wareloom

#endif  // WARELOOM_GUI_PREFERENCES_SUB_DIALOG_H_
