/*
 * Checks the notices a data controller sends its recorder. It covers value changes inside an
 * update lock merged into one data notice, and events held back while the owner reads or loads. It
 * also covers focus and selection notices, a handler that destroys the controller, and nested full
 * updates. NoticeTest owns the controller through a component whose states a test sets. It adds
 * eight rows and uses a recorder whose Take returns the lines logged since the last Take.
 */
#include "suite/data/cxUpdateControlInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Components.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataListenerLink.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

using Lines = std::vector<std::string>;

// An owner component whose reading and loading states a test sets.
struct TOwner : TComponent {
  TOwner() : TComponent(nullptr) {}
  // Exposes SetState so a test can turn csReading or csLoading on and off.
  void Set(TComponentStateItem AItem, bool AOn) { SetState(AItem, AOn); }
};

struct NoticeTest : testing::Test {
  std::unique_ptr<TOwner> owner = std::make_unique<TOwner>();
  std::unique_ptr<TTestDataController> dc = CreateDataController<TTestDataController>(owner.get());
  // Members initialise in declaration order, so dc exists before its columns are added. The cases
  // below take name as item 0 and amount as item 1.
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
  TRecorder owner_log{dc.get()};

  void SetUp() override {
    dc->AddRows({{"a", 3}, {"b", 1}, {"c", 2}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}, {"h", 8}});
    // Drops the notices the setup rows caused.
    owner_log.Take();
  }
};

TEST_F(NoticeTest, TenValueChangesInOneLockMakeOneDataNotice) {
  struct Case {
    const char* what;
    std::vector<std::pair<Integer, Integer>> changes;  // (record, item)
    Lines expected;
  };
  const Case cases[] = {
      {"one record, several items", {{2, 0}, {2, 1}}, {"data 1 -1 2", "OnRecordChanged 2 -1", "OnDataChanged", "listener"}},
      {"one item of one record", {{2, 1}}, {"data 0 1 2", "OnRecordChanged 2 1", "OnDataChanged", "listener"}},
      {"two records", {{2, 1}, {3, 1}}, {"data 4 1 3", "OnDataChanged", "listener"}},
  };
  for (const Case& c : cases) {
    dc->BeginUpdating();
    for (int i = 0; i < 10; ++i) {
      // Cycles through the case's changes: with two, even i use the first and odd i the second, so
      // the last change (i = 9) is the second.
      const auto [record, item] = c.changes[static_cast<size_t>(i) % c.changes.size()];
      dc->SetValue(record, item, item == name ? Variant("x" + std::to_string(i)) : Variant(100 + i));
    }
    EXPECT_TRUE(owner_log.Log.empty()) << c.what;
    dc->EndUpdating();
    // The log names the last change's record, with item -1 when several items of one record
    // changed. OnRecordChanged appears only when a single record changed.
    EXPECT_EQ(owner_log.Take(), c.expected) << c.what;
    EXPECT_EQ(dc->DataChangeKind(), dckRefresh) << c.what;
    EXPECT_EQ(dc->DataChangeRecordIndex(), -1) << c.what;
  }
}

TEST_F(NoticeTest, SortingWhileTheOwnerReadsFiresNoSortingEvent) {
  owner->Set(csReading, true);
  dc->ChangeItemSortOrder(amount, soAscending);
  EXPECT_EQ(owner_log.Take(), (Lines{"layout"}));
  owner->Set(csReading, false);
  dc->ChangeItemSortOrder(amount, soDescending);
  EXPECT_EQ(owner_log.Take(), (Lines{"layout", "OnSortingChanged"}));
  // A grouping change reaches the owner as a data notice.
  dc->ChangeGroupIndex(name, 0);
  const Lines lines = owner_log.Take();
  EXPECT_EQ(lines.front(), "data 4 -1 -1");
  EXPECT_EQ(lines.back(), "OnGroupingChanged");
}

TEST_F(NoticeTest, AValueChangeWhileTheOwnerLoadsWaitsForOwnerLoaded) {
  owner->Set(csLoading, true);
  dc->SetValue(1, amount, 10);
  // While loading, the data notice is logged but the events wait. OwnerLoaded releases them once,
  // and a second call finds nothing.
  EXPECT_EQ(owner_log.Take(), (Lines{"data 0 1 1"}));
  EXPECT_TRUE(dc->IsDataChangedDeferred());
  owner->Set(csLoading, false);
  dc->OwnerLoaded();
  EXPECT_EQ(owner_log.Take(), (Lines{"OnDataChanged", "listener"}));
  dc->OwnerLoaded();
  EXPECT_TRUE(owner_log.Log.empty());
}

TEST_F(NoticeTest, AFocusChangeSendsRowRecordAndSelectionNotices) {
  // Focusing row 0 first gives the next change a previous row.
  dc->ChangeFocusedRowIndex(0);
  owner_log.Take();
  dc->ChangeFocusedRowIndex(2);
  EXPECT_EQ(owner_log.Take(), (Lines{"row 0>2", "focus 0>2 row 0>2", "selection 2"}));
  dc->ChangeFocusedRowIndex(2);
  EXPECT_TRUE(owner_log.Log.empty());
  // A sort that moves the focused record's row: the row notice only, the
  // record stays focused.
  dc->ChangeItemSortOrder(amount, soDescending);
  // Amounts sorted descending run 8 down to 1, so record c, with amount 2, moves from row 2 to row
  // 6.
  EXPECT_EQ(owner_log.Lines("row"), (Lines{"row 2>6"}));
}

TEST(SelectionChangedInfoTest, RowsFromThePreviousAndTheNewSingleRow) {
  const struct {
    Integer previous, current;
    std::vector<Integer> rows;
  } cases[] = {{5, 5, {5}}, {-1, 7, {7}}, {3, -1, {3}}, {2, 4, {2, 4}}, {-1, -1, {}}};
  // Equal rows give one row, a -1 is left out, and two -1s give none. An index at Count throws.
  for (const auto& c : cases) {
    TcxSelectionChangedInfo info(c.previous, c.current);
    std::vector<Integer> rows;
    for (Integer i = 0; i < info.Count(); ++i) rows.push_back(info.RowIndexes(i));
    EXPECT_EQ(rows, c.rows) << c.previous << "," << c.current;
    EXPECT_THROW(info.RowIndexes(info.Count()), EListError);
  }
}

TEST_F(NoticeTest, SelectionNoticesNameThePreviousAndTheNewSingleRow) {
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(7, true);  // from none to row 7
  EXPECT_EQ(owner_log.Take(), (Lines{"selection 7"}));
  // With two rows selected there is no single row, so only the previous one, 7, is named.
  // Deselecting 7 leaves 5 as the single row.
  dc->ChangeRowSelection(5, true);  // two rows: no single row now
  EXPECT_EQ(owner_log.Take(), (Lines{"selection 7"}));
  dc->ChangeRowSelection(7, false);  // row 5 alone
  EXPECT_EQ(owner_log.Take(), (Lines{"selection 5"}));
  dc->ChangeFocusedRowIndex(5);
  owner_log.Take();
  dc->SelectFocusedRowOnly();  // from row 5 to row 5
  EXPECT_EQ(owner_log.Take(), (Lines{"selection 5"}));
}

TEST_F(NoticeTest, AControllerDestroyedByAHandlerIsNotTouchedAgain) {
  std::unique_ptr<TcxDataListenerLink> link = dc->AddListenerLink();
  owner_log.OnNotice = [&](TcxUpdateControlInfo* AInfo) {
    // The handler destroys the controller on the focused-row notice. Only the row notice is
    // logged, and the link then reports no controller.
    if (dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo)) dc.reset();
  };
  dc->ChangeFocusedRowIndex(3);
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(owner_log.Take(), (Lines{"row -1>3"}));
  EXPECT_EQ(link->DataController(), nullptr);
}

TEST_F(NoticeTest, ListenersFullUpdatesAndNoHandler) {
  // With the listener removed, no "listener" line follows OnDataChanged.
  dc->RemoveDataChangedListener(TNotifyEvent(&owner_log, &TRecorder::Listener));
  dc->BeginFullUpdate();
  dc->BeginFullUpdate();
  dc->SetValue(0, amount, 9);
  dc->EndFullUpdate();
  EXPECT_TRUE(owner_log.Log.empty());
  // Only the outer EndFullUpdate sends the notices for the change made inside.
  dc->EndFullUpdate();
  EXPECT_EQ(owner_log.Take(), (Lines{"data 0 1 0", "OnRecordChanged 0 1", "OnDataChanged"}));
  EXPECT_FALSE(dc->IsUpdateLocked());
  // Without an update handler or events every notice is made and dropped.
  dc->OnUpdateControl = nullptr;
  dc->OnDataChanged = nullptr;
  dc->OnRecordChanged = nullptr;
  EXPECT_FALSE(dc->HasDataChangedHandlers());
  dc->SetValue(0, amount, 10);
  dc->ChangeFocusedRowIndex(1);
  EXPECT_TRUE(dc->PendingNotices().Empty());
  EXPECT_TRUE(owner_log.Log.empty());
}

}  // namespace
