/*
 * Tests the publisher's sync rules in three layers, mostly through tables of cases. MatchesMask
 * checks a file name against a mask. DecideUpload judges one local file against a remote listing
 * and explains its choice in log lines. PlanSync turns whole directories into uploads, deletions
 * and an optional rights command. The File and Settings helpers pin every input to one day in 2026
 * with a 5 minute tolerance. Steps flattens a SyncPlan into strings, so a whole plan can be
 * compared as one vector.
 */
#include "core/publisher/sync_rules.h"

#include <gtest/gtest.h>

namespace wareloom {
namespace {

// The rows show how masks match. Matching is case-sensitive, so Wareloom.old fails wareloom.*. '#'
// takes one digit and '?' exactly one character. Brackets give a set or a range, and '!' negates
// the set. '*' takes any run, including an empty one. '*.*' needs a dot, so readme fails.
TEST(MatchesMaskTest, Wildcards) {
  const struct {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"index.htm", "*.*", true},
      {"readme", "*.*", false},
      {"wareloom.old", "wareloom.*", true},
      {"Wareloom.old", "wareloom.*", false},
      {"cat12.htm", "cat##.htm", true},
      {"catab.htm", "cat##.htm", false},
      {"a.gif", "?.gif", true},
      {"ab.gif", "?.gif", false},
      {"x1", "[xyz]#", true},
      {"a1", "[!xyz]#", true},
      {"x1", "[!xyz]#", false},
      {"m", "[a-z]", true},
      {"", "*", true},
      {"abc", "a*c", true},
      {"abc", "a*b", false},
  };
  // The loop gives no case index, so the name and mask are streamed after the check to label any
  // failing row.
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

// Each local file is dated 1 July 2026 at 42 seconds past the given hour and minute. The remote
// listings say 'Jul  1 13:31', the same day, so only the hour and minute set the gap.
LocalFile File(const char* path, std::uintmax_t length, int hour, int minute) {
  return LocalFile{path, length, LocalDateTime{2026, 7, 1, hour, minute, 42, 0}};
}

// The options are, in order: masks, an update-changed flag, the server's hour offset, the
// tolerance in minutes, and a year. The size check is logged first, and dates are compared only
// when sizes match. A file is sent only when it is newer than the remote copy by more than the
// tolerance. For example, 13:37 against 13:31 is 6 minutes, so it is sent. With offset -2, 15:37
// against 13:31 is 126 minutes, which leaves 6 minutes beyond two hours, so it is sent. An older
// local file is skipped even with tolerance 0.
TEST(DecideUploadTest, SizeDateToleranceAndTimeZone) {
  const struct {
    const char* name;
    LocalFile local;
    std::vector<RemoteFile> remote;
    SyncOptions options;
    bool send;
    std::vector<std::string> lines;
  } cases[] = {
      {"3 minutes older, tolerance 5",
       File("/site/index.htm", 100, 13, 34),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 5, 2026},
       false,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates within tolerance for index.htm - local: 01-Jul-26 : 13:34 - remote: 01-Jul-26 : 13:31"}},
      {"6 minutes older, tolerance 5",
       File("/site/index.htm", 100, 13, 37),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 5, 2026},
       true,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates not within tolerance for index.htm - local: 01-Jul-26 : 13:37 - remote: 01-Jul-26 : 13:31"}},
      {"server two hours behind, 118 minutes",
       File("/site/index.htm", 100, 15, 29),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, -2, 5, 2026},
       false,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates within tolerance for index.htm - local: 01-Jul-26 : 15:29 - remote: 01-Jul-26 : 13:31"}},
      {"server two hours behind, 126 minutes",
       File("/site/index.htm", 100, 15, 37),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, -2, 5, 2026},
       true,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates not within tolerance for index.htm - local: 01-Jul-26 : 15:37 - remote: 01-Jul-26 : 13:31"}},
      {"sizes differ",
       File("/site/index.htm", 101, 13, 31),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 5, 2026},
       true,
       {"Local and remote file sizes do not match for index.htm size: 101"}},
      {"remote copy newer",
       File("/site/Index.HTM", 100, 9, 0),
       {{"INDEX.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 0, 2026},
       false,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates within tolerance for index.htm - local: 01-Jul-26 : 09:00 - remote: 01-Jul-26 : 13:31"}},
      {"missing remotely",
       File("/site/new.htm", 100, 9, 0),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 5, 2026},
       true,
       {"new.htm does not exist on remote server - sending file"}},
      {"update changed off",
       File("/site/index.htm", 100, 13, 31),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, false, 0, 5, 2026},
       true,
       {}},
      {"masked", File("/site/index.htm", 100, 13, 31), {}, {{"*.*"}, true, 0, 5, 2026}, false, {}},
      {"empty remote directory", File("/site/index.htm", 100, 13, 31), {}, {{}, true, 0, 5, 2026}, true, {}},
  };
  for (const auto& c : cases) {
    // Each row is traced by its name, because two EXPECT_EQ checks follow and neither says which
    // row failed.
    SCOPED_TRACE(c.name);
    const UploadDecision decision = DecideUpload(c.local, c.remote, c.options);
    EXPECT_EQ(decision.send, c.send);
    EXPECT_EQ(decision.log_lines, c.lines);
  }
  // The masks list holds an empty mask as well as *.HTM. The match is made against the original
  // mixed-case name Index.HTM, while the reported remote_name is lowercased.
  const UploadDecision masked = DecideUpload(File("/site/Index.HTM", 1, 0, 0), {}, {{"", "*.HTM"}, true, 0, 5, 2026});
  EXPECT_EQ(masked.remote_name, "index.htm");
  EXPECT_EQ(masked.reason, "Reason: file masked");
  // This reason is the one Steps prints for a skip within tolerance. It differs from the log
  // line's wording.
  EXPECT_EQ(DecideUpload(File("/a/b.htm", 1, 0, 0), {{"b.htm", "Jul  1 13:31", "1"}}, {{}, true, 0, 5, 2026}).reason,
            "File date and times within tolerance");
}

// The plan in a form a table can state: "send <name>" or "skip <name>: <reason>"
// per local file, then "delete <name>", then the rights command.
std::vector<std::string> Steps(const SyncPlan& plan) {
  std::vector<std::string> steps;
  for (const PlannedUpload& upload : plan.uploads) {
    // A skip carries its reason, so a row can tell a masked file from one within tolerance.
    steps.push_back(upload.decision.send ? "send " + upload.decision.remote_name
                                         : "skip " + upload.decision.remote_name + ": " + upload.decision.reason);
  }
  for (const PlannedDeletion& deletion : plan.deletions) steps.push_back("delete " + deletion.remote_name);
  // Only the command is listed, and only when PlanSync produced a rights step.
  if (plan.rights) steps.push_back(plan.rights->command);
  return steps;
}

// Every plan here keeps update-changed on, with no time-zone shift, a 5 minute tolerance and the
// year 2026. Only the masks, the directory kind and deletion vary. Callers set the Unix, script,
// access-rules and login fields themselves afterwards.
PlanSettings Settings(DirectoryKind kind, bool deletes, std::vector<std::string> masks = {}) {
  PlanSettings settings;
  settings.options = {std::move(masks), true, 0, 5, 2026};
  settings.kind = kind;
  settings.delete_unreferenced = deletes;
  return settings;
}

TEST(PlanSyncTest, UploadsDeletionsAndRights) {
  PlanSettings unix_scripts = Settings(DirectoryKind::kScripts, true);
  unix_scripts.unix_server = true;
  unix_scripts.script_name = "wareloom.cgi";
  PlanSettings unix_carts = Settings(DirectoryKind::kCarts, false, {"*.*"});
  unix_carts.unix_server = true;
  unix_carts.access_rules_file = ".htaccess";
  // This is a copy of unix_carts, so the admin row shares its masks, access rules file and Unix
  // flag, and differs only in kind.
  PlanSettings unix_admin = unix_carts;
  unix_admin.kind = DirectoryKind::kAdmin;
  PlanSettings login = Settings(DirectoryKind::kSite, true);
  login.login_directory = true;
  PlanSettings unix_site = Settings(DirectoryKind::kSite, true);
  unix_site.unix_server = true;
  // This copies unix_scripts, so its row differs only in server type. That alone removes the chmod
  // step.
  PlanSettings windows_scripts = unix_scripts;
  windows_scripts.unix_server = false;

  // In a site directory, deletion happens only when delete_unreferenced is on and both the local
  // and remote lists are non-empty. A local file skipped by a mask still counts as referenced, so
  // keep.bak stays. Remote names are matched without regard to case, so INDEX.HTM counts as
  // Index.htm.
  const struct {
    const char* name;
    std::vector<LocalFile> local;
    std::vector<RemoteFile> remote;
    PlanSettings settings;
    std::vector<std::string> steps;
    // This records whether the remote listing was examined for unreferenced files, or passed over
    // as a login directory. It says nothing about whether anything was deleted: the Windows
    // scripts row is kChecked yet deletes nothing.
    DeletionCheck check;
  } cases[] = {
      {"new file",
       {File("/site/new.htm", 10, 13, 31)},
       {{"index.htm", "Jul  1 13:31", "100"}},
       Settings(DirectoryKind::kSite, false),
       {"send new.htm"},
       DeletionCheck::kNotChecked},
      {"size differs",
       {File("/site/index.htm", 101, 13, 31)},
       {{"index.htm", "Jul  1 13:31", "100"}},
       Settings(DirectoryKind::kSite, false),
       {"send index.htm"},
       DeletionCheck::kNotChecked},
      {"older beyond the tolerance",
       {File("/site/index.htm", 100, 13, 37)},
       {{"index.htm", "Jul  1 13:31", "100"}},
       Settings(DirectoryKind::kSite, false),
       {"send index.htm"},
       DeletionCheck::kNotChecked},
      {"within the tolerance",
       {File("/site/index.htm", 100, 13, 36)},
       {{"index.htm", "Jul  1 13:31", "100"}},
       Settings(DirectoryKind::kSite, false),
       {"skip index.htm: File date and times within tolerance"},
       DeletionCheck::kNotChecked},
      {"unreferenced remote file, deletion on",
       {File("/site/Index.htm", 100, 13, 31)},
       {{"INDEX.HTM", "Jul  1 13:31", "100"}, {"old.htm", "Jul  1 13:31", "5"}},
       Settings(DirectoryKind::kSite, true),
       {"skip index.htm: File date and times within tolerance", "delete old.htm"},
       DeletionCheck::kChecked},
      {"unreferenced remote file, deletion off",
       {File("/site/index.htm", 100, 13, 31)},
       {{"index.htm", "Jul  1 13:31", "100"}, {"old.htm", "Jul  1 13:31", "5"}},
       Settings(DirectoryKind::kSite, false),
       {"skip index.htm: File date and times within tolerance"},
       DeletionCheck::kNotChecked},
      {"a masked local file still keeps its remote copy",
       {File("/site/keep.bak", 1, 13, 31), File("/site/a.htm", 1, 13, 31)},
       {{"keep.bak", "Jul  1 13:31", "9"}, {"gone.bak", "Jul  1 13:31", "9"}},
       Settings(DirectoryKind::kSite, true, {"*.bak"}),
       {"skip keep.bak: Reason: file masked", "send a.htm", "delete gone.bak"},
       DeletionCheck::kChecked},
      {"empty remote directory: nothing to delete",
       {File("/site/a.htm", 1, 13, 31)},
       {},
       Settings(DirectoryKind::kSite, true),
       {"send a.htm"},
       DeletionCheck::kNotChecked},
      {"no local files: the server's directory stays",
       {},
       {{"index.htm", "Jul  1 13:31", "100"}},
       Settings(DirectoryKind::kSite, true),
       {},
       DeletionCheck::kNotChecked},
      {"login directory: nothing deleted",
       {File("/site/a.htm", 1, 13, 31)},
       {{"a.htm", "Jul  1 13:31", "9"}, {".profile", "Jul  1 13:31", "9"}},
       login,
       {"send a.htm"},
       DeletionCheck::kLoginDirectory},
      {"scripts: only the program's own files deleted, then the script made executable",
       {File("/out/cgi-bin/wareloom.cgi", 9, 13, 31)},
       {{"wareloom.cgi", "Jul  1 13:31", "9"},
        {"wareloom.old", "Jul  1 13:31", "9"},
        {"Wareloom.txt", "Jul  1 13:31", "9"},
        {"guestbook.pl", "Jul  1 13:31", "9"}},
       unix_scripts,
       {"skip wareloom.cgi: File date and times within tolerance", "delete wareloom.old",
        "site chmod 755 wareloom.cgi"},
       DeletionCheck::kChecked},
      {"scripts on a server not Unix: no rights",
       {File("/out/cgi-bin/wareloom.cgi", 8, 13, 31)},
       {{"wareloom.cgi", "Jul  1 13:31", "9"}},
       windows_scripts,
       {"send wareloom.cgi"},
       DeletionCheck::kChecked},
      {"carts: everything masked but the access rules, then the sticky rights",
       {File("/out/carts/.htaccess", 20, 13, 31), File("/out/carts/x.txt", 1, 13, 31)},
       {},
       unix_carts,
       {"send .htaccess", "skip x.txt: Reason: file masked", "site chmod 1733 ."},
       DeletionCheck::kNotChecked},
      {"admin: the same rights",
       {File("/out/admin/.htaccess", 20, 13, 31)},
       {{".htaccess", "Jul  1 13:31", "20"}},
       unix_admin,
       {"skip .htaccess: File date and times within tolerance", "site chmod 1733 ."},
       DeletionCheck::kNotChecked},
      {"site pages on Unix: no rights",
       {File("/site/a.htm", 1, 13, 31)},
       {},
       unix_site,
       {"send a.htm"},
       DeletionCheck::kNotChecked},
  };
  // Rights are granted only on Unix servers. A scripts directory gets 755 on the script name, and
  // carts or admin get 1733 on '.'. Site pages get none. In a scripts directory only wareloom.old
  // is deleted: Wareloom.txt, which differs in case, and guestbook.pl stay.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SyncPlan plan = PlanSync(c.local, c.remote, c.settings);
    EXPECT_EQ(Steps(plan), c.steps);
    EXPECT_EQ(plan.deletion_check, c.check);
  }
}

// Each planned step carries its own failure text. An upload names the local path and the
// lowercased remote name, so New.txt is sent as new.txt. A rights failure names the directory by
// its kind, and scripts are called the CGI program.
TEST(PlanSyncTest, FailuresNameTheStep) {
  PlanSettings settings = Settings(DirectoryKind::kCarts, true);
  settings.unix_server = true;
  const SyncPlan carts =
      PlanSync({File("/out/carts/New.txt", 1, 13, 31)}, {{"old.txt", "Jul  1 13:31", "9"}}, settings);
  ASSERT_EQ(carts.uploads.size(), 1u);
  EXPECT_EQ(carts.uploads[0].failure, "Can not upload file /out/carts/New.txt as new.txt");
  ASSERT_EQ(carts.deletions.size(), 1u);
  EXPECT_EQ(carts.deletions[0].failure, "Can not delete file old.txt");
  ASSERT_TRUE(carts.rights.has_value());
  EXPECT_EQ(carts.rights->failure,
            "Unable to set proper permissions on carts directory, please check your catalog preferences.");
  settings.kind = DirectoryKind::kAdmin;
  // The test expects a rights step for carts, admin and scripts on Unix even with no files at all.
  // That is why rights is dereferenced here without a check.
  EXPECT_EQ(PlanSync({}, {}, settings).rights->failure,
            "Unable to set proper permissions on admin directory, please check your catalog preferences.");
  settings.kind = DirectoryKind::kScripts;
  EXPECT_EQ(PlanSync({}, {}, settings).rights->failure,
            "Unable to set proper permissions on CGI program, please check your catalog preferences.");
}

// Uploads keep the order of the local files, and each keeps the log lines of its own decision.
TEST(PlanSyncTest, KeepsTheDecisionsLogLines) {
  PlanSettings settings = Settings(DirectoryKind::kSite, false);
  const SyncPlan plan = PlanSync({File("/site/index.htm", 100, 13, 37), File("/site/b.htm", 1, 13, 31)},
                                 {{"index.htm", "Jul  1 13:31", "100"}}, settings);
  ASSERT_EQ(plan.uploads.size(), 2u);
  EXPECT_EQ(
      plan.uploads[0].decision.log_lines,
      (std::vector<std::string>{
          "Local and remote file sizes match for index.htm size: 100",
          "File dates not within tolerance for index.htm - local: 01-Jul-26 : 13:37 - remote: 01-Jul-26 : 13:31"}));
  EXPECT_EQ(plan.uploads[1].decision.log_lines,
            (std::vector<std::string>{"b.htm does not exist on remote server - sending file"}));
  // With explain off, the decision keeps no log lines, even for a file missing remotely that would
  // otherwise log one.
  settings.options.explain = false;
  EXPECT_TRUE(PlanSync({File("/site/b.htm", 1, 13, 31)}, {{"index.htm", "Jul  1 13:31", "100"}}, settings)
                  .uploads[0]
                  .decision.log_lines.empty());
}

}  // namespace
}  // namespace wareloom
