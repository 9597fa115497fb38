/*
 * Checks that item image sizes must lie between 50 and 600 pixels, but only while resampling of
 * item images is on. Each case loads a draft, sets resampling and both sizes, and runs
 * CheckItemPagePreferences through Settle. A refused case must show one information message titled
 * "Invalid pixel specification".
 */
#include "core/preferences/item_page_preferences_dialog_rules.h"

#include <gtest/gtest.h>

#include "tests/support/preferences_draft.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;
using testing::Settle;

using ItemPagePreferencesDialogRulesTest = testing::DraftTest;

TEST_F(ItemPagePreferencesDialogRulesTest, ItemPageSizesAreCheckedOnlyWhileResampling) {
  const struct {
    bool resample;
    int height, width;
    std::optional<Field> refused;
  } cases[] = {
      {true, 49, 300, Field("Preferences item image  max height")},
      {true, 300, 601, Field("Preferences item image  max width")},
      {true, 50, 600, std::nullopt},
      {false, 10, 9999, std::nullopt},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    // With resampling off even 10x9999 is accepted; with it on, 49 and 601 are refused and the
    // bounds 50 and 600 pass.
    entered.Set("Preferences resample item images", c.resample);
    entered.Set("Preferences item image  max height", c.height);
    entered.Set("Preferences item image  max width", c.width);
    ScriptedUi ui;
    EXPECT_EQ(Settle(ui, entered, CheckItemPagePreferences), c.refused) << c.height << "x" << c.width;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "Valid pixel dimensions for item images must be between 50 and 600");
      EXPECT_EQ(ui.messages[0].title, "Invalid pixel specification");
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kInformation);
    }
  }
}

}  // namespace
}  // namespace wareloom
