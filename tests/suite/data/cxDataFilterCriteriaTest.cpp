/*
 * Checks the data controller's filter criteria against a four-record table. It covers when the
 * main filter refilters and which records stay, how extra criteria differ, the value lists offered
 * for a column, streaming of criteria, and what happens when a linked item is removed. The fixture
 * counts refilter passes through the filter-record event, counting only calls for record 0, and
 * counts change signals through the filter's OnChanged. Column turns a column index into the link
 * object that conditions point to. WrappedText and Entries turn a stream or a value list into
 * strings that the tests compare.
 */
#include "suite/data/cxDataFilterCriteria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/FormFiles.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxDataStreams.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

struct DataFilterTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
  Integer code = dc->AddColumn("Code", TcxIntegerValueType::Class());
  int loads = 0;
  int changes = 0;

  DataFilterTest() {
    // Record 2 has an empty name and record 3 has no amount, so the value-list tests see both an
    // empty text and a null.
    dc->AddRows({{"b", 1, 10}, {"a", 5, 20}, {"", 3, 10}, {"a", Null(), 30}});
    dc->OnFilterRecord = TcxDataFilterRecordEvent(this, &DataFilterTest::CountLoad);
    dc->Filter()->OnChanged = TNotifyEvent(this, &DataFilterTest::CountChange);
  }
  // Counting only record 0 gives one count per refilter pass, as each pass asks about record 0.
  void CountLoad(TcxCustomDataController*, Integer ARecordIndex, bool&) {
    if (ARecordIndex == 0) ++loads;
  }
  void CountChange(TObject*) { ++changes; }
  TObject* Column(Integer AIndex) { return dc->Columns[static_cast<size_t>(AIndex)].get(); }
  std::string WrappedText(TcxFilterCriteria* ACriteria) {
    TMemoryStream stream;
    ACriteria->WriteWrapped(&stream);
    stream.SetPosition(0);
    return ObjectBinaryToText(stream);
  }
  std::vector<std::string> Entries(TcxFilterValueList& AList) {
    std::vector<std::string> texts;
    for (Integer i = 0; i < AList.EntryCount(); ++i) texts.push_back(AList.EntryAt(i).DisplayText);
    return texts;
  }
};

TEST_F(DataFilterTest, ActiveFilterRefiltersOnceAndKeepsEditedRecord) {
  TcxDataFilterCriteria* filter = dc->Filter();
  filter->AddCriteriaItem(nullptr, Column(amount), foGreater, 2, "2");
  EXPECT_EQ(loads, 1);  // every change refilters; inactive criteria remove nothing
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2, 3}));
  dc->TakeNotices();
  // Amount > 2 keeps record 1 (5) and record 2 (3). Record 0 (1) and record 3, whose amount is
  // null, drop out. The first change count came from adding the item and the second comes from
  // activation.
  filter->SetActive(true);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{1, 2}));
  EXPECT_TRUE(dc->Notices().Contains(dcnData));
  // Setting the same active state again neither refilters nor signals a change.
  filter->SetActive(true);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(changes, 2);
  // The edited record stays while it no longer passes.
  dc->Provider()->SetEditingRecordIndex(1);
  // Record 1 now has amount 0 and fails the filter, but it is the provider's editing record.
  dc->SetValue(1, amount, 0);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{1, 2}));
  dc->Provider()->SetEditingRecordIndex(cxNullEditingRecordIndex);
  // Once no record is being edited, a refresh applies the filter to record 1 again.
  dc->Refresh();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{2}));
}

TEST_F(DataFilterTest, ExtraCriteriaNeverRefilter) {
  // Criteria made by CreateFilterCriteria join the controller's filter list and point back to it,
  // but none of their changes refilter the controller's rows.
  TcxDataFilterCriteria* extra = dc->CreateFilterCriteria();
  EXPECT_EQ(dc->FilterList()->Count(), 1);
  EXPECT_EQ(extra->DataController(), dc.get());
  extra->AddCriteriaItem(nullptr, Column(amount), foEqual, 1, "1");
  extra->SetActive(true);
  extra->Root()->AssignBoolOperatorKind(fboOr);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2, 3}));
  // The extra criteria still judge a record on request: record 0 has amount 1 and record 1 has
  // amount 5.
  EXPECT_TRUE(extra->RecordPassesFilter(0));
  EXPECT_FALSE(extra->RecordPassesFilter(1));
  // Freeing the criteria takes them off the controller's list.
  extra->Free();
  EXPECT_EQ(dc->FilterList()->Count(), 0);
}

TEST_F(DataFilterTest, ValueListsInNormalSoftNullAndGridModes) {
  struct Case {
    const char* mode;
    bool softNull, gridMode;
    Integer item;
    std::vector<std::string> entries;
  };
  // Fixed entries come first. The blank pair appears only when a null is present or when soft null
  // counts the empty name as blank, and grid mode offers no column values at all. Code 10 is in
  // two records but is listed once.
  const Case cases[] = {
      {"normal", false, false, code, {"(All)", "(Custom...)", "10", "20", "30"}},
      {"normal with nulls", false, false, amount, {"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1", "3", "5"}},
      {"normal with empty text", false, false, name, {"(All)", "(Custom...)", "", "a", "b"}},
      {"soft null", true, false, name, {"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "a", "b"}},
      {"grid mode", false, true, code, {"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)"}},
  };
  for (const Case& c : cases) {
    // Options and grid mode are set anew on each pass, so no case inherits the previous case's
    // settings.
    dc->Filter()->SetOptions(c.softNull ? TcxFilterCriteriaOptions{fcoSoftNull} : TcxFilterCriteriaOptions{});
    dc->SwitchProvider()->GridMode = c.gridMode;
    auto list = dc->Filter()->CreateValueList();
    auto* dataList = dynamic_cast<TcxDataFilterValueList*>(list.get());
    ASSERT_NE(dataList, nullptr);
    dataList->LoadValues(c.item);
    EXPECT_EQ(Entries(*list), c.entries) << c.mode;
  }
}

TEST_F(DataFilterTest, ValueListHandlerMayRenameEntries) {
  Integer seenItem = -1;
  struct Renamer : TObject {
    Integer* seen;
    void Rename(TcxFilterCriteria*, Integer AItemIndex, TcxDataFilterValueList* AList) {
      *seen = AItemIndex;
      AList->AddEntry(fviUser, Null(), true, "(Mine)");
    }
  } renamer;
  renamer.seen = &seenItem;
  // The handler gets the index of the item whose list is being loaded and may add entries of its
  // own.
  dc->Filter()->OnGetValueList = TcxDataFilterGetValueListEvent(&renamer, &Renamer::Rename);
  auto list = dc->Filter()->CreateValueList();
  static_cast<TcxDataFilterValueList*>(list.get())->LoadValues(code);
  EXPECT_EQ(seenItem, code);
  const std::vector<std::string> entries = Entries(*list);
  EXPECT_NE(std::find(entries.begin(), entries.end(), "(Mine)"), entries.end());
}

TEST_F(DataFilterTest, CriteriaPropertyIsStoredOnlyWithContent) {
  TcxDataFilterCriteria* filter = dc->Filter();
  // An empty root with the And operator writes no Criteria property; an Or root, or a root holding
  // a condition, does write it.
  EXPECT_EQ(WrappedText(filter).find("Criteria"), std::string::npos);
  filter->Root()->AssignBoolOperatorKind(fboOr);
  EXPECT_NE(WrappedText(filter).find("Criteria"), std::string::npos);
  filter->Root()->AssignBoolOperatorKind(fboAnd);
  filter->AddCriteriaItem(nullptr, Column(name), foEqual, "a", "a");
  EXPECT_NE(WrappedText(filter).find("Criteria"), std::string::npos);
}

TEST_F(DataFilterTest, WrappedRoundTripKeepsConditionsOnTheirItems) {
  TcxDataFilterCriteria* filter = dc->Filter();
  filter->SetActive(true);
  filter->AddCriteriaItem(nullptr, Column(code), foEqual, 10, "10");
  filter->AddCriteriaItem(nullptr, Column(name), foLike, "a%", "a%");
  TMemoryStream stream;
  filter->WriteWrapped(&stream);
  stream.SetPosition(0);
  // A second controller with the same column layout reads the stream. Conditions bind to its
  // columns by position, so the code condition lands on column 2 and nothing links to the amount
  // column.
  auto other = NewController();
  other->AddColumn("Name", TcxStringValueType::Class());
  other->AddColumn("Amount", TcxIntegerValueType::Class());
  other->AddColumn("Code", TcxIntegerValueType::Class());
  other->Filter()->ReadWrapped(&stream);
  EXPECT_TRUE(other->Filter()->Active());
  EXPECT_EQ(other->Filter()->BuildFilterText(), filter->BuildFilterText());
  EXPECT_NE(other->Filter()->FindItemByLink(other->Columns[2].get()), nullptr);
  EXPECT_EQ(other->Filter()->FindItemByLink(other->Columns[1].get()), nullptr);
}

TEST_F(DataFilterTest, StreamNamingAnUnknownItemIsRefused) {
  TcxDataFilterCriteria* filter = dc->Filter();
  filter->AddCriteriaItem(nullptr, Column(amount), foEqual, 1, "1");
  const std::string before = filter->BuildFilterText();
  TMemoryStream stream;
  // The stream holds one condition whose item index is 7, beyond the three columns.
  PutInt32(&stream, -1);
  PutByte(&stream, fboAnd);
  PutInt32(&stream, 1);
  PutByte(&stream, 0);  // a condition
  PutByte(&stream, foEqual);
  PutText(&stream, "x");
  PutInt32(&stream, 7);
  PutVariant(&stream, Variant(1));
  stream.SetPosition(0);
  try {
    filter->ReadCriteria(&stream);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message, "Filter condition refers to unknown item 7");
  }
  // A refused stream leaves the earlier criteria in place.
  EXPECT_EQ(filter->BuildFilterText(), before);
}

TEST_F(DataFilterTest, AssignKeepsItemsAndDifferentItemsAreDifferentCriteria) {
  TcxDataFilterCriteria* filter = dc->Filter();
  filter->AddCriteriaItem(nullptr, Column(amount), foEqual, 1, "1");
  filter->AddCriteriaItem(nullptr, Column(code), foEqual, 1, "1");
  TcxDataFilterCriteria* extra = dc->CreateFilterCriteria();
  // Assign copies each condition's link and field in order.
  extra->Assign(filter);
  ASSERT_EQ(extra->Root()->ChildCount(), 2);
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(extra->Root()->ChildAt(0))->ItemLink(), Column(amount));
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(extra->Root()->ChildAt(1))->ItemLink(), Column(code));
  EXPECT_EQ(static_cast<TcxDataFilterCriteriaItem*>(extra->Root()->ChildAt(1))->Field(), dc->GetItemField(code));
  TcxDataFilterCriteria* onName = dc->CreateFilterCriteria();
  onName->AddCriteriaItem(nullptr, Column(name), foEqual, 1, "1");
  TcxDataFilterCriteria* onCode = dc->CreateFilterCriteria();
  onCode->AddCriteriaItem(nullptr, Column(code), foEqual, 1, "1");
  // Two criteria with the same operator and value still differ when their conditions name
  // different items.
  EXPECT_FALSE(onName->SameCriteria(onCode));
  EXPECT_TRUE(extra->SameCriteria(filter));
}

TEST_F(DataFilterTest, DestroyedFieldLeavesEveryFilter) {
  TcxDataFilterCriteria* filter = dc->Filter();
  TcxFilterCriteriaItemList* group = filter->Root()->AddGroup(fboOr);
  filter->AddCriteriaItem(group, Column(amount), foEqual, 1, "1");
  filter->AddCriteriaItem(group, Column(code), foEqual, 10, "10");
  filter->AddCriteriaItem(nullptr, Column(name), foEqual, "a", "a");
  TcxDataFilterCriteria* extra = dc->CreateFilterCriteria();
  extra->AddCriteriaItem(nullptr, Column(code), foEqual, 10, "10");
  // Removing the code column drops its conditions from every criteria of the controller. The extra
  // criteria lose their only condition, and the Or group keeps only the amount condition.
  dc->RemoveItem(Column(code));
  EXPECT_TRUE(extra->IsEmpty());
  // The group left with one condition dissolved into the root.
  ASSERT_EQ(filter->Root()->ChildCount(), 2);
  EXPECT_FALSE(filter->Root()->ChildAt(0)->IsGroup());
  EXPECT_FALSE(filter->Root()->ChildAt(1)->IsGroup());
}

TEST_F(DataFilterTest, ConditionsShowTheItemsCaptions) {
  dc->Filter()->AddCriteriaItem(nullptr, Column(amount), foGreater, 2, "2");
  // The display text uses the column's caption.
  EXPECT_EQ(dc->Filter()->BuildDisplayText(), "(Amount > 2)");
  // An internal field is not a column, so this condition has no caption and reads null for record
  // 0.
  TcxFilterCriteriaItem* loose = dc->Filter()->AddCriteriaItem(nullptr, dc->CreateInternalField(), foEqual, 1, "1");
  EXPECT_EQ(loose->LinkCaption(), "");
  EXPECT_TRUE(VarIsNull(loose->RecordValueOf(0)));
}

}  // namespace
