/*
 * Implements the name checks as searches for refused characters, and name equality as a case-blind
 * comparison of the trimmed texts.
 */
#include "core/catalog/names.h"

#include "core/base/text.h"

namespace wareloom {

bool IsCleanName(std::string_view text) { return text.find_first_of("\\/\"><|") == std::string_view::npos; }

bool IsCleanText(std::string_view text) { return text.find_first_of("'\\/\"><|") == std::string_view::npos; }

bool SameName(std::string_view a, std::string_view b) { return EqualsNoCase(Trim(a), Trim(b)); }

}  // namespace wareloom
