/*
 * Waits a given time while yielding to the window, and opens a document through the desktop.
 */
#include "core/shell/system.h"

#include <algorithm>
#include <cmath>

namespace wareloom {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// How long to rest between yields: short enough to keep the window lively.
constexpr double kPollSeconds = 0.01;

}  // namespace

void WaitSeconds(float seconds, Ui& ui, Clock& clock) {
  const double start = clock.Now().SecondsSinceMidnight();
  const double until = start + seconds;
  for (;;) {
    ui.Yield();
    double now = clock.Now().SecondsSinceMidnight();
    // Clock wrapped past midnight: start 86399.5, now read as 0.3, becomes 86400.3.
    if (now < start) now += kSecondsPerDay;
    if (now >= until) return;
    // Sleeps in slices of at most 10 ms and at least 1 ms between yields.
    const double rest = std::min(until - now, kPollSeconds);
    clock.Sleep(std::chrono::milliseconds(std::max<long>(1, std::lround(rest * 1000))));
  }
}

int OpenDocument(Desktop& desktop, const std::string& target, const std::string& working_directory) {
  return desktop.Open(target, working_directory);
}

}  // namespace wareloom
