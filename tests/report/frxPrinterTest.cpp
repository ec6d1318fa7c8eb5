/*
 * Checks how the report printer list and its printers behave over an in-memory print system, and
 * over a private CUPS scheduler at the end. The fixture installs the print system, the spool
 * folder and an empty properties prompt before each test and removes them afterwards. Tests add
 * destinations, call FillPrinters, pick the current printer and drive it through view paper, print
 * paper, properties, sheet jobs and raw jobs. They then read back the device mode, the metrics,
 * the last error text and the PDF pages the print system received. The paper table and the virtual
 * printer are also tested alone.
 */
#include "report/frxPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"
#include "report/frxRes.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrivateCupsFixture.h"
#include "tests/support/TempFolder.h"

using namespace win;

namespace {

// Printers over a print system in memory; the list is rebuilt per test.
class frxPrinters : public testing::Test {
 protected:
  // The print system is installed before the virtual printer folder is set. `fake` keeps a pointer
  // to it after ownership moves into SetPrintSystem, so it stays usable until TearDown removes the
  // system.
  void SetUp() override {
    auto system = std::make_unique<FakePrintSystem>();
    fake = system.get();
    SetPrintSystem(std::move(system));
    SetVirtualPrinterFolder(spool.Path());
    // The tests choose the printer's properties prompt themselves.
    previousPrompt_ = SetPrinterPropertiesPrompt(nullptr);
  }
  // FinalizePrinters runs first so the printer list is dropped while its print system is still
  // installed. The prompt saved in SetUp is put back last.
  void TearDown() override {
    FinalizePrinters();
    SetPrintSystem(nullptr);
    SetVirtualPrinterFolder("");
    SetPrinterPropertiesPrompt(previousPrompt_);
  }

  // Registers a destination and its device under the same name. The papers, bins and margins
  // asserted in the later tests come from FakePrintSystem::Office().
  void AddOffice(const std::string& name, bool isDefault) {
    fake->destinations.push_back({name, "usb://Maker/Model", isDefault});
    fake->devices[name] = FakePrintSystem::Office();
  }

  // FillPrinters rebuilds the shared list in place, so the pointer returned here is the same
  // global that frxPrinterList() gives elsewhere.
  TfrxPrinters* Fill() {
    frxPrinterList()->FillPrinters();
    return frxPrinterList();
  }

  // Not owned; it is only valid between SetUp and TearDown.
  FakePrintSystem* fake = nullptr;
  // Serves both as the virtual printer's folder and as the place for print-to-file output.
  TempFolder spool{"frxspool"};
  PrinterPropertiesPrompt previousPrompt_ = nullptr;
};

// The list's codes in order.
std::vector<Integer> Codes(TfrxCustomPrinter* p, bool papers) {
  // Walks either Papers() or Bins() by index and maps each entry through PaperCode or BinCode, so
  // the result keeps the list's order.
  std::vector<Integer> out;
  TStringList* list = papers ? p->Papers() : p->Bins();
  for (Integer i = 0; i < list->Count(); ++i) out.push_back(papers ? p->PaperCode(i) : p->BinCode(i));
  return out;
}

// With no destinations, FillPrinters still lists exactly one printer, named VirtualPrinterName().
TEST_F(frxPrinters, WithoutDestinationsThePlatformsVirtualPrinterIsListedAsAPrinter) {
  TfrxPrinters* list = Fill();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_TRUE(list->HasPhysicalPrinters()) << "the platform's virtual printer prints to PDF files";
  EXPECT_EQ(list->PrinterNames()->Text(), std::string(VirtualPrinterName()) + "\r\n");
  auto* p = dynamic_cast<TfrxPrinter*>(list->CurrentPrinter());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->Initialized);
  EXPECT_EQ(p->DPI, (TPoint{600, 600}));
  EXPECT_EQ(p->DefPaper, DMPAPER_A4);
  EXPECT_FALSE(p->DefOrientation);
  EXPECT_NEAR(p->DefPaperWidth, 210.0, 0.05);
  EXPECT_NEAR(p->DefPaperHeight, 297.0, 0.05);
  // All four margins are 5 mm here.
  for (Extended m : {p->LeftMargin, p->TopMargin, p->RightMargin, p->BottomMargin}) EXPECT_NEAR(m, 5.0, 0.05);
  EXPECT_EQ(p->Bin, -1);

  // Every table entry with its name, after "prCustom"; the bin list holds
  // only "prDefault" (the printer's automatic bin is not listed twice).
  ASSERT_EQ(p->Papers()->Count(), 67);
  // Entry 0 carries the resource text for "prCustom" and the code DMPAPER_USER.
  EXPECT_EQ(p->Papers()->Strings(0), frxResources()->Lookup("prCustom"));
  EXPECT_EQ(p->PaperCode(0), DMPAPER_USER);
  Integer a4 = p->PaperIndexOfCode(DMPAPER_A4);
  EXPECT_EQ(p->Papers()->Strings(a4), "A4");
  EXPECT_EQ(p->PaperCodeOfName("Letter"), DMPAPER_LETTER);
  // An unknown name falls back to the code of entry 0, not to -1.
  EXPECT_EQ(p->PaperCodeOfName("No such paper"), DMPAPER_USER) << "the first entry's code";
  // Code 48 has no table entry, so the index lookup answers -1.
  EXPECT_EQ(p->PaperIndexOfCode(48), -1);
  for (Integer i = 1; i < p->Papers()->Count(); ++i) EXPECT_FALSE(p->Papers()->Strings(i).empty()) << i;
  EXPECT_EQ(Codes(p, false), std::vector<Integer>{DMBIN_AUTO});
  EXPECT_EQ(p->Bins()->Strings(0), frxResources()->Lookup("prDefault"));
}

// An unreachable print system is handled like an empty one: the virtual printer alone is listed.
TEST_F(frxPrinters, AFailedListingStillGivesAPrinter) {
  fake->reachable = false;
  TfrxPrinters* list = Fill();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->CurrentPrinter()->PrinterName(), VirtualPrinterName());
}

TEST_F(frxPrinters, PrintersAreFoundByNameInAnyCaseAndTheDefaultIsCurrent) {
  AddOffice("Office", false);
  AddOffice("Laser", true);
  TfrxPrinters* list = Fill();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->PrinterNames()->Text(), "Office\r\nLaser\r\n");
  EXPECT_EQ(list->DefaultPrinterName(), "Laser");
  // The default destination, "Laser", is at index 1 and becomes current.
  EXPECT_EQ(list->PrinterIndex(), 1);
  EXPECT_TRUE(list->CurrentPrinter()->Initialized);
  // Printers are initialised lazily; index 0 is only queried once it is selected.
  EXPECT_FALSE(list->Items(0)->Initialized) << "a printer is queried when it becomes current";
  EXPECT_EQ(list->IndexOf("LASER"), 1);
  EXPECT_EQ(list->IndexOf("office"), 0);
  // Matching is on the whole name without case; a prefix does not match.
  EXPECT_EQ(list->IndexOf("Offic"), -1);
  list->SetPrinterIndex(0);
  EXPECT_TRUE(list->Items(0)->Initialized);
  // An index of -1 selects the default printer again.
  list->SetPrinterIndex(-1);
  EXPECT_EQ(list->PrinterIndex(), 1);
  // With two printers, index 2 is out of range and throws EListError.
  EXPECT_THROW(list->SetPrinterIndex(2), EListError);
}

TEST_F(frxPrinters, ADefaultPrinterMissingFromTheListLeavesTheFirstCurrent) {
  AddOffice("Office", false);
  AddOffice("Laser", true);
  TfrxPrinters* list = Fill();
  ASSERT_EQ(list->PrinterIndex(), 1);
  // The system's default changes to a printer the list does not hold.
  fake->destinations = {{"Office", "", false}, {"Elsewhere", "", true}};
  // DefaultPrinterName reads the system each time, so it already reports the new default.
  ASSERT_EQ(list->DefaultPrinterName(), "Elsewhere");
  // The default is not in the list, so -1 falls back to index 0, and that printer gets
  // initialised.
  list->SetPrinterIndex(-1);
  EXPECT_EQ(list->PrinterIndex(), 0);
  ASSERT_NE(list->CurrentPrinter(), nullptr);
  EXPECT_EQ(list->CurrentPrinter()->PrinterName(), "Office");
  EXPECT_TRUE(list->CurrentPrinter()->Initialized);
}

TEST_F(frxPrinters, PapersAndBinsOfARealPrinterAreListedOnceWithTheirCodes) {
  AddOffice("Office", true);
  auto* p = Fill()->CurrentPrinter();
  // DMPAPER_USER appears once: the device's own custom-size entry is not added after prCustom a
  // second time.
  EXPECT_EQ(Codes(p, true), (std::vector<Integer>{DMPAPER_USER, DMPAPER_A4, DMPAPER_LETTER}))
      << "the card, reported as 256, is not listed after prCustom";
  EXPECT_EQ(Codes(p, false), (std::vector<Integer>{DMBIN_AUTO, DMBIN_UPPER, DMBIN_LOWER, DMBIN_MANUAL}));
  EXPECT_EQ(p->Bins()->Strings(3), "Manual Feed");
  EXPECT_NEAR(p->LeftMargin, 5.0, 0.05);
  // The top margin differs from the left one, so the margins are per side.
  EXPECT_NEAR(p->TopMargin, 10.0, 0.05);
}

TEST_F(frxPrinters, ViewPaperOnARealPrinter) {
  AddOffice("Office", true);
  auto* p = dynamic_cast<TfrxPrinter*>(Fill()->CurrentPrinter());
  ASSERT_NE(p, nullptr);
  // Letter in landscape swaps its 215.9 x 279.4 mm size to 279.4 x 215.9.
  p->SetViewPaper(DMPAPER_LETTER, 0, 0, true);
  EXPECT_EQ(p->Paper, DMPAPER_LETTER);
  EXPECT_TRUE(p->Orientation);
  EXPECT_NEAR(p->PaperWidth, 279.4, 0.1);
  EXPECT_NEAR(p->PaperHeight, 215.9, 0.1);

  // A custom size: the device stays on A4, the printer reports the size.
  p->SetViewPaper(DMPAPER_USER, 123.0, 456.0, false);
  // For DMPAPER_USER the device mode keeps A4, and only the printer's fields take the requested
  // size.
  EXPECT_EQ(p->DevMode()->dmPaperSize, DMPAPER_A4);
  // A4 at 600 DPI is 210 / 25.4 * 600, about 4961 device pixels wide; the tolerance is 24 pixels.
  EXPECT_NEAR(GetDeviceCaps(p->DC(), PHYSICALWIDTH), 210 / 25.4 * 600, 24) << "A4 on the device";
  EXPECT_EQ(p->Paper, DMPAPER_USER);
  EXPECT_DOUBLE_EQ(p->PaperWidth, 123.0);
  EXPECT_DOUBLE_EQ(p->PaperHeight, 456.0);
  EXPECT_NEAR(p->LeftMargin, 5.0, 0.05) << "A4's margins";
}

TEST_F(frxPrinters, PrintPaperSetsTheDeviceModeForTheNextSheet) {
  AddOffice("Office", true);
  auto* p = dynamic_cast<TfrxPrinter*>(Fill()->CurrentPrinter());
  ASSERT_NE(p, nullptr);
  // Custom sizes go into the device mode in tenths of a millimetre with rounding: 100.04 gives
  // 1000 and 150.06 gives 1501. Duplex 2 maps to DMDUP_VERTICAL.
  p->SetPrintPaper(DMPAPER_USER, false, 100.04, 150.06, DMBIN_LOWER, 2);
  const DEVMODE& m = *p->DevMode();
  EXPECT_EQ(m.dmPaperSize, DMPAPER_USER);
  EXPECT_EQ(m.dmPaperWidth, 1000);
  EXPECT_EQ(m.dmPaperLength, 1501);
  EXPECT_EQ(m.dmDefaultSource, DMBIN_LOWER);
  EXPECT_EQ(m.dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(m.dmCopies, 1);
  EXPECT_NEAR(p->PaperWidth, 100.0, 0.1);
  EXPECT_NEAR(p->PaperHeight, 150.1, 0.1);

  // The custom size of a printed sheet does not stick to a paper chosen
  // for viewing.
  p->SetViewPaper(DMPAPER_A5, 0, 0, false);
  // Switching to A5 for viewing gives A5's 148 mm width, not the 100 mm of the last printed sheet.
  EXPECT_NEAR(p->PaperWidth, 148.0, 0.1);

  // A table paper clears dmPaperWidth. Landscape makes A4 297 mm wide, and duplex 4 gives
  // DMDUP_SIMPLEX here.
  p->SetPrintPaper(DMPAPER_A4, true, 0, 0, DMBIN_AUTO, 4);
  EXPECT_EQ(p->DevMode()->dmPaperWidth, 0);
  // DMBIN_AUTO leaves the source from the previous call, DMBIN_LOWER, in place.
  EXPECT_EQ(p->DevMode()->dmDefaultSource, DMBIN_LOWER) << "the automatic bin is not written";
  EXPECT_EQ(p->DevMode()->dmDuplex, DMDUP_SIMPLEX);
  EXPECT_NEAR(p->PaperWidth, 297.0, 0.1);
  EXPECT_TRUE(p->Orientation);
}

TEST_F(frxPrinters, PropertiesDialogChoosesTheBinOnlyWhenConfirmed) {
  AddOffice("Office", true);
  auto* p = Fill()->CurrentPrinter();
  p->ShowProperties();
  // With no prompt installed, ShowProperties acts as a cancelled dialog and Bin keeps -1.
  EXPECT_EQ(p->Bin, -1) << "no dialog is installed: Cancel";
  // The prompt edits the device mode it is given and returns true to confirm the dialog.
  SetPrinterPropertiesPrompt([](HWND, const char*, DEVMODE& mode) {
    mode.dmDefaultSource = DMBIN_MANUAL;
    return true;
  });
  p->ShowProperties();
  EXPECT_EQ(p->Bin, DMBIN_MANUAL);
  // The chosen bin wins over the page's.
  p->SetPrintPaper(DMPAPER_A4, false, 0, 0, DMBIN_UPPER, 1);
  // After a confirmed bin choice, SetPrintPaper does not overwrite dmDefaultSource with the page's
  // bin.
  EXPECT_EQ(dynamic_cast<TfrxPrinter*>(p)->DevMode()->dmDefaultSource, DMBIN_MANUAL);
}

// Paper and orientation changed in the properties dialog are what the job's
// sheets print on, whatever each page asks for; a dialog confirmed without
// a change, and the next job, leave each sheet its page's paper.
TEST_F(frxPrinters, PaperAndOrientationChosenInPropertiesReachTheJobsSheets) {
  AddOffice("Office", true);
  auto* p = Fill()->CurrentPrinter();
  // Starts every case from A4 portrait as the shown paper.
  p->SetViewPaper(DMPAPER_A4, 0, 0, false);
  // A job of two A4 portrait pages; the PDF's sheet sizes in points.
  auto printJob = [&] {
    // Lets the check below require exactly one new job per run.
    const size_t before = fake->jobs.size();
    for (int sheet = 0; sheet < 2; ++sheet) {
      // Each sheet asks for A4 portrait, so any other size on a sheet must come from the dialog.
      p->SetPrintPaper(DMPAPER_A4, false, 210, 297, DMBIN_AUTO, 1);
      // StartJob is called once, after the first sheet's paper is set and before its StartSheet.
      if (sheet == 0) {
        EXPECT_TRUE(p->StartJob()) << GetLastPrintErrorText();
      }
      EXPECT_TRUE(p->StartSheet());
      EXPECT_TRUE(p->EndSheet());
    }
    EXPECT_TRUE(p->EndJob()) << GetLastPrintErrorText();
    if (fake->jobs.size() != before + 1) {
      ADD_FAILURE() << "no job";
      return std::vector<PdfPage>{};
    }
    // The sizes are read from the most recent job's PDF data.
    return ReadPdfPages(fake->jobs.back()->data);
  };
  // PDF sizes are in points, mm * 72 / 25.4: 210 mm is about 595.3, 148 mm about 419.5 and 297 mm
  // about 841.9.
  const PdfPage a5Landscape{210 * 72 / 25.4, 148 * 72 / 25.4}, a4Portrait{210 * 72 / 25.4, 297 * 72 / 25.4};
  struct Case {
    const char* Name;
    bool Dialog;  // the properties dialog is confirmed before the job
    short Paper;  // 0: left as shown
    short Orientation;
    PdfPage Sheet;
  } cases[] = {
      {"A5 landscape chosen", true, DMPAPER_A5, DMORIENT_LANDSCAPE, a5Landscape},
      {"the next job without a choice", false, 0, 0, a4Portrait},
      {"confirmed without a change", true, 0, 0, a4Portrait},
      {"only landscape chosen", true, 0, DMORIENT_LANDSCAPE, PdfPage{a4Portrait.height, a4Portrait.width}},
  };
  // Static because the prompt lambda has no captures, so this is the only way it can see the case
  // being run.
  static const Case* current = nullptr;
  SetPrinterPropertiesPrompt([](HWND, const char*, DEVMODE& mode) {
    // Zero fields leave the device mode as the dialog received it, which models a dialog confirmed
    // without a change.
    if (current->Paper) mode.dmPaperSize = current->Paper;
    if (current->Orientation) mode.dmOrientation = current->Orientation;
    return true;
  });
  // The cases run in order: the second one checks that the first job's A5 choice does not carry
  // into the next job.
  for (const Case& c : cases) {
    current = &c;
    if (c.Dialog) p->ShowProperties();
    const std::vector<PdfPage> sheets = printJob();
    ASSERT_EQ(sheets.size(), 2u) << c.Name;
    for (const PdfPage& sheet : sheets) {
      EXPECT_NEAR(sheet.width, c.Sheet.width, 1.5) << c.Name;
      EXPECT_NEAR(sheet.height, c.Sheet.height, 1.5) << c.Name;
    }
  }
}

TEST_F(frxPrinters, AJobPrintsItsSheetsAsOnePdf) {
  AddOffice("Office", true);
  auto* p = Fill()->CurrentPrinter();
  p->Title = "Channels";
  // A failed StartJob leaves its reason in GetLastPrintErrorText, which the assertion message
  // prints.
  ASSERT_TRUE(p->StartJob()) << GetLastPrintErrorText();
  EXPECT_TRUE(p->Printing);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(p->StartSheet());
    p->Canvas()->Rectangle(0, 0, 100, 100);
    ASSERT_TRUE(p->EndSheet());
  }
  ASSERT_TRUE(p->EndJob()) << GetLastPrintErrorText();
  EXPECT_FALSE(p->Printing);
  ASSERT_EQ(fake->jobs.size(), 1u);
  // The printer's Title becomes the job ticket's title.
  EXPECT_EQ(fake->jobs[0]->ticket.title, "Channels");
  EXPECT_TRUE(fake->jobs[0]->finished);
  EXPECT_EQ(ReadPdfPages(fake->jobs[0]->data).size(), 2u);

  // Print to file.
  p->FileName = spool / "out.prn";
  // A non-empty FileName sends the job to that file instead of the print system.
  ASSERT_TRUE(p->StartJob());
  ASSERT_TRUE(p->StartSheet());
  ASSERT_TRUE(p->EndSheet());
  ASSERT_TRUE(p->EndJob());
  // The file holds a one-page PDF, and the print system's job count stays at 1.
  EXPECT_EQ(ReadPdfPages(ReadWholeFile(p->FileName)).size(), 1u);
  EXPECT_EQ(fake->jobs.size(), 1u);
}

TEST_F(frxPrinters, FailedJobStepsAnswerFailureAndEndTheJob) {
  AddOffice("Office", true);
  auto* p = Fill()->CurrentPrinter();
  // The refusal only shows at EndJob; starting the job and its sheets still succeed.
  fake->refuseJob = "The printer is not accepting jobs.";
  ASSERT_TRUE(p->StartJob());
  ASSERT_TRUE(p->StartSheet());
  ASSERT_TRUE(p->EndSheet());
  EXPECT_FALSE(p->EndJob()) << "the print system refused the job";
  // The print system's refusal text is what the last error text reports.
  EXPECT_EQ(GetLastPrintErrorText(), "The printer is not accepting jobs.");
  EXPECT_FALSE(p->Printing);

  // A sheet out of order fails, ends the job and leaves the reason.
  fake->refuseJob.clear();
  ASSERT_TRUE(p->StartJob());
  // EndSheet without StartSheet fails and closes the job as well.
  EXPECT_FALSE(p->EndSheet());
  EXPECT_FALSE(GetLastPrintErrorText().empty());
  EXPECT_FALSE(p->Printing);
  // Nothing was submitted, so this EndJob finds no open job.
  EXPECT_FALSE(p->EndJob()) << "no job is open any more";
  EXPECT_TRUE(fake->jobs.empty());

  // Print to a file that cannot be written.
  p->FileName = spool / "no-such-folder/out.prn";
  // A file in a folder that does not exist makes StartJob fail at once.
  EXPECT_FALSE(p->StartJob());
  EXPECT_FALSE(p->Printing);
  // Cleared so the next job goes to the print system again.
  p->FileName.clear();

  // Aborting drops the document.
  ASSERT_TRUE(p->StartJob());
  ASSERT_TRUE(p->StartSheet());
  // AbortJob ends printing without handing any job to the print system.
  EXPECT_TRUE(p->AbortJob());
  EXPECT_FALSE(p->Printing);
  EXPECT_TRUE(fake->jobs.empty());
}

TEST_F(frxPrinters, APrinterThatCannotBeOpenedPrintsNothingAndSaysSo) {
  // This destination has no device entry, so the printer cannot be opened or initialised.
  fake->destinations.push_back({"Ghost", "", true});
  auto* p = Fill()->CurrentPrinter();
  EXPECT_FALSE(p->Initialized);
  EXPECT_FALSE(p->StartJob());
  EXPECT_FALSE(p->Printing);
  // The error text names a missing printer or class.
  EXPECT_EQ(GetLastPrintErrorText(), "The printer or class does not exist.");
  // Raw jobs and sheets fail the same way when the device cannot be opened.
  EXPECT_FALSE(p->StartRawJob());
  EXPECT_FALSE(p->StartSheet());
  EXPECT_TRUE(fake->jobs.empty());
  // Without a device context there is no resolution to read.
  try {
    // UpdateMetrics throws, rather than returning, when there is no device context.
    dynamic_cast<TfrxPrinter*>(p)->UpdateMetrics();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Printer selected is not valid");
  }
}

TEST_F(frxPrinters, RawJobsSendTheirBytes) {
  AddOffice("Office", true);
  auto* p = Fill()->CurrentPrinter();
  p->Title = "Labels";
  ASSERT_TRUE(p->StartRawJob()) << GetLastPrintErrorText();
  // The bytes are written as given.
  EXPECT_TRUE(p->WriteRaw("\x1b@text\r\n\f"));
  ASSERT_TRUE(p->EndRawJob()) << GetLastPrintErrorText();
  ASSERT_EQ(fake->jobs.size(), 1u);
  // The job data matches the written bytes exactly, and the ticket carries kRawFormat.
  EXPECT_EQ(fake->jobs[0]->data, "\x1b@text\r\n\f");
  EXPECT_EQ(fake->jobs[0]->ticket.format, kRawFormat);

  fake->refuseJob = "Stopped";
  // A refused raw job fails at StartRawJob itself, and the refusal text is kept.
  EXPECT_FALSE(p->StartRawJob());
  EXPECT_EQ(GetLastPrintErrorText(), "Stopped");
  EXPECT_FALSE(p->Printing);
  // WriteRaw after a failed start also fails.
  EXPECT_FALSE(p->WriteRaw("x"));
}

TEST_F(frxPrinters, PrinterCanvasGivesFontsThePrintersResolution) {
  AddOffice("Office", true);
  auto* p = Fill()->CurrentPrinter();
  TFont screenFont;
  screenFont.SetSize(10);
  p->Canvas()->SetFont(&screenFont);
  // Before a job the canvas font keeps the screen's pixels per inch.
  EXPECT_EQ(p->Canvas()->Font()->PixelsPerInch(), ScreenPixelsPerInch);
  ASSERT_TRUE(p->StartJob());
  ASSERT_TRUE(p->StartSheet());
  p->Canvas()->TextOut(0, 0, "x");
  // After StartSheet and drawing, the font takes the printer's 600 DPI.
  EXPECT_EQ(p->Canvas()->Font()->PixelsPerInch(), 600);
  EXPECT_EQ(p->Canvas()->Font()->GetSize(), 10);
  // 10 pt at 600 DPI is 10 * 600 / 72, about 83.3 pixels, kept as a negative height of -83.
  EXPECT_EQ(p->Canvas()->Font()->GetHeight(), -83);
  ASSERT_TRUE(p->EndJob());
}

TEST(frxVirtualPrinterTest, StandsInForAMissingPrinter) {
  // Constructed directly, outside the printer list; it is not initialised yet.
  TfrxVirtualPrinter p("Virtual", "");
  EXPECT_FALSE(p.Initialized);
  // Before Initialise only one paper entry is listed.
  EXPECT_EQ(p.Papers()->Count(), 1);
  p.Initialise();
  EXPECT_TRUE(p.Initialized);
  EXPECT_EQ(p.DPI, (TPoint{600, 600}));
  EXPECT_EQ(p.DefPaper, DMPAPER_A4);
  EXPECT_FALSE(p.DefOrientation);
  EXPECT_DOUBLE_EQ(p.DefPaperWidth, 210.0);
  EXPECT_DOUBLE_EQ(p.DefPaperHeight, 297.0);
  ASSERT_EQ(p.Papers()->Count(), 67);
  EXPECT_EQ(p.Papers()->Strings(p.PaperIndexOfCode(DMPAPER_A5)), "A5");
  // A second Initialise does not add the table's papers again.
  p.Initialise();
  EXPECT_EQ(p.Papers()->Count(), 67) << "initialised once";

  // Each case gives the arguments for SetViewPaper and the paper and size expected after the call.
  struct Case {
    Integer paper;
    Extended width, height;
    bool landscape;
    Integer paperAfter;
    Extended widthAfter, heightAfter;
  } cases[] = {
      {DMPAPER_A4, 0, 0, false, DMPAPER_A4, 210, 297},
      {DMPAPER_A4, 0, 0, true, DMPAPER_A4, 297, 210},
      {DMPAPER_USER, 100, 50, true, DMPAPER_USER, 100, 50},
      {48, 120, 80, false, DMPAPER_USER, 120, 80},  // not in the table
  };
  for (const Case& c : cases) {
    p.SetViewPaper(c.paper, c.width, c.height, c.landscape);
    EXPECT_EQ(p.Paper, c.paperAfter) << c.paper;
    EXPECT_DOUBLE_EQ(p.PaperWidth, c.widthAfter) << c.paper;
    EXPECT_DOUBLE_EQ(p.PaperHeight, c.heightAfter) << c.paper;
    EXPECT_EQ(p.Orientation, c.landscape);
    // Margins stay 5 mm whatever paper or orientation is set.
    for (Extended m : {p.LeftMargin, p.TopMargin, p.RightMargin, p.BottomMargin}) EXPECT_DOUBLE_EQ(m, 5.0);
  }
  // SetPrintPaper on this printer stores the requested bin in Bin.
  p.SetPrintPaper(DMPAPER_A5, false, 0, 0, DMBIN_MANUAL, 1);
  EXPECT_DOUBLE_EQ(p.PaperWidth, 148.0);
  EXPECT_EQ(p.Bin, DMBIN_MANUAL);
  // Every job step succeeds on this printer, even AbortJob after EndJob.
  EXPECT_TRUE(p.StartJob() && p.StartSheet() && p.EndSheet() && p.EndJob() && p.AbortJob());
  EXPECT_TRUE(p.StartRawJob() && p.WriteRaw("x") && p.EndRawJob());
  p.ShowProperties();
  // ShowProperties does not leave the printer in a printing state.
  EXPECT_FALSE(p.Printing);
}

TEST(frxPaperTableTest, LookupPaperSizeGivesMillimetres) {
  Extended w = 0, h = 0;
  // Sizes come back in millimetres, portrait.
  EXPECT_TRUE(LookupPaperSize(DMPAPER_A4, w, h));
  EXPECT_DOUBLE_EQ(w, 210.0);
  EXPECT_DOUBLE_EQ(h, 297.0);
  // Code 68 is in the table at 322 x 445 mm.
  EXPECT_TRUE(LookupPaperSize(68, w, h));
  EXPECT_DOUBLE_EQ(w, 322.0);
  EXPECT_DOUBLE_EQ(h, 445.0);
  // Each of these codes lacks a table entry, so the call returns false.
  for (Integer code : {0, 48, 49, 69, 256}) EXPECT_FALSE(LookupPaperSize(code, w, h)) << code;
}

// The same printers over a real CUPS scheduler of the test's own.
class frxCupsPrinters : public PrivateCupsTest {
 protected:
  void TearDown() override {
    // Printers are finalized before the scheduler fixture shuts down.
    FinalizePrinters();
    PrivateCupsTest::TearDown();
  }
};

TEST_F(frxCupsPrinters, AJobArrivesAndARefusingQueueAnswersFailureWithItsText) {
  // An empty result means the queue could not be added; Problem() tells why.
  std::string arrives = server->AddQueue("ReportQueue");
  ASSERT_FALSE(arrives.empty()) << server->Problem();
  // Makes ReportQueue the scheduler's default, so it becomes current after FillPrinters.
  ASSERT_TRUE(server->Admin("lpadmin", {"-d", "ReportQueue"})) << server->Problem();
  TfrxPrinters* list = frxPrinterList();
  list->FillPrinters();
  // Queue names are matched without case here as well.
  Integer index = list->IndexOf("reportqueue");
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->PrinterIndex(), index);
  TfrxCustomPrinter* p = list->CurrentPrinter();
  ASSERT_TRUE(p->Initialized) << GetLastPrintErrorText();
  EXPECT_EQ(p->DPI, (TPoint{600, 600}));
  EXPECT_GE(p->PaperIndexOfCode(DMPAPER_A5), 0);
  std::vector<Integer> papers = Codes(p, true), bins = Codes(p, false);
  // The custom paper and the automatic bin are each listed only once for this queue too.
  EXPECT_EQ(std::count(papers.begin(), papers.end(), DMPAPER_USER), 1);
  EXPECT_EQ(std::count(bins.begin(), bins.end(), DMBIN_AUTO), 1);

  p->SetViewPaper(DMPAPER_USER, 100, 150, false);
  // As with the in-memory device, a custom view size leaves the device mode on A4.
  EXPECT_EQ(dynamic_cast<TfrxPrinter*>(p)->DevMode()->dmPaperSize, DMPAPER_A4);
  EXPECT_DOUBLE_EQ(p->PaperWidth, 100.0);

  p->SetPrintPaper(DMPAPER_A5, false, 0, 0, DMBIN_AUTO, 1);
  ASSERT_TRUE(p->StartJob()) << GetLastPrintErrorText();
  ASSERT_TRUE(p->StartSheet());
  ASSERT_TRUE(p->EndSheet());
  ASSERT_TRUE(p->EndJob()) << GetLastPrintErrorText();
  // WaitForPdf waits until the scheduler has written the job's PDF.
  auto pages = ReadPdfPages(server->WaitForPdf(arrives));
  ASSERT_EQ(pages.size(), 1u);
  // A5 is 148 mm wide, about 419.5 points.
  EXPECT_NEAR(pages[0].width, 148.0 / 25.4 * 72, 1);

  // Makes the queue refuse jobs; as in the in-memory case, the failure shows only at EndJob.
  ASSERT_TRUE(server->Admin("cupsreject", {"ReportQueue"})) << server->Problem();
  ASSERT_TRUE(p->StartJob());
  ASSERT_TRUE(p->StartSheet());
  ASSERT_TRUE(p->EndSheet());
  EXPECT_FALSE(p->EndJob());
  // The scheduler's own refusal text is passed through.
  EXPECT_NE(GetLastPrintErrorText().find("not accepting jobs"), std::string::npos) << GetLastPrintErrorText();
  EXPECT_FALSE(p->Printing);
}

}  // namespace
