// The activity log: one text file a day in the program directory's "catlogs",
// one line a message, filtered by the user's log level; its pruning, the list
// of log files and the text the log viewer shows.
#ifndef WARELOOM_CORE_UI_LOG_H_
#define WARELOOM_CORE_UI_LOG_H_

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/dates.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"
#include "core/ui/ui.h"

namespace wareloom {

// Ordered: a file kept at a level receives the messages of that level and below.
enum class LogLevel { kErrorsOnly, kTerse, kVerbose };

// True when a message of `message_level` goes into a file kept at
// `current_level` (the LoggingLevel setting, any letter case). A current level
// that is none of the three receives nothing.
bool LogAccepts(std::string_view current_level, LogLevel message_level);

// "cat" + mmddyyyy + ".log": cat12101999.log for 10 December 1999.
std::string LogFileName(const Date& day);

// The date of a log file name ("cat", eight digits, ".log", in any letter case),
// or nothing for any other name, a date that does not exist included.
std::optional<Date> LogFileDate(std::string_view name);

// The publish window's list of log lines: at most 250, the oldest dropped first;
// the newest line is the selected one.
class LogEchoList {
 public:
  static constexpr size_t kMaxLines = 250;

  // Adds `line` at the end; true when the oldest line was dropped to make room.
  bool Add(std::string line);

  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
};

class ActivityLog {
 public:
  // `directory` is the log directory with its final "/". The LoggingLevel
  // setting is read at every line, so a change in User Preferences applies at
  // once; it, the clock and the user interface outlive the log.
  ActivityLog(FileSystem& files, std::string directory, const std::string& logging_level, Clock& clock, Ui& ui);

  // Fixes today's log file from the clock; start-up calls it, so a process that
  // runs past midnight keeps writing to the file of the day it started.
  void FixToday();

  // Writes one line to today's file when the level lets it through, after one
  // yield to the user interface; echoes the text to the publish window's hook,
  // at every level, while one is set. A file that cannot be written is skipped.
  void WriteLog(std::string_view text, LogLevel level);

  // The publish window sets the hook for the length of a run and clears it after.
  void set_echo(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

  // Whether a line at `level` is seen at all, in the file or through the echo;
  // lines that are not can be left unformatted.
  bool Shows(LogLevel level) const { return echo_ || LogAccepts(logging_level_, level); }

  const std::string& directory() const { return directory_; }
  std::string today_file() const { return directory_ + LogFileName(today_); }

 private:
  FileSystem& files_;
  std::string directory_;
  const std::string& logging_level_;
  Clock& clock_;
  Ui& ui_;
  Date today_;
  std::function<void(const std::string&)> echo_;
};

// Deletes the log files of `directory` older than AutoPruneLogDays calendar days
// before `today`, when AutoPruneLog is on. Other files are never touched.
void PruneLogs(FileSystem& files, const std::string& directory, bool auto_prune_log, int auto_prune_log_days,
               const Date& today);

// The log selection list: one entry a log file, "cat12101999.log - Friday,
// December 10, 1999", sorted by text.
std::vector<std::string> ListLogEntries(FileSystem& files, const std::string& directory);

// "Total Wareloom logs available: " + the number of entries.
std::string LogCountLabel(size_t entries);

// The viewer's title for a list entry: "Wareloom log for: " + the entry without
// its first 15 characters (" - " + the long date).
std::string LogViewerTitle(std::string_view entry);

// The file of a list entry: its first 15 characters, in `directory`.
std::string LogViewerFile(const std::string& directory, std::string_view entry);

// The viewer's text for the log file at `path`: the whole file, or for one over
// 60000 bytes a note and the tail; every line after a CR LF, then the end lines.
// "No Log Data To Display..." when the file does not exist.
std::string LogViewerText(FileSystem& files, const std::string& path);

}  // namespace wareloom

#endif  // WARELOOM_CORE_UI_LOG_H_
