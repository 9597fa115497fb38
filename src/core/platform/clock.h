// The wall clock, behind an interface so that tests can set the date and time
// and let waits pass instantly.
#ifndef WARELOOM_CORE_PLATFORM_CLOCK_H_
#define WARELOOM_CORE_PLATFORM_CLOCK_H_

#include <chrono>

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

class Clock {
 public:
  virtual ~Clock() = default;

  // The current local date and time.
  virtual LocalDateTime Now() = 0;

  // Lets `duration` pass. A test clock advances its own time instead.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The operating system's clock in the local time zone.
class SystemClock : public Clock {
 public:
  LocalDateTime Now() override;
  void Sleep(std::chrono::milliseconds duration) override;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_CLOCK_H_
