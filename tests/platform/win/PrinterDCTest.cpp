#include "platform/win/PrinterDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/FakePrintSystem.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFonts.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/GdiText.h"
#include "platform/win/Windows.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempFolder.h"

using namespace win;

namespace {

class PrinterDCs : public testing::Test {
 protected:
  void SetUp() override {
    auto system = std::make_unique<FakePrintSystem>();
    fake = system.get();
    fake->destinations = {{"Office", "usb://Maker/Model", true}};
    fake->devices["Office"] = FakePrintSystem::Office();
    SetPrintSystem(std::move(system));
    SetVirtualPrinterFolder(folder.string());
  }
  void TearDown() override {
    SetPrintSystem(nullptr);
    SetVirtualPrinterFolder("");
  }

  FakePrintSystem* fake = nullptr;
  TempFolder printed{"printdc"};
  std::filesystem::path folder = printed.Path();
};

DEVMODE PaperMode(short code, short orientation = DMORIENT_PORTRAIT) {
  DEVMODE m{};
  m.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  m.dmPaperSize = code;
  m.dmOrientation = orientation;
  return m;
}

struct Caps {
  int dpiX, dpiY, physicalWidth, physicalHeight, offsetX, offsetY, horzRes, vertRes, horzSize, vertSize;
  friend bool operator==(const Caps&, const Caps&) = default;
};

std::ostream& operator<<(std::ostream& os, const Caps& c) {
  return os << c.dpiX << "/" << c.dpiY << " paper " << c.physicalWidth << "x" << c.physicalHeight << " offset "
            << c.offsetX << "," << c.offsetY << " printable " << c.horzRes << "x" << c.vertRes << " ("
            << c.horzSize << "x" << c.vertSize << " mm)";
}

Caps CapsOf(HDC dc) {
  return {GetDeviceCaps(dc, LOGPIXELSX),      GetDeviceCaps(dc, LOGPIXELSY),      GetDeviceCaps(dc, PHYSICALWIDTH),
          GetDeviceCaps(dc, PHYSICALHEIGHT),  GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY),
          GetDeviceCaps(dc, HORZRES),         GetDeviceCaps(dc, VERTRES),         GetDeviceCaps(dc, HORZSIZE),
          GetDeviceCaps(dc, VERTSIZE)};
}

// Draws a frame round the printable area, so a page has something on it.
void DrawPage(HDC dc) {
  Rectangle(dc, 0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  TextOut(dc, 100, 100, "page", 4);
}

void ExpectPage(const PdfPage& page, double width, double height, int index) {
  EXPECT_NEAR(page.width, width, 0.5) << "page " << index;
  EXPECT_NEAR(page.height, height, 0.5) << "page " << index;
}

}  // namespace

TEST_F(PrinterDCs, VirtualPrinterIs600DpiWithFiveMillimetreMargins) {
  HDC dc = CreateIC(nullptr, VirtualPrinterName(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  // A4 at 600 dpi: 4961 x 7016 units; 5 mm = 118 units.
  EXPECT_EQ(CapsOf(dc), (Caps{600, 600, 4961, 7016, 118, 118, 4724, 6780, 200, 287}));
  DEVMODE landscape = PaperMode(DMPAPER_A4, DMORIENT_LANDSCAPE);
  ASSERT_EQ(ResetDC(dc, &landscape), dc);
  EXPECT_EQ(CapsOf(dc), (Caps{600, 600, 7016, 4961, 118, 118, 6780, 4724, 287, 200}));
  DEVMODE letter = PaperMode(DMPAPER_LETTER);
  ASSERT_EQ(ResetDC(dc, &letter), dc);
  EXPECT_EQ(CapsOf(dc), (Caps{600, 600, 5100, 6600, 118, 118, 4864, 6364, 206, 269}));
  DEVMODE custom{};
  custom.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  custom.dmPaperSize = DMPAPER_USER;
  custom.dmPaperWidth = 1000;
  custom.dmPaperLength = 1500;
  ASSERT_EQ(ResetDC(dc, &custom), dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2362) << "a custom size keeps its width and length";
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3543);
  EXPECT_EQ(StartDoc(dc, nullptr), SP_ERROR) << "an information context does not print";
  DeleteDC(dc);
}

TEST_F(PrinterDCs, PrinterMarginsComeFromTheImageableAreaOfItsMedia) {
  HDC dc = CreateDC(nullptr, "Office", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  // A4 with the margins of the printer's A4: 5, 10, 4.94 and 10 mm.
  EXPECT_EQ(CapsOf(dc), (Caps{600, 600, 4961, 7016, 118, 236, 4726, 6543, 200, 277}));
  DEVMODE landscape = PaperMode(DMPAPER_A4, DMORIENT_LANDSCAPE);
  ResetDC(dc, &landscape);
  // Turned a quarter counter-clockwise: the top margin is now on the left.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 236);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 117);
  DEVMODE card{};
  card.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  card.dmPaperSize = DMPAPER_USER;
  card.dmPaperWidth = 1000;
  card.dmPaperLength = 1500;
  ResetDC(dc, &card);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0) << "the printer's own card prints edge to edge";
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2362);
  DeleteDC(dc);
  EXPECT_EQ(CreateDC(nullptr, "Gone", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(PrinterDCs, ADocumentIsOneJobWithItsPagesAndMappedOptions) {
  DEVMODE mode = PaperMode(DMPAPER_A4);
  mode.dmFields |= DM_COPIES | DM_COLLATE | DM_DUPLEX | DM_DEFAULTSOURCE;
  mode.dmCopies = 2;
  mode.dmCollate = DMCOLLATE_TRUE;
  mode.dmDuplex = DMDUP_VERTICAL;
  mode.dmDefaultSource = DMBIN_MANUAL;
  HDC dc = CreateDC(nullptr, "Office", nullptr, &mode);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  DOCINFO info;
  info.lpszDocName = "Channels";
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  DrawPage(dc);
  EXPECT_EQ(ResetDC(dc, &mode), nullptr) << "not inside a page";
  ASSERT_GT(EndPage(dc), 0);
  DEVMODE landscape = PaperMode(DMPAPER_A4, DMORIENT_LANDSCAPE);
  ASSERT_EQ(ResetDC(dc, &landscape), dc);
  ASSERT_GT(StartPage(dc), 0);
  DrawPage(dc);
  ASSERT_GT(EndPage(dc), 0);
  DEVMODE letter = PaperMode(DMPAPER_LETTER);
  ASSERT_EQ(ResetDC(dc, &letter), dc);
  ASSERT_GT(StartPage(dc), 0);
  DrawPage(dc);
  EXPECT_TRUE(fake->jobs.empty()) << "nothing is sent before the document ends";
  int job = EndDoc(dc);  // ends the open page too
  EXPECT_EQ(job, 101) << "the print system's job number";
  ASSERT_EQ(fake->jobs.size(), 1u);
  const FakeJob& sent = *fake->jobs[0];
  EXPECT_TRUE(sent.finished);
  EXPECT_EQ(sent.printer, "Office");
  EXPECT_EQ(sent.ticket.title, "Channels");
  EXPECT_EQ(sent.ticket.format, kPdfFormat);
  EXPECT_EQ(sent.ticket.media, "iso_a4_210x297mm") << "the first page's paper";
  EXPECT_EQ(sent.ticket.orientation, 0) << "the pages carry their own orientations";
  EXPECT_EQ(sent.ticket.copies, 2);
  EXPECT_EQ(sent.ticket.collate, 1);
  EXPECT_EQ(sent.ticket.sides, "two-sided-long-edge");
  EXPECT_EQ(sent.ticket.source, "manual");
  std::vector<PdfPage> pages = ReadPdfPages(sent.data);
  ASSERT_EQ(pages.size(), 3u);
  ExpectPage(pages[0], 595.0, 842.0, 0);
  ExpectPage(pages[1], 842.0, 595.0, 1);
  ExpectPage(pages[2], 612.0, 792.0, 2);
  DeleteDC(dc);
}

TEST_F(PrinterDCs, AJobAsksForAnOrientationOnlyWhenAllItsPagesShareIt) {
  struct Case {
    short first, second;
    int expected;
  } cases[] = {{DMORIENT_LANDSCAPE, DMORIENT_LANDSCAPE, 4}, {DMORIENT_PORTRAIT, DMORIENT_PORTRAIT, 3}};
  for (const Case& c : cases) {
    DEVMODE first = PaperMode(DMPAPER_A4, c.first), second = PaperMode(DMPAPER_LETTER, c.second);
    HDC dc = CreateDC(nullptr, "Office", nullptr, &first);
    DOCINFO info;
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    EndPage(dc);
    ResetDC(dc, &second);
    StartPage(dc);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(fake->jobs.back()->ticket.orientation, c.expected);
    EXPECT_EQ(fake->jobs.back()->ticket.copies, 0) << "one copy is the printer's default";
    EXPECT_EQ(fake->jobs.back()->ticket.collate, -1);
  }
  // A size the printer does not list goes by a name that describes it.
  DEVMODE a5 = PaperMode(DMPAPER_A5);
  HDC dc = CreateDC(nullptr, "Office", nullptr, &a5);
  DOCINFO info;
  StartDoc(dc, &info);
  StartPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(fake->jobs.back()->ticket.media, "custom_148x210mm_148x210mm");
  // No pages, no job.
  size_t jobs = fake->jobs.size();
  ASSERT_GT(StartDoc(dc, &info), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_EQ(fake->jobs.size(), jobs);
  DeleteDC(dc);
}

TEST_F(PrinterDCs, ARefusedJobFailsWithThePrintSystemsText) {
  HDC dc = CreateDC(nullptr, "Office", nullptr, nullptr);
  DOCINFO info;
  for (bool atFinish : {false, true}) {
    fake->refuseJob = atFinish ? "" : "Destination \"Office\" is not accepting jobs.";
    fake->refuseFinish = atFinish ? "client-error-document-format-not-supported" : "";
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    DrawPage(dc);
    EndPage(dc);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_PRINT_SYSTEM);
    EXPECT_EQ(GetLastPrintErrorText(), atFinish ? fake->refuseFinish : fake->refuseJob);
  }
  EXPECT_TRUE(fake->jobs.back()->cancelled) << "a job refused at its end is withdrawn";
  // The DC prints again once the printer takes jobs.
  fake->refuseFinish.clear();
  ASSERT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
}

TEST_F(PrinterDCs, AbortingOrDeletingDropsTheDocument) {
  std::string path = (folder / "report.pdf").string();
  HDC dc = CreateDC(nullptr, "Office", nullptr, nullptr);
  DOCINFO toFile;
  toFile.lpszOutput = path.c_str();
  DOCINFO spooled;
  for (DOCINFO* info : {&toFile, &spooled}) {
    ASSERT_GT(StartDoc(dc, info), 0);
    StartPage(dc);
    DrawPage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(AbortDoc(dc), SP_ERROR) << "nothing left to abort";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // A file the user had stays as it was when its replacement is abandoned.
  std::ofstream(path) << "the user's earlier report";
  ASSERT_GT(StartDoc(dc, &toFile), 0);
  StartPage(dc);
  DrawPage(dc);
  EndPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_EQ(ReadWholeFile(path), "the user's earlier report");
  ASSERT_GT(StartDoc(dc, &toFile), 0);
  StartPage(dc);
  DeleteDC(dc);
  EXPECT_EQ(ReadWholeFile(path), "the user's earlier report") << "deleting the DC abandons its document";
  EXPECT_TRUE(fake->jobs.empty());
  // Nothing but the file itself is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(PrinterDCs, PrintToFileWritesThePdfThere) {
  std::string path = (folder / "report.pdf").string();
  HDC dc = CreateDC(nullptr, "Office", nullptr, nullptr);
  DOCINFO info;
  info.lpszDocName = "Channels";
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDoc(dc, &info), 0);
  for (int i = 0; i < 2; ++i) {
    StartPage(dc);
    DrawPage(dc);
    EndPage(dc);
  }
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(fake->jobs.empty()) << "the file takes the place of the printer";
  std::string pdf = ReadWholeFile(path);
  EXPECT_EQ(ReadPdfPages(pdf).size(), 2u);
  EXPECT_NE(pdf.find("Channels"), std::string::npos) << "the title is in the document's information";

  info.lpszOutput = "/nonexistent-folder/report.pdf";
  EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  EXPECT_NE(GetLastPrintErrorText().find("/nonexistent-folder/report.pdf"), std::string::npos)
      << GetLastPrintErrorText();
  DeleteDC(dc);
}

TEST_F(PrinterDCs, VirtualPrinterWritesEachJobToAFileOfItsOwn) {
  fake->destinations.clear();
  HDC dc = CreateDC(nullptr, VirtualPrinterName(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFO info;
  info.lpszDocName = "Channels";
  for (int job = 0; job < 2; ++job) {
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    DrawPage(dc);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
  }
  DeleteDC(dc);
  auto first = ReadPdfPages(ReadWholeFile((folder / "Channels.pdf").string()));
  ASSERT_EQ(first.size(), 1u);
  ExpectPage(first[0], 595.3, 841.9, 0);
  EXPECT_EQ(ReadPdfPages(ReadWholeFile((folder / "Channels (2).pdf").string())).size(), 1u);
}

// With a file prompt installed, the prompt is offered the document's name in
// the printer's folder and its answer is the file; a cancelled prompt starts
// no document and leaves no file.
TEST_F(PrinterDCs, VirtualPrinterWritesWhereThePromptSaysAndNothingWhenCancelled) {
  fake->destinations.clear();
  static std::string offered;
  static std::string answer;
  PrintFilePrompt previous = SetPrintFilePrompt([](const std::string& title, std::string& path) {
    offered = title + "|" + path;
    if (answer.empty()) return false;
    path = answer;
    return true;
  });
  struct Restore {
    PrintFilePrompt prompt;
    ~Restore() { SetPrintFilePrompt(prompt); }
  } restore{previous};
  HDC dc = CreateDC(nullptr, VirtualPrinterName(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFO info;
  info.lpszDocName = "Channels";
  answer = (folder / "chosen.pdf").string();
  ASSERT_GT(StartDoc(dc, &info), 0);
  EXPECT_EQ(offered, "Channels|" + (folder / "Channels.pdf").string());
  StartPage(dc);
  DrawPage(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(ReadPdfPages(ReadWholeFile(answer)).size(), 1u);

  answer.clear();
  EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document was started";
  DeleteDC(dc);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "only the chosen file";
}

// Printed text --------------------------------------------------------------------------------

namespace {

// One text printed in a row of its own on the virtual printer's page (600
// dpi, so one device unit is one pixel of a 600-dpi rendering), 10-point
// Arial at (x, y); clipped to clip when it is not empty. Printing measures
// its width on the page (extent).
struct PrintedRow {
  const char* text;
  int weight;
  int x, y;
  RECT clip;
  int extent = 0;
};

constexpr int kRowHeight = 120;

// The PDF of the rows, one page.
std::string PrintRows(const std::string& path, std::vector<PrintedRow>& rows) {
  HDC dc = CreateDC(nullptr, VirtualPrinterName(), nullptr, nullptr);
  EXPECT_NE(dc, nullptr);
  DOCINFO info;
  info.lpszOutput = path.c_str();
  EXPECT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  SetBkMode(dc, TRANSPARENT);
  for (PrintedRow& row : rows) {
    HFONT font = CreateFont(-83, 0, 0, 0, row.weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    const int length = static_cast<int>(std::strlen(row.text));
    SIZE size{};
    GetTextExtentPoint32(dc, row.text, length, &size);
    row.extent = size.cx;
    UINT options = row.clip.right > row.clip.left ? ETO_CLIPPED : 0;
    ExtTextOut(dc, row.x, row.y, options, &row.clip, row.text, static_cast<UINT>(length), nullptr);
    // Something else between the texts places each of them on its own:
    // texts in a row are written as steps from one to the next, and a
    // step's rounding could move a text by a pixel.
    PatBlt(dc, 0, 0, 1, 1, WHITENESS);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  return path;
}

// The ink of a row on the page: its box in device units and how many of its
// pixels are dark.
struct Ink {
  int left = 0, top = 0, right = 0, bottom = 0;
  int dark = 0;
  friend bool operator==(const Ink&, const Ink&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Ink& i) {
    return os << "(" << i.left << ", " << i.top << ")-(" << i.right << ", " << i.bottom << "), " << i.dark
              << " dark pixels";
  }
};

std::vector<Ink> InkOfRows(const std::string& pdf, const std::vector<PrintedRow>& rows) {
  // The printable area's corner on the paper (5 mm).
  const int corner = 118;
  const int width = 1500;
  const int height = static_cast<int>(rows.size()) * kRowHeight + kRowHeight;
  PdfGrayPicture page = RenderPdfPageGray(pdf, 1, 600, corner, corner, width, height);
  EXPECT_EQ(page.width, width) << "pdftoppm drew no page";
  std::vector<Ink> inks;
  for (const PrintedRow& row : rows) {
    Ink ink{width, row.y + kRowHeight, 0, row.y};
    for (int y = row.y; y < row.y + kRowHeight && y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        if (page.At(x, y) >= 128) continue;
        ++ink.dark;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    inks.push_back(ink);
  }
  return inks;
}

}  // namespace

// A memo's box starts at its text and may end where the text's ink ends: on
// paper the text keeps all of its ink inside such a box, wherever within a
// point of the page the box's edges fall.
TEST_F(PrinterDCs, TextClippedToTheBoxOfItsInkKeepsAllOfIt) {
  struct Case {
    const char* text;
    int weight;
  };
  const Case cases[] = {{"88.5", FW_NORMAL}, {"High", FW_NORMAL}, {"Key Function", FW_BOLD}, {"W", FW_NORMAL}};
  // A point is 8 1/3 device units: nine positions 1 unit apart try every
  // place within one.
  std::vector<PrintedRow> rows;
  for (const Case& c : cases)
    for (int shift = 0; shift < 9; ++shift)
      rows.push_back({c.text, c.weight, 131 + shift, 50 + static_cast<int>(rows.size()) * kRowHeight, RECT{}});
  std::vector<Ink> free = InkOfRows(PrintRows((folder / "free.pdf").string(), rows), rows);

  // Each text is drawn inside the width measured for it; then the same rows
  // again, each clipped to the box from its reference point to one unit
  // past its ink's right edge.
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_GT(free[i].dark, 0) << rows[i].text;
    EXPECT_GE(free[i].left, rows[i].x) << rows[i].text;
    EXPECT_LE(free[i].right, rows[i].x + rows[i].extent) << rows[i].text;
    rows[i].clip = {rows[i].x, rows[i].y, free[i].right + 1, rows[i].y + kRowHeight};
  }
  std::vector<Ink> clipped = InkOfRows(PrintRows((folder / "clipped.pdf").string(), rows), rows);
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(clipped[i], free[i]) << rows[i].text << " at x " << rows[i].x;
}
