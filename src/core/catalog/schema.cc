/*
 * Turns the field lists of schema_table.h into database column definitions and back again.
 * CurrentSchema gathers the eight field arrays once, ToFieldDef maps each FieldSpec to a declared
 * column, and TypeOfField reads a declared column back to its FieldType. CreateCurrentSchema
 * builds a new catalog from that list in one transaction and adds the indexes, while
 * AddMissingFields brings an existing catalog's tables up to the same list. The order form helpers
 * supply the rows that a new or upgraded catalog starts with.
 */
#include "core/catalog/schema.h"

#include "core/base/text.h"

namespace wareloom {

const std::vector<TableSpec>& CurrentSchema() {
  // Copies a constexpr FieldSpec array into a vector; the names stay string_views into constants,
  // so the specs never outlive their text.
  const auto table = [](std::string_view name, const auto& fields) {
    return TableSpec{name, std::vector<FieldSpec>(std::begin(fields), std::end(fields))};
  };
  // Built on the first call and kept for the life of the program, so every caller shares one list
  // in creation order.
  static const std::vector<TableSpec> kSchema = {
      table(kCategoriesTable, kCategoriesFields),
      table(kSubCategoriesTable, kSubCategoriesFields),
      table(kProductsTable, kProductsFields),
      table(kOptionsAvailableTable, kOptionsAvailableFields),
      table(kOptionsProductTable, kOptionsProductFields),
      table(kOrderFormFieldsTable, kOrderFormFieldsFields),
      table(kShippingTable, kShippingFields),
      table(kPreferencesTable, kPreferencesFields),
  };
  return kSchema;
}

sql::FieldDef ToFieldDef(const FieldSpec& spec) {
  sql::FieldDef field;
  field.name = std::string(spec.name);
  std::visit(
      [&field](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        // A monostate default leaves the column with no default at all; a bool, int, double or
        // string_view becomes the matching sql::Value.
        if constexpr (!std::is_same_v<T, std::monostate>) field.default_value = sql::Value(value);
      },
      spec.default_value);
  // All eight FieldType values are covered and there is no default branch, so a new enumerator
  // needs a case here and a matching test in TypeOfField.
  switch (spec.type) {
    case FieldType::kText:
      field.declared_type = "VARCHAR(255)";
      field.nocase = true;
      break;
    case FieldType::kMemo:
      field.declared_type = "TEXT";
      field.nocase = true;
      break;
    case FieldType::kYesNo:
      field.declared_type = "BOOLEAN";
      break;
    case FieldType::kWholeNumber:
      field.declared_type = "INTEGER";
      break;
    case FieldType::kDecimal:
      field.declared_type = "DOUBLE";
      break;
    case FieldType::kMoney:
      field.declared_type = "REAL";
      break;
    case FieldType::kAutonumber:
      field.declared_type = "INTEGER";
      field.autonumber = true;
      break;
    case FieldType::kLongBinary:
      field.declared_type = "BLOB";
      break;
  }
  return field;
}

FieldType TypeOfField(const sql::FieldDef& field) {
  const std::string type = ToLowerAscii(field.declared_type);
  // This is checked first because an autonumber is also declared INTEGER and would otherwise fall
  // to the "int" test as a whole number.
  if (field.autonumber) return FieldType::kAutonumber;
  if (type == "boolean") return FieldType::kYesNo;
  // Substring tests also accept other spellings: INTEGER, BIGINT and INT all give whole number,
  // and FLOAT gives decimal.
  if (type.find("int") != std::string::npos) return FieldType::kWholeNumber;
  if (type == "double" || type.find("floa") != std::string::npos) return FieldType::kDecimal;
  if (type == "real") return FieldType::kMoney;
  if (type == "blob") return FieldType::kLongBinary;
  // VARCHAR(255) gives text, and anything unmatched, such as TEXT, reads as memo. A round trip
  // example: kMoney is declared REAL, lowercased to "real", and the test above returns kMoney.
  if (type.find("char") != std::string::npos) return FieldType::kText;
  return FieldType::kMemo;
}

void CreateCurrentSchema(sql::Database& db) {
  // Commit is reached only after every table and index was created without throwing.
  sql::Transaction transaction(db);
  for (const TableSpec& table : CurrentSchema()) {
    std::vector<sql::FieldDef> fields;
    for (const FieldSpec& spec : table.fields) fields.push_back(ToFieldDef(spec));
    db.CreateTable(table.name, fields);
  }
  // Runs inside the same transaction, after the tables it indexes exist.
  CreateIndexes(db);
  transaction.Commit();
}

void CreateIndexes(sql::Database& db) {
  db.Execute("CREATE INDEX IF NOT EXISTS \"Sub Categories by category\" ON \"Sub Categories\" (\"Category\")");
  db.Execute("CREATE INDEX IF NOT EXISTS \"Products by category\" ON \"Products\" (\"Category\", \"Sub Category\")");
  db.Execute("CREATE INDEX IF NOT EXISTS \"Options by item\" ON \"Options - Product\" (\"Product ID\")");
}

const std::vector<StartingOrderField>& StartingOrderFormFields() {
  // No card fields: a store that asks for card numbers on its own forms must
  // have a secure address first, and most stores hand payment to a merchant
  // service. Company and fax are asked for, not insisted on.
  static const std::vector<StartingOrderField> kFields = {
      {1, "Customer Information", true, 0, false, true},
      {2, "Company", false, 35, false, true},
      {3, "Name", false, 35, true, true},
      {4, "Street", false, 35, true, true},
      {5, "City", false, 35, true, true},
      {6, "State", false, 25, true, true},
      {7, "Zip", false, 15, true, true},
      {8, "Email", false, 25, true, true},
      {9, "Country", false, 25, true, true},
      {10, "Phone", false, 15, true, true},
      {11, "Fax", false, 15, false, true},
  };
  return kFields;
}

const std::vector<StartingOrderField>& UpgradeOrderFormFields() {
  // What older versions started with: the same customer fields, all of them
  // required, and the card fields of the final form.
  static const std::vector<StartingOrderField> kFields = [] {
    std::vector<StartingOrderField> fields = StartingOrderFormFields();
    // Dividers stay optional; every other starting field, Company and Fax included, becomes
    // required.
    for (StartingOrderField& field : fields) field.required = !field.group_divider;
    // Appended after order 11, so orders run on to 15; none of the card fields is on the initial
    // form.
    fields.insert(fields.end(), {{12, "Billing Information", true, 0, false, false},
                                 {13, "Credit Card Number", false, 25, true, false},
                                 {14, "Expiration Date", false, 15, true, false},
                                 {15, "Name On Card", false, 25, true, false}});
    return fields;
  }();
  return kFields;
}

bool AddMissingFields(sql::Database& db) {
  bool added = false;
  for (const TableSpec& table : CurrentSchema()) {
    // A table the catalog lacks is skipped, not created; fields are added only to tables already
    // present, under the name the database reports.
    const auto name = db.TableName(table.name);
    if (!name) continue;
    for (const FieldSpec& spec : table.fields) {
      if (db.FieldName(*name, spec.name)) continue;
      db.AddField(*name, ToFieldDef(spec));
      added = true;
    }
  }
  return added;
}

// Trims first so outer blanks do not become underscores: " Name On Card " becomes "name_on_card".
std::string OrderFieldName(std::string_view name) { return ToLowerAscii(ReplaceAll(Trim(name), " ", "_")); }

}  // namespace wareloom
