/*
 * Drives ImportProviderConfiguration over provider configuration files and checks the messages it
 * shows and the Preferences fields it writes. Each case gets its own catalog and file. Run writes
 * the file text, snapshots the Preferences row and imports through a ScriptedUi that records
 * messages. It then compares the shown texts in order and the last title, plus either the listed
 * stored values or, when none are listed, the whole row. The cases cover accepted files and their
 * normalised values, refused files with the first failed check, a cancelled or absent file, and
 * where the publish password ends up.
 */
#include "core/catalog/provider_import.h"

#include <gtest/gtest.h>

#include "core/catalog/publish_password.h"
#include "core/platform/files.h"
#include "tests/support/disk.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ProgramFixture;
using testing::ScriptedUi;

// These six keys appear in every accepted file below. Each line ends in CRLF and each key follows
// a CRLF, which With relies on.
const std::string kComplete =
    "[Server Configuration]\r\n"
    "RemoteServer=FTP.Host.Example\r\n"
    "PathToCatalogHTML=/www/shop\r\n"
    "PathToCatalogCGI=/www/cgi-bin/shop\r\n"
    "PathToHTML=/www\r\n"
    "URLToHTML=http://www.host.example\r\n"
    "URLToCatalogCGI=http://www.host.example/cgi-bin/shop\r\n";

// Shown for a file without the section, with a blank RemoteServer or with a key cut short. This
// message carries no title of its own.
const std::string kIncomplete =
    "The service provider configuration file you specified is either incomplete or not a valid configuration file, "
    "please select another file or contact the the organization who provided the configuration file.";

// kComplete with one line replaced (or added when `key` is new).
std::string With(const std::string& key, const std::string& value) {
  // The search includes the leading CRLF and the trailing =, so it matches only a whole key;
  // PathToHTML does not match inside PathToCatalogHTML.
  const size_t at = kComplete.find("\r\n" + key + "=");
  if (at == std::string::npos) return kComplete + key + "=" + value + "\r\n";
  // Worked example, With("PathToHTML", "www"): at is the CRLF before the key and end is the CRLF
  // closing that line. The result keeps the text up to the key, writes PathToHTML=www, then
  // continues from end with its CRLF.
  const size_t end = kComplete.find("\r\n", at + 2);
  return kComplete.substr(0, at + 2) + key + "=" + value + kComplete.substr(end);
}

struct ImportCase {
  std::string name;
  std::string file;
  std::vector<std::string> messages;  // texts shown, in order
  // Checked only when at least one message was shown.
  std::string last_title;
  std::vector<FieldValue> stored;  // empty: the record is untouched
};

class ProviderImportTest : public ::testing::Test {
 protected:
  void Run(const ImportCase& c) {
    SCOPED_TRACE(c.name);
    // Naming the catalog and the file after the case gives each case fresh files.
    auto catalog = Catalog::Open(program_.MakeCatalog(c.name + ".qwl"));
    const std::string path = program_.work(c.name + ".wlc");
    Disk().WriteFileAtomically(path, c.file);
    // Copied before the import so the untouched check compares against the record as it was.
    const Row before = catalog->preferences().row();
    ScriptedUi ui;
    ImportProviderConfiguration(Disk(), secrets_, path, *catalog, ui);

    std::vector<std::string> shown;
    for (const Message& message : ui.messages) shown.push_back(message.text);
    EXPECT_EQ(shown, c.messages);
    if (!ui.messages.empty()) {
      EXPECT_EQ(ui.messages.back().title, c.last_title);
    }

    const Preferences& after = catalog->preferences();
    // Every import in these tables leaves the force item page update flag at 1, so that field is
    // left out of the untouched comparison below.
    EXPECT_EQ(after.Get("Preferences force item page update"), Value(1));
    if (c.stored.empty()) {
      for (const auto& [field, value] : before.fields()) {
        if (field != "Preferences force item page update") {
          EXPECT_EQ(after.Get(field), value) << field;
        }
      }
    }
    for (const auto& [field, value] : c.stored) EXPECT_EQ(after.Get(field), value) << field;
  }

  ProgramFixture program_;
  testing::MemorySecretStore secrets_;
};

const std::string kCompleteMessage =
    "Import of Service Provider Configuration File complete.  Before you will be able to generate HTML or publish "
    "this catalog you must check the catalog preferences to ensure company and email address information is correct.";

// In everything, the password lands in the secret store, the backslashed secure URL turns to
// slashes, and ServerType=Windows is stored as Windows (NT,95,98). An empty PathToSendmail is
// stored empty rather than taking the default. In letter-case, section and key names match in any
// case and spaces around = are dropped. The first value of the first matching section wins over
// later repeats, unix becomes UNIX, and WARELOOM.CGI is stored as wareloom.pl.
TEST_F(ProviderImportTest, ImportsAndNormalises) {
  // In minimal, the host is lower-cased, paths get backslashes and a closing backslash, and URLs
  // get a closing slash. Absent settings take the listed values, among them UNIX and wareloom.pl.
  // In half-secure, a secure path without a secure URL brings a warning first, and the import
  // completes with that path empty. In long-values, a 301-character path is stored as its first
  // 255 converted characters plus the closing backslash, 256 in all.
  const ImportCase cases[] = {
      {"minimal",
       kComplete,
       {kCompleteMessage},
       "Configuration Complete",
       {{"Order Enabled", Value(1)},
        {"Preferences Set", Value(0)},
        {"Publish Remote Server", Value("ftp.host.example")},
        {"Publish Login Name", Value("")},
        {"Publish Path To Catalog HTML", Value("\\www\\shop\\")},
        {"Server Path To Catalog CGI", Value("\\www\\cgi-bin\\shop\\")},
        {"Server Path To HTML", Value("\\www\\")},
        {"Server Path To Secure CGI", Value("")},
        {"Server URL To Secure CGI", Value("")},
        {"Server True Path To Cat HTML", Value("")},
        {"Server URL To HTML", Value("http://www.host.example/")},
        {"Server URL To Catalog CGI", Value("http://www.host.example/cgi-bin/shop/")},
        {"Server Type", Value("UNIX")},
        {"Server Script Name", Value("wareloom.pl")},
        {"Server Force CGI Update", Value(1)},
        {"Preferences Perl Path", Value("/usr/bin/perl")},
        {"Preferences Sendmail Path", Value("/usr/lib/sendmail")},
        {"Server NT Path To Catalog", Value("c:\\")}}},
      {"everything",
       kComplete + "LoginName=merchant\r\nPassword=s3cret\r\nPathToSecureCGI=\\secure\\cgi\r\n"
                   "URLToSecureCGI=HTTPS://secure.host.example\\cgi\r\nTruePathToCatHTML=/home/merchant/www/shop\r\n"
                   "ServerType=Windows\r\nServerScriptName=wareloom.cgi\r\nWinPathToCatalog=d:\\www\\shop\r\n"
                   "WinPathToCGI=d:\\cgi\r\nPathToPerl=c:\\perl\\bin\\perl.exe\r\nPathToSendmail=\r\n",
       {kCompleteMessage},
       "Configuration Complete",
       {{"Publish Login Name", Value("merchant")},
        {"Publish Password", Value("")},  // in the secret store
        {"Server Path To Secure CGI", Value("\\secure\\cgi\\")},
        {"Server URL To Secure CGI", Value("HTTPS://secure.host.example/cgi/")},
        {"Server True Path To Cat HTML", Value("\\home\\merchant\\www\\shop\\")},
        {"Server Type", Value("Windows (NT,95,98)")},
        {"Server Script Name", Value("wareloom.cgi")},
        {"Server NT Path To Catalog", Value("d:\\www\\shop")},
        {"Server NT Path To CGI", Value("d:\\cgi")},
        {"Preferences Perl Path", Value("c:/perl/bin/perl.exe")},
        {"Preferences Sendmail Path", Value("")}}},
      {"letter-case",
       "[server CONFIGURATION]\r\nremoteserver = ftp.example\r\nPATHTOCATALOGHTML=/shop/\r\n"
       "pathtocatalogcgi=/cgi\r\npathtohtml=\\\r\nUrlToHtml=HTTP://Shop.Example\r\n"
       "urltocatalogcgi=http://shop.example/cgi/\r\nServerType=unix\r\nServerScriptName=WARELOOM.CGI\r\n"
       "remoteserver=second.example\r\n[Server Configuration]\r\nRemoteServer=third.example\r\n",
       {kCompleteMessage},
       "Configuration Complete",
       {{"Publish Remote Server", Value("ftp.example")},  // the first key of the first section
        {"Publish Path To Catalog HTML", Value("\\shop\\")},
        {"Server Path To HTML", Value("\\")},
        {"Server URL To HTML", Value("HTTP://Shop.Example/")},
        {"Server URL To Catalog CGI", Value("http://shop.example/cgi/")},
        {"Server Type", Value("UNIX")},
        {"Server Script Name", Value("wareloom.pl")}}},
      {"half-secure",
       With("PathToSecureCGI", "/secure"),
       {"This configuratiojn file does not contain complete information about the secure web server, the secure "
        "server setting will not be used.",
        kCompleteMessage},
       "Configuration Complete",
       {{"Server Path To Secure CGI", Value("")}, {"Order Enabled", Value(1)}}},
      {"long-values",
       With("PathToHTML", "/" + std::string(300, 'd')),
       {kCompleteMessage},
       "Configuration Complete",
       {{"Server Path To HTML", Value("\\" + std::string(254, 'd') + "\\")}}},
  };
  for (const auto& c : cases) Run(c);
}

TEST_F(ProviderImportTest, RefusesWithTheFirstFailedCheck) {
  // The shared tail of the three path messages.
  const std::string path_end =
      " must be a full path from the server root, this setting must begin with either the / or the \\ character. "
      "This configuration file is invalid.";
  const std::string html_url = " 'full URL to the HTML directory' is invalid.  This setting must begin with http://";
  const std::string cgi_url = " 'full URL to the catalog CGI' is invalid.  This setting must begin with http://";
  const std::string title = "Invalid Configuration File";
  const std::string untitled(kApplicationTitle);  // the incomplete-file message has no title of its own
  const ImportCase cases[] = {
      {"empty", "", {kIncomplete}, untitled, {}},
      {"binary", std::string("\x00\xff\x13[Server Configuration\x00]\n\x01=\x02", 28), {kIncomplete}, untitled, {}},
      {"truncated", kComplete.substr(0, kComplete.find("URLToCatalogCGI") + 12), {kIncomplete}, untitled, {}},
      {"no-server", With("RemoteServer", "  "), {kIncomplete}, untitled, {}},
      {"other-section", "[Server]\r\n" + kComplete.substr(kComplete.find("\r\n") + 2), {kIncomplete}, untitled, {}},
      {"relative-html",
       With("PathToCatalogHTML", "www/shop"),
       {"The value specified as the path to the catalog HTML directory" + path_end},
       title,
       {}},
      {"relative-cgi",
       With("PathToCatalogCGI", "cgi-bin"),
       {"The value specified as the 'path to the catalog cgi directory'" + path_end},
       title,
       {}},
      {"relative-root",
       With("PathToHTML", "www"),
       {"The value specified as the 'path to the HTML directory'" + path_end},
       title,
       {}},
      {"short-html-url", With("URLToHTML", "http:/"), {"The value specified as the" + html_url}, title, {}},
      {"https-html-url",
       With("URLToHTML", "https://www.host.example"),
       {"The value specified as the " + html_url},
       title,
       {}},
      {"short-cgi-url", With("URLToCatalogCGI", "www"), {"The value specified as the" + cgi_url}, title, {}},
      {"ftp-cgi-url",
       With("URLToCatalogCGI", "ftp://host.example/cgi"),
       {"The value specified as the " + cgi_url},
       title,
       {}},
      {"secure-path",
       With("PathToSecureCGI", "secure") + "URLToSecureCGI=https://secure.example\r\n",
       {"The value specified as the 'secure cgi directory' is invalid, this setting must begin with either the / or "
        "the \\ character."},
       title,
       {}},
      {"secure-url",
       With("PathToSecureCGI", "/secure") + "URLToSecureCGI=http://secure.example\r\n",
       {"The value specified as the 'full URL to the secure CGI directory' is invalid, this setting must begin with "
        "https://"},
       title,
       {}},
  };
  for (const auto& c : cases) Run(c);
}

// An empty path stands for a cancelled choice. Neither it nor a missing file shows any message.
TEST_F(ProviderImportTest, CancelOrAMissingFileSaysNothing) {
  auto catalog = Catalog::Open(program_.MakeCatalog("shop.qwl"));
  ScriptedUi ui;
  ImportProviderConfiguration(Disk(), secrets_, "", *catalog, ui);
  ImportProviderConfiguration(Disk(), secrets_, program_.work("missing.wlc"), *catalog, ui);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(catalog->preferences().Bool("Preferences force item page update"));
  // Order Enabled stays off here, whereas an accepted import sets it to 1.
  EXPECT_FALSE(catalog->preferences().Bool("Order Enabled"));
}

TEST_F(ProviderImportTest, ThePasswordGoesToTheSecretStoreWhenOneTakesIt) {
  // The store is keyed by the lower-cased host and the login, and it starts each case holding old.
  // When the store accepts, the new password moves there and the catalog field is emptied. When it
  // refuses, the catalog keeps the new password, the store keeps old, and PublishPassword returns
  // the catalog's value. With no password given, the catalog field is still emptied and the stored
  // old one is used.
  const struct {
    const char* name;
    std::string password;
    bool store_accepts;
    std::string in_catalog;
    std::optional<std::string> stored;
    std::string used;
  } cases[] = {
      {"stored", "s3cret", true, "", "s3cret", "s3cret"},
      {"no store takes it: the catalog keeps it", "s3cret", false, "s3cret", "old", "s3cret"},
      {"none given: the stored one stays", "", true, "", "old", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto catalog = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    catalog->preferences().Set("Publish Password", Value("in the catalog before"));
    // Keyed by the host as the import stores it, lower-cased from FTP.Host.Example.
    secrets_.passwords = {{{"ftp.host.example", "merchant"}, "old"}};
    secrets_.accepts = c.store_accepts;
    const std::string path = program_.work("provider.wlc");
    Disk().WriteFileAtomically(path, kComplete + "LoginName=merchant\r\nPassword=" + c.password + "\r\n");
    ScriptedUi ui;
    ImportProviderConfiguration(Disk(), secrets_, path, *catalog, ui);
    // The password never changes the message: only the completion text is shown.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kCompleteMessage);
    EXPECT_EQ(catalog->preferences().Text("Publish Password"), c.in_catalog);
    EXPECT_EQ(secrets_.Lookup("ftp.host.example", "merchant"), c.stored);
    EXPECT_EQ(PublishPassword(secrets_, catalog->preferences()), c.used);
  }
}

}  // namespace
}  // namespace wareloom
