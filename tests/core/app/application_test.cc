/*
 * Tests how the application reads its command line and starts up. The catalog it opens comes from
 * the command line first, then the remembered one, then a default made from the template. They
 * also cover when autorun is armed and run, the warnings shown through the scripted UI, and what
 * is logged, saved and pruned. StartUpTest builds an Application over a fixture program directory,
 * a scripted UI and a test platform on a fixed clock, so log names and timestamps can be compared
 * exactly. Tests that change files the Application reads at start call MakeApplication again to
 * get a fresh one.
 */
#include "core/app/application.h"

#include <gtest/gtest.h>

#include <filesystem>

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

class CommandLineTest : public ::testing::Test {
 protected:
  ProgramFixture program_;
};

// Each row: the line, the action read, the autorun catalog, whether autorun is requested, the
// plain catalog, and whether the invalid-file warning appears.
TEST_F(CommandLineTest, ActionWordsAtTheEndOnly) {
  // The space in "my shop.qwl" checks that paths with spaces are split from the action word
  // correctly.
  const std::string shop = program_.MakeCatalog("my shop.qwl");
  const std::string upper = program_.MakeCatalog("UPPER.QWL");
  const std::string text = program_.work("notes.txt");
  Disk().WriteFileAtomically(text, "x");
  const std::string missing = program_.work("missing.qwl");
  // The warning text is these two pieces around the autorun catalog path.
  const std::string invalid_start = "The file specified for this autorun session (";
  const std::string invalid_end = ") does not exist, or is of the wrong type, please check the file and try again.";

  const struct {
    std::string line;
    std::string action;
    std::string autorun_catalog;
    bool requested;
    std::string catalog;
    bool warned;
  } cases[] = {
      {"", "", "", false, "", false},
      {shop + " generate", "generate", shop, true, "", false},
      {"  " + shop + "   GENPUB  ", "genpub", shop, true, "", false},
      {shop + "publish", "publish", shop, true, "", false},
      {upper + " Publish", "publish", upper, true, "", false},
      {missing + " publish", "publish", missing, false, "", true},
      {"generate", "generate", "", false, "", true},
      {text + " generate", "generate", text, false, "", true},
      {shop, "", "", false, shop, false},
      {" " + shop + " ", "", "", false, shop, false},
      {"\"" + shop + "\"", "", "", false, "", false},  // quotes are not removed
      {text, "", "", false, "", false},
      {shop + " generate now", "", "", false, "", false},
  };
  // The rows show the last word is the action, lowercased (GENPUB gives genpub) even when glued to
  // the path. Autorun is requested only for an existing catalog, and a missing file or plain text
  // file warns. A lone catalog path, spaces trimmed, becomes the catalog. A quoted path, a lone
  // text file or a third word give nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine reading = ReadCommandLine(Disk(), c.line);
    EXPECT_EQ(reading.autorun_action, c.action);
    EXPECT_EQ(reading.autorun_catalog, c.autorun_catalog);
    EXPECT_EQ(reading.autorun_requested, c.requested);
    EXPECT_EQ(reading.catalog, c.catalog);
    // ASSERT so warning-> is never used on an empty optional.
    ASSERT_EQ(reading.warning.has_value(), c.warned);
    if (c.warned) {
      EXPECT_EQ(reading.warning->text, invalid_start + c.autorun_catalog + invalid_end);
      EXPECT_EQ(reading.warning->title, "Invalid AutoRun File");
      EXPECT_EQ(reading.warning->icon, MessageIcon::kWarning);
    }
  }
}

class StartUpTest : public ::testing::Test {
 protected:
  // Every test starts with an Application; MakeApplication can be called again after changing
  // files.
  void SetUp() override { MakeApplication(); }

  void MakeApplication() {
    app_ = std::make_unique<Application>(ui_, platform_.platform(), program_.program_directory(),
                                         program_.settings_path());
  }

  // Saves settings whose only set field is the last opened catalog, which StartUp reads.
  void RememberCatalog(const std::string& path) {
    Settings settings;
    settings.last_open_file = path;
    SaveSettings(Disk(), program_.settings_path(), settings);
  }

  std::string DefaultCatalog() const { return program_.program_directory() + "wareloom.qwl"; }
  // The daily log under catlogs/, named for the fixed clock's day.
  std::string TodaysLog() const { return program_.program_directory() + "catlogs/cat12122026.log"; }

  ProgramFixture program_;
  ScriptedUi ui_;
  MockClock clock_{LocalDateTime{2026, 12, 12, 9, 15, 0, 0}};
  testing::TestPlatform platform_{clock_};
  std::unique_ptr<Application> app_;
};

TEST_F(StartUpTest, FirstStartMakesTheDefaultCatalog) {
  // Removing catlogs shows StartUp makes the log directory again.
  std::filesystem::remove_all(program_.program_directory() + "catlogs");
  ASSERT_EQ(app_->StartUp(true), std::nullopt);
  EXPECT_EQ(app_->current_catalog_path, DefaultCatalog());
  EXPECT_TRUE(app_->new_catalog);  // the add-category command follows
  EXPECT_EQ(app_->catalog()->Version(), 100);
  EXPECT_TRUE(Disk().IsDirectory(program_.program_directory() + "catlogs"));
  EXPECT_EQ(app_->settings().logging_level, "Terse");
  EXPECT_EQ(app_->open_state().window_title, "Quorvin Wareloom: " + DefaultCatalog());
}

TEST_F(StartUpTest, ARememberedCatalogThatIsGoneGivesWayToTheDefaultUnchanged) {
  // The default catalog already exists with one category; StartUp must open it as is, shown by the
  // count of 1 below.
  Disk().CopyFileAtomically(program_.template_catalog(), DefaultCatalog());
  { Catalog::Open(DefaultCatalog())->Insert("Categories", {{"Category", Value("Kites")}}); }
  RememberCatalog(program_.work("deleted.qwl"));
  ASSERT_EQ(app_->StartUp(true), std::nullopt);
  EXPECT_EQ(app_->current_catalog_path, DefaultCatalog());
  EXPECT_FALSE(app_->new_catalog);
  EXPECT_EQ(app_->catalog()->Select("Categories").size(), 1u);
}

TEST_F(StartUpTest, TheRememberedCatalogOpens) {
  const std::string shop = program_.MakeCatalog("shop.qwl");
  RememberCatalog(shop);
  // The command line names a text file, not a catalog: it is dropped with no message and the
  // remembered catalog opens.
  ASSERT_EQ(app_->StartUp(true, program_.work("notes.txt")), std::nullopt);  // ignored silently
  EXPECT_EQ(app_->current_catalog_path, shop);
  EXPECT_TRUE(ui_.messages.empty());
  // No default catalog is made when another one opens.
  EXPECT_FALSE(Disk().IsRegularFile(DefaultCatalog()));
}

TEST_F(StartUpTest, TheCommandLineComesFirst) {
  RememberCatalog(program_.MakeCatalog("remembered.qwl"));
  const std::string named = program_.MakeCatalog("named.qwl");
  ASSERT_EQ(app_->StartUp(true, named), std::nullopt);
  EXPECT_EQ(app_->current_catalog_path, named);
  // A bare catalog path on the command line arms no autorun.
  EXPECT_FALSE(app_->autorun.requested);
}

TEST_F(StartUpTest, AutorunLogsItsStartAndCompletionAndExits) {
  const std::string shop = program_.MakeCatalog("shop.qwl");
  std::vector<std::string> ran;
  // generate runs with running set and requested already cleared.
  app_->generate_action = [&ran](Application& app) {
    ran.push_back("generate");
    EXPECT_TRUE(app.autorun.running);
    EXPECT_FALSE(app.autorun.requested);
    return true;
  };
  app_->publish_action = [&ran](Application&) {
    ran.push_back("publish");
    // RunAutorun still returns 1 and writes the completion line after publish returns false.
    return false;  // a recorded error
  };
  ASSERT_EQ(app_->StartUp(true, shop + " GENPUB"), std::nullopt);
  EXPECT_TRUE(app_->autorun.requested);
  EXPECT_EQ(app_->autorun.action, "genpub");
  EXPECT_EQ(app_->RunAutorun(), 1);
  // genpub runs generate, then publish.
  EXPECT_EQ(ran, (std::vector<std::string>{"generate", "publish"}));
  // Both lines carry the fixed clock's time and end in CRLF.
  EXPECT_EQ(Disk().ReadFile(TodaysLog()), "12/12/2026 09:15:00 - Starting 'genpub' AutoRun event for catalog " + shop +
                                              ".\r\n12/12/2026 09:15:00 - Completed AutoRun event.\r\n");
  // After autorun the catalog is remembered and then closed.
  EXPECT_EQ(LoadSettings(Disk(), program_.settings_path()).last_open_file, shop);
  EXPECT_EQ(app_->catalog(), nullptr);
}

TEST_F(StartUpTest, AnInvalidAutorunWarnsAndStartsAsUsual) {
  const std::string remembered = program_.MakeCatalog("remembered.qwl");
  RememberCatalog(remembered);
  ASSERT_EQ(app_->StartUp(true, program_.work("missing.qwl") + " publish"), std::nullopt);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].title, "Invalid AutoRun File");
  EXPECT_FALSE(app_->autorun.requested);
  EXPECT_EQ(app_->current_catalog_path, remembered);
  // With nothing requested RunAutorun returns 0 and writes no log.
  EXPECT_EQ(app_->RunAutorun(), 0);
  EXPECT_FALSE(Disk().IsRegularFile(TodaysLog()));  // nothing is logged
}

TEST_F(StartUpTest, AnUnusableCatalogFallsBackToTheDefault) {
  const std::string bogus = program_.work("bogus.qwl");
  Disk().WriteFileAtomically(bogus, "not a catalog at all");
  ASSERT_EQ(app_->StartUp(true, bogus + " generate"), std::nullopt);
  ASSERT_EQ(ui_.messages.size(), 1u);
  // A file that is not a catalog is left untouched, the default opens instead, and autorun stays
  // off.
  EXPECT_EQ(ui_.messages[0].text, bogus + " is not a Wareloom catalog.");
  EXPECT_EQ(app_->current_catalog_path, DefaultCatalog());
  EXPECT_FALSE(app_->autorun.requested);  // never the wrong catalog
  EXPECT_EQ(Disk().ReadFile(bogus), "not a catalog at all");
}

TEST_F(StartUpTest, ANewerCatalogOrAMissingTemplateEndsTheProcess) {
  const std::string newer = program_.MakeCatalog("newer.qwl");
  { Catalog::Open(newer)->preferences().Set("Version", Value("110")); }
  const auto before = Disk().ReadFile(newer);
  EXPECT_EQ(app_->StartUp(true, newer + " generate"), 1);
  EXPECT_EQ(ui_.messages.back().title, "Unable to open catalog");
  EXPECT_EQ(Disk().ReadFile(newer), before);

  ui_.messages.clear();
  // With the template gone and nothing remembered no default can be made; a fresh Application is
  // needed for this second start.
  std::filesystem::remove(program_.template_catalog());
  MakeApplication();
  EXPECT_EQ(app_->StartUp(true), 1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Wareloom was unable to create a new database, please reinstall Wareloom to fix this problem, the program "
            "can not continue.");
  EXPECT_EQ(ui_.messages[0].title, "Unable To Create New Database");
}

TEST_F(StartUpTest, TheOpenedCatalogIsRememberedAtOnce) {
  // A session ended by a logout never closes its window: the next start must
  // still find the catalog.
  const std::string shop = program_.MakeCatalog("shop.qwl");
  ASSERT_EQ(app_->StartUp(true, shop), std::nullopt);
  EXPECT_EQ(LoadSettings(Disk(), program_.settings_path()).last_open_file, shop);
  MakeApplication();
  ASSERT_EQ(app_->StartUp(true), std::nullopt);
  EXPECT_EQ(app_->current_catalog_path, shop);
}

TEST_F(StartUpTest, ClosingTheWindowSavesSettingsAndPrunesLogs) {
  const std::string shop = program_.MakeCatalog("shop.qwl");
  // A log for an earlier day, which closing the window is expected to prune.
  const std::string old_log = program_.program_directory() + "catlogs/cat11012026.log";
  Disk().WriteFileAtomically(old_log, "old");
  ASSERT_EQ(app_->StartUp(true, shop), std::nullopt);
  // Lets the window put its own values into the settings before they are saved.
  app_->on_window_closing = [](Settings& settings) { settings.form_top = 120; };
  app_->CloseMainWindow();
  const Settings saved = LoadSettings(Disk(), program_.settings_path());
  EXPECT_EQ(saved.last_open_file, shop);
  EXPECT_EQ(saved.form_top, 120);
  EXPECT_FALSE(Disk().IsRegularFile(old_log));
}

}  // namespace
}  // namespace wareloom
