/*
 * Maps help context numbers to pages of the help files, and builds the file URL a browser opens
 * for one. HelpPage is a plain switch. HelpUrl splits its result at the "#", percent-escapes the
 * directory and file part, and appends the anchor unescaped.
 */
#include "core/ui/help_topics.h"

namespace wareloom {

// Every HelpTopic value has a case. A number that matches none falls out of the switch to the same
// page as kHelpContents.
std::string HelpPage(int context) {
  switch (context) {
    case kHelpContents:
      return "index.html";
    case kHelpGettingStarted:
      return "getting-started.html";
    case kHelpMainWindow:
      return "catalog.html#main-window";
    case kHelpCategories:
      return "catalog.html#categories";
    case kHelpItems:
      return "catalog.html#items";
    case kHelpOptions:
      return "options.html";
    case kHelpPublishing:
      return "publishing.html";
    case kHelpCommandLine:
      return "command-line.html";
    case kHelpOrderScripts:
      return "order-scripts.html";
    case kHelpUserPreferences:
      return "logs-and-backup.html#user-preferences";
    case kHelpBackup:
      return "logs-and-backup.html#backup";
    case kHelpAdministration:
      return "preferences.html#administration";
    case kHelpPreferencesTab:
      return "preferences.html#preferences";
    case kHelpAppearance:
      return "preferences.html#appearance";
    case kHelpShoppingCart:
      return "preferences.html#shopping-cart";
    case kHelpPublishingTab:
      return "preferences.html#publishing";
    case kHelpRemotePublishing:
      return "preferences.html#remote-publishing";
    case kHelpServerPreferences:
      return "preferences.html#server";
    case kHelpSecureServer:
      return "preferences.html#secure-server";
    case kHelpInitialPageChooser:
      return "preferences.html#initial-page-file";
    case kHelpMetaTags:
      return "preferences.html#meta-tags";
    case kHelpInitialPagePreferences:
      return "preferences.html#initial-page";
    case kHelpCategoryPagePreferences:
      return "preferences.html#category-pages";
    case kHelpItemPagePreferences:
      return "preferences.html#item-pages";
    case kHelpImagePreferences:
      return "preferences.html#image-settings";
  }
  return "index.html";
}

std::string HelpUrl(const std::string& help_directory, int context) {
  const std::string page = HelpPage(context);
  // hash is npos for a page without an anchor. substr(0, npos) then takes the whole page, and
  // nothing is appended at the end.
  const size_t hash = page.find('#');
  // help_directory must already end in "/" for this to form a path.
  const std::string path = help_directory + page.substr(0, hash);
  // Every byte but the unreserved ones and "/" is escaped, so that a blank or
  // a "#" in the directory's name stays part of the path.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path) {
    // The cast keeps bytes above 127 non-negative, so byte >> 4 indexes kHex in 8..15. Each byte
    // of a multi-byte character is escaped on its own.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      url += c;
    } else {
      // A blank (0x20) becomes "%20": high nibble 2, low nibble 0. A "#" (0x23) becomes "%23".
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  if (hash != std::string::npos) url += page.substr(hash);
  return url;
}

}  // namespace wareloom
