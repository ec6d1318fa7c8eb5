/*
 * Tests editing through the data controller and its provider. It covers insert, append, edit, post
 * and cancel, edit values from each source, the new-item row, and deletes of records, groups and
 * selections. The fixture starts with records a 1, b 2 and c 3 and a recorder on the controller.
 * SetUp empties the recorder's log, so each test sees only its own lines. Events keeps the log's
 * On-lines but drops the data-changed and record-changed ones, which leaves the order of the
 * before and after events around each step.
 */
#include "suite/data/cxDataProvider.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataSearch.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

using Lines = std::vector<std::string>;
using State = TcxDataControllerEditState;

struct EditingTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
  TcxCustomDataProvider* provider = dc->Provider();
  TRecorder owner_log{dc.get()};

  void SetUp() override {
    dc->AddRows({{"a", 1}, {"b", 2}, {"c", 3}});
    owner_log.Take();
  }
  std::vector<Variant> Column(Integer AItem) {
    std::vector<Variant> values;
    for (Integer r = 0; r < dc->GetRecordCount(); ++r) values.push_back(dc->GetValue(r, AItem));
    return values;
  }
  // The event lines of the log, notices left out.
  Lines Events() {
    Lines events;
    for (const std::string& line : owner_log.Take())
      if (line.rfind("On", 0) == 0 && line != "OnDataChanged" && line.rfind("OnRecordChanged", 0) != 0)
        events.push_back(line);
    return events;
  }
};

TEST_F(EditingTest, InsertWithNothingFocusedGoesBeforeTheFirstRecord) {
  ASSERT_EQ(dc->GetFocusedRowIndex(), -1);
  dc->Insert();
  EXPECT_EQ(dc->GetEditState(), State{dcesInserting});
  // With no row focused, the new record is inserted at record index 0, shifting a, b and c to
  // indexes 1 to 3.
  EXPECT_EQ(provider->EditingRecordIndex(), 0);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 0);
  EXPECT_EQ(Column(name), (std::vector<Variant>{Null(), "a", "b", "c"}));
  EXPECT_EQ(Events(), (Lines{"OnBeforeInsert", "OnNewRecord 0", "OnAfterInsert"}));
  // Setting a value adds the changing and modified states to the insert.
  EXPECT_TRUE(dc->SetEditValue(name, "new", evsValue));
  EXPECT_EQ(dc->GetEditState(), (State{dcesInserting, dcesChanging, dcesModified}));
  dc->Post();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"new", "a", "b", "c"}));
  EXPECT_TRUE(dc->GetEditState().Empty());
  EXPECT_EQ(Events(), (Lines{"OnBeforePost", "OnAfterPost"}));
}

TEST_F(EditingTest, AnAppendPostedWithoutChangesIsDropped) {
  dc->ChangeFocusedRowIndex(1);
  // Append adds record 3 after the others and focuses it.
  dc->Append();
  EXPECT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
  owner_log.Take();
  dc->Insert();  // the untouched new record is kept
  EXPECT_EQ(dc->GetRecordCount(), 4);
  // Posting an untouched new record cancels it, so the focus falls back to record 2, the last one.
  dc->Post();
  EXPECT_EQ(dc->GetRecordCount(), 3);
  EXPECT_TRUE(dc->GetEditState().Empty());
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 2);
  EXPECT_EQ(Events(), (Lines{"OnBeforeCancel", "OnAfterCancel"}));
}

TEST_F(EditingTest, TheEditedRecordKeepsItsPlaceInTheSortUntilPost) {
  // The ascending amounts 1, 2 and 3 keep the records in the order 0, 1, 2.
  dc->ChangeItemSortOrder(amount, soAscending);
  // A middle row whose value would move it.
  dc->ChangeFocusedRowIndex(1);
  ASSERT_TRUE(dc->Edit());
  dc->SetEditValue(amount, 9, evsValue);
  // Record 1 now has amount 9 but stays at row 1 until it is posted.
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2}));
  dc->Post();
  // After the post it sorts last.
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 2, 1}));
  // The only row of a list stays last while a record sorting after it comes.
  dc->SetRecordCount(1);
  dc->ChangeFocusedRowIndex(0);
  ASSERT_TRUE(dc->Edit());
  const Integer added = dc->AppendRecord();
  dc->SetValue(added, amount, 50);
  // Record 0 keeps amount 1 and stays last while edited, so the appended record with amount 50
  // shows before it until the post.
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{added, 0}));
  dc->Post();
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, added}));
}

TEST_F(EditingTest, CancelRestoresEveryValueOfTheRecord) {
  dc->ChangeFocusedRowIndex(1);
  ASSERT_TRUE(dc->Edit());
  // Starting the edit logs the edited record.
  EXPECT_EQ(owner_log.Lines("record"), (Lines{"record 1"}));
  dc->SetEditValue(name, "changed", evsValue);
  dc->SetValue(1, amount, 99);  // through another item, not the editor
  dc->Edit();                   // again: the copy from before the edit stays
  // The second Edit leaves the running edit alone and shows the value set through SetValue.
  EXPECT_EQ(dc->GetEditValue(amount, evsValue), Variant(99));
  owner_log.Take();
  // Cancel restores both values as they were when the first Edit copied the record, including the
  // one changed outside the editor.
  dc->Cancel();
  EXPECT_EQ(dc->GetValue(1, name), Variant("b"));
  EXPECT_EQ(dc->GetValue(1, amount), Variant(2));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 1);
  EXPECT_EQ(Events(), (Lines{"OnBeforeCancel", "OnAfterCancel"}));
  EXPECT_EQ(provider->SavedRecordIndex(), 0);
}

TEST_F(EditingTest, EditValueSources) {
  dc->ChangeFocusedRowIndex(0);
  const struct {
    TcxDataEditValueSource source;
    Variant value;
    Variant stored;
  } cases[] = {
      {evsText, "", Null()},  // an empty display text is no value
      {evsValue, "", ""},     // an empty value is stored as given
      {evsKey, "", ""},
      {evsText, "x", "x"},
  };
  for (const auto& c : cases) {
    // Each case writes to record 0 through the given source and starts an edit on it if none is
    // running.
    EXPECT_TRUE(dc->SetEditValue(name, c.value, c.source));
    EXPECT_EQ(dc->GetValue(0, name), c.stored) << int(c.source);
    EXPECT_TRUE(dc->GetEditState().Contains(dcesModified));
  }
  EXPECT_EQ(dc->GetEditValue(name, evsText), Variant("x"));
  dc->Post();
  dc->ChangeFocusedRowIndex(-1);
  // With no focused row there is no record to read.
  EXPECT_EQ(ErrorOf([&] { dc->GetEditValue(name, evsValue); }), "RecordIndex out of range");
  // Item 5 is past the two columns. No row is focused here either, so the item check comes before
  // the record check.
  EXPECT_EQ(ErrorOf([&] { dc->GetEditValue(5, evsValue); }), "ItemIndex out of range");
}

TEST_F(EditingTest, FocusingAnotherRecordAndImmediatePostPost) {
  dc->ChangeFocusedRowIndex(0);
  // Setting a value on a focused row starts an edit by itself.
  dc->SetEditValue(name, "z", evsValue);
  EXPECT_EQ(dc->GetEditState(), (State{dcesEditing, dcesChanging, dcesModified}));
  owner_log.Take();
  // Moving the focus to another record posts the pending edit.
  dc->ChangeFocusedRowIndex(2);
  EXPECT_TRUE(dc->GetEditState().Empty());
  EXPECT_EQ(Events(), (Lines{"OnBeforePost", "OnAfterPost"}));
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoImmediatePost});
  // With dcoImmediatePost each set value is posted at once, leaving no edit state.
  dc->SetEditValue(name, "q", evsValue);
  EXPECT_TRUE(dc->GetEditState().Empty());
  EXPECT_EQ(dc->GetValue(2, name), Variant("q"));
}

TEST_F(EditingTest, TheNewItemRowPostsIntoANewRecordInTheFocusedGroup) {
  // The extra b 7 record gives the b group two records.
  dc->AddRows({{"b", 7}});
  dc->ChangeGroupIndex(name, 0);
  dc->SetNewItemRowEnabled(true);
  dc->ChangeFocusedRowIndex(1);  // the group "b"
  dc->Insert();
  // The new-item row edits an internal record with a negative index, filled with the focused
  // group's name. The record count stays 4 until the post.
  const Integer internal = provider->EditingRecordIndex();
  EXPECT_LT(internal, 0);
  EXPECT_TRUE(dc->IsNewItemRowFocused());
  EXPECT_EQ(dc->GetValue(internal, name), Variant("b"));  // the group's value
  EXPECT_EQ(dc->GetRecordCount(), 4);
  dc->SetEditValue(amount, 5, evsValue);
  dc->Post();
  // The post appends the new record as record 4.
  EXPECT_EQ(dc->GetRecordCount(), 5);
  EXPECT_EQ(dc->GetValue(4, name), Variant("b"));
  EXPECT_EQ(dc->GetValue(4, amount), Variant(5));
  EXPECT_EQ(dc->NewItemRowRecordIndex(), 0);
  EXPECT_EQ(provider->InsertedRecordIndex(), -1);
  // With the option, focusing the new-item row starts an insert at once.
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoInsertOnNewItemRow});
  dc->ChangeFocusedRowIndex(0);
  dc->SetNewItemRowFocused(true);
  EXPECT_EQ(dc->GetEditState(), State{dcesInserting});
  owner_log.Take();
  // Cancelling that insert adds no record.
  dc->Cancel();
  EXPECT_EQ(dc->GetRecordCount(), 5);
  EXPECT_EQ(dc->NewItemRowRecordIndex(), 0);
}

TEST_F(EditingTest, DeletingAGroupRowFocusesTheNearestGroupOfItsLevel) {
  // The records are now a 1, b 2, c 3, b 5, d 1 and b 2. Grouping by name and then amount shows
  // four collapsed group rows.
  dc->AddRows({{"b", 5}, {"d", 1}, {"b", 2}});
  dc->ChangeGroupIndex(name, 0);
  dc->ChangeGroupIndex(amount, 1);
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, -1, -1, -1}));  // a, b, c, d
  dc->ChangeFocusedRowIndex(1);
  // Deleting the focused b group row deletes its three records. The focus stays on row 1, now the
  // c group at the same level.
  dc->DeleteFocused();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"a", "c", "d"}));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 1);
  EXPECT_EQ(dc->GetRowInfo(1).Level, 0);
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), name), Variant("c"));
  EXPECT_EQ(owner_log.Lines("OnBeforeDelete").size(), 3u);
  // The last data row: the focus goes to the row before it.
  dc->ChangeGroupIndex(name, -1);
  dc->ChangeGroupIndex(amount, -1);
  // Ungrouped, the rows are a, c and d, so row 2 is the last.
  dc->ChangeFocusedRowIndex(2);
  dc->DeleteFocused();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"a", "c"}));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 1);
}

// Hides the records whose name is "b".
struct THideB {
  TTestDataController* Controller;
  Integer Name;
  void Filter(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) {
    Accept = Controller->GetValue(ARecordIndex, Name) != Variant("b");
  }
};

TEST_F(EditingTest, AnAppendWithNothingFocusedUnderAFilterIsKept) {
  THideB hide{dc.get(), name};
  dc->OnFilterRecord = TcxDataFilterRecordEvent(&hide, &THideB::Filter);
  // Only records 0 and 2 remain as rows.
  dc->FilterChanged();
  dc->ChangeFocusedRowIndex(-1);
  dc->Post();  // nothing edited: only the refocus after the filter is asked for
  // Append adds record 3 and shows it as a row, even with nothing focused.
  dc->Append();
  EXPECT_EQ(dc->GetEditState(), State{dcesInserting});
  ASSERT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{0, 2, 3}));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
  // Name d passes the filter, so the posted record keeps its row.
  dc->SetEditValue(name, "d", evsValue);
  dc->Post();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"a", "b", "c", "d"}));
  EXPECT_EQ(dc->Rows(), (std::vector<Integer>{0, 2, 3}));
}

TEST(EditingEmptyTest, ANewRecordInAnEmptyGroupedController) {
  for (const bool append : {false, true}) {
    auto dc = NewController();
    const Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
    const Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
    dc->ChangeGroupIndex(name, 0);
    // Each pass uses a fresh controller, so both ways of adding start from an empty grouped
    // controller.
    if (append)
      dc->Append();
    else
      dc->Insert();
    ASSERT_EQ(dc->GetRecordCount(), 1) << append;
    EXPECT_TRUE(dc->SetEditValue(name, "a", evsValue)) << append;
    EXPECT_TRUE(dc->SetEditValue(amount, 1, evsValue)) << append;
    dc->Post();
    EXPECT_EQ(dc->GetValue(0, name), Variant("a")) << append;
    EXPECT_EQ(dc->Rows(), (std::vector<Integer>{-1, 0})) << append;  // its group opened for it
  }
}

TEST_F(EditingTest, DeletingASelectionKeepsTheFocusOnAnUnselectedRow) {
  dc->AddRows({{"d", 4}, {"e", 5}});
  dc->SetMultiSelect(true);
  // The focus is on d at row 3, while rows 0 and 1 are selected.
  dc->ChangeFocusedRowIndex(3);
  dc->ChangeRowSelection(0, true);
  dc->ChangeRowSelection(1, true);
  dc->DeleteSelection();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"c", "d", "e"}));
  // Records a and b go, and the focus stays on d, which was not selected.
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), name), Variant("d"));
}

TEST_F(EditingTest, ADeletedRecordMovesTheEditOrEndsIt) {
  // A record before the edited one goes: the edit stays on its record.
  dc->ChangeFocusedRowIndex(2);
  dc->Edit();
  dc->SetEditValue(amount, 30, evsValue);
  // Deleting record 0 shifts the edited record from index 2 to 1.
  dc->DeleteRecord(0);
  EXPECT_EQ(provider->EditingRecordIndex(), 1);
  // Cancel restores its amount to 3.
  dc->Cancel();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"b", "c"}));
  EXPECT_EQ(Column(amount), (std::vector<Variant>{2, 3}));
  // The new record goes: its insert ends with it, the next edit is no insert.
  dc->Insert();
  // Deleting the inserted record ends the insert along with it.
  dc->DeleteRecord(provider->EditingRecordIndex());
  dc->ChangeFocusedRowIndex(0);
  dc->Edit();
  EXPECT_EQ(dc->GetEditState(), State{dcesEditing});
  dc->Cancel();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"b", "c"}));
}

TEST_F(EditingTest, DeletingTheSelectionAndADeleteThatRaises) {
  dc->AddRows({{"d", 4}, {"e", 5}});
  dc->SetMultiSelect(true);
  dc->ChangeFocusedRowIndex(1);
  dc->ChangeRowSelection(1, true);
  dc->ChangeRowSelection(3, true);
  // Rows 1 and 3 (b and d) go, the selection is emptied, and the focus moves from b to c.
  dc->DeleteSelection();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"a", "c", "e"}));
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), name), Variant("c"));
  // A handler that raises before the delete must leave the records and the focus unchanged, leave
  // no record pending to focus after the delete, and release the update lock.
  owner_log.OnBeforeDeleteAction = [](Integer) { throw std::runtime_error("refused"); };
  dc->ChangeFocusedRowIndex(2);
  EXPECT_THROW(dc->DeleteFocused(), std::runtime_error);
  EXPECT_EQ(dc->GetRecordCount(), 3);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 2);
  EXPECT_EQ(provider->RecordToFocusAfterDelete(), -1);
  EXPECT_FALSE(dc->IsUpdateLocked());
  owner_log.OnBeforeDeleteAction = nullptr;
  // With the handler removed, the delete of row 2 (e) goes ahead.
  dc->DeleteFocused();
  EXPECT_EQ(Column(name), (std::vector<Variant>{"a", "c"}));
}

TEST_F(EditingTest, AHandlerThatDestroysTheControllerInsidePost) {
  const struct {
    const char* where;
    bool inNotice;
  } cases[] = {{"after post", false}, {"data notice", true}};
  // Each case builds its own controller, so the handler can destroy it from inside Post, either in
  // the after-post handler or on the data-changed notice. Post has to return normally after that.
  for (const auto& c : cases) {
    std::unique_ptr<TTestDataController> doomed = NewController();
    doomed->AddColumn("Name", TcxStringValueType::Class());
    doomed->AddRows({{"a"}, {"b"}});
    TRecorder recorder(doomed.get());
    doomed->ChangeFocusedRowIndex(1);
    doomed->SetEditValue(0, "x", evsValue);
    recorder.Take();
    if (c.inNotice)
      recorder.OnNotice = [&](TcxUpdateControlInfo* AInfo) {
        if (dynamic_cast<TcxDataChangedInfo*>(AInfo)) doomed.reset();
      };
    else
      recorder.OnAfterPostAction = [&] { doomed.reset(); };
    doomed->Post();
    EXPECT_EQ(doomed, nullptr) << c.where;
  }
}

}  // namespace
