/*
 * Lists the themes under the templates root and moves a theme's look between its template.ini file
 * and the catalog preferences. One table pairs each ini section and key with a kind, a default
 * text and a Preferences field. LoadTheme reads every table key into a draft, and SaveTheme writes
 * the record's fields back into the same file, keeping the file's other content. ValidateGraphic
 * cuts a graphic path inside the theme directory down to its file name. kThemeElements pairs each
 * themed graphic's label with its image field, an optional pop-up text field and a background
 * flag.
 */
#include "core/preferences/themes.h"

#include "core/base/numbers.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/generator/page_parts.h"
#include "core/platform/files.h"
#include "core/platform/ini.h"

namespace wareloom {

// Entries that are not files become themes only when IsValidThemeDirectory accepts them. If the
// templates root cannot be listed, the result is an empty list.
std::vector<std::string> ThemeNames(FileSystem& files, const std::string& program_directory) {
  const std::string root = TemplatesRoot(program_directory);
  std::vector<std::string> names;
  // A link to a theme's directory is a theme as well; a file never is one.
  for (const DirectoryEntry& entry : files.ListDirectory(root).value_or({})) {
    if (entry.kind != EntryKind::kFile && IsValidThemeDirectory(files, root + entry.name + "/", root)) {
      names.push_back(entry.name);
    }
  }
  return names;
}

namespace {

// The keys of a theme's "template.ini", in the order they are read and
// written, with their defaults and the Preferences fields they fill.
enum class KeyKind { kFlag, kColor, kNumber, kText };

struct ThemeKey {
  std::string_view section;
  std::string_view key;
  KeyKind kind;
  std::string_view fallback;
  Field field;
};

// Colors are numbers in the record and HTML text in the file, so the default "FFFFFF" is read
// through HtmlToColor.
constexpr ThemeKey kThemeKeys[] = {
    {"Format Info", "NavVertical", KeyKind::kFlag, "False", "Preferences NavVertical"},
    {"Color", "background", KeyKind::kColor, "FFFFFF", "Color Background"},
    {"Color", "text", KeyKind::kColor, "000000", "Color Text"},
    {"Color", "link", KeyKind::kColor, "0000FF", "Color Link"},
    {"Color", "alink", KeyKind::kColor, "FF0000", "Color Alink"},
    {"Color", "vlink", KeyKind::kColor, "800080", "Color Vlink"},
    {"Margins", "top", KeyKind::kNumber, "0", "Margin Top"},
    {"Margins", "left", KeyKind::kNumber, "0", "Margin Left"},
    {"Margins", "usetop", KeyKind::kFlag, "False", "Margin Use Top"},
    {"Margins", "useleft", KeyKind::kFlag, "False", "Margin Use Left"},
    {"PopupText", "index_ghead", KeyKind::kText, "", "PopUp Text Storefront Header"},
    {"PopupText", "cat_ghead", KeyKind::kText, "", "PopUp Text Category Header"},
    {"PopupText", "subcat_ghead", KeyKind::kText, "", "PopUp Text SubCategory Header"},
    {"PopupText", "item_ghead", KeyKind::kText, "", "PopUp Text Product Header"},
    {"PopupText", "gotop", KeyKind::kText, "Return To Top Of Page", "PopUp Text GoTop"},
    {"Graphics", "indexghead", KeyKind::kText, "index_ghead.gif", "Images Store Front Header"},
    {"Graphics", "indexback", KeyKind::kText, "index_back.gif", "Images Store Front Background"},
    {"Graphics", "cathead", KeyKind::kText, "cat_ghead.gif", "Images Category Header"},
    {"Graphics", "catback", KeyKind::kText, "cat_back.gif", "Images Category Background"},
    {"Graphics", "subcathead", KeyKind::kText, "subcat_ghead.gif", "Images Sub Category Header"},
    {"Graphics", "subcatback", KeyKind::kText, "subcat_back.gif", "Images Sub Category Background"},
    {"Graphics", "itemhead", KeyKind::kText, "item_ghead.gif", "Images Product Header"},
    {"Graphics", "itemback", KeyKind::kText, "item_back.gif", "Images Product Background"},
    {"Graphics", "newitem", KeyKind::kText, "new.gif", "Images Product New"},
    {"Graphics", "addcart", KeyKind::kText, "addcart.gif", "Images Add Cart"},
    {"Graphics", "addcartlg", KeyKind::kText, "addcartlg.gif", "Images Add To Cart Large"},
    {"Graphics", "viewcart", KeyKind::kText, "viewcart.gif", "Images View Cart"},
    {"Graphics", "gostorefront", KeyKind::kText, "gostorefront.gif", "Images Return To Store Front"},
    {"Graphics", "checkout", KeyKind::kText, "checkout.gif", "Images Check Out"},
    {"Graphics", "gotop", KeyKind::kText, "gotop.gif", "Images GoTop"},
};

std::string DescriptionFile(const std::string& theme_directory) {
  // WithTrailingSlash lets the theme directory be passed with or without its final slash.
  return WithTrailingSlash(theme_directory) + "template.ini";
}

// A key's value as the record holds it. A value that cannot be read as its
// kind counts as the default.
sql::Value ReadKey(const IniFile& ini, const ThemeKey& key) {
  // A missing key takes the table's default text before conversion, so it goes through the same
  // reading as a key that is present.
  const std::string text = ini.Get(key.section, key.key).value_or(std::string(key.fallback));
  switch (key.kind) {
    case KeyKind::kFlag:
      // An unreadable flag takes the default's flag. The dereference relies on each kFlag default
      // in kThemeKeys ("False") being text that ParseYesNo reads.
      return sql::Value(ParseYesNo(text).value_or(*ParseYesNo(key.fallback)));
    case KeyKind::kColor:
      return sql::Value(HtmlToColor(text));
    case KeyKind::kNumber:
      // An unreadable number becomes 0 rather than the key's default text; both number keys
      // default to "0", so the two agree.
      return sql::Value(static_cast<std::int64_t>(ParseWholeNumber(text).value_or(0)));
    case KeyKind::kText:
      return sql::Value(text);
  }
  return sql::Value(text);
}

std::string WriteKey(const Preferences& record, const ThemeKey& key) {
  switch (key.kind) {
    case KeyKind::kFlag:
      // Flags are written as "True" or "False", the same text the flag defaults use.
      return record.Bool(key.field) ? "True" : "False";
    case KeyKind::kColor:
      // Colors go back to HTML text through ColorToHtml, the reverse of HtmlToColor in ReadKey.
      return ColorToHtml(record.Int(key.field));
    case KeyKind::kNumber:
      return std::to_string(record.Int(key.field));
    case KeyKind::kText:
      return record.Text(key.field);
  }
  return record.Text(key.field);
}

}  // namespace

void LoadTheme(FileSystem& files, PreferencesDraft& draft, const std::string& theme_directory) {
  const IniFile ini = IniFile::Load(files, DescriptionFile(theme_directory));
  // Every table field is set in the draft, so a key the file lacks still resets its field to the
  // table default.
  for (const ThemeKey& key : kThemeKeys) draft.Set(key.field, ReadKey(ini, key));
}

void SaveTheme(FileSystem& files, const Preferences& record, const std::string& theme_directory) {
  const std::string path = DescriptionFile(theme_directory);
  // The file is loaded first, so saving keeps its other sections and keys.
  IniFile ini = IniFile::Load(files, path);
  for (const ThemeKey& key : kThemeKeys) ini.Set(key.section, key.key, WriteKey(record, key));
  ini.Save(files, path);  // the theme keeps its earlier look when this fails; nothing to tell
}

std::string ValidateGraphic(std::string_view path, const std::string& theme_directory) {
  const std::string trimmed = Trim(path);
  // A path is shortened only when its part up to and including the last "/" equals theme_directory
  // exactly. With theme_directory "/t/blue/", " /t/blue/ new.gif " becomes "new.gif". Any other
  // path, such as one with backslashes, is returned trimmed and whole.
  const size_t slash = trimmed.rfind('/');
  if (slash != std::string::npos && trimmed.substr(0, slash + 1) == theme_directory) {
    return Trim(std::string_view(trimmed).substr(slash + 1));
  }
  return trimmed;
}

// Each label keeps its leading space. The last member is true for the four page backgrounds only,
// and only the four headers and GoTop carry a pop-up text field.
const std::array<ThemeElement, 15> kThemeElements = {{
    {" Initial Page Header", "Images Store Front Header", Field("PopUp Text Storefront Header"), false},
    {" Initial Page Background", "Images Store Front Background", std::nullopt, true},
    {" Category Page Header", "Images Category Header", Field("PopUp Text Category Header"), false},
    {" Category Page Background", "Images Category Background", std::nullopt, true},
    {" Sub Category Page Header", "Images Sub Category Header", Field("PopUp Text SubCategory Header"), false},
    {" Sub Category Page Background", "Images Sub Category Background", std::nullopt, true},
    {" Item Page Header", "Images Product Header", Field("PopUp Text Product Header"), false},
    {" Item Page Background", "Images Product Background", std::nullopt, true},
    {" Item New", "Images Product New", std::nullopt, false},
    {" Add To Cart Small", "Images Add Cart", std::nullopt, false},
    {" Add To Cart Large", "Images Add To Cart Large", std::nullopt, false},
    {" View Cart", "Images View Cart", std::nullopt, false},
    {" Return To Store Front", "Images Return To Store Front", std::nullopt, false},
    {" Check Out Now", "Images Check Out", std::nullopt, false},
    {" Go To Top Of Page", "Images GoTop", Field("PopUp Text GoTop"), false},
}};

}  // namespace wareloom
