// Preparing the order scripts: the Perl templates of the program's script
// directory are copied into the catalog's "cgi-bin", the store's settings are
// written into "wareloom.setup" and into marker lines of the scripts, the mail
// library is chosen for the server type and, for Windows servers, the line
// ends are converted.
#ifndef WARELOOM_CORE_GENERATOR_ORDER_SCRIPTS_H_
#define WARELOOM_CORE_GENERATOR_ORDER_SCRIPTS_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/files.h"

namespace wareloom {

class Catalog;
class GenerationRun;

// Markers and their values, in the order they are looked for.
using Markers = std::vector<std::pair<std::string, std::string>>;

// `text` with every occurrence of every marker replaced by its value, in one
// pass: a value is copied as it is and never searched for markers itself.
// Where two markers begin at the same place, the one listed first wins.
std::string ReplaceMarkers(std::string_view text, const Markers& markers);

// `text` for the inside of a double-quoted Perl string: backslashes, double
// quotes, "$" and "@" get a backslash, so that nothing a catalog holds can end
// the string or be read as a variable.
std::string PerlString(std::string_view text);

// The thank-you text for the settings file: converted to HTML, its CR LFs
// removed, then in one pass every backslash doubled and a backslash put in
// front of each of @ $ " | ( ) [ { ^ * + ?.
std::string ThankYouText(std::string_view text);

// The markers of "wareloom.setup" and their values, in the order they are replaced.
Markers SetupMarkers(GenerationRun& run);

// The merchant's OpenPGP public key, as the merchant gave it, beside the
// scripts in "cgi-bin" while the catalog has one (the settings file then names
// it); removed when the catalog has none. Throws GenerationError.
inline constexpr std::string_view kBillingKeyFileName = "wareloom_billing_key.asc";
void WriteBillingKeyFile(GenerationRun& run);

// For a Windows server (the server type beginning with "windows" in any letter
// case) every line feed of the file becomes CR LF; otherwise nothing changes.
void ConvertScriptLineEnds(FileSystem& files, const std::string& path, std::string_view server_type);

// The price file the order scripts take every price from, in "cgi-bin"
// beside them: a first line "wareloom prices 1", then for every item the
// catalog's pages offer (in counter order) a line "I", counter, product name,
// catalog number, price and weight, followed by a line "O", counter, option
// number, option name, option value and price difference for each choice its
// page offers, numbered as the page numbers its select lists; last a line "P"
// and the page for every page the order script may deliver. Fields are
// separated by TABs; each line ends in a line feed.
inline constexpr std::string_view kPriceFileName = "wareloom.prices";

// What a generation run left for the order script: the pages, relative to the
// catalog directory with "/" ("index.htm", "cat3.htm", "items/item31.htm"), in
// the order they were made, and the counters of the items those pages offer
// for sale. An item no page lists (disabled, or in a disabled category or sub
// category) is in neither, so no crafted post can buy it.
struct DeliveredPages {
  std::vector<std::string> pages;
  std::set<std::int64_t> items;
};

// A number of the price file: plain decimal with ".", no exponent, no
// thousands separators ("19.95", "-2.5", "0"); what is no number gives "0".
std::string PriceFileNumber(double number);
// A text of the price file: a backslash written "\\", a TAB "\t", a line feed
// "\n" and a carriage return "\r"; everything else as it is.
std::string PriceFileText(std::string_view text);
// The whole price file of the catalog for these pages.
std::string PriceFile(Catalog& catalog, const DeliveredPages& delivered);
// Writes it into "cgi-bin" through a temporary file; one that already holds the
// same text keeps its date. Throws GenerationError.
void WritePriceFile(GenerationRun& run, const DeliveredPages& delivered);

// The web server's access rules of the directories that hold carts and order
// records: every request refused, by Apache 2.4 and by 2.2 alike.
inline constexpr std::string_view kAccessRulesFileName = ".htaccess";
std::string_view AccessDeniedRules();
// Writes them into `directory` (with a final "/") when missing or different.
// Throws GenerationError.
void DenyWebAccess(FileSystem& files, const std::string& directory);

// The preparation; a missing template is told (in autorun too), logged, and
// cancels the run. Other failures throw for the run's error prompt.
void PrepareOrderScripts(GenerationRun& run);

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_ORDER_SCRIPTS_H_
