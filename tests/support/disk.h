// The real file system, for tests that only lay out files on the disk and
// look at them afterwards. Code under test is handed its file system like the
// program hands it one; this is only the test's own hands.
#ifndef WARELOOM_TESTS_SUPPORT_DISK_H_
#define WARELOOM_TESTS_SUPPORT_DISK_H_

#include "core/platform/files.h"

namespace wareloom {

inline PosixFileSystem& Disk() {
  static PosixFileSystem disk;
  return disk;
}

}  // namespace wareloom

#endif  // WARELOOM_TESTS_SUPPORT_DISK_H_
