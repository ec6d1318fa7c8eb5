// Prepared pages printed through the report: the pages of small reports
// printed to PDF files on the platform's virtual printer and through a CUPS
// queue of the test's own, each page read back with poppler's tools; the
// print dialog answered through the dialog hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Shell.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/forms/PrinterPrompts.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinSpool.h"
#include "report/frxClass.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPreviewPages.h"
#include "report/frxPrintDialog.h"
#include "report/frxPrinter.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "tests/report/ReportDoubles.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrivateCupsFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// The output of a command line; empty when it fails.
// A report whose prepared pages each hold one memo reading "Page n", made
// through the prepared pages' own filling operations.
class PrintedReport {
 public:
  // Sets up the two source pages that Prepare adds prepared pages from: page (Page1) keeps its
  // default A4 portrait paper, and landscape (Page2) is switched to A5 in landscape orientation.
  // Each holds one 300 x 30 memo at its corner. The print dialog and the progress window are
  // turned off, so PrintPrepared runs with no modal step unless a test turns ShowDialog back on.
  // Silent mode is set to message boxes, which is how print errors reach the fixtures' message-box
  // hooks.
  PrintedReport() {
    // The engine is installed first, because FinalPass on the next line is set through it.
    report.SetEngine(std::make_unique<TTestEngine>(&report));
    report.Engine()->FinalPass = true;
    memo->SetName("Memo1");
    memo->SetBounds(0, 0, 300, 30);
    // Both pages get 10 mm margins, which is 37.8 pixels at 96 dpi. The pixel tests below round
    // this to 38.
    for (TfrxReportPage* p : {page, landscape}) {
      p->LeftMargin = p->TopMargin = p->RightMargin = p->BottomMargin = 10;
      p->SetName(p == page ? "Page1" : "Page2");
    }
    landscape->SetPaperSize(win::DMPAPER_A5);
    landscape->SetOrientation(poLandscape);
    memo2->SetName("Memo2");
    memo2->SetBounds(0, 0, 300, 30);
    report.PrintOptions()->ShowDialog = false;
    report.ShowProgress = false;
    report.EngineOptions()->NewSilentMode = simMessageBoxes;
  }
  // The report's prepared-page store, seen as TfrxPreviewPages so that AddSourcePage, AddPage and
  // AddObject can fill pages by hand without running the report.
  TfrxPreviewPages& Pages() { return *static_cast<TfrxPreviewPages*>(report.PreviewPages()); }

  // Count pages of the A4 portrait page; with Landscape the pages it
  // names are of the A5 landscape page.
  void Prepare(Integer Count, const std::vector<Integer>& Landscape = {}) {
    // Every call registers the two source pages again, so each test calls Prepare once on a fresh
    // PrintedReport.
    Pages().AddSourcePage(page);
    Pages().AddSourcePage(landscape);
    // Pages are numbered from 1. A number listed in Landscape takes the A5 landscape page and
    // memo2; every other page takes the A4 page and memo. Example: Prepare(3, {2}) gives Page 1 on
    // A4, Page 2 on A5 landscape and Page 3 on A4.
    for (Integer i = 1; i <= Count; ++i) {
      const bool turned = std::find(Landscape.begin(), Landscape.end(), i) != Landscape.end();
      TfrxMemoView* m = turned ? memo2 : memo;
      // The text is set before AddObject, which is what gives each prepared page its own "Page n"
      // that the print tests read back.
      m->SetText(u"Page " + Utf8ToUtf16(std::to_string(i)));
      Pages().AddPage(turned ? landscape : page);
      Pages().AddObject(m);
    }
  }

  // Members are built in declaration order. The report exists before page and landscape are
  // created with it as their parent, and each memo is created after its page.
  TfrxReport report{nullptr};
  TfrxReportPage* page = new TfrxReportPage(&report);
  TfrxMemoView* memo = new TfrxMemoView(page);
  TfrxReportPage* landscape = new TfrxReportPage(&report);
  TfrxMemoView* memo2 = new TfrxMemoView(landscape);
};

// Printing to files on the virtual printer (the print system lists none);
// message boxes and dialogs answered by the test.
class frxPrintPagesTest : public ::testing::Test {
 protected:
  // Installs the fake print system and the virtual printer's folder before FillPrinters reads
  // them. Afterwards the virtual printer is the current printer, writing into folder. The
  // message-box hook records each text in boxes and answers 1.
  void SetUp() override {
    win::SetPrintSystem(std::make_unique<FakePrintSystem>());
    win::SetVirtualPrinterFolder(folder.Path());
    frxPrinterList()->FillPrinters();
    previousBoxes_ = SetMessageBoxHook([this](const std::string& Text, const std::string&, win::UINT) {
      boxes.push_back(Text);
      return 1;
    });
    // Cancel is the default answer. A test that turns ShowDialog on without setting dialog
    // therefore prints nothing.
    previousDialogs_ = SetDialogHook([this](TForm* Form) { return dialog ? dialog(Form) : mrCancel; });
  }
  // Undoes SetUp in reverse order: the hooks saved there are restored, the printer list is freed,
  // and then the print system and the virtual folder are cleared. This also covers tests that
  // install a FakePrintSystem of their own.
  void TearDown() override {
    SetMessageBoxHook(previousBoxes_);
    SetDialogHook(previousDialogs_);
    FinalizePrinters();
    win::SetPrintSystem(nullptr);
    win::SetVirtualPrinterFolder("");
  }

  // Prints to a new file of the folder; the file's pages' texts.
  std::vector<std::string> PrintToFile(TfrxReport& Report, bool* Result = nullptr) {
    // Each call writes a new numbered file (out1.pdf, out2.pdf and so on). A second print in one
    // test therefore never reads the first print's pages.
    const std::string file = folder / ("out" + std::to_string(++files_) + ".pdf");
    frxPrinterList()->CurrentPrinter()->FileName = file;
    // A failed or cancelled print gives an empty list and reports false through Result. Result may
    // be null when the caller does not need it.
    const bool ok = Report.PrintPrepared();
    if (Result) *Result = ok;
    if (!ok) return {};
    return PdfPageTexts(file);
  }

  // The folder that the virtual printer writes into; tests name their own files inside it.
  TempFolder folder{"frxprint"};
  std::vector<std::string> boxes;
  // Answers each form that a print shows. When it is left empty, the hook installed in SetUp
  // cancels.
  std::function<TModalResult(TForm*)> dialog;

 private:
  TMessageBoxHook previousBoxes_;
  TDialogHook previousDialogs_;
  // Numbers the files that PrintToFile writes.
  int files_ = 0;
};

using Texts = std::vector<std::string>;

TEST_F(frxPrintPagesTest, RangesSelectionsOrderAndCopies) {
  // One print per case. The fields are: the page-number string, the all/even/odd selection,
  // reverse, copies, collate, the duplex mode set on the A4 source page, the number of pages
  // prepared, and the texts of the printed PDF pages in order.
  struct Case {
    const char* pages;
    TfrxPrintPages selection;
    bool reverse;
    Integer copies;
    bool collate;
    TfrxDuplexMode duplex;
    Integer count;
    Texts printed;
  };
  // Worked cases. "2-" runs to the last page. Spaces around numbers and dashes are ignored. ppEven
  // reversed on 5 pages gives 4, then 2. Duplex with 3 pages adds one blank sheet after each
  // collated copy, so 2 copies give 8 entries; uncollated, each page is repeated and no blank is
  // added. Copies of 0 still prints each page once.
  const Case cases[] = {
      {"2-", ppAll, false, 1, true, dmNone, 5, {"Page 2", "Page 3", "Page 4", "Page 5"}},
      {"1,3-4", ppAll, false, 1, true, dmNone, 5, {"Page 1", "Page 3", "Page 4"}},
      {" 1 , 3 - 4 ", ppAll, false, 1, true, dmNone, 5, {"Page 1", "Page 3", "Page 4"}},
      {"", ppEven, true, 1, true, dmNone, 5, {"Page 4", "Page 2"}},
      {"", ppOdd, false, 1, true, dmNone, 5, {"Page 1", "Page 3", "Page 5"}},
      {"", ppAll, false, 2, true, dmVertical, 3, {"Page 1", "Page 2", "Page 3", "", "Page 1", "Page 2", "Page 3", ""}},
      {"", ppAll, false, 2, true, dmNone, 3, {"Page 1", "Page 2", "Page 3", "Page 1", "Page 2", "Page 3"}},
      {"", ppAll, false, 2, false, dmVertical, 3, {"Page 1", "Page 1", "Page 2", "Page 2", "Page 3", "Page 3"}},
      {"", ppAll, true, 0, true, dmNone, 2, {"Page 2", "Page 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pages \"") + c.pages + "\" copies " + std::to_string(c.copies));
    PrintedReport r;
    // Duplex is set before Prepare, on the source page that every prepared page is added from.
    r.page->Duplex = c.duplex;
    r.Prepare(c.count);
    TfrxPrintOptions* o = r.report.PrintOptions();
    o->PageNumbers = c.pages;
    o->PrintPages = c.selection;
    o->Reverse = c.reverse;
    o->Copies = c.copies;
    o->Collate = c.collate;
    EXPECT_EQ(PrintToFile(r.report), c.printed);
  }
  // No case shows a message box, so none of these settings counts as an error.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(frxPrintPagesTest, PaperChangesBetweenPagesAndTheFirstPagesBin) {
  PrintedReport r;
  // A4 portrait, A4 portrait, A5 landscape.
  r.page->Bin = win::DMBIN_MANUAL;
  // The first page of the report takes Bin (manual feed); every later page of this source takes
  // BinOtherPages (the upper tray).
  r.page->BinOtherPages = win::DMBIN_UPPER;
  // Only page 3 uses the A5 landscape source page.
  r.Prepare(3, {3});
  const std::string file = folder / "papers.pdf";
  TfrxCustomPrinter* printer = frxPrinterList()->CurrentPrinter();
  printer->FileName = file;
  ASSERT_TRUE(r.report.PrintPrepared()) << win::GetLastPrintErrorText();
  // Sizes are in points: 210 / 25.4 x 72 ≈ 595.3 for A4's width and 297 mm ≈ 841.9 for its height.
  // The A5 landscape sheet lies 210 mm wide and 148 mm high. All checks allow one point either
  // way.
  std::vector<PdfPage> sizes = ReadPdfPages(ReadWholeFile(file));
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_NEAR(sizes[0].width, 210 / 25.4 * 72, 1);
  EXPECT_NEAR(sizes[1].height, 297 / 25.4 * 72, 1);
  EXPECT_NEAR(sizes[2].width, 210 / 25.4 * 72, 1) << "A5 landscape";
  EXPECT_NEAR(sizes[2].height, 148 / 25.4 * 72, 1);
  EXPECT_EQ(PdfPageTexts(file), (Texts{"Page 1", "Page 2", "Page 3"}));
}

// The printer gets a page's set-up only when it differs from the page
// before: the first page takes its own bin and the others their other bin.
// Each printed page marks the device mode's bin; a page that keeps the set-up
// finds the mark, one that changes it does not.
TEST_F(frxPrintPagesTest, TheSetUpIsHandedOverOnlyWhenItChanges) {
  PrintedReport r;
  // Page 1 takes the manual bin, pages 2 and 3 the upper tray, and page 4 comes from the landscape
  // page, whose BinOtherPages is also the upper tray.
  r.page->Bin = win::DMBIN_MANUAL;
  r.page->BinOtherPages = win::DMBIN_UPPER;
  r.landscape->BinOtherPages = win::DMBIN_UPPER;
  r.Prepare(4, {4});
  auto* printer = dynamic_cast<TfrxPrinter*>(frxPrinterList()->CurrentPrinter());
  ASSERT_NE(printer, nullptr);
  printer->FileName = folder / "setup.pdf";
  struct Host {
    TfrxPrinter* printer;
    std::vector<std::string> seen;
    // On each ptPrinting event, records the device mode's paper, bin and orientation, then
    // overwrites the bin with the lower tray. A page printed with the same set-up as the one
    // before is not handed a new set-up, so it still shows that lower-tray mark.
    void Progress(TfrxReport*, TfrxProgressType Type, Integer Page) {
      if (Type != ptPrinting) return;
      win::DEVMODE& mode = *printer->DevMode();
      seen.push_back(std::to_string(Page) + ": paper " + std::to_string(mode.dmPaperSize) + " bin " +
                     std::to_string(mode.dmDefaultSource) +
                     (mode.dmOrientation == win::DMORIENT_LANDSCAPE ? " landscape" : " portrait"));
      // This mark separates a page that got its own set-up (its bin is restored) from a page that
      // kept the previous one (its bin is still lower).
      mode.dmDefaultSource = win::DMBIN_LOWER;
    }
  } host{printer, {}};
  // The event is bound to the local host, which lives until PrintPrepared returns.
  r.report.OnProgress = TfrxProgressEvent(&host, &Host::Progress);
  ASSERT_TRUE(r.report.PrintPrepared()) << win::GetLastPrintErrorText();
  // Page 2 differs from page 1 only in the bin (manual to upper), and page 4 differs in paper,
  // orientation and nothing else, so both are handed over. Page 3 matches page 2 and still carries
  // the lower-tray mark.
  const std::string a4 = std::to_string(win::DMPAPER_A4), a5 = std::to_string(win::DMPAPER_A5);
  EXPECT_EQ(host.seen, (Texts{"1: paper " + a4 + " bin " + std::to_string(win::DMBIN_MANUAL) + " portrait",
                              "2: paper " + a4 + " bin " + std::to_string(win::DMBIN_UPPER) + " portrait",
                              "3: paper " + a4 + " bin " + std::to_string(win::DMBIN_LOWER) + " portrait",
                              "4: paper " + a5 + " bin " + std::to_string(win::DMBIN_UPPER) + " landscape"}));
  EXPECT_EQ(PdfPageTexts(folder / "setup.pdf"), (Texts{"Page 1", "Page 2", "Page 3", "Page 4"}));
}

// Each case leaves nothing to print: 7-9 lies past 5 pages, one page has no even page, and page 4
// is not odd.
TEST_F(frxPrintPagesTest, SelectionsWithoutPagesPrintNothingAndSaySo) {
  for (auto [pages, selection, count] : {std::tuple{"7-9", ppAll, 5}, std::tuple{"", ppEven, 1},
                                          std::tuple{"4", ppOdd, 5}}) {
    SCOPED_TRACE(pages);
    boxes.clear();
    PrintedReport r;
    r.Prepare(count);
    r.report.PrintOptions()->PageNumbers = pages;
    r.report.PrintOptions()->PrintPages = selection;
    // Starts as true so that the check below shows false was actually written.
    bool ok = true;
    struct Host {
      int after = 0;
      void AfterPrint(TObject*) { ++after; }
    } host;
    // The after-print handler still runs exactly once, although no page was printed.
    r.report.OnAfterPrintReport = TNotifyEvent(&host, &Host::AfterPrint);
    EXPECT_TRUE(PrintToFile(r.report, &ok).empty());
    EXPECT_FALSE(ok);
    // Exactly one message box appears, carrying the clNoPagesInRange resource text.
    EXPECT_EQ(boxes, (Texts{frxResources()->Lookup("clNoPagesInRange")}));
    EXPECT_EQ(host.after, 1);
    // No print job is left open after the empty selection.
    EXPECT_FALSE(frxPrinterList()->CurrentPrinter()->Printing);
  }
}

// A progress handler that reads every page while one is printed pushes the
// printed page out of the cache; its printing goes on with what it kept.
TEST_F(frxPrintPagesTest, AHandlerReadingThePagesWhileOneIsPrintedLeavesItWhole) {
  PrintedReport r;
  // Two pages more than the cache keeps as objects, so reading every page during a print pushes
  // pages out of the cache.
  constexpr Integer count = TfrxPreviewPages::kCachedPages + 2;
  r.Prepare(count);
  // Only the event for Page 1 reads the pages, so the loop runs once per print, from the last
  // index down to 0.
  r.report.OnProgress = TfrxProgressEvent([](TfrxReport* Report, TfrxProgressType Type, Integer Page) {
    if (Type != ptPrinting || Page != 1) return;
    for (Integer i = count - 1; i >= 0; --i) Report->PreviewPages()->GetPage(i);
  });
  const Texts texts = PrintToFile(r.report);
  // Every page is still printed, in order from Page 1 to the last.
  ASSERT_EQ(texts.size(), static_cast<size_t>(count));
  EXPECT_EQ(texts.front(), "Page 1");
  EXPECT_EQ(texts.back(), "Page " + std::to_string(count));
}

TEST_F(frxPrintPagesTest, ACancelledPrintDoesNotStopTheNextOne) {
  PrintedReport r;
  r.Prepare(4);
  // Terminating during the second page's progress event aborts the job. The print fails without
  // showing any box.
  r.report.OnProgress = TfrxProgressEvent([](TfrxReport* Report, TfrxProgressType Type, Integer Page) {
    if (Type == ptPrinting && Page == 2) Report->SetTerminated(true);
  });
  bool ok = true;
  PrintToFile(r.report, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(boxes.empty()) << "a cancelled print is no error";
  EXPECT_FALSE(frxPrinterList()->CurrentPrinter()->Printing) << "the job was aborted";
  // With the handler cleared, the next print of the same report prints all four pages. The
  // terminated flag set above therefore does not carry over.
  r.report.OnProgress = {};
  EXPECT_EQ(PrintToFile(r.report), (Texts{"Page 1", "Page 2", "Page 3", "Page 4"}));
}

// A host handler that raises while a print runs or ends (a page's
// progress, the progress stop, the after-print handler): the print fails
// and shows the error, and every end step still runs: the job ends, the
// progress stops, the after-print handler runs.
TEST_F(frxPrintPagesTest, HandlersThatRaiseWhilePrintingAreShownAndTheEndStillRuns) {
  // failing chooses which handler throws: 0 is the progress handler, on every event; 1 is the
  // progress-stop handler; 2 is the after-print handler.
  for (int failing = 0; failing < 3; ++failing) {
    SCOPED_TRACE(failing);
    boxes.clear();
    PrintedReport r;
    r.Prepare(2);
    struct Host {
      int Failing = 0, Stops = 0, Afters = 0;
      void Progress(TfrxReport*, TfrxProgressType, Integer) {
        if (Failing == 0) throw Exception("progress handler failed");
      }
      void Stop(TfrxReport*, TfrxProgressType, Integer) {
        ++Stops;
        if (Failing == 1) throw Exception("stop handler failed");
      }
      void After(TObject*) {
        ++Afters;
        if (Failing == 2) throw Exception("after-print handler failed");
      }
    } host;
    // Set before the handlers are bound, so the first event already sees it.
    host.Failing = failing;
    r.report.OnProgress = TfrxProgressEvent(&host, &Host::Progress);
    r.report.OnProgressStop = TfrxProgressEvent(&host, &Host::Stop);
    r.report.OnAfterPrintReport = TNotifyEvent(&host, &Host::After);
    bool ok = true;
    PrintToFile(r.report, &ok);
    EXPECT_FALSE(ok);
    // The stop and after-print handlers each run exactly once, even when the throw came from an
    // earlier step.
    EXPECT_EQ(host.Stops, 1);
    EXPECT_EQ(host.Afters, 1);
    // Whichever handler threw, its text reaches exactly one message box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("handler failed"), std::string::npos) << boxes[0];
    EXPECT_FALSE(frxPrinterList()->CurrentPrinter()->Printing);
  }
}

TEST_F(frxPrintPagesTest, AFailedPrinterStepIsAFailedPrintWithItsReason) {
  PrintedReport r;
  r.Prepare(2);
  // A path inside a folder that does not exist makes the printer's file step fail.
  frxPrinterList()->CurrentPrinter()->FileName = folder / "no-such-folder/out.prn";
  EXPECT_FALSE(r.report.PrintPrepared());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].empty());
  // The box shows the print system's last error text, which is not empty.
  EXPECT_EQ(boxes[0], win::GetLastPrintErrorText());
}

TEST_F(frxPrintPagesTest, TheDialogSetsTheRunAndItsCancelKeepsThePrinter) {
  PrintedReport r;
  r.Prepare(5);
  // With ShowDialog on, the options set below preset the dialog's controls.
  r.report.PrintOptions()->ShowDialog = true;
  r.report.PrintOptions()->PageNumbers = "2-3";
  r.report.PrintOptions()->Copies = 2;
  r.report.PrintOptions()->Collate = false;

  // The caller's values preset the dialog; Cancel prints nothing.
  TfrxPrintDialog* seen = nullptr;
  // Checks the preset controls, then exercises two handlers wired in the form file: clicking the
  // collate label ticks its box, and entering the page-number edit checks its radio button.
  dialog = [&](TForm* Form) {
    seen = dynamic_cast<TfrxPrintDialog*>(Form);
    if (!seen) return mrCancel;
    EXPECT_TRUE(seen->PageNumbersRB->Checked());
    EXPECT_EQ(seen->PageNumbersE->GetText(), "2-3");
    EXPECT_EQ(seen->CopiesE->GetText(), "2");
    EXPECT_FALSE(seen->CollateCB->Checked());
    EXPECT_EQ(seen->PrintersCB->Items()->Strings(seen->PrintersCB->ItemIndex()), win::VirtualPrinterName());
    EXPECT_EQ(seen->TypeL1->Caption(), win::VirtualPrinterName());
    EXPECT_EQ(seen->PrintPagesCB->Items()->Count(), 3);
    // The page-selection box sits 11 pixels to the right of the print label's right edge.
    EXPECT_EQ(seen->PrintPagesCB->Left(), seen->PrintL->Left() + seen->PrintL->Width() + 11);
    // The form file wires the label to the box and the page box to its
    // radio button.
    seen->CollateL->OnClick(seen->CollateL);
    EXPECT_TRUE(seen->CollateCB->Checked());
    seen->AllRB->SetChecked(true);
    seen->PageNumbersE->OnEnter(seen->PageNumbersE);
    EXPECT_TRUE(seen->PageNumbersRB->Checked());
    // Cancel makes PrintPrepared return false and prints nothing.
    return mrCancel;
  };
  bool ok = true;
  PrintToFile(r.report, &ok);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(ok);

  // Print to file: the typed name gets the printer-file extension; the
  // dialog's choices make the run.
  const std::string typed = folder / "out.txt";
  // The file dialog receives out.txt. The print dialog's choices (print to file, all pages, one
  // copy, even pages, reversed) replace the preset range 2-3 and the two copies.
  dialog = [&](TForm* Form) {
    if (auto* file = dynamic_cast<TFileDialogForm*>(Form)) {
      file->FileNameEdit()->SetText(typed);
      file->Accept();
      return mrOk;
    }
    auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
    d->FileCB->SetChecked(true);
    d->AllRB->SetChecked(true);
    d->CopiesE->SetText("1");
    // The selection box's item index is the TfrxPrintPages value, so ppEven selects even pages.
    d->PrintPagesCB->SetItemIndex(ppEven);
    d->ReverseCB->SetChecked(true);
    return mrOk;
  };
  ASSERT_TRUE(r.report.PrintPrepared()) << win::GetLastPrintErrorText();
  // The typed .txt extension is replaced by .prn. On 5 pages, even pages in reverse print Page 4,
  // then Page 2.
  EXPECT_EQ(frxPrinterList()->CurrentPrinter()->FileName, folder / "out.prn");
  EXPECT_EQ(PdfPageTexts(folder / "out.prn"), (Texts{"Page 4", "Page 2"}));

  // A cancelled file dialog cancels the print.
  dialog = [&](TForm* Form) {
    // Print to file, but cancel the file name: the whole print fails.
    if (dynamic_cast<TFileDialogForm*>(Form)) return mrCancel;
    dynamic_cast<TfrxPrintDialog*>(Form)->FileCB->SetChecked(true);
    return mrOk;
  };
  EXPECT_FALSE(r.report.PrintPrepared());
}

TEST_F(frxPrintPagesTest, CancelAfterChangingThePrinterKeepsTheOldOne) {
  // fake still points at the print system after it is handed over. The test fills its lists
  // through fake before FillPrinters reads them.
  auto* fake = new FakePrintSystem;
  win::SetPrintSystem(std::unique_ptr<FakePrintSystem>(fake));
  for (const char* name : {"Office", "Lab"}) {
    // The third field marks Office as the default queue, which FillPrinters makes the current
    // printer.
    fake->destinations.push_back({name, "usb://Maker/Model", std::string(name) == "Office"});
    fake->devices[name] = FakePrintSystem::Office();
  }
  frxPrinterList()->FillPrinters();
  ASSERT_EQ(frxPrinterList()->CurrentPrinter()->PrinterName(), "Office");
  TfrxPrintDialog d(nullptr);
  dialog = [&](TForm*) {
    // Choosing Lab and calling the box's click handler makes Lab the current printer at once, and
    // the type and location labels follow it.
    d.PrintersCB->SetItemIndex(frxPrinterList()->IndexOf("Lab"));
    d.PrintersCBClick(d.PrintersCB);
    EXPECT_EQ(frxPrinterList()->CurrentPrinter()->PrinterName(), "Lab");
    EXPECT_EQ(d.TypeL1->Caption(), "Lab");
    EXPECT_EQ(d.WhereL1->Caption(), frxPrinterList()->CurrentPrinter()->PortName());
    return mrCancel;
  };
  EXPECT_EQ(d.Execute(), mrCancel);
  // Cancel puts Office back as the current printer.
  EXPECT_EQ(frxPrinterList()->CurrentPrinter()->PrinterName(), "Office");
}

// The PDF printer's location line names its folder; printing to it asks for
// the file in the save dialog, proposing the report's name there; Cancel
// prints nothing and says nothing.
TEST_F(frxPrintPagesTest, ThePdfPrinterAsksWhereItsPrintoutGoes) {
  PrintedReport r;
  r.Prepare(2);
  // The report's name, with .pdf added, is what the save dialog proposes.
  r.report.ReportOptions()->Name = "Channels";
  r.report.PrintOptions()->ShowDialog = true;
  std::string where, proposedFolder, proposedName;
  dialog = [&](TForm* Form) {
    if (auto* file = dynamic_cast<TFileDialogForm*>(Form)) {
      proposedFolder = file->Folder();
      proposedName = file->FileNameEdit()->GetText();
      // mine receives the .pdf extension, as the file read back below shows.
      file->FileNameEdit()->SetText("mine");
      file->Accept();
      return file->ModalResult();
    }
    auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
    where = d->WhereL1->Caption();
    return mrOk;
  };
  ASSERT_TRUE(r.report.PrintPrepared()) << win::GetLastPrintErrorText();
  // The location line and the save dialog's folder both name the virtual printer's folder.
  EXPECT_EQ(where, folder.Path());
  EXPECT_EQ(proposedFolder, folder.Path());
  EXPECT_EQ(proposedName, "Channels.pdf");
  EXPECT_EQ(PdfPageTexts(folder / "mine.pdf"), (Texts{"Page 1", "Page 2"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  // Cancelling the file name prints nothing, shows no box and adds no second file to the folder.
  dialog = [&](TForm* Form) { return dynamic_cast<TFileDialogForm*>(Form) ? mrCancel : mrOk; };
  EXPECT_FALSE(r.report.PrintPrepared());
  EXPECT_TRUE(boxes.empty()) << "a cancelled file name is no failure: " << boxes.front();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "only mine.pdf";
  EXPECT_FALSE(frxPrinterList()->CurrentPrinter()->Printing);
}

// The print dialog's Properties button on a queue whose capabilities the
// print system cannot give: a click on it shows the reason, as printing
// there does, and the dialog stays to be cancelled.
TEST_F(frxPrintPagesTest, PropertiesOfAQueueThatCannotBeReadSayWhy) {
  auto* fake = new FakePrintSystem;
  win::SetPrintSystem(std::unique_ptr<FakePrintSystem>(fake));
  // Ghost has no device URI and no devices entry, so its capabilities cannot be read.
  fake->destinations.push_back({"Ghost", "", true});
  frxPrinterList()->FillPrinters();
  PrintedReport r;
  r.Prepare(1);
  r.report.PrintOptions()->ShowDialog = true;
  dialog = [&](TForm* Form) -> TModalResult {
    auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
    // PostStep runs once ShowModal's loop has started, so the click lands on the shown dialog.
    // Escape then closes it, and PrintPrepared returns false.
    if (!d) return mrCancel;
    // Once the dialog is up: a click on the button, then Escape.
    Application->PostStep([d] {
      win::RECT b;
      win::GetWindowRect(d->PropButton->Handle(), &b);
      win::InjectClick({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
      win::InjectKeyPress(win::VK_ESCAPE);
    });
    return d->ShowModal();
  };
  EXPECT_FALSE(r.report.PrintPrepared());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The printer or class does not exist.");
  // The reason appears in one box, and no job reaches the print system.
  EXPECT_TRUE(fake->jobs.empty());
}

// The print dialog's Properties button opens the printer's properties over
// what the queue offers; OK makes the choices the job's, Cancel changes
// nothing.
TEST_F(frxPrintPagesTest, PropertiesChooseTheJobsTrayAndSidesAndCancelKeepsThem) {
  auto* fake = new FakePrintSystem;
  win::SetPrintSystem(std::unique_ptr<FakePrintSystem>(fake));
  fake->destinations.push_back({"Office", "usb://Maker/Model", true});
  fake->devices["Office"] = FakePrintSystem::Office();
  frxPrinterList()->FillPrinters();
  PrintedReport r;
  r.Prepare(1);
  r.report.PrintOptions()->ShowDialog = true;
  // What the properties form offers and has selected when it opens, captured before the test
  // changes anything.
  struct Shown {
    std::vector<std::string> papers, sources, sides;
    std::string paper, source, side;
    bool portrait = false;
  } shown;
  TModalResult answer = mrCancel;
  // Each run picks Lower Tray, Letter, the second sides item and landscape, then presses OK or
  // Cancel as answer says. The print dialog itself presses Properties and answers OK.
  dialog = [&](TForm* Form) {
    if (auto* p = dynamic_cast<TPrinterPropertiesForm*>(Form)) {
      auto items = [](TComboBox* B) {
        std::vector<std::string> out;
        for (Integer i = 0; i < B->Items()->Count(); ++i) out.push_back(B->Items()->Strings(i));
        return out;
      };
      auto chosen = [](TComboBox* B) { return B->Items()->Strings(B->ItemIndex()); };
      // SidesBox may be null, so its items and its choice are read only when it exists.
      shown = {items(p->PaperBox()), items(p->SourceBox()), p->SidesBox() ? items(p->SidesBox()) : Texts{},
               chosen(p->PaperBox()), chosen(p->SourceBox()), p->SidesBox() ? chosen(p->SidesBox()) : "",
               p->PortraitButton()->Checked()};
      p->SourceBox()->SetItemIndex(p->SourceBox()->Items()->IndexOf("Lower Tray"));
      p->PaperBox()->SetItemIndex(p->PaperBox()->Items()->IndexOf("Letter"));
      p->SidesBox()->SetItemIndex(1);
      p->LandscapeButton()->SetChecked(true);
      (answer == mrOk ? p->OkButton() : p->CancelButton())->Click();
      return p->ModalResult();
    }
    auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
    d->PropButton->Click();
    return mrOk;
  };
  ASSERT_TRUE(r.report.PrintPrepared()) << win::GetLastPrintErrorText();
  EXPECT_EQ(shown.papers, (Texts{"A4", "Letter", "Card 100x150mm"}));
  EXPECT_EQ(shown.sources, (Texts{"Automatically Select", "Upper Tray", "Lower Tray", "Manual Feed"}));
  EXPECT_EQ(shown.sides, (Texts{"Off", "Flip on long edge", "Flip on short edge"}));
  EXPECT_EQ(shown.paper, "A4");
  EXPECT_EQ(shown.source, "Automatically Select");
  EXPECT_EQ(shown.side, "Off");
  EXPECT_TRUE(shown.portrait);
  ASSERT_EQ(fake->jobs.size(), 1u);
  // After Cancel the job keeps the automatic tray, shown as an empty source in the ticket, and
  // one-sided printing. The sheet stays A4 portrait, 595.3 x 841.9 points.
  EXPECT_EQ(fake->jobs[0]->ticket.source, "") << "Cancel left the automatic tray";
  EXPECT_EQ(fake->jobs[0]->ticket.sides, "one-sided");
  // The sheets: the page's A4 portrait after Cancel, the chosen Letter
  // landscape after OK (in points).
  auto sheetOf = [&](size_t job) {
    std::vector<PdfPage> pages = ReadPdfPages(fake->jobs[job]->data);
    return pages.empty() ? PdfPage{} : pages.front();
  };
  EXPECT_NEAR(sheetOf(0).width, 595.3, 1.5);
  EXPECT_NEAR(sheetOf(0).height, 841.9, 1.5);

  // With OK, the ticket carries the lower tray as bottom and the second sides item as
  // two-sided-long-edge. Letter landscape measures 792 x 612 points, and the printer's device mode
  // is left at DMDUP_VERTICAL.
  answer = mrOk;
  ASSERT_TRUE(r.report.PrintPrepared()) << win::GetLastPrintErrorText();
  ASSERT_EQ(fake->jobs.size(), 2u);
  EXPECT_EQ(fake->jobs[1]->ticket.source, "bottom");
  EXPECT_EQ(fake->jobs[1]->ticket.sides, "two-sided-long-edge");
  EXPECT_NEAR(sheetOf(1).width, 792.0, 1.5) << "the chosen paper and orientation reach the sheet";
  EXPECT_NEAR(sheetOf(1).height, 612.0, 1.5);
  auto* printer = dynamic_cast<TfrxPrinter*>(frxPrinterList()->CurrentPrinter());
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->DevMode()->dmDuplex, win::DMDUP_VERTICAL);
}

// The same printing through a CUPS queue of the test's own.
class frxCupsPrintPagesTest : public PrivateCupsTest {
 protected:
  // Restores the message-box hook and frees the printer list before the base fixture tears down
  // its private server.
  void TearDown() override {
    SetMessageBoxHook(previous_);
    FinalizePrinters();
    PrivateCupsTest::TearDown();
  }
  std::vector<std::string> boxes;
  // boxes is declared first, so it already exists when this initializer installs the hook that
  // appends to it. previous_ keeps the hook it replaced.
  TMessageBoxHook previous_ = SetMessageBoxHook([this](const std::string& Text, const std::string&, win::UINT) {
    boxes.push_back(Text);
    return 1;
  });
};

// The location line shows where the queue prints: its device.
TEST_F(frxCupsPrintPagesTest, TheLocationLineShowsTheQueuesDevice) {
  // AddQueue returns the queue's device path. It returns an empty string on failure, and Problem()
  // then says why.
  const std::string device = server->AddQueue("ReportWhere");
  ASSERT_FALSE(device.empty()) << server->Problem();
  frxPrinterList()->FillPrinters();
  TfrxPrintDialog d(nullptr);
  std::string where;
  TDialogHook previous = SetDialogHook([&](TForm*) {
    d.PrintersCB->SetItemIndex(d.PrintersCB->Items()->IndexOf("ReportWhere"));
    d.PrintersCBClick(d.PrintersCB);
    where = d.WhereL1->Caption();
    return mrCancel;
  });
  ScopeExit restore([&] { SetDialogHook(previous); });
  d.Execute();
  EXPECT_EQ(where, "file://" + device);
}

TEST_F(frxCupsPrintPagesTest, PagesArriveInTheQueueAndAStoppedQueueFails) {
  const std::string arrives = server->AddQueue("ReportPages");
  ASSERT_FALSE(arrives.empty()) << server->Problem();
  // Making ReportPages the default means FillPrinters selects it, so the print below goes there
  // without choosing a printer.
  ASSERT_TRUE(server->Admin("lpadmin", {"-d", "ReportPages"})) << server->Problem();
  frxPrinterList()->FillPrinters();
  PrintedReport r;
  r.Prepare(5);
  r.report.PrintOptions()->PageNumbers = "1,3-4";
  ASSERT_TRUE(r.report.PrintPrepared()) << win::GetLastPrintErrorText();
  TempFolder folder("frxcupspages");
  const std::string copy = folder / "job.pdf";
  {
    // WaitForPdf returns the document the queue's device received, or an empty string if none
    // arrives. The document is copied to a file so that PdfPageTexts can read it.
    const std::string pdf = server->WaitForPdf(arrives);
    ASSERT_FALSE(pdf.empty()) << server->LogTail();
    FILE* f = fopen(copy.c_str(), "wb");
    fwrite(pdf.data(), 1, pdf.size(), f);
    fclose(f);
  }
  EXPECT_EQ(PdfPageTexts(copy), (Texts{"Page 1", "Page 3", "Page 4"}));

  // cupsreject stops the queue accepting jobs. The next print fails, and the print system's reason
  // appears in one box.
  ASSERT_TRUE(server->Admin("cupsreject", {"ReportPages"})) << server->Problem();
  EXPECT_FALSE(r.report.PrintPrepared());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("not accepting jobs"), std::string::npos) << boxes[0];
}

}  // namespace

namespace {

// The pixels of a page drawn on screen at scale 1.
std::vector<TColor> ScreenPixels(TfrxCustomPreviewPages* Pages, Integer Index) {
  // The bitmap is 80 pixels larger than the page in each direction, cleared to white, and the page
  // is drawn at scale 1 with no offset. Only the top-left 400 x 200 pixels are returned, row by
  // row. That area holds the first memo: 38 + 300 wide and 38 + 30 high.
  TBitmap bitmap;
  const TPoint size = Pages->GetPageSize(Index);
  bitmap.SetSize(size.X + 80, size.Y + 80);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
  Pages->DrawPage(Index, bitmap.Canvas(), 1, 1, 0, 0);
  std::vector<TColor> pixels;
  for (Integer y = 0; y < 200; ++y)
    for (Integer x = 0; x < 400; ++x) pixels.push_back(bitmap.Canvas()->Pixels(x, y));
  return pixels;
}

// Returns the trimmed text of the first memo found on the prepared page, or <no memo> when the
// page holds none.
std::string MemoText(TfrxCustomPreviewPages* Pages, Integer Index) {
  for (TfrxComponent* c : Pages->GetPage(Index)->AllObjects())
    if (auto* memo = dynamic_cast<TfrxMemoView*>(c)) return Trim(Utf16ToUtf8(memo->Memo()->Text()));
  return "<no memo>";
}

// Prepared-report files written and read back into other reports.
class frxPreparedFileTest : public ::testing::Test {
 protected:
  // The hook is installed for the whole test and restored by the destructor.
  frxPreparedFileTest() {
    previous_ = SetMessageBoxHook([this](const std::string& Text, const std::string&, win::UINT) {
      boxes.push_back(Text);
      return 1;
    });
  }
  ~frxPreparedFileTest() override { SetMessageBoxHook(previous_); }

  // The file of a three-page report with an outline and anchors.
  std::string Saved() {
    // Three pages, with page 2 on the A5 landscape page and the first memo yellow so its pixels
    // can be found. AddItem enters the item it adds, so Channel 1 nests under Channels until
    // LevelRoot returns to the top for Settings.
    PrintedReport r;
    r.memo->Color = clYellow;
    r.Prepare(3, {2});
    TfrxPreviewPages& pages = r.Pages();
    pages.CurPage = 0;
    pages.Outline()->AddItem("Channels", 10);
    pages.Outline()->AddItem("Channel 1", 20);
    pages.Outline()->LevelRoot();
    // Settings and the anchor both go on page index 2. GetAnchorPage later reports that as page 3,
    // while the outline item reports page 2.
    pages.CurPage = 2;
    pages.Outline()->AddItem("Settings", 30);
    pages.AddAnchor("settings");
    // These three report settings are the ones written into the file's report element.
    r.report.DotMatrixReport = true;
    r.report.PreviewOptions()->OutlineVisible = true;
    r.report.PreviewOptions()->OutlineWidth = 77;
    // Pixels of page 0, taken before saving so they can be compared with the loaded copy.
    drawn = ScreenPixels(&pages, 0);
    TStringStream out;
    pages.SaveToStream(out);
    return out.DataString();
  }

  std::vector<std::string> boxes;
  std::vector<TColor> drawn;

 private:
  TMessageBoxHook previous_;
};

TEST_F(frxPreparedFileTest, PagesOutlineAnchorsAndPixelsSurviveTheFile) {
  const std::string file = Saved();
  // The file contains no newline anywhere.
  EXPECT_EQ(file.find('\n'), std::string::npos) << "the header, then the elements back to back";
  EXPECT_NE(file.find("<page0 ld=\"0\">"), std::string::npos) << "pages after the second are marked for swapping";

  TfrxReport report(nullptr);
  auto* pages = static_cast<TfrxPreviewPages*>(report.PreviewPages());
  ASSERT_NE(pages, nullptr) << "reports keep their pages in the store";
  TStringStream in(file);
  pages->LoadFromStream(in);
  EXPECT_TRUE(boxes.empty()) << boxes[0];
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(MemoText(pages, 0), "Page 1");
  EXPECT_EQ(MemoText(pages, 1), "Page 2");
  EXPECT_EQ(pages->GetPage(1)->Orientation(), poLandscape);
  EXPECT_EQ(pages->GetPage(1)->PaperSize(), win::DMPAPER_A5);
  // After loading, the source-pages element of the document holds no items.
  EXPECT_EQ(pages->Document()->Root()->FindItem("sourcepages")->Count(), 0);
  EXPECT_EQ(pages->GetAnchorPage("settings"), 3);
  EXPECT_TRUE(report.DotMatrixReport);
  EXPECT_TRUE(report.PreviewOptions()->OutlineVisible);
  EXPECT_EQ(report.PreviewOptions()->OutlineWidth, 77);

  TfrxCustomOutline* outline = pages->Outline();
  outline->LevelRoot();
  ASSERT_EQ(outline->Count(), 2);
  std::string text;
  Integer page = -1, top = -1;
  outline->GetItem(1, text, page, top);
  EXPECT_EQ(text, "Settings");
  EXPECT_EQ(page, 2);
  EXPECT_EQ(top, 30);
  outline->EnterItem(0);
  ASSERT_EQ(outline->Count(), 1);

  EXPECT_EQ(ScreenPixels(pages, 0), drawn) << "the page draws the same after loading";
  EXPECT_NE(std::count(drawn.begin(), drawn.end(), clYellow), 0);

  // Written again, the file is the same.
  TStringStream again;
  pages->SaveToStream(again);
  // Saving the loaded pages again reproduces the first file byte for byte.
  EXPECT_EQ(again.DataString(), file);

  // Through a file, and a missing one.
  TempFolder folder("frxfp3");
  pages->SaveToFile(folder / "a.fp3");
  TfrxReport other(nullptr);
  EXPECT_TRUE(other.PreviewPages()->LoadFromFile(folder / "a.fp3"));
  EXPECT_EQ(other.PreviewPages()->PageCount(), 3);
  // A missing file returns false, or throws an Exception when the second argument is true.
  EXPECT_FALSE(other.PreviewPages()->LoadFromFile(folder / "none.fp3"));
  EXPECT_THROW(other.PreviewPages()->LoadFromFile(folder / "none.fp3", true), Exception);
}

// The file's report element gives the report its three settings and nothing
// else: not a script, a settings file, printer options or objects.
TEST_F(frxPreparedFileTest, TheReportElementSetsOnlyItsThreeSettings) {
  std::string file = Saved();
  const std::string from = "<TfrxReport DotMatrixReport=\"1\"";
  const size_t at = file.find(from);
  ASSERT_NE(at, std::string::npos);
  // Adds a script, an ini file, a print option and an engine option to the report element's
  // attributes. After loading, none of them replaces the report's own values.
  file.replace(at, from.size(),
               "<TfrxReport ScriptText.Text=\"begin Report.Terminated := True end.\" IniFile=\"/tmp/elsewhere.ini\" "
               "PrintOptions.ShowDialog=\"0\" EngineOptions.TempDir=\"/tmp/elsewhere\" DotMatrixReport=\"1\"");
  const std::string end = "PreviewOptions.OutlineWidth=\"77\"/>";
  const size_t close = file.find(end);
  ASSERT_NE(close, std::string::npos);
  // Also nests a page object inside the report element; after loading, the report has no object of
  // that name.
  file.replace(close, end.size(),
               "PreviewOptions.OutlineWidth=\"77\"><TfrxReportPage Name=\"Injected\"/></TfrxReport>");

  TfrxReport report(nullptr);
  const std::string iniFile = report.IniFile, script = report.ScriptText()->Text();
  TStringStream in(file);
  report.PreviewPages()->LoadFromStream(in);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(report.PreviewPages()->PageCount(), 3);
  EXPECT_TRUE(report.DotMatrixReport);
  EXPECT_TRUE(report.PreviewOptions()->OutlineVisible);
  EXPECT_EQ(report.PreviewOptions()->OutlineWidth, 77);
  EXPECT_EQ(report.ScriptText()->Text(), script);
  EXPECT_EQ(report.IniFile, iniFile);
  EXPECT_TRUE(report.PrintOptions()->ShowDialog);
  EXPECT_EQ(report.EngineOptions()->TempDir, "");
  EXPECT_EQ(report.FindObject("Injected"), nullptr);
}

// A dictionary entry names its source object in any letter case, and where
// a source page holds two objects of one name, the entry means the first.
TEST_F(frxPreparedFileTest, DictionaryEntriesFindTheFirstObjectOfTheirNameInAnyCase) {
  // Dictionary names are a page index plus an object name. Page0.memo1 finds Memo1 (width 101)
  // rather than MEMO1 (202), because the first match in any case wins. Page0.MEMO2 finds Memo2
  // (303), and Page1.Memo2 finds the second page's memo (404). page1 reuses entry c1, so the
  // widths read 101, 303, 404, 404.
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages>"
      "<page0><a1/><b1/><c1/></page0><page1><c1/></page1></previewpages><outline/>"
      "<report><TfrxReport/></report><sourcepages>"
      "<TfrxReportPage Name=\"Page1\"><TfrxMemoView Name=\"Memo1\" Width=\"101\" Height=\"20\"/>"
      "<TfrxMemoView Name=\"MEMO1\" Width=\"202\" Height=\"20\"/>"
      "<TfrxMemoView Name=\"Memo2\" Width=\"303\" Height=\"20\"/></TfrxReportPage>"
      "<TfrxReportPage Name=\"Page2\"><TfrxMemoView Name=\"Memo2\" Width=\"404\" Height=\"20\"/></TfrxReportPage>"
      "</sourcepages><dictionary><a1 name=\"Page0.memo1\"/><b1 name=\"Page0.MEMO2\"/>"
      "<c1 name=\"Page1.Memo2\"/></dictionary></preparedreport>";
  TfrxReport report(nullptr);
  TStringStream in(file);
  report.PreviewPages()->LoadFromStream(in);
  ASSERT_EQ(report.Errors()->Count(), 0) << report.Errors()->Text();
  ASSERT_EQ(report.PreviewPages()->PageCount(), 2);
  std::vector<double> widths;
  for (Integer p = 0; p < 2; ++p)
    for (TfrxComponent* c : report.PreviewPages()->GetPage(p)->AllObjects()) widths.push_back(c->Width());
  EXPECT_EQ(widths, (std::vector<double>{101, 303, 404, 404}));
}

TEST_F(frxPreparedFileTest, DamagedFilesLeaveNoPagesAndOneError) {
  const std::string file = Saved();
  // Returns the saved file with the first occurrence of From replaced. If From is not found, the
  // test fails and the file is returned unchanged.
  auto replaced = [&file](const std::string& From, const std::string& To) {
    std::string s = file;
    const size_t at = s.find(From);
    EXPECT_NE(at, std::string::npos) << From;
    return at == std::string::npos ? s : s.replace(at, From.size(), To);
  };
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // Each damaged file names its fault in the single error. A cut file, and one without the
  // preparedreport root, give Invalid file format; the others name the entry, object, page or
  // class that could not be matched.
  const Case cases[] = {
      {"cut", file.substr(0, file.size() / 2), "Invalid file format"},
      {"not a prepared report", "<?xml version=\"1.0\"?><TfrxReport/>", "Invalid file format"},
      {"dictionary entry of the wrong shape", replaced("<m1 name=\"Page0.Memo1\"/>", "<m1 nom=\"x\"/>"),
       "dictionary entry \"m1\" is malformed"},
      {"dictionary naming no object", replaced("name=\"Page0.Memo1\"", "name=\"Page0.Memo9\""), "Page0.Memo9"},
      {"dictionary naming no page", replaced("name=\"Page0.Memo1\"", "name=\"Page7.Memo1\""), "Page7.Memo1"},
      {"page naming no source page", replaced("<page0><m1 u=\"Page 1\"/></page0>", "<page9><m1 u=\"Page 1\"/></page9>"),
       "page9"},
      {"object naming nothing", replaced("<m1 u=\"Page 1\"/>", "<q7 u=\"Page 1\"/>"), "q7"},
      {"element of an unknown class", replaced("<m1 u=\"Page 1\"/>", "<TfrxNoSuchView/>"), "TfrxNoSuchView"},
      {"source object of an unknown class", replaced("<TfrxMemoView Name=\"Memo1\"", "<TfrxNoSuchView Name=\"Memo1\""),
       "TfrxNoSuchView"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    TfrxReport report(nullptr);
    TStringStream in(c.text);
    report.PreviewPages()->LoadFromStream(in);
    // Loading fails as a whole: no page is kept, exactly one error is listed and one message box
    // is shown.
    EXPECT_EQ(report.PreviewPages()->PageCount(), 0);
    ASSERT_EQ(report.Errors()->Count(), 1);
    EXPECT_NE(report.Errors()->Strings(0).find(c.error), std::string::npos) << report.Errors()->Strings(0);
    EXPECT_EQ(boxes.size(), 1u);
  }
}

// The mouse over a page shown in a preview.
class frxHandleMouseTest : public ::testing::Test {
 protected:
  // Prepares 3 pages, attaches the logging preview and clears what preparing logged. It then adds
  // "anchor" with CurPage at 1. The shell launcher only records the last argument of each launch
  // in opened.
  frxHandleMouseTest() {
    r.Prepare(3);
    r.report.SetPreview(preview);
    log.clear();
    r.Pages().CurPage = 1;
    r.Pages().AddAnchor("anchor");
    win::SetShellLauncher([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
  }
  // The preview is detached from the report before it is deleted.
  ~frxHandleMouseTest() override {
    win::SetShellLauncher(nullptr);
    r.report.SetPreview(nullptr);
    delete preview;
  }

  // Points at the memo of page Index (scale 2, page corner at 10, 10) and
  // gives its URL first; the cursor after the move.
  TCursor Over(Integer Index, const std::string& URL, bool Click, Integer ViewCursor = crDefault) {
    // Gives every view on the page the URL and cursor before the point is handled.
    TfrxReportPage* page = r.Pages().GetPage(Index);
    for (TfrxComponent* c : page->AllObjects())
      if (auto* view = dynamic_cast<TfrxView*>(c)) {
        view->URL = URL;
        view->Cursor = ViewCursor;
      }
    TCursor cursor = crDefault;
    // 10 for the page corner, plus the 10 mm margin in units at scale 2, plus 20 pixels into the
    // memo; the same value serves for x and y.
    const Integer x = 10 + static_cast<Integer>(10 * frxMmToUnits * 2) + 20;
    // The arguments are: page, pointer x and y, button, shift, scale 2, page corner at 10, 10,
    // whether it is a click, and the cursor that receives the result.
    r.Pages().HandleMouse(Index, x, x, mbLeft, TShiftState{}, 2, 10, 10, Click, cursor);
    return cursor;
  }

  PrintedReport r;
  TPreviewLog log;
  TTestPreview* preview = new TTestPreview(nullptr, &log);
  std::vector<std::string> opened;
};

TEST_F(frxHandleMouseTest, LinksCursorsAndClicks) {
  // No URL gives the default cursor, and a URL gives the hand pointer. A cursor set on the view
  // itself overrides the link's.
  EXPECT_EQ(Over(0, "", false), crDefault);
  EXPECT_EQ(Over(0, "@3", false), crHandPoint);
  EXPECT_EQ(Over(0, "@3", false, crCross), crCross);
  EXPECT_TRUE(log.empty()) << "moving follows no link";

  // @3 goes to page 3, and #anchor logs a position. Both clicks appear in the preview's log, in
  // order.
  Over(0, "@3", true);
  Over(0, "#anchor", true);
  EXPECT_EQ(log, (TPreviewLog{"page no 3", "position 2 0"}));

  // Only web and mail addresses reach the shell.
  for (const char* url : {"/etc/passwd", "file:///etc/passwd", "calc.exe", "https://example.org/a", "mailto:a@b.c"})
    Over(0, url, true);
  // Paths, file URLs and program names are never launched. Only the https and mailto addresses
  // reach the launcher, each as its last argument.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "mailto:a@b.c"}));

  // A click handler that changes the view stores the page back.
  struct Host {
    // Setting Modified is what makes the changed page be written back to the store.
    void Click(TfrxView* Sender, TMouseButton, TShiftState, bool& Modified) {
      static_cast<TfrxMemoView*>(Sender)->SetText(u"clicked");
      Modified = true;
    }
  } host;
  r.report.OnClickObject = TfrxClickObjectEvent(&host, &Host::Click);
  // Page 2 now reads "clicked", while page 1 keeps its own text.
  Over(1, "", true);
  EXPECT_EQ(MemoText(r.report.PreviewPages(), 1), "clicked");
  EXPECT_EQ(MemoText(r.report.PreviewPages(), 0), "Page 1");

  // Beside the memo nothing is hit.
  TCursor cursor = crDefault;
  // A point far outside the memo, at scale 1 with no offset, leaves the cursor at the default.
  r.Pages().HandleMouse(0, 5000, 5000, mbLeft, TShiftState{}, 1, 0, 0, true, cursor);
  EXPECT_EQ(cursor, crDefault);
}

}  // namespace

namespace {

// The box of the pixels of one colour in an RGB raster; empty when none.
struct ColourBox {
  // Starts inverted, with left and top very large and right and bottom at -1. The first matching
  // pixel therefore sets all four, and right < 0 means no pixel matched.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

// Pixels are stored row by row: index i gives x = i mod Width and y = i / Width. Example: Width 10
// and i 23 give (3, 2).
ColourBox BoxOf(const std::vector<uint32_t>& Pixels, int Width, uint32_t Rgb) {
  ColourBox box;
  for (size_t i = 0; i < Pixels.size(); ++i) {
    if (Pixels[i] != Rgb) continue;
    const int x = static_cast<int>(i % static_cast<size_t>(Width)), y = static_cast<int>(i / static_cast<size_t>(Width));
    box.left = std::min(box.left, x);
    box.top = std::min(box.top, y);
    box.right = std::max(box.right, x);
    box.bottom = std::max(box.bottom, y);
  }
  return box;
}

// The first page of a PDF rendered at 96 pixels per inch, as 0xRRGGBB.
std::vector<uint32_t> RenderFirstPage(const std::string& Pdf, const std::string& Prefix, int& Width) {
  // pdftoppm renders only page 1, at 96 dpi, into Prefix-1.ppm. A non-zero exit status gives an
  // empty result.
  if (std::system(("pdftoppm -r 96 -f 1 -l 1 '" + Pdf + "' '" + Prefix + "'").c_str()) != 0) return {};
  const std::string data = ReadWholeFile(Prefix + "-1.ppm");
  int w = 0, h = 0, max = 0, used = 0;
  // Reads the binary PPM header: P6, then width, height and the maximum value. %n records where
  // the header ends; one whitespace byte follows it before the pixel data starts.
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3) return {};
  const size_t start = static_cast<size_t>(used) + 1;
  std::vector<uint32_t> pixels;
  // Three bytes per pixel, packed as 0xRRGGBB. Reading stops at w x h pixels or at the end of the
  // data.
  for (size_t i = start; i + 2 < data.size() && pixels.size() < static_cast<size_t>(w) * h; i += 3)
    pixels.push_back((static_cast<uint8_t>(data[i]) << 16) | (static_cast<uint8_t>(data[i + 1]) << 8) |
                     static_cast<uint8_t>(data[i + 2]));
  // Width is set only when the raster was read.
  Width = w;
  return pixels;
}

TEST_F(frxPrintPagesTest, APrintedPageLandsWhereTheScreenDrawsIt) {
  PrintedReport r;
  r.memo->Color = clYellow;
  // A yellow 200 x 50 memo placed 40, 60 inside the page's margins.
  r.memo->SetBounds(40, 60, 200, 50);
  r.Prepare(1);
  const std::string file = folder / "pixels.pdf";
  frxPrinterList()->CurrentPrinter()->FileName = file;
  ASSERT_TRUE(r.report.PrintPrepared()) << win::GetLastPrintErrorText();
  int width = 0;
  const std::vector<uint32_t> printed = RenderFirstPage(file, folder / "pixels", width);
  ASSERT_FALSE(printed.empty());
  const ColourBox paper = BoxOf(printed, width, 0xFFFF00);

  // The same page drawn on screen, in our renderer.
  TBitmap bitmap;
  const TPoint size = r.Pages().GetPageSize(0);
  bitmap.SetSize(size.X, size.Y);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect{0, 0, size.X, size.Y});
  // The same page drawn at scale 1, with no offset, onto a white bitmap of the page's size.
  r.Pages().DrawPage(0, bitmap.Canvas(), 1, 1, 0, 0);
  std::vector<uint32_t> screen;
  for (Integer y = 0; y < size.Y; ++y)
    for (Integer x = 0; x < size.X; ++x) {
      const TColor c = bitmap.Canvas()->Pixels(x, y);
      // TColor keeps red in its low byte, so the bytes are swapped to 0xRRGGBB to match the
      // printed raster. Yellow is 0x00FFFF as a TColor and 0xFFFF00 here.
      screen.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }
  const ColourBox shown = BoxOf(screen, size.X, 0xFFFF00);
  ASSERT_FALSE(shown.Empty());
  ASSERT_FALSE(paper.Empty()) << "the memo's colour is on the printed page";
  // 10 mm margins and the memo's place: the printer's unprintable margin
  // is taken off, so paper and screen agree to a pixel.
  EXPECT_NEAR(shown.left, 38 + 40, 1);
  EXPECT_NEAR(shown.top, 38 + 60, 1);
  EXPECT_NEAR(paper.left, shown.left, 1);
  EXPECT_NEAR(paper.top, shown.top, 1);
  EXPECT_NEAR(paper.right, shown.right, 1);
  EXPECT_NEAR(paper.bottom, shown.bottom, 1);
}

}  // namespace
