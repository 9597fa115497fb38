/*
 * Checks and parses the text of the Item Options box, one option value per line with an optional
 * price change after a bar. ParseOptionText walks the lines in order, checks each name with
 * IsCleanName and reads each amount with ReadAmount. It stops at the first refused line and
 * returns a Message built here.
 */
#include "core/editor/option_text.h"

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/catalog/names.h"

namespace wareloom {

namespace {

constexpr std::string_view kIllegalOption =
    "Options may not contain the following special characters: \n\n<   >   '   \\   /   \"  | \n\nPlease remove "
    "these special characters from all option names.";

Message BadDifference(std::string_view price, int line, AmountProblem problem) {
  std::string text = "The price change \"" + std::string(price) + "\" in line " + std::to_string(line) + " ";
  text += problem == AmountProblem::kDecimalComma
              ? "has a comma that cannot separate thousands. Write the decimals after a point, as in Large | 3.50."
              : "is not an amount. Write a number after the '|', as in Large | 3.00 or Small | -1.50.";
  return Message{.text = text, .title = "Invalid Number", .icon = MessageIcon::kWarning};
}

}  // namespace

bool OptionTextConfirmable(std::string_view text) {
  const size_t line_break = text.find('\n');
  // A break as the last character does not count, so "Large\n" is refused and "Large\nSmall" is
  // accepted.
  return line_break != std::string_view::npos && line_break + 1 < text.size();
}

std::variant<std::vector<OptionValue>, Message> ParseOptionText(std::string_view text,
                                                                std::string_view currency_symbol) {
  std::string whole = Trim(text);
  // This guarantees a final break, so the loop also ends the last line. An empty text becomes one
  // empty line, which is refused.
  if (whole.empty() || whole.back() != '\n') whole += '\n';
  std::vector<OptionValue> values;
  size_t start = 0;
  int number = 0;
  for (size_t end = whole.find('\n'); end != std::string::npos; start = end + 1, end = whole.find('\n', start)) {
    // Lines are numbered from 1 for the messages, and blank lines count too.
    ++number;
    const std::string line = Trim(std::string_view(whole).substr(start, end - start));
    const size_t bar = line.find('|');
    const std::string value = bar == std::string::npos ? line : Trim(std::string_view(line).substr(0, bar));
    // A line without a bar is priced "0", so "Large" reads as Large with a difference of 0.
    const std::string price = bar == std::string::npos ? "0" : Trim(std::string_view(line).substr(bar + 1));
    if (!IsCleanName(value) || !IsCleanName(price)) {
      return Message{.text = std::string(kIllegalOption), .title = "Illegal Characters", .icon = MessageIcon::kWarning};
    }
    if (value.empty() || price.empty()) {
      return Message{.text =
                         "Every option entered must contain a valid name, please enter a valid name for option "
                         "value in line " +
                         std::to_string(number) + ".",
                     .title = "Illegal Characters",
                     .icon = MessageIcon::kWarning};
    }
    const auto difference = ReadAmount(price, {std::string(currency_symbol), "$"});
    if (const AmountProblem* problem = std::get_if<AmountProblem>(&difference)) {
      // The first bad amount ends the parse, and no values are returned for the earlier lines.
      return BadDifference(price, number, *problem);
    }
    values.push_back({value, std::get<double>(difference)});
  }
  return values;
}

}  // namespace wareloom
