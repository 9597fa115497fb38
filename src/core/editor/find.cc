/*
 * Matches item names against wildcard patterns and steps through catalog rows to find the next
 * name that matches. Tokens turns a lowercased pattern into one token per character position,
 * Characters splits the lowercased name into whole UTF-8 sequences, and MatchesPattern walks the
 * two together. ItemSearch keeps the rows, the index to resume from and the trimmed search text
 * between calls. FindFirst refills them and starts at row 0, FindNext resumes where Step stopped,
 * and Done empties them, so a FindNext after Done finds no rows.
 */
#include "core/editor/find.h"

#include <optional>

#include "core/base/text.h"
#include "core/catalog/schema.h"

namespace wareloom {
namespace {

// One position of a pattern; each but kAnyRun stands for one character.
struct Token {
  // kAnyRun takes zero or more characters and is handled by MatchesPattern itself; MatchesOne
  // returns false for it.
  enum Kind { kLiteral, kAnyOne, kDigit, kList, kAnyRun } kind;
  std::string text;  // the literal character, or the list's body
  // Read only for kList, where it flips the result of InList.
  bool negated = false;
};

// A "[" with no later "]" falls through to the literal branch, and the "]" search starts after the
// "[", so "[]" is an empty list. Example: "a[!0-9]*" gives a literal "a", a negated list with body
// "0-9" and one run.
std::vector<Token> Tokens(std::string_view pattern) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '*') {
      // Runs of "*" are one run; it keeps the matcher linear in the pattern.
      if (tokens.empty() || tokens.back().kind != Token::kAnyRun) tokens.push_back({Token::kAnyRun, ""});
      ++i;
    } else if (c == '?') {
      tokens.push_back({Token::kAnyOne, ""});
      ++i;
    } else if (c == '#') {
      tokens.push_back({Token::kDigit, ""});
      ++i;
    } else if (const size_t close = pattern.find(']', i + 1); c == '[' && close != std::string_view::npos) {
      std::string_view body = pattern.substr(i + 1, close - i - 1);
      const bool negated = !body.empty() && body.front() == '!';
      if (negated) body.remove_prefix(1);
      tokens.push_back({Token::kList, std::string(body), negated});
      i = close + 1;
    } else {
      // A UTF-8 character is one literal, so "?" next to it counts it once.
      size_t length = 1;
      while (i + length < pattern.size() && (static_cast<unsigned char>(pattern[i + length]) & 0xC0) == 0x80) ++length;
      tokens.push_back({Token::kLiteral, std::string(pattern.substr(i, length))});
      i += length;
    }
  }
  return tokens;
}

// The characters of `text`, each a whole UTF-8 sequence.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

// Ranges apply only between one-byte members and only for a one-byte character. With "a-c", "b" is
// found; with "é-z" the three members are compared one by one. A "-" that is first or last is an
// ordinary member.
bool InList(std::string_view list, std::string_view character) {
  const std::vector<std::string_view> members = Characters(list);
  for (size_t i = 0; i < members.size(); ++i) {
    if (i + 2 < members.size() && members[i + 1] == "-" && members[i].size() == 1 && members[i + 2].size() == 1 &&
        character.size() == 1) {
      if (character[0] >= members[i][0] && character[0] <= members[i + 2][0]) return true;
      i += 2;
    } else if (members[i] == character) {
      return true;
    }
  }
  return false;
}

bool MatchesOne(const Token& token, std::string_view character) {
  switch (token.kind) {
    case Token::kLiteral:
      return token.text == character;
    case Token::kAnyOne:
      return true;
    case Token::kDigit:
      return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
    case Token::kList:
      // An empty list matches nothing, so "[!]" matches any one character.
      return InList(token.text, character) != token.negated;
    case Token::kAnyRun:
      break;
  }
  return false;
}

}  // namespace

// Both sides are lowered with ToLowerAscii before splitting, so only ASCII letters ignore case.
bool MatchesPattern(std::string_view text, std::string_view pattern) {
  const std::string lower_text = ToLowerAscii(text);
  const std::vector<std::string_view> characters = Characters(lower_text);
  const std::string lower_pattern = ToLowerAscii(pattern);
  const std::vector<Token> tokens = Tokens(lower_pattern);
  // Every token but "*" takes one character, so when a later part fails only
  // the last "*" needs to take one character more.
  size_t t = 0, c = 0;
  std::optional<size_t> star_token, star_character;
  while (c < characters.size()) {
    if (t < tokens.size() && tokens[t].kind == Token::kAnyRun) {
      star_token = t++;
      star_character = c;
    } else if (t < tokens.size() && MatchesOne(tokens[t], characters[c])) {
      ++t;
      ++c;
    } else if (star_token) {
      t = *star_token + 1;
      c = ++*star_character;
    } else {
      return false;
    }
  }
  while (t < tokens.size() && tokens[t].kind == Token::kAnyRun) ++t;
  return t == tokens.size();
}

// The "*" on each side lets any name containing the text match; an empty text becomes "**", which
// is one run and matches every name.
EditResult ItemSearch::FindFirst(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text,
                                 bool current_only) {
  text_ = Trim(text);
  pattern_ = "*" + text_ + "*";
  rows_ = current_only ? CurrentItemList(catalog, state.category, state.sub_category, state.sort_field)
                       : catalog.Select(kProductsTable, {}, "Product Name", true);
  next_ = 0;
  return Step(ui);
}

EditResult ItemSearch::FindNext(Ui& ui) { return Step(ui); }

// Typing back the text of the last search turns Find Next on again; any other text, or a blank
// one, turns it off.
void ItemSearch::TextChanged(std::string_view text) {
  const std::string trimmed = Trim(text);
  next_enabled_ = !trimmed.empty() && trimmed == text_;
}

void ItemSearch::Done() {
  rows_.clear();
  text_.clear();
  next_ = 0;
  next_enabled_ = false;
}

// next_enabled_ is true here only if an earlier step matched or TextChanged turned it on, and that
// picks "No more" over "No matching".
EditResult ItemSearch::Step(Ui& ui) {
  for (; next_ < rows_.size(); ++next_) {
    const Row& row = rows_[next_];
    if (!MatchesPattern(row.Text("Product Name"), pattern_)) continue;
    // Advanced before returning, because the loop's ++next_ is skipped on return, so the next call
    // starts past this row.
    ++next_;
    next_enabled_ = true;
    return {.close = false,
            .select_category = row.Text("Category"),
            .select_sub_category = row.Text("Sub Category"),
            .select_item = row.Text("Product Name"),
            .refresh = RefreshLevel::kCategories,
            .refresh_now = true};
  }
  Tell(ui, next_enabled_ ? "No more matching item names were found." : "No matching item names were found.", {},
       MessageIcon::kInformation);
  return {};
}

}  // namespace wareloom
