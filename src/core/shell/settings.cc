#include "core/shell/settings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/platform/ini.h"
#include "core/shell/text.h"
#include "core/shell/version.h"

namespace wareloom {

namespace {

constexpr int kMinPruneDays = 1;
constexpr int kMaxPruneDays = 999;

// Parses a decimal number from the start of `text`; `used` receives the number
// of characters it took (0 when there is no number).
double ParseNumberPrefix(std::string_view text, size_t& used) {
  used = 0;
  size_t start = 0;
  if (!text.empty() && text[0] == '+') start = 1;  // from_chars takes "-" but not "+"
  double value = 0;
  const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (result.ec == std::errc::invalid_argument) return 0;
  if (start == 1 && start < text.size() && text[start] == '-') return 0;
  used = static_cast<size_t>(result.ptr - text.data());
  return result.ec == std::errc() ? value : std::numeric_limits<double>::infinity();
}

std::optional<int> RoundToInt(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::round(value);
  if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(rounded);
}

std::string YesNoText(bool value) { return value ? "True" : "False"; }

class Reader {
 public:
  explicit Reader(const IniFile& file) : file_(file) {}

  void Text(std::string_view key, std::string& target) const {
    if (auto value = file_.Get(kSettingsSection, key)) target = std::move(*value);
  }
  void YesNo(std::string_view key, bool& target) const {
    if (auto value = file_.Get(kSettingsSection, key)) target = ParseYesNo(*value).value_or(target);
  }
  void Whole(std::string_view key, int& target, int low, int high) const {
    if (auto value = file_.Get(kSettingsSection, key)) {
      const auto number = ParseWholeNumber(*value);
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

std::optional<bool> ParseYesNo(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (EqualsNoCase(trimmed, "true")) return true;
  if (EqualsNoCase(trimmed, "false")) return false;
  size_t used = 0;
  const double number = ParseNumberPrefix(trimmed, used);
  if (used == 0 || used != trimmed.size() || !std::isfinite(number)) return std::nullopt;
  return number != 0;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
  const std::string trimmed = Trim(text);
  size_t used = 0;
  const double number = ParseNumberPrefix(trimmed, used);
  if (used == 0 || used != trimmed.size()) return std::nullopt;
  return RoundToInt(number);
}

double LeadingNumber(std::string_view text) {
  const std::string trimmed = Trim(text);
  size_t used = 0;
  const double number = ParseNumberPrefix(trimmed, used);
  return std::isfinite(number) ? number : 0;
}

Settings LoadSettings(const std::string& path, int current_year) {
  const IniFile file = IniFile::Load(path);
  const Reader read(file);
  Settings settings;
  read.Text("LoggingLevel", settings.logging_level);
  read.YesNo("AutoPruneLog", settings.auto_prune_log);
  read.Whole("AutoPruneLogDays", settings.auto_prune_log_days, kMinPruneDays, kMaxPruneDays);
  read.Text("LastOpenFile", settings.last_open_file);
  read.YesNo("ShowToolTips", settings.show_tool_tips);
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
  settings.page_banner = PageBanner(current_year);
  return settings;
}

bool SaveSettings(const std::string& path, const Settings& settings) {
  IniFile file = IniFile::Load(path);
  const auto write = [&file](std::string_view key, const std::string& value) {
    file.Set(kSettingsSection, key, value);
  };
  write("OrderBy", std::to_string(settings.order_by));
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

std::string PageBanner(int current_year) {
  const std::string rule = "<!-- ************************************************* -->\r\n";
  return rule + "<!--  Catalog Created by Quorvin Wareloom v" + std::to_string(kVersionMajor) + "." +
         std::to_string(kVersionMinor) + std::to_string(kVersionRevision) + "       -->\r\n" +
         "<!--  Your store, woven from your catalog.             -->\r\n" + "<!--  " + std::string(kProductWebAddress) +
         "  -->\r\n" + "<!--  " + std::to_string(current_year) + "  -->\r\n" + rule + "\r\n\r\n\r\n";
}

std::optional<Message> ApplyUserPreferences(const UserPreferencesEntry& entry, Settings& settings) {
  const double days = LeadingNumber(entry.prune_days_text);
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
