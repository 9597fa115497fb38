/*
 * Two lookups for imaging errors. ImagingErrorText gives the text shown for a numeric code.
 * ImagingCodeForScan picks the code that a scanner status is reported with, and callers pass that
 * code on to ImagingErrorText to build a message.
 */
#include "core/editor/imaging_errors.h"

namespace wareloom {

// Codes with no case, such as 20020 or 20030, return "", so a message built from one still shows
// the number, but with an empty text.
std::string ImagingErrorText(int code) {
  switch (code) {
    case 20000:
      return "General failure";
    case 20001:
    // 20001 and 20003 share one text, as do 20063 and 20064 and the four codes from 20074 to
    // 20077.
    case 20003:
      return "Not enough memory available";
    case 20002:
      return "Invalid bitmap handle";
    case 20004:
      return "Error seeking to position";
    case 20005:
      return "Error writing file";
    case 20006:
      return "File not present - abort";
    case 20007:
      return "Error reading file";
    case 20008:
      return "Invalid filename specified";
    case 20009:
      return "Invalid file format";
    case 20010:
      return "File not found";
    case 20011:
      return "Invalid width/height";
    case 20012:
      return "Image format recognized, but sub-type not supported";
    case 20013:
      return "Invalid parmameter passed";
    case 20014:
      return "Not able to open file";
    case 20015:
      return "Unknown compression format";
    case 20016:
      return "Not available for file format requested";
    case 20017:
      return "VGA card only supports 256 colors (8 bit)";
    case 20018:
      return "Printer error";
    case 20019:
      return "Data CRC check error";
    case 20021:
      return "Invalid QFactor specified";
    case 20022:
      return "TARGA not installed";
    case 20023:
      return "Invalid compression format";
    case 20024:
      return "X origin specified invalid";
    case 20025:
      return "Y origin specified invalid";
    case 20026:
      return "Invalid video mode";
    case 20027:
      return "Invalid bits/pixel";
    case 20028:
      return "Invalid window size";
    case 20029:
      return "Escape key pressed";
    case 20063:
    case 20064:
      return "Fixed palette data not found";
    case 20065:
      return "Stamp not found";
    case 20070:
      return "Invalid group 3 code";
    case 20071:
      return "Group3 code end of file";
    case 20072:
      return "Group3 code end of code";
    case 20073:
      return "Premature EOF at scanline";
    case 20074:
    case 20075:
    case 20076:
    case 20077:
      return "Premature end-of-line code";
    case 20078:
      return "Bad version number";
    case 20079:
      return "Twain source manager not found";
    case 20080:
      return "Twain failure due to unknown causes";
    case 20081:
      return "Twain not enough memory to perform operation";
    case 20082:
      return "Twain no Data Source";
    case 20083:
      return "Twain DS is connected to max possible apps";
    case 20084:
      return "Twain DS or DSM reported error, app shouldn't";
    case 20085:
      return "Twain unknown capability";
    case 20086:
      return "Twain unrecognized MSG DG DAT combination";
    case 20087:
      return "Twain data parameter out of range";
    case 20088:
      return "Twain DG DAT MSG out of expected sequence";
    case 20089:
      return "Twain unknown destination App/Src in DSM_Entry";
    case 20090:
      return "Twain operation was cancelled";
    // Anything else, 0 included, has no text.
    default:
      return "";
  }
}

// kGood is the only status that gives 0; every other status gives a code for which
// ImagingErrorText has a text.
int ImagingCodeForScan(ScanStatus status) {
  switch (status) {
    case ScanStatus::kGood:
      return 0;
    case ScanStatus::kCancelled:
      // The shared constant lets callers recognise a cancel by comparing the code with
      // kImagingCancelled.
      return kImagingCancelled;
    case ScanStatus::kNoDevice:
      return 20082;
    case ScanStatus::kNoScannerLibrary:
      return 20079;
    case ScanStatus::kNoMem:
      return 20081;
    case ScanStatus::kDeviceBusy:
      return 20083;
    case ScanStatus::kJammed:
    // kJammed, kNoDocs, kCoverOpen and kAccessDenied all give 20084.
    case ScanStatus::kNoDocs:
    case ScanStatus::kCoverOpen:
    case ScanStatus::kAccessDenied:
      return 20084;
    case ScanStatus::kUnsupported:
      return 20085;
    case ScanStatus::kInvalid:
      return 20087;
    case ScanStatus::kEof:
      return 20073;
    case ScanStatus::kUnsupportedFrame:
      return 20012;
    case ScanStatus::kIoError:
      // kIoError leaves the switch and takes the fallback 20080, as does any value outside the
      // listed enumerators.
      break;
  }
  return 20080;
}

}  // namespace wareloom
