/*
 * Runs the publisher end to end against a local test FTP server whose root is a work directory,
 * then checks the server's files, the FTP commands it received, the day's activity log and the
 * PublishResult. The fixture builds a catalog whose preferences point at a freshly generated local
 * site. Publish sets the server address before each RunAll, so a test may publish several times
 * against one server and compare the runs. Server modes such as refuse-login or drop-upload make
 * the server misbehave, while wrapper clients around the real client fail chosen calls or record
 * listing statuses. Further tests cover the completion dialog address, the password lookup and the
 * publish command's password check.
 */
#include "core/publisher/publish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/base/text.h"
#include "core/commands/publish_command.h"
#include "core/generator/order_scripts.h"
#include "core/platform/files.h"
#include "core/platform/ftp.h"
#include "core/preferences/settings.h"
#include "core/publisher/client_errors.h"
#include "tests/support/disk.h"
#include "tests/support/ftp_server.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/mock_clock.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;
namespace fs = std::filesystem;

class PublishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Verbose logging lets Logged find the directory creation and skip lines; the first test later
    // lowers it to check what the log file leaves out.
    settings_.logging_level = "Verbose";
    // The catalog, site and server directories all live under the fixture's work area, and
    // MakeSite must run before the preferences name site_ + index.htm as the HTML File.
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    site_ = program_.work("site/");
    root_ = program_.work("server/");
    MakeSite(site_);
    // The remote paths are stored with backslashes, as the catalog keeps them. Ordering is off
    // here, so cgi-bin is not published unless a test turns Order Enabled on. Tolerance and Update
    // Changed govern the skip of unchanged files that the first test relies on.
    catalog_->preferences().Set({{"Preferences Set", Value(true)},
                                 {"Store Name", Value("Kite & Co")},
                                 {"HTML File", Value(site_ + "index.htm")},
                                 {"Publish Login Name", Value("shop")},
                                 {"Publish Password", Value("secret")},
                                 {"Publish Path To Catalog HTML", Value("\\www\\shop\\")},
                                 {"Server Path To Catalog CGI", Value("\\cgi-bin\\")},
                                 {"Server Type", Value("UNIX")},
                                 {"Server Script Name", Value("wareloom.cgi")},
                                 {"Publish Tolerance", Value(5)},
                                 {"Publish Update Changed", Value(true)}});
  }

  // A generated catalog tree with ordering: pages, an image, an item page, the
  // order scripts and the empty carts and admin directories.
  static void MakeSite(const std::string& site) {
    // Each path is written as "content of " plus its own relative path, which the tests compare
    // against on the server.
    for (const char* file : {"index.htm", "cat1.htm", "images/item1.jpg", "items/item1.htm", "cgi-bin/wareloom.cgi",
                             "cgi-bin/wareloom.setup"}) {
      // The parent directory is made first, e.g. site + images/ for images/item1.jpg.
      Disk().MakeDirectories(fs::path(site + file).parent_path().string());
      Disk().WriteFileAtomically(site + file, std::string("content of ") + file);
    }
    // carts and admin get no files, so publishing them exercises directories with nothing to send.
    Disk().MakeDirectories(site + "carts");
    Disk().MakeDirectories(site + "admin");
  }

  // Every file and directory under `root`, relative to it, sorted.
  static std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> entries;
    // Directories get a trailing "/", so expected lists can tell them from files; the sort removes
    // any dependence on iteration order.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      entries.push_back(entry.path().lexically_relative(root).string() + (entry.is_directory() ? "/" : ""));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // Through `client` when one is given, as the program does otherwise.
  PublishResult Publish(testing::FtpServer& server, FtpClient* client = nullptr) {
    // Each test makes its own server, so the address is set on every call rather than in SetUp.
    catalog_->preferences().Set("Publish Remote Server", Value(server.address()));
    PublishContext context{*catalog_, log_, ui_, clock_, platform_.platform(), program_.program_directory(), true, 0};
    // With nullptr the publisher uses its own client; a wrapper passed here sees every call the
    // run makes.
    context.ftp_client = client;
    Publisher publisher(std::move(context));
    return publisher.RunAll();
  }

  // A log file not yet written reads as empty.
  std::string LogText() { return Disk().ReadFile(log_.today_file()).value_or(""); }
  bool Logged(const std::string& line, size_t from = 0) {
    // Matching " - " before and CRLF after means only a whole message counts, not a fragment of a
    // longer one; from skips text logged before an offset.
    return LogText().find(" - " + line + "\r\n", from) != std::string::npos;
  }

  testing::TestPlatform platform_;
  // Binds to the secret store inside platform_, which is declared first and so already built.
  testing::MemorySecretStore& secrets_ = platform_.secrets();
  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  std::string site_, root_;
  Settings settings_;
  // A fixed clock gives every run the same log file and the same current date.
  testing::MockClock clock_{LocalDateTime{2026, 12, 12, 9, 0, 0, 0}};
  testing::ScriptedUi ui_;
  // Declared last because it reads program_, settings_, clock_ and ui_; a later change to
  // settings_.logging_level is expected to reach it, as the first test's errors-only check shows.
  ActivityLog log_{Disk(), program_.program_directory() + "catlogs/", settings_.logging_level, clock_, ui_};
};

TEST_F(PublishTest, PublishesThenSendsOnlyWhatChanged) {
  // The server keeps its files and command history across the three publishes below.
  testing::FtpServer server(root_);
  PublishResult result = Publish(server);
  EXPECT_TRUE(result.errors.empty()) << LogText();
  EXPECT_EQ(result.files_transferred, 4);  // items 1 to 3: ordering is off
  for (const char* file :
       {"www/shop/index.htm", "www/shop/cat1.htm", "www/shop/images/item1.jpg", "www/shop/items/item1.htm"}) {
    EXPECT_EQ(Disk().ReadFile(root_ + file),
              std::string("content of ") + fs::path(file).lexically_relative("www/shop").string())
        << file;
  }
  EXPECT_FALSE(fs::exists(root_ + "cgi-bin"));
  EXPECT_TRUE(Logged("Directory does not exist, creating and changing to: www"));
  EXPECT_TRUE(Logged("4 files transferred"));
  EXPECT_TRUE(Logged("No errors detected"));

  // Nothing changed: one listing per directory, no transfer.
  const size_t before = server.Commands().size();
  ASSERT_GT(before, 0u);
  result = Publish(server);
  EXPECT_EQ(result.files_transferred, 0);
  EXPECT_TRUE(Logged("No files transferred"));
  for (size_t i = before; i < server.Commands().size(); ++i) {
    EXPECT_FALSE(server.Commands()[i].starts_with("STOR")) << server.Commands()[i];
  }

  // One changed file is all that goes.
  Disk().WriteFileAtomically(site_ + "cat1.htm", "new content of cat1.htm, longer");
  result = Publish(server);
  EXPECT_EQ(result.files_transferred, 1);
  EXPECT_EQ(Disk().ReadFile(root_ + "www/shop/cat1.htm"), "new content of cat1.htm, longer");

  // The publish window's list shows every decision even when the log file
  // takes errors only.
  settings_.logging_level = "Errors Only";
  // The echo receives every line the log is given, regardless of the level the file keeps.
  LogEchoList list;
  log_.set_echo([&list](const std::string& line) { list.Add(line); });
  const size_t logged_before = LogText().size();
  Publish(server);
  log_.set_echo(nullptr);
  // cat1.htm is now unchanged since the previous publish, so it is skipped, and the line names it
  // with the site path lowercased.
  const std::string skipped = "Skipping " + ToLowerAscii(site_) + "cat1.htm - File date and times within tolerance";
  EXPECT_NE(std::find(list.lines().begin(), list.lines().end(), skipped), list.lines().end());
  // Searching from logged_before ignores the skip lines the earlier verbose runs wrote.
  EXPECT_EQ(LogText().find("Skipping ", logged_before), std::string::npos);
}

TEST_F(PublishTest, DeletesUnreferencedFilesAndSetsPermissionsWithOrdering) {
  catalog_->preferences().Set({{"Publish Delete Unreferenced", Value(true)}, {"Order Enabled", Value(true)}});
  // Server files are made before the server starts: old.htm is not part of the site, and the
  // cgi-bin holds one foreign file and one stale script file.
  Disk().MakeDirectories(root_ + "www/shop");
  Disk().MakeDirectories(root_ + "cgi-bin");
  Disk().WriteFileAtomically(root_ + "www/shop/old.htm", "stale");
  Disk().WriteFileAtomically(root_ + "cgi-bin/readme.txt", "not ours");
  Disk().WriteFileAtomically(root_ + "cgi-bin/wareloom.old", "stale script");
  testing::FtpServer server(root_);
  const PublishResult result = Publish(server);
  EXPECT_TRUE(result.errors.empty()) << LogText();
  EXPECT_FALSE(fs::exists(root_ + "www/shop/old.htm"));
  // readme.txt survives while wareloom.old is removed, so files_deleted is 2, old.htm included.
  EXPECT_TRUE(fs::exists(root_ + "cgi-bin/readme.txt"));
  EXPECT_FALSE(fs::exists(root_ + "cgi-bin/wareloom.old"));
  EXPECT_EQ(result.files_deleted, 2);
  EXPECT_TRUE(fs::is_directory(root_ + "www/shop/carts"));
  EXPECT_TRUE(fs::is_directory(root_ + "www/shop/admin"));
  EXPECT_TRUE(fs::exists(root_ + "cgi-bin/wareloom.cgi"));
  const auto commands = server.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "site chmod 755 wareloom.cgi"), commands.end());
  // The mode is set on "." from inside each directory, once for carts and once for admin; no
  // directory is opened up to 777.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "site chmod 1733 ."), 2);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "site chmod 777 ."), 0);
  // The web server, another user on a shared host, may create carts and order
  // records but no other account may list or remove them; the script runs.
  const struct {
    const char* path;
    fs::perms mode;
  } modes[] = {
      {"www/shop/carts", fs::perms(01733)},
      {"www/shop/admin", fs::perms(01733)},
      {"cgi-bin/wareloom.cgi", fs::perms(0755)},
  };
  for (const auto& m : modes) {
    // Masking drops file type bits, so 01733 compares the sticky bit and the permission bits only.
    EXPECT_EQ(fs::status(root_ + m.path).permissions() & fs::perms::mask, m.mode) << m.path;
  }
  EXPECT_TRUE(Logged("Deleting unreferenced remote file: old.htm"));
}

// Carts and admin hold nothing to publish but the access rules that keep the
// web out of them: those reach the server, other hidden files do not, and the
// customers' carts there stay.
TEST_F(PublishTest, TheOrderDirectoriesAccessRulesReachTheServer) {
  catalog_->preferences().Set({{"Order Enabled", Value(true)}, {"Publish Delete Unreferenced", Value(true)}});
  // Writes the access rules into both order directories; their text must reach the server
  // unchanged.
  for (const char* directory : {"carts/", "admin/"}) DenyWebAccess(Disk(), site_ + directory);
  Disk().WriteFileAtomically(site_ + "carts/.notes", "private");
  Disk().WriteFileAtomically(site_ + "items/.htaccess", "Options +Indexes\n");
  Disk().MakeDirectories(root_ + "www/shop/carts");
  // A customer's cart already on the server, which deletion of unreferenced files must leave in
  // place.
  Disk().WriteFileAtomically(root_ + "www/shop/carts/5f0e.cart", "a customer's cart");
  testing::FtpServer server(root_);
  PublishResult result = Publish(server);
  EXPECT_TRUE(result.errors.empty()) << LogText();
  // With ordering on: four site files, the two .htaccess files and the two cgi-bin scripts.
  EXPECT_EQ(result.files_transferred, 8);  // pages, image, item page, two access rules, two scripts
  for (const char* directory : {"carts/", "admin/"}) {
    EXPECT_EQ(Disk().ReadFile(root_ + "www/shop/" + directory + ".htaccess"), std::string(AccessDeniedRules()))
        << directory;
  }
  // Only the access rules of carts and admin go: .notes in carts and the .htaccess in items stay
  // local.
  EXPECT_FALSE(fs::exists(root_ + "www/shop/carts/.notes"));
  EXPECT_FALSE(fs::exists(root_ + "www/shop/items/.htaccess"));
  EXPECT_EQ(Disk().ReadFile(root_ + "www/shop/carts/5f0e.cart"), "a customer's cart");
  const auto commands = server.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "site chmod 1733 ."), 2);

  // Unchanged, nothing goes again.
  result = Publish(server);
  EXPECT_TRUE(result.errors.empty()) << LogText();
  EXPECT_EQ(result.files_transferred, 0);
}

TEST_F(PublishTest, ABlankRemotePathWorksInTheLoginDirectory) {
  // A blank path means the login directory itself, where deletion is refused even though it is
  // enabled.
  catalog_->preferences().Set(
      {{"Publish Path To Catalog HTML", Value("")}, {"Publish Delete Unreferenced", Value(true)}});
  Disk().MakeDirectories(root_);
  // A file of the account's own in the login directory, which must survive.
  Disk().WriteFileAtomically(root_ + "keep.txt", "mine");
  testing::FtpServer server(root_);
  const PublishResult result = Publish(server);
  EXPECT_TRUE(result.errors.empty()) << LogText();
  EXPECT_TRUE(fs::exists(root_ + "index.htm"));
  EXPECT_TRUE(fs::exists(root_ + "images/item1.jpg"));
  EXPECT_TRUE(fs::exists(root_ + "keep.txt"));
  EXPECT_TRUE(Logged("Login directory detected, aborting file deletion"));
}

TEST_F(PublishTest, RefusedLoginsAreRetriedThenSkipped) {
  // The server refuses every login, so no item ever connects.
  testing::FtpServer server(root_, "refuse-login");
  const PublishResult result = Publish(server);
  // Three items, each tried once and retried while retries are left; the lines
  // say which item.
  std::vector<std::string> expected;
  // Ordering is off, so there are three items; each gives three retry lines and one skip line, 12
  // errors in all.
  for (const char* item : {"catalog pages", "images", "items"}) {
    const std::string text = "cannot login to remote server please check login name and password: ";
    for (int i = 0; i < 3; ++i) expected.push_back(text + "Retrying " + item + " in 0 seconds.");
    expected.push_back(text + "Skipping " + item + " and trying next session item");
  }
  EXPECT_EQ(result.errors, expected);
  EXPECT_TRUE(Logged("12 Errors occurred, details follow:"));
  EXPECT_EQ(result.files_transferred, 0);
}

TEST_F(PublishTest, DosListingsAreReadForTheComparison) {
  // The server lists in DOS form; no transfer on the second run shows those listings were read and
  // compared.
  testing::FtpServer server(root_, "dos");
  ASSERT_TRUE(Publish(server).errors.empty()) << LogText();
  const PublishResult again = Publish(server);
  EXPECT_TRUE(again.errors.empty()) << LogText();
  EXPECT_EQ(again.files_transferred, 0);
}

TEST_F(PublishTest, AFailedUploadIsRetriedAndTheItemSkipped) {
  // An extra page the drop-upload server never stores.
  Disk().WriteFileAtomically(site_ + "drop.htm", "never arrives");
  testing::FtpServer server(root_, "drop-upload");
  const PublishResult result = Publish(server);
  // Three retries and one skip for the item holding drop.htm give four upload errors.
  EXPECT_EQ(std::count_if(result.errors.begin(), result.errors.end(),
                          [](const std::string& e) { return e.starts_with("Can not upload file "); }),
            4);
  EXPECT_TRUE(fs::exists(root_ + "www/shop/images/item1.jpg"));  // the next items still went
  // The dropped page never reaches the server.
  EXPECT_FALSE(fs::exists(root_ + "www/shop/drop.htm"));
}

// The program's client, except that connecting or sending one file fails with
// a chosen code before anything reaches the server: connecting the first
// `times` times, sending the file named `file` every time.
class FailingClient : public FtpClientWrapper {
 public:
  FailingClient(FtpClient* target, int code, int times, std::string file)
      : FtpClientWrapper(target), code_(code), connections_to_fail_(times), file_(std::move(file)) {}

  // Fails the first times connection attempts, then passes every later one through to the wrapped
  // client.
  Status Connect() override {
    if (connections_to_fail_ > 0) {
      --connections_to_fail_;
      return ftp::ClientStatus(code_, "127.0.0.1");  // and the client it wraps stays unconnected
    }
    return FtpClientWrapper::Connect();
  }
  Status PutFile(const std::string& remote_name, const std::string& local_path) override {
    // Fails this file on every attempt; an empty file_ matches only an empty remote name.
    if (remote_name == file_) return ftp::ClientStatus(code_, remote_name);
    return FtpClientWrapper::PutFile(remote_name, local_path);
  }

 private:
  int code_;
  int connections_to_fail_;
  std::string file_;
};

// Failures a real server hardly gives on demand end, for the item they hit, in
// the same retries and skip as any other; the next items still go.
TEST_F(PublishTest, FailuresOfTheClientAreRetriedThenTheItemSkipped) {
  const struct {
    const char* label;
    int code;
    int failed_connections;
    std::string failed_upload;
    std::string failure;  // what the retry and skip lines start with
    std::string waiting;  // the last waiting line
  } cases[] = {
      {"connecting times out", ftp::kTimedOut, 4, "", "timeout waiting for socket",
       "Waiting 0 seconds before another attempt"},
      {"the server's disk is full", ftp::kInsufficientStorage, 0, "cat1.htm",
       "Can not upload file " + site_ + "cat1.htm as cat1.htm", "Waiting 0 seconds for recovery attempt 3 of 3"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The wrapped client is the real one, so everything that is not failed by the wrapper reaches
    // the server.
    CurlFtpClient curl;
    FailingClient client(&curl, c.code, c.failed_connections, c.failed_upload);
    // A fresh server root per case, so files from the previous case cannot satisfy the checks.
    const std::string root = program_.work("server" + std::to_string(n++) + "/");
    testing::FtpServer server(root);
    const size_t log_from = LogText().size();
    const PublishResult result = Publish(server, &client);

    // Both failures end the same way: three retries and one skip, for catalog pages only.
    std::vector<std::string> expected(3, c.failure + ": Retrying catalog pages in 0 seconds.");
    expected.push_back(c.failure + ": Skipping catalog pages and trying next session item");
    EXPECT_EQ(result.errors, expected);
    // The two failures log different waiting lines: a failed connection waits before another
    // attempt, and a failed upload counts its recovery attempts.
    EXPECT_TRUE(Logged(c.waiting, log_from));
    EXPECT_FALSE(fs::exists(root + "www/shop/cat1.htm"));
    EXPECT_TRUE(fs::exists(root + "www/shop/images/item1.jpg"));
    EXPECT_TRUE(fs::exists(root + "www/shop/items/item1.htm"));
  }
}

// What the real client reports for each kind of refusal a server gives.
TEST_F(PublishTest, TheClientReportsEachRefusalAsAStatus) {
  struct Case {
    const char* label;
    const char* mode;
    std::function<Status(CurlFtpClient&)> operation;
    StatusCode code;
    int number;
    std::string context;
  };
  const Case cases[] = {
      {"login refused", "refuse-login", [](CurlFtpClient& client) { return client.Connect(); },
       StatusCode::kLoginRefused, ftp::kLoginRefused, "127.0.0.1"},
      {"deletion refused", "refuse-delete", [](CurlFtpClient& client) { return client.DeleteFile("old.htm"); },
       StatusCode::kRemoteRefused, ftp::kCannotAccessRemote, "old.htm"},
      {"missing directory", "normal", [](CurlFtpClient& client) { return client.ChangeDirectory("/missing"); },
       StatusCode::kRemoteRefused, ftp::kCannotAccessRemote, "/missing"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string root = program_.work("refusing" + std::to_string(n++) + "/");
    Disk().MakeDirectories(root);
    // Each case gets its own root holding old.htm, for the deletion case to refuse.
    Disk().WriteFileAtomically(root + "old.htm", "stale");
    testing::FtpServer server(root, c.mode);
    CurlFtpClient client;
    client.Configure("127.0.0.1", server.port(), "shop", "secret", 10);
    // Every operation but the login itself needs a connected client first.
    if (std::string(c.mode) != "refuse-login") {
      ASSERT_TRUE(client.Connect().ok());
    }
    const Status status = c.operation(client);
    // Each refusal is checked three ways: the status code, the client's own number and the context
    // naming the host or path.
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.system_code(), c.number);
    EXPECT_EQ(status.context(), c.context);
  }
}

// Keeps the Status of every listing the client it wraps returned.
class ListingRecorder : public FtpClientWrapper {
 public:
  using FtpClientWrapper::FtpClientWrapper;
  Result<std::vector<std::string>> List() override {
    Result<std::vector<std::string>> listed = FtpClientWrapper::List();
    // Every status is kept, failed or not, in call order.
    statuses.push_back(listed.status());
    return listed;
  }
  std::vector<Status> statuses;
};

// The failure the server caused reaches the user's report with the client's
// number and text, as the client gave them.
TEST_F(PublishTest, ARefusedListingReachesTheReportUnchanged) {
  testing::FtpServer server(root_, "refuse-list");
  CurlFtpClient curl;
  ListingRecorder client(&curl);
  const PublishResult result = Publish(server, &client);
  ASSERT_FALSE(client.statuses.empty());
  // The first listing is the refused one, the catalog pages listing.
  const Status& refused = client.statuses.front();
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(IsTransferFailure(refused));
  // The report is built from the client's own number and text, e.g. "Error getting remote file
  // information: <number> : <text> for catalog pages".
  const std::string expected = "Error getting remote file information: " + std::to_string(refused.system_code()) +
                               " : " + std::string(ClientErrorText(refused)) + " for catalog pages";
  ASSERT_FALSE(result.errors.empty());
  // starts_with, since the error may continue past the item name.
  EXPECT_TRUE(result.errors.front().starts_with(expected)) << result.errors.front() << "\n" << expected;
  EXPECT_TRUE(Logged("unable to retrieve remote file list: Retrying catalog pages in 0 seconds."));
}

TEST_F(PublishTest, RefusedDeletionsAndDirectoriesEndInSkips) {
  catalog_->preferences().Set("Publish Delete Unreferenced", Value(true));
  Disk().MakeDirectories(root_ + "www/shop");
  Disk().WriteFileAtomically(root_ + "www/shop/old.htm", "stale");
  {
    testing::FtpServer server(root_, "refuse-delete");
    const PublishResult result = Publish(server);
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(),
                         "Can not delete file old.htm: Retrying catalog pages in 0 seconds."),
              3);
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(),
                         "Can not delete file old.htm: Skipping catalog pages and trying next session item"),
              1);
    EXPECT_TRUE(fs::exists(root_ + "www/shop/old.htm"));
    EXPECT_TRUE(fs::exists(root_ + "www/shop/images/item1.jpg"));  // the next items went on
  }
  // The server creates this directory but refuses to enter it.
  catalog_->preferences().Set("Publish Path To Catalog HTML", Value("\\forbidden\\"));
  testing::FtpServer server(root_, "refuse-cwd");
  const PublishResult result = Publish(server);
  // Made, but not to be entered; afterwards it exists, so making it fails. Each item is skipped in the end.
  ASSERT_FALSE(result.errors.empty());
  // The first attempt makes the directory and then cannot enter it; every later attempt finds it
  // existing, so making it fails and each item is skipped.
  EXPECT_EQ(result.errors.front(), "Unable to change to newly created forbidden: Retrying catalog pages in 0 seconds.");
  for (const char* item : {"catalog pages", "images", "items"}) {
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(),
                         "Unable to create remote directory forbidden: Skipping " + std::string(item) +
                             " and trying next session item"),
              1)
        << item;
  }
  EXPECT_TRUE(Logged("Directory does not exist, creating and changing to: forbidden"));
}

// A local directory that is missing or holds nothing to publish looks exactly
// like a site whose files were all removed; the live copies must survive it.
TEST_F(PublishTest, AMissingOrEmptyLocalDirectoryIsSkippedAndDeletesNothing) {
  using Change = std::function<void(const std::string& site)>;
  const auto remove = [](std::vector<std::string> paths) -> Change {
    // The paths are copied into the change, so it outlives the vector given to remove.
    return [paths](const std::string& site) {
      for (const std::string& path : paths) fs::remove_all(site + path);
    };
  };
  // Leaves items holding only a hidden file, which counts as nothing to publish.
  const Change hidden_only = [](const std::string& site) {
    fs::remove(site + "items/item1.htm");
    Disk().WriteFileAtomically(site + "items/.htaccess", "deny from all");
  };
  // `change` acts on the site after the first publish; `html_file` (relative to
  // the site, "" for index.htm) then moves the catalog; `shown` are the paths
  // the log lines name, relative to the site.
  const struct {
    const char* label;
    bool ordering, deletes;
    Change change;
    std::string html_file;
    std::vector<std::string> skipped, shown;
  } cases[] = {
      {"images missing, deleting", false, true, remove({"images"}), "", {"images"}, {"images/"}},
      {"images missing, not deleting", false, false, remove({"images"}), "", {"images"}, {"images/"}},
      {"items empty, deleting", false, true, remove({"items/item1.htm"}), "", {"items"}, {"items/"}},
      {"items holding only a hidden file", false, true, hidden_only, "", {"items"}, {"items/"}},
      {"pages gone, not deleting", false, false, remove({"index.htm", "cat1.htm"}), "", {"catalog pages"}, {""}},
      {"HTML File in a directory that does not exist",
       false,
       true,
       nullptr,
       "gone/index.htm",
       {"catalog pages", "images", "items"},
       {"gone/", "gone/images/", "gone/items/"}},
      {"cgi-bin missing, ordering", true, false, remove({"cgi-bin"}), "", {"cgi-bin"}, {"cgi-bin/"}},
      {"cgi-bin empty, ordering, deleting",
       true,
       true,
       remove({"cgi-bin/wareloom.cgi", "cgi-bin/wareloom.setup"}),
       "",
       {"cgi-bin"},
       {"cgi-bin/"}},
      {"carts missing, ordering", true, true, remove({"carts"}), "", {"carts"}, {"carts/"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // n names the site and the root of one case and advances only after both are made.
    const std::string site = program_.work("site" + std::to_string(n) + "/");
    const std::string root = program_.work("server" + std::to_string(n++) + "/");
    MakeSite(site);
    catalog_->preferences().Set({{"HTML File", Value(site + "index.htm")},
                                 {"Order Enabled", Value(c.ordering)},
                                 {"Publish Delete Unreferenced", Value(c.deletes)}});
    testing::FtpServer server(root);
    // The first publish must succeed, so the tree it leaves is the baseline the second one must
    // not change.
    ASSERT_TRUE(Publish(server).errors.empty()) << LogText();
    const std::vector<std::string> published = Tree(root);

    if (c.change) c.change(site);
    if (!c.html_file.empty()) catalog_->preferences().Set("HTML File", Value(site + c.html_file));
    const size_t log_from = LogText().size();
    const size_t commands_from = server.Commands().size();
    const PublishResult result = Publish(server);

    // The server tree is unchanged after the second publish, and no DELE was sent during it.
    EXPECT_EQ(Tree(root), published);
    const auto commands = server.Commands();
    for (size_t i = commands_from; i < commands.size(); ++i) EXPECT_FALSE(commands[i].starts_with("DELE"));
    std::vector<std::string> expected;
    for (const std::string& item : c.skipped) {
      expected.push_back("File does not exist on local system: Skipping " + item + " and trying next session item");
    }
    EXPECT_EQ(result.errors, expected);
    for (const std::string& path : c.shown) {
      // Log lines name the missing paths lowercased; an empty path names the site directory
      // itself.
      EXPECT_TRUE(Logged(
          ToLowerAscii(site + path) + " does not exist on local system, skipping and proceding to next session item",
          log_from))
          << path;
    }
    // The error count in the summary matches the skips expected for this case.
    EXPECT_TRUE(Logged(std::to_string(expected.size()) + " Errors occurred, details follow:", log_from));
    EXPECT_TRUE(Logged("No files deleted", log_from));
  }
}

TEST_F(PublishTest, ABareHtmlFileNameConnectsNowhereAndDeletesNothing) {
  catalog_->preferences().Set("Publish Delete Unreferenced", Value(true));
  testing::FtpServer server(root_);
  ASSERT_TRUE(Publish(server).errors.empty()) << LogText();
  const std::vector<std::string> published = Tree(root_);
  const size_t commands_from = server.Commands().size();

  // A name without a directory places the catalog nowhere on the local disk.
  catalog_->preferences().Set("HTML File", Value("index.htm"));
  const PublishResult result = Publish(server);
  EXPECT_EQ(Tree(root_), published);
  // No command at all reached the server, not even a login.
  EXPECT_EQ(server.Commands().size(), commands_from);  // not even a login
  const std::vector<std::string> expected = {
      "File does not exist on local system: Skipping catalog pages and trying next session item",
      "File does not exist on local system: Skipping images and trying next session item",
      "File does not exist on local system: Skipping items and trying next session item"};
  EXPECT_EQ(result.errors, expected);
  // With no local directory to name, the log line names the catalog pages item instead.
  EXPECT_TRUE(Logged("catalog pages does not exist on local system, skipping and proceding to next session item"));
  EXPECT_TRUE(Logged("3 Errors occurred, details follow:"));
}

// People and other tools write server paths with "/", with or without the
// final separator; the catalog stores backslashes. All reach the same place.
TEST_F(PublishTest, RemotePathsLandAlikeWhicheverSeparatorTheyUse) {
  const struct {
    const char* html;
    const char* cgi;
  } cases[] = {
      {"\\www\\shop\\", "\\cgi-bin\\"}, {"/www/shop/", "/cgi-bin/"},     {"/www/shop", "/cgi-bin"},
      {"\\www\\shop", "\\cgi-bin"},     {" /www\\shop/ ", "/cgi-bin\\"},
  };
  const std::vector<std::string> expected = {"cgi-bin/",
                                             "cgi-bin/wareloom.cgi",
                                             "cgi-bin/wareloom.setup",
                                             "www/",
                                             "www/shop/",
                                             "www/shop/admin/",
                                             "www/shop/carts/",
                                             "www/shop/cat1.htm",
                                             "www/shop/images/",
                                             "www/shop/images/item1.jpg",
                                             "www/shop/index.htm",
                                             "www/shop/items/",
                                             "www/shop/items/item1.htm"};
  // The secure CGI path in the stored form: the same directory as every case's
  // CGI path, so the scripts go once.
  catalog_->preferences().Set({{"Order Enabled", Value(true)},
                               {"Server URL To Secure CGI", Value("https://kites.example/cgi-bin")},
                               {"Server Path To Secure CGI", Value("\\cgi-bin\\")}});
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.html) + " " + c.cgi);
    catalog_->preferences().Set(
        {{"Publish Path To Catalog HTML", Value(c.html)}, {"Server Path To Catalog CGI", Value(c.cgi)}});
    const std::string root = program_.work("server" + std::to_string(n++) + "/");
    testing::FtpServer server(root);
    const size_t log_from = LogText().size();
    const PublishResult result = Publish(server);
    EXPECT_TRUE(result.errors.empty()) << LogText().substr(log_from);
    // Ordering is on, so carts, admin and cgi-bin appear alongside the site files.
    EXPECT_EQ(Tree(root), expected);
    EXPECT_TRUE(Logged("Secure CGI directory and non-secure CGI directory are identical.", log_from));
    const auto commands = server.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "STOR wareloom.cgi"), 1);
  }
}

TEST_F(PublishTest, CompletionDialogAddressAndWhenItShows) {
  catalog_->preferences().Set({{"Server URL To HTML", Value(" http://kites.example/shop ")},
                               {"Server URL To Catalog CGI", Value("https://kites.example/cgi-bin")},
                               {"Server Script Name", Value("wareloom.cgi")}});
  // The URL is trimmed, and a "/" and index.htm are added to it.
  EXPECT_EQ(PublishedCatalogAddress(catalog_->preferences()), "http://kites.example/shop/index.htm");
  catalog_->preferences().Set("Order Enabled", Value(true));
  // With ordering on, the address becomes the catalog CGI URL followed by the script name.
  EXPECT_EQ(PublishedCatalogAddress(catalog_->preferences()), "https://kites.example/cgi-bin/wareloom.cgi");

  PublishResult result;
  // Errors alone do not hide the dialog; an autorun, a cancelled run or publish_remind being off
  // each do.
  result.errors = {"an error does not keep the dialog away"};
  EXPECT_TRUE(ShowsPublishCompletion(false, result, settings_));
  EXPECT_FALSE(ShowsPublishCompletion(true, result, settings_));  // autorun
  result.cancelled = true;
  EXPECT_FALSE(ShowsPublishCompletion(false, result, settings_));
  result.cancelled = false;
  settings_.publish_remind = false;
  EXPECT_FALSE(ShowsPublishCompletion(false, result, settings_));
}

TEST_F(PublishTest, LogsInWithTheStoredPasswordAndOlderCatalogsWithTheirOwn) {
  const struct {
    const char* name;
    std::string in_catalog;
    std::optional<std::string> stored;  // for "shop" on the server
    std::string used;
  } cases[] = {
      {"stored", "", "secret", "secret"},
      {"older catalog", "secret", std::nullopt, "secret"},
      // Only a save no store took leaves a password in the catalog: it is the newer one.
      {"the catalog's first", "secret", "old secret", "secret"},
      {"trimmed, as the catalog's always was", "", " secret ", "secret"},
      {"stored for another login only", "", std::nullopt, ""},
  };
  // The server name is stored with spaces, and the stored passwords below are looked up under the
  // trimmed name.
  catalog_->preferences().Set("Publish Remote Server", Value(" ftp.shop.example "));
  // A password for another login on the same server must never be used.
  secrets_.passwords[{"ftp.shop.example", "someone else"}] = "not this";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    catalog_->preferences().Set("Publish Password", Value(c.in_catalog));
    // Each case starts with no stored password for shop, then adds its own if it has one.
    secrets_.passwords.erase({"ftp.shop.example", "shop"});
    if (c.stored) secrets_.passwords[{"ftp.shop.example", "shop"}] = *c.stored;
    // Every session item must carry the same password, chosen as the case expects.
    for (const SessionItem& item : BuildSessionItems(secrets_, catalog_->preferences()))
      EXPECT_EQ(item.password, c.used);
  }

  // A real login with the catalog's field blank.
  testing::FtpServer server(root_);
  catalog_->preferences().Set("Publish Password", Value(""));
  // Stored under the test server's address, the only place the password now lives.
  secrets_.passwords[{server.address(), "shop"}] = "secret";
  const PublishResult result = Publish(server);
  EXPECT_TRUE(result.errors.empty()) << LogText();
  // The four site files arriving shows the login with the stored password succeeded.
  EXPECT_EQ(result.files_transferred, 4);
}

TEST_F(PublishTest, TheCommandAsksForAPasswordOnlyWhenNoneIsKnown) {
  const std::string missing =
      "You must specifiy an FTP account password prior to publishing this catalog, please check the catalog "
      "preferences.";
  const struct {
    const char* name;
    std::string in_catalog;
    bool stored;
    bool publishes;
  } cases[] = {
      {"stored only", "", true, true},
      {"catalog only", "secret", false, true},
      {"neither", " ", false, false},
  };
  catalog_->preferences().Set({{"Publish Remote Server", Value("ftp.shop.example")}});
  OpenCatalogState state;
  NoGeneratorImages images;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    catalog_->preferences().Set("Publish Password", Value(c.in_catalog));
    secrets_.passwords.clear();
    if (c.stored) secrets_.passwords[{"ftp.shop.example", "shop"}] = "secret";
    ui_.messages.clear();
    bool published = false;
    // The runner only records that publishing was reached, so no server is needed.
    const PublishRunners runners{{}, [&](PublishContext) {
                                   published = true;
                                   return PublishResult{};
                                 }};
    const CommandContext context{
        *catalog_, state, ui_, log_, settings_, clock_, platform_.platform(), program_.program_directory(), true};
    RemotePublishCommand(context, images, runners);
    EXPECT_EQ(published, c.publishes);
    // A case that publishes shows no message; one that does not shows exactly one.
    ASSERT_EQ(ui_.messages.size(), c.publishes ? 0u : 1u);
    if (!c.publishes) {
      EXPECT_EQ(ui_.messages[0].text, missing);
      EXPECT_EQ(ui_.messages[0].title, "Password Not Specified");
    }
  }
}

}  // namespace
}  // namespace wareloom
