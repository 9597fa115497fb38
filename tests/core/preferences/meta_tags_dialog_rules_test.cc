/*
 * Checks that the META description and keywords refuse angle brackets, quotes, backslash, slash
 * and the bar character. Each case pads the description with spaces and runs CheckMetaTags through
 * Settle. A refusal names the field holding the bad character, with one warning titled "Illegal
 * Characters". An accepted draft must have its description trimmed back to the bare text.
 */
#include "core/preferences/meta_tags_dialog_rules.h"

#include <gtest/gtest.h>

#include "tests/support/preferences_draft.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ScriptedUi;
using testing::Settle;

using MetaTagsDialogRulesTest = testing::DraftTest;

TEST_F(MetaTagsDialogRulesTest, MetaTagsRefuseSpecialCharacters) {
  // The message lists the refused characters between blank lines made of CR LF pairs; the test
  // compares it exactly.
  const std::string kMessage =
      "Description and keywords may not contain the following special characters: \r\n\r\n<   >   '   \\   /   \"  | "
      "\r\n\r\nPlease remove these special characters from the META tag information.";
  const struct {
    std::string description, keywords;
    std::optional<Field> refused;
  } cases[] = {
      {"Fine goods", "shoes, boots ,hats", std::nullopt},
      {"Fine goods", "shoes/boots", Field("Preferences META keywords")},
      {"Tom's goods", "shoes", Field("Preferences META description")},
      {"<b>goods</b>", "", Field("Preferences META description")},
      {"goods", "a|b", Field("Preferences META keywords")},
      {"goods", "\"quoted\"", Field("Preferences META keywords")},
      {"goods", "back\\slash", Field("Preferences META keywords")},
  };
  for (const auto& c : cases) {
    PreferencesDraft entered = Load();
    // Spaces are added around the description so an accepted case can show it is stored trimmed.
    entered.Set("Preferences META description", "  " + c.description + " ");
    entered.Set("Preferences META keywords", c.keywords);
    ScriptedUi ui;
    EXPECT_EQ(Settle(ui, entered, CheckMetaTags), c.refused) << c.description << " " << c.keywords;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, kMessage);
      EXPECT_EQ(ui.messages[0].title, "Illegal Characters");
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning);
    } else {
      // Only accepted drafts are checked for trimming; "  Fine goods " must come back as "Fine
      // goods".
      EXPECT_EQ(entered.Text("Preferences META description"), c.description);
    }
  }
}

}  // namespace
}  // namespace wareloom
