/*
 * A RunWindow whose Run calls the function given to the constructor. Cancel only sets the
 * cancelled flag, which the run itself must test between its steps.
 */
#include "gui/progress_window.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace wareloom {

ProgressWindow::ProgressWindow(const QString& title, QtUi& ui, QWidget* parent, std::function<void()> run)
    : RunWindow(ui, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), run_(std::move(run)) {
  setWindowTitle(title);
  setWindowModality(Qt::ApplicationModal);
  status_ = new QLabel;
  status_->setMinimumWidth(320);
  bar_ = new RunProgressBar(this);
  auto* cancel = new QPushButton("&Cancel");
  connect(cancel, &QPushButton::clicked, this, [this] { set_cancelled(true); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addWidget(cancel, 0, Qt::AlignRight);
  CenterOnScreen(this);
}

void ProgressWindow::ShowProgress(int percent) { bar_->Show(percent); }

void ProgressWindow::ShowStatus(const QString& text) {
  status_->setText(text);
  // Processing events here repaints the label and lets a Cancel click register while the run holds
  // the thread.
  QCoreApplication::processEvents();
}

}  // namespace wareloom
