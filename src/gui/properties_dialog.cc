/*
 * Shows and edits one category level's properties, starting from the LevelProperties passed in. OK
 * gathers the four controls into a new LevelProperties and hands it to the command. The dialog
 * closes only when the returned EditResult says close, so a refused edit leaves it open with what
 * was typed. Ticking the disable box greys out the other three controls.
 */
#include "gui/properties_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/ui/help_topics.h"
#include "gui/qt_ui.h"
#include "gui/text_box_keys.h"

namespace wareloom {

PropertiesDialog::PropertiesDialog(const std::string& name, bool sub_category, const LevelProperties& properties,
                                   std::function<EditResult(const LevelProperties&)> command, QWidget* parent)
    : QDialog(parent), command_(std::move(command)) {
  setWindowTitle(Q(name));
  disabled_ = new QCheckBox(sub_category ? "Temporily disable this sub category."
                                         : "Temporily disable this category and all associated subcategories.");
  label_as_new_ = new QCheckBox(sub_category ? "Label this sub category as 'New'." : "Label this category as 'New'.");
  description_ = new QPlainTextEdit;
  welcome_ = new QPlainTextEdit;
  TabMovesOn(description_);
  TabMovesOn(welcome_);
  auto* description_label = new QLabel("Brief description:");
  description_label->setBuddy(description_);
  auto* welcome_label = new QLabel("Welcome message displayed at top of page:");
  welcome_label->setBuddy(welcome_);

  disabled_->setChecked(properties.disabled);
  label_as_new_->setChecked(properties.label_as_new);
  description_->setPlainText(Q(properties.description));
  welcome_->setPlainText(Q(properties.welcome));
  // A disabled level keeps its other values but they cannot be edited.
  const auto follow = [this](bool disabled) {
    for (QWidget* widget :
         {static_cast<QWidget*>(label_as_new_), static_cast<QWidget*>(description_), static_cast<QWidget*>(welcome_)}) {
      widget->setEnabled(!disabled);
    }
  };
  follow(properties.disabled);
  connect(disabled_, &QCheckBox::toggled, this, follow);

  // DoubleAmpersands keeps an ampersand in the name from being read as a mnemonic marker in the
  // group title.
  auto* frame = new QGroupBox(Q(" Properties: " + DoubleAmpersands(name) + " "));
  auto* fields = new QVBoxLayout(frame);
  fields->addWidget(disabled_);
  fields->addWidget(label_as_new_);
  fields->addWidget(description_label);
  fields->addWidget(description_);
  fields->addWidget(welcome_label);
  fields->addWidget(welcome_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(DialogButtons(this, "OK", "Cancel", "&Help"));
  SetHelpContext(this, kHelpCategories);
}

void PropertiesDialog::accept() {
  // Disabled controls are read too, so a disabled level still passes on its "New" flag,
  // description and welcome text.
  const LevelProperties properties{.disabled = disabled_->isChecked(),
                                   .label_as_new = label_as_new_->isChecked(),
                                   .description = S(description_->toPlainText()),
                                   .welcome = S(welcome_->toPlainText())};
  // Cancel and a refused command both leave the level as it was before the dialog opened.
  if (command_(properties).close) QDialog::accept();
}

}  // namespace wareloom
