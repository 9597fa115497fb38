/*
 * Tests the order form editor, which has two forms, initial and final, both stored in the Order
 * Form Fields table and told apart by the Pre Order Form Field flag. LoadOrderForm copies one
 * form's saved rows into an OrderFormList. Moves, deletes and the field dialog's
 * AcceptOrderFormField change only that working list. SaveOrderForm then replaces the rows of that
 * one form. The duplicate-name check reads saved rows of both forms, so unsaved additions never
 * clash. Statement texts are a separate path: they are checked and stored into a PreferencesDraft.
 */
#include "core/ordering/order_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/catalog/schema.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;

// A catalog with the order form fields an upgraded catalog has: the initial
// form holds "Customer Information" and Company ... Fax, the final form
// "Billing Information", "Credit Card Number", "Expiration Date" and "Name On
// Card".
class OrderFormTest : public ::testing::Test {
 protected:
  // Every existing row is deleted first, so each test starts from exactly the upgrade rows: 11 on
  // the initial form and 4 on the final one, as the first test asserts.
  void SetUp() override {
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    for (const Row& row : catalog_->Select(kOrderFormFieldsTable)) catalog_->Delete(kOrderFormFieldsTable, row.rowid());
    // Field Name is filled through OrderFieldName, the same derivation SaveOrderForm is expected
    // to apply, so loaded and re-saved rows compare equal.
    for (const StartingOrderField& field : UpgradeOrderFormFields()) {
      catalog_->Insert(kOrderFormFieldsTable, {{"Order", Value(field.order)},
                                               {"Group Divider", Value(field.group_divider)},
                                               {"Field Name", Value(OrderFieldName(field.name))},
                                               {"Name", Value(field.name)},
                                               {"Size", Value(field.size)},
                                               {"Required", Value(field.required)},
                                               {"Pre Order Form Field", Value(field.initial_form)}});
    }
  }

  // The saved rows of a form, as "Order:Name:Field Name" in ascending order.
  std::vector<std::string> Saved(OrderForm form) {
    // Each form is read ordered by its Order column, so two calls can be compared as whole forms,
    // e.g. "1:Credit Card Number:credit_card_number".
    std::vector<std::string> rows;
    for (const Row& row : catalog_->Select(kOrderFormFieldsTable,
                                           {{"Pre Order Form Field", Value(form == OrderForm::kInitial)}}, "Order")) {
      rows.push_back(row.Text("Order") + ":" + row.Text("Name") + ":" + row.Text("Field Name"));
    }
    return rows;
  }

  // The list with the row named `name` selected.
  OrderFormList Selecting(OrderForm form, const std::string& name) {
    // With no matching name the selection stays where LoadOrderForm put it, index 0 on a non-empty
    // form; with duplicates the last match wins.
    OrderFormList list = LoadOrderForm(*catalog_, form);
    for (size_t i = 0; i < list.entries.size(); ++i) {
      if (list.entries[i].name == name) list.selected = static_cast<int>(i);
    }
    return list;
  }

  // The program fixture provides the work directory the catalog file is made in; ui_ records every
  // message shown and hands out scripted answers.
  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  testing::ScriptedUi ui_;
};

// Entries compare as name, size, max length, required and group heading, so the initial form opens
// on a heading of size 0 and ends with Fax.
TEST_F(OrderFormTest, OpensOnTheSavedRowsOfItsFormInOrder) {
  const OrderFormList initial = LoadOrderForm(*catalog_, OrderForm::kInitial);
  ASSERT_EQ(initial.entries.size(), 11u);
  // A non-empty list opens with its first row selected.
  EXPECT_EQ(initial.selected, 0);
  EXPECT_EQ(initial.entries[0], (OrderFormEntry{"Customer Information", 0, 45, false, true}));
  EXPECT_EQ(initial.entries[10], (OrderFormEntry{"Fax", 15, 45, true, false}));
  const OrderFormList final_form = LoadOrderForm(*catalog_, OrderForm::kFinal);
  ASSERT_EQ(final_form.entries.size(), 4u);
  EXPECT_EQ(final_form.entries[1].name, "Credit Card Number");
}

// The derivation trims the name, lower-cases it and turns each inner space into one underscore, so
// "Name  On Card" keeps its double space and becomes "name__on_card".
TEST_F(OrderFormTest, SavingDerivesTheFieldNames) {
  const struct {
    const char* name;
    const char* saved;  // Name:Field Name
  } cases[] = {
      {"Credit Card Number", "Credit Card Number:credit_card_number"},
      {"Name  On Card", "Name  On Card:name__on_card"},
      {"  Gift Note  ", "Gift Note:gift_note"},
      {"ZIP", "ZIP:zip"},
  };
  OrderFormList list{.form = OrderForm::kFinal, .entries = {}};
  for (const auto& c : cases) list.entries.push_back({c.name, 20, 30, false, false});
  SaveOrderForm(*catalog_, list);
  const std::vector<std::string> saved = Saved(OrderForm::kFinal);
  ASSERT_EQ(saved.size(), std::size(cases));
  for (size_t i = 0; i < saved.size(); ++i) {
    // Order numbers are the 1-based list positions, not the sizes given to the entries.
    EXPECT_EQ(saved[i], std::to_string(i + 1) + ":" + cases[i].saved) << cases[i].name;
  }
}

TEST_F(OrderFormTest, SavingReplacesOnlyItsOwnFormWithDefaultsKept) {
  const std::vector<std::string> initial_before = Saved(OrderForm::kInitial);
  OrderFormList list = LoadOrderForm(*catalog_, OrderForm::kFinal);
  // The final form opens as Billing Information, Credit Card Number, Expiration Date, Name On
  // Card, so moving row 0 down swaps the first two.
  ASSERT_TRUE(MoveSelectedDown(list));  // the heading below the card number
  list.entries.push_back({"Card Code", 4, 4, true, false});
  SaveOrderForm(*catalog_, list);
  EXPECT_EQ(Saved(OrderForm::kFinal),
            (std::vector<std::string>{"1:Credit Card Number:credit_card_number",
                                      "2:Billing Information:billing_information", "3:Expiration Date:expiration_date",
                                      "4:Name On Card:name_on_card", "5:Card Code:card_code"}));
  EXPECT_EQ(Saved(OrderForm::kInitial), initial_before);
  // Columns the entry does not carry still get values. Max Length equals the given 4 here, and
  // Password Field and Group Divider come out false.
  const auto code = catalog_->Select(kOrderFormFieldsTable, {{"Name", Value("Card Code")}});
  ASSERT_EQ(code.size(), 1u);
  EXPECT_EQ(code[0].Int("Size"), 4);
  EXPECT_EQ(code[0].Int("Max Length"), 4);
  EXPECT_TRUE(code[0].Bool("Required"));
  EXPECT_FALSE(code[0].Bool("Group Divider"));
  EXPECT_FALSE(code[0].Bool("Password Field"));

  // An empty list leaves the form without rows.
  SaveOrderForm(*catalog_, OrderFormList{.form = OrderForm::kFinal, .entries = {}});
  EXPECT_TRUE(Saved(OrderForm::kFinal).empty());
  EXPECT_EQ(Saved(OrderForm::kInitial), initial_before);
}

TEST_F(OrderFormTest, AFailedSaveLeavesTheTableAsItWas) {
  const std::vector<std::string> before = Saved(OrderForm::kInitial);
  // The disk fills up at the third row written.
  catalog_->db().Execute(
      "CREATE TRIGGER disk_full BEFORE INSERT ON \"Order Form Fields\" WHEN NEW.\"Name\" = 'Third' "
      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  OrderFormList list{.form = OrderForm::kInitial, .entries = {}};
  for (const char* name : {"First", "Second", "Third", "Fourth"}) list.entries.push_back({name, 10, 10, false, false});
  // The database error is passed to the caller rather than swallowed.
  EXPECT_THROW(SaveOrderForm(*catalog_, list), sql::DatabaseError);
  EXPECT_EQ(Saved(OrderForm::kInitial), before);
}

TEST_F(OrderFormTest, WorkingListChangesStayOutOfTheTable) {
  const std::vector<std::string> before = Saved(OrderForm::kInitial);
  OrderFormList list = LoadOrderForm(*catalog_, OrderForm::kInitial);
  MoveSelectedDown(list);
  MoveSelectedDown(list);
  // An empty result means the field was accepted and added to the working list.
  ASSERT_FALSE(AcceptOrderFormField(*catalog_, list, {.name = "Mobile"}, true, ui_));
  ui_.answers = {Answer::kYes};
  ASSERT_TRUE(DeleteSelected(list, ui_));
  // The table still matches its first read even after moves, an addition and a deletion.
  EXPECT_EQ(Saved(OrderForm::kInitial), before);  // what Cancel keeps
}

// The duplicate check ignores letter case and surrounding blanks, covers both forms and includes
// group headings. A row being edited may keep its own saved name or change only its case.
TEST_F(OrderFormTest, NamesAreUniqueOverBothSavedForms) {
  const struct {
    const char* what;
    OrderForm form;
    const char* editing;  // null: adding
    const char* name;
    bool accepted;
  } cases[] = {
      {"name on the final form, Name on the initial", OrderForm::kFinal, nullptr, "name", false},
      {"blanks and capitals around a saved name", OrderForm::kFinal, nullptr, "  PHONE ", false},
      {"a saved heading's name", OrderForm::kInitial, nullptr, "billing information", false},
      {"a new name", OrderForm::kFinal, nullptr, "Card Code", true},
      {"renamed in letter case only", OrderForm::kInitial, "Phone", "PHONE", true},
      {"kept as it is", OrderForm::kFinal, "Name On Card", "Name On Card", true},
      {"renamed to the other form's name", OrderForm::kFinal, "Name On Card", "Name", false},
      {"renamed to a new name", OrderForm::kInitial, "Fax", "Telefax", true},
  };
  for (const auto& c : cases) {
    // When adding, the selection does not matter; Fax is chosen only so Selecting has a name to
    // look for.
    OrderFormList list = Selecting(c.form, c.editing ? c.editing : "Fax");
    // The copy lets a refusal be checked as leaving the entries untouched.
    const OrderFormList before = list;
    testing::ScriptedUi ui;
    // The fourth argument is true when adding and false when replacing the selected row.
    const auto refused = AcceptOrderFormField(*catalog_, list, {.name = c.name}, c.editing == nullptr, ui);
    EXPECT_EQ(!refused, c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_TRUE(ui.messages.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(refused, FieldBox::kName) << c.what;
    ASSERT_EQ(ui.messages.size(), 1u) << c.what;
    EXPECT_EQ(ui.messages[0].title, "Illegal Name") << c.what;
    EXPECT_EQ(ui.messages[0].text,
              "An order form field or group with that name already exists on either the initial or final order form, "
              "please select a unique name for this order form field.");
    EXPECT_EQ(list.entries, before.entries) << c.what;
  }
}

TEST_F(OrderFormTest, TheNameCheckSeesSavedRowsOnly) {
  OrderFormList list = LoadOrderForm(*catalog_, OrderForm::kInitial);
  // Both additions of Mobile pass because the check reads the table, where neither exists yet.
  ASSERT_FALSE(AcceptOrderFormField(*catalog_, list, {.name = "Mobile"}, true, ui_));
  ASSERT_FALSE(AcceptOrderFormField(*catalog_, list, {.name = "Mobile"}, true, ui_));
  // Eleven rows sit at indices 0 to 10, and the two additions land at 11 and 12. The selection
  // follows the last added row.
  EXPECT_EQ(list.selected, 12);
  SaveOrderForm(*catalog_, list);
  OrderFormList final_form = LoadOrderForm(*catalog_, OrderForm::kFinal);
  // Once saved, the name blocks the other form too, even in lower case.
  EXPECT_EQ(AcceptOrderFormField(*catalog_, final_form, {.name = "mobile"}, true, ui_), FieldBox::kName);
}

TEST_F(OrderFormTest, FieldDialogChecks) {
  const std::string fifty(50, 'x');
  const struct {
    const char* what;
    OrderFormFieldInput input;
    std::optional<FieldBox> refused;
    const char* title;
  } cases[] = {
      {"blank name", {.name = "   "}, FieldBox::kName, "Illegal Characters"},
      {"apostrophe", {.name = "Buyer's Name"}, FieldBox::kName, "Illegal Characters"},
      {"slash", {.name = "Date/Time"}, FieldBox::kName, "Illegal Characters"},
      {"fifty characters", {.name = fifty}, std::nullopt, ""},
      {"fifty-one characters", {.name = fifty + "y"}, FieldBox::kName, "Illegal Name"},
      {"size 0", {.name = "A", .size = 0}, FieldBox::kSize, "Illegal Setting"},
      {"size 76", {.name = "A", .size = 76}, FieldBox::kSize, "Illegal Setting"},
      {"size 1", {.name = "A", .size = 1}, std::nullopt, ""},
      {"size 75", {.name = "A", .size = 75}, std::nullopt, ""},
      {"max length 0", {.name = "A", .max_length = 0}, FieldBox::kMaxLength, "Illegal Setting"},
      {"max length 251", {.name = "A", .max_length = 251}, FieldBox::kMaxLength, "Illegal Setting"},
      {"max length 250", {.name = "A", .max_length = 250}, std::nullopt, ""},
      {"size is checked before max length",
       {.name = "A", .size = 0, .max_length = 251},
       FieldBox::kSize,
       "Illegal Setting"},
      {"heading of size 0", {.name = "H", .group_heading = true, .size = 0}, std::nullopt, ""},
      {"heading of size 76 and length 251",
       {.name = "H", .group_heading = true, .size = 76, .max_length = 251},
       std::nullopt,
       ""},
      {"heading with an apostrophe", {.name = "Buyer's", .group_heading = true}, FieldBox::kName, "Illegal Characters"},
  };
  for (const auto& c : cases) {
    // A fresh 4-row final list each time, so an accepted case grows it to exactly 5.
    OrderFormList list = LoadOrderForm(*catalog_, OrderForm::kFinal);
    testing::ScriptedUi ui;
    EXPECT_EQ(AcceptOrderFormField(*catalog_, list, c.input, true, ui), c.refused) << c.what;
    if (c.refused) {
      ASSERT_EQ(ui.messages.size(), 1u) << c.what;
      EXPECT_EQ(ui.messages[0].title, c.title) << c.what;
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::kWarning) << c.what;
      EXPECT_EQ(list.entries.size(), 4u) << c.what;
    } else {
      EXPECT_EQ(list.entries.size(), 5u) << c.what;
      EXPECT_EQ(list.entries.back().size, c.input.size) << c.what;
    }
  }
}

TEST_F(OrderFormTest, RefusalTexts) {
  OrderFormList list = LoadOrderForm(*catalog_, OrderForm::kFinal);
  // Each call is refused and adds one message, in call order. The empty name gets its own text
  // although its title matches the character refusal.
  AcceptOrderFormField(*catalog_, list, {.name = ""}, true, ui_);
  AcceptOrderFormField(*catalog_, list, {.name = "a|b"}, true, ui_);
  AcceptOrderFormField(*catalog_, list, {.name = "A", .size = 80}, true, ui_);
  AcceptOrderFormField(*catalog_, list, {.name = "A", .max_length = 300}, true, ui_);
  ASSERT_EQ(ui_.messages.size(), 4u);
  EXPECT_EQ(ui_.messages[0].text, "You must supply a name for this field.");
  EXPECT_EQ(ui_.messages[1].text,
            "Field names may not contain the following special characters: \n\n<   >   '   \\   /   \"  | \n\n"
            "Please remove these special characters from the field name.");
  EXPECT_EQ(ui_.messages[2].text,
            "The field size must be a number between 1 and 75. This value defines the number of characters wide the "
            "form field will be.");
  EXPECT_EQ(ui_.messages[3].text,
            "The max length value must be a number between 1 and 250. This value limits the number of characters the "
            "user may enter in the form field.");
}

TEST_F(OrderFormTest, EditTakesTheSelectedRow) {
  OrderFormList list = Selecting(OrderForm::kInitial, "Zip");
  // EditInput copies the selected row into the dialog's fields.
  const OrderFormFieldInput shown = EditInput(list);
  EXPECT_EQ(shown.name, "Zip");
  EXPECT_EQ(shown.size, 15);
  EXPECT_EQ(shown.max_length, 45);
  EXPECT_TRUE(shown.required);
  EXPECT_FALSE(shown.group_heading);
  const int selected = list.selected;
  // Replacing rather than adding keeps the row's index and the row count, and the name is trimmed,
  // so " Postcode " is stored as "Postcode".
  ASSERT_FALSE(AcceptOrderFormField(
      *catalog_, list, {.name = " Postcode ", .size = 10, .max_length = 12, .required = false}, false, ui_));
  EXPECT_EQ(list.selected, selected);
  EXPECT_EQ(list.entries[selected], (OrderFormEntry{"Postcode", 10, 12, false, false}));
  EXPECT_EQ(list.entries.size(), 11u);
}

TEST_F(OrderFormTest, MovesStopAtTheEnds) {
  // Joining first letters turns the order into a short string such as "BAC".
  const auto names = [](const OrderFormList& list) {
    std::string text;
    for (const auto& entry : list.entries) text += entry.name.substr(0, 1);
    return text;
  };
  const struct {
    int selected;
    bool up;
    bool moved;
    const char* order;
    int selected_after;
  } cases[] = {
      {0, true, false, "ABC", 0},  {0, false, true, "BAC", 1}, {1, true, true, "BAC", 0},    {1, false, true, "ACB", 2},
      {2, false, false, "ABC", 2}, {2, true, true, "ACB", 1},  {-1, true, false, "ABC", -1},
  };
  for (const auto& c : cases) {
    OrderFormList list{.form = OrderForm::kFinal,
                       .entries = {{"A", 1, 1, false, false}, {"B", 1, 1, false, false}, {"C", 1, 1, false, false}},
                       .selected = c.selected};
    EXPECT_EQ(c.up ? MoveSelectedUp(list) : MoveSelectedDown(list), c.moved) << c.selected << c.up;
    EXPECT_EQ(names(list), c.order) << c.selected << c.up;
    EXPECT_EQ(list.selected, c.selected_after) << c.selected << c.up;
  }
}

TEST_F(OrderFormTest, RowButtons) {
  const OrderFormEntry row{"A", 1, 1, false, false};
  const struct {
    size_t rows;
    int selected;
    RowCommands expected;
  } cases[] = {
      {0, -1, {}},
      {1, 0, {.move_up = false, .move_down = false, .remove = true, .edit = true}},
      {3, 0, {.move_up = false, .move_down = true, .remove = true, .edit = true}},
      {3, 1, {.move_up = true, .move_down = true, .remove = true, .edit = true}},
      {3, 2, {.move_up = true, .move_down = false, .remove = true, .edit = true}},
  };
  for (const auto& c : cases) {
    const OrderFormList list{.entries = std::vector<OrderFormEntry>(c.rows, row), .selected = c.selected};
    EXPECT_EQ(AvailableRowCommands(list), c.expected) << c.rows << " rows, " << c.selected;
  }
}

TEST_F(OrderFormTest, DeleteAsksFirst) {
  OrderFormList list = Selecting(OrderForm::kInitial, "City");
  ui_.answers = {Answer::kNo};
  // A No answer deletes nothing and returns false, though the question is still shown.
  EXPECT_FALSE(DeleteSelected(list, ui_));
  EXPECT_EQ(list.entries.size(), 11u);
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The initial form's question names the form; the final form's question below does not.
  EXPECT_EQ(ui_.messages[0].text,
            "Are you sure you want to delete the selected initial order form field, are you sure you wish to do this?");
  EXPECT_EQ(ui_.messages[0].title, "Delete Field");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::kQuestion);
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::kYesNo);

  ui_.answers = {Answer::kYes};
  EXPECT_TRUE(DeleteSelected(list, ui_));
  EXPECT_EQ(list.entries.size(), 10u);
  // After a deletion the selection goes back to the first row.
  EXPECT_EQ(list.selected, 0);
  for (const auto& entry : list.entries) EXPECT_NE(entry.name, "City");

  // The last row of the final form: the list is left empty with no row buttons.
  OrderFormList one{.form = OrderForm::kFinal, .entries = {{"Only", 1, 1, false, false}}, .selected = 0};
  ui_.answers = {Answer::kYes};
  EXPECT_TRUE(DeleteSelected(one, ui_));
  EXPECT_EQ(ui_.messages.back().text, "Are you sure you want to delete the selected order form field?");
  EXPECT_TRUE(one.entries.empty());
  // Deleting the only row leaves -1, so every row command is off and a further delete returns
  // false.
  EXPECT_EQ(one.selected, -1);
  EXPECT_EQ(AvailableRowCommands(one), RowCommands{});
  EXPECT_FALSE(DeleteSelected(one, ui_));
}

// StoreStatement trims the text and turns each \n into \r\n. Form statements accept 5000
// characters. The post-order statement takes at most 1000 after trimming, so 1000 plus two blanks
// passes and 1001 is refused.
TEST_F(OrderFormTest, Statements) {
  testing::MemorySecretStore secrets;
  PreferencesDraft draft = PreferencesDraft::Load(secrets, catalog_->preferences(), catalog_->path());
  const std::string long_text(5000, 'w');
  const struct {
    Field field;
    std::string text;
    bool stored;
    std::string kept;
  } cases[] = {
      {OrderFormStatement(OrderForm::kInitial), "  Please check\nyour address.  ", true,
       "Please check\r\nyour address."},
      {OrderFormStatement(OrderForm::kFinal), long_text, true, long_text},
      {kPostOrderStatement, long_text, false, ""},
      {kPostOrderStatement, std::string(1000, 'w') + "  ", true, std::string(1000, 'w')},
      {kPostOrderStatement, std::string(1001, 'w'), false, ""},
  };
  for (const auto& c : cases) {
    // Each case works on its own copy, so a refused case can be compared with the untouched draft.
    PreferencesDraft entered = draft;
    const std::optional<Refusal> refusal = StoreStatement(entered, c.field, c.text);
    EXPECT_EQ(!refusal, c.stored) << c.field.name();
    if (c.stored) {
      EXPECT_EQ(entered.Text(c.field), c.kept) << c.field.name();
    } else {
      EXPECT_EQ(entered.values(), draft.values()) << c.field.name();
      ASSERT_TRUE(refusal);
      // A refusal names the field's box so the dialog can focus it.
      EXPECT_EQ(refusal->box, c.field);
      EXPECT_EQ(refusal->message.title, "Illegal Setting");
    }
  }
  // These are the preference names the two form statements are stored under.
  EXPECT_EQ(OrderFormStatement(OrderForm::kInitial), Field("Order Initial Form Statement"));
  EXPECT_EQ(OrderFormStatement(OrderForm::kFinal), Field("Order Form Statement"));
}

}  // namespace
}  // namespace wareloom
