/*
 * Exercises record sorting and grouping in a data controller through a fixture with a Name text
 * column, an Amount integer column and the controller's info object. Sorts keep record order among
 * equal values in both directions, hold an edited record in place until editing ends, follow the
 * letter-case options and an OnCompare handler, and order even values the variant comparison
 * cannot rank. Grouping tests cover collapse state, group walking by group index and ordering
 * groups by summary values. A final test sorts 100,000 sorted, reversed and equal values on a
 * thread with a 512 KiB stack.
 */
#include "suite/data/cxDataSorting.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

struct SortingTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
  TcxCustomDataControllerInfo* info = dc->DataControllerInfo();

  // OnCompare handler that orders by text length: negative when V1 is shorter. For "ccc", "a",
  // "bb" the lengths 3, 1, 2 give records 1, 2, 0 ascending.
  void ByLength(TcxCustomDataController*, Integer, Integer, Integer, const Variant& V1, const Variant& V2,
                Integer& Compare) {
    Compare = static_cast<Integer>(VarToStr(V1).size()) - static_cast<Integer>(VarToStr(V2).size());
  }
};

TEST_F(SortingTest, TiesKeepRecordOrderInBothDirections) {
  dc->AddRows({{"b", 2}, {"a", 1}, {"c", 2}, {"a", 1}, {"b", 2}});
  dc->TakeNotices();
  // The amounts 2,1,2,1,2 put the 1s (records 1, 3) first, then the 2s (0, 2, 4), each run in
  // record order.
  dc->ChangeItemSortOrder(amount, soAscending);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{1, 3, 0, 2, 4}));
  const TcxDataControllerNotifications notices = dc->TakeNotices();
  EXPECT_TRUE(notices.Contains(dcnLayout) && notices.Contains(dcnSorting));
  EXPECT_FALSE(notices.Contains(dcnData));
  // Descending reverses the groups but not the ties, which stay in ascending record order.
  dc->ChangeItemSortOrder(amount, soDescending);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2, 4, 1, 3}));
  // Name becomes a second key under the kept Amount order: within amount 2, records 0 and 4 ("b")
  // come before 2 ("c").
  dc->ChangeItemSortOrder(name, soAscending);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 4, 2, 1, 3}));
  EXPECT_EQ(dc->GetItemSortOrder(amount), soDescending);
  // Clears every sort order, bringing back plain record order.
  dc->ClearSorting(false);
  EXPECT_EQ(dc->GetItemSortOrder(amount), soNone);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2, 3, 4}));
}

TEST_F(SortingTest, EditedRecordKeepsItsPlaceUntilEditingEnds) {
  dc->AddRows({{"a", 10}, {"b", 20}, {"c", 30}, {"d", 40}});
  dc->ChangeItemSortOrder(amount, soAscending);
  TcxCustomDataProvider* provider = dc->Provider();
  // Clears the editing record and its neighbours, then Refresh re-sorts with the values as they
  // now stand.
  auto endEdit = [&] {
    provider->SetEditingRecordIndex(cxNullEditingRecordIndex);
    provider->SetNeighbourRecordIndexes(cxNullEditingRecordIndex, cxNullEditingRecordIndex);
    dc->Refresh();
  };
  // Record 1 is edited in row 1; the record of row 2 follows it.
  provider->SetEditingRecordIndex(1);
  provider->SetNeighbourRecordIndexes(cxNullEditingRecordIndex, 2);
  // While record 1 is edited its neighbours hold it in row 1, so 99 does not move it.
  dc->SetValue(1, amount, 99);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2, 3}));
  endEdit();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2, 3, 1}));
  // Now record 1 is last: it stays last whatever its value.
  provider->SetEditingRecordIndex(1);
  provider->SetNeighbourRecordIndexes(3, cxNullEditingRecordIndex);
  dc->SetValue(1, amount, 0);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2, 3, 1}));
  endEdit();
  // Out of editing, amount 0 is the smallest and record 1 moves to the front.
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{1, 0, 2, 3}));
}

TEST_F(SortingTest, LetterCaseRulesAndTheCompareEvent) {
  dc->AddRows({{"b", 0}, {"A", 0}, {"a", 0}, {"B", 0}});
  struct Case {
    TcxDataControllerOptions options;
    TcxDataSortOrder order;
    std::vector<Integer> expected;
  };
  // Records are b, A, a, B. By default upper case sorts first (A, B, a, b); case-insensitive ties
  // keep record order, even descending (b, B, A, a), and adding dcoAnsiSort gives the same
  // ascending result here.
  const Case cases[] = {
      {{}, soAscending, {1, 3, 2, 0}},
      {{dcoCaseInsensitive}, soAscending, {1, 2, 0, 3}},
      {{dcoCaseInsensitive}, soDescending, {0, 3, 1, 2}},
      {{dcoCaseInsensitive, dcoAnsiSort}, soAscending, {1, 2, 0, 3}},
  };
  for (const Case& c : cases) {
    dc->SetOptions(c.options);
    dc->ChangeItemSortOrder(name, c.order);
    EXPECT_EQ(dc->RecordList(), c.expected) << c.options.Bits() << " " << c.order;
  }
  // Empties the controller before the length test.
  dc->SetRecordCount(0);
  dc->AddRows({{"ccc", 0}, {"a", 0}, {"bb", 0}});
  dc->OnCompare = TcxDataControllerCompareEvent(this, &SortingTest::ByLength);
  dc->ChangeItemSortOrder(name, soAscending);
  dc->Refresh();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{1, 2, 0}));
}

// Adds a third column Kind; the six rows group by name into x (records 0, 2, 5), y (1, 4) and z
// (3), and by kind within them.
struct GroupingTest : SortingTest {
  Integer kind = dc->AddColumn("Kind", TcxStringValueType::Class());
  void SetUp() override {
    dc->AddRows({{"x", 1, "p"}, {"y", 2, "q"}, {"x", 3, "q"}, {"z", 4, "p"}, {"y", 5, "q"}, {"x", 6, "p"}});
  }
};

TEST_F(GroupingTest, GroupsStartCollapsedAndExpandLevelByLevel) {
  dc->ChangeGroupIndex(name, 0);
  // In Rows, as the expected lists show, -1 and -2 mark group rows of the first and second level
  // and other values are record indexes.
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2, 5, 1, 4, 3}));
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, -1}));
  EXPECT_EQ(dc->GetRowInfo(1).RecordIndex, 1);
  // Record 4 sits in collapsed group y, so it has no row unless the call may expand its group;
  // then it is row 3.
  EXPECT_EQ(dc->GetRowIndexByRecordIndex(4, false), -1);
  EXPECT_EQ(dc->GetRowIndexByRecordIndex(4, true), 3);
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, 1, 4, -1}));

  dc->ChangeGroupIndex(kind, 1);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 5, 2, 1, 4, 3}));
  // Adding a grouping level rebuilds the groups, all collapsed.
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, -1})) << "a new list starts collapsed";
  // Expanding x shows its two kind groups, not its records.
  info->ChangeExpanding(0, true);  // an inner group shows its child groups only
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -2, -2, -1, -1}));
  info->ChangeExpanding(2, true);  // a leaf group shows its data rows
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -2, -2, 2, -1, -1}));
  info->ChangeExpanding(1, true);
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -2, 0, 5, -2, 2, -1, -1}));
  EXPECT_EQ(dc->GetNearestRowIndex(3), 2);
  // Collapsing x also hides its expanded child groups.
  info->ChangeExpanding(0, false);
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, -1}));
  EXPECT_EQ(dc->GetRowInfo(0).Expanded, false);
}

TEST_F(GroupingTest, AGroupingFieldIsNeverUnsortedAndFollowsItsSortOrder) {
  TcxGroupingFieldList* grouping = info->GroupingFieldList();
  // Even asked for no order, the added grouping field gets ascending.
  grouping->ApplySortOrder(dc->GetItemField(name), soNone);
  ASSERT_EQ(grouping->Count(), 1);
  EXPECT_EQ(grouping->SortOrders(0), soAscending);
  // The flag makes CheckChanges apply the new grouping to the record list.
  dc->SetGroupingChangedFlag(true);
  info->CheckChanges();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2, 5, 1, 4, 3}));
  dc->ChangeItemSortOrder(name, soDescending);
  EXPECT_EQ(grouping->SortOrders(0), soDescending);
  // Groups reverse to z, y, x, while records inside each group keep ascending record order.
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{3, 1, 4, 0, 2, 5}));
  info->ChangeExpanding(0, true);
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, 3, -1, -1})) << "the groups follow the new order";
  dc->ClearSorting(false);
  EXPECT_EQ(grouping->SortOrders(0), soAscending);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2, 5, 1, 4, 3}));
}

TEST_F(GroupingTest, GroupWalkingAndCollectingRecords) {
  dc->ChangeGroupIndex(name, 0);
  dc->ChangeGroupIndex(kind, 1);
  // Groups are numbered depth first: x 0, x/p 1, x/q 2, y 3, y/q 4, z 5, z/p 6, as the child and
  // level queries below confirm; 3 expands y.
  info->ChangeExpanding(3, true);
  TcxDataControllerGroups* groups = dc->Groups();
  EXPECT_EQ(groups->GetChildCount(-1), 3);
  EXPECT_EQ(groups->GetChildCount(0), 2);
  EXPECT_EQ(groups->GetChildCount(1), 2);
  EXPECT_EQ(groups->GetChildGroupIndex(0, 1), 2);
  EXPECT_EQ(groups->GetChildGroupIndex(0, 2), -1);
  EXPECT_EQ(groups->GetChildGroupIndex(-1, 2), 5);
  EXPECT_EQ(groups->GetChildRecordIndex(1, 1), 5);
  EXPECT_EQ(groups->GetChildRecordIndex(1, 2), -1);
  EXPECT_EQ(groups->GetGroupLevel(4), 1);
  EXPECT_EQ(groups->GetGroupLevel(7), -1);
  EXPECT_EQ(groups->GetGroupingItemCount(), 2);
  EXPECT_EQ(groups->GetGroupingItemIndex(1), kind);
  EXPECT_EQ(groups->GetGroupIndexOfRow(1), 3);
  std::vector<Integer> records;
  groups->CollectRecordIndexes(records, 0);
  // Group x yields its records in group order: x/p's 0 and 5, then x/q's 2.
  EXPECT_EQ(records, (std::vector<Integer>{0, 5, 2}));
  records.clear();
  groups->CollectRecordIndexesOfRow(records, 1);
  EXPECT_EQ(records, (std::vector<Integer>{1, 4}));
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, -2, -1}));
}

TEST_F(GroupingTest, GroupsOrderedBySummaryOnOneLevelOnly) {
  dc->ChangeGroupIndex(name, 0);
  TCollection summaries(TCollectionItem::StaticClass());
  TCollectionItem* item = summaries.Add();
  dc->SetGroupSummarySortingItem(item);
  dc->SetGroupSummarySortOrder(soDescending);
  TcxDataGroups* groups = info->Groups();
  const Integer sums[] = {4, 9, 10};  // x, y, z
  // Summary values are set directly as one-element arrays, with no summary calculation.
  for (Integer i = 0; i < 3; ++i) groups->Items(i).SummaryValues = VarArrayOf({Variant(sums[i])});
  dc->SortGroupsBySummary();
  // Begin is the group's first position in the record list {0,2,5,1,4,3}; z's record 3 is at
  // position 5.
  EXPECT_EQ(groups->Items(0).Begin, 5) << "z first";
  info->ChangeExpanding(0, true);
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, 3, -1, -1}));
  dc->SetGroupSummarySortOrder(soAscending);
  dc->SortGroupsBySummary();
  EXPECT_EQ(groups->Items(0).Begin, 0) << "x first";

  // With two grouping levels SortGroupsBySummary leaves the groups alone.
  dc->ChangeGroupIndex(kind, 1);
  groups->Items(0).SummaryValues = VarArrayOf({Variant(1)});
  const Integer firstBefore = groups->Items(0).Begin;
  dc->SortGroupsBySummary();
  EXPECT_EQ(groups->Items(0).Begin, firstBefore) << "two levels are left alone";
}

// Values the variant comparison cannot order (texts that are no numbers
// beside numbers) still sort into a consistent order both ways.
TEST_F(SortingTest, UnorderableValuesSortConsistently) {
  Integer mixed = dc->AddColumn("Mixed", TcxVariantValueType::Class());
  const std::vector<Variant> values = {Variant("abc"), Variant(5),   Variant("10"), Null(), Variant("xyz"),
                                       Variant(2.5),   Variant("5"), Variant(7),    Variant("Q"), Variant(-1)};
  for (const Variant& v : values) {
    const Integer record = dc->AppendRecord();
    dc->SetValue(record, mixed, v);
  }
  const Integer count = static_cast<Integer>(values.size());
  // For each direction the list must be a permutation of all ten records and the comparison must
  // be consistent.
  for (TcxDataSortOrder order : {soAscending, soDescending}) {
    dc->ChangeItemSortOrder(mixed, order);
    std::vector<Integer> list = dc->RecordList();
    std::vector<Integer> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    std::vector<Integer> identity(static_cast<size_t>(count));
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity) << "a permutation";
    // CompareRecords is called only between these two calls.
    dc->BeginSortFields();
    for (Integer a = 0; a < count; ++a)
      for (Integer b = 0; b < count; ++b) {
        const Integer ab = dc->CompareRecords(a, b), ba = dc->CompareRecords(b, a);
        // Swapping the records must flip the sign of the result.
        EXPECT_EQ(ab < 0, ba > 0) << a << " " << b;
        // Only a record compared with itself is equal, so distinct equal values still get a fixed
        // order.
        EXPECT_EQ(ab == 0, a == b) << a << " " << b;
      }
    dc->EndSortFields();
  }
}

// Sorting runs in a thread with a small stack: already sorted, reversed and
// all-equal values of 100,000 records sort without deep recursion.
TEST(LargeSortTest, SortedReversedAndEqualValuesWithinASmallStack) {
  constexpr Integer n = 100000;
  // The three shapes: already ascending, reversed (n down to 1) and all equal to 7.
  const std::function<Integer(Integer)> shapes[] = {[](Integer i) { return i; }, [](Integer i) { return n - i; },
                                                    [](Integer) { return 7; }};
  for (const auto& shape : shapes) {
    auto dc = NewController();
    const Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
    // Setting all n values happens inside one update bracket.
    dc->BeginUpdating();
    dc->SetRecordCount(n);
    for (Integer i = 0; i < n; ++i) dc->SetValue(i, amount, shape(i));
    dc->EndUpdating();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    // Captureless, so the unary plus turns it into the plain function pointer pthread_create
    // needs.
    auto run = [](void* arg) -> void* {
      static_cast<TTestDataController*>(arg)->ChangeItemSortOrder(0, soAscending);
      return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, +run, dc.get()), 0);
    // The join makes sure the sort has finished before the list is read.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    const std::vector<Integer> list = dc->RecordList();
    ASSERT_EQ(static_cast<Integer>(list.size()), n);
    for (Integer i = 1; i < n; ++i) {
      const Integer a = list[static_cast<size_t>(i - 1)], b = list[static_cast<size_t>(i)];
      // Each neighbouring pair must rise in value, or tie with the lower record index first; for
      // all equal values this forces records 0 to n-1.
      ASSERT_TRUE(shape(a) < shape(b) || (shape(a) == shape(b) && a < b)) << i;
    }
  }
}

}  // namespace
