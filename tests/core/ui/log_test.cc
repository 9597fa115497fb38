/*
 * Tests the activity log and its tools: level filtering, dated file names, writing and echoing
 * lines, pruning old logs, listing them with long dates, and showing one in the viewer. The
 * ActivityLogTest fixture keeps files in memory, fixes a mock clock at 14:05:09 on 10 December
 * 1999, and records UI yields, so file contents and timestamps can be compared exactly.
 * ActivityLog sees changes to settings_.logging_level made after construction, so filtering can
 * change mid-run.
 */
#include "core/ui/log.h"

#include <gtest/gtest.h>

#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/mock_clock.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using testing::MockClock;
using testing::ScriptedUi;

// Level names compare without regard to case. An unknown or empty current level accepts nothing.
// Each known level accepts its own rank and those below it, so Terse takes errors and terse lines
// but not verbose ones.
TEST(LogLevelTest, WhatReachesTheFile) {
  const struct {
    const char* current;
    bool errors_only, terse, verbose;
  } cases[] = {
      {"Errors Only", true, false, false}, {"Terse", true, true, false},        {"Verbose", true, true, true},
      {"TERSE", true, true, false},        {"errors only", true, false, false}, {"Debug", false, false, false},
      {"", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogAccepts(c.current, LogLevel::kErrorsOnly), c.errors_only) << c.current;
    EXPECT_EQ(LogAccepts(c.current, LogLevel::kTerse), c.terse) << c.current;
    EXPECT_EQ(LogAccepts(c.current, LogLevel::kVerbose), c.verbose) << c.current;
  }
}

// A name is 'cat', then MMDDYYYY, then '.log'. LogFileDate accepts either letter case. It rejects
// a different digit count, prefix or extension, and dates that do not exist, such as 29 February
// 1999.
TEST(LogFileNameTest, NamesAndDates) {
  EXPECT_EQ(LogFileName({1999, 12, 10}), "cat12101999.log");
  EXPECT_EQ(LogFileName({2026, 1, 5}), "cat01052026.log");
  const struct {
    const char* name;
    std::optional<std::tuple<int, int, int>> date;
  } cases[] = {
      {"cat12101999.log", std::tuple{1999, 12, 10}},
      {"CAT02292000.LOG", std::tuple{2000, 2, 29}},
      {"cat1210199.log", std::nullopt},  // seven digits
      {"catlog.log", std::nullopt},
      {"cat121019990.log", std::nullopt},
      {"cat12101999.txt", std::nullopt},
      {"xat12101999.log", std::nullopt},
      {"cat13011999.log", std::nullopt},  // no month 13
      {"cat02291999.log", std::nullopt},  // 1999 was no leap year
      {"cat12-11999.log", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto date = LogFileDate(c.name);
    ASSERT_EQ(date.has_value(), c.date.has_value()) << c.name;
    if (date) {
      EXPECT_EQ(std::tuple(date->year, date->month, date->day), *c.date) << c.name;
    }
  }
}

// The log needs only files: they are kept in memory.
class ActivityLogTest : public ::testing::Test {
 protected:
  // The fixture makes the log directory up front, so the writing tests have somewhere to put
  // today's file.
  ActivityLogTest() { files_.MakeDirectories(dir_); }

  testing::MemoryFileSystem files_;
  const std::string dir_ = "/home/shop/";
  Settings settings_;
  MockClock clock_{LocalDateTime{1999, 12, 10, 14, 5, 9, 0}};
  ScriptedUi ui_;
};

// Each line is written as 'MM/DD/YYYY HH:MM:SS - text' and ends in CRLF. Under the default level
// the verbose line is dropped, yet all three writes yield to the UI.
TEST_F(ActivityLogTest, WritesFilteredLinesToTodaysFile) {
  ActivityLog log(files_, dir_, settings_.logging_level, clock_, ui_);
  EXPECT_EQ(log.today_file(), dir_ + "cat12101999.log");
  log.WriteLog("Starting generation", LogLevel::kTerse);
  log.WriteLog("Creating item page", LogLevel::kVerbose);
  log.WriteLog("Could not write page", LogLevel::kErrorsOnly);
  EXPECT_EQ(files_.ReadFile(dir_ + "cat12101999.log"),
            "12/10/1999 14:05:09 - Starting generation\r\n"
            "12/10/1999 14:05:09 - Could not write page\r\n");
  EXPECT_EQ(ui_.yields, 3);

  // The log holds the level setting rather than a copy taken at construction, so this change takes
  // effect on the next write.
  settings_.logging_level = "Errors Only";
  log.WriteLog("terse again", LogLevel::kTerse);
  log.WriteLog("an error", LogLevel::kErrorsOnly);
  EXPECT_EQ(files_.ReadFile(dir_ + "cat12101999.log")->find("terse again"), std::string::npos);
  EXPECT_NE(files_.ReadFile(dir_ + "cat12101999.log")->find("an error"), std::string::npos);
}

// The file name is fixed when the log is built. A write two seconds past midnight still goes to
// the 31 December file, with the new timestamp, until FixToday moves the log to the new day.
TEST_F(ActivityLogTest, KeepsTheDayItStartedPastMidnight) {
  clock_.Set({1999, 12, 31, 23, 59, 59, 0});
  ActivityLog log(files_, dir_, settings_.logging_level, clock_, ui_);
  clock_.Advance(std::chrono::seconds(2));
  log.WriteLog("after midnight", LogLevel::kTerse);
  EXPECT_EQ(files_.ReadFile(dir_ + "cat12311999.log"), "01/01/2000 00:00:01 - after midnight\r\n");
  log.FixToday();
  log.WriteLog("next day", LogLevel::kTerse);
  EXPECT_TRUE(files_.IsRegularFile(dir_ + "cat01012000.log"));
}

TEST_F(ActivityLogTest, EchoesEveryLevelToThePublishList) {
  settings_.logging_level = "Terse";
  ActivityLog log(files_, dir_, settings_.logging_level, clock_, ui_);
  LogEchoList list;
  log.set_echo([&list](const std::string& line) { list.Add(line); });
  for (int i = 1; i <= 251; ++i) {
    log.WriteLog("line " + std::to_string(i), i % 3 == 0 ? LogLevel::kVerbose : LogLevel::kTerse);
  }
  ASSERT_EQ(list.lines().size(), 250u);
  EXPECT_EQ(list.lines().front(), "line 2");  // the 251st removed the first
  EXPECT_EQ(list.lines().back(), "line 251");
  EXPECT_NE(files_.ReadFile(log.today_file())->find("line 2\r\n"), std::string::npos);
  EXPECT_EQ(files_.ReadFile(log.today_file())->find("line 3\r\n"), std::string::npos);  // verbose: list only

  // A null echo detaches the list, so later writes leave it unchanged.
  log.set_echo(nullptr);
  log.WriteLog("after the run", LogLevel::kTerse);
  EXPECT_EQ(list.lines().back(), "line 251");
}

// A plain file sits where the log directory should be. The write fails quietly and leaves that
// file's contents untouched.
TEST_F(ActivityLogTest, UnwritableDirectoryIsSkipped) {
  files_.Put(dir_ + "catlogs", "a file where the log directory should be");
  ActivityLog log(files_, dir_ + "catlogs/", settings_.logging_level, clock_, ui_);
  log.WriteLog("goes nowhere", LogLevel::kErrorsOnly);  // no crash, nothing thrown
  EXPECT_EQ(files_.ReadFile(dir_ + "catlogs"), "a file where the log directory should be");
}

// Only names that parse as valid log dates, in either case, can be deleted. Malformed names, other
// files and future dates always stay, and nothing goes when auto_prune is off. A file is deleted
// when it is more than the limit in days old. On 20 December with 7 days, 13 December stays and 12
// December goes. The count crosses year end and leap days: on 1 March 2000 with 1 day, 29 February
// stays.
TEST(PruneLogsTest, DeletesOnlyLogFilesPastTheLimit) {
  const struct {
    Date today;
    bool auto_prune;
    int days;
    std::vector<std::string> files;
    std::vector<std::string> kept;
  } cases[] = {
      {{1999, 12, 20},
       true,
       7,
       {"cat12131999.log", "cat12121999.log", "cat1210199.log", "catlog.log", "notes.txt", "cat12251999.log"},
       {"cat12131999.log", "cat1210199.log", "catlog.log", "notes.txt", "cat12251999.log"}},
      {{2000, 1, 3}, true, 7, {"cat12271999.log", "cat12261999.log"}, {"cat12271999.log"}},
      {{2000, 3, 1}, true, 1, {"cat02292000.log", "cat02282000.log"}, {"cat02292000.log"}},
      {{1999, 12, 20}, false, 1, {"cat01011990.log", "cat12191999.log"}, {"cat01011990.log", "cat12191999.log"}},
      {{1999, 12, 20}, true, 7, {"CAT12011999.LOG", "cat13011999.log"}, {"cat13011999.log"}},
  };
  for (const auto& c : cases) {
    testing::MemoryFileSystem files;
    const std::string dir = "/home/shop/catlogs/";
    for (const auto& name : c.files) files.Put(dir + name, "x");
    Settings settings;
    settings.auto_prune_log = c.auto_prune;
    settings.auto_prune_log_days = c.days;
    PruneLogs(files, dir, settings.auto_prune_log, settings.auto_prune_log_days, c.today);
    auto kept = files.ListFiles(dir).value();
    std::sort(kept.begin(), kept.end());
    auto expected = c.kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected) << c.today.month << "/" << c.today.day << "/" << c.today.year;
  }
}

// Only names that parse as real dates are listed, so cat99999999.log and malformed names drop out.
// The order matches the file names, and each entry gains its weekday and long date.
TEST(LogListTest, EntriesSortedWithLongDates) {
  testing::MemoryFileSystem files;
  const std::string dir = "/home/shop/catlogs/";
  for (const char* name : {"cat12101999.log", "cat01052026.log", "cat12091999.log", "catlog.log", "cat1210199.log",
                           "other.log", "cat99999999.log"}) {
    files.Put(dir + name, "x");
  }
  const auto entries = ListLogEntries(files, dir);
  EXPECT_EQ(entries, (std::vector<std::string>{"cat01052026.log - Monday, January 5, 2026",
                                               "cat12091999.log - Thursday, December 9, 1999",
                                               "cat12101999.log - Friday, December 10, 1999"}));
  EXPECT_EQ(LogCountLabel(entries.size()), "Total Wareloom logs available: 3");
  // The title takes the part of the entry after the file name, which begins with ' - '. That is
  // where the double space comes from.
  EXPECT_EQ(LogViewerTitle(entries[2]), "Wareloom log for:  - Friday, December 10, 1999");
  EXPECT_EQ(LogViewerFile(dir, entries[2]), dir + "cat12101999.log");
}

// A missing file shows a placeholder. A file of up to 60000 bytes is shown whole, after a CRLF and
// before an end marker. A longer file gets a note and only its last 60001 bytes.
TEST(LogViewerTest, WholeFileOrTail) {
  testing::MemoryFileSystem files;
  const std::string dir = "/home/shop/catlogs/";
  EXPECT_EQ(LogViewerText(files, dir + "cat12101999.log"), "No Log Data To Display...");

  const std::string small = files.Put(dir + "small.log", "first\r\nsecond\r\n");
  EXPECT_EQ(LogViewerText(files, small), "\r\nfirst\r\nsecond\r\n****\r\nEnd of log...");

  const std::string note = "*****\r\nTo view previous of log entries, please use an external editor...\r\n";
  const std::string line = std::string(98, 'x') + "\r\n";  // 100 bytes a line
  std::string content;
  for (int i = 0; i < 600; ++i) content += line;  // exactly 60000 bytes
  const std::string exact = files.Put(dir + "exact.log", content);
  const std::string shown = LogViewerText(files, exact);
  EXPECT_EQ(shown.find("*****"), std::string::npos);
  // The expected size is worked out like this. The leading CRLF is 2 bytes. The 60000 content
  // bytes lose their final CRLF, which the marker's own CRLF replaces. Then the marker is added.
  EXPECT_EQ(shown.size(), 2 + 600 * 100 - 2 + std::string("\r\n****\r\nEnd of log...").size());

  // One byte more: the note, and reading starts at byte 1 so the file is whole.
  const std::string over = files.Put(dir + "over.log", "y" + content);
  EXPECT_EQ(LogViewerText(files, over).substr(0, note.size() + 2 + 99), note + "\r\ny" + std::string(98, 'x'));

  // A long file: the note, a first line cut short, the tail to the end.
  std::string big = "START\r\n";
  for (int i = 0; i < 1000; ++i) big += "line " + std::to_string(i) + std::string(90, '.') + "\r\n";
  big += "LAST";
  const std::string text = LogViewerText(files, files.Put(dir + "big.log", big));
  EXPECT_EQ(text.substr(0, note.size()), note);
  EXPECT_EQ(text.find("START"), std::string::npos);
  const std::string end = "\r\nLAST\r\n****\r\nEnd of log...";
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  // The expected text is the note, a CRLF, the last 60001 bytes split and rejoined on CRLF, and
  // then the marker. That tail starts partway through a line, so START is absent.
  const std::string tail = big.substr(big.size() - 60001);
  EXPECT_EQ(
      text, note + "\r\n" + [&] {
        std::string joined;
        size_t start = 0;
        for (size_t end = tail.find("\r\n"); end != std::string::npos; end = tail.find("\r\n", start)) {
          joined += tail.substr(start, end - start) + "\r\n";
          start = end + 2;
        }
        return joined + tail.substr(start);
      }() + "\r\n****\r\nEnd of log...");
}

}  // namespace
}  // namespace wareloom
