#include "tests/support/sane_test_backend.h"

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace wareloom::testing {

namespace {

// The one configuration directory of the process, removed when it ends.
const TempDir& ConfigDir() {
  static const TempDir dir;
  return dir;
}

}  // namespace

SaneTestBackend::SaneTestBackend(const std::string& options) {
  const TempDir& dir = ConfigDir();
  dir.Write("dll.conf", "test\n");
  dir.Write("test.conf",
            "number_of_devices 2\n"
            "mode Gray\n"
            "depth 8\n"
            "resolution 254\n"
            "tl_x 0.0\n"
            "tl_y 0.0\n"
            "br_x 2.0\n"
            "br_y 1.0\n"
            "test-picture \"Solid white\"\n" +
                options);
  setenv("SANE_CONFIG_DIR", dir.path().c_str(), 1);
}

SaneTestBackend::~SaneTestBackend() {
  // No backend at all until the next object: a scan outside one finds no device.
  ConfigDir().Write("dll.conf", "");
}

}  // namespace wareloom::testing
