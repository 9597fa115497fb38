// The merchant service's transaction key, which lets the order scripts hand a
// payment to the service in the merchant's name. It is a secret: it is kept in
// the desktop's secret store (as the publishing password is) under the
// service and the merchant's login name, never in the catalog file, whose
// field "Order Processor Transaction Key" only says where it is kept. It
// reaches the server only inside the order scripts' settings file.
#ifndef WARELOOM_CORE_CATALOG_TRANSACTION_KEY_H_
#define WARELOOM_CORE_CATALOG_TRANSACTION_KEY_H_

#include <string>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/platform/secrets.h"

namespace wareloom {

// What the record's field holds while a key is kept in the secret store.
inline constexpr std::string_view kTransactionKeyInSecretStore = "secret store";
// The name the keys are filed under in the secret store, with the login name.
inline constexpr std::string_view kTransactionKeyService = "secure.authorize.net";

// The key `secrets` keeps for the record's "Order Processor Login Name" (trimmed); empty
// when none is kept or the store cannot be reached.
std::string ProcessorTransactionKey(SecretStore& secrets, const Preferences& record);

// Keeps `key` for `login` in `secrets` and notes that in the record;
// an empty key forgets the stored one and clears the note. False when the
// store does not take the key: nothing is written to the record then, and the
// key is kept nowhere. May throw sql::DatabaseError.
bool SaveProcessorTransactionKey(SecretStore& secrets, Preferences& record, const std::string& login,
                                 const std::string& key);

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_TRANSACTION_KEY_H_
