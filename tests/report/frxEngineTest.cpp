// The band engine over in-memory tables: pages made up with their headers
// and footers, the record loop with groups, columns and keeping, band output
// with stretching, shifting and splitting, the band tree's messages and the
// run as a whole. Each case checks what the prepared pages hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/db/ADODataSet.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxEngine.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "tests/report/EngineTestReport.h"
#include "tests/report/ProgramLayoutReport.h"
#include "tests/report/ReportTestClasses.h"

namespace {

std::vector<std::vector<Variant>> EngineRows(int Count) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= Count; ++i) rows.push_back({Variant(i)});
  return rows;
}

std::vector<std::string> EngineRepeat(const std::string& Name, int Count) { return std::vector<std::string>(Count, Name); }

std::vector<std::string> EngineJoin(std::initializer_list<std::vector<std::string>> Parts) {
  std::vector<std::string> all;
  for (const auto& part : Parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(frxEngineTest, OnePassFillsPagesBetweenHeaderAndFooter) {
  TEngineTestReport r;
  BuildNumberedRows(r, 100);
  TfrxComponent* master = r.Report().FindObject("MasterData1");

  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 3);
  const int perPage[] = {48, 48, 4};
  int n = 0;
  for (int p = 0; p < 3; ++p) {
    const std::vector<TPreparedBand> bands = r.Bands(p);
    ASSERT_EQ(bands.size(), static_cast<size_t>(perPage[p] + 2)) << p;
    EXPECT_EQ(bands.front().Name, "PageHeader1");
    EXPECT_DOUBLE_EQ(bands.front().Top, 0);
    for (int i = 1; i <= perPage[p]; ++i) {
      ++n;
      EXPECT_EQ(bands[i].Name, "MasterData1");
      EXPECT_DOUBLE_EQ(bands[i].Top, 40 + (i - 1) * 20.0);
      EXPECT_EQ(bands[i].Text, std::to_string(n) + " " + std::to_string(n) + " " + std::to_string(n));
    }
    EXPECT_EQ(bands.back().Name, "PageFooter1");
    EXPECT_NEAR(bands.back().Top, 1006.92981, 1e-9);
    // The page count is filled in when the page is drawn.
    EXPECT_EQ(bands.back().Text.rfind(std::to_string(p + 1) + " of ", 0), 0u) << bands.back().Text;
  }
  EXPECT_EQ(n, 100);
  // The templates are as they were.
  EXPECT_DOUBLE_EQ(master->Top(), 60);
  EXPECT_EQ(r.Report().FindObject("Value")->Name(), "Value");
  EXPECT_EQ(Utf16ToUtf8(static_cast<TfrxMemoView*>(r.Report().FindObject("Value"))->Text()),
            "[Numbers.\"N\"] [Line] [Line#]");
}

// Countries and cities in two nested groups with totals in their footers.
struct TGroupsCase {
  const char* Name;
  const char* OuterFlags;
  std::vector<std::string> CountryTotals;
};

class frxEngineGroupsTest : public ::testing::TestWithParam<TGroupsCase> {};

TEST_P(frxEngineGroupsTest, FootersOfTheOldGroupPrintFirstAndLinesRestart) {
  TEngineTestReport r;
  TfrxDBDataset* table = r.Table("Places", {{"Country", ftString}, {"City", ftString}, {"N", ftInteger}},
                                 {{Variant("A"), Variant("x"), Variant(1)},
                                  {Variant("A"), Variant("x"), Variant(2)},
                                  {Variant("A"), Variant("y"), Variant(3)},
                                  {Variant("B"), Variant("z"), Variant(4)}});
  auto* country = r.Band<TfrxGroupHeader>("GHCountry", 10, 20);
  country->Condition = "Places.\"Country\"";
  r.Memo(country, "CountryName", "[Places.\"Country\"]");
  auto* city = r.Band<TfrxGroupHeader>("GHCity", 40, 20);
  city->Condition = "Places.\"City\"";
  r.Memo(city, "CityName", "[Places.\"City\"]");
  auto* master = r.Band<TfrxMasterData>("MD", 70, 20);
  master->SetDataSet(table);
  r.Memo(master, "Row", "[Places.\"N\"] [Line] [Line#]");
  auto* cityFooter = r.Band<TfrxGroupFooter>("GFCity", 100, 20);
  r.Memo(cityFooter, "CityTotal", "[Places.\"City\"] [SUM(<Places.\"N\">,MD)]");
  auto* countryFooter = r.Band<TfrxGroupFooter>("GFCountry", 130, 20);
  r.Memo(countryFooter, "CountryTotal",
         std::string("[Places.\"Country\"] [SUM(<Places.\"N\">,MD") + GetParam().OuterFlags + ")]");

  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 1);
  const std::vector<TPreparedBand> bands = r.Bands(0);
  std::vector<std::string> texts;
  for (const TPreparedBand& band : bands) texts.push_back(band.Name + " " + band.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"GHCountry A", "GHCity x", "MD 1 1 1", "MD 2 2 2", "GFCity x 3",
                                             "GHCity y", "MD 3 1 3", "GFCity y 3",
                                             "GFCountry A " + GetParam().CountryTotals[0], "GHCountry B", "GHCity z",
                                             "MD 4 1 4", "GFCity z 4",
                                             "GFCountry B " + GetParam().CountryTotals[1]}));
  // One band below the other.
  for (size_t i = 1; i < bands.size(); ++i) EXPECT_DOUBLE_EQ(bands[i].Top, bands[i - 1].Top + 20) << i;
}

INSTANTIATE_TEST_SUITE_P(Totals, frxEngineGroupsTest,
                         ::testing::Values(TGroupsCase{"PerGroup", "", {"6", "4"}},
                                           TGroupsCase{"Running", ",2", {"6", "10"}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The band tree's messages stop the run before anything is printed.
TEST(frxEngineTest, BandsOutOfPlaceAreNamedAndNothingPrints) {
  struct TCase {
    const char* Name;
    void (*Build)(TEngineTestReport&);
    const char* Key;
    const char* Band;
  };
  const TCase cases[] = {
      {"header without data band",
       [](TEngineTestReport& r) {
         r.Band<TfrxHeader>("Header1", 10, 20);
         r.Band<TfrxMasterData>("MD", 5, 20)->SetRowCount(1);
       },
       "enUnconnHeader", "Header1"},
      {"detail above its master",
       [](TEngineTestReport& r) {
         r.Band<TfrxDetailData>("Detail1", 10, 20)->SetRowCount(1);
         r.Band<TfrxMasterData>("MD", 40, 20)->SetRowCount(1);
       },
       "enBandPos", "Detail1"},
      {"group without data band",
       [](TEngineTestReport& r) {
         r.Band<TfrxMasterData>("MD", 10, 20)->SetRowCount(1);
         r.Band<TfrxGroupHeader>("GroupHeader1", 40, 20);
       },
       "enUnconnGroup", "GroupHeader1"},
      {"group footer without header",
       [](TEngineTestReport& r) {
         r.Band<TfrxMasterData>("MD", 10, 20)->SetRowCount(1);
         r.Band<TfrxGroupFooter>("GroupFooter1", 40, 20);
       },
       "enUnconnGFooter", "GroupFooter1"},
  };
  for (const TCase& c : cases) {
    TEngineTestReport r;
    c.Build(r);
    EXPECT_FALSE(r.Prepare()) << c.Name;
    EXPECT_EQ(r.Report().Errors()->Text(), frxResources()->Lookup(c.Key) + " " + c.Band + "\r\n") << c.Name;
    EXPECT_EQ(r.PageCount(), 0) << c.Name;
  }
}

TEST(frxEngineTest, ADataSetServesOnlyOneLevel) {
  struct TCase {
    const char* Name;
    bool ReportSet, PageSet, BandSet;
    const char* Message;
  };
  const TCase cases[] = {
      {"report and page", true, true, false, "Cannot use the same dataset for Report.DataSet and Page.DataSet"},
      {"report and band", true, false, true, "Cannot use the same dataset for Report.DataSet and Band.DataSet"},
      {"page and band", false, true, true, "Cannot use the same dataset for Page.DataSet and Band.DataSet"},
  };
  for (const TCase& c : cases) {
    TEngineTestReport r;
    TfrxDBDataset* table = r.Table("T", {{"N", ftInteger}}, EngineRows(2));
    auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
    master->SetDataSet(c.BandSet ? static_cast<TfrxDataSet*>(table) : r.Table("U", {{"N", ftInteger}}, EngineRows(1)));
    if (c.ReportSet) r.Report().SetDataSet(table);
    if (c.PageSet) r.Page()->SetDataSet(table);
    EXPECT_FALSE(r.Prepare()) << c.Name;
    EXPECT_EQ(r.Report().Errors()->Text(), std::string(c.Message) + "\r\n") << c.Name;
  }
}

TEST(frxEngineTest, RecordCountsOfDataBands) {
  struct TCase {
    const char* Name;
    Integer Records;  // -1: no dataset
    Integer RowCount;
    bool Grouped;
    int Printed;
  };
  const TCase cases[] = {
      {"no dataset, no rows", -1, 0, false, 0},
      {"no dataset, three rows", -1, 3, false, 3},
      {"two of five", 5, 2, false, 2},
      // Groups restart the line counter, not the count of a run.
      {"two of five in groups", 5, 2, true, 2},
  };
  for (const TCase& c : cases) {
    TEngineTestReport r;
    r.Band<TfrxReportTitle>("Title", 0, 20);
    auto* master = r.Band<TfrxMasterData>("MD", 60, 20);
    if (c.Records >= 0) master->SetDataSet(r.Table("T", {{"N", ftInteger}}, EngineRows(c.Records)));
    master->SetRowCount(c.RowCount);
    if (c.Grouped) r.Band<TfrxGroupHeader>("Group", 30, 20)->Condition = "T.\"N\"";
    r.Memo(master, "Line", "[Line#]");
    ASSERT_TRUE(r.Prepare()) << c.Name << r.Report().Errors()->Text();
    EXPECT_EQ(r.Texts("MD").size(), static_cast<size_t>(c.Printed)) << c.Name;
  }
}

TEST(frxEngineTest, DoublePassKnowsThePageCountInTheFinalPass) {
  TEngineTestReport r;
  r.Report().EngineOptions()->DoublePass = true;
  auto* master = r.Band<TfrxMasterData>("MD", 10, 400);
  master->SetRowCount(5);
  r.Memo(master, "Count", "[TotalPages]");
  r.Memo(r.Band<TfrxPageFooter>("PF", 500, 20), "PageNo", "[Page] of [TotalPages]");
  std::vector<std::string> seen;
  TLambdaHandler<void(TfrxReportComponent*)> spy([&](TfrxReportComponent* Sender) {
    if (Sender == master)
      seen.push_back(std::string(r.Engine()->FinalPass ? "final " : "first ") +
                     std::to_string(r.Engine()->TotalPages));
  });
  r.Report().OnBeforePrint = spy.Delegate();
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  EXPECT_EQ(r.PageCount(), 3);
  EXPECT_EQ(seen, EngineJoin({EngineRepeat("first 0", 5), EngineRepeat("final 3", 5)}));
  EXPECT_EQ(r.Texts("MD"), EngineRepeat("3", 5));
  EXPECT_EQ(r.Texts("PF"), (std::vector<std::string>{"1 of 3", "2 of 3", "3 of 3"}));
}

TEST(frxEngineTest, TheReportDataSetRunsEveryPagePerRecord) {
  TEngineTestReport r;
  TfrxDBDataset* people = r.Table("People", {{"Name", ftString}}, {{Variant("Ann")}, {Variant("Bo")}});
  r.Report().SetDataSet(people);
  auto* title = r.Band<TfrxReportTitle>("Title", 0, 30);
  r.Memo(title, "Who", "[People.\"Name\"] [Page#]");
  auto* second = new TfrxReportPage(&r.Report());
  second->SetName("Page2");
  r.Memo(r.Band<TfrxReportTitle>("Title2", 0, 30, second), "Who2", "2 [People.\"Name\"]");
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  EXPECT_EQ(r.PageCount(), 4);
  EXPECT_EQ(r.Texts("Title"), (std::vector<std::string>{"Ann 1", "Bo 3"}));
  EXPECT_EQ(r.Texts("Title2"), (std::vector<std::string>{"2 Ann", "2 Bo"}));
}

// The dialogs run before any page is prepared: the report's dialog routine,
// or else each visible dialog page that holds controls (as a modal window,
// or through the host's hook when it has one); a cancel prepares nothing.
TEST(frxEngineTest, DialogsComeFirstAndACancelPreparesNothing) {
  for (bool go : {true, false}) {
    SCOPED_TRACE(go ? "the routine says go" : "the routine cancels");
    TEngineTestReport r;
    r.Band<TfrxReportTitle>("Title", 0, 20);
    r.Report().OnRunDialogs = "RunDialogs";
    r.Report().ScriptText()->SetText(std::string("procedure RunDialogs(var Result: Boolean);\r\nbegin\r\n") +
                                     "  Result := " + (go ? "True" : "False") + ";\r\nend;\r\nbegin\r\nend.");
    EXPECT_EQ(r.Prepare(), go) << r.Report().Errors()->Text();
    EXPECT_EQ(r.PageCount(), go ? 1 : 0);
  }

  struct THost {
    std::vector<std::string> shown;
    TModalResult answer = mrOk;
    void Run(TfrxDialogPage* Page) {
      shown.push_back("hook " + Page->Name());
      Page->SetModalResult(answer);
    }
  };
  for (bool hooked : {false, true})
    for (TModalResult answer : {mrOk, mrCancel}) {
      SCOPED_TRACE(std::string(hooked ? "the host's hook" : "a modal window") + (answer == mrOk ? ", OK" : ", Cancel"));
      TEngineTestReport r;
      r.Band<TfrxReportTitle>("Title", 0, 20);
      for (const char* name : {"Empty", "Asked", "Hidden"}) {
        auto* dialog = new TfrxDialogPage(&r.Report());
        dialog->SetName(name);
        if (std::string(name) != "Empty") new TTestButtonControl(dialog);
        dialog->SetVisible(std::string(name) != "Hidden");
      }
      THost host;
      host.answer = answer;
      if (hooked) r.Engine()->OnRunDialogs = TfrxRunDialogsEvent(&host, &THost::Run);
      TDialogHook previous = SetDialogHook([&host, answer](TForm*) {
        host.shown.push_back("window");
        return answer;
      });
      ScopeExit restore([previous] { SetDialogHook(previous); });
      EXPECT_EQ(r.Prepare(), answer == mrOk) << r.Report().Errors()->Text();
      EXPECT_EQ(host.shown, std::vector<std::string>{hooked ? "hook Asked" : "window"});
      EXPECT_EQ(r.PageCount(), answer == mrOk ? 1 : 0);
    }
}

TEST(frxEngineTest, EmptyDataMakesNoPageUnlessAskedTo) {
  for (bool printIfEmpty : {false, true}) {
    TEngineTestReport r;
    r.Report().EngineOptions()->PrintIfEmpty = printIfEmpty;
    r.Band<TfrxPageHeader>("PH", 0, 20);
    r.Band<TfrxMasterData>("MD", 30, 20)->SetDataSet(r.Table("T", {{"N", ftInteger}}, {}));
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    EXPECT_EQ(r.PageCount(), printIfEmpty ? 1 : 0);
  }
}

// Masters with 2, 0 and 1 details: a master without details is left out
// unless PrintIfDetailEmpty, and its footer after each record still prints.
TEST(frxEngineTest, MastersWithoutDetailsAndFootersAfterEach) {
  for (bool printEmpty : {false, true}) {
    TEngineTestReport r;
    TfrxDBDataset* masters = r.Table("M", {{"N", ftInteger}}, EngineRows(3));
    auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
    master->SetDataSet(masters);
    master->PrintIfDetailEmpty = printEmpty;
    master->FooterAfterEach = true;
    r.Memo(master, "MasterN", "[M.\"N\"]");
    // The footer right after the master is the master's.
    r.Memo(r.Band<TfrxFooter>("MF", 25, 10), "FooterN", "f[M.\"N\"]");
    auto* details = new TfrxUserDataSet(r.Module());
    details->SetUserName("D");
    TLambdaHandler<void(TObject*, bool&)> detailEnd([masters](TObject* Sender, bool& Eof) {
      const int counts[] = {2, 0, 1};
      Eof = static_cast<TfrxDataSet*>(Sender)->RecNo >= counts[masters->RecNo];
    });
    details->OnCheckEOF = detailEnd.Delegate();
    r.Report().DataSets()->Add()->SetDataSet(details);
    auto* detail = r.Band<TfrxDetailData>("DD", 40, 20);
    detail->SetDataSet(details);
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    const std::vector<std::string> expected =
        printEmpty ? std::vector<std::string>{"MD", "DD", "DD", "MF", "MD", "MF", "MD", "DD", "MF"}
                   : std::vector<std::string>{"MD", "DD", "DD", "MF", "MF", "MD", "DD", "MF"};
    EXPECT_EQ(r.Names(0), expected) << printEmpty;
    EXPECT_EQ(r.Texts("MF"), (std::vector<std::string>{"f1", "f2", "f3"}));
  }
}

TEST(frxEngineTest, ThreeColumnsOfSevenRecords) {
  TEngineTestReport r;
  auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
  master->SetDataSet(r.Table("T", {{"N", ftInteger}}, EngineRows(7)));
  master->Columns = 3;
  master->ColumnWidth = 200;
  r.Memo(master, "N", "[T.\"N\"]", 0, 0, 100);
  r.Band<TfrxFooter>("Footer", 40, 20);
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  std::vector<std::string> placed;
  for (const TPreparedBand& band : r.Bands(0)) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %g,%g", band.Name.c_str(), band.Text.c_str(), band.Left, band.Top);
    placed.push_back(text);
  }
  EXPECT_EQ(placed, (std::vector<std::string>{"MD 1 0,0", "MD 2 200,0", "MD 3 400,0", "MD 4 0,20", "MD 5 200,20",
                                              "MD 6 400,20", "MD 7 0,40", "Footer  0,60"}));
}

TEST(frxEngineTest, StretchingPushesObjectsBelowAndSizesTheBand) {
  TEngineTestReport r;
  auto* master = r.Band<TfrxMasterData>("MD", 10, 100);
  master->SetRowCount(1);
  master->Stretched = true;
  TfrxMemoView* grows = r.Memo(master, "Grows", "1\r\n2\r\n3\r\n4\r\n5\r\n6", 0, 0, 100, 20);
  grows->StretchMode = smActualHeight;
  TfrxMemoView* below = r.Memo(master, "Below", "below", 0, 30, 100, 20);
  TfrxMemoView* apart = r.Memo(master, "Apart", "apart", 0, 70, 100, 10);
  apart->ShiftMode = smWhenOverlapped;
  TfrxMemoView* fixed = r.Memo(master, "Fixed", "fixed", 300, 30, 100, 20);
  fixed->ShiftMode = smDontShift;
  const double growth = grows->CalcHeight() - 20;
  ASSERT_GT(growth, 40);

  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  TfrxReportPage* page = r.Pages()->GetPage(0);
  auto* band = static_cast<TfrxBand*>(page->FindObject("MD"));
  ASSERT_NE(band, nullptr);
  EXPECT_DOUBLE_EQ(page->FindObject("Grows")->Height(), 20 + growth);
  EXPECT_DOUBLE_EQ(page->FindObject("Below")->Top(), 30 + growth);
  EXPECT_DOUBLE_EQ(page->FindObject("Fixed")->Top(), 30);
  // Below moved under Grows; Apart moves onto the bottom of Below only when
  // Below now overlaps it.
  EXPECT_DOUBLE_EQ(page->FindObject("Apart")->Top(), std::max(70.0, 50 + growth));
  EXPECT_DOUBLE_EQ(band->Height(), std::max(70.0, 50 + growth) + 10);
  // The templates are back.
  EXPECT_DOUBLE_EQ(grows->Height(), 20);
  EXPECT_DOUBLE_EQ(below->Top(), 30);
  EXPECT_DOUBLE_EQ(master->Height(), 100);
}

TEST(frxEngineTest, AStretchedBandShrinksToItsObjects) {
  TEngineTestReport r;
  auto* master = r.Band<TfrxMasterData>("MD", 10, 50);
  master->SetRowCount(2);
  master->Stretched = true;
  r.Memo(master, "M", "x", 0, 10, 100, 30);
  ASSERT_TRUE(r.Prepare());
  EXPECT_EQ(r.Names(0, true), (std::vector<std::string>{"MD@0", "MD@40"}));
}

TEST(frxEngineTest, ATallBandMovesWholeOrSplits) {
  for (bool allowSplit : {false, true}) {
    TEngineTestReport r;
    // 1046.93 of page; a title leaves 200 free above the 40 footer.
    r.Band<TfrxReportTitle>("Title", 0, 1046.92981 - 40 - 200);
    r.Band<TfrxPageFooter>("PF", 1000, 40);
    auto* master = r.Band<TfrxMasterData>("MD", 900, 300);
    master->SetRowCount(1);
    master->AllowSplit = allowSplit;
    (new TfrxShapeView(master))->SetName("Upper");
    static_cast<TfrxView*>(r.Report().FindObject("Upper"))->SetBounds(0, 0, 100, 150);
    (new TfrxShapeView(master))->SetName("Lower");
    static_cast<TfrxView*>(r.Report().FindObject("Lower"))->SetBounds(0, 150, 100, 150);
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    ASSERT_EQ(r.PageCount(), 2);
    if (!allowSplit) {
      EXPECT_EQ(r.Names(0), (std::vector<std::string>{"Title", "PF"}));
      EXPECT_EQ(r.Names(1, true), (std::vector<std::string>{"MD@0", "PF@1006.93"}));
      EXPECT_NE(r.Pages()->GetPage(1)->FindObject("Upper"), nullptr);
      EXPECT_NE(r.Pages()->GetPage(1)->FindObject("Lower"), nullptr);
    } else {
      // The upper half fits the 200 pixels left; the lower half starts on
      // the next page at its top.
      EXPECT_EQ(r.Names(0, true), (std::vector<std::string>{"Title@0", "MD@806.93", "PF@1006.93"}));
      EXPECT_NE(r.Pages()->GetPage(0)->FindObject("Upper"), nullptr);
      EXPECT_EQ(r.Pages()->GetPage(0)->FindObject("Lower"), nullptr);
      EXPECT_EQ(r.Pages()->GetPage(1)->FindObject("Upper"), nullptr);
      TfrxComponent* lower = r.Pages()->GetPage(1)->FindObject("Lower");
      ASSERT_NE(lower, nullptr);
      EXPECT_DOUBLE_EQ(lower->Top(), 0);
      const std::vector<TPreparedBand> second = r.Bands(1);
      EXPECT_DOUBLE_EQ(second[0].Top, 0);
      EXPECT_DOUBLE_EQ(second[0].Height, 150);
    }
  }
}

// A text taller than the room left is split between pages at its lines:
// every line prints once and in order, each piece starting at its page's
// top.
TEST(frxEngineTest, ASplitTextPrintsEveryLineOnce) {
  TEngineTestReport r;
  r.Band<TfrxReportTitle>("Title", 0, 900);
  auto* master = r.Band<TfrxMasterData>("MD", 950, 20);
  master->SetRowCount(1);
  master->AllowSplit = true;
  master->Stretched = true;
  r.Memo(master, "Long", NumberedLines(120), 0, 0, 300, 20)->StretchMode = smActualHeight;
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_GE(r.PageCount(), 3);
  std::string printed;
  for (const std::string& piece : r.Texts("MD")) printed += piece + "\r\n";
  EXPECT_EQ(LinesOf(printed), LinesOf(NumberedLines(120)));
  EXPECT_EQ(r.Names(0, true), (std::vector<std::string>{"Title@0", "MD@900"}));
  for (Integer p = 1; p < r.PageCount(); ++p) EXPECT_EQ(r.Names(p, true), std::vector<std::string>{"MD@0"}) << p;
}

// A band split across pages prints every field of its record: a text that
// does not stretch (here lower than one line of its font, as a record's
// code is) prints whole in the piece where it lies, and whole in the next
// piece when it crosses the page's end. The column footer of a page comes
// below the piece printed there, never over it.
TEST(frxEngineTest, ASplitBandPrintsItsSmallFieldsWhole) {
  struct TCase {
    const char* Name;
    double Top;
    Integer Page;
    double TopThere;
  };
  // The page's body ends 41 above 1046.93, at 1005.93.
  const TCase cases[] = {{"in the first piece", 0, 0, 0},
                         {"across the page's end", 1000, 1, 0},
                         {"in the second piece", 1100, 1, 1100 - 1005.92981}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEngineTestReport r;
    r.Memo(r.Band<TfrxColumnFooter>("CF", 1000, 41), "Foot", "foot", 0, 0, 200, 41);
    auto* master = r.Band<TfrxMasterData>("MD", 0, 20);
    master->SetRowCount(1);
    master->AllowSplit = true;
    master->Stretched = true;
    r.Memo(master, "Body", NumberedLines(100), 100, 0, 300, 20)->StretchMode = smActualHeight;
    r.Memo(master, "Code", "[Line#]-A", 0, c.Top, 100, 12);
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    ASSERT_GE(r.PageCount(), 2);

    for (Integer p = 0; p < r.PageCount(); ++p) {
      auto* code = dynamic_cast<TfrxCustomMemoView*>(r.Pages()->GetPage(p)->FindObject("Code"));
      if (p != c.Page) {
        EXPECT_EQ(code, nullptr) << "page " << p;
        continue;
      }
      ASSERT_NE(code, nullptr) << "page " << p;
      EXPECT_EQ(Utf16ToUtf8(code->Text()), "1-A");
      EXPECT_NEAR(code->Top(), c.TopThere, 1e-6);
      EXPECT_DOUBLE_EQ(code->Height(), 12);
    }
    std::string printed;
    for (Integer p = 0; p < r.PageCount(); ++p)
      if (auto* body = dynamic_cast<TfrxCustomMemoView*>(r.Pages()->GetPage(p)->FindObject("Body")))
        printed += Utf16ToUtf8(body->Text()) + "\r\n";
    EXPECT_EQ(LinesOf(printed), LinesOf(NumberedLines(100)));

    for (Integer p = 0; p < r.PageCount(); ++p) {
      const std::vector<TPreparedBand> bands = r.Bands(p);
      ASSERT_EQ(bands.size(), 2u) << "page " << p;
      EXPECT_EQ(bands[0].Name, "MD");
      EXPECT_EQ(bands[1].Name, "CF");
      EXPECT_GE(bands[1].Top, bands[0].Top + bands[0].Height - 1e-6) << "page " << p;
    }
  }
}

// A text its band keeps lower than its lines (one that takes the band's
// height in a band that does not stretch) shows what fits and keeps all its
// lines, unsplit or split: no line of it is dropped at the split.
TEST(frxEngineTest, ASplitTextLowerThanItsLinesKeepsThemAll) {
  for (double title : {0.0, 1046.92981 - 40}) {
    SCOPED_TRACE(title > 0 ? "split" : "unsplit");
    TEngineTestReport r;
    if (title > 0) r.Band<TfrxReportTitle>("Title", 0, title);
    auto* master = r.Band<TfrxMasterData>("MD", 1000, 60);
    master->SetRowCount(1);
    master->AllowSplit = true;
    r.Memo(master, "Long", NumberedLines(10), 0, 0, 300, 20)->StretchMode = smMaxHeight;
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    std::string printed;
    for (const std::string& piece : r.Texts("MD")) printed += piece + "\r\n";
    EXPECT_EQ(LinesOf(printed), LinesOf(NumberedLines(10)));
  }
}

// Splitting always ends: objects that fit on no page are placed as they
// stand, and footers as tall as the page leave room for nothing.
TEST(frxEngineTest, BandsThatNeverFitEndWithBoundedPages) {
  {
    TEngineTestReport r;
    auto* master = r.Band<TfrxMasterData>("MD", 10, 3000);
    master->SetRowCount(2);
    master->AllowSplit = true;
    auto* huge = new TfrxShapeView(master);
    huge->SetName("Huge");
    huge->SetBounds(0, 0, 100, 3000);
    ASSERT_TRUE(r.Prepare());
    // Each record on a page of its own, clipped there.
    ASSERT_EQ(r.PageCount(), 2);
    for (int p = 0; p < 2; ++p) {
      TfrxComponent* shape = r.Pages()->GetPage(p)->FindObject("Huge");
      ASSERT_NE(shape, nullptr) << p;
      EXPECT_DOUBLE_EQ(shape->Top(), 0) << p;
      EXPECT_DOUBLE_EQ(shape->Height(), 3000) << p;
    }
  }
  {
    TEngineTestReport r;
    r.Band<TfrxPageFooter>("PF", 1000, 1100);
    auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
    master->SetRowCount(3);
    master->AllowSplit = true;
    r.Memo(master, "Row", "[Line]", 0, 0, 100, 20);
    auto* header = r.Band<TfrxHeader>("H", 5, 20);
    header->ReprintOnNewPage = true;
    ASSERT_TRUE(r.Prepare());
    EXPECT_LE(r.PageCount(), 5);
    EXPECT_EQ(r.Texts("MD"), (std::vector<std::string>{"1", "2", "3"}));
  }
}

TEST(frxEngineTest, StartNewPageBreaksBeforeEveryRecordButTheFirst) {
  TEngineTestReport r;
  r.Band<TfrxPageHeader>("PH", 0, 20);
  auto* master = r.Band<TfrxMasterData>("MD", 30, 20);
  master->SetRowCount(3);
  master->StartNewPage = true;
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.PageCount(), 3);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(r.Names(p, true), (std::vector<std::string>{"PH@0", "MD@20"})) << p;
}

// A data band or a group header that breaks the page before its record is
// evaluated on the new page: the band, the group header and the page footer
// show that page's number, and "[TotalPages#]" stays for drawing to fill in.
TEST(frxEngineTest, ABandThatBreaksThePageShowsTheNewPagesNumber) {
  for (bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "the group header breaks the page" : "the data band breaks the page");
    TEngineTestReport r;
    r.Report().EngineOptions()->DoublePass = true;
    auto* master = r.Band<TfrxMasterData>("MD", 60, 20);
    master->SetDataSet(r.Table("T", {{"N", ftInteger}}, EngineRows(3)));
    master->StartNewPage = !grouped;
    r.Memo(master, "No", "[T.\"N\"]: [Page] [Page#] of [TotalPages] [TotalPages#]");
    if (grouped) {
      auto* group = r.Band<TfrxGroupHeader>("GH", 30, 20);
      group->Condition = "T.\"N\"";
      group->StartNewPage = true;
      r.Memo(group, "GroupNo", "[Page#]");
    }
    r.Memo(r.Band<TfrxPageFooter>("PF", 700, 20), "PageNo", "[Page#]");
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    ASSERT_EQ(r.PageCount(), 3);
    EXPECT_EQ(r.Texts("MD"), (std::vector<std::string>{"1: 1 1 of 3 [TotalPages#]", "2: 2 2 of 3 [TotalPages#]",
                                                       "3: 3 3 of 3 [TotalPages#]"}));
    if (grouped) {
      EXPECT_EQ(r.Texts("GH"), (std::vector<std::string>{"1", "2", "3"}));
    }
    EXPECT_EQ(r.Texts("PF"), (std::vector<std::string>{"1", "2", "3"}));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(r.Names(p, true).at(0), grouped ? "GH@0" : "MD@0") << p;
  }
}

TEST(frxEngineTest, StopReportFromAHostHandlerEndsTheRun) {
  TEngineTestReport r;
  auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
  master->SetRowCount(100);
  r.Memo(master, "Row", "[Line]");
  TLambdaHandler<void(TfrxReportComponent*)> stopper([&](TfrxReportComponent* Sender) {
    if (Sender == master && r.Engine()->CurLine == 3) r.Engine()->StopReport();
  });
  r.Report().OnBeforePrint = stopper.Delegate();
  r.Prepare();
  EXPECT_EQ(r.PageCount(), 1);
  EXPECT_EQ(r.Texts("MD"), (std::vector<std::string>{"1", "2", "3"}));
}

// The run's script handlers where the run calls them: the report's start and
// stop, a detail band's master-detail routine before each test of its
// records, a text's after-data routine and a band's after-height routine.
// A child band follows its visible parent, and an invisible one only with
// PrintChildIfInvisible. The stop handler runs also after an error.
TEST(frxEngineTest, TheRunsHandlersAndChildBands) {
  for (bool childIfInvisible : {false, true}) {
    SCOPED_TRACE(childIfInvisible ? "child also of an invisible parent" : "child of a visible parent");
    TEngineTestReport r;
    auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
    master->SetDataSet(r.Table("M", {{"N", ftInteger}}, EngineRows(2)));
    master->OnBeforePrint = "MasterBefore";
    master->PrintChildIfInvisible = childIfInvisible;
    r.Memo(master, "MasterNo", "[M.\"N\"]");
    auto* child = r.Band<TfrxChild>("Child1", 200, 20);
    r.Memo(child, "ChildText", "of [M.\"N\"]");
    master->SetChild(child);
    auto* detail = r.Band<TfrxDetailData>("DD", 40, 20);
    detail->SetDataSet(r.Table("D", {{"N", ftInteger}}, EngineRows(1)));
    detail->OnMasterDetail = "DetailOfMaster";
    detail->OnAfterCalcHeight = "AfterHeight";
    r.Memo(detail, "DetailText", "[D.\"N\"]")->OnAfterData = "AfterData";
    r.Report().OnStartReport = "StartReport";
    r.Report().OnStopReport = "StopReport";
    r.Report().ScriptText()->SetText(
        "var Log: String;\r\n"
        "procedure Note(S: String);\r\nbegin\r\n  Log := Log + S + ';';\r\nend;\r\n"
        "procedure StartReport(Sender: TfrxComponent);\r\nbegin\r\n  Note('start');\r\nend;\r\n"
        "procedure StopReport(Sender: TfrxComponent);\r\nbegin\r\n  Note('stop');\r\n"
        "  Report.Variables['Log'] := Log;\r\nend;\r\n"
        "procedure MasterBefore(Sender: TfrxComponent);\r\nbegin\r\n"
        "  MD.Visible := <M.\"N\"> = 1;\r\n  Note('master ' + IntToStr(<M.\"N\">));\r\nend;\r\n"
        "procedure DetailOfMaster(Sender: TfrxComponent);\r\nbegin\r\n  Note('details');\r\nend;\r\n"
        "procedure AfterData(Sender: TfrxComponent);\r\nbegin\r\n  Note('data ' + DetailText.Text);\r\nend;\r\n"
        "procedure AfterHeight(Sender: TfrxComponent);\r\nbegin\r\n  Note('height');\r\nend;\r\n"
        "begin\r\nend.");
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    EXPECT_EQ(VarToStr(r.Report().Variables()->Variables("Log")),
              "start;details;master 1;data 1;height;details;master 2;data 1;height;stop;");
    EXPECT_EQ(r.Names(0), childIfInvisible ? (std::vector<std::string>{"MD", "Child1", "DD", "Child1", "DD"})
                                           : (std::vector<std::string>{"MD", "Child1", "DD", "DD"}));
    EXPECT_EQ(r.Texts("Child1"), childIfInvisible ? (std::vector<std::string>{"of 1", "of 2"})
                                                  : (std::vector<std::string>{"of 1"}));
  }

  TEngineTestReport r;
  r.Band<TfrxMasterData>("MD", 10, 20)->SetRowCount(2);
  r.Report().OnStopReport = "StopReport";
  r.Report().ScriptText()->SetText(
      "procedure StopReport(Sender: TfrxComponent);\r\nbegin\r\n  Report.Variables['Stopped'] := 1;\r\nend;\r\n"
      "begin\r\nend.");
  TLambdaHandler<void(TfrxReportComponent*)> failing([](TfrxReportComponent*) { throw Exception("no paper"); });
  r.Report().OnBeforePrint = failing.Delegate();
  EXPECT_FALSE(r.Prepare());
  EXPECT_NE(r.Report().Errors()->Text().find("no paper"), std::string::npos) << r.Report().Errors()->Text();
  EXPECT_EQ(VarToStr(r.Report().Variables()->Variables("Stopped")), "1");
  EXPECT_FALSE(r.Engine()->Running);
}

// A host that builds the page itself shows the bands it wants.
TEST(frxEngineTest, AHostBuildsThePageByHand) {
  TEngineTestReport r;
  auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
  master->SetRowCount(5);
  auto* note = r.Band<TfrxChild>("Note", 40, 20);
  r.Memo(note, "Text", "[Line#]");
  std::vector<TfrxPage*> pages;
  TLambdaHandler<void(TfrxPage*)> build([&](TfrxPage* Page) {
    pages.push_back(Page);
    r.Engine()->ShowBand(note);
    r.Engine()->CurY += 100;
    r.Engine()->ShowBandOfClass(TfrxChild::StaticClass());
  });
  r.Report().OnManualBuild = build.Delegate();
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  EXPECT_EQ(pages, (std::vector<TfrxPage*>{r.Page()}));
  EXPECT_EQ(r.Names(0, true), (std::vector<std::string>{"Note@0", "Note@120"}));
}

// What the run's clean-up runs (the stop handler, the data sets' finalising
// with their host handlers, the end of preparing with the progress stop)
// may raise: each error is listed, the run fails, the steps after it still
// run, and the engine is no longer running. The program goes on.
TEST(frxEngineTest, CleanUpStepsListWhatTheyRaiseAndGoOn) {
  struct TCase {
    const char* Name;
    const char* StopHandler;
    bool CloseFails, ProgressStopFails;
    const char* Error;
  };
  const TCase cases[] = {
      {"stop handler raises", "procedure Stop(Sender: TfrxComponent);\r\nbegin\r\n  RaiseException('boom');\r\nend;\r\n",
       false, false, "boom"},
      {"stop handler without its parameter", "procedure Stop;\r\nbegin\r\nend;\r\n", false, false, "out of bounds"},
      {"data set's close handler raises", "", true, false, "cannot close"},
      {"progress stop handler raises", "", false, true, "progress gone"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEngineTestReport r;
    TfrxDBDataset* table = r.Table("T", {{"N", ftInteger}}, EngineRows(2));
    table->CloseDataSource = true;
    auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
    master->SetDataSet(table);
    if (*c.StopHandler) {
      r.Report().OnStopReport = "Stop";
      r.Report().ScriptText()->SetText(std::string(c.StopHandler) + "begin\r\nend.");
    }
    TLambdaHandler<void(TDataSet*)> closing([&](TDataSet*) {
      if (c.CloseFails) throw Exception("cannot close");
    });
    table->DataSet()->BeforeClose = closing.Delegate();
    int stops = 0;
    TLambdaHandler<void(TfrxReport*, TfrxProgressType, Integer)> stopped([&](TfrxReport*, TfrxProgressType, Integer) {
      ++stops;
      if (c.ProgressStopFails) throw Exception("progress gone");
    });
    r.Report().OnProgressStop = stopped.Delegate();

    EXPECT_FALSE(r.Prepare());
    EXPECT_NE(r.Report().Errors()->Text().find(c.Error), std::string::npos) << r.Report().Errors()->Text();
    EXPECT_EQ(stops, 1) << "the end of preparing comes after the failed step";
    EXPECT_FALSE(r.Engine()->Running);
    EXPECT_EQ(r.PageCount(), 1) << "the pages made stay";
  }
}

// A handler of the run that needs a page before a page runs gets a clear
// error, in every run: nothing of the previous run's pages (freed by the
// reload after preparing) is used again.
TEST(frxEngineTest, CallsThatNeedAPageBeforeOneRunsFailClearlyInEveryRun) {
  for (const char* call : {"Engine.FreeSpace", "Engine.NewPage", "Engine.ShowBand(MD)"}) {
    SCOPED_TRACE(call);
    TEngineTestReport r;
    r.Report().EngineOptions()->ReloadAfterPreparing = true;
    r.Band<TfrxMasterData>("MD", 10, 20)->SetRowCount(2);
    r.Page()->OnBeforePrint = "PageBefore";
    r.Report().ScriptText()->SetText(std::string("procedure PageBefore(Sender: TfrxComponent);\r\nbegin\r\n  ") + call +
                                     ";\r\nend;\r\nbegin\r\nend.");
    const std::string method = std::string(call).substr(7, std::string(call).find_first_of("(;", 7) - 7);
    for (int run = 1; run <= 2; ++run) {
      EXPECT_FALSE(r.Prepare()) << run;
      EXPECT_NE(r.Report().Errors()->Text().find("Engine." + method + " needs a report page that is being run"),
                std::string::npos)
          << run << ": " << r.Report().Errors()->Text();
      EXPECT_FALSE(r.Engine()->Running);
      EXPECT_EQ(r.Engine()->CurrentPage(), nullptr);
    }
  }
}

// A line taller than the page (or than the room under a tall page header)
// fits no page: the text is placed whole, clipped by the page, and nothing
// of it is lost.
TEST(frxEngineTest, ALineThatFitsNoPageKeepsItsWholeText) {
  struct TCase {
    const char* Name;
    double HeaderHeight;
    Integer FontSize;
  };
  for (const TCase& c : {TCase{"a line taller than the page", 0, 900}, TCase{"less than a line of room", 1040, 10}}) {
    SCOPED_TRACE(c.Name);
    TEngineTestReport r;
    if (c.HeaderHeight > 0) r.Band<TfrxPageHeader>("PH", 0, c.HeaderHeight);
    auto* master = r.Band<TfrxMasterData>("MD", 1050, 20);
    master->SetRowCount(1);
    master->AllowSplit = true;
    master->Stretched = true;
    TfrxMemoView* memo = r.Memo(master, "Big", "first line\r\nsecond line", 0, 0, 600, 20);
    memo->StretchMode = smActualHeight;
    memo->Font()->SetSize(c.FontSize);
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    EXPECT_LE(r.PageCount(), 2);
    std::string printed;
    for (const std::string& text : r.Texts("MD")) printed += text + "|";
    EXPECT_NE(printed.find("first line"), std::string::npos) << printed;
    EXPECT_NE(printed.find("second line"), std::string::npos) << printed;
  }
}

// A data set that only moves forward still gets its group footers: printed
// on the current record, the first of the new group, with no record
// skipped or printed twice.
TEST(frxEngineTest, GroupsOverAForwardOnlyDataSet) {
  TEngineTestReport r;
  TfrxDBDataset* set = r.Table("Places", {{"Country", ftString}, {"N", ftInteger}},
                               {{Variant("A"), Variant(1)},
                                {Variant("A"), Variant(2)},
                                {Variant("B"), Variant(3)},
                                {Variant("C"), Variant(4)}});
  auto* table = static_cast<TADODataSet*>(set->DataSet());
  table->Close();
  table->SetCursorType(ctOpenForwardOnly);
  table->Open();
  auto* group = r.Band<TfrxGroupHeader>("GH", 10, 20);
  group->Condition = "Places.\"Country\"";
  r.Memo(group, "Name", "[Places.\"Country\"]");
  auto* master = r.Band<TfrxMasterData>("MD", 40, 20);
  master->SetDataSet(set);
  r.Memo(master, "Row", "[Places.\"N\"]");
  r.Memo(r.Band<TfrxGroupFooter>("GF", 70, 20), "Total", "[Places.\"Country\"] [SUM(<Places.\"N\">,MD)]");
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  std::vector<std::string> texts;
  for (const TPreparedBand& band : r.Bands(0)) texts.push_back(band.Name + " " + band.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"GH A", "MD 1", "MD 2", "GF B 3", "GH B", "MD 3", "GF C 3", "GH C",
                                             "MD 4", "GF C 4"}));
}

// Objects in the engine's notification list hear of every record a data
// band prints, after the band was shown.
TEST(frxEngineTest, TheNotificationListHearsOfEveryPrintedRecord) {
  struct TListener : TObject, IfrxBandListener {
    TEngineTestReport* R = nullptr;
    std::vector<std::string> Heard;
    void BandPrinted(TfrxBand* Band) override {
      Heard.push_back(Band->Name() + " " + std::to_string(R->Pages()->ObjectCountOnPage()));
    }
  } listener;
  TEngineTestReport r;
  listener.R = &r;
  auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
  master->SetRowCount(2);
  r.Band<TfrxDetailData>("DD", 40, 20)->SetRowCount(1);
  // The list is emptied when the script is set up; the host joins once the
  // run prints.
  TLambdaHandler<void(TfrxReportComponent*)> first([&](TfrxReportComponent*) {
    if (r.Engine()->NotifyList()->Count() == 0) r.Engine()->NotifyList()->Add(&listener);
  });
  r.Report().OnBeforePrint = first.Delegate();
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  EXPECT_EQ(listener.Heard, (std::vector<std::string>{"MD 1", "DD 2", "MD 3", "DD 4"}));
}

// Seeded random reports, each prepared twice (the second time after the
// reload that frees the first run's pages): a title, a page header and a
// page footer of random heights, a master band with random height, record
// count and flags (StartNewPage, KeepTogether, AllowSplit),
// sometimes grouped (kept together or not) with a group footer, sometimes
// with a data header and footer. After each run every record prints
// exactly once and in order, every band lies within the page body, the
// page footer closes every page, and both runs give the same pages. A
// failure names its seed and the report; VXN_ENGINE_RUNS=n runs n seeds.
TEST(frxEngineTest, RandomReportsPrintEveryRecordOnceInEveryRun) {
  const char* runs = std::getenv("VXN_ENGINE_RUNS");
  const unsigned seeds = runs ? static_cast<unsigned>(std::max(1, std::atoi(runs))) : 25;
  constexpr double kBody = 1046.92981;
  for (unsigned seed = 0; seed < seeds; ++seed) {
    std::mt19937 rng(seed);
    auto random = [&](int Low, int High) { return Low + static_cast<int>(rng() % static_cast<unsigned>(High - Low + 1)); };
    TEngineTestReport r;
    r.Report().EngineOptions()->ReloadAfterPreparing = true;
    // The band's own record counter serves as the data: it survives the
    // reload, as the report's own settings do.
    const int records = random(0, 60), groupSize = random(0, 3) == 0 ? 0 : random(1, 12);
    std::string layout;
    auto note = [&](const std::string& Text) { layout += Text + "; "; };
    const double titleHeight = random(0, 1) ? random(10, 400) : 0;
    if (titleHeight > 0) {
      r.Band<TfrxReportTitle>("Title", 0, titleHeight);
      note("title " + std::to_string(titleHeight));
    }
    const double headerHeight = random(0, 1) ? random(10, 100) : 0;
    if (headerHeight > 0) {
      r.Band<TfrxPageHeader>("PH", 500, headerHeight);
      note("page header " + std::to_string(headerHeight));
    }
    const double footerHeight = random(0, 1) ? random(10, 60) : 0;
    if (footerHeight > 0) {
      r.Band<TfrxPageFooter>("PF", 990, footerHeight);
      note("page footer " + std::to_string(footerHeight));
    }
    if (groupSize > 0) {
      auto* group = r.Band<TfrxGroupHeader>("GH", 600, random(10, 40));
      group->Condition = "<Line#> div " + std::to_string(groupSize);
      group->KeepTogether = random(0, 1) == 1;
      r.Band<TfrxGroupFooter>("GF", 900, random(10, 40));
      note("groups of " + std::to_string(groupSize) + (group->KeepTogether ? " kept" : ""));
    }
    if (random(0, 1)) {
      r.Band<TfrxHeader>("H", 650, random(10, 40));
      r.Band<TfrxFooter>("F", 950, random(10, 40));
      note("data header and footer");
    }
    auto* master = r.Band<TfrxMasterData>("MD", 700, random(20, 300));
    master->SetRowCount(records);
    master->StartNewPage = random(0, 5) == 0;
    master->KeepTogether = random(0, 2) == 0;
    master->AllowSplit = random(0, 2) == 0;
    r.Memo(master, "No", "[Line#]", 0, 0, 100, 20);
    note(std::to_string(records) + " records of " + std::to_string(master->Height()) +
         (master->StartNewPage ? " new page" : "") + (master->KeepTogether ? " kept" : "") +
         (master->AllowSplit ? " split" : ""));
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + layout);

    std::vector<std::vector<std::string>> first;
    for (int run = 1; run <= 2; ++run) {
      ASSERT_TRUE(r.Prepare()) << "run " << run << ": " << r.Report().Errors()->Text();
      EXPECT_FALSE(r.Engine()->Running);
      std::vector<std::string> expected;
      for (int i = 1; i <= records; ++i) expected.push_back(std::to_string(i));
      std::vector<std::string> printed;
      for (const std::string& text : r.Texts("MD"))
        if (!text.empty()) printed.push_back(text);
      EXPECT_EQ(printed, expected) << "run " << run;
      std::vector<std::vector<std::string>> pages;
      for (Integer p = 0; p < r.PageCount(); ++p) {
        for (const TPreparedBand& band : r.Bands(p)) {
          EXPECT_GE(band.Top, -0.001) << "run " << run << " page " << p << " " << band.Name;
          EXPECT_LE(band.Top + band.Height, kBody + 0.001) << "run " << run << " page " << p << " " << band.Name;
        }
        if (footerHeight > 0) {
          const std::vector<TPreparedBand> bands = r.Bands(p);
          const bool footed = std::any_of(bands.begin(), bands.end(), [&](const TPreparedBand& b) {
            return b.Name == "PF" && std::abs(b.Top - (kBody - footerHeight)) < 0.001;
          });
          EXPECT_TRUE(footed) << "run " << run << " page " << p;
        }
        pages.push_back(r.Names(p, true));
      }
      if (run == 1)
        first = pages;
      else
        EXPECT_EQ(pages, first) << "the second run differs";
    }
  }
}

}  // namespace
