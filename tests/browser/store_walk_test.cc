// The generated store as a customer meets it: lighttpd serves the shop and
// runs its order scripts, headless Chromium walks it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/billing/decoder.h"
#include "core/billing/schedule.h"
#include "core/ordering/payment.h"
#include "tests/browser/walk.h"
#include "tests/support/gpg_home.h"
#include "tests/support/shop_fixture.h"

namespace wareloom::testing {
namespace {

using json = nlohmann::json;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

json Goto(const std::string& url) { return {{"goto", url}}; }
json Click(const std::string& selector) { return {{"click", selector}}; }
json ClickLink(const std::string& text) { return {{"click_link", text}}; }
json Select(const std::string& selector, const std::string& label) { return {{"select", selector}, {"label", label}}; }
json Type(const std::string& selector, const std::string& text) { return {{"type", selector}, {"text", text}}; }
json Check(const std::string& selector) { return {{"check", selector}}; }

std::string Text(const json& state) { return state.value("text", ""); }

// The field of `form` named `name`; null when it has none.
json Field(const json& form, const std::string& name) {
  if (form.is_null()) return nullptr;
  for (const auto& field : form.value("fields", json::array())) {
    if (field.value("name", "") == name) return field;
  }
  return nullptr;
}

bool HasFieldStartingWith(const json& form, const std::string& prefix) {
  for (const auto& field : form.value("fields", json::array())) {
    if (field.value("name", "").starts_with(prefix)) return true;
  }
  return false;
}

// The form that holds a field whose name begins with `prefix`; null when none does.
json FormWithFieldPrefix(const json& state, const std::string& prefix) {
  for (const auto& form : state.value("forms", json::array())) {
    if (HasFieldStartingWith(form, prefix)) return form;
  }
  return nullptr;
}

class StoreWalkTest : public ::testing::Test {
 protected:
  // Walks the shop; the walk must get through all of its steps, with every
  // page and picture it asked for delivered and no script failing on a page.
  json WalkShop(const json& steps) {
    const json report = Walk(steps, shop_.program().work(""));
    EXPECT_TRUE(report.value("ok", false)) << report.value("error", "") << "\n" << shop_.server().ErrorLog();
    EXPECT_THAT(report.value("failed_requests", json::array()), IsEmpty()) << report["failed_requests"].dump();
    EXPECT_THAT(report.value("page_errors", json::array()), IsEmpty()) << report["page_errors"].dump();
    return report;
  }

  std::string Item(std::int64_t id) const { return "items/item" + std::to_string(id) + ".htm"; }

  ShopFixture shop_;
};

TEST_F(StoreWalkTest, TheStorefrontLeadsThroughACategoryToAnItemAndItsCartForm) {
  const json report =
      WalkShop(json::array({Goto(shop_.StorefrontUrl()), ClickLink("Kites"), ClickLink("Red Box Kite")}));
  const json& steps = report["steps"];
  ASSERT_EQ(steps.size(), 3u) << report.dump(2);

  // The storefront, delivered by the order script: the store's name and its
  // categories, whose links go through the script again.
  const json& front = steps[0];
  EXPECT_EQ(front.value("status", 0), 200);
  EXPECT_EQ(front.value("title", ""), ShopFixture::kStoreName);
  EXPECT_THAT(Text(front), HasSubstr("Box kites and deltas"));
  EXPECT_THAT(LinkTexts(front), Contains("Kites"));
  EXPECT_THAT(LinkTexts(front), Contains("Lines"));
  for (const auto& link : front["links"]) {
    if (link["text"] == "Kites") {
      EXPECT_THAT(link.value("href", ""), StartsWith(shop_.ScriptUrl("cart_id=")));
    }
  }
  EXPECT_FALSE(FormWithField(front, "keywords").is_null()) << "no search form";

  // The category lists its own items with their prices, and none of another.
  const json& category = steps[1];
  EXPECT_EQ(category.value("status", 0), 200);
  EXPECT_THAT(Text(category), HasSubstr("Red Box Kite"));
  EXPECT_THAT(Text(category), HasSubstr("$19.95"));
  EXPECT_THAT(Text(category), HasSubstr("Blue Delta Kite"));
  EXPECT_THAT(Text(category), HasSubstr("$24.50"));
  EXPECT_THAT(Text(category), Not(HasSubstr("Dacron Line")));
  // The item without options is added right from the list.
  const json list_form = FormWithFieldPrefix(category, "item-" + std::to_string(shop_.delta_kite()) + "|");
  EXPECT_FALSE(Field(list_form, "add_to_cart_button").is_null()) << category.dump(2);

  // The item page: its name, price, number and description, and one form
  // that posts the item with its option, the cart and the page to the script.
  const json& item = steps[2];
  EXPECT_EQ(item.value("status", 0), 200);
  EXPECT_THAT(item.value("url", ""), HasSubstr("page=" + Item(shop_.box_kite())));
  EXPECT_THAT(Text(item), HasSubstr("Red Box Kite"));
  EXPECT_THAT(Text(item), HasSubstr("$19.95"));
  EXPECT_THAT(Text(item), HasSubstr("K-100"));
  EXPECT_THAT(Text(item), HasSubstr("A sturdy box kite of red ripstop."));
  const std::string option = "option|1|" + std::to_string(shop_.box_kite());
  const json form = FormWithField(item, option);
  ASSERT_FALSE(form.is_null()) << item.dump(2);
  EXPECT_EQ(form.value("action", ""), shop_.ScriptUrl());
  EXPECT_EQ(form.value("method", ""), "post");
  const json options = Field(form, option).value("options", json::array());
  ASSERT_EQ(options.size(), 2u) << form.dump(2);
  EXPECT_EQ(options[0], "Small");
  EXPECT_THAT(options[1].get<std::string>(), StartsWith("Large"));
  EXPECT_TRUE(HasFieldStartingWith(form, "item-" + std::to_string(shop_.box_kite()) + "|")) << form.dump(2);
  EXPECT_FALSE(Field(form, "add_to_cart_button").is_null()) << form.dump(2);
  EXPECT_EQ(Field(form, "page").value("value", ""), Item(shop_.box_kite()));
  const std::string cart_id = Field(form, "cart_id").value("value", "");
  EXPECT_THAT(cart_id, ::testing::MatchesRegex("[0-9a-f]{32}"));
  // The links of the page carry the cart along.
  for (const auto& link : item["links"]) {
    const std::string href = link.value("href", "");
    if (href.starts_with(shop_.ScriptUrl())) {
      EXPECT_THAT(href, HasSubstr("?cart_id=" + cart_id + "&page=")) << href;
    }
  }
}

TEST_F(StoreWalkTest, TheSearchFormFindsTheItemsThatHoldEveryKeyword) {
  const struct {
    const char* keywords;
    std::vector<std::string> found;
  } kSearches[] = {
      {"delta", {"Blue Delta Kite"}},
      {"KITE ripstop", {"Red Box Kite"}},
      // Every page holds the store's name, so a search for "kite" would find them all.
      {"k-", {"Red Box Kite", "Blue Delta Kite"}},
      {"zeppelin", {}},
  };
  json steps = json::array();
  for (const auto& search : kSearches) {
    steps.push_back(Goto(shop_.StorefrontUrl()));
    steps.push_back(Type("input[name=keywords]", search.keywords));
    steps.push_back(Click("input[type=submit][name=search_request_button]"));
  }
  // A result leads to its item page.
  steps.push_back(Goto(shop_.StorefrontUrl()));
  steps.push_back(Type("input[name=keywords]", "delta"));
  steps.push_back(Click("input[type=submit][name=search_request_button]"));
  steps.push_back(Click("a[href*=\"page=" + Item(shop_.delta_kite()) + "\"]"));
  const json report = WalkShop(steps);
  ASSERT_EQ(report["steps"].size(), steps.size()) << report.dump(2);

  for (size_t i = 0; i < std::size(kSearches); ++i) {
    const json& results = report["steps"][3 * i + 2];
    SCOPED_TRACE(kSearches[i].keywords);
    EXPECT_EQ(results.value("status", 0), 200);
    EXPECT_EQ(results.value("title", ""), "Search Results");
    std::vector<std::string> found;
    for (const auto& link : results["links"]) {
      if (link.value("href", "").find("page=items/") != std::string::npos) found.push_back(link.value("text", ""));
    }
    ASSERT_EQ(found.size(), kSearches[i].found.size()) << results.dump(2);
    for (const std::string& name : kSearches[i].found) EXPECT_THAT(found, Contains(HasSubstr(name)));
    if (found.empty()) {
      EXPECT_THAT(Text(results), HasSubstr("Nothing was found."));
    }
  }
  const json& item = report["steps"].back();
  EXPECT_THAT(Text(item), HasSubstr("A light delta for light winds."));
  EXPECT_FALSE(FormWithFieldPrefix(item, "item-" + std::to_string(shop_.delta_kite()) + "|").is_null());
}

// A search on the way does not lose the cart: the search form carries it,
// and the results page offers it.
TEST_F(StoreWalkTest, ACustomerWhoSearchesKeepsTheCart) {
  const std::string delta = std::to_string(shop_.delta_kite());
  const json steps = json::array({
      Goto(shop_.StorefrontUrl()), ClickLink("Kites"),
      Click("form:has(input[name^=\"item-" + delta + "|\"]) input[name=add_to_cart_button]"),  // 2: the cart
      Click("input[name=continue_shopping_button]"), ClickLink(ShopFixture::kStoreName),
      Type("input[name=keywords]", "ripstop"),
      Click("input[type=submit][name=search_request_button]"),  // 6: the results
      Click("a[href*=\"page=" + Item(shop_.box_kite()) + "\"]"),
      Click("input[name=add_to_cart_button]"),  // 8: both kites in the cart
  });
  const json report = WalkShop(steps);
  ASSERT_EQ(report["steps"].size(), steps.size()) << report.dump(2);
  const json& s = report["steps"];
  const std::string cart_id = Field(FormWithField(s[2], "quantity-0"), "cart_id").value("value", "");
  ASSERT_THAT(cart_id, ::testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_EQ(Field(FormWithField(s[4], "keywords"), "cart_id").value("value", ""), cart_id);
  EXPECT_EQ(s[6].value("title", ""), "Search Results");
  EXPECT_EQ(Field(FormWithField(s[6], "order_form_button"), "cart_id").value("value", ""), cart_id);
  EXPECT_THAT(Text(s[8]), HasSubstr("Blue Delta Kite"));
  EXPECT_THAT(Text(s[8]), HasSubstr("Red Box Kite"));
  EXPECT_EQ(Field(FormWithField(s[8], "quantity-0"), "cart_id").value("value", ""), cart_id);
}

// The value after "label: " on its own line of `text`; nothing when no line has it.
std::optional<std::string> LineValue(const std::string& text, const std::string& label) {
  const std::string start = "\n" + label + ": ";
  const size_t at = text.find(start);
  if (at == std::string::npos) return std::nullopt;
  const size_t from = at + start.size();
  return text.substr(from, text.find('\n', from) - from);
}

// The block of `mail` from the line `heading` to the next blank line.
std::string Block(const std::string& mail, std::string_view heading) {
  const size_t at = mail.find(heading);
  if (at == std::string::npos) return "";
  const size_t end = mail.find("\n\n", at);
  return mail.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

json Fetch(const std::string& url, const std::string& body) { return {{"fetch", url}, {"body", body}}; }
json SubmitTwice(const std::string& selector) { return {{"submit_twice", selector}}; }

// The whole purchase: an item with an option, another from a list reached by
// the page links, a quantity changed and a line removed, both order forms with
// a required field forgotten (sent to the store's HTTPS address), the cart
// changed behind the final form, the order sent twice by a double click, and
// the order and its mails.
TEST_F(StoreWalkTest, ACustomerBuysAndTheMerchantGetsTheOrderMail) {
  const std::string box = std::to_string(shop_.box_kite());
  const std::string delta = std::to_string(shop_.delta_kite());
  const json steps = json::array({
      Goto(shop_.StorefrontUrl()), ClickLink("Kites"), ClickLink("Red Box Kite"),
      Select("select[name=\"option|1|" + box + "\"]", "Large"),
      Click("input[name=add_to_cart_button]"),  // 4: the cart with the large kite
      Click("input[name=continue_shopping_button]"), ClickLink("Kites"),
      Click("form:has(input[name^=\"item-" + delta + "|\"]) input[name=add_to_cart_button]"),  // 7: two lines
      Type("input[name=\"quantity-0\"]", "2"), Check("input[name=\"remove-1\"]"),
      Click("input[name=update_cart_button]"),  // 10: two large kites, no delta
      Click("input[name=order_form_button]"),   // 11: the initial order form
      Type("input[name=\"03_email\"]", "ada@example.org"), Type("input[name=\"04_state\"]", "ca"),
      Click("input[name=initial_order_form_button]"),  // 14: the name is missing
      Type("input[name=\"02_name\"]", "Ada Byron"),
      Click("input[name=initial_order_form_button]"),  // 16: the final order form with the totals
      Type("input[name=\"06_name_on_card\"]", "Ada Lovelace"),
      Type("input[name=\"07_card_number\"]", "4111 1111 1111 1111"),
      // 19: meanwhile a delta kite is added in another window of the same browser
      Fetch(shop_.server().tls_cgi_url() + "wareloom.cgi", "item-" + delta + "|Blue Delta Kite|K-200|Kites|0|24.50=1"),
      Click("input[name=submit_order_form_button]"),  // 20: the final form again, with the new totals
      Type("input[name=\"06_name_on_card\"]", "Ada Lovelace"),
      Type("input[name=\"07_card_number\"]", "4111 1111 1111 1111"),
      SubmitTwice("input[name=submit_order_form_button]"),  // 23: thank you, once
  });
  const json report = WalkShop(steps);
  ASSERT_EQ(report["steps"].size(), steps.size()) << report.dump(2);
  const json& s = report["steps"];

  EXPECT_THAT(Text(s[4]), HasSubstr("Red Box Kite"));
  EXPECT_THAT(Text(s[4]), HasSubstr("Large (+$5.00)"));
  EXPECT_THAT(Text(s[4]), HasSubstr("$24.95"));
  EXPECT_THAT(Text(s[7]), HasSubstr("Blue Delta Kite"));
  // The cart followed the customer over the links of the pages.
  EXPECT_THAT(Text(s[7]), HasSubstr("Red Box Kite"));
  const std::string cart_id = Field(FormWithField(s[4], "quantity-0"), "cart_id").value("value", "");
  EXPECT_THAT(cart_id, ::testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_THAT(LinkTexts(s[5]), Contains("Kites"));
  for (const auto& link : s[5]["links"]) {
    if (link["text"] == "Kites") {
      EXPECT_THAT(link.value("href", ""), HasSubstr("cart_id=" + cart_id + "&"));
    }
  }
  EXPECT_THAT(Text(s[10]), Not(HasSubstr("Blue Delta Kite")));
  EXPECT_EQ(Field(FormWithField(s[10], "quantity-0"), "quantity-0").value("value", ""), "2");
  EXPECT_THAT(Text(s[10]), HasSubstr("$49.90"));
  // The order forms go to the store's secure address.
  const json initial_form = FormWithField(s[11], "02_name");
  ASSERT_FALSE(initial_form.is_null()) << s[11].dump(2);
  EXPECT_THAT(initial_form.value("action", ""), StartsWith(shop_.server().tls_cgi_url()));
  // The missing field is named, and what was entered is kept.
  EXPECT_THAT(Text(s[14]), HasSubstr("Name"));
  EXPECT_EQ(Field(FormWithField(s[14], "03_email"), "03_email").value("value", ""), "ada@example.org");
  // 49.90 of items: 4.95 shipping up to 50, 8.25 % tax for California on the items only.
  EXPECT_THAT(s[16].value("url", ""), StartsWith("https://"));
  EXPECT_THAT(Text(s[16]), HasSubstr("$49.90"));
  EXPECT_THAT(Text(s[16]), HasSubstr("$4.95"));
  EXPECT_THAT(Text(s[16]), HasSubstr("$4.12"));
  EXPECT_THAT(Text(s[16]), HasSubstr("$58.97"));
  EXPECT_EQ(s[19].value("status", 0), 200);
  // The order the customer confirmed is not the cart any more: nothing goes
  // out, and the final form shows what the cart holds now (74.40 of items,
  // 10 % shipping above 50: 7.44, tax 6.14, total 87.98).
  EXPECT_THAT(Text(s[20]), HasSubstr("Your cart has changed since you confirmed your order."));
  EXPECT_THAT(Text(s[20]), HasSubstr("Blue Delta Kite"));
  EXPECT_THAT(Text(s[20]), HasSubstr("$87.98"));
  // The order sent twice went out once, and the page says which order it is.
  EXPECT_THAT(Text(s[23]), HasSubstr(ShopFixture::kThankYou));
  EXPECT_THAT(Text(s[23]), HasSubstr("$87.98"));

  // The merchant's mail and the customer's confirmation, once.
  const auto mails = shop_.mail().Mails();
  ASSERT_EQ(mails.size(), 2u);
  const std::string& order = mails[0].text;
  const std::string invoice = order.substr(order.find("\n\nOrder ") + 8, 20);
  EXPECT_THAT(Text(s[23]), HasSubstr(invoice));
  EXPECT_THAT(mails[0].arguments, ::testing::ElementsAre("-t", "-oi"));
  EXPECT_THAT(order, HasSubstr(std::string("To: ") + ShopFixture::kOrderEmail + "\n"));
  EXPECT_THAT(order, HasSubstr("Red Box Kite"));
  EXPECT_THAT(order, HasSubstr("Size: Large (+$5.00)"));
  EXPECT_THAT(order, HasSubstr("Blue Delta Kite"));
  EXPECT_EQ(LineValue(order, "Subtotal"), "$74.40");
  EXPECT_EQ(LineValue(order, "Shipping"), "$7.44");
  EXPECT_EQ(LineValue(order, "Sales tax"), "$6.14");
  EXPECT_EQ(LineValue(order, "Total"), "$87.98");
  EXPECT_EQ(LineValue(order, "Name"), "Ada Byron");
  EXPECT_EQ(LineValue(order, "Email"), "ada@example.org");
  EXPECT_EQ(LineValue(order, "State"), "ca");
  // The billing information travels shifted with the catalog's own schedule,
  // in a form mail programs keep, and the decoder takes the block back.
  const std::string block = Block(order, kHexadecimalHeading);
  ASSERT_FALSE(block.empty()) << order;
  EXPECT_THAT(block, ::testing::MatchesRegex("[^\x7f-\xff]*"));
  GpgmeOpenPgp gnupg;
  const auto decoded =
      DecryptBillingText(gnupg, block, {CatalogShiftSchedule(shop_.catalog().preferences()), std::string()});
  ASSERT_TRUE(std::holds_alternative<std::string>(decoded)) << std::get<ShiftRefusal>(decoded).message;
  EXPECT_THAT(std::get<std::string>(decoded), HasSubstr("Name On Card: Ada Lovelace"));
  EXPECT_THAT(std::get<std::string>(decoded), HasSubstr("Card Number: 4111 1111 1111 1111"));
  EXPECT_THAT(order, Not(HasSubstr("4111")));
  EXPECT_THAT(order, Not(HasSubstr("Lovelace")));
  EXPECT_THAT(mails[1].text, HasSubstr("To: ada@example.org\n"));
  EXPECT_THAT(mails[1].text, HasSubstr("$87.98"));
  EXPECT_THAT(mails[1].text, Not(HasSubstr("Lovelace")));
}

// A phone's screen: the cart and both order forms fit 375 pixels without
// sideways scrolling.
TEST_F(StoreWalkTest, TheCartAndTheOrderFormsFitANarrowScreen) {
  const json steps = json::array({
      {{"viewport", 375}},
      Goto(shop_.StorefrontUrl()),
      ClickLink("Kites"),
      ClickLink("Red Box Kite"),
      Click("input[name=add_to_cart_button]"),  // 4: the cart
      Click("input[name=order_form_button]"),   // 5: the initial order form
      Type("input[name=\"02_name\"]", "Ada Byron"),
      Type("input[name=\"03_email\"]", "ada@example.org"),
      Click("input[name=initial_order_form_button]"),  // 8: the final order form
  });
  const json report = WalkShop(steps);
  ASSERT_EQ(report["steps"].size(), steps.size()) << report.dump(2);
  for (const size_t step : {4u, 5u, 8u}) {
    const json& state = report["steps"][step];
    const int width = state.value("scroll_width", 0);
    EXPECT_GT(width, 300) << "no layout width";
    EXPECT_LE(width, 375) << state.value("url", "") << " " << state.value("title", "");
  }
  EXPECT_FALSE(FormWithField(report["steps"][8], "07_card_number").is_null());
}

// With the merchant's OpenPGP key the billing information is encrypted on the
// server, and the desktop's decoder reads it with the merchant's secret key.
TEST_F(StoreWalkTest, BillingInformationEncryptedToTheMerchantsKeyIsReadByTheDecoder) {
  const GpgHome merchant;
  merchant.MakeKey("orders@kite.example");
  shop_.catalog().preferences().Set(
      {{"Order Billing Public Key", sql::Value(merchant.PublicKey("orders@kite.example"))}});
  shop_.Generate();
  const json steps = json::array({
      Goto(shop_.StorefrontUrl()), ClickLink("Kites"), ClickLink("Red Box Kite"),
      Click("input[name=add_to_cart_button]"), Click("input[name=order_form_button]"),
      Type("input[name=\"02_name\"]", "Ada Byron"), Type("input[name=\"03_email\"]", "ada@example.org"),
      Click("input[name=initial_order_form_button]"), Type("input[name=\"06_name_on_card\"]", "Ada Lovelace"),
      Type("input[name=\"07_card_number\"]", "4111 1111 1111 1111"),
      Click("input[name=submit_order_form_button]"),  // 10: thank you
  });
  const json report = WalkShop(steps);
  ASSERT_EQ(report["steps"].size(), steps.size()) << report.dump(2);
  EXPECT_THAT(Text(report["steps"][10]), HasSubstr(ShopFixture::kThankYou));

  const auto mails = shop_.mail().Mails();
  ASSERT_EQ(mails.size(), 2u);
  const std::string& order = mails[0].text;
  EXPECT_THAT(order, Not(HasSubstr("Lovelace")));
  EXPECT_THAT(order, Not(HasSubstr("4111")));
  const size_t begin = order.find(kOpenPgpHeading);
  const size_t end = order.find("-----END PGP MESSAGE-----");
  ASSERT_TRUE(begin != std::string::npos && end != std::string::npos) << order;
  GpgmeOpenPgp gnupg;
  const auto decoded = DecryptBillingText(gnupg, order.substr(begin, end + 25 - begin), {});
  ASSERT_TRUE(std::holds_alternative<std::string>(decoded)) << std::get<ShiftRefusal>(decoded).message;
  EXPECT_THAT(std::get<std::string>(decoded), HasSubstr("Name On Card: Ada Lovelace"));
  EXPECT_THAT(std::get<std::string>(decoded), HasSubstr("Card Number: 4111 1111 1111 1111"));
}

// Card data never crosses the network readable: without a secure address the
// order form that asks for it is refused, and the merchant is told why.
TEST_F(StoreWalkTest, WithoutASecureAddressTheCardFormIsRefused) {
  shop_.catalog().preferences().Set({{"Server URL To Secure CGI", sql::Value("")}});
  shop_.Generate();
  const json steps = json::array({
      Goto(shop_.StorefrontUrl()), ClickLink("Kites"), ClickLink("Red Box Kite"),
      Click("input[name=add_to_cart_button]"), Click("input[name=order_form_button]"),
      Type("input[name=\"02_name\"]", "Ada Byron"), Type("input[name=\"03_email\"]", "ada@example.org"),
      Click("input[name=initial_order_form_button]"),  // 7: refused
  });
  const json report = Walk(steps, shop_.program().work(""));
  ASSERT_TRUE(report.value("ok", false)) << report.value("error", "");
  const json& refused = report["steps"].back();
  EXPECT_THAT(refused.value("url", ""), StartsWith("http://"));
  EXPECT_EQ(refused.value("status", 0), 403);
  EXPECT_THAT(Text(refused), HasSubstr("This store is not set up for card payments yet."));
  EXPECT_TRUE(FormWithField(refused, "06_name_on_card").is_null());
  EXPECT_TRUE(shop_.mail().Mails().empty());
  EXPECT_TRUE(CardPaymentWarning(SavedCardPaymentSetup(shop_.catalog())).has_value());
}

}  // namespace
}  // namespace wareloom::testing
