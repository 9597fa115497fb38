// The rules of the dialogs the preferences dialog opens: page appearance,
// server settings, the initial page chooser and the shrinking of stored photos.
#include <gtest/gtest.h>

#include <functional>

#include "core/platform/files.h"
#include "core/platform/vips.h"
#include "core/preferences/preference_rules.h"
#include "tests/support/pictures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;

// Each test gets a new catalog file from ProgramFixture and opens it, so stored preferences and
// products never leak between tests.
class SettingsDialogsTest : public ::testing::Test {
 protected:
  // path_ is made by program_ and catalog_ is opened from path_, which only works because the
  // members below are declared in that order and so initialize in it.
  SettingsDialogsTest() : path_(program_.MakeCatalog("shop.qwl")), catalog_(Catalog::Open(path_)) {}

  // Loads the stored preferences with the catalog path; tests keep one copy as before and edit
  // another as entered, since several checks compare the two.
  PreferencesDraft Load() { return PreferencesDraft::Load(catalog_->preferences(), path_); }

  testing::ProgramFixture program_;
  std::string path_;
  std::unique_ptr<Catalog> catalog_;
};

// What a dialog check did with one entry.
struct Outcome {
  std::optional<Field> refused;
  ScriptedUi ui;
};

TEST_F(SettingsDialogsTest, MetaTagsRefuseSpecialCharacters) {
  const std::string kMessage =
      "Description and keywords may not contain the following special characters: \r\n\r\n<   >   '   \\   /   \"  | "
      "\r\n\r\nPlease remove these special characters from the META tag information.";
  // refused names the field the check reports; cases with one bad field show which field each
  // character is caught in.
  const struct {
    std::string description, keywords;
    std::optional<Field> refused;
  } cases[] = {
      {"Fine goods", "shoes, boots ,hats", std::nullopt},
      {"Fine goods", "shoes/boots", Field("Preferences META keywords")},
      {"Tom's goods", "shoes", Field("Preferences META description")},
      {"<b>goods</b>", "", Field("Preferences META description")},
      {"goods", "a|b", Field("Preferences META keywords")},
      {"goods", "\"quoted\"", Field("Preferences META keywords")},
      {"goods", "back\\slash", Field("Preferences META keywords")},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    // The padding around the description shows it is stored trimmed when accepted.
    entered.Set("Preferences META description", "  " + c.description + " ");
    entered.Set("Preferences META keywords", c.keywords);
    ScriptedUi ui;
    // CheckMetaTags takes the UI directly and returns the refused field, or nullopt when both
    // fields pass.
    EXPECT_EQ(CheckMetaTags(entered, ui), c.refused) << c.description << " " << c.keywords;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, kMessage);
      EXPECT_EQ(ui.messages[0].title, "Illegal Characters");
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning);
    } else {
      EXPECT_EQ(entered.Text("Preferences META description"), c.description);
    }
  }
}

TEST_F(SettingsDialogsTest, InitialPageColumnsAreCheckedForTablesOnly) {
  const struct {
    std::string format;
    int columns;
    // The format is matched in any case, so table with 51 is refused like Table with 0; only 1 to
    // 50 inclusive passes, and a list format skips the check even for 0 or 99.
    bool refused;
  } cases[] = {
      {"Table", 0, true},   {"table", 51, true}, {"Table", 1, false},
      {"Table", 50, false}, {"List", 0, false},  {"List", 99, false},
  };
  for (const auto& c : cases) {
    const PreferencesDraft before = Load();
    PreferencesDraft entered = before;
    entered.Set("Preferences category display format", c.format);
    entered.Set("Preferences number of columns", c.columns);
    ScriptedUi ui;
    const auto refused = CheckInitialPagePreferences(entered, before, ui);
    EXPECT_EQ(refused.has_value(), c.refused) << c.format << " " << c.columns;
    if (c.refused) {
      // A refused column count is always reported against the number of columns field, with the
      // warning icon and the Invalid Setting title.
      EXPECT_EQ(*refused, Field("Preferences number of columns"));
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text,
                "When categories are displayed in a table format, you must specify from 1 to 50 columns");
      EXPECT_EQ(ui.messages[0].title, "Invalid Setting");
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning);
    }
  }
}

TEST_F(SettingsDialogsTest, ChangingTheCategoryOrderNeedsARestart) {
  const PreferencesDraft before = Load();
  // Flipping the alphabetical order sets restart_needed without refusing; leaving it as loaded
  // keeps the flag false.
  for (bool change : {false, true}) {
    PreferencesDraft entered = before;
    if (change) {
      entered.Set("Preferences Sort Cats Alphabetically", !before.Bool("Preferences Sort Cats Alphabetically"));
    }
    ScriptedUi ui;
    EXPECT_FALSE(CheckInitialPagePreferences(entered, before, ui));
    EXPECT_EQ(entered.restart_needed, change);
  }
}

TEST_F(SettingsDialogsTest, CategoryPagesCheckThumbnailsEvenWhenOff) {
  const struct {
    int height, width;
    std::string format;
    int columns;
    std::optional<Field> refused;
    std::string message;
  } cases[] = {
      {40, 100, "List", 2, Field("Preferences item thumbnail max height"),
       "Valid pixel dimensions for thumbnail images must be between 50 and 150"},
      {100, 151, "List", 2, Field("Preferences item thumbnail max width"),
       "Valid pixel dimensions for thumbnail images must be between 50 and 150"},
      {50, 150, "Table", 0, Field("Preferences number of subcat columns"),
       "When subcategories are displayed in a table format, you must specify from 1 to 50 columns"},
      {50, 150, "List", 0, std::nullopt, ""},
      {100, 100, "Table", 50, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    // Thumbnails are switched off, yet their 50 to 150 pixel limits still apply, as the 40 high
    // and 151 wide cases show.
    entered.Set("Preferences display thumbnail", false);
    entered.Set("Preferences item thumbnail max height", c.height);
    entered.Set("Preferences item thumbnail max width", c.width);
    entered.Set("Preferences Subcategory display format", c.format);
    // Subcategory columns are held to 1 to 50 only in a table format, so a list with 0 passes and
    // a table with 50 passes.
    entered.Set("Preferences number of subcat columns", c.columns);
    ScriptedUi ui;
    EXPECT_EQ(CheckCategoryPagePreferences(entered, ui), c.refused) << c.height << "x" << c.width;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.message);
    }
  }
}

TEST_F(SettingsDialogsTest, ItemPageSizesAreCheckedOnlyWhileResampling) {
  const struct {
    bool resample;
    int height, width;
    std::optional<Field> refused;
  } cases[] = {
      {true, 49, 300, Field("Preferences item image  max height")},
      {true, 300, 601, Field("Preferences item image  max width")},
      {true, 50, 600, std::nullopt},
      {false, 10, 9999, std::nullopt},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    // The 50 to 600 item image limits apply only while resampling is on; with it off, 10 by 9999
    // passes. 49 high and 601 wide are each one step outside.
    entered.Set("Preferences resample item images", c.resample);
    entered.Set("Preferences item image  max height", c.height);
    entered.Set("Preferences item image  max width", c.width);
    ScriptedUi ui;
    EXPECT_EQ(CheckItemPagePreferences(entered, ui), c.refused) << c.height << "x" << c.width;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "Valid pixel dimensions for item images must be between 50 and 600");
      EXPECT_EQ(ui.messages[0].title, "Invalid pixel specification");
      // Unlike the other size checks this one uses the information icon and its own title.
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kInformation);
    }
  }
}

TEST_F(SettingsDialogsTest, LoweringAnImportLimitShrinksStoredImages) {
  // Both stored import limits are 400, so each case is compared against them.
  catalog_->preferences().Set(
      {{"Preferences import images max height", Value(400)}, {"Preferences import images max width", Value(400)}});
  const PreferencesDraft before = Load();
  const struct {
    int height, width;
    std::optional<Field> refused;
    // shrunk expects images_shrunk: lowering either limit sets it (300 high, or 399 wide), raising
    // one (500) or keeping both equal leaves it false, and a refused entry outside 100 to 600
    // never sets it.
    bool shrunk;
  } cases[] = {
      {300, 400, std::nullopt, true},
      {500, 400, std::nullopt, false},
      {400, 399, std::nullopt, true},
      {400, 400, std::nullopt, false},
      {99, 400, Field("Preferences import images max height"), false},
      {400, 601, Field("Preferences import images max width"), false},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = before;
    entered.Set("Preferences resample imported images", false);  // the limits are checked anyway
    entered.Set("Preferences import images max height", c.height);
    entered.Set("Preferences import images max width", c.width);
    ScriptedUi ui;
    // CheckImagePreferences returns the refused field and records on entered whether stored photos
    // must shrink.
    EXPECT_EQ(CheckImagePreferences(entered, before, ui), c.refused) << c.height << "x" << c.width;
    EXPECT_EQ(entered.images_shrunk, c.shrunk) << c.height << "x" << c.width;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text,
                "Valid pixel dimensions for imported item image resizing must be between 100 and 600");
    }
  }
}

TEST_F(SettingsDialogsTest, WindowsServerPaths) {
  const std::string kCatalogInvalid =
      "The Windows path to catalog directory you've specificed in invalid, this value must be a full DOS style path "
      "(C:\\example\\catalog)";
  const std::string kCatalogRoot =
      "The Windows path to catalog directory you've specificed may be incorrect, this value must be a full DOS style "
      "path (C:\\example\\catalog)', check with your system administrator to verify this setting. Do you wish to use "
      "the current value you've specified?";
  const std::string kCgiInvalid =
      "The Windows path to catalog cgi directory you've specificed in invalid, this value must be a full DOS style "
      "path (C:\\example\\cgi-bin)'";
  const std::string kCgiRoot =
      "The Windows path to catalog cgi directory you've specificed may be incorrect, this value must be a full DOS "
      "style path (C:\\example\\catalog)', check with your system administrator to verify this setting. Do you wish "
      "to use the current value you've specified?";
  // answers are consumed one per drive-root question; messages must match dialog for dialog, and
  // the stored values matter only for accepted cases.
  const struct {
    std::string catalog, cgi;
    std::vector<Answer> answers;
    std::optional<Field> refused;
    std::vector<std::string> messages;
    std::string stored_catalog, stored_cgi;
  } cases[] = {
      {"d:\\inetpub\\catalog",
       "d:\\inetpub/cgi-bin",
       {},
       std::nullopt,
       {},
       "d:\\inetpub\\catalog\\",
       "d:\\inetpub\\cgi-bin\\"},
      {"c:\\", "d:\\cgi", {Answer::kYes}, std::nullopt, {kCatalogRoot}, "c:\\", "d:\\cgi\\"},
      {"C:\\", "d:\\cgi", {Answer::kNo}, Field("Server NT Path To Catalog"), {kCatalogRoot}, "", ""},
      {"inetpub\\catalog", "d:\\cgi", {}, Field("Server NT Path To Catalog"), {kCatalogInvalid}, "", ""},
      {"c:", "d:\\cgi", {}, Field("Server NT Path To Catalog"), {kCatalogInvalid + "'"}, "", ""},
      {"cd\\", "d:\\cgi", {}, Field("Server NT Path To Catalog"), {kCatalogInvalid + "'"}, "", ""},
      {"d:\\shop", "c:", {}, Field("Server NT Path To CGI"), {kCgiInvalid}, "", ""},
      {"d:\\shop",
       "cgi",
       {},
       Field("Server NT Path To CGI"),
       {"The Windows path to catalog cgi directory you've specificed in invalid, this value must be a full DOS style "
        "path (C:\\example\\catalog)'"},
       "",
       ""},
      {"d:\\shop", "e:\\", {Answer::kNo}, Field("Server NT Path To CGI"), {kCgiRoot}, "", ""},
      {"d:\\shop", "E:\\", {Answer::kYes}, std::nullopt, {kCgiRoot}, "d:\\shop\\", "E:\\"},
      {"d:\\shop", "cgi-bin", {}, Field("Server NT Path To CGI"), {kCgiInvalid}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.catalog + " " + c.cgi);
    // before stays as loaded so the change of server type is detectable; entered is the copy the
    // check edits.
    const PreferencesDraft before = Load();
    PreferencesDraft entered = before;
    entered.Set("Server Type", "Windows (NT,95,98)");
    entered.Set("Server Script Name", "wareloom.pl");
    // The spaces around the catalog path show it is trimmed before testing.
    entered.Set("Server NT Path To Catalog", " " + c.catalog + " ");
    entered.Set("Server NT Path To CGI", c.cgi);
    ScriptedUi ui;
    // Each yes/no question pops the next scripted answer: for a bare drive root, kYes keeps it and
    // kNo refuses the field.
    ui.answers.assign(c.answers.begin(), c.answers.end());
    // Here the check receives the scripted UI directly and asks its questions through it.
    EXPECT_EQ(CheckServerPreferences(entered, before, ui), c.refused);
    // The count is exact: a refused catalog path ends the check, so no CGI message follows.
    ASSERT_EQ(ui.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(ui.messages[i].text, c.messages[i]);
      EXPECT_EQ(ui.messages[i].title, "Invalid Setting");
      EXPECT_EQ(ui.messages[i].icon, MessageIcon::kWarning);
    }
    if (!c.refused) {
      EXPECT_EQ(entered.Text("Server NT Path To Catalog"), c.stored_catalog);
      EXPECT_EQ(entered.Text("Server NT Path To CGI"), c.stored_cgi);
      EXPECT_TRUE(entered.Bool("Server Force CGI Update"));  // the server type changed
    }
  }
}

TEST_F(SettingsDialogsTest, WindowsServerOffersTheScriptNameAndDefaultsTheUnixPrograms) {
  const std::string kQuestion =
      "Windows servers generally require 'wareloom.pl' as the name of the main CGI script, however the name is "
      "currently set at 'wareloom.cgi', would you like to automatically correct this?";
  // The question is asked for either reply; only kYes renames the script and ticks the item page
  // update.
  for (Answer answer : {Answer::kYes, Answer::kNo}) {
    // The server type is already Windows in before, so only the wareloom.cgi name triggers the
    // question.
    PreferencesDraft before = Load();
    before.Set("Server Type", "Windows (NT,95,98)");
    before.Set("Server Script Name", "wareloom.cgi");
    before.Set("Preferences force item page update", false);
    PreferencesDraft entered = before;
    entered.Set("Server NT Path To Catalog", "d:\\shop");
    entered.Set("Server NT Path To CGI", "d:\\cgi");
    // These Unix program paths would be refused under UNIX, yet under Windows they are replaced by
    // /usr/bin/perl and /usr/lib/sendmail whatever the answer.
    entered.Set("Preferences Perl Path", "perl");
    entered.Set("Preferences Sendmail Path", "/usr/sm");
    ScriptedUi ui;
    ui.answers = {answer};
    EXPECT_FALSE(CheckServerPreferences(entered, before, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kQuestion);
    EXPECT_EQ(ui.messages[0].title, "CGI Name Confirmation");
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::kYesNo);
    const bool yes = answer == Answer::kYes;
    EXPECT_EQ(entered.Text("Server Script Name"), yes ? "wareloom.pl" : "wareloom.cgi");
    EXPECT_EQ(entered.Bool("Preferences force item page update"), yes);  // the script name changed
    EXPECT_EQ(entered.Text("Preferences Perl Path"), "/usr/bin/perl");
    EXPECT_EQ(entered.Text("Preferences Sendmail Path"), "/usr/lib/sendmail");
  }
}

TEST_F(SettingsDialogsTest, UnixServerPrograms) {
  const std::string kPerlFull =
      "The path to the Perl interpreter must be a full path from the server root, this setting must begin with either "
      "the / or the \\ character.";
  const std::string kSendmailFull =
      "The path to Sendmail interpreter must be a full path from the server root, this setting must begin with "
      "either the / or the \\ character.";
  const struct {
    std::string perl, sendmail;
    std::optional<Field> refused;
    std::string message;
    std::string stored_perl;
  } cases[] = {
      {"/usr/local/bin/perl/", "/usr/sbin/sendmail", std::nullopt, "", "/usr/local/bin/perl"},
      {"\\usr\\bin\\PERL5\\", "/usr/sbin/sendmail", std::nullopt, "", "/usr/bin/PERL5"},
      {"/", "/usr/sbin/sendmail", Field("Preferences Perl Path"), "You must specify the path to the Perl interpreter.",
       ""},
      {"  ", "/usr/sbin/sendmail", Field("Preferences Perl Path"), "You must specify the path to the Perl interpreter.",
       ""},
      {"usr/bin/perl", "/usr/sbin/sendmail", Field("Preferences Perl Path"), kPerlFull, ""},
      {"/usr/bin/python", "/usr/sbin/sendmail", Field("Preferences Perl Path"),
       "The path to the Perl interpreter you specified is invalid, this setting must contain the word 'perl' .", ""},
      {"/usr/bin/perl", "", Field("Preferences Sendmail Path"), "You must specify the path to Sendmail.", ""},
      {"/usr/bin/perl", "sendmail", Field("Preferences Sendmail Path"), kSendmailFull, ""},
      {"/usr/bin/perl", "/usr/sbin/postfix", Field("Preferences Sendmail Path"),
       "The path to Sendmail interpreter you specified is invalid, this setting must contain the word 'sendmail' .",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perl + " " + c.sendmail);
    const PreferencesDraft before = Load();
    PreferencesDraft entered = before;
    entered.Set("Server Type", "UNIX");
    entered.Set("Preferences Perl Path", c.perl);
    entered.Set("Preferences Sendmail Path", c.sendmail);
    // The NT catalog path is neither checked nor rewritten for a UNIX server, which the unchanged
    // junk value confirms.
    entered.Set("Server NT Path To Catalog", "junk that is not checked");
    ScriptedUi ui;
    // A lone / is refused with the empty-path message, and each case has a single bad value, so
    // exactly one message is expected.
    EXPECT_EQ(CheckServerPreferences(entered, before, ui), c.refused);
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.message);
      EXPECT_EQ(ui.messages[0].title, "Incorrect Setting");
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning);
    } else {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_EQ(entered.Text("Preferences Perl Path"), c.stored_perl);
      EXPECT_EQ(entered.Get("Server NT Path To Catalog"), before.Get("Server NT Path To Catalog"));
    }
  }
}

TEST_F(SettingsDialogsTest, ServerChangesTickTheScriptUpdate) {
  // Writing these before Load makes before a UNIX server with both update flags false, so any flag
  // set afterwards comes from the check.
  catalog_->preferences().Set({{"Server Type", Value("UNIX")},
                               {"Server Script Name", Value("wareloom.cgi")},
                               {"Preferences Perl Path", Value("/usr/bin/perl")},
                               {"Preferences Sendmail Path", Value("/usr/lib/sendmail")},
                               {"Server Force CGI Update", Value(false)},
                               {"Preferences force item page update", Value(false)}});
  const PreferencesDraft before = Load();
  const struct {
    const char* name;
    std::function<void(PreferencesDraft&)> change;
    // cgi_update and item_pages are the flag values expected in entered after an accepted check.
    bool cgi_update, item_pages;
  } cases[] = {
      {"nothing", [](auto&) {}, false, false},
      {"trailing slash only", [](auto& d) { d.Set("Preferences Perl Path", "/usr/bin/perl/"); }, false, false},
      {"perl moved", [](auto& d) { d.Set("Preferences Perl Path", "/usr/local/bin/perl"); }, true, false},
      {"sendmail moved", [](auto& d) { d.Set("Preferences Sendmail Path", "/usr/sbin/sendmail"); }, true, false},
      {"script renamed", [](auto& d) { d.Set("Server Script Name", "wareloom.pl"); }, false, true},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = before;
    // Only the listed setting differs from before. A trailing slash alone ticks nothing; a moved
    // Perl or Sendmail path ticks only the CGI update; a renamed script ticks only the item page
    // update.
    c.change(entered);
    ScriptedUi ui;
    EXPECT_FALSE(CheckServerPreferences(entered, before, ui)) << c.name;
    EXPECT_EQ(entered.Bool("Server Force CGI Update"), c.cgi_update) << c.name;
    EXPECT_EQ(entered.Bool("Preferences force item page update"), c.item_pages) << c.name;
  }
}

TEST_F(SettingsDialogsTest, TruePathMustBeFullOrEmpty) {
  const struct {
    std::string typed;
    bool refused;
    std::string stored;
  } cases[] = {
      {"", false, ""},
      {"  ", false, ""},
      {"/home/shop/www", false, "\\home\\shop\\www\\"},
      {"\\home\\shop\\www\\", false, "\\home\\shop\\www\\"},
      {"home/shop", true, ""},
  };
  for (const auto& c : cases) {
    const PreferencesDraft before = Load();
    PreferencesDraft entered = before;
    entered.Set("Server True Path To Cat HTML", c.typed);
    ScriptedUi ui;
    const auto refused = CheckServerPreferences(entered, before, ui);
    EXPECT_EQ(refused.has_value(), c.refused) << c.typed;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text,
                "The true path to catalog HTML directory on remote server must be a full path from the server root, "
                "this setting must begin with either the / or the \\ character.");
    } else {
      EXPECT_EQ(entered.Text("Server True Path To Cat HTML"), c.stored);
    }
  }
}

TEST_F(SettingsDialogsTest, SecureServerNeedsBothAndHttps) {
  const std::string kBoth =
      "When using a secure server, both of these settings must be provided, if you don't wish to use a secure server "
      "leave these fields blank";
  const std::string kAddress =
      "The full URL to the secure CGI directory must be provided.  This setting must begin with https://";
  const struct {
    std::string path, address;
    std::optional<Field> refused;
    std::string message, stored_path, stored_address;
  } cases[] = {
      {" ", "  ", std::nullopt, "", "", ""},
      {"/secure/cgi", "HTTPS://secure.shop.test/cgi", std::nullopt, "", "\\secure\\cgi\\",
       "HTTPS://secure.shop.test/cgi/"},
      {"\\secure\\cgi\\", "https://secure.shop.test/cgi/", std::nullopt, "", "\\secure\\cgi\\",
       "https://secure.shop.test/cgi/"},
      {"/secure/cgi", "", Field("Server URL To Secure CGI"), kBoth, "", ""},
      {"", "https://secure.shop.test/", Field("Server Path To Secure CGI"), kBoth, "", ""},
      {"secure/cgi", "https://secure.shop.test/", Field("Server Path To Secure CGI"),
       "The path to the secure cgi must be a full path from the server root, this setting must begin with either the "
       "/ or the \\ character.",
       "", ""},
      {"/secure/cgi", "http://secure.shop.test/", Field("Server URL To Secure CGI"), kAddress, "", ""},
      {"/secure/cgi", "https:/", Field("Server URL To Secure CGI"), kAddress, "", ""},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    entered.Set("Server Path To Secure CGI", c.path);
    entered.Set("Server URL To Secure CGI", c.address);
    ScriptedUi ui;
    EXPECT_EQ(CheckSecureServerPreferences(entered, ui), c.refused) << c.path << " " << c.address;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.message);
      EXPECT_EQ(ui.messages[0].title, "Incorrect Setting");
    } else {
      EXPECT_EQ(entered.Text("Server Path To Secure CGI"), c.stored_path);
      EXPECT_EQ(entered.Text("Server URL To Secure CGI"), c.stored_address);
    }
  }
}

TEST_F(SettingsDialogsTest, InitialPageNames) {
  const std::string kRefused =
      "Due to the naming convention of catalog pages, the initial catalog page may not be named similar to the "
      "following:\r\n\r\ncat*.htm\r\nsubcat*.htm\r\norder*.htm\r\n\r\nPlease select another name for the initial "
      "catalog page";
  const std::string directory = program_.work("site");
  const struct {
    std::string name;
    // chosen is the full path returned for an accepted name, or nullopt when the name is refused.
    std::optional<std::string> chosen;
  } cases[] = {
      {"Catalog.htm", std::nullopt},
      {"orders.htm", std::nullopt},
      {" SubCategory.html", std::nullopt},
      {"index.htm", directory + "/index.htm"},
      {" Index.HTM ", directory + "/index.htm"},
      {"my catalog.htm", directory + "/my catalog.htm"},
  };
  // Names are trimmed and compared in any case, so Catalog.htm, orders.htm and a padded
  // SubCategory.html match cat*, order* and subcat*. Accepted names are lowercased and joined to
  // the directory with a slash, e.g. a padded Index.HTM gives site/index.htm; inner spaces are
  // kept.
  for (const auto& c : cases) {
    ScriptedUi ui;
    EXPECT_EQ(InitialPageChoice(directory, c.name, ui), c.chosen) << c.name;
    if (!c.chosen) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, kRefused);
      EXPECT_EQ(ui.messages[0].title, "Invalid Name");
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning);
    } else {
      EXPECT_TRUE(ui.messages.empty());
    }
  }
}

TEST_F(SettingsDialogsTest, InitialPageChooserStartsAtTheCurrentPage) {
  // The site directory is created so the first case finds it; shop.htm itself is never written, so
  // an existing directory is enough.
  MakeDirectories(program_.work("site"));
  const std::string html = program_.program_directory() + "html/";
  const struct {
    std::string current;
    // directory ends in a slash. When the current page's directory is missing or the current path
    // is empty, the start falls back to the program's html/ directory with index.htm.
    std::string directory, name;
  } cases[] = {
      {program_.work("site/shop.htm"), program_.work("site/"), "shop.htm"},
      {program_.work("gone/shop.htm"), html, "index.htm"},
      {"", html, "index.htm"},
  };
  for (const auto& c : cases) {
    const InitialPageStart start = InitialPageChooserStart(c.current, program_.program_directory());
    EXPECT_EQ(start.directory, c.directory) << c.current;
    EXPECT_EQ(start.name, c.name) << c.current;
  }
}

class ShrinkStoredImagesTest : public SettingsDialogsTest {
 protected:
  // Import limits of 300 wide by 200 high and a store quality of 10 are set before any item is
  // added, so every test shrinks against them.
  ShrinkStoredImagesTest() {
    catalog_->preferences().Set({{"Preferences import images max width", Value(300)},
                                 {"Preferences import images max height", Value(200)},
                                 {"Image Store Quality", Value(10)}});
  }

  // Inserts a product with a name and a photo value and returns the new row's Counter, which
  // PhotoOf looks up.
  std::int64_t AddItem(const std::string& name, Value photo) {
    return catalog_->Insert(kProductsTable, {{"Product Name", Value(name)}, {"Photo", std::move(photo)}});
  }

  // Reads the photo blob of the first products row whose Counter matches.
  sql::Blob PhotoOf(std::int64_t counter) {
    return catalog_->Select(kProductsTable, {{"Counter", Value(counter)}}).front().Get("Photo").AsBlob();
  }
};

TEST_F(ShrinkStoredImagesTest, LargePhotosShrinkAndSmallOnesStayAsTheyAre) {
  const sql::Blob wide = testing::JpegPhoto(900, 600);
  const sql::Blob tall = testing::JpegPhoto(300, 600);
  const sql::Blob small = testing::JpegPhoto(120, 80);
  // Wider than high but within the width: its height decides.
  const sql::Blob squat = testing::JpegPhoto(280, 250);
  // A picture with transparency stays a lossless PNG.
  const std::string png = program_.work("clear.png");
  testing::WritePicture(png, 600, 400, true);
  const std::int64_t wide_item = AddItem("wide", wide);
  const std::int64_t tall_item = AddItem("tall", tall);
  const std::int64_t small_item = AddItem("small", small);
  const std::int64_t squat_item = AddItem("squat", squat);
  // The transparent picture is encoded from the file at quality 10 before it is stored.
  const std::int64_t clear_item = AddItem("clear", Value(*imaging::Photo::EncodeFile(png, 10)));
  // A row without a photo is passed over and not counted.
  AddItem("none", Value());

  ScriptedUi ui;
  // Six rows exist but five hold a photo, so the count includes the small one left as is and
  // excludes the empty row.
  EXPECT_EQ(ShrinkStoredImages(*catalog_, ui), 5);
  // Each photo is scaled by the smaller of limit over size: 900x600 uses min(300/900, 200/600) =
  // 1/3 for 300x200, and 300x600 uses 1/3 for 100x200.
  EXPECT_EQ(imaging::Photo(PhotoOf(wide_item)).PixelSize(), (imaging::Size{300, 200}));
  EXPECT_EQ(imaging::Photo(PhotoOf(tall_item)).PixelSize(), (imaging::Size{100, 200}));
  // 280x250 fits the width, but min(300/280, 200/250) = 0.8, giving 224x200.
  EXPECT_EQ(imaging::Photo(PhotoOf(squat_item)).PixelSize(), (imaging::Size{224, 200}));
  const sql::Blob clear = PhotoOf(clear_item);
  EXPECT_EQ(imaging::Photo(clear).PixelSize(), (imaging::Size{300, 200}));
  // Bytes 1 to 3 of a PNG file are the letters PNG, so the transparent photo was stored again as
  // PNG at 300x200.
  EXPECT_EQ(std::string(clear.begin() + 1, clear.begin() + 4), "PNG");
  EXPECT_EQ(PhotoOf(small_item), small);  // byte for byte
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Image convertion complete!");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::kInformation);
  // Progress ends at 100, and the UI gets at least three chances to run while converting.
  EXPECT_EQ(ui.progress.back(), 100);
  EXPECT_GE(ui.yields, 3);
}

TEST_F(ShrinkStoredImagesTest, CancelLeavesTheRestUntouched) {
  const sql::Blob first = testing::JpegPhoto(900, 600);
  const sql::Blob second = testing::JpegPhoto(800, 700);
  const std::int64_t first_item = AddItem("first", first);
  const std::int64_t second_item = AddItem("second", second);
  ScriptedUi ui;
  // With cancel_after_polls set to 1, only the first photo is converted: the return is 1, the
  // second keeps its exact bytes and no completion message appears.
  ui.cancel_after_polls = 1;
  EXPECT_EQ(ShrinkStoredImages(*catalog_, ui), 1);
  EXPECT_EQ(imaging::Photo(PhotoOf(first_item)).PixelSize(), (imaging::Size{300, 200}));
  EXPECT_EQ(PhotoOf(second_item), second);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace wareloom
