// Turns the plain text a merchant types (descriptions, welcome texts, order
// statements) into HTML: line breaks become "<BR>", e-mail and web addresses
// become links, and passages framed by "<HTML>" and "</HTML>" pass unchanged.
#ifndef WARELOOM_CORE_GENERATOR_TEXT_TO_HTML_H_
#define WARELOOM_CORE_GENERATOR_TEXT_TO_HTML_H_

#include <string>
#include <string_view>

namespace wareloom {

// The HTML form of `text`; empty for an empty text, otherwise beginning with
// CR LF. A text with an "<HTML>" that no "</HTML>" follows is returned as it
// is but for its block tags.
std::string TextToHtml(std::string_view text);

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_TEXT_TO_HTML_H_
