/*
 * Reads and writes the merchant service's transaction key in the secret store, filed under the
 * trimmed login name. Only a marker goes into the record's "Order Processor Transaction Key"
 * field, and the reader asks the store only when that marker is non-blank, so the key and the
 * marker must be changed together.
 */
#include "core/catalog/transaction_key.h"

#include <optional>

#include "core/base/text.h"
#include "core/platform/secrets.h"

namespace wareloom {

std::string ProcessorTransactionKey(SecretStore& secrets, const Preferences& record) {
  // A blank marker means no key was saved, so the store is not asked at all.
  if (Trim(record.Text("Order Processor Transaction Key")).empty()) return {};
  const std::optional<std::string> key =
      secrets.Lookup(std::string(kTransactionKeyService), Trim(record.Text("Order Processor Login Name")));
  return key.value_or(std::string());
}

bool SaveProcessorTransactionKey(SecretStore& secrets, Preferences& record, const std::string& login,
                                 const std::string& key) {
  SecretStore& store = secrets;
  const std::string service(kTransactionKeyService);
  const std::string account = Trim(login);
  if (key.empty()) {
    store.Erase(service, account);
    record.Set("Order Processor Transaction Key", sql::Value(""));
    return true;
  }
  if (!store.Store(service, account, key)) return false;
  record.Set("Order Processor Transaction Key", sql::Value(std::string(kTransactionKeyInSecretStore)));
  return true;
}

}  // namespace wareloom
