// Where themes live and what makes a directory one: opening a catalog checks
// its theme here before the preferences dialog ever lists them.
#ifndef WARELOOM_CORE_CATALOG_THEME_DIRECTORIES_H_
#define WARELOOM_CORE_CATALOG_THEME_DIRECTORIES_H_

#include <array>
#include <string>
#include <string_view>

#include "core/platform/files.h"

namespace wareloom {

// The files every theme must hold, in the order they are checked.
inline constexpr std::array<std::string_view, 21> kThemeFiles = {
    "cat.dat",       "index.dat",        "item.dat",      "orderform.dat",   "initialorderform.dat",
    "subcat.dat",    "addcart.gif",      "addcartlg.gif", "cat_back.gif",    "cat_ghead.gif",
    "checkout.gif",  "gostorefront.gif", "gotop.gif",     "index_back.gif",  "index_ghead.gif",
    "item_back.gif", "item_ghead.gif",   "new.gif",       "subcat_back.gif", "subcat_ghead.gif",
    "viewcart.gif",
};

// program directory + "templates/".
std::string TemplatesRoot(const std::string& program_directory);

// program directory + "templates/_default/".
std::string DefaultThemeDirectory(const std::string& program_directory);

// True for a directory that exists, lies inside the templates root (compared
// exactly, after resolving "." and ".." so that no path climbs out of it) and
// holds every theme file.
bool IsValidThemeDirectory(FileSystem& files, const std::string& directory, const std::string& templates_root);

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_THEME_DIRECTORIES_H_
