/*
 * Builds a fresh template catalog in two steps. First it opens a new database in create mode and
 * lays down the schema, letting that handle go out of scope before the same path is reopened. Then
 * it reopens the file through Catalog, and in one transaction sets the starting preferences and
 * inserts one Order Form Fields row per starting field.
 */
#include "core/catalog/catalog.h"
#include "core/catalog/schema.h"

namespace wareloom {

namespace {

using sql::Value;

// Colours are stored with red in the low byte: 0xBBGGRR.
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
// In the 0xBBGGRR layout the high byte is blue, so 0xFF0000 is full blue and kRed's 0x0000FF is
// full red in the low byte.
constexpr int kBlue = 0xFF0000;
constexpr int kRed = 0x0000FF;
// 0x80 in both red and blue, so it reads the same in either byte order.
constexpr int kPurple = 0x800080;

// What a new catalog starts with beyond the field defaults: the look of the
// default theme, sensible page and image sizes, and a Unix web host.
std::vector<FieldValue> StartingPreferences() {
  return {
      {"Color Background", Value(kWhite)},
      {"Color Text", Value(kBlack)},
      {"Color Link", Value(kBlue)},
      {"Color Alink", Value(kRed)},
      {"Color Vlink", Value(kPurple)},
      {"Margin Top", Value(0)},
      {"Margin Left", Value(0)},
      {"Margin Use Top", Value(false)},
      {"Margin Use Left", Value(false)},
      {"Preferences NavVertical", Value(false)},
      {"Images Store Front Header", Value("index_ghead.gif")},
      {"Images Store Front Background", Value("index_back.gif")},
      {"Images Category Header", Value("cat_ghead.gif")},
      {"Images Category Background", Value("cat_back.gif")},
      {"Images Sub Category Header", Value("subcat_ghead.gif")},
      {"Images Sub Category Background", Value("subcat_back.gif")},
      {"Images Product Header", Value("item_ghead.gif")},
      {"Images Product Background", Value("item_back.gif")},
      {"Images Product New", Value("new.gif")},
      {"Images Add Cart", Value("addcart.gif")},
      {"Images Add To Cart Large", Value("addcartlg.gif")},
      {"Images View Cart", Value("viewcart.gif")},
      {"Images Return To Store Front", Value("gostorefront.gif")},
      {"Images Check Out", Value("checkout.gif")},
      {"Images GoTop", Value("gotop.gif")},
      {"PopUp Text GoTop", Value("Return To Top Of Page")},
      {"Preferences category display format", Value("Table")},
      {"Preferences number of columns", Value(2)},
      {"Preferences storefront cat description", Value(true)},
      {"Preferences subcatnames on storefront", Value(false)},
      {"Preferences Subcategory display format", Value("Table")},
      {"Preferences number of subcat columns", Value(2)},
      {"Preferences catpage subcat description", Value(true)},
      {"Preferences item names on subcat page", Value(false)},
      {"Preferences display thumbnail", Value(true)},
      {"Preferences item thumbnail max height", Value(100)},
      {"Preferences item thumbnail max width", Value(100)},
      {"Preferences display sku", Value(true)},
      {"Preferences display weight", Value(false)},
      {"Preferences force item page update", Value(false)},
      {"Preferences resample item images", Value(true)},
      {"Preferences item image  max height", Value(400)},
      {"Preferences item image  max width", Value(400)},
      {"Preferences resample imported images", Value(true)},
      {"Preferences import images max height", Value(1024)},
      {"Preferences import images max width", Value(1024)},
      {"International Weight Units", Value("Lbs")},
      {"Order Enabled", Value(false)},
      {"order shipping calculation method", Value("price")},
      {"Order Sales Tax Percentage", Value(0.0)},
      {"Publish Time Zone Offset", Value(0)},
      {"Publish Tolerance", Value(5)},
      {"Server Type", Value("UNIX")},
      {"Server Script Name", Value("wareloom.cgi")},
  };
}

}  // namespace

void BuildTemplateCatalog(const std::string& path) {
  {
    // The inner braces end this handle's scope right after the schema is written, so Catalog::Open
    // below works on the finished file.
    auto db = sql::Database::Open(path, sql::Database::Mode::kCreate);
    CreateCurrentSchema(*db);
  }
  auto catalog = Catalog::Open(path);
  sql::Transaction transaction(catalog->db());
  // Only the listed fields are written here; every other preference keeps its schema default or
  // stays empty.
  catalog->preferences().Set(StartingPreferences());
  for (const StartingOrderField& field : StartingOrderFormFields()) {
    // Field Name is derived from Name, so "Customer Information" is stored as
    // "customer_information". Max Length is always 45 and Password Field always false; the other
    // values come from the starting field.
    catalog->Insert(kOrderFormFieldsTable, {{"Order", Value(field.order)},
                                            {"Group Divider", Value(field.group_divider)},
                                            {"Field Name", Value(OrderFieldName(field.name))},
                                            {"Name", Value(field.name)},
                                            {"Max Length", Value(45)},
                                            {"Size", Value(field.size)},
                                            {"Required", Value(field.required)},
                                            {"Password Field", Value(false)},
                                            {"Pre Order Form Field", Value(field.initial_form)}});
  }
  // Preferences and order form rows are committed together, after all eleven inserts succeed.
  transaction.Commit();
}

}  // namespace wareloom
