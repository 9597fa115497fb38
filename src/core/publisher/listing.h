// Reading a server's directory listing (Unix or DOS form) into the remote file
// table the synchronisation compares against.
#ifndef WARELOOM_CORE_PUBLISHER_LISTING_H_
#define WARELOOM_CORE_PUBLISHER_LISTING_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/clock.h"

namespace wareloom {

// One plain file of the remote directory, as the listing gives it.
struct RemoteFile {
  std::string name;
  std::string date_text;  // "Jul  1 13:31", "Jul  1  1999" or "07-01-99  01:31PM"
  std::string size_text;
  bool operator==(const RemoteFile& other) const = default;
};

struct RemoteListing {
  std::vector<RemoteFile> files;        // in listing order
  std::vector<RemoteFile> directories;  // kept apart; nothing uses them
  std::optional<std::string> error;     // the line no date could be found in
};

// The listing's lines as the server sent them (each possibly still ending in
// CR and/or LF): the first "total" line, "." entries and links dropped, the
// rest parsed in DOS form from the first line that begins with a date, in Unix
// form otherwise (the name found from the date at its left, so names with
// blanks stay whole).
RemoteListing ParseListing(const std::vector<std::string>& lines);

// The time of a listing's date text in minutes, local time; a text without a
// year falls in `current_year`. Nothing when it is no date.
std::optional<LocalDateTime> ParseListingDate(std::string_view date_text, int current_year);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PUBLISHER_LISTING_H_
