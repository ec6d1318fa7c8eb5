/*
 * Tests the report band classes: the kind number of each class, a band's defaults and published
 * properties, the child reference across saving and loading, a data band's rows and column
 * placement, and how a data band finds its dataset by name. SetUp registers the test classes
 * before each test, and every band is made on page_, a page owned by report_.
 */
#include "report/frxBands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "report/frxDataSet.h"
#include "report/frxRes.h"
#include "report/frxXMLSerializer.h"
#include "tests/report/ReportTestClasses.h"

namespace {

class frxBandsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterReportTestClasses(); }
  TfrxReport report_{nullptr};
  TTestPage* page_ = new TTestPage(&report_);
};

TEST_F(frxBandsTest, KindNumbers) {
  struct Case {
    TClass Class;
    Integer Kind;
  };
  // TfrxNullBand and TfrxDataBand share kind 0 with TfrxReportTitle.
  const Case cases[] = {
      {TfrxNullBand::StaticClass(), 0},       {TfrxReportTitle::StaticClass(), 0},
      {TfrxReportSummary::StaticClass(), 1},  {TfrxPageHeader::StaticClass(), 2},
      {TfrxPageFooter::StaticClass(), 3},     {TfrxHeader::StaticClass(), 4},
      {TfrxFooter::StaticClass(), 5},         {TfrxMasterData::StaticClass(), 6},
      {TfrxDetailData::StaticClass(), 7},     {TfrxSubdetailData::StaticClass(), 8},
      {TfrxDataBand4::StaticClass(), 9},      {TfrxDataBand5::StaticClass(), 10},
      {TfrxDataBand6::StaticClass(), 11},     {TfrxGroupHeader::StaticClass(), 12},
      {TfrxGroupFooter::StaticClass(), 13},   {TfrxChild::StaticClass(), 14},
      {TfrxColumnHeader::StaticClass(), 15},  {TfrxColumnFooter::StaticClass(), 16},
      {TfrxOverlay::StaticClass(), 17},       {TfrxDataBand::StaticClass(), 0},
  };
  for (const Case& c : cases) {
    // Made with no owner and freed by unique_ptr; a failure shows the class's name.
    std::unique_ptr<TfrxBand> band(static_cast<TfrxBand*>(CreateComponent(c.Class, nullptr)));
    EXPECT_EQ(band->BandKindNumber(), c.Kind) << c.Class->Name;
  }
}

TEST_F(frxBandsTest, AttributesDefaultsAndTheChildReference) {
  auto* title = new TfrxReportTitle(page_);
  title->SetName("ReportTitle1");
  TfrxReportTitle reference(nullptr);
  // The top is always part of a band's compact text.
  EXPECT_EQ(title->ChangedAttributes(&reference), " t=\"0\"");
  EXPECT_EQ(title->DisplayTitle(), frxResources()->Lookup("obBand"));
  EXPECT_EQ(TfrxMasterData(nullptr).DisplayTitle(), frxResources()->Lookup("obDataBand"));
  EXPECT_TRUE(TfrxPageFooter(nullptr).PrintOnLastPage);
  EXPECT_TRUE(TfrxPageHeader(nullptr).PrintOnFirstPage);
  EXPECT_FALSE(GetPropInfo(TfrxPageFooter::StaticClass(), "Child")) << "page footers publish no child";
  EXPECT_TRUE(GetPropInfo(TfrxPageHeader::StaticClass(), "Child"));

  auto* child = new TfrxChild(page_);
  child->SetName("Child1");
  title->SetChild(child);
  // The reference travels by name and is found again.
  TMemoryStream stream;
  // The title and child are saved and read into a second report, where the child reference is
  // found again by its name.
  report_.SaveToStream(stream);
  TfrxReport copy(nullptr);
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  auto* readTitle = dynamic_cast<TfrxReportTitle*>(copy.FindObject("ReportTitle1"));
  ASSERT_NE(readTitle, nullptr) << copy.Errors()->Text();
  EXPECT_EQ(readTitle->Child(), copy.FindObject("Child1"));

  delete child;
  // Freeing the child clears the title's reference instead of leaving a dangling one.
  EXPECT_EQ(title->Child(), nullptr);
}

TEST_F(frxBandsTest, DataBandRowsAndColumns) {
  auto* band = new TfrxMasterData(page_);
  band->SetRowCount(5);
  TfrxUserDataSet* rows = band->VirtualDataSet();
  Integer records = 0;
  // The cap of 100 makes a dataset that never reaches Eof fail instead of looping forever.
  for (rows->First(); !rows->Eof() && records < 100; rows->Next()) ++records;
  EXPECT_EQ(records, 5);

  band->Columns = 3;
  band->ColumnWidth = 100;
  band->ColumnGap = 10;
  band->SetCurrentColumn(3);
  EXPECT_EQ(band->CurColumn(), 3);
  // Column 3 starts at (3 - 1) * (100 + 10) = 220.
  EXPECT_DOUBLE_EQ(band->Left(), 220);
  band->MaxY = 40;
  band->SetCurrentColumn(4);
  EXPECT_EQ(band->CurColumn(), 1);
  EXPECT_DOUBLE_EQ(band->Left(), 0);
  // Column 4 is past the 3 columns, so it wraps back to column 1 at left 0 and MaxY returns to 0.
  EXPECT_EQ(band->MaxY, 0);
}

TEST_F(frxBandsTest, DataBandNamesItsDataSet) {
  TfrxUserDataSet data(nullptr);
  data.SetUserName("Orders");
  auto* band = new TfrxMasterData(page_);
  band->SetDataSetName("ORDERS");
  EXPECT_EQ(band->DataSet(), &data);
  // The lookup ignores letter case, and the name reported is the dataset's own, "Orders".
  EXPECT_EQ(band->DataSetName(), "Orders");
  {
    TfrxUserDataSet other(nullptr);
    band->SetDataSet(&other);
  }
  // other is freed at the end of the block above.
  EXPECT_EQ(band->DataSet(), nullptr) << "a freed dataset leaves the band";
}

}  // namespace
