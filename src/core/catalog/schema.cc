#include "core/catalog/schema.h"

#include "core/base/text.h"

namespace wareloom {

namespace {

using namespace std::literals;

constexpr FieldType kText = FieldType::kText;
constexpr FieldType kMemo = FieldType::kMemo;
constexpr FieldType kYesNo = FieldType::kYesNo;
constexpr FieldType kWhole = FieldType::kWholeNumber;
constexpr FieldType kDecimal = FieldType::kDecimal;
constexpr FieldType kMoney = FieldType::kMoney;

const FieldSpec kCounter{"Counter", FieldType::kAutonumber};

std::vector<FieldSpec> PreferencesFields() {
  return {
      // Catalog identity and organization.
      {"Version", kText, kCurrentVersionText},
      {"Preferences Set", kYesNo, false},
      {"Store Name", kText},
      {"HTML File", kText},
      {"Admin Email", kText},
      {"Company Name", kText},
      {"Company Address", kText},
      {"Company Address 2", kText},
      {"Company City", kText},
      {"Company State - Province", kText},
      {"Company Zip Code", kText},
      {"Company Country", kText},
      {"Company Phone", kText},
      {"Company Fax", kText},
      // Page appearance.
      {"Color Background", kWhole},
      {"Color Text", kWhole},
      {"Color Link", kWhole},
      {"Color Vlink", kWhole},
      {"Color Alink", kWhole},
      {"Margin Top", kWhole},
      {"Margin Left", kWhole},
      {"Margin Use Top", kYesNo},
      {"Margin Use Left", kYesNo},
      {"Preferences NavVertical", kYesNo},
      {"Text Label Size", kText, "3"sv},
      {"Text Description Size", kText, "2"sv},
      {"Images Path To Theme Dir", kText},
      {"Images Store Front Header", kText},
      {"Images Store Front Background", kText},
      {"Images Category Header", kText},
      {"Images Category Background", kText},
      {"Images Sub Category Header", kText},
      {"Images Sub Category Background", kText},
      {"Images Product Header", kText},
      {"Images Product Background", kText},
      {"Images Product New", kText},
      {"Images Add Cart", kText},
      {"Images Add To Cart Large", kText},
      {"Images View Cart", kText},
      {"Images Return To Store Front", kText},
      {"Images Check Out", kText},
      {"Images GoTop", kText},
      {"PopUp Text Storefront Header", kText},
      {"PopUp Text Category Header", kText},
      {"PopUp Text SubCategory Header", kText},
      {"PopUp Text Product Header", kText},
      {"PopUp Text GoTop", kText},
      // Storefront, category and sub category pages.
      {"Preferences Welcome Message", kMemo},
      {"Preferences META description", kMemo},
      {"Preferences META keywords", kMemo},
      {"Preferences category display format", kText},
      {"Preferences number of columns", kWhole},
      {"Preferences storefront cat description", kYesNo},
      {"Preferences subcatnames on storefront", kYesNo},
      {"Preferences Sort Cats Alphabetically", kYesNo, true},
      {"Preferences Sort Sub Cats Alphabetically", kYesNo, true},
      {"Preferences Display Search Form", kYesNo, true},
      {"Preferences Search Form Statement", kText, "Search Our Site:"sv},
      {"Preferences Search Form Orientation Vertical", kYesNo, false},
      {"Preferences Subcategory display format", kText},
      {"Preferences number of subcat columns", kWhole},
      {"Preferences catpage subcat description", kYesNo},
      {"Preferences item names on subcat page", kYesNo},
      {"Preferences display thumbnail", kYesNo},
      {"Preferences item thumbnail max height", kWhole},
      {"Preferences item thumbnail max width", kWhole},
      {"Preferences Auto Label As New", kYesNo, false},
      {"Preferences Display SKU On Category Pages", kYesNo, false},
      {"Preferences Display Weight On Category Pages", kYesNo, false},
      // Item pages and images.
      {"Preferences display sku", kYesNo},
      {"Preferences display weight", kYesNo},
      {"Preferences force item page update", kYesNo},
      {"Preferences resample item images", kYesNo},
      {"Preferences item image  max height", kWhole},
      {"Preferences item image  max width", kWhole},
      {"Preferences resample imported images", kYesNo},
      {"Preferences import images max height", kWhole},
      {"Preferences import images max width", kWhole},
      {"Image Store Quality", kWhole, 128},
      // International settings.
      {"International Currency Symbol", kText, "$"sv},
      {"International Symbol After Value", kYesNo, false},
      {"International Weight Units", kText},
      // Ordering.
      {"Order Enabled", kYesNo},
      {"Order Email", kText},
      {"Order Enable Shipping", kYesNo, false},
      {"order shipping calculation method", kText},
      {"Order Enable Sales Tax", kYesNo, false},
      {"Order Sales Tax Percentage", kDecimal},
      {"Order Sales Tax Charge From", kText},
      {"Order Sales Tax Related Field", kText, "State"sv},
      {"Order Initial Form Statement", kMemo},
      {"Order Form Statement", kMemo},
      {"Order Form Submit Thank You", kMemo,
       "Thank your for ordering from our catalog your order has been received and will be processed soon."sv},
      {"Order Use Payment Processor", kYesNo, false},
      {"Order Processor To Use", kText},
      {"Order Processor Login Name", kText, "testing"sv},
      {"AuthorizeNet Version", kText, "3"sv},
      {"Order Accept Visa", kYesNo, true},
      {"Order Accept Checks", kYesNo, false},
      {"Use Quorvin Secure Server", kYesNo, false},
      {"Order Quorvin Secure Redirect", kText, ""sv},
      {"Order Quorvin Encrypt", kYesNo, true},
      // Publishing.
      {"Publish Remote Server", kText},
      {"Publish Login Name", kText},
      {"Publish Password", kText},
      {"Publish Path To Catalog HTML", kText},
      {"Publish Delete Unreferenced", kYesNo, false},
      {"Publish Update Changed", kYesNo, true},
      {"Publish Time Zone Offset", kWhole},
      {"Publish Tolerance", kWhole},
      {"Publish Auto Connect", kYesNo, false},
      {"Publish Auto Connect Wait", kWhole},
      {"Publish Auto Connect Session", kText},
      {"Publish Only Wareloom Files", kYesNo, false},
      // Web server.
      {"Server Path To HTML", kText},
      {"Server URL To HTML", kText},
      {"Server True Path To Cat HTML", kText},
      {"Server Path To Catalog CGI", kText},
      {"Server URL To Catalog CGI", kText},
      {"Server Path To Secure CGI", kText},
      {"Server URL To Secure CGI", kText},
      {"Server Type", kText},
      {"Server Script Name", kText},
      {"Server Force CGI Update", kYesNo, true},
      {"Server NT Path To Catalog", kText, "c:\\"sv},
      {"Server NT Path To CGI", kText, "c:\\"sv},
      {"Preferences Perl Path", kText, "/usr/bin/perl"sv},
      {"Preferences Sendmail Path", kText, "/usr/lib/sendmail"sv},
  };
}

}  // namespace

const std::vector<TableSpec>& CurrentSchema() {
  static const std::vector<TableSpec> kSchema = {
      {kCategoriesTable,
       {kCounter,
        {"Category", kText},
        {"Description", kText},
        {"Welcome", kMemo},
        {"Disabled", kYesNo},
        {"Label As New", kYesNo, true}}},
      {kSubCategoriesTable,
       {kCounter,
        {"Category", kText},
        {"Sub Category", kText},
        {"Description", kText},
        {"Welcome", kMemo},
        {"Disabled", kYesNo},
        {"Label As New", kYesNo, true}}},
      {kProductsTable,
       {kCounter,
        {"Category", kText},
        {"Sub Category", kText},
        {"Product Name", kText},
        {"Price", kMoney},
        {"Catalog Number", kText},
        {"Weight", kDecimal},
        {"Short Description", kText},
        {"Description", kMemo},
        {"Disabled", kYesNo},
        {"Changed", kYesNo},
        {"Image Changed", kYesNo},
        {"Photo", FieldType::kLongBinary},
        {"Image Placement", kText, "Right"sv},
        {"Image Quality", kWhole, 75},
        {"Label As New", kYesNo, false}}},
      {kOptionsAvailableTable, {{"Option", kText}}},
      {kOptionsProductTable,
       {{"Product ID", kWhole}, {"Option", kText}, {"Option Value", kText}, {"Price Difference", kMoney}}},
      {kOrderFormFieldsTable,
       {{"Order", kWhole},
        {"Group Divider", kYesNo, false},
        {"Field Name", kText},
        {"Name", kText},
        {"Max Length", kWhole, 45},
        {"Size", kWhole, 30},
        {"Required", kYesNo, false},
        {"Password Field", kYesNo, false},
        {"Pre Order Form Field", kYesNo}}},
      {kShippingTable,
       {{"Value Low", kDecimal},
        {"Value High", kDecimal},
        {"Shipping Amount", kDecimal},
        {"Percentage", kYesNo, false}}},
      {kPreferencesTable, PreferencesFields()},
  };
  return kSchema;
}

sql::FieldDef ToFieldDef(const FieldSpec& spec) {
  sql::FieldDef field;
  field.name = std::string(spec.name);
  std::visit(
      [&field](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (!std::is_same_v<T, std::monostate>) field.default_value = sql::Value(value);
      },
      spec.default_value);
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
  if (field.autonumber) return FieldType::kAutonumber;
  if (type == "boolean") return FieldType::kYesNo;
  if (type.find("int") != std::string::npos) return FieldType::kWholeNumber;
  if (type == "double" || type.find("floa") != std::string::npos) return FieldType::kDecimal;
  if (type == "real") return FieldType::kMoney;
  if (type == "blob") return FieldType::kLongBinary;
  if (type.find("char") != std::string::npos) return FieldType::kText;
  return FieldType::kMemo;
}

void CreateCurrentSchema(sql::Database& db) {
  sql::Transaction transaction(db);
  for (const TableSpec& table : CurrentSchema()) {
    std::vector<sql::FieldDef> fields;
    for (const FieldSpec& spec : table.fields) fields.push_back(ToFieldDef(spec));
    db.CreateTable(table.name, fields);
  }
  CreateIndexes(db);
  transaction.Commit();
}

void CreateIndexes(sql::Database& db) {
  db.Execute("CREATE INDEX IF NOT EXISTS \"Sub Categories by category\" ON \"Sub Categories\" (\"Category\")");
  db.Execute("CREATE INDEX IF NOT EXISTS \"Products by category\" ON \"Products\" (\"Category\", \"Sub Category\")");
  db.Execute("CREATE INDEX IF NOT EXISTS \"Options by item\" ON \"Options - Product\" (\"Product ID\")");
}

const std::vector<StartingOrderField>& StartingOrderFormFields() {
  static const std::vector<StartingOrderField> kFields = {
      {1, "Customer Information", true, 0, false, true},
      {2, "Company", false, 35, true, true},
      {3, "Name", false, 35, true, true},
      {4, "Street", false, 35, true, true},
      {5, "City", false, 35, true, true},
      {6, "State", false, 25, true, true},
      {7, "Zip", false, 15, true, true},
      {8, "Email", false, 25, true, true},
      {9, "Country", false, 25, true, true},
      {10, "Phone", false, 15, true, true},
      {11, "Fax", false, 15, true, true},
      {12, "Billing Information", true, 0, false, false},
      {13, "Credit Card Number", false, 25, true, false},
      {14, "Expiration Date", false, 15, true, false},
      {15, "Name On Card", false, 25, true, false},
  };
  return kFields;
}

std::string OrderFieldName(std::string_view name) { return ToLowerAscii(ReplaceAll(Trim(name), " ", "_")); }

}  // namespace wareloom
