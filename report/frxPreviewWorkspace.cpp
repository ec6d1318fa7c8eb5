/*
 * Lays out report sheets on a scrollable desk, paints them, and searches their text. TfrxScrollWin
 * keeps range, page and position fields for each flat scroll bar and calls HorzScrolled or
 * VertScrolled only when a clamped position really changes. TfrxPageList places unscaled sheets in
 * rows of Columns_ columns, separated by gaps, and answers which sheet lies at a desk offset and
 * where a sheet sits at a given zoom and client width. TfrxPreviewWorkspace follows the scroll
 * positions in OffsetX_/OffsetY_, paints the sheets in view through the preview's pages object,
 * routes mouse and keys to scrolling, zooming and the pages' mouse handling, and reports the page
 * in view back to the preview. Text search renders a page into a cached metafile and scans its
 * text records.
 */
#include "report/frxPreviewWorkspace.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "report/frxPreview.h"
#include "report/frxPreviewForm.h"
#include "report/frxUtils.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TfrxScrollWin, TCustomControl)
VXN_IMPLEMENT_CLASS(TfrxPageItem, TObject)
VXN_IMPLEMENT_CLASS(TfrxPageList, TObject)
VXN_IMPLEMENT_CLASS(TfrxPreviewWorkspace, TfrxScrollWin)
VXN_PUBLISH(TfrxScrollWin) {}
VXN_PUBLISH(TfrxPreviewWorkspace) {}

// Only the two controls are registered; the page list and its items are not.
void RegisterPreviewWorkspaceClasses() {
  RegisterClasses({TfrxScrollWin::StaticClass(), TfrxPreviewWorkspace::StaticClass()});
}

namespace {

// A + B, stopping at the ends of the range as RoundToDevice does.
Integer AddLayout(Integer A, Integer B) {
  // Widening to 64 bits lets the sum be formed without overflow before clamping, so INT_MAX + 10
  // gives INT_MAX.
  const int64_t sum = static_cast<int64_t>(A) + B;
  return static_cast<Integer>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

// The A4 sheet at 96 pixels per inch that stands for a page outside the
// layout.
constexpr Integer kA4Width = 794;
constexpr Integer kA4Height = 1123;
// The gap between sheets and around them, unscaled.
constexpr Integer kGap = 10;

// These record kinds are the only ones SearchPageText scans.
bool IsTextRecord(TMetafileRecordKind Kind) {
  return Kind == TMetafileRecordKind::TextOut || Kind == TMetafileRecordKind::TextRect ||
         Kind == TMetafileRecordKind::TextRun;
}

}  // namespace

// ---------------------------------------------------------------------------
// Scrolling base

TfrxScrollWin::TfrxScrollWin(TComponent* AOwner) : TCustomControl(AOwner) {}

void TfrxScrollWin::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TfrxScrollWin::CreateWnd() {
  TCustomControl::CreateWnd();
  // The flat scroll bars must be initialised before any FlatSB_ call. The stored values are then
  // pushed, because setters called before the handle existed skipped the update.
  InitializeFlatSB(Handle());
  UpdateScrollBar(SB_HORZ);
  UpdateScrollBar(SB_VERT);
}

void TfrxScrollWin::UpdateScrollBar(int Bar) {
  if (!HandleAllocated()) return;
  const bool horz = Bar == SB_HORZ;
  const Integer range = horz ? HorzRange_ : VertRange_;
  const Integer page = horz ? HorzPage_ : VertPage_;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  // When the content fits (range 500, page 800), nMax drops to 0 and the bar has nothing to
  // scroll.
  si.nMax = range < page ? 0 : range;
  // A negative page becomes 0 before the cast to unsigned.
  si.nPage = static_cast<UINT>(std::max<Integer>(page, 0));
  si.nPos = horz ? HorzPosition_ : VertPosition_;
  si.nTrackPos = si.nPos;
  FlatSB_SetScrollInfo(Handle(), Bar, &si, TRUE);
}

void TfrxScrollWin::SetHorzRange(Integer Value) {
  HorzRange_ = Value;
  UpdateScrollBar(SB_HORZ);
}

void TfrxScrollWin::SetHorzPage(Integer Value) {
  HorzPage_ = Value;
  UpdateScrollBar(SB_HORZ);
}

void TfrxScrollWin::SetVertRange(Integer Value) {
  VertRange_ = Value;
  UpdateScrollBar(SB_VERT);
}

void TfrxScrollWin::SetVertPage(Integer Value) {
  VertPage_ = Value;
  UpdateScrollBar(SB_VERT);
}

void TfrxScrollWin::SetHorzPosition(Integer Value) {
  // Clamps to [0, range - page], with the max applied last so range < page gives 0: range 1000,
  // page 300, value 900 gives 700. An unchanged value returns before the hook, so HorzScrolled
  // fires only on real moves.
  Value = std::max<Integer>(0, std::min<Integer>(Value, HorzRange_ - HorzPage_));
  if (Value == HorzPosition_) return;
  HorzPosition_ = Value;
  if (HandleAllocated()) FlatSB_SetScrollPos(Handle(), SB_HORZ, Value, TRUE);
  HorzScrolled();
}

void TfrxScrollWin::SetVertPosition(Integer Value) {
  // Same clamp as the horizontal setter; VertScrolled sees the new position because the field is
  // stored first.
  Value = std::max<Integer>(0, std::min<Integer>(Value, VertRange_ - VertPage_));
  if (Value == VertPosition_) return;
  VertPosition_ = Value;
  if (HandleAllocated()) FlatSB_SetScrollPos(Handle(), SB_VERT, Value, TRUE);
  VertScrolled();
}

void TfrxScrollWin::ScrollMessage(int Bar, TMessage& Message) {
  const bool horz = Bar == SB_HORZ;
  const Integer position = horz ? HorzPosition_ : VertPosition_;
  Integer target = position;
  // The low word of WParam holds the scroll code.
  switch (LOWORD(static_cast<uintptr_t>(Message.WParam))) {
    case SB_LINEUP: target = position - SmallChange; break;
    case SB_LINEDOWN: target = position + SmallChange; break;
    case SB_PAGEUP: target = position - LargeChange; break;
    case SB_PAGEDOWN: target = position + LargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The 32-bit track position; the message carries only 16 bits.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      // If the 32-bit query fails, the 16-bit position from the message is used instead.
      if (FlatSB_GetScrollInfo(Handle(), Bar, &si))
        target = si.nTrackPos;
      else
        target = HIWORD(static_cast<uintptr_t>(Message.WParam));
      break;
    }
    case SB_TOP: target = 0; break;
    // The full range is passed, and SetVertPosition or SetHorzPosition clamps it to range - page.
    case SB_BOTTOM: target = horz ? HorzRange_ : VertRange_; break;
    // Other codes, such as SB_ENDSCROLL, change nothing.
    default: return;
  }
  if (horz)
    SetHorzPosition(target);
  else
    SetVertPosition(target);
}

void TfrxScrollWin::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Claiming arrows, tab and all keys keeps dialog navigation from taking them, so KeyDown
      // receives them.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased without erasing it; Paint fills the whole client itself,
      // which avoids a flash.
      Message.Result = 1;
      return;
    case WM_HSCROLL:
      ScrollMessage(SB_HORZ, Message);
      Message.Result = 0;
      return;
    case WM_VSCROLL:
      ScrollMessage(SB_VERT, Message);
      Message.Result = 0;
      return;
  }
  TCustomControl::WndProc(Message);
}

void TfrxScrollWin::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------
// Page layout

void TfrxPageList::Clear() {
  // Columns_ is kept; only the sheets and the widest-row record go.
  Items_.clear();
  MaxWidth_ = 0;
}

// Changing the column count drops the whole layout, so every sheet must be added again.
void TfrxPageList::SetColumns(Integer Value) {
  Columns_ = Value;
  Clear();
}

// Sheets fill a row left to right until the last column. The next sheet starts a new row at the
// previous row's top plus its tallest sheet plus kGap. With 2 columns and sheets of heights 200,
// 300 and 200, the tops are 10, 10 and 320.
void TfrxPageList::AddSheet(Integer Width, Integer Height) {
  auto item = std::make_unique<TfrxPageItem>();
  item->Width = Width;
  item->Height = Height;
  if (Items_.empty()) {
    item->Column = 0;
    item->Top = kGap;
  } else {
    const TfrxPageItem* last = Items_.back().get();
    if (last->Column < Columns_ - 1) {
      item->Column = last->Column + 1;
      item->Top = last->Top;
    } else {
      // Below the tallest sheet of the last row.
      Integer tallest = 0;
      // Walks back to the column-0 sheet that starts the last row.
      for (auto it = Items_.rbegin(); it != Items_.rend(); ++it) {
        tallest = std::max<Integer>(tallest, (*it)->Height);
        if ((*it)->Column == 0) break;
      }
      item->Column = 0;
      item->Top = AddLayout(AddLayout(last->Top, tallest), kGap);
    }
  }
  Items_.push_back(std::move(item));
  // The new sheet's row, gaps included.
  Integer rowWidth = 0;
  // Counts width plus kGap for each sheet of the new row; two 100-wide sheets give 220. MaxWidth_
  // keeps the widest row so far, unscaled.
  for (auto it = Items_.rbegin(); it != Items_.rend(); ++it) {
    rowWidth += (*it)->Width + kGap;
    if ((*it)->Column == 0) break;
  }
  MaxWidth_ = std::max(MaxWidth_, rowWidth);
}

// Relies on tops never decreasing, which AddSheet guarantees, and returns -1 when the offset lies
// above the first sheet. The inexact test adds a fifth of the tested sheet's scaled height: at
// zoom 1, with tops 10 and 1020 and height 1000, offset 900 still finds sheet 1 because 900 + 200
// >= 1020.
Integer TfrxPageList::FindPage(Integer Offset, bool Exact, double Zoom) const {
  // The sheets' tops only grow, so the last one at or above the offset is
  // found by halving.
  Integer low = 0, high = Count() - 1, found = -1;
  while (low <= high) {
    const Integer middle = (low + high) / 2;
    const TfrxPageItem* item = Items_[static_cast<size_t>(middle)].get();
    const double d = Exact ? 0 : RoundToDevice(Zoom * item->Height / 5);
    if (Offset + d >= Zoom * item->Top) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return found;
}

TRect TfrxPageList::GetPageBounds(Integer Index, Integer ClientWidth, double Zoom) const {
  TRect r;
  // An index outside the list gets an A4 placeholder, centred when it fits: client 1000 at zoom 1
  // gives Left (1000 - 794) / 2 = 103. Otherwise the left margin is kGap.
  if (Index < 0 || Index >= Count()) {
    const double width = Zoom * kA4Width;
    r.Left = ClientWidth >= width ? RoundToDevice((ClientWidth - width) / 2) : kGap;
    r.Top = RoundToDevice(Zoom * kGap);
    r.Right = AddLayout(r.Left, RoundToDevice(Zoom * kA4Width));
    r.Bottom = AddLayout(r.Top, RoundToDevice(Zoom * kA4Height));
    return r;
  }
  const TfrxPageItem* item = Items(Index);
  double rowWidth = item->Width;
  double before = 0;
  // The row is centred as a whole, and the sheet is shifted by the scaled widths and gaps before
  // it. Two 100-wide sheets make a 210-wide row; in a 500-wide client the first sheet starts at
  // 145 and the second at 255.
  if (Columns_ > 1) {
    // The whole row this sheet lies in, and the part of it before the sheet.
    Integer first = Index;
    while (first > 0 && Items(first)->Column > 0) --first;
    // Gaps are counted only between sheets here, unlike MaxWidth_, which adds one per sheet.
    rowWidth = Items(first)->Width;
    for (Integer i = first + 1; i < Count() && Items(i)->Column > 0; ++i) rowWidth += Items(i)->Width + kGap;
    for (Integer i = first; i < Index; ++i) before += Items(i)->Width + kGap;
  }
  const double width = Zoom * rowWidth;
  r.Left = AddLayout(ClientWidth >= width ? RoundToDevice((ClientWidth - width) / 2) : kGap,
                     RoundToDevice(Zoom * before));
  r.Top = RoundToDevice(Zoom * item->Top);
  r.Right = AddLayout(r.Left, RoundToDevice(Zoom * item->Width));
  r.Bottom = AddLayout(r.Top, RoundToDevice(Zoom * item->Height));
  return r;
}

// The width comes from the widest row, and the height from the bottom of the last sheet; an empty
// list gives 0,0.
TPoint TfrxPageList::GetMaxBounds(Integer ClientWidth, double Zoom) const {
  if (Items_.empty()) return TPoint{0, 0};
  return TPoint{RoundToDevice(Zoom * MaxWidth_), GetPageBounds(Count() - 1, ClientWidth, Zoom).Bottom};
}

// ---------------------------------------------------------------------------
// Workspace

TfrxPreviewWorkspace::TfrxPreviewWorkspace(TComponent* AOwner, TfrxPreview* APreview)
    : TfrxScrollWin(AOwner), Preview_(APreview), PageList_(new TfrxPageList) {
  SetColor(static_cast<TColor>(8421504));
  // Page keys and page clicks move 300 pixels; arrows and line clicks move 8.
  LargeChange = 300;
  SmallChange = 8;
  SetTabStop(true);
}

TfrxPreviewWorkspace::~TfrxPreviewWorkspace() = default;

// Drops the rendered page, so the next SearchPageText draws again.
void TfrxPreviewWorkspace::ForgetCachedPage() {
  CachedPage = -1;
  CachedDrawing_.reset();
}

void TfrxPreviewWorkspace::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Preview_->BackColor());
  TfrxCustomPreviewPages* pages = Preview_->PreviewPages;
  // A locked preview, an empty layout or missing pages gets only the desk fill.
  if (Preview_->Locked() || PageList_->Count() == 0 || !pages) {
    canvas->FillRect(client);
    return;
  }
  const double zoom = Preview_->Zoom();
  // The inexact lookup gives an anchor sheet, and only sheets within 20 indexes of it are
  // considered for drawing.
  const Integer first = PageList_->FindPage(OffsetY_, false, zoom);
  auto sheet = [&](Integer Index) {
    TRect r = PageList_->GetPageBounds(Index, client.Width(), zoom);
    return TRect{r.Left - OffsetX_, r.Top - OffsetY_, r.Right - OffsetX_, r.Bottom - OffsetY_};
  };
  HDC dc = canvas->Handle();
  // The sheets in view, whose insides the desk's fill leaves alone.
  std::vector<Integer> shown;
  {
    // GetClipRgn returns 1 when the DC has a clip region and copies it into saved. The ScopeExit
    // restores that region, or removes clipping, right after the desk fill.
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = GetClipRgn(dc, saved) == 1;
    ScopeExit restore([&] {
      SelectClipRgn(dc, hadClip ? saved : nullptr);
      DeleteObject(saved);
    });
    for (Integer i = first - 20; i <= first + 20; ++i) {
      if (i < 0 || i >= PageList_->Count()) continue;
      const TRect r = sheet(i);
      const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
      // Sheets wholly above or below the client, or outside the update region, are skipped.
      if (r.Top > client.Height() || r.Bottom < 0 || !RectVisible(dc, &rc)) continue;
      shown.push_back(i);
      // Cutting out each sheet's inside, inset by a pixel, lets the desk fill run once without
      // overpainting sheet contents.
      ExcludeClipRect(dc, r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    canvas->FillRect(client);
  }
  for (Integer i : shown) {
    const TRect r = sheet(i);
    canvas->Pen()->SetColor(Preview_->FrameColor());
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetMode(pmCopy);
    canvas->Brush()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsSolid);
    // The frame stops one pixel short at the bottom. That row and the column just past the right
    // edge take the shadow lines.
    canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom - 1);
    // The shadow along the bottom and the right.
    canvas->MoveTo(r.Left + 1, r.Bottom - 1);
    canvas->LineTo(r.Right, r.Bottom - 1);
    canvas->LineTo(r.Right, r.Top + 1);
    // Drawn at the sheet's client origin, with the same zoom on both axes.
    pages->DrawPage(i, canvas, zoom, zoom, r.Left, r.Top);
    // Match bounds are in unscaled page units, because SearchPageText renders at scale 1. XOR with
    // white inverts the pixels, and the pen mode is reset to copy afterwards.
    if (Find_.Found && i == SearchPage) {
      // The match, inverted row by row and a pixel wider on both sides.
      const TRect f{r.Left + RoundToDevice(Find_.Bounds.Left * zoom), r.Top + RoundToDevice(Find_.Bounds.Top * zoom),
                    r.Left + RoundToDevice(Find_.Bounds.Right * zoom),
                    r.Top + RoundToDevice(Find_.Bounds.Bottom * zoom)};
      canvas->Pen()->SetColor(clWhite);
      canvas->Pen()->SetMode(pmXor);
      for (Integer y = f.Top; y < f.Bottom; ++y) {
        canvas->MoveTo(f.Left - 1, y);
        canvas->LineTo(f.Right + 1, y);
      }
      canvas->Pen()->SetMode(pmCopy);
    }
  }
}

void TfrxPreviewWorkspace::Resize() {
  TfrxScrollWin::Resize();
  // Only the page sizes follow the client; the ranges change only through UpdateScrollBars.
  SetHorzPage(ClientWidth());
  SetVertPage(ClientHeight());
}

void TfrxPreviewWorkspace::UpdateScrollBars() {
  const TPoint p = PageList_->GetMaxBounds(ClientWidth(), Preview_->Zoom());
  // The extents get an extra kGap so the desk keeps a margin at the right and bottom.
  SetHorzRange(AddLayout(p.X, kGap));
  SetVertRange(AddLayout(p.Y, kGap));
}

void TfrxPreviewWorkspace::ScrollToPage(Integer PageNo) {
  if (FollowingScroll_) return;
  // PageNo is 1-based. The sheet's top is placed kGap pixels below the view's top, subject to
  // clamping. Nothing happens while the workspace itself is reporting a scroll.
  SetVertPosition(PageList_->GetPageBounds(PageNo - 1, ClientWidth(), Preview_->Zoom()).Top - kGap);
}

void TfrxPreviewWorkspace::HorzScrolled() {
  const Integer position = HorzPosition();
  if (HandleAllocated())
    ScrollWindowEx(Handle(), OffsetX_ - position, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  OffsetX_ = position;
}

void TfrxPreviewWorkspace::VertScrolled() {
  const Integer position = VertPosition();
  if (HandleAllocated())
    ScrollWindowEx(Handle(), 0, OffsetY_ - position, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  OffsetY_ = position;
  // Only vertical scrolling changes the reported page.
  ShowPageOfPosition();
}

void TfrxPreviewWorkspace::ShowPageOfPosition() {
  // The flag holds only for this call, so ScrollToPage, if reached while the preview takes the new
  // number, leaves the position alone.
  auto following = SetForScope(FollowingScroll_, true);
  // PageInView is 0-based, and SetPageNo takes 1-based numbers.
  Preview_->SetPageNo(PageInView() + 1);
}

// The last sheet whose top lies less than a fifth of its height below the
// view's top; above the first sheet, the first one.
// Mended: when that sheet is cut off at the view's top and a later one lies
// wholly in view, the first such one is the page in view. At the end of the
// desk the last sheets cannot be scrolled up to the view's top, so where a
// sheet is shorter than the view the page number stayed on the sheet before
// while the last one was shown whole.
Integer TfrxPreviewWorkspace::PageInView() const {
  const Integer count = PageList_->Count();
  if (count == 0) return -1;
  const double zoom = Preview_->Zoom();
  // Clamping to 0 makes a view above the first sheet report the first sheet.
  const Integer found = std::max<Integer>(PageList_->FindPage(OffsetY_, false, zoom), 0);
  const Integer width = ClientWidth(), bottom = OffsetY_ + ClientHeight();
  // Example at zoom 1 with tops 10, 520 and 1030 and height 500: offset 600 finds sheet 1, which
  // is cut off. In a 800-high view, sheet 2 (bottom 1530) is not whole, so 1 is returned; in a
  // 1000-high view, 2 is returned.
  if (PageList_->GetPageBounds(found, width, zoom).Top >= OffsetY_) return found;
  for (Integer i = found + 1; i < count; ++i) {
    const TRect r = PageList_->GetPageBounds(i, width, zoom);
    if (r.Top >= bottom) break;
    if (r.Top >= OffsetY_ && r.Bottom <= bottom) return i;
  }
  return found;
}

Integer TfrxPreviewWorkspace::SheetAt(Integer X, Integer Y, TRect& Bounds) const {
  const double zoom = Preview_->Zoom();
  const Integer width = ClientWidth();
  // The exact lookup works on desk coordinates, so a point above the first sheet gives -1. Bounds
  // comes back in client coordinates.
  Integer index = PageList_->FindPage(Y + OffsetY_, true, zoom);
  if (index < 0) return -1;
  auto bounds = [&](Integer I) {
    TRect r = PageList_->GetPageBounds(I, width, zoom);
    return TRect{r.Left - OffsetX_, r.Top - OffsetY_, r.Right - OffsetX_, r.Bottom - OffsetY_};
  };
  Bounds = bounds(index);
  // In many-pages mode, sheets of one row share a top, so the lookup finds the row's last sheet at
  // or above Y. A point left of that sheet steps back one index.
  if (X < Bounds.Left && Preview_->ZoomMode() == zmManyPages && index > 0) {
    --index;
    Bounds = bounds(index);
  }
  return index;
}

void TfrxPreviewWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TfrxScrollWin::MouseDown(Button, Shift, X, Y);
  if (PageList_->Count() == 0 || Preview_->Locked()) return;
  if (Button == mbLeft) {
    // Only the left button starts a drag, and only when sheets exist and the preview is unlocked.
    Dragging_ = true;
    LastPoint_ = TPoint{X, Y};
  }
}

void TfrxPreviewWorkspace::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TfrxScrollWin::MouseMove(Shift, X, Y);
  if (PageList_->Count() == 0 || Preview_->Locked()) return;
  if (Dragging_) {
    if (Preview_->Tool() == frxHandTool) {
      // Positions move against the pointer's motion, so the desk follows the hand: dragging 10
      // pixels right scrolls 10 left.
      SetHorzPosition(HorzPosition() + LastPoint_.X - X);
      SetVertPosition(VertPosition() + LastPoint_.Y - Y);
      LastPoint_ = TPoint{X, Y};
    }
    return;
  }
  // Hovering lets the pages object replace the tool cursor through the reference before it is
  // applied.
  TCursor cursor = ToolCursor;
  TRect bounds;
  const Integer index = SheetAt(X, Y, bounds);
  if (index >= 0 && Preview_->PreviewPages)
    Preview_->PreviewPages->HandleMouse(index, X, Y, mbLeft, Shift, Preview_->Zoom(), bounds.Left, bounds.Top,
                                        false, cursor);
  SetCursor(cursor);
}

void TfrxPreviewWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TfrxScrollWin::MouseUp(Button, Shift, X, Y);
  if (PageList_->Count() == 0 || Preview_->Locked()) return;
  // The click event fires on every button release over a non-empty, unlocked workspace, before the
  // tool is handled.
  Preview_->OnClick(Preview_);
  Dragging_ = false;
  if (Preview_->Tool() == frxZoomTool) {
    // The zoom tool steps by a quarter: in with the left button, out with the right.
    if (Button == mbLeft) Preview_->SetZoom(Preview_->Zoom() + 0.25);
    if (Button == mbRight) Preview_->SetZoom(Preview_->Zoom() - 0.25);
    return;
  }
  TCursor cursor = ToolCursor;
  TRect bounds;
  const Integer index = SheetAt(X, Y, bounds);
  // Unlike hovering, this passes the real button and true for the final flag.
  if (index >= 0 && Preview_->PreviewPages)
    Preview_->PreviewPages->HandleMouse(index, X, Y, Button, Shift, Preview_->Zoom(), bounds.Left, bounds.Top,
                                        true, cursor);
}

void TfrxPreviewWorkspace::DblClick() {
  TfrxScrollWin::DblClick();
  TfrxPreviewForm* form = Preview_->PreviewForm();
  // A double click only leaves full-screen mode and never enters it.
  if (form && form->FullScreen()) form->ToggleFullScreen();
}

void TfrxPreviewWorkspace::KeyDown(Word& Key, TShiftState Shift) {
  TfrxScrollWin::KeyDown(Key, Shift);
  // Keys the base handler leaves nonzero go on to the preview.
  if (Key != 0) Preview_->KeyDown(Key, Shift);
}

void TfrxPreviewWorkspace::WorkspaceKey(Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl);
  // Ctrl with Page Up or Page Down turns pages, and the plain keys scroll by LargeChange. Home and
  // End jump to the first or last page, and arrows scroll by SmallChange.
  switch (Key) {
    case VK_PRIOR:
      if (ctrl)
        Preview_->PriorPage();
      else
        SetVertPosition(VertPosition() - LargeChange);
      break;
    case VK_NEXT:
      if (ctrl)
        Preview_->NextPage();
      else
        SetVertPosition(VertPosition() + LargeChange);
      break;
    case VK_END: Preview_->LastPage(); break;
    case VK_HOME: Preview_->FirstPage(); break;
    case VK_LEFT: SetHorzPosition(HorzPosition() - SmallChange); break;
    case VK_UP: SetVertPosition(VertPosition() - SmallChange); break;
    case VK_RIGHT: SetHorzPosition(HorzPosition() + SmallChange); break;
    case VK_DOWN: SetVertPosition(VertPosition() + SmallChange); break;
  }
}

bool TfrxPreviewWorkspace::SearchPageText(Integer PageIndex) {
  // Renders the page at scale 1 at the origin into a metafile, cached by index so repeated
  // searches on one page draw it only once. The canvas scope closes before the records are read.
  if (CachedPage != PageIndex) {
    CachedDrawing_ = std::make_unique<TMetafile>();
    {
      TMetafileCanvas canvas(CachedDrawing_.get(), nullptr);
      Preview_->PreviewPages->DrawPage(PageIndex, &canvas, 1, 1, 0, 0);
    }
    CachedPage = PageIndex;
  }
  // With case sensitivity off, both sides are uppercased by AnsiUpperCase before comparing.
  const std::string sought = Find_.CaseSensitive ? Find_.Text : AnsiUpperCase(Find_.Text);
  // The counter covers every record, not just text ones, so Find_.LastRecord indexes the whole
  // record list. A match must lie within a single record.
  Integer record = 0;
  for (const TMetafileRecord& r : CachedDrawing_->Records()) {
    if (IsTextRecord(r.Kind) && record > Find_.LastRecord) {
      const std::string text = Find_.CaseSensitive ? r.Text : AnsiUpperCase(r.Text);
      if (text.find(sought) != std::string::npos) {
        Find_.Found = true;
        Find_.Bounds = r.Bounds;
        Find_.LastRecord = record;
        return true;
      }
    }
    ++record;
  }
  return false;
}

void TfrxPreviewWorkspace::FindText() {
  Find_.Found = false;
  TfrxCustomPreviewPages* pages = Preview_->PreviewPages;
  // Empty text or missing pages only repaints, which clears the old highlight since Found is now
  // false.
  if (!pages || Find_.Text.empty()) {
    Invalidate();
    return;
  }
  // Resumes from SearchPage after Find_.LastRecord. Each exhausted page resets LastRecord to -1
  // and moves on, so after the last page SearchPage equals PageCount and later calls find nothing.
  while (SearchPage < pages->PageCount()) {
    if (SearchPageText(SearchPage)) break;
    Find_.LastRecord = -1;
    ++SearchPage;
  }
  if (Find_.Found) {
    // Brings the match into view.
    const double zoom = Preview_->Zoom();
    const TRect sheet = PageList_->GetPageBounds(SearchPage, ClientWidth(), zoom);
    const TRect f{RoundToDevice(Find_.Bounds.Left * zoom), RoundToDevice(Find_.Bounds.Top * zoom),
                  RoundToDevice(Find_.Bounds.Right * zoom), RoundToDevice(Find_.Bounds.Bottom * zoom)};
    // A match not wholly in view is scrolled so its bottom sits 20 pixels above the view's bottom:
    // sheet top 1000, match bottom 300 and view 600 give position 720. The setters clamp the
    // result.
    if (sheet.Top + f.Top < VertPosition() || sheet.Top + f.Bottom > VertPosition() + ClientHeight())
      SetVertPosition(sheet.Top + f.Bottom - ClientHeight() + 20);
    if (sheet.Left + f.Left < HorzPosition() || sheet.Left + f.Right > HorzPosition() + ClientWidth())
      SetHorzPosition(sheet.Left + f.Right - ClientWidth() + 20);
  }
  Invalidate();
}
