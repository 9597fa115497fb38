#include "core/generator/item_options.h"

#include <cmath>

#include "core/base/text.h"

namespace wareloom {

std::map<std::int64_t, std::vector<ItemOption>> ReadItemOptions(Catalog& catalog,
                                                                const std::vector<std::int64_t>& counters) {
  std::vector<sql::Value> ids(counters.begin(), counters.end());
  // Sorted by option name without regard to case, then in entry order: the
  // rows of one option of one item follow each other.
  std::map<std::int64_t, std::vector<ItemOption>> options;
  for (const Row& row : catalog.SelectIn(kOptionsProductTable, "Product ID", ids, "Option")) {
    std::vector<ItemOption>& item = options[row.Int("Product ID")];
    const std::string name = row.Text("Option");
    if (item.empty() || !EqualsNoCase(item.back().name, name)) item.push_back(ItemOption{name, {}});
    // A difference that is no number (from a catalog another tool wrote) adds nothing.
    const double difference = row.Double("price difference");
    item.back().choices.push_back(OptionChoice{row.Text("option value"), std::isfinite(difference) ? difference : 0});
  }
  return options;
}

}  // namespace wareloom
