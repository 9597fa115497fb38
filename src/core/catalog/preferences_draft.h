// The catalog preferences dialog's working copies: every Preferences field the
// dialog and its sub-dialogs manage, read once when the dialog opens (a Null
// field takes its default) and written to the record in one edit on OK.
// Cancel simply drops the draft.
#ifndef WARELOOM_CORE_CATALOG_PREFERENCES_DRAFT_H_
#define WARELOOM_CORE_CATALOG_PREFERENCES_DRAFT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/field.h"
#include "core/platform/secrets.h"
#include "core/platform/sqlite.h"

namespace wareloom {

class PreferencesDraft {
 public:
  PreferencesDraft() = default;

  // Every managed field of `record`, with the defaults for Null fields. The
  // initial page ("HTML File") defaults to the catalog file's directory +
  // "html/wareloom.htm". The publish password and the transaction key come
  // from `secrets` where the record does not hold them.
  static PreferencesDraft Load(SecretStore& secrets, const Preferences& record, const std::string& catalog_path);

  // Reads and writes of one working copy. Reading a field the draft does not
  // manage is a programming error (std::logic_error).
  const sql::Value& Get(Field field) const;
  std::string Text(Field field) const;
  bool Bool(Field field) const;
  std::int64_t Int(Field field) const;
  double Double(Field field) const;
  void Set(Field field, sql::Value value);

  // Every working copy, in the order the record is written.
  const std::vector<FieldValue>& values() const { return values_; }

  // Set by the Initial Page dialog when the category order changes: the main
  // window reads it only when a catalog opens.
  bool restart_needed = false;
  // Set by the Image dialog when a stored-image limit was lowered.
  bool images_shrunk = false;
  // The publish password as the draft was loaded (from the secret store, or
  // an older catalog's own): OK touches the store only when it changed.
  std::string loaded_password;
  // The merchant service's transaction key as the draft was loaded (from the
  // secret store): OK touches the store only when it or the login changed.
  std::string loaded_transaction_key;

 private:
  std::vector<FieldValue> values_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_PREFERENCES_DRAFT_H_
