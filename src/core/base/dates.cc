/*
 * Converts Date fields to std::chrono calendar types for checking, counting days and finding the
 * weekday, and writes dates and times with snprintf and fixed English names.
 */
#include "core/base/dates.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace wareloom {

namespace {

std::chrono::year_month_day ToYmd(const Date& date) {
  return std::chrono::year_month_day{std::chrono::year{date.year},
                                     std::chrono::month{static_cast<unsigned>(date.month)},
                                     std::chrono::day{static_cast<unsigned>(date.day)}};
}

constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

}  // namespace

bool IsValidDate(const Date& date) {
  // The range checks come before the chrono check because chrono leaves a month or day outside its
  // stored range unspecified after the unsigned casts in ToYmd.
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 && ToYmd(date).ok();
}

int DaysBetween(const Date& from, const Date& to) {
  // sys_days counts whole days from the epoch, so the difference is in days: from 28 February 2000
  // to 1 March 2000 gives 2.
  return static_cast<int>((std::chrono::sys_days{ToYmd(to)} - std::chrono::sys_days{ToYmd(from)}).count());
}

std::string ShortDate(const LocalDateTime& time) {
  char text[32];
  // The fields are printed as stored, and %02d pads each to at least two digits.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", time.month, time.day, time.year);
  return text;
}

std::string ShortTime(const LocalDateTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::string LongDate(const Date& date) {
  const std::chrono::weekday weekday{std::chrono::sys_days{ToYmd(date)}};
  // c_encoding gives 0 for Sunday, which matches the order of kWeekdays; month - 1 indexes
  // kMonths.
  return std::string(kWeekdays[weekday.c_encoding()]) + ", " + kMonths[date.month - 1] + " " +
         std::to_string(date.day) + ", " + std::to_string(date.year);
}

}  // namespace wareloom
