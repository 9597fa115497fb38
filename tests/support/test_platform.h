// A Platform for tests: the real POSIX file system and process launcher, and fakes for the rest so
// that no test reaches the user's keyring, scanners, GnuPG keyring or desktop
// by accident. A test that wants another seam swaps it with a setter; the
// Platform value handed out sees the swap, also after it was handed out.
#ifndef WARELOOM_TESTS_SUPPORT_TEST_PLATFORM_H_
#define WARELOOM_TESTS_SUPPORT_TEST_PLATFORM_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/platform/platform.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/mock_clock.h"

namespace wareloom::testing {

// A machine without scanners.
class NoScanner : public Scanner {
 public:
  ScannerDeviceList ListDevices() override { return {ScanStatus::kGood, {}}; }
  ScanResult Scan(const ScanRequest&, const ScanProgress&) override { return {ScanStatus::kNoDevice, {}}; }
};

// A machine without OpenPGP.
class NoOpenPgp : public OpenPgp {
 public:
  std::variant<std::string, OpenPgpFailure> Decrypt(std::string_view) override {
    return OpenPgpFailure{"OpenPGP is not available"};
  }
  std::variant<PublicKeySummary, OpenPgpFailure> ReadPublicKey(std::string_view) override {
    return OpenPgpFailure{"OpenPGP is not available"};
  }
};

// Counts up from 0, wrapping at the bound: the same numbers every run.
class CountingRandomSource : public RandomSource {
 public:
  std::uint32_t Below(std::uint32_t bound) override { return next_++ % bound; }

 private:
  std::uint32_t next_ = 0;
};

// A desktop that opens nothing: every request fails at once.
class NoDesktop : public Desktop {
 public:
  std::optional<int> Open(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<int> Outcome(int) override { return 1; }
};

class TestPlatform {
 public:
  TestPlatform() = default;
  // With the test's own clock.
  explicit TestPlatform(Clock& clock) { platform_.clock = &clock; }
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  const Platform& platform() const { return platform_; }

  void set_files(FileSystem& files) { platform_.files = &files; }
  // Back to the real file system it started with.
  void reset_files() { platform_.files = &files_; }
  void set_secrets(SecretStore& secrets) { platform_.secrets = &secrets; }
  void set_scanner(Scanner& scanner) { platform_.scanner = &scanner; }
  void set_openpgp(OpenPgp& openpgp) { platform_.openpgp = &openpgp; }
  void set_random(RandomSource& random) { platform_.random = &random; }
  void set_clock(Clock& clock) { platform_.clock = &clock; }
  void set_desktop(Desktop& desktop) { platform_.desktop = &desktop; }
  void set_launcher(ProcessLauncher& launcher) { platform_.launcher = &launcher; }

  // The fakes it starts with.
  MemorySecretStore& secrets() { return secrets_; }
  MockClock& clock() { return clock_; }

 private:
  PosixFileSystem files_;
  MemorySecretStore secrets_;
  NoScanner scanner_;
  NoOpenPgp openpgp_;
  CountingRandomSource random_;
  MockClock clock_;
  NoDesktop desktop_;
  PosixProcessLauncher launcher_;
  Platform platform_{&files_, &secrets_, &scanner_, &openpgp_, &random_, &clock_, &desktop_, &launcher_};
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_TEST_PLATFORM_H_
