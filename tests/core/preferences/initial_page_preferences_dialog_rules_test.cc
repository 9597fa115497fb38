/*
 * Checks the initial page rules: column counts are limited to 1 to 50 only for the table format,
 * and flipping the category sort order sets restart_needed. Each case copies a freshly loaded
 * draft as before. It runs CheckInitialPagePreferences through Settle and reads the refusal and
 * the scripted UI's messages.
 */
#include "core/preferences/initial_page_preferences_dialog_rules.h"

#include <gtest/gtest.h>

#include "tests/support/preferences_draft.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;
using testing::Settle;

using InitialPagePreferencesDialogRulesTest = testing::DraftTest;

TEST_F(InitialPagePreferencesDialogRulesTest, InitialPageColumnsAreCheckedForTablesOnly) {
  const struct {
    std::string format;
    int columns;
    bool refused;
  } cases[] = {
      {"Table", 0, true},   {"table", 51, true}, {"Table", 1, false},
      {"Table", 50, false}, {"List", 0, false},  {"List", 99, false},
  };
  // Lowercase "table" is refused at 51 like "Table" at 0, so the format is matched without regard
  // to case; List accepts even 0 and 99.
  for (const auto& c : cases) {
    const PreferencesDraft before = Load();
    PreferencesDraft entered = before;
    entered.Set("Preferences category display format", c.format);
    entered.Set("Preferences number of columns", c.columns);
    ScriptedUi ui;
    const auto refused =
        Settle(ui, entered, [&](PreferencesDraft& e) { return CheckInitialPagePreferences(e, before); });
    EXPECT_EQ(refused.has_value(), c.refused) << c.format << " " << c.columns;
    if (c.refused) {
      EXPECT_EQ(*refused, Field("Preferences number of columns"));
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text,
                "When categories are displayed in a table format, you must specify from 1 to 50 columns");
      EXPECT_EQ(ui.messages[0].title, "Invalid Setting");
      // The refusal carries a warning icon and the title "Invalid Setting" along with the text.
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning);
    }
  }
}

TEST_F(InitialPagePreferencesDialogRulesTest, ChangingTheCategoryOrderNeedsARestart) {
  const PreferencesDraft before = Load();
  // Runs once unchanged and once with the sort order flipped, so restart_needed must follow the
  // change and not merely be set.
  for (bool change : {false, true}) {
    PreferencesDraft entered = before;
    if (change) {
      // Negating the loaded value guarantees a change whatever the new catalog holds.
      entered.Set("Preferences Sort Cats Alphabetically", !before.Bool("Preferences Sort Cats Alphabetically"));
    }
    ScriptedUi ui;
    // Neither run is refused; a changed sort order only raises the restart flag.
    EXPECT_FALSE(Settle(ui, entered, [&](PreferencesDraft& e) { return CheckInitialPagePreferences(e, before); }));
    EXPECT_EQ(entered.restart_needed, change);
  }
}

}  // namespace
}  // namespace wareloom
