// The catalog format: its eight tables, their fields, types and defaults, as of
// schema version 100. Every other part of the program reads and writes fields
// by these names, compared without regard to case.
//
// How the field types are stored, so that other tools can read a catalog:
//   text          VARCHAR(255)  (TEXT affinity), compared without regard to case
//   memo          TEXT, compared without regard to case
//   yes/no        BOOLEAN holding the integers 0 and 1 (Null reads as false)
//   whole number  INTEGER
//   decimal       DOUBLE        (REAL affinity)
//   money         REAL
//   autonumber    "Counter" INTEGER PRIMARY KEY AUTOINCREMENT (never reused)
//   long binary   BLOB
// The distinct declared types keep text apart from memo and decimal apart from
// money in the field list, which the upgrade chain changes.
#ifndef WARELOOM_CORE_CATALOG_SCHEMA_H_
#define WARELOOM_CORE_CATALOG_SCHEMA_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/catalog/schema_table.h"
#include "core/platform/sqlite.h"

namespace wareloom {

struct TableSpec {
  std::string_view name;
  std::vector<FieldSpec> fields;
};

inline constexpr std::string_view kCategoriesTable = "Categories";
inline constexpr std::string_view kSubCategoriesTable = "Sub Categories";
inline constexpr std::string_view kProductsTable = "Products";
inline constexpr std::string_view kOptionsAvailableTable = "Options - Available";
inline constexpr std::string_view kOptionsProductTable = "Options - Product";
inline constexpr std::string_view kOrderFormFieldsTable = "Order Form Fields";
inline constexpr std::string_view kShippingTable = "Shipping Configuration";
inline constexpr std::string_view kPreferencesTable = "Preferences";

// The tables of the current schema, in creation order.
const std::vector<TableSpec>& CurrentSchema();

// How a field of `type` is declared: every text and memo field accepts the
// empty text and no field is required.
sql::FieldDef ToFieldDef(const FieldSpec& spec);

// The field type a declared field stands for.
FieldType TypeOfField(const sql::FieldDef& field);

// Creates the indexes that let a generation run find the sub categories of a
// category, the items of a sub category and the options of an item without
// reading whole tables; those already there are kept.
void CreateIndexes(sql::Database& db);

// Creates every table of the current schema, and its indexes, in an empty database.
void CreateCurrentSchema(sql::Database& db);

// The order form fields every new catalog starts with: order, name, group
// divider, size, required, and whether the field is on the initial form.
struct StartingOrderField {
  int order;
  std::string_view name;
  bool group_divider;
  int size;
  bool required;
  bool initial_form;
};
const std::vector<StartingOrderField>& StartingOrderFormFields();
// The fifteen the upgrade to "080" gives an older catalog, card fields and all.
const std::vector<StartingOrderField>& UpgradeOrderFormFields();

// Adds every field of the current schema a catalog of the current version
// lacks (one written before the field was added), each empty in existing
// rows, so that later writes find it. True when it added any.
bool AddMissingFields(sql::Database& db);

// "Field Name" of an order form field: the trimmed name, blanks as "_", lower case.
std::string OrderFieldName(std::string_view name);

// Builds a template catalog at `path` (which must not exist): the current
// schema, one Preferences row with the defaults and our starting values, and
// the starting order form fields. Throws sql::DatabaseError.
void BuildTemplateCatalog(const std::string& path);

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_SCHEMA_H_
