// The synchronisation's decisions, kept apart from the FTP session that
// carries them out: which local files to send, which remote files no local
// file refers to any more, and the rights the directory needs, gathered into
// one plan per transfer directory.
#ifndef WARELOOM_CORE_PUBLISHER_SYNC_RULES_H_
#define WARELOOM_CORE_PUBLISHER_SYNC_RULES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/platform/clock.h"
#include "core/publisher/listing.h"

namespace wareloom {

// Whether `name` matches `mask`: "*" any run of characters, "?" one character,
// "#" one digit, "[abc]" one of the listed characters and "[!abc]" one not
// listed ("a-z" ranges allowed), everything else itself. Letter case counts;
// callers lower-case both sides.
bool MatchesMask(std::string_view name, std::string_view mask);

// What the synchronisation needs to know of one local file.
struct LocalFile {
  std::string path;
  std::uintmax_t length = 0;
  LocalDateTime modified;
};

struct SyncOptions {
  std::vector<std::string> masks;  // the item's exclusion masks
  bool update_changed = true;
  int time_zone_offset_hours = 0;  // negative: the server's clock is earlier
  int tolerance_minutes = 0;
  int current_year = 2000;  // for remote dates without a year
  bool explain = true;      // fill in the decision's log lines
};

// Whether a local file is sent, with the lines the decision logs at "verbose"
// and, for a file not sent, the reason.
struct UploadDecision {
  bool send = true;
  std::string remote_name;  // the file name part, lower-cased
  std::string reason;
  std::vector<std::string> log_lines;
};

UploadDecision DecideUpload(const LocalFile& file, const std::vector<RemoteFile>& remote, const SyncOptions& options);

// The remote rows by lower-cased name, each name's rows in listing order, so
// that a directory of thousands of files is compared in one pass.
class RemoteIndex {
 public:
  explicit RemoteIndex(const std::vector<RemoteFile>& remote);
  bool empty() const { return empty_; }
  const std::vector<const RemoteFile*>& Rows(const std::string& lower_name) const;

 private:
  bool empty_;
  std::unordered_map<std::string, std::vector<const RemoteFile*>> rows_;
};

UploadDecision DecideUpload(const LocalFile& file, const RemoteIndex& remote, const SyncOptions& options);

// What one transfer directory is for: on a Unix server the scripts' directory
// and the carts and admin directories get rights of their own, and in the
// scripts' directory only the program's own files are ever deleted.
enum class DirectoryKind { kSite, kCarts, kAdmin, kScripts };

struct PlanSettings {
  SyncOptions options;
  // The hidden file of access rules: sent although the masks exclude it.
  std::string access_rules_file;
  DirectoryKind kind = DirectoryKind::kSite;
  bool delete_unreferenced = false;
  // The remote directory is the login directory itself, which may hold the
  // account's own files: nothing there is deleted.
  bool login_directory = false;
  bool unix_server = false;
  std::string script_name;  // the order script the scripts' directory makes executable
};

// One local file: sent, or skipped with the decision's reason. `failure` is
// what the run reports when the server refuses it.
struct PlannedUpload {
  std::string local_path;
  UploadDecision decision;
  std::string failure;
};

struct PlannedDeletion {
  std::string remote_name;
  std::string failure;
};

// A "site" command on the server, and what the run reports when it fails.
struct PlannedCommand {
  std::string command;
  std::string failure;
};

// Whether the unreferenced remote files were looked for: not at all, refused
// because the directory is the login directory, or looked for.
enum class DeletionCheck { kNotChecked, kLoginDirectory, kChecked };

// The synchronisation of one transfer directory, in the order the run carries
// it out: every local file (in the local listing's order), then the deletions,
// then the rights.
struct SyncPlan {
  std::vector<PlannedUpload> uploads;
  DeletionCheck deletion_check = DeletionCheck::kNotChecked;
  std::vector<PlannedDeletion> deletions;
  std::optional<PlannedCommand> rights;
};

SyncPlan PlanSync(const std::vector<LocalFile>& local, const std::vector<RemoteFile>& remote,
                  const PlanSettings& settings);

// "01-Jul-99" and "13:31": the forms the date comparison logs in.
std::string MediumDate(const LocalDateTime& time);
std::string ShortTimeOfDay(const LocalDateTime& time);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PUBLISHER_SYNC_RULES_H_
