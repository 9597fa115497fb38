/*
 * Checks that the category page rules refuse out-of-range thumbnail sizes and subcategory column
 * counts even while thumbnails are switched off. Each case starts from a freshly loaded draft and
 * sets the five values. It then runs CheckCategoryPagePreferences through Settle with a scripted
 * UI, expecting the refused field, or nullopt, and exactly one message on refusal.
 */
#include "core/preferences/category_page_preferences_dialog_rules.h"

#include <gtest/gtest.h>

#include "tests/support/preferences_draft.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;
using testing::Settle;

using CategoryPagePreferencesDialogRulesTest = testing::DraftTest;

TEST_F(CategoryPagePreferencesDialogRulesTest, CategoryPagesCheckThumbnailsEvenWhenOff) {
  const struct {
    int height, width;
    std::string format;
    int columns;
    std::optional<Field> refused;
    std::string message;
  } cases[] = {
      {40, 100, "List", 2, Field("Preferences item thumbnail max height"),
       "Valid pixel dimensions for thumbnail images must be between 50 and 150"},
      {100, 151, "List", 2, Field("Preferences item thumbnail max width"),
       "Valid pixel dimensions for thumbnail images must be between 50 and 150"},
      {50, 150, "Table", 0, Field("Preferences number of subcat columns"),
       "When subcategories are displayed in a table format, you must specify from 1 to 50 columns"},
      {50, 150, "List", 0, std::nullopt, ""},
      {100, 100, "Table", 50, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    // Every case turns thumbnails off, so each refusal shows the size limits of 50 to 150 apply
    // regardless of that box.
    entered.Set("Preferences display thumbnail", false);
    entered.Set("Preferences item thumbnail max height", c.height);
    entered.Set("Preferences item thumbnail max width", c.width);
    entered.Set("Preferences Subcategory display format", c.format);
    // Zero columns is refused only with the Table format; the List case with 0 passes, and 50 is
    // the accepted upper bound.
    entered.Set("Preferences number of subcat columns", c.columns);
    ScriptedUi ui;
    EXPECT_EQ(Settle(ui, entered, CheckCategoryPagePreferences), c.refused) << c.height << "x" << c.width;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.message);
    }
  }
}

}  // namespace
}  // namespace wareloom
