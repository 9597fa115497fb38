/*
 * Gets an item's picture from a scanner, stores it, and lists scanner devices for the chooser.
 * AcquireItemImage runs the replace question, the scan and StoreScannedImage in that order.
 * StoreScannedImage writes only after a good scan. Any other scan status is turned into an imaging
 * code through ImagingCodeForScan, and that code into a message through ImagingErrorMessage.
 */
#include "core/editor/image_acquire.h"

#include <algorithm>
#include <cmath>

#include "core/catalog/schema.h"
#include "core/editor/image_import.h"
#include "core/editor/imaging_errors.h"
#include "core/platform/vips.h"

namespace wareloom {

namespace {

// A general failure: libvips could not encode the scanned pixels.
constexpr int kImagingGeneralFailure = 20000;

AcquireOutcome Failed(int code) { return {AcquireResult::kFailed, code, ImagingErrorMessage(code)}; }

}  // namespace

Message ImagingErrorMessage(int code) {
  return {"Error '" + std::to_string(code) + ", " + ImagingErrorText(code) + "' was generated.", "FileInfo Error",
          MessageIcon::kNone, MessageButtons::kOk, Answer::kOk};
}

// There is no question when no row has this Counter or when its "Photo" reads as 0 or less; the
// question's default answer is No.
std::optional<Message> ReplaceImageQuestion(Catalog& catalog, std::int64_t counter) {
  const auto rows = catalog.Select(kProductsTable, {{"Counter", sql::Value(counter)}}, {}, true);
  if (rows.empty() || rows.front().Int("Photo") <= 0) return std::nullopt;
  return Message{
      "You are about to permanently replace the current image for this record, are you sure you want to do this?",
      "Replace Image?", MessageIcon::kCritical, MessageButtons::kYesNo, Answer::kNo};
}

ScanResult ScanItemImage(Scanner& scanner, const std::string& device, const ScanProgress& progress) {
  return scanner.Scan({.device = device, .mode = "Color"}, progress);
}

AcquireOutcome StoreScannedImage(Catalog& catalog, std::int64_t counter, const ScanResult& scan) {
  // A cancel carries kImagingCancelled but no message, so callers have nothing to show.
  if (scan.status == ScanStatus::kCancelled) return {AcquireResult::kCancelled, kImagingCancelled, std::nullopt};
  if (scan.status != ScanStatus::kGood) return Failed(ImagingCodeForScan(scan.status));
  const ScannedPage& page = scan.page;
  Preferences& preferences = catalog.preferences();
  // ImportedSize returns nothing when the scan keeps its size, for example with resampling off or
  // a page already within the limits.
  const auto photo =
      imaging::EncodePixels(page.width, page.height, page.rgb, static_cast<int>(preferences.Int("Image Store Quality")),
                            ImportedSize({page.width, page.height}, preferences));
  if (!photo) return Failed(kImagingGeneralFailure);
  StoreItemPhoto(catalog, counter, *photo);
  return {AcquireResult::kStored, 0, std::nullopt};
}

AcquireOutcome AcquireItemImage(Scanner& scanner, Catalog& catalog, std::int64_t counter, const std::string& device,
                                Ui& ui) {
  // Only a Yes goes on; an item without a picture is scanned without asking.
  if (const auto question = ReplaceImageQuestion(catalog, counter); question && ui.Ask(*question) != Answer::kYes) {
    return {AcquireResult::kDeclined, 0, std::nullopt};
  }
  // -1 matches no percentage, so the first report, even 0, sets the bar; later reports set it only
  // when the rounded percent changes (0.456 gives 46).
  int shown = -1;
  const ScanResult scan = ScanItemImage(scanner, device, [&](double fraction) {
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
    if (percent != shown) ui.SetProgress(shown = percent);
    // Yield lets the window handle a Cancel press before the check below reads it, and the
    // callback returns false once Cancel was requested.
    ui.Yield();
    return !ui.CancelRequested();
  });
  return StoreScannedImage(catalog, counter, scan);
}

ScannerSources ListScannerSources(Scanner& scanner) {
  ScannerDeviceList list = scanner.ListDevices();
  if (list.status == ScanStatus::kCancelled) return {};
  if (list.status != ScanStatus::kGood) return {{}, ImagingErrorMessage(ImagingCodeForScan(list.status))};
  // An empty device list is reported as kNoDevice, which maps to 20082.
  if (list.devices.empty()) return {{}, ImagingErrorMessage(ImagingCodeForScan(ScanStatus::kNoDevice))};
  return {std::move(list.devices), std::nullopt};
}

// The non-empty fields among vendor, model and type are joined by single spaces, followed by the
// name in brackets. Vendor "V", an empty model, type "flatbed" and name "n" give "V flatbed (n)".
// When all three are empty, the label is just "n".
std::string ScannerSourceLabel(const ScannerDevice& device) {
  std::string label;
  for (const std::string* part : {&device.vendor, &device.model, &device.type}) {
    if (part->empty()) continue;
    if (!label.empty()) label += ' ';
    label += *part;
  }
  return label.empty() ? device.name : label + " (" + device.name + ")";
}

}  // namespace wareloom
