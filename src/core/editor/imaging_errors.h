// The texts of the imaging error codes, and the code a scanner failure is
// reported with.
#ifndef WARELOOM_CORE_EDITOR_IMAGING_ERRORS_H_
#define WARELOOM_CORE_EDITOR_IMAGING_ERRORS_H_

#include <string>

#include "core/platform/scanner.h"

namespace wareloom {

// The code of a scan the user cancelled; it is never shown as an error.
inline constexpr int kImagingCancelled = 20090;

// The text of an imaging error code, or "" for a code without one.
std::string ImagingErrorText(int code);

// The imaging code a scanner status is reported with; 0 for kGood. The
// nearest of the codes the catalog's users know from scanning:
//
//   kCancelled                      20090 "Twain operation was cancelled"
//   kNoDevice                       20082 "Twain no Data Source"
//   kNoScannerLibrary               20079 "Twain source manager not found"
//   kNoMem (also a frame too large) 20081 "Twain not enough memory to perform operation"
//   kDeviceBusy                     20083 "Twain DS is connected to max possible apps"
//   kJammed, kNoDocs, kCoverOpen,
//   kAccessDenied                   20084 "Twain DS or DSM reported error, app shouldn't"
//   kUnsupported                    20085 "Twain unknown capability"
//   kInvalid                        20087 "Twain data parameter out of range"
//   kEof (no line came)             20073 "Premature EOF at scanline"
//   kUnsupportedFrame               20012 "Image format recognized, but sub-type not supported"
//   kIoError, and any status a newer
//   SANE adds                       20080 "Twain failure due to unknown causes"
int ImagingCodeForScan(ScanStatus status);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_IMAGING_ERRORS_H_
