// The rules of the catalog preferences dialog and of the dialogs it opens.
// The windows only fill their controls from a PreferencesDraft, put what the
// user entered back into a copy of it and call a check here: a check tells
// the user about the first refused value and returns the box to focus, or
// returns nothing after normalising the copy, which the window then keeps.
#ifndef WARELOOM_CORE_PREFERENCES_PREFERENCE_RULES_H_
#define WARELOOM_CORE_PREFERENCES_PREFERENCE_RULES_H_

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/catalog/field.h"
#include "core/catalog/preferences_draft.h"
#include "core/ui/ui.h"

namespace wareloom {

// The tabs of the preferences dialog, in order, and their help context numbers.
enum class PreferencesTab { kAdministration = 0, kPreferences, kAppearance, kShoppingCart, kPublishing };
inline constexpr std::array<int, 5> kPreferencesTabHelp = {2000, 3000, 4000, 5000, 6000};

// An admin address that counts as not given (the box's example).
inline constexpr std::string_view kPlaceholderAdminEmail = "you@example.com";

// Where a refused value is.
struct Refusal {
  PreferencesTab tab = PreferencesTab::kAdministration;
  Field box;
  // The refusal is about the payment settings: the Order Options dialog opens.
  bool open_order_options = false;
};

// The preferences dialog's OK checks, in order; the first failure is told and
// returned. The secure redirect check does not stop OK: it is told and
// `open_order_options` is called, then the checks go on.
std::optional<Refusal> CheckPreferences(const PreferencesDraft& draft, Ui& ui,
                                        const std::function<void()>& open_order_options);

// Server directory paths as the catalog stores them: trimmed, every "/" a
// backslash, with a trailing backslash; empty stays empty.
std::string ServerPath(std::string_view text);
// Web addresses: trimmed, every backslash a "/", with a trailing "/"; empty stays empty.
std::string ServerUrl(std::string_view text);

// OK's writing: normalises the publishing paths and addresses, sets "Preferences
// force item page update" when the publish path changed, stores the graphics
// as ValidateGraphic gives them, and writes every working copy, "Images Path
// To Theme Dir" and "Preferences Set" in one edit of the record. The publish
// password goes to the secret store instead, when it or the account changed;
// false when a password is left in the record (no store took it), for the
// caller to warn.
bool WritePreferences(Preferences& record, PreferencesDraft draft, const std::string& theme_directory);

// The Remote Publishing dialog's time zone: the box shows the stored value;
// "later" for a positive one, "earlier" otherwise.
struct TimeZoneEntry {
  std::int64_t hours = 0;
  bool later = false;
};
TimeZoneEntry TimeZoneShown(std::int64_t offset);
std::int64_t TimeZoneOffset(std::int64_t hours, bool later);

// The font size lists and which entry a stored value selects.
inline constexpr std::array<std::string_view, 5> kTitleFontSizes = {"1 (8pt)", "2 (10pt)", "3 (12pt)", "4 (14pt)",
                                                                    "5 (16 pt)"};
inline constexpr std::array<std::string_view, 4> kTextFontSizes = {"1 (8pt)", "2 (10pt)", "3 (12pt)", "4 (14pt)"};
int TitleFontIndex(const sql::Value& stored);
int TextFontIndex(const sql::Value& stored);

// The page appearance dialogs' OK checks. `entered` is a copy of the draft
// holding the dialog's values; `before` the draft as the dialog found it.
std::optional<Field> CheckMetaTags(PreferencesDraft& entered, Ui& ui);
std::optional<Field> CheckInitialPagePreferences(PreferencesDraft& entered, const PreferencesDraft& before, Ui& ui);
std::optional<Field> CheckCategoryPagePreferences(PreferencesDraft& entered, Ui& ui);
std::optional<Field> CheckItemPagePreferences(PreferencesDraft& entered, Ui& ui);
std::optional<Field> CheckImagePreferences(PreferencesDraft& entered, const PreferencesDraft& before, Ui& ui);

// The server dialogs' OK checks, with their questions.
std::optional<Field> CheckServerPreferences(PreferencesDraft& entered, const PreferencesDraft& before, Ui& ui);
std::optional<Field> CheckSecureServerPreferences(PreferencesDraft& entered, Ui& ui);

// The initial page chooser: where it starts (the current page's directory and
// name, or the program directory's "html/" and "index.htm"), and OK's name
// rule, which gives the new initial page path or nothing after telling.
struct InitialPageStart {
  std::string directory;  // with a final "/"
  std::string name;
};
InitialPageStart InitialPageChooserStart(const std::string& current_path, const std::string& program_directory);
std::optional<std::string> InitialPageChoice(const std::string& directory, std::string_view name, Ui& ui);

// "Resample all images?" after a lowered limit: every stored photo larger than
// the imported-image limits is scaled down and stored again, showing progress
// through `ui`; Cancel stops between photos, leaving the rest untouched.
// Returns the number of photos looked at.
int ShrinkStoredImages(Catalog& catalog, Ui& ui);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_PREFERENCE_RULES_H_
