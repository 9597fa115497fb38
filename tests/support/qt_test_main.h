// The main function of a QtTest executable: the program's directories in a
// fresh temporary directory, Qt's offscreen platform, then the test object.
#ifndef WARELOOM_TESTS_SUPPORT_QT_TEST_MAIN_H_
#define WARELOOM_TESTS_SUPPORT_QT_TEST_MAIN_H_

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace wareloom::testing {

// `App` is the application class: the windowed program's own where a test
// relies on what it adds.
template <typename Test, typename App = QApplication>
int RunQtTest(int argc, char** argv) {
  const TempDir home;
  ::setenv("WARELOOM_HOME", (home.path() + "program").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path() + "config").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  App app(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_QT_TEST_MAIN_H_
