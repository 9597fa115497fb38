/*
 * Shows a read-only explanation in a modal Compact Database dialog with OK and Cancel. Returns
 * true only when the dialog ends as Accepted.
 */
#include "gui/compact_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/qt_ui.h"

namespace wareloom {

bool ConfirmCompact(std::string_view explanation, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle("Compact Database");
  auto* text = new QPlainTextEdit(Q(explanation));
  text->setReadOnly(true);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addLayout(DialogButtons(&dialog, "&OK", "&Cancel"));
  dialog.resize(420, 200);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace wareloom
