#include "core/platform/secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "core/platform/files.h"
#include "tests/support/disk.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

using testing::TempDir;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

unsigned Mode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Someone's netrc with entries of other programs, a comment, a quoted
// password, a macro definition and a default entry, which readers want last.
const std::string kOthers =
    "# mine\n"
    "machine mirror.example login anonymous password guest\n"
    "machine ftp.shop.example\n"
    "  login other\n"
    "  password \"two words\"\n"
    "macdef init\n"
    "binary\n"
    "\n"
    "default login anonymous password me@example\n";

TEST(NetrcStoreTest, KeepsOnePasswordPerServerAndLoginAndLeavesTheRestAlone) {
  PosixFileSystem disk;
  TempDir home;
  const std::string path = home / ".netrc";
  NetrcStore netrc(disk, path);

  // No file yet: nothing to find or erase; the first password makes it private.
  EXPECT_EQ(netrc.Lookup("ftp.shop.example", "merchant"), std::nullopt);
  EXPECT_TRUE(netrc.Erase("ftp.shop.example", "merchant"));
  EXPECT_FALSE(Disk().IsRegularFile(path));
  ASSERT_TRUE(netrc.Store("ftp.shop.example", "merchant", "s3cret"));
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(Disk().ReadFile(path), "machine ftp.shop.example login merchant password s3cret\n");

  // Someone else's file, readable by all: made private before the password goes in.
  ASSERT_TRUE(Disk().WriteFileAtomically(path, kOthers));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(netrc.Store("FTP.shop.example", "merchant", "s3cret"));
  EXPECT_EQ(Mode(path), 0600u);
  const std::string with_mine = kOthers.substr(0, kOthers.find("default")) +
                                "machine FTP.shop.example login merchant password s3cret\n" + "default" +
                                kOthers.substr(kOthers.find("default") + 7);
  EXPECT_EQ(Disk().ReadFile(path), with_mine);
  EXPECT_EQ(netrc.Lookup("ftp.shop.example", "merchant"), "s3cret");
  EXPECT_EQ(netrc.Lookup("ftp.shop.example", "other"), "two words");
  EXPECT_EQ(netrc.Lookup("ftp.shop.example", "nobody"), std::nullopt);  // not the default entry's
  EXPECT_EQ(netrc.Lookup("init", "merchant"), std::nullopt);

  // A new password replaces the old one in its place.
  ASSERT_TRUE(netrc.Store("ftp.shop.example", "merchant", "n3w"));
  std::string updated = with_mine;
  updated.replace(updated.find("s3cret"), 6, "n3w");
  EXPECT_EQ(Disk().ReadFile(path), updated);

  // Erasing takes out that entry's line and nothing else.
  ASSERT_TRUE(netrc.Erase("ftp.shop.example", "merchant"));
  EXPECT_EQ(Disk().ReadFile(path), kOthers);
  EXPECT_EQ(netrc.Lookup("ftp.shop.example", "other"), "two words");
  EXPECT_EQ(Mode(path), 0600u);
}

TEST(NetrcStoreTest, EntriesWrittenByHandAreUpdatedWhereTheyStand) {
  PosixFileSystem disk;
  TempDir home;
  const std::string path = home / ".netrc";
  NetrcStore netrc(disk, path);
  const struct {
    std::string before, after;  // after storing "n3w" for merchant on shop.example
  } cases[] = {
      {"machine shop.example login merchant password old account x machine b login c password d",
       "machine shop.example login merchant password n3w account x machine b login c password d"},
      {"machine shop.example login merchant\n", "machine shop.example login merchant password n3w\n"},
      {"machine a login b password c",
       "machine a login b password c\nmachine shop.example login merchant password n3w\n"},
      // A macro at the end of the file still needs its blank line.
      {"macdef init\nbinary\n", "macdef init\nbinary\n\nmachine shop.example login merchant password n3w\n"},
      // "machine" as a password is a password.
      {"machine a login b password machine\n",
       "machine a login b password machine\nmachine shop.example login merchant password n3w\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    ASSERT_TRUE(Disk().WriteFileAtomically(path, c.before));
    ASSERT_TRUE(netrc.Store("shop.example", "merchant", "n3w"));
    EXPECT_EQ(Disk().ReadFile(path), c.after);
    EXPECT_EQ(netrc.Lookup("shop.example", "merchant"), "n3w");
  }
}

TEST(NetrcStoreTest, RefusesWhatItCannotWriteSafely) {
  PosixFileSystem disk;
  TempDir home;
  const std::string path = home / ".netrc";
  NetrcStore netrc(disk, path);
  ASSERT_TRUE(Disk().WriteFileAtomically(path, kOthers));
  // Netrc readers do not agree on quotes and escapes: such passwords stay out.
  for (const char* password : {"two words", "tab\there", "quo\"te", "back\\slash", "new\nline", ""}) {
    EXPECT_FALSE(netrc.Store("ftp.shop.example", "merchant", password)) << password;
  }
  EXPECT_FALSE(netrc.Store("ftp.shop.example", "", "s3cret"));
  EXPECT_FALSE(netrc.Store("", "merchant", "s3cret"));
  EXPECT_EQ(Disk().ReadFile(path), kOthers);

  // A failed write leaves the old file whole.
  for (const bool erase : {false, true}) {
    testing::FailingFileSystem full_disk(testing::FailingFileSystem::Operation::kWrite, 1, ENOSPC, ".netrc");
    NetrcStore failing(full_disk, path);
    EXPECT_FALSE(erase ? failing.Erase("mirror.example", "anonymous")
                       : failing.Store("ftp.shop.example", "merchant", "s3cret"));
  }
  EXPECT_EQ(Disk().ReadFile(path), kOthers);

  // No directory to put it in.
  EXPECT_FALSE(NetrcStore(disk, home / "missing/.netrc").Store("ftp.shop.example", "merchant", "s3cret"));
}

TEST(NetrcStoreTest, TheUsersFileIsInTheHomeDirectory) {
  PosixFileSystem disk;
  TempDir home;
  ScopedEnv env("HOME", home.path());
  ASSERT_TRUE(NetrcStore(disk).Store("ftp.shop.example", "merchant", "s3cret"));
  EXPECT_EQ(NetrcStore(disk, home / ".netrc").Lookup("ftp.shop.example", "merchant"), "s3cret");

  // Linked from elsewhere: the file it points to is changed, the link stays.
  TempDir elsewhere;
  ASSERT_TRUE(Disk().RenameFile(home / ".netrc", elsewhere / "netrc"));
  ASSERT_EQ(::symlink((elsewhere / "netrc").c_str(), (home / ".netrc").c_str()), 0);
  ASSERT_TRUE(NetrcStore(disk).Store("ftp.shop.example", "merchant", "n3w"));
  EXPECT_EQ(Disk().ReadFile(elsewhere / "netrc"), "machine ftp.shop.example login merchant password n3w\n");
  struct stat link {};
  ASSERT_EQ(::lstat((home / ".netrc").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
}

// Without a session bus, or with one that is not there, the keyring fails at
// once and the combined store writes the netrc file.
TEST(FallbackSecretStoreTest, UsesTheNetrcFileWhenNoKeyringAnswers) {
  PosixFileSystem disk;
  TempDir home;
  const struct {
    const char* name;
    std::optional<std::string> bus_address, runtime_directory;
  } cases[] = {
      {"no bus at all", std::nullopt, home.path()},
      {"a bus address nobody listens on", "unix:path=" + home.path() + "no-bus", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", c.bus_address);
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime_directory);
    LibsecretStore keyring;
    NetrcStore netrc(disk, home / ".netrc");
    FallbackSecretStore store(keyring, netrc);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(keyring.Store("ftp.shop.example", "merchant", "s3cret"));
    EXPECT_EQ(keyring.Lookup("ftp.shop.example", "merchant"), std::nullopt);
    EXPECT_FALSE(keyring.Erase("ftp.shop.example", "merchant"));
    ASSERT_TRUE(store.Store("ftp.shop.example", "merchant", "s3cret"));
    EXPECT_EQ(store.Lookup("ftp.shop.example", "merchant"), "s3cret");
    EXPECT_EQ(netrc.Lookup("ftp.shop.example", "merchant"), "s3cret");
    EXPECT_TRUE(store.Erase("ftp.shop.example", "merchant"));
    EXPECT_EQ(store.Lookup("ftp.shop.example", "merchant"), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(FallbackSecretStoreTest, AKeyringThatAnswersKeepsThePasswordOutOfTheFile) {
  PosixFileSystem disk;
  TempDir home;
  testing::MemorySecretStore keyring;
  NetrcStore netrc(disk, home / ".netrc");
  FallbackSecretStore store(keyring, netrc);
  // A copy left in the file from a time without keyring goes when the keyring takes it.
  ASSERT_TRUE(netrc.Store("ftp.shop.example", "merchant", "old"));
  ASSERT_TRUE(netrc.Store("mirror.example", "anonymous", "guest"));
  ASSERT_TRUE(store.Store("ftp.shop.example", "merchant", "s3cret"));
  EXPECT_EQ(keyring.Lookup("ftp.shop.example", "merchant"), "s3cret");
  EXPECT_EQ(Disk().ReadFile(home / ".netrc"), "machine mirror.example login anonymous password guest\n");
  EXPECT_EQ(store.Lookup("ftp.shop.example", "merchant"), "s3cret");

  // The keyring comes first for lookups; the file answers for the rest.
  EXPECT_EQ(store.Lookup("mirror.example", "anonymous"), "guest");
  ASSERT_TRUE(netrc.Store("ftp.shop.example", "merchant", "stale"));
  EXPECT_EQ(store.Lookup("ftp.shop.example", "merchant"), "s3cret");
  EXPECT_TRUE(store.Erase("ftp.shop.example", "merchant"));
  EXPECT_EQ(store.Lookup("ftp.shop.example", "merchant"), std::nullopt);

  // A keyring that refuses: the file takes it.
  keyring.accepts = false;
  ASSERT_TRUE(store.Store("ftp.shop.example", "merchant", "s3cret"));
  EXPECT_EQ(netrc.Lookup("ftp.shop.example", "merchant"), "s3cret");
}

}  // namespace
}  // namespace wareloom
