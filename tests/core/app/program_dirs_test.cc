/*
 * Tests how the program finds its directories: the program directory and settings file from
 * environment variables with HOME fallbacks, and the resource directory found from /proc/self/exe.
 * Also tests PrepareProgramDirectory, which copies shipped resources into a program directory,
 * keeping the user's template files and replacing help. ScopedEnv changes one variable per block
 * and restores it, so cases don't leak into each other or into later tests.
 */
#include "core/app/program_dirs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/platform/files.h"
#include "tests/support/disk.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

using testing::TempDir;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is saved before the change; a null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // Restores the saved value, or unsets the variable if it had none.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramDirsTest, EnvironmentChoosesTheDirectories) {
  {
    ScopedEnv home("WARELOOM_HOME", "/srv/wareloom");
    // WARELOOM_HOME is used as given, with a trailing slash added.
    EXPECT_EQ(ProgramDirectory(), "/srv/wareloom/");
  }
  {
    ScopedEnv home("WARELOOM_HOME", nullptr);
    ScopedEnv user("HOME", "/home/merchant");
    EXPECT_EQ(ProgramDirectory(), "/home/merchant/.local/share/wareloom/");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg/");
    EXPECT_EQ(SettingsFilePath(), "/cfg/wareloom/wareloom.ini");
  }
  {
    // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to HOME/.config.
    ScopedEnv config("XDG_CONFIG_HOME", "");
    ScopedEnv user("HOME", "/home/merchant");
    EXPECT_EQ(SettingsFilePath(), "/home/merchant/.config/wareloom/wareloom.ini");
  }
}

// Resources are share/wareloom/ beside the binary's directory: /opt/wareloom/bin/wareloom gives
// /opt/wareloom/share/wareloom/. A binary at the root gives /share/wareloom/ as well, and no link
// gives an empty string.
TEST(ProgramDirsTest, ResourcesAreBesideTheBinarysDirectory) {
  const struct {
    const char* binary;  // what /proc/self/exe leads to; null for no link
    const char* resources;
  } cases[] = {
      {"/opt/wareloom/bin/wareloom", "/opt/wareloom/share/wareloom/"},
      {"/home/me/src/wareloom/build/bin/wareloom", "/home/me/src/wareloom/build/share/wareloom/"},
      {"/bin/wareloom", "/share/wareloom/"},
      {"/wareloom", "/share/wareloom/"},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.binary ? c.binary : "no link");
    // A fresh in-memory file system per case, so the link made here is the only one
    // ResourceDirectory can follow.
    testing::MemoryFileSystem files;
    ASSERT_TRUE(files.MakeDirectories("/proc/self"));
    if (c.binary) {
      ASSERT_TRUE(files.MakeSymbolicLink(c.binary, "/proc/self/exe"));
    }
    EXPECT_EQ(ResourceDirectory(files), c.resources);
  }
  // The tests' own binary is in the build tree's bin/.
  PosixFileSystem posix;
  EXPECT_TRUE(ResourceDirectory(posix).ends_with("/share/wareloom/"));
}

TEST(ProgramDirsTest, TheTestsNeverSeeTheRealDirectories) {
  // Both variables are expected to be set for the test run, so no test touches the user's real
  // directories.
  EXPECT_NE(std::getenv("WARELOOM_HOME"), nullptr);
  EXPECT_NE(std::getenv("XDG_CONFIG_HOME"), nullptr);
}

TEST(ProgramDirsTest, PreparingFillsOnlyWhatIsMissing) {
  const TempDir resources;
  const TempDir home;
  resources.Write("templates/_default/template.ini", "shipped");
  resources.Write("help/index.html", "help");
  home.Write("templates/_default/template.ini", "saved by the user");
  home.Write("help/index.html", "an older version's help");
  const std::string program = home / "program/";
  // The existing template file is kept while help is replaced with the shipped copy.
  ASSERT_TRUE(PrepareProgramDirectory(Disk(), home.path(), resources.path()));
  EXPECT_EQ(Disk().ReadFile(home / "templates/_default/template.ini"), "saved by the user");
  EXPECT_EQ(Disk().ReadFile(home / "help/index.html"), "help");

  // A program directory that doesn't exist yet is created and filled from the resources.
  ASSERT_TRUE(PrepareProgramDirectory(Disk(), program, resources.path()));
  EXPECT_EQ(Disk().ReadFile(program + "templates/_default/template.ini"), "shipped");
  // A missing resources directory makes preparing fail.
  EXPECT_FALSE(PrepareProgramDirectory(Disk(), home / "other/", home / "no-resources/"));
}

}  // namespace
}  // namespace wareloom
