// The options of items as their pages offer them: the item page numbers its
// select lists in this order, and the price file the order scripts read uses
// the same numbers, so both take them from here.
#ifndef WARELOOM_CORE_GENERATOR_ITEM_OPTIONS_H_
#define WARELOOM_CORE_GENERATOR_ITEM_OPTIONS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"

namespace wareloom {

struct OptionChoice {
  std::string value;        // "option value"
  double difference = 0.0;  // "price difference"; 0 for one that is no number
};

struct ItemOption {
  std::string name;
  std::vector<OptionChoice> choices;
};

// The options of the items with these counters, by counter. An item's options
// come in the order of their names, names that differ only in letter case
// making one option named as its first row; the option number of a page's
// select list is the position here, counted from 1. Each option's choices come
// in entry order. Items without options are not in the map.
std::map<std::int64_t, std::vector<ItemOption>> ReadItemOptions(Catalog& catalog,
                                                                const std::vector<std::int64_t>& counters);

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_ITEM_OPTIONS_H_
