/*
 * Wraps the SQLite C API for the catalog. Value carries one cell between C++ and the engine.
 * Statement owns one prepared statement and converts bound Values and result columns. Database
 * owns the connection and runs each statement through a short-lived Statement. Schema changes that
 * SQLite cannot make in place, such as deleting a field or changing its default, NOT NULL or
 * empty-text rule, rebuild the table inside a Transaction, a named savepoint that rolls back when
 * destroyed uncommitted. Every name spliced into SQL text goes through QuoteName, and engine
 * failures become DatabaseErrors classified by their result code.
 */
#include "core/platform/sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/base/text.h"
#include "core/platform/files.h"

namespace wareloom::sql {

namespace {

// Passed to sqlite3_busy_timeout in Open: a statement meeting a lock retries for up to two seconds
// before failing with SQLITE_BUSY, which Classify maps to kBusy.
constexpr int kBusyTimeoutMs = 2000;
// Upper bound, in bytes, on the names QuoteName accepts; a longer name throws rather than being
// cut.
constexpr size_t kMaxNameLength = 64;
// Name of the new copy of a table during RebuildTable; it holds a blank, which QuoteName accepts,
// and it exists only between the CREATE and the RENAME inside the caller's transaction.
constexpr std::string_view kRebuildTable = "wareloom rebuild";

// Builds the error text from what failed plus the connection's last engine message; with a null
// handle only `what` is used. Being noreturn lets callers such as Step end without a return.
[[noreturn]] void Fail(sqlite3* db, int code, std::string_view what) {
  std::string message(what);
  if (db != nullptr) message += ": " + std::string(sqlite3_errmsg(db));
  throw DatabaseError(code, message);
}

// Only ASCII letters, digits, blank, '-', '_' and '.' pass, so every byte of a multi-byte UTF-8
// character is refused, and so is the double quote that would close QuoteName's quoting.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c == '.';
}

// A value as an SQL literal, for the one place SQLite takes no parameters: the
// DEFAULT clause of a field definition.
std::string Literal(const Value& value) {
  if (value.is_null()) return "NULL";
  if (value.is_integer()) return std::to_string(value.AsInt());
  if (value.is_real()) {
    char text[40];
    // Seventeen significant digits let the text read back as the same double, unlike the fifteen
    // AsText uses.
    std::snprintf(text, sizeof text, "%.17g", value.AsDouble());
    std::string literal = text;
    // A whole value such as 3.0 prints as "3" and would read back as an integer, so ".0" is
    // appended; text holding '.', an exponent, or the 'n' of inf or nan is kept as printed.
    if (literal.find_first_of(".eEn") == std::string::npos) literal += ".0";
    return literal;
  }
  if (value.is_blob()) {
    std::string hex = "X'";
    // Each byte becomes two upper-case hex digits, so the bytes 0x0A, 0xFF give X'0AFF'.
    for (std::uint8_t byte : value.AsBlob()) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", byte);
      hex += pair;
    }
    return hex + "'";
  }
  // Text is single-quoted with inner quotes doubled: it's becomes 'it''s'.
  return "'" + ReplaceAll(value.AsText(), "'", "''") + "'";
}

// Reads back a DEFAULT clause that Literal wrote (or another tool's plain literal).
std::optional<Value> ParseLiteral(const std::string& literal) {
  // An empty or NULL default means no default, matching an empty FieldDef::default_value.
  if (literal.empty() || EqualsNoCase(literal, "NULL")) return std::nullopt;
  if (literal.front() == '\'' && literal.size() >= 2 && literal.back() == '\'') {
    // Strips the outer quotes and undoes the doubling Literal applied, so 'it''s' gives the text
    // it's.
    return Value(ReplaceAll(std::string_view(literal).substr(1, literal.size() - 2), "''", "'"));
  }
  std::int64_t whole = 0;
  const char* end = literal.data() + literal.size();
  // The whole literal must parse: "42" becomes an integer, while "4.5" stops at the point and
  // falls through to the double attempt.
  if (auto [ptr, ec] = std::from_chars(literal.data(), end, whole); ec == std::errc() && ptr == end) {
    return Value(whole);
  }
  double real = 0;
  if (auto [ptr, ec] = std::from_chars(literal.data(), end, real); ec == std::errc() && ptr == end) {
    return Value(real);
  }
  // Anything else, such as an expression default, is kept as its raw text.
  return Value(literal);
}

// Fields detects a non-empty rule by finding this exact text in the stored CREATE statement, so
// both must produce the same string.
std::string NonEmptyCheck(const std::string& name) { return "CHECK (" + QuoteName(name) + " <> '')"; }

// Clauses follow the order type, primary key, NOT NULL, DEFAULT, COLLATE, CHECK; Fields reads each
// back, so a definition survives RebuildTable.
std::string FieldDefinition(const FieldDef& field) {
  std::string definition = QuoteName(field.name) + " " + field.declared_type;
  if (field.autonumber) definition += " PRIMARY KEY AUTOINCREMENT";
  if (field.required) definition += " NOT NULL";
  if (field.default_value) definition += " DEFAULT " + Literal(*field.default_value);
  if (field.nocase) definition += " COLLATE NOCASE";
  if (!field.allows_empty) definition += " " + NonEmptyCheck(field.name);
  return definition;
}

// Quoted names joined by commas; RebuildTable uses the same list for target and source so the copy
// matches column for column.
std::string FieldList(const std::vector<FieldDef>& fields) {
  std::string list;
  for (const FieldDef& field : fields) {
    if (!list.empty()) list += ", ";
    list += QuoteName(field.name);
  }
  return list;
}

}  // namespace

// ---------------------------------------------------------------- Value

std::string Value::AsText() const {
  if (const auto* text = std::get_if<std::string>(&data_)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&data_)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&data_)) {
    char text[40];
    // Fifteen significant digits drop the binary noise of the last places, so 0.1 reads "0.1"
    // rather than 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.15g", *real);
    return text;
  }
  if (const auto* blob = std::get_if<Blob>(&data_)) return std::string(blob->begin(), blob->end());
  return "";
}

bool Value::AsBool() const {
  if (const auto* text = std::get_if<std::string>(&data_)) {
    // "True" in any case and with surrounding blanks is true; any other text is true only when it
    // parses as a non-zero number, so "False" and "abc" are false.
    if (EqualsNoCase(Trim(*text), "true")) return true;
    return AsDouble() != 0;
  }
  return AsDouble() != 0;
}

std::int64_t Value::AsInt() const {
  if (const auto* whole = std::get_if<std::int64_t>(&data_)) return *whole;
  const double real = AsDouble();
  // Non-finite values and magnitudes beyond about 9.2e18, near the int64 limit, give 0 instead of
  // being converted.
  if (!std::isfinite(real) || std::fabs(real) > 9.2e18) return 0;
  // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<std::int64_t>(std::llround(real));
}

double Value::AsDouble() const {
  if (const auto* whole = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&data_)) return *real;
  if (const auto* text = std::get_if<std::string>(&data_)) {
    const std::string trimmed = Trim(*text);
    // "True" converts to -1, so AsBool and AsInt see it as non-zero.
    if (EqualsNoCase(trimmed, "true")) return -1;
    double value = 0;
    // std::from_chars rejects a leading '+', so it is skipped: " +12 " trims to "+12" and parses
    // as 12.
    const char* begin = trimmed.data() + (trimmed.starts_with('+') ? 1 : 0);
    const auto [ptr, ec] = std::from_chars(begin, trimmed.data() + trimmed.size(), value);
    // Text with anything after the number, such as "12kg", gives 0.
    return ec == std::errc() && ptr == trimmed.data() + trimmed.size() ? value : 0;
  }
  return 0;
}

const Blob& Value::AsBlob() const {
  // A function-local static gives callers a reference that stays valid for any non-blob value.
  static const Blob kEmpty;
  const auto* blob = std::get_if<Blob>(&data_);
  return blob == nullptr ? kEmpty : *blob;
}

// ---------------------------------------------------------------- names

std::string QuoteName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) throw DatabaseError(-1, "Unusable table or field name");
  for (char c : name) {
    if (!IsNameCharacter(c)) throw DatabaseError(-1, "Unusable table or field name: " + std::string(name));
  }
  return "\"" + std::string(name) + "\"";
}

// ---------------------------------------------------------------- Statement

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed explicitly, so `sql` need not end in a zero byte; with no tail pointer
  // only the first statement of the text is prepared.
  const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (code != SQLITE_OK) Fail(db, code, "Cannot prepare a statement");
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(std::initializer_list<Value> values) { return Bind(std::vector<Value>(values)); }

Statement& Statement::Bind(const std::vector<Value>& values) {
  // SQLite parameter indexes start at 1, so values[0] binds ?1.
  for (size_t i = 0; i < values.size(); ++i) BindOne(static_cast<int>(i + 1), values[i]);
  return *this;
}

void Statement::BindOne(int index, const Value& value) {
  int code = SQLITE_OK;
  if (value.is_null()) {
    code = sqlite3_bind_null(statement_, index);
  } else if (value.is_integer()) {
    code = sqlite3_bind_int64(statement_, index, value.AsInt());
  } else if (value.is_real()) {
    code = sqlite3_bind_double(statement_, index, value.AsDouble());
  } else if (value.is_blob()) {
    const Blob& blob = value.AsBlob();
    code = sqlite3_bind_blob64(statement_, index, blob.data(), blob.size(), SQLITE_TRANSIENT);
  } else {
    const std::string text = value.AsText();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because `text` is a local destroyed
    // when BindOne returns.
    code = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  if (code != SQLITE_OK) Fail(db_, code, "Cannot bind a value");
}

bool Statement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // Any other code, such as a constraint violation or SQLITE_BUSY after the time-out, throws.
  Fail(db_, code, "The catalog engine failed");
}

void Statement::Reset() {
  // Reset rewinds for another run; clearing the bindings returns every parameter to Null so no
  // value carries into the next run.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

int Statement::ColumnCount() const { return sqlite3_column_count(statement_); }

std::string Statement::ColumnName(int column) const { return sqlite3_column_name(statement_, column); }

Value Statement::Column(int column) const {
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
      return Value(static_cast<std::int64_t>(sqlite3_column_int64(statement_, column)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(statement_, column));
    case SQLITE_TEXT: {
      // The text pointer is fetched before the byte count so the count matches it; the explicit
      // length keeps any embedded zero bytes.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
      return Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
      // A zero-length blob comes back as a null pointer; with a count of 0 it still builds an
      // empty Blob.
      return Value(Blob(bytes, bytes + sqlite3_column_bytes(statement_, column)));
    }
    default:
      // SQLITE_NULL gives the Null Value.
      return Value();
  }
}

// ----------------------------------------------------------- DatabaseError

namespace {

StatusCode Classify(int code) {
  // -1 marks this layer's own refusals, never an SQLite code.
  if (code == -1) return StatusCode::kInvalid;
  // Extended result codes are on: the primary code is in the low byte.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StatusCode::kBusy;
    case SQLITE_CANTOPEN:
      return StatusCode::kCannotOpen;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return StatusCode::kCorrupt;
    case SQLITE_READONLY:
      return StatusCode::kReadOnly;
    case SQLITE_FULL:
      return StatusCode::kDiskFull;
    case SQLITE_IOERR:
      return StatusCode::kIoError;
    default:
      return StatusCode::kOther;
  }
}

}  // namespace

DatabaseError::DatabaseError(int code, const std::string& message)
    : std::runtime_error(message), status_(Classify(code), code, message) {}

// ---------------------------------------------------------------- Database

std::unique_ptr<Database> Database::Open(const std::string& path, Mode mode) {
  // The engine opens the file on the disk itself, so it is looked for there.
  if (mode == Mode::kExisting && !PosixFileSystem().IsRegularFile(path))
    throw DatabaseError(SQLITE_CANTOPEN, "No such file");
  sqlite3* handle = nullptr;
  // SQLITE_OPEN_NOFOLLOW makes the open fail when the path is a symbolic link.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
  if (mode == Mode::kCreate) flags |= SQLITE_OPEN_CREATE;
  const int code = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  // The Database owns the handle before the result is checked, so a failed open, or a failing
  // schema query below, closes the handle in the destructor as the exception unwinds.
  std::unique_ptr<Database> db(new Database(handle, path));
  if (code != SQLITE_OK) Fail(handle, code, "Cannot open the file");
  // Turned on before the first query so every later error carries an extended code.
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  // Reading the schema proves the file is a database we may read now.
  db->Query("SELECT count(*) FROM sqlite_schema");
  return db;
}

Database::~Database() { sqlite3_close_v2(db_); }

bool Database::read_only() const { return sqlite3_db_readonly(db_, "main") == 1; }

// Steps until SQLITE_DONE, so a statement that returns rows still runs to its end; a failure at
// any step throws.
void Database::Execute(std::string_view sql, const std::vector<Value>& parameters) {
  Statement statement(db_, sql);
  statement.Bind(parameters);
  while (statement.Step()) {
  }
}

std::vector<std::vector<Value>> Database::Query(std::string_view sql, const std::vector<Value>& parameters) {
  Statement statement(db_, sql);
  statement.Bind(parameters);
  std::vector<std::vector<Value>> rows;
  while (statement.Step()) {
    std::vector<Value> row;
    // Each row is its own vector of columns in order; no rows gives an empty outer vector.
    for (int i = 0; i < statement.ColumnCount(); ++i) row.push_back(statement.Column(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::int64_t Database::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

std::optional<std::string> Database::TableName(std::string_view table) {
  // COLLATE NOCASE matches "Items" to a stored "items"; no match gives nullopt.
  const auto rows =
      Query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE", {Value(table)});
  if (rows.empty()) return std::nullopt;
  return rows.front().front().AsText();
}

std::vector<FieldDef> Database::Fields(std::string_view table) {
  std::vector<FieldDef> fields;
  // A missing table yields an empty list rather than an error.
  const auto name = TableName(table);
  if (!name) return fields;
  // The stored CREATE text is read once and searched for each field's non-empty check.
  const std::string create_sql =
      Query("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?", {Value(*name)}).front().front().AsText();
  for (const auto& row : Query("SELECT name, dflt_value FROM pragma_table_info(?)", {Value(*name)})) {
    FieldDef field;
    field.name = row[0].AsText();
    if (!row[1].is_null()) field.default_value = ParseLiteral(row[1].AsText());
    const char* type = nullptr;
    const char* collation = nullptr;
    int not_null = 0;
    int primary_key = 0;
    int autoincrement = 0;
    const int code = sqlite3_table_column_metadata(db_, "main", name->c_str(), field.name.c_str(), &type, &collation,
                                                   &not_null, &primary_key, &autoincrement);
    if (code != SQLITE_OK) Fail(db_, code, "Cannot read the fields of " + *name);
    field.declared_type = type == nullptr ? "" : type;
    field.nocase = collation != nullptr && EqualsNoCase(collation, "NOCASE");
    // Autonumber needs both primary key and AUTOINCREMENT, matching what FieldDefinition writes.
    field.autonumber = primary_key != 0 && autoincrement != 0;
    // An autonumber field is never reported required, so recreating it adds no NOT NULL.
    field.required = not_null != 0 && !field.autonumber;
    field.allows_empty = create_sql.find(NonEmptyCheck(field.name)) == std::string::npos;
    fields.push_back(std::move(field));
  }
  return fields;
}

std::optional<std::string> Database::FieldName(std::string_view table, std::string_view field) {
  const auto table_name = TableName(table);
  if (!table_name) return std::nullopt;
  const auto rows =
      Query("SELECT name FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", {Value(*table_name), Value(field)});
  if (rows.empty()) return std::nullopt;
  return rows.front().front().AsText();
}

// Returns the whole field list with the index, so callers can rebuild the table from it; no match
// throws with kInvalid.
std::pair<std::vector<FieldDef>, size_t> Database::FindField(std::string_view table, std::string_view field) {
  std::vector<FieldDef> fields = Fields(table);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (EqualsNoCase(fields[i].name, field)) return {std::move(fields), i};
  }
  throw DatabaseError(-1, "No field " + std::string(field) + " in " + std::string(table));
}

void Database::CreateTable(std::string_view table, const std::vector<FieldDef>& fields) {
  std::string sql = "CREATE TABLE " + QuoteName(table) + " (";
  for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + FieldDefinition(fields[i]);
  Execute(sql + ")");
}

void Database::AddField(std::string_view table, const FieldDef& field) {
  const auto name = TableName(table);
  if (!name) throw DatabaseError(-1, "No table " + std::string(table));
  // The rows already there stay empty in the new field; only rows added from
  // now on take its default.
  Transaction transaction(*this);
  // The ALTER and the UPDATE share one transaction, so a failure in either leaves the table
  // without the new field.
  Execute("ALTER TABLE " + QuoteName(*name) + " ADD COLUMN " + FieldDefinition(field));
  // ADD COLUMN with a DEFAULT makes existing rows read that default, so they are set back to Null;
  // a required field is left alone because NOT NULL would refuse the Null, and its rows keep the
  // default.
  if (field.default_value && !field.required) {
    Execute("UPDATE " + QuoteName(*name) + " SET " + QuoteName(field.name) + " = NULL");
  }
  transaction.Commit();
}

void Database::RenameField(std::string_view table, std::string_view field, std::string_view new_name) {
  const auto [fields, index] = FindField(table, field);
  const std::string quoted_table = QuoteName(*TableName(table));
  const std::string& old_name = fields[index].name;
  Transaction transaction(*this);
  // For example price to Price; any other rename takes one step.
  if (EqualsNoCase(old_name, new_name)) {
    // The engine sees names differing only in case as the same name.
    const std::string step = "wareloom renaming";
    Execute("ALTER TABLE " + quoted_table + " RENAME COLUMN " + QuoteName(old_name) + " TO " + QuoteName(step));
    Execute("ALTER TABLE " + quoted_table + " RENAME COLUMN " + QuoteName(step) + " TO " + QuoteName(new_name));
  } else {
    Execute("ALTER TABLE " + quoted_table + " RENAME COLUMN " + QuoteName(old_name) + " TO " + QuoteName(new_name));
  }
  transaction.Commit();
}

void Database::DeleteField(std::string_view table, std::string_view field) {
  auto [fields, index] = FindField(table, field);
  // The field leaves the list, so RebuildTable neither declares nor copies it and its values are
  // dropped.
  fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
  Transaction transaction(*this);
  RebuildTable(*TableName(table), fields);
  transaction.Commit();
}

void Database::ChangeField(std::string_view table, std::string_view field,
                           const std::function<void(FieldDef&)>& change) {
  auto [fields, index] = FindField(table, field);
  // The callback edits a copy; the table changes only when RebuildTable succeeds and the
  // transaction commits, and any error rolls back.
  change(fields[index]);
  Transaction transaction(*this);
  RebuildTable(*TableName(table), fields);
  transaction.Commit();
}

void Database::SetFieldDefault(std::string_view table, std::string_view field, std::optional<Value> default_value) {
  ChangeField(table, field, [&default_value](FieldDef& def) { def.default_value = std::move(default_value); });
}

void Database::SetFieldRequired(std::string_view table, std::string_view field, bool required) {
  ChangeField(table, field, [required](FieldDef& def) { def.required = required; });
}

void Database::SetFieldAllowsEmpty(std::string_view table, std::string_view field, bool allows_empty) {
  ChangeField(table, field, [allows_empty](FieldDef& def) { def.allows_empty = allows_empty; });
}

void Database::RebuildTable(const std::string& table, const std::vector<FieldDef>& fields) {
  const bool has_autonumber = std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) { return f.autonumber; });
  std::optional<Value> sequence;
  if (has_autonumber) {
    const auto rows = Query("SELECT seq FROM sqlite_sequence WHERE name = ?", {Value(table)});
    // The counter is read before DROP TABLE, which removes the table's sqlite_sequence row.
    if (!rows.empty()) sequence = rows.front().front();
  }
  // Index definitions are saved because dropping a table drops its indexes; indexes made
  // automatically for UNIQUE or PRIMARY KEY have null sql and are skipped, since the new CREATE
  // makes them again.
  const auto indexes =
      Query("SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL", {Value(table)});

  CreateTable(kRebuildTable, fields);
  const std::string columns = FieldList(fields);
  // A new NOT NULL or non-empty rule broken by existing rows makes this INSERT throw, and the
  // caller's transaction rolls back to the old table.
  Execute("INSERT INTO " + QuoteName(kRebuildTable) + " (" + columns + ") SELECT " + columns + " FROM " +
          QuoteName(table));
  Execute("DROP TABLE " + QuoteName(table));
  Execute("ALTER TABLE " + QuoteName(kRebuildTable) + " RENAME TO " + QuoteName(table));
  if (sequence) {
    // The copy may already have a sequence row from the copied ids; the saved value replaces it so
    // numbering continues past deleted rows instead of restarting after the highest remaining id.
    Execute("DELETE FROM sqlite_sequence WHERE name = ?", {Value(table)});
    Execute("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", {Value(table), *sequence});
  }
  // Each saved CREATE INDEX names the table, so it now attaches to the renamed copy.
  for (const auto& index : indexes) Execute(index.front().AsText());
}

void Database::CompactInto(const std::string& path) { Execute("VACUUM INTO ?", {Value(path)}); }

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : db_(db) { db_.Execute("SAVEPOINT wareloom"); }

// ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE follows; nested
// Transactions share the name and each acts on the most recent savepoint of that name.
Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.Execute("ROLLBACK TO wareloom");
    db_.Execute("RELEASE wareloom");
  } catch (const DatabaseError&) {
    // Nothing more can be done while unwinding; the engine rolls back on close.
  }
}

void Transaction::Commit() {
  // Releasing the outermost savepoint commits; when this throws, done_ stays false and the
  // destructor tries the rollback.
  db_.Execute("RELEASE wareloom");
  done_ = true;
}

}  // namespace wareloom::sql
