/*
 * Reads and writes the program's own settings in one section of an INI file, and applies the
 * entries of the user preferences dialog. Loading starts from a default Settings and changes a
 * field only when its key is present and its value parses and, where a range is given, fits.
 * Saving loads the existing file first, sets every key and writes it back. The preferences check
 * validates the prune days before any field is changed.
 */
#include "core/shell/settings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/platform/ini.h"

namespace wareloom {

namespace {

// The prune-days range, shared by loading and by the preferences check.
constexpr int kMinPruneDays = 1;
constexpr int kMaxPruneDays = 999;

std::string YesNoText(bool value) { return value ? "True" : "False"; }

class Reader {
 public:
  explicit Reader(const IniFile& file) : file_(file) {}

  // Each reader leaves `target` at its current value when the key is absent or its text does not
  // parse.
  void Text(std::string_view key, std::string& target) const {
    if (auto value = file_.Get(kSettingsSection, key)) target = std::move(*value);
  }
  void YesNo(std::string_view key, bool& target) const {
    if (auto value = file_.Get(kSettingsSection, key)) target = ParseYesNo(*value).value_or(target);
  }
  void Whole(std::string_view key, int& target, int low, int high) const {
    if (auto value = file_.Get(kSettingsSection, key)) {
      const auto number = ParseWholeNumber(*value);
      // Out of range counts as unreadable: "AutoPruneLogDays=0" keeps the default.
      if (number && *number >= low && *number <= high) target = *number;
    }
  }
  void Whole(std::string_view key, int& target) const {
    Whole(key, target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  }
  // Read as the number at the start of the text, rounded.
  void Leading(std::string_view key, int& target) const {
    if (auto value = file_.Get(kSettingsSection, key)) target = RoundToInt(LeadingNumber(*value)).value_or(target);
  }

 private:
  const IniFile& file_;
};

}  // namespace

Settings LoadSettings(const std::string& path) {
  const IniFile file = IniFile::Load(path);
  const Reader read(file);
  Settings settings;
  read.Text("LoggingLevel", settings.logging_level);
  read.YesNo("AutoPruneLog", settings.auto_prune_log);
  read.Whole("AutoPruneLogDays", settings.auto_prune_log_days, kMinPruneDays, kMaxPruneDays);
  read.Text("LastOpenFile", settings.last_open_file);
  read.YesNo("ShowToolTips", settings.show_tool_tips);
  // Paint size mode is taken only from 0 to 3; LastTab, OrderBy and the form position take any
  // int.
  read.Whole("PaintSizeMode", settings.paint_size_mode, 0, 3);
  read.Whole("LastTab", settings.last_tab);
  read.YesNo("DontShowSplash", settings.dont_show_splash);
  read.Whole("OrderBy", settings.order_by);
  read.Whole("FormTop", settings.form_top);
  read.Whole("FormLeft", settings.form_left);
  read.YesNo("PublishRemind", settings.publish_remind);
  read.YesNo("ShowWareloomIcon", settings.show_wareloom_icon);
  read.YesNo("DisplayImageProperties", settings.display_image_properties);
  read.Leading("ImagePropertiesX", settings.image_properties_x);
  read.Leading("ImagePropertiesY", settings.image_properties_y);
  read.Text("AuthorizeNet25URL", settings.authorize_net25_url);
  read.Text("AuthorizeNet30URL", settings.authorize_net30_url);
  read.Text("BillingShiftSchedule", settings.billing_shift_schedule);
  return settings;
}

bool SaveSettings(const std::string& path, const Settings& settings) {
  // Loaded first so that what the file already holds is written back together with the keys set
  // here.
  IniFile file = IniFile::Load(path);
  const auto write = [&file](std::string_view key, const std::string& value) {
    file.Set(kSettingsSection, key, value);
  };
  write("OrderBy", std::to_string(settings.order_by));
  // Flags are written as "True" or "False".
  write("DontShowSplash", YesNoText(settings.dont_show_splash));
  write("ShowToolTips", YesNoText(settings.show_tool_tips));
  write("PaintSizeMode", std::to_string(settings.paint_size_mode));
  write("LastTab", std::to_string(settings.last_tab));
  write("LoggingLevel", settings.logging_level);
  write("AutoPruneLog", YesNoText(settings.auto_prune_log));
  write("AutoPruneLogDays", std::to_string(settings.auto_prune_log_days));
  write("LastOpenFile", settings.last_open_file);
  write("FormTop", std::to_string(settings.form_top));
  write("FormLeft", std::to_string(settings.form_left));
  write("PublishRemind", YesNoText(settings.publish_remind));
  write("ShowWareloomIcon", YesNoText(settings.show_wareloom_icon));
  write("AuthorizeNet25URL", settings.authorize_net25_url);
  write("AuthorizeNet30URL", settings.authorize_net30_url);
  write("DisplayImageProperties", YesNoText(settings.display_image_properties));
  write("ImagePropertiesX", std::to_string(settings.image_properties_x));
  write("ImagePropertiesY", std::to_string(settings.image_properties_y));
  write("BillingShiftSchedule", settings.billing_shift_schedule);
  return file.Save(path);
}

std::optional<Message> ApplyUserPreferences(const UserPreferencesEntry& entry, Settings& settings) {
  const double days = LeadingNumber(entry.prune_days_text);
  // Checked before any setting changes, so a refused entry leaves all five fields as they were;
  // the negated test also turns away a NaN. 999.4 passes and is stored as 999, while 0.9 is
  // refused.
  if (!(days >= kMinPruneDays && days <= kMaxPruneDays)) {
    return Message{"Prune log days must be a number between 1 and 999", "Improper value", MessageIcon::kNone,
                   MessageButtons::kOk, Answer::kOk};
  }
  settings.auto_prune_log_days = *RoundToInt(days);
  settings.logging_level = entry.logging_level;
  settings.auto_prune_log = entry.auto_prune_log;
  settings.show_tool_tips = entry.show_tool_tips;
  settings.dont_show_splash = entry.dont_show_splash;
  return std::nullopt;
}

}  // namespace wareloom
