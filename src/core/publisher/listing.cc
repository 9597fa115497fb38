/*
 * Turns the raw lines of a server's directory listing into name, date and size texts, and turns
 * those date texts into local times. ParseListing filters the lines, then either cuts fixed DOS
 * columns from each one or searches it right to left for a Unix date. Both paths use the
 * recognisers IsUnixDate and IsDosDate. ParseListingDate uses the same two recognisers, so the
 * date texts ParseListing keeps can be read back. Month names match without regard to case through
 * MonthNumber.
 */
#include "core/publisher/listing.h"

#include <array>
#include <cctype>

#include "core/base/text.h"

namespace wareloom {

namespace {

// Lower case, because MonthNumber lowers its input before comparing; a name's position plus one is
// its month number.
constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool DigitOrBlank(char c) { return Digit(c) || c == ' '; }
int Number(std::string_view digits) {
  int value = 0;
  // Blanks are skipped, not counted, so a blank-padded day such as " 1" reads as 1.
  for (char c : digits) value = c == ' ' ? value : value * 10 + (c - '0');
  return value;
}

int MonthNumber(std::string_view name) {
  const std::string lower = ToLowerAscii(name);
  for (size_t i = 0; i < kMonths.size(); ++i) {
    if (lower == kMonths[i]) return static_cast<int>(i) + 1;
  }
  // 0 means "no month", which IsUnixDate uses to reject the text.
  return 0;
}

// "Jul  1 13:31" or "Jul  1  1999": a month name, the day, the time or the year.
bool IsUnixDate(std::string_view text) {
  if (text.size() != 12 || MonthNumber(text.substr(0, 3)) == 0 || text[3] != ' ') return false;
  if (!DigitOrBlank(text[4]) || !Digit(text[5]) || text[6] != ' ') return false;
  const std::string_view rest = text.substr(7);
  // Both forms share the 12-character layout: "13:31" or " 1999" follows the day. A one-digit hour
  // may be padded with a blank.
  const bool time = DigitOrBlank(rest[0]) && Digit(rest[1]) && rest[2] == ':' && Digit(rest[3]) && Digit(rest[4]);
  const bool year = rest[0] == ' ' && Digit(rest[1]) && Digit(rest[2]) && Digit(rest[3]) && Digit(rest[4]);
  return time || year;
}

// "07-01-99": month, day and two-digit year.
bool IsDosDate(std::string_view text) {
  if (text.size() < 8) return false;
  const std::string_view date = text.substr(0, 8);
  if (!Digit(date[0]) || !Digit(date[1]) || date[2] != '-' || !Digit(date[3]) || !Digit(date[4]) || date[5] != '-' ||
      !Digit(date[6]) || !Digit(date[7])) {
    return false;
  }
  const int month = Number(date.substr(0, 2));
  const int day = Number(date.substr(3, 2));
  // Only month and day are range-checked: "13-01-99" fails, but "02-31-99" passes.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool IsDirectoryLine(std::string_view line) {
  // DOS listings mark directories with "<dir>" anywhere in the line; Unix listings mark them with
  // a leading 'd' in the mode.
  return ToLowerAscii(line).find("<dir>") != std::string::npos || (!line.empty() && line[0] == 'd');
}

// The last blank- or tab-separated word of `text`.
std::string LastWord(std::string_view text) {
  const std::string trimmed = Trim(text);
  const size_t gap = trimmed.find_last_of(" \t");
  // With no blank or tab in it, the whole trimmed text is the word.
  return gap == std::string::npos ? trimmed : trimmed.substr(gap + 1);
}

}  // namespace

RemoteListing ParseListing(const std::vector<std::string>& lines) {
  RemoteListing listing;
  std::vector<std::string> kept;
  for (const std::string& raw : lines) {
    std::string line = raw;
    const size_t cr = line.find('\r');
    // Cuts at the first CR if there is one, otherwise at the first LF.
    line = line.substr(0, cr != std::string::npos ? cr : line.find('\n'));
    // Only a "total" line that comes before any kept line is dropped.
    if (kept.empty() && ToLowerAscii(line).starts_with("total ")) continue;
    // Lines ending in "." (the "." and ".." entries) and lines starting with 'l' or 'L' (links)
    // are skipped.
    if (line.empty() || line.back() == '.' || line[0] == 'l' || line[0] == 'L') continue;
    kept.push_back(line);
  }

  bool dos = false;
  for (const std::string& line : kept) {
    RemoteFile entry;
    // Once one line starts with a DOS date, that line and every later one are read with the fixed
    // DOS columns.
    dos = dos || IsDosDate(line);
    if (dos) {
      // Date and time sit in columns 0–16, the padded size in 29–38, and the name from 39 on. A
      // shorter line gets empty fields.
      entry.name = line.size() > 39 ? line.substr(39) : "";
      entry.date_text = line.substr(0, 17);
      entry.size_text = line.size() > 29 ? Trim(std::string_view(line).substr(29, 10)) : "";
    } else {
      // The name starts at the rightmost place with a date twelve characters to its left.
      size_t start = std::string::npos;
      // p is the 1-based position where the name would start. The date must fill indices p-14 to
      // p-3, with one separator at p-2. For "-rw-r--r-- 1 u g 1234 Jul  1 13:31 a b.html" the
      // match gives the name "a b.html". Stopping at p = 14 keeps the date window inside the line.
      for (size_t p = line.size(); p >= 14; --p) {  // p counts from 1
        const char c = line[p - 1];
        if (c == '\t') {
          start = p;  // the next character
          break;
        }
        if (c != ' ' && IsUnixDate(std::string_view(line).substr(p - 14, 12))) {
          start = p - 1;
          break;
        }
      }
      if (start == std::string::npos) {
        // A line with neither a tab nor a date ends the parse; the entries already gathered stay
        // in the listing alongside the error.
        listing.error = line;
        return listing;
      }
      entry.name = line.substr(start);
      const std::string before = Trim(std::string_view(line).substr(0, start));
      // The date is the last 12 characters before the name. The size is the last word before the
      // date and its blank, "1234" in the example above.
      entry.date_text = before.size() >= 12 ? before.substr(before.size() - 12) : before;
      entry.size_text = Trim(
          LastWord(before.size() >= 13 ? std::string_view(before).substr(0, before.size() - 13) : std::string_view()));
    }
    (IsDirectoryLine(line) ? listing.directories : listing.files).push_back(std::move(entry));
  }
  return listing;
}

std::optional<LocalDateTime> ParseListingDate(std::string_view text, int current_year) {
  LocalDateTime time;
  if (IsUnixDate(text)) {
    time.month = MonthNumber(text.substr(0, 3));
    time.day = Number(text.substr(4, 2));
    const std::string_view rest = text.substr(7);
    // A time instead of a year means the given current year is assumed.
    if (rest[2] == ':') {
      time.year = current_year;
      time.hour = Number(rest.substr(0, 2));
      time.minute = Number(rest.substr(3, 2));
    } else {
      time.year = Number(rest.substr(1));
    }
    return time;
  }
  if (IsDosDate(text)) {
    time.month = Number(text.substr(0, 2));
    time.day = Number(text.substr(3, 2));
    const int year = Number(text.substr(6, 2));
    // Two-digit years below 30 fall in the 2000s: "07" gives 2007 and "99" gives 1999.
    time.year = year < 30 ? 2000 + year : 1900 + year;
    // "  01:31PM"
    const std::string rest = Trim(text.substr(8));
    if (rest.size() >= 7 && Digit(rest[0]) && Digit(rest[1]) && rest[2] == ':' && Digit(rest[3]) && Digit(rest[4])) {
      // Converts the 12-hour clock to 24 hours: "01:31PM" gives 13, "12:05AM" gives 0 and
      // "12:30PM" gives 12. A time without at least seven characters leaves hour and minute at
      // their defaults.
      int hour = Number(rest.substr(0, 2)) % 12;
      if (std::toupper(static_cast<unsigned char>(rest[5])) == 'P') hour += 12;
      time.hour = hour;
      time.minute = Number(rest.substr(3, 2));
    }
    return time;
  }
  return std::nullopt;
}

}  // namespace wareloom
