// The program's name, version and the texts derived from them.
#ifndef WARELOOM_CORE_BASE_VERSION_H_
#define WARELOOM_CORE_BASE_VERSION_H_

#include <string>
#include <string_view>

namespace wareloom {

inline constexpr int kVersionMajor = WARELOOM_VERSION_MAJOR;
inline constexpr int kVersionMinor = WARELOOM_VERSION_MINOR;
inline constexpr int kVersionRevision = WARELOOM_VERSION_PATCH;

// Major, minor and revision written one after the other and read as one number:
// 100 for version 1.0.0. Catalogs carry the schema version they were made with.
inline constexpr int kProgramSchemaVersion = kVersionMajor * 100 + kVersionMinor * 10 + kVersionRevision;
static_assert(kVersionMinor < 10 && kVersionRevision < 10, "the schema version packs one digit each");

inline constexpr std::string_view kProductName = "Quorvin Wareloom";
inline constexpr std::string_view kWindowTitlePrefix = "Quorvin Wareloom: ";
inline constexpr std::string_view kProductWebAddress = "https://wareloom.quorvin.example/";

// "Version 1.0", with the revision appended directly when it is not 0 ("Version 1.05").
inline std::string VersionText() {
  std::string text = "Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
  if (kVersionRevision != 0) text += std::to_string(kVersionRevision);
  return text;
}

}  // namespace wareloom

#endif  // WARELOOM_CORE_BASE_VERSION_H_
