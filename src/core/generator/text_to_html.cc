#include "core/generator/text_to_html.h"

#include <vector>

#include "core/shell/text.h"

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

// Links every e-mail address around an "@".
void LinkEmailAddresses(std::string& s) {
  for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at)) {
    size_t start = at;
    while (start > 0 && !IsOneOf(s[start - 1], "\n> ")) --start;
    size_t end = at + 1;
    while (end < s.size() && !IsOneOf(s[end], "\r< ")) ++end;
    if (IsOneOf(s[end - 1], ".,!?')\"")) --end;
    if (IsOneOf(s[start], "\"'(-")) ++start;
    const std::string address = s.substr(start, end - start);
    const std::string link = "<a href=\"mailto:" + address + "\">" + address + "</a>";
    s.replace(start, end - start, link);
    at = start + link.size() - 1;  // the search goes on from the link's last character
  }
}

// Links every web address that starts with "http://".
void LinkWebAddresses(std::string& s) {
  for (size_t at = s.find("http://"); at != std::string::npos; at = s.find("http://", at)) {
    size_t end = at + 1;
    while (end < s.size() && !IsOneOf(s[end], "\r< ")) ++end;
    if (IsOneOf(s[end - 1], ").,!?'\"")) --end;
    const std::string address = s.substr(at, end - at);
    const std::string link = "<a href=\"" + address + "\" Target=\"_blank\">" + address + "</a>";
    s.replace(at, end - at, link);
    at += link.size();
  }
}

std::string ConvertPlain(std::string_view segment) {
  std::string s = ReplaceAll("  " + std::string(segment) + "  ", "\r\n", "<BR>\r\n");
  LinkEmailAddresses(s);
  LinkWebAddresses(s);
  return TrimBlanks(s);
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
      result += "\r\n" + (segment.html ? TrimBlanks(segment.text) : ConvertPlain(segment.text));
    }
  }
  return ReplaceAllNoCase(ReplaceAllNoCase(result, kOpen, ""), kClose, "");
}

}  // namespace wareloom
