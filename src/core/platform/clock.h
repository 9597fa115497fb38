// The wall clock, behind an interface so that tests can set the date and time
// and let waits pass instantly.
#ifndef WARELOOM_CORE_PLATFORM_CLOCK_H_
#define WARELOOM_CORE_PLATFORM_CLOCK_H_

#include <chrono>

#include "core/base/dates.h"

namespace wareloom {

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
