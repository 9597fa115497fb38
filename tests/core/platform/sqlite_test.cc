/*
 * Tests the SQLite wrapper in wareloom::sql against real database files in a temporary directory.
 * They cover how Value converts between types, which names QuoteName lets into SQL, schema edits,
 * nested transactions, and how open and run failures turn into DatabaseError result codes and
 * StatusCode kinds. SchemaOperationsTest gives each test a fresh Items table with three rows: an
 * autonumber Counter, a Name that compares without case, and a Price defaulting to 1.5. Rows
 * therefore start out numbered 1, 2 and 3 before a test changes them.
 */
#include "core/platform/sqlite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/platform/files.h"
#include "tests/support/disk.h"
#include "tests/support/temp_dir.h"

namespace wareloom::sql {
namespace {

using testing::TempDir;

// One table drives all four readers. A null Value reads as empty text, false and zero. 7.5 rounds
// to 8 as a whole number. Numeric text such as "12" reads as its number and as true. "True" reads
// as true and as -1 in both number readers. Text that is no number, such as "word", reads as false
// and zero.
TEST(ValueTest, ReadersConvert) {
  const struct {
    Value value;
    std::string text;
    bool yes_no;
    std::int64_t whole;
    double real;
  } cases[] = {
      {Value(), "", false, 0, 0},
      {Value(1), "1", true, 1, 1},
      {Value(-1), "-1", true, -1, -1},
      {Value(0), "0", false, 0, 0},
      {Value(7.5), "7.5", true, 8, 7.5},
      {Value("12"), "12", true, 12, 12},
      {Value("True"), "True", true, -1, -1},
      {Value("false"), "false", false, 0, 0},
      {Value("word"), "word", false, 0, 0},
      {Value(""), "", false, 0, 0},
  };
  // SCOPED_TRACE labels each failure with the case's text, because the cases share the same four
  // checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.AsText(), c.text);
    EXPECT_EQ(c.value.AsBool(), c.yes_no);
    EXPECT_EQ(c.value.AsInt(), c.whole);
    EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.real);
  }
}

// A name is accepted even with spaces, hyphens or a doubled space, and comes back wrapped in
// double quotes.
TEST(QuoteNameTest, OnlyPlainNamesEnterAStatement) {
  EXPECT_EQ(QuoteName("Options - Product"), "\"Options - Product\"");
  EXPECT_EQ(QuoteName("Preferences item image  max height"), "\"Preferences item image  max height\"");
  for (const std::string& bad :
       std::vector<std::string>{"", "a\"b", "x; DROP TABLE Products", "[Products]", "a'b", "tab\there",
                                std::string(65, 'n'), std::string("nul\0x", 5), "line\nbreak"}) {
    // Each refused name throws instead of being escaped. Refused names include empty ones, ones
    // with quote, bracket or semicolon characters, tabs, newlines, an embedded NUL and a name of
    // 65 characters.
    EXPECT_THROW(QuoteName(bad), DatabaseError) << bad;
  }
}

class SchemaOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own file under the fixture's TempDir, so no schema change or row leaks
    // between tests.
    db_ = Database::Open(dir_ / "test.db", Database::Mode::kCreate);
    db_->CreateTable("Items", {{"Counter", "INTEGER", std::nullopt, false, true, true, false},
                               {"Name", "VARCHAR(255)", std::nullopt, false, true, false, true},
                               {"Price", "REAL", Value(1.5), false, true, false, false}});
    // Counter is filled in by the engine, so the three rows get counters 1, 2 and 3 in insertion
    // order.
    for (const char* name : {"one", "two", "three"}) db_->Execute("INSERT INTO Items (Name) VALUES (?)", {name});
  }

  // Rows are sorted by Counter so tests can index rows by position. Columns come back in table
  // order.
  std::vector<std::vector<Value>> Rows() { return db_->Query("SELECT * FROM Items ORDER BY Counter"); }

  TempDir dir_;
  std::unique_ptr<Database> db_;
};

TEST_F(SchemaOperationsTest, FieldListAndCaseBlindNames) {
  // The table is asked for as "items" but was created as "Items", so table lookup is case-blind.
  const auto fields = db_->Fields("items");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_TRUE(fields[0].autonumber);
  EXPECT_EQ(fields[1], (FieldDef{"Name", "VARCHAR(255)", std::nullopt, false, true, false, true}));
  EXPECT_EQ(fields[2].default_value, Value(1.5));
  EXPECT_EQ(db_->TableName("ITEMS"), "Items");
  EXPECT_EQ(db_->FieldName("items", "pRiCe"), "Price");
  EXPECT_EQ(db_->FieldName("items", "Cost"), std::nullopt);
  // An unknown table yields an empty field list rather than an exception.
  EXPECT_TRUE(db_->Fields("Nothing").empty());
  // Text compares without regard to case where the field says so.
  EXPECT_EQ(db_->Query("SELECT Counter FROM Items WHERE Name = ?", {"TWO"}).size(), 1u);
}

TEST_F(SchemaOperationsTest, AddRenameDeleteKeepTheRows) {
  // Adding a BOOLEAN field with default true changes only rows inserted afterwards.
  db_->AddField("items", {"Label As New", "BOOLEAN", Value(true), false, true, false, false});
  db_->Execute("INSERT INTO Items (Name) VALUES ('four')");
  auto rows = Rows();
  EXPECT_TRUE(rows[0][3].is_null());  // existing rows stay empty
  // The true default is stored and read back as the integer 1.
  EXPECT_EQ(rows[3][3], Value(1));    // new rows take the default

  db_->RenameField("Items", "name", "Product Name");
  // Renaming to the same name in other case must still take effect; FieldName then reports the new
  // spelling.
  db_->RenameField("Items", "product name", "PRODUCT NAME");  // a change of case only
  EXPECT_EQ(db_->FieldName("Items", "product name"), "PRODUCT NAME");
  EXPECT_EQ(Rows()[1][1], Value("two"));

  db_->DeleteField("Items", "price");
  EXPECT_EQ(db_->FieldName("Items", "Price"), std::nullopt);
  rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  // With Price gone, the third column is the added boolean field. It is still null for this row,
  // which existed before the field was added.
  EXPECT_EQ(rows[2], (std::vector<Value>{Value(3), Value("three"), Value()}));
  // A second delete of the same field is an error, not a no-op.
  EXPECT_THROW(db_->DeleteField("Items", "Price"), DatabaseError);
}

TEST_F(SchemaOperationsTest, RebuildingChangesDefaultsAndFlagsButKeepsRowsAndCounters) {
  // Deleting the highest row first shows that the table rebuild keeps the autonumber sequence. The
  // next default insert must get 4, not 3.
  db_->Execute("DELETE FROM Items WHERE Counter = 3");  // the counter 3 must never come back
  // The index must survive the rebuilds that the following setters perform; this is checked
  // against sqlite_schema below.
  db_->Execute("CREATE INDEX by_name ON Items (Name)");

  db_->SetFieldDefault("Items", "Price", Value("$"));
  // The apostrophe checks that a text default is quoted correctly when the table definition is
  // rewritten.
  db_->SetFieldDefault("Items", "Name", Value("it's"));
  db_->SetFieldRequired("Items", "Price", true);
  db_->SetFieldAllowsEmpty("Items", "Name", false);

  const auto fields = db_->Fields("Items");
  EXPECT_EQ(fields[1].default_value, Value("it's"));
  EXPECT_FALSE(fields[1].allows_empty);
  EXPECT_TRUE(fields[1].nocase);
  EXPECT_EQ(fields[2].default_value, Value("$"));
  EXPECT_TRUE(fields[2].required);
  EXPECT_TRUE(fields[0].autonumber);
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_EQ(db_->Query("SELECT count(*) FROM sqlite_schema WHERE name = 'by_name'")[0][0], Value(1));

  // After empty text is disallowed for Name, inserting '' fails, while a null Name falls back to
  // the default.
  EXPECT_THROW(db_->Execute("INSERT INTO Items (Name) VALUES ('')"), DatabaseError);
  db_->Execute("INSERT INTO Items DEFAULT VALUES");
  // Expected row: Counter 4 (not the deleted 3), then the two new defaults.
  EXPECT_EQ(Rows().back(), (std::vector<Value>{Value(4), Value("it's"), Value("$")}));

  db_->SetFieldAllowsEmpty("Items", "Name", true);
  db_->Execute("INSERT INTO Items (Name) VALUES ('')");
  EXPECT_TRUE(db_->Fields("Items")[1].allows_empty);
}

// Transactions nest, and any one destroyed without a commit is rolled back, including schema
// changes such as AddField. Here both scopes end uncommitted, so the DELETE is undone too and all
// three rows remain.
TEST_F(SchemaOperationsTest, TransactionsRollBackUnlessCommitted) {
  {
    Transaction outer(*db_);
    db_->Execute("DELETE FROM Items");
    {
      Transaction inner(*db_);
      db_->AddField("Items", {"Extra", "TEXT", std::nullopt, false, true, false, false});
    }  // rolled back
    EXPECT_EQ(db_->FieldName("Items", "Extra"), std::nullopt);
  }  // rolled back
  EXPECT_EQ(Rows().size(), 3u);
}

// Kind kExisting must not create a file and must reject files that are not databases.
TEST(DatabaseOpenTest, RefusesWhatIsNoDatabase) {
  const TempDir dir;
  const struct {
    std::string path;
    int code;
  } cases[] = {
      {dir / "missing.qwl", 14 /* SQLITE_CANTOPEN */},
      {dir.Write("text.qwl", "This is a text file, not a catalog.\n" + std::string(200, 'x')), 26 /* SQLITE_NOTADB */},
  };
  for (const auto& c : cases) {
    try {
      Database::Open(c.path, Database::Mode::kExisting);
      ADD_FAILURE() << c.path << " opened";
    } catch (const DatabaseError& error) {
      // Masking with 0xFF keeps the primary result code, so an extended code for the same failure
      // still matches.
      EXPECT_EQ(error.code() & 0xFF, c.code) << c.path;
    }
  }
}

// What callers tell the user rests on the kind of failure, whatever result
// code (primary or extended) the engine gave for it.
TEST(DatabaseErrorTest, FailuresAreClassified) {
  const TempDir dir;
  auto db = Database::Open(dir / "shop.db", Database::Mode::kCreate);
  db->Execute("CREATE TABLE Items (Name TEXT NOT NULL)");
  auto other = Database::Open(dir / "shop.db", Database::Mode::kExisting);
  // With a zero busy timeout, the second connection fails at once on a lock instead of waiting.
  other->Execute("PRAGMA busy_timeout = 0");
  const struct {
    const char* label;
    std::function<void()> fail;
    StatusCode failure;
  } cases[] = {
      {"missing file", [&] { Database::Open(dir / "missing.db", Database::Mode::kExisting); }, StatusCode::kCannotOpen},
      {"directory", [&] { Database::Open(dir.path(), Database::Mode::kCreate); }, StatusCode::kCannotOpen},
      {"text file", [&] { Database::Open(dir.Write("text.db", std::string(600, 'x')), Database::Mode::kExisting); },
       StatusCode::kCorrupt},
      {"locked by another connection",
       [&] {
         // The open transaction on db holds the write lock, so the write from the other connection
         // is refused as busy.
         Transaction hold(*db);
         db->Execute("INSERT INTO Items VALUES ('kite')");
         other->Execute("INSERT INTO Items VALUES ('string')");
       },
       StatusCode::kBusy},
      {"moved away since it was opened",
       [&] {
         auto moved = Database::Open(dir / "moved.db", Database::Mode::kCreate);
         moved->Execute("CREATE TABLE t (x)");
         // Renaming the file under an open connection makes the engine refuse the next write, and
         // that failure is classed as kReadOnly.
         std::filesystem::rename(dir / "moved.db", dir / "elsewhere.db");
         moved->Execute("INSERT INTO t VALUES (1)");
       },
       StatusCode::kReadOnly},
      {"damaged",
       [&] {
         {
           auto damaged = Database::Open(dir / "damaged.db", Database::Mode::kCreate);
           damaged->Execute("CREATE TABLE t (x)");
         }
         std::string bytes = Disk().ReadFile(dir / "damaged.db").value();
         // Overwriting bytes 100 to 199 keeps the 100-byte database header intact but ruins the
         // rest of the first page, so the file opens as corrupt rather than as no database.
         bytes.replace(100, 100, std::string(100, '\xFF'));
         dir.Write("damaged.db", bytes);
         Database::Open(dir / "damaged.db", Database::Mode::kExisting);
       },
       StatusCode::kCorrupt},
      {"unusable name", [] { QuoteName("a\"b"); }, StatusCode::kInvalid},
      {"missing field", [&] { db->DeleteField("Items", "Price"); }, StatusCode::kInvalid},
      {"constraint", [&] { db->Execute("INSERT INTO Items VALUES (NULL)"); }, StatusCode::kOther},
  };
  for (const auto& c : cases) {
    try {
      c.fail();
      ADD_FAILURE() << c.label << ": no error";
    } catch (const DatabaseError& error) {
      // The check is on the status kind, so a later change of result code for the same failure
      // kind does not break callers.
      EXPECT_EQ(error.status().code(), c.failure) << c.label << ": " << error.code() << " " << error.what();
    }
  }
}

TEST(DatabaseOpenTest, CompactsIntoANewFile) {
  const TempDir dir;
  auto db = Database::Open(dir / "a.db", Database::Mode::kCreate);
  db->Execute("CREATE TABLE t (x BLOB)");
  // A 100000-byte blob is inserted and then deleted, which leaves free space in a.db for
  // compaction to drop.
  db->Execute("INSERT INTO t VALUES (?)", {Value(Blob(100000, 7))});
  db->Execute("DELETE FROM t");
  db->CompactInto(dir / "b.db");
  auto copy = Database::Open(dir / "b.db", Database::Mode::kExisting);
  EXPECT_EQ(copy->Query("SELECT count(*) FROM t")[0][0], Value(0));
  // CompactInto refuses a target that already exists instead of overwriting it.
  EXPECT_THROW(db->CompactInto(dir / "b.db"), DatabaseError);  // the target must not exist
}

}  // namespace
}  // namespace wareloom::sql
