/*
 * Brings a catalog written by an earlier version up one schema step per call. A table of steps,
 * each keyed by the whole-number version it starts from, maps that version to a function that
 * adds, renames, deletes or fills fields through StepContext, which wraps the open database and
 * mostly works on Preferences. UpgradeCatalogOnce picks the step for the catalog's version text,
 * copies the file aside, then runs the step and writes its target into "Version" in one
 * transaction. Each target, read as a number, is the start of the next step, so repeated passes
 * walk the chain until "100", which starts no step.
 */
#include "core/catalog/upgrade.h"

#include <functional>
#include <string_view>
#include <vector>

#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "core/platform/files.h"
#include "core/platform/sqlite.h"

namespace wareloom {

namespace {

using namespace std::literals;
using sql::Value;

constexpr FieldType kText = FieldType::kText;
constexpr FieldType kMemo = FieldType::kMemo;
constexpr FieldType kYesNo = FieldType::kYesNo;
constexpr FieldType kWhole = FieldType::kWholeNumber;
constexpr FieldType kDecimal = FieldType::kDecimal;

// What a step does to the open catalog, inside the pass's transaction.
class StepContext {
 public:
  explicit StepContext(sql::Database& db) : db_(db) {}

  // Adds the fields one at a time in the order listed; if one throws, the fields after it are not
  // tried and the pass fails.
  void Add(std::string_view table, std::initializer_list<FieldSpec> fields) {
    for (const FieldSpec& field : fields) db_.AddField(table, ToFieldDef(field));
  }
  void AddPreferences(std::initializer_list<FieldSpec> fields) { Add(kPreferencesTable, fields); }
  // Rename, the one-argument Delete and Default act only on Preferences; other tables change only
  // through Add, CreateTable, the two-argument Delete or raw SQL.
  void Rename(std::string_view field, std::string_view new_name) {
    db_.RenameField(kPreferencesTable, field, new_name);
  }
  void Delete(std::string_view table, std::string_view field) { db_.DeleteField(table, field); }
  void Delete(std::string_view field) { Delete(kPreferencesTable, field); }
  void Default(std::string_view field, Value value) { db_.SetFieldDefault(kPreferencesTable, field, std::move(value)); }
  void CreateTable(std::string_view table, std::initializer_list<FieldSpec> fields) {
    std::vector<sql::FieldDef> defs;
    for (const FieldSpec& field : fields) defs.push_back(ToFieldDef(field));
    db_.CreateTable(table, defs);
  }
  // Writes fields of the Preferences record.
  void Record(std::initializer_list<std::pair<std::string_view, Value>> values) {
    // Each value becomes an UPDATE with no WHERE clause, so every Preferences row gets it. The
    // name returned by FieldName is the one quoted; a field that lookup cannot find throws a
    // DatabaseError with code -1, which the pass reports like any engine failure.
    for (const auto& [field, value] : values) {
      const auto name = db_.FieldName(kPreferencesTable, field);
      if (!name) throw sql::DatabaseError(-1, "No field " + std::string(field) + " in Preferences");
      db_.Execute("UPDATE \"Preferences\" SET " + sql::QuoteName(*name) + " = ?", {value});
    }
  }
  // The Preferences record's value of `field`.
  Value Read(std::string_view field) {
    // Unlike Record, the field name is quoted as given, with no FieldName lookup. Only the first
    // row's first column is used; a table with no rows gives a null Value.
    const auto rows = db_.Query("SELECT " + sql::QuoteName(field) + " FROM \"Preferences\"");
    return rows.empty() ? Value() : rows.front().front();
  }
  sql::Database& db() { return db_; }

 private:
  sql::Database& db_;
};

// One link of the chain: `apply` changes the schema and data, after which the pass writes `target`
// to "Version". `from` is the whole number that a catalog's version text must read as for this
// step to run.
struct Step {
  int from;
  std::string_view target;      // the version written at its end
  std::string_view log_target;  // as the log line names it
  std::string_view message;     // the information message, if any
  std::function<void(StepContext&)> apply;
};

// Adds colour, margin, navigation and pop-up text fields, reuses three image fields under new
// names and drops a fourth. Writing "Preferences Set" false makes GenerateCommand ask for the
// preferences before the next generation; several later steps do the same.
void To070(StepContext& step) {
  step.AddPreferences({{"Color Background", kWhole},
                       {"Color Text", kWhole},
                       {"Color Alink", kWhole},
                       {"Color Vlink", kWhole},
                       {"Color Link", kWhole},
                       {"Margin Top", kWhole},
                       {"Margin Left", kWhole},
                       {"Margin Use Top", kYesNo},
                       {"Margin Use Left", kYesNo},
                       {"Preferences NavVertical", kYesNo},
                       {"Preferences Set", kYesNo, false},
                       {"Preferences Welcome Message", kMemo},
                       {"PopUp Text Storefront Header", kText},
                       {"PopUp Text Category Header", kText},
                       {"PopUp Text SubCategory Header", kText},
                       {"PopUp Text Product Header", kText},
                       {"PopUp Text GoTop", kText}});
  step.Rename("Images Return To Category", "Images Add To Cart Large");
  step.Rename("Images Return To Sub Category", "Images Product New");
  step.Rename("Images Photo Available Icon", "Images GoTop");
  step.Delete("Images Full Details Icon");
  step.Record({{"Preferences Set", Value(false)}});
}

// Adds publishing, server-path and order fields, then creates and seeds the order form and
// shipping tables. The currency symbol's default is set while the field still has its old name;
// the value is written later through Record under the new name "International currency symbol".
void To080(StepContext& step) {
  step.AddPreferences({{"Publish Remote Server", kText},
                       {"Publish Login Name", kText},
                       {"Publish Password", kText},
                       {"Publish Delete Unreferenced", kYesNo, true},
                       {"Publish Update Changed", kYesNo, true},
                       {"Publish Time Zone Offset", kWhole},
                       {"Publish Tolerance", kWhole},
                       {"Publish Auto Connect", kYesNo, false},
                       {"Publish Auto Connect Wait", kWhole},
                       {"Publish Auto Connect Session", kText},
                       {"Publish Only Wareloom Files", kYesNo, false},
                       {"Publish Path To Catalog HTML", kText},
                       {"Server Path To HTML", kText},
                       {"Server URL To HTML", kText},
                       {"Server Path To Catalog CGI", kText},
                       {"Server URL To Catalog CGI", kText},
                       {"Server Path To Secure CGI", kText},
                       {"Server URL To Secure CGI", kText},
                       {"International Symbol After Value", kYesNo, false},
                       {"Order Sales Tax Charge From", kText},
                       {"Order Form Statement", kMemo},
                       {"Order Enable Shipping", kYesNo, false},
                       {"Order Enable Sales Tax", kYesNo, false},
                       {"Order Sales Tax Related Field", kText},
                       {"Server Initialize CGI", kYesNo, false}});
  step.Default("Order currency symbol", Value("$"));
  step.Default("Order Sales Tax Related Field", Value("State"));
  step.Rename("Order currency symbol", "International currency symbol");
  step.Delete("Order URL To CGI");
  step.Delete("Order Secure Server URL");
  step.Delete("Order URL to website");

  step.CreateTable(kOrderFormFieldsTable, {{"Order", kWhole},
                                           {"Group Divider", kYesNo, false},
                                           {"Field Name", kText},
                                           {"Name", kText},
                                           {"Max Length", kWhole, 45},
                                           {"Size", kWhole, 30},
                                           {"Required", kYesNo, false},
                                           {"Password Field", kYesNo, false}});
  // One row per starting order field: "Field Name" comes from the display name through
  // OrderFieldName, "Max Length" is 45 for every row and no row starts as a password field.
  for (const StartingOrderField& field : UpgradeOrderFormFields()) {
    step.db().Execute(
        "INSERT INTO \"Order Form Fields\" (\"Order\", \"Group Divider\", \"Field Name\", \"Name\", \"Max Length\", "
        "\"Size\", \"Required\", \"Password Field\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {Value(field.order), Value(field.group_divider), Value(OrderFieldName(field.name)), Value(field.name),
         Value(45), Value(field.size), Value(field.required), Value(false)});
  }
  step.CreateTable(kShippingTable, {{"Value Low", kDecimal},
                                    {"Value High", kDecimal},
                                    {"Shipping Amount", kDecimal},
                                    {"Percentage", kYesNo, false}});
  // Record runs last because it can only write fields that already exist; each field here was
  // added or renamed earlier in this step, apart from "Preferences Set", which To070 added.
  step.Record({{"Preferences Set", Value(false)},
               {"Publish Delete Unreferenced", Value(false)},
               {"Publish Update Changed", Value(true)},
               {"Server Initialize CGI", Value(true)},
               {"Order Sales Tax Related Field", Value("State")},
               {"Publish Tolerance", Value(5)},
               {"International currency symbol", Value("$")}});
}

void To081(StepContext& step) {
  step.AddPreferences({{"Server True Path To Cat HTML", kText}});
  step.Record({{"Preferences Set", Value(false)}});
}

// Changes no schema; the pass only clears "Preferences Set" and moves the version to "082".
void To082(StepContext& step) { step.Record({{"Preferences Set", Value(false)}}); }

// Replaces the "Server Initialize CGI" flag with server type, script name and "Server Force CGI
// Update" fields, the last written true; To097 through To100 write that flag true again.
void To090(StepContext& step) {
  step.Delete("Server Initialize CGI");
  step.AddPreferences(
      {{"Server Type", kText}, {"Server Script Name", kText}, {"Server Force CGI Update", kYesNo, true}});
  step.Record({{"Preferences Set", Value(false)}, {"Server Force CGI Update", Value(true)}});
}

// Existing product rows are then given the same values as the new fields' specs, "Right", 75 and
// false, by an UPDATE with no WHERE clause.
void To091(StepContext& step) {
  step.Add(kProductsTable,
           {{"Image Placement", kText, "Right"sv}, {"Image Quality", kWhole, 75}, {"Label As New", kYesNo, false}});
  step.db().Execute("UPDATE \"Products\" SET \"Image Placement\" = ?, \"Image Quality\" = ?, \"Label As New\" = ?",
                    {Value("Right"), Value(75), Value(false)});
  step.AddPreferences({{"Image Store Quality", kWhole, 128}});
  step.Record({{"Image Store Quality", Value(128)}});
}

void To095(StepContext& step) {
  step.AddPreferences({{"Preferences Sort Cats Alphabetically", kYesNo, true},
                       {"Preferences Sort Sub Cats Alphabetically", kYesNo, true}});
  step.Record({{"Preferences Sort Cats Alphabetically", Value(true)},
               {"Preferences Sort Sub Cats Alphabetically", Value(true)}});
}

void To096(StepContext& step) {
  step.AddPreferences({{"International Weight Units", kText}});
  step.Record({{"Preferences force item page update", Value(true)}, {"International Weight Units", Value("Lbs")}});
}

void To097(StepContext& step) {
  step.AddPreferences({{"Preferences Perl Path", kText}, {"Preferences Sendmail Path", kText}});
  step.Add(kCategoriesTable, {{"Label As New", kYesNo, true}});
  step.Add(kSubCategoriesTable, {{"Label As New", kYesNo, true}});
  step.Default("Publish Delete Unreferenced", Value(false));
  step.Default("Preferences Perl Path", Value("/usr/bin/perl"));
  step.Default("Preferences Sendmail Path", Value("/usr/lib/sendmail"));
  step.Record({{"Server Force CGI Update", Value(true)},
               {"Preferences Perl Path", Value("/usr/bin/perl")},
               {"Preferences Sendmail Path", Value("/usr/lib/sendmail")}});
}

void To098(StepContext& step) {
  step.AddPreferences({{"Server NT Path To Catalog", kText, "c:\\"sv}, {"Server NT Path To CGI", kText, "c:\\"sv}});
  step.Record({{"Server Force CGI Update", Value(true)},
               {"Server NT Path To Catalog", Value("c:\\")},
               {"Server NT Path To CGI", Value("c:\\")}});
}

// Adds search form, category-page display and payment processor fields, among them "Order
// Processor Login Name", which To100 and ProcessorTransactionKey read. Of the six new yes/no
// fields only the search form display defaults to true.
void To099(StepContext& step) {
  step.AddPreferences({{"Preferences Display Search Form", kYesNo},
                       {"Preferences Search Form Orientation Vertical", kYesNo},
                       {"Preferences Auto Label As New", kYesNo},
                       {"Preferences Display SKU On Category Pages", kYesNo},
                       {"Preferences Display Weight On Category Pages", kYesNo},
                       {"Order Use Payment Processor", kYesNo},
                       {"Order Processor To Use", kText},
                       {"Order Processor Login Name", kText},
                       {"Order Initial Form Statement", kText},
                       {"Preferences Search Form Statement", kText},
                       {"Order Form Submit Thank You", kMemo}});
  step.Default("Preferences Display Search Form", Value(true));
  for (std::string_view field : {"Preferences Auto Label As New", "Preferences Display SKU On Category Pages",
                                 "Preferences Display Weight On Category Pages", "Order Use Payment Processor",
                                 "Preferences Search Form Orientation Vertical"}) {
    step.Default(field, Value(false));
  }
  step.Default("Order Initial Form Statement", Value(""));
  step.Default("Preferences Search Form Statement", Value("Search Our Site:"));
  step.Default("Order Form Submit Thank You",
               Value("Thank your for ordering from our catalog your order has been received and will be processed "
                     "soon."));
  step.Add(kOrderFormFieldsTable, {{"Pre Order Form Field", kYesNo}});
  step.Record({{"Server Force CGI Update", Value(true)},
               {"Preferences Search Form Statement", Value("Search Our Site:")},
               {"Order Initial Form Statement", Value("")},
               {"Order Use Payment Processor", Value(false)},
               {"Order Form Submit Thank You",
                Value("Thank your for ordering from our catalog, your order has been received and will be processed "
                      "soon.")},
               {"Preferences Search Form Orientation Vertical", Value(false)}});
}

// Changes the type of two Preferences fields by reading their values, deleting the fields, adding
// them again as decimal and memo, and writing the saved values back. The tax rate goes through
// AsDouble only when it is present, so a null rate stays null.
void To100(StepContext& step) {
  Value tax_rate = step.Read("Order Sales Tax Percentage");
  if (!tax_rate.is_null()) tax_rate = Value(tax_rate.AsDouble());
  const Value initial_statement = step.Read("Order Initial Form Statement");
  step.Delete("Order Sales Tax Percentage");
  step.Delete("Order Initial Form Statement");
  step.AddPreferences({{"Use Quorvin Secure Server", kYesNo},
                       {"Order Initial Form Statement", kMemo},
                       {"Order Sales Tax Percentage", kDecimal},
                       {"Text Label Size", kText},
                       {"Text Description Size", kText},
                       {"AuthorizeNet Version", kText},
                       {"Order Quorvin Secure Redirect", kText},
                       {"Order Quorvin Encrypt", kYesNo}});
  step.Default("Use Quorvin Secure Server", Value(false));
  step.Default("Text Label Size", Value("3"));
  step.Default("Text Description Size", Value("2"));
  step.Default("AuthorizeNet Version", Value("3"));
  step.Default("Order Processor Login Name", Value("testing"));
  step.Default("Order Quorvin Secure Redirect", Value(""));
  step.Default("Order Accept Visa", Value(true));
  step.Default("Order Accept Checks", Value(false));
  step.Default("Order Quorvin Encrypt", Value(true));

  // A blank or all-space login becomes "testing"; " shop1 " is written back as "shop1".
  const std::string login = Trim(step.Read("Order Processor Login Name").AsText());
  // The saved statement and rate can only be written back here, after the fields were added again,
  // since Record throws for a field that does not exist.
  step.Record({{"Order Initial Form Statement", initial_statement},
               {"Order Sales Tax Percentage", tax_rate},
               {"Order Processor Login Name", Value(login.empty() ? std::string("testing") : login)},
               {"Order Quorvin Secure Redirect", Value("")},
               {"Use Quorvin Secure Server", Value(false)},
               {"AuthorizeNet Version", Value("2.5")},
               {"Text Description Size", Value("2")},
               {"Text Label Size", Value("2")},
               {"Preferences Set", Value(false)},
               {"Server Force CGI Update", Value(true)},
               {"Order Accept Visa", Value(true)},
               {"Order Accept Checks", Value(false)},
               {"Order Quorvin Encrypt", Value(true)}});
}

// Built once, on first use. StepFrom matches only on `from`, so the row order does not affect
// lookup; the last row logs its target as "1" while writing "100" to the record.
const std::vector<Step>& Steps() {
  static const std::vector<Step> kSteps = {
      {60, "070", "070", "Your database will now be updated to version 0.70", To070},
      {70, "080", "080", "Your database will now be updated to version 0.80", To080},
      {80, "081", "081", "Your database will now be updated to version 0.81", To081},
      {81, "082", "082", "", To082},
      {82, "090", "090", "", To090},
      {90, "091", "091", "", To091},
      {91, "095", "095", "", To095},
      {95, "096", "096", "", To096},
      {96, "097", "097", "", To097},
      {97, "098", "098", "", To098},
      {98, "099", "099", "", To099},
      {99, "100", "1", "", To100},
  };
  return kSteps;
}

// Linear search for the first step whose `from` equals `version`. It returns null for 100, the end
// of the chain, and for any number between steps, such as 75.
const Step* StepFrom(int version) {
  for (const Step& step : Steps()) {
    if (step.from == version) return &step;
  }
  return nullptr;
}

}  // namespace

// Splits at the last '/', keeping the slash with the directory; a path without one has an empty
// directory. For "/data/store.wlm" and prefix "070", the name "store.wlm" loses its last 4
// characters, giving "/data/070store.bak"; a name shorter than 4 characters is dropped entirely,
// so "/data/ab" gives "/data/070.bak".
std::string CatalogCopyPath(const std::string& catalog_path, std::string_view prefix) {
  const size_t slash = catalog_path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : catalog_path.substr(0, slash + 1);
  const std::string name = catalog_path.substr(directory.size());
  return directory + std::string(prefix) + name.substr(0, name.size() < 4 ? 0 : name.size() - 4) + ".bak";
}

std::string PassCopyPath(const std::string& catalog_path, const std::string& version_text) {
  return CatalogCopyPath(catalog_path, Trim(version_text));
}

bool IsUpgradableVersion(int version) { return StepFrom(version) != nullptr; }

bool UpgradeCatalogOnce(FileSystem& files, const std::string& path, const std::string& version_text, ActivityLog& log,
                        Ui& ui) {
  // The version text is turned into a number through Value so it can be matched against each
  // step's `from`; a text that names no step ends the pass before any file is touched.
  const Step* step = StepFrom(static_cast<int>(Value(version_text).AsInt()));
  if (step == nullptr) {
    ui.Ask({"The catalog " + path + " has the version " + version_text +
                ", which this version of Wareloom cannot upgrade. The catalog was not changed.",
            "Unable to open catalog", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
    return false;
  }

  // A copy left by an earlier attempt at the same version is removed first, and the catalog is
  // opened only after a fresh copy was made, so a failed step leaves that copy to go back to.
  const std::string copy = PassCopyPath(path, version_text);
  files.RemoveFile(copy);
  if (!files.CopyFileAtomically(path, copy)) {
    ui.Ask({"Wareloom could not keep a copy of the catalog " + path + " as " + copy +
                " before upgrading it, so the catalog was not changed.",
            "Unable to open catalog", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
    return false;
  }

  try {
    auto db = sql::Database::Open(path, sql::Database::Mode::kExisting);
    // The transaction starts before the log line and the step, so the step's changes and the new
    // "Version" are committed together.
    sql::Transaction transaction(*db);
    log.WriteLog("Updating " + path + " from version " + version_text + " to verion " + std::string(step->log_target),
                 LogLevel::kErrorsOnly);
    // Only steps that carry a message show it, as an information box with a single OK, before the
    // step runs.
    if (!step->message.empty()) {
      ui.Ask({std::string(step->message), "Old Database Format Detected", MessageIcon::kInformation,
              MessageButtons::kOk, Answer::kOk});
    }
    StepContext context(*db);
    step->apply(context);
    context.Default("Version", Value(step->target));
    context.Record({{"Version", Value(step->target)}});
    transaction.Commit();
    return true;
  } catch (const sql::DatabaseError& error) {
    ui.Ask({"The catalog " + path + " could not be upgraded from version " + version_text + " (" + error.what() +
                "). It was left as it was; a copy of it is kept as " + copy + ".",
            "Unable to open catalog", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
    return false;
  }
}

}  // namespace wareloom
