// The order form field editor: the fields and group headings of the initial
// and the final order form, edited in a working list while an order form
// dialog is open and written to the "Order Form Fields" table, whole and at
// once, by its OK; and the statements shown on the order form pages, which are
// working copies of the catalog preferences dialog.
#ifndef WARELOOM_CORE_ORDERING_ORDER_FORM_H_
#define WARELOOM_CORE_ORDERING_ORDER_FORM_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/field.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"
#include "core/ui/ui.h"

namespace wareloom {

enum class OrderForm { kInitial, kFinal };

// One row of the working list: an input field, or a group heading (a titled
// bar over the fields below it).
struct OrderFormEntry {
  std::string name;    // at most 50 characters
  int size = 0;        // 0 to 255; a field's is 1 to 75
  int max_length = 0;  // 0 to 255; a field's is 1 to 250
  bool required = false;
  bool group_heading = false;
  friend bool operator==(const OrderFormEntry&, const OrderFormEntry&) = default;
};

// The rows of an open order form dialog in display order, with the selected
// row (-1: none).
struct OrderFormList {
  OrderForm form = OrderForm::kInitial;
  std::vector<OrderFormEntry> entries;
  int selected = -1;
};

// The saved rows of `form` in ascending "Order", the first one selected.
// Throws sql::DatabaseError.
OrderFormList LoadOrderForm(Catalog& catalog, OrderForm form);

// The row buttons: none on an empty list; otherwise all but "Move Up" on the
// first row and "Move Down" on the last.
struct RowCommands {
  bool move_up = false;
  bool move_down = false;
  bool remove = false;
  bool edit = false;
  friend bool operator==(const RowCommands&, const RowCommands&) = default;
};
RowCommands AvailableRowCommands(const OrderFormList& list);

// "Move Up" and "Move Down": the selected row changes place with its
// neighbour and stays selected. False, with nothing changed, at the ends.
bool MoveSelectedUp(OrderFormList& list);
bool MoveSelectedDown(OrderFormList& list);

// "Delete": asks first; on Yes the selected row leaves the list and the first
// row becomes selected. True when a row was removed.
bool DeleteSelected(OrderFormList& list, Ui& ui);

// What the field dialog shows and what it gives back.
struct OrderFormFieldInput {
  std::string name;
  bool group_heading = false;
  int size = 25;
  int max_length = 35;
  bool required = false;
};
// "Edit": the selected row, its name trimmed. "Add" starts from the defaults.
OrderFormFieldInput EditInput(const OrderFormList& list);

// The field dialog's box a refusal puts the focus on.
enum class FieldBox { kName, kSize, kMaxLength };

// The field dialog's OK. Checks the input in order, tells the first refusal
// and returns its box; otherwise the selected row takes the input (`adding`:
// a new row at the end, which becomes selected). Names must be unique over
// both forms, letter case ignored, among the saved rows only: the working
// list's unsaved names are not looked at, and an edit that changes no more
// than the letter case is not checked. Throws sql::DatabaseError.
std::optional<FieldBox> AcceptOrderFormField(Catalog& catalog, OrderFormList& list, const OrderFormFieldInput& input,
                                             bool adding, Ui& ui);

// The order form dialog's OK: every saved row of the list's form is replaced
// by the list, numbered from 1, in one transaction. Throws sql::DatabaseError
// with the table as it was.
void SaveOrderForm(Catalog& catalog, const OrderFormList& list);

// The preferences field that holds each dialog's statement.
inline constexpr Field kPostOrderStatement = "Order Form Submit Thank You";
Field OrderFormStatement(OrderForm form);

// A statement box's OK: the text (line ends as the catalog keeps them),
// trimmed, into the working copy `statement`. The post order statement holds
// at most 1000 characters; a longer one is refused, with the working copy left
// as it was.
std::optional<Refusal> StoreStatement(PreferencesDraft& draft, Field statement, std::string_view text);

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_ORDER_FORM_H_
