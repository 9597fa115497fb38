#include "core/ordering/order_form.h"

#include <algorithm>
#include <utility>

#include "core/base/text.h"
#include "core/catalog/names.h"
#include "core/catalog/schema.h"
#include "core/ui/tell.h"

namespace wareloom {

namespace {

using sql::Value;

constexpr size_t kLongestName = 50;
constexpr size_t kLongestPostOrderStatement = 1000;
// Sizes and lengths in the working list lie between 0 and this.
constexpr int kLargestStoredNumber = 255;

bool IsInitial(OrderForm form) { return form == OrderForm::kInitial; }

bool HasSelection(const OrderFormList& list) {
  return list.selected >= 0 && list.selected < static_cast<int>(list.entries.size());
}

std::optional<FieldBox> Refuse(Ui& ui, std::string_view text, std::string_view title, FieldBox box) {
  Tell(ui, text, title, MessageIcon::kWarning);
  return box;
}

// Whether a saved row of either form is named `name`.
bool NameIsSaved(Catalog& catalog, std::string_view name) {
  const std::vector<Row> rows = catalog.Select(kOrderFormFieldsTable);
  return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return SameName(row.Text("Name"), name); });
}

}  // namespace

OrderFormList LoadOrderForm(Catalog& catalog, OrderForm form) {
  OrderFormList list;
  list.form = form;
  for (const Row& row :
       catalog.Select(kOrderFormFieldsTable, {{"Pre Order Form Field", Value(IsInitial(form))}}, "Order")) {
    list.entries.push_back(
        {.name = row.Text("Name"),
         .size = static_cast<int>(std::clamp<std::int64_t>(row.Int("Size"), 0, kLargestStoredNumber)),
         .max_length = static_cast<int>(std::clamp<std::int64_t>(row.Int("Max Length"), 0, kLargestStoredNumber)),
         .required = row.Bool("Required"),
         .group_heading = row.Bool("Group Divider")});
  }
  list.selected = list.entries.empty() ? -1 : 0;
  return list;
}

RowCommands AvailableRowCommands(const OrderFormList& list) {
  if (list.entries.empty()) return {};
  const int last = static_cast<int>(list.entries.size()) - 1;
  return {.move_up = HasSelection(list) && list.selected > 0,
          .move_down = HasSelection(list) && list.selected < last,
          .remove = true,
          .edit = true};
}

bool MoveSelectedUp(OrderFormList& list) {
  if (!AvailableRowCommands(list).move_up) return false;
  std::swap(list.entries[list.selected], list.entries[list.selected - 1]);
  --list.selected;
  return true;
}

bool MoveSelectedDown(OrderFormList& list) {
  if (!AvailableRowCommands(list).move_down) return false;
  std::swap(list.entries[list.selected], list.entries[list.selected + 1]);
  ++list.selected;
  return true;
}

bool DeleteSelected(OrderFormList& list, Ui& ui) {
  if (!HasSelection(list)) return false;
  const Answer answer =
      ui.Ask({.text = IsInitial(list.form) ? "Are you sure you want to delete the selected initial order form field, "
                                             "are you sure you wish to do this?"
                                           : "Are you sure you want to delete the selected order form field?",
              .title = "Delete Field",
              .icon = MessageIcon::kQuestion,
              .buttons = MessageButtons::kYesNo,
              .default_answer = Answer::kNo});
  if (answer != Answer::kYes) return false;
  list.entries.erase(list.entries.begin() + list.selected);
  list.selected = list.entries.empty() ? -1 : 0;
  return true;
}

OrderFormFieldInput EditInput(const OrderFormList& list) {
  if (!HasSelection(list)) return {};
  const OrderFormEntry& entry = list.entries[list.selected];
  return {.name = Trim(entry.name),
          .group_heading = entry.group_heading,
          .size = entry.size,
          .max_length = entry.max_length,
          .required = entry.required};
}

std::optional<FieldBox> AcceptOrderFormField(Catalog& catalog, OrderFormList& list, const OrderFormFieldInput& input,
                                             bool adding, Ui& ui) {
  if (!adding && !HasSelection(list)) return FieldBox::kName;
  const std::string name = Trim(input.name);
  if (name.empty()) return Refuse(ui, "You must supply a name for this field.", "Illegal Characters", FieldBox::kName);
  if (!IsCleanText(name)) {
    return Refuse(ui,
                  "Field names may not contain the following special characters: \n\n<   >   '   \\   /   \"  | \n\n"
                  "Please remove these special characters from the field name.",
                  "Illegal Characters", FieldBox::kName);
  }
  // The box takes no more; a name put there another way is told.
  if (CutToCharacters(name, kLongestName) != name) {
    return Refuse(ui, "The name of a field or group may be at most 50 characters long.", "Illegal Name",
                  FieldBox::kName);
  }
  if (!input.group_heading) {
    if (input.size < 1 || input.size > 75) {
      return Refuse(ui,
                    "The field size must be a number between 1 and 75. This value defines the number of characters "
                    "wide the form field will be.",
                    "Illegal Setting", FieldBox::kSize);
    }
    if (input.max_length < 1 || input.max_length > 250) {
      return Refuse(ui,
                    "The max length value must be a number between 1 and 250. This value limits the number of "
                    "characters the user may enter in the form field.",
                    "Illegal Setting", FieldBox::kMaxLength);
    }
  }
  const bool renamed = adding || !SameName(list.entries[list.selected].name, name);
  if (renamed && NameIsSaved(catalog, name)) {
    return Refuse(ui,
                  "An order form field or group with that name already exists on either the initial or final order "
                  "form, please select a unique name for this order form field.",
                  "Illegal Name", FieldBox::kName);
  }
  const OrderFormEntry entry{.name = name,
                             .size = std::clamp(input.size, 0, kLargestStoredNumber),
                             .max_length = std::clamp(input.max_length, 0, kLargestStoredNumber),
                             .required = input.required,
                             .group_heading = input.group_heading};
  if (adding) {
    list.entries.push_back(entry);
    list.selected = static_cast<int>(list.entries.size()) - 1;
  } else {
    list.entries[list.selected] = entry;
  }
  return std::nullopt;
}

void SaveOrderForm(Catalog& catalog, const OrderFormList& list) {
  const bool initial = IsInitial(list.form);
  sql::Transaction transaction(catalog.db());
  for (const Row& row : catalog.Select(kOrderFormFieldsTable, {{"Pre Order Form Field", Value(initial)}})) {
    catalog.Delete(kOrderFormFieldsTable, row.rowid());
  }
  std::int64_t order = 0;
  for (const OrderFormEntry& entry : list.entries) {
    catalog.Insert(kOrderFormFieldsTable, {{"Order", Value(++order)},
                                           {"Field Name", Value(OrderFieldName(entry.name))},
                                           {"Name", Value(Trim(entry.name))},
                                           {"Size", Value(std::int64_t{entry.size})},
                                           {"Max Length", Value(std::int64_t{entry.max_length})},
                                           {"Required", Value(entry.required)},
                                           {"Group Divider", Value(entry.group_heading)},
                                           {"Pre Order Form Field", Value(initial)}});
  }
  transaction.Commit();
}

Field OrderFormStatement(OrderForm form) {
  return IsInitial(form) ? Field("Order Initial Form Statement") : Field("Order Form Statement");
}

std::optional<Refusal> StoreStatement(PreferencesDraft& draft, Field statement, std::string_view text) {
  const std::string trimmed = Trim(WithCrLfLineEnds(text));
  if (EqualsNoCase(statement.name(), kPostOrderStatement.name()) &&
      CutToCharacters(trimmed, kLongestPostOrderStatement) != trimmed) {
    return Refuse(
        "The statement displayed after the order form has been processed may be at most 1000 characters long, "
        "please shorten it.",
        "Illegal Setting", MessageIcon::kWarning, statement);
  }
  draft.Set(statement, Value(trimmed));
  return std::nullopt;
}

}  // namespace wareloom
