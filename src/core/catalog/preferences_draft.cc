/*
 * Builds the preferences dialog's working copies from a table of managed fields, each row paired
 * with a rule for reading it. Load walks kManaged in order, reads each field from the record, and
 * passes it through LoadOne, which turns Null or odd stored values into what the controls show.
 * The publish password and the transaction key are then overwritten with what the secret store
 * gives. Get and Set find a field by a linear, case-blind scan of the draft's pairs and throw for
 * a field the table does not list, and the typed readers share that rule. Set only replaces
 * values, so the list and its order stay those of kManaged.
 */
#include "core/catalog/preferences_draft.h"

#include <stdexcept>
#include <utility>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/publish_password.h"
#include "core/catalog/schema_table.h"
#include "core/catalog/transaction_key.h"

namespace wareloom {

namespace {

using sql::Value;

// How a managed field is read when the dialog opens.
enum class Rule {
  kAsStored,      // as stored; Null gives the empty value of the field's type
  kDefault,       // the default when Null
  kDefaultBlank,  // the default when Null or blank
  kColumns,       // 2 when the stored number is 0 (or Null)
  kFalseUnlessTrue,
  kTrimmed,  // Null gives ""; otherwise trimmed
  kInitialPage,
};

// One row of kManaged: the field, how it is read, and its default. A row giving only a name takes
// kAsStored and no default.
struct Managed {
  Field field;
  Rule rule = Rule::kAsStored;
  const char* fallback = nullptr;  // kDefault and kDefaultBlank texts
  // Publish Tolerance's row, with a null text and 5, gives the whole number 5; a row with a text,
  // even an empty one, gives that text.
  std::int64_t number = 0;         // kDefault numbers (when `fallback` is null)
};

// Every field the preferences dialog and its sub-dialogs manage, in the order
// OK writes them.
const Managed kManaged[] = {
    // Administration.
    {"Store Name"},
    {"HTML File", Rule::kInitialPage},
    {"Admin Email"},
    {"Company Name"},
    {"Company Address"},
    {"Company Address 2"},
    {"Company City"},
    {"Company State - Province"},
    {"Company Zip Code"},
    {"Company Country"},
    {"Company Phone"},
    {"Company Fax"},
    // Shopping cart.
    {"Order Email"},
    {"Order Enable Shipping"},
    {"Order Enable Sales Tax"},
    // Meta tags and the initial page.
    {"Preferences META description", Rule::kDefault, ""},
    {"Preferences META keywords", Rule::kDefault, ""},
    {"Preferences Welcome Message", Rule::kDefault, "Welcome to my catalog!"},
    {"Preferences category display format", Rule::kDefault, "Table"},
    {"Preferences number of columns", Rule::kColumns},
    {"Preferences subcatnames on storefront"},
    {"Preferences storefront cat description"},
    {"Preferences Sort Cats Alphabetically"},
    {"Preferences Display Search Form"},
    {"Preferences Search Form Statement"},
    {"Preferences Search Form Orientation Vertical"},
    // Category pages.
    {"Preferences Subcategory display format", Rule::kDefault, "List"},
    {"Preferences number of subcat columns"},
    {"Preferences catpage subcat description"},
    {"Preferences item names on subcat page"},
    {"Preferences display thumbnail"},
    {"Preferences item thumbnail max height"},
    {"Preferences item thumbnail max width"},
    {"Preferences Sort Sub Cats Alphabetically"},
    {"Preferences Auto Label As New"},
    {"Preferences Display SKU On Category Pages"},
    {"Preferences Display Weight On Category Pages"},
    // Item pages.
    {"Preferences display sku"},
    {"Preferences display weight"},
    {"Preferences force item page update"},
    // Image settings.
    {"Preferences resample item images"},
    {"Preferences item image  max height"},
    {"Preferences item image  max width"},
    {"Preferences resample imported images"},
    {"Preferences import images max height"},
    {"Preferences import images max width"},
    {"Image Store Quality"},
    // International settings, sales tax, shipping and the order form.
    {"International Currency Symbol", Rule::kDefaultBlank, "$"},
    {"International Symbol After Value"},
    {"International Weight Units"},
    {"Order Sales Tax Percentage"},
    {"Order Sales Tax Related Field", Rule::kDefault, ""},
    {"Order Sales Tax Charge From", Rule::kDefault, "MI,Michigan,Mich"},
    {"order shipping calculation method", Rule::kDefault, "price"},
    {"Order Initial Form Statement"},
    {"Order Form Submit Thank You"},
    {"Order Form Statement", Rule::kDefault, ""},
    // Payment and the secure server service.
    {"Order Use Payment Processor"},
    {"Use Quorvin Secure Server"},
    {"Order Accept Checks"},
    {"Order Accept Visa"},
    {"Order Quorvin Encrypt"},
    {"Order Processor To Use", Rule::kDefault, ""},
    {"Order Processor Login Name", Rule::kDefault, ""},
    {"Order Processor Transaction Key", Rule::kDefault, ""},
    {"Order Billing Public Key", Rule::kDefault, ""},
    {"Order Quorvin Secure Redirect", Rule::kDefault, ""},
    {"AuthorizeNet Version", Rule::kDefault, "3"},
    // Remote publishing.
    {"Publish Delete Unreferenced", Rule::kFalseUnlessTrue},
    {"Publish Update Changed", Rule::kFalseUnlessTrue},
    {"Publish Time Zone Offset", Rule::kDefault, nullptr, 0},
    {"Publish Tolerance", Rule::kDefault, nullptr, 5},
    // Server settings.
    {"Server Path To Secure CGI", Rule::kDefault, ""},
    {"Server URL To Secure CGI", Rule::kDefault, ""},
    {"Server True Path To Cat HTML", Rule::kTrimmed},
    {"Server Type", Rule::kDefault, "UNIX"},
    {"Server Script Name", Rule::kDefault, "wareloom.cgi"},
    {"Server Force CGI Update"},
    {"Server NT Path To Catalog"},
    {"Server NT Path To CGI"},
    {"Preferences Perl Path"},
    {"Preferences Sendmail Path"},
    // Appearance.
    {"Color Background"},
    {"Color Text"},
    {"Color Link"},
    {"Color Vlink"},
    {"Color Alink"},
    {"Margin Use Top"},
    {"Margin Top"},
    {"Margin Use Left"},
    {"Margin Left"},
    {"Images Store Front Header"},
    {"PopUp Text Storefront Header"},
    {"Images Store Front Background"},
    {"Images Category Header"},
    {"PopUp Text Category Header"},
    {"Images Category Background"},
    {"Images Sub Category Header"},
    {"PopUp Text SubCategory Header"},
    {"Images Sub Category Background"},
    {"Images Product Header"},
    {"PopUp Text Product Header"},
    {"Images Product Background"},
    {"Images Product New"},
    {"Images Add Cart"},
    {"Images Add To Cart Large"},
    {"Images View Cart"},
    {"Images Return To Store Front"},
    {"Images Check Out"},
    {"Images GoTop"},
    {"PopUp Text GoTop"},
    {"Text Label Size"},
    {"Text Description Size"},
    {"Preferences NavVertical"},
    // Ordering and publishing.
    {"Order Enabled"},
    {"Publish Remote Server"},
    {"Publish Login Name"},
    {"Publish Password"},
    {"Publish Path To Catalog HTML"},
    {"Server Path To Catalog CGI"},
    {"Server URL To Catalog CGI"},
    {"Server Path To HTML"},
    {"Server URL To HTML"},
};

// Looks a field's type up in the Preferences schema with the same case-blind comparison the
// draft's lookups use; a name absent from that table is treated as text.
FieldType TypeOf(Field field) {
  for (const FieldSpec& spec : kPreferencesFields) {
    if (EqualsNoCase(spec.name, field.name())) return spec.type;
  }
  return FieldType::kText;
}

// What a control shows for a Null field: the empty value of its type.
Value EmptyValue(Field field) {
  // Types other than these four fall to an empty Value(), which the control gets as it is.
  switch (TypeOf(field)) {
    case FieldType::kText:
    case FieldType::kMemo:
      return Value(std::string());
    case FieldType::kYesNo:
      return Value(false);
    case FieldType::kWholeNumber:
      return Value(std::int64_t{0});
    default:
      return Value();
  }
}

// A text default wins over `number`: the row for Server Type gives the text "UNIX", the one for
// Publish Tolerance the number 5.
Value Fallback(const Managed& managed) {
  if (managed.fallback) return Value(managed.fallback);
  return Value(managed.number);
}

// Turns one stored value into what the dialog shows, by the row's rule; only kInitialPage uses
// catalog_path.
Value LoadOne(const Managed& managed, const Value& stored, const std::string& catalog_path) {
  switch (managed.rule) {
    case Rule::kAsStored:
      return stored.is_null() ? EmptyValue(managed.field) : stored;
    case Rule::kDefault:
      return stored.is_null() ? Fallback(managed) : stored;
    case Rule::kDefaultBlank:
      // Blank means empty after trimming, so a currency symbol stored as "  " comes back as "$"; a
      // value that is not blank is returned untrimmed.
      return stored.is_null() || Trim(stored.AsText()).empty() ? Fallback(managed) : stored;
    case Rule::kColumns:
      // A stored 3 stays 3 and a stored 0 becomes 2, so the column count the dialog shows never
      // reads as 0.
      return stored.AsInt() == 0 ? Value(std::int64_t{2}) : stored;
    case Rule::kFalseUnlessTrue:
      // Whatever is stored is reduced to a plain boolean, so the control always gets a yes/no
      // value.
      return Value(stored.AsBool());
    case Rule::kTrimmed:
      // The result is the trimmed text in place of the stored value, e.g. " /www/ " becomes
      // "/www/".
      return Value(Trim(stored.AsText()));
    // For a catalog at /srv/shop/store.db, a Null field gives /srv/shop/html/wareloom.htm: the
    // directory part with a slash ensured at its end, then html/wareloom.htm.
    case Rule::kInitialPage:
      // Linux paths tell letter cases apart, so the catalog's directory is
      // taken as it is.
      if (stored.is_null()) return Value(WithTrailingSlash(DirectoryPart(catalog_path)) + "html/wareloom.htm");
      // A stored path, even an empty text, is kept; only Null takes the default.
      return stored;
  }
  // Reached only if the rule holds a value outside the enumerators; the stored value then passes
  // through untouched.
  return stored;
}

}  // namespace

// Fills values_ in kManaged order, so values() gives back exactly the table's order; the reserve
// sizes the vector once for the table's length.
PreferencesDraft PreferencesDraft::Load(SecretStore& secrets, const Preferences& record,
                                        const std::string& catalog_path) {
  PreferencesDraft draft;
  draft.values_.reserve(std::size(kManaged));
  for (const Managed& managed : kManaged) {
    // Each row is read from the record by its listed Field and shaped by its own rule.
    draft.values_.push_back({managed.field, LoadOne(managed, record.Get(managed.field), catalog_path)});
  }
  // Kept in the secret store; older catalogs still hold it themselves.
  draft.loaded_password = PublishPassword(secrets, record);
  // Replaces the value just loaded from the record; this works only because "Publish Password" is
  // a row of kManaged, otherwise Set would throw.
  draft.Set("Publish Password", sql::Value(draft.loaded_password));
  // The record only says where the transaction key is kept.
  draft.loaded_transaction_key = ProcessorTransactionKey(secrets, record);
  // As with the password, the row loaded from the record is replaced by the key itself, and it
  // must be in kManaged for Set to succeed.
  draft.Set("Order Processor Transaction Key", sql::Value(draft.loaded_transaction_key));
  return draft;
}

// Linear, case-blind scan of the pairs, so "publish password" finds the "Publish Password" row.
// The reference returned points into values_, which Set only assigns to and never resizes.
const sql::Value& PreferencesDraft::Get(Field field) const {
  for (const FieldValue& value : values_) {
    if (EqualsNoCase(value.first.name(), field.name())) return value.second;
  }
  throw std::logic_error("the preferences draft does not hold the field " + std::string(field.name()));
}

// The typed readers share Get's lookup and its throw, and convert with sql::Value's own As* rules.
std::string PreferencesDraft::Text(Field field) const { return Get(field).AsText(); }
bool PreferencesDraft::Bool(Field field) const { return Get(field).AsBool(); }
std::int64_t PreferencesDraft::Int(Field field) const { return Get(field).AsInt(); }
double PreferencesDraft::Double(Field field) const { return Get(field).AsDouble(); }

// Same case-blind scan as Get; only an existing row is replaced, never one appended, so the
// written field list stays that of kManaged.
void PreferencesDraft::Set(Field field, sql::Value value) {
  for (FieldValue& held : values_) {
    if (EqualsNoCase(held.first.name(), field.name())) {
      held.second = std::move(value);
      return;
    }
  }
  throw std::logic_error("the preferences draft does not hold the field " + std::string(field.name()));
}

}  // namespace wareloom
