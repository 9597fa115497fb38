// Requests made to harm a running store: lighttpd serves the generated shop
// and its order scripts, and each request below is sent to it as a browser
// or a script would. Every one is refused or has what it sent escaped; none
// writes a file outside the carts directory, mails an order it refused or
// changes the cart it named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/catalog/schema.h"
#include "tests/support/shop_fixture.h"

namespace wareloom::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kScript = "/cgi-bin/wareloom.cgi";
constexpr const char* kPayload = "<script>alert(\"hostile\")</script>";

// What stands in for the test's own values in the cases' fields.
constexpr const char* kCart = "{cart}";       // the id of the case's cart
constexpr const char* kUpperCart = "{CART}";  // the same in capitals
constexpr const char* kItem = "{item}";       // the box kite's hidden item field as its page has it
constexpr const char* kOption = "{option}";   // the box kite's size list
constexpr const char* kTamper = "{tamper}";   // the item field with the price changed to 0.01
constexpr const char* kOther = "{other}";     // the id of another shopper's cart
constexpr const char* kDigest = "{digest}";   // the digest the final form shows for the case's fields

std::string Encoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string FormBody(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + Encoded(name) + "=" + Encoded(value);
  return body;
}

std::string Replaced(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [token, value] : values) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
      text.replace(at, token.size(), value);
    }
  }
  return text;
}

// Every file and directory under `roots` but those under `skipped`, with what
// tells a change of a file: its size, time of change and inode. (A directory
// changes with its entries, which are listed themselves.)
std::map<std::string, std::string> Listing(const std::vector<std::string>& roots,
                                           const std::vector<std::string>& skipped) {
  std::map<std::string, std::string> listing;
  for (const std::string& root : roots) {
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      const std::string path = it->path().string();
      bool skip = false;
      for (const std::string& prefix : skipped) skip = skip || path.starts_with(prefix);
      if (skip) {
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      struct stat info {};
      if (lstat(path.c_str(), &info) != 0) continue;
      if (S_ISDIR(info.st_mode)) {
        listing[path] = "directory";
        continue;
      }
      listing[path] = std::to_string(info.st_size) + " " + std::to_string(info.st_ctim.tv_sec) + "." +
                      std::to_string(info.st_ctim.tv_nsec) + " " + std::to_string(info.st_ino);
    }
  }
  return listing;
}

std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
  std::string told;
  for (const auto& [path, state] : after) {
    const auto was = before.find(path);
    if (was == before.end()) {
      told += "new: " + path + "\n";
    } else if (was->second != state) {
      told += "changed: " + path + "\n";
    }
  }
  for (const auto& [path, state] : before) {
    if (!after.contains(path)) told += "gone: " + path + "\n";
  }
  return told;
}

struct Case {
  const char* what;
  Fields fields;  // posted, or queried when `get`
  bool get = false;
  int status = 400;         // 0: any refusal (400 to 499)
  const char* says = "";    // a text the answer shows
  size_t mails = 0;         // mails the request sends
  bool cart_kept = true;    // the case's cart is left as it was
  bool cookie = true;       // sent by the browser that holds the case's cart (its cookie goes along)
  const char* origin = "";  // the page the request says it came from, when not empty
  bool plain_http = false;  // an order step sent over plain HTTP instead of the secure address
};

// The order steps post to the store's secure address, as the order forms do.
bool OrderStep(const Fields& fields) {
  for (const auto& [name, value] : fields) {
    if (name == "order_form_button" || name == "initial_order_form_button" || name == "submit_order_form_button") {
      return true;
    }
  }
  return false;
}

class HostileCorpusTest : public ::testing::Test {
 protected:
  HostileCorpusTest() {
    const std::string box = std::to_string(shop_.box_kite());
    const HttpResponse page = shop_.server().Get(std::string(kScript) + "?cart_id=&page=items/item" + box + ".htm");
    std::smatch found;
    const std::regex field("NAME=\"(item-" + box + "\\|[^\"]*)\"");
    if (std::regex_search(page.body, found, field)) item_field_ = found[1];
    option_field_ = "option|1|" + box;
    // Files of the catalog directory that are no pages of the catalog.
    for (const char* name : {"config.php", "notes.bak"}) {
      std::ofstream(shop_.site() + name) << "<?php $password = 'secret'; ?>\n";
    }
  }

  // A new cart holding one small box kite; its id, which the store also gave
  // the browser as its cookie.
  std::string NewCart() {
    const HttpResponse answer =
        shop_.server().Post(kScript, FormBody({{"cart_id", ""}, {item_field_, "1"}, {option_field_, "Small|0.00"}}));
    std::smatch found;
    const std::regex id("NAME=\"cart_id\" VALUE=\"([0-9a-f]{32})\"");
    if (!std::regex_search(answer.body, found, id)) return "";
    const std::string cart = found[1];
    const auto cookie = answer.headers.find("set-cookie");
    EXPECT_TRUE(cookie != answer.headers.end() && cookie->second.starts_with("wareloom_cart=" + cart + ";"))
        << "the cart's cookie";
    return cart;
  }

  HttpResponse Send(const Case& c, const Fields& fields, const std::string& headers) const {
    if (OrderStep(fields) && !c.plain_http) return shop_.server().SecurePost(kScript, FormBody(fields), headers);
    return c.get ? shop_.server().Get(std::string(kScript) + "?" + FormBody(fields), headers)
                 : shop_.server().Post(kScript, FormBody(fields), "application/x-www-form-urlencoded", headers);
  }

  // The digest the final form carries for `fields` (taken as the initial form).
  std::string FinalFormDigest(Fields fields, const std::string& headers) const {
    for (auto& [name, value] : fields) {
      if (name == "submit_order_form_button") name = "initial_order_form_button";
    }
    const HttpResponse answer = shop_.server().SecurePost(kScript, FormBody(fields), headers);
    std::smatch found;
    const std::regex digest("NAME=\"order_digest\" VALUE=\"([0-9a-f]+)\"");
    return std::regex_search(answer.body, found, digest) ? std::string(found[1]) : std::string("(none)");
  }

  std::string CartFile(const std::string& id) const { return shop_.site() + "carts/" + id + ".cart"; }

  // The state of a cart file: its text, and the inode a rewrite would change.
  std::string CartState(const std::string& id) const {
    struct stat info {};
    if (stat(CartFile(id).c_str(), &info) != 0) return "(none)";
    std::ifstream in(CartFile(id), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}) + "@" + std::to_string(info.st_ino);
  }

  // The store and everything else of the test's temporary directory but the
  // carts, the mailbox (its mails are counted) and the server's logs.
  std::map<std::string, std::string> Tree() const {
    const std::string work = shop_.program().work("");
    return Listing({work, shop_.program().program_directory()},
                   {shop_.site() + "carts", work + "mail/mailbox", work + "server/access.log",
                    work + "server/error.log", work + "server/lighttpd.out"});
  }

  std::vector<std::string> StrangeCartFiles() const {
    std::vector<std::string> strange;
    const std::regex cart_file(
        "[0-9a-f]{32}\\.(cart|lock|order)|\\.htaccess|\\.expired|\\.index|\\.secret|\\.confirmations");
    for (const auto& entry : fs::directory_iterator(shop_.site() + "carts")) {
      const std::string name = entry.path().filename().string();
      if (!std::regex_match(name, cart_file)) strange.push_back(name);
    }
    return strange;
  }

  void Run(const Case& c) {
    SCOPED_TRACE(c.what);
    const std::string cart = NewCart();
    ASSERT_FALSE(cart.empty()) << shop_.server().ErrorLog();
    std::string upper = cart;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string tampered = item_field_;
    tampered.replace(tampered.rfind('|') + 1, std::string::npos, "0.01");
    const std::map<std::string, std::string> values = {{"{box}", std::to_string(shop_.box_kite())},
                                                       {kCart, cart},
                                                       {kUpperCart, upper},
                                                       {kItem, item_field_},
                                                       {kOption, option_field_},
                                                       {kTamper, tampered},
                                                       {kOther, NewCart()}};
    const std::string headers = (c.cookie ? "Cookie: wareloom_cart=" + cart + "\r\n" : std::string()) +
                                (*c.origin ? "Origin: " + std::string(c.origin) + "\r\n" : std::string());
    Fields fields;
    for (const auto& [name, value] : c.fields) fields.emplace_back(Replaced(name, values), Replaced(value, values));
    for (auto& [name, value] : fields) {
      if (value == kDigest) value = FinalFormDigest(fields, headers);
    }

    const std::string cart_before = CartState(cart);
    const auto tree_before = Tree();
    const size_t mails_before = shop_.mail().Mails().size();

    const HttpResponse answer = Send(c, fields, headers);

    if (c.status == 0) {
      EXPECT_GE(answer.status, 400);
      EXPECT_LT(answer.status, 500);
    } else {
      EXPECT_EQ(answer.status, c.status) << answer.body;
    }
    EXPECT_THAT(answer.body, HasSubstr(c.says));
    EXPECT_THAT(answer.body, Not(::testing::ContainsRegex("<[sS][cC][rR][iI][pP][tT]")));
    EXPECT_THAT(answer.body, Not(HasSubstr("etc/passwd")));
    EXPECT_EQ(Differences(tree_before, Tree()), "");
    EXPECT_EQ(shop_.mail().Mails().size() - mails_before, c.mails);
    if (c.cart_kept) {
      EXPECT_EQ(CartState(cart), cart_before);
    }
    EXPECT_THAT(StrangeCartFiles(), ::testing::IsEmpty());
  }

  ShopFixture shop_;
  std::string item_field_;
  std::string option_field_;
};

TEST_F(HostileCorpusTest, EveryHostileRequestIsRefusedOrEscapedAndChangesNothing) {
  ASSERT_THAT(item_field_, HasSubstr("|19.95")) << "the item page has no item field";
  const std::string kQuantity = "A quantity must be a whole number from 1 to 9999.";
  const std::string kBadMail = "Please enter a valid e-mail address in: Email.";
  // The order forms' fields with `payload` in each.
  auto order = [](const std::string& payload, const std::string& email, const std::string& button) {
    return Fields{
        {"cart_id", kCart},           {"02_name", payload},        {"03_email", email},   {"04_state", payload},
        {"06_name_on_card", payload}, {"07_card_number", payload}, {"page", "index.htm"}, {button, "Go"}};
  };
  const std::string kCrLf = "ada@example.org\r\nBcc: eve@example.org";
  auto WithDigest = [](Fields fields) {
    fields.emplace_back("order_digest", kDigest);
    return fields;
  };
  // A request just under the size limit made of short fields, with one item.
  auto ManyFields = [](int count) {
    Fields fields = {{"cart_id", kCart}, {kItem, "1"}};
    for (int i = 0; i < count; ++i) fields.emplace_back("f" + std::to_string(i), "");
    return fields;
  };
  const Case kCases[] = {
      // The items and quantities the cart takes.
      {"a tampered price", {{"cart_id", kCart}, {kTamper, "1"}}, false, 400, "The price of this item has changed."},
      {"an unknown item counter",
       {{"cart_id", kCart}, {"item-987654|Kite|K-1|Kites|0|19.95", "1"}},
       false,
       400,
       "This item is not offered by the store."},
      {"a script as the item", {{"cart_id", kCart}, {std::string("item-") + kPayload, "1"}}, false, 400, ""},
      {"an unknown option value",
       {{"cart_id", kCart}, {kItem, "1"}, {kOption, "Huge|0.00"}},
       false,
       400,
       "This choice is not offered for the item."},
      {"a script as the option value", {{"cart_id", kCart}, {kItem, "1"}, {kOption, kPayload}}, false, 400, ""},
      {"a negative quantity", {{"cart_id", kCart}, {kItem, "-3"}}, false, 400, kQuantity.c_str()},
      {"a quantity of 10000", {{"cart_id", kCart}, {kItem, "10000"}}, false, 400, kQuantity.c_str()},
      {"a quantity that takes the line over 9999",
       {{"cart_id", kCart}, {kItem, "9999"}, {kOption, "Small|0.00"}},
       false,
       400,
       kQuantity.c_str()},
      {"a script as the quantity", {{"cart_id", kCart}, {kItem, kPayload}}, false, 400, kQuantity.c_str()},
      {"a negative quantity in the cart",
       {{"cart_id", kCart}, {"quantity-0", "-1"}, {"update_cart_button", "Update"}},
       false,
       400,
       kQuantity.c_str()},
      {"a quantity of 10000 in the cart",
       {{"cart_id", kCart}, {"quantity-0", "10000"}, {"update_cart_button", "Update"}},
       false,
       400,
       kQuantity.c_str()},
      {"a script as a quantity in the cart",
       {{"cart_id", kCart}, {"quantity-0", kPayload}, {"update_cart_button", "Update"}},
       false,
       400,
       kQuantity.c_str()},
      {"a tampered name in the item field",
       {{"cart_id", kCart}, {std::string("item-{box}|") + kPayload + "|K-100|Kites|1.5|19.95", "1"}},
       false,
       200,
       "Red Box Kite",
       0,
       false},
      // Cart ids that are not the scripts' own, from a browser without the
      // cart's cookie: a new, empty cart.
      {.what = "a cart id out of the carts",
       .fields = {{"cart_id", "../../etc/passwd"}, {"modify_cart_button", "View"}},
       .status = 200,
       .says = "Your cart is empty.",
       .cookie = false},
      {.what = "an item added under a cart id out of the carts",
       .fields = {{"cart_id", "../../etc/passwd"}, {kItem, "1"}},
       .status = 200,
       .says = "Red Box Kite",
       .cookie = false},
      {.what = "an upper-case cart id",
       .fields = {{"cart_id", kUpperCart}, {"modify_cart_button", "View"}},
       .status = 200,
       .says = "Your cart is empty.",
       .cookie = false},
      {.what = "a cart id one digit long",
       .fields = {{"cart_id", kCart + std::string("0")}, {kItem, "1"}},
       .status = 200,
       .says = "Red Box Kite",
       .cookie = false},
      {.what = "a cart id with a line break",
       .fields = {{"cart_id", kCart + std::string("\n")}, {"empty_cart_button", "Empty"}},
       .status = 200,
       .says = "Your cart was emptied.",
       .cookie = false},
      {.what = "a cart id with a NUL",
       .fields = {{"cart_id", kCart + std::string("\0.cart", 6)}, {"empty_cart_button", "Empty"}},
       .status = 200,
       .says = "Your cart was emptied.",
       .cookie = false},
      {.what = "a cart id with a path",
       .fields = {{"cart_id", "../carts/{cart}"}, {"empty_cart_button", "Empty"}},
       .status = 200,
       .says = "Your cart was emptied.",
       .cookie = false},
      {.what = "a script as the cart id",
       .fields = {{"cart_id", kPayload}, {"modify_cart_button", "View"}},
       .status = 200,
       .says = "Your cart is empty.",
       .cookie = false},
      {.what = "a cart id the store never gave out",
       .fields = {{"cart_id", "0123456789abcdef0123456789abcdef"}, {"modify_cart_button", "View"}},
       .status = 200,
       .says = "Your cart is empty.",
       .cookie = false},
      // The id of another shopper's cart, copied out of a page address: not that cart.
      {.what = "another shopper's cart id under the browser's own cookie",
       .fields = {{"cart_id", kOther}, {"modify_cart_button", "View"}},
       .status = 200,
       .says = "Your cart is empty."},
      {.what = "another shopper's cart id from a browser without a cookie",
       .fields = {{"cart_id", kOther}, {"empty_cart_button", "Empty"}},
       .status = 200,
       .says = "Your cart was emptied.",
       .cookie = false},
      {"a script as the page", {{"cart_id", kCart}, {"page", kPayload}}, true, 200, "Box kites and deltas"},
      {"a page out of the catalog",
       {{"cart_id", kCart}, {"page", "../cgi-bin/wareloom.setup"}},
       true,
       200,
       "Box kites and deltas"},
      {"a file of the catalog directory that is no page",
       {{"cart_id", kCart}, {"page", "config.php"}},
       true,
       404,
       "The page you asked for is not part of this catalog."},
      {"a backup left in the catalog directory",
       {{"cart_id", kCart}, {"page", "notes.bak"}},
       true,
       404,
       "The page you asked for is not part of this catalog."},
      {"a script in the search keywords",
       {{"cart_id", kCart}, {"keywords", kPayload}, {"search_request_button", "Search"}},
       true,
       200,
       "Search Results"},
      // The order forms.
      {"CR LF in the e-mail field of the initial form", order("Ada", kCrLf, "initial_order_form_button"), false, 200,
       kBadMail.c_str()},
      {"CR LF in the e-mail field of the final form", order("Ada", kCrLf, "submit_order_form_button"), false, 200,
       kBadMail.c_str()},
      {"a control character in the e-mail field", order("Ada", "ada\x01@example.org", "submit_order_form_button"),
       false, 200, kBadMail.c_str()},
      {"a bare LF in the e-mail field of the final form",
       order("Ada", "ada@example.org\nTo: eve@example.org", "submit_order_form_button"), false, 200, kBadMail.c_str()},
      {"scripts in every field of the initial form", order(kPayload, kPayload, "initial_order_form_button"), false, 200,
       kBadMail.c_str()},
      {"scripts in every field of the final form", order(kPayload, kPayload, "submit_order_form_button"), false, 200,
       kBadMail.c_str()},
      // Card data over plain HTTP, and orders another site's page sends.
      {.what = "the final form over plain HTTP",
       .fields = order("Ada", "ada@example.org", "submit_order_form_button"),
       .status = 403,
       .says = "This store is not set up for card payments yet.",
       .plain_http = true},
      {.what = "the initial form over plain HTTP when the final form takes card data",
       .fields = order("Ada", "ada@example.org", "initial_order_form_button"),
       .status = 403,
       .says = "This store is not set up for card payments yet.",
       .plain_http = true},
      {.what = "an order another site's page sends",
       .fields = order("Ada", "ada@example.org", "submit_order_form_button"),
       .status = 403,
       .says = "This order did not come from the store&#39;s own pages.",
       .origin = "http://evil.example"},
      {.what = "an order without the digest of the final form the shopper saw",
       .fields = order("Ada", "ada@example.org", "submit_order_form_button"),
       .status = 200,
       .says = "Your cart has changed since you confirmed your order."},
      // Taken as an order: the scripts stay text, in the mails too.
      {"scripts in every field but a good e-mail address",
       WithDigest(order(kPayload, "ada@example.org", "submit_order_form_button")), false, 200, ShopFixture::kThankYou,
       2, false},
      // Too much.
      {"a 10 MB body",
       {{"a", std::string(10 * 1024 * 1024, 'x')}},
       false,
       413,
       "Your request is larger than this store accepts."},
      {"an item in a body just over 64 KB",
       {{"cart_id", kCart}, {kItem, "1"}, {"padding", std::string(64 * 1024, 'x')}},
       false,
       413,
       "Your request is larger than this store accepts."},
      {"a 100 KB query", {{"cart_id", kCart}, {"keywords", std::string(100 * 1024, 'k')}}, true, 0},
      {"an item among 8,000 fields", ManyFields(8000), false, 200, "Red Box Kite", 0, false},
  };
  for (const Case& c : kCases) Run(c);
}

// A post crafted for an item of a disabled category buys nothing: the price
// data no longer holds the item, and its page is no longer delivered.
TEST_F(HostileCorpusTest, AnItemOfADisabledCategoryCannotBeBought) {
  const std::string line = std::to_string(shop_.line());
  const std::string field = "item-" + line + "|Dacron Line|L-30|Lines|0.2|4.95";
  const HttpResponse offered = shop_.server().Post(kScript, FormBody({{field, "1"}}));
  EXPECT_EQ(offered.status, 200);
  EXPECT_THAT(offered.body, HasSubstr("Dacron Line"));
  for (const Row& category : shop_.catalog().Select(kCategoriesTable, {{"Category", sql::Value("Lines")}})) {
    shop_.catalog().Update(kCategoriesTable, category.rowid(), {{"Disabled", sql::Value(true)}});
  }
  shop_.Generate();
  const HttpResponse bought = shop_.server().Post(kScript, FormBody({{field, "1"}}));
  EXPECT_EQ(bought.status, 400);
  EXPECT_THAT(bought.body, HasSubstr("This item is not offered by the store."));
  EXPECT_EQ(shop_.server().Get(std::string(kScript) + "?page=items/item" + line + ".htm").status, 404);
}

}  // namespace
}  // namespace wareloom::testing
