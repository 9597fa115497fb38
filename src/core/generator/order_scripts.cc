/*
 * Fills the Perl order-script templates with the store's settings and writes them, with the
 * settings file, the billing key, the price file and the access rules, into the catalog's
 * "cgi-bin". PrepareOrderScripts drives the run: it copies each template whose target is missing
 * or older (or every one when forced), replacing markers through ReplaceMarkers. It then fills
 * "wareloom.setup" from SetupMarkers and picks the mail library. WriteScript leaves a file holding
 * the same text untouched so its date stays, while WriteFile always writes. Everything reads its
 * settings, catalog and file system through the GenerationRun, which also carries the progress
 * counters.
 */
#include "core/generator/order_scripts.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/billing/schedule.h"
#include "core/catalog/transaction_key.h"
#include "core/generator/generation.h"
#include "core/generator/item_options.h"
#include "core/generator/page_parts.h"
#include "core/generator/text_to_html.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

using sql::Value;

// The templates in the order they are prepared; the third is the main script.
constexpr std::string_view kTemplates[] = {"wareloom_cgilib.pl",    "wareloom_maillib.pl", "wareloom.cgi",
                                           "wareloom_order_lib.pl", "wareloom_search.pl",  "wareloom_smtplib.pl",
                                           "wareloom_html_lib.pl"};
// Index of "wareloom.cgi" in kTemplates: that template is written under the "Server Script Name"
// preference and is the only one given the Perl path and chdir markers.
constexpr int kMainScript = 2;

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// A memo box left with only blanks and line ends holds no key.
bool HasBillingKey(const Preferences& p) {
  // find_first_not_of gives npos both for an empty box and for one holding only these blanks, so
  // both count as no key.
  return p.Text("Order Billing Public Key").find_first_not_of(" \t\r\n") != std::string::npos;
}

// The server types, in any letter case: "Unix", and every type beginning with
// "Windows".
bool IsUnixServer(const Preferences& p) { return ToLowerAscii(p.Text("Server Type")) == "unix"; }
// substr(0, 7) of a shorter type takes the whole text without throwing, so "Win" becomes "win" and
// is not a Windows server.
bool IsWindowsServer(std::string_view server_type) { return ToLowerAscii(server_type.substr(0, 7)) == "windows"; }

std::string WithoutLastCharacter(const std::string& text) {
  // An empty text is returned as is; any other loses its last character whatever it is, e.g.
  // "C:\cgi\" becomes "C:\cgi".
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

// A value that stands outside any string (the interpreter path of the first
// line): it must not start a new line.
std::string OneLine(std::string text) {
  // Each CR and each LF becomes a space, e.g. "/usr/bin/perl\n" becomes "/usr/bin/perl ", so the
  // value stays on the first line.
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

std::string FieldIdentifier(const Row& field) {
  char order[24];
  // "%02lld" pads to at least two digits, so order 5 and name "Email" give "05_Email", while order
  // 123 keeps all three digits; 24 characters hold any long long with its sign.
  std::snprintf(order, sizeof order, "%02lld", static_cast<long long>(field.Int("order")));
  return std::string(order) + "_" + PerlString(field.Text("field name"));
}

// "\"id\",\"name\"" pairs or "\"id\"" entries of the selected order form fields.
std::string FieldList(Catalog& catalog, bool initial_form, bool required_only, bool pairs) {
  // Divider rows are always left out; the required-only list adds the Required condition to the
  // same initial-form filter.
  const std::vector<FieldValue> where =
      required_only
          ? std::vector<FieldValue>{{"Group Divider", Value(false)},
                                    {"Required", Value(true)},
                                    {"Pre Order Form Field", Value(initial_form)}}
          : std::vector<FieldValue>{{"Group Divider", Value(false)}, {"Pre Order Form Field", Value(initial_form)}};
  std::string list;
  // Rows come in the form's "Order", so the script's lists follow the form; a comma goes only
  // between entries.
  for (const Row& field : catalog.Select(kOrderFormFieldsTable, where, "Order")) {
    if (!list.empty()) list += ",";
    list += "\"" + FieldIdentifier(field) + "\"";
    if (pairs) list += ",\"" + PerlString(field.Text("name")) + "\"";
  }
  return list;
}

std::string ShippingEntries(Catalog& catalog, const std::string& method) {
  // Floors before printing, e.g. 2.7 gives "2" and -0.5 gives "-1".
  auto whole = [](double value) { return PlainNumber(std::floor(value)); };
  std::string list;
  for (const Row& band : catalog.Select(kShippingTable, {}, "Value Low")) {
    const double low = band.Double("value low");
    const double high = band.Double("value high");
    const double amount = band.Double("shipping amount");
    std::string body;
    // Each method puts its range in a different slot of four "|"-separated fields: a price band 0
    // to 50 charging 5 gives "0-50|||5".
    if (EqualsNoCase(method, "price")) {
      body = PlainNumber(low) + "-" + PlainNumber(high) + "|||" + PlainNumber(amount);
    } else if (EqualsNoCase(method, "units")) {
      // The ranges count whole units; the charge keeps its cents.
      body = "|" + whole(low) + "-" + whole(high) + "||" + PlainNumber(amount);
    } else if (EqualsNoCase(method, "weight")) {
      // Only the lower bound is floored here; the upper bound and the charge keep their fractions.
      // A method that is none of the three leaves the body empty.
      body = "||" + whole(low) + "-" + PlainNumber(high) + "|" + PlainNumber(amount);
    }
    if (!list.empty()) list += ",";
    // A percentage band gets "%" after the body, inside the quotes, e.g. "0-50|||10%".
    list += "\"" + body + (band.Bool("percentage") ? "%" : "") + "\"";
  }
  return list;
}

void MissingTemplate(GenerationRun& run, const std::string& text) {
  // Logged, shown with a single OK button, then the run is cancelled; callers must return right
  // after, as PrepareOrderScripts does.
  run.LogError(text);
  run.ui().Ask({text, "Template File Missing", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
  run.Cancel();
}

std::string ReadScript(FileSystem& files, const std::string& path) {
  const auto text = files.ReadFile(path);
  // A read failure becomes a GenerationError carrying the system's code, the generator's not-found
  // number and the path.
  if (!text) throw GenerationError(Status(text.status().code(), kFileNotFoundNumber, path), "File not found: " + path);
  return *text;
}

void WriteFile(FileSystem& files, const std::string& path, const std::string& text) {
  if (const Status written = files.WriteFileAtomically(path, text, Flush::kNo); !written.ok()) {
    // The prompt has always shown the generator's own number here, whatever the system said.
    throw GenerationError(Status(written.code(), kFileAccessNumber, path), "Unable to write " + path);
  }
}

// Writes a prepared file; one that already holds exactly this text keeps its
// date, so that publishing does not send it again.
void WriteScript(FileSystem& files, const std::string& path, const std::string& text) {
  // A read failure falls through to the write, so only a file that reads back exactly equal is
  // left alone.
  if (const auto existing = files.ReadFile(path); existing && *existing == text) return;
  WriteFile(files, path, text);
}

std::string WithServerLineEnds(const std::string& text, std::string_view server_type) {
  if (!IsWindowsServer(server_type)) return text;
  // Run on LF text, so each "\n" becomes "\r\n".
  return ReplaceAll(text, "\n", "\r\n");
}

// The template at `source` with its markers replaced, in the server's line ends.
std::string FilledTemplate(FileSystem& files, const std::string& source, const Markers& markers,
                           std::string_view server_type) {
  // Markers are replaced before the line ends change, so marker texts and values are matched and
  // copied with LF line ends.
  return WithServerLineEnds(ReplaceMarkers(ReadScript(files, source), markers), server_type);
}

// The markers of script `index` of kTemplates and their values.
Markers ScriptMarkers(GenerationRun& run, int index) {
  const Preferences& p = run.prefs();
  if (index == kMainScript) {
    Markers markers = {{"<-- Perl Path -->", OneLine(p.Text("Preferences Perl Path"))}};
    // Any server that is not "Unix" gets a chdir to the CGI path, without its last character and
    // escaped for the Perl string.
    if (!IsUnixServer(p)) {
      markers.push_back({"#<-- Win CHDIR -->",
                         "chdir(\"" + PerlString(WithoutLastCharacter(p.Text("Server NT Path To CGI"))) + "\");"});
    }
    return markers;
  }
  // Comparing a string_view with a literal compares the characters, so this picks the template by
  // name.
  if (kTemplates[index] == "wareloom_order_lib.pl") return {{"<-- Catalog Name -->", PerlString(p.Text("Store Name"))}};
  if (kTemplates[index] == "wareloom_maillib.pl") {
    return {{"<-- Sendmail Path -->", PerlString(p.Text("Preferences Sendmail Path"))}};
  }
  // Templates without settings are copied with no replacement; their line ends are still
  // converted.
  return {};
}

}  // namespace

// Example: "a<X>b<X>" with {"<X>", "1"} copies "a" and "1", searches again from position 4, copies
// "b" and "1", then finds nothing more and gives "a1b1".
std::string ReplaceMarkers(std::string_view text, const Markers& markers) {
  // Where each marker occurs next; found again only once the text has moved past it.
  std::vector<size_t> next(markers.size());
  for (size_t i = 0; i < markers.size(); ++i) {
    // An empty marker is given npos here and so is never chosen.
    next[i] = markers[i].first.empty() ? std::string_view::npos : text.find(markers[i].first);
  }
  std::string result;
  result.reserve(text.size());
  size_t copied = 0;
  for (;;) {
    size_t which = markers.size();
    for (size_t i = 0; i < markers.size(); ++i) {
      // The strict "<" keeps the earlier index when two markers start at one place, so the marker
      // listed first wins.
      if (next[i] != std::string_view::npos && (which == markers.size() || next[i] < next[which])) which = i;
    }
    if (which == markers.size()) break;
    result.append(text.substr(copied, next[which] - copied));
    result.append(markers[which].second);
    copied = next[which] + markers[which].first.size();
    for (size_t i = 0; i < markers.size(); ++i) {
      // Only markers whose next place now lies behind `copied` are searched again, from `copied`
      // on; an occurrence overlapping the text just replaced is passed over.
      if (next[i] != std::string_view::npos && next[i] < copied) next[i] = text.find(markers[i].first, copied);
    }
  }
  result.append(text.substr(copied));
  return result;
}

std::string PerlString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // Each escaped character gets one backslash before it, e.g. `$5 "deal"` becomes `\$5
    // \"deal\"`.
    if (c == '\\' || c == '"' || c == '$' || c == '@') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string ThankYouText(std::string_view text) {
  // The CR LFs that TextToHtml leaves are removed, so the result stays on one line.
  const std::string html = ReplaceAll(TextToHtml(text), "\r\n", "");
  std::string escaped;
  for (char c : html) {
    // A backslash in this set is preceded by another, which doubles it; e.g. "a(b)" becomes
    // "a\(b\)".
    if (std::string_view("\\@$\"|()[{^*+?").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

Markers SetupMarkers(GenerationRun& run) {
  const Preferences& p = run.prefs();
  Catalog& catalog = run.catalog();
  const std::string ext = run.page_extension();
  const std::string script = p.Text("Server Script Name");

  std::string base_dir;
  // On Unix the true server path is used, falling back to the publish path when blank, with
  // backslashes turned into slashes; both branches drop the last character.
  if (IsUnixServer(p)) {
    std::string path = Trim(p.Text("Server True Path To Cat HTML"));
    if (path.empty()) path = Trim(p.Text("Publish Path To Catalog HTML"));
    base_dir = WithoutLastCharacter(ReplaceAll(path, "\\", "/"));
  } else {
    base_dir = WithoutLastCharacter(p.Text("Server NT Path To Catalog"));
  }
  const std::string secure = Trim(p.Text("Server URL To Secure CGI"));
  const bool tax = p.Bool("Order Enable Sales Tax");
  const bool shipping = p.Bool("Order Enable Shipping");
  const bool processor = p.Bool("Order Use Payment Processor");

  std::string tax_field;
  if (tax) {
    const auto fields = catalog.Select(
        kOrderFormFieldsTable,
        {{"Group Divider", Value(false)}, {"Name", Value(Trim(p.Text("order sales tax related field")))}});
    if (!fields.empty()) tax_field = FieldIdentifier(fields.front());
  }
  std::string locations;
  if (tax) {
    std::string pieces;
    const std::string from = Trim(p.Text("Order Sales Tax Charge From"));
    size_t start = 0;
    // Splits at each comma without trimming the pieces: "CA, NY" gives "CA" then " NY", and
    // locations becomes "\"CA\",\" NY\"". An empty preference gives "\"\"".
    for (size_t comma = from.find(',');; comma = from.find(',', start)) {
      pieces += (start == 0 ? "" : "\",\"") +
                PerlString(from.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    locations = "\"" + pieces + "\"";
  }
  std::string gateway;
  // A gateway URL is only set for Authorize.Net with version exactly "2.5" or "3"; any other
  // version leaves it empty.
  if (processor && EqualsNoCase(Trim(p.Text("Order Processor To Use")), "Authorize.Net")) {
    const std::string version = Trim(p.Text("authorizenet version"));
    if (version == "2.5") gateway = run.options().authorize_net25_url;
    if (version == "3") gateway = run.options().authorize_net30_url;
  }
  // Chosen once, at the catalog's first preparation, and kept: every mail the
  // scripts send from then on is shifted with it.
  const std::string schedule = KeepCatalogShiftSchedule(*run.platform().random, catalog.preferences());

  // Text values are escaped with PerlString; the field lists, the weight fragments and the yes/no
  // or 1/0 flags go in as Perl code. For example, a 2024 year gives century "21" and a tax of 8.25
  // gives "0.0825".
  return {
      {"<-- Base Dir -->", PerlString(base_dir)},
      {"<-- Order Script URL -->", PerlString(secure.empty() ? script : secure + script)},
      {"<-- Order Form -->", PerlString("orderform" + ext)},
      {"<-- Initial Order Form -->", PerlString("initialorderform" + ext)},
      {"<-- Front Page -->", PerlString(FileNamePart(Trim(p.Text("HTML File"))))},
      {"<-- Admin Email -->", PerlString(Trim(p.Text("Admin Email")))},
      {"<-- Order Email -->", PerlString(Trim(p.Text("Order Email")))},
      {"<-- Script Name -->", PerlString(script)},
      {"<-- Money Symbol -->", PerlString(p.Text("International Currency Symbol"))},
      {"<-- Search URL -->",
       PerlString(WithTrailingSlash(Trim(p.Text("server url to html"))) + run.catalog_web_path() + "items/")},
      {"<-- Money Symbol Placement -->", p.Bool("International Symbol After Value") ? "back" : "front"},
      {"<-- Weight Column Header -->", p.Bool("Preferences display weight") ? "\"Weight\"," : ""},
      {"<-- Weight Cart Item -->", p.Bool("Preferences display weight") ? "$cart{\"weight\"}," : ""},
      {"<-- Initial Order Form Fields -->", FieldList(catalog, true, false, true)},
      {"<-- Initial Order Form Required -->", FieldList(catalog, true, true, false)},
      {"<-- Order Form Fields -->", FieldList(catalog, false, false, true)},
      {"<-- Order Form Required -->", FieldList(catalog, false, true, false)},
      {"<-- Enable Sales Tax -->", tax ? "1" : "0"},
      {"<-- Sales Tax Percentage -->", tax ? PlainNumber(p.Double("Order Sales Tax Percentage") / 100) : ""},
      {"<-- Sales Tax Locations -->", locations},
      {"<-- Sales Tax Field -->", tax_field},
      {"<-- Enable Shipping -->", shipping ? "1" : "0"},
      {"<-- Shipping Logic -->", shipping ? ShippingEntries(catalog, p.Text("order shipping calculation method")) : ""},
      {"<-- Post Order Form Statement -->", ThankYouText(p.Text("Order Form Submit Thank You"))},
      {"<-- Current Century -->", std::to_string(1 + run.current_year() / 100)},
      {"<-- Use Payment Processor -->", YesNo(processor)},
      {"<-- Processor URL -->", PerlString(gateway)},
      {"<-- Processor Login -->", processor ? PerlString(p.Text("Order Processor Login Name")) : ""},
      {"<-- Processor Version -->", processor ? PerlString(p.Text("authorizenet version")) : ""},
      {"<-- Use Quorvin Secure Server -->", YesNo(p.Bool("use quorvin secure server"))},
      {"<-- Quorvin Secure Redirect -->", PerlString(p.Text("Order Quorvin Secure Redirect"))},
      {"<-- Interrupt Comp -->", VersionNumberText()},
      {"<-- Quorvin Encrypt -->", YesNo(p.Bool("Order Quorvin Encrypt"))},
      {"<-- Quorvin Accept Credit Card -->", YesNo(p.Bool("order accept visa"))},
      {"<-- Quorvin Accept Checks -->", YesNo(p.Bool("order accept checks"))},
      // Ours: the schedule the order scripts shift billing information with.
      {"<-- Billing Shift Schedule -->", schedule},
      // Only where the merchant service needs it: the settings file is the
      // one place on the server that holds it.
      {"<-- Processor Transaction Key -->",
       processor ? PerlString(ProcessorTransactionKey(*run.platform().secrets, p)) : ""},
      {"<-- Billing Encryption Key -->", HasBillingKey(p) ? std::string(kBillingKeyFileName) : ""},
  };
}

void WriteBillingKeyFile(GenerationRun& run) {
  FileSystem& files = run.files();
  // The key file sits beside the scripts under the fixed name the settings file refers to.
  const std::string path = run.catalog_directory() + "cgi-bin/" + std::string(kBillingKeyFileName);
  if (!HasBillingKey(run.prefs())) {
    // With no key the file is removed, so a setting cleared by the merchant does not leave an old
    // key behind.
    files.RemoveFile(path);
    return;
  }
  WriteScript(files, path, run.prefs().Text("Order Billing Public Key"));
}

std::string PriceFileNumber(double number) {
  // A number that is none (from a catalog another tool wrote) counts as 0, as
  // the pages show it.
  if (!std::isfinite(number)) return "0";
  // The shortest digits that give the number back, never in exponent form and
  // with "." whatever the locale; the largest double has 309 whole digits and
  // the smallest 327 characters.
  char text[400];
  // chars_format::fixed without a precision gives the shortest digits that read back as the same
  // double, so 19.95 stays "19.95" and 1e20 gives "100000000000000000000".
  const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
  std::string digits(text, written.ptr);
  // Negative zero would print "-0"; it is written "0".
  return digits == "-0" ? "0" : digits;
}

std::string PriceFileText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // Only these four characters are escaped, so each line keeps one TAB between fields, e.g.
    // "a<TAB>b" is written as "a\tb".
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string PriceFile(Catalog& catalog, const DeliveredPages& delivered) {
  std::vector<Row> items;
  for (Row& item : catalog.Select(kProductsTable, {{"Disabled", Value(false)}}, "Counter", true)) {
    // Only items in the delivered set are listed, so an item with no delivering page gets no price
    // line.
    if (delivered.items.count(item.rowid())) items.push_back(std::move(item));
  }
  std::vector<std::int64_t> counters;
  for (const Row& item : items) counters.push_back(item.rowid());
  // Options are read once for every listed item rather than per item.
  const auto options = ReadItemOptions(catalog, counters);

  std::string file = "wareloom prices 1\n";
  for (const Row& item : items) {
    const std::string counter = std::to_string(item.rowid());
    file += "I\t" + counter + "\t" + PriceFileText(item.Text("Product Name")) + "\t" +
            PriceFileText(item.Text("Catalog Number")) + "\t" + PriceFileNumber(item.Double("price")) + "\t" +
            PriceFileNumber(item.Double("weight")) + "\n";
    const auto found = options.find(item.rowid());
    if (found == options.end()) continue;
    int number = 0;
    // `number` restarts at 1 for each item and counts options in ReadItemOptions' order, matching
    // the page's select-list numbers.
    for (const ItemOption& option : found->second) {
      const std::string prefix =
          "O\t" + counter + "\t" + std::to_string(++number) + "\t" + PriceFileText(option.name) + "\t";
      for (const OptionChoice& choice : option.choices) {
        // Each choice is its own line sharing the option's prefix, e.g. "O", 31, 1, "Size",
        // "Large", "2.5".
        file += prefix + PriceFileText(choice.value) + "\t" + PriceFileNumber(choice.difference) + "\n";
      }
    }
  }
  // Pages come last, in the order the run made them.
  for (const std::string& page : delivered.pages) file += "P\t" + PriceFileText(page) + "\n";
  return file;
}

void WritePriceFile(GenerationRun& run, const DeliveredPages& delivered) {
  // Only rewritten when the text differs, so an unchanged price list keeps its date.
  WriteScript(run.files(), run.catalog_directory() + "cgi-bin/" + std::string(kPriceFileName),
              PriceFile(run.catalog(), delivered));
}

std::string_view AccessDeniedRules() {
  // The first block applies where mod_authz_core is loaded (Apache 2.4); the second uses the older
  // Order/Deny directives.
  return "# The order scripts keep their files here; nobody reads them over the web.\n"
         "<IfModule mod_authz_core.c>\n"
         "    Require all denied\n"
         "</IfModule>\n"
         "<IfModule !mod_authz_core.c>\n"
         "    Order allow,deny\n"
         "    Deny from all\n"
         "</IfModule>\n";
}

void DenyWebAccess(FileSystem& files, const std::string& directory) {
  WriteScript(files, directory + std::string(kAccessRulesFileName), std::string(AccessDeniedRules()));
}

void ConvertScriptLineEnds(FileSystem& files, const std::string& path, std::string_view server_type) {
  // Non-Windows servers leave the file untouched; otherwise it is read, converted and written only
  // when that changes it.
  if (!IsWindowsServer(server_type)) return;
  WriteScript(files, path, WithServerLineEnds(ReadScript(files, path), server_type));
}

void PrepareOrderScripts(GenerationRun& run) {
  FileSystem& files = run.files();
  const Preferences& p = run.prefs();
  const std::string templates = run.script_directory();
  const std::string cgi_bin = run.catalog_directory() + "cgi-bin/";
  const std::string server_type = p.Text("Server Type");
  const std::string script = p.Text("Server Script Name");

  run.progress_count = 0;
  // Seven template steps plus the closing step at the end.
  run.progress_total = 8;
  run.status = "Preparing CGI scripts, please wait...";
  run.ShowProgress();

  const bool force = p.Bool("Server Force CGI Update");
  for (int i = 0; i < static_cast<int>(std::size(kTemplates)); ++i) {
    run.progress_count = i + 1;
    run.ShowProgress();
    const std::string name(kTemplates[i]);
    const std::string source = templates + name;
    const std::string target = cgi_bin + (i == kMainScript ? script : name);
    // A missing template stops the run before later templates are written.
    if (!files.IsRegularFile(source)) {
      MissingTemplate(run, "Unable to continue, the CGI file " + name + " is missing, please reinstall Wareloom.");
      return;
    }
    std::string prefix = "Creating ";
    if (!force && files.IsRegularFile(target)) {
      constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();
      // A time that cannot be read counts as the smallest value: an unreadable source time always
      // skips the copy, while an unreadable target time with a readable source forces it.
      if (files.ModifiedNanoseconds(source).value_or(kNever) <= files.ModifiedNanoseconds(target).value_or(kNever)) {
        run.log().WriteLog(cgi_bin + name + " is up-to-date", LogLevel::kVerbose);
        continue;
      }
      prefix = "Updating old CGI file ";
    }
    run.log().WriteLog(prefix + target, LogLevel::kVerbose);
    // The settings go into the template's text as it is copied, in one pass,
    // and only then: a copy that is up to date is never searched for markers
    // again, since the values in it may hold a marker's text. Written anew
    // even when unchanged, so that it is newer than its template.
    WriteFile(files, target, FilledTemplate(files, source, ScriptMarkers(run, i), server_type));
  }

  // Removes the main script's other default name: "wareloom.cgi" when the script is "wareloom.pl",
  // otherwise "wareloom.pl".
  files.RemoveFile(cgi_bin + (script == "wareloom.pl" ? "wareloom.cgi" : "wareloom.pl"));
  // Cleared only after every template was written, so later runs go back to comparing dates.
  if (force) run.catalog().preferences().Set("Server Force CGI Update", Value(false));

  // Checked only after the scripts were copied; a missing setup template still cancels the run.
  if (!files.IsRegularFile(templates + "wareloom.setup")) {
    MissingTemplate(run, "Unable to continue, the CGI file 'wareloom.setup' is missing, please reinstall Wareloom.");
    return;
  }
  WriteBillingKeyFile(run);
  // The run carries on after this warning; only the prompt and the log entry tell of it.
  if (p.Bool("Order Use Payment Processor") && ProcessorTransactionKey(*run.platform().secrets, p).empty()) {
    // The store would refuse every hand-off to the service: said now, not
    // found out by the first customer.
    const std::string text =
        "The transaction key of the merchant service could not be read from the desktop's keyring. The store "
        "will refuse to pass payments to the service until the key is entered again in Merchant Settings.";
    run.LogError(text);
    run.ui().Ask({text, "Transaction Key Missing", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
  }
  // The settings file holds the transaction key: on this computer only its
  // owner reads it.
  const std::string setup_file = cgi_bin + "wareloom.setup";
  // The file is made private before any settings are written into it, so the transaction key is
  // never put into a file others can read.
  if (const Status made = files.MakePrivateFile(setup_file); !made.ok()) {
    throw GenerationError(Status(made.code(), kFileAccessNumber, setup_file), "Unable to write " + setup_file);
  }
  // One pass over the template: a value is never searched for the markers
  // that come after it.
  WriteScript(files, setup_file, FilledTemplate(files, templates + "wareloom.setup", SetupMarkers(run), server_type));

  // An exact "UNIX" comparison: it keeps the sendmail library and drops the SMTP one. Other types
  // move the SMTP library into the mail library's name, so it is missing again and copied anew on
  // each run.
  if (server_type == "UNIX") {
    files.RemoveFile(cgi_bin + "wareloom_smtplib.pl");
  } else {
    files.RemoveFile(cgi_bin + "wareloom_maillib.pl");
    files.RenameFile(cgi_bin + "wareloom_smtplib.pl", cgi_bin + "wareloom_maillib.pl");
  }
  // Brings the bar to its total once the setup file and mail library are settled.
  run.progress_count = 8;
  run.ShowProgress();
}

}  // namespace wareloom
