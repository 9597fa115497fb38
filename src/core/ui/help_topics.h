// The help pages' context numbers: every window with a Help button (and F1)
// opens the page of its number. The page for a number is HelpPage's.
#ifndef WARELOOM_CORE_UI_HELP_TOPICS_H_
#define WARELOOM_CORE_UI_HELP_TOPICS_H_

#include <string>

namespace wareloom {

enum HelpTopic : int {
  kHelpContents = 0,
  kHelpGettingStarted = 10,
  kHelpMainWindow = 100,
  kHelpCategories = 200,    // add, rename, delete, properties
  kHelpItems = 300,         // add, rename, delete, copy, move, find
  kHelpOptions = 400,       // global options and an item's options
  kHelpPublishing = 500,    // Remote Publish and the publish log
  kHelpCommandLine = 600,   // scheduled runs
  kHelpOrderScripts = 700,  // the order scripts on the web host
  kHelpUserPreferences = 800,
  kHelpBackup = 900,
  // The catalog preferences dialog's tabs.
  kHelpAdministration = 2000,
  kHelpPreferencesTab = 3000,
  kHelpAppearance = 4000,
  kHelpShoppingCart = 5000,
  kHelpPublishingTab = 6000,
  // The dialogs its buttons open.
  kHelpRemotePublishing = 6100,
  kHelpServerPreferences = 6200,
  kHelpSecureServer = 6300,
  kHelpInitialPageChooser = 2100,
  kHelpMetaTags = 3100,
  kHelpInitialPagePreferences = 3200,
  kHelpCategoryPagePreferences = 3300,
  kHelpItemPagePreferences = 3400,
  kHelpImagePreferences = 3500,
};

// The help file's page (and anchor) for a context number, relative to the help
// directory, e.g. "preferences.html#appearance"; unknown numbers give
// "index.html".
std::string HelpPage(int context);

// The address the desktop's browser opens for a context number: a file URL of
// the page in `help_directory` (an absolute path ending in "/"), with the
// page's anchor. A browser given a plain path would take the anchor for part
// of the file name.
std::string HelpUrl(const std::string& help_directory, int context);

}  // namespace wareloom

#endif  // WARELOOM_CORE_UI_HELP_TOPICS_H_
