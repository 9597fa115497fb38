#include "core/platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

using testing::TempDir;

TEST(FilesTest, AtomicWriteReplacesWholeAndKeepsMode) {
  const TempDir dir;
  const std::string path = dir.Write("page.htm", "old content that is longer");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // No temporary file is left behind.
  EXPECT_EQ(ListFiles(dir.path()), std::vector<std::string>{"page.htm"});
}

TEST(FilesTest, FailuresCarryTheSystemsCauseAndThePath) {
  const TempDir dir;
  const std::string page = dir / "missing/page.htm";
  const std::string log = dir / "missing/log.log";
  struct Case {
    const char* name;
    Status status;
    std::string path;
    StatusCode code;
    int error;
  };
  const Case cases[] = {
      {"write into a missing directory", WriteFileAtomically(page, "x"), page, StatusCode::kNotFound, ENOENT},
      {"append into a missing directory", AppendToFile(log, "x"), log, StatusCode::kNotFound, ENOENT},
      {"read a missing file", ReadFile(page).status(), page, StatusCode::kNotFound, ENOENT},
      {"read a directory", ReadFile(dir.path()).status(), dir.path(), StatusCode::kInvalid, EISDIR},
      {"list a missing directory", ListFiles(dir / "missing").status(), dir / "missing", StatusCode::kNotFound, ENOENT},
      {"length of a missing file", FileLength(page).status(), page, StatusCode::kNotFound, ENOENT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status.code(), c.code) << c.name;
    EXPECT_EQ(c.status.system_code(), c.error) << c.name;
    EXPECT_EQ(c.status.context(), c.path) << c.name;
  }
  // A failed write leaves nothing behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(FilesTest, CopyMissingFilesNeverReplaces) {
  const TempDir from;
  const TempDir to;
  from.Write("templates/_default/index.dat", "shipped");
  from.Write("templates/_default/template.ini", "shipped");
  from.Write("cgi/wareloom.cgi", "shipped");
  to.Write("templates/_default/template.ini", "changed by the user");
  ASSERT_TRUE(CopyMissingFiles(from.path(), to.path()));
  EXPECT_EQ(ReadFile(to / "templates/_default/index.dat"), "shipped");
  EXPECT_EQ(ReadFile(to / "templates/_default/template.ini"), "changed by the user");
  EXPECT_EQ(ReadFile(to / "cgi/wareloom.cgi"), "shipped");
  EXPECT_FALSE(CopyMissingFiles(from / "nothing-here", to.path()));
}

TEST(PathExistsTest, WithoutCreating) {
  const TempDir dir;
  dir.Write("shop/store.qwl", "x");
  const struct {
    std::string path;
    bool expected;
  } cases[] = {
      {dir / "shop/store.qwl", true},
      {"  " + (dir / "shop/store.qwl") + " ", true},
      {dir / "shop", false},  // a directory counts only with its final "/"
      {dir / "shop/", true},
      {dir / "shop/missing.qwl", false},
      {dir / "missing/", false},
      {dir / "shop/store.qwl/", false},  // a file is no directory
      {"", false},
      {"   ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathExists(false, c.path), c.expected) << "\"" << c.path << "\"";
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(PathExistsTest, CreatingMakesEveryMissingDirectory) {
  const TempDir dir;
  EXPECT_FALSE(PathExists(true, dir / "one/two/page.htm"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "one/two"));
  EXPECT_FALSE(std::filesystem::exists(dir / "one/two/page.htm"));

  EXPECT_TRUE(PathExists(true, dir / "catlogs/"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "catlogs"));

  // A directory that cannot be made (a file stands in its way) gives false.
  dir.Write("blocker", "x");
  EXPECT_FALSE(PathExists(true, dir / "blocker/sub/file.txt"));
}

}  // namespace
}  // namespace wareloom
