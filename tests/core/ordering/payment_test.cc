/*
 * Tests the ordering-setup rules of the preferences dialogs: which ordering controls are enabled,
 * how the merchant settings, secure-server and billing-encryption checks trim, accept or refuse
 * entered values, and when a card-payment warning appears. Most checks run through testing::Settle
 * with a ScriptedUi. The ScriptedUi records every message box, so a case can compare its title,
 * text and icon. The returned Field names the box that was refused. Table cases build a fresh
 * ProgramFixture and draft each time, so no value carries between cases. Two tests go further:
 * they write preferences through WritePreferences and a secret store, and run a full generation to
 * inspect the prepared order scripts.
 */
#include "core/ordering/payment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/catalog/transaction_key.h"
#include "core/generator/generation.h"
#include "core/generator/images.h"
#include "core/ordering/billing_encryption_dialog_rules.h"
#include "core/ordering/merchant_settings_dialog_rules.h"
#include "core/ordering/ordering_options_dialog_rules.h"
#include "core/ordering/quorvin_secure_server_dialog_rules.h"
#include "core/platform/files.h"
#include "core/platform/openpgp.h"
#include "core/platform/secrets.h"
#include "core/preferences/catalog_preferences_dialog_rules.h"
#include "core/preferences/settings.h"
#include "core/ui/log.h"
#include "tests/support/disk.h"
#include "tests/support/gpg_home.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/mock_clock.h"
#include "tests/support/preferences_draft.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;

using testing::DraftOf;

// Each row pairs the stored merchant and secure flags with the enabling the dialog must open with.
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
    // The two flags stream as digits, for example 10 for merchant only, so a failure names its
    // row.
    EXPECT_EQ(OpeningEnabling(c.merchant, c.secure), c.expected) << c.merchant << c.secure;
  }
}

// Ticking one payment way disables the other way's box and service button and the order form
// buttons. Unticking must restore the full opening state, so the test compares the whole struct
// with OpeningEnabling(false, false) rather than checking field by field.
TEST(OrderingOptionsTest, TheTwoWaysExcludeEachOther) {
  OrderingOptionsEnabling enabling = OpeningEnabling(false, false);
  MerchantBoxClicked(enabling, true);
  EXPECT_FALSE(enabling.secure_box);
  EXPECT_FALSE(enabling.secure_service);
  EXPECT_FALSE(enabling.final_and_post_forms);
  EXPECT_TRUE(enabling.merchant_service);
  // Unticking the merchant box first is needed so that the secure half below starts from the
  // neutral state again.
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

// Login names are trimmed before being kept. An empty or all-blank name is refused and the login
// box is named. A name that is the word testing in any letter case is accepted but first draws a
// message titled Login Warning. testing123 draws nothing. The first message in every case carries
// the critical icon.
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
    // The service name is entered with blanks around it, so accepted cases also show the check
    // trimming it to the plain list value.
    entered.Set("Order Processor To Use", Value(" Authorize.net "));
    entered.Set("AuthorizeNet Version", Value("2.5"));
    entered.Set("Order Processor Login Name", Value(c.login));
    entered.Set("Order Processor Transaction Key", Value("7aB3kQ9x"));
    testing::ScriptedUi ui;
    // An empty result means the check accepted the draft. Otherwise the result names the refused
    // field.
    const std::optional<Field> refused = testing::Settle(ui, entered, CheckMerchantSettings);
    EXPECT_EQ(!refused, c.accepted) << c.login;
    // A case expects messages exactly when it lists a first title. Accepted names without a
    // warning must therefore leave the list empty.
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

// Stored text maps to list positions ignoring letter case and outer blanks. An unrecognised
// service falls back to entry 0. Any version other than 2.5, including empty or 3.1, selects entry
// 1.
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
    const std::optional<Field> refused = testing::Settle(ui, entered, CheckQuorvinSecureServer);
    // An empty refused_title marks an accepted case. Such a case must show no message and keep the
    // trimmed address.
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
  // One draft and one ScriptedUi are reused here, so the second refusal's text lands at index 1 of
  // the same message list. The fixture's fresh draft is refused on its redirect address.
  testing::ProgramFixture program;
  PreferencesDraft entered = DraftOf(program);
  testing::ScriptedUi ui;
  EXPECT_EQ(testing::Settle(ui, entered, CheckQuorvinSecureServer), Field("Order Quorvin Secure Redirect"));
  EXPECT_EQ(ui.messages[0].text,
            "The redirect web address must be provided.  This setting must begin with http:// or https://");
  entered.Set("Order Quorvin Secure Redirect", Value("http://shop.example/"));
  entered.Set("Order Accept Visa", Value(false));
  entered.Set("Order Accept Checks", Value(false));
  // With a good address and neither method ticked, the cards tick is the field named, not the
  // checks tick.
  EXPECT_EQ(testing::Settle(ui, entered, CheckQuorvinSecureServer), Field("Order Accept Visa"));
  EXPECT_EQ(ui.messages[1].text, "You must specify a payment method.");
}

// The version chosen in "Merchant Settings" reaches the order scripts'
// settings file at the next preparation.
TEST(MerchantSettingsTest, TheVersionChoosesTheGatewayOfThePreparedScripts) {
  // The catalog has ordering through the payment processor switched on and the older 2.5 version
  // stored. The first generation must therefore write the 2.5 gateway address into the scripts'
  // settings file.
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
  // The two gateway addresses are given distinct values, so the text found in the prepared file
  // shows which version was used.
  settings.authorize_net25_url = "https://old-gateway.example/scripts/authnet25/WebLink.asp";
  settings.authorize_net30_url = "https://new-gateway.example/gateway/transact.dll";
  testing::MockClock clock{LocalDateTime{2026, 12, 12, 9, 0, 0, 0}};
  testing::ScriptedUi ui;
  ActivityLog log{Disk(), program.program_directory() + "catlogs/", settings.logging_level, clock, ui};
  testing::TestPlatform platform;
  testing::MemorySecretStore& store = platform.secrets();
  // The key goes into the same store the test platform hands to generation, under the login set
  // above.
  ASSERT_TRUE(SaveProcessorTransactionKey(store, catalog->preferences(), "merchant7", "k3y"));
  // Runs a complete generation, then returns the text between the first pair of double quotes that
  // follows processor_url in the written setup file.
  const auto prepared_gateway = [&] {
    NoGeneratorImages images;
    GenerationRun run(GenerationContext{
        *catalog, GenerationOptionsOf(settings), log, ui, images, platform.platform(), GenerationMode::kGenerate, false,
        program.program_directory() + "templates/_default/", program.script_directory(), 2026});
    EXPECT_TRUE(run.Run().ok());
    const std::string setup = Disk().ReadFile(site + "cgi-bin/wareloom.setup").value_or("");
    const size_t key = setup.find("processor_url");
    const size_t start = setup.find('"', key) + 1;
    return setup.substr(start, setup.find('"', start) - start);
  };
  EXPECT_EQ(prepared_gateway(), settings.authorize_net25_url);

  // Loads the draft the dialog would edit, then switches to the second listed version. The key is
  // filled in too, so CheckMerchantSettings accepts the draft before it is written.
  PreferencesDraft entered = PreferencesDraft::Load(store, catalog->preferences(), path);
  entered.Set("AuthorizeNet Version", Value(std::string(kAuthorizeNetVersions[1])));
  entered.Set("Order Processor Transaction Key", Value("7aB3kQ9x"));
  ASSERT_FALSE(testing::Settle(ui, entered, CheckMerchantSettings));
  // Writing the accepted draft is what carries the new version into the catalog preferences that
  // the next run reads.
  WritePreferences(store, catalog->preferences(), entered, program.program_directory() + "templates/_default/");
  EXPECT_EQ(prepared_gateway(), settings.authorize_net30_url);
}

// The transaction key is trimmed like the login. A blank key is refused with one message titled
// for missing information, and the key box is named.
TEST(MerchantSettingsTest, TheTransactionKeyIsRequiredAndKeptInTheSecretStore) {
  const struct {
    const char* key;
    bool accepted;
  } cases[] = {{"7aB3kQ9x", true}, {"  7aB3kQ9x ", true}, {"", false}, {"   ", false}};
  for (const auto& c : cases) {
    testing::ProgramFixture program;
    PreferencesDraft entered = DraftOf(program);
    entered.Set("Order Processor Login Name", Value("merchant7"));
    entered.Set("Order Processor Transaction Key", Value(c.key));
    testing::ScriptedUi ui;
    const std::optional<Field> refused = testing::Settle(ui, entered, CheckMerchantSettings);
    EXPECT_EQ(!refused, c.accepted) << c.key;
    if (c.accepted) {
      EXPECT_EQ(entered.Text("Order Processor Transaction Key"), "7aB3kQ9x");
      EXPECT_TRUE(ui.messages.empty());
    } else {
      EXPECT_EQ(refused, Field("Order Processor Transaction Key"));
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].title, "Additional information required");
    }
  }

  // The preferences dialog's OK keeps it in the secret store, never in the
  // catalog file; a store that refuses it stops OK with nothing written.
  testing::ProgramFixture program;
  const std::string path = program.MakeCatalog("shop.qwl");
  auto catalog = Catalog::Open(path);
  testing::MemorySecretStore store;
  const std::string theme = program.program_directory() + "templates/_default/";
  PreferencesDraft draft = PreferencesDraft::Load(store, catalog->preferences(), path);
  draft.Set("Order Processor Login Name", Value("merchant7"));
  draft.Set("Order Processor Transaction Key", Value("7aB3kQ9x"));
  WritePreferences(store, catalog->preferences(), draft, theme);
  // The key is kept under the pair of service host and login name. The catalog preference holds
  // only the placeholder text, and the catalog file never contains the key. Loading a draft again
  // fetches the key back from the store.
  EXPECT_EQ(store.passwords.at({"secure.authorize.net", "merchant7"}), "7aB3kQ9x");
  EXPECT_EQ(catalog->preferences().Text("Order Processor Transaction Key"), "secret store");
  EXPECT_EQ(Disk().ReadFile(path).value_or("").find("7aB3kQ9x"), std::string::npos);
  EXPECT_EQ(PreferencesDraft::Load(store, catalog->preferences(), path).Text("Order Processor Transaction Key"),
            "7aB3kQ9x");

  // With the store refusing writes, WritePreferences throws. The unrelated store name stays
  // unchanged and the new key never reaches the catalog file, so OK writes nothing.
  store.accepts = false;
  draft.Set("Order Processor Transaction Key", Value("newKey42"));
  draft.Set("Store Name", Value("Changed"));
  EXPECT_THROW(WritePreferences(store, catalog->preferences(), draft, theme), std::runtime_error);
  EXPECT_NE(catalog->preferences().Text("Store Name"), "Changed");
  EXPECT_EQ(Disk().ReadFile(path).value_or("").find("newKey42"), std::string::npos);
}

// The cases show the rules. A field asking for a card number, expiry or expiration date, CVV2, cvc
// or exp as a whole word (not inside Express) warns on either form. With billing encrypted, any
// final-form field warns, but initial-form fields still need a card name. An https secure CGI
// address or an https CGI address suppresses the warning. A secure address without its scheme does
// not. Ordering off never warns.
TEST(CardPaymentWarningTest, BillingFieldsNeedASecureAddress) {
  const std::string warning(kCardPaymentWarning);
  const struct {
    const char* what;
    CardPaymentSetup setup;
    bool warned;
  } cases[] = {
      {"card number over http", {true, false, {"Card Number"}, "", "http://h.example/cgi-bin/", {}}, true},
      {"expiry date", {true, false, {"Name", "Expiry Date"}, "", "http://h.example/cgi-bin/", {}}, true},
      {"expiration date", {true, false, {"EXPIRATION"}, "", "http://h.example/cgi-bin/", {}}, true},
      {"security code", {true, false, {"CVV2"}, "", "http://h.example/cgi-bin/", {}}, true},
      {"card code", {true, false, {"cvc"}, "", "http://h.example/cgi-bin/", {}}, true},
      {"exp date", {true, false, {"Exp Date"}, "", "http://h.example/cgi-bin/", {}}, true},
      {"exp alone", {true, false, {"Exp"}, "", "http://h.example/cgi-bin/", {}}, true},
      {"a word holding exp", {true, false, {"Express Delivery"}, "", "http://h.example/cgi-bin/", {}}, false},
      {"a card field on the initial form", {true, false, {}, "", "http://h.example/cgi-bin/", {"Card Number"}}, true},
      {"an ordinary initial form field", {true, false, {}, "", "http://h.example/cgi-bin/", {"Name", "Email"}}, false},
      {"the initial form is not encrypted as a whole", {true, true, {}, "", "http://h/", {"Comments"}}, false},
      {"any field when billing is encrypted", {true, true, {"Comments"}, "", "http://h.example/cgi-bin/", {}}, true},
      {"no billing field", {true, false, {"Comments", "Gift Wrap"}, "", "http://h.example/cgi-bin/", {}}, false},
      {"no final form field", {true, true, {}, "", "http://h.example/cgi-bin/", {}}, false},
      {"a secure CGI address", {true, false, {"Card Number"}, " HTTPS://secure.example/", "http://h/", {}}, false},
      {"the CGI address itself secure", {true, false, {"Card Number"}, "", "https://h.example/cgi-bin/", {}}, false},
      {"a secure address without the scheme", {true, false, {"Card Number"}, "secure.example/", "http://h/", {}}, true},
      {"ordering off", {false, true, {"Card Number"}, "", "http://h.example/cgi-bin/", {}}, false},
  };
  for (const auto& c : cases) {
    // An empty optional means no warning. Any text shown must equal kCardPaymentWarning exactly.
    const std::optional<std::string> shown = CardPaymentWarning(c.setup);
    EXPECT_EQ(shown.has_value(), c.warned) << c.what;
    if (shown) {
      EXPECT_EQ(*shown, warning) << c.what;
    }
  }
}

// SavedCardPaymentSetup builds the setup from the catalog's preferences and order form table.
TEST(CardPaymentWarningTest, TheSavedSetupReadsTheFieldsOfBothForms) {
  testing::ProgramFixture program;
  auto catalog = Catalog::Open(program.MakeCatalog("shop.qwl"));
  catalog->preferences().Set({{"Order Enabled", Value(true)},
                              {"Order Quorvin Encrypt", Value(false)},
                              {"Server URL To Catalog CGI", Value("http://h.example/cgi-bin/")}});
  // A new catalog's default fields produce no warning, yet Email is among them on the initial
  // form, as the last line checks.
  EXPECT_FALSE(CardPaymentWarning(SavedCardPaymentSetup(*catalog)));  // a new catalog asks for no card data
  // A group divider that is off the initial form must still not appear among the final fields.
  catalog->Insert(kOrderFormFieldsTable, {{"Order", Value(1)},
                                          {"Name", Value("Billing")},
                                          {"Group Divider", Value(true)},
                                          {"Pre Order Form Field", Value(false)}});
  // A row inserted without the initial-form flag lands in final_fields.
  catalog->Insert(kOrderFormFieldsTable, {{"Order", Value(2)}, {"Name", Value("Card Number")}});
  const CardPaymentSetup setup = SavedCardPaymentSetup(*catalog);
  EXPECT_EQ(setup.final_fields, (std::vector<std::string>{"Card Number"}));
  EXPECT_TRUE(CardPaymentWarning(setup));
  EXPECT_NE(std::find(setup.initial_fields.begin(), setup.initial_fields.end(), "Email"), setup.initial_fields.end());
}

// An OpenPGP implementation whose key check fails as told.
class RefusingOpenPgp : public OpenPgp {
 public:
  std::variant<std::string, OpenPgpFailure> Decrypt(std::string_view) override { return OpenPgpFailure{"no"}; }
  // The dialog passes this failure text on after the refusal lead and adds a full stop, as the end
  // of BillingEncryptionTest checks.
  std::variant<PublicKeySummary, OpenPgpFailure> ReadPublicKey(std::string_view) override {
    return OpenPgpFailure{"GnuPG (gpg) is not installed"};
  }
};

// Uses a real GnuPG home with two generated keys. The order mailbox's key can encrypt, and the
// ed25519 key can only sign. The check can thus be seen accepting one key and refusing the other
// for its missing encryption subkey.
TEST(BillingEncryptionTest, OnlyAPublicKeyThatCanEncryptIsKept) {
  testing::GpgHome home;
  GpgmeOpenPgp gnupg;
  home.MakeKey("Kite Shop <orders@kite.example>");
  home.MakeKey("signer@kite.example", "ed25519", "sign");
  const std::string key = home.PublicKey("orders@kite.example");
  // Every refusal message starts with this lead and then gives the reason.
  const std::string refused = "This is not an OpenPGP public key billing information can be encrypted to: ";
  const struct {
    const char* what;
    std::string entered;
    std::string message;  // empty: accepted without a word
    std::string kept;
  } cases[] = {
      {"the merchant's key", "\n" + key, "", "\n" + key},
      {"an empty box clears it", " \r\n ", "", ""},
      {"a key without an encryption subkey", home.PublicKey("signer@kite.example"),
       refused + "the key has no subkey that can encrypt.", ""},
      {"two keys", key + home.PublicKey("signer@kite.example"),
       refused + "it holds more than one key; please give only the key of the order mailbox.", ""},
      {"a secret key", home.SecretKey("orders@kite.example"),
       refused + "it holds a secret key, which must never leave your computer.", ""},
      {"not a key at all", "hello",
       refused + "an ASCII-armored public key begins with the line -----BEGIN PGP PUBLIC KEY BLOCK-----.", ""},
      {"a damaged key", key.substr(0, key.size() / 2) + "\n-----END PGP PUBLIC KEY BLOCK-----\n", "damaged", ""},
  };
  for (const auto& c : cases) {
    testing::ProgramFixture program;
    PreferencesDraft entered = DraftOf(program);
    entered.Set("Order Billing Public Key", Value(c.entered));
    testing::ScriptedUi ui;
    const std::optional<Field> result = testing::Settle(
        ui, entered,
        [&](PreferencesDraft& draft, const Answers& answers) { return CheckBillingEncryption(gnupg, draft, answers); });
    // A case with a message and nothing kept is a refusal: the key box is named and one warning is
    // shown. The damaged key's reason comes from the OpenPGP library, so only the common lead is
    // compared.
    if (c.kept.empty() && !c.message.empty()) {
      EXPECT_EQ(result, Field("Order Billing Public Key")) << c.what;
      ASSERT_EQ(ui.messages.size(), 1u) << c.what;
      if (c.message != "damaged") {
        EXPECT_EQ(ui.messages[0].text, c.message) << c.what;
      } else {
        EXPECT_TRUE(ui.messages[0].text.starts_with(refused)) << ui.messages[0].text;
      }
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning) << c.what;
      continue;
    }
    // In accepted cases, an all-blank entry clears the key silently. A good key is kept as
    // entered, leading newline included, and announced in one information message.
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ(entered.Text("Order Billing Public Key"), c.kept) << c.what;
    if (c.kept.empty()) {
      EXPECT_TRUE(ui.messages.empty()) << c.what;
    } else {
      // The user id and the fingerprint, for the merchant to compare.
      ASSERT_EQ(ui.messages.size(), 1u);
      // The message shows the key's user id and fingerprint, so the merchant can compare them with
      // the key they meant.
      EXPECT_NE(ui.messages[0].text.find("Kite Shop <orders@kite.example>"), std::string::npos);
      std::string fingerprint = home.Fingerprint("orders@kite.example");
      // Groups the fingerprint in fours the way the message shows it. Inserting at 4, 9, 14 and so
      // on allows for each space already added, so a 40-digit fingerprint gets nine spaces and ten
      // groups.
      for (size_t at = 4; at < fingerprint.size(); at += 5) fingerprint.insert(at, " ");
      EXPECT_NE(ui.messages[0].text.find("Fingerprint: " + fingerprint), std::string::npos) << ui.messages[0].text;
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kInformation);
    }
  }

  // An OpenPGP backend whose key check fails is refused like a bad key, with its failure text
  // after the same lead.
  RefusingOpenPgp refusing;
  testing::ProgramFixture program;
  PreferencesDraft entered = DraftOf(program);
  entered.Set("Order Billing Public Key", Value(key));
  testing::ScriptedUi ui;
  EXPECT_EQ(testing::Settle(ui, entered,
                            [&](PreferencesDraft& draft, const Answers& answers) {
                              return CheckBillingEncryption(refusing, draft, answers);
                            }),
            Field("Order Billing Public Key"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, refused + "GnuPG (gpg) is not installed.");
}

}  // namespace
}  // namespace wareloom
