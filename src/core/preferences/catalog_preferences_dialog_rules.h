// The rules of the catalog preferences dialog. The window fills its controls
// from a PreferencesDraft, puts what the user entered back into it and calls
// the check here, which gives back the first refused value (or a question to
// ask first); OK then writes the draft into the catalog's record.
#ifndef WARELOOM_CORE_PREFERENCES_CATALOG_PREFERENCES_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_CATALOG_PREFERENCES_DIALOG_RULES_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/catalog/field.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"
#include "core/platform/files.h"
#include "core/ui/ui.h"

namespace wareloom {

// The tabs of the preferences dialog, in order, and their help context numbers.
enum class PreferencesTab { kAdministration = 0, kPreferences, kAppearance, kShoppingCart, kPublishing };
inline constexpr std::array<int, 5> kPreferencesTabHelp = {2000, 3000, 4000, 5000, 6000};

// An admin address that counts as not given (the box's example).
inline constexpr std::string_view kPlaceholderAdminEmail = "you@example.com";

// A missing secure redirect does not stop OK: the notice is shown and the
// Order Options dialog opens, then the checks go on.
inline constexpr std::string_view kSecureRedirectNotice = "secure redirect";

// The preferences dialog's OK checks, in order; the first failure is given
// back. A refusal about the payment settings opens the Order Options dialog.
std::optional<Refusal> CheckPreferences(FileSystem& files, const PreferencesDraft& draft, const Answers& answers = {});

// OK's writing: normalises the publishing paths and addresses, sets "Preferences
// force item page update" when the publish path changed, stores the graphics
// as ValidateGraphic gives them, and writes every working copy, "Images Path
// To Theme Dir" and "Preferences Set" in one edit of the record. The publish
// password goes to the secret store instead, when it or the account changed;
// false when a password is left in the record (no store took it), for the
// caller to warn.
bool WritePreferences(SecretStore& secrets, Preferences& record, PreferencesDraft draft,
                      const std::string& theme_directory);

// The font size lists and which entry a stored value selects.
inline constexpr std::array<std::string_view, 5> kTitleFontSizes = {"1 (8pt)", "2 (10pt)", "3 (12pt)", "4 (14pt)",
                                                                    "5 (16 pt)"};
inline constexpr std::array<std::string_view, 4> kTextFontSizes = {"1 (8pt)", "2 (10pt)", "3 (12pt)", "4 (14pt)"};
int TitleFontIndex(const sql::Value& stored);
int TextFontIndex(const sql::Value& stored);

// The initial page chooser: where it starts (the current page's directory and
// name, or the program directory's "html/" and "index.htm"), and OK's name
// rule, which gives the new initial page path, or the message why a name is
// refused, or neither for an empty name.
struct InitialPageStart {
  std::string directory;  // with a final "/"
  std::string name;
};
InitialPageStart InitialPageChooserStart(FileSystem& files, const std::string& current_path,
                                         const std::string& program_directory);
struct InitialPageChoice {
  std::optional<std::string> path = {};
  std::optional<Message> refusal = {};
};
InitialPageChoice ChooseInitialPage(const std::string& directory, std::string_view name);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_CATALOG_PREFERENCES_DIALOG_RULES_H_
