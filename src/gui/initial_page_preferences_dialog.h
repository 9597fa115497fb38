// "Initial Page Preferences": the storefront page (welcome message, how the
// categories are shown) and its search form.
#ifndef WARELOOM_GUI_INITIAL_PAGE_PREFERENCES_DIALOG_H_
#define WARELOOM_GUI_INITIAL_PAGE_PREFERENCES_DIALOG_H_

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class InitialPagePreferencesDialog : public PreferencesSubDialog {
 public:
  // `ordering_on`: whether online ordering is ticked in the preferences
  // dialog; without it the search form cannot be set up.
  InitialPagePreferencesDialog(PreferencesDraft& draft, bool ordering_on, Ui& ui, QWidget* parent);

  QTabWidget* tabs() const { return tabs_; }
  QPlainTextEdit* welcome() const { return welcome_; }
  QComboBox* display_format() const { return format_; }  // "Table", "List"
  QSpinBox* columns() const { return columns_; }
  QLabel* columns_label() const { return columns_label_; }
  QCheckBox* category_description() const { return category_description_; }
  QCheckBox* subcategory_names() const { return subcategory_names_; }
  QCheckBox* sort_alphabetically() const { return sort_alphabetically_; }
  QCheckBox* search() const { return search_; }
  QLineEdit* statement() const { return statement_; }
  QGroupBox* orientation() const { return orientation_; }
  QRadioButton* vertical() const { return vertical_; }
  QRadioButton* horizontal() const { return horizontal_; }

 protected:
  void Write(PreferencesDraft& entered) const override;
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QTabWidget* tabs_;
  QPlainTextEdit* welcome_;
  QComboBox* format_;
  QSpinBox* columns_;
  QLabel* columns_label_;
  QCheckBox* category_description_;
  QCheckBox* subcategory_names_;
  QCheckBox* sort_alphabetically_;
  QCheckBox* search_;
  QLabel* statement_label_;
  QLineEdit* statement_;
  QGroupBox* orientation_;
  QRadioButton* vertical_;
  QRadioButton* horizontal_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_INITIAL_PAGE_PREFERENCES_DIALOG_H_
