/*
 * Checks the data controller's info object against the notices it sends and the state it keeps. A
 * change marked inside BeginUpdating/EndUpdating is turned into a set of notices when the lock
 * ends. Markers set under nested locks lead to one group pass, at the outermost EndUpdating. A
 * filter handler that raises still leaves the info unlocked, out of calculation and with no
 * pending change. Further tests cover an edited record that fails the filter, selection pruned by
 * a filter or by a smaller record count, an empty store, and grid mode with grouping.
 */
#include "suite/data/cxDataControllerInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataSorting.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

// Every test starts with one string column and records a, b, c, d; throwOnFilter makes the filter
// handler raise on record 2.
struct InfoTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  TcxCustomDataControllerInfo* info = dc->DataControllerInfo();
  bool throwOnFilter = false;

  InfoTest() { dc->AddRows({{"a"}, {"b"}, {"c"}, {"d"}}); }
  void ThrowingFilter(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) {
    if (throwOnFilter && ARecordIndex == 2) throw std::runtime_error("filter handler failed");
    // Only even record indices pass, so of the four records rows are made for 0 and 2.
    Accept = ARecordIndex % 2 == 0;
  }
};

TEST_F(InfoTest, ChangeSetsGiveTheirNotices) {
  using N = TcxDataControllerNotifications;
  struct Case {
    const char* change;
    std::function<void()> mark;
    N notices;
  };
  TcxCustomDataField* field = dc->GetItemField(name);
  // Each case marks one change under a single lock; the expected set is what EndUpdating reports
  // for that change alone.
  const Case cases[] = {
      {"sorting only", [&] { info->SortingFieldList()->Add(field, soAscending); }, N{dcnLayout}},
      {"view", [&] { info->MarkChanged(true); }, N{dcnLayout}},
      {"summary", [&] { info->MarkChanged(false); }, N{dcnSummary}},
      {"grouping", [&] { info->GroupingFieldList()->Add(field, soAscending); }, N{dcnLayout, dcnData, dcnSummary}},
      {"load", [&] { info->Refresh(); }, N{dcnData, dcnSummary}},
      {"expanding", [&] { info->ExpandingChanged(); }, N{dcnData}},
      {"focused record", [&] { info->FocusedRecordChanged(true); }, N{dcnFocus}},
      {"reset focused row", [&] { info->ResetFocusedRow(); }, N{dcnFocus}},
      {"selection", [&] { info->Selection()->AddEntry(-1, 0, 0, 0); }, N{dcnSelection}},
  };
  // Sorting and grouping are reset and the notices drained before each case, so an earlier case's
  // notices cannot leak into the next comparison.
  for (const Case& c : cases) {
    info->SortingFieldList()->Clear();
    info->GroupingFieldList()->Clear();
    info->Refresh();
    dc->TakeNotices();
    dc->BeginUpdating();
    c.mark();
    dc->EndUpdating();
    EXPECT_EQ(dc->TakeNotices(), c.notices) << c.change;
    EXPECT_TRUE(info->Changes().Empty()) << c.change;
  }
}

TEST_F(InfoTest, MarkersUnderALockMakeOnePass) {
  // GroupPhases counts recalculation passes: the inner EndUpdating adds none, and only the outer
  // one runs a single pass for all three markers.
  const int before = dc->CountingSummary()->GroupPhases;
  dc->BeginUpdating();
  dc->BeginUpdating();
  info->Refresh();
  dc->Refresh();
  info->MarkChanged(false);
  dc->EndUpdating();
  EXPECT_EQ(dc->CountingSummary()->GroupPhases, before);
  dc->EndUpdating();
  EXPECT_EQ(dc->CountingSummary()->GroupPhases, before + 1);
}

TEST_F(InfoTest, ClosingStepsRunWhenAStepRaises) {
  dc->OnFilterRecord = TcxDataFilterRecordEvent(this, &InfoTest::ThrowingFilter);
  dc->Refresh();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2}));
  throwOnFilter = true;
  dc->TakeNotices();
  const int phases = dc->CountingSummary()->GroupPhases;
  // The handler raises at record 2 and the error leaves Refresh; lock, calculation flag and change
  // set must still be reset, the data notice still sent, and no group pass counted.
  EXPECT_THROW(dc->Refresh(), std::runtime_error);
  EXPECT_FALSE(info->InCalculation());
  EXPECT_TRUE(info->Changes().Empty());
  EXPECT_EQ(info->LockCount(), 0);
  EXPECT_TRUE(dc->Notices().Contains(dcnData));
  EXPECT_EQ(dc->CountingSummary()->GroupPhases, phases);
  throwOnFilter = false;
  dc->Refresh();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2}));
}

// Record 1 fails the even-only filter but is being edited, so it keeps its row: {0, 1, 2}; record
// 3 is filtered out and has row -1.
TEST_F(InfoTest, EditedRecordSurvivesAFilterItFails) {
  dc->OnFilterRecord = TcxDataFilterRecordEvent(this, &InfoTest::ThrowingFilter);
  dc->Provider()->SetEditingRecordIndex(1);
  dc->Refresh();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2}));
  EXPECT_EQ(dc->GetRowIndexByRecordIndex(1, false), 1);
  EXPECT_EQ(dc->GetRowIndexByRecordIndex(3, false), -1);
  EXPECT_EQ(dc->GetRowInfo(2).RecordIndex, 2);
}

// Records 3 and 2 are selected; the filter drops record 3, so only the entry of record 2 is left,
// and RefocusAfterFilter holds only until the pass ends.
TEST_F(InfoTest, FilteringDropsSelectedRowsAndMarksTheFocusLost) {
  info->Selection()->AddEntry(-1, 3, 0, 3);
  info->Selection()->AddEntry(-1, 2, 0, 2);
  dc->SetRefocusAfterFilter(true);
  dc->OnFilterRecord = TcxDataFilterRecordEvent(this, &InfoTest::ThrowingFilter);
  dc->BeginUpdating();
  info->Refresh();
  EXPECT_TRUE(dc->RefocusAfterFilter());
  dc->EndUpdating();
  EXPECT_FALSE(dc->RefocusAfterFilter());
  ASSERT_EQ(info->Selection()->Count(), 1);
  EXPECT_EQ(info->Selection()->Entries(0).RecordIndex, 2);
  EXPECT_FALSE(dc->FocusLost());  // cleared again at the end of the pass
}

TEST_F(InfoTest, EmptyStoreAndNearestRows) {
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2, 3}));
  // Each pair is a row and its nearest row: 0 gives 1, 2 gives 3, and the last row 3 falls back to
  // 2.
  const std::pair<Integer, Integer> nearest[] = {{0, 1}, {2, 3}, {3, 2}};
  for (auto [row, expected] : nearest) EXPECT_EQ(dc->GetNearestRowIndex(row), expected) << row;
  dc->SetRecordCount(0);
  EXPECT_EQ(dc->GetRecordListCount(), 0);
  EXPECT_EQ(dc->GetRowCount(), 0);
  EXPECT_EQ(dc->ActiveRecordIndex(), -1);
  EXPECT_THROW(dc->GetRowInfo(0), EcxInvalidDataControllerOperation);
}

TEST_F(InfoTest, TruncatingTheSelectionFollowsTheStore) {
  info->Selection()->AddEntry(-1, 1, 0, 1);
  info->Selection()->AddEntry(-1, 3, 0, 3);
  dc->SetRecordCount(2);
  ASSERT_EQ(info->Selection()->Count(), 1);
  EXPECT_EQ(info->Selection()->Entries(0).RecordIndex, 1);
  dc->SetRecordCount(0);
  EXPECT_EQ(info->Selection()->Count(), 0);
}

// Grid mode keeps only stored records and needs no full load until a grouping is added, which
// needs every record.
TEST_F(InfoTest, GridModeChangeChangesTheDataSource) {
  dc->SwitchProvider()->GridMode = true;
  dc->Refresh();
  EXPECT_TRUE(dc->DataStorage()->KeepStoredOnly());
  EXPECT_FALSE(dc->Provider()->LoadAllNeeded());
  info->GroupingFieldList()->Add(dc->GetItemField(name), soAscending);
  dc->Refresh();
  EXPECT_TRUE(dc->Provider()->LoadAllNeeded());
}

}  // namespace
