/*
 * Runs the HTML generator end to end on a temporary catalog and theme, then compares the written
 * pages, the price file, the log and the UI messages with expected texts. The theme's templates
 * wrap each marker in a letter and brackets, so a page reads as the list of what replaced each
 * marker, and the helper methods rebuild shared pieces such as the head, body, branding and
 * ordering bar from the preferences that SetUp stores. RecordingImages stands in for the image
 * work: it writes small files and counts its calls. The platform, clock and UI are test doubles,
 * so a test can make writes fail, fix the time, queue answers or cancel after some polls.
 * PriceFileTest builds on the same fixture to check the price file the order script charges from
 * against what the item pages post.
 */
#include "core/generator/generation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "core/app/application.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/commands/generate_command.h"
#include "core/generator/page_parts.h"
#include "core/generator/text_to_html.h"
#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "tests/support/disk.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/mock_clock.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;
using testing::MockClock;
using testing::ProgramFixture;
using testing::ScriptedUi;

// A std::string copy lets expected texts be joined with + around the address.
const std::string kAddress(kProductWebAddress);

// Records what the run asked of the image work.
class RecordingImages : public GeneratorImages {
 public:
  // Records the item's rowid, then writes "sm-item<rowid>.jpg" into the run's images directory.
  // The return value is whether that write succeeded, and the list pages refer to the same file
  // name.
  bool MakeThumbnail(GenerationRun& run, const Row& item) override {
    thumbnails.push_back(item.rowid());
    return Disk()
        .WriteFileAtomically(run.images_directory() + "sm-item" + std::to_string(item.rowid()) + ".jpg", "jpg")
        .ok();
  }
  // Does the same for the full-size image "item<rowid>.jpg", which item pages show.
  bool MakeItemImage(GenerationRun& run, const Row& item) override {
    item_images.push_back(item.rowid());
    return Disk()
        .WriteFileAtomically(run.images_directory() + "item" + std::to_string(item.rowid()) + ".jpg", "jpg")
        .ok();
  }
  // These counters let tests check how many times each step ran, for example that a preview or a
  // cancelled run made no cleanup.
  void RefreshBrandingIcon(GenerationRun&) override { ++branding; }
  void RefreshThemeGraphics(GenerationRun&) override { ++graphics; }
  void CleanUpOldFiles(GenerationRun&) override { ++cleanups; }

  // Rowids in call order, so a test can tell which items had images made and in what sequence.
  std::vector<std::int64_t> thumbnails, item_images;
  int branding = 0, graphics = 0, cleanups = 0;
};

// Templates that show every marker in a fixed frame, so a page reads as the
// list of what replaced each marker.
void WriteMarkerTheme(const std::string& theme) {
  // Each marker sits inside "letter[...]". A marker the generator does not replace stays visible,
  // as in "W[<!-- Welcome Data -->]" when there is no welcome message, and an empty replacement
  // shows as "S[]".
  Disk().WriteFileAtomically(theme + "index.dat",
                             "H[<!-- Head Data -->]B[<!-- Body Data -->]G[<!-- GHeader Data -->]S[<!-- Search Data -->]"
                             "W[<!-- Welcome Data -->]C[<!-- Category Data -->]N[<!-- Navigation Data -->]");
  Disk().WriteFileAtomically(
      theme + "cat.dat",
      "H[<!-- Head Data -->]B[<!-- Body Data -->]G[<!-- GHeader Data -->]W[<!-- Welcome Data -->]"
      "T[<!-- CategoryPage Title -->]C[<!-- CategoryPage Data -->]N[<!-- Navigation Data -->]");
  Disk().WriteFileAtomically(
      theme + "subcat.dat",
      "H[<!-- Head Data -->]B[<!-- Body Data -->]G[<!-- GHeader Data -->]W[<!-- Welcome Data -->]"
      "T[<!-- SubCategoryPage Title -->]C[<!-- SubCategoryPage Data -->]N[<!-- Navigation Data -->]");
  Disk().WriteFileAtomically(
      theme + "item.dat",
      "H[<!-- Head Data -->]B[<!-- Body Data -->]G[<!-- GHeader Data -->]T[<!-- ItemPage Title -->]"
      "C[<!-- ItemPage Data -->]N[<!-- Navigation Data -->]");
  // The two order form templates carry only the action, statement and fields markers, which is all
  // that OrderForms compares.
  Disk().WriteFileAtomically(theme + "initialorderform.dat",
                             "A[<!-- Initial Order Form Action -->]S[<!-- Initial Order Statement -->]"
                             "F[<!-- Initial Order Fields -->]");
  Disk().WriteFileAtomically(theme + "orderform.dat",
                             "A[<!-- Order Form Action -->]S[<!-- Order Statement -->]F[<!-- Order Fields -->]");
}

class GenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theme_ = program_.MakeTheme("test");
    WriteMarkerTheme(theme_);
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    site_ = program_.work("site/");
    Prefs({{"Preferences Set", Value(true)},
           {"HTML File", Value(site_ + "index.htm")},
           {"Store Name", Value("Kite & Co")},
           {"Preferences META description", Value("Kites")},
           {"Preferences META keywords", Value("kite")},
           {"Text Label Size", Value("3")},
           {"Text Description Size", Value("2")},
           {"Server Script Name", Value("wareloom.cgi")},
           {"Server URL To HTML", Value("http://h.example/")},
           {"Server URL To Catalog CGI", Value("http://h.example/cgi-bin/")},
           {"Publish Path To Catalog HTML", Value("\\www\\shop\\")},
           {"Server Path To HTML", Value("\\www\\")}});
  }

  void Prefs(const std::vector<FieldValue>& values) { catalog_->preferences().Set(values); }

  // Adds the name to any extra fields and returns the new rowid. Pages are named from that
  // counter, so the first category inserted is written as cat1.htm.
  std::int64_t Category(const char* name, std::vector<FieldValue> more = {}) {
    more.push_back({"Category", Value(name)});
    return catalog_->Insert("Categories", more);
  }
  std::int64_t SubCategory(const char* category, const char* name, std::vector<FieldValue> more = {}) {
    more.push_back({"Category", Value(category)});
    more.push_back({"Sub Category", Value(name)});
    return catalog_->Insert("Sub Categories", more);
  }
  std::int64_t Item(const char* category, const char* sub, const char* name, std::vector<FieldValue> more = {}) {
    more.push_back({"Category", Value(category)});
    more.push_back({"Sub Category", Value(sub)});
    more.push_back({"Product Name", Value(name)});
    return catalog_->Insert("Products", more);
  }

  // A new GenerationRun is built for each call, so every run starts from the catalog and files as
  // the previous run left them. The last argument is the same number that Framed passes to
  // PageBanner, so the expected banner matches the written one.
  GenerationResult Run(GenerationMode mode = GenerationMode::kGenerate, bool autorun = false) {
    GenerationRun run(GenerationContext{*catalog_, GenerationOptionsOf(settings_), log_, ui_, images_,
                                        platform_.platform(), mode, autorun, theme_, program_.script_directory(),
                                        2026});
    return run.Run();
  }

  // A missing page yields a visible placeholder instead of an empty optional, so a failed
  // comparison names the absent page.
  std::string Page(const std::string& name) { return Disk().ReadFile(site_ + name).value_or("<missing " + name + ">"); }
  // A page as the marker templates frame it: the banner, the frame, one CR LF.
  std::string Framed(const std::string& frame) { return PageBanner(2026) + frame + "\r\n"; }
  // The log file is chosen by the day from clock_, which is fixed, so this reads the file the runs
  // wrote to.
  std::string LogText() { return Disk().ReadFile(log_.today_file()).value_or(""); }

  // The keywords preference "kite" comes first, followed by the fixed keyword list; the title is
  // the store name, with ": <page name>" on inner pages.
  std::string Head(const std::string& title) {
    return "<META NAME=\"Description\" CONTENT=\"Kites\">\r\n<META NAME=\"KEYWORDS\" CONTENT=\"kite,e-commerce, web "
           "catalog, shopping cart, online catalog software, Wareloom\">\r\n<TITLE>" +
           title + "</TITLE>";
  }
  std::string Body(const std::string& background) {
    return "<BODY BACKGROUND=\"" + background +
           "\" BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" ALINK=\"#FF0000\" VLINK=\"#800080\">";
  }
  // The prefix is the images path as the page sees it: "images/" for top-level pages, "../images/"
  // for pages under items/, and an absolute URL in ordering mode.
  std::string Icon(const std::string& prefix) {
    return "<img src=\"" + prefix +
           "wareloom.gif\" ALT=\" Created by Quorvin Wareloom \" ALIGN=\"RIGHT\" BORDER=\"0\">";
  }
  // Branding and ListBranding differ only in CELLPADDING, 2 here and 0 after item lists; one test
  // uses that difference to tell which block a page holds.
  std::string Branding(const std::string& prefix) {
    return "<BR CLEAR=\"ALL\"><TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"2\"><TR><TD "
           "ALIGN=\"RIGHT\"><a href=\"" +
           kAddress + "\" Target=\"_blank\">" + Icon(prefix) + "</a></TD></TR></TABLE>";
  }
  std::string ListBranding(const std::string& prefix) {
    return "<BR CLEAR=\"ALL\"><TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR><TD "
           "ALIGN=\"RIGHT\"><a href=\"" +
           kAddress + "\" Target=\"_blank\">" + Icon(prefix) + "</a></TD></TR></TABLE>";
  }
  // An item list table with no rows, followed by the list's branding block.
  std::string EmptyList(const std::string& prefix) {
    return "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"3\" CELLPADDING=\"0\">\r\n</TABLE>" + ListBranding(prefix);
  }
  // page_bar adds the Return To StoreFront button, which the sub category and item pages show and
  // the storefront does not. The %%cart_id%% and %%page%% placeholders are written into the page
  // as they stand.
  std::string OrderingBar(bool page_bar) {
    const std::string base = "http://h.example/shop/images/";
    return "\r\n<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR><TD ALIGN=\"CENTER\" "
           "VALIGN=\"MIDDLE\">\r\n<FORM METHOD=\"post\" ACTION=\"wareloom.cgi\">\r\n<INPUT TYPE=\"hidden\" "
           "NAME=\"cart_id\" VALUE=\"%%cart_id%%\">\r\n<INPUT TYPE=\"hidden\" NAME=\"page\" VALUE=\"%%page%%\">\r\n"
           "<INPUT TYPE=\"image\" SRC=\"" +
           base +
           "viewcart.gif\" NAME=\"modify_cart_button\" VALUE=\"View Cart Contents\" ALT=\"View Cart Contents\" "
           "BORDER=\"0\">" +
           (page_bar ? "\r\n<INPUT TYPE=\"image\" SRC=\"" + base +
                           "gostorefront.gif\" NAME=\"return_to_frontpage_button\" VALUE=\"Return To StoreFront\" "
                           "ALT=\"Return To StoreFront\" BORDER=\"0\">"
                     : "") +
           "\r\n<INPUT TYPE=\"image\" SRC=\"" + base +
           "checkout.gif\" NAME=\"order_form_button\" VALUE=\"Check Out Now\" ALT=\"Check Out Now\" "
           "BORDER=\"0\"></form>\r\n"
           "</CENTER></TD></TR></TABLE>";
  }

  testing::TestPlatform platform_;
  ProgramFixture program_;
  std::string theme_;
  std::string site_;
  std::unique_ptr<Catalog> catalog_;
  Settings settings_;
  // The clock is fixed so that the log's file name and entries do not depend on when the test
  // runs.
  MockClock clock_{LocalDateTime{2026, 12, 12, 9, 0, 0, 0}};
  ScriptedUi ui_;
  // log_ is built from program_, settings_, clock_ and ui_, which are declared above it; members
  // are constructed in declaration order, so those must stay before log_.
  ActivityLog log_{Disk(), program_.program_directory() + "catlogs/", settings_.logging_level, clock_, ui_};
  RecordingImages images_;
};

// Counters follow insertion order (Kites 1, Balloons 2, Yoyos 3, Drums 4, Marbles 5, Hidden 6),
// but cells are listed by name. With 3 columns, the first row holds Balloons, Drums and Kites
// inside <TR> and </TR>, and the two remaining cells follow without a row tag. The width is 100/3,
// or 33%. Hidden is disabled, so cat6.htm is not written.
TEST_F(GenerationTest, StorefrontTableWithAPartialRow) {
  Prefs({{"Preferences category display format", Value("Table")},
         {"Preferences number of columns", Value(3)},
         {"Preferences storefront cat description", Value(false)}});
  for (const char* name : {"Kites", "Balloons", "Yoyos", "Drums", "Marbles"}) {
    // Only Kites is labelled new, and the descriptions must not appear because the storefront
    // description preference is off.
    Category(name, {{"Label As New", Value(std::string(name) == "Kites")}, {"Description", Value("not shown")}});
  }
  Category("Hidden", {{"Disabled", Value(true)}});
  ASSERT_TRUE(Run().ok());

  auto cell = [](int counter, const std::string& name, bool is_new) {
    return "\r\n<TD WIDTH=\"33%\" VALIGN=\"TOP\"><P ALIGN=CENTER><font face=\"arial, helvetica\" SIZE=\"3\"><B>\r\n<A "
           "HREF=\"cat" +
           std::to_string(counter) + ".htm\">\r\n" + name + "</a></B></font>" +
           (is_new ? " <img src=\"images/new.gif\" ALT=\"New\">" : "") + "</TD>";
  };
  const std::string listing = "\r\n<TABLE WIDTH=\"100%\" BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"2\">\r\n<TR>" +
                              cell(2, "Balloons", false) + cell(4, "Drums", false) + cell(1, "Kites", true) +
                              "\r\n</TR>" + cell(5, "Marbles", false) + cell(3, "Yoyos", false) + "\r\n</TABLE>" +
                              Branding("images/");
  EXPECT_EQ(Page("index.htm"), Framed("H[" + Head("Kite & Co") + "]B[" + Body("images/index_back.gif") +
                                      "]G[<IMG SRC=\"images/index_ghead.gif\" Alt=\"\">]S[]W[<!-- Welcome Data "
                                      "-->]C[" +
                                      listing + "]N[<!-- Navigation Data -->]"));
  // Without ordering enabled no admin directory is made, in contrast with the ordering-mode test
  // below.
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "cat6.htm"));
  EXPECT_FALSE(Disk().IsDirectory(site_ + "admin"));
  EXPECT_EQ(images_.branding, 1);
  EXPECT_EQ(images_.cleanups, 1);
  // The terse lines of every run.
  EXPECT_NE(LogText().find(" - Begining HTML generation for catalog \" Kite & Co \"\r\n"), std::string::npos);
  // Every run logs these step lines, whatever the catalog holds.
  for (const char* line :
       {"Checking branding icon...", "Checking template graphic files...", "Checking order form page..."}) {
    EXPECT_NE(LogText().find(line), std::string::npos) << line;
  }
}

// In ordering mode, links go through the script as "wareloom.cgi?cart_id=&page=...", images use
// the absolute base, and the navigation marker gets the ordering bar without the storefront
// button. The search statement "  Find it: " loses its leading spaces but keeps its trailing one.
// The vertical orientation puts a <BR> between the statement, the text box and the button.
TEST_F(GenerationTest, StorefrontListInOrderingModeWithSearchAndWelcome) {
  Prefs({{"Order Enabled", Value(true)},
         {"Preferences category display format", Value("List")},
         {"Preferences storefront cat description", Value(true)},
         {"Preferences Display Search Form", Value(true)},
         {"Preferences Search Form Orientation Vertical", Value(true)},
         {"Preferences Search Form Statement", Value("  Find it: ")},
         {"Preferences Welcome Message", Value("Hello!")}});
  // Only Kites has a description, so only its entry gets the smaller description line; Balls,
  // sorted first, gets the new icon.
  Category("Kites", {{"Description", Value("Things that fly")}, {"Label As New", Value(false)}});
  Category("Balls", {{"Label As New", Value(true)}});
  ASSERT_TRUE(Run().ok());

  // This is the server URL plus the "shop/" part of the publish path, as worked out in SetUp.
  const std::string base = "http://h.example/shop/images/";
  const std::string listing =
      "\r\n<font face=\"arial, helvetica\" SIZE=\"3\"><B>\r\n<A HREF=\"wareloom.cgi?cart_id=&page=cat2.htm\">\r\n"
      "Balls</a></B></font> <img src=\"" +
      base +
      "new.gif\" ALT=\"New\">\r\n<P>\r\n<font face=\"arial, helvetica\" SIZE=\"3\"><B>\r\n<A "
      "HREF=\"wareloom.cgi?cart_id=&page=cat1.htm\">\r\nKites</a></B></font>\r\n<BR><font face=\"arial, "
      "helvetica\" SIZE=\"2\">\r\nThings that fly</font>\r\n<P>\r\n<BR CLEAR=\"ALL\">" +
      Branding(base);
  const std::string search =
      "<FORM METHOD=\"post\" ACTION=\"wareloom.cgi\">\r\n<INPUT TYPE=\"hidden\" NAME=\"cart_id\" "
      "VALUE=\"%%cart_id%%\">\r\n<INPUT TYPE=\"hidden\" NAME=\"page\" VALUE=\"%%page%%\">"
      "<Font Face=\"Arial, Helvetica\" Size=\"2\">Find it: </FONT><BR>"
      "<INPUT TYPE=\"HIDDEN\" NAME=\"search_request_button\" value=\"Search\"><INPUT TYPE=\"text\" NAME=\"keywords\" "
      "SIZE=\"10\" MAXLENGTH=\"40\"> <BR><INPUT TYPE=\"submit\" NAME=\"search_request_button\" VALUE=\"Search\">"
      "</FORM>";
  EXPECT_EQ(Page("index.htm"), Framed("H[" + Head("Kite & Co") + "]B[" + Body(base + "index_back.gif") +
                                      "]G[<IMG SRC=\"" + base + "index_ghead.gif\" Alt=\"\">]S[" + search +
                                      "]W[<font face=\"arial, helvetica\" SIZE=\"2\">\r\n"
                                      "Hello!</FONT>]C[" +
                                      listing + "]N[" + OrderingBar(false) + "]"));
  // Ordering mode creates these three directories beside the storefront page.
  for (const char* directory : {"admin", "carts", "cgi-bin"}) EXPECT_TRUE(Disk().IsDirectory(site_ + directory));
}

// The storefront's width for 8 columns is 100/8 = 12.5, written as 12%, and for 6 it is 100/6 ≈
// 16.7, written as 17%. The category page's 6 sub category columns give 16%, so the two pages turn
// the same quotient into different widths. Zero columns gives 100%.
TEST_F(GenerationTest, CellWidths) {
  Category("Kites");
  const struct {
    Field field;
    int columns;
    const char* width;
  } cases[] = {
      {"Preferences number of columns", 8, "12%"},        {"Preferences number of columns", 6, "17%"},
      {"Preferences number of columns", 3, "33%"},        {"Preferences number of columns", 0, "100%"},
      {"Preferences number of subcat columns", 6, "16%"}, {"Preferences number of subcat columns", 0, "100%"},
  };
  // The sub category makes cat1.htm show the table whose cell width is under test.
  SubCategory("Kites", "Deltas");
  Prefs({{"Preferences Subcategory display format", Value("Table")}});
  for (const auto& c : cases) {
    Prefs({{c.field, Value(c.columns)}});
    ASSERT_TRUE(Run().ok());
    // Sub category column cases are read from the category page and the others from the
    // storefront.
    const std::string page = std::string(c.field.name()).find("subcat") != std::string::npos ? "cat1.htm" : "index.htm";
    EXPECT_NE(Page(page).find("<TD WIDTH=\"" + std::string(c.width) + "\""), std::string::npos)
        << c.field << " " << c.columns;
  }
}

// Seven sub categories in 3 columns make two full rows, and the seventh cell follows alone without
// a row tag. Cells in full rows carry VALIGN and close with "</A>", while the leftover cell does
// neither. Sorting is off, so S1 to S7 keep insertion order. The category's welcome "  Up high  "
// is trimmed. The branding block follows the table without the <BR CLEAR> that other pages put in
// front of it.
TEST_F(GenerationTest, CategoryPageTableWithSevenSubCategories) {
  Prefs({{"Preferences Subcategory display format", Value("Table")},
         {"Preferences number of subcat columns", Value(3)},
         {"Preferences catpage subcat description", Value(true)},
         {"Preferences Sort Sub Cats Alphabetically", Value(false)}});
  Category("Kites", {{"Welcome", Value("  Up high  ")}});
  for (const char* name : {"S1", "S2", "S3", "S4", "S5", "S6", "S7"}) {
    // Only S7 gets a description, so only the last cell carries the extra description line.
    SubCategory("Kites", name, {{"Label As New", Value(false)}, {"Description", Value(name[1] == '7' ? "last" : "")}});
  }
  ASSERT_TRUE(Run().ok());

  auto cell = [](int n, bool full_row) {
    const std::string name = "S" + std::to_string(n);
    return "\r\n<TD WIDTH=\"33%\"" + std::string(full_row ? " VALIGN=\"TOP\">" : ">") +
           "<font face=\"arial, helvetica\" SIZE=\"3\"><B>\r\n<A HREF=\"subcat" + std::to_string(n) + ".htm\">\r\n" +
           name + (full_row ? "</A></B></font>" : "</a></B></font>") +
           (n == 7 ? "\r\n<BR><font face=\"arial, helvetica\" SIZE=\"2\">\r\nlast</font>" : "") + "</TD>";
  };
  std::string listing = "\r\n<TABLE WIDTH=\"100%\" BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"5\">";
  listing += "\r\n<TR>" + cell(1, true) + cell(2, true) + cell(3, true) + "\r\n</TR>";
  listing += "\r\n<TR>" + cell(4, true) + cell(5, true) + cell(6, true) + "\r\n</TR>";
  listing += cell(7, false) + "\r\n</TABLE>";
  listing +=
      "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"2\"><TR><TD ALIGN=\"RIGHT\"><a href=\"" +
      kAddress + "\" Target=\"_blank\">" + Icon("images/") + "</a></TD></TR></TABLE>";
  EXPECT_EQ(Page("cat1.htm"),
            Framed("H[" + Head("Kite & Co: Kites") + "]B[" + Body("images/cat_back.gif") +
                   "]G[<IMG SRC=\"images/cat_ghead.gif\" Alt=\"\">]W[<font face=\"arial, helvetica\" SIZE=\"2\">\r\n"
                   "Up high</font>]T[<font face=\"arial, helvetica\" SIZE=\"3\"><a href=\"index.htm\">Kite & Co</a>: "
                   "<B>Kites</B></FONT>]C[" +
                   listing + "]N[<!-- Navigation Data -->]"));
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "subcat7.htm"));
}

// With the List format, Deltas appears with its new icon and its description. Books has only a
// disabled sub category, so cat2.htm lists Atlas itself, even though Atlas names that sub
// category, and no page is written for the disabled sub category.
TEST_F(GenerationTest, CategoryPageListAndItemsOfACategoryWithoutEnabledSubCategories) {
  Prefs({{"Preferences Subcategory display format", Value("List")},
         {"Preferences catpage subcat description", Value(false)}});
  Category("Kites");
  SubCategory("Kites", "Deltas", {{"Description", Value("Three corners")}, {"Label As New", Value(true)}});
  Category("Books");
  SubCategory("Books", "Old", {{"Disabled", Value(true)}});
  Item("Books", "Old", "Atlas");
  ASSERT_TRUE(Run().ok());

  EXPECT_NE(Page("cat1.htm")
                .find("C[\r\n<font face=\"arial, helvetica\" SIZE=\"3\"><B>\r\n<A HREF=\"subcat1.htm\">\r\n"
                      "Deltas</a></B></font> <img src=\"images/new.gif\" ALT=\"New\"><BR>\r\n<font face=\"arial, "
                      "helvetica\" SIZE=\"2\">\r\nThree corners</FONT>\r\n<P><BR CLEAR=\"ALL\"><TABLE"),
            std::string::npos);
  // The category lists its items itself, with the item list's own branding block only.
  const std::string books = Page("cat2.htm");
  // Items are linked under items/ by their counter.
  EXPECT_NE(books.find("<A HREF=\"items/item1.htm\">Atlas</A></FONT></B>"), std::string::npos);
  // The page branding block, with CELLPADDING 2, is absent, leaving only the item list's own
  // block.
  EXPECT_EQ(books.find("CELLPADDING=\"2\"><TR><TD ALIGN=\"RIGHT\">"), std::string::npos);
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "subcat2.htm"));
  // Books has no Welcome text, so its marker is left in place.
  EXPECT_NE(books.find("W[<!-- Welcome Data -->]"), std::string::npos);
}

// Items on the list are sorted by name, so Blue Box comes before Red Box. An item with options
// gets an add-to-cart link to its own page, while an item without options gets a form whose hidden
// field reads "item-<counter>|name|catalog number|category,sub category|weight|price". Red Box
// also shows its thumbnail, the new icon, its short description, Cat No and Weight. Blue Box's
// blank catalog number adds no Cat No line, and its price cell is empty.
TEST_F(GenerationTest, SubCategoryPageWithItsItemListInOrderingMode) {
  Prefs({{"Order Enabled", Value(true)},
         {"Preferences display thumbnail", Value(true)},
         {"Preferences Display SKU On Category Pages", Value(true)},
         {"Preferences Display Weight On Category Pages", Value(true)}});
  Category("Kites");
  SubCategory("Kites", "Box Kites", {{"Welcome", Value("Boxes")}});
  const auto red = Item("Kites", "Box Kites", "Red Box",
                        {{"Price", Value(19.95)},
                         {"Catalog Number", Value("K-1")},
                         {"Weight", Value(1.5)},
                         {"Short Description", Value("A red one")},
                         {"Label As New", Value(true)},
                         {"Photo", Value(sql::Blob{1, 2, 3})},
                         {"Image Changed", Value(true)}});
  const auto blue = Item("Kites", "Box Kites", "Blue Box", {{"Price", Value(-5)}, {"Catalog Number", Value("  ")}});
  // This one option row is what sends Blue Box's button to its item page instead of a form.
  catalog_->Insert("Options - Product", {{"Product ID", Value(blue)},
                                         {"Option", Value("Size")},
                                         {"Option Value", Value("Large")},
                                         {"Price Difference", Value(2)}});
  ASSERT_TRUE(Run().ok());

  const std::string base = "http://h.example/shop/";
  const std::string list =
      "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"3\" CELLPADDING=\"0\">"
      // Blue Box comes first by name; it has options, so its button leads to its page.
      "\r\n<TR><TD ROWSPAN=\"2\" VALIGN=\"TOP\"><font face=\"arial, helvetica\" SIZE=\"3\"><B>"
      "<A HREF=\"wareloom.cgi?cart_id=&page=items/item2.htm\">Blue Box</A></FONT></B></FONT>"
      "</TD><TD VALIGN=\"TOP\" ALIGN=\"RIGHT\"><font face=\"arial, helvetica\" SIZE=\"3\"><B></B></FONT></TD></TR>"
      "<TR><TD VALIGN=\"TOP\" ALIGN=\"RIGHT\">\r\n<A HREF=\"wareloom.cgi?cart_id=&page=items/item2.htm\">\r\n"
      "<IMG SRC=\"" +
      base +
      "images/addcart.gif\" ALT=\"Add to Cart\" BORDER=\"0\"></a></TD></TR><TR><TD COLSPAN=\"2\"><HR SIZE=\"1\" "
      "NOSHADE></TD></TR>" +
      "\r\n<TR><TD ROWSPAN=\"2\" VALIGN=\"TOP\"><font face=\"arial, helvetica\" SIZE=\"3\"><B>"
      "<A HREF=\"wareloom.cgi?cart_id=&page=items/item1.htm\"><img src=\"" +
      base +
      "images/sm-item1.jpg\" ALT=\"Red Box\" BORDER=\"0\" ALIGN=\"RIGHT\" HSPACE=\"5\"></a>"
      "<A HREF=\"wareloom.cgi?cart_id=&page=items/item1.htm\">Red Box</A></FONT></B> <img src=\"" +
      base +
      "images/new.gif\" ALT=\"New\">\r\n<BR><font face=\"arial, helvetica\" SIZE=\"2\">\r\nA red one</FONT>"
      "<BR><font face=\"arial, helvetica\" SIZE=\"1\"><B>Cat No:</B> K-1</FONT>"
      "<BR><font face=\"arial, helvetica\" SIZE=\"1\"><B>Weight:</B> 1.5</FONT>"
      "</TD><TD VALIGN=\"TOP\" ALIGN=\"RIGHT\"><font face=\"arial, helvetica\" SIZE=\"3\"><B>$19.95</B></FONT>"
      "</TD></TR><TR><TD VALIGN=\"TOP\" ALIGN=\"RIGHT\">"
      "<FORM METHOD=\"post\" ACTION=\"http://h.example/cgi-bin/wareloom.cgi\">\r\n"
      "\r\n<INPUT TYPE=\"hidden\" NAME=\"cart_id\" VALUE=\"%%cart_id%%\">"
      "\r\n<INPUT TYPE=\"hidden\" NAME=\"page\" VALUE=\"%%page%%\">"
      "\r\n<INPUT TYPE=\"hidden\" NAME=\"item-1|Red Box|K-1|Kites,Box Kites|1.5|19.95\" VALUE=\"1\" SIZE =\"3\" "
      "MAXLENGTH =\"4\">"
      "\r\n<INPUT TYPE=\"image\" SRC=\"" +
      base +
      "images/addcart.gif\" NAME=\"add_to_cart_button\" ALT=\"Add to Cart\" BORDER=\"0\"></form>"
      "</TD></TR><TR><TD COLSPAN=\"2\"><HR SIZE=\"1\" NOSHADE></TD></TR>" +
      "\r\n</TABLE>" + ListBranding(base + "images/");
  EXPECT_EQ(Page("subcat1.htm"),
            Framed("H[" + Head("Kite & Co: Box Kites") + "]B[" + Body(base + "images/subcat_back.gif") +
                   "]G[<IMG SRC=\"" + base +
                   "images/subcat_ghead.gif\" Alt=\"\">]W[<font face=\"arial, helvetica\" "
                   "SIZE=\"2\">\r\nBoxes</FONT>]T[<font face=\"arial, helvetica\" SIZE=\"3\"><a "
                   "href=\"wareloom.cgi?cart_id=&page=index.htm\">Kite & Co</a>: <a "
                   "href=\"wareloom.cgi?cart_id=&page=cat1.htm\">Kites</a>: <B>Box Kites</B></FONT>]C[" +
                   list + "]N[" + OrderingBar(true) + "]"));
  // The thumbnail came before the item image, both for the item with a photo only.
  EXPECT_EQ(images_.thumbnails, std::vector<std::int64_t>{red});
  EXPECT_EQ(images_.item_images, std::vector<std::int64_t>{red});
  // The run clears Image Changed once the images have been made.
  EXPECT_FALSE(catalog_->Select("Products", {{"Counter", Value(red)}}).front().Bool("Image Changed"));
}

// Options are grouped by option name in name order, numbered Color 1 and Size 2 in
// "option|<number>|<item counter>", while each option's values keep their insertion order, Small
// before Large. A difference of 1234.5 becomes "1,234.50" in the value and "(+$1,234.50)" in the
// label, 0 gets no bracket, and -1 gives "(-$1.00)". The price -3.5 shows as "-$3.50", and the
// description's CR LF becomes "<BR>" followed by CR LF.
TEST_F(GenerationTest, ItemPagesWithAndWithoutOptions) {
  Prefs({{"Order Enabled", Value(true)},
         {"Preferences display sku", Value(true)},
         {"Preferences display weight", Value(true)}});
  Category("Kites");
  const auto delta = Item("Kites", "", "Delta",
                          {{"Price", Value(-3.5)},
                           {"Catalog Number", Value("D-9")},
                           {"Weight", Value(2)},
                           {"Description", Value("Good\r\nfun")},
                           {"Photo", Value(sql::Blob{1})},
                           {"Image Placement", Value("Left")}});
  for (const auto& [option, value, difference] : std::vector<std::tuple<const char*, const char*, double>>{
           {"Size", "Small", 0}, {"Color", "Red", 1234.5}, {"Size", "Large", -1}}) {
    catalog_->Insert("Options - Product", {{"Product ID", Value(delta)},
                                           {"Option", Value(option)},
                                           {"Option Value", Value(value)},
                                           {"Price Difference", Value(difference)}});
  }
  ASSERT_TRUE(Run().ok());

  const std::string base = "http://h.example/shop/";
  const std::string block =
      "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"3\"><TR><TD>"
      "<font face=\"arial, helvetica\" SIZE=\"4\"><B>Delta</B></A>"
      "<BR><font face=\"arial, helvetica\" SIZE=\"1\"><B>Cat No:</B> D-9</FONT>"
      "<BR><font face=\"arial, helvetica\" SIZE=\"1\"><B>Weight:</B> 2</FONT>"
      "</FONT></TD><TD ALIGN=\"RIGHT\"><font face=\"arial, helvetica\" SIZE=\"4\"><B>-$3.50</B></FONT></TD></TR>"
      "<TR><TD COLSPAN=\"2\"><HR><img src=\"" +
      base +
      "images/item1.jpg\" ALT=\"Delta\"  ALIGN=\"Left\" VSPACE=\"5\" HSPACE=\"5\" BORDER=\"0\">"
      "\r\n<font face=\"arial, helvetica\" SIZE=\"2\">\r\nGood<BR>\r\nfun</FONT>"
      "<FORM METHOD=\"post\" ACTION=\"http://h.example/cgi-bin/wareloom.cgi\">"
      "\r\n<Font Face=\"Arial,Helvetica\" SIZE=\"3\">"
      "\r\nColor:<BR>\r\n<SELECT NAME=\"option|1|1\">\r\n<OPTION VALUE=\"Red|1,234.50\">Red (+$1,234.50)</OPTION>"
      "\r\n</SELECT><P>"
      "\r\nSize:<BR>\r\n<SELECT NAME=\"option|2|1\">\r\n<OPTION VALUE=\"Small|0.00\">Small</OPTION>"
      "\r\n<OPTION VALUE=\"Large|-1.00\">Large (-$1.00)</OPTION>\r\n</SELECT><P>"
      "\r\n</Font>"
      "<FORM METHOD=\"post\" ACTION=\"http://h.example/cgi-bin/wareloom.cgi\">\r\n"
      "\r\n<INPUT TYPE=\"hidden\" NAME=\"cart_id\" VALUE=\"%%cart_id%%\">"
      "\r\n<INPUT TYPE=\"hidden\" NAME=\"page\" VALUE=\"%%page%%\">"
      "\r\n<INPUT TYPE=\"hidden\" NAME=\"item-1|Delta|D-9|Kites|2|-3.5\" VALUE=\"1\" SIZE =\"3\" MAXLENGTH "
      "=\"4\">\r\n<INPUT TYPE=\"image\" SRC=\"" +
      base +
      "images/addcartlg.gif\" NAME=\"add_to_cart_button\" ALT=\"Add to Cart\" BORDER=\"0\"></TD></TR></TABLE></form>" +
      Branding(base + "images/");
  EXPECT_EQ(
      Page("items/item1.htm"),
      Framed("H[" + Head("Kite & Co: Delta") + "]B[" + Body(base + "images/item_back.gif") + "]G[<IMG SRC=\"" + base +
             "images/item_ghead.gif\" Alt=\"\">]T[<font face=\"arial, helvetica\" SIZE=\"3\"><a "
             "href=\"wareloom.cgi?cart_id=&page=index.htm\">Kite & Co</a>: <a "
             "href=\"wareloom.cgi?cart_id=&page=cat1.htm\">Kites</a>: </FONT>]C[" +
             block + "]N[" + OrderingBar(true) + "]"));
}

// Every quote inside a tag opens or closes an attribute: a name holding one
// must not end its attribute early.
void ExpectWellQuotedTags(const std::string& page, const std::string& name) {
  // For each '<', the tag runs to the next '>'. A raw quote inside a value would leave an odd
  // number of quotes, and a raw '<' would appear inside the tag text, so either one fails the
  // check.
  for (size_t open = page.find('<'); open != std::string::npos; open = page.find('<', open + 1)) {
    const size_t close = page.find('>', open);
    ASSERT_NE(close, std::string::npos) << name;
    const std::string tag = page.substr(open, close - open + 1);
    EXPECT_EQ(std::count(tag.begin(), tag.end(), '"') % 2, 0) << name << ": " << tag;
    EXPECT_EQ(tag.find('<', 1), std::string::npos) << name << ": " << tag;
  }
}

// Inside attributes, names, catalog numbers and option values are escaped as &quot;, &amp;, &lt;
// and &gt;, while the item's name in the page text stays as typed. The price 0.125 is shown as
// $0.13 but posted as 0.125 in the hidden field. No sub category leaves an empty field, as in
// "Tools||0.125".
TEST_F(GenerationTest, NamesWithQuotesAmpersandsAndBracketsStayInsideTheirAttributes) {
  Prefs({{"Order Enabled", Value(true)},
         {"Preferences display thumbnail", Value(true)},
         {"Popup Text Product Header", Value("Our \"best\" & <finest>")},
         {"Preferences META description", Value("Rulers \"12\" long\" & more")}});
  Category("Tools");
  const auto ruler = Item("Tools", "", "Ruler 12\" & Square",
                          {{"Price", Value(0.125)},
                           {"Catalog Number", Value("R<1>")},
                           {"Photo", Value(sql::Blob{1})},
                           {"Image Placement", Value("top")}});
  // Without options, this one is bought from the list.
  Item("Tools", "", "Tape 5\" <more>", {{"Price", Value(1)}, {"Catalog Number", Value("&")}});
  for (const auto& [value, difference] :
       std::vector<std::pair<const char*, double>>{{"12\" <wide>", 10}, {"A & B", -1.25}, {"Plain", 0}}) {
    catalog_->Insert("Options - Product", {{"Product ID", Value(ruler)},
                                           {"Option", Value("Size")},
                                           {"Option Value", Value(value)},
                                           {"Price Difference", Value(difference)}});
  }
  ASSERT_TRUE(Run().ok()) << LogText();
  const std::string item_page = Page("items/item1.htm");
  const std::string category_page = Page("cat1.htm");
  const struct {
    const char* name;
    // References to the two page strings declared above, which outlive the table.
    const std::string& page;
    const char* text;
  } cases[] = {
      {"hidden item field", item_page,
       "NAME=\"item-1|Ruler 12&quot; &amp; Square|R&lt;1&gt;|Tools||0.125\" VALUE=\"1\""},
      {"option with a quote and brackets", item_page,
       "<OPTION VALUE=\"12&quot; &lt;wide&gt;|10.00\">12&quot; &lt;wide&gt; (+$10.00)</OPTION>"},
      {"option with an ampersand", item_page, "<OPTION VALUE=\"A &amp; B|-1.25\">A &amp; B (-$1.25)</OPTION>"},
      {"option without a difference", item_page, "<OPTION VALUE=\"Plain|0.00\">Plain</OPTION>"},
      {"item image", item_page,
       "<img src=\"http://h.example/shop/images/item1.jpg\" ALT=\"Ruler 12&quot; &amp; "
       "Square\"  VSPACE=\"5\""},
      {"header graphic", item_page, "Alt=\"Our &quot;best&quot; &amp; &lt;finest&gt;\">"},
      {"meta description", item_page, "CONTENT=\"Rulers &quot;12&quot; long&quot; &amp; more\">"},
      {"price rounded as charged", item_page, "<B>$0.13</B>"},
      {"name in the page text as typed", item_page, "<B>Ruler 12\" & Square</B></A>"},
      {"list's hidden item field", category_page,
       "NAME=\"item-2|Tape 5&quot; &lt;more&gt;|&amp;|Tools||1\" VALUE=\"1\""},
      {"thumbnail", category_page, "sm-item1.jpg\" ALT=\"Ruler 12&quot; &amp; Square\" BORDER=\"0\""},
      {"list price rounded as charged", category_page, "<B>$0.13</B>"},
  };
  for (const auto& c : cases) EXPECT_NE(c.page.find(c.text), std::string::npos) << c.name << "\n" << c.page;
  ExpectWellQuotedTags(item_page, "item page");
  ExpectWellQuotedTags(category_page, "category page");
}

// The symbol and its placement come from the International preferences; 0.125 shows as 0.13 in
// both the value and the label. The force flag makes each run write the item page again, which the
// second run would otherwise leave as it was.
TEST_F(GenerationTest, OptionDifferencesShowTheStoresSymbolWhereItGoes) {
  Prefs({{"Order Enabled", Value(true)}});
  Category("Tools");
  const auto item = Item("Tools", "", "Saw");
  for (const auto& [value, difference] :
       std::vector<std::pair<const char*, double>>{{"Long", 10}, {"Short", -1.25}, {"Odd", 0.125}}) {
    catalog_->Insert("Options - Product", {{"Product ID", Value(item)},
                                           {"Option", Value("Size")},
                                           {"Option Value", Value(value)},
                                           {"Price Difference", Value(difference)}});
  }
  const struct {
    const char* name;
    const char* symbol;
    bool after;
    const char* entries;
  } cases[] = {
      {"dollar in front", "$", false,
       "<OPTION VALUE=\"Long|10.00\">Long (+$10.00)</OPTION>\r\n<OPTION VALUE=\"Short|-1.25\">Short (-$1.25)</OPTION>"
       "\r\n<OPTION VALUE=\"Odd|0.13\">Odd (+$0.13)</OPTION>"},
      {"euro after", "EUR", true,
       "<OPTION VALUE=\"Long|10.00\">Long (+10.00 EUR)</OPTION>\r\n<OPTION VALUE=\"Short|-1.25\">Short (-1.25 "
       "EUR)</OPTION>\r\n<OPTION VALUE=\"Odd|0.13\">Odd (+0.13 EUR)</OPTION>"},
  };
  for (const auto& c : cases) {
    Prefs({{"International Currency Symbol", Value(c.symbol)},
           {"International Symbol After Value", Value(c.after)},
           {"Preferences force item page update", Value(true)}});
    ASSERT_TRUE(Run().ok()) << c.name;
    const std::string page = Page("items/item1.htm");
    EXPECT_NE(page.find(c.entries), std::string::npos) << c.name << "\n" << page;
  }
}

// The order scripts charge only what the price file says; its option numbers
// must be those the item page posts.
class PriceFileTest : public GenerationTest {
 protected:
  // Delta's name holds a tab, a backslash and non-ASCII letters, and its catalog number holds CR
  // LF, to exercise the price file's escaping. Old Kite is disabled, so its Grey choice must not
  // appear. The "size" row differs from Size only in case and is grouped with Size.
  void SetUp() override {
    GenerationTest::SetUp();
    Prefs({{"Order Enabled", Value(true)}});
    Category("Kites");
    delta_ = Item("Kites", "", "Del\tta \\ Drachen «Ü»",
                  {{"Price", Value(19.95)}, {"Weight", Value(2.5)}, {"Catalog Number", Value("D\r\n9")}});
    const auto old = Item("Kites", "", "Old Kite", {{"Price", Value(1)}, {"Disabled", Value(true)}});
    box_ = Item("Kites", "", "Box Kite", {{"Price", Value(5)}});
    for (const auto& [item, option, value, difference] :
         std::vector<std::tuple<std::int64_t, const char*, const char*, double>>{{delta_, "Size", "Small", 0},
                                                                                 {delta_, "Color", "Red", 1234.5},
                                                                                 {old, "Color", "Grey", 3},
                                                                                 {delta_, "Size", "Large", -2.5},
                                                                                 {delta_, "Color", "Blue\\Green", 0},
                                                                                 {delta_, "size", "Medium", 1.25}}) {
      catalog_->Insert("Options - Product", {{"Product ID", Value(item)},
                                             {"Option", Value(option)},
                                             {"Option Value", Value(value)},
                                             {"Price Difference", Value(difference)}});
    }
  }

  std::string Prices() { return Disk().ReadFile(site_ + "cgi-bin/wareloom.prices").value_or("<missing>"); }

  std::int64_t delta_ = 0, box_ = 0;
};

TEST_F(PriceFileTest, ListsEveryEnabledItemWithItsChoices) {
  ASSERT_TRUE(Run().ok()) << LogText();
  // The expected text writes counters 1 and 3 directly, with 2 taken by the disabled Old Kite.
  EXPECT_EQ(delta_, 1);
  EXPECT_EQ(box_, 3);
  EXPECT_EQ(Prices(),
            "wareloom prices 1\n"
            "I\t1\tDel\\tta \\\\ Drachen «Ü»\tD\\r\\n9\t19.95\t2.5\n"
            "O\t1\t1\tColor\tRed\t1234.5\n"
            "O\t1\t1\tColor\tBlue\\\\Green\t0\n"
            "O\t1\t2\tSize\tSmall\t0\n"
            "O\t1\t2\tSize\tLarge\t-2.5\n"
            "O\t1\t2\tSize\tMedium\t1.25\n"
            "I\t3\tBox Kite\t\t5\t0\n"
            "P\tinitialorderform.htm\n"
            "P\torderform.htm\n"
            "P\titems/item3.htm\n"
            "P\titems/item1.htm\n"
            "P\tcat1.htm\n"
            "P\tindex.htm\n");
}

// Takes the escapes of a price file text back.
std::string Unescaped(const std::string& text) {
  // Reverses the price file escapes: "\t", "\n" and "\r" become control characters, and a
  // backslash before any other character yields that character, so "Blue\\Green" becomes
  // "Blue\Green". A lone backslash at the end is kept.
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    const char c = text[++i];
    plain += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return plain;
}

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text) {
  // Only pieces that end in a line feed are returned; text after the last line feed is dropped.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  // Splits on tabs and keeps empty fields, so "I\t3\tBox Kite\t\t5\t0" gives six fields with an
  // empty fourth one.
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab = line.find('\t');; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Gathers each choice twice, once from the item pages' select lists and once from the price file,
// as (counter, option number, option name, value, difference), then compares the two lists in
// order. Page amounts lose their thousands commas, so "1,234.50" reads as 1234.5, matching the
// file's 1234.5.
TEST_F(PriceFileTest, NumbersTheChoicesAsTheItemPagePostsThem) {
  ASSERT_TRUE(Run().ok()) << LogText();
  // (counter, option number, option name, value, difference) as each side gives them.
  using Choice = std::tuple<std::string, std::string, std::string, std::string, double>;
  std::vector<Choice> from_pages, from_file;
  std::vector<std::string> page_items, file_items;

  for (const std::int64_t item : {delta_, box_}) {
    const std::string page = Page("items/item" + std::to_string(item) + ".htm");
    std::smatch hidden;
    // The hidden item field gives the counter that the page posts.
    ASSERT_TRUE(std::regex_search(page, hidden, std::regex("NAME=\"item-([0-9]+)\\|")));
    page_items.push_back(hidden[1]);
    const std::regex select(
        "\r\n([^\r\n]*):<BR>\r\n<SELECT NAME=\"option\\|([0-9]+)\\|([0-9]+)\">([\\s\\S]*?)\r\n</SELECT>");
    const std::regex entry("<OPTION VALUE=\"([^\"]*)\\|([-0-9,.]+)\">");
    for (auto s = std::sregex_iterator(page.begin(), page.end(), select); s != std::sregex_iterator(); ++s) {
      const std::string entries = (*s)[4];
      for (auto e = std::sregex_iterator(entries.begin(), entries.end(), entry); e != std::sregex_iterator(); ++e) {
        const std::string amount = ReplaceAll((*e)[2].str(), ",", "");
        // In "option|2|1" the first number is the option number and the second the item counter,
        // which is why captures 3 and 2 are swapped into the tuple.
        from_pages.emplace_back((*s)[3], (*s)[2], (*s)[1], (*e)[1], std::stod(amount));
      }
    }
  }
  const std::string prices = Prices();
  ASSERT_TRUE(prices.starts_with("wareloom prices 1\n"));
  // Skips the header line checked just above.
  size_t start = prices.find('\n') + 1;
  for (size_t end = prices.find('\n', start); end != std::string::npos;
       start = end + 1, end = prices.find('\n', start)) {
    const std::vector<std::string> f = Fields(prices.substr(start, end - start));
    if (f[0] == "P") {
      ASSERT_EQ(f.size(), 2u);
    } else if (f[0] == "I") {
      ASSERT_EQ(f.size(), 6u);
      file_items.push_back(f[1]);
    } else {
      ASSERT_EQ(f.size(), 6u);
      ASSERT_EQ(f[0], "O");
      from_file.emplace_back(f[1], f[2], Unescaped(f[3]), Unescaped(f[4]), std::stod(f[5]));
    }
  }
  // If the last line lacked a line feed, the loop would stop short of the end and start would be
  // less than the size.
  EXPECT_EQ(start, prices.size());  // every line ends in a line feed
  EXPECT_EQ(from_file, from_pages);
  // Delta's two Color and three Size choices; Box Kite has none, and Old Kite's disabled choice is
  // absent.
  EXPECT_EQ(from_pages.size(), 5u);
  EXPECT_EQ(file_items, page_items);
}

// The script sells only what a page offers and delivers only the pages the run
// left: an item no page lists is not in the price file, even when enabled.
TEST_F(GenerationTest, ThePriceFileHoldsWhatThePagesOfferAndTheirPages) {
  // Counters are Kites 1, Old 2, Balls 3 for categories and 1 to 7 for the items in table order.
  // Kites has an enabled sub category, so an item placed directly under Kites is on no page. Balls
  // has no sub categories, so cat3.htm lists items 6 and 7, even though item 7 names the sub
  // category "Spare".
  Prefs({{"Order Enabled", Value(true)}, {"Preferences category display format", Value("List")}});
  Category("Kites");
  SubCategory("Kites", "Deltas");
  SubCategory("Kites", "Boxes", {{"Disabled", Value(true)}});
  Category("Old", {{"Disabled", Value(true)}});
  SubCategory("Old", "Gone");
  Category("Balls");
  const struct {
    const char* name;
    const char* category;
    const char* sub_category;
    bool disabled;
    bool offered;
  } cases[] = {
      {"in an enabled sub category", "Kites", "Deltas", false, true},
      {"in a disabled sub category", "Kites", "Boxes", false, false},
      {"beside the enabled sub categories", "Kites", "", false, false},
      {"in a disabled category", "Old", "Gone", false, false},
      {"disabled itself", "Balls", "", true, false},
      {"in a category without sub categories", "Balls", "", false, true},
      {"naming a sub category its category lacks", "Balls", "Spare", false, true},
  };
  std::map<std::int64_t, const char*> names;
  for (const auto& c : cases) {
    names[Item(c.category, c.sub_category, c.name, {{"Price", Value(2)}, {"Disabled", Value(c.disabled)}})] = c.name;
  }
  const std::string expected_pages =
      "P\tinitialorderform.htm\nP\torderform.htm\nP\titems/item6.htm\nP\titems/item7.htm\nP\tcat3.htm\n"
      "P\titems/item1.htm\nP\tsubcat1.htm\nP\tcat1.htm\nP\tindex.htm\n";
  // A second run writes no item page again, yet they are still delivered.
  for (const char* run : {"first run", "unchanged run"}) {
    // The second run writes no item page because nothing changed, yet the P lines and the files on
    // disk must stay the same.
    SCOPED_TRACE(run);
    ASSERT_TRUE(Run().ok()) << LogText();
    const std::string prices = Disk().ReadFile(site_ + "cgi-bin/wareloom.prices").value_or("");
    std::set<std::string> offered;
    std::string pages;
    for (const std::string& line : Lines(prices)) {
      // std::stoll stops at the tab after the counter, so this reads just the number that follows
      // "I\t".
      if (line.starts_with("I\t")) offered.insert(names[std::stoll(line.substr(2))]);
      if (line.starts_with("P\t")) pages += line + "\n";
    }
    for (const auto& c : cases) EXPECT_EQ(offered.count(c.name), c.offered ? 1u : 0u) << c.name;
    EXPECT_EQ(pages, expected_pages);
    for (const std::string& line : Lines(pages)) EXPECT_TRUE(Disk().IsRegularFile(site_ + line.substr(2))) << line;
  }
}

// The existing price file holds one P line, so any rewrite would be visible. Cancelling after
// three polls stops the run before the file is replaced.
TEST_F(GenerationTest, ACancelledRunKeepsThePreviousPriceFile) {
  Prefs({{"Order Enabled", Value(true)}, {"Preferences force item page update", Value(true)}});
  for (const char* name : {"A", "B", "C"}) {
    Category(name);
    Item(name, "", "Item");
  }
  Disk().MakeDirectories(site_ + "cgi-bin");
  Disk().WriteFileAtomically(site_ + "cgi-bin/wareloom.prices", "wareloom prices 1\nP\tindex.htm\n");
  ui_.cancel_after_polls = 3;
  EXPECT_TRUE(Run().cancelled);
  EXPECT_EQ(Disk().ReadFile(site_ + "cgi-bin/wareloom.prices"), "wareloom prices 1\nP\tindex.htm\n");
}

// The price change makes a new price file differ from before. The failing file system makes the
// price file write fail with ENOSPC, and the queued Yes answers the error prompt, so the run
// continues with one error.
TEST_F(PriceFileTest, AFailedWriteKeepsTheWholeOldFile) {
  ASSERT_TRUE(Run().ok());
  const std::string before = Prices();
  catalog_->Update("Products", delta_, {{"Price", Value(24.5)}});
  {
    testing::FailingFileSystem disk_full(testing::FailingFileSystem::Operation::kWrite, 1, ENOSPC, "wareloom.prices");
    platform_.set_files(disk_full);
    ui_.answers = {Answer::kYes};
    const GenerationResult result = Run();
    EXPECT_EQ(disk_full.failures(), 1);
    EXPECT_EQ(result.errors, 1);
    EXPECT_FALSE(result.cancelled);
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_NE(ui_.messages.back().text.find("Unable to write " + site_ + "cgi-bin/wareloom.prices"), std::string::npos)
        << ui_.messages.back().text;
    EXPECT_EQ(ui_.messages.back().title, "Error");
    EXPECT_EQ(Prices(), before);
    // Nothing half written beside it, and the rest of the run went on.
    for (const std::string& name : disk_full.ListFiles(site_ + "cgi-bin/").value_or({})) {
      // Only the price file itself may have "prices" in its name, so no partly written copy was
      // left in cgi-bin.
      EXPECT_TRUE(name == "wareloom.prices" || name.find("prices") == std::string::npos) << name;
    }
    EXPECT_TRUE(disk_full.IsRegularFile(site_ + "index.htm"));
    platform_.reset_files();
  }
  // With the real files restored, the next run writes Delta's new price of 24.5, followed by its
  // weight of 2.5.
  ASSERT_TRUE(Run().ok());
  EXPECT_NE(Prices().find("\t24.5\t2.5\n"), std::string::npos);
}

// Both preview and generation write a .htaccess into carts and admin that denies access under
// either module, replacing the existing "Allow from all" file. RemovePreview between the modes
// clears the preview pages, and cgi-bin gets no such file.
TEST_F(GenerationTest, TheOrderDirectoriesRefuseTheWeb) {
  Prefs({{"Order Enabled", Value(true)}});
  Disk().MakeDirectories(site_ + "admin");
  Disk().WriteFileAtomically(site_ + "admin/.htaccess", "Allow from all\n");
  for (const GenerationMode mode : {GenerationMode::kPreview, GenerationMode::kGenerate}) {
    ASSERT_TRUE(Run(mode).ok());
    for (const char* directory : {"carts", "admin"}) {
      SCOPED_TRACE(directory);
      const std::string rules = Disk().ReadFile(site_ + directory + "/.htaccess").value_or("");
      // Apache 2.4, and 2.2 where the newer module is missing.
      EXPECT_NE(rules.find("<IfModule mod_authz_core.c>\n    Require all denied\n</IfModule>\n"), std::string::npos)
          << rules;
      EXPECT_NE(rules.find("<IfModule !mod_authz_core.c>\n    Order allow,deny\n    Deny from all\n</IfModule>\n"),
                std::string::npos)
          << rules;
      EXPECT_EQ(rules.find("Allow from all"), std::string::npos);
    }
    RemovePreview(Disk(), site_ + "index.htm");
  }
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "cgi-bin/.htaccess"));
}

// Outside ordering mode, item pages link back with "../", show an empty price cell, and have an
// empty form with no inputs. The "TOP" placement writes no ALIGN attribute, unlike "Left" in the
// test above.
TEST_F(GenerationTest, ItemPageOutsideOrderingMode) {
  Category("Kites");
  SubCategory("Kites", "Deltas");
  Item("Kites", "Deltas", "Delta", {{"Photo", Value(sql::Blob{1})}, {"Image Placement", Value("TOP")}});
  ASSERT_TRUE(Run().ok());
  const std::string block =
      "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"3\"><TR><TD>"
      "<font face=\"arial, helvetica\" SIZE=\"4\"><B>Delta</B></A></FONT></TD><TD ALIGN=\"RIGHT\"><font face=\"arial, "
      "helvetica\" SIZE=\"4\"><B></B></FONT></TD></TR><TR><TD COLSPAN=\"2\"><HR><img src=\"../images/item1.jpg\" "
      "ALT=\"Delta\"  "
      "VSPACE=\"5\" HSPACE=\"5\" BORDER=\"0\"><BR><FORM>\r\n<Font Face=\"Arial,Helvetica\" SIZE=\"3\">\r\n</Font>"
      "</TABLE></form>" +
      Branding("../images/");
  EXPECT_EQ(Page("items/item1.htm"),
            Framed("H[" + Head("Kite & Co: Delta") + "]B[" + Body("../images/item_back.gif") +
                   "]G[<IMG SRC=\"../images/item_ghead.gif\" Alt=\"\">]T[<font face=\"arial, helvetica\" SIZE=\"3\"><a "
                   "href=\"../index.htm\">Kite & Co</a>: <a href=\"../cat1.htm\">Kites</a>: <a "
                   "href=\"../subcat1.htm\">Deltas</a>: </FONT>]C[" +
                   block + "]N[<!-- Navigation Data -->]"));
}

// Fields are placed by their flags. Ship To is a group divider and becomes a header row. Zip is
// required and on the initial form, so it gets a red asterisk and the name "05_zip", with its
// order number written in two digits. Card has neither flag and goes on the second form as
// "12_card". Both forms post to the secure CGI URL plus the script name, and a normal run writes
// no order complete page.
TEST_F(GenerationTest, OrderForms) {
  Prefs({{"Server URL To Secure CGI", Value("https://secure.example/cgi/")},
         {"Order Initial Form Statement", Value("Where to?")},
         {"Order Form Statement", Value("How to pay?")}});
  // Clears the catalog's own order form fields, so only the three inserted below are on the forms.
  catalog_->db().Execute("DELETE FROM \"Order Form Fields\"");
  const std::tuple<int, const char*, const char*, bool, bool, bool> fields[] = {
      {1, "Ship To", "ship_to", true, false, true},
      {5, "Zip", "zip", false, true, true},
      {12, "Card", "card", false, false, false}};
  for (const auto& [order, name, field_name, divider, required, initial] : fields) {
    catalog_->Insert("Order Form Fields", {{"Order", Value(order)},
                                           {"Name", Value(name)},
                                           {"Field Name", Value(field_name)},
                                           {"Group Divider", Value(divider)},
                                           {"Required", Value(required)},
                                           {"Pre Order Form Field", Value(initial)},
                                           {"Size", Value(10)},
                                           {"Max Length", Value(20)}});
  }
  ASSERT_TRUE(Run().ok());
  const std::string action = "<FORM ACTION=\"https://secure.example/cgi/wareloom.cgi\" Method=\"POST\">";
  EXPECT_EQ(Page("initialorderform.htm"),
            Framed("A[" + action +
                   "]S[<font face=\"arial, helvetica\" SIZE=\"2\">\r\nWhere to?</FONT>]F["
                   "<P><TABLE WIDTH=\"100%\" BORDER=\"2\" CELLSPACING=\"0\" CELLPADDING=\"5\"><TR><TD "
                   "BGCOLOR=\"#000080\"><FONT FACE=\"Arial,Helvetica\" Color=\"#FFFFFF\"><B>Ship To</B></FONT></TD>"
                   "</TR></TABLE>\r\n<BR><FONT FACE=\"Arial,Helvetica\" SIZE=\"3\">Zip:</FONT>\r\n<font "
                   "face=\"Arial, Helvetica\" Size=\"3\" Color=\"#FF0000\">*</FONT><BR><INPUT TYPE=\"TEXT\" "
                   "NAME=\"05_zip\" SIZE=\"10\" MAXLENGTH=\"20\" style=\"max-width:100%;box-sizing:border-box\">"
                   "\r\n]"));
  EXPECT_EQ(Page("orderform.htm"),
            Framed("A[" + action +
                   "]S[<font face=\"arial, helvetica\" SIZE=\"2\">\r\nHow to pay?</FONT>]F[<BR><FONT "
                   "FACE=\"Arial,Helvetica\" SIZE=\"2\">Card:</FONT>\r\n<BR><INPUT TYPE=\"TEXT\" NAME=\"12_card\" "
                   "SIZE=\"10\" MAXLENGTH=\"20\" style=\"max-width:100%;box-sizing:border-box\">\r\n]"));
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "ordercomplete.htm"));
}

// A preview writes pages with "~" before ".htm" and links them to each other locally, including
// the order chain initialorderform~, orderform~, ordercomplete~ and a placeholder searchresults~
// page. The published index.htm is kept as "~pindex.tmp" while the preview storefront takes its
// place. Ordering-mode links stay relative in a preview.
TEST_F(GenerationTest, PreviewWritesTildePagesAndPlaceholdersAndCleansUp) {
  Prefs({{"Order Enabled", Value(true)},
         {"Preferences Display Search Form", Value(true)},
         {"Order Form Submit Thank You", Value("Thanks!")},
         {"Preferences force item page update", Value(true)}});
  Category("Kites");
  const auto item = Item("Kites", "", "Delta", {{"Changed", Value(true)}});
  Disk().MakeDirectories(site_);
  Disk().WriteFileAtomically(site_ + "index.htm", "the published storefront");
  ASSERT_TRUE(Run(GenerationMode::kPreview).ok());

  EXPECT_EQ(Disk().ReadFile(site_ + "~pindex.tmp"), "the published storefront");
  EXPECT_NE(Page("index.htm").find("<A HREF=\"cat1~.htm\">"), std::string::npos);
  EXPECT_NE(Page("index.htm").find("ACTION=\"./searchresults~.htm\""), std::string::npos);
  EXPECT_NE(Page("index.htm").find("<A HREF=\"initialorderform~.htm\"><IMG SRC=\"images/checkout.gif\""),
            std::string::npos);
  EXPECT_NE(Page("items/item1~.htm").find("<A HREF=\"../initialorderform~.htm\"><IMG SRC=\"../images/checkout.gif\""),
            std::string::npos);
  EXPECT_NE(Page("items/item1~.htm")
                .find("\r\n<IMG SRC=\"../images/addcartlg.gif\" ALT=\"Add to Cart\" BORDER=\"0\"></TD></TR>"),
            std::string::npos);
  EXPECT_NE(Page("initialorderform~.htm").find("A[<FORM ACTION=\"./orderform~.htm\" Method=\"POST\">]"),
            std::string::npos);
  EXPECT_NE(Page("orderform~.htm").find("A[<FORM ACTION=\"./ordercomplete~.htm\" Method=\"POST\">]"),
            std::string::npos);
  EXPECT_EQ(Page("ordercomplete~.htm"),
            "<HTML><HEAD><TITLE>Order Complete</TITLE></HEAD><BODY BGCOLOR=\"#FFFFFF\">\r\n<Font Face=\"Arial, "
            "Helvetica\">\r\nThanks!</FONT>\r\n</BODY></HTML>\r\n");
  EXPECT_EQ(Page("searchresults~.htm"),
            "<HTML><HEAD><TITLE>Search Results</TITLE></HEAD><BODY BGCOLOR=\"#FFFFFF\">\r\n<Font Face=\"Arial, "
            "Helvetica\" Size=\"5\">Search Results</FONT><P>\r\n<Font Face=\"Arial, Helvetica\">The search feature "
            "requires that you publish your catalog to a web server.<P>Once your catalog is published to a web "
            "server, the search results will be displayed here.</FONT>\r\n</BODY></HTML>\r\n");
  // A preview leaves the flags for the real run and never prepares scripts or cleans up.
  EXPECT_TRUE(catalog_->Select("Products", {{"Counter", Value(item)}}).front().Bool("Changed"));
  EXPECT_TRUE(catalog_->preferences().Bool("Preferences force item page update"));
  EXPECT_EQ(images_.cleanups, 0);

  // RemovePreview puts the published storefront back and deletes the temporary and tilde files
  // from both folders.
  RemovePreview(Disk(), catalog_->preferences().Text("HTML File"));
  EXPECT_EQ(Disk().ReadFile(site_ + "index.htm"), "the published storefront");
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "~pindex.tmp"));
  for (const std::string& folder : {site_, site_ + "items/"}) {
    for (const std::string& name : Disk().ListFiles(folder).value_or({}))
      EXPECT_EQ(name.find('~'), std::string::npos) << name;
  }
  EXPECT_NE(PreviewNoticeText(site_ + "index.htm").find("double click on the file " + site_ + "index.htm.  When"),
            std::string::npos);
}

// An unchanged item whose page is present is not written again, while a Changed item is written
// and its flag cleared. The force preference rewrites every item page once and is then reset. A
// page whose format line is older is rewritten once. A run with no changes leaves even the
// category page's modification time alone.
TEST_F(GenerationTest, ItemPagesAreWrittenOnlyWhenNeeded) {
  Category("Kites");
  const auto kept = Item("Kites", "", "Kept", {{"Changed", Value(false)}});
  const auto changed = Item("Kites", "", "Changed", {{"Changed", Value(true)}});
  Disk().MakeDirectories(site_ + "items");
  // Built with PageBanner, so the page still reads as being in the current format and is kept as
  // it is.
  const std::string untouched = PageBanner(2020) + "untouched";
  Disk().WriteFileAtomically(site_ + "items/item1.htm", untouched);
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(Disk().ReadFile(site_ + "items/item1.htm"), untouched);  // unchanged and present
  EXPECT_NE(Page("cat1.htm").find("<A HREF=\"items/item1.htm\">Kept</A>"), std::string::npos);
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "items/item2.htm"));
  EXPECT_FALSE(catalog_->Select("Products", {{"Counter", Value(changed)}}).front().Bool("Changed"));

  Prefs({{"Preferences force item page update", Value(true)}});
  ASSERT_TRUE(Run().ok());
  EXPECT_NE(Disk().ReadFile(site_ + "items/item1.htm"), untouched);
  EXPECT_FALSE(catalog_->preferences().Bool("Preferences force item page update"));
  (void)kept;

  // A page an earlier version wrote is written anew once, though its item is
  // unchanged: its forms may post what the order script no longer takes.
  const std::string earlier =
      ReplaceAll(untouched, kPageFormatLine, "<!--  Your store, woven from your catalog.  -->\r\n");
  // Swapping out kPageFormatLine makes the page look like one written in an earlier format.
  Disk().WriteFileAtomically(site_ + "items/item1.htm", earlier);
  ASSERT_TRUE(Run().ok());
  const std::string rewritten = Disk().ReadFile(site_ + "items/item1.htm").value_or("");
  EXPECT_NE(rewritten, earlier);
  EXPECT_TRUE(InCurrentPageFormat(rewritten));

  // A run that changes nothing writes nothing: every page keeps its file.
  const auto before = std::filesystem::last_write_time(site_ + "cat1.htm");
  // The modification time is moved back an hour, so any rewrite, even one with the same content,
  // would show.
  std::filesystem::last_write_time(site_ + "cat1.htm", before - std::chrono::hours(1));
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(std::filesystem::last_write_time(site_ + "cat1.htm"), before - std::chrono::hours(1));
}

// pages counts every page the run produced and pages_written only those actually written, so a
// second run without changes reports the same pages and 0 written. A preview adds no "Generated"
// line to the log.
TEST_F(GenerationTest, TheLogSaysHowManyPagesWereWrittenAndHowLongItTook) {
  Category("Kites");
  Item("Kites", "", "Delta");
  Item("Kites", "", "Box");
  const GenerationResult first = Run();
  ASSERT_TRUE(first.ok());
  EXPECT_GE(first.pages, 4);  // storefront, category and two item pages at least
  EXPECT_EQ(first.pages_written, first.pages);
  EXPECT_GE(first.seconds, 0.0);
  const std::string first_line = GenerationCompletionText(first);
  EXPECT_TRUE(first_line.starts_with("Generated " + std::to_string(first.pages) + " pages (" +
                                     std::to_string(first.pages) + " written, the rest unchanged) in "))
      << first_line;
  EXPECT_NE(LogText().find(first_line), std::string::npos);

  // Nothing changed: the same pages, none written.
  const GenerationResult second = Run();
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.pages, first.pages);
  EXPECT_EQ(second.pages_written, 0);
  EXPECT_NE(LogText().find("Generated " + std::to_string(first.pages) + " pages (0 written, the rest unchanged) in "),
            std::string::npos);

  // A preview is no generation of the store: no such line.
  const std::string before = LogText();
  ASSERT_TRUE(Run(GenerationMode::kPreview).ok());
  EXPECT_EQ(LogText().find("Generated ", before.size()), std::string::npos);
}

// Seconds are shown to one decimal: 0.04 as 0.0, 2.345 as 2.3 and 61.26 as 61.3. The count takes
// "page" for 1 and "pages" otherwise.
TEST(GenerationCompletionTextTest, CountsAndSeconds) {
  const struct {
    const char* name;
    int pages, written;
    double seconds;
    const char* text;
  } cases[] = {
      {"one page", 1, 1, 0.04, "Generated 1 page (1 written, the rest unchanged) in 0.0 s"},
      {"some written", 12, 3, 2.345, "Generated 12 pages (3 written, the rest unchanged) in 2.3 s"},
      {"none written", 40, 0, 61.26, "Generated 40 pages (0 written, the rest unchanged) in 61.3 s"},
  };
  for (const auto& c : cases) {
    GenerationResult result;
    result.pages = c.pages;
    result.pages_written = c.written;
    result.seconds = c.seconds;
    EXPECT_EQ(GenerationCompletionText(result), c.text) << c.name;
  }
}

// Cancelling at the first poll keeps the earlier index.htm, writes no cat3.htm and skips the
// cleanup, yet the force flag is still reset.
TEST_F(GenerationTest, CancelStopsAtTheNextTestAndKeepsThePreviousStorefront) {
  Prefs({{"Preferences force item page update", Value(true)}, {"Preferences category display format", Value("List")}});
  for (const char* name : {"A", "B", "C"}) {
    Category(name);
    SubCategory(name, "S");
    Item(name, "S", "Item");
  }
  Disk().MakeDirectories(site_);
  Disk().WriteFileAtomically(site_ + "index.htm", "previous storefront");
  ui_.cancel_after_polls = 1;
  const GenerationResult result = Run();
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(Disk().ReadFile(site_ + "index.htm"), "previous storefront");
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "cat3.htm"));
  EXPECT_EQ(images_.cleanups, 0);
  EXPECT_FALSE(catalog_->preferences().Bool("Preferences force item page update"));  // reset all the same
}

// A directory named cat1.htm makes that page's write fail. Answering Yes counts one error and lets
// the run go on to write cat2.htm and index.htm. Answering No on the next run cancels it;
// index.htm is removed first so that its absence shows the storefront was not written.
TEST_F(GenerationTest, ErrorPromptRecoversOrStops) {
  Category("Kites");
  Category("Books");
  Disk().MakeDirectories(site_ + "cat1.htm");  // a directory where a page must go
  ui_.answers = {Answer::kYes};
  GenerationResult result = Run();
  EXPECT_EQ(result.errors, 1);
  EXPECT_FALSE(result.cancelled);
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "cat2.htm"));
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "index.htm"));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].title, "Error");
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::kYesNo);
  EXPECT_TRUE(ui_.messages[0].text.starts_with("Wareloom HTML Generation error: "));
  EXPECT_TRUE(
      ui_.messages[0].text.ends_with(".  Would you like to attempt to recover and continue with HTML "
                                     "generation?"));
  EXPECT_NE(LogText().find(" - Wareloom HTML Generation ERROR: "), std::string::npos);

  std::filesystem::remove(site_ + "index.htm");
  ui_.answers = {Answer::kNo};
  result = Run();
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "index.htm"));
}

// Each of the four page templates, when missing, ends the run before any storefront is written.
// The theme is rewritten and the messages cleared in every round, so only one template is ever
// absent and exactly one message is expected.
TEST_F(GenerationTest, MissingPageTemplatesEndTheRun) {
  for (const char* name : {"index.dat", "cat.dat", "subcat.dat", "item.dat"}) {
    SCOPED_TRACE(name);
    WriteMarkerTheme(theme_);
    std::filesystem::remove(theme_ + name);
    ui_.messages.clear();
    const GenerationResult result = Run();
    EXPECT_TRUE(result.ended_early);
    EXPECT_FALSE(result.cancelled);
    ASSERT_EQ(ui_.messages.size(), 1u);
    const std::string text = "Unable to continue, the template file " + std::string(name) +
                             " is missing, please check your catalog preferences.";
    EXPECT_EQ(ui_.messages[0].text, text);
    EXPECT_EQ(ui_.messages[0].title, "Template File Missing");
    EXPECT_NE(LogText().find(text), std::string::npos);
    EXPECT_FALSE(Disk().IsRegularFile(site_ + "index.htm"));
  }
}

// A missing order form template ends an interactive run only when there is no order form page from
// an earlier run. In an autorun it is only logged, and the run goes on but is not ok. With an
// earlier page present, the message is shown and the run continues.
TEST_F(GenerationTest, MissingOrderFormTemplates) {
  std::filesystem::remove(theme_ + "initialorderform.dat");
  // Interactive, without an order form page of an earlier run: the run ends after the message.
  GenerationResult result = Run();
  EXPECT_TRUE(result.ended_early);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Unable to locate the initial order form template file, please check your catalog preferences.");
  EXPECT_EQ(ui_.messages[0].title, "Missing Template File");
  EXPECT_NE(LogText().find("Initial order form template dat file missing (" + theme_ +
                           "initialorderform.dat) please check catalog preferences"),
            std::string::npos);
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "index.htm"));

  // Autorun: logged only, and the run goes on.
  ui_.messages.clear();
  std::filesystem::remove(theme_ + "orderform.dat");
  result = Run(GenerationMode::kGenerate, true);
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "index.htm"));
  EXPECT_NE(LogText().find("Order form template dat file missing (" + theme_ +
                           "orderform.dat) please check catalog preferences"),
            std::string::npos);

  // Interactive with the page of an earlier run: the message, then the run goes on.
  Disk().WriteFileAtomically(site_ + "orderform.htm", "earlier");
  std::filesystem::remove(site_ + "index.htm");
  result = Run();
  EXPECT_EQ(ui_.messages.size(), 2u);
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "index.htm"));
  EXPECT_FALSE(result.ok());
}

// An unattended run goes on past a missing order form template, but its
// result must not read as a success: that is what its exit status tells.
TEST_F(GenerationTest, AMissingOrderFormTemplateFailsTheAutorun) {
  // The first autorun, with every template present, must succeed. In each case the whole site is
  // removed first, so the files checked afterwards can only come from that run, and the price file
  // lists only the order form that was written.
  Prefs({{"Order Enabled", Value(true)}});
  const struct {
    const char* missing;
    const char* log_line;
    const char* written;
    const char* absent;
  } cases[] = {
      {"initialorderform.dat", "Initial order form template dat file missing (", "orderform.htm",
       "initialorderform.htm"},
      {"orderform.dat", "Order form template dat file missing (", "initialorderform.htm", "orderform.htm"},
  };
  ASSERT_TRUE(Run(GenerationMode::kGenerate, true).ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    WriteMarkerTheme(theme_);
    std::filesystem::remove(theme_ + c.missing);
    std::filesystem::remove_all(site_);
    const GenerationResult result = Run(GenerationMode::kGenerate, true);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_NE(
        LogText().find(" - " + std::string(c.log_line) + theme_ + c.missing + ") please check catalog preferences\r\n"),
        std::string::npos);
    EXPECT_TRUE(Disk().IsRegularFile(site_ + c.written));
    EXPECT_FALSE(Disk().IsRegularFile(site_ + c.absent));
    EXPECT_TRUE(Disk().IsRegularFile(site_ + "index.htm"));
    // The order script delivers the form that is there, and not the one that is not.
    const std::string prices = Disk().ReadFile(site_ + "cgi-bin/wareloom.prices").value_or("");
    EXPECT_NE(prices.find("\nP\t" + std::string(c.written) + "\n"), std::string::npos) << prices;
    EXPECT_EQ(prices.find("\nP\t" + std::string(c.absent) + "\n"), std::string::npos) << prices;
  }
}

// Three setups stop a run before the storefront. The HTML File path runs through a regular file. A
// file named carts sits where ordering mode needs a directory. The publish path does not lie under
// the server path, which is treated as invalid server settings.
TEST_F(GenerationTest, DirectoriesAndServerPathsThatCannotWork) {
  Disk().WriteFileAtomically(program_.work("blocker"), "x");
  Prefs({{"HTML File", Value(program_.work("blocker/site/index.htm"))}});
  EXPECT_TRUE(Run().ended_early);
  EXPECT_EQ(ui_.messages.back().text,
            "The specified path to the initial catalog page is invalid, please check the catalog preferences.");
  EXPECT_EQ(ui_.messages.back().title, "Invalid Drive Specification");
  EXPECT_EQ(ui_.messages.back().icon, MessageIcon::kCritical);

  Prefs({{"HTML File", Value(site_ + "index.htm")}, {"Order Enabled", Value(true)}});
  Disk().MakeDirectories(site_);
  Disk().WriteFileAtomically(site_ + "carts", "a file where a directory must go");
  EXPECT_TRUE(Run().ended_early);
  EXPECT_EQ(ui_.messages.back().text,
            "Error creating carts directory, the specified path to the initial catalog page is invalid, please "
            "check the catalog preferences.");

  std::filesystem::remove(site_ + "carts");
  Prefs({{"Publish Path To Catalog HTML", Value("\\elsewhere\\shop\\")}});
  EXPECT_TRUE(Run().ended_early);
  EXPECT_EQ(ui_.messages.back().title, "Invalid Server Settings");
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "index.htm"));
}

// An empty catalog still gets a storefront with an empty table and the order forms. A category
// named "Salt & Pepper 100%" appears in the page as typed, its "<HTML>" description prefix is
// dropped, and the status line doubles the ampersand.
TEST_F(GenerationTest, AnEmptyCatalogStillGetsItsPagesAndOddTextsDoNoHarm) {
  ASSERT_TRUE(Run().ok());
  EXPECT_NE(Page("index.htm")
                .find("C[\r\n<TABLE WIDTH=\"100%\" BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"2\">\r\n"
                      "</TABLE>" +
                      Branding("images/") + "]"),
            std::string::npos);
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "orderform.htm"));

  Category("Salt & Pepper 100%", {{"Description", Value("<HTML>open block")}});
  ASSERT_TRUE(Run().ok());
  EXPECT_NE(Page("index.htm").find("\r\nSalt & Pepper 100%</a>"), std::string::npos);
  EXPECT_NE(Page("index.htm").find("SIZE=\"2\">open block</font>"), std::string::npos);
  EXPECT_NE(std::find(ui_.statuses.begin(), ui_.statuses.end(), "Generating category: Salt && Pepper 100%..."),
            ui_.statuses.end());
}

TEST_F(GenerationTest, TheCommandAsksForPreferencesFirst) {
  // Clearing Preferences Set makes the command ask first; the queued Yes opens the preferences and
  // starts no run, so the result counts as cancelled and no page is written.
  Prefs({{"Preferences Set", Value(false)}});
  ProgramFixture program;
  testing::TestPlatform platform(clock_);
  // The application starts with its own program fixture and a platform sharing clock_, then opens
  // this test's catalog.
  Application app(ui_, platform.platform(), program.program_directory(), program.settings_path());
  ASSERT_EQ(app.StartUp(true, catalog_->path()), std::nullopt);
  ui_.answers = {Answer::kYes};
  const GenerateCommandResult command = GenerateCommand(ContextOf(app), GenerationMode::kGenerate, images_);
  EXPECT_FALSE(command.started);
  EXPECT_TRUE(command.open_preferences);
  EXPECT_TRUE(command.result.cancelled);
  EXPECT_EQ(ui_.messages.back().text,
            "Before you can generate HTML you must update the preferences for this catalog, would you like to display "
            "the catalog preferences now?");
  EXPECT_EQ(ui_.messages.back().title, "Preferences Setup Required");
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "index.htm"));
}

}  // namespace
}  // namespace wareloom
