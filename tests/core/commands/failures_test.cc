// Failures of the file system and the catalog engine in the middle of a user
// command, made on purpose: each must end in a message, never in a crash or a
// half-stored result.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "core/app/application.h"
#include "core/app/catalog_commands.h"
#include "core/catalog/catalog_files.h"
#include "core/catalog/schema.h"
#include "core/commands/generate_command.h"
#include "core/commands/guard.h"
#include "core/editor/browsing.h"
#include "core/generator/generation.h"
#include "core/generator/images.h"
#include "tests/support/disk.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/mock_clock.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::FailingFileSystem;

// Starts each test with an application opened on a catalog of one category and one product, whose
// preferences send generated pages to site/index.htm under the work directory. The catalog is
// written inside its own block, so its handle is released before the application opens the same
// file.
class CommandFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog_path_ = program_.MakeCatalog("shop.qwl");
    {
      auto catalog = Catalog::Open(catalog_path_);
      catalog->preferences().Set({{"Preferences Set", Value(true)},
                                  {"HTML File", Value(program_.work("site/index.htm"))},
                                  {"Store Name", Value("Kite Shop")}});
      catalog->Insert(kCategoriesTable, {{"Category", Value("Kites")}});
      catalog->Insert(kProductsTable,
                      {{"Category", Value("Kites")}, {"Product Name", Value("Delta")}, {"Price", Value(12.0)}});
    }
    app_ = std::make_unique<Application>(ui_, platform_.platform(), program_.program_directory(),
                                         program_.settings_path());
    // The tests expect StartUp to give nullopt. Any other value stops the fixture here, because
    // every test below needs a running application with the catalog open.
    ASSERT_EQ(app_->StartUp(true, catalog_path_), std::nullopt);
  }

  testing::ProgramFixture program_;
  testing::ScriptedUi ui_;
  // The clock is declared before the platform that takes it, and ui_ and platform_ are declared
  // before app_. So each object exists before its user is built, and is destroyed only after that
  // user, in reverse order of declaration.
  testing::MockClock clock_{LocalDateTime{2026, 12, 12, 9, 0, 0, 0}};
  testing::TestPlatform platform_{clock_};
  std::unique_ptr<Application> app_;
  std::string catalog_path_;
};

// A full disk during page output must become the run's error message, with no page left behind.
TEST_F(CommandFailureTest, AFullDiskWhileAPageIsWrittenEndsInTheRunsErrorMessage) {
  // The file system given to the platform fails with ENOSPC on a write to an item page path.
  // failures() counts how often it did so, and the expected count of 1 shows the generator reached
  // that write exactly once.
  FailingFileSystem disk_full(FailingFileSystem::Operation::kWrite, 1, ENOSPC, "/items/item");
  platform_.set_files(disk_full);
  NoGeneratorImages images;
  ui_.answers = {Answer::kNo};  // do not go on after the error
  const GenerateCommandResult generated = GenerateCommand(ContextOf(*app_), GenerationMode::kGenerate, images);
  EXPECT_EQ(disk_full.failures(), 1);
  // started is true while result is not ok: the run began, and then it stopped on the failed
  // write.
  EXPECT_TRUE(generated.started);
  EXPECT_FALSE(generated.result.ok());
  ASSERT_FALSE(ui_.messages.empty());
  // The last message is the run's error, shown with the title "Error".
  const std::string& text = ui_.messages.back().text;
  // The errno the file system gave is the number the run shows.
  EXPECT_TRUE(text.starts_with("Wareloom HTML Generation error: " + std::to_string(ENOSPC) + " Unable to write " +
                               program_.work("site/items/item1.htm") + ": No space left on device"))
      << text;
  EXPECT_EQ(ui_.messages.back().title, "Error");
  // The page whose write failed must not stay on disk half written.
  EXPECT_FALSE(disk_full.IsRegularFile(program_.work("site/items/item1.htm")));
}

TEST_F(CommandFailureTest, ASaveAsWhoseCopyFailsEndsInAMessageAndKeepsTheCatalog) {
  const std::string copy = program_.work("copy.qwl");
  // The engine's checked copy cannot take the chosen name.
  FailingFileSystem refused(FailingFileSystem::Operation::kRename, 1, EXDEV, "copy.qwl");
  platform_.set_files(refused);
  // SaveCatalogAs gives nullopt here. The failure shows up as exactly one message, which ends with
  // strerror's text for the errno of the refused rename.
  ASSERT_EQ(SaveCatalogAs(*app_, copy), std::nullopt);
  EXPECT_EQ(refused.failures(), 1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Wareloom was unable to save the catalog as " + copy + " (" + std::strerror(EXDEV) + ").");
  // The temporary copy made beside the target is removed as well. The application keeps its
  // original path and catalog, which still reads its one category, and no file appears under the
  // chosen name.
  EXPECT_FALSE(refused.IsRegularFile(program_.work("~copy.tmp")));
  EXPECT_EQ(app_->current_catalog_path, catalog_path_);
  ASSERT_NE(app_->catalog(), nullptr);
  EXPECT_EQ(app_->catalog()->Select(kCategoriesTable).size(), 1u);
  EXPECT_FALSE(refused.IsRegularFile(copy));
}

TEST_F(CommandFailureTest, ADatabaseErrorWhileAnItemIsStoredEndsInAMessage) {
  // The Products table is dropped through a second connection to the same file. The application's
  // open catalog meets the missing table only when StoreItemRecord runs.
  sql::Database::Open(catalog_path_, sql::Database::Mode::kExisting)->Execute("DROP TABLE Products");
  ItemEdits edits;
  edits.price = "13";
  // RunGuarded catches the database failure and returns false. It shows one warning naming the
  // missing table and writes the same text to the day's log file.
  const bool completed = RunGuarded(ui_, &app_->log(), [&] { StoreItemRecord(*app_->catalog(), 1, edits); });
  EXPECT_FALSE(completed);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Wareloom could not finish this command. The catalog has no table Products.");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::kWarning);
  // value_or("") turns a missing log file into empty text, so the find then fails cleanly instead
  // of the test dereferencing nothing.
  EXPECT_NE(Disk().ReadFile(app_->log().today_file()).value_or("").find("The catalog has no table Products"),
            std::string::npos);
}

struct CauseCase {
  const char* name;
  int code;
  std::string_view cause;
};

// Extended codes such as SQLITE_BUSY_SNAPSHOT or SQLITE_IOERR_FSYNC must map to the same cause as
// their primary code. Codes with no cause to add, including -1, which is no SQLite code, give an
// empty cause.
TEST(DatabaseFailureCauseTest, NamesTheCauseOfEachPrimaryCodeAndOfItsExtendedCodes) {
  const CauseCase cases[] = {
      {"full", SQLITE_FULL, "the disk is full"},
      {"busy", SQLITE_BUSY, "another program is using the catalog"},
      {"busy_snapshot", SQLITE_BUSY_SNAPSHOT, "another program is using the catalog"},
      {"locked", SQLITE_LOCKED, "another program is using the catalog"},
      {"locked_sharedcache", SQLITE_LOCKED_SHAREDCACHE, "another program is using the catalog"},
      {"readonly", SQLITE_READONLY, "the catalog file is read-only"},
      {"readonly_directory", SQLITE_READONLY_DIRECTORY, "the catalog file is read-only"},
      {"readonly_dbmoved", SQLITE_READONLY_DBMOVED, "the catalog file is read-only"},
      {"corrupt", SQLITE_CORRUPT, "the catalog file is damaged"},
      {"corrupt_index", SQLITE_CORRUPT_INDEX, "the catalog file is damaged"},
      {"notadb", SQLITE_NOTADB, "the catalog file is damaged"},
      {"cantopen", SQLITE_CANTOPEN, "the catalog file cannot be opened"},
      {"cantopen_isdir", SQLITE_CANTOPEN_ISDIR, "the catalog file cannot be opened"},
      {"ioerr", SQLITE_IOERR, "the disk failed to read or write the catalog file"},
      {"ioerr_write", SQLITE_IOERR_WRITE, "the disk failed to read or write the catalog file"},
      {"ioerr_fsync", SQLITE_IOERR_FSYNC, "the disk failed to read or write the catalog file"},
      // The engine's own text says all there is to say about these.
      {"error", SQLITE_ERROR, ""},
      {"constraint_notnull", SQLITE_CONSTRAINT_NOTNULL, ""},
      {"misuse", SQLITE_MISUSE, ""},
      {"own_refusal", -1, ""},
  };
  for (const CauseCase& c : cases) {
    // c.name in the failure output tells which case went wrong.
    EXPECT_EQ(DatabaseFailureCause(sql::DatabaseError(c.code, "Engine text").status()), c.cause) << c.name;
  }
}

struct MessageCase {
  const char* name;
  int code;
  std::string text;
};

// Every message is built the same way: a fixed opening sentence, then the engine's text with a
// full stop. For full, busy and locked codes the check sentence follows. Where a cause is known,
// "This happened because" and the cause follow instead. For other codes the message ends after the
// engine's text. For example, SQLITE_CORRUPT gives "... Engine text. This happened because the
// catalog file is damaged."
TEST(CommandFailureMessageTest, TellsWhatToCheckForAFullDiskOrABusyCatalogAndTheCauseOtherwise) {
  const std::string check =
      " Please check that the disk has room and that no other program is using the catalog, then try again.";
  const MessageCase cases[] = {
      {"full", SQLITE_FULL, "Wareloom could not finish this command. Engine text." + check},
      {"busy", SQLITE_BUSY, "Wareloom could not finish this command. Engine text." + check},
      {"locked", SQLITE_LOCKED, "Wareloom could not finish this command. Engine text." + check},
      {"readonly_directory", SQLITE_READONLY_DIRECTORY,
       "Wareloom could not finish this command. Engine text. This happened because the catalog file is read-only."},
      {"corrupt", SQLITE_CORRUPT,
       "Wareloom could not finish this command. Engine text. This happened because the catalog file is damaged."},
      {"cantopen", SQLITE_CANTOPEN,
       "Wareloom could not finish this command. Engine text. This happened because the catalog file cannot be "
       "opened."},
      {"ioerr_write", SQLITE_IOERR_WRITE,
       "Wareloom could not finish this command. Engine text. This happened because the disk failed to read or write "
       "the catalog file."},
      {"error", SQLITE_ERROR, "Wareloom could not finish this command. Engine text."},
      {"own_refusal", -1, "Wareloom could not finish this command. Engine text."},
  };
  for (const MessageCase& c : cases) {
    const Message message = CommandFailureMessage(sql::DatabaseError(c.code, "Engine text"));
    EXPECT_EQ(message.text, c.text) << c.name;
    // The icon is a warning for every code, whichever ending the text takes.
    EXPECT_EQ(message.icon, MessageIcon::kWarning) << c.name;
  }
  // A failure that is not the engine's has no cause to add.
  EXPECT_EQ(CommandFailureMessage(std::runtime_error("Out of memory")).text,
            "Wareloom could not finish this command. Out of memory.");
}

struct EngineCase {
  const char* name;
  // Makes the engine fail on the database file at the path given.
  std::function<void(const std::string&)> fail;
  std::string ending;
};

// Each case makes the real engine fail on a new file, engine1.qwl to engine3.qwl, then catches its
// DatabaseError. Only the ending of the resulting message is checked, because the engine's own
// text varies.
TEST_F(CommandFailureTest, TheEnginesOwnFailuresEndInTheirCause) {
  const auto with_table = [](const std::string& path) {
    auto db = sql::Database::Open(path, sql::Database::Mode::kCreate);
    db->Execute("CREATE TABLE Notes (Body BLOB)");
    return db;
  };
  const EngineCase cases[] = {
      {"full disk",
       [&](const std::string& path) {
         auto db = with_table(path);
         // The file may not grow beyond what it holds now.
         const std::int64_t pages = db->Query("PRAGMA page_count")[0][0].AsInt();
         // With max_page_count equal to the current page count, the file cannot grow. The 64 KiB
         // blob then has no room, and the insert fails with SQLITE_FULL.
         db->Query("PRAGMA max_page_count = " + std::to_string(pages));
         db->Execute("INSERT INTO Notes VALUES (?)", {Value(sql::Blob(64 * 1024, 1))});
       },
       " Please check that the disk has room and that no other program is using the catalog, then try again."},
      {"read-only",
       [&](const std::string& path) {
         auto db = with_table(path);
         // query_only makes the connection refuse any write, and the engine reports that with a
         // read-only result code.
         db->Execute("PRAGMA query_only = ON");
         db->Execute("INSERT INTO Notes VALUES (?)", {Value(sql::Blob{1})});
       },
       " This happened because the catalog file is read-only."},
      {"damaged",
       [&](const std::string& path) {
         // A file of 4096 'x' bytes has no valid database header. The first query therefore fails
         // with SQLITE_NOTADB, which the cause table counts as damaged.
         ASSERT_TRUE(Disk().WriteFileAtomically(path, std::string(4096, 'x')));
         sql::Database::Open(path, sql::Database::Mode::kExisting)->Query("SELECT * FROM sqlite_master");
       },
       " This happened because the catalog file is damaged."},
  };
  int n = 0;
  for (const EngineCase& c : cases) {
    const std::string path = program_.work("engine" + std::to_string(++n) + ".qwl");
    try {
      c.fail(path);
      // This line is reached only when fail returned without throwing, so the case is reported as
      // a failure rather than passing silently.
      ADD_FAILURE() << c.name << ": the engine did not fail";
    } catch (const sql::DatabaseError& failure) {
      const std::string text = CommandFailureMessage(failure).text;
      EXPECT_TRUE(text.ends_with(c.ending)) << c.name << ": " << text;
    }
  }
}

// Closing the main window writes the settings file. The disk refuses that one write with ENOSPC,
// and the user gets exactly one message naming the settings path.
TEST_F(CommandFailureTest, SettingsThatCannotBeSavedAreToldWhenTheWindowCloses) {
  FailingFileSystem disk_full(FailingFileSystem::Operation::kWrite, 1, ENOSPC, "wareloom.ini");
  platform_.set_files(disk_full);
  app_->CloseMainWindow();
  EXPECT_EQ(disk_full.failures(), 1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Wareloom could not save your settings to " + program_.settings_path() + ".");
}

}  // namespace
}  // namespace wareloom
