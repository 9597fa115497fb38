// Everything the program reaches outside itself, in one value: built once in
// main() from the real adapters and handed down to whatever needs a seam, so
// that a test can give a run an in-memory file system, a keyring of its own or
// a scanner that fails, without anything installed process-wide.
#ifndef WARELOOM_CORE_PLATFORM_PLATFORM_H_
#define WARELOOM_CORE_PLATFORM_PLATFORM_H_

#include "core/platform/clock.h"
#include "core/platform/desktop.h"
#include "core/platform/files.h"
#include "core/platform/openpgp.h"
#include "core/platform/process.h"
#include "core/platform/random.h"
#include "core/platform/scanner.h"
#include "core/platform/secrets.h"

namespace wareloom {

// The seams, none owned: whoever builds the value keeps them alive for as long
// as it is used. Pointers rather than references so that a test can swap one
// seam of a value already handed out.
struct Platform {
  FileSystem* files = nullptr;
  SecretStore* secrets = nullptr;
  Scanner* scanner = nullptr;
  OpenPgp* openpgp = nullptr;
  RandomSource* random = nullptr;
  Clock* clock = nullptr;
  Desktop* desktop = nullptr;
  ProcessLauncher* launcher = nullptr;
};

// The real adapters, owned together; main() makes one and passes platform().
class SystemPlatform {
 public:
  SystemPlatform();
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;

  const Platform& platform() const { return platform_; }

 private:
  PosixFileSystem files_;
  LibsecretStore keyring_;
  NetrcStore netrc_{files_};
  FallbackSecretStore secrets_{keyring_, netrc_};
  SaneScanner scanner_;
  GpgmeOpenPgp openpgp_;
  SystemRandomSource random_;
  SystemClock clock_;
  XdgDesktop desktop_;
  PosixProcessLauncher launcher_;
  Platform platform_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_PLATFORM_H_
