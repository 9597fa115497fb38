/*
 * Checks the character rules for catalog names and free text, and the name comparison. Each test
 * runs a table of inputs through the functions and prints the input on failure.
 */
#include "core/catalog/names.h"

#include <gtest/gtest.h>

#include <string>

namespace wareloom {
namespace {

TEST(NamesTest, CleanNameAndCleanTextRefuseTheirCharacters) {
  struct Case {
    std::string text;
    bool clean_name;
    bool clean_text;
  };
  // Both checks refuse backslash, slash, double quote, both angle brackets and bar. Only
  // IsCleanText also refuses the apostrophe. Blanks, ampersands and accented letters pass both.
  const Case cases[] = {
      {"", true, true},
      {"   ", true, true},
      {std::string(51, 'x'), true, true},  // length is the dialog's business
      {"A & B", true, true},
      {"Café", true, true},
      {"Kid's Toys", true, false},
      {"back\\slash", false, false},
      {"a/b", false, false},
      {"say \"hi\"", false, false},
      {"a>b", false, false},
      {"a<b", false, false},
      {"a|b", false, false},
      {"'", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCleanName(c.text), c.clean_name) << c.text;
    EXPECT_EQ(IsCleanText(c.text), c.clean_text) << c.text;
  }
}

TEST(NamesTest, SameNameFoldsAsciiLettersOnlyLikeTheCatalog) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Surrounding spaces are ignored and only A to Z fold. So é matches é but not É, and Ä never
  // matches ä.
  const Case cases[] = {
      {"Toys", "TOYS", true},   {" Toys ", "toys", true}, {"Toys", "Toy", false},
      {"café", "CAFé", true},   {"Café", "CAFÉ", false},  {"Äpfel", "äpfel", false},
      {"Äpfel", "Äpfel", true}, {"", "  ", true},         {"A & B", "a & b", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SameName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace wareloom
