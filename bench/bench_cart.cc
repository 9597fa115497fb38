// The order scripts under load: lighttpd on 127.0.0.1 serves a generated shop
// (the end-to-end tests' shop) and many customers at once add to their carts
// and check out, each customer a thread with blocking sockets. Prints the
// requests per second of
//   - a minimal Perl CGI beside the order script that only prints a small page
//     (what CGI costs on this machine and server, the ceiling of the others),
//   - add-to-cart, every customer with carts of its own,
//   - add-to-cart, several customers sharing one cart (the cart's lock at work),
//   - checkout: the initial order form, then over HTTPS (the forms take card
//     data) the final order form and the order with its mails (to a capture
//     sendmail),
// with the failed requests of each, the ratio of add-to-cart to the minimal
// CGI, the cart updates lost (every cart read back and compared with what was
// added to it) and the orders mailed.
//
//   bench_cart [CLIENTS [ADDS [ROUNDS]]]   CLIENTS customers (50), ADDS items added by each (20), the
//                                          runs taking turns ROUNDS times (3), medians printed
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <latch>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/files.h"
#include "tests/support/disk.h"
#include "tests/support/shop_fixture.h"
#include "tests/support/web_server.h"

namespace {

using namespace wareloom;
using testing::HttpResponse;
using testing::ShopFixture;

// Carts each customer fills in the first run and orders in the checkout.
constexpr int kCartsPerClient = 2;
// Customers sharing one cart in the shared-cart run.
constexpr int kClientsPerSharedCart = 5;

std::string UrlEncode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      encoded += c;
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += UrlEncode(name) + "=" + UrlEncode(value);
  }
  return body;
}

std::string Unescape(std::string text) {
  for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                      {"&#39;", "'"},
                                      {"&lt;", "<"},
                                      {"&gt;", ">"},
                                      {"&amp;", "&"}}) {
    for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += plain.size()) {
      text.replace(at, entity.size(), plain);
    }
  }
  return text;
}

// A cart id the store gave out: the scripts adopt no id they did not issue,
// so every cart starts with a page view, as a new visitor's does.
std::string NewCartId(const ShopFixture& shop) {
  const HttpResponse response = shop.server().Get(shop.PageUrl("index.htm"));
  std::smatch match;
  static const std::regex id("cart_id=([0-9a-f]{32})");
  if (response.status != 200 || !std::regex_search(response.body, match, id)) {
    throw std::runtime_error("the store gave out no cart id");
  }
  return match[1];
}

// The digest of the order a final order form shows; empty when it has none.
std::string OrderDigest(const std::string& page) {
  std::smatch match;
  static const std::regex digest("NAME=\"order_digest\" VALUE=\"([0-9a-f]+)\"");
  return std::regex_search(page, match, digest) ? std::string(match[1]) : std::string();
}

// What a customer adds: the item field of its page, the option chosen and how
// the cart page shows the line.
struct Product {
  std::string page;          // "items/item3.htm"
  std::string item_field;    // "item-3|Red Box Kite|K-100|Kites|1.5|19.95", as the page posts it
  std::string option_field;  // "option|1|3", or empty
  std::string option_value;  // "Large"
  std::string name;          // "Red Box Kite"
};

// The hidden item field of the item page, as the page has it.
std::string ItemField(const ShopFixture& shop, const std::string& page, std::int64_t item) {
  const HttpResponse response = shop.server().Get(shop.PageUrl(page));
  std::smatch match;
  const std::regex field("NAME=\"(item-" + std::to_string(item) + "\\|[^\"]*)\"");
  if (response.status != 200 || !std::regex_search(response.body, match, field)) {
    throw std::runtime_error("no item field on " + page);
  }
  return Unescape(match[1]);
}

std::vector<Product> Products(const ShopFixture& shop) {
  std::vector<Product> products;
  const std::string box_page = "items/item" + std::to_string(shop.box_kite()) + ".htm";
  const std::string box_field = ItemField(shop, box_page, shop.box_kite());
  const std::string size = "option|1|" + std::to_string(shop.box_kite());
  products.push_back({box_page, box_field, size, "Small", "Red Box Kite"});
  products.push_back({box_page, box_field, size, "Large", "Red Box Kite"});
  for (const auto& [item, name] :
       {std::pair<std::int64_t, std::string>{shop.delta_kite(), "Blue Delta Kite"}, {shop.line(), "Dacron Line"}}) {
    const std::string page = "items/item" + std::to_string(item) + ".htm";
    products.push_back({page, ItemField(shop, page, item), "", "", name});
  }
  return products;
}

// The quantity of each line of a cart page, by the product it shows (an
// index into `products`); lines of no known product under -1.
std::map<int, int> CartQuantities(const std::string& page, const std::vector<Product>& products) {
  std::map<int, int> quantities;
  static const std::regex row("<TR><TD>(.*?)</TD>.*?NAME=\"quantity-\\d+\" VALUE=\"(\\d+)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
    const std::string description = (*it)[1];
    int found = -1;
    for (size_t p = 0; p < products.size(); ++p) {
      const Product& product = products[p];
      if (description.find(product.name) == std::string::npos) continue;
      if (!product.option_value.empty() && description.find(": " + product.option_value + "<") == std::string::npos &&
          description.find(": " + product.option_value + " (") == std::string::npos) {
        continue;
      }
      found = static_cast<int>(p);
      break;
    }
    quantities[found] += std::stoi((*it)[2]);
  }
  return quantities;
}

// A run's figures over the rounds: the rate of each round, the failed
// requests and every request's time.
struct Figures {
  std::string name;
  int requests = 0;
  int failed = 0;
  std::vector<double> rates;      // requests per second, one a round
  std::vector<double> latencies;  // milliseconds
  void Add(const Figures& round) {
    requests += round.requests;
    failed += round.failed;
    rates.insert(rates.end(), round.rates.begin(), round.rates.end());
    latencies.insert(latencies.end(), round.latencies.begin(), round.latencies.end());
  }
  double rate() const { return Median(rates); }
  double percentile(double p) const {
    if (latencies.empty()) return 0;
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
  }
  static double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  }
};

// One request of a customer: true when the answer was the expected page.
using Request = std::function<bool(const ShopFixture&, int client, int step)>;

// `clients` customers at once, each sending `steps` requests one after the other.
Figures Run(const std::string& name, const ShopFixture& shop, int clients, int steps, const Request& request) {
  Figures figures;
  figures.name = name;
  std::vector<std::vector<double>> latencies(clients);
  std::atomic<int> failed{0};
  std::latch ready(clients + 1);
  std::vector<std::thread> threads;
  for (int client = 0; client < clients; ++client) {
    threads.emplace_back([&, client] {
      ready.arrive_and_wait();
      for (int step = 0; step < steps; ++step) {
        const auto start = std::chrono::steady_clock::now();
        if (!request(shop, client, step)) ++failed;
        latencies[client].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
    });
  }
  ready.arrive_and_wait();
  const auto start = std::chrono::steady_clock::now();
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.requests = clients * steps;
  figures.rates.push_back(figures.requests / seconds);
  figures.failed = failed;
  for (const auto& some : latencies) figures.latencies.insert(figures.latencies.end(), some.begin(), some.end());
  return figures;
}

bool Answered(const HttpResponse& response, const std::string& marker) {
  return response.status == 200 && response.body.find(marker) != std::string::npos;
}

HttpResponse Post(const ShopFixture& shop, const std::vector<std::pair<std::string, std::string>>& fields) {
  return shop.server().Post(shop.ScriptUrl(), Form(fields));
}

// The order forms post to the store's secure address, since they take card data.
HttpResponse SecurePost(const ShopFixture& shop, const std::vector<std::pair<std::string, std::string>>& fields) {
  return shop.server().SecurePost(shop.ScriptUrl().substr(shop.server().url().size()), Form(fields));
}

HttpResponse Add(const ShopFixture& shop, const std::string& cart_id, const Product& product) {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"cart_id", cart_id}, {"page", product.page}, {product.item_field, "1"}};
  if (!product.option_field.empty()) fields.emplace_back(product.option_field, product.option_value);
  fields.emplace_back("add_to_cart_button.x", "7");
  fields.emplace_back("add_to_cart_button.y", "5");
  return Post(shop, fields);
}

// The product a customer adds at a step: the same sequence for every cart, so
// that what each cart should hold is known.
size_t ProductAt(int client, int step, size_t products) { return static_cast<size_t>(client + step) % products; }

// Every cart read back: the adds missing from it (a line short of what was
// added), and the failed reads.
struct Lost {
  int updates = 0;
  int failed_reads = 0;
};

Lost CountLost(const ShopFixture& shop, const std::map<std::string, std::map<int, int>>& expected,
               const std::vector<Product>& products) {
  Lost lost;
  for (const auto& [cart_id, lines] : expected) {
    const HttpResponse response =
        Post(shop, {{"cart_id", cart_id}, {"page", "index.htm"}, {"modify_cart_button", "View Cart"}});
    if (!Answered(response, "Shopping Cart")) {
      ++lost.failed_reads;
      continue;
    }
    const std::map<int, int> found = CartQuantities(response.body, products);
    for (const auto& [product, quantity] : lines) {
      const auto it = found.find(product);
      lost.updates += std::max(0, quantity - (it == found.end() ? 0 : it->second));
    }
  }
  return lost;
}

// What one round of the four runs left behind besides its figures.
struct Round {
  Lost own_lost;
  Lost shared_lost;
  size_t own_updates = 0;
  size_t shared_updates = 0;
  size_t orders = 0;
  size_t mails = 0;
  int carts_left = 0;
};

// The four runs once, on new carts: `runs` gets their figures.
Round RunRound(const ShopFixture& shop, const std::string& minimal_url, const std::vector<Product>& products,
               int clients, int adds, std::vector<Figures>& runs) {
  Round round;
  // Each customer's own carts, and the shared carts.
  std::vector<std::vector<std::string>> own(clients);
  for (auto& carts : own) {
    for (int c = 0; c < kCartsPerClient; ++c) carts.push_back(NewCartId(shop));
  }
  std::vector<std::string> shared((clients + kClientsPerSharedCart - 1) / kClientsPerSharedCart);
  for (std::string& id : shared) id = NewCartId(shop);

  runs[0].Add(Run(runs[0].name, shop, clients, 2 * adds,
                  [&](const ShopFixture& s, int, int) { return Answered(s.server().Get(minimal_url), "Hello."); }));

  // Every customer spreads its adds over its own carts; what each cart should
  // then hold is counted from the same sequence.
  std::map<std::string, std::map<int, int>> own_expected;
  std::map<std::string, std::map<int, int>> shared_expected;
  for (int client = 0; client < clients; ++client) {
    for (int step = 0; step < adds; ++step) {
      const int product = static_cast<int>(ProductAt(client, step, products.size()));
      ++own_expected[own[client][step % kCartsPerClient]][product];
      ++shared_expected[shared[client / kClientsPerSharedCart]][product];
    }
  }
  runs[1].Add(Run(runs[1].name, shop, clients, adds, [&](const ShopFixture& s, int client, int step) {
    const Product& product = products[ProductAt(client, step, products.size())];
    return Answered(Add(s, own[client][step % kCartsPerClient], product), "Shopping Cart");
  }));
  round.own_lost = CountLost(shop, own_expected, products);
  round.own_updates = static_cast<size_t>(clients) * adds;

  runs[2].Add(Run(runs[2].name, shop, clients, adds, [&](const ShopFixture& s, int client, int step) {
    const Product& product = products[ProductAt(client, step, products.size())];
    return Answered(Add(s, shared[client / kClientsPerSharedCart], product), "Shopping Cart");
  }));
  round.shared_lost = CountLost(shop, shared_expected, products);
  round.shared_updates = static_cast<size_t>(clients) * adds;

  // Checkout: every customer orders each of its own carts, three requests an
  // order: check out, the initial form sent, the final form sent.
  const size_t mails_before = shop.mail().Mails().size();
  std::vector<std::string> digests(clients);  // of the final form each customer was shown last
  runs[3].Add(Run(runs[3].name, shop, clients, 3 * kCartsPerClient, [&](const ShopFixture& s, int client, int step) {
    const std::string& cart_id = own[client][step / 3];
    const std::string customer = "Customer " + std::to_string(client);
    // One address an order: the store sends one address at most five confirmations an hour.
    const std::string email = "customer-" + cart_id.substr(0, 12) + "@example.org";
    switch (step % 3) {
      case 0:
        return Answered(Post(s, {{"cart_id", cart_id}, {"page", "index.htm"}, {"order_form_button.x", "3"}}),
                        "initial_order_form_button");
      case 1: {
        const HttpResponse final_form = SecurePost(s, {{"cart_id", cart_id},
                                                       {"page", "index.htm"},
                                                       {"02_name", customer},
                                                       {"03_email", email},
                                                       {"04_state", "CA"},
                                                       {"initial_order_form_button", "Continue"}});
        digests[client] = OrderDigest(final_form.body);
        return Answered(final_form, "submit_order_form_button") && !digests[client].empty();
      }
      default:
        return Answered(SecurePost(s, {{"cart_id", cart_id},
                                       {"page", "index.htm"},
                                       {"02_name", customer},
                                       {"03_email", email},
                                       {"04_state", "CA"},
                                       {"06_name_on_card", customer},
                                       {"07_card_number", "4111 1111 1111 1111"},
                                       {"order_digest", digests[client]},
                                       {"submit_order_form_button", "Place Order"}}),
                        ShopFixture::kThankYou);
    }
  }));
  // The merchant's mail and the customer's confirmation for every order, and
  // no cart left behind by an order.
  round.orders = static_cast<size_t>(clients) * kCartsPerClient;
  round.mails = shop.mail().Mails().size() - mails_before;
  for (const auto& carts : own) {
    for (const std::string& id : carts) round.carts_left += Disk().IsRegularFile(shop.site() + "carts/" + id + ".cart");
  }
  return round;
}

int Main(int clients, int adds, int rounds) {
  std::cerr << "generating the shop and starting lighttpd...\n";
  ShopFixture shop;
  // A script that only prints a small page, beside the order script.
  const std::string minimal = "minimal.pl";
  if (!Disk().WriteFileAtomically(
          shop.site() + "cgi-bin/" + minimal,
          "#!/usr/bin/perl\n"
          "print \"Content-Type: text/html\\r\\n\\r\\n<!DOCTYPE html>\\n<html><head><title>Hello"
          "</title></head><body><p>Hello.</p></body></html>\\n\";\n")) {
    std::cerr << "cannot write the minimal CGI\n";
    return 1;
  }
  const std::vector<Product> products = Products(shop);
  const std::string minimal_url = shop.server().cgi_url() + minimal;

  // The runs take turns, round after round, so that whatever else the machine
  // does falls on all of them; each prints the median of its rounds.
  std::vector<Figures> runs(4);
  runs[0].name = "minimal CGI";
  runs[1].name = "add to cart";
  runs[2].name = "add to cart, shared carts";
  runs[3].name = "checkout";
  Round all;
  for (int r = 0; r < rounds; ++r) {
    std::cerr << "round " << r + 1 << " of " << rounds << "...\n";
    const Round round = RunRound(shop, minimal_url, products, clients, adds, runs);
    all.own_lost.updates += round.own_lost.updates;
    all.own_lost.failed_reads += round.own_lost.failed_reads;
    all.shared_lost.updates += round.shared_lost.updates;
    all.shared_lost.failed_reads += round.shared_lost.failed_reads;
    all.own_updates += round.own_updates;
    all.shared_updates += round.shared_updates;
    all.orders += round.orders;
    all.mails += round.mails;
    all.carts_left += round.carts_left;
  }

  std::printf(
      "%d customers at once, %d add-to-cart requests each, %d rounds (medians); lighttpd with mod_cgi on "
      "127.0.0.1, %u cores\n\n",
      clients, adds, rounds, std::thread::hardware_concurrency());
  std::printf("%-26s %9s %9s %9s %9s %9s %7s\n", "run", "requests", "req/s", "min", "p50 ms", "p95 ms", "failed");
  for (const Figures& run : runs) {
    std::printf("%-26s %9d %9.1f %9.1f %9.1f %9.1f %7d\n", run.name.c_str(), run.requests, run.rate(),
                *std::min_element(run.rates.begin(), run.rates.end()), run.percentile(0.5), run.percentile(0.95),
                run.failed);
  }
  std::printf("\nadd to cart / minimal CGI: %.2f (shared carts %.2f)\n", runs[1].rate() / runs[0].rate(),
              runs[2].rate() / runs[0].rate());
  std::printf("checkout / minimal CGI: %.2f; orders per second: %.1f\n", runs[3].rate() / runs[0].rate(),
              runs[3].rate() / 3);
  std::printf(
      "lost cart updates: %d of %zu in own carts (%d carts a round), %d of %zu in shared carts (%d carts "
      "a round, %d customers each)\n",
      all.own_lost.updates, all.own_updates, clients * kCartsPerClient, all.shared_lost.updates, all.shared_updates,
      (clients + kClientsPerSharedCart - 1) / kClientsPerSharedCart, kClientsPerSharedCart);
  std::printf("carts that could not be read back: %d\n", all.own_lost.failed_reads + all.shared_lost.failed_reads);
  std::printf("orders: %zu, mails captured: %zu (expected %zu), carts left after ordering: %d\n", all.orders, all.mails,
              2 * all.orders, all.carts_left);
  // What the scripts said on their error output, past the server's own start.
  std::string errors;
  const std::string log = shop.server().ErrorLog();
  for (size_t at = 0; at < log.size();) {
    const size_t end = std::min(log.find('\n', at), log.size());
    const std::string line = log.substr(at, end - at);
    if (line.find("server started") == std::string::npos && errors.size() < 4000) errors += line + "\n";
    at = end + 1;
  }
  if (!errors.empty()) std::fprintf(stderr, "\nthe server's error log:\n%s", errors.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int clients = argc > 1 ? std::atoi(argv[1]) : 50;
  const int adds = argc > 2 ? std::atoi(argv[2]) : 20;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  if (clients < 1 || adds < 1 || rounds < 1 || argc > 4) {
    std::cerr << "usage: bench_cart [CLIENTS [ADDS [ROUNDS]]]\n";
    return 2;
  }
  try {
    return Main(clients, adds, rounds);
  } catch (const std::exception& error) {
    std::cerr << "bench_cart: " << error.what() << "\n";
    return 1;
  }
}
