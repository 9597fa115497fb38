/*
 * Builds a whole shop for the end-to-end tests. The constructor writes the preferences, replaces
 * the order form fields and adds shipping bands, two categories, three products and a size option
 * to a fresh catalog, then calls Generate. Generate runs the real generation into site_, which the
 * WebServer made here already serves, so tests can fetch pages at once. The store's sendmail path
 * is the MailCapture script, so order mail ends up where mail() reads it. A test that changes the
 * catalog calls Generate again before fetching.
 */
#include "tests/support/shop_fixture.h"

#include <stdexcept>

#include "core/app/program_dirs.h"
#include "core/catalog/schema.h"
#include "core/generator/generation.h"
#include "core/generator/image_work.h"
#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/scripted_ui.h"

namespace wareloom::testing {

namespace {

using sql::Value;

// One row of the order form fields table: divider marks a group heading, and initial_form puts the
// field on the first form rather than the final one.
struct OrderField {
  const char* name;
  bool divider;
  bool required;
  bool initial_form;
};

// The customer's fields on the first form (the state decides the sales tax),
// the billing fields on the final one.
constexpr OrderField kOrderFields[] = {
    {"Customer Information", true, false, true},
    {"Name", false, true, true},
    {"Email", false, true, true},
    {"State", false, false, true},
    {"Billing Information", true, false, false},
    {"Name On Card", false, true, false},
    {"Card Number", false, false, false},
};

}  // namespace

// site_ and mail_ are taken from program_ in the initializer list, which holds because program_ is
// declared before them. server_ is built in the body once site_ is set, and its constructor starts
// the server or throws.
ShopFixture::ShopFixture() : site_(program_.work("site/")), mail_(program_.work("mail/")) {
  server_ = std::make_unique<WebServer>(site_, program_.work("server/"));
  catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
  Catalog& c = *catalog_;
  // The script, secure script and HTML addresses come from the running server's ports, so the
  // generated pages point at this server. Sendmail is the capture script.
  c.preferences().Set({
      {"Preferences Set", Value(true)},
      {"HTML File", Value(site_ + "index.htm")},
      {"Store Name", Value(kStoreName)},
      {"Order Enabled", Value(true)},
      {"Server Type", Value("UNIX")},
      {"Server Script Name", Value("wareloom.cgi")},
      {"Server URL To Catalog CGI", Value(server_->cgi_url())},
      // The order forms post to the same scripts over HTTPS, as to a host's secure address.
      {"Server URL To Secure CGI", Value(server_->tls_cgi_url())},
      {"Server URL To HTML", Value(server_->url())},
      {"Server Path To HTML", Value("/")},
      {"Publish Path To Catalog HTML", Value("/")},
      {"Server True Path To Cat HTML", Value(site_)},
      {"Preferences Perl Path", Value("/usr/bin/perl")},
      {"Preferences Sendmail Path", Value(mail_.sendmail_path())},
      {"Order Email", Value(kOrderEmail)},
      {"Admin Email", Value("admin@kite.example")},
      {"International Currency Symbol", Value("$")},
      {"International Symbol After Value", Value(false)},
      {"Order Enable Shipping", Value(true)},
      {"order shipping calculation method", Value("price")},
      {"Order Enable Sales Tax", Value(true)},
      {"Order Sales Tax Percentage", Value(8.25)},
      {"Order Sales Tax Charge From", Value("CA,NY")},
      {"order sales tax related field", Value("State")},
      {"Order Quorvin Encrypt", Value(true)},
      {"Order Initial Form Statement", Value("Where shall we send your kites?")},
      {"Order Form Statement", Value("How would you like to pay?")},
      {"Order Form Submit Thank You", Value(kThankYou)},
      {"Preferences Display Search Form", Value(true)},
      {"Preferences Search Form Statement", Value("Search the store:")},
  });

  // Removes whatever rows the table holds, so that afterwards it has exactly the rows of
  // kOrderFields.
  for (const Row& field : c.Select(kOrderFormFieldsTable)) c.Delete(kOrderFormFieldsTable, field.rowid());
  int order = 0;
  for (const OrderField& field : kOrderFields) {
    // ++order numbers the rows 1 to 7 in array order. The stored field name is made from the
    // display name by OrderFieldName.
    c.Insert(kOrderFormFieldsTable, {{"Order", Value(++order)},
                                     {"Group Divider", Value(field.divider)},
                                     {"Field Name", Value(OrderFieldName(field.name))},
                                     {"Name", Value(field.name)},
                                     {"Required", Value(field.required)},
                                     {"Pre Order Form Field", Value(field.initial_form)}});
  }
  // Up to 50 a fixed charge, above it a percentage of the items.
  c.Insert(kShippingTable, {{"Value Low", Value(0.0)}, {"Value High", Value(50.0)}, {"Shipping Amount", Value(4.95)}});
  // This band starts at 50.01, so an order of exactly 50.00 falls only in the first band.
  // Percentage makes 10.0 read as a percentage, not an amount.
  c.Insert(kShippingTable, {{"Value Low", Value(50.01)},
                            {"Value High", Value(100000.0)},
                            {"Shipping Amount", Value(10.0)},
                            {"Percentage", Value(true)}});

  // These are the two category names the products below use.
  c.Insert(kCategoriesTable, {{"Category", Value("Kites")}, {"Description", Value("Box kites and deltas")}});
  c.Insert(kCategoriesTable, {{"Category", Value("Lines")}, {"Description", Value("Flying line on reels")}});
  // Insert returns the new row's id. It is kept for box_kite(), and the size options below also
  // refer to it.
  box_kite_ = c.Insert(kProductsTable, {{"Category", Value("Kites")},
                                        {"Product Name", Value("Red Box Kite")},
                                        {"Price", Value(19.95)},
                                        {"Catalog Number", Value("K-100")},
                                        {"Weight", Value(1.5)},
                                        {"Description", Value("A sturdy box kite of red ripstop.")}});
  // The box kite's two sizes: Small with no price difference, and Large with 5.0 over its 19.95
  // price.
  c.Insert(kOptionsProductTable, {{"Product ID", Value(box_kite_)},
                                  {"Option", Value("Size")},
                                  {"Option Value", Value("Small")},
                                  {"Price Difference", Value(0.0)}});
  c.Insert(kOptionsProductTable, {{"Product ID", Value(box_kite_)},
                                  {"Option", Value("Size")},
                                  {"Option Value", Value("Large")},
                                  {"Price Difference", Value(5.0)}});
  delta_kite_ = c.Insert(kProductsTable, {{"Category", Value("Kites")},
                                          {"Product Name", Value("Blue Delta Kite")},
                                          {"Price", Value(24.5)},
                                          {"Catalog Number", Value("K-200")},
                                          {"Weight", Value(0.8)},
                                          {"Description", Value("A light delta for light winds.")}});
  line_ = c.Insert(kProductsTable, {{"Category", Value("Lines")},
                                    {"Product Name", Value("Dacron Line")},
                                    {"Price", Value(4.95)},
                                    {"Catalog Number", Value("L-30")},
                                    {"Weight", Value(0.2)},
                                    {"Description", Value("Thirty metres of braided line.")}});
  // Generation comes last, after every row above exists, so the pages and scripts show the whole
  // catalog.
  Generate();
}

// Each run gets a fresh MockClock and ScriptedUi. The UI's messages are read back only to explain
// a failure.
void ShopFixture::Generate() {
  MockClock clock;
  ScriptedUi ui;
  // The activity log goes to catlogs/ under the program directory, at the level the fixture's
  // settings give.
  ActivityLog log(Disk(), program_.program_directory() + "catlogs/", settings_.logging_level, clock, ui);
  // Places loomlogo.dat from the resource directory into the program directory before generation.
  // Because the copy is atomic, a second Generate replaces it whole.
  Disk().CopyFileAtomically(ResourceDirectory(*platform_.platform().files) + "loomlogo.dat",
                            program_.program_directory() + "loomlogo.dat");
  ImageWork images(platform_.platform(), program_.program_directory());
  // The real default theme as installed beside the program, and the real
  // order script templates.
  GenerationRun run(GenerationContext{
      *catalog_, GenerationOptionsOf(settings_), log, ui, images, platform_.platform(), GenerationMode::kGenerate,
      false, ResourceDirectory(*platform_.platform().files) + "templates/_default/", program_.script_directory()});
  // Generation reads the installed default theme and the program's script directory, and writes
  // into the catalog's HTML File location, which is site_.
  const GenerationResult result = run.Run();
  if (!result.ok()) {
    std::string told;
    // Every message the run showed is quoted, so two messages "a" and "b" give: the shop was not
    // generated: "a" "b".
    for (const Message& message : ui.messages) told += " \"" + message.text + "\"";
    throw std::runtime_error("the shop was not generated:" + told);
  }
  // A run that reports success must also have placed the order script where ScriptUrl addresses
  // it.
  if (!Disk().IsRegularFile(site_ + "cgi-bin/wareloom.cgi"))
    throw std::runtime_error("the order scripts were not prepared");
}

std::string ShopFixture::ScriptUrl(const std::string& query) const {
  // ScriptUrl("a=1") gives cgi_url() + "wareloom.cgi?a=1", and an empty query adds no "?".
  return server_->cgi_url() + "wareloom.cgi" + (query.empty() ? "" : "?" + query);
}

// PageUrl("cat1.htm") gives the script address with "?cart_id=&page=cat1.htm", which asks for the
// page with an empty cart id.
std::string ShopFixture::PageUrl(const std::string& page) const { return ScriptUrl("cart_id=&page=" + page); }

}  // namespace wareloom::testing
