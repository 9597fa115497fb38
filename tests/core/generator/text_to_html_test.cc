#include "core/generator/text_to_html.h"

#include <gtest/gtest.h>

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
  for (const auto& c : cases) EXPECT_EQ(TextToHtml(c.text), c.html) << "\"" << c.text << "\"";
}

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
  for (std::int64_t color : {0, 1, 255, 0x10203, 0xFFFFFF}) EXPECT_EQ(HtmlToColor(ColorToHtml(color)), color);
}

TEST(PagePartsTest, AmountsAndPrices) {
  const struct {
    double amount;
    const char* text;
  } cases[] = {{0, "0.00"},     {1.5, "1.50"},        {1234.5, "1,234.50"},  {1234567.891, "1,234,567.89"},
               {-2.5, "-2.50"}, {-1234, "-1,234.00"}, {999.999, "1,000.00"}, {-0.001, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.amount), c.text) << c.amount;
  EXPECT_EQ(PriceText(19.95, "$", false), "$19.95");
  EXPECT_EQ(PriceText(1234, "EUR", true), "1,234.00 EUR");
  EXPECT_EQ(PlainNumber(2.5), "2.5");
  EXPECT_EQ(PlainNumber(3), "3");
}

TEST(PagePartsTest, CatalogWebPathAndMargins) {
  EXPECT_EQ(CatalogWebPath("\\public_html\\shop\\", "\\public_html\\"), "shop/");
  EXPECT_EQ(CatalogWebPath("\\public_html\\", "\\public_html\\"), "");
  EXPECT_EQ(CatalogWebPath("", ""), "");
  EXPECT_EQ(CatalogWebPath("\\www\\a\\b", "\\www\\"), "a/b/");
  EXPECT_EQ(CatalogWebPath("\\other\\shop\\", "\\public_html\\"), std::nullopt);
  EXPECT_EQ(CatalogWebPath("\\www\\", "\\public_html\\"), std::nullopt);
  EXPECT_EQ(MarginAttributes(true, 5, true, 10), "TOPMARGIN=\"5\" LEFTMARGIN=\"10\" ");
  EXPECT_EQ(MarginAttributes(false, 5, true, 0), "LEFTMARGIN=\"0\" ");
  EXPECT_EQ(MarginAttributes(false, 5, false, 10), "");
}

}  // namespace
}  // namespace wareloom
