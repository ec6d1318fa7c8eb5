/*
 * Implements the print spooler calls over the program's printer list and printer models: listing
 * printers, naming the default, opening handles, building device modes, answering capability
 * queries and sending raw documents. OpenPrinter adds a record to a process-wide handle map, and
 * every later handle call finds it through LookupPrinter. A raw document runs StartDocPrinter,
 * then any number of StartPagePrinter, WritePrinter and EndPagePrinter calls, then EndDocPrinter
 * or AbortPrinter. A record's rawJob is set only between the start and the end of a document, and
 * ClosePrinter destroys the record together with any open job.
 */
#include "platform/win/WinSpool.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/win/JobOutput.h"
#include "platform/win/Printers.h"
#include "platform/win/Windows.h"

namespace win {

namespace {

// The record behind a handle; name is the text given to OpenPrinter, and rawJob is non-null only
// while a document is open.
struct OpenedPrinter {
  std::string name;
  std::unique_ptr<JobOutput> rawJob;
};

// Handles are the addresses of their records; a handle is good while its
// record is listed here.
std::map<HANDLE, std::unique_ptr<OpenedPrinter>>& Handles() {
  static std::map<HANDLE, std::unique_ptr<OpenedPrinter>> handles;
  return handles;
}

// Unknown handles, null among them, set ERROR_INVALID_HANDLE and give null, so callers only test
// the pointer.
OpenedPrinter* LookupPrinter(HANDLE h) {
  auto it = Handles().find(h);
  if (it != Handles().end()) return it->second.get();
  PrintFail(ERROR_INVALID_HANDLE, "Not a printer handle");
  return nullptr;
}

PrinterPropertiesPrompt& Prompt() {
  static PrinterPropertiesPrompt prompt = nullptr;
  return prompt;
}

// Job ids count up from 1 for the whole process, not per printer.
DWORD NextLocalJobId() {
  static DWORD next = 0;
  return ++next;
}

// Null on either side counts as unequal; when one string is a prefix of the other, the final test
// fails because only one of them has reached its terminator.
bool EqualsNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// Takes the first entry marked isDefault, else the first entry of the list.
PrintDestination DefaultOf(const std::vector<PrintDestination>& list) {
  for (const PrintDestination& d : list)
    if (d.isDefault) return d;
  return list.front();
}

// Copies text into a fixed field of size characters, cut to fit, terminated.
void PutFixed(char* to, size_t size, const std::string& text) {
  // size must be at least 1: with size 64, a 70-character name keeps 63 characters plus the
  // terminator.
  std::memset(to, 0, size);
  std::memcpy(to, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

// Works in two passes: it first sums the space needed and reports it in *needed, so a caller can
// ask with size 0 and retry. The buffer then holds all fixed records first, followed by the packed
// strings they point to.
BOOL EnumPrinters(DWORD flags, const char* name, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                  DWORD* returned) {
  if (!needed || !returned) return PrintFail(ERROR_INVALID_PARAMETER, "No place for the result");
  *needed = 0;
  *returned = 0;
  if (name && *name) return PrintFail(ERROR_INVALID_PARAMETER, "Printers of other servers are not listed");
  if (level != 4 && level != 5) return PrintFail(ERROR_INVALID_LEVEL, "Only levels 4 and 5 are listed");
  std::vector<PrintDestination> list;
  // PRINTER_ENUM_DEFAULT wins over the other flags; with none of them the list stays empty and the
  // call succeeds with 0 returned.
  if (flags & PRINTER_ENUM_DEFAULT)
    list.push_back(DefaultOf(ListPrinters()));
  else if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS))
    list = ListPrinters();
  size_t record = level == 4 ? sizeof(PRINTER_INFO_4) : sizeof(PRINTER_INFO_5);
  size_t total = record * list.size();
  // For example, level 4 with printers "A" and "BC" needs two records plus 2 + 3 bytes of text.
  for (const PrintDestination& d : list) total += d.name.size() + 1 + (level == 5 ? d.port.size() + 1 : 0);
  *needed = static_cast<DWORD>(total);
  // A null buffer is accepted only when there is nothing to write.
  if (size < total || (total > 0 && !buffer))
    return PrintFail(ERROR_INSUFFICIENT_BUFFER, "The buffer is too small for the printer list");
  char* text = reinterpret_cast<char*>(buffer) + record * list.size();
  // Copies a string with its terminator to the next free text position, advances past it and
  // returns where it was put.
  auto put = [&](const std::string& s) {
    char* at = text;
    std::memcpy(at, s.c_str(), s.size() + 1);
    text += s.size() + 1;
    return at;
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const PrintDestination& d = list[i];
    DWORD attributes = PRINTER_ATTRIBUTE_LOCAL | (d.isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
    if (level == 4) {
      PRINTER_INFO_4 info{put(d.name), nullptr, attributes};
      std::memcpy(buffer + i * record, &info, sizeof info);
    } else {
      // The name is placed before the port, so each level-5 entry's strings lie name first.
      char* printerName = put(d.name);
      PRINTER_INFO_5 info{printerName, put(d.port), attributes, 15000, 45000};
      std::memcpy(buffer + i * record, &info, sizeof info);
    }
  }
  *returned = static_cast<DWORD>(list.size());
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// *size is both in and out: a null or short buffer gets the needed length including the
// terminator, so "Office" reports 7.
BOOL GetDefaultPrinter(char* buffer, DWORD* size) {
  if (!size) return PrintFail(ERROR_INVALID_PARAMETER, "No size given");
  std::string name = DefaultOf(ListPrinters()).name;
  DWORD wanted = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < wanted) {
    *size = wanted;
    return PrintFail(ERROR_INSUFFICIENT_BUFFER, "The buffer is too small for the printer's name");
  }
  std::memcpy(buffer, name.c_str(), wanted);
  *size = wanted;
  return TRUE;
}

// Only the windows/device pair is answered, case-insensitively, as "name,winspool,port"; every
// other key gives the default text. The result is cut to size - 1 characters and terminated, and
// the length returned excludes the terminator.
DWORD GetProfileString(const char* section, const char* key, const char* defaultText, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string value = defaultText ? defaultText : "";
  if (EqualsNoCase(section, "windows") && EqualsNoCase(key, "device")) {
    PrintDestination d = DefaultOf(ListPrinters());
    value = d.name + ",winspool," + d.port;
  }
  size_t n = std::min<size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

BOOL OpenPrinter(const char* printerName, HANDLE* printer, PRINTER_DEFAULTS* defaults) {
  (void)defaults;  // every printer may be used; there are no access rights to ask for
  if (!printer) return PrintFail(ERROR_INVALID_PARAMETER, "No place for the handle");
  *printer = nullptr;
  PrinterModel model;
  // A name that LoadPrinter rejects gives FALSE without a new error being set here.
  if (!printerName || !LoadPrinter(printerName, model))
    return printerName ? FALSE : PrintFail(ERROR_INVALID_PRINTER_NAME, "No printer name given");
  auto opened = std::make_unique<OpenedPrinter>();
  opened->name = printerName;
  // The record's own address is the handle; it stays valid because the unique_ptr keeps the record
  // in place while it is in the map.
  HANDLE h = opened.get();
  Handles()[h] = std::move(opened);
  *printer = h;
  return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
  if (!LookupPrinter(printer)) return FALSE;
  Handles().erase(printer);  // an open raw job is withdrawn with its record
  return TRUE;
}

// Returns the prompt that was installed before, so a caller can put it back.
PrinterPropertiesPrompt SetPrinterPropertiesPrompt(PrinterPropertiesPrompt prompt) {
  return std::exchange(Prompt(), prompt);
}

// A printer handle takes precedence over deviceName; with neither, an empty name goes to
// LoadPrinter. Mode 0 only reports the DEVMODE size. Otherwise the printer's defaults are merged
// with the input, then optionally with the prompt's edits.
LONG DocumentProperties(HWND owner, HANDLE printer, const char* deviceName, DEVMODE* output, const DEVMODE* input,
                        DWORD mode) {
  std::string name;
  if (printer) {
    OpenedPrinter* p = LookupPrinter(printer);
    if (!p) return -1;
    name = p->name;
  } else if (deviceName) {
    name = deviceName;
  }
  PrinterModel model;
  if (!LoadPrinter(name, model)) return -1;
  if (mode == 0) return static_cast<LONG>(sizeof(DEVMODE));
  if ((mode & DM_OUT_BUFFER) && !output) return PrintFail(ERROR_INVALID_PARAMETER, "No device mode to write"), -1;
  DEVMODE work;
  DefaultDevMode(model, work);
  if ((mode & DM_IN_BUFFER) && input) MergeDevMode(model, work, *input);
  LONG result = 1;  // IDOK
  if (mode & DM_IN_PROMPT) {
    DEVMODE edited = work;
    // With no prompt installed the request counts as cancelled; on a cancel the output receives
    // the settings from before the prompt.
    if (Prompt() && Prompt()(owner, model.name.c_str(), edited)) {
      MergeDevMode(model, work, edited);
    } else {
      result = 2;  // IDCANCEL
    }
  }
  if (mode & DM_OUT_BUFFER) *output = work;
  return result;
}

int DeviceCapabilities(const char* device, const char* port, WORD capability, char* output, const DEVMODE* mode) {
  (void)port;
  (void)mode;
  PrinterModel model;
  if (!device || !LoadPrinter(device, model)) {
    if (!device) PrintFail(ERROR_INVALID_PRINTER_NAME, "No printer name given");
    return -1;
  }
  // A null output makes each query only count its items.
  auto list = [&](size_t count, auto&& write) {
    if (output)
      for (size_t i = 0; i < count; ++i) write(i);
    return static_cast<int>(count);
  };
  switch (capability) {
    case DC_PAPERS:
      return list(model.papers.size(), [&](size_t i) {
        WORD code = static_cast<WORD>(model.papers[i].code);
        std::memcpy(output + i * sizeof code, &code, sizeof code);
      });
    case DC_PAPERNAMES:
      // Paper names take fixed 64-character slots and bin names 24-character slots, each cut to
      // fit and terminated.
      return list(model.papers.size(), [&](size_t i) { PutFixed(output + i * 64, 64, model.papers[i].name); });
    case DC_PAPERSIZE:
      return list(model.papers.size(), [&](size_t i) {
        // Rounds to the nearest tenth: a width of 2104 becomes (2104 + 5) / 10 = 210.
        POINT size{(model.papers[i].width + 5) / 10, (model.papers[i].length + 5) / 10};
        std::memcpy(output + i * sizeof size, &size, sizeof size);
      });
    case DC_BINS:
      return list(model.bins.size(), [&](size_t i) {
        WORD code = static_cast<WORD>(model.bins[i].code);
        std::memcpy(output + i * sizeof code, &code, sizeof code);
      });
    case DC_BINNAMES:
      return list(model.bins.size(), [&](size_t i) { PutFixed(output + i * 24, 24, model.bins[i].name); });
    case DC_ENUMRESOLUTIONS:
      return list(1, [&](size_t) {
        LONG pair[2] = {model.dpiX, model.dpiY};
        std::memcpy(output, pair, sizeof pair);
      });
    case DC_DUPLEX:
      // rfind with position 0 is a prefix test, so any side whose name begins with "two-sided"
      // reports duplex.
      return std::any_of(model.sides.begin(), model.sides.end(),
                         [](const std::string& s) { return s.rfind("two-sided", 0) == 0; })
                 ? 1
                 : 0;
    case DC_COLLATE: return model.collate ? 1 : 0;
    case DC_COPIES: return model.maxCopies;
    case DC_ORIENTATION: return 90;
    case DC_SIZE: return static_cast<int>(sizeof(DEVMODE));
    case DC_EXTRA: return 0;
    case DC_FIELDS: {
      DEVMODE defaults;
      DefaultDevMode(model, defaults);
      // The paper length and width bits are reported as settable in addition to the fields the
      // default mode fills.
      return static_cast<int>(defaults.dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    default: PrintFail(ERROR_NOT_SUPPORTED, "The printer does not answer that capability"); return -1;
  }
}

// The destination comes from the first case that applies: an explicit output file, a file chosen
// for the virtual printer, or the named printer with a raw-format ticket. A second start on the
// same handle is refused until the first document ends.
DWORD StartDocPrinter(HANDLE printer, DWORD level, const BYTE* docInfo) {
  OpenedPrinter* p = LookupPrinter(printer);
  if (!p) return 0;
  if (level != 1) return PrintFail(ERROR_INVALID_LEVEL, "Only level 1 documents are printed");
  if (!docInfo) return PrintFail(ERROR_INVALID_PARAMETER, "No document information");
  if (p->rawJob) return PrintFail(ERROR_INVALID_PARAMETER, "A document is already open on this handle");
  const auto* info = reinterpret_cast<const DOC_INFO_1*>(docInfo);
  std::string title = info->pDocName ? info->pDocName : "";
  if (info->pOutputFile && *info->pOutputFile) {
    p->rawJob = JobOutput::ToFile(info->pOutputFile);
  } else if (p->name == VirtualPrinterName()) {
    std::string path;
    // When no file is chosen, 0 is returned and no document is open.
    if (!ChooseVirtualJobFile(title, ".prn", path)) return 0;
    p->rawJob = JobOutput::ToFile(path);
  } else {
    PrintJobTicket ticket;
    ticket.title = title;
    ticket.format = kRawFormat;
    p->rawJob = JobOutput::ToPrinter(p->name, ticket);
  }
  // A job id is taken only when a job output was created.
  return p->rawJob ? NextLocalJobId() : 0;
}

BOOL StartPagePrinter(HANDLE printer) {
  OpenedPrinter* p = LookupPrinter(printer);
  if (!p) return FALSE;
  // A raw stream has no pages of its own; the bytes say where pages end.
  return p->rawJob ? TRUE : PrintFail(ERROR_SPL_NO_STARTDOC, "No document is open");
}

BOOL WritePrinter(HANDLE printer, const void* data, DWORD size, DWORD* written) {
  if (written) *written = 0;
  OpenedPrinter* p = LookupPrinter(printer);
  if (!p) return FALSE;
  if (!p->rawJob) return PrintFail(ERROR_SPL_NO_STARTDOC, "No document is open");
  if (size > 0 && !data) return PrintFail(ERROR_INVALID_PARAMETER, "No data");
  // On a failed write *written stays 0.
  if (!p->rawJob->Write(data, size)) return FALSE;
  if (written) *written = size;
  return TRUE;
}

// Ending a page makes the same open-document check as starting one.
BOOL EndPagePrinter(HANDLE printer) { return StartPagePrinter(printer); }

BOOL EndDocPrinter(HANDLE printer) {
  OpenedPrinter* p = LookupPrinter(printer);
  if (!p) return FALSE;
  if (!p->rawJob) return PrintFail(ERROR_SPL_NO_STARTDOC, "No document is open");
  // Moving the job out first leaves the handle free for a new document even when Finish fails; the
  // job id from Finish is not passed on.
  std::unique_ptr<JobOutput> job = std::move(p->rawJob);
  int jobId = 0;
  return job->Finish(jobId) ? TRUE : FALSE;
}

BOOL AbortPrinter(HANDLE printer) {
  OpenedPrinter* p = LookupPrinter(printer);
  if (!p) return FALSE;
  if (!p->rawJob) return PrintFail(ERROR_SPL_NO_STARTDOC, "No document is open");
  // The job is aborted before being released, so the handle can start another document.
  p->rawJob->Abort();
  p->rawJob.reset();
  return TRUE;
}

}  // namespace win
