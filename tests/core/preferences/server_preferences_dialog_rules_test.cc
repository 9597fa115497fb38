/*
 * Runs CheckServerPreferences through Settle, each time with a lambda that binds the before draft,
 * on a fresh DraftTest catalog. Each test loads a before draft, copies it into an entered draft,
 * edits the copy and checks it. It then compares the refused field, the scripted dialog texts,
 * titles and icons, and the normalized values left in entered. Windows catalog and CGI paths, the
 * Windows script name question, Unix Perl and Sendmail paths, the update flags set by server
 * changes and the true HTML path are covered in turn.
 */
#include "core/preferences/server_preferences_dialog_rules.h"

#include <gtest/gtest.h>

#include "tests/support/preferences_draft.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;
using testing::Settle;

using ServerPreferencesDialogRulesTest = testing::DraftTest;

TEST_F(ServerPreferencesDialogRulesTest, WindowsServerPaths) {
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
  // answers are the scripted yes/no replies, one consumed per question in order; messages lists
  // every dialog text expected, in order; the stored values are checked only when nothing is
  // refused.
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
    // The check compares entered with before, so before must stay the untouched loaded draft; the
    // server type change it sees is what sets the CGI update flag.
    const PreferencesDraft before = Load();
    PreferencesDraft entered = before;
    entered.Set("Server Type", "Windows (NT,95,98)");
    entered.Set("Server Script Name", "wareloom.pl");
    // The spaces around the catalog path show that it is trimmed before being tested.
    entered.Set("Server NT Path To Catalog", " " + c.catalog + " ");
    entered.Set("Server NT Path To CGI", c.cgi);
    ScriptedUi ui;
    ui.answers.assign(c.answers.begin(), c.answers.end());
    // The lambda adapts the three-argument check to the draft-and-answers form Settle calls.
    EXPECT_EQ(Settle(ui, entered,
                     [&](PreferencesDraft& e, const Answers& a) { return CheckServerPreferences(e, before, a); }),
              c.refused);
    // The count is exact: once the catalog path is refused no CGI message follows, so those cases
    // show a single message.
    ASSERT_EQ(ui.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(ui.messages[i].text, c.messages[i]);
      // Both the invalid-path warnings and the drive-root questions carry this title and the
      // warning icon.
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

TEST_F(ServerPreferencesDialogRulesTest, WindowsServerOffersTheScriptNameAndDefaultsTheUnixPrograms) {
  const std::string kQuestion =
      "Windows servers generally require 'wareloom.pl' as the name of the main CGI script, however the name is "
      "currently set at 'wareloom.cgi', would you like to automatically correct this?";
  // Both replies are tried, since the question is asked either way and only kYes renames the
  // script.
  for (Answer answer : {Answer::kYes, Answer::kNo}) {
    // before already holds a Windows server, so the type does not change and the only question
    // comes from the wareloom.cgi name.
    PreferencesDraft before = Load();
    before.Set("Server Type", "Windows (NT,95,98)");
    before.Set("Server Script Name", "wareloom.cgi");
    before.Set("Preferences force item page update", false);
    PreferencesDraft entered = before;
    entered.Set("Server NT Path To Catalog", "d:\\shop");
    entered.Set("Server NT Path To CGI", "d:\\cgi");
    // perl and /usr/sm would fail the Unix checks, yet under Windows both are replaced with the
    // /usr defaults whatever the answer.
    entered.Set("Preferences Perl Path", "perl");
    entered.Set("Preferences Sendmail Path", "/usr/sm");
    ScriptedUi ui;
    ui.answers = {answer};
    EXPECT_FALSE(Settle(ui, entered,
                        [&](PreferencesDraft& e, const Answers& a) { return CheckServerPreferences(e, before, a); }));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kQuestion);
    EXPECT_EQ(ui.messages[0].title, "CGI Name Confirmation");
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::kYesNo);
    const bool yes = answer == Answer::kYes;
    // Renaming to wareloom.pl is what sets the item page update flag, so kNo leaves both
    // untouched.
    EXPECT_EQ(entered.Text("Server Script Name"), yes ? "wareloom.pl" : "wareloom.cgi");
    EXPECT_EQ(entered.Bool("Preferences force item page update"), yes);  // the script name changed
    EXPECT_EQ(entered.Text("Preferences Perl Path"), "/usr/bin/perl");
    EXPECT_EQ(entered.Text("Preferences Sendmail Path"), "/usr/lib/sendmail");
  }
}

TEST_F(ServerPreferencesDialogRulesTest, UnixServerPrograms) {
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
    // Under UNIX the NT catalog path is neither checked nor rewritten, which the junk value shows.
    entered.Set("Server Type", "UNIX");
    entered.Set("Preferences Perl Path", c.perl);
    entered.Set("Preferences Sendmail Path", c.sendmail);
    entered.Set("Server NT Path To Catalog", "junk that is not checked");
    ScriptedUi ui;
    // A lone / gets the same empty-path message as blanks, and each case has one bad value so one
    // message is expected.
    EXPECT_EQ(Settle(ui, entered,
                     [&](PreferencesDraft& e, const Answers& a) { return CheckServerPreferences(e, before, a); }),
              c.refused);
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.message);
      // Unix program errors use the Incorrect Setting title, unlike the Windows path warnings.
      EXPECT_EQ(ui.messages[0].title, "Incorrect Setting");
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning);
    } else {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_EQ(entered.Text("Preferences Perl Path"), c.stored_perl);
      EXPECT_EQ(entered.Get("Server NT Path To Catalog"), before.Get("Server NT Path To Catalog"));
    }
  }
}

TEST_F(ServerPreferencesDialogRulesTest, ServerChangesTickTheScriptUpdate) {
  // The stored preferences are written before Load, so before holds a UNIX server with both update
  // flags cleared.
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
    // cgi_update is the expected Server Force CGI Update flag and item_pages the expected
    // Preferences force item page update flag after the check.
    bool cgi_update, item_pages;
  } cases[] = {
      {"nothing", [](auto&) {}, false, false},
      {"trailing slash only", [](auto& d) { d.Set("Preferences Perl Path", "/usr/bin/perl/"); }, false, false},
      {"perl moved", [](auto& d) { d.Set("Preferences Perl Path", "/usr/local/bin/perl"); }, true, false},
      {"sendmail moved", [](auto& d) { d.Set("Preferences Sendmail Path", "/usr/sbin/sendmail"); }, true, false},
      {"script renamed", [](auto& d) { d.Set("Server Script Name", "wareloom.pl"); }, false, true},
  };
  for (const auto& c : cases) {
    // Each case starts from before, so at most one setting differs. A Perl path that differs only
    // by a trailing slash ticks nothing; moving Perl or Sendmail ticks only the CGI update;
    // renaming the script ticks only the item pages.
    PreferencesDraft entered = before;
    c.change(entered);
    ScriptedUi ui;
    EXPECT_FALSE(Settle(ui, entered, [&](PreferencesDraft& e, const Answers& a) {
      return CheckServerPreferences(e, before, a);
    })) << c.name;
    EXPECT_EQ(entered.Bool("Server Force CGI Update"), c.cgi_update) << c.name;
    EXPECT_EQ(entered.Bool("Preferences force item page update"), c.item_pages) << c.name;
  }
}

TEST_F(ServerPreferencesDialogRulesTest, TruePathMustBeFullOrEmpty) {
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
    const auto refused = Settle(
        ui, entered, [&](PreferencesDraft& e, const Answers& a) { return CheckServerPreferences(e, before, a); });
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

}  // namespace
}  // namespace wareloom
