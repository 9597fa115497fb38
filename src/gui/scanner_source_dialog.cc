/*
 * Lists the given devices by ScannerSourceLabel and selects the one whose name matches the current
 * one, or the first. OK is enabled only while a row is selected. A double click accepts the
 * dialog. chosen maps the selected row back to a device name.
 */
#include "gui/scanner_source_dialog.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/editor/image_acquire.h"
#include "gui/qt_ui.h"

namespace wareloom {

ScannerSourceDialog::ScannerSourceDialog(const std::vector<ScannerDevice>& devices, const std::string& current,
                                         QWidget* parent)
    : QDialog(parent), devices_(devices) {
  setWindowTitle("Select Source");
  list_ = new QListWidget;
  list_->setAccessibleName("Sources");
  for (const ScannerDevice& device : devices_) list_->addItem(Q(ScannerSourceLabel(device)));
  // Wide enough for the names, up to a reasonable width.
  list_->setMinimumWidth(std::min(list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + 8, 640));
  auto* label = new QLabel("&Sources:");
  label->setBuddy(list_);
  QPushButton* ok = nullptr;
  QHBoxLayout* buttons = DialogButtons(this, "OK", "Cancel", {}, &ok);
  // OK follows the selection: a row of -1, meaning nothing is selected, disables it.
  connect(list_, &QListWidget::currentRowChanged, ok, [ok](int row) { ok->setEnabled(row >= 0); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  int selected = 0;
  // When several devices share the name, the last one wins. When none matches, selected stays 0,
  // the first row.
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].name == current) selected = static_cast<int>(i);
  }
  list_->setCurrentRow(devices_.empty() ? -1 : selected);
  ok->setEnabled(list_->currentRow() >= 0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  list_->setFocus();
}

std::string ScannerSourceDialog::chosen() const {
  const int row = list_->currentRow();
  // The bounds check turns "no row" or a stale row into an empty name.
  return row >= 0 && row < static_cast<int>(devices_.size()) ? devices_[row].name : std::string();
}

}  // namespace wareloom
