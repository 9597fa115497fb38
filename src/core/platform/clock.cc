/*
 * Implements SystemClock by reading the system clock once, splitting it into local calendar fields
 * with localtime_r, and adding the millisecond part; Sleep blocks the calling thread.
 */
#include "core/platform/clock.h"

#include <ctime>
#include <thread>

namespace wareloom {

LocalDateTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The milliseconds come from the same time point as the seconds, and % 1000 keeps them within
  // 0–999.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,           local.tm_hour,
                       local.tm_min,         local.tm_sec,     static_cast<int>(millis)};
}

void SystemClock::Sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace wareloom
