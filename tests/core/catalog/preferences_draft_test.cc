/*
 * Loads a PreferencesDraft from a catalog's Preferences record and checks what it shows: defaults
 * for Null fields, stored values under a few display rules, and lookup of fields by name. Each
 * test builds a catalog under a ProgramFixture and passes a MemorySecretStore, the Preferences
 * object and the catalog path to PreferencesDraft::Load. It then reads the draft through Get, Int,
 * Text or Bool.
 */
#include "core/catalog/preferences_draft.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/catalog/schema_table.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_fixture.h"

namespace wareloom {
namespace {

using sql::Value;

// A catalog whose Preferences fields are all Null, opened again so that the
// record is read from the file.
std::unique_ptr<Catalog> NullPreferencesCatalog(const std::string& path) {
  {
    // The inner scope ends this first Catalog before the return opens the file again, so the
    // second Open reads the Nulls from disk.
    auto catalog = Catalog::Open(path);
    catalog->preferences();
    // Every field of kPreferencesFields except Version becomes Null. Each expected value below
    // therefore comes from Load and not from a stored value.
    for (const FieldSpec& spec : kPreferencesFields) {
      if (spec.name == "Version") continue;
      catalog->db().Execute("UPDATE [Preferences] SET [" + std::string(spec.name) + "] = NULL");
    }
  }
  return Catalog::Open(path);
}

TEST(PreferencesDraftTest, NullFieldsOpenWithTheirDefaults) {
  const testing::ProgramFixture program;
  testing::MemorySecretStore secrets;
  const std::string path = program.MakeCatalog("shop.qwl");
  auto catalog = NullPreferencesCatalog(path);
  const auto draft = PreferencesDraft::Load(secrets, catalog->preferences(), path);

  const struct {
    Field field;
    Value expected;
  } cases[] = {
      {"Preferences META description", ""},
      {"Preferences META keywords", ""},
      {"Preferences Welcome Message", "Welcome to my catalog!"},
      {"Preferences category display format", "Table"},
      {"Preferences number of columns", 2},
      {"Preferences Subcategory display format", "List"},
      {"International Currency Symbol", "$"},
      {"Order Sales Tax Related Field", ""},
      {"Order Sales Tax Charge From", "MI,Michigan,Mich"},
      {"order shipping calculation method", "price"},
      {"Order Form Statement", ""},
      {"Order Processor To Use", ""},
      {"Order Processor Login Name", ""},
      {"Order Quorvin Secure Redirect", ""},
      {"AuthorizeNet Version", "3"},
      {"Publish Delete Unreferenced", false},
      {"Publish Update Changed", false},
      {"Publish Time Zone Offset", 0},
      {"Publish Tolerance", 5},
      {"Server Path To Secure CGI", ""},
      {"Server URL To Secure CGI", ""},
      {"Server True Path To Cat HTML", ""},
      {"Server Type", "UNIX"},
      {"Server Script Name", "wareloom.cgi"},
      {"HTML File", program.work("html/wareloom.htm")},
      // Fields kept as stored show the empty value of their control.
      {"Store Name", ""},
      {"Order Enabled", false},
      {"Margin Top", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(draft.Get(c.field), c.expected) << c.field;
}

TEST(PreferencesDraftTest, StoredValuesAreTakenAsTheyAre) {
  const testing::ProgramFixture program;
  testing::MemorySecretStore secrets;
  const std::string path = program.MakeCatalog("Shop Files.qwl");
  auto catalog = Catalog::Open(path);
  // The stored values are ones a default might replace: a 0 column count, a blank currency symbol
  // and a padded path.
  catalog->preferences().Set({{"Preferences number of columns", Value(0)},
                              {"Preferences number of subcat columns", Value(0)},
                              {"International Currency Symbol", Value("  ")},
                              {"Publish Update Changed", Value(true)},
                              {"Publish Tolerance", Value(0)},
                              {"Server True Path To Cat HTML", Value("  /www/true/ ")},
                              {"HTML File", Value("/srv/Shop/Index.HTM")},
                              {"Server Type", Value("Windows (NT,95,98)")},
                              {"Order Sales Tax Charge From", Value("")}});
  const auto draft = PreferencesDraft::Load(secrets, catalog->preferences(), path);
  EXPECT_EQ(draft.Int("Preferences number of columns"), 2);  // a stored 0 shows 2
  // A stored 0 is kept for the subcategory column count and for the tolerance. Only the main
  // column count is replaced.
  EXPECT_EQ(draft.Int("Preferences number of subcat columns"), 0);
  EXPECT_EQ(draft.Text("International Currency Symbol"), "$");  // also when blank
  EXPECT_TRUE(draft.Bool("Publish Update Changed"));
  EXPECT_EQ(draft.Int("Publish Tolerance"), 0);
  // The spaces around the stored path are trimmed.
  EXPECT_EQ(draft.Text("Server True Path To Cat HTML"), "/www/true/");
  EXPECT_EQ(draft.Text("HTML File"), "/srv/Shop/Index.HTM");
  EXPECT_EQ(draft.Text("Server Type"), "Windows (NT,95,98)");
  // An empty stored text stays empty. In the Null test above, this same field showed
  // MI,Michigan,Mich.
  EXPECT_EQ(draft.Text("Order Sales Tax Charge From"), "");
}

TEST(PreferencesDraftTest, FieldsAreFoundWithoutRegardToCaseAndUnmanagedOnesAreRefused) {
  const testing::ProgramFixture program;
  testing::MemorySecretStore secrets;
  const std::string path = program.MakeCatalog("shop.qwl");
  auto catalog = Catalog::Open(path);
  auto draft = PreferencesDraft::Load(secrets, catalog->preferences(), path);
  // The field is named in lower case here and read back under its stored capitalisation.
  draft.Set("order email", "orders@shop.test");
  EXPECT_EQ(draft.Text("Order Email"), "orders@shop.test");
  // Version and Publish Auto Connect are not managed by the draft, so Get and Set both throw
  // std::logic_error for them.
  EXPECT_THROW(draft.Get("Version"), std::logic_error);
  EXPECT_THROW(draft.Set("Publish Auto Connect", true), std::logic_error);
}

}  // namespace
}  // namespace wareloom
