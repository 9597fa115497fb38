/*
 * Lays out a program directory inside a temporary directory: "program/" with its catalog folder,
 * the template catalog built from the schema, a default theme and the order scripts copied from
 * the source tree, plus a "work/" folder for the test's own files. The settings path is only
 * named, not created. MakeCatalog copies the template catalog, so each catalog starts in the same
 * state.
 */
#include "tests/support/program_fixture.h"

#include "core/catalog/schema.h"
#include "core/platform/files.h"
#include "core/preferences/themes.h"
#include "tests/support/disk.h"

namespace wareloom::testing {

ProgramFixture::ProgramFixture()
    : program_directory_(dir_.path() + "program/"), settings_path_(dir_.path() + "config/wareloom/wareloom.ini") {
  Disk().MakeDirectories(program_directory_ + "catlogs");
  Disk().MakeDirectories(dir_.path() + "work");
  // The template catalog must exist before MakeCatalog can copy it.
  BuildTemplateCatalog(template_catalog());
  MakeTheme("_default");
  Disk().CopyMissingFiles(std::string(WARELOOM_SOURCE_DIR) + "/cgi", script_directory());
}

std::string ProgramFixture::MakeCatalog(const std::string& name) const {
  const std::string path = work(name);
  Disk().CopyFileAtomically(template_catalog(), path);
  return path;
}

std::string ProgramFixture::MakeTheme(const std::string& name, std::string_view missing) const {
  const std::string directory = TemplatesRoot(program_directory_) + name + "/";
  Disk().MakeDirectories(directory);
  for (std::string_view file : kThemeFiles) {
    // Each file holds its own name, so a test can tell which theme file was used.
    if (file != missing) Disk().WriteFileAtomically(directory + std::string(file), "placeholder " + std::string(file));
  }
  return directory;
}

}  // namespace wareloom::testing
