/*
 * Keeps a profile file as a list of lines, each with its own line break, so that Text() gives back
 * the parsed text unchanged until a Set. Every lookup scans those lines afresh. FindSection finds
 * the first header whose name matches without regard to case, SectionEnd finds the next header,
 * and Get, Keys and Set work between the two. Set edits the list in place and Save writes Text()
 * out whole, so a Load, Set and Save round trip changes only the lines Set touched.
 */
#include "core/platform/ini.h"

#include <filesystem>

#include "core/base/text.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

constexpr size_t kNpos = std::string::npos;

// The name of a section header line ("[name]"), or nothing for any other line.
std::optional<std::string> HeaderName(std::string_view content) {
  const std::string trimmed = Trim(content);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  const size_t close = trimmed.find(']');
  // With no closing bracket the name runs to the end of the line, so "[ Shop ]" and "[ Shop" both
  // give "Shop".
  return Trim(std::string_view(trimmed).substr(1, close == kNpos ? kNpos : close - 1));
}

// Splits a "key=value" line; nothing for a line without "=".
std::optional<std::pair<std::string, std::string>> KeyValue(std::string_view content) {
  const size_t equals = content.find('=');
  if (equals == kNpos) return std::nullopt;
  // Only the first "=" splits the line, so "path=a=b" gives the key "path" and the value "a=b";
  // both sides are trimmed.
  return std::make_pair(Trim(content.substr(0, equals)), Trim(content.substr(equals + 1)));
}

// Drops one pair of matching surrounding quotes.
std::string ValueAsRead(std::string value) {
  // The same quote character must stand at both ends: 'x' gives x, while 'x" and a lone quote stay
  // as they are.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

IniFile IniFile::Parse(std::string text) {
  IniFile file;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    Line line;
    if (end == kNpos) {
      line.content = text.substr(start);
      start = text.size();
    } else {
      line.content = text.substr(start, end - start);
      line.terminator = "\n";
      // A CR before the break belongs to the terminator, so a CRLF file is written back with CRLF,
      // and text that ends in a break yields no empty last line.
      if (!line.content.empty() && line.content.back() == '\r') {
        line.content.pop_back();
        line.terminator = "\r\n";
      }
      start = end + 1;
    }
    file.lines_.push_back(std::move(line));
  }
  return file;
}

// A file that cannot be read behaves like an empty one, so a later Set and Save create it.
IniFile IniFile::Load(FileSystem& files, const std::string& path) { return Parse(files.ReadFile(path).value_or("")); }

size_t IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = HeaderName(lines_[i].content);
    if (name && EqualsNoCase(*name, section)) return i;
  }
  return kNpos;
}

size_t IniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && !HeaderName(lines_[i].content)) ++i;
  return i;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != kNpos; }

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == kNpos) return std::nullopt;
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    const auto pair = KeyValue(lines_[i].content);
    if (pair && EqualsNoCase(pair->first, key)) return ValueAsRead(pair->second);
  }
  return std::nullopt;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const size_t header = FindSection(section);
  if (header == kNpos) return keys;
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    const auto pair = KeyValue(lines_[i].content);
    // A line such as "=x" has an empty key and is left out; duplicate keys are all listed.
    if (pair && !pair->first.empty()) keys.push_back(pair->first);
  }
  return keys;
}

std::string IniFile::NewLine() const {
  for (const Line& line : lines_) {
    // The first terminated line decides the break that new lines get; a file with none gets "\n".
    if (!line.terminator.empty()) return line.terminator;
  }
  return "\n";
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string text = std::string(key) + "=" + std::string(value);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  const std::string newline = NewLine();

  size_t header = FindSection(section);
  if (header == kNpos) {
    // An unterminated last line gets a break first, or the new header would be joined onto it.
    if (!lines_.empty() && lines_.back().terminator.empty()) lines_.back().terminator = newline;
    lines_.push_back({"[" + std::string(section) + "]", newline});
    lines_.push_back({std::move(text), newline});
    return;
  }

  const size_t end = SectionEnd(header);
  size_t insert_at = header + 1;
  // Only the first matching key is replaced, and it keeps its own terminator. insert_at follows
  // the last non-blank line: a header at 0, "a=1" at 1, a blank at 2 and the next header at 3 give
  // insert_at 2.
  for (size_t i = header + 1; i < end; ++i) {
    const auto pair = KeyValue(lines_[i].content);
    if (pair && EqualsNoCase(pair->first, key)) {
      lines_[i].content = std::move(text);
      return;
    }
    if (!Trim(lines_[i].content).empty()) insert_at = i + 1;
  }
  // A new key goes after the section's last non-blank line, so that blank lines
  // separating it from the next section stay where they are.
  if (lines_[insert_at - 1].terminator.empty()) lines_[insert_at - 1].terminator = newline;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), Line{std::move(text), newline});
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) text += line.content + line.terminator;
  return text;
}

Status IniFile::Save(FileSystem& files, const std::string& path) const {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) {
    // A directory that cannot be made stops the save before anything is written.
    if (Status made = files.MakeDirectories(parent.string()); !made.ok()) return made;
  }
  return files.WriteFileAtomically(path, Text());
}

}  // namespace wareloom
