// The window in front of a scan: one line of status, a progress bar and
// Cancel. The scan runs on a worker thread, because a device may keep a call
// waiting for seconds (warming up, a network scanner) and the window must stay
// live meanwhile; the window closes itself when the scan ends. The scan must
// touch nothing but the scanner: the catalog is written afterwards, on the
// window's thread.
#ifndef WARELOOM_GUI_SCAN_PROGRESS_DIALOG_H_
#define WARELOOM_GUI_SCAN_PROGRESS_DIALOG_H_

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "core/platform/scanner.h"

namespace wareloom {

class ScanProgressDialog : public QDialog {
 public:
  using Scan = std::function<ScanResult(const ScanProgress&)>;

  ScanProgressDialog(Scan scan, QWidget* parent);
  ~ScanProgressDialog() override;

  // Shows the window modally while `scan` runs, and returns its result
  // (kCancelled after Cancel). A failure that ended the scan on its thread is
  // thrown again here, on the window's thread, for the command's guard.
  ScanResult Execute();

  QPushButton* cancel_button() const { return cancel_; }

 protected:
  void reject() override;  // Escape and the close box cancel; the window waits for the scan
  void closeEvent(QCloseEvent* event) override;

 private:
  void Poll();

  Scan scan_;
  std::thread worker_;
  std::atomic<int> percent_{0};
  std::atomic<bool> cancel_requested_{false};
  std::atomic<bool> done_{false};
  ScanResult result_;
  std::exception_ptr failure_;  // written by the worker before done_
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_SCAN_PROGRESS_DIALOG_H_
