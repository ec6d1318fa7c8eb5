// Columns keep their presentation and hand values, texts and sort orders to
// the grid's data controller; the options switch grid-wide settings, two of
// them in the data controller's options.
#include "suite/data/cxLookupGridColumn.h"

#include <gtest/gtest.h>

#include "platform/rtl/TypInfo.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/suite/data/LookupGridFixture.h"

namespace {

bool Stored(TObject* AObject, const char* AName) { return IsStoredProp(AObject, FindPropInfo(AObject, AName)); }

}  // namespace

using LookupGridColumnTest = LookupGridTest;

TEST_F(LookupGridColumnTest, WidthsFollowTheirDefaultsMinimumAndStoredRules) {
  TcxLookupGridColumn* column = grid->Columns()->Add();
  EXPECT_EQ(column->MinWidth(), 20);
  EXPECT_EQ(column->Width(), 64);
  EXPECT_TRUE(column->Sorting());
  EXPECT_EQ(column->Caption(), "");
  EXPECT_FALSE(Stored(column, "Width"));
  EXPECT_FALSE(Stored(column, "Caption"));
  EXPECT_EQ(grid->DataController()->GetItem(0), column) << "the column is the data controller's item";

  column->SetMinWidth(100);
  EXPECT_EQ(column->Width(), 100);
  EXPECT_TRUE(Stored(column, "Width"));
  column->SetWidth(10);
  EXPECT_EQ(column->Width(), 100) << "never below the minimum";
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

  grid->Columns()->RestoreDefaults();
  EXPECT_EQ(target->Width(), 64);
  EXPECT_TRUE(target->Sorting());
  EXPECT_EQ(target->Caption(), "");
}

TEST_F(LookupGridColumnTest, SortOrderAndValuesLiveInTheDataController) {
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
  options->SetRowSelect(true);
  EXPECT_EQ(grid->FocusedColumn(), nullptr) << "RowSelect clears the focused column";
  options->SetRowSelect(false);
  EXPECT_EQ(grid->FocusedColumn(), nullptr);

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
  options->OnOptionsChanged = TNotifyEvent(&counter, &Counter::Changed);
  options->SetShowHeader(false);
  options->SetShowHeader(false);
  options->SetGridLines(glNone);
  EXPECT_EQ(notices, 2) << "only real changes";

  TcxLookupGridOptions loose(nullptr);
  loose.SetAnsiSort(true);
  loose.SetCaseInsensitive(true);
  EXPECT_FALSE(loose.AnsiSort());
  EXPECT_FALSE(loose.CaseInsensitive());
  loose.SetGridLines(glVertical);
  loose.SetColumnSorting(false);
  options->Assign(&loose);
  EXPECT_EQ(options->GridLines(), glVertical);
  EXPECT_FALSE(options->ColumnSorting());
  EXPECT_FALSE(options->CaseInsensitive()) << "a grid-less source reads no sort options";
}
