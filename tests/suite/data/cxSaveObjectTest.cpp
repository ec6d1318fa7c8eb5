/*
 * Checks that a data controller keeps its row selection and expanded details across a full update
 * that reloads its records. KeysTest sets up a controller with two columns over a test source of
 * five records, "a" to "e". A test edits the source's records directly, and a refresh or LoadData
 * inside BeginFullUpdate and EndFullUpdate brings the change in. The cases cover removed and
 * reordered records, a key shared by two records, a controller without keys, and details expanded
 * two levels deep.
 */
#include "suite/data/cxSaveObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "tests/suite/data/RecordSourceFixture.h"

using namespace data_test;

namespace {

// A controller whose key is its name column, so that keys can repeat.
class TNameKeyController : public TDetailController {
 public:
  using TDetailController::TDetailController;
  // Adds the name column's field to the key list only when NameIsKey is set; otherwise the list is
  // left as given.
  void FillKeyFieldList(std::vector<TcxCustomDataField*>& AFields) override {
    if (NameIsKey) AFields.push_back(GetItemField(0));
  }
  bool NameIsKey = false;
};

struct KeysTest : testing::Test {
  // Declared before dc, so it is destroyed after the controller that reads it.
  std::unique_ptr<TTestSource> source = std::make_unique<TTestSource>();
  std::unique_ptr<TNameKeyController> dc = CreateDataController<TNameKeyController>(nullptr);

  void SetUp() override {
    dc->AddColumn(TcxStringValueType::Class());
    dc->AddColumn(TcxIntegerValueType::Class());
    for (const char* name : {"a", "b", "c", "d", "e"}) source->Add({name, 1});
    // Multi-select lets several rows be selected at once.
    dc->SetCustomDataSource(source.get());
    dc->SetMultiSelect(true);
  }
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    // Maps each selected row to its record and reads the record's name.
    for (Integer i = 0; i < dc->GetSelectedCount(); ++i)
      names.push_back(VarToStr(dc->GetValue(dc->GetRowInfo(dc->GetSelectedRowIndex(i)).RecordIndex, 0)));
    return names;
  }
  void MoveToFront(const char* AName) {
    auto at = std::find_if(source->Records.begin(), source->Records.end(),
                           [&](const auto& r) { return r.Values[0] == Variant(AName); });
    // Rotating the range [begin, at + 1) puts the found record first and shifts the earlier ones
    // back one: a b c d e with "d" becomes d a b c e. AName must be among the records.
    std::rotate(source->Records.begin(), at, at + 1);
  }
  void Remove(const char* AName) {
    std::erase_if(source->Records, [&](const auto& r) { return r.Values[0] == Variant(AName); });
  }
};

TEST_F(KeysTest, TheSelectionFollowsItsRecordsThroughAFullUpdate) {
  // Rows 1, 3 and 4 are b, d and e. Once d is removed and e is moved first, the records read e a b
  // c, so the selection is e and b in row order.
  for (Integer row : {1, 3, 4}) dc->ChangeRowSelection(row, true);
  ASSERT_EQ(SelectedNames(), (std::vector<std::string>{"b", "d", "e"}));
  dc->BeginFullUpdate();
  Remove("d");
  MoveToFront("e");
  dc->DataChanged(dckRefresh, -1, -1);  // the source tells: its records come again, in another order
  EXPECT_EQ(dc->GetRecordCount(), 5);   // the load waits for the end of the update
  dc->EndFullUpdate();
  EXPECT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"e", "b"}));
  EXPECT_FALSE(dc->IsUpdateLocked());
}

TEST_F(KeysTest, AnEqualKeyGoesToTheFirstRecordScanned) {
  dc->NameIsKey = true;
  source->Records[3].Values[0] = "b";  // records: a b c b e
  dc->DataChanged(dckRefresh, -1, -1);
  // Row 3 holds the second b. After reloading, key b matches row 1 first.
  dc->ChangeRowSelection(3, true);  // the second "b"
  dc->BeginFullUpdate();
  dc->LoadData();
  dc->EndFullUpdate();
  ASSERT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 1);
}

TEST_F(KeysTest, WithoutKeysOnlyEntriesOfRecordsStillThereStay) {
  std::unique_ptr<TNameKeyController> plain = CreateDataController<TNameKeyController>(nullptr);
  plain->AddColumn(TcxStringValueType::Class());
  plain->SetMultiSelect(true);
  for (const char* name : {"a", "b", "c"}) plain->SetValue(plain->AppendRecord(), 0, name);
  EXPECT_FALSE(plain->SupportsKeys());
  plain->ChangeRowSelection(0, true);
  plain->ChangeRowSelection(2, true);
  plain->BeginFullUpdate();
  // Dropping to two records removes c. Its selection entry goes, while a's stays.
  plain->SetRecordCount(2);
  plain->EndFullUpdate();
  ASSERT_EQ(plain->GetSelectedCount(), 1);
  EXPECT_EQ(plain->GetSelectedRowIndex(0), 0);
}

TEST_F(KeysTest, DetailsTwoLevelsDeepAreOpenedAgain) {
  TObject level1, level2;
  std::unique_ptr<TDetailController> pattern1 = dc->NewPattern(&level1);
  std::unique_ptr<TDetailController> pattern2 = pattern1->NewPattern(&level2);
  pattern1->SetCustomDataSource(source.get());
  pattern2->SetCustomDataSource(source.get());
  // As a view does, an expanded record's detail is shown (made) at once.
  struct Viewer {
    void Expanded(TcxCustomDataController* AController, Integer ARecord) {
      AController->GetDetailDataController(ARecord, AController->GetDetailActiveRelationIndex(ARecord));
    }
  } viewer;
  dc->OnDetailExpanded = TcxDataControllerRecordEvent(&viewer, &Viewer::Expanded);
  ASSERT_TRUE(dc->ChangeDetailExpanding(1, true));  // "b"
  TcxCustomDataController* clone1 = dc->GetDetailDataController(1, 0);
  ASSERT_NE(clone1, nullptr);
  ASSERT_EQ(clone1->GetRecordCount(), 5);
  ASSERT_TRUE(clone1->ChangeDetailExpanding(3, true));  // "d" inside "b"
  ASSERT_NE(clone1->GetDetailDataController(3, 0), nullptr);

  dc->BeginFullUpdate();
  // After the reorder, b is row 0 and d is row 1, in the detail too since it reads the same
  // source. Expansion follows the records, not their old rows 1 and 3.
  MoveToFront("d");
  MoveToFront("b");  // records: b d a c e
  dc->LoadData();
  EXPECT_EQ(dc->Relations()->ExistingDetailObject(0), nullptr);  // the old details went
  dc->EndFullUpdate();

  EXPECT_TRUE(dc->GetDetailExpanding(0));
  for (Integer r = 1; r < 5; ++r) EXPECT_FALSE(dc->GetDetailExpanding(r)) << r;
  TcxCustomDataController* reopened = dc->GetDetailDataController(0, 0);
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->GetDetailExpanding(1));  // "d" is second now
  EXPECT_FALSE(reopened->GetDetailExpanding(0));
}

}  // namespace
