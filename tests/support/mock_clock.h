// A clock whose time is set by the test and which moves only when slept on.
#ifndef WARELOOM_TESTS_SUPPORT_MOCK_CLOCK_H_
#define WARELOOM_TESTS_SUPPORT_MOCK_CLOCK_H_

#include <chrono>

#include "core/platform/clock.h"

namespace wareloom::testing {

// Time is kept as milliseconds on the system clock with no time zone, so Set and Now only convert
// between calendar fields and that count. Sleep and Advance move it by the same amount, but only
// Sleep adds to sleeps(), so a test can tell a wait made by the code from a jump made by the test.
class MockClock : public Clock {
 public:
  explicit MockClock(const LocalDateTime& start = {}) { Set(start); }

  void Set(const LocalDateTime& time) {
    using namespace std::chrono;
    const sys_days day{year{time.year} / month{static_cast<unsigned>(time.month)} / time.day};
    // The time of day is added to midnight of the date: 10:30:15.250 adds 36,000,000 + 1,800,000 +
    // 15,000 + 250 = 37,815,250 ms.
    now_ = time_point_cast<milliseconds>(day) + hours{time.hour} + minutes{time.minute} + seconds{time.second} +
           milliseconds{time.millisecond};
  }

  void Advance(std::chrono::milliseconds duration) { now_ += duration; }

  LocalDateTime Now() override {
    using namespace std::chrono;
    // floor rather than time_point_cast, so a time before the epoch still falls in its own day and
    // the time of day below stays non-negative.
    const sys_days day = floor<days>(now_);
    const year_month_day date{day};
    // hh_mm_ss splits what is left of the day into hours, minutes, seconds and a millisecond
    // remainder, which becomes the millisecond field.
    const hh_mm_ss<milliseconds> time{now_ - day};
    return LocalDateTime{static_cast<int>(date.year()),
                         static_cast<int>(static_cast<unsigned>(date.month())),
                         static_cast<int>(static_cast<unsigned>(date.day())),
                         static_cast<int>(time.hours().count()),
                         static_cast<int>(time.minutes().count()),
                         static_cast<int>(time.seconds().count()),
                         static_cast<int>(time.subseconds().count())};
  }

  void Sleep(std::chrono::milliseconds duration) override {
    now_ += duration;
    ++sleeps_;
  }

  int sleeps() const { return sleeps_; }

 private:
  std::chrono::sys_time<std::chrono::milliseconds> now_;
  int sleeps_ = 0;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_MOCK_CLOCK_H_
