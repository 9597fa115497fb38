/*
 * Builds a dialog listing the log directory's entries, one row each, and opens a LogViewer for the
 * chosen row. View stays disabled until a row is current. A double click, the View button and a
 * direct call to ViewSelected all take the same path.
 */
#include "gui/log_selection_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/log.h"
#include "gui/log_viewer.h"
#include "gui/qt_ui.h"

namespace wareloom {

LogSelectionDialog::LogSelectionDialog(FileSystem& files, std::string log_directory, QWidget* parent)
    : QDialog(parent), files_(files), directory_(std::move(log_directory)) {
  setWindowTitle("View Wareloom Log");
  list_ = new QListWidget;
  const std::vector<std::string> entries = ListLogEntries(files_, directory_);
  for (const std::string& entry : entries) list_->addItem(Q(entry));
  view_ = new QPushButton("&View...");
  view_->setEnabled(false);
  auto* close = new QPushButton("&Close");
  // currentRowChanged reports -1 when no row is current, for example on an empty list, so View is
  // disabled again then.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { view_->setEnabled(row >= 0); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ViewSelected(); });
  connect(view_, &QPushButton::clicked, this, [this] { ViewSelected(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(view_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  auto* count = new QLabel(Q(LogCountLabel(entries.size())));
  count->setBuddy(list_);
  layout->addWidget(count);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  resize(420, 320);
}

void LogSelectionDialog::ViewSelected() {
  // Nothing is opened without a current row, which can happen when ViewSelected is called
  // directly.
  if (list_->currentItem() == nullptr) return;
  LogViewer viewer(files_, directory_, S(list_->currentItem()->text()), this);
  viewer.exec();
}

}  // namespace wareloom
