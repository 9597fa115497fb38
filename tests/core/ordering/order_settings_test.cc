// What the shipping, sales tax and international dialogs keep reaches the
// order scripts' settings file at the next generation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/generator/generation.h"
#include "core/generator/images.h"
#include "core/ordering/international_dialog_rules.h"
#include "core/ordering/sales_tax_dialog_rules.h"
#include "core/ordering/shipping.h"
#include "core/platform/files.h"
#include "core/preferences/catalog_preferences_dialog_rules.h"
#include "core/preferences/settings.h"
#include "core/ui/log.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/preferences_draft.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;

// Follows a user through the dialogs. Sales tax and international are entered in a copy of the
// draft that is adopted only after both checks pass. Shipping ranges are written straight to the
// table. The preferences OK writes the draft, and a full generation then produces the settings
// file.
TEST(OrderSettingsTest, ConfirmedDialogsReachTheSettingsFile) {
  testing::ProgramFixture program;
  const std::string path = program.MakeCatalog("shop.qwl");
  auto catalog = Catalog::Open(path);
  const std::string site = program.work("site/");
  const std::string theme = program.program_directory() + "templates/_default/";
  catalog->preferences().Set({{"HTML File", Value(site + "index.htm")},
                              {"Order Enabled", Value(true)},
                              {"Server Type", Value("UNIX")},
                              {"Server URL To HTML", Value("http://h.example")},
                              {"Server URL To Catalog CGI", Value("http://h.example/cgi-bin/")},
                              {"Publish Path To Catalog HTML", Value("\\www\\shop\\")},
                              {"Server Path To HTML", Value("\\www\\")}});
  testing::ScriptedUi ui;
  testing::TestPlatform platform;
  // The draft holds every change until WritePreferences; the catalog stays as set above until
  // then.
  PreferencesDraft draft = PreferencesDraft::Load(platform.secrets(), catalog->preferences(), path);
  draft.Set("Order Enable Shipping", Value(true));
  draft.Set("Order Enable Sales Tax", Value(true));

  // "Sales Tax" and "International", confirmed.
  PreferencesDraft entered = draft;
  entered.Set(kSalesTaxPercentage, Value("6%"));
  entered.Set(kSalesTaxValues, Value("MI,Michigan,"));
  entered.Set(kSalesTaxField, Value(" State "));
  // Settle returning nullopt means the check refused nothing, so no dialog box is left to correct.
  ASSERT_EQ(testing::Settle(ui, entered, CheckSalesTax), std::nullopt);
  entered.Set(kCurrencySymbol, Value(" EUR "));
  entered.Set(kSymbolAfterValue, Value(true));
  ASSERT_EQ(testing::Settle(ui, entered, CheckInternational), std::nullopt);
  draft = entered;

  // "Shipping": one range added, confirmed; the table is written at once.
  ShippingList list = LoadShippingList(*catalog);
  // The basis is set before the display is taken, so values are read as prices. "1,000.00" and
  // "12.5 EUR" are accepted, and the file shows "0-1000|||12.5".
  SetWorkingShippingBasis(draft, ShippingBasis::kPrice);
  const ShippingDisplay display = WorkingShippingDisplay(draft);
  ASSERT_EQ(ApplyShippingValue(list, std::nullopt, {"0", "1,000.00", "12.5 EUR", false}, display, ui), std::nullopt);
  // The true flag marks the charge as a percentage, giving "1000-5000|||2%".
  ASSERT_EQ(ApplyShippingValue(list, std::nullopt, {"1000", "5000", "2", true}, display, ui), std::nullopt);
  ASSERT_EQ(CheckShippingList(list.ranges, display, ui), std::nullopt);
  // Shipping ranges reach the table here, independently of the preferences write below.
  SaveShippingRanges(*catalog, list.ranges);

  // The preferences dialog's OK, then a generation.
  WritePreferences(platform.secrets(), catalog->preferences(), draft, theme);
  EXPECT_TRUE(ui.messages.empty());
  Settings settings;
  // The clock and year are fixed so the run does not depend on today.
  testing::MockClock clock{LocalDateTime{2026, 12, 12, 9, 0, 0, 0}};
  ActivityLog log{Disk(), program.program_directory() + "catlogs/", settings.logging_level, clock, ui};
  NoGeneratorImages images;
  GenerationRun run(GenerationContext{*catalog, GenerationOptionsOf(settings), log, ui, images, platform.platform(),
                                      GenerationMode::kGenerate, false, theme, program.script_directory(), 2026});
  ASSERT_TRUE(run.Run().ok());

  const std::string setup = Disk().ReadFile(site + "cgi-bin/wareloom.setup").value_or("");
  // Traced values: "6%" becomes "0.06". "MI,Michigan," becomes two locations with the trailing
  // empty item dropped. " EUR " is trimmed. Symbol after value gives "back". Each enable flag is
  // written as 1.
  for (const char* expected :
       {"our @shipping_logic = (\"0-1000|||12.5\",\"1000-5000|||2%\");", "enable_shipping           => 1,",
        "enable_sales_tax          => 1,", "sales_tax_percentage      => \"0.06\",",
        "sales_tax_field           => \"06_state\",", "our @sales_tax_locations = (\"MI\",\"Michigan\");",
        "money_symbol              => \"EUR\",", "money_symbol_placement    => \"back\","}) {
    EXPECT_NE(setup.find(expected), std::string::npos) << expected << "\n" << setup;
  }
}

}  // namespace
}  // namespace wareloom
