#include "tests/support/sane_test_backend.h"

#include <dlfcn.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace wareloom::testing {

namespace {

// The one configuration directory of the process, removed when it ends.
const TempDir& ConfigDir() {
  static const TempDir dir;
  return dir;
}

// SANE unloads a backend at sane_exit. The test backend is kept loaded for the
// life of the process, so that the leak checker can name the buffers it never
// frees (and the suppressions can leave them out) instead of reporting them
// from an unknown module.
void KeepTestBackendLoaded() {
  static const bool kept = [] {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1",
                             "/usr/lib/aarch64-linux-gnu/sane/libsane-test.so.1", "/usr/lib/sane/libsane-test.so.1"}) {
      if (dlopen(path, RTLD_NOW | RTLD_NODELETE) != nullptr) return true;
    }
    return false;
  }();
  (void)kept;
}

}  // namespace

SaneTestBackend::SaneTestBackend(const std::string& options) {
  KeepTestBackendLoaded();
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
