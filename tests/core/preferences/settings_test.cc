/*
 * Exercises loading and saving the program's INI settings through an injected file system, and
 * ApplyUserPreferences, which copies a UserPreferencesEntry into Settings or refuses it. The tests
 * use an in-memory file system, and a wrapper around it that makes a chosen write fail.
 * ExpectDefaults holds the values that a fresh Settings carries. Loading falls back to those
 * values when the file is missing or unreadable, or when a value does not convert. Saving must
 * keep whatever else the file held, and a failed save must leave the earlier file in place.
 */
#include "core/preferences/settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "core/platform/files.h"
#include "core/platform/ini.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/memory_file_system.h"

namespace wareloom {
namespace {

// Checks the fields that a default-constructed Settings and a load finding nothing usable must
// agree on; scanner_device and last_folder are not checked here.
void ExpectDefaults(const Settings& s) {
  EXPECT_EQ(s.logging_level, "Terse");
  EXPECT_TRUE(s.auto_prune_log);
  EXPECT_EQ(s.auto_prune_log_days, 7);
  EXPECT_EQ(s.last_open_file, "");
  EXPECT_TRUE(s.show_tool_tips);
  EXPECT_EQ(s.paint_size_mode, 2);
  EXPECT_EQ(s.last_tab, 0);
  EXPECT_FALSE(s.dont_show_splash);
  EXPECT_EQ(s.order_by, 1);
  EXPECT_EQ(s.form_top, 0);
  EXPECT_EQ(s.form_left, 0);
  EXPECT_TRUE(s.publish_remind);
  EXPECT_TRUE(s.show_wareloom_icon);
  EXPECT_FALSE(s.display_image_properties);
  EXPECT_EQ(s.image_properties_x, 0);
  EXPECT_EQ(s.image_properties_y, 0);
  EXPECT_EQ(s.authorize_net25_url, "https://www.authorize.net/scripts/authnet25/WebLink.asp");
  EXPECT_EQ(s.authorize_net30_url, "https://secure.authorize.net/gateway/transact.dll");
}

// A path that was never put into the memory file system loads as defaults rather than failing.
TEST(SettingsTest, MissingFileGivesDefaults) {
  testing::MemoryFileSystem files;
  const std::string dir = "/home/me/.config/wareloom/";
  const Settings settings = LoadSettings(files, dir + "wareloom.ini");
  ExpectDefaults(settings);
}

// Every field is changed from its default, so the expected text proves that each key is written in
// a fixed order, under the one [General Info] section, with LF line ends.
TEST(SettingsTest, SaveWritesEveryKeyInOrderAndLoadReadsThemBack) {
  testing::MemoryFileSystem files;
  const std::string path = "/home/me/.config/wareloom/wareloom.ini";  // its directories made on the way
  Settings settings;
  settings.order_by = 3;
  settings.dont_show_splash = true;
  settings.show_tool_tips = false;
  settings.paint_size_mode = 0;
  settings.last_tab = 2;
  settings.logging_level = "Verbose";
  settings.auto_prune_log = false;
  settings.auto_prune_log_days = 30;
  // Longer than the 255 characters some tools cut values to: read back whole.
  settings.last_open_file = "/home/me/My  Shop/" + std::string(300 - 18 - 9, 'x') + "store.qwl";
  settings.form_top = -12;
  settings.form_left = 640;
  settings.publish_remind = false;
  settings.show_wareloom_icon = false;
  settings.authorize_net25_url = "https://gw.example/25";
  settings.authorize_net30_url = "https://gw.example/30";
  settings.display_image_properties = true;
  settings.image_properties_x = 100;
  settings.image_properties_y = 200;
  settings.scanner_device = "test:1";
  settings.last_folder = "/home/me/My  Shop";
  ASSERT_EQ(settings.last_open_file.size(), 300u);
  ASSERT_TRUE(SaveSettings(files, path, settings));

  // BillingShiftSchedule appears although the test never sets it, so saving writes that field with
  // its default value as well.
  EXPECT_EQ(files.ReadFile(path),
            "[General Info]\nOrderBy=3\nDontShowSplash=True\nShowToolTips=False\nPaintSizeMode=0\nLastTab=2\n"
            "LoggingLevel=Verbose\nAutoPruneLog=False\nAutoPruneLogDays=30\nLastOpenFile=" +
                settings.last_open_file +
                "\nFormTop=-12\nFormLeft=640\nPublishRemind=False\nShowWareloomIcon=False\n"
                "AuthorizeNet25URL=https://gw.example/25\nAuthorizeNet30URL=https://gw.example/30\n"
                "DisplayImageProperties=True\nImagePropertiesX=100\nImagePropertiesY=200\n"
                "BillingShiftSchedule=7,3,11,5,2,13,1,9,4,12,6,10,8\nScannerDevice=test:1\n"
                "LastFolder=/home/me/My  Shop\n");

  // Reading the saved text back must restore each changed field, including the 300-character path
  // and the double space in the folder name.
  const Settings loaded = LoadSettings(files, path);
  EXPECT_EQ(loaded.last_open_file, settings.last_open_file);
  EXPECT_EQ(loaded.last_folder, "/home/me/My  Shop");
  EXPECT_EQ(loaded.order_by, 3);
  EXPECT_TRUE(loaded.dont_show_splash);
  EXPECT_FALSE(loaded.show_tool_tips);
  EXPECT_EQ(loaded.paint_size_mode, 0);
  EXPECT_EQ(loaded.last_tab, 2);
  EXPECT_EQ(loaded.logging_level, "Verbose");
  EXPECT_FALSE(loaded.auto_prune_log);
  EXPECT_EQ(loaded.auto_prune_log_days, 30);
  EXPECT_EQ(loaded.form_top, -12);
  EXPECT_EQ(loaded.form_left, 640);
  EXPECT_FALSE(loaded.publish_remind);
  EXPECT_FALSE(loaded.show_wareloom_icon);
  EXPECT_EQ(loaded.authorize_net25_url, "https://gw.example/25");
  EXPECT_EQ(loaded.authorize_net30_url, "https://gw.example/30");
  EXPECT_TRUE(loaded.display_image_properties);
  EXPECT_EQ(loaded.image_properties_x, 100);
  EXPECT_EQ(loaded.image_properties_y, 200);
  EXPECT_EQ(loaded.scanner_device, "test:1");
}

// Each case is a one-line file. Values that fail to parse, or fall outside a field's accepted
// range, keep the default, while spaces are trimmed and decimals are rounded. For example,
// FormLeft=7.6 reads as 8, and 99999999999 does not fit an int and reads as 0. AutoPruneLogDays
// takes only 1 to 999, so 0, -3, 1000 and 12days all give 7.
TEST(SettingsTest, ValuesThatDoNotConvertGiveDefaults) {
  const struct {
    const char* line;
    std::function<void(const Settings&)> check;
  } cases[] = {
      {"FormTop=word", [](const Settings& s) { EXPECT_EQ(s.form_top, 0); }},
      {"FormTop= 12 ", [](const Settings& s) { EXPECT_EQ(s.form_top, 12); }},
      {"FormLeft=7.6", [](const Settings& s) { EXPECT_EQ(s.form_left, 8); }},
      {"FormLeft=99999999999", [](const Settings& s) { EXPECT_EQ(s.form_left, 0); }},
      {"AutoPruneLogDays=0", [](const Settings& s) { EXPECT_EQ(s.auto_prune_log_days, 7); }},
      {"AutoPruneLogDays=-3", [](const Settings& s) { EXPECT_EQ(s.auto_prune_log_days, 7); }},
      {"AutoPruneLogDays=1000", [](const Settings& s) { EXPECT_EQ(s.auto_prune_log_days, 7); }},
      {"AutoPruneLogDays=12days", [](const Settings& s) { EXPECT_EQ(s.auto_prune_log_days, 7); }},
      {"AutoPruneLogDays=999", [](const Settings& s) { EXPECT_EQ(s.auto_prune_log_days, 999); }},
      {"AutoPruneLog=false", [](const Settings& s) { EXPECT_FALSE(s.auto_prune_log); }},
      {"AutoPruneLog=0", [](const Settings& s) { EXPECT_FALSE(s.auto_prune_log); }},
      {"AutoPruneLog=yes", [](const Settings& s) { EXPECT_TRUE(s.auto_prune_log); }},
      {"DontShowSplash=-1", [](const Settings& s) { EXPECT_TRUE(s.dont_show_splash); }},
      {"DontShowSplash=TRUE", [](const Settings& s) { EXPECT_TRUE(s.dont_show_splash); }},
      {"DontShowSplash=nan", [](const Settings& s) { EXPECT_FALSE(s.dont_show_splash); }},
      {"PaintSizeMode=9", [](const Settings& s) { EXPECT_EQ(s.paint_size_mode, 2); }},
      {"PaintSizeMode=3", [](const Settings& s) { EXPECT_EQ(s.paint_size_mode, 3); }},
      {"ImagePropertiesX=12.7px", [](const Settings& s) { EXPECT_EQ(s.image_properties_x, 13); }},
      {"ImagePropertiesY=left", [](const Settings& s) { EXPECT_EQ(s.image_properties_y, 0); }},
      {"loggingLEVEL=errors only", [](const Settings& s) { EXPECT_EQ(s.logging_level, "errors only"); }},
  };
  // Booleans accept True, False, 0 and -1 in any case. A value such as yes or nan leaves the
  // default, which is why AutoPruneLog=yes stays true and DontShowSplash=nan stays false.
  // ImagePropertiesX=12.7px still reads as 13, unlike 12days, and PaintSizeMode=9 falls back to 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    testing::MemoryFileSystem files;
    const std::string dir = "/home/me/.config/wareloom/";
    // The section header is lower case, the lines end in CRLF and the last key is mixed case, so
    // matching ignores case and the CR is dropped.
    const std::string path = files.Put(dir + "wareloom.ini", std::string("[general info]\r\n") + c.line + "\r\n");
    c.check(LoadSettings(files, path));
  }
}

// Saving rewrites only the keys it owns: another section, an unknown key and a comment line all
// survive, and the unparsable FormTop is replaced by 5.
TEST(SettingsTest, SaveKeepsWhatTheUserHad) {
  testing::MemoryFileSystem files;
  const std::string dir = "/home/me/.config/wareloom/";
  const std::string path = files.Put(dir + "wareloom.ini",
                                     "[Elsewhere]\r\nmine=1\r\n[General Info]\r\nFormTop=word\r\n"
                                     "My Own Key=kept\r\n; note\r\n");
  Settings settings = LoadSettings(files, path);
  settings.form_top = 5;
  ASSERT_TRUE(SaveSettings(files, path, settings));
  const IniFile saved = IniFile::Load(files, path);
  EXPECT_EQ(saved.Get("Elsewhere", "mine"), "1");
  EXPECT_EQ(saved.Get("General Info", "My Own Key"), "kept");
  EXPECT_EQ(saved.Get("General Info", "FormTop"), "5");
  EXPECT_NE(files.ReadFile(path)->find("; note\r\n"), std::string::npos);

  // A file of non-text bytes loads as defaults. Saving over it leaves its first 11 bytes as they
  // were, and the result still loads as defaults.
  const std::string binary("\x00\xff\x10garbage\x00", 11);
  const std::string binary_path = files.Put(dir + "binary.ini", binary);
  ExpectDefaults(LoadSettings(files, binary_path));
  ASSERT_TRUE(SaveSettings(files, binary_path, Settings{}));
  EXPECT_EQ(files.ReadFile(binary_path)->substr(0, binary.size()), binary);
  ExpectDefaults(LoadSettings(files, binary_path));

  // A plain file named blocker sits where a directory is needed, so the save cannot make its
  // directories and reports false.
  files.Put(dir + "blocker", "x");
  EXPECT_FALSE(SaveSettings(files, dir + "blocker/wareloom.ini", settings));
}

// The load writes nothing, so the first save is the first write and succeeds, and the second save
// is the write the wrapper fails.
TEST(SettingsTest, AFailedSaveKeepsTheSettingsSavedBefore) {
  testing::MemoryFileSystem memory;
  const std::string path = memory.Put("/home/me/.config/wareloom/wareloom.ini", "[General Info]\r\nFormTop=5\r\n");
  // The second write fails, as on a disk the first one filled.
  testing::FailingFileSystem full_disk(memory, testing::FailingFileSystem::Operation::kWrite, 2, ENOSPC,
                                       "wareloom.ini");
  Settings settings = LoadSettings(full_disk, path);
  EXPECT_EQ(settings.form_top, 5);
  settings.form_top = 6;
  ASSERT_TRUE(SaveSettings(full_disk, path, settings));
  settings.form_top = 7;
  EXPECT_FALSE(SaveSettings(full_disk, path, settings));
  EXPECT_EQ(full_disk.failures(), 1);
  // The failed save must not truncate or half-write the file: reloading still gives the 6 from the
  // successful save, not 7 and not the default.
  EXPECT_EQ(LoadSettings(full_disk, path).form_top, 6);
}

TEST(UserPreferencesTest, OkStoresOrRefusesTheDays) {
  // Unlike the settings file, a leading number with trailing text is accepted here, so 12abc gives
  // 12. Decimals round before the 1 to 999 check, so 7.6 gives 8, while 0.4 rounds to 0 and is
  // refused.
  const struct {
    const char* days;
    std::optional<int> stored;  // nothing: refused
  } cases[] = {
      {"12abc", 12},
      {"7.6", 8},
      {"1", 1},
      {"999", 999},
      {" 30 ", 30},
      {"0", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1000", std::nullopt},
      {"-5", std::nullopt},
      {"0.4", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    Settings settings;
    // 42 differs from the default 7, so finding it unchanged after a refusal proves that nothing
    // was written.
    settings.auto_prune_log_days = 42;
    // Judging by the checks, the entry carries logging level Verbose, auto prune off, the days
    // text, tool tips off and the splash suppressed.
    const UserPreferencesEntry entry{"Verbose", false, c.days, false, true};
    const auto refusal = ApplyUserPreferences(entry, settings);
    if (c.stored) {
      EXPECT_FALSE(refusal);
      EXPECT_EQ(settings.auto_prune_log_days, *c.stored);
      EXPECT_EQ(settings.logging_level, "Verbose");
      EXPECT_FALSE(settings.auto_prune_log);
      EXPECT_FALSE(settings.show_tool_tips);
      EXPECT_TRUE(settings.dont_show_splash);
    } else {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->text, "Prune log days must be a number between 1 and 999");
      EXPECT_EQ(refusal->title, "Improper value");
      EXPECT_EQ(refusal->icon, MessageIcon::kNone);
      EXPECT_EQ(refusal->buttons, MessageButtons::kOk);
      // A refusal stores nothing at all: the days keep 42 and the logging level keeps Terse,
      // although the entry held Verbose, so the days are checked before any field is written.
      EXPECT_EQ(settings.auto_prune_log_days, 42);
      EXPECT_EQ(settings.logging_level, "Terse");
    }
  }
}

}  // namespace
}  // namespace wareloom
