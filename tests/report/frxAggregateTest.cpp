/*
 * Tests the list that collects total calls (SUM, AVG, MIN, MAX, COUNT) from the texts of a report
 * page and keeps their running values. The fixture builds a report with one dataset and a page
 * whose bands are linked into a footer, a group and a page footer. Each test first calls AddPage
 * to collect the calls, then feeds records through AddValue (Feed sets the dataset's Price before
 * each one), then reads totals back with GetValue (Read). Reset, TakeBack, ClearAll and
 * StartKeep/EndKeep change what has been gathered between those steps.
 */
#include "report/frxAggregate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxDataSet.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxReportOptions.h"
#include "tests/report/ReportDoubles.h"

namespace {

// One record at a time: the fields a test sets.
class TRecordDataSet : public TfrxDataSet {
 public:
  // Value returns Price for the field "Price" and Name for any other field, so one record is
  // whatever the test last set.
  explicit TRecordDataSet(TComponent* AOwner) : TfrxDataSet(AOwner) {}
  Variant Price = Null();
  std::string Name;
  Variant Value(const std::string& Field) override {
    return Field == "Price" ? Price : Variant(Name);
  }
};

class frxAggregateTest : public ::testing::Test {
 protected:
  // Data bands list their footer and group bands here; the calls in a footer's texts are tied to
  // those bands, so the wiring must exist before AddPage runs.
  frxAggregateTest() {
    ds_->SetUserName("frxDataset");
    report_.DataSets()->Add()->SetDataSet(ds_);
    master_->SetName("MasterData1");
    master2_->SetName("MasterData2");
    footer_->SetName("Footer1");
    groupHeader_->SetName("GroupHeader1");
    groupFooter_->SetName("GroupFooter1");
    pageFooter_->SetName("PageFooter1");
    // The band tree the engine builds.
    page_->SubBands()->Add(master_);
    page_->SubBands()->Add(master2_);
    master_->FooterBand = footer_;
    master_->GroupBand = groupHeader_;
    // The group header's nested-group list holds just the header itself.
    groupHeader_->NestedGroups = {groupHeader_};
    groupHeader_->GroupFooterBand = groupFooter_;
    report_.ScriptText()->SetText("begin\nend.");
    // A failed script setup is reported with the report's error text but does not stop the
    // fixture.
    EXPECT_TRUE(report_.SetUpScript()) << report_.Errors()->Text();
  }
  // ds_ is made with no owner, so the fixture frees it; the page and bands have owners and are not
  // freed here.
  ~frxAggregateTest() override { delete ds_; }

  TfrxMemoView* Memo(TfrxBand* Band, const std::u16string& Text) {
    auto* memo = new TfrxMemoView(Band);
    memo->AssignUniqueName();
    memo->SetText(Text);
    return memo;
  }

  // Each price gives one record for Band at Column; for example {2, Null, 4} adds three records.
  void Feed(TfrxBand* Band, const std::vector<Variant>& Prices, Integer Column = 0) {
    for (const Variant& price : Prices) {
      ds_->Price = price;
      list_.AddValue(Band, Column);
    }
  }

  // Returns "Null" for a Null value, so a total with no entry reads "Null" while an empty one
  // reads "0".
  std::string Read(TfrxBand* Current, const char* Name, const char* Expression, TfrxBand* Band = nullptr,
                   Integer Flags = 0, Integer Column = 0) {
    const Variant v = list_.GetValue(Current, Column, Name, Expression, Band, Flags);
    return VarIsNull(v) ? "Null" : VarToStr(v);
  }

  // Members are built in the order declared: report_ exists before page_ is given it as owner,
  // page_ before the bands it owns, and list_ last.
  ReportPartsScope parts_;
  TfrxReport report_{nullptr};
  TRecordDataSet* ds_ = new TRecordDataSet(nullptr);
  TfrxReportPage* page_ = new TfrxReportPage(&report_);
  TfrxGroupHeader* groupHeader_ = new TfrxGroupHeader(page_);
  TfrxMasterData* master_ = new TfrxMasterData(page_);
  TfrxFooter* footer_ = new TfrxFooter(page_);
  TfrxGroupFooter* groupFooter_ = new TfrxGroupFooter(page_);
  TfrxMasterData* master2_ = new TfrxMasterData(page_);
  TfrxPageFooter* pageFooter_ = new TfrxPageFooter(page_);
  TfrxAggregateList list_{&report_};
};

// Matches the call text inside SUM(...) exactly as written in the memos.
const char* const kPrice = "frxDataset.\"Price\"";

TEST_F(frxAggregateTest, FooterCallsBecomeTotals) {
  report_.Variables()->SetVariables("Total", Variant(std::string("SUM(frxDataset.\"Price\") + 0")));
  Memo(footer_,
       u"[SUM(frxDataset.\"Price\")] [AVG(frxDataset.\"Price\")] [MIN(frxDataset.\"Price\")] "
       u"[MAX(frxDataset.\"Price\")] [COUNT()] [IIF(1 > 0, 'SUM(x)', 2)] [Total]");
  auto* off = Memo(footer_, u"[SUM(frxDataset.\"Price\")]");
  off->AllowExpressions = false;
  list_.AddPage(page_);
  // Item 4 is COUNT, the fifth call in the first memo, so items follow the order of the calls in
  // the text.
  ASSERT_EQ(list_.Count(), 6);
  EXPECT_EQ(list_.Items(0)->CallText, "SUM(frxDataset.\"Price\")");
  EXPECT_EQ(list_.Items(0)->DataBand, master_);
  EXPECT_EQ(list_.Items(0)->ParentBand, footer_);
  EXPECT_EQ(list_.Items(4)->Kind, akCount);

  // Nothing counted reads 0; Null records (kept Null, not made 0) count for
  // COUNT only.
  report_.EngineOptions()->ConvertNulls = false;
  EXPECT_EQ(Read(footer_, "SUM", kPrice), "0");
  Feed(master_, {Variant(2), Null(), Variant(4)});
  // The Null record adds nothing to SUM, MIN or MAX: SUM is 2 + 4 = 6, and AVG is 6 / 2 = 3, not 6
  // / 3.
  EXPECT_EQ(Read(footer_, "SUM", kPrice), "6");
  EXPECT_EQ(Read(footer_, "avg", kPrice), "3");
  EXPECT_EQ(Read(footer_, "MIN", kPrice), "2");
  EXPECT_EQ(Read(footer_, "MAX", kPrice), "4");
  EXPECT_EQ(Read(footer_, "COUNT", ""), "3");
  EXPECT_EQ(Read(footer_, "SUM", "frxDataset.\"PRICE\""), "Null") << "texts match with their letter case";
  // No call was collected for the group footer, so it reads Null rather than 0.
  EXPECT_EQ(Read(groupFooter_, "SUM", kPrice), "Null");
  // The last record taken back, and given again.
  list_.TakeBack(master_);
  // TakeBack drops the last record, the 4: SUM goes from 6 to 2 and COUNT from 3 to 2.
  EXPECT_EQ(Read(footer_, "SUM", kPrice), "2");
  EXPECT_EQ(Read(footer_, "COUNT", ""), "2");
  Feed(master_, {Variant(4)});
  list_.Reset(footer_);
  EXPECT_EQ(Read(footer_, "SUM", kPrice), "0");
}

TEST_F(frxAggregateTest, FlagsBandsAndFooters) {
  Memo(footer_, u"[SUM(frxDataset.\"Price\")] [SUM(frxDataset.\"Price\", MasterData1, 1)]");
  Memo(groupFooter_, u"[SUM(frxDataset.\"Price\")] [SUM(frxDataset.\"Price\",,2)]");
  Memo(pageFooter_, u"[COUNT()] [COUNT(MasterData2)]");
  list_.AddPage(page_);
  // Two calls in each of the three memos.
  ASSERT_EQ(list_.Count(), 6);

  // Invisible records count only with flag 1.
  master_->SetVisible(false);
  Feed(master_, {Variant(5)});
  EXPECT_EQ(Read(footer_, "SUM", kPrice), "0");
  // With flag 1, the invisible band's record counts: SUM reads 5, while the plain call reads 0.
  EXPECT_EQ(Read(footer_, "SUM", kPrice, master_, 1), "5");
  master_->SetVisible(true);

  // Two footers with the same call keep their own totals; a running total
  // survives its footer's reset.
  Feed(master_, {Variant(2), Variant(4)});
  list_.Reset(groupFooter_);
  Feed(master_, {Variant(1)});
  // Only the record fed after the group footer's reset counts here: 1.
  EXPECT_EQ(Read(groupFooter_, "SUM", kPrice), "1");
  // Flag 2 ignores the reset: 2 + 4 + 1 = 7; the invisible 5 is left out because flag 1 is not
  // set.
  EXPECT_EQ(Read(groupFooter_, "SUM", kPrice, nullptr, 2), "7");
  EXPECT_EQ(Read(footer_, "SUM", kPrice), "7");
  list_.ClearAll();
  // ClearAll empties running totals too.
  EXPECT_EQ(Read(groupFooter_, "SUM", kPrice, nullptr, 2), "0");

  // The page footer counts the page's first data band, or the one named.
  Feed(master_, {Variant(1), Variant(1)});
  Feed(master2_, {Variant(1)});
  EXPECT_EQ(Read(pageFooter_, "COUNT", ""), "2");
  EXPECT_EQ(Read(pageFooter_, "COUNT", "", master2_), "1");
  // A block kept together counts once it is merged.
  list_.StartKeep();
  Feed(master_, {Variant(1), Variant(1), Variant(1)});
  // The three records fed inside the keep block are not counted yet, so COUNT stays 2 until
  // EndKeep adds them and it reads 5.
  EXPECT_EQ(Read(pageFooter_, "COUNT", ""), "2");
  list_.EndKeep();
  EXPECT_EQ(Read(pageFooter_, "COUNT", ""), "5");
}

TEST_F(frxAggregateTest, CallsDifferingInTheCaseOfALiteralAreTwoTotals) {
  Memo(footer_,
       u"[SUM(IIF(<frxDataset.\"Name\"> = 'a', 1, 0))] [SUM(IIF(<frxDataset.\"Name\"> = 'A', 1, 0))]");
  list_.AddPage(page_);
  // Both calls are kept because their texts differ in the literal's case.
  ASSERT_EQ(list_.Count(), 2);
  for (const char* name : {"a", "A", "a"}) {
    ds_->Name = name;
    list_.AddValue(master_);
  }
  EXPECT_EQ(Read(footer_, "SUM", "IIF(<frxDataset.\"Name\"> = 'a', 1, 0)"), "2");
  EXPECT_EQ(Read(footer_, "SUM", "IIF(<frxDataset.\"Name\"> = 'A', 1, 0)"), "1");
}

TEST_F(frxAggregateTest, VariablesNamingEachOtherStopTheScan) {
  report_.Variables()->SetVariables("V1", Variant(std::string("V2 + 1")));
  report_.Variables()->SetVariables("V2", Variant(std::string("<V1>")));
  Memo(footer_, u"[V1]");
  try {
    list_.AddPage(page_);
    // Reached only when AddPage does not throw.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("refers to itself"), std::string::npos) << e.Message;
  }
}

TEST_F(frxAggregateTest, VerticalBandsTotalPerColumnFarPastAThousand) {
  auto* vertical = new TfrxMasterData(page_);
  vertical->SetName("VerticalData1");
  vertical->Vertical = true;
  page_->VSubBands()->Add(vertical);
  Memo(vertical, u"[SUM(frxDataset.\"Price\")]");
  list_.AddPage(page_);
  ASSERT_EQ(list_.Count(), 1);
  Feed(vertical, {Variant(3), Variant(4)}, 1500);
  Feed(vertical, {Variant(1)}, 2);
  // Each column keeps its own total: column 1500 holds 3 + 4 = 7, column 2 holds 1, and column 3,
  // never fed, reads 0.
  EXPECT_EQ(Read(vertical, "SUM", kPrice, nullptr, 0, 1500), "7");
  EXPECT_EQ(Read(vertical, "SUM", kPrice, nullptr, 0, 2), "1");
  EXPECT_EQ(Read(vertical, "SUM", kPrice, nullptr, 0, 3), "0");
  // The column values grow to hold index 1500, so at least 1501 entries.
  EXPECT_GE(list_.Items(0)->ColumnValues.size(), 1501u);
}

// A text moved from a horizontal band into a vertical one is read while
// the horizontal band prints when that band is a footer of some kind, else
// while the vertical band does.
TEST_F(frxAggregateTest, CrossTextsBelongToTheirFooter) {
  auto* vertical = new TfrxMasterData(page_);
  vertical->SetName("VerticalData1");
  vertical->Vertical = true;
  page_->VSubBands()->Add(vertical);
  Memo(vertical, u"[SUM(frxDataset.\"Price\")]")->HorizontalBand = footer_;
  Memo(vertical, u"[COUNT()]")->HorizontalBand = master2_;
  list_.AddPage(page_);
  ASSERT_EQ(list_.Count(), 2);
  // Footer_ is a footer, so the SUM belongs to it; master2_ is not, so the COUNT stays with the
  // vertical band.
  EXPECT_EQ(list_.Items(0)->ParentBand, footer_);
  EXPECT_EQ(list_.Items(1)->ParentBand, vertical);
  Feed(vertical, {Variant(3), Variant(4)}, 2);
  EXPECT_EQ(Read(footer_, "SUM", kPrice, nullptr, 0, 2), "7");
  // The SUM was gathered under footer_, so reading it with the vertical band current finds
  // nothing.
  EXPECT_EQ(Read(vertical, "SUM", kPrice, nullptr, 0, 2), "Null");
}

}  // namespace
