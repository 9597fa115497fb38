// A thin RAII layer over the SQLite C API, and the schema operations the
// catalog store needs (field list, add, rename and delete a field, create a
// table, change a field's default, required flag and whether it accepts the
// empty text).
//
// Values always travel as bound parameters. Table and field names cannot be
// bound in SQLite, so every name that enters a statement passes QuoteName,
// which accepts only the plain names a catalog uses (letters, digits, blanks,
// "-", "_" and ".") and refuses anything else. Engine failures throw
// DatabaseError; the catalog store catches them at the edge of its operations.
#ifndef WARELOOM_CORE_PLATFORM_SQLITE_H_
#define WARELOOM_CORE_PLATFORM_SQLITE_H_

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wareloom::sql {

using Blob = std::vector<std::uint8_t>;

// One field value: Null, a whole number, a decimal, a text or a byte sequence.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int value) : data_(static_cast<std::int64_t>(value)) {}
  Value(std::int64_t value) : data_(value) {}
  Value(bool value) : data_(static_cast<std::int64_t>(value ? 1 : 0)) {}
  Value(double value) : data_(value) {}
  Value(const char* value) : data_(std::string(value)) {}
  Value(std::string value) : data_(std::move(value)) {}
  Value(std::string_view value) : data_(std::string(value)) {}
  Value(Blob value) : data_(std::move(value)) {}

  bool is_null() const { return std::holds_alternative<std::monostate>(data_); }
  bool is_integer() const { return std::holds_alternative<std::int64_t>(data_); }
  bool is_real() const { return std::holds_alternative<double>(data_); }
  bool is_text() const { return std::holds_alternative<std::string>(data_); }
  bool is_blob() const { return std::holds_alternative<Blob>(data_); }

  // Conversions as readers use them: Null gives the empty text, false and 0.
  // A text converts when it is a number ("12", "7.5") or "True"/"False".
  std::string AsText() const;
  bool AsBool() const;
  std::int64_t AsInt() const;
  double AsDouble() const;
  const Blob& AsBlob() const;  // the empty blob for anything but a blob

  bool operator==(const Value& other) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string, Blob> data_;
};

// For test failure messages.
inline void PrintTo(const Value& value, std::ostream* out) {
  *out << (value.is_null() ? std::string("Null") : value.is_text() ? '"' + value.AsText() + '"' : value.AsText());
}

// A failure of the catalog engine: its Status carries the kind (busy,
// read-only, damaged, ...), the engine's result code and the engine's text.
class DatabaseError : public std::runtime_error {
 public:
  // Classifies `code`, the SQLite result code or -1 for our own refusals
  // (an unusable name, a missing table or field: StatusCode::kInvalid).
  DatabaseError(int code, const std::string& message);
  // The SQLite result code (SQLITE_BUSY, SQLITE_NOTADB, ...), or -1 for our own refusals.
  int code() const { return status_.system_code(); }
  const Status& status() const { return status_; }

 private:
  Status status_;
};

// `name` in double quotes for a statement. Throws DatabaseError for a name
// that is empty, longer than 64 characters or holds any character but letters,
// digits, blanks, "-", "_" and ".".
std::string QuoteName(std::string_view name);

// A field as a table declares it.
struct FieldDef {
  std::string name;
  std::string declared_type;           // "INTEGER", "VARCHAR(255)", "BLOB", ...
  std::optional<Value> default_value;  // nothing: no default
  bool required = false;               // NOT NULL
  bool allows_empty = true;            // false: CHECK (field <> '')
  bool autonumber = false;             // INTEGER PRIMARY KEY AUTOINCREMENT
  bool nocase = false;                 // text compared without regard to case

  bool operator==(const FieldDef& other) const = default;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the parameters, in order, from 1.
  Statement& Bind(std::initializer_list<Value> values);
  Statement& Bind(const std::vector<Value>& values);

  // Runs to the next row; false when there is none.
  bool Step();
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int column) const;
  Value Column(int column) const;

 private:
  void BindOne(int index, const Value& value);

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class Database {
 public:
  enum class Mode { kExisting, kCreate };

  // Opens the database file. kExisting refuses a missing file. The file is
  // checked to be an SQLite database that can be read (a locked file waits for
  // the busy time-out first). Throws DatabaseError.
  static std::unique_ptr<Database> Open(const std::string& path, Mode mode);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // True when the engine opened the file read-only (no write permission).
  bool read_only() const;
  const std::string& path() const { return path_; }

  // Runs one statement with bound parameters, ignoring any rows.
  void Execute(std::string_view sql, const std::vector<Value>& parameters = {});
  // Runs one statement and returns its rows.
  std::vector<std::vector<Value>> Query(std::string_view sql, const std::vector<Value>& parameters = {});
  std::int64_t last_insert_rowid() const;
  int changes() const;

  // The canonical (stored) name of a table, found without regard to case.
  std::optional<std::string> TableName(std::string_view table);
  // The fields of a table in declaration order; empty for a missing table.
  std::vector<FieldDef> Fields(std::string_view table);
  // The canonical name of a field of `table`, found without regard to case.
  std::optional<std::string> FieldName(std::string_view table, std::string_view field);

  void CreateTable(std::string_view table, const std::vector<FieldDef>& fields);
  // Adds a field; the rows already there stay empty in it (Null) whatever its
  // default, which only rows added later take.
  void AddField(std::string_view table, const FieldDef& field);
  void RenameField(std::string_view table, std::string_view field, std::string_view new_name);
  void DeleteField(std::string_view table, std::string_view field);
  void SetFieldDefault(std::string_view table, std::string_view field, std::optional<Value> default_value);
  void SetFieldRequired(std::string_view table, std::string_view field, bool required);
  void SetFieldAllowsEmpty(std::string_view table, std::string_view field, bool allows_empty);

  // Writes a compacted copy of the database to `path`, which must not exist.
  void CompactInto(const std::string& path);

  sqlite3* handle() { return db_; }

 private:
  Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  // Rebuilds `table` with `fields` (same names, in the same order), keeping its
  // rows and its autonumber sequence. Runs inside the caller's transaction.
  void RebuildTable(const std::string& table, const std::vector<FieldDef>& fields);
  // Rebuilds `table` with one field changed by `change`.
  void ChangeField(std::string_view table, std::string_view field, const std::function<void(FieldDef&)>& change);
  // The field of `table` named `field` (any case), or a DatabaseError.
  std::pair<std::vector<FieldDef>, size_t> FindField(std::string_view table, std::string_view field);

  sqlite3* db_;
  std::string path_;
};

// Begins a transaction; rolls it back on destruction unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace wareloom::sql

#endif  // WARELOOM_CORE_PLATFORM_SQLITE_H_
