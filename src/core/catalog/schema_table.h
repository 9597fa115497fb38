// The fields of the catalog format's tables, as of schema version 100, in
// table order: the one list the schema is built from and every field name in
// the program is checked against (see Field).
#ifndef WARELOOM_CORE_CATALOG_SCHEMA_TABLE_H_
#define WARELOOM_CORE_CATALOG_SCHEMA_TABLE_H_

#include <string_view>
#include <variant>

namespace wareloom {

// Each value has its own declared type in ToFieldDef, and TypeOfField maps that type back. Text
// and memo differ only as VARCHAR(255) versus TEXT, and decimal and money only as DOUBLE versus
// REAL. Whole number and autonumber are both INTEGER and are told apart by the autonumber flag,
// not the type name.
enum class FieldType { kText, kMemo, kYesNo, kWholeNumber, kDecimal, kMoney, kAutonumber, kLongBinary };

// The schema version this program writes, as the "Version" field holds it.
inline constexpr std::string_view kCurrentVersionText = "100";

// A field's default in the schema: none, a yes/no, a whole number, a decimal or
// a text.
using DefaultValue = std::variant<std::monostate, bool, int, double, std::string_view>;

// A constexpr aggregate, so every table below can be an inline constexpr array. The array order is
// the column order CreateCurrentSchema passes to CreateTable. Fields that AddMissingFields adds
// later land after existing columns, so code must look fields up by name, never by position.
struct FieldSpec {
  // Points at string literals, so a spec owns no storage. The name is the exact column name,
  // blanks included, and is matched without regard to case.
  std::string_view name;
  // Chooses both the declared type and, for text and memo, the case-insensitive comparison
  // ToFieldDef sets.
  FieldType type;
  // Left as monostate when a spec gives only a name and type, as with {"Counter",
  // FieldType::kAutonumber}, and then the column gets no default. Text defaults are written as
  // std::string_view(...) so the value is held as the text alternative; kCurrentVersionText is
  // already a string_view.
  DefaultValue default_value = {};
};

// Only this table and the two after it have a Counter autonumber key. Here "Label As New" defaults
// to true, while Products sets false.
inline constexpr FieldSpec kCategoriesFields[] = {
    {"Counter", FieldType::kAutonumber}, {"Category", FieldType::kText},  {"Description", FieldType::kText},
    {"Welcome", FieldType::kMemo},       {"Disabled", FieldType::kYesNo}, {"Label As New", FieldType::kYesNo, true}};

// Holds Categories' fields with "Sub Category" added after "Category". Sub categories refer to
// their category by that text, and the "Sub Categories by category" index is built on it.
inline constexpr FieldSpec kSubCategoriesFields[] = {
    {"Counter", FieldType::kAutonumber},      {"Category", FieldType::kText}, {"Sub Category", FieldType::kText},
    {"Description", FieldType::kText},        {"Welcome", FieldType::kMemo},  {"Disabled", FieldType::kYesNo},
    {"Label As New", FieldType::kYesNo, true}};

// Items find their place by the "Category" and "Sub Category" text, the pair the "Products by
// category" index covers. Price is money (REAL) while Weight is decimal (DOUBLE). Photo is the one
// long binary field in the schema, and Image Placement and Image Quality start at "Right" and 75.
inline constexpr FieldSpec kProductsFields[] = {{"Counter", FieldType::kAutonumber},
                                                {"Category", FieldType::kText},
                                                {"Sub Category", FieldType::kText},
                                                {"Product Name", FieldType::kText},
                                                {"Price", FieldType::kMoney},
                                                {"Catalog Number", FieldType::kText},
                                                {"Weight", FieldType::kDecimal},
                                                {"Short Description", FieldType::kText},
                                                {"Description", FieldType::kMemo},
                                                {"Disabled", FieldType::kYesNo},
                                                {"Changed", FieldType::kYesNo},
                                                {"Image Changed", FieldType::kYesNo},
                                                {"Photo", FieldType::kLongBinary},
                                                {"Image Placement", FieldType::kText, std::string_view("Right")},
                                                {"Image Quality", FieldType::kWholeNumber, 75},
                                                {"Label As New", FieldType::kYesNo, false}};

// From here on no table has a Counter field; this one holds a single text field.
inline constexpr FieldSpec kOptionsAvailableFields[] = {{"Option", FieldType::kText}};

// Links option rows to an item through the whole-number "Product ID", which the "Options by item"
// index covers so a run can find an item's options without scanning the table. Price Difference is
// money, like Products' Price.
inline constexpr FieldSpec kOptionsProductFields[] = {{"Product ID", FieldType::kWholeNumber},
                                                      {"Option", FieldType::kText},
                                                      {"Option Value", FieldType::kText},
                                                      {"Price Difference", FieldType::kMoney}};

// BuildTemplateCatalog writes every one of these columns for the starting rows. It writes Max
// Length as 45, matching the default here, and writes Size per field (35, 25 or 15, and 0 for the
// divider) rather than the default 30. "Pre Order Form Field" has no default and always comes from
// initial_form.
inline constexpr FieldSpec kOrderFormFieldsFields[] = {{"Order", FieldType::kWholeNumber},
                                                       {"Group Divider", FieldType::kYesNo, false},
                                                       {"Field Name", FieldType::kText},
                                                       {"Name", FieldType::kText},
                                                       {"Max Length", FieldType::kWholeNumber, 45},
                                                       {"Size", FieldType::kWholeNumber, 30},
                                                       {"Required", FieldType::kYesNo, false},
                                                       {"Password Field", FieldType::kYesNo, false},
                                                       {"Pre Order Form Field", FieldType::kYesNo}};

// All three amounts are decimal (DOUBLE), not money, so TypeOfField reads them back as kDecimal.
// Percentage is the only field with a default.
inline constexpr FieldSpec kShippingFields[] = {{"Value Low", FieldType::kDecimal},
                                                {"Value High", FieldType::kDecimal},
                                                {"Shipping Amount", FieldType::kDecimal},
                                                {"Percentage", FieldType::kYesNo, false}};

// Defaults here cover only some fields. StartingPreferences fills many that have none, such as
// colours, margins and image names, when a template is built. "Version" starts at
// kCurrentVersionText. Names must match exactly apart from case: the two blanks in "Preferences
// item image  max height" and "max width" are part of those names, and StartingPreferences spells
// them the same way.
inline constexpr FieldSpec kPreferencesFields[] = {
    // Catalog identity and organization.
    {"Version", FieldType::kText, kCurrentVersionText},
    {"Preferences Set", FieldType::kYesNo, false},
    {"Store Name", FieldType::kText},
    {"HTML File", FieldType::kText},
    {"Admin Email", FieldType::kText},
    {"Company Name", FieldType::kText},
    {"Company Address", FieldType::kText},
    {"Company Address 2", FieldType::kText},
    {"Company City", FieldType::kText},
    {"Company State - Province", FieldType::kText},
    {"Company Zip Code", FieldType::kText},
    {"Company Country", FieldType::kText},
    {"Company Phone", FieldType::kText},
    {"Company Fax", FieldType::kText},
    // Page appearance.
    {"Color Background", FieldType::kWholeNumber},
    {"Color Text", FieldType::kWholeNumber},
    {"Color Link", FieldType::kWholeNumber},
    {"Color Vlink", FieldType::kWholeNumber},
    {"Color Alink", FieldType::kWholeNumber},
    {"Margin Top", FieldType::kWholeNumber},
    {"Margin Left", FieldType::kWholeNumber},
    {"Margin Use Top", FieldType::kYesNo},
    {"Margin Use Left", FieldType::kYesNo},
    {"Preferences NavVertical", FieldType::kYesNo},
    {"Text Label Size", FieldType::kText, std::string_view("3")},
    {"Text Description Size", FieldType::kText, std::string_view("2")},
    {"Images Path To Theme Dir", FieldType::kText},
    {"Images Store Front Header", FieldType::kText},
    {"Images Store Front Background", FieldType::kText},
    {"Images Category Header", FieldType::kText},
    {"Images Category Background", FieldType::kText},
    {"Images Sub Category Header", FieldType::kText},
    {"Images Sub Category Background", FieldType::kText},
    {"Images Product Header", FieldType::kText},
    {"Images Product Background", FieldType::kText},
    {"Images Product New", FieldType::kText},
    {"Images Add Cart", FieldType::kText},
    {"Images Add To Cart Large", FieldType::kText},
    {"Images View Cart", FieldType::kText},
    {"Images Return To Store Front", FieldType::kText},
    {"Images Check Out", FieldType::kText},
    {"Images GoTop", FieldType::kText},
    {"PopUp Text Storefront Header", FieldType::kText},
    {"PopUp Text Category Header", FieldType::kText},
    {"PopUp Text SubCategory Header", FieldType::kText},
    {"PopUp Text Product Header", FieldType::kText},
    {"PopUp Text GoTop", FieldType::kText},
    // Storefront, category and sub category pages.
    {"Preferences Welcome Message", FieldType::kMemo},
    {"Preferences META description", FieldType::kMemo},
    {"Preferences META keywords", FieldType::kMemo},
    {"Preferences category display format", FieldType::kText},
    {"Preferences number of columns", FieldType::kWholeNumber},
    {"Preferences storefront cat description", FieldType::kYesNo},
    {"Preferences subcatnames on storefront", FieldType::kYesNo},
    {"Preferences Sort Cats Alphabetically", FieldType::kYesNo, true},
    {"Preferences Sort Sub Cats Alphabetically", FieldType::kYesNo, true},
    {"Preferences Display Search Form", FieldType::kYesNo, true},
    {"Preferences Search Form Statement", FieldType::kText, std::string_view("Search Our Site:")},
    {"Preferences Search Form Orientation Vertical", FieldType::kYesNo, false},
    {"Preferences Subcategory display format", FieldType::kText},
    {"Preferences number of subcat columns", FieldType::kWholeNumber},
    {"Preferences catpage subcat description", FieldType::kYesNo},
    {"Preferences item names on subcat page", FieldType::kYesNo},
    {"Preferences display thumbnail", FieldType::kYesNo},
    {"Preferences item thumbnail max height", FieldType::kWholeNumber},
    {"Preferences item thumbnail max width", FieldType::kWholeNumber},
    {"Preferences Auto Label As New", FieldType::kYesNo, false},
    {"Preferences Display SKU On Category Pages", FieldType::kYesNo, false},
    {"Preferences Display Weight On Category Pages", FieldType::kYesNo, false},
    // Item pages and images.
    {"Preferences display sku", FieldType::kYesNo},
    {"Preferences display weight", FieldType::kYesNo},
    {"Preferences force item page update", FieldType::kYesNo},
    {"Preferences resample item images", FieldType::kYesNo},
    {"Preferences item image  max height", FieldType::kWholeNumber},
    {"Preferences item image  max width", FieldType::kWholeNumber},
    {"Preferences resample imported images", FieldType::kYesNo},
    {"Preferences import images max height", FieldType::kWholeNumber},
    {"Preferences import images max width", FieldType::kWholeNumber},
    {"Image Store Quality", FieldType::kWholeNumber, 128},
    // International settings.
    {"International Currency Symbol", FieldType::kText, std::string_view("$")},
    {"International Symbol After Value", FieldType::kYesNo, false},
    {"International Weight Units", FieldType::kText},
    // Ordering.
    {"Order Enabled", FieldType::kYesNo},
    {"Order Email", FieldType::kText},
    {"Order Enable Shipping", FieldType::kYesNo, false},
    {"order shipping calculation method", FieldType::kText},
    {"Order Enable Sales Tax", FieldType::kYesNo, false},
    {"Order Sales Tax Percentage", FieldType::kDecimal},
    {"Order Sales Tax Charge From", FieldType::kText},
    {"Order Sales Tax Related Field", FieldType::kText, std::string_view("State")},
    {"Order Initial Form Statement", FieldType::kMemo},
    {"Order Form Statement", FieldType::kMemo},
    {"Order Form Submit Thank You", FieldType::kMemo,
     std::string_view(
         "Thank you for ordering from our store. Your order has been received and will be processed soon.")},
    {"Order Use Payment Processor", FieldType::kYesNo, false},
    {"Order Processor To Use", FieldType::kText},
    {"Order Processor Login Name", FieldType::kText, std::string_view("testing")},
    // Where the merchant service's transaction key is kept (never the key itself).
    {"Order Processor Transaction Key", FieldType::kText},
    {"AuthorizeNet Version", FieldType::kText, std::string_view("3")},
    {"Order Accept Visa", FieldType::kYesNo, true},
    {"Order Accept Checks", FieldType::kYesNo, false},
    {"Use Quorvin Secure Server", FieldType::kYesNo, false},
    {"Order Quorvin Secure Redirect", FieldType::kText, std::string_view("")},
    {"Order Quorvin Encrypt", FieldType::kYesNo, true},
    // The catalog's own shift schedule ("7,3,11,..."), chosen at its first
    // generation, and the merchant's OpenPGP public key (ASCII armored) the
    // order scripts encrypt billing information to.
    {"Order Billing Shift Schedule", FieldType::kMemo},
    {"Order Billing Public Key", FieldType::kMemo},
    // Publishing.
    {"Publish Remote Server", FieldType::kText},
    {"Publish Login Name", FieldType::kText},
    {"Publish Password", FieldType::kText},
    {"Publish Path To Catalog HTML", FieldType::kText},
    {"Publish Delete Unreferenced", FieldType::kYesNo, false},
    {"Publish Update Changed", FieldType::kYesNo, true},
    {"Publish Time Zone Offset", FieldType::kWholeNumber},
    {"Publish Tolerance", FieldType::kWholeNumber},
    {"Publish Auto Connect", FieldType::kYesNo, false},
    {"Publish Auto Connect Wait", FieldType::kWholeNumber},
    {"Publish Auto Connect Session", FieldType::kText},
    {"Publish Only Wareloom Files", FieldType::kYesNo, false},
    // Web server.
    {"Server Path To HTML", FieldType::kText},
    {"Server URL To HTML", FieldType::kText},
    {"Server True Path To Cat HTML", FieldType::kText},
    {"Server Path To Catalog CGI", FieldType::kText},
    {"Server URL To Catalog CGI", FieldType::kText},
    {"Server Path To Secure CGI", FieldType::kText},
    {"Server URL To Secure CGI", FieldType::kText},
    {"Server Type", FieldType::kText},
    {"Server Script Name", FieldType::kText},
    {"Server Force CGI Update", FieldType::kYesNo, true},
    {"Server NT Path To Catalog", FieldType::kText, std::string_view("c:\\")},
    {"Server NT Path To CGI", FieldType::kText, std::string_view("c:\\")},
    {"Preferences Perl Path", FieldType::kText, std::string_view("/usr/bin/perl")},
    {"Preferences Sendmail Path", FieldType::kText, std::string_view("/usr/lib/sendmail")},
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_SCHEMA_TABLE_H_
