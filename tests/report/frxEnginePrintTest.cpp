// Reports prepared by the band engine and printed to PDF files on the
// virtual printer, read back page by page with pdftotext; character-printer
// reports among them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/PrintSystem.h"
#include "platform/win/WinSpool.h"
#include "report/frxDMPClass.h"
#include "report/frxPrinter.h"
#include "report/frxReportOptions.h"
#include "tests/report/EngineTestReport.h"
#include "tests/report/ProgramLayoutReport.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempFolder.h"

namespace {

// Fixture that runs each test against a fake print system whose virtual printer writes into a
// temporary folder, and that captures message boxes instead of showing them.
class frxEnginePrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake print system goes in before FillPrinters so that the printer list is built from its
    // printers. The system it replaces is kept so TearDown can restore it.
    previousSystem_ = win::SetPrintSystem(std::make_unique<FakePrintSystem>());
    win::SetVirtualPrinterFolder(folder_.Path());
    frxPrinterList()->FillPrinters();
    // The hook records each box's text and answers 1 without showing anything. A test can then
    // require that no box appeared.
    previousBoxes_ = SetMessageBoxHook([this](const std::string& Text, const std::string&, win::UINT) {
      boxes_.push_back(Text);
      return 1;
    });
  }
  void TearDown() override {
    // TearDown undoes SetUp in reverse order: the old hook, then the printers, then the old print
    // system, and last the virtual folder, which is reset to an empty path.
    SetMessageBoxHook(previousBoxes_);
    FinalizePrinters();
    win::SetPrintSystem(std::move(previousSystem_));
    win::SetVirtualPrinterFolder("");
  }

  // Prepares and prints without a dialog; the texts of the file's pages.
  std::vector<std::string> PreparedAndPrinted(TEngineTestReport& R) {
    // With no print dialog and no progress window, the run needs no user.
    R.Report().PrintOptions()->ShowDialog = false;
    R.Report().ShowProgress = false;
    // If preparing fails, the report's error text is shown with the failure.
    EXPECT_TRUE(R.Prepare()) << R.Report().Errors()->Text();
    const std::string file = folder_ / "report.pdf";
    // The current printer's FileName sends the virtual printer's output to this file, which is
    // read back after printing.
    frxPrinterList()->CurrentPrinter()->FileName = file;
    EXPECT_TRUE(R.Report().PrintPrepared());
    // Any message box raised while printing fails the test, and the first box's text is shown.
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    return PdfPageTexts(file);
  }

 private:
  // Each fixture instance gets its own temporary folder, named from "frxengine". Its path serves
  // as the virtual printer's folder.
  TempFolder folder_{"frxengine"};
  std::vector<std::string> boxes_;
  std::unique_ptr<win::PrintSystem> previousSystem_;
  TMessageBoxHook previousBoxes_;
};

TEST_F(frxEnginePrintTest, PageNumbersOfAOnePassReportCountAllPages) {
  TEngineTestReport r;
  BuildNumberedRows(r, 100);
  const std::vector<std::string> pages = PreparedAndPrinted(r);
  // The 100 rows fill 48 per page, so page 3 holds only rows 97 to 100.
  ASSERT_EQ(pages.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    // "1 of 3" and so on: the total page count appears on every page, including the first.
    EXPECT_NE(pages[p].find(std::to_string(p + 1) + " of 3"), std::string::npos) << pages[p];
    // rfind at position 0 checks that the page's text starts with "Numbers", so the page header
    // comes before the rows.
    EXPECT_EQ(pages[p].rfind("Numbers", 0), 0u) << pages[p];
  }
  // The last row of page 1 is 48 and page 2 starts with 49. Each row prints its value, Line and
  // Line# as the same number.
  EXPECT_NE(pages[0].find("48 48 48"), std::string::npos);
  EXPECT_NE(pages[1].find("49 49 49"), std::string::npos);
  EXPECT_NE(pages[2].find("100 100 100"), std::string::npos);
}

TEST_F(frxEnginePrintTest, TheProgramLayoutPrintsItsGroupsOnTheirOwnPages) {
  TEngineTestReport r;
  BuildProgramLayout(r, 16);
  // As the program prepares: the definition is read back afterwards.
  r.Report().EngineOptions()->ReloadAfterPreparing = true;
  const std::vector<std::string> pages = PreparedAndPrinted(r);
  // 16 channels give five pages. The key and VOX group fills page 1, and the channel group starts
  // on page 2.
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_NE(pages[0].find("Key Function"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("VOX Delay Time[s]"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("Channel Information"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Channel Information"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("No.1"), std::string::npos) << pages[1];
  EXPECT_NE(pages[4].find("Busy Lock"), std::string::npos) << pages[4];
  // The header table's fields repeat on every printed page.
  for (const std::string& page : pages) {
    EXPECT_NE(page.find("N41 UHF"), std::string::npos) << page;
    EXPECT_NE(page.find("Serial Number"), std::string::npos) << page;
  }
}

TEST_F(frxEnginePrintTest, ACharacterPagesDefaultsCutThePaperToWholeCells) {
  // The page is built with a null owner, so it stands alone, outside any report.
  TfrxDMPPage page(nullptr);
  // The defaults cut the printer's A4 down and leave one cell of margin.
  frxPrinterList()->CurrentPrinter()->SetViewPaper(win::DMPAPER_A4, 0, 0, false);
  page.SetDefaultsFromPrinter();
  // Each measure is scaled by 3.77953 and divided by the cell size, 9.6 wide and 17 high. The
  // width comes to exactly 82 cells and the height to exactly 66 rows.
  EXPECT_NEAR(page.PaperWidth() * 3.77953 / 9.6, 82, 1e-9);
  EXPECT_NEAR(page.PaperHeight() * 3.77953 / 17, 66, 1e-9);
  EXPECT_NEAR(page.LeftMargin * 3.77953, 9.6, 1e-9);
  EXPECT_NEAR(page.RightMargin * 3.77953, 9.6, 1e-9);
  EXPECT_NEAR(page.TopMargin * 3.77953, 17, 1e-9);
  EXPECT_NEAR(page.BottomMargin * 3.77953, 17, 1e-9);
}

// A text framed at its bottom on a character page prints that line in the
// row under it: a band sized to its objects takes the row, and a text filling
// the band to its bottom leaves the row free.
TEST_F(frxEnginePrintTest, ACharacterTextFramedBelowTakesTheRowUnderIt) {
  struct Case {
    bool FramedBelow;
    double BandHeight, FillerHeight;
  };
  // Without a frame, the text spans 17 to 34, so the band is two rows high (34). With a bottom
  // frame, the line needs the row below, so the band is 51. The filler is stretched to the band's
  // maximum height yet stays 34 in both cases.
  for (const Case c : {Case{false, 34, 34}, Case{true, 51, 34}}) {
    TEngineTestReport r;
    r.Report().DotMatrixReport = true;
    // The default page is hidden so only the character page is prepared.
    r.Page()->SetVisible(false);
    auto* page = new TfrxDMPPage(&r.Report());
    page->SetName("DMPPage1");
    page->SetDefaultsFromPrinter();
    // The band is declared 85 high, but Stretched lets it fit its objects. The unframed case
    // checks that it comes out at 34.
    auto* band = r.Band<TfrxMasterData>("MD", 0, 85, page);
    band->SetRowCount(1);
    band->Stretched = true;
    auto* text = new TfrxDMPMemoView(band);
    text->SetName("Text");
    text->SetBounds(0, 17, 96, 17);
    text->SetText(u"TEXT");
    auto* filler = new TfrxDMPMemoView(band);
    filler->SetName("Filler");
    filler->SetBounds(192, 0, 96, 17);
    filler->StretchMode = smMaxHeight;
    if (c.FramedBelow) {
      text->Frame()->Typ = TfrxFrameTypes{ftBottom};
      filler->Frame()->Typ = TfrxFrameTypes{ftBottom};
    }
    ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
    TfrxReportPage* prepared = r.Pages()->GetPage(0);
    ASSERT_NE(prepared->FindObject("MD"), nullptr);
    EXPECT_DOUBLE_EQ(prepared->FindObject("MD")->Height(), c.BandHeight) << c.FramedBelow;
    EXPECT_DOUBLE_EQ(prepared->FindObject("Filler")->Height(), c.FillerHeight) << c.FramedBelow;
  }
}

TEST_F(frxEnginePrintTest, ACharacterReportIsPreparedDrawnAndPrinted) {
  TEngineTestReport r;
  r.Report().DotMatrixReport = true;
  r.Page()->SetVisible(false);
  auto* page = new TfrxDMPPage(&r.Report());
  page->SetName("DMPPage1");
  page->SetDefaultsFromPrinter();
  // The page-wide bold style is checked on every memo that does not set its own style.
  page->SetFontStyle(TfrxDMPFontStyles{fsxBold});
  TfrxDBDataset* rows = r.Table("Rows", {{"Name", ftString}}, {{Variant("ALPHA")}, {Variant("BRAVO")}});
  auto* band = r.Band<TfrxMasterData>("Rows", 0, 17, page);
  band->SetDataSet(rows);
  auto* memo = new TfrxDMPMemoView(band);
  memo->SetName("RowText");
  memo->SetBounds(0, 0, 96, 17);
  memo->SetText(u"[Rows.\"Name\"]");
  auto* wide = new TfrxDMPMemoView(band);
  wide->SetName("Wide");
  wide->SetBounds(192, 0, 96, 17);
  wide->SetText(u"WIDE");
  // Wide replaces the page's bold style rather than adding to it: the check at 182 compares with
  // fsxWide alone.
  wide->SetFontStyle(TfrxDMPFontStyles{fsxWide});
  auto* command = new TfrxDMPCommand(band);
  command->SetName("Cmd");
  // Each prepared copy of the command object must keep this byte unchanged.
  command->Command = "\x0f";
  // Printing runs before the prepared pages are inspected, so the checks below also show that
  // printing leaves the prepared pages intact.
  const std::vector<std::string> pages = PreparedAndPrinted(r);

  // The prepared page is a character page, and its objects keep their styles.
  ASSERT_EQ(r.PageCount(), 1);
  TfrxReportPage* prepared = r.Pages()->GetPage(0);
  ASSERT_NE(dynamic_cast<TfrxDMPPage*>(prepared), nullptr) << prepared->ClassName();
  std::vector<std::string> texts;
  Integer wideCount = 0, commands = 0;
  for (TfrxComponent* c : prepared->AllObjects()) {
    if (auto* m = dynamic_cast<TfrxDMPMemoView*>(c)) {
      texts.push_back(Utf16ToUtf8(m->Text()));
      if (m->FontStyle() == TfrxDMPFontStyles{fsxWide}) {
        ++wideCount;
      } else {
        EXPECT_EQ(m->FontStyle(), TfrxDMPFontStyles{fsxBold}) << texts.back();
      }
    }
    if (auto* cmd = dynamic_cast<TfrxDMPCommand*>(c)) {
      EXPECT_EQ(cmd->Command, "\x0f");
      ++commands;
    }
  }
  // Each of the two rows gives its data text and then WIDE, in that order.
  EXPECT_EQ(texts, (std::vector<std::string>{"ALPHA", "WIDE", "BRAVO", "WIDE"}));
  EXPECT_EQ(wideCount, 2);
  EXPECT_EQ(commands, 2);

  // Drawn on screen: the text leaves ink on the page.
  TBitmap bitmap;
  // The bitmap takes the page's size at scale 1 and is filled white first, so every non-white
  // pixel counts as ink.
  const TPoint size = r.Pages()->GetPageSize(0);
  bitmap.SetSize(size.X, size.Y);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect{0, 0, size.X, size.Y});
  r.Pages()->DrawPage(0, bitmap.Canvas(), 1, 1, 0, 0);
  Integer ink = 0;
  // Only the top-left 120 by 60 pixels are scanned, where the first row lies. More than 20 inked
  // pixels passes.
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 120; ++x) ink += bitmap.Canvas()->Pixels(x, y) != clWhite;
  EXPECT_GT(ink, 20) << "the first row's text near the page's corner";

  // Printed to PDF.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("ALPHA"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("BRAVO"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("WIDE"), std::string::npos) << pages[0];
}

}  // namespace
