// Calendar dates and the fixed forms the program writes them in: the log line's
// date and time, and the long date of the log list. The forms are fixed rather
// than taken from the locale so that logs read the same on every machine.
#ifndef WARELOOM_CORE_BASE_DATES_H_
#define WARELOOM_CORE_BASE_DATES_H_

#include <string>

namespace wareloom {

// A local calendar date and time of day.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  // Seconds since local midnight, with fractions.
  double SecondsSinceMidnight() const { return hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0; }
};

struct Date {
  int year = 1970;
  int month = 1;
  int day = 1;
};

// True for a real calendar date (no 31 April, 29 February only in leap years).
bool IsValidDate(const Date& date);

// Calendar days from `from` to `to` (day boundaries crossed), negative when `to`
// is earlier. Both must be valid.
int DaysBetween(const Date& from, const Date& to);

// "12/10/1999": month, day and four-digit year.
std::string ShortDate(const LocalDateTime& time);

// "14:05:09": 24-hour time with seconds.
std::string ShortTime(const LocalDateTime& time);

// "Friday, December 10, 1999". `date` must be valid.
std::string LongDate(const Date& date);

}  // namespace wareloom

#endif  // WARELOOM_CORE_BASE_DATES_H_
