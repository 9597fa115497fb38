/*
 * Runs CheckSecureServerPreferences through Settle with a scripted UI over a table of path and
 * address pairs. Each case expects either the refused field with one Incorrect Setting message, or
 * both values stored in normalized form. Both fields blank is accepted and stays empty, while
 * filling only one refuses the blank one with the same both-fields message.
 */
#include "core/preferences/secure_server_dialog_rules.h"

#include <gtest/gtest.h>

#include "tests/support/preferences_draft.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;
using testing::Settle;

using SecureServerDialogRulesTest = testing::DraftTest;

TEST_F(SecureServerDialogRulesTest, SecureServerNeedsBothAndHttps) {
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
    // Settle yields the refused field, or nullopt when the check accepts; the streamed values name
    // the failing case.
    EXPECT_EQ(Settle(ui, entered, CheckSecureServerPreferences), c.refused) << c.path << " " << c.address;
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

}  // namespace
}  // namespace wareloom
