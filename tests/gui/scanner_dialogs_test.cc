// The scanner windows under Qt's offscreen platform: the source chooser
// selects the remembered device and hands back the one chosen; the scan
// progress window stays live while the scan waits and its Cancel reaches
// the scan.
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "gui/scan_progress_dialog.h"
#include "gui/scanner_source_dialog.h"
#include "tests/support/qt_test_main.h"

namespace wareloom {

class ScannerDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The remembered device id selects its row, and picking another row changes the choice. An id
  // that matches no device falls back to the first row. Each row reads vendor, model and type with
  // the id in brackets.
  void SourceDialogSelectsTheRememberedDevice() {
    const std::vector<ScannerDevice> devices = {{"test:0", "Noname", "frontend-tester", "virtual device"},
                                                {"test:1", "Noname", "frontend-tester", "virtual device"}};
    ScannerSourceDialog dialog(devices, "test:1", nullptr);
    QCOMPARE(dialog.list()->count(), 2);
    QCOMPARE(dialog.list()->item(0)->text(), QString("Noname frontend-tester virtual device (test:0)"));
    QCOMPARE(dialog.chosen(), std::string("test:1"));
    dialog.list()->setCurrentRow(0);
    QCOMPARE(dialog.chosen(), std::string("test:0"));

    ScannerSourceDialog unknown(devices, "epson2:gone", nullptr);
    QCOMPARE(unknown.chosen(), std::string("test:0"));
  }

  // The scan calls progress every 5 ms for up to 5 seconds and stops once progress returns false.
  // Cancel is clicked by a timer 100 ms into Execute, so the click only lands if the window keeps
  // handling events while the scan waits.
  void ScanProgressCancelReachesTheScanWhileTheWindowStaysLive() {
    // Atomic because it is written by the scan and read by the test.
    std::atomic<bool> polled{false};
    ScanProgressDialog dialog(
        [&](const ScanProgress& progress) {
          // A device that trickles data until it is told to stop.
          for (int i = 0; i < 1000; ++i) {
            polled = true;
            // Returns kCancelled as soon as progress reports that Cancel was pressed.
            if (!progress(i / 1000.0)) return ScanResult{ScanStatus::kCancelled, {}};
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          return ScanResult{ScanStatus::kGood, {}};
        },
        nullptr);
    QTimer::singleShot(100, &dialog, [&] { QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton); });
    const ScanResult result = dialog.Execute();
    QVERIFY(polled);
    QCOMPARE(static_cast<int>(result.status), static_cast<int>(ScanStatus::kCancelled));
  }

  // A scan that finishes at once must hand back its result and leave the window closed.
  void ScanProgressClosesWhenTheScanEnds() {
    ScanProgressDialog dialog(
        [](const ScanProgress& progress) {
          progress(1.0);
          return ScanResult{ScanStatus::kGood, {2, 1, {1, 2, 3, 4, 5, 6}}};
        },
        nullptr);
    const ScanResult result = dialog.Execute();
    QCOMPARE(static_cast<int>(result.status), static_cast<int>(ScanStatus::kGood));
    QCOMPARE(result.page.width, 2);
    QVERIFY(!dialog.isVisible());
  }

  // An exception thrown by the scan must come out of Execute with its message intact, and the
  // window must be closed by then.
  void AScanThatFailsOnItsThreadRaisesTheFailureOnTheWindowsThread() {
    ScanProgressDialog dialog([](const ScanProgress&) -> ScanResult { throw std::runtime_error("driver gone"); },
                              nullptr);
    std::string failure;
    try {
      dialog.Execute();
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    QCOMPARE(failure, std::string("driver gone"));
    QVERIFY(!dialog.isVisible());
  }
};

}  // namespace wareloom

int main(int argc, char** argv) { return wareloom::testing::RunQtTest<wareloom::ScannerDialogsTest>(argc, argv); }

#include "scanner_dialogs_test.moc"
