/*
 * Every help topic number opens the same index page.
 */
#include "core/shell/help_topics.h"

namespace wareloom {

std::string HelpPage(int) { return "index.html"; }

}  // namespace wareloom
