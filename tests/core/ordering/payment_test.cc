#include "core/ordering/payment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/generator/generation.h"
#include "core/generator/images.h"
#include "core/platform/files.h"
#include "core/preferences/preference_rules.h"
#include "core/shell/log.h"
#include "core/shell/settings.h"
#include "tests/support/mock_clock.h"
#include "tests/support/preferences_draft.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;

using testing::DraftOf;

TEST(OrderingOptionsTest, OpeningFollowsTheWorkingCopies) {
  const struct {
    bool merchant;
    bool secure;
    OrderingOptionsEnabling expected;
  } cases[] = {
      // Neither: the order form buttons and both boxes, no service button.
      {false, false, {}},
      {true,
       false,
       {.final_and_post_forms = false,
        .final_and_post_explanations = false,
        .merchant_box = true,
        .merchant_service = true,
        .secure_box = false,
        .secure_service = false}},
      {false,
       true,
       {.final_and_post_forms = false,
        .final_and_post_explanations = false,
        .merchant_box = false,
        .merchant_service = false,
        .secure_box = true,
        .secure_service = true}},
      // Both (a catalog another tool wrote): the merchant service wins.
      {true,
       true,
       {.final_and_post_forms = false,
        .final_and_post_explanations = false,
        .merchant_box = true,
        .merchant_service = true,
        .secure_box = false,
        .secure_service = false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpeningEnabling(c.merchant, c.secure), c.expected) << c.merchant << c.secure;
  }
}

TEST(OrderingOptionsTest, TheTwoWaysExcludeEachOther) {
  OrderingOptionsEnabling enabling = OpeningEnabling(false, false);
  MerchantBoxClicked(enabling, true);
  EXPECT_FALSE(enabling.secure_box);
  EXPECT_FALSE(enabling.secure_service);
  EXPECT_FALSE(enabling.final_and_post_forms);
  EXPECT_TRUE(enabling.merchant_service);
  MerchantBoxClicked(enabling, false);
  EXPECT_EQ(enabling, OpeningEnabling(false, false));

  SecureBoxClicked(enabling, true);
  EXPECT_FALSE(enabling.merchant_box);
  EXPECT_FALSE(enabling.merchant_service);
  EXPECT_FALSE(enabling.final_and_post_forms);
  EXPECT_FALSE(enabling.final_and_post_explanations);
  EXPECT_TRUE(enabling.secure_service);
  SecureBoxClicked(enabling, false);
  EXPECT_EQ(enabling, OpeningEnabling(false, false));
}

TEST(MerchantSettingsTest, LoginNames) {
  const struct {
    const char* login;
    bool accepted;
    const char* first_title;  // the first message's title, or "" for none
    const char* kept;
  } cases[] = {
      {"merchant7", true, "", "merchant7"},
      {"  merchant7 ", true, "", "merchant7"},
      {"Testing", true, "Login Warning", "Testing"},
      {"  TESTING  ", true, "Login Warning", "TESTING"},
      {"testing123", true, "", "testing123"},
      {"", false, "Additional information required", ""},
      {"    ", false, "Additional information required", ""},
  };
  for (const auto& c : cases) {
    testing::ProgramFixture program;
    PreferencesDraft entered = DraftOf(program);
    const PreferencesDraft before = entered;
    entered.Set("Order Processor To Use", Value(" Authorize.net "));
    entered.Set("AuthorizeNet Version", Value("2.5"));
    entered.Set("Order Processor Login Name", Value(c.login));
    testing::ScriptedUi ui;
    const std::optional<Field> refused = CheckMerchantSettings(entered, ui);
    EXPECT_EQ(!refused, c.accepted) << c.login;
    EXPECT_EQ(ui.messages.empty(), std::string(c.first_title).empty()) << c.login;
    if (!ui.messages.empty()) {
      EXPECT_EQ(ui.messages[0].title, c.first_title) << c.login;
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kCritical) << c.login;
    }
    if (c.accepted) {
      EXPECT_EQ(entered.Text("Order Processor Login Name"), c.kept) << c.login;
      EXPECT_EQ(entered.Text("Order Processor To Use"), "Authorize.net") << c.login;
      EXPECT_EQ(entered.Text("AuthorizeNet Version"), "2.5") << c.login;
    } else {
      EXPECT_EQ(refused, Field("Order Processor Login Name")) << c.login;
    }
  }
}

TEST(MerchantSettingsTest, StoredValuesChooseTheListEntries) {
  EXPECT_EQ(MerchantServiceIndex("Authorize.net"), 0);
  EXPECT_EQ(MerchantServiceIndex("authorize.NET "), 0);
  EXPECT_EQ(MerchantServiceIndex("Other Gateway"), 0);
  EXPECT_EQ(AuthorizeNetVersionIndex("2.5"), 0);
  EXPECT_EQ(AuthorizeNetVersionIndex("3"), 1);
  EXPECT_EQ(AuthorizeNetVersionIndex(""), 1);
  EXPECT_EQ(AuthorizeNetVersionIndex("3.1"), 1);
}

TEST(QuorvinSecureServerTest, RedirectAndPaymentMethods) {
  const struct {
    const char* address;
    bool cards;
    bool checks;
    const char* refused_title;  // "" when accepted
    const char* kept;
  } cases[] = {
      {"http://shop.example/thanks", true, false, "", "http://shop.example/thanks"},
      {"  HTTP://SHOP.EXAMPLE/ ", false, true, "", "HTTP://SHOP.EXAMPLE/"},
      {"https://shop.example/thanks", true, true, "", "https://shop.example/thanks"},
      {"", true, true, "Incorrect Setting", ""},
      {"http:/", true, true, "Incorrect Setting", ""},
      {"http://", true, true, "Incorrect Setting", ""},
      {"https://", true, true, "Incorrect Setting", ""},
      {"shop.example/thanks", true, true, "Incorrect Setting", ""},
      {"ftp://shop.example/", true, true, "Incorrect Setting", ""},
      {"http://shop.example/", false, false, "Payment method required", ""},
  };
  for (const auto& c : cases) {
    testing::ProgramFixture program;
    PreferencesDraft entered = DraftOf(program);
    entered.Set("Order Quorvin Secure Redirect", Value(c.address));
    entered.Set("Order Accept Visa", Value(c.cards));
    entered.Set("Order Accept Checks", Value(c.checks));
    testing::ScriptedUi ui;
    const std::optional<Field> refused = CheckQuorvinSecureServer(entered, ui);
    if (std::string(c.refused_title).empty()) {
      EXPECT_FALSE(refused) << c.address;
      EXPECT_TRUE(ui.messages.empty()) << c.address;
      EXPECT_EQ(entered.Text("Order Quorvin Secure Redirect"), c.kept) << c.address;
      continue;
    }
    ASSERT_TRUE(refused) << c.address;
    ASSERT_EQ(ui.messages.size(), 1u) << c.address;
    EXPECT_EQ(ui.messages[0].title, c.refused_title) << c.address;
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning) << c.address;
  }
  testing::ProgramFixture program;
  PreferencesDraft entered = DraftOf(program);
  testing::ScriptedUi ui;
  EXPECT_EQ(CheckQuorvinSecureServer(entered, ui), Field("Order Quorvin Secure Redirect"));
  EXPECT_EQ(ui.messages[0].text, "The redirect web address must be provided.  This setting must begin with http://");
  entered.Set("Order Quorvin Secure Redirect", Value("http://shop.example/"));
  entered.Set("Order Accept Visa", Value(false));
  entered.Set("Order Accept Checks", Value(false));
  EXPECT_EQ(CheckQuorvinSecureServer(entered, ui), Field("Order Accept Visa"));
  EXPECT_EQ(ui.messages[1].text, "You must specify a payment method.");
}

// The version chosen in "Merchant Settings" reaches the order scripts'
// settings file at the next preparation.
TEST(MerchantSettingsTest, TheVersionChoosesTheGatewayOfThePreparedScripts) {
  testing::ProgramFixture program;
  const std::string path = program.MakeCatalog("shop.qwl");
  auto catalog = Catalog::Open(path);
  const std::string site = program.work("site/");
  catalog->preferences().Set({{"Preferences Set", Value(true)},
                              {"HTML File", Value(site + "index.htm")},
                              {"Store Name", Value("Kite & Co")},
                              {"Order Enabled", Value(true)},
                              {"Server Type", Value("UNIX")},
                              {"Server URL To HTML", Value("http://h.example")},
                              {"Server URL To Catalog CGI", Value("http://h.example/cgi-bin/")},
                              {"Publish Path To Catalog HTML", Value("\\www\\shop\\")},
                              {"Server Path To HTML", Value("\\www\\")},
                              {"Order Use Payment Processor", Value(true)},
                              {"Order Processor To Use", Value("Authorize.net")},
                              {"Order Processor Login Name", Value("merchant7")},
                              // An older catalog's version.
                              {"AuthorizeNet Version", Value("2.5")}});
  Settings settings;
  settings.authorize_net25_url = "https://old-gateway.example/scripts/authnet25/WebLink.asp";
  settings.authorize_net30_url = "https://new-gateway.example/gateway/transact.dll";
  testing::MockClock clock{LocalDateTime{2026, 12, 12, 9, 0, 0, 0}};
  testing::ScriptedUi ui;
  ActivityLog log{program.program_directory() + "catlogs/", settings, clock, ui};
  const auto prepared_gateway = [&] {
    NoGeneratorImages images;
    GenerationRun run(GenerationContext{*catalog, settings, log, ui, images, GenerationMode::kGenerate, false,
                                        program.program_directory() + "templates/_default/", program.script_directory(),
                                        2026});
    EXPECT_TRUE(run.Run().ok());
    const std::string setup = ReadFile(site + "cgi-bin/wareloom.setup").value_or("");
    const size_t key = setup.find("processor_url");
    const size_t start = setup.find('"', key) + 1;
    return setup.substr(start, setup.find('"', start) - start);
  };
  EXPECT_EQ(prepared_gateway(), settings.authorize_net25_url);

  PreferencesDraft entered = PreferencesDraft::Load(catalog->preferences(), path);
  entered.Set("AuthorizeNet Version", Value(std::string(kAuthorizeNetVersions[1])));
  ASSERT_FALSE(CheckMerchantSettings(entered, ui));
  WritePreferences(catalog->preferences(), entered, program.program_directory() + "templates/_default/");
  EXPECT_EQ(prepared_gateway(), settings.authorize_net30_url);
}

}  // namespace
}  // namespace wareloom
