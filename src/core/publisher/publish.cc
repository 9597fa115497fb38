/*
 * Publishes a generated catalog to FTP servers as a series of session items, each pairing a local
 * directory with a server directory. BuildSessionItems derives the items from the preferences, and
 * Publisher::Run works through the chosen range of them. For each item it gathers the local files,
 * connects, and calls Synchronise. Synchronise moves into the server directory (creating missing
 * parts), lists it, lets PlanSync decide uploads and deletions, and hands that plan to Execute.
 * Failures go through Fail or RetryOrSkip, which share the retries_used_ counter and tell Run
 * whether to repeat the item or move on. Counts and error lines build up in result_ and are
 * summarised in the log at the end.
 */
#include "core/publisher/publish.h"

#include <algorithm>
#include <ctime>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/publish_password.h"
#include "core/generator/generation.h"
#include "core/generator/order_scripts.h"
#include "core/ordering/payment.h"
#include "core/platform/files.h"
#include "core/publisher/client_errors.h"
#include "core/publisher/listing.h"
#include "core/publisher/sync_rules.h"
#include "core/ui/system.h"

namespace wareloom {

namespace {

using sql::Value;

constexpr int kCartsItem = 4;
constexpr int kAdminItem = 5;
constexpr int kScriptItem = 6;
constexpr int kSecureScriptItem = 7;

// Pads to 25 characters so item names line up in error lines; longer names are left as they are.
std::string Padded(const std::string& name) { return name + std::string(name.size() < 25 ? 25 - name.size() : 0, ' '); }

// When either the length or the time cannot be read, length is left untouched and a default time
// is returned. Nanoseconds are cut to whole seconds, converted to local time, and the tm fields
// are shifted to a full year and a month from 1 to 12.
LocalDateTime ModifiedTime(FileSystem& disk, const std::string& path, std::uintmax_t& length) {
  const auto file_length = disk.FileLength(path);
  const auto nanoseconds = disk.ModifiedNanoseconds(path);
  if (!file_length || !nanoseconds) return LocalDateTime{};
  length = *file_length;
  const std::time_t modified = static_cast<std::time_t>(*nanoseconds / 1'000'000'000);
  std::tm local{};
  localtime_r(&modified, &local);
  return LocalDateTime{
      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

// The files of a local directory in the order the file system lists them,
// without directories and hidden files other than `access_rules_file`.
std::vector<std::string> LocalFiles(FileSystem& disk, const std::string& directory,
                                    const std::string& access_rules_file) {
  std::vector<std::string> files;
  // An unreadable directory counts as empty. Each path is the directory plus the name, so the
  // directory must end with its separator.
  for (const std::string& name : disk.ListFiles(directory).value_or({})) {
    // Hidden names start with "."; the access rules file gets through only when the item names
    // one.
    if (!name.starts_with(".") || (!access_rules_file.empty() && name == access_rules_file)) {
      files.push_back(directory + name);
    }
  }
  return files;
}

// Items 1 to 3 (catalog pages, images, items) are the site itself.
DirectoryKind KindOf(const SessionItem& item) {
  switch (item.number) {
    case kCartsItem:
      return DirectoryKind::kCarts;
    case kAdminItem:
      return DirectoryKind::kAdmin;
    case kScriptItem:
    case kSecureScriptItem:
      return DirectoryKind::kScripts;
    default:
      return DirectoryKind::kSite;
  }
}

// The catalog stores server paths with backslashes and a final one, but people
// and other tools write "/": both must reach the same directory. Without its
// final separator the walk would drop the last directory, and the
// subdirectories' names would be glued to it.
std::string ServerDirectory(std::string_view path) { return WithTrailingBackslash(ReplaceAll(Trim(path), "/", "\\")); }

}  // namespace

std::vector<SessionItem> BuildSessionItems(SecretStore& secrets, const Preferences& p) {
  // The local root is the directory holding "HTML File"; each item's local directory is a
  // subdirectory of it.
  const std::string local = WithTrailingSlash(DirectoryPart(Trim(p.Text("html file"))));
  const std::string remote = ServerDirectory(p.Text("publish path to catalog html"));
  SessionItem base;
  base.host = Trim(p.Text("publish remote server"));
  base.login = Trim(p.Text("publish login name"));
  base.password = Trim(PublishPassword(secrets, p));
  base.update_changed = p.Bool("publish update changed");
  base.time_zone_offset_hours = static_cast<int>(p.Int("publish time zone offset"));
  base.tolerance_minutes = static_cast<int>(p.Int("publish tolerance"));
  // This preference governs deletion only for the three site items. Carts and admin never delete,
  // and both cgi-bin items always do.
  const bool delete_unreferenced = p.Bool("publish delete unreferenced");

  // The masked items (carts, admin) send every file through "*.*", may have an empty local
  // directory and carry the access rules file. Both cgi-bin items read the same local "cgi-bin/"
  // but go to their own server directories.
  const struct {
    const char* name;
    const char* local;
    std::string remote;
    bool masked;
    bool deletes;
  } table[] = {
      {"catalog pages", "", remote, false, delete_unreferenced},
      {"images", "images/", remote + "images\\", false, delete_unreferenced},
      {"items", "items/", remote + "items\\", false, delete_unreferenced},
      {"carts", "carts/", remote + "carts\\", true, false},
      {"admin", "admin/", remote + "admin\\", true, false},
      {"cgi-bin", "cgi-bin/", ServerDirectory(p.Text("Server Path To Catalog CGI")), false, true},
      {"secure cgi-bin", "cgi-bin/", ServerDirectory(p.Text("Server Path To Secure CGI")), false, true},
  };
  std::vector<SessionItem> items;
  for (size_t i = 0; i < std::size(table); ++i) {
    SessionItem item = base;
    item.number = static_cast<int>(i) + 1;
    // An empty local root leaves every item without a local directory, which LocalFilesToPublish
    // then reports and skips.
    item.local_directory = local.empty() ? "" : local + table[i].local;
    item.remote_directory = table[i].remote;
    if (table[i].masked) item.masks = {"*.*"};
    item.delete_unreferenced = table[i].deletes;
    item.may_be_empty = table[i].masked;
    if (table[i].masked) item.access_rules_file = std::string(kAccessRulesFileName);
    item.name = table[i].name;
    items.push_back(item);
  }
  return items;
}

Publisher::Publisher(PublishContext context)
    : context_(std::move(context)),
      own_client_(context_.ftp_client == nullptr ? std::make_unique<CurlFtpClient>() : nullptr),
      client_(context_.ftp_client != nullptr ? *context_.ftp_client : *own_client_) {
  client_.SetHooks(
      [this](std::int64_t sent, std::int64_t total) {
        // Progress is a percentage: 512 of 2048 bytes sent shows 25. A transfer of unknown or zero
        // size leaves the bar unchanged.
        if (total > 0) context_.ui.SetProgress(static_cast<int>(sent * 100 / total));
      },
      // The window stays live while the server takes its time; Cancel is
      // noticed between files, as everywhere in the run.
      [this] { context_.ui.Yield(); });
}

// The hooks capture this, so they are cleared before the publisher goes, while the client
// (possibly the caller's) may live on.
Publisher::~Publisher() { client_.SetHooks(nullptr, nullptr); }

int Publisher::RetryWait(const SessionItem& item) const {
  // A non-negative override wins, so 0 means retrying at once; a negative override leaves the
  // item's own wait.
  return context_.retry_wait_override >= 0 ? context_.retry_wait_override : item.retry_wait_seconds;
}

PublishResult Publisher::RunAll() {
  const Preferences& p = context_.catalog.preferences();
  // The three site items are always sent, and ordering adds carts, admin and cgi-bin (6). The
  // secure cgi-bin item (7) is added only when both secure settings are filled and its directory
  // differs from the plain one after ServerDirectory. So "x/cgi" and "x\cgi\" count as the same
  // directory.
  int last = 3;
  if (p.Bool("Order Enabled")) {
    last = 6;
    const std::string secure_url = Trim(p.Text("Server URL To Secure CGI"));
    const std::string secure_path = Trim(p.Text("Server Path To Secure CGI"));
    if (!secure_url.empty() && !secure_path.empty()) {
      if (ServerDirectory(secure_path) != ServerDirectory(p.Text("Server Path To Catalog CGI"))) {
        Log("Secure CGI directory and non-secure CGI directory are different, configuring to transfer secure CGI "
            "scripts.",
            LogLevel::kVerbose);
        last = 7;
      } else {
        Log("Secure CGI directory and non-secure CGI directory are identical.", LogLevel::kVerbose);
      }
    }
  }
  return Run(1, last);
}

PublishResult Publisher::Run(int first, int last) {
  // Each run starts with fresh counts and a fresh retry budget.
  result_ = PublishResult{};
  retries_used_ = 0;
  const std::vector<SessionItem> items = BuildSessionItems(*context_.platform.secrets, context_.catalog.preferences());
  const std::string store = context_.catalog.preferences().Text("store name");
  if (context_.echo) context_.log.set_echo(context_.echo);

  Log("*******************************", LogLevel::kTerse);
  Log("Starting transfer of catalog " + store, LogLevel::kTerse);
  // number advances only after success, a skip or a missing local directory. A retry leaves it
  // unchanged, so the same item is tried again. The range is also clipped to the items actually
  // built.
  for (int number = first; number <= last && number <= static_cast<int>(items.size());) {
    const SessionItem& item = items[static_cast<size_t>(number - 1)];
    // Cancel is checked once per pass, before any connection is made for the item.
    if (context_.ui.CancelRequested()) {
      result_.cancelled = true;
      break;
    }
    // Looked at before connecting: a missing directory costs no connection,
    // and nothing on the server is listed or deleted for it.
    const std::optional<std::vector<std::string>> local_files = LocalFilesToPublish(item);
    if (!local_files) {
      ++number;
      continue;
    }
    // The client is configured anew on each pass, so a retry reconnects from scratch with the
    // item's settings.
    client_.Configure(item.host, item.port, item.login, item.password, item.timeout_seconds);
    Log("Connecting to: " + item.host, LogLevel::kTerse);
    if (const Status connected = client_.Connect(); !connected.ok()) {
      const std::string text(ClientErrorText(connected));
      // Disconnects even after a failed connect, so the next attempt starts from a closed client.
      client_.Disconnect();
      if (RetryOrSkip(item, text, FailedWhile::kConnecting) == Outcome::kSkipped) ++number;
      continue;  // after a retry, the same item again
    }
    Log("Connected...", LogLevel::kTerse);
    context_.ui.SetProgress(0);
    const Outcome outcome = Synchronise(item, *local_files);
    // Fail has already disconnected, so the loop reconnects for the same item. A skip falls
    // through to the normal disconnect and the next item.
    if (outcome == Outcome::kRetry) continue;
    Log("Disconnecting from: " + item.host, LogLevel::kTerse);
    client_.Disconnect();
    Log("Disconnected...", LogLevel::kTerse);
    ++number;
  }
  // Covers leaving the loop through cancellation, when the item's connection may still be open.
  client_.Disconnect();

  context_.log.set_echo(nullptr);
  // Synchronise and Execute return kCompleted on a cancel instead of breaking out, so the request
  // is checked again here.
  if (result_.cancelled || context_.ui.CancelRequested()) {
    result_.cancelled = true;
    Log("User request to cancel session transfer.", LogLevel::kTerse);
  }
  Log("--------------------------------", LogLevel::kTerse);
  Log("Remote publish of " + store + " complete", LogLevel::kTerse);
  Log(result_.files_transferred == 0 ? "No files transferred"
                                     : std::to_string(result_.files_transferred) + " files transferred",
      LogLevel::kTerse);
  Log(result_.files_deleted == 0 ? "No files deleted" : std::to_string(result_.files_deleted) + " files deleted",
      LogLevel::kTerse);
  if (result_.errors.empty()) {
    Log("No errors detected", LogLevel::kTerse);
  } else {
    Log(std::to_string(result_.errors.size()) + " Errors occurred, details follow:", LogLevel::kTerse);
    for (const std::string& error : result_.errors) Log(error, LogLevel::kTerse);
  }
  // The payment setup warning, if there is one, ends every summary, whether or not files were
  // sent.
  if (const auto warning = CardPaymentWarning(SavedCardPaymentSetup(context_.catalog))) Log(*warning, LogLevel::kTerse);
  Log("*******************************", LogLevel::kTerse);
  return result_;
}

Publisher::Outcome Publisher::Fail(const SessionItem& item, const std::string& failure) {
  // Abandons any transfer in progress and closes the connection before the wait, so a retry starts
  // again from Connect.
  client_.Cancel();
  client_.Disconnect();
  return RetryOrSkip(item, failure, FailedWhile::kSynchronising);
}

Publisher::Outcome Publisher::RetryOrSkip(const SessionItem& item, const std::string& failure, FailedWhile stage) {
  // retries_used_ counts across the whole run and goes back to zero only at the start and when an
  // item is skipped. With retry_limit 2, the first two failures wait and retry, and the third
  // skips.
  if (retries_used_ < item.retry_limit) {
    ++retries_used_;
    const std::string wait = std::to_string(RetryWait(item));
    const std::string line = failure + ": Retrying " + item.name + " in " + wait + " seconds.";
    Record(line);
    Log(line, LogLevel::kErrorsOnly);
    Log(stage == FailedWhile::kConnecting
            ? "Waiting " + wait + " seconds before another attempt"
            : "Waiting " + wait + " seconds for recovery attempt " + std::to_string(retries_used_) + " of " +
                  std::to_string(item.retry_limit),
        LogLevel::kVerbose);
    WaitSeconds(static_cast<float>(RetryWait(item)), context_.ui, context_.clock);
    return Outcome::kRetry;
  }
  const std::string line = failure + ": Skipping " + item.name + " and trying next session item";
  Log(line, LogLevel::kErrorsOnly);
  Record(line);
  retries_used_ = 0;
  return Outcome::kSkipped;
}

bool Publisher::ListRemoteFiles(const SessionItem& item, std::vector<RemoteFile>& files) {
  // The scratch copy of the listing, as it was read; gone once it is parsed.
  const std::string scratch = context_.program_directory + "~dirlist.tmp";
  context_.platform.files->RemoveFile(scratch);
  const Result<std::vector<std::string>> listed = client_.List();
  // A failed listing still goes through the scratch and parse steps with no lines; its status
  // decides the report below.
  const std::vector<std::string> lines = listed.value_or({});
  std::string text;
  for (const std::string& line : lines) text += line;
  context_.platform.files->WriteFileAtomically(scratch, text, Flush::kNo);
  const RemoteListing listing = ParseListing(lines);
  context_.platform.files->RemoveFile(scratch);
  if (!listed.ok() || listing.error) {
    // A listing that arrived but holds a line without a date is reported under the
    // unexpected-server-error code, with that line as the description.
    const Status failure = listed.ok() ? ftp::ClientStatus(ftp::kUnexpectedServerError, "listing") : listed.status();
    const int number = failure.system_code();
    const std::string description =
        !listed.ok() ? std::string(ClientErrorText(failure)) : "cannot read the listing line: " + *listing.error;
    Log("Error getting remote file information: " + std::to_string(number) + " : " + description + " for " +
            Padded(item.name),
        LogLevel::kErrorsOnly);
    Record("Error getting remote file information: " + std::to_string(number) + " : " + description + " for " +
           Padded(item.name));
    return false;
  }
  // files is replaced only on success.
  files = listing.files;
  return true;
}

std::optional<std::vector<std::string>> Publisher::LocalFilesToPublish(const SessionItem& item) {
  // A directory that is missing or holds nothing to publish is not a site whose
  // files were all removed: a bare or mistyped "HTML File", or a generation that
  // stopped early, looks the same. Taking it for one would delete the live site.
  if (!item.local_directory.empty() && context_.platform.files->IsDirectory(item.local_directory)) {
    std::vector<std::string> files = LocalFiles(*context_.platform.files, item.local_directory, item.access_rules_file);
    // Carts and admin may be empty, so an empty list is returned for them. For the other items, an
    // empty directory is treated like a missing one.
    if (!files.empty() || item.may_be_empty) return files;
  }
  // Without a directory part in "HTML File" there is no path to show; the
  // item's name still says which directory is meant.
  const std::string shown = item.local_directory.empty() ? item.name : item.local_directory;
  Log(ToLowerAscii(shown) + " does not exist on local system, skipping and proceding to next session item",
      LogLevel::kErrorsOnly);
  Record("File does not exist on local system: Skipping " + item.name + " and trying next session item");
  return std::nullopt;
}

Publisher::Outcome Publisher::Synchronise(const SessionItem& item, const std::vector<std::string>& local_files) {
  // Login directory.
  const Result<std::string> working_directory = client_.PrintWorkingDirectory();
  if (!working_directory.ok()) {
    return Fail(item,
                "Unable to determine login directory using PWD. The server does not support the PWD command "
                "unable to continue");
  }
  const std::string login = Trim(*working_directory);
  // The first character of the login directory, such as "/" for "/home/shop", serves as the server
  // root for absolute paths.
  const std::string root = login.substr(0, 1);

  // The remote directory walk.
  Log("Processing " + ToLowerAscii(item.local_directory), LogLevel::kTerse);
  Log("Changing remote directory to: " + login, LogLevel::kVerbose);
  // Returning to the login directory first makes relative server paths start there every time,
  // including after a reconnect.
  if (!client_.ChangeDirectory(login).ok()) return Fail(item, "Can not change to directory " + login);
  const std::string remote = Trim(item.remote_directory);
  // A path beginning with a separator is absolute, so the walk starts from the root instead.
  if (!remote.empty() && (remote[0] == '/' || remote[0] == '\\')) {
    Log("Changing remote directory to: " + root, LogLevel::kVerbose);
    if (!client_.ChangeDirectory(root).ok()) return Fail(item, "Can not change to directory " + root);
  }
  // Only parts followed by a backslash are visited, which is why ServerDirectory adds a final one.
  // For "\www\shop\" the walk changes to the root, then "www", then "shop". Empty parts from a
  // leading or doubled separator are skipped.
  for (size_t start = 0, slash = remote.find('\\'); slash != std::string::npos;
       start = slash + 1, slash = remote.find('\\', start)) {
    const std::string part = remote.substr(start, slash - start);
    if (Trim(part).empty()) continue;
    // A cancel during the walk ends the item as completed; Run notices the request afterwards.
    if (context_.ui.CancelRequested()) return Outcome::kCompleted;
    Log("Changing remote directory to: " + part, LogLevel::kVerbose);
    // Only a directory that is not there is made; any other failure is left
    // for the listing to meet, as it always was.
    if (client_.ChangeDirectory(Trim(part)).system_code() == ftp::kCannotAccessRemote) {
      Log("Directory does not exist, creating and changing to: " + part, LogLevel::kTerse);
      if (!client_.MakeDirectory(Trim(part)).ok()) {
        return Fail(item, "Unable to create remote directory " + ToLowerAscii(part));
      }
      if (!client_.ChangeDirectory(Trim(part)).ok()) {
        return Fail(item, "Unable to change to newly created " + ToLowerAscii(part));
      }
    }
  }

  // Listing.
  std::vector<RemoteFile> remote_files;
  // Nothing on the server has changed yet, so a retry just walks and lists again.
  if (!ListRemoteFiles(item, remote_files)) return Fail(item, "unable to retrieve remote file list");

  // The plan, decided before anything on the server changes.
  const Preferences& p = context_.catalog.preferences();
  PlanSettings settings;
  settings.options.masks = item.masks;
  settings.options.update_changed = item.update_changed;
  settings.options.time_zone_offset_hours = item.time_zone_offset_hours;
  settings.options.tolerance_minutes = item.tolerance_minutes;
  // Listing dates without a year are taken to be in the clock's current year.
  settings.options.current_year = context_.clock.Now().year;
  const bool verbose = context_.log.Shows(LogLevel::kVerbose);
  settings.options.explain = verbose;
  settings.access_rules_file = item.access_rules_file;
  settings.kind = KindOf(item);
  settings.delete_unreferenced = item.delete_unreferenced;
  // An empty server path means the login directory itself, and PlanSync is told so. When it
  // answers with kLoginDirectory, Execute logs that deletion is abandoned.
  settings.login_directory = remote.empty();
  settings.unix_server = ToLowerAscii(p.Text("Server Type")) == "unix";
  settings.script_name = p.Text("Server Script Name");
  std::vector<LocalFile> files;
  files.reserve(local_files.size());
  for (const std::string& path : local_files) {
    LocalFile file{path, 0, {}};
    // A file whose length or time cannot be read keeps length 0 and a default time.
    file.modified = ModifiedTime(*context_.platform.files, path, file.length);
    files.push_back(std::move(file));
  }
  return Execute(item, PlanSync(files, remote_files, settings), verbose);
}

Publisher::Outcome Publisher::Execute(const SessionItem& item, const SyncPlan& plan, bool verbose) {
  // Uploads run in plan order, with cancel checked between files. A cancel returns completed,
  // without deletions or the rights command.
  for (const PlannedUpload& upload : plan.uploads) {
    if (context_.ui.CancelRequested()) return Outcome::kCompleted;
    const UploadDecision& decision = upload.decision;
    for (const std::string& line : decision.log_lines) Log(line, LogLevel::kVerbose);
    if (decision.send) {
      Log("Sending " + ToLowerAscii(upload.local_path) + " as " + decision.remote_name, LogLevel::kVerbose);
      if (!client_.PutFile(decision.remote_name, upload.local_path).ok()) return Fail(item, upload.failure);
      context_.ui.SetProgress(0);
      ++result_.files_transferred;
    } else if (verbose) {
      Log("Skipping " + ToLowerAscii(upload.local_path) + " - " + decision.reason, LogLevel::kVerbose);
    }
    // Keeps the window live after each file, whether it was sent or skipped.
    context_.ui.Yield();
  }

  if (plan.deletion_check != DeletionCheck::kNotChecked) {
    Log("Checking for unreferenced remote files...", LogLevel::kVerbose);
  }
  if (plan.deletion_check == DeletionCheck::kLoginDirectory) {
    Log("Login directory detected, aborting file deletion", LogLevel::kVerbose);
  }
  // Deletions come only after every upload has succeeded, because a failed upload has already
  // returned through Fail.
  for (const PlannedDeletion& deletion : plan.deletions) {
    Log("Deleting unreferenced remote file: " + deletion.remote_name, LogLevel::kVerbose);
    if (!client_.DeleteFile(deletion.remote_name).ok()) return Fail(item, deletion.failure);
    ++result_.files_deleted;
  }

  // The rights command, when planned, is sent last, once all files are in place.
  if (plan.rights) {
    if (!client_.SendCommand(plan.rights->command).ok()) return Fail(item, plan.rights->failure);
  }
  return Outcome::kCompleted;
}

std::string PublishedCatalogAddress(const Preferences& p) {
  // With ordering on, the catalog is reached through its script: "shop/cgi" and "catalog.cgi" give
  // "shop/cgi/catalog.cgi". Otherwise it is the HTML address followed by the file name part of
  // "HTML File".
  if (p.Bool("order enabled")) {
    return WithTrailingSlash(Trim(p.Text("Server URL To Catalog CGI"))) + p.Text("Server Script Name");
  }
  return WithTrailingSlash(Trim(p.Text("server url to html"))) + FileNamePart(p.Text("html file"));
}

}  // namespace wareloom
