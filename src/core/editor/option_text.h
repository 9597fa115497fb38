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
// (a name character the catalog does not take, an empty value or price, or a
// price change that is not an amount). A price change reads as the price box
// reads amounts: "+3.00" is 3, "1,000.00" is 1000, "$3.00" or one with the
// store's `currency_symbol` is 3, "-2" is -2; "12,50" and "3 dollars" are
// refused rather than stored as something else.
std::variant<std::vector<OptionValue>, Message> ParseOptionText(std::string_view text,
                                                                std::string_view currency_symbol = "$");

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_OPTION_TEXT_H_
