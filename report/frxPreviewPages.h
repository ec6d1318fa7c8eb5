// The prepared pages of a report: an XML tree of pages whose objects are
// stored as differences from copies of the report's objects on source pages,
// with the dictionary of the copies' short names, the outline and the
// anchors. Pages are turned back into objects on demand through a cache of
// 50, and finished pages are swapped out to a file when the store grows
// past the engine's memory limit.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "report/frxEngineBases.h"
#include "report/frxPages.h"
#include "report/frxXML.h"

// Short names of source copies, with the copy's source name ("Page0.Memo1")
// and the copy itself.
class TfrxDictionary : public TObject {
  VXN_DECLARE_CLASS(TfrxDictionary)

 public:
  void AddName(const std::string& ShortName, const std::string& SourceName, TfrxComponent* Object);
  // Prefix and the first free number found by halving 10000 and then
  // counting up: "m1" in an empty dictionary, "m4" after m1 to m3.
  std::string AddUniqueName(const std::string& Prefix, const std::string& SourceName, TfrxComponent* Object);
  TfrxComponent* SourceObjectOf(const std::string& ShortName) const;
  std::string GetSourceName(const std::string& ShortName) const;
  bool Contains(const std::string& ShortName) const { return Names_.count(ShortName) != 0; }
  // The short names in sorted order.
  std::vector<std::string> ShortNames() const;
  Integer Count() const { return static_cast<Integer>(Sources_.size()); }
  void Clear();

 private:
  // Short name -> index into Sources_.
  std::map<std::string, size_t> Names_;
  std::vector<std::pair<std::string, TfrxComponent*>> Sources_;
  // For each prefix, runs of numbers known to be taken: from a number to the
  // first one past its run that was not taken when last looked at. Names
  // only come (until Clear), so a run once seen stays taken.
  std::map<std::string, std::unordered_map<Integer, Integer>> TakenRuns_;
};

class TfrxPreviewPages;

// A cursor over the "outline" section: nested "item" elements with the
// attributes text, page and top.
class TfrxOutline : public TfrxCustomOutline {
  VXN_DECLARE_CLASS(TfrxOutline)

 public:
  TfrxOutline(TfrxCustomPreviewPages* APreviewPages, TfrxXMLItem* ARoot);

  Integer Count() override;
  void AddItem(const std::string& Text, Integer Top) override;
  void EnterItem(Integer Index) override;
  void LevelRoot() override;
  void LevelUp() override;
  void GetItem(Integer Index, std::string& Text, Integer& Page, Integer& Top) override;
  // The next sibling of From (a TfrxXMLItem) and its descendants move to
  // the next page, their tops shifted so that the sibling's becomes NewTop.
  void ShiftItems(TObject* From, Integer NewTop) override;
  // The children of Parent from index From on, with their descendants,
  // move to the next page, their tops shifted so that the first one's
  // becomes NewTop.
  void ShiftChildren(TfrxXMLItem* Parent, Integer From, Integer NewTop);
  // The last child of the current item, or the current item.
  TfrxXMLItem* LastItem();
  TfrxXMLItem* CurItem() const { return CurItem_; }
  // The section the cursor starts at (a document cleared gets a new one).
  void SetRoot(TfrxXMLItem* ARoot);

 private:
  TfrxXMLItem* Root_;
  TfrxXMLItem* CurItem_;
};

// The report's prepared pages: the store, its prepared-report file, and
// drawing, printing, exporting and answering the mouse over its pages.
class TfrxPreviewPages : public TfrxCustomPreviewPages {
  VXN_DECLARE_CLASS(TfrxPreviewPages)

 public:
  explicit TfrxPreviewPages(TfrxReport* AReport);
  ~TfrxPreviewPages() override;

  // Pages kept as objects at the most. Fewer are kept when their pictures
  // hold more than one load's pixels (cMaxLoadPixels) in all: the page read
  // last always stays.
  static constexpr Integer kCachedPages = 50;

  TfrxXMLDocument* Document() const { return Document_.get(); }
  TfrxDictionary* Dictionary() const { return Dictionary_.get(); }
  // The "previewpages" section.
  TfrxXMLItem* PagesNode() const { return PagesNode_; }
  const std::vector<std::unique_ptr<TfrxPage>>& SourcePages() const { return SourcePages_; }
  // Bytes added since the last swap-out.
  Int64 MemoryEstimate() const { return MemoryEstimate_; }
  // The indexes of the cached pages, most recently used first.
  std::vector<Integer> CachedPages() const;

  Integer PageCount() override;
  TfrxReportPage* GetPage(Integer Index) override;
  TPoint GetPageSize(Integer Index) override;
  void Clear() override;
  void StartPreparing() override;
  void AddObject(TfrxComponent* Object) override;
  void AddPage(TfrxReportPage* Page) override;
  void AddSourcePage(TfrxReportPage* Page) override;
  void AddToSourcePage(TfrxComponent* Object) override;
  void MarkPassStart() override;
  void DropPassOutput() override;
  Integer MoveObjectsOut(Integer Index) override;
  void FinishPreparing() override;
  void MoveObjectsIn(double Top, double Left) override;
  bool BandOnPage(TfrxBand* Band) override;
  Integer ObjectCountOnPage() override;
  double BottomOfBands() override;
  void InsertEmptyPage(Integer Index) override;
  void DeletePage(Integer Index) override;
  void ReplacePage(Integer Index, TfrxReportPage* Page) override;
  void AppendReport(TfrxReport* Report) override;

  // The prepared-report file: the document with its "report", "sourcepages"
  // and "dictionary" sections. A file that does not read back whole leaves
  // no pages and one line in the report's error list, which is shown.
  using TfrxCustomPreviewPages::LoadFromStream;
  void LoadFromStream(std::unique_ptr<TStream> Stream, bool AllowPartialLoading = false) override;
  void SaveToStream(TStream& Stream) override;
  bool LoadFromFile(const std::string& FileName, bool ExceptionIfNotFound = false) override;
  void SaveToFile(const std::string& FileName) override;

  void DrawPage(Integer Index, TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX,
                double OffsetY) override;
  void HandleMouse(Integer Index, Integer X, Integer Y, TMouseButton Button, TShiftState Shift, double Scale,
                   Integer OffsetX, Integer OffsetY, bool Click, TCursor& Cursor) override;
  bool PrintPages() override;
  bool Export(TfrxCustomExportFilter* Filter) override;

  void AddAnchor(const std::string& Text);
  // The 1-based page of the last anchor of that text (any letter case); 1
  // when there is none.
  Integer GetAnchorPage(const std::string& Text);
  TfrxXMLItem* FindAnchor(const std::string& Text);
  Integer AnchorCount();
  // The anchors from index From on move to the next page, Shift lower.
  void ShiftAnchors(Integer From, double Shift);
  // The top of the element Index of the current page; Default when there is
  // none or it has no top.
  double ObjectTopOnPage(Integer Index, double Default);

 private:
  TfrxXMLItem* CurPageItem() const;
  void ResetDocument();
  void ClearCache();
  void FreeSourcePages();
  // Copies Template under Parent (a copy) and names the copy's short name;
  // then its children.
  void CopyToSourcePage(TfrxComponent* Template, TfrxComponent* Parent, Integer SourceIndex);
  void AddObjectTo(TfrxComponent* Object, TfrxXMLItem* Parent);
  // The objects of the element's children, read under Parent.
  void ReadObjects(TfrxXMLItem* Item, TfrxComponent* Parent, Integer PageIndex);
  bool UsesFileCache() const;
  // The stored text a source copy's differences are read against.
  void SetStoredText(TfrxComponent* Copy);
  // The reading steps of LoadFromStream; they raise on a damaged file.
  void ReadSections();
  void ReadSourcePages(TfrxXMLItem* Section);
  void ReadDictionary(TfrxXMLItem* Section);
  // Every loaded page element names a source page or a page class, and
  // every element below it a short name or an object class.
  void CheckPageElements();
  // The mended failure of loading: no pages and one error, shown.
  void LoadFailed(const std::string& Text);
  // Prints the page Index of a run (see frxPreviewPagesPrint.cpp).
  struct TPrintRun;
  bool PrintPage(TPrintRun& Run, Integer Index);

  std::unique_ptr<TfrxXMLDocument> Document_;
  std::unique_ptr<TfrxDictionary> Dictionary_;
  std::vector<std::unique_ptr<TfrxPage>> SourcePages_;
  struct TCachedPage {
    Integer Index;
    std::unique_ptr<TfrxReportPage> Page;
    // The pixels of the pictures read with the page.
    int64_t PicturePixels;
  };
  // Most recently used first.
  std::vector<TCachedPage> Cache_;
  // Pages a caller goes on with across calls that may clear the cache (the
  // preview's click handlers): a page dropped from the cache meanwhile is
  // kept here until the caller lets it go, innermost last.
  struct THeldPage {
    TfrxReportPage* Page;
    std::unique_ptr<TfrxReportPage> Dropped;
  };
  std::vector<THeldPage> Held_;
  // Lets Entry's page go: freed, or kept for the caller that holds it.
  void DropCached(TCachedPage& Entry);
  TfrxXMLItem* PagesNode_ = nullptr;
  Integer MarkPage_ = -1;
  Integer MarkCount_ = 0;
  Int64 MemoryEstimate_ = 0;
  TfrxOutline* Outline_ = nullptr;
};
