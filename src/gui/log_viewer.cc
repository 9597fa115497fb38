/*
 * Shows one log entry's text in a read-only box that does not wrap lines, with a single Close
 * button. The file is read in the constructor under a wait cursor, so the dialog already holds the
 * whole text when exec runs.
 */
#include "gui/log_viewer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/log.h"
#include "gui/qt_ui.h"

namespace wareloom {

LogViewer::LogViewer(FileSystem& files, const std::string& log_directory, const std::string& entry, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Q(LogViewerTitle(entry)));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  text_ = new QPlainTextEdit;
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QString text = Q(LogViewerText(files, LogViewerFile(log_directory, entry)));
  // CR LF pairs become single newlines, so each line ends the way the text box expects.
  text.replace("\r\n", "\n");
  text_->setPlainText(text);
  QApplication::restoreOverrideCursor();
  auto* close = new QPushButton("&Close");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(760, 480);
}

}  // namespace wareloom
