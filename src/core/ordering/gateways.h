// The payment gateways the order scripts hand card payments to. Their
// addresses are the user's settings, since the gateways move them from time to
// time and the user must be able to follow without a new program.
#ifndef WARELOOM_CORE_ORDERING_GATEWAYS_H_
#define WARELOOM_CORE_ORDERING_GATEWAYS_H_

#include <string_view>

namespace wareloom {

inline constexpr std::string_view kDefaultAuthorizeNet25Url = "https://www.authorize.net/scripts/authnet25/WebLink.asp";
inline constexpr std::string_view kDefaultAuthorizeNet30Url = "https://secure.authorize.net/gateway/transact.dll";

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_GATEWAYS_H_
