/*
 * Tests the step of catalog generation that prepares the Perl order scripts, and the text helpers
 * it uses. The helper tests cover Perl string escaping, the price-file number and text format and
 * single-pass marker replacement. Fixture tests check the setup markers built from preferences and
 * "Shipping Configuration" rows, and the copying of the CGI templates into the site's cgi-bin.
 * OrderScriptsTest backdates every template by a day and turns forced updates off, so each test
 * decides whether a run copies anything. Several tests then run the system perl on the written
 * files to check that they compile and that awkward values read back unchanged.
 */
#include "core/generator/order_scripts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

#include "core/base/text.h"
#include "core/generator/generation.h"
#include "core/generator/text_to_html.h"
#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "tests/support/disk.h"
#include "tests/support/generation_fixture.h"
#include "tests/support/mock_clock.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;
namespace fs = std::filesystem;

// Template names looked up in the script directory. SetUp backdates each of them, though neither
// server test expects wareloom_smtplib.pl to end up in cgi-bin.
constexpr const char* kTemplates[] = {"wareloom_cgilib.pl",    "wareloom_maillib.pl", "wareloom.cgi",
                                      "wareloom_order_lib.pl", "wareloom_search.pl",  "wareloom_smtplib.pl",
                                      "wareloom_html_lib.pl",  "wareloom.setup"};

// Runs a shell command; its standard output, and the exit status in `status`.
std::string Shell(const std::string& command, int* status = nullptr) {
  // Standard error is redirected into the pipe, so perl's compile messages become part of the
  // returned text and show up in failure output.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string output;
  // fgets fills at most 4095 characters plus the terminator on each call, and each chunk is
  // appended until end of file. A failed popen skips the loop.
  std::array<char, 4096> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  // pclose gives the wait status rather than the bare exit code. The tests only compare it with 0,
  // and the two agree on 0. The value is -1 when popen failed.
  const int result = pipe ? pclose(pipe) : -1;
  if (status) *status = result;
  return output;
}

// Generation fixture whose runs write into site_; scripts_ is the template directory and cgi_bin_
// is where the prepared copies go.
class OrderScriptsTest : public testing::GenerationFixture {
 protected:
  void SetUp() override {
    // Verbose logging, because the tests search today's log for the per-file " - Creating", "is
    // up-to-date" and "Updating old CGI file" lines.
    settings_.logging_level = "Verbose";
    scripts_ = program_.script_directory();
    for (const char* name : kTemplates) {
      // Templates older than anything the runs write.
      fs::last_write_time(scripts_ + name, fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
    cgi_bin_ = site_ + "cgi-bin/";
    // Off by default, so a run only rewrites scripts that are older than their templates; tests
    // that need fresh copies set it to true.
    catalog_->preferences().Set("Server Force CGI Update", Value(false));
  }

  // If no log file exists yet, the result is empty, so find() returns npos instead of
  // dereferencing an empty optional.
  std::string LogText() { return Disk().ReadFile(log_.today_file()).value_or(""); }

  std::string scripts_, cgi_bin_;
};

// PerlString puts a backslash before ", \, $ and @ so the text fits inside a double-quoted Perl
// string. ThankYouText also turns CR LF into <BR>, links addresses and escapes the characters that
// are special in regular expressions.
TEST(PerlTextTest, StringsAndTheThankYouText) {
  EXPECT_EQ(PerlString("a\"b\\c$d@e"), "a\\\"b\\\\c\\$d\\@e");
  EXPECT_EQ(PerlString("plain text"), "plain text");
  EXPECT_EQ(ThankYouText("Thanks!\r\nMail help@kite.example (we answer)."),
            "Thanks!<BR>Mail <a href=\\\"mailto:help\\@kite.example\\\">help\\@kite.example</a> \\(we answer\\).");
  // One pass: the backslash added for "$" is not doubled again.
  EXPECT_EQ(ThankYouText("5$ \\ |[{^*+?]}"), "5\\$ \\\\ \\|\\[\\{\\^\\*\\+\\?]}");
}

// PriceFileNumber writes the shortest digits that give the double back, never in exponent form.
// Every NaN, infinity and negative zero becomes "0".
TEST(PriceFileFormatTest, NumbersArePlainDecimalsWithAPoint) {
  const struct {
    double number;
    const char* text;
  } cases[] = {
      {19.95, "19.95"},
      {-2.5, "-2.5"},
      {0, "0"},
      {-0.0, "0"},
      {1234567.5, "1234567.5"},
      {1e21, "1000000000000000000000"},
      {0.0000125, "0.0000125"},
      {0.1 + 0.2, "0.30000000000000004"},  // the stored value, not a rounded one
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(PriceFileNumber(c.number), c.text) << c.text;
  // The largest double is about 1.8e308, so written out in full it has 309 integer digits and no
  // point.
  EXPECT_EQ(PriceFileNumber(std::numeric_limits<double>::max()).size(), 309u);
  // The smallest negative denormal keeps its sign and is written as a long plain decimal,
  // "-0.000...".
  EXPECT_EQ(PriceFileNumber(-std::numeric_limits<double>::denorm_min()).substr(0, 5), "-0.00");
}

// Only tab, backslash, CR and LF are escaped, since these would break a line of the price file;
// quotes, $, @, | and non-ASCII pass through.
TEST(PriceFileFormatTest, TextsEscapeOnlyWhatWouldBreakALine) {
  EXPECT_EQ(PriceFileText("a\tb\\c\r\nd"), "a\\tb\\\\c\\r\\nd");
  EXPECT_EQ(PriceFileText("«Ü» | \"quoted\" $x @y"), "«Ü» | \"quoted\" $x @y");
}

// ReplaceMarkers scans the text once from left to right. At each position it takes the first
// listed marker that matches there and writes its value without rescanning it.
TEST(ReplaceMarkersTest, OnePassOverTheText) {
  const Markers markers = {{"<1>", "one"}, {"<2>", "two"}};
  const struct {
    const char* text;
    Markers markers;
    const char* result;
  } cases[] = {
      {"a<1>b<2>c<1>", markers, "aonebtwocone"},
      {"<1><1><2>", markers, "oneonetwo"},
      {"none here", markers, "none here"},
      {"<1>", {}, "<1>"},
      // A value is never searched, for the markers after it or before it.
      {"<1>-<2>", {{"<1>", "[<2>]"}, {"<2>", "two"}}, "[<2>]-two"},
      {"<1>-<2>", {{"<1>", "one"}, {"<2>", "[<1>]"}}, "one-[<1>]"},
      {"<1>", {{"<1>", "<1><1>"}}, "<1><1>"},
      // Two markers that begin at the same place: the one listed first.
      {"x<a>b", {{"<a>b", "long"}, {"<a>", "short"}}, "xlong"},
      {"x<a>b", {{"<a>", "short"}, {"<a>b", "long"}}, "xshortb"},
      {"x", {{"", "empty markers match nothing"}}, "x"},
  };
  // The case text is printed on failure, which tells the table rows apart.
  for (const auto& c : cases) EXPECT_EQ(ReplaceMarkers(c.text, c.markers), c.result) << c.text;
}

TEST_F(OrderScriptsTest, SetupMarkersForAUnixServerWithEverything) {
  catalog_->preferences().Set({{"Server URL To Secure CGI", Value("https://secure.example/cgi/")},
                               {"Admin Email", Value(" admin@kite.example ")},
                               {"Order Email", Value("orders@kite.example")},
                               {"Preferences display weight", Value(true)},
                               {"Order Enable Sales Tax", Value(true)},
                               {"Order Sales Tax Percentage", Value(8.25)},
                               {"Order Sales Tax Charge From", Value("CA,NV")},
                               {"Order Sales Tax Related Field", Value("state")},
                               {"Order Enable Shipping", Value(true)},
                               {"order shipping calculation method", Value("price")},
                               {"Order Form Submit Thank You", Value("Thanks (really)!")},
                               {"Order Use Payment Processor", Value(true)},
                               {"Order Processor To Use", Value("authorize.net")},
                               {"AuthorizeNet Version", Value("3")},
                               {"Order Processor Login Name", Value("merchant")},
                               {"Order Accept Checks", Value(false)}});
  // The rows are inserted high range first, but the shipping logic lists "0-50" before "50.5-100".
  // A percentage row's amount gets a trailing "%", as in "10%", and a fixed one is bare, as in
  // "5".
  catalog_->Insert("Shipping Configuration", {{"Value Low", Value(50.5)},
                                              {"Value High", Value(100)},
                                              {"Shipping Amount", Value(10)},
                                              {"Percentage", Value(true)}});
  catalog_->Insert("Shipping Configuration", {{"Value Low", Value(0)},
                                              {"Value High", Value(50)},
                                              {"Shipping Amount", Value(5)},
                                              {"Percentage", Value(false)}});
  // With "AuthorizeNet Version" set to "3", this setting is what appears as "<-- Processor URL
  // -->".
  settings_.authorize_net30_url = "https://gateway.example/transact";
  const auto m = Markers();
  const std::map<std::string, std::string> expected = {
      {"<-- Base Dir -->", "/www/shop"},
      {"<-- Order Script URL -->", "https://secure.example/cgi/wareloom.cgi"},
      {"<-- Order Form -->", "orderform.htm"},
      {"<-- Initial Order Form -->", "initialorderform.htm"},
      {"<-- Front Page -->", "index.htm"},
      {"<-- Admin Email -->", "admin\\@kite.example"},
      {"<-- Order Email -->", "orders\\@kite.example"},
      {"<-- Script Name -->", "wareloom.cgi"},
      {"<-- Money Symbol -->", "\\$"},
      {"<-- Search URL -->", "http://h.example/shop/items/"},
      {"<-- Money Symbol Placement -->", "front"},
      {"<-- Weight Column Header -->", "\"Weight\","},
      {"<-- Weight Cart Item -->", "$cart{\"weight\"},"},
      {"<-- Initial Order Form Fields -->",
       "\"02_company\",\"Company\",\"03_name\",\"Name\",\"04_street\",\"Street\",\"05_city\",\"City\",\"06_state\","
       "\"State\",\"07_zip\",\"Zip\",\"08_email\",\"Email\",\"09_country\",\"Country\",\"10_phone\",\"Phone\","
       "\"11_fax\",\"Fax\""},
      {"<-- Initial Order Form Required -->",
       "\"03_name\",\"04_street\",\"05_city\",\"06_state\",\"07_zip\",\"08_email\",\"09_country\",\"10_phone\""},
      {"<-- Order Form Fields -->", ""},
      {"<-- Order Form Required -->", ""},
      {"<-- Enable Sales Tax -->", "1"},
      {"<-- Sales Tax Percentage -->", "0.0825"},
      {"<-- Sales Tax Locations -->", "\"CA\",\"NV\""},
      {"<-- Sales Tax Field -->", "06_state"},
      {"<-- Enable Shipping -->", "1"},
      {"<-- Shipping Logic -->", "\"0-50|||5\",\"50.5-100|||10%\""},
      {"<-- Post Order Form Statement -->", "Thanks \\(really\\)!"},
      {"<-- Current Century -->", "21"},
      {"<-- Use Payment Processor -->", "yes"},
      {"<-- Processor URL -->", "https://gateway.example/transact"},
      {"<-- Processor Login -->", "merchant"},
      {"<-- Processor Version -->", "3"},
      {"<-- Use Quorvin Secure Server -->", "no"},
      {"<-- Quorvin Secure Redirect -->", ""},
      {"<-- Interrupt Comp -->", "1.00"},
      {"<-- Quorvin Encrypt -->", "yes"},
      {"<-- Quorvin Accept Credit Card -->", "yes"},
      {"<-- Quorvin Accept Checks -->", "no"},
      {"<-- Billing Shift Schedule -->", catalog_->preferences().Text("Order Billing Shift Schedule")},
      {"<-- Processor Transaction Key -->", ""},
      {"<-- Billing Encryption Key -->", ""},
  };
  // The whole map is compared, so a marker that is added or dropped fails the test as surely as a
  // wrong value does.
  EXPECT_EQ(m, expected);
}

// For a Windows server, the NT catalog path loses its trailing backslash and the remaining
// backslashes are doubled for Perl. A symbol shown after the value gives "back".
TEST_F(OrderScriptsTest, SetupMarkersForAWindowsServerWithoutTaxOrProcessor) {
  catalog_->preferences().Set({{"Server Type", Value("Windows (NT,95,98)")},
                               {"Server NT Path To Catalog", Value("c:\\www\\shop\\")},
                               {"International Currency Symbol", Value("EUR")},
                               {"International Symbol After Value", Value(true)},
                               {"Order Enable Shipping", Value(true)},
                               {"order shipping calculation method", Value("units")},
                               {"Order Processor To Use", Value("Authorize.Net")}});
  catalog_->Insert("Shipping Configuration",
                   {{"Value Low", Value(1.7)}, {"Value High", Value(5.2)}, {"Shipping Amount", Value(4.95)}});
  const auto m = Markers();
  EXPECT_EQ(m.at("<-- Base Dir -->"), "c:\\\\www\\\\shop");
  EXPECT_EQ(m.at("<-- Money Symbol -->"), "EUR");
  EXPECT_EQ(m.at("<-- Money Symbol Placement -->"), "back");
  // Empty because "Preferences display weight" is not set in this test.
  EXPECT_EQ(m.at("<-- Weight Column Header -->"), "");
  // The unit range counts whole units; the charge keeps its cents.
  EXPECT_EQ(m.at("<-- Shipping Logic -->"), "\"|1-5||4.95\"");
  for (const char* marker : {"<-- Sales Tax Percentage -->", "<-- Sales Tax Locations -->", "<-- Sales Tax Field -->",
                             "<-- Processor URL -->", "<-- Processor Login -->", "<-- Processor Version -->"}) {
    EXPECT_EQ(m.at(marker), "") << marker;
  }
  EXPECT_EQ(m.at("<-- Enable Sales Tax -->"), "0");
  // A processor name alone is not enough: without "Order Use Payment Processor" the flag is "no"
  // and the processor fields are empty.
  EXPECT_EQ(m.at("<-- Use Payment Processor -->"), "no");

  // The same row in the weight slot: the shipping logic has three range slots before the amount,
  // chosen by the calculation method (price first, units second, weight third).
  catalog_->preferences().Set("order shipping calculation method", Value("weight"));
  EXPECT_EQ(Markers().at("<-- Shipping Logic -->"), "\"||1-5.2|4.95\"");
}

TEST_F(OrderScriptsTest, PreparesTheScriptsForAUnixServer) {
  Disk().MakeDirectories(cgi_bin_);
  // A script from another script name. With wareloom.cgi as the name, the run is expected to
  // delete this file.
  Disk().WriteFileAtomically(cgi_bin_ + "wareloom.pl", "left over from an earlier script name");
  catalog_->preferences().Set({{"Server Force CGI Update", Value(true)},
                               {"Preferences Perl Path", Value("/usr/bin/perl")},
                               {"Preferences Sendmail Path", Value("/usr/sbin/sendmail")}});
  ASSERT_TRUE(Run().ok());
  for (const char* name : {"wareloom_cgilib.pl", "wareloom_maillib.pl", "wareloom.cgi", "wareloom_order_lib.pl",
                           "wareloom_search.pl", "wareloom_html_lib.pl", "wareloom.setup"}) {
    EXPECT_TRUE(Disk().IsRegularFile(cgi_bin_ + name)) << name;
  }
  // This file was written before the run, so it being gone shows the run deleted it.
  EXPECT_FALSE(Disk().IsRegularFile(cgi_bin_ + "wareloom.pl"));
  EXPECT_FALSE(Disk().IsRegularFile(cgi_bin_ + "wareloom_smtplib.pl"));
  EXPECT_TRUE(Disk().ReadFile(cgi_bin_ + "wareloom.cgi")->starts_with("#!/usr/bin/perl -Tw\n"));
  EXPECT_NE(Disk().ReadFile(cgi_bin_ + "wareloom.cgi")->find("#<-- Win CHDIR -->"), std::string::npos);
  EXPECT_NE(Disk().ReadFile(cgi_bin_ + "wareloom_maillib.pl")->find("\"/usr/sbin/sendmail\""), std::string::npos);
  // On Unix the settings file uses LF line ends only.
  EXPECT_EQ(Disk().ReadFile(cgi_bin_ + "wareloom.setup")->find("\r\n"), std::string::npos);
  // The force flag is reset once the run has copied everything.
  EXPECT_FALSE(catalog_->preferences().Bool("Server Force CGI Update"));
  EXPECT_NE(LogText().find(" - Creating " + cgi_bin_ + "wareloom.cgi\r\n"), std::string::npos);

  // A second run copies nothing, but rebuilds the settings file.
  fs::remove(cgi_bin_ + "wareloom.setup");
  ASSERT_TRUE(Run().ok());
  const std::string log = LogText();
  for (const char* name : {"wareloom_cgilib.pl", "wareloom_maillib.pl", "wareloom.cgi", "wareloom_order_lib.pl",
                           "wareloom_search.pl", "wareloom_html_lib.pl"}) {
    EXPECT_NE(log.find(" - " + cgi_bin_ + name + " is up-to-date\r\n"), std::string::npos) << name;
  }
  EXPECT_TRUE(Disk().IsRegularFile(cgi_bin_ + "wareloom.setup"));

  // A newer template is copied again.
  fs::last_write_time(scripts_ + "wareloom_search.pl", fs::file_time_type::clock::now() + std::chrono::hours(1));
  ASSERT_TRUE(Run().ok());
  // Only the one template made newer than its copy is reported as updated; the others stay as they
  // are.
  EXPECT_NE(LogText().find(" - Updating old CGI file " + cgi_bin_ + "wareloom_search.pl\r\n"), std::string::npos);
}

// For a Windows server, the script takes the configured name wareloom.pl, and the mail library
// copied is the SMTP one.
TEST_F(OrderScriptsTest, PreparesTheScriptsForAWindowsServer) {
  catalog_->preferences().Set({{"Server Type", Value("Windows (NT,95,98)")},
                               {"Server Script Name", Value("wareloom.pl")},
                               {"Server NT Path To CGI", Value("d:\\cgi\\shop\\")},
                               {"Server Force CGI Update", Value(true)}});
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(Disk().IsRegularFile(cgi_bin_ + "wareloom.pl"));
  EXPECT_FALSE(Disk().IsRegularFile(cgi_bin_ + "wareloom_smtplib.pl"));
  // The mail library is the one that talks to a mail server.
  EXPECT_NE(Disk().ReadFile(cgi_bin_ + "wareloom_maillib.pl")->find("Net::SMTP"), std::string::npos);
  // The chdir line is built from "Server NT Path To CGI" with the trailing backslash dropped and
  // the backslashes doubled, on a line of its own ended by CR LF.
  EXPECT_NE(Disk().ReadFile(cgi_bin_ + "wareloom.pl")->find("\r\nchdir(\"d:\\\\cgi\\\\shop\");\r\n"),
            std::string::npos);
  // Every prepared file except the price file must use CR LF throughout.
  for (const std::string& name : Disk().ListFiles(cgi_bin_).value_or({})) {
    if (name == kPriceFileName) continue;  // data the scripts read, always with line feeds
    const std::string text = *Disk().ReadFile(cgi_bin_ + name);
    size_t bare = 0;
    // Counts the LFs that have no CR right before them; an LF at index 0 always counts as bare.
    for (size_t i = 0; i < text.size(); ++i) bare += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    EXPECT_EQ(bare, 0u) << name << " has line feeds without carriage returns";
  }
}

// Run(true) gives a result with cancelled set and shows one message box, and the log names the
// missing template.
TEST_F(OrderScriptsTest, AMissingTemplateCancelsTheRun) {
  fs::remove(scripts_ + "wareloom_search.pl");
  const GenerationResult result = Run(true);
  EXPECT_TRUE(result.cancelled);
  ASSERT_EQ(ui_.messages.size(), 1u);  // shown in autorun too
  EXPECT_EQ(ui_.messages[0].text,
            "Unable to continue, the CGI file wareloom_search.pl is missing, please reinstall Wareloom.");
  EXPECT_EQ(ui_.messages[0].title, "Template File Missing");
  EXPECT_NE(LogText().find("the CGI file wareloom_search.pl is missing"), std::string::npos);
  // No index.htm is written after the cancel.
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "index.htm"));

  // The template is restored from the source tree so that the next check finds a different missing
  // file.
  Disk().CopyFileAtomically(std::string(WARELOOM_SOURCE_DIR) + "/cgi/wareloom_search.pl",
                            scripts_ + "wareloom_search.pl");
  // The setup template has its own wording, with the name in quotes.
  fs::remove(scripts_ + "wareloom.setup");
  ui_.messages.clear();
  EXPECT_TRUE(Run().cancelled);
  EXPECT_EQ(ui_.messages.at(0).text,
            "Unable to continue, the CGI file 'wareloom.setup' is missing, please reinstall Wareloom.");
}

// Quotes, $, @, backslashes and regex characters in store, thanks, e-mail, currency and tax texts
// must neither break perl -c nor change once perl has read them back.
TEST_F(OrderScriptsTest, PreparedScriptsCompileAndKeepAwkwardTextsIntact) {
  const std::string store = "Kite \"&\" Co's $5 @home \\ shop";
  const std::string thanks = "Thanks \"friend\"! $10 off @ http://kite.example/ (C:\\path) [1] {x} ^*+?|";
  catalog_->preferences().Set({{"Store Name", Value(store)},
                               {"Order Form Submit Thank You", Value(thanks)},
                               {"Admin Email", Value("a\"b@c.example")},
                               {"International Currency Symbol", Value("$\"@\\")},
                               {"Order Enable Sales Tax", Value(true)},
                               {"Order Sales Tax Charge From", Value("A\"B,C$D")},
                               {"Server True Path To Cat HTML", Value(site_)},
                               {"Server Force CGI Update", Value(true)}});
  catalog_->Insert("Categories", {{"Category", Value("Kites")}});
  ASSERT_TRUE(Run().ok());
  for (const std::string& name : Disk().ListFiles(cgi_bin_).value_or({})) {
    if (name == kPriceFileName) continue;  // data the scripts read, not Perl
    int status = 0;
    // -T checks the syntax in taint mode, as the main script runs; a compile error makes the
    // status nonzero and puts perl's message into output.
    const std::string output = Shell("perl -T -c '" + cgi_bin_ + name + "'", &status);
    EXPECT_EQ(status, 0) << name << ": " << output;
  }
  // Loads the setup file and the order library into one perl process and prints the read values
  // joined by newlines, so each escape is checked against what Perl actually decodes.
  const std::string read_back = Shell(
      "cd '" + cgi_bin_ +
      "' && perl -e 'our %setup; do \"./wareloom.setup\" or die $@; require \"./wareloom_order_lib.pl\"; "
      "print join(\"\\n\", $Wareloom::Order::catalog_name, $setup{post_order_form_statement}, $setup{admin_email}, "
      "$setup{money_symbol}, join(\"|\", our @sales_tax_locations))'");
  EXPECT_EQ(read_back,
            store + "\n" + ReplaceAll(TextToHtml(thanks), "\r\n", "") + "\na\"b@c.example\n$\"@\\\nA\"B|C$D");

  // The main script delivers a catalog page with the cart filled in.
  const std::string page = Shell("cd '" + cgi_bin_ +
                                 "' && REQUEST_METHOD=GET QUERY_STRING='page=index.htm&cart_id=abc123' "
                                 "perl -T wareloom.cgi");
  EXPECT_TRUE(page.starts_with("Content-Type: text/html; charset=utf-8\r\n")) << page;
  EXPECT_NE(page.find("placeholder index.dat"), std::string::npos);  // the fixture theme's storefront
  // The cart id placeholder has been filled in on the delivered page.
  EXPECT_EQ(page.find("%%cart_id%%"), std::string::npos);
  const std::string refused = Shell("cd '" + cgi_bin_ +
                                    "' && REQUEST_METHOD=GET QUERY_STRING='page=../../etc/passwd' "
                                    "perl -T wareloom.cgi");
  // A name that cannot be a catalog page gets the storefront, never the file.
  EXPECT_EQ(refused.find("root:"), std::string::npos) << refused;
  EXPECT_NE(refused.find("placeholder index.dat"), std::string::npos) << refused;
}

// A catalog value that holds the text of a marker stays that text: no value is
// searched for markers, in this run or the next.
TEST_F(OrderScriptsTest, AValueHoldingAMarkerStaysText) {
  const std::string canary = program_.work("canary");
  std::vector<std::string> markers;
  {
    // A GenerationRun is built directly, only to collect the names of every setup marker; its
    // values are not used.
    NoGeneratorImages images;
    GenerationRun run(GenerationContext{*catalog_, GenerationOptionsOf(settings_), log_, ui_, images,
                                        platform_.platform(), GenerationMode::kGenerate, false,
                                        program_.program_directory() + "templates/_default/", scripts_, 2026});
    for (const auto& [marker, value] : SetupMarkers(run)) markers.push_back(marker);
  }
  // A floor on the marker count, so the loop below tests the real list and not an empty or
  // cut-down one.
  ASSERT_GT(markers.size(), 30u);
  for (const std::string& marker : markers) {
    SCOPED_TRACE(marker);
    // The marker sits inside the base directory, so if it were replaced the read-back would
    // change. On Unix the leading backslash comes back as "/" and the trailing one is dropped.
    catalog_->preferences().Set({{"Server True Path To Cat HTML", Value("\\pre" + marker + "post\\")},
                                 {"Order Enable Sales Tax", Value(true)},
                                 {"Order Sales Tax Charge From", Value(".system(q{touch " + canary + "}).,x")}});
    ASSERT_TRUE(Run(true).ok());
    int status = 0;
    const std::string compiled = Shell("perl -c '" + cgi_bin_ + "wareloom.setup'", &status);
    EXPECT_EQ(status, 0) << compiled;
    const std::string read_back = Shell("cd '" + cgi_bin_ +
                                        "' && perl -e 'our %setup; do \"./wareloom.setup\" or die $@; "
                                        "print join(\"|\", $setup{base_dir}, our @sales_tax_locations)'");
    // The comma splits the tax value into two locations, and both come back as plain strings.
    EXPECT_EQ(read_back, "/pre" + marker + "post|.system(q{touch " + canary + "}).|x");
    EXPECT_FALSE(fs::exists(canary));
  }
}

// The marker names the script templates use must survive as text inside the Perl path, the CGI
// path, the store name and the sendmail path, on both server types.
TEST_F(OrderScriptsTest, AValueHoldingAScriptMarkerStaysText) {
  for (const char* server : {"UNIX", "Windows (NT,95,98)"}) {
    for (const std::string marker :
         {"<-- Perl Path -->", "#<-- Win CHDIR -->", "<-- Catalog Name -->", "<-- Sendmail Path -->"}) {
      SCOPED_TRACE(std::string(server) + " " + marker);
      // Only the exact "UNIX" value counts as Unix here; anything else is treated as Windows.
      const bool windows = std::string(server) != "UNIX";
      const std::string perl = "/usr/bin/perl " + marker;
      const std::string store = "Kite " + marker;
      const std::string sendmail = "/usr/sbin/sendmail " + marker;
      catalog_->preferences().Set({{"Server Type", Value(server)},
                                   {"Preferences Perl Path", Value(perl)},
                                   {"Server NT Path To CGI", Value("d:\\cgi" + marker + "\\")},
                                   {"Store Name", Value(store)},
                                   {"Preferences Sendmail Path", Value(sendmail)}});
      // Copied and prepared, then found up to date, then prepared again.
      for (const bool force : {true, false, true}) {
        catalog_->preferences().Set("Server Force CGI Update", Value(force));
        ASSERT_TRUE(Run(true).ok());
        const std::string main_script = *Disk().ReadFile(cgi_bin_ + "wareloom.cgi");
        const std::string line_end = windows ? "\r\n" : "\n";
        EXPECT_TRUE(main_script.starts_with("#!" + perl + " -Tw" + line_end)) << main_script.substr(0, 200);
        // A chdir line appears only in the Windows script.
        EXPECT_EQ(main_script.find("chdir(") != std::string::npos, windows);
        if (windows) {
          EXPECT_NE(main_script.find(line_end + "chdir(\"d:\\\\cgi" + marker + "\");" + line_end), std::string::npos)
              << main_script;
        }
        for (const std::string& name : Disk().ListFiles(cgi_bin_).value_or({})) {
          if (name == kPriceFileName) continue;  // data the scripts read, not Perl
          int status = 0;
          const std::string output = Shell("perl -T -c '" + cgi_bin_ + name + "'", &status);
          EXPECT_EQ(status, 0) << name << ": " << output;
        }
        // On Windows no sendmail path is defined, so Perl's // prints "smtp" in its place.
        EXPECT_EQ(Shell("cd '" + cgi_bin_ +
                        "' && perl -e 'require \"./wareloom_order_lib.pl\"; require "
                        "\"./wareloom_maillib.pl\"; print $Wareloom::Order::catalog_name, \"|\", "
                        "$Wareloom::Mail::sendmail_path // \"smtp\"'"),
                  store + "|" + (windows ? "smtp" : sendmail));
      }
    }
  }
}

}  // namespace
}  // namespace wareloom
