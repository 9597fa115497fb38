// "International": the catalog's currency symbol, where it goes beside money
// values, and its weight units, as working copies of the catalog preferences.
#ifndef WARELOOM_GUI_INTERNATIONAL_DIALOG_H_
#define WARELOOM_GUI_INTERNATIONAL_DIALOG_H_

#include <QCheckBox>
#include <QLineEdit>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class InternationalDialog : public PreferencesSubDialog {
 public:
  InternationalDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QLineEdit* symbol() const { return symbol_; }
  QCheckBox* symbol_after() const { return symbol_after_; }
  QLineEdit* units() const { return units_; }

 protected:
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QLineEdit* symbol_;
  QCheckBox* symbol_after_;
  QLineEdit* units_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_INTERNATIONAL_DIALOG_H_
