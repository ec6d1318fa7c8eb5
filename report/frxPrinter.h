// The report's own view of the printers: one printer object per printer of
// the system with its papers, bins, resolution and printable area, the
// canvas pages are drawn through, and the jobs. The list falls back to a
// virtual printer when the system lists none, so reports can always be laid
// out and previewed.
//
// Every job step answers whether the printer call behind it worked; a
// failed step ends the job and leaves the reason in win::GetLastPrintErrorText.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/win/PrinterDC.h"
#include "platform/win/WinSpool.h"

class TfrxCustomPrinter;

// A canvas on a printer: before drawing, a font whose pixels per inch are
// not the printer's is given the printer's resolution with its point size
// kept, so point sizes come out right on paper.
class TfrxPrinterCanvas : public TCanvas {
  VXN_DECLARE_CLASS(TfrxPrinterCanvas)

 public:
  explicit TfrxPrinterCanvas(TfrxCustomPrinter* APrinter) : Printer_(APrinter) {}
  TfrxCustomPrinter* Printer() const { return Printer_; }
  // Re-applies the font's point size at the printer's resolution.
  void UpdateFont();

 protected:
  void Changing() override;

 private:
  TfrxCustomPrinter* Printer_;
};

class TfrxCustomPrinter : public TObject {
  VXN_DECLARE_CLASS(TfrxCustomPrinter)

 public:
  // Bins start with "prDefault" (code 7, automatic) and Papers with
  // "prCustom" (code 256); the printer is not queried yet.
  TfrxCustomPrinter(const std::string& AName, const std::string& APort);
  ~TfrxCustomPrinter() override;

  const std::string& PrinterName() const { return Name_; }
  const std::string& PortName() const { return Port_; }
  // Names with their codes (DMBIN_* / DMPAPER_*) as objects; see BinCode
  // and PaperCode.
  TStringList* Bins() const { return Bins_.get(); }
  TStringList* Papers() const { return Papers_.get(); }
  Integer BinCode(Integer Index) const;
  Integer PaperCode(Integer Index) const;
  TfrxPrinterCanvas* Canvas() const { return Canvas_.get(); }

  TPoint DPI;
  Integer DefPaper = 0;
  bool DefOrientation = false;  // true: landscape
  Extended DefPaperWidth = 0;
  Extended DefPaperHeight = 0;
  Integer Paper = 0;
  bool Orientation = false;
  Extended PaperWidth = 0;
  Extended PaperHeight = 0;
  Extended LeftMargin = 0;
  Extended TopMargin = 0;
  Extended RightMargin = 0;
  Extended BottomMargin = 0;
  // Chosen in the properties dialog for the next job; -1 = none.
  Integer Bin = -1;
  // Paper code and orientation (DMORIENT_*) changed in the properties
  // dialog for the next job; -1 = none: each sheet takes its page's.
  Integer ChosenPaper = -1;
  Integer ChosenOrientation = -1;
  // Drops the properties dialog's choices once their job is over.
  void ForgetChoices();
  bool Initialized = false;
  bool Printing = false;
  std::string Title;
  // Print to this file instead of the printer; empty = the printer.
  std::string FileName;
  win::HANDLE Handle = nullptr;

  // Queries the printer once; later calls do nothing.
  virtual void Initialise() = 0;
  // The job steps: true when the printer took them. A failed step has
  // ended the job; win::GetLastPrintErrorText says why.
  virtual bool AbortJob() = 0;
  virtual bool StartJob() = 0;
  virtual bool StartSheet() = 0;
  virtual bool StartRawJob() = 0;
  virtual bool EndJob() = 0;
  virtual bool EndSheet() = 0;
  virtual bool EndRawJob() = 0;
  virtual bool WriteRaw(const std::string& Data) = 0;
  // The paper while laying out and previewing (sizes in millimetres).
  virtual void SetViewPaper(Integer APaper, Extended AWidth, Extended AHeight, bool ALandscape) = 0;
  // The paper of the next printed sheet; Duplex 1 none, 2 vertical,
  // 3 horizontal, 4 simplex.
  virtual void SetPrintPaper(Integer APaper, bool ALandscape, Extended AWidth, Extended AHeight, Integer ABin,
                             Integer ADuplex) = 0;
  // The printer's own properties dialog; false when they could not be read
  // or shown, with the reason in the last print error (win::GetLastPrintErrorText).
  virtual bool ShowProperties() = 0;

  // The index in Papers of the code; -1 when absent.
  Integer PaperIndexOfCode(Integer ACode) const;
  // The code of the paper so named, else the code of the first paper.
  Integer PaperCodeOfName(const std::string& AName) const;

 protected:
  void AddBin(const std::string& AName, Integer ACode);
  void AddPaper(const std::string& AName, Integer ACode);

 private:
  std::string Name_;
  std::string Port_;
  std::unique_ptr<TStringList> Bins_;
  std::unique_ptr<TStringList> Papers_;
  std::unique_ptr<TfrxPrinterCanvas> Canvas_;
};

// Takes the place of a printer when the system lists none: 600 dpi, every
// paper of the paper table, A4 portrait, 5 mm margins; jobs do nothing.
class TfrxVirtualPrinter : public TfrxCustomPrinter {
  VXN_DECLARE_CLASS(TfrxVirtualPrinter)

 public:
  using TfrxCustomPrinter::TfrxCustomPrinter;

  void Initialise() override;
  bool AbortJob() override { return true; }
  bool StartJob() override { return true; }
  bool StartSheet() override { return true; }
  bool StartRawJob() override { return true; }
  bool EndJob() override { return true; }
  bool EndSheet() override { return true; }
  bool EndRawJob() override { return true; }
  bool WriteRaw(const std::string&) override { return true; }
  void SetViewPaper(Integer APaper, Extended AWidth, Extended AHeight, bool ALandscape) override;
  void SetPrintPaper(Integer APaper, bool ALandscape, Extended AWidth, Extended AHeight, Integer ABin,
                     Integer ADuplex) override;
  bool ShowProperties() override { return true; }
};

// A printer of the system, driven through its device mode and a device
// context (an information context outside jobs).
class TfrxPrinter : public TfrxCustomPrinter {
  VXN_DECLARE_CLASS(TfrxPrinter)

 public:
  using TfrxCustomPrinter::TfrxCustomPrinter;
  ~TfrxPrinter() override;

  // The device mode; null until initialised.
  win::DEVMODE* DevMode() const { return DevMode_; }
  win::HDC DC() const { return DC_; }

  void Initialise() override;
  bool AbortJob() override;
  bool StartJob() override;
  bool StartSheet() override;
  bool StartRawJob() override;
  bool EndJob() override;
  bool EndSheet() override;
  bool EndRawJob() override;
  bool WriteRaw(const std::string& Data) override;
  void SetViewPaper(Integer APaper, Extended AWidth, Extended AHeight, bool ALandscape) override;
  void SetPrintPaper(Integer APaper, bool ALandscape, Extended AWidth, Extended AHeight, Integer ABin,
                     Integer ADuplex) override;
  bool ShowProperties() override;

  // DPI, paper size and margins from the device context; raises
  // "Printer selected is not valid" for a resolution of 0.
  void UpdateMetrics();

 private:
  // A device context while printing, else an information context, in
  // place of the current one; false when none could be made.
  bool RecreateDC();
  void FreeDC();
  void FreeDevMode();
  // Ends the job after a failed step and answers false.
  bool FailJob();
  // Appends the printer's codes of one kind with their names, leaving out
  // Skip (the entry every list starts with).
  void ReadCapabilities(win::WORD Codes, win::WORD Names, int NameWidth, Integer Skip,
                        void (TfrxCustomPrinter::*Add)(const std::string&, Integer));

  std::vector<uint64_t> DevModeBlock_;
  win::DEVMODE* DevMode_ = nullptr;
  std::string DriverName_;
  win::HDC DC_ = nullptr;
  bool RawJob_ = false;
  bool DocOpen_ = false;
};

class TfrxPrinters : public TObject {
  VXN_DECLARE_CLASS(TfrxPrinters)

 public:
  // Fills the list.
  TfrxPrinters();
  ~TfrxPrinters() override;

  void Clear();
  Integer Count() const { return static_cast<Integer>(PrinterList_.size()); }
  TfrxCustomPrinter* Items(Integer Index) const;
  // Case-insensitive; -1 when absent.
  Integer IndexOf(const std::string& AName) const;
  Integer PrinterIndex() const { return PrinterIndex_; }
  // Makes the printer current and initialises it; -1 chooses the default
  // printer. When the default printer is not in the list the first one
  // serves, so there is always a current printer.
  void SetPrinterIndex(Integer Value);
  TfrxCustomPrinter* CurrentPrinter() const;
  // The system's default printer, empty when there is none.
  std::string DefaultPrinterName() const;
  // Rebuilds the list from the system's printers (all printer objects are
  // freed); a virtual printer when the system lists none.
  void FillPrinters();
  // The names of the system's printers, in list order.
  TStringList* PrinterNames() const { return PrinterNames_.get(); }
  bool HasPhysicalPrinters() const { return HasPhysicalPrinters_; }

 private:
  std::vector<std::unique_ptr<TfrxCustomPrinter>> PrinterList_;
  std::unique_ptr<TStringList> PrinterNames_;
  Integer PrinterIndex_ = -1;
  bool HasPhysicalPrinters_ = false;
};

// The one printer list, made on first use.
TfrxPrinters* frxPrinterList();
// Frees the list (the next frxPrinterList builds it again).
void FinalizePrinters();

// The paper code's size in millimetres from the paper table; false for
// codes the table lacks (256 among them).
bool LookupPaperSize(Integer PaperCode, Extended& Width, Extended& Height);
