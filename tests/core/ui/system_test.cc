/*
 * Checks three UI-layer pieces. WaitSeconds must advance a MockClock by the requested time while
 * handing control back to a ScriptedUi. OpenDocument must run an XdgDesktop opener in a given
 * working directory, pass the target as one argument and return the opener's exit code. HeadlessUi
 * writes each message to an error stream and, once linked, to an ActivityLog. The log and the
 * headless UI refer to each other, so the UI is built first with no log, the log is built on the
 * UI, and set_log closes the loop.
 */
#include "core/ui/system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "core/ui/headless_ui.h"
#include "core/ui/log.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

using testing::MockClock;
using testing::ScriptedUi;
using testing::TempDir;

TEST(WaitSecondsTest, WaitsOnTheClockWhileYielding) {
  const struct {
    LocalDateTime start;
    float seconds;
    LocalDateTime end;
  } cases[] = {
      {{1999, 12, 31, 23, 59, 59, 0}, 3, {2000, 1, 1, 0, 0, 2, 0}},  // across midnight
      {{2026, 6, 1, 12, 0, 0, 0}, 10, {2026, 6, 1, 12, 0, 10, 0}},
      {{2026, 6, 1, 12, 0, 0, 0}, 0.25f, {2026, 6, 1, 12, 0, 0, 250}},
  };
  for (const auto& c : cases) {
    MockClock clock(c.start);
    ScriptedUi ui;
    WaitSeconds(c.seconds, ui, clock);
    const LocalDateTime end = clock.Now();
    // Only day through millisecond are compared. In the midnight case, 23:59:59 plus 3 s must land
    // on day 1 at 00:00:02, and 0.25 s must show as 250 ms.
    EXPECT_EQ(std::tuple(end.day, end.hour, end.minute, end.second, end.millisecond),
              std::tuple(c.end.day, c.end.hour, c.end.minute, c.end.second, c.end.millisecond))
        << c.seconds << " s";
    // More than one yield shows the wait handed control back repeatedly instead of blocking once.
    EXPECT_GT(ui.yields, 1);
  }
}

TEST(WaitSecondsTest, ZeroYieldsOnce) {
  MockClock clock;
  ScriptedUi ui;
  WaitSeconds(0, ui, clock);
  EXPECT_EQ(ui.yields, 1);
  EXPECT_EQ(clock.sleeps(), 0);
}

// Waits for a file a background process writes.
std::optional<std::string> AwaitFile(const std::string& path) {
  // Polls up to 500 times at 10 ms, about five seconds. A file without a newline yet counts as
  // unwritten, and a timeout gives nullopt, which the caller's comparison then reports.
  for (int i = 0; i < 500; ++i) {
    if (auto content = Disk().ReadFile(path); content && content->find('\n') != std::string::npos) return *content;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(OpenDocumentTest, HandsTheTargetToTheOpenerUntouched) {
  const TempDir dir;
  const std::string record = dir / "opened.txt";
  // The script writes its working directory and its first argument as one line, so the record
  // reads workdir|target.
  const std::string opener =
      dir.Write("fake-opener", "#!/bin/sh\nprintf '%s|%s\\n' \"$PWD\" \"$1\" > \"" + record + "\"\n");
  ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
  const std::string workdir = dir / "work dir";
  ASSERT_TRUE(Disk().MakeDirectory(workdir));

  XdgDesktop desktop(opener);
  // The target holds spaces, a semicolon and a command substitution. If anything split it or ran
  // it through a shell, the touch would create the pwned file checked below.
  const std::string target = "/tmp/my shop/index.htm; touch " + dir.path() + "pwned $(id)";
  EXPECT_EQ(OpenDocument(desktop, target, workdir), 0);
  EXPECT_EQ(AwaitFile(record), workdir + "|" + target + "\n");
  EXPECT_FALSE(Disk().IsRegularFile(dir / "pwned"));

  XdgDesktop missing(dir / "no-such-opener");
  EXPECT_NE(OpenDocument(missing, "index.htm", ""), 0);
  // A missing opener and a missing working directory both give a nonzero result.
  EXPECT_NE(OpenDocument(desktop, "index.htm", dir / "no-such-dir"), 0);

  // An opener that finds no program to open the page with gives up: the
  // request fails with its code, so the user can be told.
  const std::string failing = dir.Write("no-browser", "#!/bin/sh\nexit 3\n");
  ASSERT_EQ(::chmod(failing.c_str(), 0755), 0);
  XdgDesktop no_browser(failing);
  EXPECT_EQ(OpenDocument(no_browser, "index.htm", ""), 3);
}

TEST(HeadlessUiTest, MessagesGoToTheLogAndQuestionsTakeTheirDefault) {
  const TempDir dir;
  Settings settings;
  MockClock clock({2026, 12, 12, 9, 30, 0, 0});
  std::ostringstream errors;
  HeadlessUi ui(nullptr, errors);
  ActivityLog log(Disk(), dir.path(), settings.logging_level, clock, ui);
  ui.set_log(&log);

  EXPECT_EQ(ui.Ask({"Recover from this error?", "Generation Error", MessageIcon::kCritical, MessageButtons::kYesNo,
                    Answer::kYes}),
            Answer::kYes);
  EXPECT_EQ(ui.Ask({"Done.", "", MessageIcon::kInformation, MessageButtons::kOk, Answer::kOk}), Answer::kOk);
  EXPECT_EQ(ui.Input({"Please enter the name", "Enter Item Name", "x"}), std::nullopt);
  EXPECT_EQ(ui.problems_shown(), 1);

  const std::string expected =
      "Generation Error: Recover from this error? [answered Yes, the default]\n"
      "Quorvin Wareloom: Done.\n"
      "Enter Item Name: Please enter the name [no answer without a window]\n";
  EXPECT_EQ(errors.str(), expected);
  // The log puts the mock clock's fixed time on every line and ends lines with CRLF, while the
  // stream above uses bare newlines.
  EXPECT_EQ(Disk().ReadFile(log.today_file()),
            "12/12/2026 09:30:00 - Generation Error: Recover from this error? [answered Yes, the default]\r\n"
            "12/12/2026 09:30:00 - Quorvin Wareloom: Done.\r\n"
            "12/12/2026 09:30:00 - Enter Item Name: Please enter the name [no answer without a window]\r\n");
}

}  // namespace
}  // namespace wareloom
