/*
 * Builds the Initial Page Preferences dialog as two tabs, general storefront options and the
 * search form. Most widgets are tied to draft preferences through Bind; the welcome message is
 * only shown through Shows and is stored by Write after its line ends are converted. Check passes
 * the entered values together with the starting draft to the initial-page rules. Whether the
 * search controls can be edited depends on the ordering flag given at construction and, with
 * ordering on, on the search check box.
 */
#include "gui/initial_page_preferences_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/preferences/initial_page_preferences_dialog_rules.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

// Characters the search statement box takes; the line edit itself refuses typing past 50.
constexpr int kStatementLength = 50;

}  // namespace

InitialPagePreferencesDialog::InitialPagePreferencesDialog(PreferencesDraft& draft, bool ordering_on, Ui& ui,
                                                           QWidget* parent)
    : PreferencesSubDialog(draft, ui, parent) {
  setWindowTitle("Initial Page Preferences");
  SetHelpContext(this, kHelpInitialPagePreferences);

  // " General Options "
  welcome_ = new QPlainTextEdit;
  welcome_->setTabChangesFocus(true);
  // The editor gets LF line ends; Write converts the text back to CRLF before storing it.
  welcome_->setPlainText(Q(WithLfLineEnds(draft.Text("Preferences Welcome Message"))));
  auto* welcome_label = new QLabel("Inital Page Welcome Message:");
  welcome_label->setBuddy(welcome_);

  const DisplayFormatBoxes format = DisplayFormatRow("Display categories as a ", "columns on initial catalog page.");
  format_ = format.format;
  columns_ = format.columns;
  columns_label_ = format.columns_label;
  QHBoxLayout* format_row = format.row;

  category_description_ = new QCheckBox("Display category description on initial catalog page");
  subcategory_names_ = new QCheckBox("Display subcategory names on initial catalog page");
  subcategory_names_->setEnabled(false);  // shown, not editable
  sort_alphabetically_ =
      new QCheckBox("Display categories alphabetically (if unchecked categories are ordered as entered)");

  auto* general = new QWidget;
  auto* general_layout = new QVBoxLayout(general);
  general_layout->addWidget(welcome_label);
  general_layout->addWidget(welcome_);
  general_layout->addLayout(format_row);
  general_layout->addWidget(category_description_);
  general_layout->addWidget(subcategory_names_);
  general_layout->addWidget(sort_alphabetically_);

  // "Catalog Search "
  search_ = new QCheckBox("Display 'Search Catalog' feature on initial catalog page");
  statement_ = new QLineEdit;
  statement_->setMaxLength(kStatementLength);
  statement_label_ = new QLabel("Statement to display on the search form:");
  statement_label_->setBuddy(statement_);
  orientation_ = new QGroupBox(" Search Form Orientation ");
  vertical_ = new QRadioButton("Display search form vertically");
  horizontal_ = new QRadioButton("Display search form horizontally");
  horizontal_->setChecked(true);  // unless the binding below ticks the other
  auto* orientation_layout = new QVBoxLayout(orientation_);
  orientation_layout->addWidget(vertical_);
  orientation_layout->addWidget(horizontal_);
  // The search form needs the order scripts: without ordering nothing here
  // can be changed; with it the statement and orientation follow the box.
  search_->setEnabled(ordering_on);
  // Runs once now and again on every toggle of the box: with ordering_on false all five search
  // controls stay disabled whatever the box shows, so even a ticked box leaves the statement
  // greyed.
  const auto follow_search = [this, ordering_on] {
    const bool on = ordering_on && search_->isChecked();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{statement_label_, statement_, orientation_, vertical_, horizontal_}) {
      widget->setEnabled(on);
    }
  };
  follow_search();
  // Connected ahead of the Bind calls below, so any change Bind makes to the box's checked state
  // also reaches the search controls.
  connect(search_, &QCheckBox::toggled, this, follow_search);

  auto* search_page = new QWidget;
  auto* search_layout = new QVBoxLayout(search_page);
  search_layout->addWidget(search_);
  search_layout->addWidget(statement_label_);
  search_layout->addWidget(statement_);
  search_layout->addWidget(orientation_);
  search_layout->addStretch();

  tabs_ = new QTabWidget;
  tabs_->addTab(general, " General Options ");
  tabs_->addTab(search_page, "Catalog Search ");
  tabs_->setCurrentIndex(0);

  // The welcome box is only shown here; its text goes back through the Write override rather than
  // a binding.
  Shows("Preferences Welcome Message", welcome_);
  Bind("Preferences category display format", format_);
  Bind("Preferences number of columns", columns_);
  Bind("Preferences storefront cat description", category_description_);
  Bind("Preferences subcatnames on storefront", subcategory_names_);
  Bind("Preferences Sort Cats Alphabetically", sort_alphabetically_);
  Bind("Preferences Display Search Form", search_);
  Bind("Preferences Search Form Statement", statement_);
  Bind("Preferences Search Form Orientation Vertical", vertical_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));
}

void InitialPagePreferencesDialog::Write(PreferencesDraft& entered) const {
  PreferencesSubDialog::Write(entered);
  // Base fields first, then the welcome text with the editor's LF line ends turned into CRLF.
  entered.Set("Preferences Welcome Message", sql::Value(WithCrLfLineEnds(S(welcome_->toPlainText()))));
}

std::optional<Refusal> InitialPagePreferencesDialog::Check(PreferencesDraft& entered, const Answers&) {
  // Unlike the item-page and international checks, this one also receives the unchanged draft_
  // beside the entered values.
  return CheckInitialPagePreferences(entered, draft_);
}

}  // namespace wareloom
