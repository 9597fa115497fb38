// Profile (INI) files as other tools write them: bracketed section headers and
// "key=value" lines. Sections and keys are found without regard to case and may
// contain blanks; a value read is trimmed and loses one pair of surrounding
// quotes. Values are read whole: a path longer than 255 characters is legal
// here, and cutting it would silently point the program elsewhere. Writing a key replaces its old line in place or
// adds it at the end of its section; every other line of the file, including
// ones this reader cannot make sense of, is kept byte for byte.
#ifndef WARELOOM_CORE_PLATFORM_INI_H_
#define WARELOOM_CORE_PLATFORM_INI_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/platform/files.h"

namespace wareloom {

class IniFile {
 public:
  IniFile() = default;

  // A profile file with the given text.
  static IniFile Parse(std::string text);

  // The profile file at `path`; an empty one when it is missing or unreadable.
  static IniFile Load(FileSystem& files, const std::string& path);

  // The value of `key` in `section`, or nothing when the section or key is
  // missing. With duplicates, the first section and the first key count.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // The keys of `section` in file order (the first section of that name).
  std::vector<std::string> Keys(std::string_view section) const;

  // True when the file has a section of that name.
  bool HasSection(std::string_view section) const;

  // Sets `key` in `section` to `value`. Line breaks in the value become blanks,
  // since a profile line cannot hold them.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole file text.
  std::string Text() const;

  // Writes the file crash-safely (creating its directory).
  Status Save(FileSystem& files, const std::string& path) const;

 private:
  struct Line {
    std::string content;     // without the line break
    std::string terminator;  // "\r\n", "\n" or empty for a last unterminated line
  };

  // Index of the first line of the section's header, or npos.
  size_t FindSection(std::string_view section) const;
  // One past the section's last line (the next header or the end of the file).
  size_t SectionEnd(size_t header) const;
  std::string NewLine() const;

  std::vector<Line> lines_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_INI_H_
