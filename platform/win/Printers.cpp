/*
 * Describes printers for the printing calls and turns device modes into page set-ups and job
 * options. A printer is either the virtual PDF printer, built from the paper size table with a
 * fixed resolution and margins, or a print-system destination that LoadPrinter turns into paper
 * and bin codes. A device mode normally starts from DefaultDevMode, takes a caller's changes
 * through MergeDevMode (only those the printer supports), and is then read by SetupFor for paper,
 * margins and orientation and by TicketFor for copies, collation, sides and bin. Virtual jobs are
 * saved as files in a folder found on demand, optionally chosen through an installed prompt.
 * Failures go through PrintFail, which keeps the text per thread.
 */
#include "platform/win/Printers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/rtl/Classes.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"

namespace win {

namespace {

// LoadPrinter checks this name before asking the print system, so a destination with the same name
// is loaded as the virtual printer.
constexpr const char* kVirtualName = "Virtual PDF Printer";
constexpr int kVirtualDpi = 600;
// In hundredths of a millimetre, like every PrinterPaper length, and used for all four sides of
// every virtual paper.
constexpr int kVirtualMargin = 500;  // 5 mm
// Two sizes within 1 mm are the same paper.
constexpr int kSameSize = 100;

// thread_local, so a failure on one thread never replaces the text another thread is about to
// read; GetLastPrintErrorText returns a copy.
thread_local std::string lastErrorText;

// Empty means no folder was set, and VirtualPrinterFolder then searches for one on each call.
std::string& VirtualFolderSetting() {
  static std::string folder;
  return folder;
}

// Null means no prompt is installed, and virtual jobs get an automatic, numbered name.
PrintFilePrompt& FilePrompt() {
  static PrintFilePrompt prompt = nullptr;
  return prompt;
}

// The documents folder that the desktop names in user-dirs.dirs
// (XDG_DOCUMENTS_DIR="$HOME/Documents"), else ~/Documents; empty when
// neither exists.
std::string DocumentsFolder(const std::string& home) {
  // An unset or empty XDG_CONFIG_HOME both fall back to ~/.config.
  std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  if (config.empty()) config = home + "/.config";
  std::string dirs = config + "/user-dirs.dirs";
  if (FileExists(dirs)) {
    try {
      TStringList lines;
      lines.LoadFromFile(dirs);
      const std::string key = "XDG_DOCUMENTS_DIR=";
      for (Integer i = 0; i < lines.Count(); ++i) {
        std::string line = lines.Strings(i);
        // rfind with position 0 is a prefix test: only lines that start with the key are read.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // Quotes are stripped only when both ends carry one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: with home "/home/u", "$HOME/Docs" becomes
        // "/home/u/Docs". A value that stays relative is rejected below, and the loop goes on to
        // any later matching line.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // A documents folder set to the home folder itself means "none".
        if (!value.empty() && value[0] == '/' && DirectoryExists(value) &&
            ExcludeTrailingPathDelimiter(value) != ExcludeTrailingPathDelimiter(home))
          return ExcludeTrailingPathDelimiter(value);
      }
    } catch (const Exception&) {
      // An unreadable list of folders leaves the usual place.
    }
  }
  // Reached when the list is missing, unreadable or names no usable folder.
  std::string documents = home + "/Documents";
  return DirectoryExists(documents) ? documents : std::string();
}

// The title made safe as a file name ("Document" when nothing is left).
std::string JobFileBase(const std::string& title) {
  std::string base;
  // Slashes and control characters become '_' and everything else is kept, so "Q1/Q2 report" gives
  // "Q1_Q2 report".
  for (char c : title) base += (c == '/' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
  // "." and ".." would name directory entries rather than files.
  if (base.empty() || base == "." || base == "..") base = "Document";
  return base;
}

// Every entry of the paper size table becomes a paper; the table's lengths are multiplied by 10,
// so they are in tenths of a millimetre. A4 is the default when the table has it; otherwise
// defaultPaper stays 0.
PrinterModel VirtualPrinter() {
  PrinterModel m;
  m.name = kVirtualName;
  m.isVirtual = true;
  m.dpiX = m.dpiY = kVirtualDpi;
  for (const PaperSize& p : PaperSizeTable()) {
    PrinterPaper paper;
    paper.code = p.code;
    paper.name = p.name;
    paper.width = p.width * 10;
    paper.length = p.length * 10;
    paper.left = paper.top = paper.right = paper.bottom = kVirtualMargin;
    if (p.code == DMPAPER_A4) m.defaultPaper = m.papers.size();
    m.papers.push_back(std::move(paper));
  }
  // The virtual printer has a single automatic source.
  m.bins = BinsForSources({"auto"});
  return m;
}

// Any keyword other than the two two-sided ones, including an empty one, counts as simplex.
short DuplexOfSides(const std::string& sides) {
  if (sides == "two-sided-long-edge") return DMDUP_VERTICAL;
  if (sides == "two-sided-short-edge") return DMDUP_HORIZONTAL;
  return DMDUP_SIMPLEX;
}

// Unknown duplex values map to "one-sided", so callers checking HasSides on the result see a
// keyword a printer may list.
const char* SidesOfDuplex(int duplex) {
  switch (duplex) {
    case DMDUP_VERTICAL: return "two-sided-long-edge";
    case DMDUP_HORIZONTAL: return "two-sided-short-edge";
    default: return "one-sided";
  }
}

// Exact string comparison against the keywords the print system reported.
bool HasSides(const PrinterModel& m, const char* sides) {
  return std::find(m.sides.begin(), m.sides.end(), sides) != m.sides.end();
}

const PaperBin* FindBin(const PrinterModel& m, int code) {
  for (const PaperBin& b : m.bins)
    if (b.code == code) return &b;
  return nullptr;
}

// The printer's paper closest to a size, within 1 mm; one of the wanted code
// wins among equals.
const PrinterPaper* MatchPaper(const PrinterModel& m, int width, int length, int code) {
  // Both sides must be within kSameSize; the sum of the differences ranks candidates. Wanting
  // 21000x29700, a paper of 21000x29690 scores 10 and one of 21590x27940 is skipped. Among equal
  // scores the first wins unless a later one carries the wanted code and the earlier does not.
  // Null when nothing is that close.
  const PrinterPaper* best = nullptr;
  int bestDistance = 0;
  for (const PrinterPaper& p : m.papers) {
    int dw = std::abs(p.width - width);
    int dl = std::abs(p.length - length);
    if (dw > kSameSize || dl > kSameSize) continue;
    int distance = dw + dl;
    bool better = !best || distance < bestDistance ||
                  (distance == bestDistance && p.code == code && best->code != code);
    if (better) {
      best = &p;
      bestDistance = distance;
    }
  }
  return best;
}

// 14993 -> "149.93", 10000 -> "100".
std::string Millimetres(int hundredths) {
  // A zero last digit is dropped: 14990 gives "149.9".
  std::string s = std::to_string(hundredths / 100);
  int fraction = hundredths % 100;
  if (fraction != 0) {
    s += '.';
    s += static_cast<char>('0' + fraction / 10);
    if (fraction % 10) s += static_cast<char>('0' + fraction % 10);
  }
  return s;
}

// A self-describing media name that print systems take for any size.
std::string CustomMediaName(int width, int length) {
  // 21000x29700 gives "custom_210x297mm_210x297mm".
  std::string dims = Millimetres(width) + "x" + Millimetres(length) + "mm";
  return "custom_" + dims + "_" + dims;
}

// size is the whole buffer; it is zeroed first, so the copy is always terminated, and longer names
// are cut to size - 1 bytes.
void CopyName(char* to, size_t size, const std::string& from) {
  std::memset(to, 0, size);
  std::memcpy(to, from.data(), std::min(from.size(), size - 1));
}

}  // namespace

// Returns 0 so that functions returning bool or a count can end with "return PrintFail(...)" and
// report failure.
int PrintFail(DWORD code, std::string text) {
  lastErrorText = std::move(text);
  SetLastError(code);
  return 0;
}

std::string GetLastPrintErrorText() { return lastErrorText; }

const char* VirtualPrinterName() { return kVirtualName; }

// Tried in order: the set folder, the documents folder under HOME, HOME itself, then the temporary
// folder. Trailing delimiters are removed from each.
std::string VirtualPrinterFolder() {
  if (!VirtualFolderSetting().empty()) return VirtualFolderSetting();
  const char* home = std::getenv("HOME");
  if (home && *home && DirectoryExists(home)) {
    std::string documents = DocumentsFolder(ExcludeTrailingPathDelimiter(home));
    return documents.empty() ? ExcludeTrailingPathDelimiter(home) : documents;
  }
  return ExcludeTrailingPathDelimiter(GetTempPath());
}

// An empty folder restores the automatic choice.
void SetVirtualPrinterFolder(const std::string& folder) { VirtualFolderSetting() = folder; }

// Returns the prompt that was installed, so a caller can put it back; null uninstalls.
PrintFilePrompt SetPrintFilePrompt(PrintFilePrompt prompt) { return std::exchange(FilePrompt(), prompt); }

// When listing fails or yields nothing, the virtual printer alone is returned, marked default.
// Otherwise, if no destination is marked default, the first one becomes the default.
std::vector<PrintDestination> ListPrinters() {
  std::vector<PrintDestination> list;
  std::string error;
  if (!CurrentPrintSystem().ListDestinations(list, error) || list.empty())
    return {{kVirtualName, VirtualPrinterFolder(), true}};
  if (std::none_of(list.begin(), list.end(), [](const PrintDestination& d) { return d.isDefault; }))
    list.front().isDefault = true;
  return list;
}

// The virtual name is checked before the empty-name check and before any print-system call.
bool LoadPrinter(const std::string& name, PrinterModel& model) {
  if (name == kVirtualName) {
    model = VirtualPrinter();
    return true;
  }
  if (name.empty()) return PrintFail(ERROR_INVALID_PRINTER_NAME, "No printer name given");
  PrintDeviceInfo info;
  std::string error;
  if (!CurrentPrintSystem().Describe(name, info, error)) return PrintFail(ERROR_INVALID_PRINTER_NAME, error);
  model = PrinterModel{};
  model.name = name;
  // A resolution the print system leaves at zero or below falls back to 600 dpi.
  model.dpiX = info.dpiX > 0 ? info.dpiX : kVirtualDpi;
  model.dpiY = info.dpiY > 0 ? info.dpiY : kVirtualDpi;
  // defaultPaper stays 0 when no media matches defaultMedia.
  for (const PrintMedia& media : info.media) {
    PrinterPaper p;
    p.code = PaperCodeForSize(media.width, media.length);
    const PaperSize* standard = FindPaperSize(p.code);
    // One entry per standard paper: a printer lists some twice (with and
    // without borders).
    if (standard && std::any_of(model.papers.begin(), model.papers.end(),
                                [&](const PrinterPaper& q) { return q.code == p.code; })) {
      // When the skipped duplicate is the default media, the default points at the entry already
      // kept for that code.
      if (media.name == info.defaultMedia)
        for (size_t i = 0; i < model.papers.size(); ++i)
          if (model.papers[i].code == p.code) model.defaultPaper = i;
      continue;
    }
    // Standard papers take the table's name; others take the display name, else the print system's
    // media name.
    p.name = standard ? standard->name : (media.displayName.empty() ? media.name : media.displayName);
    p.media = media.name;
    p.width = media.width;
    p.length = media.length;
    p.left = media.left;
    p.top = media.top;
    p.right = media.right;
    p.bottom = media.bottom;
    if (media.name == info.defaultMedia) model.defaultPaper = model.papers.size();
    model.papers.push_back(std::move(p));
  }
  if (model.papers.empty()) {
    // A printer that names no media still prints on something: A4, edge to edge.
    const PaperSize* a4 = FindPaperSize(DMPAPER_A4);
    // The table's tenths of a millimetre become hundredths; margins are zero.
    model.papers.push_back({a4->code, a4->name, std::string(), a4->width * 10, a4->length * 10, 0, 0, 0, 0});
  }
  model.bins = BinsForSources(info.sources);
  // The last bin whose source is the default source wins; with none, defaultBin stays DMBIN_AUTO.
  for (const PaperBin& b : model.bins)
    if (b.source == info.defaultSource) model.defaultBin = b.code;
  model.sides = info.sides;
  model.defaultDuplex = DuplexOfSides(info.defaultSides);
  // At least 1, so the copy clamps in MergeDevMode and TicketFor never go below one copy.
  model.maxCopies = std::max(1, info.maxCopies);
  model.collate = info.collate;
  return true;
}

// papers is never empty after LoadPrinter or VirtualPrinter, so defaultPaper can be indexed.
// Precedence: the default paper, then a known code in the mode, then explicit width and length,
// which override any code.
PageSetup SetupFor(const PrinterModel& printer, const DEVMODE* mode) {
  const PrinterPaper& fallback = printer.papers[printer.defaultPaper];
  PageSetup s;
  s.paperCode = fallback.code;
  int width = fallback.width;
  int length = fallback.length;
  if (mode && (mode->dmFields & DM_PAPERSIZE)) {
    // A user size keeps the default paper's size unless width and length follow below.
    if (mode->dmPaperSize == DMPAPER_USER) {
      s.paperCode = DMPAPER_USER;
    } else if (const PaperSize* p = FindPaperSize(mode->dmPaperSize)) {
      s.paperCode = p->code;
      width = p->width * 10;
      length = p->length * 10;
    }
  }
  // Device mode lengths are tenths of a millimetre: 2100 becomes 21000.
  if (mode && (mode->dmFields & DM_PAPERWIDTH) && mode->dmPaperWidth > 0) width = mode->dmPaperWidth * 10;
  if (mode && (mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperLength > 0) length = mode->dmPaperLength * 10;
  int left = fallback.left, top = fallback.top, right = fallback.right, bottom = fallback.bottom;
  // Margins and media come from the closest printer paper within 1 mm; otherwise the default
  // paper's margins are kept, and a real printer gets a custom size name while the virtual printer
  // leaves media empty.
  if (const PrinterPaper* p = MatchPaper(printer, width, length, s.paperCode)) {
    left = p->left;
    top = p->top;
    right = p->right;
    bottom = p->bottom;
    s.media = p->media;
  } else if (!printer.isVirtual) {
    s.media = CustomMediaName(width, length);
  }
  // Landscape only when the orientation field is marked and says landscape; anything else prints
  // portrait.
  s.landscape = mode && (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
  if (!s.landscape) {
    s.width = width;
    s.length = length;
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
  } else {
    // The sheet turns a quarter counter-clockwise: its top edge becomes the
    // page's left.
    s.width = length;
    s.length = width;
    // With left 100, top 200, right 300 and bottom 400, landscape gives left 200, top 300, right
    // 400 and bottom 100.
    s.left = top;
    s.top = right;
    s.right = bottom;
    s.bottom = left;
  }
  return s;
}

// The whole structure is reset first, so nothing from a previous mode survives.
void DefaultDevMode(const PrinterModel& printer, DEVMODE& mode) {
  mode = DEVMODE{};
  const PrinterPaper& paper = printer.papers[printer.defaultPaper];
  CopyName(mode.dmDeviceName, sizeof mode.dmDeviceName, printer.name);
  CopyName(mode.dmFormName, sizeof mode.dmFormName, paper.name);
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY |
                  DM_COLOR | DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  mode.dmPaperSize = paper.code;
  // Width and length are marked only for a size without a code: marked, they
  // would override any code a caller sets later.
  if (paper.code == DMPAPER_USER) {
    mode.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    // Hundredths are rounded to the nearest tenth: 21590 gives 2159, 21595 gives 2160.
    mode.dmPaperWidth = static_cast<short>((paper.width + 5) / 10);
    mode.dmPaperLength = static_cast<short>((paper.length + 5) / 10);
  }
  mode.dmScale = 100;
  mode.dmCopies = 1;
  mode.dmDefaultSource = printer.defaultBin;
  // The horizontal resolution goes in as a positive dpi value; the vertical one in dmYResolution.
  mode.dmPrintQuality = static_cast<short>(printer.dpiX);
  mode.dmYResolution = static_cast<short>(printer.dpiY);
  mode.dmColor = DMCOLOR_COLOR;
  mode.dmCollate = DMCOLLATE_FALSE;
  // Duplex is marked only for a printer that lists some two-sided mode.
  if (HasSides(printer, "two-sided-long-edge") || HasSides(printer, "two-sided-short-edge")) {
    mode.dmFields |= DM_DUPLEX;
    mode.dmDuplex = printer.defaultDuplex;
  }
}

// Each field is taken only when marked in from and valid for this printer; unmarked or invalid
// fields leave into unchanged.
void MergeDevMode(const PrinterModel& printer, DEVMODE& into, const DEVMODE& from) {
  DWORD f = from.dmFields;
  if ((f & DM_ORIENTATION) && (from.dmOrientation == DMORIENT_PORTRAIT || from.dmOrientation == DMORIENT_LANDSCAPE)) {
    into.dmOrientation = from.dmOrientation;
    into.dmFields |= DM_ORIENTATION;
  }
  if ((f & DM_PAPERSIZE) && (from.dmPaperSize == DMPAPER_USER || FindPaperSize(from.dmPaperSize))) {
    into.dmPaperSize = from.dmPaperSize;
    into.dmFields |= DM_PAPERSIZE;
    // A known code clears the width and length and their marks and names the form after the table.
    // Width and length are handled after this, so a from that marks both a code and a size still
    // ends with the size marked, and SetupFor then uses that size.
    if (const PaperSize* p = FindPaperSize(from.dmPaperSize)) {
      into.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
      into.dmPaperWidth = 0;
      into.dmPaperLength = 0;
      CopyName(into.dmFormName, sizeof into.dmFormName, p->name);
    }
  }
  if ((f & DM_PAPERWIDTH) && from.dmPaperWidth > 0) {
    into.dmPaperWidth = from.dmPaperWidth;
    into.dmFields |= DM_PAPERWIDTH;
  }
  if ((f & DM_PAPERLENGTH) && from.dmPaperLength > 0) {
    into.dmPaperLength = from.dmPaperLength;
    into.dmFields |= DM_PAPERLENGTH;
  }
  if ((f & DM_COPIES) && from.dmCopies > 0) {
    // Clamped to what the printer allows: 5 copies on a printer with maxCopies 1 gives 1.
    into.dmCopies = static_cast<short>(std::min<int>(from.dmCopies, printer.maxCopies));
    into.dmFields |= DM_COPIES;
  }
  if ((f & DM_COLLATE) && (from.dmCollate == DMCOLLATE_FALSE || from.dmCollate == DMCOLLATE_TRUE)) {
    into.dmCollate = from.dmCollate;
    into.dmFields |= DM_COLLATE;
  }
  // The bin must be automatic or one of the printer's bins.
  if ((f & DM_DEFAULTSOURCE) && (from.dmDefaultSource == DMBIN_AUTO || FindBin(printer, from.dmDefaultSource))) {
    into.dmDefaultSource = from.dmDefaultSource;
    into.dmFields |= DM_DEFAULTSOURCE;
  }
  // Simplex is always accepted; a two-sided value only when the printer lists its keyword.
  if ((f & DM_DUPLEX) && from.dmDuplex >= DMDUP_SIMPLEX && from.dmDuplex <= DMDUP_HORIZONTAL &&
      (from.dmDuplex == DMDUP_SIMPLEX || HasSides(printer, SidesOfDuplex(from.dmDuplex)))) {
    into.dmDuplex = from.dmDuplex;
    into.dmFields |= DM_DUPLEX;
  }
  if ((f & DM_COLOR) && (from.dmColor == DMCOLOR_MONOCHROME || from.dmColor == DMCOLOR_COLOR)) {
    into.dmColor = from.dmColor;
    into.dmFields |= DM_COLOR;
  }
  if ((f & DM_SCALE) && from.dmScale > 0) {
    into.dmScale = from.dmScale;
    into.dmFields |= DM_SCALE;
  }
}

// Null mode gives only title, format, media and orientation; otherwise copies are set only above
// 1, collation only when there are several copies, and sides and source only when the printer
// lists them.
PrintJobTicket TicketFor(const PrinterModel& printer, const DEVMODE* mode, const PageSetup& setup, int orientation,
                         const std::string& title, const char* format) {
  PrintJobTicket t;
  t.title = title;
  t.format = format;
  t.media = setup.media;
  t.orientation = orientation;
  if (!mode) return t;
  DWORD f = mode->dmFields;
  if ((f & DM_COPIES) && mode->dmCopies > 1) t.copies = std::min<int>(mode->dmCopies, printer.maxCopies);
  if ((f & DM_COLLATE) && t.copies > 1) t.collate = mode->dmCollate == DMCOLLATE_TRUE ? 1 : 0;
  if ((f & DM_DUPLEX) && HasSides(printer, SidesOfDuplex(mode->dmDuplex))) t.sides = SidesOfDuplex(mode->dmDuplex);
  // DMBIN_AUTO leaves the source unset, so the print system chooses.
  if ((f & DM_DEFAULTSOURCE) && mode->dmDefaultSource != DMBIN_AUTO)
    if (const PaperBin* b = FindBin(printer, mode->dmDefaultSource)) t.source = b->source;
  return t;
}

// The first free name wins: with "Report.pdf" and "Report (2).pdf" present, "Report (3).pdf" is
// returned.
std::string VirtualJobPath(const std::string& title, const char* extension) {
  std::string base = JobFileBase(title);
  std::string folder = IncludeTrailingPathDelimiter(VirtualPrinterFolder());
  std::string path = folder + base + extension;
  for (int n = 2; FileExists(path); ++n) path = folder + base + " (" + std::to_string(n) + ")" + extension;
  return path;
}

// With no prompt the name is numbered automatically; with one, the prompt gets the plain proposed
// path and may change it. A false answer or an emptied path counts as cancelled.
bool ChooseVirtualJobFile(const std::string& title, const char* extension, std::string& path) {
  if (!FilePrompt()) {
    path = VirtualJobPath(title, extension);
    return true;
  }
  // The person chooses the name; the dialog asks before replacing a file.
  path = IncludeTrailingPathDelimiter(VirtualPrinterFolder()) + JobFileBase(title) + extension;
  if (FilePrompt()(title, path) && !path.empty()) return true;
  return PrintFail(ERROR_PRINT_CANCELLED, "The printout was cancelled");
}

}  // namespace win
