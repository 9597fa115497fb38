// Checking out through a card merchant service: the store's gateway address
// points at a fake gateway on 127.0.0.1, and headless Chromium walks the shop
// from the storefront to the gateway's page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/catalog/transaction_key.h"
#include "core/platform/files.h"
#include "core/platform/secrets.h"
#include "tests/browser/walk.h"
#include "tests/support/disk.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/shop_fixture.h"

extern char** environ;

namespace wareloom::testing {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// tests/browser/fake_gateway.py, started for the test: what was posted to it,
// one form a line.
class FakeGateway {
 public:
  // `transaction_key`: the key the gateway checks the fingerprint of the amount with.
  FakeGateway(const std::string& directory, const std::string& transaction_key) : record_(directory + "gateway.jsonl") {
    Disk().MakeDirectories(directory);
    const std::string port_file = directory + "gateway.port";
    const std::string script = std::string(WARELOOM_SOURCE_DIR) + "/tests/browser/fake_gateway.py";
    const char* argv[] = {"python3",         script.c_str(),          record_.c_str(),
                          port_file.c_str(), transaction_key.c_str(), nullptr};
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
      throw std::runtime_error("cannot start python3");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto port = Disk().ReadFile(port_file)) {
        port_ = std::stoi(*port);
        return;
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("the fake gateway did not start");
  }
  ~FakeGateway() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  FakeGateway(const FakeGateway&) = delete;
  FakeGateway& operator=(const FakeGateway&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::vector<json> Posts() const {
    std::vector<json> posts;
    std::istringstream lines(Disk().ReadFile(record_).value_or(""));
    for (std::string line; std::getline(lines, line);) posts.push_back(json::parse(line));
    return posts;
  }

 private:
  std::string record_;
  pid_t pid_ = 0;
  int port_ = 0;
};

json Goto(const std::string& url) { return {{"goto", url}}; }
json Click(const std::string& selector) { return {{"click", selector}}; }
json ClickLink(const std::string& text) { return {{"click_link", text}}; }
json Select(const std::string& selector, const std::string& label) { return {{"select", selector}, {"label", label}}; }
json Type(const std::string& selector, const std::string& text) { return {{"type", selector}, {"text", text}}; }

struct Service {
  const char* version;  // as the merchant settings keep it
  const char* path;     // of the gateway address
  json fields;          // posted besides the amount, the invoice number and the login
};

void PrintTo(const Service& service, std::ostream* out) { *out << "version " << service.version; }

constexpr const char* kTransactionKey = "8Kq2Tz7Pw3Xy9Lm4";

class MerchantServiceTest : public ::testing::TestWithParam<Service> {
 protected:
  ShopFixture shop_;
};

TEST_P(MerchantServiceTest, TheGatewayGetsTheStoresTotalWithTheInvoiceNumberAndTheLogin) {
  const Service& service = GetParam();
  FakeGateway gateway(shop_.program().work("gateway/"), kTransactionKey);
  shop_.settings().authorize_net25_url = gateway.url("/scripts/authnet25/WebLink.asp");
  shop_.settings().authorize_net30_url = gateway.url("/gateway/transact.dll");
  shop_.catalog().preferences().Set({
      {"Order Use Payment Processor", sql::Value(true)},
      {"Order Processor To Use", sql::Value("Authorize.net")},
      {"Order Processor Login Name", sql::Value("kiteshop")},
      {"AuthorizeNet Version", sql::Value(service.version)},
  });
  ASSERT_TRUE(SaveProcessorTransactionKey(shop_.platform().secrets(), shop_.catalog().preferences(), "kiteshop",
                                          kTransactionKey));
  shop_.Generate();
  // The key reaches the scripts' settings and no page.
  EXPECT_THAT(Disk().ReadFile(shop_.site() + "cgi-bin/wareloom.setup").value_or(""), HasSubstr(kTransactionKey));

  const std::string box = std::to_string(shop_.box_kite());
  const json steps = json::array({
      Goto(shop_.StorefrontUrl()), ClickLink("Kites"), ClickLink("Red Box Kite"),
      Select("select[name=\"option|1|" + box + "\"]", "Large"), Click("input[name=add_to_cart_button]"),
      Type("input[name=\"quantity-0\"]", "3"), Click("input[name=update_cart_button]"),
      Click("input[name=order_form_button]"), Type("input[name=\"02_name\"]", "Ada Byron"),
      Type("input[name=\"03_email\"]", "ada@example.org"), Type("input[name=\"04_state\"]", "NY"),
      Click("input[name=initial_order_form_button]"),  // 11: the payment page instead of the final form
      Click("input[name=payment_button]"),             // 12: the gateway
  });
  const json report = Walk(steps, shop_.program().work(""));
  ASSERT_TRUE(report.value("ok", false)) << report.value("error", "") << "\n" << shop_.server().ErrorLog();
  EXPECT_THAT(report.value("failed_requests", json::array()), IsEmpty()) << report["failed_requests"].dump();
  const json& s = report["steps"];
  ASSERT_EQ(s.size(), steps.size());

  // Three large kites at 24.95 make 74.85: above 50 the shipping is 10 % (7.485,
  // rounded up to 7.49) and New York's 8.25 % tax on the items is 6.175125, 6.18.
  const std::string payment = s[11].value("text", "");
  EXPECT_THAT(payment, HasSubstr("$74.85"));
  EXPECT_THAT(payment, HasSubstr("$7.49"));
  EXPECT_THAT(payment, HasSubstr("$6.18"));
  EXPECT_THAT(payment, HasSubstr("$88.52"));
  EXPECT_THAT(payment, ::testing::Not(HasSubstr("Name On Card")));
  EXPECT_EQ(s[12].value("title", ""), "Payment Gateway");

  const auto posts = gateway.Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].value("path", ""), service.path);
  const json& posted = posts[0]["fields"];
  EXPECT_EQ(posted.value("x_Amount", ""), "88.52");
  EXPECT_EQ(posted.value("x_Login", ""), "kiteshop");
  // The amount is signed with the transaction key: the gateway checked the fingerprint.
  EXPECT_EQ(posts[0].value("fingerprint", ""), "valid") << posted.dump();
  EXPECT_EQ(posted.value("x_fp_sequence", ""), posted.value("x_Invoice_Num", "-"));
  EXPECT_THAT(posted.value("x_fp_timestamp", ""), ::testing::MatchesRegex("[0-9]+"));
  EXPECT_THAT(posted.value("x_fp_hash", ""), ::testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_THAT(s[11].value("text", ""), ::testing::Not(HasSubstr(kTransactionKey)));
  for (const auto& [name, value] : service.fields.items()) EXPECT_EQ(posted.value(name, ""), value) << name;
  const std::string invoice = posted.value("x_Invoice_Num", "");
  EXPECT_THAT(invoice, ::testing::MatchesRegex("[0-9]{8}-[0-9]{6}-[0-9a-f]{4}"));

  // The merchant has the order under the same invoice number, and the cart is done.
  const auto mails = shop_.mail().Mails();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_THAT(mails[0].text, HasSubstr("Order " + invoice));
  EXPECT_THAT(mails[0].text, HasSubstr("Total: $88.52\n"));
  EXPECT_THAT(mails[0].text, HasSubstr("Payment: the merchant service bills 88.52 under invoice " + invoice + "."));
  EXPECT_THAT(mails[0].text, HasSubstr("NOT YET CONFIRMED"));
  EXPECT_THAT(mails[0].text, ::testing::Not(HasSubstr(kTransactionKey)));
  EXPECT_THAT(mails[1].text, HasSubstr("To: ada@example.org\n"));
}

// Without the transaction key no amount can be signed: the hand-off is
// refused before anything is mailed, and the cart stays as it was.
TEST(MerchantServiceWithoutKeyTest, TheHandOffIsRefusedAndNothingIsMailed) {
  ShopFixture shop;
  FakeGateway gateway(shop.program().work("gateway/"), kTransactionKey);
  shop.settings().authorize_net30_url = gateway.url("/gateway/transact.dll");
  shop.catalog().preferences().Set({
      {"Order Use Payment Processor", sql::Value(true)},
      {"Order Processor To Use", sql::Value("Authorize.net")},
      {"Order Processor Login Name", sql::Value("kiteshop")},
      {"AuthorizeNet Version", sql::Value("3")},
  });
  // The generation says at once that payments cannot be passed on, and still
  // prepares the store.
  try {
    shop.Generate();
    ADD_FAILURE() << "the missing transaction key went unsaid";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("The transaction key of the merchant service could not be read"));
  }

  const json steps = json::array({
      Goto(shop.StorefrontUrl()),
      ClickLink("Kites"),
      ClickLink("Red Box Kite"),
      Click("input[name=add_to_cart_button]"),
      Click("input[name=order_form_button]"),
      Type("input[name=\"02_name\"]", "Ada Byron"),
      Type("input[name=\"03_email\"]", "ada@example.org"),
      Click("input[name=initial_order_form_button]"),  // 7: refused
      Goto(shop.ScriptUrl("modify_cart_button=View")),
  });
  const json report = Walk(steps, shop.program().work(""));
  ASSERT_TRUE(report.value("ok", false)) << report.value("error", "") << "\n" << shop.server().ErrorLog();
  const json& s = report["steps"];
  ASSERT_EQ(s.size(), steps.size());
  EXPECT_EQ(s[7].value("status", 0), 503);
  EXPECT_THAT(s[7].value("text", ""), HasSubstr("payment"));
  EXPECT_THAT(s[8].value("text", ""), HasSubstr("Red Box Kite"));
  EXPECT_TRUE(gateway.Posts().empty());
  EXPECT_TRUE(shop.mail().Mails().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, MerchantServiceTest,
    ::testing::Values(Service{"3", "/gateway/transact.dll", {{"x_Version", "3.0"}, {"x_Show_Form", "PAYMENT_FORM"}}},
                      Service{"2.5", "/scripts/authnet25/WebLink.asp", {{"x_Version", "2.5"}}}),
    [](const auto& info) { return info.index == 0 ? "Version3" : "Version25"; });

}  // namespace
}  // namespace wareloom::testing
