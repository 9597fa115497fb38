/*
 * Implements the activity log's file naming, its level filter, line writing, pruning, and the log
 * viewer's list and text. ActivityLog fixes the day's file once at construction. WriteLog yields,
 * echoes, filters through LogAccepts and appends a time-stamped CR LF line. LogFileName and
 * LogFileDate are inverse forms used by pruning and by the list, whose entries LogViewerTitle and
 * LogViewerFile split again at kEntryNameLength.
 */
#include "core/ui/log.h"

#include <algorithm>
#include <cstdio>

#include "core/base/text.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

constexpr std::uintmax_t kViewerTailBytes = 60000;
// LogFileDate accepts only names of exactly this length, and list entries are split at it.
constexpr size_t kEntryNameLength = 15;  // "cat" + 8 digits + ".log"

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Assumes the text holds only digits, which LogFileDate checks first. For "1999" the value goes 1,
// 19, 199, 1999.
int Digits(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

bool LogAccepts(std::string_view current_level, LogLevel message_level) {
  // Lowered first, so "Terse" matches "terse". At "terse" both kErrorsOnly and kTerse pass.
  const std::string level = ToLowerAscii(current_level);
  if (level == "verbose") return true;
  if (level == "terse") return message_level != LogLevel::kVerbose;
  if (level == "errors only") return message_level == LogLevel::kErrorsOnly;
  return false;
}

std::string LogFileName(const Date& day) {
  char name[32];
  // For month 12, day 10, year 1999 this gives "cat12101999.log", 15 characters.
  std::snprintf(name, sizeof name, "cat%02d%02d%04d.log", day.month, day.day, day.year);
  return name;
}

std::optional<Date> LogFileDate(std::string_view name) {
  const std::string lower = ToLowerAscii(name);
  if (lower.size() != kEntryNameLength || !lower.starts_with("cat") || !lower.ends_with(".log")) return std::nullopt;
  // The eight digits are mmddyyyy. Below, the year comes from positions 4..7, the month from 0..1
  // and the day from 2..3, passed to Date in year, month, day order.
  const std::string_view digits = std::string_view(lower).substr(3, 8);
  if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
  const Date date{Digits(digits.substr(4, 4)), Digits(digits.substr(0, 2)), Digits(digits.substr(2, 2))};
  if (!IsValidDate(date)) return std::nullopt;
  return date;
}

bool LogEchoList::Add(std::string line) {
  // The size is checked before the push, so the list never exceeds kMaxLines; the 251st Add pops
  // the oldest line first.
  const bool dropped = lines_.size() >= kMaxLines;
  if (dropped) lines_.pop_front();
  lines_.push_back(std::move(line));
  return dropped;
}

ActivityLog::ActivityLog(FileSystem& files, std::string directory, const std::string& logging_level, Clock& clock,
                         Ui& ui)
    : files_(files), directory_(std::move(directory)), logging_level_(logging_level), clock_(clock), ui_(ui) {
  // today_ is set here so today_file() is valid before the first WriteLog.
  FixToday();
}

void ActivityLog::FixToday() {
  const LocalDateTime now = clock_.Now();
  today_ = Date{now.year, now.month, now.day};
}

void ActivityLog::WriteLog(std::string_view text, LogLevel level) {
  // The yield and the echo come before the level filter, so the publish window sees every line
  // even at "errors only".
  ui_.Yield();
  if (echo_) echo_(std::string(text));
  if (!LogAccepts(logging_level_, level)) return;
  const LocalDateTime now = clock_.Now();
  // The time stamp comes from a fresh Now() but the file from the fixed today_, so lines written
  // after midnight carry the new date inside the old day's file.
  files_.AppendToFile(today_file(), ShortDate(now) + " " + ShortTime(now) + " - " + std::string(text) + "\r\n");
}

void PruneLogs(FileSystem& files, const std::string& directory, bool auto_prune_log, int auto_prune_log_days,
               const Date& today) {
  if (!auto_prune_log) return;
  // A directory that cannot be listed gives an empty list and removes nothing.
  for (const std::string& name : files.ListFiles(directory).value_or({})) {
    const auto date = LogFileDate(name);
    // The gap must exceed the setting, so a file whose DaysBetween equals auto_prune_log_days is
    // kept.
    if (date && DaysBetween(*date, today) > auto_prune_log_days) files.RemoveFile(directory + name);
  }
}

std::vector<std::string> ListLogEntries(FileSystem& files, const std::string& directory) {
  std::vector<std::string> entries;
  for (const std::string& name : files.ListFiles(directory).value_or({})) {
    if (const auto date = LogFileDate(name)) entries.push_back(name + " - " + LongDate(*date));
  }
  // Sorting by text orders by mmddyyyy, months before years: cat01012000 sorts before cat12101999.
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string LogCountLabel(size_t entries) { return "Total Wareloom logs available: " + std::to_string(entries); }

std::string LogViewerTitle(std::string_view entry) {
  // The min keeps substr from throwing on an entry shorter than 15 characters; such an entry gives
  // an empty suffix.
  return "Wareloom log for: " + std::string(entry.substr(std::min(entry.size(), kEntryNameLength)));
}

std::string LogViewerFile(const std::string& directory, std::string_view entry) {
  return directory + std::string(entry.substr(0, kEntryNameLength));
}

std::string LogViewerText(FileSystem& files, const std::string& path) {
  const auto content = files.ReadFile(path);
  // Any failed read shows this text, not only a missing file.
  if (!content) return "No Log Data To Display...";

  std::string text;
  std::string_view rest = *content;
  if (rest.size() > kViewerTailBytes) {
    // Start at byte (length - 60000) counting from 1, so the first line may be cut.
    rest.remove_prefix(rest.size() - kViewerTailBytes - 1);
    text = "*****\r\nTo view previous of log entries, please use an external editor...\r\n";
  }
  // Every line is preceded by a CR LF, so the text starts with one. A final "\n" adds no empty
  // line: "a\r\nb\r\n" gives "\r\na\r\nb".
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // Drops the CR of a CR LF ending so lines do not end up with two CRs.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text += "\r\n";
    text += line;
  }
  return text + "\r\n****\r\nEnd of log...";
}

}  // namespace wareloom
