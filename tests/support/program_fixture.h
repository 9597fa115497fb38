// A program directory for tests: the template catalog built from the schema
// code, a default theme of placeholder files, the order script templates, and a
// settings file beside it.
#ifndef WARELOOM_TESTS_SUPPORT_PROGRAM_FIXTURE_H_
#define WARELOOM_TESTS_SUPPORT_PROGRAM_FIXTURE_H_

#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace wareloom::testing {

class ProgramFixture {
 public:
  ProgramFixture();

  // The program directory, with a final "/".
  const std::string& program_directory() const { return program_directory_; }
  const std::string& settings_path() const { return settings_path_; }
  std::string template_catalog() const { return program_directory_ + "default.dat"; }
  // The order script templates, copied from the source tree.
  std::string script_directory() const { return program_directory_ + "cgi/"; }

  // A new catalog made from the template catalog at `name` under the work
  // directory; returns its path.
  std::string MakeCatalog(const std::string& name) const;

  // A theme directory under "templates" holding every theme file except
  // `missing` (empty: none missing); returns it with its final "/".
  std::string MakeTheme(const std::string& name, std::string_view missing = {}) const;

  // work() + name: a place for the test's own files.
  std::string work(const std::string& name) const { return dir_.path() + "work/" + name; }

 private:
  TempDir dir_;
  std::string program_directory_;
  std::string settings_path_;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_PROGRAM_FIXTURE_H_
