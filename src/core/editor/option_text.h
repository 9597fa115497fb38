// The values of one option of an item as the "Item Options" dialog takes them:
// one line per value, "value | price difference", the difference optional.
#ifndef WARELOOM_CORE_EDITOR_OPTION_TEXT_H_
#define WARELOOM_CORE_EDITOR_OPTION_TEXT_H_

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ui/ui.h"

namespace wareloom {

struct OptionValue {
  std::string value;
  double difference = 0;
};

// Whether the dialog's OK may be pressed: the text holds a line break with
// something after it, so at least two lines.
bool OptionTextConfirmable(std::string_view text);

// The values in the order typed, or the message for the first line refused
// (a name character the catalog does not take, or an empty value or price).
// A difference is the number its text starts with once every "," is removed
// ("1,000.00" is 1000, "$3.00" is 0, "-2" is -2).
std::variant<std::vector<OptionValue>, Message> ParseOptionText(std::string_view text);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_OPTION_TEXT_H_
