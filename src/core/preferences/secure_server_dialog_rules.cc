#include "core/preferences/secure_server_dialog_rules.h"

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

std::optional<Refusal> CheckSecureServerPreferences(PreferencesDraft& entered) {
  const Field path_box = "Server Path To Secure CGI";
  const Field address_box = "Server URL To Secure CGI";
  const std::string path = Trim(entered.Text(path_box));
  const std::string address = Trim(entered.Text(address_box));
  constexpr MessageIcon kWarning = MessageIcon::kWarning;
  // Blankness is tested after trimming, so boxes holding only spaces count as not given and are
  // cleared.
  if (path.empty() && address.empty()) {
    entered.Set(path_box, "");
    entered.Set(address_box, "");
    return std::nullopt;
  }
  if (path.empty() || address.empty()) {
    return Refuse(
        "When using a secure server, both of these settings must be provided, if you don't wish to use a "
        "secure server leave these fields blank",
        kIncorrectSetting, kWarning, path.empty() ? path_box : address_box);
  }
  if (!BeginsWithSeparator(path)) {
    return Refuse(
        "The path to the secure cgi must be a full path from the server root, this setting must begin "
        "with either the / or the \\ character.",
        kIncorrectSetting, kWarning, path_box);
  }
  if (address.size() < 8 || !BeginsWithNoCase(address, "https://")) {
    return Refuse(
        "The full URL to the secure CGI directory must be provided.  This setting must begin with "
        "https://",
        kIncorrectSetting, kWarning, address_box);
  }
  entered.Set(path_box, ServerPath(path));
  entered.Set(address_box, WithTrailingSlash(address));
  return std::nullopt;
}

}  // namespace wareloom
