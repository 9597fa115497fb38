/*
 * Loads and saves the user's Settings in the profile file's settings section by walking one table
 * of keys. Each table entry names the key, says how its text is read and written, points at the
 * Settings member it fills, and for whole numbers gives their allowed range. LoadSettings starts
 * from the member defaults and overwrites only members whose key is present and converts.
 * SaveSettings sets every table key in the loaded file before saving it. ApplyUserPreferences
 * turns the User Preferences dialog's entry into settings and refuses prune day counts outside the
 * same range the file reading uses.
 */
#include "core/preferences/settings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/platform/ini.h"

namespace wareloom {

namespace {

// Reading the file and checking the dialog share this range, so both accept the same day counts.
constexpr int kMinPruneDays = 1;
constexpr int kMaxPruneDays = 999;

std::string YesNoText(bool value) { return value ? "True" : "False"; }

// How a key's value is read: text as it stands, "True"/"False", a whole number
// within bounds, or the number at the start of the text, rounded.
enum class KeyKind { kText, kYesNo, kWhole, kLeading };

struct SettingsKey {
  std::string_view name;
  KeyKind kind;
  // The member pointer's type must match `kind`: text maps to string, yes/no to bool, and both
  // number kinds to int. ReadKey and KeyText fetch it with std::get, which throws
  // std::bad_variant_access on a mismatch.
  std::variant<std::string Settings::*, bool Settings::*, int Settings::*> member;
  // Only kWhole keys check these bounds; the defaults let any int through.
  int low = std::numeric_limits<int>::min();
  int high = std::numeric_limits<int>::max();
};

// Every key, in the order a new settings file lists them.
const SettingsKey kKeys[] = {
    {"OrderBy", KeyKind::kWhole, &Settings::order_by},
    {"DontShowSplash", KeyKind::kYesNo, &Settings::dont_show_splash},
    {"ShowToolTips", KeyKind::kYesNo, &Settings::show_tool_tips},
    {"PaintSizeMode", KeyKind::kWhole, &Settings::paint_size_mode, 0, 3},
    {"LastTab", KeyKind::kWhole, &Settings::last_tab},
    {"LoggingLevel", KeyKind::kText, &Settings::logging_level},
    {"AutoPruneLog", KeyKind::kYesNo, &Settings::auto_prune_log},
    {"AutoPruneLogDays", KeyKind::kWhole, &Settings::auto_prune_log_days, kMinPruneDays, kMaxPruneDays},
    {"LastOpenFile", KeyKind::kText, &Settings::last_open_file},
    {"FormTop", KeyKind::kWhole, &Settings::form_top},
    {"FormLeft", KeyKind::kWhole, &Settings::form_left},
    {"PublishRemind", KeyKind::kYesNo, &Settings::publish_remind},
    {"ShowWareloomIcon", KeyKind::kYesNo, &Settings::show_wareloom_icon},
    {"AuthorizeNet25URL", KeyKind::kText, &Settings::authorize_net25_url},
    {"AuthorizeNet30URL", KeyKind::kText, &Settings::authorize_net30_url},
    {"DisplayImageProperties", KeyKind::kYesNo, &Settings::display_image_properties},
    {"ImagePropertiesX", KeyKind::kLeading, &Settings::image_properties_x},
    {"ImagePropertiesY", KeyKind::kLeading, &Settings::image_properties_y},
    {"BillingShiftSchedule", KeyKind::kText, &Settings::billing_shift_schedule},
    {"ScannerDevice", KeyKind::kText, &Settings::scanner_device},
    {"LastFolder", KeyKind::kText, &Settings::last_folder},
};

// Reads one key into `settings`; a value that does not convert, or lies out of
// bounds, leaves the default.
void ReadKey(const SettingsKey& key, const std::string& value, Settings& settings) {
  switch (key.kind) {
    case KeyKind::kText:
      settings.*std::get<std::string Settings::*>(key.member) = value;
      break;
    case KeyKind::kYesNo: {
      bool& target = settings.*std::get<bool Settings::*>(key.member);
      // Text that ParseYesNo cannot read keeps the member's current value, which is its default.
      target = ParseYesNo(value).value_or(target);
      break;
    }
    case KeyKind::kWhole: {
      const auto number = ParseWholeNumber(value);
      // Out-of-range numbers are dropped, not clamped: a PaintSizeMode of 5 leaves the default 2.
      if (number && *number >= key.low && *number <= key.high)
        settings.*std::get<int Settings::*>(key.member) = *number;
      break;
    }
    case KeyKind::kLeading: {
      int& target = settings.*std::get<int Settings::*>(key.member);
      // Unlike kWhole, this kind needs no whole-number text and has no bounds; the leading number
      // is rounded. When RoundToInt gives nothing, the current value stays.
      target = RoundToInt(LeadingNumber(value)).value_or(target);
      break;
    }
  }
}

std::string KeyText(const SettingsKey& key, const Settings& settings) {
  switch (key.kind) {
    case KeyKind::kText:
      return settings.*std::get<std::string Settings::*>(key.member);
    case KeyKind::kYesNo:
      return YesNoText(settings.*std::get<bool Settings::*>(key.member));
    case KeyKind::kWhole:
    case KeyKind::kLeading:
      // Both number kinds are written back as plain whole numbers, so a kLeading value read from
      // "12.6 and more" is saved as "13".
      return std::to_string(settings.*std::get<int Settings::*>(key.member));
  }
  return "";
}

}  // namespace

GenerationOptions GenerationOptionsOf(const Settings& settings) {
  return {.order_by = settings.order_by,
          .show_wareloom_icon = settings.show_wareloom_icon,
          .authorize_net25_url = settings.authorize_net25_url,
          .authorize_net30_url = settings.authorize_net30_url};
}

Settings LoadSettings(FileSystem& files, const std::string& path) {
  const IniFile file = IniFile::Load(files, path);
  Settings settings;
  for (const SettingsKey& key : kKeys) {
    // Keys missing from the file leave their defaults in place.
    if (const auto value = file.Get(kSettingsSection, key.name)) ReadKey(key, *value, settings);
  }
  return settings;
}

bool SaveSettings(FileSystem& files, const std::string& path, const Settings& settings) {
  // The existing file is loaded first, so saving keeps its other keys, sections and comments.
  IniFile file = IniFile::Load(files, path);
  for (const SettingsKey& key : kKeys) file.Set(kSettingsSection, key.name, KeyText(key, settings));
  return file.Save(files, path).ok();
}

std::optional<Message> SaveSettingsOrTell(FileSystem& files, const std::string& path, const Settings& settings) {
  // False from SaveSettings becomes the warning message; success gives nothing to show.
  if (SaveSettings(files, path, settings)) return std::nullopt;
  return Message{"Wareloom could not save your settings to " + path + ".", std::string(kApplicationTitle),
                 MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk};
}

std::optional<Message> ApplyUserPreferences(const UserPreferencesEntry& entry, Settings& settings) {
  const double days = LeadingNumber(entry.prune_days_text);
  // The range test is negated so that a NaN value, which fails every comparison, is refused as
  // well.
  if (!(days >= kMinPruneDays && days <= kMaxPruneDays)) {
    return Message{"Prune log days must be a number between 1 and 999", "Improper value", MessageIcon::kNone,
                   MessageButtons::kOk, Answer::kOk};
  }
  // Nothing is stored until the days pass; the other entry fields are copied as they are given.
  settings.auto_prune_log_days = *RoundToInt(days);
  settings.logging_level = entry.logging_level;
  settings.auto_prune_log = entry.auto_prune_log;
  settings.show_tool_tips = entry.show_tool_tips;
  settings.dont_show_splash = entry.dont_show_splash;
  return std::nullopt;
}

}  // namespace wareloom
