// A shop for the end-to-end tests: a catalog that takes orders, generated with
// the real default theme and the real order scripts into a store directory
// that a real web server on 127.0.0.1 serves, with its mail captured.
#ifndef WARELOOM_TESTS_SUPPORT_SHOP_FIXTURE_H_
#define WARELOOM_TESTS_SUPPORT_SHOP_FIXTURE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "core/catalog/catalog.h"
#include "core/preferences/settings.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_platform.h"
#include "tests/support/web_server.h"

namespace wareloom::testing {

class ShopFixture {
 public:
  // What the shop sells and how it is set up; the tests read their
  // expectations from here.
  static constexpr const char* kStoreName = "Kite & Co";
  static constexpr const char* kOrderEmail = "orders@kite.example";
  static constexpr const char* kThankYou = "Thank you for your order, it is on its way.";

  // The catalog, generated and served; throws when either fails.
  ShopFixture();

  Catalog& catalog() { return *catalog_; }
  // The program's settings the store is generated with (the gateway addresses
  // of the merchant service among them).
  Settings& settings() { return settings_; }
  const ProgramFixture& program() const { return program_; }
  // What generation reaches: the transaction key goes to its secret store.
  TestPlatform& platform() { return platform_; }
  const WebServer& server() const { return *server_; }
  const MailCapture& mail() const { return mail_; }
  // The store directory, with a final "/".
  const std::string& site() const { return site_; }

  // The address of the order script with `query`.
  std::string ScriptUrl(const std::string& query = "") const;
  // A page of the store as the order script delivers it: "index.htm", "cat1.htm", "items/item3.htm".
  std::string PageUrl(const std::string& page) const;
  std::string StorefrontUrl() const { return PageUrl("index.htm"); }

  // The item ids of the catalog: a kite with a size option, a kite without
  // options and a line in another category.
  std::int64_t box_kite() const { return box_kite_; }
  std::int64_t delta_kite() const { return delta_kite_; }
  std::int64_t line() const { return line_; }

  // Generates the store again after the test changed the catalog.
  void Generate();

 private:
  TestPlatform platform_;
  ProgramFixture program_;
  Settings settings_;
  std::string site_;
  MailCapture mail_;
  std::unique_ptr<WebServer> server_;
  std::unique_ptr<Catalog> catalog_;
  std::int64_t box_kite_ = 0;
  std::int64_t delta_kite_ = 0;
  std::int64_t line_ = 0;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_SHOP_FIXTURE_H_
