/*
 * Covers theme handling: finding complete themes under the program's templates directory, loading
 * a theme's look into a preferences draft, saving the catalog's look into the theme's
 * template.ini, and storing graphic paths. ThemesTest builds a program directory and a catalog on
 * disk. Load makes a draft from the catalog's preferences and an in-memory secret store. Loading a
 * theme changes only the draft, and saving writes only the description file. Missing or unreadable
 * values fall back to the standard look.
 */
#include "core/preferences/themes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/generator/page_parts.h"
#include "core/platform/files.h"
#include "core/platform/ini.h"
#include "tests/support/disk.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_fixture.h"

namespace wareloom {
namespace {

using sql::Value;

// Members initialize in declaration order: program_ comes before path_, which MakeCatalog fills,
// and path_ before catalog_, which opens it. Reordering them would open a catalog from an empty
// path.
class ThemesTest : public ::testing::Test {
 protected:
  ThemesTest() : path_(program_.MakeCatalog("shop.qwl")), catalog_(Catalog::Open(path_)) {}

  PreferencesDraft Load() { return PreferencesDraft::Load(secrets_, catalog_->preferences(), path_); }

  testing::MemorySecretStore secrets_;
  testing::ProgramFixture program_;
  std::string path_;
  std::unique_ptr<Catalog> catalog_;
};

// A directory counts as a theme only when it holds every file in kThemeFiles. Each lacks directory
// misses exactly one of them, and the empty directory and the plain file are skipped.
TEST_F(ThemesTest, ThemeListHoldsOnlyCompleteThemes) {
  program_.MakeTheme("Blue Sky");
  for (std::string_view missing : kThemeFiles) {
    program_.MakeTheme("lacks " + std::string(missing), missing);
  }
  Disk().MakeDirectories(TemplatesRoot(program_.program_directory()) + "empty");
  Disk().WriteFileAtomically(TemplatesRoot(program_.program_directory()) + "notes.txt", "not a theme");
  // A link to a theme is a theme of its own name; one that leads nowhere is none.
  std::filesystem::create_symlink("Blue Sky", TemplatesRoot(program_.program_directory()) + "Linked");
  std::filesystem::create_symlink("Gone", TemplatesRoot(program_.program_directory()) + "Dangling");

  // Listing order is not fixed, so the names are sorted before comparing; _default comes from the
  // fixture, since this test does not make it.
  std::vector<std::string> names = ThemeNames(Disk(), program_.program_directory());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Blue Sky", "Linked", "_default"}));
}

// The theme has no description file, so LoadTheme fills the draft with the standard look,
// overwriting in the draft only the catalog values set just before.
TEST_F(ThemesTest, ThemeWithoutDescriptionGivesTheStandardLookToTheDraftOnly) {
  const std::string theme = program_.MakeTheme("plain");
  catalog_->preferences().Set({{"Color Background", Value(12345)},
                               {"Margin Use Top", Value(true)},
                               {"Margin Top", Value(30)},
                               {"Images GoTop", Value("/elsewhere/up.gif")}});
  const std::vector<FieldValue> before = catalog_->preferences().row().fields();
  PreferencesDraft draft = Load();
  LoadTheme(Disk(), draft, theme);

  const struct {
    Field field;
    Value expected;
  } cases[] = {
      {"Color Background", HtmlToColor("FFFFFF")},
      {"Color Text", HtmlToColor("000000")},
      {"Color Link", HtmlToColor("0000FF")},
      {"Color Alink", HtmlToColor("FF0000")},
      {"Color Vlink", HtmlToColor("800080")},
      {"Margin Top", 0},
      {"Margin Left", 0},
      {"Margin Use Top", false},
      {"Margin Use Left", false},
      {"Preferences NavVertical", false},
      {"PopUp Text Storefront Header", ""},
      {"PopUp Text GoTop", "Return To Top Of Page"},
      {"Images Store Front Header", "index_ghead.gif"},
      {"Images Sub Category Background", "subcat_back.gif"},
      {"Images Product New", "new.gif"},
      {"Images Add To Cart Large", "addcartlg.gif"},
      {"Images GoTop", "gotop.gif"},
  };
  for (const auto& c : cases) EXPECT_EQ(draft.Get(c.field), c.expected) << c.field;
  // A dialog cancelled after showing the theme leaves the catalog as it was.
  auto reopened = Catalog::Open(path_);
  EXPECT_EQ(reopened->preferences().row().fields(), before);
  // HtmlToColor reverses the byte order of an HTML hex color: 0000FF, with blue last, becomes
  // 0xFF0000, while FFFFFF reads the same either way.
  EXPECT_EQ(HtmlToColor("FFFFFF"), 0xFFFFFF);
  EXPECT_EQ(HtmlToColor("0000FF"), 0xFF0000);  // blue in the high byte
}

// SaveTheme writes colors back in HTML hex form and flags as True or False, and it keeps sections
// such as Other that it does not own.
TEST_F(ThemesTest, SavedLookComesBackThroughTheDescriptionFile) {
  const std::string theme = program_.MakeTheme("saved");
  Disk().WriteFileAtomically(theme + "template.ini", "; kept comment\r\n[Other]\r\nkey=kept\r\n");
  const std::vector<FieldValue> look = {{"Preferences NavVertical", Value(true)},
                                        {"Color Background", HtmlToColor("102030")},
                                        {"Color Text", HtmlToColor("0A0B0C")},
                                        {"Color Link", HtmlToColor("00FF00")},
                                        {"Color Alink", HtmlToColor("ABCDEF")},
                                        {"Color Vlink", HtmlToColor("000001")},
                                        {"Margin Top", Value(12)},
                                        {"Margin Left", Value(1024)},
                                        {"Margin Use Top", Value(true)},
                                        {"Margin Use Left", Value(false)},
                                        {"PopUp Text Storefront Header", Value("Welcome in")},
                                        {"PopUp Text Category Header", Value("")},
                                        {"PopUp Text SubCategory Header", Value("Sub")},
                                        {"PopUp Text Product Header", Value("")},
                                        {"PopUp Text GoTop", Value("Up")},
                                        {"Images Store Front Header", Value("head.jpg")},
                                        {"Images Check Out", Value("/home/me/pictures/pay.png")}};
  catalog_->preferences().Set(look);
  SaveTheme(Disk(), catalog_->preferences(), theme);

  const IniFile ini = IniFile::Load(Disk(), theme + "template.ini");
  EXPECT_EQ(ini.Get("Color", "background"), "102030");
  EXPECT_EQ(ini.Get("Color", "vlink"), "000001");
  EXPECT_EQ(ini.Get("Format Info", "NavVertical"), "True");
  EXPECT_EQ(ini.Get("Margins", "useleft"), "False");
  EXPECT_EQ(ini.Get("Margins", "left"), "1024");
  EXPECT_EQ(ini.Get("Other", "key"), "kept");

  // Another look, then the theme again.
  catalog_->preferences().Set({{"Color Background", Value(0)},
                               {"Margin Top", Value(0)},
                               {"Preferences NavVertical", Value(false)},
                               {"PopUp Text GoTop", Value("")},
                               {"Images Check Out", Value("checkout.gif")}});
  // After the catalog changes, loading the theme must bring each saved field back into the draft,
  // including empty pop-up texts and a full image path outside the theme.
  PreferencesDraft draft = Load();
  LoadTheme(Disk(), draft, theme);
  for (const FieldValue& value : look) EXPECT_EQ(draft.Get(value.first), value.second) << value.first.name();
  EXPECT_EQ(draft.Text("Images Check Out"), "/home/me/pictures/pay.png");
  EXPECT_TRUE(draft.Bool("Preferences NavVertical"));
}

// Bad values fall back field by field: maybe reads as false, lots and an int overflow read as 0,
// and an empty usetop reads as false. An empty gotop stays empty instead of taking gotop.gif,
// while the absent view cart key takes viewcart.gif. The control bytes, the line without an equals
// sign and the unclosed section are skipped without failing.
TEST_F(ThemesTest, JunkInTheDescriptionFileReadsAsDefaults) {
  const std::string theme = program_.MakeTheme("junk");
  Disk().WriteFileAtomically(theme + "template.ini",
                             "[Format Info]\nNavVertical=maybe\n[Color]\nbackground=zz\ntext=1234567890ABCDEF\n"
                             "[Margins]\ntop=lots\nleft=99999999999999999999\nusetop=\n[Graphics]\ngotop=\n"
                             "\x01\x02 garbage line without equals\n[unclosed\n");
  PreferencesDraft draft = Load();
  LoadTheme(Disk(), draft, theme);
  EXPECT_FALSE(draft.Bool("Preferences NavVertical"));
  EXPECT_EQ(draft.Int("Margin Top"), 0);
  EXPECT_EQ(draft.Int("Margin Left"), 0);
  EXPECT_FALSE(draft.Bool("Margin Use Top"));
  EXPECT_EQ(draft.Text("Images GoTop"), "");  // present but empty
  EXPECT_EQ(draft.Text("Images View Cart"), "viewcart.gif");
}

// The wrapper fails the first write to template.ini. SaveTheme reports nothing, and the old file
// must survive whole.
TEST_F(ThemesTest, AFailedSaveKeepsTheOldDescriptionQuietly) {
  const std::string theme = program_.MakeTheme("locked");
  Disk().WriteFileAtomically(theme + "template.ini", "[Color]\nbackground=123456\n");
  testing::FailingFileSystem failing(testing::FailingFileSystem::Operation::kWrite, 1, ENOSPC, "template.ini");
  SaveTheme(failing, catalog_->preferences(), theme);
  EXPECT_EQ(failing.failures(), 1);
  EXPECT_EQ(failing.ReadFile(theme + "template.ini"), "[Color]\nbackground=123456\n");
}

// A path directly inside the theme directory is cut to its file name after trimming spaces, even
// the space after the last slash. The prefix match is case-sensitive, so Templates keeps the whole
// path. A file in a subdirectory and the theme directory without its slash also keep the whole
// path, and other paths are only trimmed.
TEST(ValidateGraphicTest, FilesOfTheThemeKeepOnlyTheirNames) {
  const std::string theme = "/opt/wareloom/templates/_default/";
  const struct {
    std::string path, stored;
  } cases[] = {
      {"/opt/wareloom/templates/_default/Head.GIF", "Head.GIF"},
      {"  /opt/wareloom/templates/_default/ head.gif ", "head.gif"},
      {"/opt/wareloom/Templates/_default/head.gif", "/opt/wareloom/Templates/_default/head.gif"},
      {"/opt/wareloom/templates/_default/sub/head.gif", "/opt/wareloom/templates/_default/sub/head.gif"},
      {"/opt/wareloom/templates/_default", "/opt/wareloom/templates/_default"},
      {"/home/me/head.gif ", "/home/me/head.gif"},
      {"head.gif", "head.gif"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateGraphic(c.path, theme), c.stored) << c.path;
}

// Positions count from 1 and each element text begins with a space. The pop-up elements are the
// odd positions up to 7 plus the last, and the background elements are the even positions up to 8.
TEST(ThemeElementsTest, FifteenElementsWithFivePopUps) {
  EXPECT_EQ(kThemeElements[0].text, " Initial Page Header");
  EXPECT_EQ(kThemeElements[14].text, " Go To Top Of Page");
  EXPECT_EQ(kThemeElements[13].text, " Check Out Now");
  std::vector<int> popups, backgrounds;
  for (size_t i = 0; i < kThemeElements.size(); ++i) {
    if (kThemeElements[i].popup) popups.push_back(static_cast<int>(i) + 1);
    if (kThemeElements[i].background) backgrounds.push_back(static_cast<int>(i) + 1);
  }
  EXPECT_EQ(popups, (std::vector<int>{1, 3, 5, 7, 15}));
  EXPECT_EQ(backgrounds, (std::vector<int>{2, 4, 6, 8}));
}

}  // namespace
}  // namespace wareloom
