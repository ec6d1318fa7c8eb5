/*
 * Wraps the system's print queues for the report engine. TfrxPrinters lists the local and
 * connected queues as TfrxPrinter objects, or one TfrxVirtualPrinter when there are none, and
 * keeps which one is current; frxPrinterList builds that list on first use and FinalizePrinters
 * frees it. A printer opens its queue and reads its device mode, metrics (in millimetres) and
 * paper and bin lists only when first initialised. A job runs StartJob, pairs of StartSheet and
 * EndSheet, then EndJob or AbortJob; a raw job runs StartRawJob, WriteRaw and EndRawJob. A failed
 * step goes through FailJob, which drops the job and answers false.
 */
#include "report/frxPrinter.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/PaperSizes.h"
#include "platform/win/Windows.h"
#include "report/frxRes.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TfrxPrinterCanvas, TCanvas)
VXN_IMPLEMENT_CLASS(TfrxCustomPrinter, TObject)
VXN_IMPLEMENT_CLASS(TfrxVirtualPrinter, TfrxCustomPrinter)
VXN_IMPLEMENT_CLASS(TfrxPrinter, TfrxCustomPrinter)
VXN_IMPLEMENT_CLASS(TfrxPrinters, TObject)

namespace {

// The custom paper size code, and the bin code meaning the printer chooses the source.
constexpr Integer kCustomPaperIndex = DMPAPER_USER;
constexpr Integer kAutoBin = DMBIN_AUTO;
// The most paper or bin codes read from a printer.
constexpr int kMaxCodes = 256;
// Device metrics are in pixels per inch, and this converts them to millimetres.
constexpr Extended kMmPerInch = 25.4;

// Paper and bin codes ride in the string lists' object slots as integers cast to pointers and are
// never dereferenced; code 9 goes in as pointer value 9 and comes back as 9.
TObject* CodeObject(Integer Code) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(Code)); }
Integer ObjectCode(TObject* Object) { return static_cast<Integer>(reinterpret_cast<intptr_t>(Object)); }

// A fixed-width text of a capability list, up to its terminator.
std::string FixedText(const std::vector<char>& Buffer, int Index, int Width) {
  // Names are packed in slots of Width bytes, so with width 64, entry 2 starts at byte 128.
  // strnlen stops at the slot's end when a name fills it with no terminator.
  const char* p = Buffer.data() + static_cast<size_t>(Index) * Width;
  return std::string(p, strnlen(p, static_cast<size_t>(Width)));
}

}  // namespace

// Canvas ---------------------------------------------------------------------------

void TfrxPrinterCanvas::UpdateFont() {
  // The font's resolution follows the printer's vertical dpi while its point size is kept, so text
  // is measured at printer size; a 10-point font at 600 dpi is about 83 pixels high (10 × 600 /
  // 72).
  if (!Printer_) return;
  Integer ppi = Printer_->DPI.Y;
  if (ppi <= 0 || Font()->PixelsPerInch() == ppi) return;
  Integer size = Font()->GetSize();
  Font()->SetPixelsPerInch(ppi);
  Font()->SetSize(size);
}

// Runs before each drawing change on the canvas, so a font swapped in by a caller is matched to
// the printer before it is used.
void TfrxPrinterCanvas::Changing() {
  UpdateFont();
  TCanvas::Changing();
}

// Printer base -----------------------------------------------------------------------

TfrxCustomPrinter::TfrxCustomPrinter(const std::string& AName, const std::string& APort)
    : Name_(AName),
      Port_(APort),
      Bins_(new TStringList),
      Papers_(new TStringList),
      Canvas_(new TfrxPrinterCanvas(this)) {
  // These make index 0 of the bins the automatic bin and index 0 of the papers the custom size,
  // before any device entries.
  AddBin(frxResources()->Lookup("prDefault"), kAutoBin);
  AddPaper(frxResources()->Lookup("prCustom"), kCustomPaperIndex);
}

TfrxCustomPrinter::~TfrxCustomPrinter() = default;

Integer TfrxCustomPrinter::BinCode(Integer Index) const { return ObjectCode(Bins_->Objects(Index)); }
Integer TfrxCustomPrinter::PaperCode(Integer Index) const { return ObjectCode(Papers_->Objects(Index)); }

void TfrxCustomPrinter::AddBin(const std::string& AName, Integer ACode) { Bins_->AddObject(AName, CodeObject(ACode)); }

void TfrxCustomPrinter::AddPaper(const std::string& AName, Integer ACode) {
  Papers_->AddObject(AName, CodeObject(ACode));
}

Integer TfrxCustomPrinter::PaperIndexOfCode(Integer ACode) const {
  for (Integer i = 0; i < Papers_->Count(); ++i)
    if (PaperCode(i) == ACode) return i;
  return -1;
}

// An unknown name falls back to index 0, which is the custom-size entry added by the constructor.
Integer TfrxCustomPrinter::PaperCodeOfName(const std::string& AName) const {
  Integer i = Papers_->IndexOf(AName);
  return PaperCode(i < 0 ? 0 : i);
}

// Virtual printer ------------------------------------------------------------------

void TfrxVirtualPrinter::Initialise() {
  // The virtual printer has fixed values: 600 dpi, A4 portrait and the whole paper-size table. Bin
  // -1 means no bin has been chosen.
  if (Initialized) return;
  DPI = TPoint{600, 600};
  DefPaper = DMPAPER_A4;
  DefOrientation = false;
  DefPaperWidth = 210.0;
  DefPaperHeight = 297.0;
  for (const PaperSize& p : PaperSizeTable()) AddPaper(p.name, p.code);
  Bin = -1;
  Initialized = true;
}

// A known code takes its size from the table, swapped for landscape, so A4 (210 × 297) becomes 297
// × 210. Any other code keeps the given size and is stored as custom. The margins are always 5 mm.
void TfrxVirtualPrinter::SetViewPaper(Integer APaper, Extended AWidth, Extended AHeight, bool ALandscape) {
  Extended w = 0, h = 0;
  if (APaper != kCustomPaperIndex && LookupPaperSize(APaper, w, h)) {
    if (ALandscape) std::swap(w, h);
    PaperWidth = w;
    PaperHeight = h;
  } else {
    PaperWidth = AWidth;
    PaperHeight = AHeight;
    APaper = kCustomPaperIndex;
  }
  Paper = APaper;
  Orientation = ALandscape;
  LeftMargin = TopMargin = RightMargin = BottomMargin = 5.0;
}

// The virtual printer has no duplex, so that argument is ignored.
void TfrxVirtualPrinter::SetPrintPaper(Integer APaper, bool ALandscape, Extended AWidth, Extended AHeight,
                                       Integer ABin, Integer) {
  SetViewPaper(APaper, AWidth, AHeight, ALandscape);
  Bin = ABin;
}

// System printer -----------------------------------------------------------------------

TfrxPrinter::~TfrxPrinter() {
  // A job still open is aborted: a raw job through the queue handle, otherwise the document on the
  // device context.
  if (Printing) {
    if (RawJob_) AbortPrinter(Handle);
    else if (DC_) AbortDoc(DC_);
  }
  FreeDC();
  FreeDevMode();
}

// The canvas is detached before the context is deleted, so it never holds a deleted handle.
void TfrxPrinter::FreeDC() {
  Canvas()->SetHandle(nullptr);
  if (DC_) DeleteDC(DC_);
  DC_ = nullptr;
}

// DevMode_ points into DevModeBlock_, so both are dropped together, and then the queue is closed.
void TfrxPrinter::FreeDevMode() {
  DevMode_ = nullptr;
  DevModeBlock_.clear();
  if (Handle) ClosePrinter(Handle);
  Handle = nullptr;
}

// While printing this creates a device context; otherwise it creates an information context, which
// can measure but not print. When creation fails it answers false and the canvas keeps a null
// handle.
bool TfrxPrinter::RecreateDC() {
  FreeDC();
  const char* name = PrinterName().c_str();
  DC_ = Printing ? CreateDC(DriverName_.c_str(), name, nullptr, DevMode_)
                 : CreateIC(DriverName_.c_str(), name, nullptr, DevMode_);
  if (!DC_) return false;
  Canvas()->SetHandle(DC_);
  Canvas()->UpdateFont();
  return true;
}

void TfrxPrinter::Initialise() {
  if (Initialized) return;
  const char* name = PrinterName().c_str();
  if (!OpenPrinter(name, &Handle, nullptr)) {
    Handle = nullptr;
    // Initialized stays false, so a later call tries again.
    return;
  }
  // The first call asks only for the size. The block is allocated in 8-byte units, so 220 bytes
  // rounds up to 28 units (224 bytes), and it is never smaller than a DEVMODE.
  LONG size = DocumentProperties(nullptr, Handle, name, nullptr, nullptr, 0);
  if (size <= 0) return FreeDevMode();
  size = std::max<LONG>(size, static_cast<LONG>(sizeof(DEVMODE)));
  DevModeBlock_.assign((static_cast<size_t>(size) + 7) / 8, 0);
  DevMode_ = reinterpret_cast<DEVMODE*>(DevModeBlock_.data());
  // DM_OUT_BUFFER fills the block with the driver's current settings.
  if (DocumentProperties(nullptr, Handle, name, DevMode_, nullptr, DM_OUT_BUFFER) < 0) return FreeDevMode();

  // The metrics need the context, and the defaults are read from the metrics just taken.
  RecreateDC();
  UpdateMetrics();

  DefPaper = DevMode_->dmPaperSize;
  DefPaperWidth = PaperWidth;
  DefPaperHeight = PaperHeight;
  DefOrientation = DevMode_->dmOrientation != DMORIENT_PORTRAIT;

  // 64 and 24 are the name-slot widths of the paper and bin lists. The custom paper and the
  // automatic bin are skipped because the constructor has already added them.
  ReadCapabilities(DC_PAPERS, DC_PAPERNAMES, 64, kCustomPaperIndex, &TfrxPrinter::AddPaper);
  ReadCapabilities(DC_BINS, DC_BINNAMES, 24, kAutoBin, &TfrxPrinter::AddBin);
  Bin = -1;
  Initialized = true;
}

void TfrxPrinter::ReadCapabilities(WORD Codes, WORD Names, int NameWidth, Integer Skip,
                                   void (TfrxCustomPrinter::*Add)(const std::string&, Integer)) {
  const char* name = PrinterName().c_str();
  const char* port = PortName().c_str();
  // A first call with a null buffer gives the count. If either the code list or the name list then
  // reports a different count, nothing is added, and at most 256 entries are taken.
  int n = DeviceCapabilities(name, port, Codes, nullptr, DevMode_);
  if (n <= 0) return;
  std::vector<WORD> codes(static_cast<size_t>(n));
  std::vector<char> names(static_cast<size_t>(n) * NameWidth);
  if (DeviceCapabilities(name, port, Codes, reinterpret_cast<char*>(codes.data()), DevMode_) != n ||
      DeviceCapabilities(name, port, Names, names.data(), DevMode_) != n)
    return;
  for (int i = 0; i < std::min(n, kMaxCodes); ++i)
    if (codes[static_cast<size_t>(i)] != Skip) (this->*Add)(FixedText(names, i, NameWidth), codes[static_cast<size_t>(i)]);
}

void TfrxPrinter::UpdateMetrics() {
  // A zero resolution means the context is unusable and throws. Each value is converted from
  // pixels to millimetres: 4960 pixels at 600 dpi gives 4960 / 600 × 25.4 ≈ 210 mm. The right and
  // bottom margins are what remains after the printable area and the offset.
  DPI = TPoint{GetDeviceCaps(DC_, LOGPIXELSX), GetDeviceCaps(DC_, LOGPIXELSY)};
  if (DPI.X == 0 || DPI.Y == 0) throw Exception("Printer selected is not valid");
  Extended dx = DPI.X, dy = DPI.Y;
  PaperHeight = GetDeviceCaps(DC_, PHYSICALHEIGHT) / dy * kMmPerInch;
  PaperWidth = GetDeviceCaps(DC_, PHYSICALWIDTH) / dx * kMmPerInch;
  LeftMargin = GetDeviceCaps(DC_, PHYSICALOFFSETX) / dx * kMmPerInch;
  TopMargin = GetDeviceCaps(DC_, PHYSICALOFFSETY) / dy * kMmPerInch;
  RightMargin = PaperWidth - GetDeviceCaps(DC_, HORZRES) / dx * kMmPerInch - LeftMargin;
  BottomMargin = PaperHeight - GetDeviceCaps(DC_, VERTRES) / dy * kMmPerInch - TopMargin;
}

void TfrxPrinter::SetViewPaper(Integer APaper, Extended AWidth, Extended AHeight, bool ALandscape) {
  // A custom size selects A4 on the device to get a context and margins, then overwrites the paper
  // size with the given millimetres. Without a device mode, only Paper and Orientation are
  // recorded.
  if (APaper == kCustomPaperIndex) {
    SetViewPaper(DMPAPER_A4, 0, 0, ALandscape);
    PaperWidth = AWidth;
    PaperHeight = AHeight;
  } else if (DevMode_) {
    DevMode_->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    // A custom size left marked by a printed sheet would override the code.
    DevMode_->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
    DevMode_->dmPaperSize = static_cast<short>(APaper);
    DevMode_->dmOrientation = ALandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    RecreateDC();
    UpdateMetrics();
  }
  Paper = APaper;
  Orientation = ALandscape;
}

void TfrxPrinter::SetPrintPaper(Integer APaper, bool ALandscape, Extended AWidth, Extended AHeight, Integer ABin,
                                Integer ADuplex) {
  // Without a device mode nothing changes, not even Paper and Orientation.
  if (!DevMode_) return;
  DEVMODE& m = *DevMode_;
  // Mended: the paper and orientation the user changed in the properties
  // dialog reach every sheet of the job, over what each page asks for.
  if (ChosenPaper != -1) APaper = ChosenPaper;
  if (ChosenOrientation != -1) ALandscape = ChosenOrientation == DMORIENT_LANDSCAPE;
  m.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE;
  // Duplex 1 leaves the device's duplex setting unmarked, 4 sets simplex, and 2 or 3 are passed on
  // as the device's own codes.
  if (ADuplex != 1) m.dmFields |= DM_DUPLEX;
  if (APaper == kCustomPaperIndex) {
    m.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    // Custom sizes go to the device in tenths of a millimetre, so 210.5 mm becomes 2105.
    m.dmPaperWidth = static_cast<short>(Round(AWidth * 10));
    m.dmPaperLength = static_cast<short>(Round(AHeight * 10));
  } else {
    m.dmPaperWidth = 0;
    m.dmPaperLength = 0;
  }
  m.dmPaperSize = static_cast<short>(APaper);
  m.dmOrientation = ALandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  m.dmCopies = 1;
  // A bin picked in the properties dialog wins over the page's bin; the automatic bin leaves the
  // device's source as it was.
  Integer bin = Bin != -1 ? Bin : ABin;
  if (bin != kAutoBin) m.dmDefaultSource = static_cast<short>(bin);
  if (ADuplex == 4) m.dmDuplex = DMDUP_SIMPLEX;
  else if (ADuplex == 2 || ADuplex == 3) m.dmDuplex = static_cast<short>(ADuplex);
  // Applies the new mode to the context already open, between sheets. Afterwards the font and
  // metrics are taken again from the changed device.
  if (DC_) {
    ResetDC(DC_, DevMode_);
    ResetDC(DC_, DevMode_);
  }
  Canvas()->UpdateFont();
  UpdateMetrics();
  Paper = APaper;
  Orientation = ALandscape;
}

// Always answers false, so callers can write "step() || FailJob()". Once Printing is false, the
// recreated context is an information context again. Outside a job it does nothing.
bool TfrxPrinter::FailJob() {
  if (Printing) {
    // Drop what was started; the failed call's reason stays the last one.
    const DWORD reason = GetLastError();
    ScopeExit keepReason([reason] { SetLastError(reason); });
    if (DocOpen_ && RawJob_) AbortPrinter(Handle);
    else if (DocOpen_) AbortDoc(DC_);
    DocOpen_ = false;
    Printing = false;
    RawJob_ = false;
    if (DevMode_) RecreateDC();
    ForgetChoices();
  }
  return false;
}

// Printing is set before RecreateDC so that a device context is created. An empty FileName prints
// to the device; otherwise the output goes to that file.
bool TfrxPrinter::StartJob() {
  Initialise();
  if (!Initialized) return false;
  Printing = true;
  RawJob_ = false;
  DOCINFO info;
  info.lpszDocName = Title.c_str();
  info.lpszOutput = FileName.empty() ? nullptr : FileName.c_str();
  if (!RecreateDC() || StartDoc(DC_, &info) <= 0) return FailJob();
  DocOpen_ = true;
  return true;
}

bool TfrxPrinter::StartSheet() {
  if (!Printing || !DC_) return false;
  // A failed StartPage ends the whole job through FailJob.
  return StartPage(DC_) > 0 || FailJob();
}

bool TfrxPrinter::EndSheet() {
  if (!Printing || !DC_) return false;
  return EndPage(DC_) > 0 || FailJob();
}

// Answers EndDoc's result, but the job state is cleared and the choices forgotten either way.
bool TfrxPrinter::EndJob() {
  if (!Printing) return false;
  bool ok = true;
  if (DocOpen_) ok = EndDoc(DC_) > 0;
  DocOpen_ = false;
  Printing = false;
  RecreateDC();
  ForgetChoices();
  return ok;
}

// A job with no document open counts as aborted successfully.
bool TfrxPrinter::AbortJob() {
  if (!Printing) return false;
  bool ok = !DocOpen_ || AbortDoc(DC_) > 0;
  DocOpen_ = false;
  Printing = false;
  RecreateDC();
  ForgetChoices();
  return ok;
}

// Raw data goes to the queue with the "RAW" datatype and bypasses the driver. The one page opened
// here is closed by EndRawJob.
bool TfrxPrinter::StartRawJob() {
  Initialise();
  if (!Initialized) return false;
  Printing = true;
  RawJob_ = true;
  RecreateDC();
  DOC_INFO_1 info{Title.c_str(), nullptr, "RAW"};
  if (StartDocPrinter(Handle, 1, reinterpret_cast<const BYTE*>(&info)) == 0) return FailJob();
  DocOpen_ = true;
  return StartPagePrinter(Handle) || FailJob();
}

// A short write counts as a failure and ends the job.
bool TfrxPrinter::WriteRaw(const std::string& Data) {
  if (!Printing || !RawJob_) return false;
  DWORD written = 0;
  bool ok = WritePrinter(Handle, Data.data(), static_cast<DWORD>(Data.size()), &written) &&
            written == static_cast<DWORD>(Data.size());
  return ok || FailJob();
}

bool TfrxPrinter::EndRawJob() {
  if (!Printing || !RawJob_) return false;
  if (!EndPagePrinter(Handle)) return FailJob();
  bool ok = EndDocPrinter(Handle);
  DocOpen_ = false;
  Printing = false;
  RawJob_ = false;
  RecreateDC();
  return ok;
}

// -1 means no choice was made, so SetPrintPaper uses each page's own bin, paper and orientation.
void TfrxCustomPrinter::ForgetChoices() {
  Bin = -1;
  ChosenPaper = -1;
  ChosenOrientation = -1;
}

// Answers false only when there is no device mode or the dialog itself fails; a cancelled dialog
// answers true and changes nothing.
bool TfrxPrinter::ShowProperties() {
  // Mended: a printer whose properties cannot be read answers so, with the
  // print system's reason, instead of nothing happening.
  Initialise();
  if (!DevMode_) return false;
  HWND owner = Screen && Screen->ActiveForm() ? Screen->ActiveForm()->Handle() : nullptr;
  const short paperShown = DevMode_->dmPaperSize, orientationShown = DevMode_->dmOrientation;
  LONG answer = DocumentProperties(owner, Handle, PrinterName().c_str(), DevMode_, DevMode_,
                                   DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  if (answer < 0) return false;
  if (answer != IDOK) return true;
  // The bin is taken on every OK, even when it was left unchanged. A custom paper is never kept as
  // the job's paper.
  Bin = DevMode_->dmDefaultSource;
  // What the user changed is the job's; what was left as shown stays each page's.
  if (DevMode_->dmPaperSize != paperShown && DevMode_->dmPaperSize != kCustomPaperIndex)
    ChosenPaper = DevMode_->dmPaperSize;
  if (DevMode_->dmOrientation != orientationShown) ChosenOrientation = DevMode_->dmOrientation;
  RecreateDC();
  return true;
}

// Printer list -------------------------------------------------------------------------

TfrxPrinters::TfrxPrinters() : PrinterNames_(new TStringList) { FillPrinters(); }

TfrxPrinters::~TfrxPrinters() = default;

void TfrxPrinters::Clear() {
  PrinterList_.clear();
  PrinterNames_->Clear();
  PrinterIndex_ = -1;
  HasPhysicalPrinters_ = false;
}

// An index out of range throws, so CurrentPrinter throws while the index is -1.
TfrxCustomPrinter* TfrxPrinters::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
  return PrinterList_[static_cast<size_t>(Index)].get();
}

// Names are compared case-insensitively, and the first match wins.
Integer TfrxPrinters::IndexOf(const std::string& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(PrinterList_[static_cast<size_t>(i)]->PrinterName(), AName)) return i;
  return -1;
}

void TfrxPrinters::SetPrinterIndex(Integer Value) {
  // -1 picks the default printer, or the first one when the default is not in the list. The index
  // is stored even when initialisation leaves the printer uninitialised.
  if (Value == -1) Value = std::max<Integer>(IndexOf(DefaultPrinterName()), 0);
  Items(Value)->Initialise();
  PrinterIndex_ = Value;
}

TfrxCustomPrinter* TfrxPrinters::CurrentPrinter() const { return Items(PrinterIndex_); }

// The profile value holds the name, driver and port separated by commas, so
// "Office,winspool,Ne00:" gives "Office". A value with no comma is kept whole, and an empty one
// gives an empty name.
std::string TfrxPrinters::DefaultPrinterName() const {
  char device[80] = {};
  GetProfileString("windows", "device", "", device, sizeof device);
  std::string name = device;
  return name.substr(0, name.find(','));
}

void TfrxPrinters::FillPrinters() {
  Clear();
  DWORD needed = 0, count = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  // Level 5 carries each printer's port (the print system's device, the
  // virtual printer's folder), which the print dialog shows as where the
  // printout goes. A queue prints to one device, and a device address may
  // hold commas, so the port is taken whole.
  EnumPrinters(flags, nullptr, 5, nullptr, 0, &needed, &count);
  if (needed > 0) {
    std::vector<uint64_t> buffer((needed + 7) / 8);
    auto* bytes = reinterpret_cast<BYTE*>(buffer.data());
    if (EnumPrinters(flags, nullptr, 5, bytes, needed, &needed, &count)) {
      auto* infos = reinterpret_cast<PRINTER_INFO_5*>(bytes);
      for (DWORD i = 0; i < count; ++i) {
        const char* port = infos[i].pPortName ? infos[i].pPortName : "";
        PrinterList_.push_back(std::make_unique<TfrxPrinter>(infos[i].pPrinterName, port));
        PrinterNames_->Add(infos[i].pPrinterName);
      }
    }
  }
  // With any queue found, the default printer is selected; with none, the single virtual printer
  // becomes index 0.
  if (!PrinterList_.empty()) {
    HasPhysicalPrinters_ = true;
    SetPrinterIndex(-1);
  } else {
    PrinterList_.push_back(std::make_unique<TfrxVirtualPrinter>(frxResources()->Lookup("prVirtual"), ""));
    HasPhysicalPrinters_ = false;
    SetPrinterIndex(0);
  }
}

namespace {
// The list lives in a function-local static, so it is created on first use, not at start-up.
std::unique_ptr<TfrxPrinters>& PrinterListInstance() {
  static std::unique_ptr<TfrxPrinters> instance;
  return instance;
}
}  // namespace

TfrxPrinters* frxPrinterList() {
  auto& instance = PrinterListInstance();
  if (!instance) instance = std::make_unique<TfrxPrinters>();
  return instance.get();
}

// After the reset, the next frxPrinterList call lists the printers afresh.
void FinalizePrinters() { PrinterListInstance().reset(); }

// The table holds tenths of a millimetre, so 2100 gives 210.0 mm.
bool LookupPaperSize(Integer PaperCode, Extended& Width, Extended& Height) {
  const PaperSize* p = FindPaperSize(PaperCode);
  if (!p) return false;
  Width = p->width / 10.0;
  Height = p->length / 10.0;
  return true;
}
