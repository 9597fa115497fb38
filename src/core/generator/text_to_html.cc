#include "core/generator/text_to_html.h"

#include <vector>

#include "core/base/text.h"

namespace wareloom {

namespace {

constexpr std::string_view kOpen = "<html>";
constexpr std::string_view kClose = "</html>";

// Only blanks count here: tabs are part of the words they touch.
std::string TrimBlanks(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  return std::string(text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// The segment between two blanks on each side, every line break (CR LF, or a
// bare LF as the window and other tools write them) made "<BR>" + CR LF. An
// address below ends before a CR and begins after an LF, so every break must
// reach them in the same form.
std::string WithLineBreaks(std::string_view segment) {
  std::string s = "  ";
  s.reserve(segment.size() + segment.size() / 8 + 4);
  for (size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] == '\n' || (segment[i] == '\r' && i + 1 < segment.size() && segment[i + 1] == '\n')) {
      s += "<BR>\r\n";
      if (segment[i] == '\r') ++i;
    } else {
      s += segment[i];
    }
  }
  s += "  ";
  return s;
}

// Links every e-mail address around an "@". The links are appended to a new
// text rather than spliced into the old one, so that a long text with many
// addresses costs no more than one pass over it.
std::string LinkEmailAddresses(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t copied = 0;  // s before this is in `out`
  // A link ends in ">", which ends the backward scan of the next address; in
  // `s` that place is where the link's address ended.
  size_t floor = 0;
  for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', copied)) {
    size_t start = at;
    while (start > floor && !IsOneOf(s[start - 1], "\n> ")) --start;
    size_t end = at + 1;
    while (end < s.size() && !IsOneOf(s[end], "\r< ")) ++end;
    if (IsOneOf(s[end - 1], ".,!?')\"")) --end;
    if (IsOneOf(s[start], "\"'(-")) ++start;
    const std::string_view address(s.data() + start, end - start);
    out.append(s, copied, start - copied);
    out.append("<a href=\"mailto:").append(address).append("\">").append(address).append("</a>");
    copied = end;
    floor = end;
  }
  out.append(s, copied);
  return out;
}

// Links every web address that starts with "http://", the same way.
std::string LinkWebAddresses(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t copied = 0;
  for (size_t at = s.find("http://"); at != std::string::npos; at = s.find("http://", copied)) {
    size_t end = at + 1;
    while (end < s.size() && !IsOneOf(s[end], "\r< ")) ++end;
    if (IsOneOf(s[end - 1], ").,!?'\"")) --end;
    const std::string_view address(s.data() + at, end - at);
    out.append(s, copied, at - copied);
    out.append("<a href=\"").append(address).append("\" Target=\"_blank\">").append(address).append("</a>");
    copied = end;
  }
  out.append(s, copied);
  return out;
}

std::string ConvertPlain(std::string_view segment) {
  return TrimBlanks(LinkWebAddresses(LinkEmailAddresses(WithLineBreaks(segment))));
}

struct Segment {
  std::string_view text;
  bool html;
};

}  // namespace

std::string TextToHtml(std::string_view text) {
  if (text.empty()) return "";
  const std::string lower = ToLowerAscii(text);

  std::vector<Segment> segments;
  bool abandoned = false;
  size_t position = 0;
  for (size_t open = lower.find(kOpen); open != std::string::npos; open = lower.find(kOpen, position)) {
    const size_t close = lower.find(kClose, open + 1);
    if (close == std::string::npos) {
      abandoned = true;
      break;
    }
    if (open > position) segments.push_back({text.substr(position, open - position), false});
    position = close + kClose.size();
    segments.push_back({text.substr(open, position - open), true});
  }
  if (position < text.size()) segments.push_back({text.substr(position), false});

  std::string result;
  if (abandoned) {
    result = std::string(text);
  } else {
    for (const Segment& segment : segments) {
      result += "\r\n";
      result += segment.html ? TrimBlanks(segment.text) : ConvertPlain(segment.text);
    }
  }
  return ReplaceAllNoCase(ReplaceAllNoCase(result, kOpen, ""), kClose, "");
}

}  // namespace wareloom
