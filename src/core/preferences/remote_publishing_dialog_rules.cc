/*
 * Converts the stored time zone offset to and from the dialog's hours box and its later or earlier
 * choice.
 */
#include "core/preferences/remote_publishing_dialog_rules.h"

namespace wareloom {

TimeZoneEntry TimeZoneShown(std::int64_t offset) { return {.hours = offset, .later = offset > 0}; }

std::int64_t TimeZoneOffset(std::int64_t hours, bool later) {
  const std::int64_t size = hours < 0 ? -hours : hours;
  return later ? size : -size;
}

}  // namespace wareloom
