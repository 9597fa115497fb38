// Scanning an item's picture from a scanner or camera, and choosing the device
// to scan from. The device chosen is the user setting "ScannerDevice"; empty,
// the first device the machine offers is used.
//
// The windows run the steps apart, so that the scan can run on a worker
// thread behind its progress window: ReplaceImageQuestion, then
// ScanItemImage, then StoreScannedImage on the thread that owns the catalog.
// AcquireItemImage runs them in one go through a `Ui`.
#ifndef WARELOOM_CORE_EDITOR_IMAGE_ACQUIRE_H_
#define WARELOOM_CORE_EDITOR_IMAGE_ACQUIRE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/platform/scanner.h"
#include "core/ui/ui.h"

namespace wareloom {

// The message for an imaging error code: "Error '" + code + ", " + its text +
// "' was generated.", title "FileInfo Error", OK.
Message ImagingErrorMessage(int code);

// The question asked before a new picture replaces the item's picture; nothing
// when the item has none (or is not there).
std::optional<Message> ReplaceImageQuestion(Catalog& catalog, std::int64_t counter);

// One page from `device` (empty: the first device), in colour where the
// device offers it. Touches no catalog, so it may run on a worker thread.
ScanResult ScanItemImage(Scanner& scanner, const std::string& device, const ScanProgress& progress);

enum class AcquireResult {
  kStored,     // the picture was stored, with the item's flags
  kDeclined,   // the user kept the picture the item had
  kCancelled,  // the scan was cancelled: nothing stored, nothing to say
  kFailed,     // nothing stored; `message` says why
};

struct AcquireOutcome {
  AcquireResult result = AcquireResult::kStored;
  int code = 0;                    // the imaging code: 0, 20090 when cancelled, else the error
  std::optional<Message> message;  // only for kFailed
};

// A finished scan stored as the item's picture: resampled under the catalog's
// import settings, encoded at its "Image Store Quality", and written with
// StoreItemPhoto ("Image Changed" set, "Changed" too for a first picture).
// A scan that failed or was cancelled writes nothing at all, so no item is
// marked changed that did not change. Database failures throw
// sql::DatabaseError, as every catalog write does.
AcquireOutcome StoreScannedImage(Catalog& catalog, std::int64_t counter, const ScanResult& scan);

// The whole command through `ui`: the replace question when the item has a
// picture, the scan with the progress bar and the Cancel button, the picture
// stored. The failure message is returned, not shown.
AcquireOutcome AcquireItemImage(Scanner& scanner, Catalog& catalog, std::int64_t counter, const std::string& device,
                                Ui& ui);

// What the source chooser offers: the devices, or the message that tells why
// there are none to choose from (no device at all gives 20082). Both are empty
// when the listing was cancelled: nothing to show, nothing to say.
struct ScannerSources {
  std::vector<ScannerDevice> devices;
  std::optional<Message> error;
};
ScannerSources ListScannerSources(Scanner& scanner);

// A device as the chooser shows it: vendor, model and type, with its name.
std::string ScannerSourceLabel(const ScannerDevice& device);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_IMAGE_ACQUIRE_H_
