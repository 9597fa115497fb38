/*
 * Tests the path helpers. Most are pure string functions: they split a path into directory, file
 * name and extension, add a trailing separator, or detect separators. PathExists is the exception:
 * it inspects a real temporary directory and can create missing directories. Each string check
 * runs a table of input and expected pairs, and quotes its input on failure so surrounding blanks
 * stay visible.
 */
#include "core/shell/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

using testing::TempDir;

struct PathCase {
  const char* text;
  const char* expected;
};

// Blanks around the path are trimmed and a trailing slash is dropped. A file at the root gives an
// empty directory, not '/'.
TEST(PathPartsTest, DirectoryPart) {
  const PathCase cases[] = {
      {"/home/shop/store.qwl", "/home/shop"},
      {"  /home/shop/store.qwl  ", "/home/shop"},
      {"store.qwl", ""},
      {"/home/shop/", "/home/shop"},
      {"/store.qwl", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryPart(c.text), c.expected) << "\"" << c.text << "\"";
}

// Slash and backslash both count as separators, so a name stored with backslashes splits the same
// way.
TEST(PathPartsTest, FileNamePart) {
  const PathCase cases[] = {
      {"/home/shop/store.qwl", "store.qwl"},
      {"store.qwl ", "store.qwl"},
      {"  store.qwl", "store.qwl"},
      {"/home/shop/", ""},
      {"C:\\Shop\\Themes\\bg.gif", "bg.gif"},  // stored by another system
      {"C:\\Shop\\", ""},
      {"a\\b/c.gif", "c.gif"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNamePart(c.text), c.expected) << "\"" << c.text << "\"";
}

// The extension is whatever follows the last dot anywhere in the path, so '/home/shop.d/store'
// gives 'd/store'. A trailing blank is trimmed.
TEST(PathPartsTest, FileExtension) {
  const PathCase cases[] = {
      {"archive.tar.gz", "gz"},      {"README", ""}, {"/home/shop.d/store", "d/store"}, {"store.QWL ", "QWL"},
      {"/home/x/.hidden", "hidden"}, {"ends.", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExtension(c.text), c.expected) << "\"" << c.text << "\"";
}

// A separator is added only to text that is non-empty after trimming, and it is added to the
// trimmed text. Text already ending in the separator is returned as given, blanks and all. 'a/'
// still gains a backslash, because only the requested separator counts.
TEST(PathPartsTest, TrailingSeparators) {
  const PathCase slash[] = {
      {"", ""}, {"   ", ""}, {"shop", "shop/"}, {" shop ", "shop/"}, {" shop/ ", " shop/ "}, {"/", "/"},
  };
  for (const auto& c : slash) EXPECT_EQ(WithTrailingSlash(c.text), c.expected) << "\"" << c.text << "\"";
  const PathCase backslash[] = {
      {"", ""}, {" \t ", ""}, {"www\\shop", "www\\shop\\"}, {" www\\ ", " www\\ "}, {"a/", "a/\\"},
  };
  for (const auto& c : backslash) EXPECT_EQ(WithTrailingBackslash(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(PathPartsTest, HasNoPathSeparator) {
  EXPECT_TRUE(HasNoPathSeparator(""));
  EXPECT_TRUE(HasNoPathSeparator("index.htm"));
  EXPECT_FALSE(HasNoPathSeparator("a/b"));
  EXPECT_FALSE(HasNoPathSeparator("a\\b"));
}

// With the create flag false, nothing is made. The closing check confirms that asking about
// missing/ did not create it.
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

// With the create flag true, every missing parent is made but the file itself is not, so the call
// still answers false. A path ending in '/' is made and then reported as present.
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
