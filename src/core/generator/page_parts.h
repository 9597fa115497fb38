// Small pieces several page builders share: colours, amounts and prices, the
// catalog's web path below the server root, the body margins, the storefront
// page's extension and the item pictures' files.
#ifndef WARELOOM_CORE_GENERATOR_PAGE_PARTS_H_
#define WARELOOM_CORE_GENERATOR_PAGE_PARTS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/platform/files.h"

namespace wareloom {

// "RRGGBB" for a stored colour (red in the low byte); only the low 24 bits count.
std::string ColorToHtml(std::int64_t color);

// The stored colour for "RRGGBB" (shorter texts are padded with "0" in front;
// digits that are not hexadecimal count as 0).
std::int64_t HtmlToColor(std::string_view html);

// An amount in the form "#,##0.00", with "," and "." whatever the locale, since
// the order scripts read these texts back: 1234.5 gives "1,234.50". The cents
// are rounded as the order scripts charge them, from the amount's shortest
// decimal text with halves away from zero (0.125 gives "0.13", 1.005 "1.01").
// Every finite amount is written out in full (1e308 as 309 grouped digits);
// infinity and NaN give "0.00".
std::string FormatAmount(double amount);

// The comment block put in front of every page template: two fixed lines naming
// the program and its version, three of our own (the first of them
// kPageFormatLine), the closing line and three empty lines, every line ending
// in CR LF.
std::string PageBanner(int current_year);

// The banner line that tells pages of this format from those of earlier
// versions, whose forms may post what the order scripts no longer take (names
// cut short by an unescaped quote) and show amounts rounded otherwise. Raise
// the number when the pages' forms change.
inline constexpr std::string_view kPageFormatLine = "<!--  Your store, woven from your catalog.  (2)        -->\r\n";

// True when `page` was written in the current page format.
bool InCurrentPageFormat(std::string_view page);

// The version as generated files carry it: major, ".", then minor and revision
// run together, the revision always written ("1.00").
std::string VersionNumberText();

// A number in its plain text form: 2.5 gives "2.5", 3 gives "3".
std::string PlainNumber(double number);

// The price as the pages show it: the symbol before the amount, or after it
// with a blank between when `symbol_after` is set; a negative price has its
// sign in front of everything ("-$1.25", "-1.25 EUR"); nothing for infinity
// or NaN.
std::string PriceText(double price, std::string_view symbol, bool symbol_after);

// An option's price difference as its entry in the item page's list shows it,
// with its sign always written: "(+$10.00)", "(-$1.25)", "(+10.00 EUR)".
// Nothing for infinity or NaN.
std::string PriceDifferenceText(double difference, std::string_view symbol, bool symbol_after);

// `text` for the inside of a double-quoted HTML attribute (and for text where
// no markup can stand): "&", the double quote, "<" and ">" as entities. The
// browser gives the raw text back when it posts a form.
std::string HtmlAttribute(std::string_view text);

// Where the catalog directory lies below the web server's root, as a web path
// ("shop/"): the part of the publish path beyond the server path, with "/" for
// every backslash and one at the end; empty when the two paths are equally
// long. Nothing when the publish path does not begin with the server path.
std::optional<std::string> CatalogWebPath(std::string_view publish_path, std::string_view server_path);

// The margin attributes of every body tag.
std::string MarginAttributes(bool use_top, std::int64_t top, bool use_left, std::int64_t left);

// True when the item row, read with blob lengths, has a photo to make its
// pictures from.
bool HasPhoto(const Row& item);

// The file names of an item's pictures in the images directory.
std::string ThumbnailFileName(std::int64_t counter);  // "sm-item7.jpg"
std::string ItemImageFileName(std::int64_t counter);  // "item7.jpg"

// True when the picture file at `path` of the item row must be made again:
// the item's photo changed since, or the file is missing.
bool PictureOutdated(FileSystem& files, const Row& item, const std::string& path);

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_PAGE_PARTS_H_
