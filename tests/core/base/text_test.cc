#include "core/base/text.h"

#include <gtest/gtest.h>

namespace wareloom {
namespace {

struct ReplaceCase {
  const char* text;
  const char* find;
  const char* replacement;
  const char* expected;
};

TEST(ReplaceAllTest, ReplacesEveryOccurrenceLeftToRight) {
  const ReplaceCase cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is never searched again
      {"aaaa", "aa", "b", "bb"},     // matches do not overlap
      {"abc", "d", "x", "abc"},
      {"", "x", "y", ""},
      {"abc", "", "x", "abc"},  // an empty find text changes nothing
      {"a", "a", "ab", "ab"},
      {"<!-- Body Data --><p><!-- Body Data -->", "<!-- Body Data -->", "<BODY>", "<BODY><p><BODY>"},
      {"<!-- body data -->", "<!-- Body Data -->", "X", "<!-- body data -->"},  // exact case only
      // A find text at the ends, or beginning or ending with "~", loses nothing.
      {"~a~", "~", "-", "-a-"},
      {"x~", "~", "", "x"},
      {"~~", "~~", "ok", "ok"},
      {"a~b", "a~", "", "b"},
      {"50%%page%%", "%%page%%", "cat1.htm", "50cat1.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.find, c.replacement), c.expected)
        << "text \"" << c.text << "\" find \"" << c.find << "\"";
  }
}

TEST(ReplaceAllTest, NoCaseMatchesLettersInAnyCase) {
  const ReplaceCase cases[] = {
      {"<html><!-- BODY data --></html>", "<!-- Body Data -->", "<BODY>", "<html><BODY></html>"},
      {"<!-- Body Data --><!-- body DATA -->", "<!-- Body Data -->", "x", "xx"},
      {"AbCabc", "abc", "-", "--"},
      {"Grüße GRÜSSE", "grüße", "hi", "hi GRÜSSE"},  // non-ASCII letters compare exactly
      {"~T~", "~t", "", "~"},
      {"aAa", "a", "aa", "aaaaaa"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAllNoCase(c.text, c.find, c.replacement), c.expected)
        << "text \"" << c.text << "\" find \"" << c.find << "\"";
  }
}

TEST(AmpersandTest, DoubleAndStrip) {
  EXPECT_EQ(DoubleAmpersands("Salt & Pepper"), "Salt && Pepper");
  EXPECT_EQ(DoubleAmpersands("&&"), "&&&&");
  EXPECT_EQ(StripAmpersands("A&&B"), "A&B");
  EXPECT_EQ(StripAmpersands("A&B"), "A&");  // a single "&" eats the next character
  EXPECT_EQ(StripAmpersands("A&"), "A&");
  EXPECT_EQ(StripAmpersands("&ü!"), "&!");  // a whole UTF-8 character, never half of one
  EXPECT_EQ(StripAmpersands("  &&x  "), "&x");

  for (const char* text : {"", " ", "&", " a&b ", "&&&", "Tom & Jerry's", "ü&ö&", "\tx&\t"}) {
    EXPECT_EQ(StripAmpersands(DoubleAmpersands(text)), Trim(text)) << "\"" << text << "\"";
  }
}

TEST(TrimTest, RemovesBlanksAtBothEnds) {
  EXPECT_EQ(Trim("  a b \t"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("x"), "x");
  EXPECT_TRUE(EqualsNoCase("General Info", "GENERAL info"));
  EXPECT_FALSE(EqualsNoCase("General Info", "General Inf"));
}

}  // namespace
}  // namespace wareloom
