/*
 * Exercises focus, navigation, bookmarks, selection and kept group states of the data controller
 * on small tables. FocusTest holds four records whose amounts 3, 1, 2 and 4 make sorting reorder
 * them. FilterOut only installs a rejecting filter-record handler, so a test must follow it with
 * Refresh or FilterChanged before the rows change. GroupStateTest replaces the rows with six
 * records grouped by name, and its tests expand groups through the controller info. Rows() lists
 * the record of each visible row, with -1 for a group row.
 */
#include "suite/data/cxDataFocusing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

struct FocusTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
  TcxCustomDataControllerInfo* info = dc->DataControllerInfo();
  std::vector<Integer> rejected;

  void SetUp() override { dc->AddRows({{"a", 3}, {"b", 1}, {"c", 2}, {"d", 4}}); }
  void Reject(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) {
    // Accepts a record unless its index is in the rejected list.
    Accept = std::find(rejected.begin(), rejected.end(), ARecordIndex) == rejected.end();
  }
  void FilterOut(std::vector<Integer> ARecords) {
    rejected = std::move(ARecords);
    dc->OnFilterRecord = TcxDataFilterRecordEvent(this, &FocusTest::Reject);
  }
  std::vector<Integer> SelectedRows() {
    std::vector<Integer> rows;
    for (Integer i = 0; i < dc->GetSelectedCount(); ++i) rows.push_back(dc->GetSelectedRowIndex(i));
    return rows;
  }
};

TEST_F(FocusTest, FocusIsClampedAndTheSameRowSendsNothing) {
  // Each pair is a requested row and the resulting row. A request past the last row clamps to row
  // 3, and a negative request leaves no row focused. Without sorting or grouping, row and record
  // indexes agree.
  const std::pair<Integer, Integer> requests[] = {{2, 2}, {9, 3}, {-7, -1}, {0, 0}};
  for (auto [request, expected] : requests) {
    dc->ChangeFocusedRowIndex(request);
    EXPECT_EQ(dc->GetFocusedRowIndex(), expected) << request;
    EXPECT_EQ(dc->GetFocusedRecordIndex(), expected) << request;
  }
  dc->TakeNotices();
  // Focusing the row that already has the focus sends no notice.
  dc->ChangeFocusedRowIndex(0);
  EXPECT_TRUE(dc->TakeNotices().Empty());
  dc->ChangeFocusedRowIndex(1);
  EXPECT_TRUE(dc->TakeNotices().Contains(dcnFocus));
}

TEST_F(FocusTest, NavigationStaysInsideTheRows) {
  struct Step {
    const char* what;
    std::function<void()> move;
    Integer row;
    bool bof, eof;
  };
  // Each step starts from where the previous step left the focus. Moves past either end stop at
  // the first or last row with BOF or EOF set.
  const Step steps[] = {
      {"first", [&] { dc->GotoFirst(); }, 0, true, false},
      {"next", [&] { dc->GotoNext(); }, 1, false, false},
      {"last", [&] { dc->GotoLast(); }, 3, false, true},
      {"next past the end", [&] { dc->GotoNext(); }, 3, false, true},
      {"prev", [&] { dc->GotoPrev(); }, 2, false, false},
      {"back by 10", [&] { dc->MoveBy(-10); }, 0, true, false},
      {"on by 2", [&] { dc->MoveBy(2); }, 2, false, false},
  };
  for (const Step& step : steps) {
    step.move();
    EXPECT_EQ(dc->GetFocusedRowIndex(), step.row) << step.what;
    EXPECT_EQ(dc->IsBOF(), step.bof) << step.what;
    EXPECT_EQ(dc->IsEOF(), step.eof) << step.what;
  }
}

TEST_F(FocusTest, SortingKeepsTheFocusedRecord) {
  dc->ChangeFocusedRowIndex(0);
  // Ascending by amount orders the records 1 (1), 2 (2), 0 (3), 3 (4), so focused record 0 moves
  // to row 2.
  dc->ChangeItemSortOrder(amount, soAscending);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{1, 2, 0, 3}));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 0);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 2);

  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoFocusFirstAfterSort});
  // With dcoFocusFirstAfterSort the focus goes to row 0 instead, which after the descending sort
  // holds record 3 (amount 4).
  dc->ChangeItemSortOrder(amount, soDescending);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
}

TEST_F(FocusTest, AFilteredOutFocusMovesToTheFirstRowOnlyAfterAFilterChange) {
  dc->ChangeFocusedRowIndex(2);
  FilterOut({2});
  // A refresh that filters out the focused record leaves no row focused.
  dc->Refresh();
  EXPECT_EQ(dc->GetFocusedRowIndex(), -1);
  dc->ChangeFocusedRowIndex(1);
  FilterOut({1, 2});
  // Before this change the rows hold records 0, 1 and 3, so row 1 is record 1. The filter change
  // removes record 1 and moves the focus to the first row.
  dc->FilterChanged();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 3}));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 0);
}

TEST_F(FocusTest, TheNewItemRowTakesTheFocusFromEveryRow) {
  dc->SetNewItemRowEnabled(true);
  dc->ChangeFocusedRowIndex(1);
  dc->SetNewItemRowFocused(true);
  EXPECT_EQ(dc->GetFocusedRowIndex(), -1);
  EXPECT_TRUE(dc->IsNewItemRowFocused());
  // While the new-item row holds the focus, the check leaves the row focus empty.
  dc->CheckFocusedRow();
  EXPECT_EQ(dc->GetFocusedRowIndex(), -1);
  dc->ChangeFocusedRowIndex(2);
  EXPECT_FALSE(dc->IsNewItemRowFocused());
  dc->ChangeFocusedRowIndex(-1);
  // With neither a row nor the new-item row focused, the check focuses the first row.
  dc->CheckFocusedRow();
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
}

TEST_F(FocusTest, BookmarkIsKeptUntilItsRecordLeaves) {
  dc->ChangeFocusedRowIndex(2);
  EXPECT_TRUE(dc->SaveBookmark());
  // A second save at the same focus reports false.
  EXPECT_FALSE(dc->SaveBookmark());
  dc->GotoFirst();
  dc->GotoBookmark();
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(dc->IsBookmarkRow(2));
  dc->TakeNotices();
  FilterOut({2});
  // Filtering out the bookmarked record makes the bookmark unavailable and sends dcnBookmark.
  dc->FilterChanged();
  EXPECT_FALSE(dc->IsBookmarkAvailable());
  EXPECT_TRUE(dc->TakeNotices().Contains(dcnBookmark));
}

TEST_F(FocusTest, SingleSelectionIsTheFocusedRow) {
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  dc->ChangeFocusedRowIndex(2);
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{2}));
  EXPECT_TRUE(dc->IsRowSelected(2));
  EXPECT_FALSE(dc->IsRowSelected(1));
  dc->ChangeRowSelection(1, true);  // only the focus selects here
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{2}));
  // Unselecting the focused row empties the single selection.
  dc->ChangeFocusedRowSelected(false);
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  EXPECT_FALSE(dc->IsRowSelected(2));
}

TEST_F(FocusTest, MultipleSelectionWithAnchor) {
  dc->SetMultiSelect(true);
  dc->SetSelectionAnchor(1);
  // Passing false gives just the range from the anchor to the row. Passing true, below, adds rows
  // 0 and 1 and keeps row 3, which lies outside that range.
  dc->SelectFromAnchor(3, false);
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{1, 2, 3}));
  dc->ChangeRowSelection(2, false);
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{1, 3}));
  dc->SelectFromAnchor(0, true);
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{0, 1, 3}));
  // Unselecting the anchor's row clears the anchor.
  dc->ChangeRowSelection(1, false);
  EXPECT_FALSE(dc->IsSelectionAnchorSet()) << "the anchor's entry went";
  dc->SelectFromAnchor(2, false);
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{0, 3})) << "no anchor, no change";
  // With four rows, both 4 and -1 are out of range.
  EXPECT_EQ(ErrorOf([&] { dc->ChangeRowSelection(4, true); }), "RowIndex out of range");
  EXPECT_EQ(ErrorOf([&] { dc->SetSelectionAnchor(-1); }), "RowIndex out of range");

  // Sorting moves the selected records' rows with them.
  dc->ChangeItemSortOrder(amount, soAscending);
  // Selected records 0 and 3 sit at rows 2 and 3 in the sorted order 1, 2, 0, 3.
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{2, 3}));
  dc->SelectAll();
  EXPECT_EQ(dc->GetSelectedCount(), 4);
  dc->ChangeFocusedRowIndex(1);
  // Syncing reduces the selection to the focused row.
  dc->SyncSelectionWithFocus();
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{1}));

  // SelectRows adds rows 2 and 3 to the kept row 1, and it accepts its bounds in either order.
  // FocusSelectedRow(2) then focuses the third selected entry, which is row 3.
  dc->SelectRows(3, 2);
  EXPECT_TRUE(dc->FocusSelectedRow(2));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 3);
  std::vector<Integer> visited;
  dc->ForEachRow(
      true, [&](void*, Integer ARowIndex, const TcxRowInfo& AInfo) { visited.push_back(ARowIndex * 10 + AInfo.RecordIndex); },
      nullptr);
  // Each value is row times ten plus record: 12 is row 1 holding record 2, which matches the
  // sorted order 1, 2, 0, 3.
  EXPECT_EQ(visited, (std::vector<Integer>{12, 20, 33})) << "row and record of each selected row";
}

TEST_F(FocusTest, SelectedRowsFollowTheirRecordsThroughAReload) {
  dc->SetMultiSelect(true);
  // Records 2 and 3 are selected; after record 0 is filtered out they sit at rows 1 and 2.
  dc->SelectRows(2, 3);
  FilterOut({0});
  dc->FilterChanged();
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{1, 2}));
  dc->SetRecordCount(3);  // record 3 goes
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{1}));
}

struct GroupStateTest : FocusTest {
  Integer kind = dc->AddColumn("Kind", TcxStringValueType::Class());
  void SetUp() override {
    // The amounts 1 to 6 follow record order, so sorting by amount reorders the records within
    // their groups.
    dc->AddRows({{"x", 1, "p"}, {"y", 2, "q"}, {"x", 3, "q"}, {"z", 4, "p"}, {"y", 5, "q"}, {"x", 6, "p"}});
    dc->ChangeGroupIndex(name, 0);  // x: 0 2 5, y: 1 4, z: 3
  }
};

TEST_F(GroupStateTest, AFocusedGroupRowStaysAGroupRow) {
  // Row 1 is the y group row, and a group row reports its first record, here record 1.
  dc->ChangeFocusedRowIndex(1);
  EXPECT_EQ(dc->GetRowInfo(1).Level, 0);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 1);
  // Adding the kind grouping keeps the y group row focused at the same row.
  dc->ChangeGroupIndex(kind, 1);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 1);
  EXPECT_EQ(dc->GetRowInfo(1).Level, 0);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 1);

  // Once its record no longer starts the group, the record's data row is
  // focused and made visible.
  dc->ChangeItemSortOrder(amount, soDescending);
  // In descending order the y group starts with record 4 (amount 5), so the focus goes to a data
  // row. Level 2 is a data row under two grouping levels.
  const Integer row = dc->GetFocusedRowIndex();
  ASSERT_GE(row, 0);
  EXPECT_EQ(dc->GetRowInfo(row).Level, 2);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 1);
}

TEST_F(GroupStateTest, TheFocusTakesTheLevelOfItsRowWhenTheGroupingDepthChanges) {
  dc->ChangeGroupIndex(kind, 1);
  info->ChangeExpanding(0, true);  // x
  info->ChangeExpanding(1, true);  // x/p: records 0 and 5
  // The rows are x, x/p, record 0 and record 5, so row 3 holds record 5.
  dc->ChangeFocusedRowIndex(3);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 5);
  dc->ChangeGroupIndex(kind, -1);  // one level: x shows 0 2 5, record 5 stays in row 3
  EXPECT_EQ(dc->GetFocusedRowIndex(), 3);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 5);
  // The focusing info takes level 1 from row 3.
  EXPECT_EQ(info->FocusingInfo()->Level, 1);
  EXPECT_EQ(dc->GetRowInfo(3).Level, 1);
}

TEST_F(GroupStateTest, CollapsedSelectionsHaveNoRowAndAReloadDropsThem) {
  dc->SetMultiSelect(true);
  info->ChangeExpanding(0, true);
  // Only x is expanded, showing records 0, 2 and 5 below it; the y and z group rows follow.
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, 0, 2, 5, -1, -1}));
  dc->SelectRows(1, 2);
  dc->ChangeRowSelection(4, true);  // the y group row
  // Collapsing x leaves records 0 and 2 selected without a row, and the y group row moves up to
  // row 1.
  info->ChangeExpanding(0, false);
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{-1, -1, 1}));
  dc->Refresh();
  EXPECT_EQ(SelectedRows(), (std::vector<Integer>{1})) << "the group entry is found again by its value";
}

TEST_F(GroupStateTest, KeptStatesFollowTheGroupingValues) {
  info->ChangeExpanding(1, true);  // y
  info->ChangeExpanding(2, true);  // z
  // ChangeExpanding takes a group index, not a row: index 2 is the z group, whose row here is 4.
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, 1, 4, -1, 3}));
  dc->Refresh();
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, 1, 4, -1, 3}));
  FilterOut({3});
  dc->FilterChanged();  // z is gone; y stays expanded
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, 1, 4}));
  FilterOut({});
  dc->SetOptions(dc->Options() - TcxDataControllerOptions{dcoKeepStates});
  // Without dcoKeepStates the reload collapses every group. The rejection list is now empty, so z
  // is back.
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, -1}));
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoGroupsAlwaysExpanded});
  // dcoGroupsAlwaysExpanded opens all groups, showing x, y and z with their records.
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, 0, 2, 5, -1, 1, 4, -1, 3}));
}

TEST_F(GroupStateTest, AGroupSortedByDisplayTextIsFoundAgainWhateverItsValue) {
  dc->FollowSortByDisplayText = true;
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoSortByDisplayText});
  dc->ChangeGroupIndex(name, -1);
  dc->ChangeGroupIndex(amount, 0);
  dc->AppendRecord();  // record 6: no amount, shown as an empty text
  info->ChangeExpanding(0, true);
  info->ChangeExpanding(1, true);
  // Grouped by the display text of amount, the empty text of record 6 sorts first, followed by the
  // groups 1 to 6; only the first two groups are expanded.
  const std::vector<Integer> rows{-1, 6, -1, 0, -1, -1, -1, -1, -1};
  EXPECT_EQ(dc->Rows(), rows);
  // The refresh must find the group of the null amount again by its text, without raising.
  EXPECT_NO_THROW(dc->Refresh());
  EXPECT_EQ(dc->Rows(), rows);
}

TEST_F(GroupStateTest, StatesOfRecordsThatLeftTheStoreAreNotSaved) {
  info->ChangeExpanding(0, true);  // x: records 0 2 5
  info->ChangeExpanding(2, true);  // z: record 3
  dc->SetRecordCount(3);           // records 3, 4 and 5 go
  // The x group shows only records 0 and 2 and stays expanded, y stays collapsed, and z is gone
  // along with its record.
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, 0, 2, -1}));
}

TEST(ExpandingInfosTest, ASecondFieldIsRefused) {
  auto dc = NewController();
  dc->AddColumn("Name", TcxStringValueType::Class());
  TcxDataExpandingInfos infos;
  infos.AddField(dc->GetItemField(0));
  // Adding the same field twice raises.
  EXPECT_EQ(ErrorOf([&] { infos.AddField(dc->GetItemField(0)); }), "Item already exists");
  infos.AddItem(0, "x", {ssExpanded});
  // Removing the field drops the items kept for it together with the field.
  infos.RemoveField(dc->GetItemField(0));
  EXPECT_EQ(infos.Count(), 0);
  EXPECT_EQ(infos.FieldCount(), 0);
}

}  // namespace
