// "Server Preferences" OK: the CGI settings of the chosen server operating
// system. A Windows server is offered the script name it needs and asked
// about drive roots given as paths; a Unix one must name Perl and Sendmail by
// full paths. Changes that touch the scripts mark them for an update.
#ifndef WARELOOM_CORE_PREFERENCES_SERVER_PREFERENCES_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_SERVER_PREFERENCES_DIALOG_RULES_H_

#include <optional>
#include <string_view>

#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

// The questions the check asks, by the names their answers are kept under.
inline constexpr std::string_view kScriptNameQuestion = "script name";
inline constexpr std::string_view kCatalogRootQuestion = "catalog drive root";
inline constexpr std::string_view kCgiRootQuestion = "cgi drive root";

// `before` is the draft as the dialog found it.
std::optional<Refusal> CheckServerPreferences(PreferencesDraft& entered, const PreferencesDraft& before,
                                              const Answers& answers = {});

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_SERVER_PREFERENCES_DIALOG_RULES_H_
