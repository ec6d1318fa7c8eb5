// The band engine: turns a report's pages, bands and objects and its
// datasets into prepared pages. It builds the band tree of every page
// (data bands with their details, headers, footers and groups), runs the
// record loops, shows each band (evaluating, stretching, shifting,
// splitting it, running its subreports and cross bands), makes up the pages
// (page and column headers and footers, reprinted headers, columns, keeping
// blocks together) and feeds the totals.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"
#include "report/frxAggregate.h"
#include "report/frxEngineBases.h"

class TfrxBand;
class TfrxDataBand;
class TfrxDataSet;
class TfrxGroupHeader;
class TfrxNullBand;
class TfrxReportPage;
class TfrxSubreport;
class TfrxView;
class TfrxXMLItem;

// A band printed again at the top of every new page or column.
class TfrxHeaderListItem : public TObject {
  VXN_DECLARE_CLASS(TfrxHeaderListItem)

 public:
  // None once it must not print any more.
  TfrxBand* Band = nullptr;
  // The column base at the moment the band was registered.
  double Left = 0;
  // Registered while a keep block was open: the kept output brings it along.
  bool IsInKeepList = false;
};

class TfrxHeaderList : public TObject {
  VXN_DECLARE_CLASS(TfrxHeaderList)

 public:
  void Clear() { Items_.clear(); }
  Integer Count() const { return static_cast<Integer>(Items_.size()); }
  TfrxHeaderListItem* Items(Integer Index) const { return Items_.at(static_cast<size_t>(Index)).get(); }
  void Add(TfrxBand* Band, bool IsInKeepList, double Left);
  // Removes the first item of Band.
  void Remove(TfrxBand* Band);

 private:
  std::vector<std::unique_ptr<TfrxHeaderListItem>> Items_;
};

class TfrxEngine : public TfrxCustomEngine {
  VXN_DECLARE_CLASS(TfrxEngine)

 public:
  explicit TfrxEngine(TfrxReport* AReport);
  ~TfrxEngine() override;

  void EndPage() override;
  void NewColumn() override;
  void NewPage() override;
  void ShowBand(TfrxBand* Band) override;
  void ShowBandOfClass(TClass BandClass) override;
  double FooterHeight() override;
  double FreeSpace() override;
  Variant GetAggregateValue(const std::string& Name, const std::string& Expression, TfrxBand* Band,
                            Integer Flags) override;
  bool RunEngine() override;

  TfrxAggregateList* Aggregates() const { return Aggregates_.get(); }
  TfrxHeaderList* HeaderList() const { return HeaderList_.get(); }
  // The report page being run.
  TfrxReportPage* CurrentPage() const { return Page_; }
  // The left edge of page column Column (1-based) from the page's left, in
  // report units.
  static double ColumnLeft(TfrxReportPage* Page, Integer Column);

 private:
  // The run.
  bool Start();
  // Forgets everything a run points at (pages, bands, keep state, header
  // lists, totals).
  void ResetRunState();
  // The report page being run; an error naming Operation when none is.
  TfrxReportPage* RunningPage(const char* Operation) const;
  void BuildBandTree(TfrxReportPage* Page, bool Vertical);
  void CheckDataSets();
  bool RunDialogs();
  void RunReportPages();
  void RunAllPages();
  void RunPage(TfrxReportPage* Page);
  void RunPageBody(TfrxReportPage* Page);
  void ShowPageObjects(TfrxReportPage* Page);

  // The record loop.
  void RunDataBands(const std::vector<TfrxBand*>& Bands, bool Vertical);
  bool PrintsRecord(TfrxDataBand* Band);
  bool AnyDetailPrints(const std::vector<TfrxBand*>& Details);
  void ShowGroupHeaders(TfrxBand* Group, size_t Level, bool Reset);
  void ShowGroupFooters(TfrxBand* Group, size_t Level);
  void CheckGroups(TfrxDataBand* Band, double RowTop, Integer RowPosition);
  void ColumnStep(TfrxDataBand* Band, Integer RowPosition, double RowTop);
  void StartKeep(TfrxBand* Band, Integer Position = 0);
  void EndKeep(TfrxBand* Band);
  void AddToHeaderList(TfrxBand* Band);
  void RemoveFromHeaderList(TfrxBand* Band);

  // Page make-up.
  void BeginPageRun(TfrxReportPage* Page);
  void StartNewPage();
  void ShowFooterBand(TfrxBand* Band);
  void ShowColumnFooterOfColumn();
  void AddBandOutline(TfrxBand* Band);
  void AddPageOutline();

  // Band output.
  void OutputBand(TfrxBand* Band);
  void PrepareBand(TfrxBand* Band);
  void CleanUpBand(TfrxBand* Band);
  void BuildShiftTree(TfrxBand* Band);
  void Shift(std::vector<TfrxView*>& List, TfrxView* Owner, double Amount);
  void SplitBand(TfrxBand* Band);
  void RunSubreports(TfrxBand* Band, double BandTop);
  void RunPrintOnParent(TfrxBand* Band, const std::vector<TfrxSubreport*>& Subreports);
  void RunVerticalBands(TfrxBand* Band);
  void OutputVerticalBand(TfrxBand* Band);
  void OutputCrossBand(TfrxBand* Band);
  // The copy of Band under the collecting null band.
  void CopyIntoNullBand(TfrxBand* Band);

  std::unique_ptr<TfrxAggregateList> Aggregates_;
  std::unique_ptr<TfrxHeaderList> HeaderList_;
  std::vector<TfrxBand*> VHeaderList_;
  std::vector<size_t> VColumnBreaks_;
  TfrxReportPage* Page_ = nullptr;

  bool Keeping_ = false;
  // Keeping is suppressed until the first record of a page run is out.
  bool DontKeep_ = false;
  TfrxBand* KeepBand_ = nullptr;
  Integer KeepPosition_ = 0;
  // Where the kept output's outline items and anchors begin: the outline
  // item they are added under with its child count, and the anchor count.
  TfrxXMLItem* KeepOutlineParent_ = nullptr;
  Integer KeepOutlineCount_ = 0;
  Integer KeepAnchorCount_ = 0;

  TfrxBand* CurBand_ = nullptr;
  bool PrintingHeaders_ = false;
  bool IsFirstPage_ = false;
  bool IsLastPage_ = false;
  TfrxBand* PageObjectsBand_ = nullptr;
  TfrxBand* PageBreakBand_ = nullptr;
  bool FooterUnderKeep_ = false;
  bool InSummary_ = false;
  bool FirstPageOfRun_ = false;
  double ColumnBase_ = 0;
  // The band whose cross objects the vertical bands print now, and whether
  // its continuation pages are being started.
  TfrxBand* CrossBand_ = nullptr;
  bool CrossContinuation_ = false;
  bool InVerticalOutput_ = false;
  // The null band that collects what PrintOnParent subreports print.
  TfrxNullBand* ParentNullBand_ = nullptr;
};

// Registers this module's classes by name and makes TfrxEngine the engine of
// new reports; the folder's start-up calls it.
void RegisterEngineClasses();
