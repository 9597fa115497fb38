// The user's settings: one record in memory, kept in the profile file
// "wareloom.ini" under the section "General Info". Everything that belongs to a
// catalog lives in the catalog instead.
#ifndef WARELOOM_CORE_PREFERENCES_SETTINGS_H_
#define WARELOOM_CORE_PREFERENCES_SETTINGS_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/billing/shift.h"
#include "core/generator/generation_options.h"
#include "core/ordering/gateways.h"
#include "core/platform/files.h"
#include "core/ui/ui.h"

namespace wareloom {

inline constexpr std::string_view kSettingsSection = "General Info";

// Every member starts at its default, which is what a missing file or key gives.
struct Settings {
  std::string logging_level = "Terse";  // "Errors Only", "Terse" or "Verbose", any letter case
  bool auto_prune_log = true;
  int auto_prune_log_days = 7;  // 1 to 999
  std::string last_open_file;
  // The folder of the file last chosen in a file dialog.
  std::string last_folder;
  bool show_tool_tips = true;
  int paint_size_mode = 2;  // 0 actual size, 1 stretch to fit, 2 fit sides, 3 aspect fit
  int last_tab = 0;
  bool dont_show_splash = false;
  int order_by = 1;  // 1 to 4
  int form_top = 0;
  int form_left = 0;
  bool publish_remind = true;
  bool show_wareloom_icon = true;
  bool display_image_properties = false;
  int image_properties_x = 0;
  int image_properties_y = 0;
  std::string authorize_net25_url = std::string(kDefaultAuthorizeNet25Url);
  std::string authorize_net30_url = std::string(kDefaultAuthorizeNet30Url);
  // The shift schedule of the billing information the order scripts mail.
  std::string billing_shift_schedule = std::string(kDefaultShiftSchedule);
  // The scanner or camera chosen with "Select TWAIN Source..." (its SANE
  // name); empty: the first one found.
  std::string scanner_device;
};

// What a generation run reads of the settings.
GenerationOptions GenerationOptionsOf(const Settings& settings);

// Reads every key from the file at `path`. A missing file or key, or a value that
// does not convert to its type or lies outside its range, gives the default.
Settings LoadSettings(FileSystem& files, const std::string& path);

// Writes every key into the file at `path`, keeping whatever else the file holds
// (other keys and sections, comments, lines it cannot read). Creates the file and
// its directory when missing. False when the file could not be written.
bool SaveSettings(FileSystem& files, const std::string& path, const Settings& settings);

// Saves the settings; nothing when that worked, else the message that tells
// the user they could not be written.
std::optional<Message> SaveSettingsOrTell(FileSystem& files, const std::string& path, const Settings& settings);

// What the User Preferences dialog holds when OK is pressed.
struct UserPreferencesEntry {
  std::string logging_level;
  bool auto_prune_log = true;
  std::string prune_days_text;  // the days box as typed
  bool show_tool_tips = true;
  bool dont_show_splash = false;
};

// OK of the User Preferences dialog: either stores the entry into `settings` and
// returns nothing, or returns the message to show, with `settings` untouched.
// The caller saves the settings and applies the pop-up help afterwards.
std::optional<Message> ApplyUserPreferences(const UserPreferencesEntry& entry, Settings& settings);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_SETTINGS_H_
