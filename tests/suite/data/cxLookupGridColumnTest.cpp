// Columns keep their presentation and hand values, texts and sort orders to
// the grid's data controller; the options switch grid-wide settings, two of
// them in the data controller's options.
#include "suite/data/cxLookupGridColumn.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/TypInfo.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/suite/data/LookupGridFixture.h"

namespace {

// Looks up the published property by name on the object's class and asks whether it would be
// written out, which tells an assigned width or caption apart from one left at its default.
bool Stored(TObject* AObject, const char* AName) { return IsStoredProp(AObject, FindPropInfo(AObject, AName)); }

}  // namespace

using LookupGridColumnTest = LookupGridTest;

// A new column starts at width 64, minimum 20, sorting on and an empty caption, and neither width
// nor caption is stored until something assigns it.
TEST_F(LookupGridColumnTest, WidthsFollowTheirDefaultsMinimumAndStoredRules) {
  TcxLookupGridColumn* column = grid->Columns()->Add();
  EXPECT_EQ(column->MinWidth(), 20);
  EXPECT_EQ(column->Width(), 64);
  EXPECT_TRUE(column->Sorting());
  EXPECT_EQ(column->Caption(), "");
  EXPECT_FALSE(Stored(column, "Width"));
  EXPECT_FALSE(Stored(column, "Caption"));
  EXPECT_EQ(grid->DataController()->GetItem(0), column) << "the column is the data controller's item";

  // Raising the minimum above the current 64 lifts the width to 100 and marks it stored, though
  // SetWidth was never called.
  column->SetMinWidth(100);
  EXPECT_EQ(column->Width(), 100);
  EXPECT_TRUE(Stored(column, "Width"));
  column->SetWidth(10);
  EXPECT_EQ(column->Width(), 100) << "never below the minimum";
  // A negative minimum is clamped to 0.
  column->SetMinWidth(-5);
  EXPECT_EQ(column->MinWidth(), 0);

  // A copy takes the width only when the source's was assigned; the
  // caption likewise.
  TcxLookupGridColumn* source = grid->Columns()->Add();
  source->SetSorting(false);
  source->SetHeaderAlignment(taCenter);
  TcxLookupGridColumn* target = grid->Columns()->Add();
  target->SetWidth(80);
  target->SetCaption("Old");
  // The source's width and caption were never assigned, so the target's assigned 80 and "Old" are
  // dropped back to the defaults and stop being stored, while Sorting and HeaderAlignment are
  // copied as they are.
  target->Assign(source);
  EXPECT_FALSE(Stored(target, "Width"));
  EXPECT_EQ(target->Width(), 64);
  EXPECT_FALSE(Stored(target, "Caption"));
  EXPECT_FALSE(target->Sorting());
  EXPECT_EQ(target->HeaderAlignment(), taCenter);
  source->SetCaption("Name");
  source->SetWidth(90);
  target->Assign(source);
  EXPECT_EQ(target->Caption(), "Name");
  EXPECT_EQ(target->Width(), 90);

  // RestoreDefaults undoes the assigned width, sorting and caption of the columns, here the
  // target's 90, false and "Name".
  grid->Columns()->RestoreDefaults();
  EXPECT_EQ(target->Width(), 64);
  EXPECT_TRUE(target->Sorting());
  EXPECT_EQ(target->Caption(), "");
}

TEST_F(LookupGridColumnTest, SortOrderAndValuesLiveInTheDataController) {
  // With three rows, sorting column 1 descending puts the record whose column 0 reads "Item 2"
  // into row 0, so the sort order is held and applied by the data controller.
  Fill(3);
  TcxLookupGridColumn* qty = grid->Columns()->Items(1);
  qty->SetSortOrder(soDescending);
  EXPECT_EQ(grid->DataController()->GetItemSortOrder(1), soDescending);
  EXPECT_EQ(grid->DataController()->GetDisplayText(grid->DataController()->GetRowInfo(0).RecordIndex, 0), "Item 2");

  // Moving a column moves its item: its values go with it.
  qty->SetIndex(0);
  EXPECT_EQ(grid->DataController()->GetItem(0), qty);
  EXPECT_EQ(grid->DataController()->GetValue(1, 0), Variant(10));
  EXPECT_EQ(qty->SortOrder(), soDescending);

  // A column outside a grid has no sort order and ignores one.
  TCollection loose(TcxLookupGridColumn::StaticClass());
  auto* alone = static_cast<TcxLookupGridColumn*>(loose.Add());
  alone->SetSortOrder(soAscending);
  EXPECT_EQ(alone->SortOrder(), soNone);
  EXPECT_EQ(alone->ItemValueTypeClass(), nullptr);

  // The column's editor defaults: whether the item keeps display texts.
  EXPECT_FALSE(qty->DefaultValuesProvider()->DefinesDisplayFormat(false));
  // Item 0 is qty after the move; marking its texts stored flips what the column's default values
  // provider reports.
  grid->DataController()->ChangeItemTextStored(0, true);
  EXPECT_TRUE(qty->DefaultValuesProvider()->DefinesDisplayFormat(false));

  // A removed column leaves the data controller.
  grid->Columns()->Delete(0);
  EXPECT_EQ(grid->DataController()->GetItemCount(), 1);
  EXPECT_EQ(grid->DataController()->GetItem(0), grid->Columns()->Items(0));
}

TEST_F(LookupGridColumnTest, AFreedRepositoryItemLeavesTheColumnWithItsDefaultEditor) {
  TcxLookupGridColumn* column = grid->Columns()->Add();
  TcxEditRepositoryItem* fallback = column->ActiveRepositoryItem();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback, GetDefaultEditDataRepositoryItems()->FirstDefaultItem());
  auto* item = new TcxEditRepositoryTextItem(nullptr);
  column->SetRepositoryItem(item);
  EXPECT_EQ(column->ActiveRepositoryItem(), item);
  // Freeing the repository item clears the column's reference to it, and the active item falls
  // back to the default found above.
  item->Free();
  EXPECT_EQ(column->RepositoryItem(), nullptr);
  EXPECT_EQ(column->ActiveRepositoryItem(), fallback);
}

TEST_F(LookupGridColumnTest, OptionsWithAndWithoutAGrid) {
  Fill(2);
  TcxLookupGridOptions* options = grid->Options();
  options->SetRowSelect(false);
  grid->FocusColumnIndex(1);
  EXPECT_EQ(grid->FocusedColumnIndex(), 1);
  // Turning RowSelect on drops the focused column, and turning it off again does not bring it
  // back.
  options->SetRowSelect(true);
  EXPECT_EQ(grid->FocusedColumn(), nullptr) << "RowSelect clears the focused column";
  options->SetRowSelect(false);
  EXPECT_EQ(grid->FocusedColumn(), nullptr);

  // AnsiSort and CaseInsensitive are kept in the data controller's options rather than in the grid
  // options object.
  options->SetAnsiSort(true);
  options->SetCaseInsensitive(true);
  EXPECT_TRUE(grid->DataController()->Options().Contains(dcoAnsiSort));
  EXPECT_TRUE(grid->DataController()->Options().Contains(dcoCaseInsensitive));
  options->SetAnsiSort(false);
  EXPECT_FALSE(grid->DataController()->Options().Contains(dcoAnsiSort));

  Integer notices = 0;
  struct Counter {
    Integer* count;
    void Changed(TObject*) { ++*count; }
  } counter{&notices};
  // The handler counts notices: setting ShowHeader false twice and then changing GridLines gives
  // 2, because a set to the current value sends none.
  options->OnOptionsChanged = TNotifyEvent(&counter, &Counter::Changed);
  options->SetShowHeader(false);
  options->SetShowHeader(false);
  options->SetGridLines(glNone);
  EXPECT_EQ(notices, 2) << "only real changes";

  // Without a grid there is no data controller to keep AnsiSort or CaseInsensitive, so both read
  // false after being set.
  TcxLookupGridOptions loose(nullptr);
  loose.SetAnsiSort(true);
  loose.SetCaseInsensitive(true);
  EXPECT_FALSE(loose.AnsiSort());
  EXPECT_FALSE(loose.CaseInsensitive());
  loose.SetGridLines(glVertical);
  loose.SetColumnSorting(false);
  // Assign copies GridLines and ColumnSorting from the grid-less source; its sort options read
  // false, so CaseInsensitive, set true earlier, ends false.
  options->Assign(&loose);
  EXPECT_EQ(options->GridLines(), glVertical);
  EXPECT_FALSE(options->ColumnSorting());
  EXPECT_FALSE(options->CaseInsensitive()) << "a grid-less source reads no sort options";
}

namespace {

// A grid whose notices from its data controller's pass raise while armed,
// as a descendant's or a handler's may.
class TRaisingGrid : public TcxCustomLookupGrid {
 public:
  using TcxCustomLookupGrid::TcxCustomLookupGrid;
  // Each override calls Check before the base, so while armed the notice throws before the base
  // work runs, in the middle of whatever pass sent it.
  void ControllerLayoutChanged() override {
    Check();
    TcxCustomLookupGrid::ControllerLayoutChanged();
  }
  void DataChanged() override {
    Check();
    TcxCustomLookupGrid::DataChanged();
  }
  void RelayoutGrid() override {
    Check();
    TcxCustomLookupGrid::RelayoutGrid();
  }
  // Maps VarCompareValue to -1, 0 or 1 for the data controller: V1 of 3 and V2 of 10 give
  // vrLessThan and so -1. Check runs first, so an armed sort fails on its first comparison.
  void Compare(TcxCustomDataController*, Integer, Integer, Integer, const Variant& V1, const Variant& V2,
               Integer& ACompare) {
    Check();
    const TVariantRelationship order = VarCompareValue(V1, V2);
    ACompare = order == vrLessThan ? -1 : (order == vrEqual ? 0 : 1);
  }
  void Check() {
    if (Armed) throw Exception("grid notice failed");
  }
  bool Armed = false;
};

}  // namespace

// A notice that raises when the grid's lock ends (the data controller's
// pass with the sort's compare handler and the grid's data notices, and the
// grid's new layout) reaches the caller; the locks are all released, the data controller holds
// the columns that are left, and the grid keeps laying itself out.
TEST_F(LookupGridColumnTest, ANoticeThatRaisesWhenTheGridsLockEndsReachesTheCaller) {
  auto* raising = new TRaisingGrid(form.get());
  raising->SetParent(form.get());
  // The fixture's grid pointer now names the raising grid, so Fill and every case below act on it.
  grid = raising;
  Fill(3);
  // Hooking the compare handler makes any sorting pass reach Check.
  grid->DataController()->OnCompare = TcxDataControllerCompareEvent(raising, &TRaisingGrid::Compare);
  TcxCustomLookupGrid other(nullptr);
  other.Columns()->Add()->SetCaption("Copied");
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    std::function<void()> Action;
  };
  const std::vector<TCase> cases = {
      {"a header click", [] {}, [&] { grid->HeaderClick(0, {}); }},
      {"a column added", [] {}, [&] { grid->Columns()->Add(); }},
      {"a column deleted", [] {}, [&] { grid->Columns()->Delete(grid->Columns()->Count() - 1); }},
      {"a column copied",
       [&] {
         // Clearing the sort and putting column 1 ascending means copying column 1 onto column 0
         // changes a sort order, so the copy sets off a sorting pass.
         grid->DataController()->ClearSorting(false);
         grid->Columns()->Items(1)->SetSortOrder(soAscending);
       },
       [&] { grid->Columns()->Items(0)->Assign(grid->Columns()->Items(1)); }},
      {"the columns copied", [] {}, [&] { grid->Columns()->TCollection::Assign(other.Columns()); }},
      {"the columns' defaults restored", [&] { grid->Columns()->Items(0)->SetWidth(99); },
       [&] { grid->Columns()->RestoreDefaults(); }},
      {"the options copied", [&] { other.Options()->SetShowHeader(!grid->Options()->ShowHeader()); },
       [&] { grid->Options()->Assign(other.Options()); }},
      {"the columns cleared", [] {}, [&] { grid->Columns()->Clear(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The delete and clear cases can leave fewer than two columns; refilling gives each case the
    // columns its action and setup index.
    if (grid->Columns()->Count() < 2) {
      grid->Columns()->Clear();
      Fill(3);
    }
    c.Setup();
    // Only the action runs armed, so setup, the checks and the relayout below run without raising.
    raising->Armed = true;
    EXPECT_THROW(c.Action(), Exception);
    raising->Armed = false;
    // After the throw, the grid's lock, the data controller's update lock and the collection's
    // update count are all back to zero, and items match columns one to one in order.
    EXPECT_EQ(grid->LockCount(), 0);
    EXPECT_FALSE(grid->DataController()->IsUpdateLocked());
    EXPECT_EQ(grid->Columns()->UpdateCount(), 0);
    ASSERT_EQ(grid->DataController()->GetItemCount(), grid->Columns()->Count());
    for (Integer i = 0; i < grid->Columns()->Count(); ++i)
      EXPECT_EQ(grid->DataController()->GetItem(i), grid->Columns()->Items(i));
    // Adding a column and pumping messages, then deleting it and pumping again, shows the view
    // info still follows the column count after the failed pass.
    grid->Columns()->Add()->SetCaption("Extra");
    Pump();
    EXPECT_EQ(grid->ViewInfo()->Columns()->Count(), grid->Columns()->Count()) << "the grid lays itself out";
    grid->Columns()->Delete(grid->Columns()->Count() - 1);
    Pump();
    EXPECT_EQ(grid->ViewInfo()->Columns()->Count(), grid->Columns()->Count());
  }
}
