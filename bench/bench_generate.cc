// Benchmark helper for bench/generate.py: builds the benchmark catalog, or runs
// one generation of it and exits, so that the driver can time each run and
// read its peak memory as a separate process.
//
//   bench_generate build DIR CATEGORIES SUBS ITEMS   makes DIR/bench.qwl
//   bench_generate run DIR [touch]                   generates DIR/site/ (touch: every item changed first)
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench_support.h"
#include "core/app/program_dirs.h"
#include "core/catalog/catalog.h"
#include "core/catalog/schema.h"
#include "core/generator/generation.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"

namespace {

using namespace wareloom;
using sql::Value;

// Fills a new catalog with CATEGORIES categories, SUBS sub categories in each and ITEMS products
// in each sub category. item_number runs across the whole catalog, not per sub category: 2
// categories, 3 subs and 4 items give 24 products, "Item 1" to "Item 24".
int Build(const std::string& dir, int categories, int subs, int items) {
  auto catalog = NewBenchCatalog(dir, {{"Store Name", Value("Benchmark Store")},
                                       {"Order Enabled", Value(true)},
                                       {"Server Script Name", Value("wareloom.cgi")},
                                       {"Server URL To HTML", Value("http://shop.example/")},
                                       {"Server URL To Catalog CGI", Value("http://shop.example/cgi-bin/")}});
  // All the inserts go into one transaction, which is committed only after the last of them.
  sql::Transaction transaction(catalog->db());
  int item_number = 0;
  for (int c = 1; c <= categories; ++c) {
    const std::string category = "Category " + std::to_string(c);
    catalog->Insert("Categories", {{"Category", Value(category)}, {"Description", Value("About " + category)}});
    for (int s = 1; s <= subs; ++s) {
      const std::string sub = "Sub " + std::to_string(c) + "." + std::to_string(s);
      catalog->Insert("Sub Categories", {{"Category", Value(category)}, {"Sub Category", Value(sub)}});
      for (int i = 1; i <= items; ++i) {
        ++item_number;
        // Prices cycle from 1 to 97 (item 100 costs 1 + 100 % 97 = 4) and weights from 0 to 3 in
        // steps of 0.5. The value Insert returns is what the option rows below store as their
        // Product ID.
        const auto counter = catalog->Insert(
            "Products", {{"Category", Value(category)},
                         {"Sub Category", Value(sub)},
                         {"Product Name", Value("Item " + std::to_string(item_number))},
                         {"Price", Value(1.0 + item_number % 97)},
                         {"Catalog Number", Value("SKU-" + std::to_string(item_number))},
                         {"Weight", Value(0.5 * (item_number % 7))},
                         {"Short Description", Value("A fine item, number " + std::to_string(item_number) + ".")},
                         {"Description", Value("Long description of item " + std::to_string(item_number) +
                                               ".\r\nWrite to sales@shop.example or see http://shop.example/.")},
                         {"Changed", Value(true)}});
        // Every tenth product gets a Colour option with three values, each 1.5 dearer. With 24
        // products, items 10 and 20 get one, which makes six option rows.
        if (item_number % 10 == 0) {
          for (const char* colour : {"Red", "Green", "Blue"}) {
            catalog->Insert("Options - Product", {{"Product ID", Value(counter)},
                                                  {"Option", Value("Colour")},
                                                  {"Option Value", Value(colour)},
                                                  {"Price Difference", Value(1.5)}});
          }
        }
      }
    }
  }
  transaction.Commit();
  return 0;
}

// With touch, every product is marked changed before the generation. The catalog opened for the
// update is a temporary, so it is released at the end of that statement.
int Run(const std::string& dir, bool touch) {
  if (touch) Catalog::Open(dir + "/bench.qwl")->db().Execute("UPDATE Products SET Changed = 1");
  NoGeneratorImages images;
  return GenerateBenchCatalog(dir, images) ? 0 : 1;
}

}  // namespace

// "build" takes exactly four arguments after the command. "run" takes the directory, and only the
// third argument is checked for "touch". Since atoi gives 0 for text that is not a number, "build
// DIR x 2 3" builds a catalog with no categories.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "build" && argc == 6)
    return Build(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (command == "run" && argc >= 3) return Run(argv[2], argc > 3 && std::string(argv[3]) == "touch");
  std::cerr << "usage: bench_generate build DIR CATEGORIES SUBS ITEMS | run DIR [touch]\n";
  return 2;
}
