/*
 * PageBuilder turns catalog rows and preferences into the static storefront, category, sub
 * category and item pages and the order form pages, filling the placeholder comments of the
 * theme's templates. ReadTemplates sets up the templates, meta_ and the navigation bars that every
 * later page uses, and WriteOrderForms looks at search_form_, so BuildSearchForm's result must
 * exist before it. BuildStorefrontListing works depth first: each category page is generated right
 * after its entry, which generates its sub category pages or item list, and each item list
 * generates its item pages. WriteStorefront then places listing_. Every written or kept page name
 * and every listed item goes into delivered_, and cancellation is checked at each level.
 */
#include "core/generator/pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/generator/item_options.h"
#include "core/generator/page_parts.h"
#include "core/generator/text_to_html.h"
#include "core/platform/files.h"

namespace wareloom {

namespace {

using sql::Value;

constexpr std::string_view kCrLf = "\r\n";

// The row id is the page number in every file name and link (catN, subcatN, items/itemN), so links
// and files always agree.
std::string Counter(const Row& row) { return std::to_string(row.rowid()); }

// 100 / n rounded to the nearest whole number, halves to the even neighbour.
int RoundedCellWidth(int columns) {
  const int quotient = 100 / columns;
  const int remainder = 100 % columns;
  // Rounds to the nearest whole number: 3 columns give 33 (remainder 1), 6 give 17 (remainder 4 >
  // 3), and 8 give 12 (12.5, even).
  if (2 * remainder > columns || (2 * remainder == columns && quotient % 2 == 1)) return quotient + 1;
  return quotient;
}

// A column count the arithmetic can use: 0 or less counts as 1.
int Columns(std::int64_t value) { return value < 1 ? 1 : static_cast<int>(std::min<std::int64_t>(value, 1000)); }

// The visitor's cart and the page being left, in every form that posts to the
// order script; it fills in the placeholders as it serves the page.
constexpr std::string_view kCartFields =
    "\r\n<INPUT TYPE=\"hidden\" NAME=\"cart_id\" VALUE=\"%%cart_id%%\">"
    "\r\n<INPUT TYPE=\"hidden\" NAME=\"page\" VALUE=\"%%page%%\">";

// What the add-to-cart buttons say to those who do not see them.
constexpr std::string_view kAddToCartAlt = "ALT=\"Add to Cart\"";

// The order form's text boxes keep their SIZE, but never get wider than the
// screen (border and padding included).
constexpr std::string_view kFitsTheScreen = "style=\"max-width:100%;box-sizing:border-box\"";

// Lays `count` entries out as table rows of `columns` cells: every full row in
// a <TR> of its own, the cells of a last, partial row after them without one.
// `entry(index, full_row)` appends an entry and generates its page; false from
// it ends the layout.
bool AppendTableRows(std::string& html, size_t count, int columns,
                     const std::function<bool(size_t index, bool full_row)>& entry) {
  // With 7 entries and 3 columns, entries 0 to 5 form two <TR> rows and entry 6 follows the last
  // </TR>.
  const size_t full_rows = count / static_cast<size_t>(columns);
  size_t index = 0;
  for (size_t row = 0; row < full_rows; ++row) {
    html += "\r\n<TR>";
    // index advances with column, so it keeps counting across rows.
    for (int column = 0; column < columns; ++column, ++index) {
      // On false the html is left part way through a row; every caller then returns false without
      // closing the table.
      if (!entry(index, true)) return false;
    }
    html += "\r\n</TR>";
  }
  // The remaining count % columns entries of the last, partial row.
  for (; index < count; ++index) {
    if (!entry(index, false)) return false;
  }
  return true;
}

// The small lines under an item's name: its catalog number and its weight,
// each where it is to be shown and the item has one.
std::string NumberAndWeight(const Row& item, bool show_number, bool show_weight) {
  std::string lines;
  // A number of blanks only counts as none, but the untrimmed text is what gets printed.
  if (show_number && !Trim(item.Text("Catalog Number")).empty()) {
    lines += "<BR><font face=\"arial, helvetica\" SIZE=\"1\"><B>Cat No:</B> " + item.Text("Catalog Number") + "</FONT>";
  }
  // The weight is tested as a number but printed as its stored text.
  if (show_weight && item.Double("weight") > 0) {
    lines += "<BR><font face=\"arial, helvetica\" SIZE=\"1\"><B>Weight:</B> " + item.Text("weight") + "</FONT>";
  }
  return lines;
}

}  // namespace

PageBuilder::PageBuilder(GenerationRun& run)
    : run_(run),
      catalog_(run.catalog()),
      prefs_(run.prefs()),
      ext_(run.page_extension()),
      storefront_name_(FileNamePart(prefs_.Text("HTML File"))),
      script_(prefs_.Text("Server Script Name")),
      label_size_(prefs_.Text("Text Label Size")),
      description_size_(prefs_.Text("Text Description Size")),
      item_order_(ItemOrderField(run.options().order_by)),
      sort_sub_categories_(prefs_.Bool("Preferences Sort Sub Cats Alphabetically")) {
  // While the store takes orders, pages come through the order script, so their pictures need this
  // absolute prefix rather than a relative path.
  image_base_url_ = WithTrailingSlash(Trim(prefs_.Text("Server URL To HTML"))) + run.catalog_web_path();
}

// ---------------------------------------------------------------- shared parts

std::string PageBuilder::ImagePrefix(Page page) const {
  // Item pages lie in items/, one level below the images directory's siblings.
  if (run_.ordering()) return image_base_url_ + "images/";
  return page == Page::kItem ? "../images/" : "images/";
}

// While the store takes orders every link goes through the order script, so
// that the visitor's cart goes along; otherwise it is relative, and item pages
// lie one directory below the others.
std::string PageBuilder::PageUrl(std::string_view target, Page from) const {
  // The target page travels as the script's page parameter; cart_id is left empty in the link.
  if (run_.ordering()) return script_ + "?cart_id=&page=" + std::string(target);
  return (from == Page::kItem ? "../" : "") + std::string(target);
}

// The start of a page's title: links back to the storefront and, where given,
// to the category and the sub category, each followed by ": ".
std::string PageBuilder::Breadcrumb(Page from, const Row* category, const Row* sub_category) const {
  // Every link ends in ": ", so callers append the current page's bold name straight after the
  // trail.
  auto link = [&](const std::string& target, const std::string& text) {
    return "<a href=\"" + PageUrl(target, from) + "\">" + text + "</a>: ";
  };
  std::string trail = link(storefront_name_, prefs_.Text("Store Name"));
  // The category name is trimmed here, while the sub category name is shown as stored.
  if (category) trail += link("cat" + Counter(*category) + ext_, Trim(category->Text("category")));
  if (sub_category) trail += link("subcat" + Counter(*sub_category) + ext_, sub_category->Text("sub category"));
  return trail;
}

std::string PageBuilder::Font(std::string_view size) const {
  return "<font face=\"arial, helvetica\" SIZE=\"" + std::string(size) + "\">";
}

// A text the merchant typed, as HTML in the description font; `close` ends the
// font tag in the letter case each page has always had.
std::string PageBuilder::DescriptionText(std::string_view text, std::string_view close) const {
  return Font(description_size_) + TextToHtml(text) + std::string(close);
}

std::string PageBuilder::CatalogScriptUrl() const {
  return WithTrailingSlash(Trim(prefs_.Text("Server URL To Catalog CGI"))) + script_;
}

// True once the run is cancelled; the pictures begun ahead are dropped then,
// since no page will take them.
bool PageBuilder::Cancelled() {
  // Each call after a cancel discards the image changes again.
  if (!run_.cancelled()) return false;
  run_.images().DiscardChanges();
  return true;
}

std::string PageBuilder::HeadData(std::string_view title) const {
  // meta_ stays empty until ReadTemplates sets it.
  return meta_ + "<TITLE>" + std::string(title) + "</TITLE>";
}

std::string PageBuilder::BodyTag(Field background_field, Page page) const {
  // Only the file name part of the background preference is used, placed under the images prefix;
  // margin_attributes ends in a blank, so BACKGROUND follows it directly.
  return "<BODY " + run_.margin_attributes() + "BACKGROUND=\"" + ImagePrefix(page) +
         FileNamePart(prefs_.Text(background_field)) + "\" BGCOLOR=\"#" + ColorToHtml(prefs_.Int("color background")) +
         "\" TEXT=\"#" + ColorToHtml(prefs_.Int("color text")) + "\" LINK=\"#" + ColorToHtml(prefs_.Int("color link")) +
         "\" ALINK=\"#" + ColorToHtml(prefs_.Int("color alink")) + "\" VLINK=\"#" +
         ColorToHtml(prefs_.Int("color vlink")) + "\">";
}

std::string PageBuilder::HeaderGraphic(Field header_field, Field alt_field, Page page) const {
  // The alt text is escaped because it comes from the merchant's preferences.
  return "<IMG SRC=\"" + ImagePrefix(page) + FileNamePart(prefs_.Text(header_field)) + "\" Alt=\"" +
         HtmlAttribute(prefs_.Text(alt_field)) + "\">";
}

// The order of replacements does not matter, since each placeholder is distinct and replaced
// everywhere in the page copy.
std::string PageBuilder::Framed(std::string page, std::string_view title, const PageFrame& frame) const {
  page = ReplaceAll(page, "<!-- Head Data -->", HeadData(title));
  page = ReplaceAll(page, "<!-- Body Data -->", BodyTag(frame.background, frame.page));
  return ReplaceAll(page, "<!-- GHeader Data -->", HeaderGraphic(frame.header, frame.header_alt, frame.page));
}

std::string PageBuilder::BrandingIcon(Page page) const {
  // With the icon hidden, BrandingFooter still writes its link, empty.
  if (!run_.options().show_wareloom_icon) return "";
  return "<img src=\"" + ImagePrefix(page) + "wareloom.gif\" ALT=\" Created by Quorvin Wareloom \" ALIGN=\"RIGHT\" " +
         "BORDER=\"0\">";
}

// The right-aligned table that ends every listing and item page: the branding
// icon as a link to the program's web site, an empty link where the icon is
// not shown.
std::string PageBuilder::BrandingFooter(Page page, int cell_padding) const {
  return "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"" + std::to_string(cell_padding) +
         "\"><TR><TD ALIGN=\"RIGHT\"><a href=\"" + std::string(kProductWebAddress) + "\" Target=\"_blank\">" +
         BrandingIcon(page) + "</a></TD></TR></TABLE>";
}

std::string PageBuilder::NewIcon(Page page) const {
  return " <img src=\"" + ImagePrefix(page) + FileNamePart(prefs_.Text("Images Product New")) + "\" ALT=\"New\">";
}

std::string PageBuilder::Price(double price) const {
  return PriceText(price, prefs_.Text("International Currency Symbol"),
                   prefs_.Bool("International Symbol After Value"));
}

std::string PageBuilder::ReadTemplate(const std::string& name) const {
  // Names are appended directly, so theme_directory must end with a separator.
  const std::string path = run_.theme_directory() + name;
  const auto text = run_.files().ReadFile(path);
  // The error keeps the read's status code together with the file-not-found number and path.
  if (!text) throw GenerationError(Status(text.status().code(), kFileNotFoundNumber, path), "File not found: " + path);
  // The banner goes first, so every page made from a template carries kPageFormatLine, which
  // GenerateItemPage checks before it rebuilds a page.
  return PageBanner(run_.current_year()) + *text;
}

std::string PageBuilder::NavigationBar(bool page_bar, bool item_bar) const {
  // With the vertical preference each button is followed by a line break, which stacks them.
  const std::string v = prefs_.Bool("Preferences NavVertical") ? "<BR>" : "";
  std::string bar =
      "\r\n<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR><TD ALIGN=\"CENTER\" "
      "VALIGN=\"MIDDLE\">";
  // The item bar only changes where the images are found: ../images/ when not taking orders.
  const Page page = item_bar ? Page::kItem : Page::kCatalog;
  const std::string images = ImagePrefix(page);
  // While taking orders the buttons are image inputs of one form posting to the order script; each
  // input's NAME tells the script which button was pressed.
  if (run_.ordering()) {
    bar += "\r\n<FORM METHOD=\"post\" ACTION=\"" + script_ + "\">" + std::string(kCartFields);
    bar += "\r\n<INPUT TYPE=\"image\" SRC=\"" + images +
           "viewcart.gif\" NAME=\"modify_cart_button\" VALUE=\"View Cart Contents\" ALT=\"View Cart Contents\" "
           "BORDER=\"0\">" +
           v;
    // Only the page bar has the storefront button; the storefront's own bar leaves it out.
    if (page_bar) {
      bar += "\r\n<INPUT TYPE=\"image\" SRC=\"" + images +
             "gostorefront.gif\" NAME=\"return_to_frontpage_button\" VALUE=\"Return To StoreFront\" "
             "ALT=\"Return To StoreFront\" BORDER=\"0\">" +
             v;
    }
    bar += "\r\n<INPUT TYPE=\"image\" SRC=\"" + images +
           "checkout.gif\" NAME=\"order_form_button\" VALUE=\"Check Out Now\" ALT=\"Check Out Now\" "
           "BORDER=\"0\"></form>" +
           v;
  } else {
    // Without ordering, only checkout links anywhere, to the initial order form; the other two are
    // plain pictures.
    bar += "\r\n<IMG SRC=\"" + images + "viewcart.gif\" ALT=\"View Cart Contents\" BORDER=\"0\">" + v;
    if (page_bar) {
      bar += "\r\n<IMG SRC=\"" + images + "gostorefront.gif\" ALT=\"Return To StoreFront\" BORDER=\"0\">" + v;
    }
    bar += "\r\n<A HREF=\"" + PageUrl("initialorderform" + ext_, page) + "\"><IMG SRC=\"" + images +
           "checkout.gif\" ALT=\"Check Out Now\" BORDER=\"0\"></A>" + v;
  }
  return bar + "\r\n</CENTER></TD></TR></TABLE>";
}

// ---------------------------------------------------------------- search form, order forms and templates

void PageBuilder::BuildSearchForm() {
  // Cleared first, so with search off WriteStorefront puts nothing where the placeholder was and
  // WriteOrderForms writes no search results page.
  search_form_.clear();
  if (!run_.order_enabled() || !prefs_.Bool("Preferences Display Search Form")) return;
  const std::string b = prefs_.Bool("Preferences Search Form Orientation Vertical") ? "<BR>" : "";
  // Served by the order script, the form carries the visitor's cart, so that
  // a search keeps it, as every other form does.
  search_form_ = run_.preview() ? "<FORM METHOD=\"post\" ACTION=\"./searchresults" + ext_ + "\">"
                                : "<FORM METHOD=\"post\" ACTION=\"" + script_ + "\">" + std::string(kCartFields);
  search_form_ += "<Font Face=\"Arial, Helvetica\" Size=\"" + description_size_ + "\">" +
                  Trim(prefs_.Text("Preferences Search Form Statement")) + " </FONT>";
  // The hidden input sends the search_request_button name even when the form is submitted without
  // pressing the button.
  search_form_ += b + "<INPUT TYPE=\"HIDDEN\" NAME=\"search_request_button\" value=\"Search\">";
  search_form_ += "<INPUT TYPE=\"text\" NAME=\"keywords\" SIZE=\"10\" MAXLENGTH=\"40\"> ";
  search_form_ += b + "<INPUT TYPE=\"submit\" NAME=\"search_request_button\" VALUE=\"Search\">";
  search_form_ += "</FORM>";
}

std::string PageBuilder::OrderFieldRows(bool initial_form, std::string_view size) const {
  std::string rows;
  for (const Row& field :
       catalog_.Select(kOrderFormFieldsTable, {{"Pre Order Form Field", Value(initial_form)}}, "Order")) {
    // A divider row is only a heading bar; it gets no input box.
    if (field.Bool("group divider")) {
      rows +=
          "<P><TABLE WIDTH=\"100%\" BORDER=\"2\" CELLSPACING=\"0\" CELLPADDING=\"5\"><TR><TD "
          "BGCOLOR=\"#000080\"><FONT FACE=\"Arial,Helvetica\" Color=\"#FFFFFF\"><B>" +
          field.Text("name") + "</B></FONT></TD></TR></TABLE>\r\n";
      continue;
    }
    char order[16];
    // Order 3 with field name "email" gives the input name "03_email"; orders of 100 or more keep
    // all their digits.
    std::snprintf(order, sizeof order, "%02lld", static_cast<long long>(field.Int("order")));
    rows +=
        "<BR><FONT FACE=\"Arial,Helvetica\" SIZE=\"" + std::string(size) + "\">" + field.Text("name") + ":</FONT>\r\n";
    if (field.Bool("required")) {
      rows += "<font face=\"Arial, Helvetica\" Size=\"" + std::string(size) + "\" Color=\"#FF0000\">*</FONT>";
    }
    // A box never wider than the screen: the order forms are filled in on phones too.
    rows += "<BR><INPUT TYPE=\"TEXT\" NAME=\"" + HtmlAttribute(std::string(order) + "_" + field.Text("field name")) +
            "\" SIZE=\"" + field.Text("size") + "\" MAXLENGTH=\"" + field.Text("max length") + "\" " +
            std::string(kFitsTheScreen) + ">\r\n";
  }
  return rows;
}

bool PageBuilder::WriteOrderForms() {
  const std::string& catalog_dir = run_.catalog_directory();
  // Tested before any writing, so it tells whether an earlier run left an order form page.
  const bool earlier_order_form = run_.files().IsRegularFile(catalog_dir + "orderform" + ext_);
  // Preview posts locally; otherwise the secure CGI URL is used when set, else the catalog CGI
  // URL, each with the script name appended directly.
  if (run_.preview()) {
    form_action_ = "<FORM ACTION=\"./orderform" + ext_ + "\" Method=\"POST\">";
  } else if (!Trim(prefs_.Text("Server URL To Secure CGI")).empty()) {
    form_action_ = "<FORM ACTION=\"" + prefs_.Text("Server URL To Secure CGI") + script_ + "\" Method=\"POST\">";
  } else {
    form_action_ = "<FORM ACTION=\"" + prefs_.Text("Server URL To Catalog CGI") + script_ + "\" Method=\"POST\">";
  }

  // A missing template is told (not in autorun); the run goes on only where an
  // order form page of an earlier run exists, but does not count as a success.
  auto missing = [&](const std::string& log_line, const std::string& message) {
    // Autorun always goes on; interactively the run goes on only when the earlier order form page
    // exists, and false ends the whole step.
    run_.LogError(log_line);
    if (run_.autorun()) return true;
    run_.ui().Ask({message, "Missing Template File", MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
    return earlier_order_form;
  };

  const std::string theme = run_.theme_directory();
  if (!run_.files().IsRegularFile(theme + "initialorderform.dat")) {
    if (!missing("Initial order form template dat file missing (" + theme +
                     "initialorderform.dat) please check catalog preferences",
                 "Unable to locate the initial order form template file, please check your catalog preferences.")) {
      return false;
    }
  } else {
    run_.log().WriteLog("Creating initial order form HTML file", LogLevel::kVerbose);
    std::string page = ReadTemplate("initialorderform.dat");
    page = ReplaceAll(page, "<!-- Initial Order Form Action -->", form_action_);
    page = ReplaceAll(page, "<!-- Initial Order Statement -->",
                      DescriptionText(prefs_.Text("Order Initial Form Statement"), "</FONT>"));
    page = ReplaceAll(page, "<!-- Initial Order Fields -->", OrderFieldRows(true, label_size_));
    run_.WritePage(catalog_dir + "initialorderform" + ext_, page);
  }

  if (!run_.files().IsRegularFile(theme + "orderform.dat")) {
    if (!missing("Order form template dat file missing (" + theme + "orderform.dat) please check catalog preferences",
                 "Unable to locate template order form file, please check your catalog preferences.")) {
      return false;
    }
  } else {
    run_.log().WriteLog("Creating final order form HTML file", LogLevel::kVerbose);
    std::string page = ReadTemplate("orderform.dat");
    // The final form's labels use the description size, the initial form's use the label size.
    const std::string fields = OrderFieldRows(false, description_size_);
    std::string action = form_action_;
    // In preview the final form posts to a local thank-you page written here, so a trial
    // submission lands in the catalog directory.
    if (run_.preview()) {
      run_.WritePage(catalog_dir + "ordercomplete" + ext_,
                     "<HTML><HEAD><TITLE>Order Complete</TITLE></HEAD><BODY BGCOLOR=\"#FFFFFF\">\r\n<Font "
                     "Face=\"Arial, Helvetica\">" +
                         TextToHtml(prefs_.Text("Order Form Submit Thank You")) + "</FONT>\r\n</BODY></HTML>");
      action = "<FORM ACTION=\"./ordercomplete" + ext_ + "\" Method=\"POST\">";
    }
    page = ReplaceAll(page, "<!-- Order Form Action -->", action);
    page =
        ReplaceAll(page, "<!-- Order Statement -->", DescriptionText(prefs_.Text("Order Form Statement"), "</FONT>"));
    page = ReplaceAll(page, "<!-- Order Fields -->", fields);
    run_.WritePage(catalog_dir + "orderform" + ext_, page);
  }

  // The order form pages the catalog directory holds now, this run's or an
  // earlier one's where a template was missing.
  for (const std::string& name : {"initialorderform" + ext_, "orderform" + ext_}) {
    // Checked on disk, so a page kept from an earlier run is delivered too.
    if (run_.files().IsRegularFile(catalog_dir + name)) delivered_.pages.push_back(name);
  }

  // Only when BuildSearchForm made a form, which posts to this page in preview.
  if (run_.preview() && !search_form_.empty()) {
    run_.WritePage(catalog_dir + "searchresults" + ext_,
                   "<HTML><HEAD><TITLE>Search Results</TITLE></HEAD><BODY BGCOLOR=\"#FFFFFF\">\r\n"
                   "<Font Face=\"Arial, Helvetica\" Size=\"5\">Search Results</FONT><P>\r\n"
                   "<Font Face=\"Arial, Helvetica\">The search feature requires that you publish your catalog to a "
                   "web server.<P>Once your catalog is published to a web server, the search results will be "
                   "displayed here.</FONT>\r\n</BODY></HTML>");
  }
  return true;
}

void PageBuilder::ReadTemplates() {
  // Any missing template throws from ReadTemplate, and the remaining ones are then not read.
  index_template_ = ReadTemplate("index.dat");
  cat_template_ = ReadTemplate("cat.dat");
  subcat_template_ = ReadTemplate("subcat.dat");
  item_template_ = ReadTemplate("item.dat");
  meta_ = "<META NAME=\"Description\" CONTENT=\"" + HtmlAttribute(prefs_.Text("Preferences META description")) +
          "\">\r\n" + "<META NAME=\"KEYWORDS\" CONTENT=\"" + HtmlAttribute(prefs_.Text("Preferences META keywords")) +
          ",e-commerce, web catalog, shopping cart, online catalog software, Wareloom\">\r\n";
  // The bars are built once here and reused by every page.
  storefront_bar_ = NavigationBar(false, false);
  page_bar_ = NavigationBar(true, false);
  // In preview item pages are opened from items/, so they need the item-relative bar; otherwise
  // they share the page bar.
  item_bar_ = run_.preview() ? NavigationBar(true, true) : page_bar_;
}

// ---------------------------------------------------------------- storefront

std::vector<Row> PageBuilder::EnabledCategories() {
  // Alphabetical by name when the preference is set, otherwise in Counter order.
  return catalog_.Select(kCategoriesTable, {{"Disabled", Value(false)}},
                         prefs_.Bool("Preferences Sort Cats Alphabetically") ? "Category" : "Counter");
}

std::string PageBuilder::CategoryEntry(const Row& category) {
  std::string entry = Font(label_size_) + "<B>\r\n";
  entry += "<A HREF=\"" + PageUrl("cat" + Counter(category) + ext_, Page::kCatalog) + "\">";
  entry += "\r\n" + category.Text("category") + "</a></B></font>";
  if (category.Bool("Label As New")) entry += NewIcon(Page::kCatalog);
  // The description appears only with the storefront preference set and a non-empty description.
  if (prefs_.Bool("Preferences storefront cat description") && !category.Text("description").empty()) {
    entry += "\r\n<BR>" + DescriptionText(category.Text("description"), "</font>");
  }
  return entry;
}

void PageBuilder::AppendStorefrontEntry(const Row& category, std::string_view cell_start) {
  listing_ += std::string(cell_start) + CategoryEntry(category) + "</TD>";
}

bool PageBuilder::BuildStorefrontListing(const std::vector<Row>& categories, const Guard& guard) {
  const std::string format = prefs_.Text("Preferences category display format");
  listing_.clear();
  // Each category's page is generated right after its entry; a cancel stops the listing.
  auto generate = [&](const Row& category) {
    // false when the guard reports failure or the run was cancelled meanwhile; either one stops
    // the listing.
    return guard([&] { GenerateCategoryPage(category); }) && !run_.cancelled();
  };

  // Only "Table" and "List" produce entries; any other format lists no categories and generates no
  // category pages, leaving just the footer.
  if (format == "Table") {
    const int columns = Columns(prefs_.Int("Preferences number of columns"));
    // With descriptions off each cell is centred; 3 columns give a width of 33%.
    const std::string cell_start = "\r\n<TD WIDTH=\"" + std::to_string(RoundedCellWidth(columns)) +
                                   "%\" VALIGN=\"TOP\">" +
                                   (prefs_.Bool("Preferences storefront cat description") ? "" : "<P ALIGN=CENTER>");
    listing_ = "\r\n<TABLE WIDTH=\"100%\" BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"2\">";
    const bool laid_out = AppendTableRows(listing_, categories.size(), columns, [&](size_t index, bool) {
      AppendStorefrontEntry(categories[index], cell_start);
      return generate(categories[index]);
    });
    // Stops with listing_ unfinished; WriteStorefront is what writes it.
    if (!laid_out) return false;
    listing_ += "\r\n</TABLE>";
  } else if (format == "List") {
    for (const Row& category : categories) {
      listing_ += "\r\n" + CategoryEntry(category) + "\r\n<P>";
      if (!generate(category)) return false;
    }
    listing_ += "\r\n<BR CLEAR=\"ALL\">";
  }
  listing_ += "<BR CLEAR=\"ALL\">" + BrandingFooter(Page::kCatalog, 2);
  return true;
}

void PageBuilder::WriteStorefront() {
  std::string page = Framed(
      index_template_, prefs_.Text("Store Name"),
      {"Images Store Front Background", "Images Store Front Header", "Popup Text Storefront Header", Page::kCatalog});
  page = ReplaceAll(page, "<!-- Search Data -->", search_form_);
  const std::string welcome = prefs_.Text("Preferences Welcome Message");
  // Without a welcome message the placeholder comment stays in the page.
  if (!welcome.empty()) {
    page = ReplaceAll(page, "<!-- Welcome Data -->", DescriptionText(welcome, "</FONT>"));
  }
  page = ReplaceAll(page, "<!-- Category Data -->", listing_);
  if (run_.order_enabled()) page = ReplaceAll(page, "<!-- Navigation Data -->", storefront_bar_);
  // Written at the trimmed preference path, while delivered_ records just its file name part.
  run_.WritePage(Trim(prefs_.Text("HTML File")), page);
  delivered_.pages.push_back(storefront_name_);
}

// ---------------------------------------------------------------- category pages

void PageBuilder::GenerateCategoryPage(const Row& category) {
  const std::string name = category.Text("category");
  // Progress counts one step per category, sub category list and item page.
  run_.status = "Generating category: " + name + "...";
  ++run_.progress_count;
  run_.ShowProgress();

  // Sub categories are matched to their category by name, not by counter.
  const auto sub_categories =
      catalog_.Select(kSubCategoriesTable, {{"Category", Value(name)}, {"Disabled", Value(false)}},
                      sort_sub_categories_ ? "Sub Category" : "Counter");
  std::string listing;
  // Without sub categories the category page lists its items directly, and their item pages are
  // generated through BuildItemList.
  if (sub_categories.empty()) {
    listing = BuildItemList(category, nullptr);
  } else {
    const std::string format = prefs_.Text("Preferences Subcategory display format");
    const bool with_description = prefs_.Bool("Preferences catpage subcat description");
    auto link = [&](const Row& sub) {
      return "<A HREF=\"" + PageUrl("subcat" + Counter(sub) + ext_, Page::kCatalog) + "\">";
    };
    // Generates the sub category's page; false when a cancel ends this category.
    auto generate = [&](const Row& sub) {
      GenerateSubCategoryPage(category, sub);
      return !Cancelled();
    };

    if (format == "Table") {
      const int columns = Columns(prefs_.Int("Preferences number of subcat columns"));
      // Truncated, unlike the storefront's rounding: 3 columns give 33, 6 give 16.
      const std::string width = std::to_string(100 / columns);
      auto cell = [&](const Row& sub, bool full_row) {
        // Only full-row cells are aligned to the top; the closing tag's letter case also differs
        // between the two kinds.
        std::string text = "\r\n<TD WIDTH=\"" + width + (full_row ? "%\" VALIGN=\"TOP\">" : "%\">");
        if (!with_description) text += "<P ALIGN=CENTER>";
        text += Font(label_size_) + "<B>\r\n" + link(sub) + "\r\n" + sub.Text("sub category") +
                (full_row ? "</A></B></font>" : "</a></B></font>");
        if (sub.Bool("Label As New")) text += NewIcon(Page::kCatalog);
        if (with_description && !sub.Text("description").empty()) {
          text += "\r\n<BR>" + DescriptionText(sub.Text("description"), "</font>");
        }
        return text + "</TD>";
      };
      listing = "\r\n<TABLE WIDTH=\"100%\" BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"5\">";
      const bool laid_out = AppendTableRows(listing, sub_categories.size(), columns, [&](size_t index, bool full_row) {
        listing += cell(sub_categories[index], full_row);
        return generate(sub_categories[index]);
      });
      // After a cancel the category page is not written.
      if (!laid_out) return;
      listing += "\r\n</TABLE>";
    } else if (format == "List") {
      for (const Row& sub : sub_categories) {
        listing +=
            "\r\n" + Font(label_size_) + "<B>\r\n" + link(sub) + "\r\n" + sub.Text("sub category") + "</a></B></font>";
        if (sub.Bool("Label As New")) listing += NewIcon(Page::kCatalog);
        listing += "<BR>";
        // In the list format a description is shown whenever present, regardless of the table's
        // description preference.
        if (!sub.Text("description").empty()) {
          listing += "\r\n" + DescriptionText(sub.Text("description"), "</FONT>");
        }
        listing += "\r\n<P>";
        if (!generate(sub)) return;
      }
      listing += "<BR CLEAR=\"ALL\">";
    }
    listing += BrandingFooter(Page::kCatalog, 2);
  }

  const std::string store = prefs_.Text("Store Name");
  // The trail starts at the storefront only; the category's own name follows in bold.
  const std::string title = Breadcrumb(Page::kCatalog, nullptr, nullptr) + "<B>" + name + "</B>";
  std::string page = cat_template_;
  // The listing goes in before Framed, so the head, body and header placeholders are then replaced
  // over the whole page.
  page = ReplaceAll(page, "<!-- CategoryPage Data -->", listing);
  page = Framed(std::move(page), store + ": " + name,
                {"Images Category Background", "Images Category Header", "Popup Text Category Header", Page::kCatalog});
  if (!category.Text("welcome").empty()) {
    // The category's welcome text is trimmed before it is converted.
    page = ReplaceAll(page, "<!-- Welcome Data -->", DescriptionText(Trim(category.Text("welcome")), "</font>"));
  }
  if (run_.order_enabled()) page = ReplaceAll(page, "<!-- Navigation Data -->", page_bar_);
  page = ReplaceAll(page, "<!-- CategoryPage Title -->", Font(label_size_) + title + "</FONT>");
  run_.WritePage(run_.catalog_directory() + "cat" + Counter(category) + ext_, page);
  delivered_.pages.push_back("cat" + Counter(category) + ext_);
}

// ---------------------------------------------------------------- sub category pages and item lists

void PageBuilder::GenerateSubCategoryPage(const Row& category, const Row& sub_category) {
  const std::string list = BuildItemList(category, &sub_category);
  // A cancel during the item list leaves this page unwritten.
  if (Cancelled()) return;
  const std::string store = prefs_.Text("Store Name");
  const std::string name = sub_category.Text("sub category");
  // The trail links the storefront and the category, then the sub category name in bold.
  const std::string title = Breadcrumb(Page::kCatalog, &category, nullptr) + "<B>" + name + "</B>";
  std::string page = subcat_template_;
  page = ReplaceAll(page, "<!-- SubCategoryPage Data -->", list);
  page = Framed(std::move(page), store + ": " + name,
                {"Images Sub Category Background", "Images Sub Category Header", "Popup Text SubCategory Header",
                 Page::kCatalog});
  if (!sub_category.Text("welcome").empty()) {
    page = ReplaceAll(page, "<!-- Welcome Data -->", DescriptionText(Trim(sub_category.Text("welcome")), "</FONT>"));
  }
  page = ReplaceAll(page, "<!-- SubCategoryPage Title -->", Font(label_size_) + title + "</FONT>");
  if (run_.order_enabled()) page = ReplaceAll(page, "<!-- Navigation Data -->", page_bar_);
  run_.WritePage(run_.catalog_directory() + "subcat" + Counter(sub_category) + ext_, page);
  delivered_.pages.push_back("subcat" + Counter(sub_category) + ext_);
}

std::string PageBuilder::BuildItemList(const Row& category, const Row* sub_category) {
  // Checked first, so a cancelled run lists nothing and counts no progress.
  if (Cancelled()) return "";
  const std::string category_name = category.Text("category");
  const std::string sub_name = sub_category ? sub_category->Text("sub category") : "";
  // Only a sub category list changes the status; a category list keeps the category's status.
  if (!sub_name.empty()) run_.status = "Generating SubCategory: " + sub_name + "...";
  ++run_.progress_count;
  run_.ShowProgress();

  // Without a sub category name, every enabled item of the category is listed, those filed under a
  // sub category too.
  const std::vector<FieldValue> where =
      sub_name.empty()
          ? std::vector<FieldValue>{{"Category", Value(category_name)}, {"Disabled", Value(false)}}
          : std::vector<FieldValue>{
                {"Category", Value(category_name)}, {"Sub Category", Value(sub_name)}, {"Disabled", Value(false)}};
  const auto items = catalog_.Select(kProductsTable, where, item_order_, true);

  // The options of every listed item, read at once.
  std::vector<std::int64_t> counters;
  // All options are read in one call for the whole list, keyed by item id.
  for (const Row& item : items) counters.push_back(item.rowid());
  const auto options_by_item = ReadItemOptions(catalog_, counters);
  // Static, so the reference taken below for items without options stays valid.
  static const std::vector<ItemOption> kNoOptions;

  run_.images().Prepare(run_, items);
  const bool thumbnails = prefs_.Bool("Preferences display thumbnail");
  std::string list = "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"3\" CELLPADDING=\"0\">";
  for (const Row& item : items) {
    const std::string counter = Counter(item);
    const std::string link = "<A HREF=\"" + PageUrl("items/item" + counter + ext_, Page::kCatalog) + "\">";
    list += "\r\n<TR><TD ROWSPAN=\"2\" VALIGN=\"TOP\">" + Font(label_size_) + "<B>";
    // A thumbnail appears only for an item with a photo while the thumbnail preference is on, and
    // it is remade here when outdated.
    if (HasPhoto(item) && thumbnails) {
      const std::string thumbnail = ThumbnailFileName(item.rowid());
      list += link + "<img src=\"" + ImagePrefix(Page::kCatalog) + thumbnail + "\" ALT=\"" +
              HtmlAttribute(item.Text("Product Name")) + "\" BORDER=\"0\" ALIGN=\"RIGHT\" HSPACE=\"5\"></a>";
      if (PictureOutdated(run_.files(), item, run_.images_directory() + thumbnail))
        run_.images().MakeThumbnail(run_, item);
    }
    // The item name is written as stored, unescaped, as the link text.
    list += link + item.Text("Product Name") + "</A></FONT></B>";
    if (item.Bool("Label As New")) list += NewIcon(Page::kCatalog);
    if (!item.Text("short description").empty()) {
      list += "\r\n<BR>" + Font(description_size_) + TextToHtml(item.Text("short description"));
    }
    list += "</FONT>";
    list += NumberAndWeight(item, prefs_.Bool("Preferences display sku on category pages"),
                            prefs_.Bool("Preferences display weight on category pages"));
    list += "</TD><TD VALIGN=\"TOP\" ALIGN=\"RIGHT\">" + Font(label_size_) + "<B>";
    // Only a positive price is shown in the list; the item page shows any nonzero one.
    if (item.Double("price") > 0) list += Price(item.Double("price"));
    list += "</B></FONT></TD></TR><TR>";

    const auto found = options_by_item.find(item.rowid());
    const std::vector<ItemOption>& options = found == options_by_item.end() ? kNoOptions : found->second;

    list += "<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\">";
    if (run_.order_enabled()) {
      // The options are chosen on the item's own page, so the button of an
      // item that has some leads there.
      if (!options.empty()) {
        list += "\r\n" + link + "\r\n<IMG SRC=\"" + ImagePrefix(Page::kCatalog) + "addcart.gif\" " +
                std::string(kAddToCartAlt) + " BORDER=\"0\"></a>";
      } else if (run_.preview()) {
        list += "\r\n" + link + "<IMG SRC=\"images/addcart.gif\" " + std::string(kAddToCartAlt) + " BORDER=\"0\"></a>";
      } else {
        list += BuildAddToCartForm(false, item, category_name, sub_name);
      }
    }
    list += "</TD></TR><TR><TD COLSPAN=\"2\"><HR SIZE=\"1\" NOSHADE></TD></TR>";
    // Listed here, the item is for sale, from this list and from its page.
    delivered_.items.insert(item.rowid());
    GenerateItemPage(category, sub_category, item, options);
  }
  list += "\r\n</TABLE>";
  // The list's footer has no cell padding, unlike the other pages' footers.
  list += "<BR CLEAR=\"ALL\">" + BrandingFooter(Page::kCatalog, 0);
  return list;
}

// ---------------------------------------------------------------- item pages

std::string PageBuilder::BuildAddToCartForm(bool item_page, const Row& item, const std::string& category,
                                            const std::string& sub_category) const {
  std::string form = "<FORM METHOD=\"post\" ACTION=\"" + CatalogScriptUrl() + "\">\r\n" + std::string(kCartFields);
  // The names are written as they are; the browser decodes the entities, so
  // the order script receives the raw text.
  const std::string field =
      "item-" + Counter(item) + "|" + item.Text("Product Name") + "|" + item.Text("Catalog Number") + "|" + category +
      (sub_category.empty() ? "" : "," + sub_category) + "|" + item.Text("weight") + "|" + item.Text("price");
  form += "\r\n<INPUT TYPE=\"hidden\" NAME=\"" + HtmlAttribute(field) + "\" VALUE=\"1\" SIZE =\"3\" MAXLENGTH =\"4\">";
  // In the list the form closes here; on the item page it stays open and GenerateItemPage's
  // closing "</form>" ends it.
  form += "\r\n<INPUT TYPE=\"image\" SRC=\"" + image_base_url_ +
          (item_page ? "images/addcartlg.gif" : "images/addcart.gif") + "\" NAME=\"add_to_cart_button\" " +
          std::string(kAddToCartAlt) + " BORDER=\"0\">" + (item_page ? "" : "</form>");
  return form;
}

void PageBuilder::GenerateItemPage(const Row& category, const Row* sub_category, const Row& item,
                                   const std::vector<ItemOption>& options) {
  // A cancelled run leaves the page and its picture untouched.
  if (Cancelled()) return;
  const std::string counter = Counter(item);
  const std::string name = item.Text("Product Name");
  run_.ShowProgress();
  run_.status = "Generating Item: " + name + "...";
  ++run_.progress_count;
  // Lets the interface handle pending events between item pages.
  run_.ui().Yield();

  // The item image is kept up to date whether or not the page is written.
  const bool has_photo = HasPhoto(item);
  const std::string item_image = ItemImageFileName(item.rowid());
  if (has_photo && PictureOutdated(run_.files(), item, run_.images_directory() + item_image)) {
    // The flag is cleared only when the picture was made, so a failure retries on the next run.
    if (run_.images().MakeItemImage(run_, item)) {
      catalog_.Update(kProductsTable, item.rowid(), {{"Image Changed", Value(false)}});
    }
  }
  // The page is written only when it is forced, missing, changed or of an
  // earlier format; otherwise its text would only be thrown away, so it is not
  // built at all.
  const std::string page_name = "items/item" + counter + ext_;
  const std::string path = run_.catalog_directory() + page_name;
  // A missing or unreadable file reads as empty text, which lacks the format line, so the page
  // gets rebuilt.
  if (!prefs_.Bool("Preferences force item page update") && !item.Bool("changed") &&
      InCurrentPageFormat(run_.files().ReadFile(path).value_or(""))) {
    // A kept page is still delivered and counted as unchanged.
    delivered_.pages.push_back(page_name);
    run_.CountUnchangedPage();
    return;
  }

  const std::string store = prefs_.Text("Store Name");
  const std::string sub_name = sub_category ? sub_category->Text("sub category") : "";
  // A sub category with an empty name is left out of the trail.
  const std::string title = Breadcrumb(Page::kItem, &category, sub_name.empty() ? nullptr : sub_category);

  std::string block = "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"3\"><TR><TD>";
  block += "<font face=\"arial, helvetica\" SIZE=\"4\"><B>" + name + "</B></A>";
  if (item.Bool("Label As New")) block += NewIcon(Page::kItem);
  block += NumberAndWeight(item, prefs_.Bool("Preferences display sku"), prefs_.Bool("Preferences display weight"));
  block += "</FONT></TD><TD ALIGN=\"RIGHT\"><font face=\"arial, helvetica\" SIZE=\"4\"><B>";
  // Any nonzero price shows here, negative ones included.
  if (item.Double("price") != 0) block += Price(item.Double("price"));
  block += "</B></FONT></TD></TR><TR><TD COLSPAN=\"2\"><HR>";

  if (has_photo) {
    const std::string image =
        "<img src=\"" + ImagePrefix(Page::kItem) + item_image + "\" ALT=\"" + HtmlAttribute(name) + "\"";
    const std::string placement = item.Text("Image Placement");
    const std::string lower = ToLowerAscii(placement);
    // Placement is matched in any letter case; any value other than top, left or right shows no
    // picture, though the picture file is still kept current.
    if (lower == "top") {
      block += image + "  VSPACE=\"5\" HSPACE=\"5\" BORDER=\"0\"><BR>";
    } else if (lower == "left" || lower == "right") {
      // The placement is written as stored, in its own letter case.
      block += image + "  ALIGN=\"" + HtmlAttribute(placement) + "\" VSPACE=\"5\" HSPACE=\"5\" BORDER=\"0\">";
    }
  }
  if (!item.Text("description").empty()) {
    block += "\r\n" + DescriptionText(item.Text("description"), "</FONT>");
  }
  // Without ordering the form only holds the option lists and posts nowhere.
  block += run_.ordering() ? "<FORM METHOD=\"post\" ACTION=\"" + CatalogScriptUrl() + "\">" : "<FORM>";
  block += "\r\n<Font Face=\"Arial,Helvetica\" SIZE=\"" + label_size_ + "\">";
  const std::string symbol = prefs_.Text("International Currency Symbol");
  const bool symbol_after = prefs_.Bool("International Symbol After Value");
  int number = 0;
  for (const ItemOption& option : options) {
    ++number;
    block += "\r\n" + option.name + ":<BR>";
    // Options are numbered from 1 in list order: the second option of item 7 is named
    // "option|2|7".
    block += "\r\n<SELECT NAME=\"option|" + std::to_string(number) + "|" + counter + "\">";
    for (const OptionChoice& choice : option.choices) {
      // No markup can stand inside an entry, so its text is escaped like its value.
      block += "\r\n<OPTION VALUE=\"" + HtmlAttribute(choice.value + "|" + FormatAmount(choice.difference)) + "\">" +
               HtmlAttribute(choice.value) +
               (choice.difference != 0 ? " " + PriceDifferenceText(choice.difference, symbol, symbol_after) : "") +
               "</OPTION>";
    }
    block += "\r\n</SELECT><P>";
  }
  block += "\r\n</Font>";
  if (run_.order_enabled()) {
    // Preview shows the large button as a picture only; publishing puts the real add-to-cart form
    // there.
    block += run_.preview()
                 ? "\r\n<IMG SRC=\"../images/addcartlg.gif\" " + std::string(kAddToCartAlt) + " BORDER=\"0\"></TD></TR>"
                 : BuildAddToCartForm(true, item, category.Text("category"), sub_name) + "</TD></TR>";
  }
  block += "</TABLE></form>";
  block += "<BR CLEAR=\"ALL\">" + BrandingFooter(Page::kItem, 2);

  std::string page = item_template_;
  page = ReplaceAll(page, "<!-- ItemPage Data -->", block);
  page = Framed(std::move(page), store + ": " + name,
                {"Images Product Background", "Images Product Header", "Popup Text Product Header", Page::kItem});
  page = ReplaceAll(page, "<!-- ItemPage Title -->", Font(label_size_) + title + "</FONT>");
  if (run_.order_enabled()) page = ReplaceAll(page, "<!-- Navigation Data -->", item_bar_);
  run_.WritePage(path, page);
  delivered_.pages.push_back(page_name);
  // Preview keeps the Changed flag, so the next published run still rebuilds this page.
  if (!run_.preview()) catalog_.Update(kProductsTable, item.rowid(), {{"Changed", Value(false)}});
}

}  // namespace wareloom
