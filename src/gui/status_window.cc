/*
 * Builds a titled, application-modal window with one status label, centred on screen, whose text
 * ShowStatus replaces while the work runs.
 */
#include "gui/status_window.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace wareloom {

StatusWindow::StatusWindow(const QString& title, QtUi& ui, std::function<void()> run)
    : RunWindow(ui, nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), run_(std::move(run)) {
  setWindowTitle(title);
  setWindowModality(Qt::ApplicationModal);
  status_ = new QLabel;
  status_->setMinimumWidth(320);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  CenterOnScreen(this);
}

void StatusWindow::ShowStatus(const QString& text) {
  status_->setText(text);
  // Handles pending events so the new text is painted before the work goes on.
  QCoreApplication::processEvents();
}

}  // namespace wareloom
