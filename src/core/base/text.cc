/*
 * String helpers that treat only ASCII letters, spaces, tabs and line breaks specially and leave
 * every other byte, UTF-8 sequences included, as it is. The two replace functions share one
 * scanner, and the two line-end functions share one converter.
 */
#include "core/base/text.h"

#include <algorithm>

namespace wareloom {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
size_t Utf8Length(unsigned char lead) {
  // Lead bytes 0xF0 to 0xF4 start four-byte sequences, 0xE0 to 0xEF three and 0xC2 to 0xDF two;
  // every other byte counts as one, so a caller moves forward by at least one byte.
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// Replaces every match of `find` in `text`, where `haystack` is the text the
// search runs over (the text itself, or a lower-cased copy of the same length).
std::string ReplaceMatches(std::string_view text, std::string_view haystack, std::string_view find,
                           std::string_view replacement) {
  // An empty `find` would match at every position without moving `start`, so the text comes back
  // unchanged.
  if (find.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  size_t start = 0;
  // Offsets found in `haystack` are used to copy from `text`, which is why both must have the same
  // length; the search resumes after each match, so inserted text is never searched.
  for (size_t found = haystack.find(find); found != std::string_view::npos; found = haystack.find(find, start)) {
    result.append(text.substr(start, found - start));
    result.append(replacement);
    start = found + find.size();
  }
  result.append(text.substr(start));
  return result;
}

}  // namespace

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
  return ReplaceMatches(text, text, find, replacement);
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view find, std::string_view replacement) {
  return ReplaceMatches(text, ToLowerAscii(text), ToLowerAscii(find), replacement);
}

namespace {

std::string WithLineEnds(std::string_view text, std::string_view line_end) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // A CR directly followed by LF is one break: the LF is skipped so it adds no second line
      // end.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      result += line_end;
    } else if (text[i] == '\n') {
      result += line_end;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

std::string WithCrLfLineEnds(std::string_view text) { return WithLineEnds(text, "\r\n"); }

std::string WithLfLineEnds(std::string_view text) { return WithLineEnds(text, "\n"); }

std::string CutToCharacters(std::string_view text, size_t characters) {
  size_t counted = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Only bytes other than continuation bytes (10xxxxxx) count, and the cut falls before the
    // first one past the limit: "héllo" cut to 2 counts h, then the lead of é, skips its
    // continuation, counts l as 3 and keeps "hé".
    if ((byte & 0xC0) != 0x80 && ++counted > characters) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

std::string DoubleAmpersands(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    result += c;
    if (c == '&') result += '&';
  }
  return result;
}

std::string StripAmpersands(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    // The skipped character is a whole UTF-8 sequence, never part of one.
    if (text[i] == '&' && i + 1 < text.size()) i += Utf8Length(static_cast<unsigned char>(text[i + 1]));
  }
  return Trim(result);
}

}  // namespace wareloom
