// Page make-up by the band engine: headers printed again on new pages and
// columns, first and last page rules, overlays, page columns, free space,
// blocks kept together and moved with their totals, subreports printed in
// their band and cross bands wider than the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Utf8.h"
#include "report/frxEngine.h"
#include "report/frxReportOptions.h"
#include "report/frxXML.h"
#include "tests/report/EngineTestReport.h"

namespace {

// The printable height of the test page (A4 less 10 mm above and below).
constexpr double kPageBody = 1046.92981;

TfrxMasterData* FillerBand(TEngineTestReport& R, const std::string& Name, double Top, double Height) {
  auto* band = R.Band<TfrxMasterData>(Name, Top, Height);
  band->SetRowCount(1);
  return band;
}

TEST(frxEnginePagesTest, ReprintedHeadersOnEveryPageAndColumn) {
  for (Integer columns : {0, 2}) {
    TEngineTestReport r;
    r.Page()->SetColumns(columns);
    r.Band<TfrxPageHeader>("PH", 0, 30);
    auto* header = r.Band<TfrxHeader>("H", 40, 20);
    header->ReprintOnNewPage = true;
    auto* master = r.Band<TfrxMasterData>("MD", 70, 50);
    master->SetRowCount(columns ? 45 : 30);
    r.Band<TfrxFooter>("F", 130, 20);
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    // 19 records fit below the page header and the data header.
    const std::vector<std::string> full = [] {
      std::vector<std::string> names{"PH", "H"};
      for (int i = 0; i < 19; ++i) names.push_back("MD");
      return names;
    }();
    if (!columns) {
      ASSERT_EQ(r.PageCount(), 2);
      EXPECT_EQ(r.Names(0), full);
      std::vector<std::string> last{"PH", "H"};
      for (int i = 0; i < 11; ++i) last.push_back("MD");
      last.push_back("F");
      EXPECT_EQ(r.Names(1), last);
      EXPECT_EQ(r.Bands(1)[1].Top, 30);
    } else {
      // The second column starts at 95 mm, below the page header.
      ASSERT_EQ(r.PageCount(), 2);
      const std::vector<TPreparedBand> bands = r.Bands(0);
      ASSERT_EQ(bands.size(), 41u);
      EXPECT_EQ(bands[21].Name, "H");
      EXPECT_NEAR(bands[21].Left, 95 * 3.77953, 1e-9);
      EXPECT_DOUBLE_EQ(bands[21].Top, 30);
      EXPECT_EQ(bands[22].Name, "MD");
      EXPECT_NEAR(bands[22].Left, 95 * 3.77953, 1e-9);
      EXPECT_DOUBLE_EQ(bands[22].Top, 50);
      EXPECT_EQ(r.Names(1).at(1), "H");
      EXPECT_DOUBLE_EQ(r.Bands(1).at(1).Left, 0);
    }
  }
}

// A data header that reprints on new pages and does not fit under a tall
// title breaks the page itself: the new page shows it once, below the page
// header, and its text object keeps its expression for the next pages.
TEST(frxEnginePagesTest, AReprintedHeaderThatBreaksThePageItselfPrintsOnce) {
  TEngineTestReport r;
  r.Band<TfrxReportTitle>("T", 0, 1000);
  r.Band<TfrxPageHeader>("PH", 10, 30);
  auto* header = r.Band<TfrxHeader>("H", 40, 20);
  header->ReprintOnNewPage = true;
  TfrxMemoView* page = r.Memo(header, "HeaderPage", "[Page#]");
  auto* master = r.Band<TfrxMasterData>("MD", 70, 400);
  master->SetRowCount(3);
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 3);
  EXPECT_EQ(r.Names(0), (std::vector<std::string>{"T", "PH"}));
  EXPECT_EQ(r.Names(1, true), (std::vector<std::string>{"PH@0", "H@30", "MD@50", "MD@450"}));
  EXPECT_EQ(r.Names(2, true), (std::vector<std::string>{"PH@0", "H@30", "MD@50"}));
  // The header that moved was evaluated where it did not fit; the one the
  // third page prints again shows that page's number.
  EXPECT_EQ(r.Texts("H").back(), "3");
  EXPECT_EQ(Utf16ToUtf8(page->Text()), "[Page#]");
}

TEST(frxEnginePagesTest, FirstAndLastPageRulesTitlesAndOverlays) {
  struct TCase {
    const char* Name;
    bool TitleBeforeHeader, HeaderOnFirst, FooterOnLast, OverlayOnTop;
    std::vector<std::string> First, Last;
  };
  const TCase cases[] = {
      {"defaults", true, true, true, false, {"O", "T", "PH", "MD", "PF"}, {"O", "PH", "MD", "PF"}},
      {"header before title", false, true, true, false, {"O", "PH", "T", "MD", "PF"}, {"O", "PH", "MD", "PF"}},
      {"no header on the first page", true, false, true, false, {"O", "T", "MD", "PF"}, {"O", "PH", "MD", "PF"}},
      {"no footer on the last page", true, true, false, false, {"O", "T", "PH", "MD", "PF"}, {"O", "PH", "MD"}},
      {"overlay on top", true, true, true, true, {"T", "PH", "MD", "PF", "O"}, {"PH", "MD", "PF", "O"}},
  };
  for (const TCase& c : cases) {
    TEngineTestReport r;
    r.Page()->TitleBeforeHeader = c.TitleBeforeHeader;
    r.Band<TfrxReportTitle>("T", 0, 20);
    r.Band<TfrxPageHeader>("PH", 30, 20)->PrintOnFirstPage = c.HeaderOnFirst;
    auto* master = r.Band<TfrxMasterData>("MD", 60, 600);
    master->SetRowCount(2);
    r.Band<TfrxPageFooter>("PF", 700, 20)->PrintOnLastPage = c.FooterOnLast;
    r.Band<TfrxOverlay>("O", 800, 100)->PrintOnTop = c.OverlayOnTop;
    ASSERT_TRUE(r.Prepare()) << c.Name;
    ASSERT_EQ(r.PageCount(), 2) << c.Name;
    EXPECT_EQ(r.Names(0), c.First) << c.Name;
    EXPECT_EQ(r.Names(1), c.Last) << c.Name;
    for (int p = 0; p < 2; ++p)
      for (const TPreparedBand& band : r.Bands(p)) {
        if (band.Name == "O") {
          EXPECT_DOUBLE_EQ(band.Top, 0) << c.Name;
        }
      }
    // The first of title and page header is at the top of the page.
    EXPECT_DOUBLE_EQ(r.Bands(0).at(c.OverlayOnTop ? 0 : 1).Top, 0) << c.Name;
  }
}

// A summary that does not fit the last page of records goes to a page of
// its own. The page it leaves is not the last page: it keeps its page
// footer also when the footer is not printed on the last page.
TEST(frxEnginePagesTest, ASummaryOnAPageOfItsOwnLeavesTheFooterOnThePageBefore) {
  for (bool footerOnLast : {true, false}) {
    SCOPED_TRACE(footerOnLast ? "footer on the last page" : "no footer on the last page");
    TEngineTestReport r;
    r.Band<TfrxMasterData>("MD", 60, 900)->SetRowCount(1);
    r.Band<TfrxReportSummary>("RS", 1000, 200);
    r.Band<TfrxPageFooter>("PF", 700, 20)->PrintOnLastPage = footerOnLast;
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    ASSERT_EQ(r.PageCount(), 2);
    EXPECT_EQ(r.Names(0), (std::vector<std::string>{"MD", "PF"}));
    EXPECT_EQ(r.Names(1), footerOnLast ? (std::vector<std::string>{"RS", "PF"}) : std::vector<std::string>{"RS"});
  }
}

TEST(frxEnginePagesTest, FreeSpaceLeavesRoomForThePageFooter) {
  TEngineTestReport r;
  r.Band<TfrxPageFooter>("PF", 500, 20 * 3.77953);
  auto* master = r.Band<TfrxMasterData>("MD", 10, 20);
  master->SetRowCount(2);
  std::vector<double> seen;
  TLambdaHandler<void(TfrxReportComponent*)> spy([&](TfrxReportComponent* Sender) {
    if (Sender == master) seen.push_back(r.Engine()->FreeSpace());
  });
  r.Report().OnBeforePrint = spy.Delegate();
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0], kPageBody - 20 * 3.77953, 1e-9);
  EXPECT_NEAR(seen[1], kPageBody - 20 * 3.77953 - 20, 1e-9);
}

// KeepHeader moves a header whose first record does not fit; KeepFooter
// moves the last record with the footer that does not fit. Keeping starts
// only after the first record of the page, so a first band fills it.
TEST(frxEnginePagesTest, KeptHeadersAndFooters) {
  struct TCase {
    const char* Name;
    bool KeepHeader, KeepFooter;
    double Filler;
    std::vector<std::string> First, Second;
  };
  const TCase cases[] = {
      {"header alone", false, false, kPageBody - 30, {"Fill", "H"}, {"MD", "MD", "F"}},
      {"header kept", true, false, kPageBody - 30, {"Fill"}, {"H", "MD", "MD", "F"}},
      {"footer alone", false, false, kPageBody - 70, {"Fill", "H", "MD", "MD"}, {"F"}},
      {"footer kept", false, true, kPageBody - 70, {"Fill", "H", "MD"}, {"MD", "F"}},
  };
  for (const TCase& c : cases) {
    TEngineTestReport r;
    FillerBand(r, "Fill", 0, c.Filler);
    r.Band<TfrxHeader>("H", 100, 20);
    auto* master = r.Band<TfrxMasterData>("MD", 130, 20);
    master->SetRowCount(2);
    master->KeepHeader = c.KeepHeader;
    master->KeepFooter = c.KeepFooter;
    r.Band<TfrxFooter>("F", 160, 20);
    ASSERT_TRUE(r.Prepare()) << c.Name;
    ASSERT_EQ(r.PageCount(), 2) << c.Name;
    EXPECT_EQ(r.Names(0), c.First) << c.Name;
    EXPECT_EQ(r.Names(1), c.Second) << c.Name;
    EXPECT_DOUBLE_EQ(r.Bands(1).front().Top, 0) << c.Name;
    const std::vector<TPreparedBand> second = r.Bands(1);
    for (size_t i = 1; i < second.size(); ++i) EXPECT_DOUBLE_EQ(second[i].Top, second[i - 1].Top + 20) << c.Name;
  }
}

// The last record that moves with its kept footer counts in the next
// page's footer totals, not in this page's.
TEST(frxEnginePagesTest, AKeptFooterTakesItsRecordToTheNextPagesTotals) {
  for (bool keep : {false, true}) {
    TEngineTestReport r;
    FillerBand(r, "Fill", 0, kPageBody - 30 - 60);
    auto* master = r.Band<TfrxMasterData>("MD", 130, 20);
    master->SetRowCount(2);
    master->KeepFooter = keep;
    r.Band<TfrxFooter>("F", 160, 20);
    r.Memo(r.Band<TfrxPageFooter>("PF", 200, 30), "Count", "[COUNT(MD)]");
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    ASSERT_EQ(r.PageCount(), 2);
    EXPECT_EQ(r.Names(1), keep ? (std::vector<std::string>{"MD", "F", "PF"}) : (std::vector<std::string>{"F", "PF"}));
    EXPECT_EQ(r.Texts("PF"), keep ? (std::vector<std::string>{"1", "1"}) : (std::vector<std::string>{"2", "0"}));
  }
}

// A master with its details kept together moves to the next page once,
// taking its records into that page's footer totals; a block longer than
// a page is not moved again.
TEST(frxEnginePagesTest, KeptBlocksMoveOnceWithTheirTotals) {
  for (Integer details : {3, 60}) {
    TEngineTestReport r;
    FillerBand(r, "Fill", 0, kPageBody - 40 - 50);
    auto* master = r.Band<TfrxMasterData>("MD", 100, 20);
    master->SetRowCount(1);
    master->KeepTogether = true;
    auto* detail = r.Band<TfrxDetailData>("DD", 130, 20);
    detail->SetRowCount(details);
    r.Memo(r.Band<TfrxPageFooter>("PF", 200, 40), "Count", "[COUNT(DD)]");
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    EXPECT_EQ(r.Names(0), (std::vector<std::string>{"Fill", "PF"})) << details;
    EXPECT_EQ(r.Names(1).front(), "MD") << details;
    EXPECT_EQ(r.Texts("PF").front(), "0") << details;
    if (details == 3) {
      EXPECT_EQ(r.Names(1), (std::vector<std::string>{"MD", "DD", "DD", "DD", "PF"}));
      EXPECT_EQ(r.Texts("PF"), (std::vector<std::string>{"0", "3"}));
    } else {
      // 49 details below the master on the second page, the rest after.
      ASSERT_EQ(r.PageCount(), 3);
      EXPECT_EQ(r.Names(2).front(), "DD");
      EXPECT_EQ(r.Texts("PF"), (std::vector<std::string>{"0", "49", "11"}));
    }
  }
}

// A group kept together moves with its header; the data band's own keep
// inside it is a second keep and changes nothing.
TEST(frxEnginePagesTest, ASecondKeepInsideAKeptGroupIsIgnored) {
  TEngineTestReport r;
  FillerBand(r, "Fill", 0, kPageBody - 50);
  auto* group = r.Band<TfrxGroupHeader>("GH", 100, 20);
  group->Condition = "1";
  group->KeepTogether = true;
  auto* master = r.Band<TfrxMasterData>("MD", 130, 20);
  master->SetRowCount(3);
  master->KeepTogether = true;
  r.Band<TfrxGroupFooter>("GF", 160, 20);
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 2);
  EXPECT_EQ(r.Names(0), (std::vector<std::string>{"Fill"}));
  EXPECT_EQ(r.Names(1, true), (std::vector<std::string>{"GH@0", "MD@20", "MD@40", "MD@60", "GF@80"}));
}

// A subreport printed on its parent: its records become objects of the
// band, which grows to hold them.
TEST(frxEnginePagesTest, SubreportsPrintInsideTheirBand) {
  TEngineTestReport r;
  auto* master = r.Band<TfrxMasterData>("MD", 10, 30);
  master->SetRowCount(1);
  master->Stretched = true;
  r.Memo(master, "Own", "own", 300, 0, 100, 20);
  auto* sub = new TfrxSubreport(master);
  sub->SetName("Sub");
  sub->SetBounds(10, 5, 200, 20);
  sub->PrintOnParent = true;
  auto* page2 = new TfrxReportPage(&r.Report());
  page2->SetName("Page2");
  sub->SetPage(page2);
  auto* inner = r.Band<TfrxMasterData>("Inner", 0, 20, page2);
  inner->SetRowCount(3);
  r.Memo(inner, "Line", "[Line]", 0, 0, 100, 20);

  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 1);
  const std::vector<TPreparedBand> bands = r.Bands(0);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].Name, "MD");
  EXPECT_EQ(bands[0].Text, "own|1|2|3");
  EXPECT_DOUBLE_EQ(bands[0].Height, 65);
  std::vector<double> tops;
  for (TfrxComponent* c : r.Pages()->GetPage(0)->FindObject("MD")->Objects())
    if (c->Left() < 300) {
      EXPECT_DOUBLE_EQ(c->Left(), 10);
      tops.push_back(c->Top());
    }
  EXPECT_EQ(tops, (std::vector<double>{5, 25, 45}));
  // The band's own objects are all that is left of the printing.
  EXPECT_EQ(master->Objects().size(), 2u);
  EXPECT_DOUBLE_EQ(master->Height(), 30);
}

// A band whose objects lie in a vertical band prints one copy of them per
// vertical record, across pages when they are wider than the page.
TEST(frxEnginePagesTest, CrossBandsWiderThanThePageContinueOnTheNext) {
  TEngineTestReport r;
  auto* columns = r.Band<TfrxMasterData>("VB", 0, 0);
  columns->Vertical = true;
  columns->SetBounds(0, 0, 200, 0);
  columns->SetRowCount(6);
  auto* rows = r.Band<TfrxMasterData>("MD", 10, 20);
  rows->SetRowCount(1);
  r.Memo(rows, "Cell", "c[Line]", 10, 0, 100, 20);
  r.Memo(rows, "Beside", "beside", 300, 0, 100, 20);

  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 2);
  // The band's own object prints with the first slice.
  EXPECT_EQ(r.Texts("MD"), (std::vector<std::string>{"beside|c1|c2|c3", "c4|c5|c6"}));
  const std::vector<std::vector<double>> expected{{300, 10, 210, 410}, {10, 210, 410}};
  for (int p = 0; p < 2; ++p) {
    std::vector<double> lefts;
    for (TfrxComponent* c : r.Pages()->GetPage(p)->FindObject("MD")->Objects()) lefts.push_back(c->Left());
    EXPECT_EQ(lefts, expected[p]) << p;
  }
  // The objects stay where the run put them, and the band keeps its own.
  EXPECT_EQ(rows->Objects().size(), 1u);
}

// A subreport of its own prints its page's records from where it lies in
// the band, and the page goes on below the longest of them.
TEST(frxEnginePagesTest, SubreportsPrintBesideTheirBand) {
  TEngineTestReport r;
  r.Band<TfrxPageHeader>("PH", 0, 30);
  auto* master = r.Band<TfrxMasterData>("MD", 40, 20);
  master->SetRowCount(1);
  auto* sub = new TfrxSubreport(master);
  sub->SetName("Sub");
  sub->SetBounds(300, 0, 200, 20);
  auto* page2 = new TfrxReportPage(&r.Report());
  page2->SetName("Page2");
  sub->SetPage(page2);
  r.Band<TfrxMasterData>("Inner", 0, 20, page2)->SetRowCount(3);
  r.Band<TfrxReportSummary>("Sum", 70, 20);
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 1);
  std::vector<std::string> placed;
  for (const TPreparedBand& band : r.Bands(0))
    placed.push_back(band.Name + " " + std::to_string(static_cast<int>(band.Left)) + "," +
                     std::to_string(static_cast<int>(band.Top)));
  EXPECT_EQ(placed, (std::vector<std::string>{"PH 0,0", "MD 0,30", "Inner 300,30", "Inner 300,50", "Inner 300,70",
                                              "Sum 0,90"}));
}

// Objects placed on the page itself print once per page run, at the
// position the run has reached, in a band of their own.
TEST(frxEnginePagesTest, ObjectsOnThePageItself) {
  TEngineTestReport r;
  r.Band<TfrxPageHeader>("PH", 0, 30);
  r.Memo(r.Page(), "Stamp", "page [Page#]", 400, 100, 200, 20);
  r.Band<TfrxMasterData>("MD", 40, 600)->SetRowCount(2);
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 2);
  EXPECT_EQ(r.Names(0, true), (std::vector<std::string>{"PH@0", "@30", "MD@30"}));
  EXPECT_EQ(r.Names(1, true), (std::vector<std::string>{"PH@0", "MD@30"}));
  EXPECT_EQ(r.Bands(0)[1].Text, "page 1");
  TfrxComponent* stamp = r.Pages()->GetPage(0)->FindObject("Stamp");
  ASSERT_NE(stamp, nullptr);
  EXPECT_DOUBLE_EQ(stamp->Top(), 100);
  // The object is back on the page.
  EXPECT_EQ(r.Report().FindObject("Stamp")->Parent(), r.Page());
}

// A page that continues on the previous one starts below its bands, and
// its title prints there.
TEST(frxEnginePagesTest, APageCanContinueOnThePreviousOne) {
  TEngineTestReport r;
  r.Band<TfrxMasterData>("MD", 10, 100)->SetRowCount(2);
  auto* second = new TfrxReportPage(&r.Report());
  second->SetName("Page2");
  second->PrintOnPreviousPage = true;
  r.Band<TfrxReportTitle>("T2", 0, 30, second);
  r.Band<TfrxMasterData>("MD2", 40, 20, second)->SetRowCount(1);
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 1);
  EXPECT_EQ(r.Names(0, true), (std::vector<std::string>{"MD@0", "MD@100", "T2@200", "MD2@230"}));
}

// Bands and pages with outline texts make the outline: one entry per page
// at its top, the records' entries beneath it at their positions.
TEST(frxEnginePagesTest, OutlineEntriesOfPagesAndRecords) {
  TEngineTestReport r;
  r.Page()->OutlineText = "'Page ' + IntToStr(<Page>)";
  auto* master = r.Band<TfrxMasterData>("MD", 10, 600);
  master->SetRowCount(2);
  master->OutlineText = "'Row ' + IntToStr(<Line>)";
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 2);
  TfrxCustomOutline* outline = r.Pages()->Outline();
  outline->LevelRoot();
  std::vector<std::string> entries;
  for (Integer i = 0; i < outline->Count(); ++i) {
    std::string text;
    Integer page = -1, top = -1;
    outline->GetItem(i, text, page, top);
    entries.push_back(text + " " + std::to_string(page) + "/" + std::to_string(top));
    outline->EnterItem(i);
    for (Integer k = 0; k < outline->Count(); ++k) {
      outline->GetItem(k, text, page, top);
      entries.push_back("  " + text + " " + std::to_string(page) + "/" + std::to_string(top));
    }
    outline->LevelUp();
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"Page 1 0/0", "  Row 1 0/0", "Page 2 1/0", "  Row 2 1/0"}));
}

// A block kept together that moves to the next page takes along the
// outline items and anchors added inside it, and nothing else. Three
// groups of 30 records, each kept together: the second and the third move
// to a page of their own. With an empty outline the title's anchor stays
// where it is, however many blocks move.
TEST(frxEnginePagesTest, KeptBlocksMoveTheirOwnOutlineItemsAndAnchors) {
  for (bool outlined : {false, true}) {
    SCOPED_TRACE(outlined ? "groups in the outline" : "empty outline");
    TEngineTestReport r;
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < 90; ++i) rows.push_back({Variant(i / 30 + 1)});
    TfrxDBDataset* table = r.Table("T", {{"G", ftInteger}}, rows);
    auto* title = r.Band<TfrxReportTitle>("Title", 0, 20);
    auto* group = r.Band<TfrxGroupHeader>("GH", 30, 20);
    group->Condition = "T.\"G\"";
    group->KeepTogether = true;
    if (outlined) group->OutlineText = "'Group ' + IntToStr(<T.\"G\">)";
    r.Band<TfrxMasterData>("MD", 60, 20)->SetDataSet(table);
    r.Band<TfrxGroupFooter>("GF", 90, 20);
    int groups = 0;
    TLambdaHandler<void(TfrxReportComponent*)> anchoring([&](TfrxReportComponent* Sender) {
      if (Sender == title) r.Pages()->AddAnchor("title");
      if (Sender == group) r.Pages()->AddAnchor("group " + std::to_string(++groups));
    });
    r.Report().OnBeforePrint = anchoring.Delegate();
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    ASSERT_EQ(r.PageCount(), 3);
    for (Integer p = 1; p < 3; ++p) EXPECT_EQ(r.Names(p, true).front(), "GH@0") << p;

    auto where = [](TfrxXMLItem* Item) {
      return Item ? Item->Prop("page") + "/" + Item->Prop("top") : std::string("none");
    };
    std::vector<std::string> anchors;
    for (const char* name : {"title", "group 1", "group 2", "group 3"}) anchors.push_back(where(r.Pages()->FindAnchor(name)));
    EXPECT_EQ(anchors, (std::vector<std::string>{"0/0", "0/20", "1/0", "2/0"}));
    EXPECT_EQ(r.Pages()->Document()->Root()->FindItem("anchors")->Prop("page"), "") << "the section itself stays";
    EXPECT_EQ(r.Pages()->Document()->Root()->FindItem("outline")->Prop("page"), "");

    TfrxCustomOutline* outline = r.Pages()->Outline();
    outline->LevelRoot();
    std::vector<std::string> items;
    for (Integer i = 0; i < outline->Count(); ++i) {
      std::string text;
      Integer page = -1, top = -1;
      outline->GetItem(i, text, page, top);
      items.push_back(text + " " + std::to_string(page) + "/" + std::to_string(top));
    }
    EXPECT_EQ(items, outlined ? (std::vector<std::string>{"Group 1 0/20", "Group 2 1/0", "Group 3 2/0"})
                              : std::vector<std::string>{});
  }
}

}  // namespace
