// The tests' main: the program directory, the settings file, ~/.netrc and the
// desktop's keyring are never the real ones, whatever a test does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const wareloom::testing::TempDir home;
  const std::string program = home.path() + "program";
  const std::string config = home.path() + "config";
  ::setenv("WARELOOM_HOME", program.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("HOME", home.path().c_str(), 1);
  // A session bus that is not there: the keyring fails at once and passwords
  // go to the netrc file in the temporary home.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.path() + "no-session-bus").c_str(), 1);
  return RUN_ALL_TESTS();
}
