// Where the program keeps its files: the program directory (template catalog,
// default catalog, logs, themes, order script templates, help pages), the
// installed resources it is filled from, and the settings file.
#ifndef WARELOOM_CORE_APP_PROGRAM_DIRS_H_
#define WARELOOM_CORE_APP_PROGRAM_DIRS_H_

#include <string>

#include "core/platform/files.h"

namespace wareloom {

// WARELOOM_HOME when set, otherwise ~/.local/share/wareloom; always with a
// final "/".
std::string ProgramDirectory();

// $XDG_CONFIG_HOME/wareloom/wareloom.ini, or ~/.config/wareloom/wareloom.ini
// when the variable is unset or empty.
std::string SettingsFilePath();

// The resources installed beside the binary: <prefix>/share/wareloom/ for a
// binary in <prefix>/bin, which holds for the build tree too. With a final "/";
// empty when the running binary cannot be found.
std::string ResourceDirectory(FileSystem& files);

// Creates the program directory when missing and copies into it every resource
// it does not have yet; files already there (a theme the user changed, say) are
// never replaced, except the help pages, which always follow the program.
// False when the directory could not be made or filled.
bool PrepareProgramDirectory(FileSystem& files, const std::string& program_directory,
                             const std::string& resource_directory);

}  // namespace wareloom

#endif  // WARELOOM_CORE_APP_PROGRAM_DIRS_H_
