// Text routines shared by every part of the program: trimming, case-blind
// comparison, marker replacement and the ampersand forms of names in captions.
#ifndef WARELOOM_CORE_BASE_TEXT_H_
#define WARELOOM_CORE_BASE_TEXT_H_

#include <string>
#include <string_view>

namespace wareloom {

// `text` without surrounding blanks (spaces and tabs).
std::string Trim(std::string_view text);

// `text` with the ASCII letters lower-cased; other bytes unchanged.
std::string ToLowerAscii(std::string_view text);

// True when the texts are equal with ASCII letters compared without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Every occurrence of `find` in `text` replaced by `replacement`, scanning from
// the left; the inserted text is never searched again, so "aaa" with "a" -> "aa"
// gives six letters. An empty `find` leaves the text unchanged. Linear in the
// length of the text.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

// The same, with ASCII letters of `find` matched without regard to case.
std::string ReplaceAllNoCase(std::string_view text, std::string_view find, std::string_view replacement);

// `text` cut to at most `characters` UTF-8 characters, never inside a sequence.
std::string CutToCharacters(std::string_view text, size_t characters);

// Line ends as the catalog stores them: every line break, whether LF, CR LF or
// a lone CR, becomes CR LF. Text typed in the windows comes with bare LF.
std::string WithCrLfLineEnds(std::string_view text);

// Line ends as the windows' text boxes take them: every line break becomes LF.
std::string WithLfLineEnds(std::string_view text);

// Every "&" doubled, so that a name shows its ampersands in captions and lists.
std::string DoubleAmpersands(std::string_view text);

// Undoes DoubleAmpersands: copies `text`, skipping the character after every
// copied "&", then trims. "A&&B" gives "A&B"; a single "&" keeps itself and
// loses the character after it.
std::string StripAmpersands(std::string_view text);

}  // namespace wareloom

#endif  // WARELOOM_CORE_BASE_TEXT_H_
