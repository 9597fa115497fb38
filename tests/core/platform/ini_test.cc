/*
 * Tests IniFile, which parses profile text into sections and keys and answers lookups; Set edits
 * the text so that Text keeps every line it did not change. Lookups ignore case in section and key
 * names, and a repeated section or key keeps its first occurrence. Load and Save go through a
 * FileSystem, here the real disk under a temporary directory.
 */
#include "core/platform/ini.h"

#include <gtest/gtest.h>

#include "core/platform/files.h"
#include "tests/support/disk.h"
#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

using testing::TempDir;

TEST(IniFileTest, ReadsLikeOtherTools) {
  const IniFile file = IniFile::Parse(
      "; a comment\r\n"
      "[Server Configuration]\r\n"
      "Server URL To Catalog CGI = http://shop.example/cgi-bin/ \r\n"
      "quoted=\"  spaced  \"\r\n"
      "single='x'\r\n"
      "half=\"x\r\n"
      "empty=\r\n"
      "no equals sign here\r\n"
      "dup=first\r\n"
      "DUP=second\r\n"
      "[server configuration]\r\n"
      "other=ignored, the first section counts\r\n"
      "[Next]\r\n"
      "key=next");
  // Values are trimmed of spaces unless wrapped in matching quotes, which are dropped; an
  // unmatched quote stays in the value, and a line without '=' is skipped.
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
  } cases[] = {
      {"Server Configuration", "Server URL To Catalog CGI", "http://shop.example/cgi-bin/"},
      {"SERVER CONFIGURATION", "server url to catalog cgi", "http://shop.example/cgi-bin/"},
      {"Server Configuration", "quoted", "  spaced  "},
      {"Server Configuration", "single", "x"},
      {"Server Configuration", "half", "\"x"},
      {"Server Configuration", "empty", ""},
      {"Server Configuration", "dup", "first"},
      {"Server Configuration", "other", std::nullopt},
      {"Server Configuration", "missing", std::nullopt},
      {"Next", "key", "next"},
      {"Missing", "key", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(file.Get(c.section, c.key), c.expected) << c.section << " / " << c.key;
  // Keys reads only the first matching section, listing every key line in order with its own
  // spelling, duplicates included, though Get answers only the first.
  EXPECT_EQ(file.Keys("server configuration"),
            (std::vector<std::string>{"Server URL To Catalog CGI", "quoted", "single", "half", "empty", "dup", "DUP"}));
}

// Paths past 255 characters are legal here: a cut value would point elsewhere.
TEST(IniFileTest, LongValuesAreReadWhole) {
  const std::string ascii(300, 'a');
  std::string umlauts;
  // Each ü is two bytes in UTF-8, so this value is 600 bytes long.
  for (int i = 0; i < 300; ++i) umlauts += "ü";
  const IniFile file = IniFile::Parse("[s]\nascii=" + ascii + "\nutf8=" + umlauts);
  EXPECT_EQ(file.Get("s", "ascii"), ascii);
  EXPECT_EQ(file.Get("s", "utf8"), umlauts);
}

TEST(IniFileTest, WritingKeepsEveryOtherLine) {
  const std::string original =
      "; kept\r\n"
      "[General Info]\r\n"
      "OrderBy=1\r\n"
      "Something Else=kept as is\r\n"
      "\r\n"
      "[Other Tool]\r\n"
      "OrderBy=untouched";
  IniFile file = IniFile::Parse(original);
  file.Set("general info", "ORDERBY", "3");         // replaced in place
  file.Set("General Info", "New Key", "added");     // after the section's last non-blank line
  file.Set("Brand New", "k", "v");                  // a new section at the end
  file.Set("Other Tool", "line\nbreak", "a\r\nb");  // breaks cannot enter a profile line
  // A replaced key takes the caller's spelling, the added key lands before the blank line, and
  // every break in a key or value becomes a space, so a CRLF gives two.
  EXPECT_EQ(file.Text(),
            "; kept\r\n"
            "[General Info]\r\n"
            "ORDERBY=3\r\n"
            "Something Else=kept as is\r\n"
            "New Key=added\r\n"
            "\r\n"
            "[Other Tool]\r\n"
            "OrderBy=untouched\r\n"
            "line break=a  b\r\n"
            "[Brand New]\r\n"
            "k=v\r\n");
  EXPECT_EQ(IniFile::Parse(file.Text()).Get("General Info", "OrderBy"), "3");
}

TEST(IniFileTest, BinaryAndTruncatedFilesSurviveAWrite) {
  const std::string garbage("\x00\x01\xff\xfe[bro\x00ken\n\x7f=\x80\n", 16);
  IniFile file = IniFile::Parse(garbage);
  file.Set("General Info", "LastTab", "2");
  const std::string text = file.Text();
  // The unreadable bytes stay at the front untouched, and the new section is appended after them.
  EXPECT_EQ(text.substr(0, garbage.size()), garbage);
  EXPECT_EQ(IniFile::Parse(text).Get("General Info", "LastTab"), "2");

  IniFile truncated = IniFile::Parse("[General Info]\nLastTab=1\nOrd");
  truncated.Set("General Info", "OrderBy", "4");
  // A last line without a break gets one before the new key, and added lines use the text's own \n
  // endings.
  EXPECT_EQ(truncated.Text(), "[General Info]\nLastTab=1\nOrd\nOrderBy=4\n");
}

TEST(IniFileTest, SavesAndLoads) {
  const TempDir dir;
  const std::string path = dir / "nested/dir/settings.ini";
  EXPECT_FALSE(IniFile::Load(Disk(), path).HasSection("General Info"));  // missing file: empty
  IniFile file;
  file.Set("General Info", "LastOpenFile", "/home/me/my  shop.qwl");
  // Save makes the missing nested directories, writes \n line ends for a new file and keeps inner
  // double spaces in values.
  ASSERT_TRUE(file.Save(Disk(), path));
  EXPECT_EQ(Disk().ReadFile(path), "[General Info]\nLastOpenFile=/home/me/my  shop.qwl\n");
  EXPECT_EQ(IniFile::Load(Disk(), path).Get("General Info", "LastOpenFile"), "/home/me/my  shop.qwl");

  dir.Write("blocker", "a file where a directory should be");
  // A file standing where a directory must go makes Save fail.
  EXPECT_FALSE(file.Save(Disk(), dir / "blocker/settings.ini"));
}

}  // namespace
}  // namespace wareloom
