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
  auto* ok = new QPushButton("&OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel");
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addLayout(buttons);
  dialog.resize(420, 200);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace wareloom
