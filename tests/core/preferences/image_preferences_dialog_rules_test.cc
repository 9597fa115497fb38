/*
 * Checks the import image limits against the values stored before the dialog opened. The record is
 * seeded at 400x400 and that draft is kept as before. Each case copies it, sets new limits, and
 * calls CheckImagePreferences with both drafts through Settle. It expects a refused field, or
 * nullopt, and whether images_shrunk was set.
 */
#include "core/preferences/image_preferences_dialog_rules.h"

#include <gtest/gtest.h>

#include "tests/support/preferences_draft.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;
using testing::Settle;

using ImagePreferencesDialogRulesTest = testing::DraftTest;

TEST_F(ImagePreferencesDialogRulesTest, LoweringAnImportLimitShrinksStoredImages) {
  // Seeding both limits at 400 gives a fixed baseline, so lowering either one alone, such as
  // 400x399, counts as shrinking.
  catalog_->preferences().Set(
      {{"Preferences import images max height", Value(400)}, {"Preferences import images max width", Value(400)}});
  const PreferencesDraft before = Load();
  const struct {
    int height, width;
    std::optional<Field> refused;
    bool shrunk;
  } cases[] = {
      {300, 400, std::nullopt, true},
      {500, 400, std::nullopt, false},
      {400, 399, std::nullopt, true},
      {400, 400, std::nullopt, false},
      {99, 400, Field("Preferences import images max height"), false},
      {1024, 1024, std::nullopt, false},  // what a new catalog holds
      {4096, 4096, std::nullopt, false},
      {400, 4097, Field("Preferences import images max width"), false},
  };
  for (const auto& c : cases) {
    // Each case copies the same before draft, so no case sees another's changes.
    PreferencesDraft entered = before;
    // Resampling is off in every case, yet 99 and 4097 are still refused, so the 100 to 4096 range
    // is checked either way.
    entered.Set("Preferences resample imported images", false);  // the limits are checked anyway
    entered.Set("Preferences import images max height", c.height);
    entered.Set("Preferences import images max width", c.width);
    ScriptedUi ui;
    // The lambda binds before because the check needs the stored limits to decide whether images
    // shrink.
    EXPECT_EQ(Settle(ui, entered, [&](PreferencesDraft& e) { return CheckImagePreferences(e, before); }), c.refused)
        << c.height << "x" << c.width;
    // Raising or keeping a limit leaves images_shrunk false, and so does a refused case such as
    // 99x400, even though 99 is lower than 400.
    EXPECT_EQ(entered.images_shrunk, c.shrunk) << c.height << "x" << c.width;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text,
                "Valid pixel dimensions for imported item image resizing must be between 100 and 4096");
    }
  }
}

// A draft loaded unchanged from a new catalog passes with no message and marks nothing as shrunk.
TEST_F(ImagePreferencesDialogRulesTest, ANewCatalogsOwnLimitsAreTakenAsTheyAre) {
  const PreferencesDraft before = Load();
  PreferencesDraft entered = before;
  ScriptedUi ui;
  EXPECT_EQ(Settle(ui, entered, [&](PreferencesDraft& e) { return CheckImagePreferences(e, before); }), std::nullopt);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(entered.images_shrunk);
}

}  // namespace
}  // namespace wareloom
