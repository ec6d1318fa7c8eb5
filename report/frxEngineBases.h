// What the report knows of its engine, its prepared pages, their outline and
// a preview control: four abstract bases whose concrete classes live in
// their own modules. The report talks to them only through these.
#pragma once

#include <memory>
#include <string>

#include <functional>

#include "platform/forms/Controls.h"
#include "platform/forms/CustomForms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxClass.h"

class TfrxBand;
class TfrxCustomExportFilter;
class TfrxCustomPreviewPages;
class TfrxDialogPage;
class TfrxReportPage;

// Shows a dialog page of the report in the host's own way instead of as a
// modal window; the page's modal result says how it ended.
using TfrxRunDialogsEvent = TDelegate<void(TfrxDialogPage* Page)>;

// What an object of the engine's notification list hears: Band (a data
// band) has just printed a record.
class IfrxBandListener {
 public:
  virtual void BandPrinted(TfrxBand* Band) = 0;

 protected:
  ~IfrxBandListener() = default;
};

class TfrxCustomEngine : public TPersistent {
  VXN_DECLARE_CLASS(TfrxCustomEngine)

 public:
  explicit TfrxCustomEngine(TfrxReport* AReport);
  ~TfrxCustomEngine() override;

  TfrxReport* Report() const { return Report_; }

  Integer CurColumn = 0;
  Integer CurVColumn = 0;
  double CurX = 0;
  double CurY = 0;
  // The report's two-pass setting.
  bool DoublePass() const;
  bool FinalPass = false;
  double PageHeight = 0;
  double PageWidth = 0;
  TDateTime StartDate = 0;
  TDateTime StartTime = 0;
  Integer TotalPages = 0;

  // Objects (TObject) told of every record a data band prints, those that
  // are IfrxBandListener; emptied at each script set-up.
  TList* NotifyList() const { return NotifyList_.get(); }
  // The system variables Line and Line#: within the band and over the
  // report.
  Integer CurLine = 0;
  Integer CurLineThrough = 0;
  TfrxCustomPreviewPages* PreviewPages = nullptr;
  bool Running = false;
  // The height the repeated headers take on each page.
  double HeaderHeight = 0;
  TfrxRunDialogsEvent OnRunDialogs;

  virtual void EndPage() = 0;
  virtual void NewColumn() = 0;
  virtual void NewPage() = 0;
  virtual void ShowBand(TfrxBand* Band) = 0;
  virtual void ShowBandOfClass(TClass BandClass) = 0;
  virtual double FooterHeight() = 0;
  virtual double FreeSpace() = 0;
  virtual Variant GetAggregateValue(const std::string& Name, const std::string& Expression, TfrxBand* Band,
                                    Integer Flags) = 0;
  // True when the report was prepared.
  virtual bool RunEngine() = 0;

  // Ends preparing at the next chance the engine gets.
  void StopReport();

 private:
  TfrxReport* Report_;
  std::unique_ptr<TList> NotifyList_;
};

// The outline of prepared pages: a cursor over nested items.
class TfrxCustomOutline : public TPersistent {
  VXN_DECLARE_CLASS(TfrxCustomOutline)

 public:
  explicit TfrxCustomOutline(TfrxCustomPreviewPages* APreviewPages) : PreviewPages_(APreviewPages) {}
  TfrxCustomPreviewPages* PreviewPages() const { return PreviewPages_; }
  // The engine of the prepared pages (what scripts see as Outline.Engine).
  TfrxCustomEngine* Engine() const;

  virtual Integer Count() = 0;
  virtual void AddItem(const std::string& Text, Integer Top) = 0;
  virtual void EnterItem(Integer Index) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  virtual void GetItem(Integer Index, std::string& Text, Integer& Page, Integer& Top) = 0;
  virtual void ShiftItems(TObject* From, Integer NewTop) = 0;

 private:
  TfrxCustomPreviewPages* PreviewPages_;
};

// What the add-page operation does: make a new page, or move onto the next
// existing one.
VXN_ENUM(TfrxAddPageAction, apWriteOver, apAdd)

// The prepared pages of a report.
class TfrxCustomPreviewPages : public TObject {
  VXN_DECLARE_CLASS(TfrxCustomPreviewPages)

 public:
  explicit TfrxCustomPreviewPages(TfrxReport* AReport) : Report_(AReport) {}
  ~TfrxCustomPreviewPages() override;

  TfrxReport* Report() const { return Report_; }
  TfrxCustomOutline* Outline() const { return Outline_.get(); }
  TfrxCustomEngine* Engine = nullptr;
  Integer CurPage = -1;
  TObject* CurPreviewPage = nullptr;
  TfrxAddPageAction AddPageAction = apWriteOver;
  // The page index at which page numbering last restarted.
  Integer FirstPage = 0;

  virtual Integer PageCount() = 0;
  virtual TfrxReportPage* GetPage(Integer Index) = 0;
  virtual TPoint GetPageSize(Integer Index) = 0;
  // Empties the pages; the report calls it before preparing when asked.
  virtual void Clear() = 0;
  virtual void StartPreparing() = 0;
  virtual void AddObject(TfrxComponent* Object) = 0;
  virtual void AddPage(TfrxReportPage* Page) = 0;
  virtual void AddSourcePage(TfrxReportPage* Page) = 0;
  virtual void AddToSourcePage(TfrxComponent* Object) = 0;
  virtual void MarkPassStart() = 0;
  virtual void DropPassOutput() = 0;
  virtual Integer MoveObjectsOut(Integer Index) = 0;
  virtual void FinishPreparing() = 0;
  virtual void MoveObjectsIn(double Top, double Left) = 0;
  virtual bool BandOnPage(TfrxBand* Band) = 0;
  virtual Integer ObjectCountOnPage() = 0;
  virtual double BottomOfBands() = 0;
  virtual void InsertEmptyPage(Integer Index) = 0;
  virtual void DeletePage(Integer Index) = 0;
  virtual void ReplacePage(Integer Index, TfrxReportPage* Page) = 0;
  virtual void DrawPage(Integer Index, TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX,
                        double OffsetY) = 0;
  // The mouse at (X, Y) over the page Index drawn at Scale with its corner
  // at (OffsetX, OffsetY): Cursor becomes the object's cursor; with Click
  // the object's link is followed and its click handlers run.
  virtual void HandleMouse(Integer Index, Integer X, Integer Y, TMouseButton Button, TShiftState Shift,
                           double Scale, Integer OffsetX, Integer OffsetY, bool Click, TCursor& Cursor) = 0;
  virtual void AppendReport(TfrxReport* Report) = 0;
  // Replaces the pages with a prepared-report file read from Stream. With
  // partial loading the pages keep the stream (and free it) and read
  // swapped-out pages from it on demand.
  virtual void LoadFromStream(std::unique_ptr<TStream> Stream, bool AllowPartialLoading = false) = 0;
  void LoadFromStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream) = 0;
  virtual bool LoadFromFile(const std::string& FileName, bool ExceptionIfNotFound = false) = 0;
  virtual void SaveToFile(const std::string& FileName) = 0;
  // Prints the pages (the report's PrintPrepared); true when printed.
  virtual bool PrintPages() = 0;
  // Runs the filter over the pages; true when it ran to its end.
  virtual bool Export(TfrxCustomExportFilter* Filter) = 0;

 protected:
  // The concrete pages make their outline.
  void SetOutline(std::unique_ptr<TfrxCustomOutline> Value) { Outline_ = std::move(Value); }

 private:
  TfrxReport* Report_;
  std::unique_ptr<TfrxCustomOutline> Outline_;
};

// A control that shows a report's prepared pages.
class TfrxCustomPreview : public TCustomControl {
  VXN_DECLARE_CLASS(TfrxCustomPreview)

 public:
  explicit TfrxCustomPreview(TComponent* AOwner) : TCustomControl(AOwner) {}

  TfrxReport* Report = nullptr;
  TfrxCustomPreviewPages* PreviewPages = nullptr;

  // Called when the report attaches the control.
  virtual void Init() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // Preparing starts, a page is done, preparing ends.
  virtual void BeginPreparing() = 0;
  virtual void PagePrepared(Integer PageIndex) = 0;
  virtual void EndPreparing() = 0;
  // The page shown (1-based), and moving to a page or to a position on one.
  virtual Integer PageNo() = 0;
  virtual void SetPageNo(Integer Value) = 0;
  virtual void SetPosition(Integer PageN, Integer Top) = 0;
};


// The window a report shows its prepared pages in when no preview control
// is attached.
class TfrxCustomPreviewForm : public TForm {
  VXN_DECLARE_CLASS(TfrxCustomPreviewForm)

 public:
  explicit TfrxCustomPreviewForm(TComponent* AOwner) : TForm(AOwner) {}
  // The control showing the pages.
  virtual TfrxCustomPreview* PreviewControl() = 0;
  // Takes the report's preview options.
  virtual void Init() = 0;
  // Shows Text in the status line.
  virtual void SetStatusText(const std::string& Text) = 0;
};

// How a report makes its engine, its prepared pages and its preview window:
// the modules of the concrete classes fill these in at the library's
// start-up. A report made while one is missing has none of that part.
struct TfrxReportFactories {
  std::function<std::unique_ptr<TfrxCustomEngine>(TfrxReport*)> Engine;
  std::function<std::unique_ptr<TfrxCustomPreviewPages>(TfrxReport*)> PreviewPages;
  // The window is owned by the application.
  std::function<TfrxCustomPreviewForm*(TfrxReport*)> PreviewForm;
};
TfrxReportFactories& frxReportFactories();
