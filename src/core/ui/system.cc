/*
 * Waits while keeping the window responsive by yielding between short sleeps. Opens documents by
 * polling the desktop for the outcome of its request.
 */
#include "core/ui/system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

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
    // Example: start 86399 (23:59:59) with 3 seconds gives until 86402; a reading of 1 becomes
    // 86401, still waiting.
    if (now < start) now += kSecondsPerDay;
    if (now >= until) return;
    const double rest = std::min(until - now, kPollSeconds);
    // Sleeps at most kPollSeconds and at least 1 ms, so a rest that rounds to 0 ms still sleeps.
    clock.Sleep(std::chrono::milliseconds(std::max<long>(1, std::lround(rest * 1000))));
  }
}

int OpenDocument(Desktop& desktop, const std::string& target, const std::string& working_directory) {
  const std::optional<int> request = desktop.Open(target, working_directory);
  // -1 when the desktop did not accept the request at all.
  if (!request) return -1;
  for (;;) {
    // Polls every 20 ms without yielding to the user interface; the loop ends only once Outcome
    // reports a value.
    if (const std::optional<int> outcome = desktop.Outcome(*request)) return *outcome;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Message OpenFailedMessage(const std::string& target) {
  return Message{
      "Wareloom could not start a program to show " + target + ". Please open it yourself in your web browser.",
      std::string(kApplicationTitle), MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk};
}

}  // namespace wareloom
