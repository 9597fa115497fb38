/*
 * Reads and writes a catalog database through sql::Database, naming tables and fields in any case
 * and caching their stored spellings, field lists and prepared SELECT statements. Every query puts
 * rowid first, and Rows turns the remaining columns into Row objects that share one name index.
 * Values being written or compared are first converted by ForField to the type the field declares.
 * The Preferences row is loaded lazily and written back through Update. Deletes and renames that
 * touch several tables each run in one transaction, committed after the last statement.
 */
#include "core/catalog/catalog.h"

#include <algorithm>

#include "core/base/text.h"

namespace wareloom {

namespace {

using sql::DatabaseError;
using sql::QuoteName;
using sql::Value;

// The tables a file must have to be taken for a catalog. Older catalogs lack
// some of the others until the upgrade chain adds them.
constexpr std::string_view kRequiredTables[] = {kCategoriesTable, kSubCategoriesTable, kProductsTable,
                                                kPreferencesTable};

}  // namespace

// ---------------------------------------------------------------- Row

Row::FieldNames::FieldNames(std::vector<std::string> field_names) : names(std::move(field_names)) {
  // emplace keeps the first index when two names differ only in case, so a case-blind lookup finds
  // the earlier column.
  for (size_t i = 0; i < names.size(); ++i) by_lower_name.emplace(ToLowerAscii(names[i]), i);
}

const sql::Value* Row::Find(std::string_view name) const {
  if (!names_) return nullptr;
  // Names usually come as the table spells them; the index catches every other case.
  for (size_t i = 0; i < names_->names.size(); ++i) {
    if (names_->names[i] == name) return &values_[i];
  }
  const auto found = names_->by_lower_name.find(ToLowerAscii(name));
  // An unknown name gives null, which Get turns into a shared null value.
  return found == names_->by_lower_name.end() ? nullptr : &values_[found->second];
}

const sql::Value& Row::Get(Field name) const {
  // One static null is returned for unknown fields, so the reference stays valid after the row is
  // gone.
  static const sql::Value kNull;
  const sql::Value* value = Find(name);
  return value == nullptr ? kNull : *value;
}

std::vector<FieldValue> Row::fields() const {
  std::vector<FieldValue> fields;
  for (size_t i = 0; names_ && i < names_->names.size(); ++i)
    fields.push_back({Field::Unchecked(names_->names[i]), values_[i]});
  return fields;
}

// ---------------------------------------------------------------- Preferences

void Preferences::Set(const std::vector<FieldValue>& values) {
  catalog_.Update(kPreferencesTable, row_.rowid(), values);
  // Read the row back, so memory holds exactly what the engine stored.
  for (auto& row : catalog_.Select(kPreferencesTable)) {
    // If no row has this rowid any more, the previous copy stays in memory.
    if (row.rowid() == row_.rowid()) {
      row_ = std::move(row);
      break;
    }
  }
}

// ---------------------------------------------------------------- Catalog

std::unique_ptr<Catalog> Catalog::Open(const std::string& path) {
  auto db = sql::Database::Open(path, sql::Database::Mode::kExisting);
  for (std::string_view table : kRequiredTables) {
    // A file missing a required table, or the Version field of Preferences, is refused with a
    // DatabaseError before a Catalog is made.
    if (!db->TableName(table)) throw DatabaseError(-1, "Not a catalog: no table " + std::string(table));
  }
  if (!db->FieldName(kPreferencesTable, "Version")) throw DatabaseError(-1, "Not a catalog: no version");
  return std::unique_ptr<Catalog>(new Catalog(std::move(db)));
}

Catalog::~Catalog() = default;

std::string Catalog::TableName(std::string_view table) {
  const std::string key = ToLowerAscii(table);
  // Entries are keyed on the lower-cased name, so any spelling of a table shares one entry holding
  // the database's own spelling; a missing table throws and is not cached.
  if (const auto found = table_names_.find(key); found != table_names_.end()) return found->second;
  const auto name = db_->TableName(table);
  if (!name) throw DatabaseError(-1, "The catalog has no table " + std::string(table));
  return table_names_.emplace(key, *name).first->second;
}

const std::vector<sql::FieldDef>& Catalog::Fields(std::string_view table) {
  const std::string key = ToLowerAscii(table);
  auto it = fields_.find(key);
  // Read from the database once per table and kept for every later call.
  if (it == fields_.end()) it = fields_.emplace(key, db_->Fields(TableName(table))).first;
  return it->second;
}

std::string Catalog::FieldName(std::string_view table, std::string_view field) {
  for (const sql::FieldDef& def : Fields(table)) {
    // The field's stored spelling is returned, so callers may pass any case; a missing field
    // throws.
    if (EqualsNoCase(def.name, field)) return def.name;
  }
  throw DatabaseError(-1, "The table " + std::string(table) + " has no field " + std::string(field));
}

bool Catalog::IsYesNo(std::string_view table, std::string_view field) {
  for (const sql::FieldDef& def : Fields(table)) {
    if (EqualsNoCase(def.name, field)) return TypeOfField(def) == FieldType::kYesNo;
  }
  return false;
}

sql::Value Catalog::ForField(std::string_view table, std::string_view field, const sql::Value& value) {
  if (value.is_null()) return value;
  for (const sql::FieldDef& def : Fields(table)) {
    if (!EqualsNoCase(def.name, field)) continue;
    // The value is converted through AsBool, AsInt or AsDouble to match the declared type. Blobs
    // in text fields, long-binary values and values for a field not found pass through unchanged.
    switch (TypeOfField(def)) {
      case FieldType::kYesNo:
        return Value(value.AsBool());
      case FieldType::kWholeNumber:
      case FieldType::kAutonumber:
        return Value(value.AsInt());
      case FieldType::kDecimal:
      case FieldType::kMoney:
        return Value(value.AsDouble());
      case FieldType::kText:
      case FieldType::kMemo:
        return value.is_blob() ? value : Value(value.AsText());
      case FieldType::kLongBinary:
        return value;
    }
  }
  return value;
}

std::string Catalog::WhereClause(std::string_view table, const std::vector<FieldValue>& where,
                                 std::vector<sql::Value>& params) {
  std::string clause;
  for (const auto& [field, value] : where) {
    clause += clause.empty() ? " WHERE " : " AND ";
    const std::string name = QuoteName(FieldName(table, field));
    // Yes/no fields compare through COALESCE, so a NULL stored in one is compared as 0.
    clause += IsYesNo(table, field) ? "COALESCE(" + name + ", 0) = ?" : name + " = ?";
    // Parameters are pushed in the order the ? marks are written, which is the order of `where`.
    params.push_back(ForField(table, field, value));
  }
  return clause;
}

Preferences& Catalog::preferences() {
  if (!preferences_) {
    auto rows = Select(kPreferencesTable);
    if (rows.empty()) {
      // An empty Preferences table gets one row of default values, so rows.front() below always
      // exists.
      Insert(kPreferencesTable, {});
      rows = Select(kPreferencesTable);
    }
    preferences_ = std::make_unique<Preferences>(*this, std::move(rows.front()));
  }
  return *preferences_;
}

int Catalog::Version() { return static_cast<int>(preferences().Get("Version").AsInt()); }

std::string Catalog::Columns(std::string_view table, bool blob_lengths) {
  std::string columns;
  for (const sql::FieldDef& def : Fields(table)) {
    const std::string quoted = QuoteName(def.name);
    // Each column carries a leading comma because every statement starts with "SELECT rowid"; with
    // `blob_lengths`, a long-binary column yields only its length under its own name.
    columns +=
        ", " +
        (blob_lengths && TypeOfField(def) == FieldType::kLongBinary ? "length(" + quoted + ") AS " + quoted : quoted);
  }
  return columns;
}

std::vector<Row> Catalog::Rows(const std::string& sql, const std::vector<sql::Value>& params) {
  auto& prepared = selections_[sql];
  // Statements are kept by their SQL text, so a repeated query reuses one; Reset before binding
  // clears any previous run.
  if (!prepared) prepared = std::make_unique<sql::Statement>(db_->handle(), sql);
  sql::Statement& statement = *prepared;
  statement.Reset();
  statement.Bind(params);
  std::vector<std::string> column_names;
  // Column 0 is the rowid, kept as the row's id; names start at column 1, and one shared index
  // serves every row of the result.
  for (int i = 1; i < statement.ColumnCount(); ++i) column_names.push_back(statement.ColumnName(i));
  const auto names = std::make_shared<const Row::FieldNames>(std::move(column_names));
  std::vector<Row> rows;
  while (statement.Step()) {
    std::vector<sql::Value> values;
    values.reserve(names->names.size());
    for (int i = 1; i < statement.ColumnCount(); ++i) values.push_back(statement.Column(i));
    rows.emplace_back(statement.Column(0).AsInt(), names, std::move(values));
  }
  statement.Reset();
  return rows;
}

std::vector<Row> Catalog::Select(std::string_view table, const std::vector<FieldValue>& where,
                                 std::string_view order_by, bool blob_lengths) {
  std::vector<sql::Value> params;
  std::string sql = "SELECT rowid" + Columns(table, blob_lengths) + " FROM " + QuoteName(TableName(table)) +
                    WhereClause(table, where, params) + " ORDER BY ";
  if (!order_by.empty()) sql += QuoteName(FieldName(table, order_by)) + " ASC, ";
  // Rows are always ordered, by `order_by` first when given and then by rowid, so rows with equal
  // keys keep a stable order.
  return Rows(sql + "rowid ASC", params);
}

std::vector<Row> Catalog::SelectIn(std::string_view table, Field field, const std::vector<sql::Value>& values,
                                   std::string_view order_by) {
  constexpr size_t kChunk = 256;  // well below the engine's limit of parameters
  std::vector<Row> rows;
  // 600 values run as three queries of 256, 256 and 88, each ordered on its own, with the chunks
  // appended in turn; no values means no query and no rows.
  for (size_t start = 0; start < values.size(); start += kChunk) {
    const size_t count = std::min(kChunk, values.size() - start);
    std::vector<sql::Value> params;
    std::string marks;
    for (size_t i = 0; i < count; ++i) {
      marks += i == 0 ? "?" : ", ?";
      params.push_back(ForField(table, field, values[start + i]));
    }
    std::string sql = "SELECT rowid" + Columns(table, false) + " FROM " + QuoteName(TableName(table)) + " WHERE " +
                      QuoteName(FieldName(table, field)) + " IN (" + marks + ") ORDER BY ";
    if (!order_by.empty()) sql += QuoteName(FieldName(table, order_by)) + " ASC, ";
    auto chunk = Rows(sql + "rowid ASC", params);
    rows.insert(rows.end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
  }
  return rows;
}

std::int64_t Catalog::Count(std::string_view table, const std::vector<FieldValue>& where) {
  std::vector<sql::Value> params;
  const std::string clause = WhereClause(table, where, params);
  // count(*) always yields one row with one value, so front().front() is present.
  return db_->Query("SELECT count(*) FROM " + QuoteName(TableName(table)) + clause, params).front().front().AsInt();
}

std::int64_t Catalog::Insert(std::string_view table, const std::vector<FieldValue>& values) {
  const std::string name = TableName(table);
  if (values.empty()) {
    // With no values, the new row takes every field's default.
    db_->Execute("INSERT INTO " + QuoteName(name) + " DEFAULT VALUES");
    return db_->last_insert_rowid();
  }
  std::string fields;
  std::string marks;
  std::vector<sql::Value> params;
  for (const auto& [field, value] : values) {
    fields += (fields.empty() ? "" : ", ") + QuoteName(FieldName(table, field));
    marks += marks.empty() ? "?" : ", ?";
    params.push_back(ForField(table, field, value));
  }
  db_->Execute("INSERT INTO " + QuoteName(name) + " (" + fields + ") VALUES (" + marks + ")", params);
  return db_->last_insert_rowid();
}

void Catalog::Update(std::string_view table, std::int64_t rowid, const std::vector<FieldValue>& values) {
  if (values.empty()) return;
  std::string assignments;
  std::vector<sql::Value> params;
  for (const auto& [field, value] : values) {
    assignments += (assignments.empty() ? "" : ", ") + QuoteName(FieldName(table, field)) + " = ?";
    params.push_back(ForField(table, field, value));
  }
  // The rowid is bound last, matching the final ? of the WHERE clause.
  params.emplace_back(rowid);
  db_->Execute("UPDATE " + QuoteName(TableName(table)) + " SET " + assignments + " WHERE rowid = ?", params);
}

void Catalog::DeleteWhere(std::string_view table, const std::vector<FieldValue>& where) {
  std::vector<sql::Value> params;
  const std::string clause = WhereClause(table, where, params);
  db_->Execute("DELETE FROM " + QuoteName(TableName(table)) + clause, params);
}

void Catalog::DeleteItemOptions(const std::vector<FieldValue>& item_where) {
  // Item option rows name their item by its counter; the items are found first.
  for (const Row& item : Select(kProductsTable, item_where)) {
    DeleteWhere(kOptionsProductTable, {{"Product ID", Value(item.rowid())}});
  }
}

void Catalog::Delete(std::string_view table, std::int64_t rowid) {
  sql::Transaction transaction(*db_);
  // Deleting an item first removes its option rows, inside the same transaction as the item
  // itself.
  if (EqualsNoCase(TableName(table), kProductsTable)) {
    DeleteWhere(kOptionsProductTable, {{"Product ID", Value(rowid)}});
  }
  db_->Execute("DELETE FROM " + QuoteName(TableName(table)) + " WHERE rowid = ?", {Value(rowid)});
  transaction.Commit();
}

void Catalog::RenameCategory(std::string_view old_name, std::string_view new_name) {
  sql::Transaction transaction(*db_);
  // The name changes in all three tables, so sub-categories and items keep pointing at the
  // category.
  for (std::string_view table : {kCategoriesTable, kSubCategoriesTable, kProductsTable}) {
    db_->Execute("UPDATE " + QuoteName(TableName(table)) + " SET \"Category\" = ? WHERE \"Category\" = ?",
                 {Value(new_name), Value(old_name)});
  }
  transaction.Commit();
}

void Catalog::DeleteCategory(std::string_view name) {
  sql::Transaction transaction(*db_);
  // Option rows go first, because they are found through the items, which the next step deletes.
  DeleteItemOptions({{"Category", Value(name)}});
  DeleteWhere(kProductsTable, {{"Category", Value(name)}});
  DeleteWhere(kSubCategoriesTable, {{"Category", Value(name)}});
  DeleteWhere(kCategoriesTable, {{"Category", Value(name)}});
  transaction.Commit();
}

void Catalog::DeleteSubCategory(std::string_view category, std::string_view sub_category) {
  const std::vector<FieldValue> where = {{"Category", Value(category)}, {"Sub Category", Value(sub_category)}};
  sql::Transaction transaction(*db_);
  // As in DeleteCategory, item options are removed while the items that lead to them still exist;
  // `where` matches both category and sub-category.
  DeleteItemOptions(where);
  DeleteWhere(kProductsTable, where);
  DeleteWhere(kSubCategoriesTable, where);
  transaction.Commit();
}

// An item's counter is its rowid, so Delete removes its option rows and the item in one
// transaction.
void Catalog::DeleteItem(std::int64_t counter) { Delete(kProductsTable, counter); }

void Catalog::RenameOption(std::string_view old_name, std::string_view new_name) {
  sql::Transaction transaction(*db_);
  // The option is renamed in both option tables within one transaction.
  for (std::string_view table : {kOptionsAvailableTable, kOptionsProductTable}) {
    db_->Execute("UPDATE " + QuoteName(TableName(table)) + " SET \"Option\" = ? WHERE \"Option\" = ?",
                 {Value(new_name), Value(old_name)});
  }
  transaction.Commit();
}

void Catalog::DeleteOption(std::string_view name) {
  sql::Transaction transaction(*db_);
  DeleteWhere(kOptionsProductTable, {{"Option", Value(name)}});
  DeleteWhere(kOptionsAvailableTable, {{"Option", Value(name)}});
  transaction.Commit();
}

}  // namespace wareloom
