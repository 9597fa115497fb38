// Wareloom's entry point.
#include <iostream>

#include "core/shell/program_dirs.h"
#include "core/shell/version.h"

int main() {
  using namespace wareloom;
  const std::string program_directory = ProgramDirectory();
  if (!PrepareProgramDirectory(program_directory, ResourceDirectory())) {
    std::cerr << "Cannot prepare the program directory " << program_directory << "\n";
    return 1;
  }
  std::cout << kProductName << " " << VersionText() << "\n"
            << "Program directory: " << program_directory << "\n"
            << "Settings file: " << SettingsFilePath() << "\n";
  return 0;
}
