// "Select Source": the scanners and cameras the machine offers, to choose the
// one the item pictures are scanned from. OK keeps the choice; the main window
// stores it as the setting "ScannerDevice".
#ifndef WARELOOM_GUI_SCANNER_SOURCE_DIALOG_H_
#define WARELOOM_GUI_SCANNER_SOURCE_DIALOG_H_

#include <QDialog>
#include <QListWidget>
#include <string>
#include <vector>

#include "core/platform/scanner.h"

namespace wareloom {

class ScannerSourceDialog : public QDialog {
 public:
  // `devices` as ListScannerSources gives them; `current` (a device name) is
  // selected when listed, else the first device.
  ScannerSourceDialog(const std::vector<ScannerDevice>& devices, const std::string& current, QWidget* parent);

  // The name of the selected device; empty when none is selected.
  std::string chosen() const;
  QListWidget* list() const { return list_; }

 private:
  std::vector<ScannerDevice> devices_;
  QListWidget* list_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_SCANNER_SOURCE_DIALOG_H_
