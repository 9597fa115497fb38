/*
 * Tests the preferences dialog's OK checks, the writing of a draft to the catalog record, and
 * helpers for server paths, time zones and font sizes. The fixture makes a catalog through a
 * program fixture, opens it and finds the default theme directory. Load reads a draft from the
 * record, and Valid fills one that passes every check with ordering on. Refusal tests change one
 * value of a valid draft and expect CheckPreferences to return the tab and box to focus, plus
 * exactly one message. Write tests reopen the catalog to see what reached the database.
 */
#include "core/preferences/preference_rules.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/platform/files.h"
#include "core/platform/secrets.h"
#include "core/preferences/themes.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;

class PreferencesDialogTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, program_ then path_ then catalog_ then theme_, and
  // each initialiser uses an earlier one, so the field order must stay as it is.
  PreferencesDialogTest()
      : path_(program_.MakeCatalog("shop.qwl")),
        catalog_(Catalog::Open(path_)),
        theme_(DefaultThemeDirectory(program_.program_directory())) {}

  PreferencesDraft Load() { return PreferencesDraft::Load(catalog_->preferences(), path_); }

  // A draft every check accepts, with online ordering on.
  PreferencesDraft Valid() {
    PreferencesDraft draft = Load();
    draft.Set("Store Name", "Corner Shop");
    // The site directory does not exist yet; a passing check is expected to create it.
    draft.Set("HTML File", program_.work("site/index.htm"));
    draft.Set("Admin Email", "admin@shop.test");
    draft.Set("Order Enabled", true);
    draft.Set("Order Email", "orders@shop.test");
    draft.Set("Server Path To HTML", "/www/");
    // The publish path lies under the server HTML path, as the ordering checks require.
    draft.Set("Publish Path To Catalog HTML", "/www/shop");
    draft.Set("Server URL To Catalog CGI", "http://shop.test/cgi-bin");
    draft.Set("Server URL To HTML", "http://shop.test/");
    return draft;
  }

  testing::ProgramFixture program_;
  std::string path_;
  // The catalog is opened once per test; tests that must see stored values open the file again.
  std::unique_ptr<Catalog> catalog_;
  std::string theme_;
};

TEST_F(PreferencesDialogTest, OkChecksRefuseTheFirstWrongValue) {
  using enum PreferencesTab;
  constexpr auto kError = MessageIcon::kCritical;
  constexpr auto kWarning = MessageIcon::kWarning;
  // A plain file named plain makes any page path under plain/html impossible to create as a
  // directory.
  WriteFileAtomically(program_.work("plain"), "a file where a directory should be");
  const std::string kMarginMessage = "Margin values must be between 0 and 1024.";
  const struct {
    const char* name;
    std::function<void(PreferencesDraft&)> change;
    std::string text;
    std::string title;
    MessageIcon icon;
    PreferencesTab tab;
    Field box;
    bool order_options = false;
  } cases[] = {
      {"blank name", [](auto& d) { d.Set("Store Name", "  "); }, "You must give this catalog a name.",
       "Additional information required", kError, kAdministration, "Store Name"},
      {"no initial page", [](auto& d) { d.Set("HTML File", ""); },
       "You must supply a path to the initial catalog page.", "Additional information required", kError,
       kAdministration, "HTML File"},
      {"extension in capitals", [this](auto& d) { d.Set("HTML File", program_.work("Index.HTM")); },
       "The file specified for the initial catalog page must end with a valid HTML extension (.htm, "
       ".html,.asp,.shtml).",
       "Invalid File Name Supplied", kError, kAdministration, "HTML File"},
      {"directory under a file", [this](auto& d) { d.Set("HTML File", program_.work("plain/html/index.htm")); },
       "The path specified for the initial catalog page is invalid, please check the drive specified for this "
       "setting.",
       "Invalid Drive Specifiation", kError, kAdministration, "HTML File"},
      {"blank admin address", [](auto& d) { d.Set("Admin Email", " "); },
       "You must supply a valid admin email address.", "Additional information required", kWarning, kAdministration,
       "Admin Email"},
      {"placeholder admin address", [](auto& d) { d.Set("Admin Email", std::string(kPlaceholderAdminEmail)); },
       "You must supply a valid admin email address.", "Additional information required", kWarning, kAdministration,
       "Admin Email"},
      {"admin address without at sign", [](auto& d) { d.Set("Admin Email", "admin.shop.test"); },
       "The admin email address that you've specified does not appear to be a valid email address, please enter a "
       "valid email address (e.g. webmaster@example.com).",
       "Additional information required", kWarning, kAdministration, "Admin Email"},
      {"blank order address", [](auto& d) { d.Set("Order Email", ""); },
       "Please enter an email address orders should be sent to", "Email Address Required", kWarning, kShoppingCart,
       "Order Email"},
      {"order address without at sign", [](auto& d) { d.Set("Order Email", "orders"); },
       "The email address you've specified to send orders to does not appear to be a valid email address, please "
       "enter a valid email address (e.g. orders@example.com).",
       "Additional information required", kWarning, kShoppingCart, "Order Email"},
      {"top margin -1",
       [](auto& d) {
         // Margins are bounded only while their Use box is ticked; an unticked -1 is accepted
         // further down.
         d.Set("Margin Use Top", true);
         d.Set("Margin Top", -1);
       },
       kMarginMessage, "Invalid Margin Settings", kWarning, kAppearance, "Margin Top"},
      {"left margin 1025",
       [](auto& d) {
         d.Set("Margin Use Left", true);
         // 1025 is one past the accepted upper bound of 1024.
         d.Set("Margin Left", 1025);
       },
       kMarginMessage, "Invalid Margin Settings", kWarning, kAppearance, "Margin Left"},
      {"processor login missing",
       [](auto& d) {
         // With a processor chosen but a blank login, the refusal points at the processor choice
         // and asks, through its flag, for the order options to open.
         d.Set("Order Use Payment Processor", true);
         d.Set("Order Processor To Use", "AuthorizeNet");
         d.Set("Order Processor Login Name", " ");
       },
       "When using a third party merchant service, you must specify account information.", "Incorrect Setting",
       kWarning, kShoppingCart, "Order Processor To Use", true},
      {"relative html path", [](auto& d) { d.Set("Server Path To HTML", "www/"); },
       "The path to the HTML directory must be a full path from the server root, this setting must begin with either "
       "the / or the \\ character.",
       "Incorrect Setting", kWarning, kPublishing, "Server Path To HTML"},
      {"empty publish path", [](auto& d) { d.Set("Publish Path To Catalog HTML", ""); },
       "When in shopping cart mode, the path to place catalog pages must be a full path from the server root, this "
       "setting must begin with either the / or the \\ character.",
       "Incorrect Setting", kWarning, kPublishing, "Publish Path To Catalog HTML"},
      {"cgi address by ftp", [](auto& d) { d.Set("Server URL To Catalog CGI", "ftp://shop.test/cgi-bin"); },
       "The full URL to the CGI directory must be provided.  This setting must begin with http:// or https://",
       "Incorrect Setting", kWarning, kPublishing, "Server URL To Catalog CGI"},
      {"publish path beside the html path", [](auto& d) { d.Set("Publish Path To Catalog HTML", "/shop/"); },
       "When in shopping cart mode, the path to place catalog pages must be equal to or in a lower directory than the "
       "path to HTML directory on remote server.",
       "Incorrect Setting", kWarning, kPublishing, "Publish Path To Catalog HTML"},
      {"publish path above the html path", [](auto& d) { d.Set("Server Path To HTML", "/www/shop/pages"); },
       "When in shopping cart mode, the path to place catalog pages must be equal to or in a lower directory than the "
       "path to HTML directory on remote server.",
       "Incorrect Setting", kWarning, kPublishing, "Publish Path To Catalog HTML"},
      {"html address without scheme", [](auto& d) { d.Set("Server URL To HTML", "shop.test"); },
       "The full URL to the HTML directory must be provided.  This setting must begin with http:// or https://",
       "Incorrect Setting", kWarning, kPublishing, "Server URL To HTML"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh valid draft per case means the one change is the only wrong value, so the reported
    // tab and box belong to it.
    PreferencesDraft draft = Valid();
    c.change(draft);
    ScriptedUi ui;
    // No case here may call the callback; even the processor case asks for order options only
    // through the refusal's flag.
    const auto refusal = CheckPreferences(draft, ui, [] { FAIL() << "the order options opened"; });
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->tab, c.tab);
    EXPECT_EQ(refusal->box, c.box);
    EXPECT_EQ(refusal->open_order_options, c.order_options);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.text);
    EXPECT_EQ(ui.messages[0].title, c.title);
    EXPECT_EQ(ui.messages[0].icon, c.icon);
  }
}

TEST_F(PreferencesDialogTest, OkChecksPassAValidDraftAndMakeThePageDirectory) {
  ScriptedUi ui;
  // An empty callback is enough because a valid draft never calls it.
  EXPECT_FALSE(CheckPreferences(Valid(), ui, {}));
  EXPECT_TRUE(ui.messages.empty());
  // Passing the checks also creates the initial page's directory.
  EXPECT_TRUE(IsDirectory(program_.work("site")));
}

TEST_F(PreferencesDialogTest, APageDirectoryThatCannotBeMadeIsRefused) {
  // Directory creation is made to fail with EACCES for site, so the page directory cannot be
  // created.
  testing::FailingFileSystem failing(testing::FailingFileSystem::Operation::kMakeDirectory, 1, EACCES, "site");
  const ScopedFileSystem installed(failing);
  ScriptedUi ui;
  const auto refusal = CheckPreferences(Valid(), ui, {});
  ASSERT_TRUE(refusal);
  // The failure is reported on the HTML File box under the same title as a bad drive.
  EXPECT_EQ(refusal->box, Field("HTML File"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Invalid Drive Specifiation");
}

// With ordering off, a blank order address, blank server path and URL, and a processor switched on
// all pass unchecked.
TEST_F(PreferencesDialogTest, OrderingOffSkipsTheOrderingChecks) {
  PreferencesDraft draft = Valid();
  draft.Set("Order Enabled", false);
  draft.Set("Order Email", "");
  draft.Set("Server Path To HTML", "");
  draft.Set("Server URL To HTML", "");
  draft.Set("Order Use Payment Processor", true);
  ScriptedUi ui;
  EXPECT_FALSE(CheckPreferences(draft, ui, {}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PreferencesDialogTest, AcceptedPagesAndAddresses) {
  const struct {
    Field field;
    Value value;
  } cases[] = {
      {"HTML File", program_.work("index.shtml")},
      {"HTML File", program_.work("index.asp")},
      {"HTML File", program_.work("Upper/Case/index.html")},
      {"Server URL To Catalog CGI", "HTTPS://shop.test/cgi-bin/"},
      {"Server URL To Catalog CGI", "  Http://shop.test/cgi-bin  "},
      {"Server URL To HTML", "https://shop.test"},
      {"Server URL To HTML", "HTTP://shop.test"},
      {"Publish Path To Catalog HTML", "\\www\\shop\\"},
      {"Publish Path To Catalog HTML", "/www"},
      {"Margin Top", -1},  // not ticked
  };
  // Each value is tried alone in a valid draft: other HTML extensions, any case of http or https,
  // and backslash publish paths are all accepted.
  for (const auto& c : cases) {
    PreferencesDraft draft = Valid();
    draft.Set(c.field, c.value);
    ScriptedUi ui;
    EXPECT_FALSE(CheckPreferences(draft, ui, {})) << c.field << " " << c.value.AsText();
  }
  // The margin bounds 0 and 1024 themselves are accepted.
  PreferencesDraft margins = Valid();
  margins.Set("Margin Use Top", true);
  margins.Set("Margin Top", 1024);
  margins.Set("Margin Use Left", true);
  margins.Set("Margin Left", 0);
  ScriptedUi ui;
  EXPECT_FALSE(CheckPreferences(margins, ui, {}));
}

// A blank secure redirect opens the order options through the callback and shows its message, but
// checking goes on to the blank Server URL To HTML.
TEST_F(PreferencesDialogTest, AMissingSecureRedirectOpensTheOrderOptionsAndGoesOn) {
  PreferencesDraft draft = Valid();
  draft.Set("Use Quorvin Secure Server", true);
  draft.Set("Order Quorvin Secure Redirect", " ");
  draft.Set("Server URL To HTML", "");
  ScriptedUi ui;
  int opened = 0;
  const auto refusal = CheckPreferences(draft, ui, [&] { ++opened; });
  // The callback runs once, and two messages are shown: the redirect warning, then the refusal.
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text,
            "When using the Quorvin Network secure server, you must specify a valid customer redirection web "
            "address.");
  EXPECT_EQ(ui.messages[0].title, "Incorrect Setting");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning);
  ASSERT_TRUE(refusal);  // the later checks still ran
  EXPECT_EQ(refusal->box, Field("Server URL To HTML"));
}

// ServerPath trims the text, turns every slash into a backslash and ends with one backslash;
// ServerUrl does the reverse with forward slashes. Blank or all-space text gives an empty result
// in both.
TEST(ServerPathTest, PathsAndAddressesAreNormalised) {
  const struct {
    std::string text, path, url;
  } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"/www/shop", "\\www\\shop\\", "/www/shop/"},
      {" /www/shop/ ", "\\www\\shop\\", "/www/shop/"},
      {"\\www\\shop\\", "\\www\\shop\\", "/www/shop/"},
      {"http://shop.test\\cgi-bin", "http:\\\\shop.test\\cgi-bin\\", "http://shop.test/cgi-bin/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ServerPath(c.text), c.path) << c.text;
    EXPECT_EQ(ServerUrl(c.text), c.url) << c.text;
  }
}

TEST_F(PreferencesDialogTest, WritingStoresEveryCopyInOneEdit) {
  PreferencesDraft draft = Valid();
  const std::string long_name(300, 'n');  // the window caps its box; the record takes it whole
  draft.Set("Store Name", "  " + long_name + "  ");
  // The remote server is stored trimmed and in lower case.
  draft.Set("Publish Remote Server", " FTP.Shop.Test ");
  draft.Set("Server Path To Catalog CGI", "/cgi-bin");
  draft.Set("Images Store Front Header", theme_ + "Top.GIF");
  // An image outside the theme directory keeps its full path, only trimmed.
  draft.Set("Images GoTop", " /home/me/Pictures/Up.GIF ");
  draft.Set("Order Email", " ");
  // Stored after the draft was loaded, so it stays only if the blank order box writes nothing.
  catalog_->preferences().Set("Order Email", "kept@shop.test");
  WritePreferences(catalog_->preferences(), draft, theme_);

  // Reading through a fresh open shows what the database holds rather than what the open catalog
  // has in memory.
  auto reopened = Catalog::Open(path_);
  const Preferences& record = reopened->preferences();
  EXPECT_EQ(record.Text("Store Name"), long_name);
  EXPECT_EQ(record.Text("Publish Remote Server"), "ftp.shop.test");
  // Valid's "/www/shop" is stored in ServerPath form with backslashes and a trailing one.
  EXPECT_EQ(record.Text("Publish Path To Catalog HTML"), "\\www\\shop\\");
  EXPECT_EQ(record.Text("Server Path To HTML"), "\\www\\");
  EXPECT_EQ(record.Text("Server Path To Catalog CGI"), "\\cgi-bin\\");
  EXPECT_EQ(record.Text("Server URL To Catalog CGI"), "http://shop.test/cgi-bin/");
  EXPECT_EQ(record.Text("Server URL To HTML"), "http://shop.test/");
  EXPECT_EQ(record.Text("Images Store Front Header"), "Top.GIF");  // file names differ by case
  EXPECT_EQ(record.Text("Images GoTop"), "/home/me/Pictures/Up.GIF");
  EXPECT_EQ(record.Text("Order Email"), "kept@shop.test");  // a blank box writes nothing
  // The theme directory passed to WritePreferences is recorded, and the Preferences Set flag is
  // raised.
  EXPECT_EQ(record.Text("Images Path To Theme Dir"), theme_);
  EXPECT_TRUE(record.Bool("Preferences Set"));
  EXPECT_TRUE(record.Bool("Order Enabled"));
  EXPECT_EQ(record.Text("Server Type"), "UNIX");
}

// The force item page update flag is raised when the stored publish path is null or differs from
// the typed one after normalising. The comparison keeps case, so "/www/Shop" forces an update
// while "/www/shop" against "\www\shop\" does not.
TEST_F(PreferencesDialogTest, ChangingThePublishPathForcesItemPagesToUpdate) {
  const struct {
    Value stored;
    std::string typed;
    bool forced;
  } cases[] = {
      {Value(), "/www/shop", true},
      {"\\www\\shop\\", "/www/shop", false},
      {"\\www\\shop\\", "\\www\\shop\\", false},
      {"\\www\\shop\\", "/www/Shop", true},
      {"\\www\\", "/www/shop", true},
  };
  for (const auto& c : cases) {
    // Both the stored path and the flag are reset each case so earlier writes do not carry over.
    catalog_->preferences().Set(
        {{"Publish Path To Catalog HTML", c.stored}, {"Preferences force item page update", false}});
    PreferencesDraft draft = Valid();
    draft.Set("Preferences force item page update", false);
    draft.Set("Publish Path To Catalog HTML", c.typed);
    WritePreferences(catalog_->preferences(), draft, theme_);
    EXPECT_EQ(catalog_->preferences().Bool("Preferences force item page update"), c.forced) << c.typed;
  }
}

TEST_F(PreferencesDialogTest, ThePasswordGoesToTheSecretStoreNotTheCatalog) {
  using Passwords = std::map<std::pair<std::string, std::string>, std::string>;
  // An in-memory secret store is installed for this test's scope.
  testing::MemorySecretStore store;
  ScopedSecretStore installed(store);
  catalog_->preferences().Set(
      {{"Publish Remote Server", "ftp.old.test"}, {"Publish Login Name", "me"}, {"Publish Password", "in the clear"}});
  // An entry for the same server and login already exists from elsewhere; the catalog's own
  // password must replace it.
  store.passwords[{"ftp.old.test", "me"}] = "another catalog's";

  // An older catalog's own password is shown, and moves to the store on OK
  // even when nothing was typed.
  PreferencesDraft draft = Valid();
  EXPECT_EQ(draft.Text("Publish Password"), "in the clear");
  draft.Set("Publish Remote Server", "ftp.old.test");
  draft.Set("Publish Login Name", "me");
  EXPECT_TRUE(WritePreferences(catalog_->preferences(), draft, theme_));
  // After OK the catalog column is emptied and the store holds the catalog's password under server
  // and login.
  EXPECT_EQ(Catalog::Open(path_)->preferences().Text("Publish Password"), "");
  EXPECT_EQ(store.passwords, (Passwords{{{"ftp.old.test", "me"}, "in the clear"}}));

  // Another account: the password goes under it, the old entry stays.
  draft = Load();
  // The server is lowercased before it forms the store key, so the entry is filed under
  // "ftp.new.test".
  draft.Set("Publish Remote Server", "FTP.New.Test");
  draft.Set("Publish Password", "s3cret");
  EXPECT_TRUE(WritePreferences(catalog_->preferences(), draft, theme_));
  EXPECT_EQ(store.passwords, (Passwords{{{"ftp.old.test", "me"}, "in the clear"}, {{"ftp.new.test", "me"}, "s3cret"}}));
  // Loading reads the password back from the store by server and login.
  EXPECT_EQ(Load().Text("Publish Password"), "s3cret");

  // A password that could not be read is not one the user cleared.
  store.passwords.clear();
  draft = Load();
  // With the store empty the draft shows a blank password; writing that blank leaves an entry
  // added afterwards in place.
  EXPECT_EQ(draft.Text("Publish Password"), "");
  store.passwords[{"ftp.new.test", "me"}] = "s3cret";
  EXPECT_TRUE(WritePreferences(catalog_->preferences(), draft, theme_));
  EXPECT_EQ(store.passwords, (Passwords{{{"ftp.new.test", "me"}, "s3cret"}}));  // not forgotten

  // No store takes it: it stays in the catalog, and the caller hears of it.
  store.accepts = false;
  draft = Load();
  draft.Set("Publish Password", "other");
  // When the store refuses, WritePreferences returns false and the password is kept in the catalog
  // column.
  EXPECT_FALSE(WritePreferences(catalog_->preferences(), draft, theme_));
  EXPECT_EQ(Catalog::Open(path_)->preferences().Text("Publish Password"), "other");
}

TEST_F(PreferencesDialogTest, AFailedWriteWritesNothing) {
  // Dropping a column the writer needs makes the write throw partway.
  catalog_->db().Execute("ALTER TABLE [Preferences] DROP COLUMN [Server URL To HTML]");
  auto reopened = Catalog::Open(path_);
  PreferencesDraft draft = PreferencesDraft::Load(reopened->preferences(), path_);
  draft.Set("Store Name", "Never Written");
  EXPECT_THROW(WritePreferences(reopened->preferences(), draft, theme_), sql::DatabaseError);
  // The store name is unchanged after the failure, so the whole write was undone, not just the
  // failing column.
  EXPECT_EQ(Catalog::Open(path_)->preferences().Text("Store Name"), reopened->preferences().Text("Store Name"));
  EXPECT_NE(Catalog::Open(path_)->preferences().Text("Store Name"), "Never Written");
}

// TimeZoneOffset takes the size of the hours and its sign from the later flag, so 3 and -3 both
// give -3 when not later.
TEST(TimeZoneTest, EarlierIsNegativeAndRoundTrips) {
  EXPECT_EQ(TimeZoneOffset(3, false), -3);
  EXPECT_EQ(TimeZoneOffset(-3, false), -3);
  EXPECT_EQ(TimeZoneOffset(3, true), 3);
  EXPECT_EQ(TimeZoneOffset(-3, true), 3);
  EXPECT_EQ(TimeZoneOffset(0, true), 0);

  // TimeZoneShown splits an offset back into hours and the later flag, and zero counts as not
  // later.
  const TimeZoneEntry shown = TimeZoneShown(-3);
  EXPECT_EQ(shown.hours, -3);
  EXPECT_FALSE(shown.later);
  EXPECT_EQ(TimeZoneOffset(shown.hours, shown.later), -3);

  EXPECT_FALSE(TimeZoneShown(0).later);
  EXPECT_TRUE(TimeZoneShown(5).later);
  EXPECT_EQ(TimeZoneOffset(TimeZoneShown(5).hours, TimeZoneShown(5).later), 5);
}

// Stored font sizes are read as text or number after trimming. Sizes 1 to 4 select index size
// minus 1 in both lists; 5 selects 4 for titles but 1 for text; 0, 6, junk, blank and null select
// index 1.
TEST(FontSizeTest, StoredSizesSelectTheirEntries) {
  const struct {
    Value stored;
    int title, text;
  } cases[] = {
      {"1", 0, 0}, {"4", 3, 3}, {"5", 4, 1},    {Value(5), 4, 1}, {" 3 ", 2, 2},
      {"0", 1, 1}, {"6", 1, 1}, {"junk", 1, 1}, {"", 1, 1},       {Value(), 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TitleFontIndex(c.stored), c.title) << c.stored.AsText();
    EXPECT_EQ(TextFontIndex(c.stored), c.text) << c.stored.AsText();
  }
  // The title list entry chosen for a stored "5" reads "5 (16 pt)".
  EXPECT_EQ(kTitleFontSizes[TitleFontIndex("5")], "5 (16 pt)");
}

}  // namespace
}  // namespace wareloom
