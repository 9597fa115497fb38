// One open catalog: the catalog file's database, its rows read and written by
// table and field name (compared without regard to case), the Preferences
// record, and the rules that keep the tables consistent (renaming or deleting
// a category or a global option carries over to the rows that name it).
//
// Engine failures throw sql::DatabaseError; the operations that open and
// replace catalogs catch them and tell the user.
#ifndef WARELOOM_CORE_CATALOG_CATALOG_H_
#define WARELOOM_CORE_CATALOG_CATALOG_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/catalog/field.h"
#include "core/catalog/schema.h"
#include "core/platform/sqlite.h"

namespace wareloom {

// A field name with a value to write or to match.
struct FieldValue {
  Field first;
  sql::Value second;
  friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

// A row read from a table: every field in table order, found by name without
// regard to case. A missing field reads as Null.
class Row {
 public:
  // The field names of a selection, shared by all its rows, with an index by
  // lower-cased name.
  struct FieldNames {
    explicit FieldNames(std::vector<std::string> field_names);
    std::vector<std::string> names;
    std::unordered_map<std::string, size_t> by_lower_name;
  };
  using Names = std::shared_ptr<const FieldNames>;

  Row() = default;
  Row(std::int64_t rowid, Names names, std::vector<sql::Value> values)
      : rowid_(rowid), names_(std::move(names)), values_(std::move(values)) {}

  // The engine's row identity ("Counter" where the table has one).
  std::int64_t rowid() const { return rowid_; }
  // Every field with its value, in table order.
  std::vector<FieldValue> fields() const;

  bool Has(Field name) const { return Find(name) != nullptr; }
  const sql::Value& Get(Field name) const;
  std::string Text(Field name) const { return Get(name).AsText(); }
  bool Bool(Field name) const { return Get(name).AsBool(); }
  std::int64_t Int(Field name) const { return Get(name).AsInt(); }
  double Double(Field name) const { return Get(name).AsDouble(); }

 private:
  const sql::Value* Find(std::string_view name) const;

  std::int64_t rowid_ = 0;
  Names names_;
  std::vector<sql::Value> values_;
};

class Catalog;

// The one row of the Preferences table, open as long as its catalog. Reads come
// from memory; writes go to the catalog at once.
class Preferences {
 public:
  explicit Preferences(Catalog& catalog, Row row) : catalog_(catalog), row_(std::move(row)) {}

  const Row& row() const { return row_; }
  const sql::Value& Get(Field field) const { return row_.Get(field); }
  std::string Text(Field field) const { return row_.Text(field); }
  bool Bool(Field field) const { return row_.Bool(field); }
  std::int64_t Int(Field field) const { return row_.Int(field); }
  double Double(Field field) const { return row_.Double(field); }

  // Writes fields of the record in one edit. Throws sql::DatabaseError for a
  // field the table lacks, with nothing written.
  void Set(const std::vector<FieldValue>& values);
  void Set(Field field, sql::Value value) { Set({{field, std::move(value)}}); }

 private:
  Catalog& catalog_;
  Row row_;
};

class Catalog {
 public:
  // Opens the catalog file at `path` as it is, without any check of its
  // version. Throws sql::DatabaseError when the file is missing, is not a
  // database, cannot be read now (locked) or lacks the catalog tables (code -1).
  static std::unique_ptr<Catalog> Open(const std::string& path);

  ~Catalog();

  const std::string& path() const { return db_->path(); }
  sql::Database& db() { return *db_; }

  // The Preferences record; a row with the defaults is added first when the
  // table is empty.
  Preferences& preferences();

  // The "Version" field of the Preferences record as a number (0 when it is
  // not a number).
  int Version();

  // The rows of `table` whose fields equal the given values (texts compared
  // without regard to case), ordered by `order_by` ascending and then by entry
  // order; an empty `order_by` gives entry order.
  // Yes/no fields compare with an empty value counting as false. With
  // `blob_lengths` a long binary field reads as its length in bytes, so that
  // lists of items do not load every photo.
  std::vector<Row> Select(std::string_view table, const std::vector<FieldValue>& where = {},
                          std::string_view order_by = {}, bool blob_lengths = false);

  // The rows of `table` whose `field` holds one of `values`, ordered as Select orders.
  std::vector<Row> SelectIn(std::string_view table, Field field, const std::vector<sql::Value>& values,
                            std::string_view order_by = {});

  // How many rows of `table` match, by the same rules.
  std::int64_t Count(std::string_view table, const std::vector<FieldValue>& where = {});

  // Adds a row; fields not given take their defaults. Returns its row identity.
  std::int64_t Insert(std::string_view table, const std::vector<FieldValue>& values);

  // Writes fields of one row.
  void Update(std::string_view table, std::int64_t rowid, const std::vector<FieldValue>& values);

  // Deletes one row. Deleting an item this way also deletes its option rows.
  void Delete(std::string_view table, std::int64_t rowid);

  // The consistency rules, each in one transaction.
  void RenameCategory(std::string_view old_name, std::string_view new_name);
  void DeleteCategory(std::string_view name);
  void DeleteSubCategory(std::string_view category, std::string_view sub_category);
  void DeleteItem(std::int64_t counter);
  void RenameOption(std::string_view old_name, std::string_view new_name);
  void DeleteOption(std::string_view name);

  // The canonical name of a table or field, found without regard to case;
  // throws sql::DatabaseError for one the catalog lacks.
  std::string TableName(std::string_view table);
  std::string FieldName(std::string_view table, std::string_view field);

 private:
  explicit Catalog(std::unique_ptr<sql::Database> db) : db_(std::move(db)) {}

  // The declared fields of a table, read once.
  const std::vector<sql::FieldDef>& Fields(std::string_view table);
  bool IsYesNo(std::string_view table, std::string_view field);
  // `value` converted to the storage of the named field's type.
  sql::Value ForField(std::string_view table, std::string_view field, const sql::Value& value);
  // Runs a prepared selection of whole rows.
  std::vector<Row> Rows(const std::string& sql, const std::vector<sql::Value>& params);
  // The field list of a selection.
  std::string Columns(std::string_view table, bool blob_lengths);
  // " WHERE a = ? AND b = ?" and its parameters, or nothing for no conditions.
  std::string WhereClause(std::string_view table, const std::vector<FieldValue>& where,
                          std::vector<sql::Value>& params);
  void DeleteWhere(std::string_view table, const std::vector<FieldValue>& where);
  void DeleteItemOptions(const std::vector<FieldValue>& item_where);

  std::unique_ptr<sql::Database> db_;
  std::map<std::string, std::vector<sql::FieldDef>> fields_;  // by lower-cased table name
  std::map<std::string, std::string> table_names_;            // canonical, by lower-cased name
  // Selections are prepared once and run again with new parameters.
  std::map<std::string, std::unique_ptr<sql::Statement>> selections_;
  std::unique_ptr<Preferences> preferences_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_CATALOG_H_
