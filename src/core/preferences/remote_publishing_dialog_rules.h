// The Remote Publishing dialog's time zone box.
#ifndef WARELOOM_CORE_PREFERENCES_REMOTE_PUBLISHING_DIALOG_RULES_H_
#define WARELOOM_CORE_PREFERENCES_REMOTE_PUBLISHING_DIALOG_RULES_H_

#include <cstdint>

namespace wareloom {

// The Remote Publishing dialog's time zone: the box shows the stored value;
// "later" for a positive one, "earlier" otherwise.
struct TimeZoneEntry {
  std::int64_t hours = 0;
  bool later = false;
};
TimeZoneEntry TimeZoneShown(std::int64_t offset);
std::int64_t TimeZoneOffset(std::int64_t hours, bool later);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_REMOTE_PUBLISHING_DIALOG_RULES_H_
