#include "core/billing/schedule.h"

#include "core/billing/shift.h"

namespace wareloom {

namespace {

constexpr int kShortest = 16;
constexpr int kLongest = 32;
// Text the customer types is UTF-8, whose bytes go up to 0xF4: with amounts
// of at most 11 every such byte stays within the byte range when shifted, so
// no customer is refused for writing a name in Cyrillic or Greek.
constexpr int kLargestAmount = 11;

}  // namespace

std::vector<int> NewShiftSchedule(RandomSource& random) {
  const int length = kShortest + static_cast<int>(random.Below(kLongest - kShortest + 1));
  std::vector<int> schedule;
  schedule.reserve(length);
  for (int i = 0; i < length; ++i) schedule.push_back(1 + static_cast<int>(random.Below(kLargestAmount)));
  return schedule;
}

std::string CatalogShiftSchedule(const Preferences& record) {
  const std::vector<int> schedule = ParseShiftSchedule(record.Text("Order Billing Shift Schedule"));
  return ShiftScheduleText(schedule);
}

std::string KeepCatalogShiftSchedule(RandomSource& random, Preferences& record) {
  std::string schedule = CatalogShiftSchedule(record);
  if (schedule.empty()) {
    schedule = ShiftScheduleText(NewShiftSchedule(random));
    record.Set("Order Billing Shift Schedule", sql::Value(schedule));
  }
  return schedule;
}

}  // namespace wareloom
