// The desk of the preview: a scrolling control with its own scroll bars,
// the layout of the prepared pages as sheets on the desk (one below the
// other, or two side by side), and the workspace that paints the sheets in
// view, scrolls, drags with the hand tool, zooms with the zoom tool, hands
// mouse moves and clicks to the report objects under the pointer and finds
// text on the pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Metafile.h"

class TfrxPreview;

// A control with a sunken edge and both scroll bars, whose ranges, pages and
// positions it keeps itself (32-bit) and shows through the flat scroll-bar
// calls.
class TfrxScrollWin : public TCustomControl {
  VXN_DECLARE_CLASS(TfrxScrollWin)

 public:
  explicit TfrxScrollWin(TComponent* AOwner);

  Integer HorzRange() const { return HorzRange_; }
  void SetHorzRange(Integer Value);
  Integer HorzPage() const { return HorzPage_; }
  void SetHorzPage(Integer Value);
  Integer HorzPosition() const { return HorzPosition_; }
  // Kept within 0 .. range - page; a change scrolls (HorzScrolled).
  void SetHorzPosition(Integer Value);
  Integer VertRange() const { return VertRange_; }
  void SetVertRange(Integer Value);
  Integer VertPage() const { return VertPage_; }
  void SetVertPage(Integer Value);
  Integer VertPosition() const { return VertPosition_; }
  void SetVertPosition(Integer Value);
  // The steps of the arrows and of the bars' page areas.
  Integer SmallChange = 1;
  Integer LargeChange = 10;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  // The position changed.
  virtual void HorzScrolled() {}
  virtual void VertScrolled() {}

 private:
  void UpdateScrollBar(int Bar);
  void ScrollMessage(int Bar, TMessage& Message);

  Integer HorzRange_ = 0, HorzPage_ = 0, HorzPosition_ = 0;
  Integer VertRange_ = 0, VertPage_ = 0, VertPosition_ = 0;
};

// One sheet of the layout, in pixels at zoom 1.
class TfrxPageItem : public TObject {
  VXN_DECLARE_CLASS(TfrxPageItem)

 public:
  Integer Column = 0;
  Integer Height = 0;
  Integer Width = 0;
  Integer Top = 0;
};

// Where each sheet lies on the desk at zoom 1: rows of Columns sheets, 10
// pixels apart and 10 pixels below the desk's top.
class TfrxPageList : public TObject {
  VXN_DECLARE_CLASS(TfrxPageList)

 public:
  // Sheets per row (1 or 2).
  Integer Columns() const { return Columns_; }
  // Stores the number and empties the layout.
  void SetColumns(Integer Value);
  // The widest row, gaps included.
  Integer MaxWidth() const { return MaxWidth_; }
  void Clear();
  Integer Count() const { return static_cast<Integer>(Items_.size()); }
  TfrxPageItem* Items(Integer Index) const { return Items_.at(static_cast<size_t>(Index)).get(); }
  void AddSheet(Integer Width, Integer Height);
  // The last sheet whose top, scaled by Zoom, lies at Offset or above it
  // (with Exact false a sheet counts once less than a fifth of it lies above
  // Offset); -1 when none does.
  Integer FindPage(Integer Offset, bool Exact, double Zoom) const;
  // The sheet at Zoom on a desk ClientWidth wide; an index outside the list
  // gives an A4 sheet.
  TRect GetPageBounds(Integer Index, Integer ClientWidth, double Zoom) const;
  // The scaled width of the widest row and the bottom of the last sheet;
  // (0, 0) without sheets.
  TPoint GetMaxBounds(Integer ClientWidth, double Zoom) const;

 private:
  std::vector<std::unique_ptr<TfrxPageItem>> Items_;
  Integer Columns_ = 1;
  Integer MaxWidth_ = 0;
};

// A match of the text search: the text sought, and where the last match
// lies (page pixels at zoom 1, and which text record of the page it was).
struct TfrxFindState {
  std::string Text;
  bool CaseSensitive = false;
  bool Found = false;
  TRect Bounds;
  // The text record of the last match on the page searched; -1 for none.
  Integer LastRecord = -1;
};

class TfrxPreviewWorkspace : public TfrxScrollWin {
  VXN_DECLARE_CLASS(TfrxPreviewWorkspace)

 public:
  // APreview owns the workspace and gives it the pages, the zoom and the
  // colours.
  TfrxPreviewWorkspace(TComponent* AOwner, TfrxPreview* APreview);
  ~TfrxPreviewWorkspace() override;

  TfrxPreview* Preview() const { return Preview_; }
  TfrxPageList* PageList() const { return PageList_.get(); }
  // The page index whose drawing the search keeps; -1 for none.
  Integer CachedPage = -1;
  Integer OffsetX() const { return OffsetX_; }
  Integer OffsetY() const { return OffsetY_; }
  // The pointer of the current tool.
  TCursor ToolCursor = crDefault;
  // The next page to search (0-based).
  Integer SearchPage = 0;
  TfrxFindState& Find() { return Find_; }
  bool Dragging() const { return Dragging_; }

  // Keys of the desk: scrolling, and moving between pages.
  void WorkspaceKey(Word& Key, TShiftState Shift);
  // Scrolls to the top of the sheet of PageNo (1-based).
  void ScrollToPage(Integer PageNo);
  // The ranges from the layout at the present zoom.
  void UpdateScrollBars();
  // Finds the next match from SearchPage on and shows it.
  void FindText();
  // Forgets the cached drawing of a page.
  void ForgetCachedPage();
  // Sets the current page from the scroll position without scrolling back
  // to that page's top.
  void ShowPageOfPosition();
  // The sheet the view shows as its page (0-based; -1 without sheets).
  Integer PageInView() const;

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void HorzScrolled() override;
  void VertScrolled() override;

 private:
  // The sheet under a client point (the one before it when the point lies
  // left of a right-hand sheet with two columns); -1 for none.
  Integer SheetAt(Integer X, Integer Y, TRect& Bounds) const;
  // The search of one page's drawing; true with Find_ set when it matched.
  bool SearchPageText(Integer PageIndex);

  TfrxPreview* Preview_;
  std::unique_ptr<TfrxPageList> PageList_;
  std::unique_ptr<TMetafile> CachedDrawing_;
  Integer OffsetX_ = 0;
  Integer OffsetY_ = 0;
  bool Dragging_ = false;
  TPoint LastPoint_;
  // Set while the page number follows the scroll position.
  bool FollowingScroll_ = false;
  TfrxFindState Find_;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPreviewWorkspaceClasses();
