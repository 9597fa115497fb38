// The main window's browsing state and what its lists show, without widgets:
// the categories, the sub categories of the current category, the items of the
// current category (or sub category) in the chosen order, the option slots of
// the current item, the status panels, and the storing of an edited item
// record. Editing commands set the selection and refresh requests; the window
// only reacts to them.
#ifndef WARELOOM_CORE_EDITOR_BROWSING_H_
#define WARELOOM_CORE_EDITOR_BROWSING_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"

namespace wareloom {

// The entries of "Sort Items By:", in OrderBy order (1 to 4).
inline constexpr std::array<std::string_view, 4> kSortChoices = {"Name", "Price", "Catalog Number", "Entry Order"};

// The item field an OrderBy value sorts by; empty outside 1 to 4.
std::string SortFieldForOrderBy(int order_by);

struct BrowsingState {
  std::string category;      // "" when the catalog has no category
  std::string sub_category;  // "" when the current category has none
  std::string item;          // the Product Name shown in the item selector
  std::int64_t item_counter = 0;

  // What the next rebuild of each list selects; cleared when used.
  struct {
    std::string category, sub_category, item, global_option;
  } select;

  // Which levels the next refresh rebuilds; each stage sets the next.
  struct {
    bool categories = true, sub_categories = false, items = false, item_details = false, global_options = false;
  } refresh;

  bool filling = false;  // list events are ignored while a list is filled
  std::string sort_field = "Product Name";
};

// One entry of the category or sub category list.
struct ListEntry {
  std::string text;  // the name with every "&" doubled, then one blank
  std::string name;  // the stored name
  std::int64_t counter = 0;
  bool grey = false;  // disabled (or, for a sub category, of a disabled category)
};

std::vector<ListEntry> CategoryEntries(Catalog& catalog, bool alphabetical);
std::vector<ListEntry> SubCategoryEntries(Catalog& catalog, std::string_view category, bool category_disabled,
                                          bool alphabetical);

// The entry whose name matches the request (without regard to case), else the
// first; nothing for an empty list.
std::optional<size_t> ChooseEntry(const std::vector<ListEntry>& entries, std::string_view request);

// The current item list: the items of the category and, when the sub category
// is not "", of that sub category, ascending by the sort field. Photos read as
// their lengths.
std::vector<Row> CurrentItemList(Catalog& catalog, std::string_view category, std::string_view sub_category,
                                 std::string_view sort_field);

// The item selector's price column: "$#,##0.00".
std::string SelectorPrice(double price);

// The first row of the list with the Product Name (without regard to case).
std::optional<size_t> FindItemRow(const std::vector<Row>& items, std::string_view name);

// One of the six option slots of the Item Options tab.
struct OptionSlot {
  bool enabled = false;
  std::string label;                 // option name + ":"
  std::vector<std::string> entries;  // value, then " ($1.50)" or " (-$1.50)" unless the difference is 0
};

// The slots of an item (counter 0: none), option names ascending; slots after
// the names are disabled and blank. Names past the sixth are not shown.
std::array<OptionSlot, 6> OptionSlots(Catalog& catalog, std::int64_t item_counter);

// The five status panels.
struct StatusPanels {
  std::array<std::string, 5> text;
};
// `category_counter`/`sub_category_counter` are 0 when there is none; `item` is
// the current row of the current item list, or null when it is empty.
StatusPanels MakeStatusPanels(std::int64_t category_counter, std::int64_t sub_category_counter, const Row* item,
                              size_t item_count, std::string_view page_extension);

// What the item tabs hold for the current item, as entered. A field left out
// was not touched.
struct ItemEdits {
  std::optional<std::string> price, catalog_number, weight, short_description, description;
  std::optional<bool> disabled, label_as_new;
  std::optional<std::string> image_placement;
  std::optional<int> image_quality;

  bool operator==(const ItemEdits& other) const = default;
};

// Writes the current item record when it is left: an Image Placement other
// than top, left or right becomes "Right"; a changed image quality sets Image
// Changed; any changed field sets Changed. A price or weight that is not a
// number keeps the stored value (CheckItemNumbers tells the user first). The description is stored with CR LF line
// ends, as catalogs hold it, whatever line ends the window gave. Returns whether the record was written.
bool StoreItemRecord(Catalog& catalog, std::int64_t counter, const ItemEdits& edits);

// Where the main window opens, from the remembered FormLeft and FormTop: a
// negative value counts as 0, the window is pulled back onto the screen, both
// 0 centre it, and on a screen at most 480 pixels high the status bar goes.
struct WindowPlacement {
  int left = 0, top = 0;
  bool centred = false;
  bool hide_status_bar = false;
};
WindowPlacement PlaceMainWindow(int form_left, int form_top, int width, int height, int screen_width,
                                int screen_height);

}  // namespace wareloom

#endif  // WARELOOM_CORE_EDITOR_BROWSING_H_
