/*
 * Tests opening catalog files and the file commands on them: New, Open, Save As, Backup and
 * Restore. OpenCatalogTest calls OpenCatalog on files prepared by ProgramFixture and checks either
 * the derived state or the single warning shown. CatalogCommandsTest starts a whole Application on
 * a catalog and drives the commands through ScriptedUi, which records messages and statuses and
 * replies to questions in the order its answers are queued. Several tests hold a second database
 * connection or fork a child, to show that another program's transaction, an unwritable directory
 * or a killed backup leaves both the catalog and its backup whole.
 */
#include "core/catalog/catalog_files.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/app/application.h"
#include "core/app/catalog_commands.h"
#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::MockClock;
using testing::ProgramFixture;
using testing::ScriptedUi;

// Sets a field of a closed catalog file.
void SetPreference(const std::string& path, Field field, Value value) {
  // The handle lives only until the end of this function, so each Open in a test starts from the
  // file as changed.
  auto catalog = Catalog::Open(path);
  catalog->preferences().Set(field, std::move(value));
}

class OpenCatalogTest : public ::testing::Test {
 protected:
  // Messages go to ui_, and log lines go to log_ under the program's catlogs directory.
  std::variant<OpenedCatalog, OpenFailure> Open(const std::string& path) {
    return OpenCatalog(Disk(), path, program_.program_directory(), ui_, log_);
  }

  ProgramFixture program_;
  ScriptedUi ui_;
  Settings settings_;
  MockClock clock_;
  // Members are built in declaration order, so settings_, clock_ and ui_ exist before the log that
  // refers to them.
  ActivityLog log_{Disk(), program_.program_directory() + "catlogs/", settings_.logging_level, clock_, ui_};
};

// A theme is used only if it lies inside the program's templates directory and holds all its
// files. A theme given without its final "/" still matches. A theme that is missing a file, lies
// outside the templates, or is reached by climbing out with "..", falls back to
// templates/_default/. The page extension is read from the HTML File setting.
TEST_F(OpenCatalogTest, DerivesThemeExtensionAndTitle) {
  const std::string path = program_.MakeCatalog("shop.qwl");
  const std::string blue = program_.MakeTheme("blue");
  const std::string broken = program_.MakeTheme("broken", "viewcart.gif");
  const std::string outside = program_.work("elsewhere/");
  std::filesystem::copy(blue, outside);
  const std::string fallback = program_.program_directory() + "templates/_default/";
  const struct {
    std::string theme;
    std::string html_file;
    std::string theme_directory;
    std::string extension;
  } cases[] = {
      {"", "", fallback, ".htm"},
      {blue, " /srv/www/shop/index.html ", blue, ".html"},
      {blue.substr(0, blue.size() - 1), "C:\\Shop\\INDEX.HTM", blue, ".HTM"},  // without its final "/"
      {broken, "index.shtml", fallback, ".shtml"},                             // a file missing
      {outside, "", fallback, ".htm"},                                         // outside the templates
      {program_.program_directory() + "templates/blue/../../work/elsewhere/", "", fallback, ".htm"},
      {program_.work("missing/"), "", fallback, ".htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theme + " | " + c.html_file);
    SetPreference(path, "Images Path To Theme Dir", Value(c.theme));
    SetPreference(path, "HTML File", Value(c.html_file));
    auto opened = Open(path);
    ASSERT_TRUE(std::holds_alternative<OpenedCatalog>(opened));
    const OpenCatalogState& state = std::get<OpenedCatalog>(opened).state;
    EXPECT_EQ(state.theme_directory, c.theme_directory);
    EXPECT_EQ(state.page_extension, c.extension);
    EXPECT_EQ(state.window_title, "Quorvin Wareloom: " + path);
    // The item template is "item.dat" whatever the theme.
    EXPECT_EQ(state.item_template, "item.dat");
  }
  // Falling back to the default theme warns no one.
  EXPECT_TRUE(ui_.messages.empty());
}

// A newer version is fatal. An old version, or a file that is not a catalog, is only unusable.
// Each refusal shows exactly one warning, and the bytes are read before and after to show that
// opening wrote nothing.
TEST_F(OpenCatalogTest, RefusesWhatItCannotUseAndWritesNothing) {
  const std::string newer = program_.MakeCatalog("newer.qwl");
  SetPreference(newer, "Version", Value("101"));
  const std::string older = program_.MakeCatalog("older.qwl");
  SetPreference(older, "Version", Value("085"));
  const std::string text = program_.work("notes.qwl");
  Disk().WriteFileAtomically(text, "Shopping list: kites, string.\n");
  const std::string empty = program_.work("empty.qwl");
  Disk().WriteFileAtomically(empty, "");
  const std::string other_db = program_.work("other.qwl");
  // A valid database without the catalog's tables, so the check goes beyond the file format.
  sql::Database::Open(other_db, sql::Database::Mode::kCreate)->Execute("CREATE TABLE Notes (Text TEXT)");

  const struct {
    std::string path;
    OpenFailure failure;
    std::string message;
    std::string title;
  } cases[] = {
      {newer, OpenFailure::kFatal,
       "Unable to open the catalog " + newer +
           ". This catalog was created with a newer version of Wareloom. Please obtain the newest version of "
           "Wareloom to open this file.",
       "Unable to open catalog"},
      {older, OpenFailure::kUnusable,
       "The catalog " + older +
           " has the version 085, which this version of Wareloom cannot upgrade. The catalog was not changed.",
       "Unable to open catalog"},
      {text, OpenFailure::kUnusable, text + " is not a Wareloom catalog.", "Unable to open catalog"},
      {empty, OpenFailure::kUnusable, empty + " is not a Wareloom catalog.", "Unable to open catalog"},
      {other_db, OpenFailure::kUnusable, other_db + " is not a Wareloom catalog.", "Unable to open catalog"},
      {program_.work("gone.qwl"), OpenFailure::kUnusable,
       "The catalog " + program_.work("gone.qwl") + " does not exist or cannot be read.", "Unable to open catalog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto before = Disk().ReadFile(c.path);
    ui_.messages.clear();
    auto opened = Open(c.path);
    ASSERT_TRUE(std::holds_alternative<OpenFailure>(opened));
    EXPECT_EQ(std::get<OpenFailure>(opened), c.failure);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, c.message);
    EXPECT_EQ(ui_.messages[0].title, c.title);
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::kWarning);
    // The file is unchanged, even for the refused versions that an open would otherwise upgrade or
    // mark.
    EXPECT_EQ(Disk().ReadFile(c.path), before);
  }
}

// An exclusive transaction on a second connection makes the open fail. After the rollback, the
// same path opens.
TEST_F(OpenCatalogTest, ALockedCatalogIsRefusedWithAMessage) {
  const std::string path = program_.MakeCatalog("locked.qwl");
  auto other = sql::Database::Open(path, sql::Database::Mode::kExisting);
  other->Execute("BEGIN EXCLUSIVE");
  auto opened = Open(path);
  ASSERT_TRUE(std::holds_alternative<OpenFailure>(opened));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "The catalog " + path + " is in use by another program. Please close that program and try again.");
  other->Execute("ROLLBACK");
  EXPECT_TRUE(std::holds_alternative<OpenedCatalog>(Open(path)));
}

// Two OpenCatalog calls in one process act as two copies of the program: the second is refused
// while the first result still holds the catalog.
TEST_F(OpenCatalogTest, ACatalogAnotherCopyHasOpenIsRefused) {
  const std::string path = program_.MakeCatalog("shared.qwl");
  auto first = Open(path);
  ASSERT_TRUE(std::holds_alternative<OpenedCatalog>(first));
  // Another copy of the program takes the lock through its own opening of the file.
  auto second = Open(path);
  ASSERT_TRUE(std::holds_alternative<OpenFailure>(second));
  EXPECT_EQ(std::get<OpenFailure>(second), OpenFailure::kUnusable);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "The catalog " + path + " is in use by another program. Please close that program and try again.");
  // Replacing the variant's alternative destroys the OpenedCatalog held in first.
  first = OpenFailure::kUnusable;  // the first copy closes the catalog
  EXPECT_TRUE(std::holds_alternative<OpenedCatalog>(Open(path)));
}

// The engine needs to write its journal beside the catalog, so a catalog in a
// directory the user cannot write to is refused like a read-only file. Root
// writes anywhere: the opening then runs in a child as an ordinary user.
TEST_F(OpenCatalogTest, ACatalogInADirectoryTheUserCannotWriteIsRefused) {
  // mkdtemp replaces the six X's with a unique name and creates the directory.
  std::string directory = "/tmp/wareloom-readonly-XXXXXX";
  ASSERT_NE(::mkdtemp(directory.data()), nullptr);
  const std::string path = directory + "/shop.qwl";
  // The file may be written (0666), but its directory may not (0555), so nothing can be created
  // beside the file.
  ASSERT_TRUE(Disk().CopyFileAtomically(program_.template_catalog(), path));
  ::chmod(path.c_str(), 0666);
  ::chmod(directory.c_str(), 0555);

  // The opening runs in the child, which reports its outcome only through its exit status.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As root, the child drops its supplementary groups, then its group IDs, then its user IDs,
    // all to 65534. The groups go first because a process that is no longer root cannot change
    // them.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                             ::setresuid(65534, 65534, 65534) != 0)) {
      ::_exit(3);
    }
    ScriptedUi ui;
    auto opened = OpenCatalog(Disk(), path, program_.program_directory(), ui, log_);
    // The result counts only if it is unusable, with exactly one message that starts with the
    // read-only text.
    const bool refused = std::holds_alternative<OpenFailure>(opened) &&
                         std::get<OpenFailure>(opened) == OpenFailure::kUnusable && ui.messages.size() == 1 &&
                         ui.messages[0].text.starts_with("The catalog " + path + " is read-only.");
    ::_exit(refused ? 0 : 1);
  }
  // The parent waits for the child before giving the directory write permission again.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(directory.c_str(), 0755);
  // remove_all can delete the catalog inside only now that the directory is writable again.
  std::filesystem::remove_all(directory);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened or another message; 3: could not become an ordinary user";
}

// The last four characters are cut whatever they are, then ".bak" is added. So "shop.db" loses
// "p.db" and gives "sho.bak", and "abc" leaves only ".bak".
TEST(BackupPathTest, DropsTheLastFourCharacters) {
  EXPECT_EQ(BackupPath("/home/me/shop.qwl"), "/home/me/shop.bak");
  // The spare file for Restore has a fixed name, "~backup.tmp", in the catalog's directory.
  EXPECT_EQ(BackupPath("/home/me/shop.db"), "/home/me/sho.bak");
  EXPECT_EQ(BackupPath("/home/me/abc"), "/home/me/.bak");
  EXPECT_EQ(BackupPath("/home/my.shop/store"), "/home/my.shop/s.bak");
  EXPECT_EQ(RestoreSparePath("/home/me/shop.qwl"), "/home/me/~backup.tmp");
}

// The catalog file commands on a running application.
class CatalogCommandsTest : public ::testing::Test {
 protected:
  // Each test starts an Application on a fresh catalog holding one category, Kites, which later
  // checks compare against.
  void SetUp() override {
    current_ = program_.MakeCatalog("shop.qwl");
    app_ = std::make_unique<Application>(ui_, platform_.platform(), program_.program_directory(),
                                         program_.settings_path());
    // StartUp returns nullopt on success; anything else stops the test before any command runs.
    ASSERT_EQ(app_->StartUp(true, current_), std::nullopt);
    AddCategory("Kites");
  }

  void AddCategory(const char* name) { app_->catalog()->Insert("Categories", {{"Category", Value(name)}}); }

  // Reads the open catalog's category names, sorted by name.
  std::vector<std::string> Categories() {
    std::vector<std::string> names;
    for (const Row& row : app_->catalog()->Select("Categories", {}, "Category")) names.push_back(row.Text("Category"));
    return names;
  }

  ProgramFixture program_;
  ScriptedUi ui_;
  MockClock clock_{LocalDateTime{2026, 12, 12, 10, 0, 0, 0}};
  testing::TestPlatform platform_{clock_};
  std::unique_ptr<Application> app_;
  std::string current_;
};

// With no file at the path, New proceeds. The open catalog, in any letter case, is refused without
// a question. For another existing file, New asks first.
TEST_F(CatalogCommandsTest, NewRefusesTheOpenFileAndAsksBeforeReplacing) {
  EXPECT_EQ(CheckNewCatalogPath(*app_, program_.work("new.qwl")), PathChoice::kProceed);  // no such file yet
  // The open catalog, in any letter case: refused.
  const std::string upper = program_.work("SHOP.QWL");
  std::filesystem::copy_file(current_, upper);
  EXPECT_EQ(CheckNewCatalogPath(*app_, upper), PathChoice::kChooseAgain);
  EXPECT_EQ(CheckNewCatalogPath(*app_, current_), PathChoice::kChooseAgain);
  EXPECT_EQ(ui_.messages.back().text, "You can not overwrite the currently open file");
  EXPECT_EQ(ui_.messages.back().title, "Can't Overwrite Open File");

  const std::string other = program_.MakeCatalog("other.qwl");
  // Answers are used in order, so the first check gets No and the second gets Yes.
  ui_.answers = {Answer::kNo, Answer::kYes};
  EXPECT_EQ(CheckNewCatalogPath(*app_, other), PathChoice::kChooseAgain);
  EXPECT_EQ(ui_.messages.back().text,
            other + " already exists, are you sure you wish to overwrite this file, with a new empty catalog?");
  EXPECT_EQ(ui_.messages.back().title, "Overwrite existing file?");
  EXPECT_EQ(ui_.messages.back().icon, MessageIcon::kNone);
  EXPECT_EQ(CheckNewCatalogPath(*app_, other), PathChoice::kProceed);
}

// An existing file's contents are replaced: its "Old" category is gone after New.
TEST_F(CatalogCommandsTest, NewReplacesTheFileWithAnEmptyCatalogAndOpensIt) {
  const std::string other = program_.MakeCatalog("other.qwl");
  { Catalog::Open(other)->Insert("Categories", {{"Category", Value("Old")}}); }
  // nullopt means the command finished.
  ASSERT_EQ(NewCatalog(*app_, other), std::nullopt);
  EXPECT_EQ(app_->current_catalog_path, other);
  EXPECT_EQ(app_->open_state().window_title, "Quorvin Wareloom: " + other);
  EXPECT_TRUE(Categories().empty());
  EXPECT_TRUE(app_->new_catalog);  // the add-category command follows, as at a first start
  // The new catalog is remembered as soon as it is open, not only at the next clean exit.
  EXPECT_EQ(LoadSettings(Disk(), program_.settings_path()).last_open_file, other);
}

// A file that is not a catalog is refused with a message. The catalog that was open is opened
// again, and the settings still name it.
TEST_F(CatalogCommandsTest, AFileThatIsNoCatalogGivesWayToTheCatalogThatWasOpen) {
  const std::string notes = program_.work("notes.qwl");
  ASSERT_TRUE(Disk().WriteFileAtomically(notes, "not a catalog at all, just some words"));
  ASSERT_EQ(OpenOtherCatalog(*app_, notes), std::nullopt);
  EXPECT_EQ(app_->current_catalog_path, current_);
  EXPECT_EQ(Categories(), std::vector<std::string>{"Kites"});
  EXPECT_FALSE(ui_.messages.empty());  // the user was told why
  EXPECT_EQ(LoadSettings(Disk(), program_.settings_path()).last_open_file, current_);
}

// Only New and Save As add ".qwl", and only when the file name part has no dot; a dot in a folder
// name does not count. Open takes the chosen text as it is.
TEST_F(CatalogCommandsTest, NewAndSaveAsAddTheCatalogExtensionToABareName) {
  const struct {
    const char* name;
    CatalogFileCommand command;
    std::string chosen, expected;
  } cases[] = {
      {"New, bare name", CatalogFileCommand::kNew, "/home/me/Kite Corner", "/home/me/Kite Corner.qwl"},
      {"Save As, bare name", CatalogFileCommand::kSaveAs, "/home/me/kites", "/home/me/kites.qwl"},
      {"New, with the extension", CatalogFileCommand::kNew, "/home/me/kites.qwl", "/home/me/kites.qwl"},
      {"New, another extension kept", CatalogFileCommand::kNew, "/home/me/kites.db", "/home/me/kites.db"},
      {"New, dot in the folder only", CatalogFileCommand::kNew, "/home/me.old/kites", "/home/me.old/kites.qwl"},
      {"Open takes the file as it is", CatalogFileCommand::kOpen, "/home/me/kites", "/home/me/kites"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChosenCatalogPath(c.command, c.chosen), c.expected) << c.name;

  // A catalog made from a bare name is one the command line opens.
  const std::string made = ChosenCatalogPath(CatalogFileCommand::kNew, program_.work("Kite Corner"));
  // A name with ".qwl" added must be one that ReadCommandLine takes as the catalog to open.
  ASSERT_EQ(NewCatalog(*app_, made), std::nullopt);
  EXPECT_EQ(ReadCommandLine(Disk(), made).catalog, made);
}

// Opening the catalog that is already open does nothing. Save As switches to the copy, so the
// later category lands only there, and reopening the original shows it without that category.
TEST_F(CatalogCommandsTest, OpenAndSaveAs) {
  ASSERT_EQ(OpenOtherCatalog(*app_, current_), std::nullopt);  // the open catalog: nothing happens
  EXPECT_EQ(Categories(), std::vector<std::string>{"Kites"});

  const std::string copy = program_.work("copy.qwl");
  EXPECT_EQ(CheckSaveAsPath(*app_, copy), PathChoice::kProceed);
  ASSERT_EQ(SaveCatalogAs(*app_, copy), std::nullopt);
  EXPECT_EQ(app_->open_state().window_title, "Quorvin Wareloom: " + copy);
  AddCategory("Balls");  // only the new file changes
  EXPECT_EQ(Categories(), (std::vector<std::string>{"Balls", "Kites"}));
  EXPECT_EQ(Catalog::Open(current_)->Select("Categories").size(), 1u);

  ui_.answers = {Answer::kNo};
  // After Save As, current_ is no longer the open catalog, so it is treated as another existing
  // file: the user is asked, with a warning icon.
  EXPECT_EQ(CheckSaveAsPath(*app_, current_), PathChoice::kChooseAgain);
  EXPECT_EQ(ui_.messages.back().text, current_ + " already exists, are you sure you wish to overwrite the file?");
  EXPECT_EQ(ui_.messages.back().icon, MessageIcon::kWarning);

  ASSERT_EQ(OpenOtherCatalog(*app_, current_), std::nullopt);
  EXPECT_EQ(Categories(), std::vector<std::string>{"Kites"});
}

// The first backup must compact the catalog and report its three steps in order. The second backup
// must replace the first and leave no temporary copy behind.
TEST_F(CatalogCommandsTest, BackupTwiceKeepsThePreviousStateAndCompacts) {
  const std::string backup = program_.work("shop.bak");
  // Bulk that compaction gets rid of.
  const auto big = app_->catalog()->Insert(
      "Products", {{"Product Name", Value("Heavy")}, {"Photo", Value(sql::Blob(2'000'000, 1))}});
  // The deleted 2,000,000-byte photo leaves free space that only compaction gives back, so the
  // file must shrink.
  app_->catalog()->DeleteItem(big);
  // The length before the backup, to show that compaction made the file smaller.
  const auto before = *Disk().FileLength(current_);

  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);
  // The statuses come in order: delete the old backup, copy, compact.
  EXPECT_EQ(ui_.statuses, (std::vector<std::string>{"Deleting previous backup...", "Backing up catalog...",
                                                    "Compacting catalog..."}));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_LT(*Disk().FileLength(current_), before);
  EXPECT_EQ(Categories(), std::vector<std::string>{"Kites"});

  AddCategory("Balls");
  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);
  // Two categories means the second backup replaced the first.
  EXPECT_EQ(Catalog::Open(backup)->Select("Categories").size(), 2u);  // the first backup is gone
  // "~copy.tmp" is the name the backup is copied into first; none may remain afterwards.
  EXPECT_FALSE(Disk().IsRegularFile(program_.work("~copy.tmp")));
}

// The names of the categories in a closed catalog file, after the engine has
// checked the whole file.
std::vector<std::string> CategoriesOf(const std::string& path) {
  // Uses its own connection and fails the test unless the integrity check reports "ok" before any
  // names are read.
  auto db = sql::Database::Open(path, sql::Database::Mode::kExisting);
  EXPECT_EQ(db->Query("PRAGMA integrity_check")[0][0].AsText(), "ok") << path;
  std::vector<std::string> names;
  for (const auto& row : db->Query("SELECT Category FROM Categories ORDER BY Category")) {
    names.push_back(row[0].AsText());
  }
  return names;
}

// Two paths name the same file when stat gives the same inode on the same device; a path that
// cannot be stat'ed gives false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_ino == second.st_ino &&
         first.st_dev == second.st_dev;
}

// Another program in the middle of a transaction on the catalog: Backup and
// Save As copy the last committed state, whole, and the other program's
// commit is not lost to a compacted file taking the catalog's name.
TEST_F(CatalogCommandsTest, AnotherProgramsTransactionTearsNoCopyAndLosesNoCommit) {
  const std::string backup = program_.work("shop.bak");
  const std::string copy = program_.work("copy.qwl");
  AddCategory("Balls");
  auto other = sql::Database::Open(current_, sql::Database::Mode::kExisting);
  // A second connection holds a write transaction with 3000 uncommitted rows of 300-character
  // descriptions.
  other->Execute("BEGIN IMMEDIATE");
  for (int i = 0; i < 3000; ++i) {
    other->Execute("INSERT INTO Categories (Category, Description) VALUES (?, ?)",
                   {Value("Half " + std::to_string(i)), Value(std::string(300, 'x'))});
  }

  // The copy is made under the engine's lock; the compaction waits for the
  // other program, then leaves the catalog alone.
  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);
  // Exactly one message: the backup was made, but the catalog was not compacted.
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.starts_with("The backup copy " + backup +
                                               " was made, but the catalog could not be compacted ("))
      << ui_.messages[0].text;
  // The backup holds only committed rows, so none of the other connection's rows appear.
  EXPECT_EQ(CategoriesOf(backup), (std::vector<std::string>{"Balls", "Kites"}));
  ui_.messages.clear();
  ASSERT_EQ(SaveCatalogAs(*app_, copy), std::nullopt);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(app_->current_catalog_path, copy);
  EXPECT_EQ(CategoriesOf(copy), (std::vector<std::string>{"Balls", "Kites"}));
  // The application lets go of the catalog before the other connection commits.
  app_->CloseCatalog();

  other->Execute("COMMIT");
  other.reset();
  // 3000 committed rows plus Balls and Kites make 3002, so the commit reached the catalog file.
  EXPECT_EQ(CategoriesOf(current_).size(), 3002u);
}

// While another program's transaction has outgrown its cache, its pages are
// in the catalog file half written: no copy is taken then, and the previous
// backup stays.
TEST_F(CatalogCommandsTest, ACatalogHalfWrittenByAnotherProgramIsNotCopied) {
  const std::string backup = program_.work("shop.bak");
  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);  // the previous backup: Kites
  AddCategory("Balls");
  auto other = sql::Database::Open(current_, sql::Database::Mode::kExisting);
  other->Execute("BEGIN IMMEDIATE");
  // Four times the rows of the test above: enough for the transaction to outgrow its cache and
  // write pages into the catalog file before any commit.
  for (int i = 0; i < 12000; ++i) {
    other->Execute("INSERT INTO Categories (Category, Description) VALUES (?, ?)",
                   {Value("Half " + std::to_string(i)), Value(std::string(300, 'x'))});
  }

  // Nothing is copied; reopening the catalog then waits for the other program too.
  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);
  // At least one message, with the refused copy first; reopening may add more.
  ASSERT_GE(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.starts_with("Wareloom was unable to write the backup copy " + backup + " ("))
      << ui_.messages[0].text;
  other->Execute("ROLLBACK");
  other.reset();
  app_->CloseCatalog();
  // After the rollback, the previous backup still holds only Kites, and the catalog keeps both of
  // its committed categories.
  EXPECT_EQ(CategoriesOf(backup), std::vector<std::string>{"Kites"});
  EXPECT_EQ(CategoriesOf(current_), (std::vector<std::string>{"Balls", "Kites"}));
}

// A backup copy that cannot be written leaves the previous one as it was.
TEST_F(CatalogCommandsTest, ABackupThatCannotBeWrittenKeepsThePreviousOne) {
  const std::string backup = program_.work("shop.bak");
  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);  // the previous backup: Kites
  AddCategory("Balls");
  // The engine cannot copy into a name a directory holds.
  ASSERT_TRUE(Disk().MakeDirectory(program_.work("~copy.tmp")));
  ASSERT_TRUE(Disk().WriteFileAtomically(program_.work("~copy.tmp/keep"), "x"));
  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.starts_with("Wareloom was unable to write the backup copy " + backup + " ("))
      << ui_.messages[0].text;
  EXPECT_EQ(Categories(), (std::vector<std::string>{"Balls", "Kites"}));
  app_->CloseCatalog();
  EXPECT_EQ(CategoriesOf(backup), std::vector<std::string>{"Kites"});
}

TEST_F(CatalogCommandsTest, ABackupKilledAnywhereLeavesAWholeBackupAndAWholeCatalog) {
  // Forty photos of 200,000 bytes each make the backup run long enough for the kill delays to land
  // across its steps.
  for (int i = 0; i < 40; ++i) {
    app_->catalog()->Insert("Products", {{"Product Name", Value("Item " + std::to_string(i))},
                                         {"Photo", Value(sql::Blob(200'000, static_cast<unsigned char>(i)))}});
  }
  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);  // the previous backup: Kites
  AddCategory("Balls");
  app_->CloseCatalog();
  const std::string backup = program_.work("shop.bak");

  // Kill a backup at points spread over its run, from before its first step
  // to after its last.
  for (const int delay_us : {0, 500, 1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000}) {
    SCOPED_TRACE(delay_us);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child builds its own Application and runs one backup. SIGKILL then stops it wherever it
    // is, with no cleanup.
    if (child == 0) {
      ScriptedUi ui;
      MockClock clock{LocalDateTime{2026, 12, 12, 10, 0, 0, 0}};
      testing::TestPlatform platform(clock);
      Application app(ui, platform.platform(), program_.program_directory(), program_.settings_path());
      // Exit code 2 means the child could not open the catalog.
      if (app.StartUp(true, current_)) ::_exit(2);
      BackupCatalog(app);
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(delay_us));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    // Wherever the kill landed, the catalog still holds both categories, and the backup holds
    // either the previous state or the new one.
    EXPECT_EQ(CategoriesOf(current_), (std::vector<std::string>{"Balls", "Kites"}));
    const std::vector<std::string> backed_up = CategoriesOf(backup);
    EXPECT_TRUE(backed_up == std::vector<std::string>{"Kites"} ||
                backed_up == (std::vector<std::string>{"Balls", "Kites"}));
    // The catalog and its backup must never end up as one file under two names.
    EXPECT_FALSE(SameFile(current_, backup));
  }
}

// Restore swaps the catalog with its backup, so a second Restore brings back what the first
// replaced. The spare file is gone afterwards, and no message appears.
TEST_F(CatalogCommandsTest, RestoreSwapsAndASecondRestoreUndoesIt) {
  ASSERT_EQ(BackupCatalog(*app_), std::nullopt);  // backup: Kites
  AddCategory("Balls");                           // current: Balls, Kites

  ASSERT_EQ(RestoreCatalog(*app_), std::nullopt);
  EXPECT_EQ(ui_.statuses.back(), "Restoring catalog, please wait...");
  EXPECT_EQ(Categories(), std::vector<std::string>{"Kites"});
  ASSERT_EQ(RestoreCatalog(*app_), std::nullopt);
  EXPECT_EQ(Categories(), (std::vector<std::string>{"Balls", "Kites"}));
  EXPECT_FALSE(Disk().IsRegularFile(program_.work("~backup.tmp")));
  EXPECT_TRUE(ui_.messages.empty());
}

// With no ".bak" file, Restore shows one warning and keeps the same catalog open.
TEST_F(CatalogCommandsTest, RestoreWithoutABackupReopensTheSameCatalog) {
  ASSERT_EQ(RestoreCatalog(*app_), std::nullopt);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "No backup copy for this catalog was found. Unable to restore from backup.");
  EXPECT_EQ(ui_.messages[0].title, "Not Backup Found");
  EXPECT_EQ(app_->current_catalog_path, current_);
  EXPECT_EQ(Categories(), std::vector<std::string>{"Kites"});
}

// Save As offers the open file's name. The other dialogs start with no name.
TEST_F(CatalogCommandsTest, CatalogFileDialogsOpenInTheFolderLastUsedElseTheDocuments) {
  const std::string documents = program_.work("Documents");
  ASSERT_TRUE(Disk().MakeDirectories(documents));
  const struct {
    CatalogFileCommand command;
    const char* title;
    std::string initial_name;
    bool save, existing_only;
  } cases[] = {
      {CatalogFileCommand::kNew, "Create New Catalog", "", true, false},
      {CatalogFileCommand::kOpen, "Open", "", false, true},
      {CatalogFileCommand::kSaveAs, "Save As", "shop.qwl", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const CatalogFileDialog dialog = CatalogFileDialogFor(*app_, c.command, documents);
    EXPECT_EQ(dialog.title, c.title);
    EXPECT_EQ(dialog.directory, documents);
    EXPECT_EQ(dialog.initial_name, c.initial_name);
    EXPECT_EQ(dialog.save, c.save);
    EXPECT_EQ(dialog.existing_only, c.existing_only);
  }

  const std::string shop = program_.work("shop files");
  ASSERT_TRUE(Disk().MakeDirectories(shop));
  const struct {
    const char* name;
    std::string last_folder, documents, expected;
  } folders[] = {
      {"the folder last used", shop, documents, shop},
      {"a folder since removed", program_.work("gone"), documents, documents},
      {"nothing used yet", "", documents, documents},
      {"no documents folder", "", program_.work("no Documents"), HomeDirectory()},
  };
  // The remembered folder is used only if it still exists. Otherwise the documents folder is used,
  // and if that is missing too, the home directory.
  for (const auto& f : folders) {
    Settings settings;
    settings.last_folder = f.last_folder;
    EXPECT_EQ(DialogFolder(Disk(), settings, f.documents), f.expected) << f.name;
  }
  Settings settings;
  // The directory part of the chosen file is what is remembered.
  RememberDialogFolder(settings, shop + "/Kite Corner.qwl");
  EXPECT_EQ(settings.last_folder, shop);
}

// Checks a path chosen in the dialog before anything changes. Every command refuses a missing
// directory without a question. New and Save As refuse the open catalog and ask before replacing
// another file. Open proceeds even on the open catalog.
TEST_F(CatalogCommandsTest, ChosenCatalogFileIsChosenAgainOrTaken) {
  const std::string other = program_.MakeCatalog("other.qwl");
  const std::string upper = program_.work("SHOP.QWL");
  ASSERT_TRUE(Disk().CopyFileAtomically(current_, upper));
  const std::string missing = program_.work("no such directory/new.qwl");
  const std::string fresh = program_.work("fresh.qwl");
  const struct {
    const char* name;
    CatalogFileCommand command;
    std::string chosen;
    std::optional<Answer> answer;
    PathChoice expected;
    const char* asked;  // the title of the question asked, "" for none
  } cases[] = {
      {"New in a missing directory", CatalogFileCommand::kNew, missing, {}, PathChoice::kChooseAgain, ""},
      {"Open in a missing directory", CatalogFileCommand::kOpen, missing, {}, PathChoice::kChooseAgain, ""},
      {"Save As in a missing directory", CatalogFileCommand::kSaveAs, missing, {}, PathChoice::kChooseAgain, ""},
      {"New file", CatalogFileCommand::kNew, fresh, {}, PathChoice::kProceed, ""},
      {"New over the open catalog",
       CatalogFileCommand::kNew,
       upper,
       {},
       PathChoice::kChooseAgain,
       "Can't Overwrite Open File"},
      {"New over another file, No", CatalogFileCommand::kNew, other, Answer::kNo, PathChoice::kChooseAgain,
       "Overwrite existing file?"},
      {"New over another file, Yes", CatalogFileCommand::kNew, other, Answer::kYes, PathChoice::kProceed,
       "Overwrite existing file?"},
      {"Save As over the open catalog",
       CatalogFileCommand::kSaveAs,
       current_,
       {},
       PathChoice::kChooseAgain,
       "Can't Overwrite Open File"},
      {"Save As over another file, No", CatalogFileCommand::kSaveAs, other, Answer::kNo, PathChoice::kChooseAgain,
       "Overwrite existing file?"},
      {"Save As over another file, Yes", CatalogFileCommand::kSaveAs, other, Answer::kYes, PathChoice::kProceed,
       "Overwrite existing file?"},
      {"Open another file", CatalogFileCommand::kOpen, other, {}, PathChoice::kProceed, ""},
      {"Open the open catalog", CatalogFileCommand::kOpen, current_, {}, PathChoice::kProceed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    ui_.answers.clear();
    if (c.answer) ui_.answers.push_back(*c.answer);
    EXPECT_EQ(CheckChosenCatalogFile(*app_, c.command, c.chosen), c.expected);
    // An empty title means no message may appear.
    if (*c.asked == '\0') {
      EXPECT_TRUE(ui_.messages.empty());
    } else {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_EQ(ui_.messages[0].title, c.asked);
    }
  }
  EXPECT_EQ(app_->current_catalog_path, current_);  // checking replaces nothing

  // Paths are compared without regard to letter case, so the separate file SHOP.QWL counts as the
  // open shop.qwl.
  EXPECT_TRUE(IsOpenCatalog(*app_, current_));
  EXPECT_TRUE(IsOpenCatalog(*app_, upper));
  EXPECT_FALSE(IsOpenCatalog(*app_, other));
}

}  // namespace
}  // namespace wareloom
