/*
 * Shared helpers that the page builders use to turn stored values into page text. They convert
 * stored colours to and from six-digit hex with the byte order reversed, format amounts and prices
 * with thousands grouping and sign placement, and escape text for double-quoted attributes. They
 * also derive the catalog's web path, write the margin attributes and the banner, and name and
 * check the item picture files. PriceDifferenceText builds on PriceText, which builds on
 * FormatAmount. PageBanner embeds kPageFormatLine, the line InCurrentPageFormat later searches a
 * page for.
 */
#include "core/generator/page_parts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/base/numbers.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

// Either letter case counts; any other character gives 0, so a malformed colour text yields a
// colour instead of failing.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Needs at least two characters; "A0" gives 10 * 16 + 0 = 160.
int HexPair(std::string_view pair) { return HexDigit(pair[0]) * 16 + HexDigit(pair[1]); }

}  // namespace

std::string ColorToHtml(std::int64_t color) {
  char hex[16];
  // Masking to 24 bits keeps the text at exactly six digits, so the fixed substr offsets below
  // always fit.
  std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(color & 0xFFFFFF));
  const std::string digits = hex;
  // The stored value has red in its low byte, so the pairs are swapped: 0x0000FF prints as
  // "0000FF" and comes back as "FF0000".
  return digits.substr(4, 2) + digits.substr(2, 2) + digits.substr(0, 2);
}

std::int64_t HtmlToColor(std::string_view html) {
  std::string text(html);
  // Padding on the left: "FF" becomes "0000FF", which is blue 255 only.
  if (text.size() < 6) text.insert(0, 6 - text.size(), '0');
  const int red = HexPair(std::string_view(text).substr(0, 2));
  const int green = HexPair(std::string_view(text).substr(2, 2));
  // Blue is read from the last two characters, not from offset 4, so a longer text still yields
  // its final pair as blue.
  const int blue = HexPair(std::string_view(text).substr(text.size() - 2));
  // Red goes back into the low byte: "FF8000" gives 255 + 256 * 128 = 33023.
  return red + 256 * green + 65536 * blue;
}

std::string FormatAmount(double amount) {
  // Not a number at all (a catalog written by another tool can hold one): the
  // order scripts read these texts back as numbers, so it counts as zero.
  if (!std::isfinite(amount)) return "0.00";
  // Rounded as the order scripts round what they charge.
  std::string digits = RoundedDecimal(amount, 2);
  // The sign is taken off first, so it neither shifts the grouping positions nor gets a comma
  // after it.
  const bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  // Commas go in every three digits leftward from the point: "1234567.50" has its point at 7, so
  // they go at 4 and then 1, giving "1,234,567.50".
  for (int at = static_cast<int>(digits.find('.')) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return negative ? "-" + digits : digits;
}

std::string VersionNumberText() {
  // Minor and revision are run together without a separator: major 1, minor 0, revision 0 give
  // "1.00".
  return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + std::to_string(kVersionRevision);
}

std::string PlainNumber(double number) {
  char text[64];
  // Fifteen significant digits drop binary noise and trailing zeros, so 0.1 prints as "0.1".
  std::snprintf(text, sizeof text, "%.15g", number);
  return text;
}

std::string PriceText(double price, std::string_view symbol, bool symbol_after) {
  // A price that is no number is shown as no price, as a page shows an item
  // without one, rather than as a price the item does not have.
  if (!std::isfinite(price)) return "";
  std::string amount = FormatAmount(price);
  // The sign goes in front of the symbol: "-$1.25", never "$-1.25".
  const bool negative = amount.front() == '-';
  if (negative) amount.erase(0, 1);
  const std::string sign = negative ? "-" : "";
  if (symbol_after) return sign + amount + " " + std::string(symbol);
  return sign + std::string(symbol) + amount;
}

std::string PriceDifferenceText(double difference, std::string_view symbol, bool symbol_after) {
  const std::string price = PriceText(difference, symbol, symbol_after);
  if (price.empty()) return "";
  // A positive or zero difference gets "+"; a negative one keeps the "-" PriceText already put
  // first: 10 gives "(+$10.00)".
  return "(" + (price.front() == '-' ? price : "+" + price) + ")";
}

// Single quotes pass through unchanged, which is why this suits only double-quoted attributes.
std::string HtmlAttribute(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::optional<std::string> CatalogWebPath(std::string_view publish_path, std::string_view server_path) {
  // The prefix test is exact, so a difference in letter case or separators between the two paths
  // gives nothing.
  if (!publish_path.starts_with(server_path)) return std::nullopt;
  // Equal lengths mean the catalog is published at the server root itself.
  if (publish_path.size() == server_path.size()) return std::string();
  // With server "C:\web\" and publish "C:\web\shop", the remainder "shop" becomes "shop/"; any
  // separator the server path lacks at its end stays at the front.
  return WithTrailingSlash(ReplaceAll(publish_path.substr(server_path.size()), "\\", "/"));
}

std::string MarginAttributes(bool use_top, std::int64_t top, bool use_left, std::int64_t left) {
  std::string attributes;
  // Each attribute ends in a blank, so BodyTag can put the next attribute straight after the run's
  // margin text.
  if (use_top) attributes += "TOPMARGIN=\"" + std::to_string(top) + "\" ";
  if (use_left) attributes += "LEFTMARGIN=\"" + std::to_string(left) + "\" ";
  return attributes;
}

std::string PageBanner(int current_year) {
  const std::string rule = "<!-- ************************************************* -->\r\n";
  return rule + "<!--  Catalog Created by Quorvin Wareloom v" + VersionNumberText() + "       -->\r\n" +
         std::string(kPageFormatLine) + "<!--  " + std::string(kProductWebAddress) + "  -->\r\n" + "<!--  " +
         std::to_string(current_year) + "  -->\r\n" + rule + "\r\n\r\n\r\n";
}

// Only an exact match of the whole line counts, so a banner with an earlier format number does not
// match.
bool InCurrentPageFormat(std::string_view page) { return page.find(kPageFormatLine) != std::string_view::npos; }

bool HasPhoto(const Row& item) { return item.Int("photo") > 0; }

std::string ThumbnailFileName(std::int64_t counter) { return "sm-item" + std::to_string(counter) + ".jpg"; }

std::string ItemImageFileName(std::int64_t counter) { return "item" + std::to_string(counter) + ".jpg"; }

// The "image changed" flag forces a remake even when the file exists; a missing file forces one
// even when the flag is clear.
bool PictureOutdated(FileSystem& files, const Row& item, const std::string& path) {
  return item.Bool("image changed") || !files.IsRegularFile(path);
}

}  // namespace wareloom
