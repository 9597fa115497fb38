/*
 * Tests the text helpers that split, extend and tidy file paths. Several of them trim blanks
 * first, and FileNamePart also splits on "\" so paths stored by another system still split.
 * NormalPath is held to the standard library's lexical normal form on every case.
 */
#include "core/base/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

using testing::TempDir;

// One input path and the text the helper under test must return.
struct PathCase {
  const char* text;
  const char* expected;
};

// Returns everything before the last "/", with a trailing "/" dropped. A bare name and a file
// directly under the root both give empty text.
TEST(PathPartsTest, DirectoryPart) {
  const PathCase cases[] = {
      {"/home/shop/store.qwl", "/home/shop"},
      {"  /home/shop/store.qwl  ", "/home/shop"},
      {"store.qwl", ""},
      {"/home/shop/", "/home/shop"},
      {"/store.qwl", ""},
      {"", ""},
  };
  // Quotes around the input make leading and trailing blanks visible in a failure.
  for (const auto& c : cases) EXPECT_EQ(DirectoryPart(c.text), c.expected) << "\"" << c.text << "\"";
}

// Returns what follows the last "/" or "\"; a path that ends in a separator gives empty text.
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

// Returns the text after the last dot anywhere in the trimmed path, not only in the file name, so
// "/home/shop.d/store" gives "d/store". A name ending in a dot gives empty text.
TEST(PathPartsTest, FileExtension) {
  const PathCase cases[] = {
      {"archive.tar.gz", "gz"},      {"README", ""}, {"/home/shop.d/store", "d/store"}, {"store.QWL ", "QWL"},
      {"/home/x/.hidden", "hidden"}, {"ends.", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExtension(c.text), c.expected) << "\"" << c.text << "\"";
}

// A separator is added only when the trimmed text does not already end in one. Text that already
// ends in one comes back untouched, blanks included. The backslash form looks only for "\", so
// "a/" still gains one.
TEST(PathPartsTest, TrailingSeparators) {
  const PathCase slash[] = {
      {"", ""}, {"   ", ""}, {"shop", "shop/"}, {" shop ", "shop/"}, {" shop/ ", " shop/ "}, {"/", "/"},
  };
  // Blank-only text gives empty text rather than a lone separator.
  for (const auto& c : slash) EXPECT_EQ(WithTrailingSlash(c.text), c.expected) << "\"" << c.text << "\"";
  const PathCase backslash[] = {
      {"", ""}, {" \t ", ""}, {"www\\shop", "www\\shop\\"}, {" www\\ ", " www\\ "}, {"a/", "a/\\"},
  };
  for (const auto& c : backslash) EXPECT_EQ(WithTrailingBackslash(c.text), c.expected) << "\"" << c.text << "\"";
}

// Any ".." that climbs above the root is dropped, as in "/.." giving "/". One that climbs above a
// relative start is kept, as in "shop/../.." giving "..".
TEST(PathPartsTest, NormalPath) {
  const PathCase cases[] = {
      {"/home/shop/templates/_default/", "/home/shop/templates/_default/"},
      {"/home/shop/templates/../templates/_default/", "/home/shop/templates/_default/"},
      {"/home/shop/templates/_default/../../", "/home/shop/"},
      {"/home//shop/./templates///", "/home/shop/templates/"},
      {"/home/shop/..", "/home/"},
      {"/home/shop/.", "/home/shop/"},
      {"/../..//etc", "/etc"},
      {"/..", "/"},
      {"/", "/"},
      {"///a/", "/a/"},
      {"//a/../b", "/b"},
      {"/.//..", "/"},
      {"a/../../b/..", ".."},
      {"../.", ".."},
      {"shop/../..", ".."},
      {"../../shop/", "../../shop/"},
      {"shop/../../", ".."},
      {"shop/..", "."},
      {"./", "."},
      {"store.qwl", "store.qwl"},
      {"", ""},
  };
  // Each case is checked twice: against the expected text and against std::filesystem's
  // lexically_normal.
  for (const PathCase& c : cases) {
    EXPECT_EQ(NormalPath(c.text), c.expected) << c.text;
    // The same as the standard library's lexical normal form.
    EXPECT_EQ(NormalPath(c.text), std::filesystem::path(c.text).lexically_normal().string()) << c.text;
  }
}

TEST(PathPartsTest, HasNoPathSeparator) {
  EXPECT_TRUE(HasNoPathSeparator(""));
  EXPECT_TRUE(HasNoPathSeparator("index.htm"));
  EXPECT_FALSE(HasNoPathSeparator("a/b"));
  EXPECT_FALSE(HasNoPathSeparator("a\\b"));
}

// Returns the dot and what follows it in the trimmed file name only. Empty or blank input falls
// back to ".htm", and a name without a dot gives ".".
TEST(PathPartsTest, StorefrontPageExtension) {
  const struct {
    const char* html_file;
    const char* extension;
  } cases[] = {
      {"/srv/site/index.htm", ".htm"},
      {"  /srv/site/shop.HTML  ", ".HTML"},
      {"", ".htm"},
      {"   ", ".htm"},
      // Only the file name counts: a dot in a directory name is no extension.
      {"/srv/my.site/index", "."},
      {"/srv/site/index.", "."},
      {"C:\\site\\store.shtml", ".shtml"},
      {"index.tar.gz", ".gz"},
  };
  for (const auto& c : cases) EXPECT_EQ(StorefrontPageExtension(c.html_file), c.extension) << c.html_file;
}

}  // namespace
}  // namespace wareloom
