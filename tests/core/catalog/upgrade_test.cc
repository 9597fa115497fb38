/*
 * Upgrades a version 060 catalog pass by pass and checks the schema, data, record values, pass
 * copies, activity log and messages shown. SetUp builds the old catalog with one category,
 * subcategory, item and option row plus a few Preferences values. UpgradeTo reopens the file and
 * runs UpgradeCatalogOnce until Version reaches a target, so a single pass can be tested from any
 * point in the chain. The log writes under the fixture's catlogs directory with a fixed mock
 * clock, and ScriptedUi records each message. Other tests cover refused versions, a failing pass
 * that must leave the file as it was, and pass copy naming.
 */
#include "core/catalog/upgrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/base/text.h"
#include "core/catalog/catalog.h"
#include "core/catalog/catalog_files.h"
#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/old_catalogs.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::BuildVersion060Catalog;
using testing::MockClock;
using testing::ProgramFixture;
using testing::ScriptedUi;

// The twelve versions the chain passes through before 100. Each pass leaves a copy named after the
// version it starts from.
constexpr const char* kVersions[] = {"060", "070", "080", "081", "082", "090",
                                     "091", "095", "096", "097", "098", "099"};

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.logging_level = "Errors Only";  // the upgrade lines are written all the same
    path_ = program_.work("store.qwl");
    // Builds the file in the 060 layout. The rows inserted below give every later step data to
    // carry forward.
    BuildVersion060Catalog(path_);
    auto db = sql::Database::Open(path_, sql::Database::Mode::kExisting);
    db->Execute("INSERT INTO Categories (Category, Description) VALUES ('Kites', 'Things that fly')");
    db->Execute("INSERT INTO \"Sub Categories\" (Category, \"Sub Category\") VALUES ('Kites', 'Box Kites')");
    db->Execute(
        "INSERT INTO Products (Category, \"Sub Category\", \"Product Name\", Price, Photo) "
        "VALUES ('Kites', 'Box Kites', 'Red Box', 19.95, x'0102')");
    db->Execute("INSERT INTO \"Options - Available\" (Option) VALUES ('Color')");
    db->Execute(
        "INSERT INTO \"Options - Product\" (\"Product ID\", Option, \"Option Value\", \"Price Difference\") "
        "VALUES (1, 'Color', 'Blue', 1.5)");
    // The tax rate is stored as text here; after the chain it reads back as the number 7.25.
    db->Execute(
        "UPDATE Preferences SET \"Store Name\" = 'Kite Shop', \"Order Sales Tax Percentage\" = '7.25', "
        "\"Order currency symbol\" = '£'");
  }

  // Runs passes until the catalog reaches `version` (a number).
  void UpgradeTo(int version) {
    // Version() reads the version as a number, so 099 counts as 99 and 100 as 100.
    for (;;) {
      auto catalog = Catalog::Open(path_);
      if (catalog->Version() >= version) return;
      const std::string text = catalog->preferences().Text("Version");
      // The catalog is released before the pass works on the same path.
      catalog.reset();
      // On failure, ASSERT_TRUE returns from this void helper and ends the loop.
      ASSERT_TRUE(UpgradeCatalogOnce(Disk(), path_, text, log_, ui_));
    }
  }

  // Reads the file that today_file() names, or empty text when nothing was written.
  std::string LogText() { return Disk().ReadFile(log_.today_file()).value_or(""); }

  ProgramFixture program_;
  Settings settings_;
  MockClock clock_{LocalDateTime{2026, 12, 12, 8, 0, 0, 0}};
  ScriptedUi ui_;
  // Declared after program_, settings_, clock_ and ui_, which it takes at construction, so those
  // members are built first.
  ActivityLog log_{Disk(), program_.program_directory() + "catlogs/", settings_.logging_level, clock_, ui_};
  std::string path_;
};

// The fields of a table by lower-cased name.
std::map<std::string, sql::FieldDef> FieldsByName(sql::Database& db, std::string_view table) {
  std::map<std::string, sql::FieldDef> fields;
  // Keys are lower-cased so field names compare without regard to case between the upgraded
  // catalog and the template catalog.
  for (sql::FieldDef field : db.Fields(table)) fields.emplace(ToLowerAscii(field.name), std::move(field));
  return fields;
}

TEST_F(UpgradeTest, TheWholeChainFrom060) {
  // OpenCatalog runs the whole chain from 060 and returns the opened catalog.
  auto opened = OpenCatalog(Disk(), path_, program_.program_directory(), ui_, log_);
  ASSERT_TRUE(std::holds_alternative<OpenedCatalog>(opened));
  Catalog& catalog = *std::get<OpenedCatalog>(opened).catalog;

  // The same tables and fields, types and defaults as a new catalog.
  auto fresh = Catalog::Open(program_.template_catalog());
  // Each table of CurrentSchema must hold the same number of fields as the template catalog's,
  // with the same type, default and flags.
  for (const TableSpec& table : CurrentSchema()) {
    SCOPED_TRACE(table.name);
    const auto expected = FieldsByName(fresh->db(), table.name);
    const auto actual = FieldsByName(catalog.db(), table.name);
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, field] : expected) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(actual.count(name));
      const sql::FieldDef& upgraded = actual.at(name);
      EXPECT_EQ(upgraded.declared_type, field.declared_type);
      // Older catalogs keep the thank-you text they were given; new ones start with another.
      if (name == "order form submit thank you") {
        EXPECT_EQ(upgraded.default_value,
                  Value("Thank your for ordering from our catalog your order has been received and will be processed "
                        "soon."));
        continue;
      }
      EXPECT_EQ(upgraded.default_value, field.default_value);
      EXPECT_EQ(upgraded.nocase, field.nocase);
      EXPECT_EQ(upgraded.required, field.required);
      EXPECT_EQ(upgraded.allows_empty, field.allows_empty);
      EXPECT_EQ(upgraded.autonumber, field.autonumber);
    }
  }

  // The data is kept.
  EXPECT_EQ(catalog.Select("Categories").front().Text("Description"), "Things that fly");
  // The existing item keeps its values and takes Right, 75 and 0 for the fields added along the
  // way. The existing category's Label As New stays Null.
  const Row item = catalog.Select("Products").front();
  EXPECT_EQ(item.Text("Product Name"), "Red Box");
  EXPECT_EQ(item.Double("Price"), 19.95);
  EXPECT_EQ(item.Get("Photo").AsBlob(), (sql::Blob{1, 2}));
  EXPECT_EQ(item.Text("Image Placement"), "Right");
  EXPECT_EQ(item.Int("Image Quality"), 75);
  EXPECT_EQ(item.Get("Label As New"), Value(0));
  EXPECT_TRUE(catalog.Select("Categories").front().Get("Label As New").is_null());
  EXPECT_EQ(catalog.Select("Options - Product").front().Double("Price Difference"), 1.5);

  // The record values of the steps.
  const Preferences& prefs = catalog.preferences();
  // Values the passes set, alongside kept ones such as the store name and the tax rate, which is
  // now numeric.
  const FieldValue record[] = {
      {"Version", Value("100")},
      {"Store Name", Value("Kite Shop")},
      {"Preferences Set", Value(0)},
      {"Publish Delete Unreferenced", Value(0)},
      {"Publish Update Changed", Value(1)},
      {"Order Sales Tax Related Field", Value("State")},
      {"Publish Tolerance", Value(5)},
      {"International Currency Symbol", Value("$")},
      {"Server Force CGI Update", Value(1)},
      {"Image Store Quality", Value(128)},
      {"Preferences Sort Cats Alphabetically", Value(1)},
      {"Preferences force item page update", Value(1)},
      {"International Weight Units", Value("Lbs")},
      {"Preferences Perl Path", Value("/usr/bin/perl")},
      {"Preferences Sendmail Path", Value("/usr/lib/sendmail")},
      {"Server NT Path To Catalog", Value("c:\\")},
      {"Preferences Search Form Statement", Value("Search Our Site:")},
      {"Order Initial Form Statement", Value("")},
      {"Order Form Submit Thank You",
       Value("Thank your for ordering from our catalog, your order has been received and will be processed soon.")},
      {"Preferences Display Search Form", Value()},
      {"Order Sales Tax Percentage", Value(7.25)},
      {"Order Processor Login Name", Value("testing")},
      {"AuthorizeNet Version", Value("2.5")},
      {"Text Label Size", Value("2")},
      {"Text Description Size", Value("2")},
      {"Use Quorvin Secure Server", Value(0)},
      {"Order Quorvin Secure Redirect", Value("")},
      {"Order Accept Visa", Value(1)},
      {"Order Accept Checks", Value(0)},
      {"Order Quorvin Encrypt", Value(1)},
  };
  for (const auto& [field, value] : record) EXPECT_EQ(prefs.Get(field), value) << field;

  // Sorted by Order, the fifteenth field is name_on_card, with a Null Pre Order Form Field.
  const auto order_fields = catalog.Select("Order Form Fields", {}, "Order");
  ASSERT_EQ(order_fields.size(), 15u);
  EXPECT_EQ(order_fields[14].Text("Field Name"), "name_on_card");
  EXPECT_TRUE(order_fields[14].Get("Pre Order Form Field").is_null());  // on the final order form

  // Twelve pass copies, twelve log lines, three messages.
  for (const char* version : kVersions) {
    EXPECT_TRUE(Disk().IsRegularFile(program_.work(std::string(version) + "store.bak"))) << version;
  }
  const std::string log = LogText();
  // One CRLF-ended line per pass, twelve in all.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 12);
  EXPECT_NE(log.find(" - Updating " + path_ + " from version 060 to verion 070\r\n"), std::string::npos);
  EXPECT_NE(log.find(" - Updating " + path_ + " from version 098 to verion 099\r\n"), std::string::npos);
  EXPECT_NE(log.find(" - Updating " + path_ + " from version 099 to verion 1\r\n"), std::string::npos);
  // Only the passes to 0.70, 0.80 and 0.81 show a message, and the third one carries the title and
  // icon checked here.
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages[0].text, "Your database will now be updated to version 0.70");
  EXPECT_EQ(ui_.messages[1].text, "Your database will now be updated to version 0.80");
  EXPECT_EQ(ui_.messages[2].text, "Your database will now be updated to version 0.81");
  EXPECT_EQ(ui_.messages[2].title, "Old Database Format Detected");
  EXPECT_EQ(ui_.messages[2].icon, MessageIcon::kInformation);

  // The pass copy of "070" holds the catalog as it was before that pass.
  EXPECT_EQ(Catalog::Open(program_.work("070store.bak"))->preferences().Text("Version"), "070");
}

TEST_F(UpgradeTest, Step099KeepsTheTaxRateAndStatementThroughTheirNewTypes) {
  // The chain stops at 099 so this one pass can run alone on edited data.
  UpgradeTo(99);
  {
    auto db = sql::Database::Open(path_, sql::Database::Mode::kExisting);
    // The statement must survive the change to a memo field. The Null login name comes back as
    // testing after the pass.
    db->Execute(
        "UPDATE Preferences SET \"Order Initial Form Statement\" = 'Where shall we ship?', "
        "\"Order Processor Login Name\" = NULL");
  }
  ui_.messages.clear();
  ASSERT_TRUE(UpgradeCatalogOnce(Disk(), path_, "099", log_, ui_));
  auto catalog = Catalog::Open(path_);
  EXPECT_EQ(catalog->preferences().Get("Order Sales Tax Percentage"), Value(7.25));
  EXPECT_EQ(catalog->preferences().Text("Order Initial Form Statement"), "Where shall we ship?");
  EXPECT_EQ(catalog->preferences().Text("Order Processor Login Name"), "testing");
  // After this pass, the last Preferences field is the yes/no Order Quorvin Encrypt.
  EXPECT_EQ(TypeOfField(catalog->db().Fields("Preferences").back()), FieldType::kYesNo);  // Order Quorvin Encrypt
  for (const sql::FieldDef& field : catalog->db().Fields("Preferences")) {
    if (EqualsNoCase(field.name, "Order Initial Form Statement")) {
      EXPECT_EQ(TypeOfField(field), FieldType::kMemo);
    }
    if (EqualsNoCase(field.name, "Order Sales Tax Percentage")) {
      EXPECT_EQ(TypeOfField(field), FieldType::kDecimal);
    }
  }
  // This pass shows no message and leaves the version at 100.
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(catalog->Version(), 100);
}

TEST_F(UpgradeTest, OldRowsStayEmptyWhileNewRowsTakeTheDefaults) {
  // The chain stops at 090 so an item inserted now exists before the pass adds the item fields.
  UpgradeTo(90);
  {
    sql::Database::Open(path_, sql::Database::Mode::kExisting)->Execute("INSERT INTO Products (Category) VALUES ('x')");
  }
  ASSERT_TRUE(UpgradeCatalogOnce(Disk(), path_, "090", log_, ui_));
  {
    auto catalog = Catalog::Open(path_);
    // Items present at the pass, including the one just inserted, all take Right, 75 and 0.
    for (const Row& item : catalog->Select("Products")) {  // every existing item
      EXPECT_EQ(item.Text("Image Placement"), "Right");
      EXPECT_EQ(item.Get("Image Quality"), Value(75));
      EXPECT_EQ(item.Get("Label As New"), Value(0));
    }
  }
  UpgradeTo(100);
  auto catalog = Catalog::Open(path_);
  catalog->Insert("Categories", {{"Category", Value("Balls")}});
  // Ordered by Counter, the Kites category from SetUp comes first and Balls, inserted after the
  // upgrade, comes second.
  const auto categories = catalog->Select("Categories", {}, "Counter");
  EXPECT_TRUE(categories[0].Get("Label As New").is_null());  // counted as false
  // A row inserted after the upgrade takes the field default of 1.
  EXPECT_EQ(categories[1].Get("Label As New"), Value(1));
}

TEST_F(UpgradeTest, UnknownVersionsAreRefusedUntouched) {
  // Versions outside the chain, text and an empty value alike, are refused by OpenCatalog with
  // kUnusable and a message containing cannot upgrade.
  for (const char* version : {"050", "085", "word", ""}) {
    SCOPED_TRACE(version);
    ui_.messages.clear();
    {
      sql::Database::Open(path_, sql::Database::Mode::kExisting)
          ->Execute("UPDATE Preferences SET Version = ?", {Value(version)});
    }
    // The raw bytes are kept to show that the refused open wrote nothing. No pass copy or log line
    // appears for any of these versions.
    const auto before = Disk().ReadFile(path_);
    auto opened = OpenCatalog(Disk(), path_, program_.program_directory(), ui_, log_);
    ASSERT_TRUE(std::holds_alternative<OpenFailure>(opened));
    EXPECT_EQ(std::get<OpenFailure>(opened), OpenFailure::kUnusable);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find("cannot upgrade"), std::string::npos);
    EXPECT_EQ(Disk().ReadFile(path_), before);
    EXPECT_FALSE(Disk().IsRegularFile(program_.work(std::string(version) + "store.bak")));
  }
  EXPECT_EQ(LogText(), "");
}

TEST_F(UpgradeTest, APassThatFailsLeavesTheCatalogAsItWas) {
  UpgradeTo(70);
  // A catalog another tool damaged: the field step 080 renames is gone.
  {
    auto db = sql::Database::Open(path_, sql::Database::Mode::kExisting);
    db->DeleteField("Preferences", "Order currency symbol");
  }
  // Taken before the pass so the fields can be compared afterwards.
  const auto fields_before = sql::Database::Open(path_, sql::Database::Mode::kExisting)->Fields("Preferences");
  ui_.messages.clear();
  EXPECT_FALSE(UpgradeCatalogOnce(Disk(), path_, "070", log_, ui_));
  ASSERT_EQ(ui_.messages.size(), 2u);  // the step's own message, then the failure
  EXPECT_NE(ui_.messages[1].text.find("could not be upgraded from version 070"), std::string::npos);
  // The failure message names the pass copy by its full path.
  EXPECT_NE(ui_.messages[1].text.find(program_.work("070store.bak")), std::string::npos);
  auto db = sql::Database::Open(path_, sql::Database::Mode::kExisting);
  // The file is as it was: the same fields, no Order Form Fields table, and still version 070.
  EXPECT_EQ(db->Fields("Preferences"), fields_before);
  EXPECT_FALSE(db->TableName("Order Form Fields"));
  EXPECT_EQ(db->Query("SELECT Version FROM Preferences")[0][0], Value("070"));
}

TEST(PassCopyTest, Names) {
  // The version, trimmed, prefixes the file name and .bak replaces the extension. A name without
  // an extension leaves only the version, giving 060.bak.
  EXPECT_EQ(PassCopyPath("/home/me/store.qwl", "070"), "/home/me/070store.bak");
  EXPECT_EQ(PassCopyPath("/home/me/store.qwl", " 099 "), "/home/me/099store.bak");
  EXPECT_EQ(PassCopyPath("/home/me/ab", "060"), "/home/me/060.bak");
}

}  // namespace
}  // namespace wareloom
