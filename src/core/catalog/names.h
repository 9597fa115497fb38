// The rules every name typed into the editor passes: the characters a name may
// not hold, and the comparison that decides whether two names are the same.
#ifndef WARELOOM_CORE_CATALOG_NAMES_H_
#define WARELOOM_CORE_CATALOG_NAMES_H_

#include <string_view>

namespace wareloom {

// False when the text holds any of \ / " > < |. Names end up inside SQL texts
// of older catalog tools, HTML and file system paths, where these break.
bool IsCleanName(std::string_view text);

// As IsCleanName, and also refuses the apostrophe: for texts that the order
// scripts and META tags quote with apostrophes.
bool IsCleanText(std::string_view text);

// Whether two names are the same name: surrounding blanks dropped, ASCII
// letters compared without regard to case and every other byte as it is. This
// is exactly how the catalog's NOCASE text columns compare, so a name the
// editor accepts as new is never found by a lookup of another one (Café and
// CAFÉ are two names, as they are to the database).
bool SameName(std::string_view a, std::string_view b);

// What the add dialog says of a category, sub category or option name
// IsCleanName refuses. It lists one bar where the rename dialog's text lists
// two; users know both texts, so each keeps its own.
inline constexpr std::string_view kAddIllegalCharacters =
    "Names may not contain the following special characters: \n\n<   >   \\   /   \"  | \n\n"
    "Please remove these special characters from the category name.";

// What the rename dialog says of a name IsCleanName refuses, whatever it renames.
inline constexpr std::string_view kRenameIllegalCharacters =
    "Names may not contain the following special characters: \n\n<   >   \\   /   \"  | | \n\n"
    "Please remove these special characters from the category name.";

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_NAMES_H_
