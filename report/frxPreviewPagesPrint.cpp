// What the prepared pages do with finished pages besides storing them:
// drawing one on a canvas, printing them, running an export filter over
// them, and answering the mouse over the objects of a shown page.
#include <algorithm>
#include <cmath>

#include "platform/forms/Forms.h"
#include "platform/forms/Metafile.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/Shell.h"
#include "platform/win/Windows.h"
#include "platform/win/WinSpool.h"
#include "platform/win/WinUser.h"
#include "report/frxCustomExportFilter.h"
#include "report/frxMemoView.h"
#include "report/frxPictureView.h"
#include "report/frxPreviewPages.h"
#include "report/frxPrintDialog.h"
#include "report/frxPrinter.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

namespace {

// Swaps a page's left and right margins while it lives, for the even page
// numbers of a page with mirrored margins.
class TMirroredMargins {
 public:
  TMirroredMargins(TfrxReportPage* Page, Integer Index)
      : Page_(Page), Swap_(Page->MirrorMargins && Index % 2 == 1) {
    if (Swap_) std::swap(Page_->LeftMargin, Page_->RightMargin);
  }
  ~TMirroredMargins() {
    if (Swap_) std::swap(Page_->LeftMargin, Page_->RightMargin);
  }
  TMirroredMargins(const TMirroredMargins&) = delete;
  TMirroredMargins& operator=(const TMirroredMargins&) = delete;

 private:
  TfrxReportPage* Page_;
  bool Swap_;
};

// Links of report data that the shell may open: web and mail addresses.
bool IsOpenableLink(const std::string& URL) {
  const std::string lower = LowerCase(URL);
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

void TfrxPreviewPages::DrawPage(Integer Index, TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX,
                                double OffsetY) {
  if (Index < 0 || Index >= PageCount()) return;
  TfrxReportPage* page = GetPage(Index);
  if (!page) return;
  TMirroredMargins mirrored(page, Index);
  const bool printer = dynamic_cast<TfrxPrinterCanvas*>(Canvas) != nullptr;
  const bool metafile = dynamic_cast<TMetafileCanvas*>(Canvas) != nullptr;
  win::HDC dc = Canvas->Handle();

  // On screen the drawing stays on the paper; the caller's clip comes back.
  win::HRGN saved = nullptr;
  bool hadClip = false;
  if (!printer) {
    saved = win::CreateRectRgn(0, 0, 0, 0);
    hadClip = win::GetClipRgn(dc, saved) == 1;
    win::IntersectClipRect(dc, RoundToDevice(OffsetX), RoundToDevice(OffsetY),
                           RoundToDevice(OffsetX + page->PaperWidth() * frxMmToUnits * ScaleX - 1),
                           RoundToDevice(OffsetY + page->PaperHeight() * frxMmToUnits * ScaleY - 1));
  }
  ScopeExit restoreClip([&] {
    if (!saved) return;
    win::SelectClipRgn(dc, hadClip ? saved : nullptr);
    win::DeleteObject(saved);
  });

  page->DrawPageBackground(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  OffsetX += page->LeftMargin * frxMmToUnits * ScaleX;
  OffsetY += page->TopMargin * frxMmToUnits * ScaleY;
  const Integer total = PageCount();
  const std::vector<TfrxComponent*> objects = page->AllObjects();
  for (TfrxComponent* object : objects) {
    auto* view = dynamic_cast<TfrxView*>(object);
    if (!view) continue;
    // Objects reach 20 pixels past their bounds (frames, shadows).
    const win::RECT area{RoundToDevice((view->AbsLeft() - 20) * ScaleX + OffsetX),
                         RoundToDevice((view->AbsTop() - 20) * ScaleY + OffsetY),
                         RoundToDevice((view->AbsLeft() + view->Width() + 20) * ScaleX + OffsetX),
                         RoundToDevice((view->AbsTop() + view->Height() + 20) * ScaleY + OffsetY)};
    if (!metafile && !win::RectVisible(dc, &area)) continue;
    if (printer && !view->Printable) continue;
    view->IsPrinting = printer;
    ScopeExit printing([view] { view->IsPrinting = false; });
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(view)) memo->TotalPages = total;
    view->Render(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  }
}

// ---------------------------------------------------------------------------
// Printing

struct TfrxPreviewPages::TPrintRun {
  TfrxCustomPrinter* Printer = nullptr;
  Integer Copies = 1;
  bool Collate = true;
  TfrxPrintPages Selection = ppAll;
  bool Reverse = false;
  // The page numbers to print, when a page-number text was given.
  bool HasList = false;
  std::vector<Integer> PageNumbers;
  // Pages printed in the current copy.
  Integer Printed = 0;
  bool JobStarted = false;
  // The set-up of the last printed page.
  Integer Paper = 0, Width = 0, Height = 0, Bin = 0;
  TfrxDuplexMode Duplex = dmNone;
  TPrinterOrientation Orientation = poPortrait;

  // Whether the page numbered Number (1-based) is in the selection.
  bool Wanted(Integer Number) const {
    if (HasList && std::find(PageNumbers.begin(), PageNumbers.end(), Number) == PageNumbers.end())
      return false;
    if (Selection == ppOdd && Number % 2 == 0) return false;
    if (Selection == ppEven && Number % 2 == 1) return false;
    return true;
  }
};

bool TfrxPreviewPages::PrintPages() {
  TfrxReport* report = Report();
  TfrxPrintOptions* options = report->PrintOptions();
  // Mended: a print cancelled earlier does not stop this one.
  report->SetTerminated(false);
  TPrintRun run;
  run.Copies = options->Copies;
  run.Collate = options->Collate;
  std::string pageNumbers = options->PageNumbers;
  run.Selection = options->PrintPages;
  run.Reverse = options->Reverse;
  report->SelectPrinterFromOptions();

  if (options->ShowDialog) {
    TfrxPrintDialog dialog(nullptr);
    dialog.UpDown1->SetPosition(run.Copies);
    dialog.CollateCB->SetChecked(run.Collate);
    dialog.PageNumbersE->SetText(pageNumbers);
    if (!pageNumbers.empty()) dialog.PageNumbersRB->SetChecked(true);
    dialog.PrintPagesCB->SetItemIndex(static_cast<Integer>(run.Selection));
    dialog.ReverseCB->SetChecked(run.Reverse);
    if (dialog.Execute() != mrOk) return false;
    run.Copies = StrToInt(dialog.CopiesE->GetText());
    run.Collate = dialog.CollateCB->Checked();
    if (dialog.AllRB->Checked())
      pageNumbers.clear();
    else if (dialog.CurPageRB->Checked())
      pageNumbers = IntToStr(report->Preview() ? report->Preview()->PageNo() : 1);
    else
      pageNumbers = dialog.PageNumbersE->GetText();
    run.Selection = static_cast<TfrxPrintPages>(std::max<Integer>(dialog.PrintPagesCB->ItemIndex(), 0));
    run.Reverse = dialog.ReverseCB->Checked();
  }

  report->OnPrintReport(report);
  // The preview shows no page changes while its pages print; it unlocks
  // itself afterwards.
  if (report->Preview()) report->Preview()->Lock();
  const Integer count = PageCount();
  ParsePageNumbers(pageNumbers, run.PageNumbers, count);
  // Mended: a selection naming no page of the report prints nothing and
  // says so, instead of answering success.
  run.HasList = !StringReplace(pageNumbers, " ", "", {rfReplaceAll}).empty();
  bool any = false;
  for (Integer i = 1; i <= count; ++i) any = any || run.Wanted(i);
  if (!any) {
    ShowErrorText(report->EngineOptions()->NewSilentMode, frxResources()->Lookup("clNoPagesInRange"));
    report->OnAfterPrintReport(report);
    return false;
  }

  // Mended: what the host's handlers or a page raise while printing is
  // listed, and the end of the job, the progress stop and the after-print
  // handler still run here, in the normal path, each on its own; the print
  // then fails and shows the errors.
  TStrings* errors = report->Errors();
  const Integer errorsBefore = errors->Count();
  bool ok = true;
  bool started = false;
  bool raised = !RunListingError(
      [&] {
        run.Printer = frxPrinterList()->CurrentPrinter();
        started = true;
        report->NotifyProgressStart(ptPrinting);
        run.Printer->Title =
            report->ReportOptions()->Name.empty() ? report->FileName() : report->ReportOptions()->Name;
        if (run.Copies < 1) run.Copies = 1;
        auto printSequence = [&] {
          for (Integer k = 0; k < count && ok; ++k) ok = PrintPage(run, run.Reverse ? count - 1 - k : k);
        };
        if (run.Collate) {
          for (Integer copy = 0; copy < run.Copies && ok && !report->Terminated(); ++copy) {
            run.Printed = 0;
            printSequence();
            // Two-sided printing: each copy starts on a sheet of its own.
            if (ok && (run.Duplex == dmVertical || run.Duplex == dmHorizontal) && run.Printed % 2 == 1)
              ok = run.Printer->StartSheet() && run.Printer->EndSheet();
          }
        } else {
          printSequence();
        }
      },
      errors);
  if (run.JobStarted && run.Printer && run.Printer->Printing) {
    TfrxCustomPrinter* printer = run.Printer;
    const bool abort = raised;
    raised = !RunListingError(
                 [&] {
                   if (abort)
                     printer->AbortJob();
                   else
                     ok = printer->EndJob() && ok;
                 },
                 errors) ||
             raised;
  }
  if (started) report->NotifyProgressStop(ptPrinting);
  raised = !RunListingError([report] { report->OnAfterPrintReport(report); }, errors) || raised;
  if (raised || errors->Count() > errorsBefore) {
    ShowErrorText(report->EngineOptions()->NewSilentMode,
                  frxResources()->Lookup("clErrors") + "\r\n" + errors->Text());
    return false;
  }
  // Mended: a printer step that failed is a failed print, with its reason.
  // A job the user withdrew (Cancel in the PDF printer's file dialog) is
  // no failure to report.
  if (!ok && !report->Terminated() && win::GetLastError() != win::ERROR_PRINT_CANCELLED)
    ShowErrorText(report->EngineOptions()->NewSilentMode, win::GetLastPrintErrorText());
  return ok;
}

bool TfrxPreviewPages::PrintPage(TPrintRun& Run, Integer Index) {
  TfrxReport* report = Report();
  TfrxCustomPrinter* printer = Run.Printer;
  if (!Run.Wanted(Index + 1)) return true;
  if (report->Terminated()) {
    if (printer->Printing) printer->AbortJob();
    Run.JobStarted = false;
    return false;
  }
  TfrxReportPage* page = GetPage(Index);
  const Integer bin = Index == 0 ? page->Bin : page->BinOtherPages;
  const Integer width = RoundToDevice(page->PaperWidth()), height = RoundToDevice(page->PaperHeight());
  if (!Run.JobStarted || page->PaperSize() != Run.Paper || width != Run.Width || height != Run.Height ||
      bin != Run.Bin || page->Duplex != Run.Duplex || page->Orientation() != Run.Orientation) {
    printer->SetPrintPaper(page->PaperSize(), page->Orientation() == poLandscape, page->PaperWidth(),
                           page->PaperHeight(), bin, static_cast<Integer>(page->Duplex) + 1);
  }
  if (!Run.JobStarted) {
    if (!printer->StartJob()) return false;
    Run.JobStarted = true;
  }
  // Mended: the page's settings are kept before the sheets are printed: the
  // messages processed between them can clear the cache and free the page.
  const Integer paper = page->PaperSize();
  const TfrxDuplexMode duplex = page->Duplex;
  const TPrinterOrientation orientation = page->Orientation();
  page = nullptr;
  const Integer copies = Run.Collate ? 1 : Run.Copies;
  const double scaleX = printer->DPI.X / 96.0, scaleY = printer->DPI.Y / 96.0;
  const double offsetX = -printer->LeftMargin * printer->DPI.X / 25.4;
  const double offsetY = -printer->TopMargin * printer->DPI.Y / 25.4;
  for (Integer copy = 0; copy < copies; ++copy) {
    if (!printer->StartSheet()) return false;
    DrawPage(Index, printer->Canvas(), scaleX, scaleY, offsetX, offsetY);
    report->NotifyProgress(ptPrinting, Index + 1);
    if (!printer->EndSheet()) return false;
    Application->ProcessMessages();
  }
  ++Run.Printed;
  Run.Paper = paper;
  Run.Width = width;
  Run.Height = height;
  Run.Bin = bin;
  Run.Duplex = duplex;
  Run.Orientation = orientation;
  ClearCache();
  return true;
}

// ---------------------------------------------------------------------------
// Export

bool TfrxPreviewPages::Export(TfrxCustomExportFilter* Filter) {
  TfrxReport* report = Report();
  Filter->Report = report;
  if (Filter->ShowDialog && Filter->ShowModal() != mrOk) return false;
  if (Filter->CurPage) Filter->PageNumbers = IntToStr(report->Preview() ? report->Preview()->PageNo() : 1);
  std::vector<Integer> numbers;
  const Integer count = PageCount();
  ParsePageNumbers(Filter->PageNumbers, numbers, count);
  if (!Filter->Start()) return false;
  if (report->Preview()) report->Preview()->Lock();
  if (Filter->ShowProgress) report->NotifyProgressStart(ptExporting);
  const Integer errorsBefore = report->Errors()->Count();
  bool ok = true;
  try {
    for (Integer i = 0; i < count; ++i) {
      if (!numbers.empty() && std::find(numbers.begin(), numbers.end(), i + 1) == numbers.end()) continue;
      report->NotifyProgress(ptExporting, i + 1);
      TfrxReportPage* page = GetPage(i);
      Filter->StartPage(page, i);
      const double left = (page->MirrorMargins && i % 2 == 1 ? page->RightMargin : page->LeftMargin) * frxMmToUnits;
      const double top = page->TopMargin * frxMmToUnits;
      // The paper itself first: colour, frame and picture over the sheet.
      TfrxPictureView background(nullptr);
      background.SetName("_pagebackground");
      background.Color = page->Color();
      background.SetFrame(page->Frame());
      background.SetPicture(page->BackPicture());
      background.Stretched = true;
      background.KeepAspectRatio = false;
      background.SetBounds(-left, -top, page->PaperWidth() * frxMmToUnits, page->PaperHeight() * frxMmToUnits);
      Filter->ExportObject(&background);
      const std::vector<TfrxComponent*> objects = page->AllObjects();
      for (TfrxComponent* object : objects) {
        if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(object)) {
          if (memo->Highlight()->Active) memo->SetFont(memo->Highlight()->Font());
          memo->TotalPages = count;
          if (memo->AutoWidth) memo->SetWidth(memo->CalcWidth());
        }
        Filter->ExportObject(object);
      }
      Filter->FinishPage(page, i);
      ClearCache();
      if (report->Terminated()) break;
      Application->ProcessMessages();
    }
  } catch (const Exception& e) {
    ok = false;
    report->Errors()->Add(e.Message);
  }
  Filter->Finish();
  if (report->Preview()) report->Preview()->Invalidate();
  report->NotifyProgressStop(ptExporting);
  // The progress stop lists what the host's handler raised.
  ok = ok && report->Errors()->Count() == errorsBefore;
  if (!ok)
    ShowErrorText(report->EngineOptions()->NewSilentMode,
                  frxResources()->Lookup("clErrors") + "\r\n" + report->Errors()->Text());
  return ok;
}

// ---------------------------------------------------------------------------
// The mouse

void TfrxPreviewPages::HandleMouse(Integer Index, Integer X, Integer Y, TMouseButton Button, TShiftState Shift,
                                   double Scale, Integer OffsetX, Integer OffsetY, bool Click, TCursor& Cursor) {
  TfrxReport* report = Report();
  // The page and the view under the point, looked up anew after every call
  // that processes messages or runs a handler.
  TfrxReportPage* page = nullptr;
  auto viewAtPoint = [&]() -> TfrxView* {
    page = nullptr;
    if ((Engine && Engine->Running) || Index < 0 || Index >= PageCount()) return nullptr;
    page = GetPage(Index);
    if (!page) return nullptr;
    TMirroredMargins mirrored(page, Index);
    const double x = X - OffsetX - page->LeftMargin * frxMmToUnits * Scale;
    const double y = Y - OffsetY - page->TopMargin * frxMmToUnits * Scale;
    const std::vector<TfrxComponent*> objects = page->AllObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      auto* view = dynamic_cast<TfrxView*>(*it);
      if (view && x >= view->AbsLeft() * Scale && x <= (view->AbsLeft() + view->Width()) * Scale &&
          y >= view->AbsTop() * Scale && y <= (view->AbsTop() + view->Height()) * Scale)
        return view;
    }
    return nullptr;
  };
  if ((Engine && Engine->Running) || Index < 0 || Index >= PageCount()) return;
  // Mended: the status text processes pending messages, which can print or
  // rebuild the pages and free the page read from the cache; the page is
  // read after it, and again after the link's status text.
  report->ShowProgressText("");
  TfrxView* hit = viewAtPoint();
  if (!hit) return;
  if (hit->Cursor != crDefault) Cursor = hit->Cursor;
  if (!hit->URL.empty()) {
    if (hit->Cursor == crDefault) Cursor = crHandPoint;
    report->ShowProgressText(std::string(hit->URL));
    hit = viewAtPoint();
    if (!hit) return;
  }
  if (!Click) {
    report->OnMouseOverObject(hit);
    return;
  }
  const std::string url = hit->URL;
  TfrxCustomPreview* preview = report->Preview();
  if (!url.empty() && url[0] == '@') {
    if (preview) preview->SetPageNo(StrToIntDef(url.substr(1), 1));
  } else if (!url.empty() && url[0] == '#') {
    if (TfrxXMLItem* anchor = FindAnchor(url.substr(1))) {
      if (preview) preview->SetPosition(StrToIntDef(anchor->Prop("page"), 0) + 1, StrToIntDef(anchor->Prop("top"), 0));
    }
  } else if (IsOpenableLink(url)) {
    // Mended: only web and mail addresses are opened; a path from report
    // data would start a program or open a file.
    win::ShellExecute(win::GetDesktopWindow(), "open", url.c_str(), nullptr, nullptr, win::SW_SHOWNORMAL);
  }
  // Following the link moves the view and runs its handlers, which can read
  // other pages out of the cache.
  hit = viewAtPoint();
  if (!hit) return;
  bool modified = false;
  // Mended: the page stays alive through the handlers and until it is
  // stored back, even when they read other pages or print and the cache
  // lets it go meanwhile.
  Held_.push_back({page, nullptr});
  ScopeExit release([this] { Held_.pop_back(); });
  {
    // Mended: the handler may not prepare the report again, nor free or
    // replace the report's objects or those of this page, which would free
    // the page and the object this click goes on with.
    const char* const answering = "answering a click in its preview";
    auto pagesInUse = report->UsePages(answering);
    auto objectsInUse = report->UseObjects(answering);
    auto pageInUse = frxUsePreparedPage(page, answering);
    report->NotifyPreviewClick(hit, Button, Shift, modified);
  }
  if (modified && Index < PageCount()) {
    ReplacePage(Index, page);
    if (preview) preview->Invalidate();
  }
}
