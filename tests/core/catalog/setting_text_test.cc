/*
 * Runs each text through ServerPath and ServerUrl. Both trim and turn blank input into empty text.
 * ServerPath writes every separator as a backslash and ServerUrl as a slash, each ending with one
 * separator.
 */
#include "core/catalog/setting_text.h"

#include <gtest/gtest.h>

namespace wareloom {
namespace {

TEST(ServerPathTest, PathsAndAddressesAreNormalised) {
  const struct {
    std::string text, path, url;
  } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"/www/shop", "\\www\\shop\\", "/www/shop/"},
      {" /www/shop/ ", "\\www\\shop\\", "/www/shop/"},
      {"\\www\\shop\\", "\\www\\shop\\", "/www/shop/"},
      {"http://shop.test\\cgi-bin", "http:\\\\shop.test\\cgi-bin\\", "http://shop.test/cgi-bin/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ServerPath(c.text), c.path) << c.text;
    EXPECT_EQ(ServerUrl(c.text), c.url) << c.text;
  }
}

}  // namespace
}  // namespace wareloom
