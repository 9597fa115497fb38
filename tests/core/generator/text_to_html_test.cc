/*
 * Table-driven tests for TextToHtml, which turns catalog text into HTML, and for the page_parts
 * helpers: colour conversion, amount and price formatting, attribute escaping, the catalog web
 * path, margin attributes and the page banner. Each table row pairs an input with its exact
 * expected output and is labelled on failure.
 */
#include "core/generator/text_to_html.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/generator/page_parts.h"

namespace wareloom {
namespace {

TEST(TextToHtmlTest, LinesAddressesAndBlocks) {
  const struct {
    const char* text;
    const char* html;
  } cases[] = {
      {"", ""},
      {"line one\r\nline two", "\r\nline one<BR>\r\nline two"},
      {"  padded  ", "\r\npadded"},
      {"Write to me@kite.example.", "\r\nWrite to <a href=\"mailto:me@kite.example\">me@kite.example</a>."},
      {"(me@kite.example)", "\r\n(<a href=\"mailto:me@kite.example\">me@kite.example</a>)"},
      {"\"me@kite.example\"", "\r\n\"<a href=\"mailto:me@kite.example\">me@kite.example</a>\""},
      {"mail me@x.example\r\nnext", "\r\nmail <a href=\"mailto:me@x.example\">me@x.example</a><BR>\r\nnext"},
      {"a @ b", "\r\na <a href=\"mailto:@\">@</a> b"},
      {"one@a.example two@b.example",
       "\r\n<a href=\"mailto:one@a.example\">one@a.example</a> <a href=\"mailto:two@b.example\">two@b.example</a>"},
      {"See http://a.example/x, and http://b.example!",
       "\r\nSee <a href=\"http://a.example/x\" Target=\"_blank\">http://a.example/x</a>, and <a "
       "href=\"http://b.example\" Target=\"_blank\">http://b.example</a>!"},
      {"HTTP://A.EXAMPLE", "\r\nHTTP://A.EXAMPLE"},
      {"tab\tme@x.example", "\r\n<a href=\"mailto:tab\tme@x.example\">tab\tme@x.example</a>"},
      {"word<html> <b>bold</b> </HTML>!", "\r\nword\r\n <b>bold</b> \r\n!"},
      {"<HTML>a\r\nb@c.example</html>", "\r\na\r\nb@c.example"},
      {"x <HTML>not closed\r\nme@x.example", "x not closed\r\nme@x.example"},
      {"<html>one</html><html>two</html>", "\r\none\r\ntwo"},
  };
  // The input is printed in quotes on failure so that leading or trailing blanks can be seen.
  for (const auto& c : cases) EXPECT_EQ(TextToHtml(c.text), c.html) << "\"" << c.text << "\"";
}

// Text typed in the window has bare LF line ends: each is a line break as a
// CR LF is, and bounds an address the same way.
TEST(TextToHtmlTest, ABareLineFeedBreaksTheLineAsCrLfDoes) {
  // A bare CR is left in the text untouched, as the "a bare\rCR" row shows.
  const struct {
    const char* text;
    const char* html;
  } cases[] = {
      {"line one\nline two", "\r\nline one<BR>\r\nline two"},
      {"one\r\ntwo\nthree", "\r\none<BR>\r\ntwo<BR>\r\nthree"},
      {"para one\n\npara two", "\r\npara one<BR>\r\n<BR>\r\npara two"},
      {"crlf\r\n\r\nstays two", "\r\ncrlf<BR>\r\n<BR>\r\nstays two"},
      {"trailing\n", "\r\ntrailing<BR>\r\n"},
      {"mail me@x.example\nnext@y.example",
       "\r\nmail <a href=\"mailto:me@x.example\">me@x.example</a><BR>\r\n<a "
       "href=\"mailto:next@y.example\">next@y.example</a>"},
      {"see http://a.example/x\nnext line",
       "\r\nsee <a href=\"http://a.example/x\" Target=\"_blank\">http://a.example/x</a><BR>\r\nnext line"},
      {"a bare\rCR is no break", "\r\na bare\rCR is no break"},
      // Blocks keep their line ends as they are.
      {"x\n<html>a\nb</html>", "\r\nx<BR>\r\n\r\na\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToHtml(c.text), c.html) << "\"" << c.text << "\"";
}

// Addresses close together: each scan stops at the link before it.
TEST(TextToHtmlTest, AddressesSideBySide) {
  // The first row shows the rule: the backward scan for c@d stops at the end of the a@b link, so
  // the "<" becomes part of the second address.
  const struct {
    const char* text;
    const char* html;
  } cases[] = {
      {"a@b<c@d", "\r\n<a href=\"mailto:a@b\">a@b</a><a href=\"mailto:<c@d\"><c@d</a>"},
      {"x@y>z@w", "\r\n<a href=\"mailto:x@y>z@w\">x@y>z@w</a>"},
      {"(a@b) (c@d)", "\r\n(<a href=\"mailto:a@b\">a@b</a>) (<a href=\"mailto:c@d\">c@d</a>)"},
      {"(a@b),(c@d)", "\r\n(<a href=\"mailto:a@b),(c@d\">a@b),(c@d</a>)"},  // one address: no blank between
      {"http://a.example<http://b.example",
       "\r\n<a href=\"http://a.example\" Target=\"_blank\">http://a.example</a><<a href=\"http://b.example\" "
       "Target=\"_blank\">http://b.example</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToHtml(c.text), c.html) << "\"" << c.text << "\"";
}

// Colours are stored with red in the low byte. ColorToHtml writes the bytes in RRGGBB order, and
// HtmlToColor pads short input with zeros in front and reads text that is not hex as 0.
TEST(PagePartsTest, Colours) {
  EXPECT_EQ(ColorToHtml(255), "FF0000");  // red in the low byte
  EXPECT_EQ(ColorToHtml(0), "000000");
  EXPECT_EQ(ColorToHtml(0x800080), "800080");
  EXPECT_EQ(ColorToHtml(0x123456), "563412");
  EXPECT_EQ(ColorToHtml(0x1FF0000), "0000FF");  // only 24 bits count
  EXPECT_EQ(HtmlToColor("FF"), 255 * 65536);    // padded in front: blue
  EXPECT_EQ(HtmlToColor("FF0000"), 255);
  EXPECT_EQ(HtmlToColor("563412"), 0x123456);
  EXPECT_EQ(HtmlToColor("zz"), 0);
  // Every 24-bit value survives the round trip.
  for (std::int64_t color : {0, 1, 255, 0x10203, 0xFFFFFF}) EXPECT_EQ(HtmlToColor(ColorToHtml(color)), color);
}

// Amounts are written with two decimals and comma grouping. A negative that rounds to zero loses
// its minus, and any non-finite input gives "0.00".
TEST(PagePartsTest, AmountsAndPrices) {
  const struct {
    double amount;
    const char* text;
  } cases[] = {{0, "0.00"},
               {1.5, "1.50"},
               {1234.5, "1,234.50"},
               {1234567.891, "1,234,567.89"},
               {-2.5, "-2.50"},
               {-1234, "-1,234.00"},
               {999.999, "1,000.00"},
               {-0.001, "0.00"},
               // Cents rounded from the amount as typed, halves away from zero,
               // as the order scripts charge them.
               {0.125, "0.13"},
               {1.005, "1.01"},
               {-0.125, "-0.13"},
               {2.675, "2.68"},
               {0.1 + 0.2, "0.30"},
               {123456789012345.67, "123,456,789,012,345.67"},
               {4503599627370495.5, "4,503,599,627,370,495.50"},
               // Above, whole numbers with the digits that give the number back, not
               // those of its binary value (1e23 is 99999999999999991611392 exactly).
               {9007199254740992.0, "9,007,199,254,740,992.00"},
               {1e23, "100,000,000,000,000,000,000,000.00"},
               {-1.5e20, "-150,000,000,000,000,000,000.00"},
               {std::numeric_limits<double>::infinity(), "0.00"},
               {-std::numeric_limits<double>::infinity(), "0.00"},
               {std::nan(""), "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.amount), c.text) << c.amount;
  // The largest amounts in full: 1e308 is a 1 and 308 zeros, in groups of three.
  std::string huge = "100";
  // "100" and 102 groups of ",000" give 3 + 306 = 309 digits, which is 1e308.
  for (int group = 0; group < 102; ++group) huge += ",000";
  EXPECT_EQ(FormatAmount(1e308), huge + ".00");
  EXPECT_EQ(FormatAmount(-1e308), "-" + huge + ".00");
  EXPECT_TRUE(FormatAmount(std::numeric_limits<double>::max()).starts_with("179,769,313,486,231,570,000,000,"));
  // 309 digits plus 102 commas plus ".00" gives 414 characters.
  EXPECT_EQ(FormatAmount(std::numeric_limits<double>::max()).size(), 309u + 102u + 3u);
  // PlainNumber drops trailing zeros and a point that would have no digits after it.
  EXPECT_EQ(PlainNumber(2.5), "2.5");
  EXPECT_EQ(PlainNumber(3), "3");
}

TEST(PagePartsTest, PricesAndPriceDifferencesCarryTheirSignInFront) {
  const struct {
    const char* name;
    double amount;
    const char* symbol;
    bool after;
    const char* price;
    const char* difference;
  } cases[] = {
      {"positive", 10, "$", false, "$10.00", "(+$10.00)"},
      {"negative", -1.25, "$", false, "-$1.25", "(-$1.25)"},
      {"symbol after", 10, "EUR", true, "10.00 EUR", "(+10.00 EUR)"},
      {"negative, symbol after", -1.25, "EUR", true, "-1.25 EUR", "(-1.25 EUR)"},
      {"half a cent up", 0.125, "$", false, "$0.13", "(+$0.13)"},
      {"half a cent down", -0.125, "$", false, "-$0.13", "(-$0.13)"},
      {"grouped", 1234, "EUR", true, "1,234.00 EUR", "(+1,234.00 EUR)"},
      {"negative rounding to zero", -0.001, "$", false, "$0.00", "(+$0.00)"},
      {"infinity", std::numeric_limits<double>::infinity(), "$", false, "", ""},
      {"nan", std::nan(""), "EUR", true, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PriceText(c.amount, c.symbol, c.after), c.price) << c.name;
    EXPECT_EQ(PriceDifferenceText(c.amount, c.symbol, c.after), c.difference) << c.name;
  }
}

// HtmlAttribute escapes ", &, < and >; apostrophes, non-ASCII and other characters pass through.
TEST(PagePartsTest, AttributeTexts) {
  const struct {
    const char* text;
    const char* attribute;
  } cases[] = {
      {"Ruler 12\" & Square", "Ruler 12&quot; &amp; Square"},
      {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
      {"&amp;", "&amp;amp;"},  // the text as it is, not as HTML
      {"it's «Ü» | 5$", "it's «Ü» | 5$"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlAttribute(c.text), c.attribute) << c.text;
}

// CatalogWebPath takes the part of the catalog path below the web root, switches it to forward
// slashes and adds a trailing slash. It gives nullopt when the path is not under the root.
TEST(PagePartsTest, CatalogWebPathAndMargins) {
  EXPECT_EQ(CatalogWebPath("\\public_html\\shop\\", "\\public_html\\"), "shop/");
  EXPECT_EQ(CatalogWebPath("\\public_html\\", "\\public_html\\"), "");
  EXPECT_EQ(CatalogWebPath("", ""), "");
  EXPECT_EQ(CatalogWebPath("\\www\\a\\b", "\\www\\"), "a/b/");
  EXPECT_EQ(CatalogWebPath("\\other\\shop\\", "\\public_html\\"), std::nullopt);
  EXPECT_EQ(CatalogWebPath("\\www\\", "\\public_html\\"), std::nullopt);
  // Each enabled margin writes its attribute with a trailing blank, even when the value is 0.
  EXPECT_EQ(MarginAttributes(true, 5, true, 10), "TOPMARGIN=\"5\" LEFTMARGIN=\"10\" ");
  EXPECT_EQ(MarginAttributes(false, 5, true, 0), "LEFTMARGIN=\"0\" ");
  EXPECT_EQ(MarginAttributes(false, 5, false, 10), "");
}

// The banner starts and ends with a rule of asterisks, contains the year it is given and is
// followed by empty lines.
TEST(PagePartsTest, PageBanner) {
  const std::string rule = "<!-- ************************************************* -->\r\n";
  const std::string banner = PageBanner(2026);
  EXPECT_EQ(banner.substr(0, rule.size()), rule);
  EXPECT_EQ(banner.substr(rule.size(), 59), "<!--  Catalog Created by Quorvin Wareloom v1.00       -->\r\n");
  // The last 6 characters are the three CR LFs of the empty lines, which come after the closing
  // rule.
  EXPECT_EQ(banner.substr(banner.size() - rule.size() - 6), rule + "\r\n\r\n\r\n");
  EXPECT_NE(banner.find("2026"), std::string::npos);
  int lines = 0;
  // Counts every CR LF pair in the banner, stepping past each one found.
  for (size_t at = banner.find("\r\n"); at != std::string::npos; at = banner.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 9);  // six comment lines and three empty ones
}

}  // namespace
}  // namespace wareloom
