// Scanners and cameras through SANE: the devices the machine offers, and one
// page scanned from one of them into 8-bit RGB pixels.
//
// Every access goes through the `Scanner` of the program's Platform (SANE),
// so a test can hand in a scanner that fails where it wants.
//
// The SANE scanner starts SANE (sane_init) at the start of each call and ends
// it (sane_exit) before returning, so no device stays open between calls and a
// scanner plugged in meanwhile is found. Every call may block for as long as
// the device takes (network scanners, warming up); it touches nothing but
// SANE, so it may run on a worker thread, one call at a time.
#ifndef WARELOOM_CORE_PLATFORM_SCANNER_H_
#define WARELOOM_CORE_PLATFORM_SCANNER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wareloom {

// How a scanner call ended. The values up to kAccessDenied are SANE's own
// status codes, with their numbers, so a status a device reports passes
// through unchanged (newer SANE versions add codes above those; they come
// through as their number). The adapter's own failures follow.
enum class ScanStatus : int {
  kGood = 0,
  kUnsupported = 1,    // the device cannot do what was asked
  kCancelled = 2,      // the progress callback, or the device's own button
  kDeviceBusy = 3,     // another program uses it
  kInvalid = 4,        // a value or the call sequence was refused
  kEof = 5,            // the data ended before a whole line came
  kJammed = 6,         // paper jammed in the feeder
  kNoDocs = 7,         // the feeder is empty
  kCoverOpen = 8,      // the cover is open
  kIoError = 9,        // the device failed while talking to it (unplugged)
  kNoMem = 10,         // out of memory, or a frame too large to take
  kAccessDenied = 11,  // the device refused access
  // SANE itself could not be started.
  kNoScannerLibrary = 100,
  // No device with the name given, or no device at all.
  kNoDevice = 101,
  // A frame this program cannot turn into RGB (compressed or infrared
  // frames, depths other than 1, 8 and 16, misshapen lines).
  kUnsupportedFrame = 102,
};

// A device as the chooser lists it.
struct ScannerDevice {
  std::string name;  // what Scan takes, e.g. "test:0" or "epson2:libusb:001:004"
  std::string vendor;
  std::string model;
  std::string type;  // e.g. "flatbed scanner", "still camera"
  bool operator==(const ScannerDevice&) const = default;
};

struct ScannerDeviceList {
  ScanStatus status = ScanStatus::kGood;
  std::vector<ScannerDevice> devices;  // empty unless status is kGood
};

// What to scan with. The mode and resolution are wishes: each is set when the
// device has that option and takes the value; otherwise the device keeps its
// own setting and the scan goes on.
struct ScanRequest {
  std::string device;      // empty: the first device SANE finds
  std::string mode;        // e.g. "Color", "Gray", "Lineart"; empty: the device's
  int resolution_dpi = 0;  // 0: the device's
};

// A scanned page: width × height pixels, three bytes (red, green, blue) each,
// row after row from the top.
struct ScannedPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

struct ScanResult {
  ScanStatus status = ScanStatus::kGood;
  ScannedPage page;  // empty unless status is kGood
};

// Told the fraction of the page done so far (0 to 1) while data arrives; its
// answer false stops the scan, which then ends with kCancelled. A device that
// does not say how long the page is (hand scanners) reports 0 until it ends.
using ScanProgress = std::function<bool(double fraction)>;

class Scanner {
 public:
  virtual ~Scanner() = default;

  // The devices that can be reached now, or the status that kept SANE from
  // saying (an empty list is kGood).
  virtual ScannerDeviceList ListDevices() = 0;

  // One page from `request.device` in 8-bit RGB: grey frames are spread to
  // the three colours, 16-bit samples reduced to their upper 8 bits, line art
  // (1 bit, set for black) expanded to black and white, and three-pass
  // devices' separate red, green and blue frames put together. A frame whose
  // announced size is above kMaxScanSide pixels on a side is refused with
  // kNoMem before anything is allocated for it; so is a page of unknown
  // length (hand scanners) once it grows past that.
  virtual ScanResult Scan(const ScanRequest& request, const ScanProgress& progress) = 0;
};

inline constexpr int kMaxScanSide = 20000;

// SANE through libsane.
class SaneScanner : public Scanner {
 public:
  ScannerDeviceList ListDevices() override;
  ScanResult Scan(const ScanRequest& request, const ScanProgress& progress) override;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_SCANNER_H_
