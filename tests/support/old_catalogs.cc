/*
 * Builds a catalog file as version "060" laid out its tables, by taking the current schema and
 * undoing the upgrade steps. Tables that step 080 adds are skipped, fields the steps add are left
 * out, renamed fields get their old names from OldName, the sales tax rate goes back to text, and
 * Preferences gets back the fields the steps delete. Every default is cleared except Version's, so
 * the one row inserted at the end holds only the version.
 */
#include "tests/support/old_catalogs.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "core/base/text.h"
#include "core/catalog/schema.h"

namespace wareloom::testing {

namespace {

// Every field the twelve steps add, by table (lower case).
const std::set<std::pair<std::string, std::string>>& AddedBySteps() {
  // Built once, on the first call. The keys are stored in lower case and looked up with
  // lower-cased schema names, so a field matches whatever its case in the schema.
  static const std::set<std::pair<std::string, std::string>> kAdded = [] {
    std::set<std::pair<std::string, std::string>> added;
    const char* preferences[] = {
        // 070
        "Color Background", "Color Text", "Color Alink", "Color Vlink", "Color Link", "Margin Top", "Margin Left",
        "Margin Use Top", "Margin Use Left", "Preferences NavVertical", "Preferences Set",
        "Preferences Welcome Message", "PopUp Text Storefront Header", "PopUp Text Category Header",
        "PopUp Text SubCategory Header", "PopUp Text Product Header", "PopUp Text GoTop",
        // 080
        "Publish Remote Server", "Publish Login Name", "Publish Password", "Publish Delete Unreferenced",
        "Publish Update Changed", "Publish Time Zone Offset", "Publish Tolerance", "Publish Auto Connect",
        "Publish Auto Connect Wait", "Publish Auto Connect Session", "Publish Only Wareloom Files",
        "Publish Path To Catalog HTML", "Server Path To HTML", "Server URL To HTML", "Server Path To Catalog CGI",
        "Server URL To Catalog CGI", "Server Path To Secure CGI", "Server URL To Secure CGI",
        "International Symbol After Value", "Order Sales Tax Charge From", "Order Form Statement",
        "Order Enable Shipping", "Order Enable Sales Tax", "Order Sales Tax Related Field",
        // 081, 090, 091, 095, 096, 097, 098
        "Server True Path To Cat HTML", "Server Type", "Server Script Name", "Server Force CGI Update",
        "Image Store Quality", "Preferences Sort Cats Alphabetically", "Preferences Sort Sub Cats Alphabetically",
        "International Weight Units", "Preferences Perl Path", "Preferences Sendmail Path", "Server NT Path To Catalog",
        "Server NT Path To CGI",
        // 099
        "Preferences Display Search Form", "Preferences Search Form Orientation Vertical",
        "Preferences Auto Label As New", "Preferences Display SKU On Category Pages",
        "Preferences Display Weight On Category Pages", "Order Use Payment Processor", "Order Processor To Use",
        "Order Processor Login Name", "Order Initial Form Statement", "Preferences Search Form Statement",
        "Order Form Submit Thank You",
        // 100
        "Use Quorvin Secure Server", "Text Label Size", "Text Description Size", "AuthorizeNet Version",
        "Order Quorvin Secure Redirect", "Order Quorvin Encrypt"};
    // Each preference name is lower-cased here; "Color Background" is stored as "color
    // background".
    for (const char* field : preferences) added.emplace("preferences", ToLowerAscii(field));
    for (const char* field : {"image placement", "image quality", "label as new"}) added.emplace("products", field);
    added.emplace("categories", "label as new");
    added.emplace("sub categories", "label as new");
    return added;
  }();
  return kAdded;
}

// Fields that step 070 or 080 renames, under their old names.
std::string_view OldName(std::string_view field) {
  // The comparison ignores case, so "images goTop" also gives "Images Photo Available Icon". Any
  // other name comes back unchanged, which keeps every field that no step renames.
  if (EqualsNoCase(field, "Images Add To Cart Large")) return "Images Return To Category";
  if (EqualsNoCase(field, "Images Product New")) return "Images Return To Sub Category";
  if (EqualsNoCase(field, "Images GoTop")) return "Images Photo Available Icon";
  if (EqualsNoCase(field, "International Currency Symbol")) return "Order currency symbol";
  return field;
}

}  // namespace

void BuildVersion060Catalog(const std::string& path) {
  auto db = sql::Database::Open(path, sql::Database::Mode::kCreate);
  for (const TableSpec& table : CurrentSchema()) {
    // The order form and shipping tables came with version "080".
    if (table.name == kOrderFormFieldsTable || table.name == kShippingTable) continue;
    const std::string table_key = ToLowerAscii(table.name);
    std::vector<sql::FieldDef> fields;
    for (const FieldSpec& spec : table.fields) {
      // A field is dropped only when both its table and its name, lower-cased, are in the set; a
      // name listed under "preferences" does not drop a field with that name in another table.
      if (AddedBySteps().count({table_key, ToLowerAscii(spec.name)})) continue;
      FieldSpec old = spec;
      old.name = OldName(spec.name);
      // With no default, the DEFAULT VALUES insert leaves this field empty, as an old catalog's
      // record would be.
      old.default_value = {};
      // Matched without regard to case; only this field changes type, and it keeps its current
      // name.
      if (EqualsNoCase(spec.name, "Order Sales Tax Percentage")) old.type = FieldType::kText;
      fields.push_back(ToFieldDef(old));
    }
    if (table.name == kPreferencesTable) {
      // Relies on Version being the first Preferences field in the schema; it is the only field
      // given a value.
      fields.front().default_value = sql::Value("060");  // "Version"
      // These fields no longer exist in the schema, so they are added back as text at the end of
      // the table.
      for (const char* deleted :
           {"Images Full Details Icon", "Order URL To CGI", "Order Secure Server URL", "Order URL to website"}) {
        fields.push_back(ToFieldDef({deleted, FieldType::kText}));
      }
    }
    db->CreateTable(table.name, fields);
  }
  // The single Preferences record, filled from the defaults set above.
  db->Execute("INSERT INTO \"Preferences\" DEFAULT VALUES");
}

}  // namespace wareloom::testing
