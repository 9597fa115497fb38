/*
 * Tests the product catalog: the template catalog's schema and starting rows, the fields added
 * when an existing catalog is opened, and row access by case-insensitive names. The later tests
 * run against a small shop built by the CatalogTest fixture and check that renames and deletes
 * spread to dependent rows, that preferences write through and survive reopening, and that
 * counters keep growing. The fixture's rows are two categories, two sub categories under Toys,
 * three products, two global options and six product option rows, two per product.
 */
#include "core/catalog/catalog.h"

#include <gtest/gtest.h>

#include "core/base/text.h"
#include "core/catalog/catalog_files.h"
#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "core/ui/log.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::ProgramFixture;

TEST(TemplateCatalogTest, HasTheSchemaWithItsTypesAndDefaults) {
  const ProgramFixture program;
  auto catalog = Catalog::Open(program.template_catalog());
  sql::Database& db = catalog->db();

  std::vector<std::string> tables;
  // sqlite_sequence is SQLite's own bookkeeping table for AUTOINCREMENT keys, so it is left out.
  // Sorting by name makes the comparison with the expected list stable.
  for (const auto& row : db.Query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name <> 'sqlite_sequence' "
                                  "ORDER BY name")) {
    tables.push_back(row[0].AsText());
  }
  EXPECT_EQ(tables,
            (std::vector<std::string>{"Categories", "Options - Available", "Options - Product", "Order Form Fields",
                                      "Preferences", "Products", "Shipping Configuration", "Sub Categories"}));

  // Table names are given in mixed case ("categories", "sub categories"), so db.Fields must
  // resolve them without regard to case. A std::nullopt default means the field must have no
  // default at all.
  const struct {
    const char* table;
    const char* field;
    FieldType type;
    std::optional<Value> default_value;
  } cases[] = {
      {"categories", "counter", FieldType::kAutonumber, std::nullopt},
      {"Categories", "Label As New", FieldType::kYesNo, Value(1)},
      {"sub categories", "Sub Category", FieldType::kText, std::nullopt},
      {"Products", "Price", FieldType::kMoney, std::nullopt},
      {"Products", "Weight", FieldType::kDecimal, std::nullopt},
      {"Products", "Description", FieldType::kMemo, std::nullopt},
      {"Products", "Photo", FieldType::kLongBinary, std::nullopt},
      {"Products", "Image Placement", FieldType::kText, Value("Right")},
      {"Products", "Image Quality", FieldType::kWholeNumber, Value(75)},
      {"Products", "Label As New", FieldType::kYesNo, Value(0)},
      {"Options - Product", "Price Difference", FieldType::kMoney, std::nullopt},
      {"Order Form Fields", "Max Length", FieldType::kWholeNumber, Value(45)},
      {"Order Form Fields", "Size", FieldType::kWholeNumber, Value(30)},
      {"Shipping Configuration", "Percentage", FieldType::kYesNo, Value(0)},
      {"Preferences", "Version", FieldType::kText, Value("100")},
      {"Preferences", "Order Sales Tax Percentage", FieldType::kDecimal, std::nullopt},
      {"Preferences", "Order Initial Form Statement", FieldType::kMemo, std::nullopt},
      {"Preferences", "Server NT Path To CGI", FieldType::kText, Value("c:\\")},
      {"Preferences", "Preferences item image  max height", FieldType::kWholeNumber, std::nullopt},
      {"Preferences", "Order Form Submit Thank You", FieldType::kMemo,
       Value("Thank you for ordering from our store. Your order has been received and will be processed soon.")},
      {"Preferences", "Order Processor Transaction Key", FieldType::kText, std::nullopt},
      {"Preferences", "Order Billing Shift Schedule", FieldType::kMemo, std::nullopt},
      {"Preferences", "Order Billing Public Key", FieldType::kMemo, std::nullopt},
  };
  // A field is matched by name without regard to case, and every matched field must be optional
  // and accept empty values. If no field matches, found stays false and the EXPECT_TRUE below
  // fails for that case.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " / " + c.field);
    bool found = false;
    for (const sql::FieldDef& field : db.Fields(c.table)) {
      if (!EqualsNoCase(field.name, c.field)) continue;
      found = true;
      EXPECT_EQ(TypeOfField(field), c.type);
      EXPECT_EQ(field.default_value, c.default_value);
      EXPECT_FALSE(field.required);
      EXPECT_TRUE(field.allows_empty);
    }
    EXPECT_TRUE(found);
  }
  // Two blanks before "max", and only so.
  EXPECT_FALSE(db.FieldName("Preferences", "Preferences item image max height"));
  // Pins the whole width of Preferences, so adding or dropping any preference field means updating
  // this count.
  EXPECT_EQ(db.Fields("Preferences").size(), 131u);
}

// The template holds exactly one Preferences row. Preference lookups ignore case, as the "version"
// and "VERSION" reads show.
TEST(TemplateCatalogTest, StartsWithOnePreferencesRowAndTheOrderFormFields) {
  const ProgramFixture program;
  auto catalog = Catalog::Open(program.template_catalog());
  EXPECT_EQ(catalog->Select(kPreferencesTable).size(), 1u);
  Preferences& preferences = catalog->preferences();
  EXPECT_EQ(preferences.Text("version"), "100");
  EXPECT_EQ(preferences.Text("VERSION"), "100");
  EXPECT_FALSE(preferences.Bool("Preferences Set"));
  EXPECT_EQ(preferences.Text("International Currency Symbol"), "$");
  EXPECT_EQ(preferences.Text("Order Processor Login Name"), "testing");
  EXPECT_TRUE(preferences.Bool("Preferences Sort Cats Alphabetically"));
  EXPECT_EQ(preferences.Int("Image Store Quality"), 128);
  EXPECT_EQ(preferences.Text("Preferences Perl Path"), "/usr/bin/perl");

  EXPECT_EQ(preferences.Text("Order Form Submit Thank You"),
            "Thank you for ordering from our store. Your order has been received and will be processed soon.");
  // This memo field has no default, so its value is null, and Text reads it back as an empty
  // string.
  EXPECT_EQ(preferences.Text("Order Billing Shift Schedule"), "");

  // The initial form asks for the address, company and fax optional; the
  // final form asks for no card data until the merchant adds it.
  const auto fields = catalog->Select(kOrderFormFieldsTable, {}, "order");
  std::vector<std::string> shown;
  for (const Row& field : fields) {
    // Each label is the field's Name plus " (group)" for a divider, " *" if required, and " final"
    // if it is not on the first form. For example, a required first-form field named Email becomes
    // "Email *". None of the expected labels end in " final", so every template field sits on the
    // initial form.
    shown.push_back(field.Text("Name") + (field.Bool("Group Divider") ? " (group)" : "") +
                    (field.Bool("Required") ? " *" : "") + (field.Bool("Pre Order Form Field") ? "" : " final"));
    // Each row's stored Field Name must equal the one derived from its display Name.
    EXPECT_EQ(field.Text("Field Name"), OrderFieldName(field.Text("Name")));
    EXPECT_EQ(field.Int("Max Length"), 45);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Customer Information (group)", "Company", "Name *", "Street *", "City *",
                                             "State *", "Zip *", "Email *", "Country *", "Phone *", "Fax"}));
}

// A catalog of the current version written before fields were added gets
// them when it is opened, empty, and keeps everything it held.
TEST(TemplateCatalogTest, OpeningAddsTheFieldsACurrentCatalogLacks) {
  // The block below edits the file through a raw database handle so the Catalog layer does not
  // restore fields in between. The handle's lifetime ends with the block, before OpenCatalog opens
  // the same path.
  const ProgramFixture program;
  const std::string path = program.MakeCatalog("older.qwl");
  {
    auto db = sql::Database::Open(path, sql::Database::Mode::kExisting);
    db->Execute("UPDATE \"Preferences\" SET \"Store Name\" = ?", {Value("Kite Shop")});
    for (const char* field : {"Order Billing Shift Schedule", "Order Billing Public Key"}) {
      db->DeleteField("Preferences", field);
    }
  }
  testing::ScriptedUi ui;
  Settings settings;
  // A fixed clock gives the activity log a predictable time for anything it writes.
  testing::MockClock clock{LocalDateTime{2026, 12, 12, 8, 0, 0, 0}};
  ActivityLog log{Disk(), program.program_directory() + "catlogs/", settings.logging_level, clock, ui};
  auto opened = OpenCatalog(Disk(), path, program.program_directory(), ui, log);
  // OpenCatalog returns a variant, and only the OpenedCatalog alternative means the open
  // succeeded.
  ASSERT_TRUE(std::holds_alternative<OpenedCatalog>(opened));
  Catalog& catalog = *std::get<OpenedCatalog>(opened).catalog;
  EXPECT_EQ(catalog.preferences().Text("Store Name"), "Kite Shop");
  // A field restored on open starts out null, and Set then proves the column is writable.
  EXPECT_TRUE(catalog.preferences().Get("Order Billing Shift Schedule").is_null());
  catalog.preferences().Set("Order Billing Public Key", Value("key"));
  EXPECT_EQ(catalog.preferences().Text("Order Billing Public Key"), "key");
  // The upgrade must finish without showing the user any message.
  EXPECT_TRUE(ui.messages.empty());
}

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    // The lowercase table name "categories" is accepted for inserts as well.
    for (const char* category : {"Toys", "Books"}) catalog_->Insert("categories", {{"Category", Value(category)}});
    catalog_->Insert("Sub Categories", {{"Category", Value("Toys")}, {"Sub Category", Value("Kites")}});
    catalog_->Insert("Sub Categories", {{"Category", Value("Toys")}, {"Sub Category", Value("Balls")}});
    kite_ = AddItem("Toys", "Kites", "Box Kite");
    ball_ = AddItem("Toys", "Balls", "Beach Ball");
    // The atlas has an empty sub category, so only the kite and the ball belong to sub categories.
    book_ = AddItem("Books", "", "Atlas");
    catalog_->Insert("Options - Available", {{"Option", Value("Color")}});
    catalog_->Insert("Options - Available", {{"Option", Value("Size")}});
    // Each product gets a Color row costing nothing extra and a Size row costing 2.5 more, six
    // option rows in all.
    for (std::int64_t item : {kite_, ball_, book_}) {
      catalog_->Insert("Options - Product", {{"Product ID", Value(item)},
                                             {"Option", Value("Color")},
                                             {"Option Value", Value("Red")},
                                             {"Price Difference", Value(0)}});
      catalog_->Insert("Options - Product", {{"Product ID", Value(item)},
                                             {"Option", Value("Size")},
                                             {"Option Value", Value("Large")},
                                             {"Price Difference", Value(2.5)}});
    }
  }

  // Insert returns the new row's Counter, which the tests use as the product ID. The price is
  // passed as text and is stored as money.
  std::int64_t AddItem(const char* category, const char* sub_category, const char* name) {
    return catalog_->Insert("Products", {{"Category", Value(category)},
                                         {"Sub Category", Value(sub_category)},
                                         {"Product Name", Value(name)},
                                         {"Price", Value("12.50")}});
  }

  // With no filter, Count counts every row in the table.
  size_t Count(std::string_view table, const std::vector<FieldValue>& where = {}) {
    return catalog_->Select(table, where).size();
  }

  ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  std::int64_t kite_ = 0, ball_ = 0, book_ = 0;
};

TEST_F(CatalogTest, RowsByNameInAnyCase) {
  // Sorting by product name puts "Beach Ball" ahead of "Box Kite" among the two Toys products.
  const auto items = catalog_->Select("PRODUCTS", {{"category", Value("toys")}}, "product name");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Text("PRODUCT NAME"), "Beach Ball");
  EXPECT_EQ(items[0].Get("Price"), Value(12.5));               // text of digits becomes money
  EXPECT_EQ(items[0].Get("Image Placement"), Value("Right"));  // defaults apply
  EXPECT_TRUE(items[0].Get("Disabled").is_null());
  EXPECT_FALSE(items[0].Bool("Disabled"));

  // Text values are converted to the field's type: "True" becomes Yes/No 1 and "60" becomes the
  // whole number 60.
  catalog_->Update("products", items[0].rowid(), {{"disabled", Value("True")}, {"Image Quality", Value("60")}});
  const Row updated = catalog_->Select("Products", {{"Counter", Value(items[0].rowid())}}).front();
  EXPECT_EQ(updated.Get("Disabled"), Value(1));
  EXPECT_EQ(updated.Get("Image Quality"), Value(60));

  // An unknown field name, a misspelled table, or a field name holding quotes and SQL text each
  // raise DatabaseError. The final count of three products shows that nothing in that field name
  // was run.
  EXPECT_THROW(catalog_->Select("Products", {{Field::Unchecked("Colour"), Value("x")}}), sql::DatabaseError);
  EXPECT_THROW(catalog_->Select("Prodcts"), sql::DatabaseError);
  EXPECT_THROW(catalog_->Update("Products", kite_, {{Field::Unchecked("Price\"; DROP TABLE Products; --"), Value(1)}}),
               sql::DatabaseError);
  EXPECT_EQ(Count("Products"), 3u);
}

TEST_F(CatalogTest, RenamingACategoryCarriesItsRows) {
  // "toys" matches the stored "Toys". The new name reaches its category row, both of its sub
  // categories and both of its products, while Books is left alone.
  catalog_->RenameCategory("toys", "Games & Toys");
  EXPECT_EQ(Count("Categories", {{"Category", Value("Games & Toys")}}), 1u);
  EXPECT_EQ(Count("Sub Categories", {{"Category", Value("Games & Toys")}}), 2u);
  EXPECT_EQ(Count("Products", {{"Category", Value("Games & Toys")}}), 2u);
  EXPECT_EQ(Count("Products", {{"Category", Value("Books")}}), 1u);
}

TEST_F(CatalogTest, DeletingRemovesEverythingBelow) {
  // Deleting Toys removes its two sub categories, the kite and the ball, and their four option
  // rows, leaving 6 - 4 = 2.
  catalog_->DeleteCategory("Toys");
  EXPECT_EQ(Count("Categories"), 1u);
  EXPECT_EQ(Count("Sub Categories"), 0u);
  EXPECT_EQ(Count("Products"), 1u);
  EXPECT_EQ(Count("Options - Product"), 2u);  // only the atlas's options remain
  EXPECT_EQ(Count("Options - Product", {{"Product ID", Value(book_)}}), 2u);

  // Deleting a product also deletes its option rows.
  catalog_->DeleteItem(book_);
  EXPECT_EQ(Count("Products"), 0u);
  EXPECT_EQ(Count("Options - Product"), 0u);
}

TEST_F(CatalogTest, DeletingASubCategoryTakesItsItemsAndOptions) {
  // "kites" matches "Kites". Only the kite and its two options go, leaving 6 - 2 = 4 option rows.
  catalog_->DeleteSubCategory("Toys", "kites");
  EXPECT_EQ(Count("Sub Categories"), 1u);
  EXPECT_EQ(Count("Products", {{"Counter", Value(kite_)}}), 0u);
  EXPECT_EQ(Count("Options - Product", {{"Product ID", Value(kite_)}}), 0u);
  EXPECT_EQ(Count("Options - Product"), 4u);
}

TEST_F(CatalogTest, GlobalOptionsCarryOver) {
  // The rename changes the global option and all three product rows that use it. Deleting Size
  // then removes one available option and three product rows, leaving 6 - 3 = 3.
  catalog_->RenameOption("color", "Colour");
  EXPECT_EQ(Count("Options - Product", {{"Option", Value("Colour")}}), 3u);
  EXPECT_EQ(Count("Options - Available", {{"Option", Value("Colour")}}), 1u);
  catalog_->DeleteOption("Size");
  EXPECT_EQ(Count("Options - Available"), 1u);
  EXPECT_EQ(Count("Options - Product"), 3u);
  EXPECT_EQ(Count("Options - Product", {{"Option", Value("Size")}}), 0u);
}

TEST_F(CatalogTest, PreferencesWriteThroughAndRefuseUnknownFields) {
  Preferences& preferences = catalog_->preferences();
  // Several fields can be set in one call, with names matched in any case.
  preferences.Set({{"store name", Value("Kite & Co")}, {"Preferences Set", Value(true)}});
  EXPECT_EQ(preferences.Text("Store Name"), "Kite & Co");
  // The batch fails on its unknown field, and Store Name keeps its earlier value, so no part of a
  // failed batch is written.
  EXPECT_THROW(preferences.Set({{"Store Name", Value("lost")}, {Field::Unchecked("No Such Field"), Value(1)}}),
               sql::DatabaseError);
  EXPECT_EQ(preferences.Text("Store Name"), "Kite & Co");

  const std::string path = catalog_->path();
  // Destroying the catalog before reopening makes the reads come from the file, not from memory.
  catalog_.reset();
  auto reopened = Catalog::Open(path);
  EXPECT_EQ(reopened->preferences().Text("STORE NAME"), "Kite & Co");
  EXPECT_TRUE(reopened->preferences().Bool("preferences set"));
}

TEST_F(CatalogTest, EmptyPreferencesTableGetsADefaultRow) {
  // The Preferences row is deleted directly, so the default row has to come from Catalog::Open
  // itself. The reopened row's Version reads as the text "100" and as the integer 100.
  catalog_->db().Execute("DELETE FROM Preferences");
  const std::string path = catalog_->path();
  catalog_.reset();
  auto reopened = Catalog::Open(path);
  EXPECT_EQ(reopened->preferences().Text("Version"), "100");
  EXPECT_FALSE(reopened->preferences().Bool("Preferences Set"));
  EXPECT_EQ(reopened->Version(), 100);
  EXPECT_EQ(reopened->Select("Preferences").size(), 1u);
}

TEST_F(CatalogTest, CountersAreNeverReused) {
  // book_ was the last product inserted, so it holds the highest counter. A new product's counter
  // must still be larger after book_ is deleted.
  catalog_->DeleteItem(book_);
  EXPECT_GT(AddItem("Books", "", "Globe"), book_);
}

}  // namespace
}  // namespace wareloom
