/*
 * Drives MainWindowModel the way the main window does and checks what it shows and stores. The
 * model keeps the browsing state, a snapshot of the category, sub category and item lists with
 * their selections and the current item's fields, and the edits typed into the item boxes. An
 * editing command's EditResult goes to ApplyEdit and is followed by Refresh. Choosing a list entry
 * or an order stores pending edits first and returns a RefreshOutcome. The tests cover how
 * selections follow each kind of change, how the current item is held by its counter, and what
 * happens when edits are refused or cannot be stored.
 */
#include "core/editor/main_window_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/catalog/schema.h"
#include "core/editor/categories.h"
#include "core/editor/items.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
using Names = std::vector<std::string>;

// Kites has the sub categories Boxes (Cody) and Deltas (Osprey, Albatross);
// Strings has no sub category and one item, Twine.
class MainWindowModelTest : public ::testing::Test {
 public:
  // Called again by the table tests for each case; model_ is released before the catalog it was
  // built on is replaced.
  void SetUp() override {
    // Each case of a table starts again on a catalog of its own.
    model_.reset();
    // ++catalogs_ gives each case a file of its own: shop1.qwl, shop2.qwl and so on.
    catalog_ = Catalog::Open(program_.MakeCatalog("shop" + std::to_string(++catalogs_) + ".qwl"));
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Kites")}});
    catalog_->Insert(kCategoriesTable, {{"Category", Value("Strings")}});
    catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Kites")}, {"Sub Category", Value("Boxes")}});
    catalog_->Insert(kSubCategoriesTable, {{"Category", Value("Kites")}, {"Sub Category", Value("Deltas")}});
    // Prices are picked so a sort by price (Osprey 10, Albatross 30) differs from the name order
    // (Albatross, Osprey).
    Item("Kites", "Boxes", "Cody", 25);
    osprey_ = Item("Kites", "Deltas", "Osprey", 10);
    albatross_ = Item("Kites", "Deltas", "Albatross", 30);
    Item("Strings", "", "Twine", 2);
    model_ = std::make_unique<MainWindowModel>(*catalog_, 0);
    // The first refresh builds the lists on Kites; sub category 1 of Boxes, Deltas is Deltas,
    // whose name-ordered items put Albatross first.
    Refreshed();
    // On Kites > Deltas > Albatross.
    Refreshed(model_->ChooseSubCategory(1));
  }

  std::int64_t Item(const char* category, const char* sub_category, const char* name, double price) {
    return catalog_->Insert(kProductsTable, {{"Category", Value(category)},
                                             {"Sub Category", Value(sub_category)},
                                             {"Product Name", Value(name)},
                                             {"Price", Value(price)}});
  }

  // Runs the cascade; a failure fails the test.
  void Refreshed(const RefreshOutcome& outcome) {
    // gtest evaluates the streamed message only when the expectation fails, which is when failure
    // holds a value, so the dereference is reached only then.
    EXPECT_FALSE(outcome.failure.has_value()) << outcome.failure->what();
    // The outcome also carries the store of pending edits, so a store failure or a refusal fails
    // the test too.
    EXPECT_FALSE(outcome.store.failure.has_value());
    EXPECT_FALSE(outcome.refused);
  }
  void Refreshed() { Refreshed(model_->Refresh()); }

  // An editing command's requests, handed over and refreshed as the window does.
  void Edit(const EditResult& result) {
    // The edit's requests are handed over before the refresh that reads the lists again.
    model_->ApplyEdit(result);
    Refreshed();
  }

  static Names NamesOf(const std::vector<ListEntry>& entries) {
    Names names;
    for (const ListEntry& entry : entries) names.push_back(entry.name);
    return names;
  }
  Names ItemNames() const {
    Names names;
    // Item names are compared trimmed.
    for (const ItemEntry& entry : model_->snapshot().items) names.push_back(Trim(entry.name));
    return names;
  }
  std::string Current(const std::vector<ListEntry>& entries, std::optional<size_t> index) const {
    // Gives an empty string when the list has no selection.
    return index ? entries.at(*index).name : "";
  }

  // Dropping the products table makes every later read or write of products fail, which is how the
  // tests force store failures.
  void DropProducts() { catalog_->db().Execute("DROP TABLE \"" + std::string(kProductsTable) + "\""); }

  double StoredPrice(std::int64_t counter) {
    // front() expects the counter to exist; callers pass counters inserted in SetUp or in the
    // test.
    return catalog_->Select(kProductsTable, {{"Counter", Value(counter)}}).front().Double("Price");
  }

  testing::ProgramFixture program_;
  std::unique_ptr<Catalog> catalog_;
  testing::ScriptedUi ui_;
  std::unique_ptr<MainWindowModel> model_;
  std::int64_t osprey_ = 0, albatross_ = 0;
  // Counts the catalogs made so far, so SetUp never reuses a file.
  int catalogs_ = 0;
};

// Each case starts from Kites > Deltas > Albatross on a fresh catalog, applies one change and
// checks each list, its selection and the model's state. A new category Balloons sorts first and
// is chosen with empty lower lists; deleting Kites falls to Strings and Twine; the renamed Zephyr
// sorts after Osprey and stays current; deleting Albatross falls to Osprey; a copy or a move is
// followed to its new place; sorting by price keeps Albatross but lists Osprey first.
TEST_F(MainWindowModelTest, TheCascadeFollowsEveryKindOfChange) {
  const struct {
    const char* name;
    std::function<void(MainWindowModelTest&)> change;
    Names categories;
    std::string category;
    Names sub_categories;
    std::string sub_category;
    Names items;
    std::string item;
  } cases[] = {
      {"nothing changed",
       [](MainWindowModelTest&) {},
       {"Kites", "Strings"},
       "Kites",
       {"Boxes", "Deltas"},
       "Deltas",
       Names{"Albatross", "Osprey"},
       "Albatross"},
      {"a category added",
       [](MainWindowModelTest& t) { t.Edit(AddCategory(*t.catalog_, t.ui_, "Balloons")); },
       {"Balloons", "Kites", "Strings"},
       "Balloons",
       {},
       "",
       {},
       ""},
      {"the category renamed",
       [](MainWindowModelTest& t) { t.Edit(RenameCategory(*t.catalog_, t.ui_, t.model_->state(), "Gliders")); },
       {"Gliders", "Strings"},
       "Gliders",
       {"Boxes", "Deltas"},
       "Deltas",
       Names{"Albatross", "Osprey"},
       "Albatross"},
      {"the category deleted",
       [](MainWindowModelTest& t) {
         // Confirms the deletion prompt.
         t.ui_.answers.push_back(Answer::kYes);
         t.Edit(DeleteCategory(*t.catalog_, t.ui_, t.model_->state()));
       },
       {"Strings"},
       "Strings",
       {},
       "",
       {"Twine"},
       "Twine"},
      {"a sub category added",
       [](MainWindowModelTest& t) { t.Edit(AddSubCategory(*t.catalog_, t.ui_, t.model_->state(), "Sleds")); },
       {"Kites", "Strings"},
       "Kites",
       {"Boxes", "Deltas", "Sleds"},
       "Sleds",
       {},
       ""},
      {"the sub category renamed",
       [](MainWindowModelTest& t) { t.Edit(RenameSubCategory(*t.catalog_, t.ui_, t.model_->state(), "Rokkakus")); },
       {"Kites", "Strings"},
       "Kites",
       {"Boxes", "Rokkakus"},
       "Rokkakus",
       Names{"Albatross", "Osprey"},
       "Albatross"},
      {"the sub category deleted",
       [](MainWindowModelTest& t) {
         t.ui_.answers.push_back(Answer::kYes);
         t.Edit(DeleteSubCategory(*t.catalog_, t.ui_, t.model_->state()));
       },
       {"Kites", "Strings"},
       "Kites",
       {"Boxes"},
       "Boxes",
       {"Cody"},
       "Cody"},
      {"an item added",
       [](MainWindowModelTest& t) { t.Edit(AddItem(*t.catalog_, t.ui_, t.model_->state(), "Merlin")); },
       {"Kites", "Strings"},
       "Kites",
       {"Boxes", "Deltas"},
       "Deltas",
       Names{"Albatross", "Merlin", "Osprey"},
       "Merlin"},
      {"the item renamed",
       [](MainWindowModelTest& t) { t.Edit(RenameItem(*t.catalog_, t.ui_, t.model_->state(), "Zephyr")); },
       {"Kites", "Strings"},
       "Kites",
       {"Boxes", "Deltas"},
       "Deltas",
       Names{"Osprey", "Zephyr"},
       "Zephyr"},
      {"the item deleted",
       [](MainWindowModelTest& t) {
         t.ui_.answers.push_back(Answer::kYes);
         t.Edit(DeleteItem(*t.catalog_, t.ui_, t.model_->state()));
       },
       {"Kites", "Strings"},
       "Kites",
       {"Boxes", "Deltas"},
       "Deltas",
       {"Osprey"},
       "Osprey"},
      {"the item copied to another category",
       [](MainWindowModelTest& t) {
         // The name the copy asks for.
         t.ui_.inputs.push_back("Albatross II");
         t.Edit(CopyItem(*t.catalog_, t.ui_, t.model_->state(), "Strings", ""));
       },
       {"Kites", "Strings"},
       "Strings",
       {},
       "",
       Names{"Albatross II", "Twine"},
       "Albatross II"},
      {"the item moved to another sub category",
       [](MainWindowModelTest& t) { t.Edit(MoveItems(*t.catalog_, t.model_->state(), "Kites", "Boxes", false)); },
       {"Kites", "Strings"},
       "Kites",
       {"Boxes", "Deltas"},
       "Boxes",
       Names{"Albatross", "Cody"},
       "Albatross"},
      {"sorted by price",
       [](MainWindowModelTest& t) { t.Refreshed(t.model_->ChooseSort(1)); },
       {"Kites", "Strings"},
       "Kites",
       {"Boxes", "Deltas"},
       "Deltas",
       Names{"Osprey", "Albatross"},
       "Albatross"},
      {"another category chosen",
       [](MainWindowModelTest& t) { t.Refreshed(t.model_->ChooseCategory(1)); },
       {"Kites", "Strings"},
       "Strings",
       {},
       "",
       {"Twine"},
       "Twine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An explicit SetUp gives this case a fresh catalog and model.
    SetUp();
    c.change(*this);
    const MainWindowSnapshot& snapshot = model_->snapshot();
    EXPECT_EQ(NamesOf(snapshot.categories), c.categories);
    EXPECT_EQ(Current(snapshot.categories, snapshot.category), c.category);
    EXPECT_EQ(model_->state().category, c.category);
    EXPECT_EQ(NamesOf(snapshot.sub_categories), c.sub_categories);
    EXPECT_EQ(Current(snapshot.sub_categories, snapshot.sub_category), c.sub_category);
    EXPECT_EQ(ItemNames(), c.items);
    EXPECT_EQ(snapshot.item ? Trim(snapshot.items.at(*snapshot.item).name) : "", c.item);
    EXPECT_EQ(model_->state().item, c.item);
    // The tabs and the status bar show the current row.
    const Row* row = model_->current_row();
    EXPECT_EQ(row != nullptr ? Trim(row->Text("Product Name")) : "", c.item);
    EXPECT_EQ(snapshot.fields.price, row != nullptr ? SelectorPrice(row->Double("Price")) : "");
    // Item controls are on exactly when the list has items, and panel text[2] is empty exactly
    // when it has none.
    EXPECT_EQ(snapshot.controls.item, !c.items.empty());
    EXPECT_EQ(snapshot.panels.text[2].empty(), c.items.empty());
  }
}

// Two items named Albatross end up in Strings, so only the counter tells them apart. The moved one
// (30) stays current rather than the first of its name. Once chosen, the other (5) survives a
// resort to Entry Order and a re-read of the items, and edits typed on it are stored under its
// counter only.
TEST_F(MainWindowModelTest, TheCurrentRowIsHeldByCounterWhenTwoItemsShareAName) {
  // Strings gets its own Albatross, then Kites' Albatross moves in beside it.
  const std::int64_t other = Item("Strings", "", "Albatross", 5);
  Edit(MoveItems(*catalog_, model_->state(), "Strings", "", false));
  ASSERT_EQ(ItemNames(), (Names{"Albatross", "Albatross", "Twine"}));
  // Position of an item in the snapshot by counter, or the list size when absent, which fails any
  // comparison with a real position.
  const auto row_of = [&](std::int64_t counter) {
    const auto& items = model_->snapshot().items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].counter == counter) return i;
    }
    return items.size();
  };
  // The moved item, not the first of its name.
  EXPECT_EQ(model_->state().item_counter, albatross_);
  EXPECT_EQ(model_->snapshot().item, row_of(albatross_));
  EXPECT_EQ(model_->snapshot().fields.price, "$30.00");

  // The other one chosen, then the list read again in another order: still on it.
  Refreshed(model_->ChooseItem(row_of(other)));
  EXPECT_EQ(model_->state().item_counter, other);
  EXPECT_EQ(model_->snapshot().fields.price, "$5.00");
  Refreshed(model_->ChooseSort(3));  // Entry Order
  EXPECT_EQ(model_->state().item_counter, other);
  EXPECT_EQ(model_->snapshot().item, row_of(other));
  // Asks for the item list to be read again on the next Refresh while keeping the current item.
  model_->RequestItemsKeepingItem();
  Refreshed();
  EXPECT_EQ(model_->state().item_counter, other);

  // Its edits go to its own record.
  model_->edits().price = "7";
  Refreshed(model_->ChooseItem(row_of(albatross_)));
  EXPECT_EQ(StoredPrice(other), 7);
  EXPECT_EQ(StoredPrice(albatross_), 30);
}

// Each choice first stores the typed price and short description on Albatross: "12.5" is stored as
// 12.5, and the edits are empty afterwards. The model lands on Osprey (item 1), Cody (Boxes),
// Twine (Strings), or stays on Albatross after the price sort.
TEST_F(MainWindowModelTest, ChoosingElsewhereStoresTheEditsFirst) {
  const struct {
    const char* name;
    std::function<RefreshOutcome(MainWindowModel&)> choose;
    std::string item;  // where the model is after the choice
  } cases[] = {
      {"another item", [](MainWindowModel& m) { return m.ChooseItem(1); }, "Osprey"},
      {"another sub category", [](MainWindowModel& m) { return m.ChooseSubCategory(0); }, "Cody"},
      {"another category", [](MainWindowModel& m) { return m.ChooseCategory(1); }, "Twine"},
      {"another order", [](MainWindowModel& m) { return m.ChooseSort(1); }, "Albatross"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    model_->edits().price = "12.5";
    model_->edits().short_description = "Big";
    Refreshed(c.choose(*model_));
    EXPECT_EQ(StoredPrice(albatross_), 12.5);
    EXPECT_EQ(catalog_->Select(kProductsTable, {{"Counter", Value(albatross_)}}).front().Text("Short Description"),
              "Big");
    EXPECT_EQ(model_->edits(), ItemEdits{});
    EXPECT_EQ(model_->state().item, c.item);
  }
}

TEST_F(MainWindowModelTest, APriceThatDoesNotReadIsRefusedAndTheItemKept) {
  // With a store symbol other than $, "12,50" does not read as a price.
  catalog_->preferences().Set({{"International Currency Symbol", Value("\u20ac")}});
  model_->edits().price = "12,50";
  model_->edits().short_description = "Big";
  // The choice is refused: the refusal names the price box, the model stays on Albatross and
  // nothing is stored.
  const RefreshOutcome refused = model_->ChooseItem(1);
  EXPECT_TRUE(refused.refused);
  ASSERT_TRUE(refused.store.refusal.has_value());
  EXPECT_EQ(refused.store.refusal->box, kPriceBox);
  EXPECT_EQ(model_->state().item, "Albatross");
  EXPECT_EQ(StoredPrice(albatross_), 30);
  EXPECT_FALSE(model_->edits().price.has_value());  // the box goes back to the stored price
  // The other edit is kept for the next try.
  EXPECT_EQ(model_->edits().short_description, "Big");

  // Tried again, the rest is stored; the store's own symbol is read.
  model_->edits().price = "\u20ac12.50";
  Refreshed(model_->ChooseItem(1));
  // Prefixed with the store's symbol, the price reads as 12.5.
  EXPECT_EQ(StoredPrice(albatross_), 12.5);
  EXPECT_EQ(catalog_->Select(kProductsTable, {{"Counter", Value(albatross_)}}).front().Text("Short Description"),
            "Big");
}

// Once the products table is dropped after typing, a store fails and holds the item whatever
// action follows. The typed edits stay, and the current item, category and selection stay on
// Albatross. The item list is not rebuilt, and no items refresh is left requested.
TEST_F(MainWindowModelTest, EditsThatCannotBeStoredStayPendingOnTheItem) {
  const struct {
    const char* name;
    std::function<RefreshOutcome(MainWindowModel&)> act;
  } cases[] = {
      {"another item chosen", [](MainWindowModel& m) { return m.ChooseItem(1); }},
      {"another category chosen", [](MainWindowModel& m) { return m.ChooseCategory(1); }},
      {"another order chosen", [](MainWindowModel& m) { return m.ChooseSort(1); }},
      {"the lists read again",
       [](MainWindowModel& m) {
         m.RequestItemsKeepingItem();
         return m.Refresh();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    model_->edits().price = "12.5";
    const ItemEdits typed = model_->edits();
    // Taken before the failure, so a rebuild after it would show as a higher count.
    const int builds = model_->item_list_builds();
    DropProducts();

    // A direct store reports held along with its failure and keeps the edits.
    const StoreOutcome store = model_->StoreCurrentItem();
    EXPECT_TRUE(store.held);
    ASSERT_TRUE(store.failure.has_value());
    EXPECT_EQ(model_->edits(), typed);

    const RefreshOutcome outcome = c.act(*model_);
    // One failure, from the store; nothing read after it.
    EXPECT_TRUE(outcome.store.held);
    EXPECT_TRUE(outcome.store.failure.has_value());
    // The action stops at the store failure, so no read failure is reported.
    EXPECT_FALSE(outcome.failure.has_value());
    EXPECT_EQ(model_->edits(), typed);
    EXPECT_EQ(model_->state().item_counter, albatross_);
    EXPECT_EQ(model_->state().category, "Kites");
    EXPECT_EQ(model_->snapshot().item, std::optional<size_t>(0));
    EXPECT_EQ(model_->item_list_builds(), builds);
    EXPECT_FALSE(model_->state().refresh.items);
  }
}

// With nothing typed there is nothing to keep, so the failure is reported without holding the
// item.
TEST_F(MainWindowModelTest, WithoutEditsAFailedStoreDoesNotHoldTheItem) {
  DropProducts();
  const StoreOutcome store = model_->StoreCurrentItem();
  EXPECT_FALSE(store.held);
  EXPECT_TRUE(store.failure.has_value());
}

}  // namespace
}  // namespace wareloom
