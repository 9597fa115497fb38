/*
 * Refuses META text that fails IsCleanText, and stores the trimmed description and keywords
 * otherwise.
 */
#include "core/preferences/meta_tags_dialog_rules.h"

#include "core/base/text.h"
#include "core/catalog/names.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

std::optional<Refusal> CheckMetaTags(PreferencesDraft& entered) {
  const std::string description = Trim(entered.Text("Preferences META description"));
  const std::string keywords = Trim(entered.Text("Preferences META keywords"));
  // Both texts are tested in their trimmed forms. The refusal focuses the description when it
  // fails, and the keywords only when the description passes.
  if (!IsCleanText(description) || !IsCleanText(keywords)) {
    return Refuse(
        "Description and keywords may not contain the following special characters: "
        "\r\n\r\n<   >   '   \\   /   \"  | \r\n\r\nPlease remove these special characters from the META "
        "tag information.",
        "Illegal Characters", MessageIcon::kWarning,
        IsCleanText(description) ? Field("Preferences META keywords") : Field("Preferences META description"));
  }
  // The draft is written only after both texts pass, so a refusal leaves it untrimmed.
  entered.Set("Preferences META description", description);
  entered.Set("Preferences META keywords", keywords);
  return std::nullopt;
}

}  // namespace wareloom
