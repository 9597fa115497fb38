// The few user settings a generation run reads, handed in by the command that
// starts it so that the generator does not depend on the settings file.
#ifndef WARELOOM_CORE_GENERATOR_GENERATION_OPTIONS_H_
#define WARELOOM_CORE_GENERATOR_GENERATION_OPTIONS_H_

#include <string>

#include "core/ordering/gateways.h"

namespace wareloom {

struct GenerationOptions {
  int order_by = 1;  // the item order of the pages, 1 to 4
  bool show_wareloom_icon = true;
  std::string authorize_net25_url = std::string(kDefaultAuthorizeNet25Url);
  std::string authorize_net30_url = std::string(kDefaultAuthorizeNet30Url);
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_GENERATION_OPTIONS_H_
