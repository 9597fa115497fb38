#include "core/ordering/payment.h"

#include <regex>

#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

bool IsCardField(std::string_view name) {
  static const std::regex kCardWords(R"(card|expir|exp\.?[\s_-]*date|\bexp\b|cvv|cvc)", std::regex::icase);
  return std::regex_search(name.begin(), name.end(), kCardWords);
}

std::optional<std::string> CardPaymentWarning(const CardPaymentSetup& setup) {
  if (!setup.ordering) return std::nullopt;
  bool billing_fields = false;
  for (const std::string& name : setup.final_fields) {
    if (setup.encrypt_all || IsCardField(name)) billing_fields = true;
  }
  for (const std::string& name : setup.initial_fields) {
    if (IsCardField(name)) billing_fields = true;
  }
  const auto secure = [](std::string_view url) { return BeginsWithNoCase(Trim(url), "https://"); };
  if (!billing_fields || secure(setup.secure_cgi_url) || secure(setup.cgi_url)) return std::nullopt;
  return std::string(kCardPaymentWarning);
}

CardPaymentSetup SavedCardPaymentSetup(Catalog& catalog) {
  using sql::Value;
  const Preferences& p = catalog.preferences();
  CardPaymentSetup setup{.ordering = p.Bool("Order Enabled"),
                         .encrypt_all = p.Bool("Order Quorvin Encrypt"),
                         .final_fields = {},
                         .secure_cgi_url = p.Text("Server URL To Secure CGI"),
                         .cgi_url = p.Text("Server URL To Catalog CGI"),
                         .initial_fields = {}};
  for (const Row& row : catalog.Select(kOrderFormFieldsTable, {{"Group Divider", Value(false)}}, "Order")) {
    (row.Bool("Pre Order Form Field") ? setup.initial_fields : setup.final_fields).push_back(row.Text("Name"));
  }
  return setup;
}

}  // namespace wareloom
