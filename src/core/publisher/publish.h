// The publish run: the generated catalog tree sent to the merchant's web
// server by FTP, one connection per session item (the catalog pages, images,
// items, carts, admin and the CGI directory, the last possibly twice), each
// remote directory brought in line with its local one, with retries, skips, a
// count of what was sent and deleted, and every step in the activity log.
#ifndef WARELOOM_CORE_PUBLISHER_PUBLISH_H_
#define WARELOOM_CORE_PUBLISHER_PUBLISH_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/platform/clock.h"
#include "core/platform/ftp.h"
#include "core/platform/platform.h"
#include "core/publisher/listing.h"
#include "core/ui/log.h"
#include "core/ui/ui.h"

namespace wareloom {

struct SyncPlan;

struct SessionItem {
  int number = 1;                // 1 to 7
  std::string local_directory;   // with a final "/"; empty when "HTML File" names no directory
  std::string remote_directory;  // backslashes, with a final one when not empty
  std::string host, login, password;
  std::vector<std::string> masks;  // exclusion masks
  bool update_changed = true;
  bool delete_unreferenced = false;
  // Carts and admin: the generator leaves nothing in them but their access
  // rules, they chiefly make the remote directories. Every other item stands
  // for files to publish.
  bool may_be_empty = false;
  // Carts and admin: the hidden file of access rules that keeps the web out
  // of them; it is sent although hidden files are not and the masks exclude it.
  std::string access_rules_file;
  int port = 21;
  int timeout_seconds = 60;
  int time_zone_offset_hours = 0;
  int tolerance_minutes = 0;
  int retry_limit = 3;
  int retry_wait_seconds = 10;
  std::string name;  // what the retry and skip lines call the item
};

// The seven items from the Preferences record. Remote paths are accepted with
// "/" as well as with the backslash the catalog stores.
std::vector<SessionItem> BuildSessionItems(SecretStore& secrets, const Preferences& preferences);

struct PublishResult {
  int files_transferred = 0;
  int files_deleted = 0;
  std::vector<std::string> errors;
  bool cancelled = false;
};

struct PublishContext {
  Catalog& catalog;
  ActivityLog& log;
  Ui& ui;
  Clock& clock;
  const Platform& platform;
  std::string program_directory;
  bool autorun = false;
  // Replaces the ten seconds between attempts; tests shorten it, the program never sets it.
  int retry_wait_override = -1;
  // The publish window's list: every log line of the run goes there too.
  std::function<void(const std::string&)> echo = {};
  // The client the run talks to the server through, owned by the caller. Left
  // empty, the run makes a libcurl client of its own; tests hand in one that
  // fails on purpose.
  FtpClient* ftp_client = nullptr;
};

class Publisher {
 public:
  explicit Publisher(PublishContext context);
  // Takes its hooks off the client, which may outlive the run.
  ~Publisher();
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;

  // The publish window's start: chooses the last item (3 without ordering, 6,
  // or 7 for a separate secure CGI directory) and runs items 1 to it.
  PublishResult RunAll();

  // `PublishRun` for items `first` to `last`.
  PublishResult Run(int first, int last);

 private:
  enum class Outcome { kCompleted, kRetry, kSkipped };
  Outcome Synchronise(const SessionItem& item, const std::vector<std::string>& local_files);
  // Carries out the plan on the open connection; the first step the server
  // refuses ends it with that step's failure.
  Outcome Execute(const SessionItem& item, const SyncPlan& plan, bool verbose);
  // The files of the item's local directory; nothing, after logging and
  // recording the skip, when the item has no local directory to publish.
  std::optional<std::vector<std::string>> LocalFilesToPublish(const SessionItem& item);
  bool ListRemoteFiles(const SessionItem& item, std::vector<RemoteFile>& files);
  // Ends the connection after a failure during the synchronisation, then
  // retries or skips the item.
  Outcome Fail(const SessionItem& item, const std::string& failure);
  // Where an item failed; the line about the wait before the retry differs.
  enum class FailedWhile { kConnecting, kSynchronising };
  // Records and logs `failure` with what happens next: while the item has
  // retries left, waits and returns kRetry; otherwise returns kSkipped, and the
  // next item starts with all its retries.
  Outcome RetryOrSkip(const SessionItem& item, const std::string& failure, FailedWhile stage);
  void Log(const std::string& text, LogLevel level) { context_.log.WriteLog(text, level); }
  void Record(const std::string& text) { result_.errors.push_back(text); }
  int RetryWait(const SessionItem& item) const;

  PublishContext context_;
  std::unique_ptr<FtpClient> own_client_;  // when the context gives none
  FtpClient& client_;
  PublishResult result_;
  int retries_used_ = 0;
};

// The address the completion dialog offers: the order script's when ordering is
// on, else the storefront page's on the web server.
std::string PublishedCatalogAddress(const Preferences& preferences);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PUBLISHER_PUBLISH_H_
