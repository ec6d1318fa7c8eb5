/*
 * Tests the locate objects, which find a record by values read from an unbound reader, and tests
 * the reader itself. The fixture's five records repeat both names and amounts, so only a pair of
 * values picks out one record; for example, name a with amount 2 gives record 2.
 */
#include "suite/data/cxDataLocateObjects.h"

#include <gtest/gtest.h>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataRecordReader.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

struct LocateTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
  TcxValueDef* nameDef = dc->GetItemField(name)->ValueDef();
  TcxValueDef* amountDef = dc->GetItemField(amount)->ValueDef();
  void SetUp() override { dc->AddRows({{"a", 1}, {"b", 2}, {"a", 2}, {"b", 1}, {"c", 5}}); }
};

TEST_F(LocateTest, KeyLocateMatchesEveryKeyField) {
  TcxDataControllerKeyLocateObject locate(dc.get());
  EXPECT_EQ(locate.FindRecordIndex(), -1) << "nothing read yet";
  locate.Fields = {dc->GetItemField(name), dc->GetItemField(amount)};
  TcxValueDefUnboundReader reader;
  reader.SetValue(nameDef, "a");
  reader.SetValue(amountDef, 2);
  locate.ReadData(&reader);
  // The read values go into a record of the locate object's own, whose index is negative.
  // FindRecordIndex then returns the stored record that matches on both key fields.
  EXPECT_LT(locate.RecordIndex(), 0);
  EXPECT_EQ(locate.FindRecordIndex(), 2);
  reader.SetValue(amountDef, 3);
  locate.ReadData(&reader);
  EXPECT_EQ(locate.FindRecordIndex(), -1);
  locate.Fields.clear();
  EXPECT_EQ(locate.FindRecordIndex(), -1) << "no key field matches nothing";
  const Integer internalCount = dc->DataStorage()->InternalRecordCount();
  // Releasing resets the record index to 0 and leaves the storage's internal record count as it
  // was after the read.
  locate.ReleaseRecord();
  EXPECT_EQ(locate.RecordIndex(), 0);
  EXPECT_EQ(dc->DataStorage()->InternalRecordCount(), internalCount);
}

TEST_F(LocateTest, GroupLocateByGroupOrderAndByDisplayText) {
  dc->ChangeGroupIndex(name, 0);
  dc->ChangeGroupIndex(amount, 1);
  for (bool byText : {false, true}) {
    dc->FollowSortByDisplayText = byText;
    dc->SetOptions(byText ? TcxDataControllerOptions{dcoSortByDisplayText} : TcxDataControllerOptions{});
    TcxDataControllerGroupLocateObject locate(dc.get());
    // Finding by group order is used only while the controller does not sort by display text.
    EXPECT_EQ(locate.FindByGroupOrder(), !byText);
    TcxValueDefUnboundReader reader;
    reader.SetValue(nameDef, "b");
    locate.ReadData(&reader);
    const Integer found = locate.FindRecordIndex();
    ASSERT_GE(found, 0) << byText;
    EXPECT_EQ(VarToStr(dc->GetValue(found, name)), "b") << byText;
    reader.SetValue(amountDef, 1);
    // At level 1 both grouping values count: name b with amount 1 is record 3.
    locate.AssignLevel(1);
    locate.ReadData(&reader);
    EXPECT_EQ(locate.FindRecordIndex(), 3) << byText;
    // No group has name d, so nothing is found under either setting.
    reader.SetValue(nameDef, "d");
    locate.ReadData(&reader);
    EXPECT_EQ(locate.FindRecordIndex(), -1) << byText;
  }
}

TEST_F(LocateTest, TruncatedValuesReadNullUntilSetAgain) {
  TcxValueDefUnboundReader reader;
  TcxValueDef* third = dc->GetItemField(dc->AddColumn("Third", TcxIntegerValueType::Class()))->ValueDef();
  reader.SetValue(nameDef, "a");
  reader.SetValue(amountDef, 2);
  reader.SetValue(third, 3);
  // Truncating to one value keeps only the first value set. The later values read null until they
  // are set again, each on its own.
  reader.TruncateValues(1);
  EXPECT_EQ(VarToStr(reader.SupplyValue(nameDef)), "a");
  EXPECT_TRUE(VarIsNull(reader.SupplyValue(amountDef)));
  EXPECT_TRUE(VarIsNull(reader.SupplyValue(third)));
  reader.SetValue(third, 9);
  EXPECT_EQ(reader.SupplyValue(third).AsInteger(), 9);
  EXPECT_TRUE(VarIsNull(reader.SupplyValue(amountDef)));
  TcxCustomDataField* internal = dc->CreateInternalField();
  internal->SetValueTypeClass(TcxIntegerValueType::Class());
  // The reader skips the value definition of an internal field.
  EXPECT_TRUE(reader.SkipsValueDef(internal->ValueDef()));
}

}  // namespace
