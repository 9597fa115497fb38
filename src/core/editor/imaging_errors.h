// Temporary until the scanner branch lands: the texts of the imaging codes the import uses.
#ifndef WARELOOM_CORE_EDITOR_IMAGING_ERRORS_H_
#define WARELOOM_CORE_EDITOR_IMAGING_ERRORS_H_
#include <string>
namespace wareloom {
inline std::string ImagingErrorText(int code) {
  switch (code) {
    case 20007: return "Error reading file";
    case 20009: return "Invalid file format";
    case 20010: return "File not found";
    case 20011: return "Invalid width/height";
    case 20014: return "Not able to open file";
  }
  return "";
}
}  // namespace wareloom
#endif
