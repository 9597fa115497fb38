#include "gui/scan_progress_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "gui/qt_ui.h"

namespace wareloom {

ScanProgressDialog::ScanProgressDialog(Scan scan, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), scan_(std::move(scan)) {
  setWindowTitle("Scan Item Image");
  setWindowModality(Qt::ApplicationModal);
  status_ = new QLabel("Scanning...");
  status_->setMinimumWidth(320);
  bar_ = new QProgressBar;
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setAccessibleName("Scan progress");
  status_->setBuddy(bar_);
  cancel_ = new QPushButton("&Cancel");
  connect(cancel_, &QPushButton::clicked, this, &ScanProgressDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  CenterOnScreen(this);
}

ScanProgressDialog::~ScanProgressDialog() {
  // Never leave a scan running behind a window that is gone.
  cancel_requested_ = true;
  if (worker_.joinable()) worker_.join();
}

ScanResult ScanProgressDialog::Execute() {
  worker_ = std::thread([this] {
    // Nothing may leave a thread's function (the process would end): a
    // failure is kept and raised again on the window's thread.
    try {
      result_ = scan_([this](double fraction) {
        percent_ = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
        return !cancel_requested_;
      });
    } catch (const std::exception&) {
      failure_ = std::current_exception();
    } catch (...) {
      failure_ = std::make_exception_ptr(std::runtime_error("The scanner's driver failed."));
    }
    done_ = true;
  });
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &ScanProgressDialog::Poll);
  timer->start(50);
  exec();
  timer->stop();
  // The window can also close without the scan having ended (the program is
  // leaving): the scan is told to stop rather than waited for to the end.
  if (!done_) cancel_requested_ = true;
  worker_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (result_.status == ScanStatus::kGood && cancel_requested_) result_ = ScanResult{ScanStatus::kCancelled, {}};
  return std::move(result_);
}

void ScanProgressDialog::Poll() {
  bar_->setValue(percent_);
  if (done_) QDialog::accept();
}

void ScanProgressDialog::reject() {
  if (done_) {
    QDialog::accept();
    return;
  }
  cancel_requested_ = true;
  cancel_->setEnabled(false);
  status_->setText("Cancelling...");
}

void ScanProgressDialog::closeEvent(QCloseEvent* event) {
  if (!done_) {
    reject();
    event->ignore();
  }
}

}  // namespace wareloom
