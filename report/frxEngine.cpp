/*
 * Prepares a report into its preview pages. It first links each page's bands into trees of
 * masters, details, headers, footers and groups, then walks the datasets record by record and
 * places each band's output down the page. RunEngine drives Start, RunDialogs and RunReportPages,
 * which go through RunAllPages, RunPage and RunPageBody to RunDataBands; every band then passes
 * ShowBand, OutputBand, PrepareBand and CleanUpBand. The cursor CurX/CurY, the current page Page_,
 * the keep state and the header lists are shared by all of these and change as bands are placed.
 * Page and column breaks, split bands, multi-column rows, subreports and cross bands with vertical
 * bands all move the cursor, and may move objects already placed.
 */
#include "report/frxEngine.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/forms/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxBands.h"
#include "report/frxDataSet.h"
#include "report/frxDMPClass.h"
#include "report/frxDialogForm.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPreviewPages.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"
#include "report/frxView.h"
#include "report/frxXML.h"

VXN_IMPLEMENT_CLASS(TfrxHeaderListItem, TObject)
VXN_IMPLEMENT_CLASS(TfrxHeaderList, TObject)
VXN_IMPLEMENT_CLASS(TfrxEngine, TfrxCustomEngine)

namespace {

// A character-page text framed at its bottom prints that line in the
// character row under its text, so the band needs that row as well.
bool DrawsLineInRowBelow(TfrxView* View) {
  // A null View, as when a band holds no views, gives false, since dynamic_cast of a null pointer
  // is null.
  auto* memo = dynamic_cast<TfrxDMPMemoView*>(View);
  return memo && memo->Frame()->Typ.Contains(ftBottom);
}

// Slack for comparing positions in report units: edges closer than this count as touching, so
// rounding does not make views overlap or nest.
constexpr double kTolerance = 0.0001;

template <typename T>
bool Is(const TObject* Object) {
  // Matches T and its subclasses. A null Object gives false, which lets callers test bands that
  // FindBand or a band link left null.
  return dynamic_cast<const T*>(Object) != nullptr;
}

// The records a data band runs over: its dataset, or its own record counter
// when it has none and a RowCount.
TfrxDataSet* DataSetOf(TfrxBand* Band) {
  // A data band without a dataset and with RowCount 0 gives null; such a band is left out of the
  // band lists and skipped by RunDataBands.
  auto* data = dynamic_cast<TfrxDataBand*>(Band);
  if (!data) return nullptr;
  if (data->DataSet()) return data->DataSet();
  return data->RowCount() > 0 ? data->VirtualDataSet() : nullptr;
}

// The bands whose printing resets the totals printed in them.
bool ResetsTotals(TfrxBand* Band) {
  // OutputBand calls this after each band, so totals shown in these bands start again once they
  // print.
  return Is<TfrxFooter>(Band) || Is<TfrxGroupFooter>(Band) || Is<TfrxPageFooter>(Band) ||
         Is<TfrxColumnFooter>(Band) || Is<TfrxReportSummary>(Band);
}

bool OverlapsHorizontally(double Left1, double Width1, double Left2, double Width2) {
  // The spans [Left, Left+Width) must share more than kTolerance. Example: Left1 0, Width1 10,
  // Left2 10 gives 10 >= 0 + 10 - 0.0001, so spans that only touch do not overlap.
  return !(Left1 >= Left2 + Width2 - kTolerance || Left2 >= Left1 + Width1 - kTolerance);
}

std::vector<TfrxView*> ViewsOf(TfrxComponent* Parent) {
  // Only direct children count; views inside nested components are not listed.
  std::vector<TfrxView*> views;
  for (TfrxComponent* c : Parent->Objects())
    if (auto* view = dynamic_cast<TfrxView*>(c)) views.push_back(view);
  return views;
}

// Text objects forget the last value they showed (for SuppressRepeated).
void ClearLastValues(TfrxBand* Band) {
  // Called wherever a new run of records begins: a data band's first record, a group change and a
  // reset group header.
  for (TfrxComponent* c : Band->Objects())
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) memo->ClearLastValue();
}

bool SameGroupValue(const Variant& A, const Variant& B) {
  // Null equals only null, so a group whose condition turns from null to a value breaks. Values
  // that the variant comparison cannot compare are compared as strings instead.
  if (VarIsNull(A) || VarIsNull(B)) return VarIsNull(A) && VarIsNull(B);
  try {
    return VarCmpEq(A, B);
  } catch (const Exception&) {
    return VarToStr(A) == VarToStr(B);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TfrxHeaderList

void TfrxHeaderList::Add(TfrxBand* Band, bool IsInKeepList, double Left) {
  // Band may be null, as when BeginPageRun adds a page's missing title or header; StartNewPage and
  // NewColumn skip such items.
  auto item = std::make_unique<TfrxHeaderListItem>();
  item->Band = Band;
  item->IsInKeepList = IsInKeepList;
  item->Left = Left;
  Items_.push_back(std::move(item));
}

void TfrxHeaderList::Remove(TfrxBand* Band) {
  // Removes only the first item for Band; a band not in the list leaves the list unchanged.
  for (auto it = Items_.begin(); it != Items_.end(); ++it)
    if ((*it)->Band == Band) {
      Items_.erase(it);
      return;
    }
}

// ---------------------------------------------------------------------------
// TfrxEngine: the run

TfrxEngine::TfrxEngine(TfrxReport* AReport)
    : TfrxCustomEngine(AReport), Aggregates_(new TfrxAggregateList(AReport)), HeaderList_(new TfrxHeaderList) {}

TfrxEngine::~TfrxEngine() = default;

double TfrxEngine::ColumnLeft(TfrxReportPage* Page, Integer Column) {
  // Column is 1-based. Positions are millimetres and may use a decimal comma: "95,5" becomes 95.5
  // mm, times frxMmToUnits. A text that does not parse falls through to the default below, as does
  // Column 0, whose index -1 is clamped so that column starts at 0.
  TStrings* positions = Page->ColumnPositions();
  const Integer index = Column - 1;
  if (index >= 0 && index < positions->Count()) {
    std::string text = Trim(positions->Strings(index));
    std::replace(text.begin(), text.end(), ',', '.');
    try {
      return ParseReportFloat(text) * frxMmToUnits;
    } catch (const Exception&) {
    }
  }
  // Mended: a column without a position of its own starts at its index
  // times the column width instead of reading past the list.
  return std::max(index, 0) * Page->ColumnWidth * frxMmToUnits;
}

bool TfrxEngine::RunEngine() {
  // One pass, or two when DoublePass is set: the first pass only counts pages into TotalPages,
  // then its output and totals are dropped and the final pass runs. The result is true only when
  // the body ran to its end and every clean-up step succeeded; a cancelled dialog or a listed
  // error gives false.
  TfrxReport* report = Report();
  TStrings* errors = report->Errors();
  // However the run ends, it is over and keeps no pointer into the report's
  // pages and bands (a reload after preparing frees them).
  ScopeExit over([this] {
    // This guard fires when the function is left, after the stop handler and the clean-up steps
    // below, so Running is still true while they run.
    Running = false;
    ResetRunState();
  });
  bool started = false;
  bool result = false;
  bool ok = RunListingError(
      [&] {
        // A failed Start leaves started false, so the body and the stop handler are skipped, while
        // the datasets below are still finalised.
        started = Start();
        if (!started) return;
        report->DataSets()->InitializeForReportAll();
        report->RunScriptHandler(report, report->OnStartReport);
        // A cancelled dialog ends the body with result false, but the stop handler still runs
        // because Start succeeded.
        if (!RunDialogs()) return;
        for (TfrxComponent* c : report->Objects())
          if (auto* page = dynamic_cast<TfrxReportPage*>(c)) {
            PreviewPages->AddSourcePage(page);
            Aggregates_->AddPage(page);
          }
        // With a single pass this first pass is already the final one.
        FinalPass = !DoublePass();
        TotalPages = 0;
        PreviewPages->MarkPassStart();
        RunReportPages();
        if (DoublePass()) {
          // The page count of the counting pass, so the final pass can print the total number of
          // pages.
          TotalPages = PreviewPages->PageCount();
          PreviewPages->DropPassOutput();
          Aggregates_->ClearAll();
          FinalPass = true;
          RunReportPages();
        }
        result = true;
      },
      errors);
  // Mended: the stop handler and the clean-up run here, in the normal path,
  // also after an error, each step on its own: what one raises is listed
  // and makes the run fail, and the steps after it still run.
  if (started) ok = RunListingError([&] { report->RunScriptHandler(report, report->OnStopReport); }, errors) && ok;
  // Each dataset the report lists is finalised; items that hold none are skipped.
  for (Integer i = 0; i < report->DataSets()->Count(); ++i)
    if (TfrxDataSet* set = report->DataSets()->Items(i)->DataSet())
      ok = RunListingError([set] { set->FinalizeForReport(); }, errors) && ok;
  // The same condition as in BuildBandTree, so each virtual dataset initialised there is finalised
  // here.
  for (TfrxComponent* c : report->Objects())
    if (auto* page = dynamic_cast<TfrxReportPage*>(c))
      for (TfrxComponent* b : page->AllObjects())
        if (auto* data = dynamic_cast<TfrxDataBand*>(b); data && !data->DataSet() && data->RowCount() > 0)
          ok = RunListingError([data] { data->VirtualDataSet()->FinalizeForReport(); }, errors) && ok;
  // Tested because Start throws, inside the listed body, when there are no preview pages.
  if (PreviewPages) ok = RunListingError([this] { PreviewPages->FinishPreparing(); }, errors) && ok;
  return result && ok;
}

void TfrxEngine::ResetRunState() {
  // Called by Start and again when the run ends, so no pointer to a page, band or header survives
  // between runs. CurVColumn is not cleared here; Start clears it.
  Page_ = nullptr;
  CurBand_ = nullptr;
  Keeping_ = false;
  DontKeep_ = false;
  KeepBand_ = nullptr;
  KeepPosition_ = 0;
  KeepOutlineParent_ = nullptr;
  KeepOutlineCount_ = 0;
  KeepAnchorCount_ = 0;
  PrintingHeaders_ = false;
  IsFirstPage_ = false;
  IsLastPage_ = false;
  PageObjectsBand_ = nullptr;
  PageBreakBand_ = nullptr;
  FooterUnderKeep_ = false;
  InSummary_ = false;
  CrossBand_ = nullptr;
  CrossContinuation_ = false;
  InVerticalOutput_ = false;
  ParentNullBand_ = nullptr;
  HeaderList_->Clear();
  VHeaderList_.clear();
  VColumnBreaks_.clear();
  Aggregates_->Clear();
}

TfrxReportPage* TfrxEngine::RunningPage(const char* Operation) const {
  // Mended: before a page's body runs (the report's start and dialog
  // handlers, a page's before-print handler) or after the run there is no
  // page to work on; this says so instead of using a page of another run.
  if (!Page_) throw Exception(std::string("Engine.") + Operation + " needs a report page that is being run");
  // Each page operation calls this first as a guard; it returns Page_ so a caller can use the page
  // at once, as NewColumn does.
  return Page_;
}

bool TfrxEngine::Start() {
  TfrxReport* report = Report();
  if (!PreviewPages) throw Exception("The report has no prepared pages to prepare into");
  // Starts the preview and stamps the start date and time before any band tree is built.
  PreviewPages->StartPreparing();
  StartDate = Date();
  StartTime = Time();
  Running = true;
  // Mended: nothing of a previous run is used again: its pages and bands
  // may be gone (a reload after preparing frees them).
  ResetRunState();
  CurVColumn = 0;

  for (TfrxComponent* c : report->Objects())
    if (auto* page = dynamic_cast<TfrxReportPage*>(c)) {
      // The horizontal tree is built before the vertical one, because the horizontal build moves
      // objects into vertical bands and marks the cross bands.
      BuildBandTree(page, false);
      BuildBandTree(page, true);
    }
  CheckDataSets();
  // Any error in the report's list fails the start, including those the band trees and
  // CheckDataSets have just added.
  return report->Errors()->Count() == 0;
}

void TfrxEngine::BuildBandTree(TfrxReportPage* Page, bool Vertical) {
  // For one page and direction, rebuilds the links between bands and fills SubBands or VSubBands
  // with the master bands that have records. Bands that fit no structure are reported in the
  // report's error list, not thrown.
  TfrxReport* report = Report();
  Page->ArrangeByAlign();
  TList* list = Vertical ? Page->VSubBands() : Page->SubBands();
  list->Clear();

  // Collected for both directions but used only when the horizontal tree is built.
  std::vector<TfrxBand*> verticalBands;
  for (TfrxComponent* c : Page->Objects())
    if (auto* band = dynamic_cast<TfrxBand*>(c); band && band->Vertical) verticalBands.push_back(band);

  std::vector<TfrxBand*> bands;
  for (TfrxComponent* c : Page->Objects()) {
    auto* band = dynamic_cast<TfrxBand*>(c);
    if (!band || band->Vertical != Vertical) continue;
    // All links are cleared first, so a rebuild on a later run keeps nothing from the one before.
    band->Details.clear();
    band->HeaderBand = nullptr;
    band->FooterBand = nullptr;
    band->GroupBand = nullptr;
    band->NestedGroups.clear();
    band->GroupFooterBand = nullptr;
    band->IsCrossBand = false;
    if (auto* data = dynamic_cast<TfrxDataBand*>(band); data && !data->DataSet() && data->RowCount() > 0) {
      // The virtual dataset is set up here and finalised at the end of RunEngine.
      data->VirtualDataSet()->Report = report;
      data->VirtualDataSet()->InitializeForReport();
    }
    if (!Vertical && !Is<TfrxOverlay>(band)) {
      // Objects of a horizontal band that lie wholly inside a vertical band's horizontal span move
      // into the first such band. The list is copied because SetParent changes it.
      const std::vector<TfrxComponent*> objects = band->Objects();
      for (TfrxComponent* object : objects)
        for (TfrxBand* vertical : verticalBands) {
          // Example: band Left 0, object Left 100 width 50, vertical band Left 90 width 80: 100 >=
          // 90 and 150 <= 170, so the object moves with Left 10 and remembers its horizontal band.
          const double left = band->Left() + object->Left();
          if (left >= vertical->Left() - kTolerance &&
              left + object->Width() <= vertical->Left() + vertical->Width() + kTolerance) {
            object->SetParent(vertical);
            object->SetLeft(left - vertical->Left());
            if (auto* view = dynamic_cast<TfrxView*>(object)) view->HorizontalBand = band;
            break;
          }
        }
    }
    bands.push_back(band);
  }
  // Objects moved on an earlier run still mark their horizontal band.
  if (!Vertical)
    for (TfrxBand* vertical : verticalBands)
      for (TfrxComponent* c : vertical->Objects())
        if (auto* view = dynamic_cast<TfrxView*>(c); view && view->HorizontalBand)
          view->HorizontalBand->IsCrossBand = true;
  // Shift trees are built after the moves, so they hold only the objects that stay in each band.
  for (TfrxBand* band : bands) BuildShiftTree(band);

  // Headers, footers, data bands and groups in position order. Mended: the
  // positions are compared as numbers, keeping the page's order for equal
  // ones (negative and large positions sort correctly).
  std::vector<TfrxBand*> sorted;
  // Only kind numbers 4 to 13 take part in the linking below; bands of other kinds take no part in
  // these links.
  for (TfrxBand* band : bands) {
    const Integer kind = band->BandKindNumber();
    if (kind >= 4 && kind <= 13) sorted.push_back(band);
  }
  // Horizontal bands sort by Top, vertical ones by Left.
  std::stable_sort(sorted.begin(), sorted.end(), [Vertical](TfrxBand* A, TfrxBand* B) {
    return Vertical ? A->Left() < B->Left() : A->Top() < B->Top();
  });

  // Each error reads the resource text for Key followed by the band's name.
  auto message = [report](const char* Key, TfrxBand* Band) {
    report->Errors()->Add(frxResources()->Lookup(Key) + " " + Band->Name());
  };
  auto isData = [](TfrxBand* Band) { return Is<TfrxDataBand>(Band); };

  // Groups: each group header with the group headers right after it; the
  // next data band takes the outermost as its group.
  for (size_t i = 0; i < sorted.size(); ++i) {
    // Example: sorted GH1, GH2, D gives GH1 the NestedGroups [GH1, GH2] and GH2 [GH2], and D takes
    // GH1 as its group, since GH1 is reached first and a data band keeps the first group it is
    // given. A group header with no data band after it is listed as unconnected.
    if (!Is<TfrxGroupHeader>(sorted[i])) continue;
    TfrxBand* header = sorted[i];
    header->NestedGroups.push_back(header);
    size_t j = i + 1;
    while (j < sorted.size() && Is<TfrxGroupHeader>(sorted[j])) header->NestedGroups.push_back(sorted[j++]);
    while (j < sorted.size() && !isData(sorted[j])) ++j;
    if (j < sorted.size()) {
      if (!sorted[j]->GroupBand) sorted[j]->GroupBand = header;
    } else {
      message("enUnconnGroup", header);
    }
  }
  std::vector<bool> matched(sorted.size(), false);
  // Each group footer takes the nearest earlier group header not yet taken. Example: GH1, GH2, D,
  // GF1, GF2 lets GF1 close GH2 and GF2 close GH1. A footer left without a header is an error.
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (!Is<TfrxGroupFooter>(sorted[i])) continue;
    bool found = false;
    for (size_t k = i; k-- > 0;)
      if (!matched[k] && Is<TfrxGroupHeader>(sorted[k])) {
        sorted[k]->GroupFooterBand = sorted[i];
        matched[k] = matched[i] = found = true;
        break;
      }
    if (!found) message("enUnconnGFooter", sorted[i]);
  }
  std::vector<TfrxBand*> rest;
  for (TfrxBand* band : sorted)
    if (!Is<TfrxGroupHeader>(band) && !Is<TfrxGroupFooter>(band)) rest.push_back(band);

  // Data headers and footers next to their data band.
  std::vector<TfrxBand*> remaining;
  // Example: H, D, F makes H the data band's header and F its footer. A header not directly before
  // a data band, or a footer not directly after one, is listed as unconnected.
  for (size_t i = 0; i < rest.size(); ++i) {
    TfrxBand* band = rest[i];
    if (Is<TfrxHeader>(band) && i + 1 < rest.size() && isData(rest[i + 1])) {
      rest[i + 1]->HeaderBand = band;
      continue;
    }
    if (Is<TfrxFooter>(band) && i > 0 && isData(rest[i - 1])) {
      rest[i - 1]->FooterBand = band;
      continue;
    }
    if (Is<TfrxHeader>(band) || Is<TfrxFooter>(band)) {
      message("enUnconnHeader", band);
      continue;
    }
    remaining.push_back(band);
  }

  // Masters and their details, level by level.
  std::vector<bool> used(remaining.size(), false);
  // Bands of kind 6 start chains; each following band whose kind number is one above the current
  // one becomes its detail, depth first. Example: kinds 6, 7, 8, 7 give one master with two
  // details, the first with its own detail. A band no chain reaches, such as a leading 7, is
  // listed as misplaced. Bands without records keep their place in a chain but join no list.
  size_t at = 0;
  auto collect = [&](auto& self, TfrxBand* Parent) -> void {
    const Integer level = Parent->BandKindNumber();
    while (at < remaining.size() && remaining[at]->BandKindNumber() == level + 1) {
      TfrxBand* detail = remaining[at];
      used[at++] = true;
      if (DataSetOf(detail)) Parent->Details.push_back(detail);
      self(self, detail);
    }
  };
  while (at < remaining.size()) {
    TfrxBand* band = remaining[at];
    if (band->BandKindNumber() != 6) {
      ++at;
      continue;
    }
    used[at++] = true;
    if (DataSetOf(band)) list->Add(band);
    collect(collect, band);
  }
  for (size_t i = 0; i < remaining.size(); ++i)
    if (!used[i]) message("enBandPos", remaining[i]);
}

void TfrxEngine::CheckDataSets() {
  // Only top-level bands are checked. A report-and-page clash ends the whole check; a band clash
  // ends only that page's check. Null datasets never match, since each test needs its left side
  // set.
  TfrxReport* report = Report();
  TfrxDataSet* reportSet = report->DataSet();
  for (TfrxComponent* c : report->Objects()) {
    auto* page = dynamic_cast<TfrxReportPage*>(c);
    if (!page) continue;
    if (reportSet && reportSet == page->DataSet()) {
      report->Errors()->Add("Cannot use the same dataset for Report.DataSet and Page.DataSet");
      return;
    }
    TList* bands = page->SubBands();
    for (Integer i = 0; i < bands->Count(); ++i) {
      TfrxDataSet* set = DataSetOf(static_cast<TfrxBand*>(bands->Items(i)));
      if (reportSet && set == reportSet) {
        report->Errors()->Add("Cannot use the same dataset for Report.DataSet and Band.DataSet");
        break;
      }
      if (page->DataSet() && set == page->DataSet()) {
        report->Errors()->Add("Cannot use the same dataset for Page.DataSet and Band.DataSet");
        break;
      }
    }
  }
}

bool TfrxEngine::RunDialogs() {
  TfrxReport* report = Report();
  // A script handler takes precedence: it gets a one-element array holding true, and its value at
  // index 0 decides whether the run goes on.
  if (!report->OnRunDialogs.empty()) {
    Variant params = VarArrayOf({Variant(true)});
    report->RunScriptHandlerByRef(report->OnRunDialogs, params);
    return EqualsTrue(VarArrayGet(params, {0}));
  }
  // Otherwise each visible dialog page whose form has controls is shown in order; a host
  // OnRunDialogs callback replaces the modal form and reports its result through the page. Only
  // mrCancel stops, and later dialogs are then not shown.
  for (TfrxComponent* c : report->Objects()) {
    auto* page = dynamic_cast<TfrxDialogPage*>(c);
    if (!page || !page->Visible() || !page->DialogForm()) continue;
    if (page->DialogForm()->ControlCount() == 0) continue;
    TModalResult result;
    if (OnRunDialogs) {
      page->SetModalResult(mrNone);
      OnRunDialogs(page);
      result = page->ModalResult();
    } else {
      result = page->ShowModal();
    }
    if (result == mrCancel) return false;
  }
  return true;
}

void TfrxEngine::RunReportPages() {
  TfrxReport* report = Report();
  // With a report dataset every page runs once per record, so an empty dataset prints nothing;
  // without one the pages run once.
  TfrxDataSet* set = report->DataSet();
  if (!set) {
    RunAllPages();
    return;
  }
  set->First();
  while (!set->Eof() && !report->Terminated()) {
    RunAllPages();
    set->Next();
  }
}

void TfrxEngine::RunAllPages() {
  // FirstPageOfRun_ is true only for the first page run of each pass over the pages; BeginPageRun
  // uses it to set FirstPage.
  bool first = true;
  // A page a handler makes while the pages run joins the next run.
  const std::vector<TfrxComponent*> pages = Report()->Objects();
  for (TfrxComponent* c : pages) {
    auto* page = dynamic_cast<TfrxReportPage*>(c);
    if (!page || page->IsSubreportPage() || !page->Visible()) continue;
    FirstPageOfRun_ = first;
    first = false;
    RunPage(page);
    if (Report()->Terminated()) break;
  }
}

void TfrxEngine::RunPage(TfrxReportPage* Page) {
  TfrxReport* report = Report();
  // A subreport page only runs its bands at the current position, with no page make-up or handlers
  // of its own.
  if (Page->IsSubreportPage()) {
    std::vector<TfrxBand*> bands;
    for (Integer i = 0; i < Page->SubBands()->Count(); ++i)
      bands.push_back(static_cast<TfrxBand*>(Page->SubBands()->Items(i)));
    RunDataBands(bands, false);
    return;
  }
  // Cleared after the first record a horizontal data band loop visits, so no keep starts before
  // that.
  DontKeep_ = true;
  report->RunScriptHandler(Page, Page->OnBeforePrint);
  // A page dataset repeats the whole body for each record.
  if (TfrxDataSet* set = Page->DataSet()) {
    set->First();
    while (!set->Eof() && !report->Terminated()) {
      RunPageBody(Page);
      set->Next();
    }
  } else {
    RunPageBody(Page);
  }
  report->RunScriptHandler(Page, Page->OnAfterPrint);
}

void TfrxEngine::RunPageBody(TfrxReportPage* Page) {
  TfrxReport* report = Report();
  // From here RunningPage has a page, which the page operations below rely on.
  Page_ = Page;
  std::vector<TfrxBand*> bands;
  for (Integer i = 0; i < Page->SubBands()->Count(); ++i)
    bands.push_back(static_cast<TfrxBand*>(Page->SubBands()->Items(i)));
  // With PrintIfEmpty off the page is skipped when no master band would print a record.
  // AnyDetailPrints moves the datasets through their records and runs OnMasterDetail handlers for
  // this test; RunDataBands returns each dataset to its first record before printing.
  if (!report->EngineOptions()->PrintIfEmpty && (bands.empty() || !AnyDetailPrints(bands))) return;

  BeginPageRun(Page);
  ShowPageObjects(Page);
  // A host build callback comes first, then the page's script handler; either replaces the normal
  // band run.
  if (report->OnManualBuild)
    report->OnManualBuild(Page);
  else if (!Page->OnManualBuild.empty())
    report->RunScriptHandler(Page, Page->OnManualBuild);
  else
    RunDataBands(bands, false);
  // The last EndPage of a page run sees IsLastPage_, which prints the summary and applies the page
  // footer's last-page rule.
  IsLastPage_ = true;
  ScopeExit clearLast([this] { IsLastPage_ = false; });
  EndPage();
}

void TfrxEngine::ShowPageObjects(TfrxReportPage* Page) {
  // Views placed on the page itself, outside bands, print on each page run through a temporary
  // band covering the printable area. Restoring CurY keeps them from taking room from the bands,
  // and PageObjectsBand_ keeps OutputBand from breaking the page or testing fit for them.
  std::vector<TfrxComponent*> objects;
  for (TfrxComponent* c : Page->Objects())
    if (!Is<TfrxBand>(c) && Is<TfrxView>(c)) objects.push_back(c);
  if (objects.empty()) return;
  // Under the page, so that its objects find their report; freed (and so
  // off the page) afterwards.
  std::unique_ptr<TfrxNullBand> holder(new TfrxNullBand(Page));
  TfrxNullBand& band = *holder;
  band.SetFont(Page->Font());
  band.SetBounds(0, 0, PageWidth, PageHeight);
  for (TfrxComponent* c : objects) c->SetParent(&band);
  const double savedY = CurY;
  ScopeExit putBack([&] {
    PageObjectsBand_ = nullptr;
    CurY = savedY;
    for (TfrxComponent* c : objects) c->SetParent(Page);
  });
  PageObjectsBand_ = &band;
  BuildShiftTree(&band);
  ShowBand(&band);
}

Variant TfrxEngine::GetAggregateValue(const std::string& Name, const std::string& Expression, TfrxBand* Band,
                                      Integer Flags) {
  // In vertical output the current vertical column selects the totals; elsewhere column 0 is used.
  return Aggregates_->GetValue(CurBand_, InVerticalOutput_ ? CurVColumn : 0, Name, Expression, Band, Flags);
}

// ---------------------------------------------------------------------------
// The record loop

bool TfrxEngine::AnyDetailPrints(const std::vector<TfrxBand*>& Details) {
  // True at the first record of any detail that prints. The datasets are left on that record, so
  // callers go back to First before printing.
  TfrxReport* report = Report();
  for (TfrxBand* band : Details) {
    TfrxDataSet* set = DataSetOf(band);
    if (!set) continue;
    auto* data = static_cast<TfrxDataBand*>(band);
    report->RunScriptHandler(data, data->OnMasterDetail);
    set->First();
    while (!set->Eof()) {
      if (PrintsRecord(data)) return true;
      set->Next();
    }
  }
  return false;
}

bool TfrxEngine::PrintsRecord(TfrxDataBand* Band) {
  // Example: a master whose only detail has no records for the current master record does not
  // print, unless PrintIfDetailEmpty is set.
  if (Band->PrintIfDetailEmpty || Band->Details.empty()) return true;
  return AnyDetailPrints(Band->Details);
}

void TfrxEngine::RunDataBands(const std::vector<TfrxBand*>& Bands, bool Vertical) {
  TfrxReport* report = Report();
  // Messages are processed on each call, so a stop request can set Terminated while the report
  // prepares.
  if (Application) Application->ProcessMessages();
  if (report->Terminated()) return;
  // The top of the current row of a multi-column band; CheckGroups and ColumnStep return to it.
  double rowTop = CurY;
  for (TfrxBand* item : Bands) {
    TfrxDataSet* set = DataSetOf(item);
    if (!set) continue;
    auto* band = static_cast<TfrxDataBand*>(item);
    // Vertical bands never start or end keeps.
    const bool keeps = !Vertical;
    set->First();
    // Each pass over a dataset, for instance for each master record, starts its counters, columns
    // and repeated values anew.
    band->LineNumber = 1;
    band->LineThrough = 1;
    band->SetCurrentColumn(1);
    ClearLastValues(band);
    bool printed = false;
    Integer footerKeepPosition = 0;
    Integer rowPosition = 0;

    while (!set->Eof()) {
      // Vertical bands print every record without the detail test.
      if (Vertical || PrintsRecord(band)) {
        // The first printed record opens the band's keep and its header. StartKeep ignores a
        // second call while a keep is open, so KeepTogether and KeepHeader together open one keep.
        // Later records open a keep per record only for an ungrouped KeepTogether band; a grouped
        // one keeps all its records until after its footers.
        if (!printed) {
          if (keeps && band->KeepTogether) StartKeep(band);
          if (keeps && band->KeepHeader && band->HeaderBand) StartKeep(band);
          AddToHeaderList(band->HeaderBand);
          ShowBand(band->HeaderBand);
        } else if (keeps && !band->GroupBand && band->KeepTogether) {
          StartKeep(band);
        }
        if (band->GroupBand) {
          if (!printed)
            ShowGroupHeaders(band->GroupBand, 0, true);
          else
            CheckGroups(band, rowTop, rowPosition);
        }
        // The count before each record lets a kept footer take the last record with it to the next
        // page.
        if (keeps && band->KeepFooter) footerKeepPosition = PreviewPages->ObjectCountOnPage();
        // The object count at the first column marks where a row starts, so ColumnStep can move
        // the whole row.
        if (!Vertical && band->Columns > 1 && band->CurColumn() == 1)
          rowPosition = PreviewPages->ObjectCountOnPage();

        rowTop = CurY;
        CurLine = band->LineNumber;
        CurLineThrough = band->LineThrough;
        ShowBand(band);
        // Mended: the objects that asked to be told hear of every record
        // a data band prints.
        for (Integer i = 0; i < NotifyList()->Count(); ++i)
          if (auto* listener = dynamic_cast<IfrxBandListener*>(static_cast<TObject*>(NotifyList()->Items(i))))
            listener->BandPrinted(band);
        // With KeepHeader the keep covers the header and the first record only.
        if (!printed && keeps && band->KeepHeader && band->HeaderBand) EndKeep(band);
        printed = true;

        ++band->LineNumber;
        ++band->LineThrough;
        if (!Vertical) ColumnStep(band, rowPosition, rowTop);
        AddBandOutline(band);
        RunDataBands(band->Details, Vertical);
        // The LevelUp pairs with the item AddBandOutline added for a non-empty OutlineText, so a
        // band's details nest under its item.
        if (!band->OutlineText.empty()) PreviewPages->Outline()->LevelUp();
      }
      if (!Vertical) DontKeep_ = false;
      // With FooterAfterEach the footer follows each record the loop visits, printed or not, and
      // the footer after the loop is left out.
      if (band->FooterAfterEach) ShowBand(band->FooterBand);
      if (keeps && !band->GroupBand && band->KeepTogether) EndKeep(band);
      set->Next();
      // Mended: the records of one run are counted by the line-through
      // counter, which groups do not restart.
      if ((band->RowCount() != 0 && band->RowCount() < band->LineThrough) || report->Terminated()) break;
    }

    // After the last record a multi-column band jumps to its last column, so ColumnStep finishes
    // the row and moves below it.
    if (!Vertical && band->Columns > 1) {
      band->SetCurrentColumn(band->Columns);
      ColumnStep(band, rowPosition, rowTop);
    }
    // Footers print only when a record printed. Group footers close first, then the data footer;
    // FooterUnderKeep_ tells NewPage that a footer is being placed under a keep. The header leaves
    // the reprint list only after the footer, so a break inside the footer still reprints it.
    if (printed) {
      if (band->GroupBand) ShowGroupFooters(band->GroupBand, 0);
      if (!band->FooterAfterEach) {
        if (keeps && band->KeepFooter) StartKeep(band, footerKeepPosition);
        FooterUnderKeep_ = true;
        ScopeExit footerShown([this] { FooterUnderKeep_ = false; });
        ShowBand(band->FooterBand);
      }
      if (keeps && band->KeepFooter) EndKeep(band);
      RemoveFromHeaderList(band->HeaderBand);
      if (keeps && band->GroupBand && band->KeepTogether) EndKeep(band);
    }
    if (report->Terminated()) break;
  }
}

void TfrxEngine::ShowGroupHeaders(TfrxBand* Group, size_t Level, bool Reset) {
  // Shows group headers from Level inward. Reset restarts every counter; otherwise the header at
  // Level advances and each inner one is set to 0 and advanced to 1 on its own turn. Example: [G1,
  // G2] from level 0 with G1 at 3 gives G1 4 and G2 1. A blank condition stores Null, so that
  // group never changes.
  TfrxReport* report = Report();
  const std::vector<TfrxBand*> nested = Group->NestedGroups;
  for (size_t i = Level; i < nested.size(); ++i) {
    auto* header = static_cast<TfrxGroupHeader*>(nested[i]);
    if (Reset) {
      header->LineNumber = 1;
      header->LineThrough = 1;
      ClearLastValues(header);
    } else {
      ++header->LineNumber;
      if (i + 1 < nested.size()) nested[i + 1]->LineNumber = 0;
      ++header->LineThrough;
    }
    CurLine = header->LineNumber;
    CurLineThrough = header->LineThrough;
    report->CurObject = header->Name();
    header->LastValue = Trim(header->Condition).empty() ? Variant(Null()) : report->Calc(header->Condition);
    // This keep is closed in ShowGroupFooters, so it spans the whole group.
    if (header->KeepTogether) StartKeep(header);
    ShowBand(header);
    AddBandOutline(header);
    AddToHeaderList(header);
  }
}

void TfrxEngine::ShowGroupFooters(TfrxBand* Group, size_t Level) {
  // Closes groups from the innermost out to Level, the reverse of ShowGroupHeaders.
  const std::vector<TfrxBand*> nested = Group->NestedGroups;
  for (size_t i = nested.size(); i-- > Level;) {
    auto* header = static_cast<TfrxGroupHeader*>(nested[i]);
    ShowBand(header->GroupFooterBand);
    if (!header->OutlineText.empty()) PreviewPages->Outline()->LevelUp();
    RemoveFromHeaderList(header);
    if (header->KeepTogether) EndKeep(header);
  }
}

void TfrxEngine::CheckGroups(TfrxDataBand* Band, double RowTop, Integer RowPosition) {
  // The first header whose condition changed closes its group and all inner ones, then opens them
  // again; outer groups stay open. One change is handled per record.
  TfrxReport* report = Report();
  const std::vector<TfrxBand*> nested = Band->GroupBand->NestedGroups;
  for (size_t i = 0; i < nested.size(); ++i) {
    auto* header = static_cast<TfrxGroupHeader*>(nested[i]);
    report->CurObject = header->Name();
    const Variant value = Trim(header->Condition).empty() ? Variant(Null()) : report->Calc(header->Condition);
    if (SameGroupValue(value, header->LastValue)) continue;

    // A multi-column band finishes its current row before the footers.
    if (Band->Columns > 1) {
      Band->SetCurrentColumn(Band->Columns);
      ColumnStep(Band, RowPosition, RowTop);
    }
    // The footers see the last record of the old group; a dataset that
    // cannot go back shows them on the current record.
    TfrxDataSet* set = DataSetOf(Band);
    // Mended: a data set that cannot move back is not asked to, and only a
    // move that happened is undone, so no record is skipped.
    bool movedBack = false;
    if (!set->IsUniDirectional()) {
      // At the first record Prior leaves RecNo unchanged, so no Next follows.
      const Integer recNo = set->RecNo;
      set->Prior();
      movedBack = set->RecNo != recNo;
    }
    ShowGroupFooters(Band->GroupBand, i);
    if (movedBack) set->Next();
    ShowGroupHeaders(Band->GroupBand, i, false);
    // LineNumber restarts per group, while LineThrough keeps counting.
    Band->LineNumber = 1;
    ClearLastValues(Band);
    return;
  }
}

void TfrxEngine::ColumnStep(TfrxDataBand* Band, Integer RowPosition, double RowTop) {
  // The columns here are the data band's own. MaxY holds the lowest bottom of the row's cells.
  // Example: rowTop 500, MaxY 620, PageHeight 1000 and footers 100 put CurY at 620 after the last
  // column. With MaxY 950 the row does not fit, so its objects move to the next column or page and
  // CurY ends 450 below the new top.
  if (Band->Columns < 2) return;
  if (CurY > Band->MaxY) Band->MaxY = CurY;
  if (Band->CurColumn() < Band->Columns) {
    CurY = RowTop;
  } else if (Band->MaxY <= PageHeight - FooterHeight()) {
    CurY = Band->MaxY;
  } else if (Keeping_) {
    // Inside a keep, NewColumn moves the whole kept block instead of this row.
    NewColumn();
  } else {
    const double rowHeight = Band->MaxY - RowTop;
    PreviewPages->MoveObjectsOut(RowPosition);
    NewColumn();
    PreviewPages->MoveObjectsIn(CurY, CurX);
    CurY += rowHeight;
  }
  // Only a visible band advances its column.
  if (Band->Visible()) Band->SetCurrentColumn(Band->CurColumn() + 1);
}

void TfrxEngine::StartKeep(TfrxBand* Band, Integer Position) {
  // Only one keep is open at a time: calls while one is open, or while DontKeep_ is set, change
  // nothing. Position 0 means the block starts at the current object count.
  if (Keeping_ || DontKeep_) return;
  Keeping_ = true;
  KeepBand_ = Band;
  KeepPosition_ = Position != 0 ? Position : PreviewPages->ObjectCountOnPage();
  // Mended: the kept block's outline items are those added from here on
  // under the current item (with an empty outline that is the outline
  // itself, never the section after it), and its anchors those added from
  // here on.
  auto* outline = dynamic_cast<TfrxOutline*>(PreviewPages->Outline());
  KeepOutlineParent_ = outline ? outline->CurItem() : nullptr;
  KeepOutlineCount_ = KeepOutlineParent_ ? KeepOutlineParent_->Count() : 0;
  auto* pages = dynamic_cast<TfrxPreviewPages*>(PreviewPages);
  KeepAnchorCount_ = pages ? pages->AnchorCount() : 0;
  Aggregates_->StartKeep();
}

void TfrxEngine::EndKeep(TfrxBand* Band) {
  // Only the band that opened the keep closes it; calls for other bands change nothing.
  if (Band != KeepBand_) return;
  Keeping_ = false;
  KeepBand_ = nullptr;
  Aggregates_->EndKeep();
}

void TfrxEngine::AddToHeaderList(TfrxBand* Band) {
  // Only data and group headers with ReprintOnNewPage join; a null band fails both tests and is
  // ignored. A horizontal item records whether it printed inside a keep, since a moving keep
  // carries it along, and the column base, so a subreport's header reprints at its offset.
  const bool reprints = (Is<TfrxHeader>(Band) && static_cast<TfrxHeader*>(Band)->ReprintOnNewPage) ||
                        (Is<TfrxGroupHeader>(Band) && static_cast<TfrxGroupHeader*>(Band)->ReprintOnNewPage);
  if (!reprints) return;
  if (Band->Vertical)
    VHeaderList_.push_back(Band);
  else
    HeaderList_->Add(Band, Keeping_, ColumnBase_);
}

void TfrxEngine::RemoveFromHeaderList(TfrxBand* Band) {
  if (!Band) return;
  if (Band->Vertical) {
    auto it = std::find(VHeaderList_.begin(), VHeaderList_.end(), Band);
    if (it != VHeaderList_.end()) VHeaderList_.erase(it);
  } else {
    HeaderList_->Remove(Band);
  }
}

// ---------------------------------------------------------------------------
// Page make-up

void TfrxEngine::BeginPageRun(TfrxReportPage* Page) {
  // The title and page header head the reprint list in the page's chosen order; either may be
  // null.
  HeaderList_->Clear();
  TfrxBand* title = Page->FindBand(TfrxReportTitle::StaticClass());
  TfrxBand* header = Page->FindBand(TfrxPageHeader::StaticClass());
  if (Page->TitleBeforeHeader) {
    HeaderList_->Add(title, false, 0);
    HeaderList_->Add(header, false, 0);
  } else {
    HeaderList_->Add(header, false, 0);
    HeaderList_->Add(title, false, 0);
  }
  // The printable area in report units. Example: 297 mm paper with 10 mm margins gives 277 times
  // frxMmToUnits.
  PageHeight = (Page->PaperHeight() - Page->TopMargin - Page->BottomMargin) * frxMmToUnits;
  PageWidth = (Page->PaperWidth() - Page->LeftMargin - Page->RightMargin) * frxMmToUnits;
  CurX = 0;
  CurY = 0;
  CurColumn = 1;
  ColumnBase_ = 0;
  CrossBand_ = nullptr;
  IsFirstPage_ = true;
  IsLastPage_ = false;

  // PrintOnPreviousPage continues on the last prepared page below its bands; the title leaves the
  // list first, so a break inside it does not print it again.
  if (PreviewPages->PageCount() > 0 && Page->PrintOnPreviousPage) {
    PreviewPages->CurPage = PreviewPages->PageCount() - 1;
    CurY = PreviewPages->BottomOfBands();
    HeaderList_->Remove(title);
    ShowBand(title);
  } else {
    // Otherwise StartNewPage prints the title and page header through the list.
    StartNewPage();
  }
  if (FirstPageOfRun_) PreviewPages->FirstPage = PreviewPages->CurPage;

  // Columns start below whatever the title and page header took.
  HeaderHeight = CurY;
  // The column header prints once now and then reprints at each new column and page.
  if (TfrxBand* columnHeader = Page->FindBand(TfrxColumnHeader::StaticClass())) {
    ShowBand(columnHeader);
    HeaderList_->Add(columnHeader, false, 0);
  }
  // The title never reprints.
  HeaderList_->Remove(title);
  PreviewPages->Outline()->LevelRoot();
  AddPageOutline();
}

void TfrxEngine::StartNewPage() {
  // Adds a page for Page_ and prints the reprint list at its top. An overlay that is not on top
  // prints first, at 0, and CurY returns to 0, so it takes no room.
  PreviewPages->AddPage(Page_);
  CurY = 0;
  auto* overlay = static_cast<TfrxOverlay*>(Page_->FindBand(TfrxOverlay::StaticClass()));
  if (overlay && !overlay->PrintOnTop) ShowBand(overlay);
  CurY = 0;
  HeaderHeight = 0;

  const double savedX = CurX;
  for (Integer i = 0; i < HeaderList_->Count(); ++i) {
    TfrxHeaderListItem* item = HeaderList_->Items(i);
    TfrxBand* band = item->Band;
    CurX = item->Left;
    // Skipped: empty items, the band whose own break started the page (it prints itself
    // afterwards), a page header on the first page unless it asks to print there, items a moving
    // keep carries, and data headers on continuation pages of a cross band.
    if (!band || band == PageBreakBand_) continue;
    if (auto* pageHeader = dynamic_cast<TfrxPageHeader*>(band); pageHeader && IsFirstPage_ && !pageHeader->PrintOnFirstPage)
      continue;
    if (Keeping_ && item->IsInKeepList) continue;
    if (Is<TfrxHeader>(band) && CrossContinuation_) continue;

    const Integer savedLine = CurLine, savedLineThrough = CurLineThrough;
    // Reprinted and PrintingHeaders_ mark the reprint for the band and for OutputBand, which then
    // skips fit tests and page breaks; the guard restores them and the line counters even when the
    // band throws.
    band->Reprinted = true;
    CurLine = band->LineNumber;
    CurLineThrough = band->LineThrough;
    PrintingHeaders_ = true;
    {
      ScopeExit restore([&] {
        PrintingHeaders_ = false;
        band->Reprinted = false;
        CurLine = savedLine;
        CurLineThrough = savedLineThrough;
      });
      ShowBand(band);
    }
    // The title item is emptied once printed, so the title prints on one page only.
    if (Is<TfrxReportTitle>(band)) item->Band = nullptr;
    // New columns start below the page header (and a title above it).
    if (Is<TfrxPageHeader>(band)) HeaderHeight = CurY;
  }
  CurX = savedX;
}

void TfrxEngine::EndPage() {
  // Shows the bottom bands: the column footer, the summary on the last page, the page footer at
  // the bottom and an on-top overlay from 0. With several columns the next page starts again at
  // the first column unless this is the last page.
  RunningPage("EndPage");
  TfrxBand* columnFooter = Page_->FindBand(TfrxColumnFooter::StaticClass());
  if (Page_->Columns() > 1) {
    ShowColumnFooterOfColumn();
    if (!IsLastPage_) {
      CurX = ColumnBase_;
      CurColumn = 1;
    }
  }
  ShowFooterBand(columnFooter);
  // InSummary_ keeps the summary from printing again when its output breaks the page and so ends
  // it.
  if (IsLastPage_ && !InSummary_) {
    InSummary_ = true;
    ScopeExit summaryDone([this] { InSummary_ = false; });
    ShowBand(Page_->FindBand(TfrxReportSummary::StaticClass()));
  }
  if (auto* footer = static_cast<TfrxPageFooter*>(Page_->FindBand(TfrxPageFooter::StaticClass()))) {
    // The page footer sits at the bottom of the printable area whatever CurY is. Example:
    // PageHeight 1000 and a footer 60 high start it at 940.
    CurY = PageHeight - footer->Height();
    const bool suppressed = (IsFirstPage_ && !footer->PrintOnFirstPage) || (IsLastPage_ && !footer->PrintOnLastPage);
    if (!suppressed) ShowFooterBand(footer);
  }
  auto* overlay = static_cast<TfrxOverlay*>(Page_->FindBand(TfrxOverlay::StaticClass()));
  if (overlay && overlay->PrintOnTop) {
    CurY = 0;
    ShowFooterBand(overlay);
  }
  IsFirstPage_ = false;
}

void TfrxEngine::ShowFooterBand(TfrxBand* Band) {
  // Places Band at CurY from the left edge with no fit test and no split; a band already on the
  // page is not added twice. Null does nothing.
  if (!Band) return;
  PrepareBand(Band);
  if (Band->Visible()) {
    Band->SetLeft(0);
    Band->SetTop(CurY);
    if (!PreviewPages->BandOnPage(Band)) PreviewPages->AddObject(Band);
    CurY += Band->Height();
  }
  CleanUpBand(Band);
  Aggregates_->Reset(Band);
}

void TfrxEngine::ShowColumnFooterOfColumn() {
  // The footer's Left is relative to ColumnBase_, so it sits under the column a subreport runs in.
  TfrxBand* footer = Page_->FindBand(TfrxColumnFooter::StaticClass());
  if (!footer) return;
  PrepareBand(footer);
  if (footer->Visible()) {
    footer->SetLeft(CurX - ColumnBase_);
    footer->SetTop(CurY);
    PreviewPages->AddObject(footer);
  }
  CleanUpBand(footer);
  Aggregates_->Reset(footer);
}

double TfrxEngine::FooterHeight() {
  // Counts both footers at full height whether or not they print on this page. Example: footers of
  // 40 and 60 give 100.
  RunningPage("FooterHeight");
  double height = 0;
  if (TfrxBand* band = Page_->FindBand(TfrxColumnFooter::StaticClass())) height += band->Height();
  if (TfrxBand* band = Page_->FindBand(TfrxPageFooter::StaticClass())) height += band->Height();
  return height;
}

double TfrxEngine::FreeSpace() {
  // May be negative once CurY has passed the footers. Example: PageHeight 1000, footers 100 and
  // CurY 850 give 50.
  RunningPage("FreeSpace");
  return PageHeight - FooterHeight() - CurY;
}

void TfrxEngine::NewColumn() {
  // After the last column the break goes to a new page.
  if (CurColumn >= RunningPage("NewColumn")->Columns()) {
    NewPage();
    return;
  }
  ShowColumnFooterOfColumn();
  ++CurColumn;
  const double columnLeft = ColumnLeft(Page_, CurColumn);
  CurY = HeaderHeight;
  // Reprints the header list in the new column, except the page header, which spans the page, and
  // the band whose own break started the column, each with its chain of children.
  for (Integer i = 0; i < HeaderList_->Count(); ++i) {
    TfrxHeaderListItem* item = HeaderList_->Items(i);
    if (!item->Band || item->Band == PageBreakBand_ || Is<TfrxPageHeader>(item->Band)) continue;
    CurX = item->Left + columnLeft;
    for (TfrxBand* band = item->Band; band;) {
      PrepareBand(band);
      const bool visible = band->Visible();
      if (visible) {
        band->SetLeft(CurX);
        band->SetTop(CurY);
        PreviewPages->AddObject(band);
        CurY += band->Height();
      }
      CleanUpBand(band);
      // A child follows when its parent printed or has PrintChildIfInvisible.
      band = visible || band->PrintChildIfInvisible ? band->Child() : nullptr;
    }
  }
  CurX = ColumnBase_ + columnLeft;
}

void TfrxEngine::NewPage() {
  // Ends the page and starts the next, and an open keep moves with it: its objects from
  // KeepPosition_ go out before the page ends and come back below the new page's headers, and its
  // outline items and anchors shift by how far it moved. Example: a block whose top was 700,
  // placed at 120, shifts its anchors by -580.
  RunningPage("NewPage");
  auto* pages = dynamic_cast<TfrxPreviewPages*>(PreviewPages);
  double keptTop = CurY;
  if (Keeping_) {
    // While a data footer is shown under the keep, the kept band's totals are taken back before
    // the old page's footers print and added again once the new page has started.
    if (FooterUnderKeep_) Aggregates_->TakeBack(KeepBand_);
    // Without TfrxPreviewPages keptTop stays at CurY.
    if (pages) keptTop = pages->ObjectTopOnPage(KeepPosition_, CurY);
    PreviewPages->MoveObjectsOut(KeepPosition_);
  }
  {
    // Mended: the page a break ends is never the last one, also when the
    // run's last page breaks (a summary that does not fit): it keeps the
    // page footer that only the last page leaves out.
    auto notLast = SetForScope(IsLastPage_, false);
    EndPage();
    StartNewPage();
  }
  if (Keeping_) {
    Aggregates_->EndKeep();
    PreviewPages->MoveObjectsIn(CurY, 0);
    if (auto* outline = dynamic_cast<TfrxOutline*>(PreviewPages->Outline()); outline && KeepOutlineParent_)
      outline->ShiftChildren(KeepOutlineParent_, KeepOutlineCount_, RoundToDevice(CurY));
    if (pages) pages->ShiftAnchors(KeepAnchorCount_, CurY - keptTop);
    // The cursor continues below the moved block.
    CurY = PreviewPages->BottomOfBands();
    if (FooterUnderKeep_) Aggregates_->AddValue(KeepBand_);
  }
  // The kept block moves at most once.
  Keeping_ = false;
  AddPageOutline();
}

void TfrxEngine::AddBandOutline(TfrxBand* Band) {
  // Runs after the band printed, so CurY minus its height is its top. Example: CurY 300 and height
  // 50 give 250, rounded to the device.
  if (Band->OutlineText.empty()) return;
  const Variant text = Report()->Calc(Band->OutlineText);
  PreviewPages->Outline()->AddItem(VarToStr(text), RoundToDevice(CurY - Band->Height()));
}

void TfrxEngine::AddPageOutline() {
  // The page's item goes at the outline root, at position 0.
  if (!Page_ || Page_->OutlineText.empty()) return;
  PreviewPages->Outline()->LevelRoot();
  PreviewPages->Outline()->AddItem(VarToStr(Report()->Calc(Page_->OutlineText)), 0);
}

// ---------------------------------------------------------------------------
// Band output

void TfrxEngine::ShowBandOfClass(TClass BandClass) { ShowBand(RunningPage("ShowBandOfClass")->FindBand(BandClass)); }

void TfrxEngine::ShowBand(TfrxBand* Band) {
  // Null does nothing, so callers pass FindBand results directly. KeepChild holds a band and its
  // chain of children together, and a horizontal data band's totals take its values after its
  // children printed.
  if (!Band) return;
  RunningPage("ShowBand");
  if (Band->KeepChild) StartKeep(Band);
  OutputBand(Band);
  if (Band->Child() && (Band->Visible() || Band->PrintChildIfInvisible)) ShowBand(Band->Child());
  if (Band->KeepChild) EndKeep(Band);
  if (Is<TfrxDataBand>(Band) && !Band->Vertical) Aggregates_->AddValue(Band);
}

void TfrxEngine::OutputBand(TfrxBand* Band) {
  // A cross band first runs the page's vertical bands, which add copies to it; the guard ends the
  // cross state and restores AllowSplit, which RunVerticalBands turned off.
  TfrxReport* report = Report();
  if (Band->Vertical) {
    OutputVerticalBand(Band);
    return;
  }
  const bool cross = Band->IsCrossBand;
  const bool allowSplit = Band->AllowSplit;
  ScopeExit crossDone([this, Band, cross, allowSplit] {
    if (!cross) return;
    CrossBand_ = nullptr;
    Band->AllowSplit = allowSplit;
  });
  if (cross) {
    Band->RememberState();
    report->NotifyBeforePrint(Band);
    RunVerticalBands(Band);
  }

  // A band with StartNewPage breaks before itself, but not while headers reprint or for page
  // objects. A data band or group header breaks only from its second record on, so its first
  // record does not leave an empty page behind.
  if (!PrintingHeaders_ && Band->Visible() && Band->StartNewPage && !PageObjectsBand_) {
    const bool perRecord = Is<TfrxDataBand>(Band) || Is<TfrxGroupHeader>(Band);
    if (!perRecord || Band->LineThrough != 1) {
      PageBreakBand_ = Band;
      ScopeExit broken([this] { PageBreakBand_ = nullptr; });
      NewPage();
    }
  }

  // PrepareBand evaluates and sizes the band before the fit test, so stretched heights count.
  PrepareBand(Band);
  bool split = false;
  double bandTop = CurY;
  if (Band->Visible()) {
    auto* data = dynamic_cast<TfrxDataBand*>(Band);
    const bool multiColumn = data && data->Columns > 1;
    // Reprinted headers are not tested: they start the page they are on.
    const bool testsFit = !multiColumn && !Is<TfrxOverlay>(Band) && !Is<TfrxNullBand>(Band) &&
                          Band != PageObjectsBand_ && !PrintingHeaders_;
    // Example: FreeSpace 50 and height 80: a band that allows splitting is split, any other moves
    // to the next column or page.
    if (testsFit && FreeSpace() < Band->Height()) {
      if (Band->AllowSplit) {
        split = true;
      } else {
        // Mended: a band that breaks the page or column for itself is shown
        // here, by its own caller, and not printed again as a header of the
        // new page or column (a data header that reprints printed twice, and
        // its second preparing inside the first left its texts evaluated).
        auto breaking = SetForScope(PageBreakBand_, Band);
        NewColumn();
      }
    }
    if (split) {
      SplitBand(Band);
    } else {
      // A multi-column data band adds its own Left to CurX.
      Band->SetLeft(multiColumn ? Band->Left() + CurX : CurX);
      Band->SetTop(CurY);
      bandTop = CurY;
      // Inside a print-on-parent run bands become copies in the collector, a cross band goes out
      // in slices, and a reprinted header already on the page is not added again.
      if (ParentNullBand_ && Band != ParentNullBand_)
        CopyIntoNullBand(Band);
      else if (cross)
        OutputCrossBand(Band);
      else if (!PrintingHeaders_ || !PreviewPages->BandOnPage(Band))
        PreviewPages->AddObject(Band);
      CurY += Band->Height();
    }
  }
  // Read before CleanUpBand restores the band's state, which may undo a visibility change its
  // handlers made.
  const bool visible = Band->Visible();
  CleanUpBand(Band);
  if (ResetsTotals(Band)) Aggregates_->Reset(Band);
  // Subreports start at the band's top; a split band runs none.
  if (visible && !split) RunSubreports(Band, bandTop);
}

void TfrxEngine::PrepareBand(TfrxBand* Band) {
  // Sets Band as current for totals, notifies it and its design objects, fetches their data, grows
  // stretching views and shifts those below, then fits the band's height. TemplateCount records
  // the design objects; anything added later is a copy that CleanUpBand frees. A cross band was
  // already notified in OutputBand and is not notified again.
  TfrxReport* report = Report();
  CurBand_ = Band;
  if (!Band->ShiftsBuilt) BuildShiftTree(Band);
  const bool cross = Band == CrossBand_;
  if (!cross) {
    report->CurObject = Band->Name();
    Band->RememberState();
    report->NotifyBeforePrint(Band);
    Band->TemplateCount = Band->Objects().size();
  }

  std::vector<TfrxSubreport*> onParent;
  const std::vector<TfrxComponent*> objects = Band->Objects();
  // The copies a cross band holds were evaluated in their vertical band.
  const size_t evaluated = std::min(Band->TemplateCount, objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    auto* object = dynamic_cast<TfrxReportComponent*>(objects[i]);
    if (!object) continue;
    // Print-on-parent subreports are collected from all objects, copies included.
    if (auto* sub = dynamic_cast<TfrxSubreport*>(object); sub && sub->PrintOnParent) onParent.push_back(sub);
    if (i >= evaluated) continue;
    report->CurObject = object->Name();
    object->RememberState();
    // Objects are notified only when the band is still visible after its own handler, and fetch
    // data only when they are visible themselves.
    if (Band->Visible()) {
      report->NotifyBeforePrint(object);
      if (object->Visible()) {
        object->FetchData();
        report->RunScriptHandler(object, object->OnAfterData);
      }
    }
  }

  bool grew = false;
  if (Band->Visible()) {
    for (TfrxView* view : ViewsOf(Band)) {
      auto* stretcheable = dynamic_cast<TfrxStretcheable*>(view);
      view->Growth = 0;
      if (!stretcheable || !view->Visible() || stretcheable->StretchMode == smDontStretch) continue;
      // Growth records the added height for Shift. Example: a view 20 high that needs 55 gets
      // Growth 35 and height 55.
      const double needed = stretcheable->CalcHeight();
      if (needed > view->Height()) {
        view->Growth = needed - view->Height();
        view->SetHeight(needed);
        grew = true;
      }
    }
  }
  if (!Band->Visible()) return;
  // Shifting starts from the band's top-level views, with no owner and amount 0.
  if (grew) Shift(Band->ShiftChildren, nullptr, 0);
  if (!onParent.empty()) RunPrintOnParent(Band, onParent);

  // Example: a lowest view ending at 130 gives a stretched band height 130, or 130 plus a
  // character row when that view is a character-page text framed at its bottom. Invisible views
  // count too, and a band with no views gets height 0.
  double bottom = 0;
  TfrxView* lowest = nullptr;
  for (TfrxView* view : ViewsOf(Band))
    if (view->Top() + view->Height() > bottom) {
      bottom = view->Top() + view->Height();
      lowest = view;
    }
  if (DrawsLineInRowBelow(lowest)) bottom += frxCharHeight;
  if (Band->Stretched) Band->SetHeight(bottom);
  // After OnAfterCalcHeight, which may change the band's height, smMaxHeight views reach down to
  // its bottom.
  report->RunScriptHandler(Band, Band->OnAfterCalcHeight);
  for (TfrxView* view : ViewsOf(Band))
    if (auto* stretcheable = dynamic_cast<TfrxStretcheable*>(view); stretcheable && stretcheable->StretchMode == smMaxHeight)
      view->SetHeight(Band->Height() - view->Top() - (DrawsLineInRowBelow(view) ? frxCharHeight : 0));
}

void TfrxEngine::CleanUpBand(TfrxBand* Band) {
  // Undoes PrepareBand: after-print notices go to the design objects only when the band is
  // visible, the design objects and then the band get their remembered state back, and copies
  // beyond TemplateCount are freed from the end.
  TfrxReport* report = Report();
  const std::vector<TfrxComponent*> objects = Band->Objects();
  const size_t templates = std::min(Band->TemplateCount, objects.size());
  if (Band->Visible())
    for (size_t i = 0; i < templates; ++i)
      if (auto* object = dynamic_cast<TfrxReportComponent*>(objects[i])) report->NotifyAfterPrint(object);
  for (size_t i = 0; i < templates; ++i)
    if (auto* object = dynamic_cast<TfrxReportComponent*>(objects[i])) object->RestoreState();
  report->NotifyAfterPrint(Band);
  Band->RestoreState();
  while (Band->Objects().size() > Band->TemplateCount) Band->Objects().back()->Free();
}

void TfrxEngine::BuildShiftTree(TfrxBand* Band) {
  // Links each view to the views that move when it grows: those starting at or below its bottom
  // and overlapping it horizontally, with no such view starting between them. The sentinel's list
  // becomes the band's top-level list. Example: A from 0 to 20, B at 20 and C at 40, all in one
  // column, give A the child B, B the child C and the band only A.
  struct Entry {
    TfrxView* View;
    double Left, Top, Width, Height;
  };
  std::vector<Entry> entries;
  for (TfrxView* view : ViewsOf(Band)) {
    view->ShiftChildren.clear();
    entries.push_back({view, view->Left(), view->Top(), view->Width(), view->Height()});
  }
  // The stable sort keeps the band's order for equal tops. The sentinel ends at -1, above any
  // view.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& A, const Entry& B) { return A.Top < B.Top; });
  // A sentinel just above the band, as wide as the band, comes first.
  entries.insert(entries.begin(), Entry{nullptr, 0, -2, Band->Width(), 1});
  Band->ShiftChildren.clear();
  for (size_t x = 0; x < entries.size(); ++x) {
    const Entry& X = entries[x];
    std::vector<TfrxView*>& list = X.View ? X.View->ShiftChildren : Band->ShiftChildren;
    for (size_t y = x + 1; y < entries.size(); ++y) {
      const Entry& Y = entries[y];
      // A view starting above X's bottom overlaps X vertically and is not its child.
      if (Y.Top - (X.Top + X.Height) <= -kTolerance) continue;
      if (!OverlapsHorizontally(X.Left, X.Width, Y.Left, Y.Width)) continue;
      bool between = false;
      for (size_t z = x + 1; z < y && !between; ++z) {
        const Entry& Z = entries[z];
        between = Z.Top > X.Top + kTolerance && Z.Top < Y.Top - kTolerance &&
                  OverlapsHorizontally(Z.Left, Z.Width, Y.Left, Y.Width);
      }
      if (!between) list.push_back(Y.View);
    }
  }
  Band->ShiftsBuilt = true;
}

void TfrxEngine::Shift(std::vector<TfrxView*>& List, TfrxView* Owner, double Amount) {
  // Amount is how far the owner's chain moved. smAlways moves by Amount and passes on Amount plus
  // its growth; smDontShift stays but passes on the same; smWhenOverlapped moves only when the
  // owner's new bottom covers it, to that bottom. Example: A grows from 20 to 50 (Growth 30), so
  // an smAlways B at 20 moves to 50. Growth is cleared once used, so a view reached twice passes
  // it on once.
  for (TfrxView* view : List) {
    switch (view->ShiftMode) {
      case smAlways:
        view->SetTop(view->Top() + Amount);
        Shift(view->ShiftChildren, view, Amount + view->Growth);
        break;
      case smDontShift:
        Shift(view->ShiftChildren, view, Amount + view->Growth);
        break;
      case smWhenOverlapped: {
        const double ownerBottom = Owner ? Owner->Top() + Owner->Height() : 0;
        // At the top level Owner is null, so these views stay where they are.
        if (!Owner || view->Top() >= ownerBottom) {
          Shift(view->ShiftChildren, view, view->Growth);
        } else {
          const double oldTop = view->Top();
          view->SetTop(ownerBottom);
          Shift(view->ShiftChildren, view, ownerBottom - oldTop + view->Growth);
        }
        break;
      }
    }
    view->Growth = 0;
  }
}

void TfrxEngine::SplitBand(TfrxBand* Band) {
  // Prints Band in pieces over columns or pages, the free space being each round's limit: objects
  // ending above it print in this piece, stretching objects that cross it print the part that
  // fits, other crossing objects move to the next piece, and the rest wait. The piece then goes
  // out, the column or page breaks and the waiting objects move up by the limit.
  struct Pending {
    TfrxView* View;
    TfrxStretcheable* Stretch;
    double SavedHeight;
  };
  std::vector<Pending> pending;
  std::map<TfrxView*, bool> wasVisible;
  for (TfrxView* view : ViewsOf(Band)) {
    wasVisible[view] = view->Visible();
    if (Is<TfrxSubreport>(view) || !view->Visible()) continue;
    // Mended: only an object that stretches is split into parts; any other
    // prints whole in the piece where it lies (a text lower than one line,
    // split, kept nothing and its text went nowhere).
    auto* stretch = dynamic_cast<TfrxStretcheable*>(view);
    if (stretch && stretch->StretchMode == smDontStretch) stretch = nullptr;
    if (stretch) stretch->BeginParts();
    // SavedHeight is the height the object's remaining part needs.
    pending.push_back({view, stretch, view->Height()});
  }
  ScopeExit restoreVisibility([&] {
    for (auto& [view, visible] : wasVisible) view->SetVisible(visible);
  });

  // Pending objects below Top (overlapping the object horizontally) move
  // down by Amount.
  auto pushBelow = [&pending](const Pending& From, double Bottom, double Amount) {
    for (Pending& p : pending)
      if (p.View != From.View && p.View->Top() >= Bottom - kTolerance &&
          OverlapsHorizontally(From.View->Left(), From.View->Width(), p.View->Left(), p.View->Width()))
        p.View->SetTop(p.View->Top() + Amount);
  };

  bool afterBreak = false;
  while (!pending.empty()) {
    // No room at all is no room: nothing moves down for it.
    const double limit = std::max(FreeSpace(), 0.0);
    // Nothing of the band and nothing but the page header on this page or
    // column: a further break gives no more room.
    const bool fresh = afterBreak || CurY <= HeaderHeight + kTolerance;
    // The positions at the start of the round, which a forced round restores.
    std::vector<std::pair<double, double>> standing;
    for (const Pending& p : pending) standing.emplace_back(p.View->Top(), p.View->Height());
    std::vector<TfrxView*> output;
    for (size_t i = 0; i < pending.size();) {
      Pending& p = pending[i];
      TfrxView* view = p.View;
      const double top = view->Top();
      const double bottom = top + view->Height();
      if (bottom <= limit) {
        // Mended: an object that fits takes all its rest, so nothing of its
        // text is left behind for a piece that never comes.
        if (p.Stretch) p.Stretch->TakeWholeRest();
        output.push_back(view);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (top < limit) {
        if (p.Stretch) {
          view->SetHeight(limit - top);
          // FitPart returns the height left unused at the bottom of the part. Example: saved
          // height 300, room 100 and 10 unused print 90 and leave 210, and objects below move down
          // 10 so they stay under that remainder on the next piece.
          const double unused = p.Stretch->FitPart();
          pushBelow(p, bottom, unused);
          // All of it unused means nothing fitted: the object waits whole at the limit.
          if (std::abs(unused - view->Height()) < kTolerance) {
            view->SetTop(limit);
            view->SetHeight(p.SavedHeight);
          } else {
            output.push_back(view);
            p.SavedHeight = p.SavedHeight - view->Height() + unused;
          }
        } else {
          // A crossing object that does not stretch starts the next piece, and those below keep
          // their distance to it.
          pushBelow(p, bottom, limit - top);
          view->SetTop(limit);
        }
      }
      ++i;
    }
    // Mended: a page or column that holds nothing of the band yet and takes
    // none of its objects gets them all as they stand (the page clips what
    // runs past it), so the split always ends.
    if (fresh && output.empty()) {
      for (size_t i = 0; i < pending.size(); ++i) {
        pending[i].View->SetBounds(pending[i].View->Left(), standing[i].first, pending[i].View->Width(),
                                   standing[i].second);
        // Mended: such an object keeps all its text still to print; a text
        // whose first line does not fit even a fresh page loses nothing.
        if (pending[i].Stretch) pending[i].Stretch->TakeWholeRest();
        output.push_back(pending[i].View);
      }
      pending.clear();
    }

    // The piece ends at the lowest bottom of what it prints.
    double height = 0;
    for (TfrxView* view : output) height = std::max(height, view->Top() + view->Height());
    Band->SetHeight(height);
    // Only the last piece aligns bottom views and stretches smMaxHeight ones to its height.
    if (pending.empty())
      for (TfrxView* view : output) {
        if (view->Align == baBottom) view->SetTop(height - view->Height());
        if (auto* stretch = dynamic_cast<TfrxStretcheable*>(view); stretch && stretch->StretchMode == smMaxHeight)
          view->SetHeight(height - view->Top());
      }
    // During AddObject only this piece's objects are visible; the guard restores all visibility
    // when the split ends.
    for (auto& [view, visible] : wasVisible)
      view->SetVisible(visible && std::find(output.begin(), output.end(), view) != output.end());
    Band->SetLeft(CurX);
    Band->SetTop(CurY);
    // A round that places nothing leaves no empty piece behind.
    if (!output.empty()) PreviewPages->AddObject(Band);
    // Mended: the position passes the piece before the break, so that the
    // column footer of this page or column comes below the piece, not over
    // it.
    CurY += height;
    if (!pending.empty()) {
      auto breaking = SetForScope(PageBreakBand_, Band);
      NewColumn();
      afterBreak = true;
    }
    // Waiting objects move up by the limit; a stretching remainder starts no higher than the
    // piece's top and gets back its remaining height.
    for (Pending& p : pending) {
      const double moved = p.View->Top() - limit;
      p.View->SetTop(p.Stretch ? std::max(moved, 0.0) : moved);
      if (p.Stretch) p.View->SetHeight(p.SavedHeight);
    }
  }
}

void TfrxEngine::RunSubreports(TfrxBand* Band, double BandTop) {
  // Runs the band's subreports not printed on the parent, each from the same page, column and band
  // top, offset by its position, then continues from the furthest point any of them reached.
  // Example: one ending on page 3 at 200 and one on page 2 at 900 continue on page 3 at 200.
  std::vector<TfrxSubreport*> subreports;
  for (TfrxComponent* c : Band->Objects())
    if (auto* sub = dynamic_cast<TfrxSubreport*>(c); sub && sub->Visible() && !sub->PrintOnParent && sub->Page())
      subreports.push_back(sub);
  if (subreports.empty()) return;

  const Integer startPage = PreviewPages->CurPage;
  const Integer startColumn = CurColumn;
  const double savedBase = ColumnBase_, savedX = CurX;
  Integer bestPage = startPage, bestColumn = startColumn;
  double bestY = CurY;
  for (TfrxSubreport* sub : subreports) {
    PreviewPages->CurPage = startPage;
    CurColumn = startColumn;
    ColumnBase_ = savedBase + sub->Left();
    CurX = savedX + sub->Left();
    CurY = BandTop + sub->Top();
    std::vector<TfrxBand*> bands;
    for (Integer i = 0; i < sub->Page()->SubBands()->Count(); ++i)
      bands.push_back(static_cast<TfrxBand*>(sub->Page()->SubBands()->Items(i)));
    RunDataBands(bands, false);
    const bool further = PreviewPages->CurPage > bestPage ||
                         (PreviewPages->CurPage == bestPage &&
                          (CurColumn > bestColumn || (CurColumn == bestColumn && CurY > bestY)));
    if (further) {
      bestPage = PreviewPages->CurPage;
      bestColumn = CurColumn;
      bestY = CurY;
    }
  }
  PreviewPages->CurPage = bestPage;
  CurColumn = bestColumn;
  CurY = bestY;
  ColumnBase_ = savedBase;
  // CurX returns to the column the furthest run ended in.
  CurX = ColumnBase_ + (Page_ && Page_->Columns() > 1 ? ColumnLeft(Page_, CurColumn) : 0);
}

void TfrxEngine::CopyIntoNullBand(TfrxBand* Band) {
  // The copy and its visible objects belong to the collector; the band itself is not added to the
  // preview.
  auto* copy = static_cast<TfrxBand*>(CreateComponent(Band->ClassType(), ParentNullBand_));
  copy->Assign(Band);
  for (TfrxComponent* child : Band->Objects()) {
    if (!child->Visible()) continue;
    auto* object = static_cast<TfrxComponent*>(CreateComponent(child->ClassType(), copy));
    object->Assign(child);
  }
}

void TfrxEngine::RunPrintOnParent(TfrxBand* Band, const std::vector<TfrxSubreport*>& Subreports) {
  // Runs print-on-parent subreports into a collecting null band, each starting at its Top relative
  // to the band, then moves the printed views into Band at their band positions. Saving
  // ParentNullBand_ lets these runs nest.
  auto collector = std::make_unique<TfrxNullBand>(nullptr);
  const double savedX = CurX, savedY = CurY, savedBase = ColumnBase_;
  TfrxNullBand* savedCollector = ParentNullBand_;
  TfrxBand* savedCurBand = CurBand_;
  {
    ScopeExit restore([&] {
      ParentNullBand_ = savedCollector;
      CurX = savedX;
      CurY = savedY;
      ColumnBase_ = savedBase;
      CurBand_ = savedCurBand;
    });
    ParentNullBand_ = collector.get();
    for (TfrxSubreport* sub : Subreports) {
      if (!sub->Visible() || !sub->Page()) continue;
      ColumnBase_ = savedBase + sub->Left();
      CurX = savedX + sub->Left();
      CurY = sub->Top();
      std::vector<TfrxBand*> bands;
      for (Integer i = 0; i < sub->Page()->SubBands()->Count(); ++i)
        bands.push_back(static_cast<TfrxBand*>(sub->Page()->SubBands()->Items(i)));
      RunDataBands(bands, false);
    }
  }
  // What the subreports printed becomes part of the band, fixed in size.
  const std::vector<TfrxComponent*> copies = collector->Objects();
  for (TfrxComponent* copy : copies) {
    const std::vector<TfrxComponent*> views = copy->Objects();
    for (TfrxComponent* c : views) {
      auto* view = dynamic_cast<TfrxView*>(c);
      if (!view || Is<TfrxSubreport>(view)) continue;
      const double left = copy->Left() + view->Left(), top = copy->Top() + view->Top();
      // The moved views come after the band's design objects, so CleanUpBand frees them once the
      // band has printed.
      view->SetParent(Band);
      view->SetLeft(left);
      view->SetTop(top);
      // Their height is already final, so they stretch no more.
      if (auto* stretch = dynamic_cast<TfrxStretcheable*>(view)) stretch->StretchMode = smDontStretch;
    }
  }
}

void TfrxEngine::RunVerticalBands(TfrxBand* Band) {
  // OutputVerticalBand appends the copies to the cross band. VColumnBreaks_ holds the object index
  // where each page-width slice starts and ends with the total. Example: [0, 12, 20] gives two
  // slices, objects 0 to 11 and 12 to 19, the band's own objects falling into the first.
  CrossBand_ = Band;
  Band->TemplateCount = Band->Objects().size();
  Band->AllowSplit = false;
  VHeaderList_.clear();
  VColumnBreaks_.assign(1, 0);
  CurVColumn = 0;
  const double savedX = CurX;
  CurX = 0;
  std::vector<TfrxBand*> bands;
  for (Integer i = 0; i < Page_->VSubBands()->Count(); ++i)
    bands.push_back(static_cast<TfrxBand*>(Page_->VSubBands()->Items(i)));
  RunDataBands(bands, true);
  VColumnBreaks_.push_back(Band->Objects().size());
  CurX = savedX;
}

void TfrxEngine::OutputVerticalBand(TfrxBand* Band) {
  TfrxReport* report = Report();
  // Does nothing outside a cross band. A data band advances the vertical column, which selects
  // per-column totals.
  if (!CrossBand_) return;
  if (Is<TfrxDataBand>(Band)) ++CurVColumn;
  Band->RememberState();
  report->NotifyBeforePrint(Band);
  if (Band->Visible()) {
    // A band that would pass the page width starts a new slice at x 0, with the vertical headers
    // of the list output again first.
    if (CurX + Band->Width() > PageWidth) {
      CurX = 0;
      VColumnBreaks_.push_back(CrossBand_->Objects().size());
      const std::vector<TfrxBand*> headers = VHeaderList_;
      for (TfrxBand* header : headers)
        if (header != Band) OutputVerticalBand(header);
    }
    // Footers total on their own; other bands use the cross band's totals.
    const bool ownTotals = Is<TfrxFooter>(Band) || Is<TfrxGroupFooter>(Band);
    CurBand_ = ownTotals ? Band : CrossBand_;
    InVerticalOutput_ = true;
    ScopeExit outputDone([this] { InVerticalOutput_ = false; });
    const std::vector<TfrxComponent*> objects = Band->Objects();
    for (TfrxComponent* c : objects) {
      auto* view = dynamic_cast<TfrxView*>(c);
      // Only views moved from the current cross band are evaluated and copied into it at CurX.
      if (!view || view->HorizontalBand != CrossBand_) continue;
      report->CurObject = view->Name();
      view->RememberState();
      ScopeExit restore([view] { view->RestoreState(); });
      report->NotifyBeforePrint(view);
      view->FetchData();
      report->RunScriptHandler(view, view->OnAfterData);
      auto* copy = static_cast<TfrxView*>(CreateComponent(view->ClassType(), CrossBand_));
      copy->Assign(view);
      copy->SetLeft(view->Left() + CurX);
      copy->ShortName = view->ShortName;
      copy->SetPreparedLink(view->PreparedLink());
    }
    CurX += Band->Width();
  }
  report->NotifyAfterPrint(Band);
  Band->RestoreState();
  if (Is<TfrxDataBand>(Band)) Aggregates_->AddValue(Band, CurVColumn);
  if (Is<TfrxFooter>(Band) || Is<TfrxGroupFooter>(Band)) Aggregates_->Reset(Band);
}

void TfrxEngine::OutputCrossBand(TfrxBand* Band) {
  // Places each slice of a cross band on its own page at the same Y, only the slice's objects
  // visible while the band goes out. Between slices NewPage runs with CrossContinuation_, so data
  // headers are not reprinted; after the last of several slices the page ends. The cursor then
  // returns to the first page and position, where later bands continue.
  PreviewPages->AddPageAction = apWriteOver;
  const std::vector<TfrxComponent*> objects = Band->Objects();
  std::vector<bool> wasVisible;
  for (TfrxComponent* c : objects) wasVisible.push_back(c->Visible());
  const Integer startPage = PreviewPages->CurPage;
  const double startY = CurY, startX = CurX;
  {
    ScopeExit restore([&] {
      for (size_t i = 0; i < objects.size(); ++i) objects[i]->SetVisible(wasVisible[i]);
    });
    const size_t slices = VColumnBreaks_.size() - 1;
    for (size_t s = 0; s < slices; ++s) {
      const size_t from = VColumnBreaks_[s], to = VColumnBreaks_[s + 1];
      for (size_t i = 0; i < objects.size(); ++i) objects[i]->SetVisible(wasVisible[i] && i >= from && i < to);
      Band->SetTop(CurY);
      PreviewPages->AddObject(Band);
      if (s + 1 < slices) {
        CrossContinuation_ = true;
        ScopeExit continued([this] { CrossContinuation_ = false; });
        NewPage();
      } else if (slices > 1) {
        EndPage();
      }
    }
  }
  PreviewPages->CurPage = startPage;
  CurY = startY;
  CurX = startX;
  PreviewPages->AddPageAction = apAdd;
}

// ---------------------------------------------------------------------------

void RegisterEngineClasses() {
  RegisterClasses({TfrxEngine::StaticClass(), TfrxHeaderList::StaticClass(), TfrxHeaderListItem::StaticClass()});
  // After registration the report's engine factory makes this engine for each report.
  frxReportFactories().Engine = [](TfrxReport* Report) { return std::make_unique<TfrxEngine>(Report); };
}
