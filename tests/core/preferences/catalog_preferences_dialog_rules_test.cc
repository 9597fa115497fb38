/*
 * Tests the rules behind the catalog preferences dialog, using an in-memory secret store and a
 * catalog built by ProgramFixture. A PreferencesDraft is loaded from the secret store, the
 * catalog's preferences and the catalog path, then edited with Set. CheckPreferences then returns
 * either nothing or the first refusal or notice, with its message, the field to focus and whether
 * to open the order options. Answers to earlier notices are passed back in so checking can go on.
 * WritePreferences normalises the draft into the catalog record and sends the publish password to
 * the secret store. Smaller helpers cover font-size entries and the initial page's name and
 * chooser start.
 */
#include "core/preferences/catalog_preferences_dialog_rules.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/platform/files.h"
#include "core/platform/secrets.h"
#include "core/preferences/themes.h"
#include "tests/support/disk.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_fixture.h"

namespace wareloom {
namespace {

using sql::Value;

// Members are initialised in declaration order. program_ must come before path_, and path_ before
// catalog_, because each initialiser uses the one before it.
class PreferencesDialogTest : public ::testing::Test {
 protected:
  PreferencesDialogTest()
      : path_(program_.MakeCatalog("shop.qwl")),
        catalog_(Catalog::Open(path_)),
        theme_(DefaultThemeDirectory(program_.program_directory())) {}

  // Each call reads the current catalog record and secret store afresh, so a draft loaded after a
  // write shows what was written.
  PreferencesDraft Load() { return PreferencesDraft::Load(secrets_, catalog_->preferences(), path_); }

  // A draft every check accepts, with online ordering on.
  PreferencesDraft Valid() {
    PreferencesDraft draft = Load();
    draft.Set("Store Name", "Corner Shop");
    // The site directory does not exist yet; CheckPreferences creates it when it accepts the
    // draft.
    draft.Set("HTML File", program_.work("site/index.htm"));
    draft.Set("Admin Email", "admin@shop.test");
    draft.Set("Order Enabled", true);
    draft.Set("Order Email", "orders@shop.test");
    draft.Set("Server Path To HTML", "/www/");
    // The publish path lies under the server HTML path, which the shopping-cart containment check
    // requires.
    draft.Set("Publish Path To Catalog HTML", "/www/shop");
    draft.Set("Server URL To Catalog CGI", "http://shop.test/cgi-bin");
    draft.Set("Server URL To HTML", "http://shop.test/");
    return draft;
  }

  testing::MemorySecretStore secrets_;
  testing::ProgramFixture program_;
  std::string path_;
  std::unique_ptr<Catalog> catalog_;
  std::string theme_;
};

// Each case starts from a valid draft and breaks one value, so the refusal seen must be the one
// for that value. Name and page errors use the critical icon; address, margin and server errors
// are warnings.
TEST_F(PreferencesDialogTest, OkChecksRefuseTheFirstWrongValue) {
  constexpr auto kError = MessageIcon::kCritical;
  constexpr auto kWarning = MessageIcon::kWarning;
  // A plain file named plain lets a later case ask for a page whose directory cannot be created
  // under it.
  Disk().WriteFileAtomically(program_.work("plain"), "a file where a directory should be");
  const std::string kMarginMessage = "Margin values must be between 0 and 1024.";
  const struct {
    const char* name;
    std::function<void(PreferencesDraft&)> change;
    std::string text;
    std::string title;
    MessageIcon icon;
    Field box;
    // Only the payment-processor case expects the order options to open with its refusal.
    bool order_options = false;
  } cases[] = {
      {"blank name", [](auto& d) { d.Set("Store Name", "  "); }, "You must give this catalog a name.",
       "Additional information required", kError, "Store Name"},
      {"no initial page", [](auto& d) { d.Set("HTML File", ""); },
       "You must supply a path to the initial catalog page.", "Additional information required", kError, "HTML File"},
      {"extension in capitals", [this](auto& d) { d.Set("HTML File", program_.work("Index.HTM")); },
       "The file specified for the initial catalog page must end with a valid HTML extension (.htm, "
       ".html,.asp,.shtml).",
       "Invalid File Name Supplied", kError, "HTML File"},
      {"directory under a file", [this](auto& d) { d.Set("HTML File", program_.work("plain/html/index.htm")); },
       "The path specified for the initial catalog page is invalid, please check the drive specified for this "
       "setting.",
       "Invalid Drive Specifiation", kError, "HTML File"},
      {"blank admin address", [](auto& d) { d.Set("Admin Email", " "); },
       "You must supply a valid admin email address.", "Additional information required", kWarning, "Admin Email"},
      {"placeholder admin address", [](auto& d) { d.Set("Admin Email", std::string(kPlaceholderAdminEmail)); },
       "You must supply a valid admin email address.", "Additional information required", kWarning, "Admin Email"},
      {"admin address without at sign", [](auto& d) { d.Set("Admin Email", "admin.shop.test"); },
       "The admin email address that you've specified does not appear to be a valid email address, please enter a "
       "valid email address (e.g. webmaster@example.com).",
       "Additional information required", kWarning, "Admin Email"},
      {"blank order address", [](auto& d) { d.Set("Order Email", ""); },
       "Please enter an email address orders should be sent to", "Email Address Required", kWarning, "Order Email"},
      {"order address without at sign", [](auto& d) { d.Set("Order Email", "orders"); },
       "The email address you've specified to send orders to does not appear to be a valid email address, please "
       "enter a valid email address (e.g. orders@example.com).",
       "Additional information required", kWarning, "Order Email"},
      {"top margin -1",
       [](auto& d) {
         // A margin is range-checked only while its Use box is ticked, and the allowed range is 0
         // to 1024 inclusive.
         d.Set("Margin Use Top", true);
         d.Set("Margin Top", -1);
       },
       kMarginMessage, "Invalid Margin Settings", kWarning, "Margin Top"},
      {"left margin 1025",
       [](auto& d) {
         d.Set("Margin Use Left", true);
         d.Set("Margin Left", 1025);
       },
       kMarginMessage, "Invalid Margin Settings", kWarning, "Margin Left"},
      {"processor login missing",
       [](auto& d) {
         d.Set("Order Use Payment Processor", true);
         d.Set("Order Processor To Use", "AuthorizeNet");
         // A login of only a space counts as missing.
         d.Set("Order Processor Login Name", " ");
       },
       "When using a third party merchant service, you must specify account information.", "Incorrect Setting",
       kWarning, "Order Processor To Use", true},
      {"relative html path", [](auto& d) { d.Set("Server Path To HTML", "www/"); },
       "The path to the HTML directory must be a full path from the server root, this setting must begin with either "
       "the / or the \\ character.",
       "Incorrect Setting", kWarning, "Server Path To HTML"},
      {"empty publish path", [](auto& d) { d.Set("Publish Path To Catalog HTML", ""); },
       "When in shopping cart mode, the path to place catalog pages must be a full path from the server root, this "
       "setting must begin with either the / or the \\ character.",
       "Incorrect Setting", kWarning, "Publish Path To Catalog HTML"},
      {"cgi address by ftp", [](auto& d) { d.Set("Server URL To Catalog CGI", "ftp://shop.test/cgi-bin"); },
       "The full URL to the CGI directory must be provided.  This setting must begin with http:// or https://",
       "Incorrect Setting", kWarning, "Server URL To Catalog CGI"},
      {"publish path beside the html path", [](auto& d) { d.Set("Publish Path To Catalog HTML", "/shop/"); },
       "When in shopping cart mode, the path to place catalog pages must be equal to or in a lower directory than the "
       "path to HTML directory on remote server.",
       "Incorrect Setting", kWarning, "Publish Path To Catalog HTML"},
      {"publish path above the html path", [](auto& d) { d.Set("Server Path To HTML", "/www/shop/pages"); },
       "When in shopping cart mode, the path to place catalog pages must be equal to or in a lower directory than the "
       "path to HTML directory on remote server.",
       "Incorrect Setting", kWarning, "Publish Path To Catalog HTML"},
      {"html address without scheme", [](auto& d) { d.Set("Server URL To HTML", "shop.test"); },
       "The full URL to the HTML directory must be provided.  This setting must begin with http:// or https://",
       "Incorrect Setting", kWarning, "Server URL To HTML"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PreferencesDraft draft = Valid();
    c.change(draft);
    const auto refusal = CheckPreferences(Disk(), draft);
    ASSERT_TRUE(refusal);
    // An empty question marks a plain refusal that ends the check, unlike the secure-redirect
    // notice that can be answered.
    EXPECT_TRUE(refusal->question.empty());
    EXPECT_EQ(refusal->box, c.box);
    EXPECT_EQ(refusal->open_order_options, c.order_options);
    EXPECT_EQ(refusal->message.text, c.text);
    EXPECT_EQ(refusal->message.title, c.title);
    EXPECT_EQ(refusal->message.icon, c.icon);
    EXPECT_EQ(refusal->message.buttons, MessageButtons::kOk);
  }
}

TEST_F(PreferencesDialogTest, OkChecksPassAValidDraftAndMakeThePageDirectory) {
  EXPECT_FALSE(CheckPreferences(Disk(), Valid()));
  // Passing the checks has the side effect of creating the initial page's directory.
  EXPECT_TRUE(Disk().IsDirectory(program_.work("site")));
}

TEST_F(PreferencesDialogTest, APageDirectoryThatCannotBeMadeIsRefused) {
  // The first attempt to make a directory whose path names site fails with EACCES. This is
  // reported against the HTML File box with the same drive title used for a bad path.
  testing::FailingFileSystem failing(testing::FailingFileSystem::Operation::kMakeDirectory, 1, EACCES, "site");
  const auto refusal = CheckPreferences(failing, Valid());
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->box, Field("HTML File"));
  EXPECT_EQ(refusal->message.title, "Invalid Drive Specifiation");
}

// With ordering off, blank order and server fields and a ticked payment processor all pass, so
// every ordering check depends on Order Enabled.
TEST_F(PreferencesDialogTest, OrderingOffSkipsTheOrderingChecks) {
  PreferencesDraft draft = Valid();
  draft.Set("Order Enabled", false);
  draft.Set("Order Email", "");
  draft.Set("Server Path To HTML", "");
  draft.Set("Server URL To HTML", "");
  draft.Set("Order Use Payment Processor", true);
  EXPECT_FALSE(CheckPreferences(Disk(), draft));
}

// Each case changes one field of a valid draft and must still pass. Directory names may have
// capitals, but the refused Index.HTM case shows the page extension itself must be lower case.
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
  for (const auto& c : cases) {
    PreferencesDraft draft = Valid();
    draft.Set(c.field, c.value);
    EXPECT_FALSE(CheckPreferences(Disk(), draft)) << c.field << " " << c.value.AsText();
  }
  // Both ends of the margin range, 1024 and 0, are accepted.
  PreferencesDraft margins = Valid();
  margins.Set("Margin Use Top", true);
  margins.Set("Margin Top", 1024);
  margins.Set("Margin Use Left", true);
  margins.Set("Margin Left", 0);
  EXPECT_FALSE(CheckPreferences(Disk(), margins));
}

// A blank secure redirect does not stop checking. It is returned as a notice with a question, so
// the dialog can show it, open the order options and ask again with the answer.
TEST_F(PreferencesDialogTest, AMissingSecureRedirectOpensTheOrderOptionsAndGoesOn) {
  PreferencesDraft draft = Valid();
  draft.Set("Use Quorvin Secure Server", true);
  draft.Set("Order Quorvin Secure Redirect", " ");
  draft.Set("Server URL To HTML", "");
  const auto notice = CheckPreferences(Disk(), draft);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->question, kSecureRedirectNotice);
  EXPECT_TRUE(notice->open_order_options);
  EXPECT_EQ(notice->message.text,
            "When using the Quorvin Network secure server, you must specify a valid customer redirection web "
            "address.");
  EXPECT_EQ(notice->message.title, "Incorrect Setting");
  EXPECT_EQ(notice->message.icon, MessageIcon::kWarning);
  EXPECT_EQ(notice->message.buttons, MessageButtons::kOk);
  // Once shown, the later checks still run.
  const auto refusal = CheckPreferences(Disk(), draft, {{std::string(kSecureRedirectNotice), Answer::kOk}});
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->box, Field("Server URL To HTML"));
}

// One WritePreferences call normalises each value and writes the whole record; reopening the
// catalog shows what reached the file.
TEST_F(PreferencesDialogTest, WritingStoresEveryCopyInOneEdit) {
  PreferencesDraft draft = Valid();
  const std::string long_name(300, 'n');  // the window caps its box; the record takes it whole
  draft.Set("Store Name", "  " + long_name + "  ");
  draft.Set("Publish Remote Server", " FTP.Shop.Test ");
  draft.Set("Server Path To Catalog CGI", "/cgi-bin");
  draft.Set("Images Store Front Header", theme_ + "Top.GIF");
  draft.Set("Images GoTop", " /home/me/Pictures/Up.GIF ");
  draft.Set("Order Email", " ");
  // This is set after the draft was made, so the blank Order Email in the draft must leave this
  // stored value alone.
  catalog_->preferences().Set("Order Email", "kept@shop.test");
  WritePreferences(secrets_, catalog_->preferences(), draft, theme_);

  auto reopened = Catalog::Open(path_);
  const Preferences& record = reopened->preferences();
  EXPECT_EQ(record.Text("Store Name"), long_name);
  // The server name is trimmed and lower-cased.
  EXPECT_EQ(record.Text("Publish Remote Server"), "ftp.shop.test");
  EXPECT_EQ(record.Text("Publish Path To Catalog HTML"), "\\www\\shop\\");
  // Server paths are stored with backslashes and a trailing separator, so "/www/" becomes "\www\"
  // and "/cgi-bin" becomes "\cgi-bin\".
  EXPECT_EQ(record.Text("Server Path To HTML"), "\\www\\");
  EXPECT_EQ(record.Text("Server Path To Catalog CGI"), "\\cgi-bin\\");
  // Both addresses gain a trailing slash.
  EXPECT_EQ(record.Text("Server URL To Catalog CGI"), "http://shop.test/cgi-bin/");
  EXPECT_EQ(record.Text("Server URL To HTML"), "http://shop.test/");
  // An image inside the theme directory is stored relative to it, with case kept. One outside is
  // only trimmed and stays absolute.
  EXPECT_EQ(record.Text("Images Store Front Header"), "Top.GIF");  // file names differ by case
  EXPECT_EQ(record.Text("Images GoTop"), "/home/me/Pictures/Up.GIF");
  EXPECT_EQ(record.Text("Order Email"), "kept@shop.test");  // a blank box writes nothing
  EXPECT_EQ(record.Text("Images Path To Theme Dir"), theme_);
  EXPECT_TRUE(record.Bool("Preferences Set"));
  EXPECT_TRUE(record.Bool("Order Enabled"));
  EXPECT_EQ(record.Text("Server Type"), "UNIX");
}

// The force flag is compared against the stored path after the typed path is normalised.
// "/www/shop" becomes "\www\shop\", so equal paths leave the flag off. A null stored path, a
// change of case or a different directory sets it.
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
    // Each case resets the stored path and clears the flag, so one case cannot carry the flag into
    // the next.
    catalog_->preferences().Set(
        {{"Publish Path To Catalog HTML", c.stored}, {"Preferences force item page update", false}});
    PreferencesDraft draft = Valid();
    draft.Set("Preferences force item page update", false);
    draft.Set("Publish Path To Catalog HTML", c.typed);
    WritePreferences(secrets_, catalog_->preferences(), draft, theme_);
    EXPECT_EQ(catalog_->preferences().Bool("Preferences force item page update"), c.forced) << c.typed;
  }
}

TEST_F(PreferencesDialogTest, ThePasswordGoesToTheSecretStoreNotTheCatalog) {
  using Passwords = std::map<std::pair<std::string, std::string>, std::string>;
  testing::MemorySecretStore& store = secrets_;
  // An older catalog with its password in the record, while the store already holds a different
  // one for the same server and login.
  catalog_->preferences().Set(
      {{"Publish Remote Server", "ftp.old.test"}, {"Publish Login Name", "me"}, {"Publish Password", "in the clear"}});
  store.passwords[{"ftp.old.test", "me"}] = "another catalog's";

  // An older catalog's own password is shown, and moves to the store on OK
  // even when nothing was typed.
  PreferencesDraft draft = Valid();
  // The draft shows the catalog's own password, not the store's entry for that account.
  EXPECT_EQ(draft.Text("Publish Password"), "in the clear");
  draft.Set("Publish Remote Server", "ftp.old.test");
  draft.Set("Publish Login Name", "me");
  EXPECT_TRUE(WritePreferences(secrets_, catalog_->preferences(), draft, theme_));
  // After the move, the catalog record no longer holds the password.
  EXPECT_EQ(Catalog::Open(path_)->preferences().Text("Publish Password"), "");
  // The store entry is overwritten by the catalog's password.
  EXPECT_EQ(store.passwords, (Passwords{{{"ftp.old.test", "me"}, "in the clear"}}));

  // Another account: the password goes under it, the old entry stays.
  draft = Load();
  // The store key uses the lower-cased server, and the login name "me" comes from the record.
  draft.Set("Publish Remote Server", "FTP.New.Test");
  draft.Set("Publish Password", "s3cret");
  EXPECT_TRUE(WritePreferences(secrets_, catalog_->preferences(), draft, theme_));
  EXPECT_EQ(store.passwords, (Passwords{{{"ftp.old.test", "me"}, "in the clear"}, {{"ftp.new.test", "me"}, "s3cret"}}));
  // A fresh draft reads the password back from the store.
  EXPECT_EQ(Load().Text("Publish Password"), "s3cret");

  // A password that could not be read is not one the user cleared.
  store.passwords.clear();
  draft = Load();
  // With nothing in the store, the draft shows an empty password.
  EXPECT_EQ(draft.Text("Publish Password"), "");
  store.passwords[{"ftp.new.test", "me"}] = "s3cret";
  EXPECT_TRUE(WritePreferences(secrets_, catalog_->preferences(), draft, theme_));
  // Writing that empty password must not erase the entry, since the user never cleared it.
  EXPECT_EQ(store.passwords, (Passwords{{{"ftp.new.test", "me"}, "s3cret"}}));  // not forgotten

  // No store takes it: it stays in the catalog, and the caller hears of it.
  store.accepts = false;
  draft = Load();
  draft.Set("Publish Password", "other");
  // When the store refuses, WritePreferences returns false and keeps the password in the catalog
  // instead of losing it.
  EXPECT_FALSE(WritePreferences(secrets_, catalog_->preferences(), draft, theme_));
  EXPECT_EQ(Catalog::Open(path_)->preferences().Text("Publish Password"), "other");
}

TEST_F(PreferencesDialogTest, AFailedWriteWritesNothing) {
  // Dropping a column that the write needs makes WritePreferences fail partway through.
  catalog_->db().Execute("ALTER TABLE [Preferences] DROP COLUMN [Server URL To HTML]");
  // The catalog is reopened so the loaded record matches the changed table.
  auto reopened = Catalog::Open(path_);
  PreferencesDraft draft = PreferencesDraft::Load(secrets_, reopened->preferences(), path_);
  draft.Set("Store Name", "Never Written");
  EXPECT_THROW(WritePreferences(secrets_, reopened->preferences(), draft, theme_), sql::DatabaseError);
  // Store Name is unchanged after the failure, so the write is all or nothing.
  EXPECT_EQ(Catalog::Open(path_)->preferences().Text("Store Name"), reopened->preferences().Text("Store Name"));
  EXPECT_NE(Catalog::Open(path_)->preferences().Text("Store Name"), "Never Written");
}

// A stored size 1 to 5 selects title entry size minus one, whether stored as text, as a number or
// with spaces. For text, 5 selects entry 1. Anything else, including 0, 6, junk, empty and null,
// selects entry 1 in both lists.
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
  // Entry 4, the one selected by a stored 5, is labelled "5 (16 pt)".
  EXPECT_EQ(kTitleFontSizes[TitleFontIndex("5")], "5 (16 pt)");
}

// Names are trimmed and compared without case. Any name starting with cat, subcat or order is
// refused, even Catalog.htm or orders.htm. An accepted name is lower-cased and joined to the
// directory with "/".
TEST_F(PreferencesDialogTest, InitialPageNames) {
  const std::string kRefused =
      "Due to the naming convention of catalog pages, the initial catalog page may not be named similar to the "
      "following:\r\n\r\ncat*.htm\r\nsubcat*.htm\r\norder*.htm\r\n\r\nPlease select another name for the initial "
      "catalog page";
  const std::string directory = program_.work("site");
  const struct {
    std::string name;
    std::optional<std::string> chosen;
  } cases[] = {
      {"Catalog.htm", std::nullopt},
      {"orders.htm", std::nullopt},
      {" SubCategory.html", std::nullopt},
      {"index.htm", directory + "/index.htm"},
      {" Index.HTM ", directory + "/index.htm"},
      {"my catalog.htm", directory + "/my catalog.htm"},
  };
  for (const auto& c : cases) {
    // A choice carries either a path or a refusal message, never both.
    const InitialPageChoice choice = ChooseInitialPage(directory, c.name);
    EXPECT_EQ(choice.path, c.chosen) << c.name;
    if (!c.chosen) {
      ASSERT_TRUE(choice.refusal) << c.name;
      EXPECT_EQ(choice.refusal->text, kRefused);
      EXPECT_EQ(choice.refusal->title, "Invalid Name");
      EXPECT_EQ(choice.refusal->icon, MessageIcon::kWarning);
    } else {
      EXPECT_FALSE(choice.refusal);
    }
  }
}

// The chooser opens in the current page's directory, with a trailing slash, when that directory
// exists. Otherwise, as for a missing directory or no page at all, it opens in the program's html
// directory with index.htm.
TEST_F(PreferencesDialogTest, InitialPageChooserStartsAtTheCurrentPage) {
  Disk().MakeDirectories(program_.work("site"));
  const std::string html = program_.program_directory() + "html/";
  const struct {
    std::string current;
    std::string directory, name;
  } cases[] = {
      {program_.work("site/shop.htm"), program_.work("site/"), "shop.htm"},
      {program_.work("gone/shop.htm"), html, "index.htm"},
      {"", html, "index.htm"},
  };
  for (const auto& c : cases) {
    const InitialPageStart start = InitialPageChooserStart(Disk(), c.current, program_.program_directory());
    EXPECT_EQ(start.directory, c.directory) << c.current;
    EXPECT_EQ(start.name, c.name) << c.current;
  }
}

}  // namespace
}  // namespace wareloom
