// Finding items by name from the "Search For Item" dialog, and the wildcard
// patterns it understands.
#ifndef WARELOOM_CORE_EDITOR_FIND_H_
#define WARELOOM_CORE_EDITOR_FIND_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/ui/ui.h"

namespace wareloom {

// Whether the whole of `text` matches `pattern`, ASCII letters compared
// without regard to case: "?" is any one character, "#" one digit, "*" any run
// of characters, "[list]" one character of the list ("a-z" ranges, a leading
// "!" for any character not in it). A "[" without its "]" is an ordinary
// character.
bool MatchesPattern(std::string_view text, std::string_view pattern);

// The search of one "Search For Item" dialog, kept between "Find &Next "
// presses until "&Done" or the next "&Find First ".
class ItemSearch {
 public:
  // "&Find First ": searches the current item list (`current_only`) or every
  // item by name for one whose Product Name holds the trimmed text.
  EditResult FindFirst(Catalog& catalog, Ui& ui, const BrowsingState& state, std::string_view text, bool current_only);
  // "Find &Next ": goes on after the last match.
  EditResult FindNext(Ui& ui);

  // Whether "Find &Next " is enabled: after a match, and while the box holds
  // the text of the last search.
  bool next_enabled() const { return next_enabled_; }
  // The box's text changed.
  void TextChanged(std::string_view text);
  // "Search current category only." was ticked or cleared.
  void ScopeChanged() { next_enabled_ = false; }
  // "&Done".
  void Done();

 private:
  EditResult Step(Ui& ui);

  std::vector<Row> rows_;
  size_t next_ = 0;
  std::string text_;
  std::string pattern_;
  bool next_enabled_ = false;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_FIND_H_
