// The main window's Print and Print Preview: the print tables filled by the
// editor windows (made for the print when they are not open, and freed
// again), the data module's report prepared from them and printed through
// the print dialog, to the virtual printer and to a CUPS queue of the test's
// own; the PDF read back with pdftotext and pdffonts, its first page drawn
// with pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MeMode.h"
#include "app/Maindb.h"
#include "app/SetLanguage.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/PrintSystem.h"
#include "platform/win/Printers.h"
#include "platform/win/WinSpool.h"
#include "report/frxClass.h"
#include "report/frxPreview.h"
#include "report/frxPreviewForm.h"
#include "report/frxPrintDialog.h"
#include "report/frxPrinter.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxComboBox.h"
#include "tests/app/MainFrmFixture.h"
#include "tests/app/ModalDialogSteps.h"
#include "tests/app/ProgramLoop.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/PdfPages.h"
#include "tests/support/Pictures.h"
#include "tests/support/PrivateCupsFixture.h"

namespace {

using Texts = std::vector<std::string>;

// A table's rows, the named fields of each joined by "|".
Texts Rows(TDataSet* Table, std::initializer_list<const char*> Fields) {
  Texts rows;
  Table->First();
  while (!Table->Eof()) {
    std::string row;
    for (const char* f : Fields) {
      if (f != *Fields.begin()) row += "|";
      row += Table->FieldByName(f)->AsString();
    }
    rows.push_back(row);
    Table->Next();
  }
  return rows;
}
Texts DetailRows() { return Rows(fMaindb->myAdo, {"TypeID", "TypeName", "AField", "AValue", "BField", "BValue"}); }
Texts HeaderRows() {
  return Rows(fMaindb->myMain,
              {"Title", "AField", "AValue", "BField", "BValue", "CField", "CValue", "DFiled", "DValue"});
}

// Channels 1, 4 and 16 programmed; the channel table shows them once it is
// made again.
void ProgramThreeChannels() {
  StoreChannelField(1, cfRxFrequency, "462.12500");
  StoreChannelField(1, cfTxFrequency, "467.12500");
  StoreChannelField(1, cfRxTone, "88.5");
  StoreChannelField(4, cfRxFrequency, "450.00000");
  StoreChannelField(4, cfTxTone, "D023N");
  StoreChannelField(16, cfRxFrequency, "469.97500");
  fMainFrm->RefreshViews(1);
}

class PrintReportTest : public MainFrmTest {
 protected:
  void BeforeStart() override {
    MainFrmTest::BeforeStart();
    UsePrintSystem();
    FinalizePrinters();
  }
  void TearDown() override {
    MainFrmTest::TearDown();
    FinalizePrinters();
    win::SetPrintSystem(std::move(previousSystem_));
    win::SetVirtualPrinterFolder("");
  }
  // No printer: the virtual printer writes the jobs into Printed.
  virtual void UsePrintSystem() {
    previousSystem_ = win::SetPrintSystem(std::make_unique<FakePrintSystem>());
    win::SetVirtualPrinterFolder(Printed.Path());
  }

  // The print dialog, when it comes, set up by Choose and closed with OK.
  // Printed to the PDF printer, the save dialog that follows gets the next
  // free "Document.pdf", "Document (2).pdf" ... of Printed typed as a path,
  // or Cancel with CancelFile.
  void AnswerPrintDialog(std::function<void(TfrxPrintDialog&)> Choose = nullptr, bool CancelFile = false) {
    AnswerNextDialog([this, Choose, CancelFile](TForm& Form) {
      auto* dialog = dynamic_cast<TfrxPrintDialog*>(&Form);
      if (!dialog) {
        ADD_FAILURE() << "not the print dialog: " << Form.ClassName();
        return mrCancel;
      }
      if (Choose) Choose(*dialog);
      if (frxPrinterList()->CurrentPrinter()->PrinterName() == win::VirtualPrinterName()) {
        if (CancelFile)
          CancelNextFileDialog();
        else
          AnswerNextFileDialog(win::VirtualJobPath("Document", ".pdf"));
      }
      dialog->OkB->Click();
      return dialog->ModalResult();
    });
  }
  // Ctrl+P on the main window, the print dialog answered with OK.
  void PrintWithCtrlP(std::function<void(TfrxPrintDialog&)> Choose = nullptr) {
    AnswerPrintDialog(std::move(Choose));
    win::InjectKeyPress('P', false, true);
    Pump();
  }
  std::string VirtualJob() const { return Printed / "Document.pdf"; }

  TempFolder Printed{"printed"};
  std::unique_ptr<win::PrintSystem> previousSystem_;
};

// ---------------------------------------------------------------------------
// The print tables and the printed pages.

// What the radio-information window shows of a fresh image's serial number.
const std::string BlankSerial(16, ' ');

struct TPrintCase {
  const char* Name;
  bool Channels;
  bool Chinese;
  Texts Header;
  Texts Details;
  // Each page's lines as pdftotext lays them out, blanks folded.
  std::vector<Texts> Pages;
};

// A page's lines with runs of blanks folded to one and empty lines left out.
Texts Lines(const std::string& Page) {
  Texts lines;
  std::string line;
  bool blank = false;
  auto flush = [&] {
    if (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
    blank = false;
  };
  for (char ch : Page) {
    if (ch == '\n') {
      flush();
    } else if (ch == ' ' || ch == '\t' || ch == '\f') {
      blank = !line.empty();
    } else {
      if (blank) line += ' ';
      blank = false;
      line += ch;
    }
  }
  flush();
  return lines;
}

std::vector<Texts> PrintedPages(const std::string& Pdf) {
  std::vector<Texts> pages;
  for (const std::string& page : PdfPageTexts(Pdf, true)) pages.push_back(Lines(page));
  return pages;
}

class PrintCaseTest : public PrintReportTest, public ::testing::WithParamInterface<TPrintCase> {};

TEST_P(PrintCaseTest, TheTablesHoldTheWindowsRowsAndThePagesShowThem) {
  const TPrintCase& c = GetParam();
  Shown();
  if (c.Chinese) {
    ModalDialogSteps steps;
    steps.When<TfSetLanguage>(fSetLanguage, [](TfSetLanguage& D) {
      D.cbLanguage->SetItemIndex(1);
      D.btnOk->Click();
    });
    Entry("nLanguage")->Click();
    Pump();
    ASSERT_EQ(ALL->LangName, "Chinese");
  }
  if (c.Channels) ProgramThreeChannels();
  // The rows of an earlier print go before the next one fills the tables.
  PrintWithCtrlP();
  PrintWithCtrlP();
  EXPECT_EQ(HeaderRows(), c.Header);
  EXPECT_EQ(DetailRows(), c.Details);
  EXPECT_TRUE(Boxes.empty()) << Boxes.front().Text;

  // Each print is a job of its own; the second one's pages.
  const std::string pdf = Printed / "Document (2).pdf";
  const std::vector<PdfPage> sizes = ReadPdfPages(ReadWholeFile(pdf));
  ASSERT_EQ(sizes.size(), c.Pages.size());
  for (const PdfPage& page : sizes) {
    EXPECT_NEAR(page.width, 612, 0.01);  // Letter, in points
    EXPECT_NEAR(page.height, 792, 0.01);
  }
  EXPECT_EQ(PrintedPages(pdf), c.Pages);
  // The texts' fonts travel with the file: "宋体" (bold too) and "Arial".
  std::vector<std::string> fonts;
  for (const PdfFont& font : PdfFonts(pdf)) {
    EXPECT_TRUE(font.embedded) << font.name;
    fonts.push_back(font.name);
  }
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "WenQuanYiMicroHei"), fonts.end());
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "LiberationSans-Bold"), fonts.end());
}

Texts ChannelRows(const std::string& Group, const Texts& Titles, const std::string& Number, const Texts& Cells) {
  Texts rows{Group + Titles[0] + Number + "|||"};
  for (size_t i = 1; i + 1 < Titles.size(); i += 2)
    rows.push_back(Group + Titles[i] + "|" + Cells[i - 1] + "|" + Titles[i + 1] + "|" + Cells[i]);
  return rows;
}

// The lines a channel's six rows print as.
Texts ChannelLines(const Texts& Titles, const std::string& Number, const Texts& Cells) {
  Texts lines{Titles[0] + Number};
  for (size_t i = 1; i + 1 < Titles.size(); i += 2) {
    std::string line = Titles[i] + " " + Cells[i - 1] + " " + Titles[i + 1];
    if (!Cells[i].empty()) line += " " + Cells[i];
    lines.push_back(line);
  }
  return lines;
}

void Append(Texts& To, const Texts& More) { To.insert(To.end(), More.begin(), More.end()); }

// The three programmed channels as the channel table shows them, in a
// language's texts.
struct TChannelTexts {
  Texts Titles;
  std::string None, High, Narrow, No;
  std::vector<Texts> Cells() const {
    return {{"462.12500", "467.12500", "88.5", None, High, Narrow, No, No, No, No},
            {"450.00000", "", None, "D023N", High, Narrow, No, No, No, No},
            {"469.97500", "", None, None, High, Narrow, No, No, No, No}};
  }
};
const char* const ProgrammedNumbers[] = {"1", "4", "16"};

// Rows and pages of a print in one language.
TPrintCase Case(const char* Name, bool Channels, const TChannelTexts& Language, const Texts& Header,
                const Texts& Settings, const std::string& ChannelGroup) {
  TPrintCase c{Name, Channels, Language.None != "None", {}, {}, {}};
  c.Header = {"N41/N42|" + Header[0] + "|N41(UHF)|" + Header[1] + "|450 - 470MHz|" + Header[2] + "|" + BlankSerial +
              "||"};
  c.Details = {"9|" + Settings[0] + "|" + Settings[1] + "|" + Settings[2] + "||",
               "9|" + Settings[3] + "|" + Settings[4] + "|" + Settings[5] + "||",
               "9|" + Settings[3] + "|" + Settings[6] + "|" + Settings[7] + "||", "8|" + ChannelGroup + "||||"};
  // The header table's fields head every page, the page number ends it.
  const Texts head{"N41/N42", "2024/03/05 9:07:02 AM", Header[0] + " N41(UHF)", Header[1] + " 450 - 470MHz",
                   Header[2]};
  Texts first = head;
  Append(first, {Settings[0], Settings[1] + " " + Settings[2], Settings[4] + " " + Settings[5],
                 Settings[6] + " " + Settings[7], "1"});
  Texts second = head;
  second.push_back(ChannelGroup);
  if (Channels) {
    const std::vector<Texts> cells = Language.Cells();
    for (size_t n = 0; n < cells.size(); ++n) {
      Append(c.Details, ChannelRows("8|" + ChannelGroup + "|", Language.Titles, ProgrammedNumbers[n], cells[n]));
      Append(second, ChannelLines(Language.Titles, ProgrammedNumbers[n], cells[n]));
    }
  }
  second.push_back("2");
  c.Pages = {first, second};
  return c;
}

std::vector<TPrintCase> PrintCases() {
  const TChannelTexts english{{"No.", "RX Frequency", "TX Frequency", "QT/DQT Dec", "QT/DQT Enc", "TX Power", "W/N",
                               "Scan Add", "Compander", "Scrambler", "Busy Lock"},
                              "None", "High", "Narrow", "No"};
  const TChannelTexts chinese{{"序号", "接收频率", "发射频率", "接收亚音", "发射亚音", "发射功率", "宽/窄带",
                               "扫描添加", "压扩", "加密", "繁忙锁定"},
                              "无", "高", "窄带", "否"};
  const Texts header{"Model Type", "Frequency[MHz]", "Serial Number"};
  const Texts settings{"Key Function", "Short Press", "Scan", "Vox Function", "VOX Gain Level", "OFF",
                       "VOX Delay Time[s]", "1.0"};
  return {
      Case("FreshImage", false, english, header, settings, "Channel Information"),
      Case("ThreeChannels", true, english, header, settings, "Channel Information"),
      Case("Chinese", true, chinese, {"机型", "频率[MHz]", "序列号"},
           {"按键功能", "短按", "扫描", "声控功能", "声控灵敏度", "关", "声控延迟时间[秒]", "1.0"}, "信道信息"),
  };
}

INSTANTIATE_TEST_SUITE_P(Print, PrintCaseTest, ::testing::ValuesIn(PrintCases()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PrintReportTest, WindowsMadeForThePrintGoAndOpenOnesStayInPlace) {
  TfMainFrm& frame = Shown();
  ProgramThreeChannels();
  frame.ShowKeyWindow();
  Pump();
  TForm* key = fKeyFun;
  ASSERT_NE(key, nullptr);
  key->SetBounds(37, 23, key->Width(), key->Height());
  TForm* table = fChInfo;
  ASSERT_NE(table, nullptr);

  // The tool button runs Print too.
  AnswerPrintDialog();
  Button("tbPrint")->Click();
  Pump();
  EXPECT_EQ(fInfoMsg, nullptr);
  EXPECT_EQ(fVoxFun, nullptr);
  EXPECT_EQ(fOptFun, nullptr);
  EXPECT_EQ(fKeyFun, key);
  EXPECT_EQ(fChInfo, table);
  EXPECT_TRUE(key->Visible());
  EXPECT_EQ(key->Left(), 37);
  EXPECT_EQ(key->Top(), 23);
  EXPECT_EQ(frame.MDIChildCount(), 2);
  EXPECT_EQ(DetailRows().size(), 4u + 18u);

  // With the channel table closed too, one is made for the print and freed.
  table->Close();
  Pump();
  ASSERT_EQ(fChInfo, nullptr);
  AnswerPrintDialog();
  Entry("nPrint")->Click();
  Pump();
  EXPECT_EQ(fChInfo, nullptr);
  EXPECT_EQ(fKeyFun, key);
  EXPECT_EQ(frame.MDIChildCount(), 1);
  EXPECT_EQ(DetailRows().size(), 4u + 18u);

  // A print dialog cancelled prints nothing and says nothing.
  AnswerNextDialog([](TForm& Form) {
    EXPECT_NE(dynamic_cast<TfrxPrintDialog*>(&Form), nullptr) << Form.ClassName();
    return mrCancel;
  });
  Entry("nPrint")->Click();
  Pump();
  EXPECT_TRUE(std::filesystem::exists(Printed / "Document (2).pdf"));
  EXPECT_FALSE(std::filesystem::exists(Printed / "Document (3).pdf"));
  EXPECT_TRUE(Boxes.empty()) << Boxes.front().Text;

  // So does Cancel in the PDF printer's save dialog.
  AnswerPrintDialog(nullptr, true);
  Entry("nPrint")->Click();
  Pump();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Printed.Path()), {}), 2);
  EXPECT_TRUE(Boxes.empty()) << Boxes.front().Text;
}

// Print Preview: the report engine's preview window on the first page, its
// tool bar as the report's preview options choose it; its Print button
// prints the pages it shows.
TEST_F(PrintReportTest, CtrlVPreviewsThePagesAndThePreviewPrintsThem) {
  Shown();
  ProgramThreeChannels();
  std::vector<std::string> shown;
  AnswerNextDialog([&](TForm& Form) {
    auto* window = dynamic_cast<TfrxPreviewForm*>(&Form);
    if (!window) {
      ADD_FAILURE() << "not the preview window: " << Form.ClassName();
      return mrCancel;
    }
    // The window is up before the pages: they are prepared into it.
    Clock().Advance(50);
    Pump();
    TfrxPreview* preview = window->Preview();
    EXPECT_EQ(preview->PageCount(), 2);
    EXPECT_EQ(preview->PageNo(), 1);
    EXPECT_EQ(preview->Zoom(), 1);
    EXPECT_EQ(window->WindowState(), wsMaximized);
    for (TToolButton* b : {window->PrintB, window->OpenB, window->SaveB, window->ExportB, window->FindB,
                           window->Zoom100B, window->PageSettingsB, window->OutlineB, window->NewPageB,
                           window->FirstB, window->NextB})
      if (b->Visible()) shown.push_back(b->Name());
    AnswerPrintDialog();
    window->PrintB->Click();
    Pump();
    return mrCancel;
  });
  win::InjectKeyPress('V', false, true);
  Pump();
  EXPECT_EQ(shown, (Texts{"PrintB", "Zoom100B", "FirstB", "NextB"}));
  EXPECT_EQ(fMaindb->frxReport->Preview(), nullptr) << "the window is gone with its preview";
  EXPECT_EQ(DetailRows().size(), 4u + 18u);
  EXPECT_EQ(PrintedPages(VirtualJob()), PrintCases()[1].Pages);
  EXPECT_TRUE(Boxes.empty()) << Boxes.front().Text;
}

// ---------------------------------------------------------------------------
// The first page as paper shows it, and the print through a CUPS queue.

// Pixels of a picture darker than mid-grey in a rectangle of it.
Integer DarkPixels(TBitmap& Picture, TRect Area) {
  Integer dark = 0;
  for (Integer y = Area.Top; y < Area.Bottom; ++y)
    for (Integer x = Area.Left; x < Area.Right; ++x) {
      const TColor c = Picture.Canvas()->Pixels(x, y);
      dark += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 128;
    }
  return dark;
}

// The longest run of dark pixels along a row.
Integer DarkRun(TBitmap& Picture, Integer Y) {
  Integer best = 0, run = 0;
  for (Integer x = 0; x < Picture.Width(); ++x) {
    run = DarkPixels(Picture, TRect{x, Y, x + 1, Y + 1}) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

TEST_F(PrintReportTest, TheFirstPageDrawsTheHeaderLinesRowsAndPageNumberInPlace) {
  Shown();
  ProgramThreeChannels();
  PrintWithCtrlP();
  // The first page at 96 dots per inch, kept for a person to look at.
  const std::string picture = PicturePath("app-print-page1");
  ASSERT_EQ(std::system(("pdftoppm -png -r 96 -f 1 -l 1 -singlefile '" + VirtualJob() + "' '" + picture + "'").c_str()),
            0);
  TPicture png;
  png.LoadFromFile(picture + ".png");
  TBitmap page;
  page.SetSize(png.Width(), png.Height());
  page.Canvas()->Draw(0, 0, png.Graphic());
  ASSERT_EQ(page.Width(), 816);  // 8.5 x 11 inches
  ASSERT_EQ(page.Height(), 1056);

  // Millimetres from the paper's corner in pixels; the page's margins are
  // 10 mm left and 2 mm top.
  auto px = [](double Mm) { return static_cast<Integer>(Mm * 96 / 25.4 + 0.5); };
  // The two lines of the page header, 195 and 196 mm long, 16 and 36 mm
  // below its top; nothing else that long between them.
  for (double top : {16.0, 36.0}) {
    Integer longest = 0;
    for (Integer y = px(2 + top) - 2; y <= px(2 + top) + 2; ++y) longest = std::max(longest, DarkRun(page, y));
    EXPECT_GE(longest, px(194)) << "no line " << top << " mm below the header's top";
  }
  for (Integer y = px(2 + 16) + 3; y < px(2 + 36) - 2; ++y) EXPECT_LT(DarkRun(page, y), px(100)) << y;
  // The title centred in its 11 mm box, the key and VOX rows below the
  // group title, and the page number at the foot.
  EXPECT_GT(DarkPixels(page, TRect{px(10 + 80), px(2), px(10 + 115), px(2 + 11)}), 50);
  EXPECT_EQ(DarkPixels(page, TRect{px(10), px(2), px(10 + 70), px(2 + 11)}), 0);
  EXPECT_GT(DarkPixels(page, TRect{px(10 + 5), px(2 + 37 + 7), px(10 + 49), px(2 + 37 + 7 + 21)}), 100);
  const double footer = 279.4 - 10 - 6;
  EXPECT_GT(DarkPixels(page, TRect{px(10 + 80), px(footer + 1), px(10 + 100), px(footer + 6)}), 10);
  // Below the three rows the page is empty down to the footer.
  EXPECT_EQ(DarkPixels(page, TRect{0, px(2 + 37 + 7 + 21) + 2, page.Width(), px(footer)}), 0);
}

// The program asked to end while Print prepares its pages (the preparation
// runs the loop): once the exit is confirmed the print shows no dialog and
// prints nothing, and the program ends its usual way. The program runs its
// own loop; Ctrl+P starts the print, and the request to end is made as the
// preparation starts.
class PrintWhileEndingTest : public PrintReportTest,
                             public ProgramLoop,
                             public ::testing::WithParamInterface<void (*)()> {
 protected:
  using ProgramLoop::Shown;
  void SetUp() override {
    PrintReportTest::SetUp();
    win::InstallDisplay(std::make_unique<TSeenHeadless>());
  }
  void TearDown() override {
    PrintReportTest::TearDown();
    win::InstallDisplay(nullptr);
  }
 public:
  void Preparing(TfrxReport*, TfrxProgressType, Integer) {
    if (!asked_) GetParam()();
    asked_ = true;
  }
  bool asked_ = false;
};

TEST_P(PrintWhileEndingTest, AnExitConfirmedWhileThePagesArePreparedPrintsNothing) {
  AppWindowFixture::Shown();
  ProgramThreeChannels();
  TfrxReport* report = fMaindb->frxReport;
  report->OnProgressStart = TfrxProgressEvent(this, &PrintWhileEndingTest::Preparing);
  ScopeExit unhooked([report] { report->OnProgressStart = TfrxProgressEvent(); });
  Answer("Do you wish to exit program?", win::VK_RETURN);
  Press({{'P', false, true}});
  EXPECT_TRUE(RunProgram());
  EXPECT_TRUE(asked_);
  EXPECT_EQ(Shown, std::vector<std::string>{"Confirmation: Do you wish to exit program?"});
  EXPECT_EQ(Dialogs, std::vector<std::string>{}) << "a dialog came after the exit was confirmed";
  EXPECT_TRUE(std::filesystem::is_empty(Printed.Path()));
  EXPECT_EQ(Application->EndingSignal(), 0);
}

INSTANTIATE_TEST_SUITE_P(Print, PrintWhileEndingTest,
                         ::testing::Values(
                             // The window manager's close (Alt+F4 under one).
                             [] { win::PostMessage(fMainFrm->Handle(), win::WM_CLOSE, 0, 0); },
                             // A signal, which asks first.
                             [] { ::raise(SIGTERM); }),
                         [](const auto& Info) { return Info.index == 0 ? "CloseRequest" : "Signal"; });

// The same print through a CUPS queue of the test's own: the PDF that
// arrives there is the report's.
class PrintToCupsTest : public PrivateCupsTestOn<PrintReportTest> {
 protected:
  // The scheduler's print system is in place before the program starts.
  void UsePrintSystem() override {}
};

TEST_F(PrintToCupsTest, ThePrintArrivesInTheChosenQueue) {
  const std::string arrives = server->AddQueue("VxnSummary");
  ASSERT_FALSE(arrives.empty()) << server->Problem();
  ASSERT_TRUE(server->AddQueue("Other").size() > 0) << server->Problem();
  Shown();
  ProgramThreeChannels();
  // The person picks the queue in the print dialog.
  PrintWithCtrlP([](TfrxPrintDialog& D) {
    D.PrintersCB->SetItemIndex(D.PrintersCB->Items()->IndexOf("VxnSummary"));
    D.PrintersCBClick(D.PrintersCB);
  });
  EXPECT_TRUE(Boxes.empty()) << Boxes.front().Text;
  const std::string pdf = server->WaitForPdf(arrives);
  ASSERT_FALSE(pdf.empty()) << server->LogTail();
  const std::string copy = Printed.Write("arrived.pdf", pdf);
  const std::vector<PdfPage> sizes = ReadPdfPages(pdf);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_NEAR(sizes[0].width, 612, 0.01);
  EXPECT_NEAR(sizes[0].height, 792, 0.01);
  EXPECT_EQ(PrintedPages(copy), PrintCases()[1].Pages);
}

}  // namespace
