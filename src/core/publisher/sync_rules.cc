/*
 * Decides, for one transfer directory, which local files go to the server, which remote files are
 * deleted and what rights the directory gets. PlanSync indexes the remote listing once and passes
 * each local file to DecideUpload, which applies the masks, then a size match, then a date
 * comparison within the zone offset and tolerance. The access rules file is judged without masks.
 * Deletions are looked for only when asked and both listings hold files, and on a Unix server a
 * chmod step is added by directory kind.
 */
#include "core/publisher/sync_rules.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <unordered_set>

#include "core/base/paths.h"
#include "core/base/text.h"

namespace wareloom {

namespace {

// Indexed by month minus one; MediumDate maps month 1 to 0 and 12 to 11 with (month + 11) % 12.
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Minutes since the epoch of a local time, seconds dropped.
std::int64_t Minutes(const LocalDateTime& time) {
  using namespace std::chrono;
  // Whole days since 1970-01-01 times 1440, plus the time of day: 2 January 1970 at 01:30 gives
  // 1440 + 90 = 1530. No zone is applied; only differences between results are used.
  const sys_days day{year{time.year} / month{static_cast<unsigned>(time.month)} / time.day};
  return day.time_since_epoch().count() * 1440LL + time.hour * 60 + time.minute;
}

// Matches one bracket list at `mask[at]` ("[" already seen) against `c`;
// `at` moves past the closing "]". False when the list is not closed.
bool MatchesList(std::string_view mask, size_t& at, char c, bool& matched) {
  // A "!" right after "[" negates the list, and a "]" first in the list (after any "!") is a
  // listed character, not the end, so "[]a]" takes "]" or "a".
  bool negate = at < mask.size() && mask[at] == '!';
  if (negate) ++at;
  bool found = false;
  const size_t start = at;
  while (at < mask.size() && (mask[at] != ']' || at == start)) {
    // A dash makes a range unless "]" follows it: "[a-c]" takes b, while in "[a-]" the "a" and the
    // dash are both plain listed characters.
    if (at + 2 < mask.size() && mask[at + 1] == '-' && mask[at + 2] != ']') {
      found = found || (c >= mask[at] && c <= mask[at + 2]);
      at += 3;
    } else {
      found = found || c == mask[at];
      ++at;
    }
  }
  // No closing "]": Match then treats the "[" as an ordinary character.
  if (at >= mask.size()) return false;
  ++at;  // past "]"
  matched = found != negate;
  return true;
}

// Backtracking recursion; "*" tries every split, shortest first, so "*.htm" against "a.htm" fails
// at skip 0 and succeeds at skip 1. "*" is handled before the empty-name test because it may match
// nothing.
bool Match(std::string_view name, std::string_view mask) {
  if (mask.empty()) return name.empty();
  const char m = mask[0];
  if (m == '*') {
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (Match(name.substr(skip), mask.substr(1))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (m == '?') return Match(name.substr(1), mask.substr(1));
  if (m == '#') return name[0] >= '0' && name[0] <= '9' && Match(name.substr(1), mask.substr(1));
  if (m == '[') {
    size_t at = 1;
    bool matched = false;
    if (!MatchesList(mask, at, name[0], matched)) return name[0] == '[' && Match(name.substr(1), mask.substr(1));
    return matched && Match(name.substr(1), mask.substr(at));
  }
  return name[0] == m && Match(name.substr(1), mask.substr(1));
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) { return Match(name, mask); }

std::string MediumDate(const LocalDateTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%s-%02d", time.day, kMonthNames[(time.month + 11) % 12], time.year % 100);
  return text;
}

std::string ShortTimeOfDay(const LocalDateTime& time) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
  return text;
}

// The index holds pointers into `remote`, which must outlive it unchanged; names differing only in
// letter case share one entry.
RemoteIndex::RemoteIndex(const std::vector<RemoteFile>& remote) : empty_(remote.empty()) {
  for (const RemoteFile& row : remote) rows_[ToLowerAscii(row.name)].push_back(&row);
}

const std::vector<const RemoteFile*>& RemoteIndex::Rows(const std::string& lower_name) const {
  static const std::vector<const RemoteFile*> kNone;
  const auto found = rows_.find(lower_name);
  return found == rows_.end() ? kNone : found->second;
}

UploadDecision DecideUpload(const LocalFile& file, const std::vector<RemoteFile>& remote, const SyncOptions& options) {
  return DecideUpload(file, RemoteIndex(remote), options);
}

UploadDecision DecideUpload(const LocalFile& file, const RemoteIndex& remote, const SyncOptions& options) {
  UploadDecision decision;
  // Masks are lower-cased like the name, so letter case is ignored; every non-empty mask is tried
  // and any match excludes the file.
  decision.remote_name = ToLowerAscii(FileNamePart(file.path));
  for (const std::string& mask : options.masks) {
    if (!mask.empty() && MatchesMask(decision.remote_name, ToLowerAscii(mask))) {
      decision.reason = "Reason: file masked";
      decision.send = false;
    }
  }
  // A masked file is never compared; with update_changed off or an empty remote listing, every
  // unmasked file is sent with no log lines.
  if (!decision.send || !options.update_changed || remote.empty()) return decision;

  const std::string name = decision.remote_name;
  const auto explain = [&](std::string line) {
    if (options.explain) decision.log_lines.push_back(std::move(line));
  };
  bool found = false;
  // Every row under the name is checked; one row of equal size whose date is within tolerance is
  // enough to hold the file back.
  for (const RemoteFile* row_pointer : remote.Rows(name)) {
    const RemoteFile& row = *row_pointer;
    found = true;
    char* end = nullptr;
    const double remote_size = std::strtod(row.size_text.c_str(), &end);
    // A blank size, or one whose number differs from the local length, leaves this row out of the
    // date test.
    if (row.size_text.empty() || remote_size != static_cast<double>(file.length)) {
      if (options.explain) {
        explain("Local and remote file sizes do not match for " + name + " size: " + std::to_string(file.length));
      }
      continue;
    }
    if (options.explain) {
      explain("Local and remote file sizes match for " + name + " size: " + std::to_string(file.length));
    }
    const auto remote_time = ParseListingDate(row.date_text, options.current_year);
    // A remote date the listing parser cannot read leaves this row unable to stop the upload.
    if (!remote_time) continue;
    const std::int64_t difference = Minutes(*remote_time) - Minutes(file.modified);
    // Only a lower bound: with a zero offset and 5 minutes' tolerance, remote 12:00 against local
    // 12:03 gives -3 >= -5 and the file stays; remote 11:50 against local 12:00 gives -10 and it
    // is sent. A remote copy newer than the local one never causes a send.
    const bool within = difference >= options.time_zone_offset_hours * 60 - options.tolerance_minutes;
    if (options.explain) {
      explain((within ? "File dates within tolerance for " : "File dates not within tolerance for ") + name +
              " - local: " + MediumDate(file.modified) + " : " + ShortTimeOfDay(file.modified) +
              " - remote: " + MediumDate(*remote_time) + " : " + ShortTimeOfDay(*remote_time));
    }
    if (within) {
      decision.reason = "File date and times within tolerance";
      decision.send = false;
    }
  }
  // Logged only when no row carries the name at all.
  if (!found) explain(name + " " + "does not exist on remote server - sending file");
  return decision;
}

SyncPlan PlanSync(const std::vector<LocalFile>& local, const std::vector<RemoteFile>& remote,
                  const PlanSettings& settings) {
  SyncPlan plan;
  // Used for the access rules file alone, so it is judged by size and date only.
  SyncOptions unmasked = settings.options;
  unmasked.masks.clear();
  const RemoteIndex remote_index(remote);
  for (const LocalFile& file : local) {
    const bool access_rules =
        !settings.access_rules_file.empty() && FileNamePart(file.path) == settings.access_rules_file;
    PlannedUpload upload{file.path, DecideUpload(file, remote_index, access_rules ? unmasked : settings.options), {}};
    if (upload.decision.send)
      upload.failure = "Can not upload file " + file.path + " as " + upload.decision.remote_name;
    plan.uploads.push_back(std::move(upload));
  }

  // An empty local list is no reason to empty the server's directory.
  if (settings.delete_unreferenced && !remote.empty() && !local.empty()) {
    plan.deletion_check = settings.login_directory ? DeletionCheck::kLoginDirectory : DeletionCheck::kChecked;
  }
  if (plan.deletion_check == DeletionCheck::kChecked) {
    std::unordered_set<std::string> local_names;
    for (const LocalFile& file : local) local_names.insert(ToLowerAscii(FileNamePart(file.path)));
    for (const RemoteFile& row : remote) {
      // Remote names are compared with the local name parts in lower case, so "Index.HTML" on the
      // server counts as referenced by a local "index.html".
      if (local_names.count(ToLowerAscii(row.name))) continue;
      // The scripts' directory is shared with the merchant's other scripts.
      if (settings.kind == DirectoryKind::kScripts && !MatchesMask(row.name, "wareloom.*")) continue;
      plan.deletions.push_back({row.name, "Can not delete file " + row.name});
    }
  }

  if (settings.unix_server) {
    switch (settings.kind) {
      case DirectoryKind::kScripts:
        plan.rights =
            PlannedCommand{"site chmod 755 " + settings.script_name,
                           "Unable to set proper permissions on CGI program, please check your catalog preferences."};
        break;
      // On a shared host the web server runs as another user: it must create
      // carts and order records here, but no other account may list or remove
      // them (the sticky bit keeps each file to its owner).
      case DirectoryKind::kCarts:
        plan.rights = PlannedCommand{
            "site chmod 1733 .",
            "Unable to set proper permissions on carts directory, please check your catalog preferences."};
        break;
      case DirectoryKind::kAdmin:
        plan.rights = PlannedCommand{
            "site chmod 1733 .",
            "Unable to set proper permissions on admin directory, please check your catalog preferences."};
        break;
      case DirectoryKind::kSite:
        break;
    }
  }
  return plan;
}

}  // namespace wareloom
