/*
 * Draws a scroll bar and handles its input. It keeps Min, Max, PageSize and Position, and turns
 * them into rectangles for the two arrows, the thumb and the two page areas. Those parts are
 * painted through the look-and-feel painter onto an off-screen bitmap, which is then copied to the
 * window. A press on an arrow or page area steps the position at once and starts a timer that
 * repeats the step. Dragging the thumb moves it with the mouse and maps its place back to a
 * position. Every change of position passes through Scroll, which lets OnScroll adjust the new
 * value before it is stored.
 */
#include "suite/foundation/cxScrollBar.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/Input.h"
#include "platform/win/SysParams.h"
#include "suite/foundation/cxPainterImages.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxScrollBar, TCustomControl)

VXN_PUBLISH(TcxScrollBar) {
  P.Property("Kind", &TcxScrollBar::Kind, &TcxScrollBar::SetKind).Default(sbHorizontal);
  P.Property("LargeChange", &TcxScrollBar::LargeChange, &TcxScrollBar::SetLargeChange).Default(1);
  P.Property("LookAndFeel", &TcxScrollBar::LookAndFeel, &TcxScrollBar::SetLookAndFeel);
  P.Property("Max", &TcxScrollBar::Max, &TcxScrollBar::SetMax).Default(100);
  P.Property("Min", &TcxScrollBar::Min, &TcxScrollBar::SetMin).Default(0);
  P.Property("PageSize", &TcxScrollBar::PageSize, &TcxScrollBar::SetPageSize).Default(0);
  P.Property("Position", &TcxScrollBar::Position, &TcxScrollBar::SetPosition).Default(0);
  P.Property("SmallChange", &TcxScrollBar::SmallChange, &TcxScrollBar::SetSmallChange).Default(1);
  // UnlimitedTracking has no setter; MouseMove reads the field on every move of a dragged thumb,
  // so a new value applies from the next move.
  P.Property("UnlimitedTracking", &TcxScrollBar::UnlimitedTracking).Default(0);
  // The class library's own: Ctl3D is stored only when not the parent's.
  P.Property("Ctl3D", &TcxScrollBar::Ctl3D, &TcxScrollBar::SetCtl3D).Stored([](TcxScrollBar& b) {
    return !b.ParentCtl3D();
  });
  P.Property("ParentCtl3D", &TcxScrollBar::ParentCtl3D, &TcxScrollBar::SetParentCtl3D).Default(1);
  P.Event("OnChange", &TcxScrollBar::OnChange);
  P.Event("OnEndDock", static_cast<TEndDragEvent TcxScrollBar::*>(&TcxScrollBar::OnEndDock));
  P.Event("OnScroll", &TcxScrollBar::OnScroll);
  P.Event("OnStartDock", static_cast<TStartDockEvent TcxScrollBar::*>(&TcxScrollBar::OnStartDock));
}

namespace {

// The first repeat of a held arrow or page area waits kFirstDelay and later repeats wait
// kRepeatDelay; AutoRepeat switches from one to the other on its first tick.
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 60;

// Only arrows and page areas repeat while held; a pressed thumb is dragged instead, so the timer
// is never enabled for it.
bool IsRepeatPart(ScrollBarPart p) {
  return p == ScrollBarPartLineUp || p == ScrollBarPartLineDown || p == ScrollBarPartPageUp ||
         p == ScrollBarPartPageDown;
}

}  // namespace

TcxScrollBar::TcxScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle += TControlStyle{csCaptureMouse, csFramed, csOpaque};
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetPixelFormat(pf32bit);
  // FCanvas wraps the bitmap's canvas, so every part is drawn into the bitmap first and Paint
  // copies the result to the window in one blit.
  FCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxScrollBar::LookAndFeelChanged);
  FNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FNotificator->OnThemeChanged = TNotifyEvent(this, &TcxScrollBar::ThemeChanged);
  // The timer starts disabled; MouseDown enables it for arrows and page areas, and CancelTracking
  // disables it again.
  FTimer = std::make_unique<TcxTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kFirstDelay);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxScrollBar::AutoRepeat));
  // The default size is a horizontal bar 121 wide and as high as the system's horizontal scroll
  // bar; FBitmap already exists here, so SetBounds recomputes the arrows when the size changes.
  SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
  // CalculateThumbMinimum must run before CalculateArrows, because CalculateArrows ends in
  // CalculateThumb, which compares the track length with FThumbMinimum.
  CalculateThumbMinimum();
  CalculateArrows();
}

TcxScrollBar::~TcxScrollBar() {
  // The timer goes first so that no tick reaches a half-destroyed bar, and FCanvas goes before
  // FBitmap because the canvas was made from the bitmap's canvas.
  FTimer.reset();
  FNotificator.reset();
  FLookAndFeel.reset();
  FCanvas.reset();
  FBitmap.reset();
}

TcxCustomLookAndFeelPainterClass TcxScrollBar::Painter() const {
  return FLookAndFeel->PainterForThemeClass(ThemeClassScrollBar);
}

void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // While loading, the bounds are left as streamed and only the arrows are recomputed; otherwise
  // width and height swap, so a 121 by 17 horizontal bar becomes 17 by 121 vertical, and SetBounds
  // lays out the arrows again.
  if (ComponentState().Contains(csLoading))
    CalculateArrows();
  else
    SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TcxScrollBar::SetScrollParams(Integer AMin, Integer AMax, Integer APageSize, Integer APosition,
                                   bool ARedraw) {
  // The check fails before anything changes when Max is below Min or below PageSize; Position is
  // not checked, it is clamped into Min..Max next.
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation("Scrollbar property out of range");
  // A redraw happens only when the caller asks for one and a window handle exists.
  const bool redraw = ARedraw && HandleAllocated();
  APosition = std::clamp(APosition, AMin, AMax);
  // When all four values are already in place after clamping, nothing is redrawn and no event
  // fires.
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  // A change of range or page that leaves the position alone resizes and moves the thumb but fires
  // no change; only a new position reaches FireChange.
  if (APosition == FPosition) {
    CalculateThumb();
    if (redraw) Invalidate();
    return;
  }
  SetEnabled(true);
  FPosition = APosition;
  CalculateThumb();
  if (redraw) Invalidate();
  FireChange();
}

void TcxScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const TRect old{Left(), Top(), Left() + Width(), Top() + Height()};
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  const TRect now{Left(), Top(), Left() + Width(), Top() + Height()};
  // Nothing is recomputed when the bounds did not change or either side is zero or negative, so
  // arrows are never laid out in an empty area.
  if (!FBitmap || now == old || Width() <= 0 || Height() <= 0) return;
  // The paint bitmap takes the new size when the bar next paints: a form
  // sizes its editors' bars many times while it lays out, most of them
  // hidden, and each size would make a bitmap nobody draws on.
  CalculateArrows();
}

// Look-and-feel changes come here: the minimum thumb length may differ per painter, and the arrows
// recompute the thumb and page areas in turn.
void TcxScrollBar::Recalculate() {
  CalculateThumbMinimum();
  CalculateArrows();
  Invalidate();
}

void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { Recalculate(); }

void TcxScrollBar::ThemeChanged(TObject*) {
  CalculateThumbMinimum();
  CalculateArrows();
  // A theme change also rebuilds the scroll bar pattern bitmaps, and the parent realigns so that
  // controls placed around the bar are laid out again.
  RebuildScrollBarPatternBitmaps();
  Invalidate();
  if (Parent()) Parent()->Realign();
}

void TcxScrollBar::CalculateArrows() {
  const bool vertical = FKind == sbVertical;
  Integer a = GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
  // Each arrow is as long as the system's scroll arrow but at most half the bar, so the two never
  // overlap: a horizontal bar 30 wide with a 17-pixel metric gets 15-pixel arrows and an empty
  // track.
  a = std::min(a, (vertical ? Height() : Width()) / 2);
  if (vertical) {
    FFirstArrow = {0, 0, Width(), a};
    FSecondArrow = {0, Height() - a, Width(), Height()};
  } else {
    FFirstArrow = {0, 0, a, Height()};
    FSecondArrow = {Width() - a, 0, Width(), Height()};
  }
  CalculateThumb();
}

Integer TcxScrollBar::TrackLength() const {
  // The room between the inner edges of the two arrows; the thumb and both page areas must fit
  // inside it.
  return FKind == sbVertical ? FSecondArrow.Top - FFirstArrow.Bottom : FSecondArrow.Left - FFirstArrow.Right;
}

// Degenerate ranges never divide by zero or by a negative span: the thumb
// stays at the track's start.
void TcxScrollBar::CalculateThumb() {
  // The thumb starts empty, so a disabled bar or a hidden thumb leaves FThumb empty, and
  // CalculatePageAreas then clears both page areas.
  FThumb = {};
  if (Enabled()) {
    const Integer L = TrackLength();
    const bool vertical = FKind == sbVertical;
    const Integer start = vertical ? FFirstArrow.Bottom : FFirstArrow.Right;
    Integer t = 0, offset = 0;
    bool thumb = true;
    // With a page size, the thumb length is PageSize over the range of the track, and the offset
    // is Position over the last reachable start: track 100, Min 0, Max 99, PageSize 10 gives range
    // 100, thumb 10, D 90, and Position 45 gives offset MulDiv(90, 45, 90) = 45.
    if (FPageSize != 0) {
      const Integer range = FMax - FMin + 1;
      t = range > 0 ? std::min(L, MulDiv(FPageSize, L, range)) : L;
      // The thumb is hidden when the track is shorter than the minimum thumb or the range holds a
      // single value.
      if (L < FThumbMinimum || FMax == FMin) {
        thumb = false;
      } else {
        t = std::max(t, FThumbMinimum);
        const Integer D = FMax - FMin - FPageSize + 1;
        // Positions past Min + D count as D, so the thumb stops at the end of the track.
        offset = D > 0 && L - t > 0 ? MulDiv(L - t, std::min(FPosition - FMin, D), D) : 0;
      }
    } else {
      // Without a page size, the thumb takes the system's fixed thumb length and the offset grows
      // linearly with Position: track 100, thumb 16, Min 0, Max 100 and Position 50 give
      // MulDiv(84, 50, 100) = 42.
      t = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
      if (L < t)
        thumb = false;
      else if (L - t > 0 && FMax != FMin)
        offset = MulDiv(L - t, FPosition - FMin, FMax - FMin);
    }
    if (thumb) {
      // Clamping keeps the thumb inside the track even when Position lies outside Min..Max.
      offset = std::clamp(offset, 0, std::max(L - t, 0));
      FThumb = vertical ? TRect{0, start + offset, Width(), start + offset + t}
                        : TRect{start + offset, 0, start + offset + t, Height()};
    }
  }
  CalculatePageAreas();
}

// The page areas are the parts of the track before and after the thumb; MouseMove calls this after
// moving the thumb, so clicks and painting follow the dragged thumb.
void TcxScrollBar::CalculatePageAreas() {
  if (cxRectIsEmpty(FThumb)) {
    FPageUp = FPageDown = {};
    return;
  }
  if (FKind == sbVertical) {
    FPageUp = {0, FFirstArrow.Bottom, Width(), FThumb.Top};
    FPageDown = {0, FThumb.Bottom, Width(), FSecondArrow.Top};
  } else {
    FPageUp = {FFirstArrow.Right, 0, FThumb.Left, Height()};
    FPageDown = {FThumb.Right, 0, FSecondArrow.Left, Height()};
  }
}

void TcxScrollBar::CalculateThumbMinimum() {
  // 8 is the floor for every painter; only TcxWinXPLookAndFeelPainter with an open scroll bar
  // theme can raise it.
  FThumbMinimum = 8;
  if (!FLookAndFeel || Painter() != TcxWinXPLookAndFeelPainter::Instance()) return;
  HTHEME theme = OpenThemeByIndex(ThemeClassScrollBar);
  if (!theme) return;
  const int part = FKind == sbHorizontal ? 9 : 8;
  SIZE minSize{}, trueSize{};
  TcxScreenCanvas screen;
  if (FAILED(UxGetThemePartSize(theme, screen.DeviceContext(), part, 1, TS_MIN, minSize))) return;
  const Integer along = FKind == sbHorizontal ? minSize.cx : minSize.cy;
  // The part is chosen by Kind. The true size plus 4 wins when it is larger than the minimum size;
  // if only the minimum size can be read, that size is used alone. The last line keeps the floor
  // of 8 in every case.
  if (FAILED(UxGetThemePartSize(theme, screen.DeviceContext(), part, 1, TS_TRUE, trueSize)))
    FThumbMinimum = along;
  else
    FThumbMinimum = std::max(along, (FKind == sbHorizontal ? trueSize.cx : trueSize.cy) + 4);
  FThumbMinimum = std::max<Integer>(FThumbMinimum, 8);
}

// A thumb that fills the track gives Min.
Integer TcxScrollBar::PositionFromThumb() const {
  // n is the number of steps the thumb can cover: Max - Min, less PageSize - 1 when a page is set.
  // With Min 0, Max 99, PageSize 10 and a thumb 10 long on a track 100 long, n and span are both
  // 90, so a thumb 45 past the first arrow gives 45, the inverse of CalculateThumb.
  Integer n = FMax - FMin;
  if (FPageSize > 0) n += 1 - FPageSize;
  const bool vertical = FKind == sbVertical;
  const Integer thumbStart = vertical ? FThumb.Top : FThumb.Left;
  const Integer first = vertical ? FFirstArrow.Bottom : FFirstArrow.Right;
  const Integer span = TrackLength() - (vertical ? FThumb.Height() : FThumb.Width());
  if (span <= 0) return FMin;
  return FMin + MulDiv(n, thumbStart - first, span);
}

void TcxScrollBar::FireChange() {
  // The control message is performed before the OnChange handler is called.
  Perform(CM_CHANGED, 0, 0);
  if (OnChange) OnChange(this);
}

void TcxScrollBar::DoScroll(TScrollCode ACode, Integer& APosition) {
  if (OnScroll) OnScroll(this, ACode, APosition);
}

// Turns a scroll code into a target, clamps it into Min..Max, lets OnScroll change it, and clamps
// again because the handler may leave the range.
void TcxScrollBar::Scroll(TScrollCode ACode) {
  Integer pos = FPosition;
  switch (ACode) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
  }
  pos = std::clamp(pos, FMin, FMax);
  DoScroll(ACode, pos);
  pos = std::clamp(pos, FMin, FMax);
  // A handler that sets the value back to the current position cancels the step.
  if (pos == FPosition) return;
  // scTrack stores the position and repaints, but fires no change event and leaves the thumb where
  // the drag put it; every other code goes through SetPosition.
  if (ACode == scTrack) {
    FPosition = pos;
    Invalidate();
  } else {
    SetPosition(pos);
  }
}

ScrollBarPart TcxScrollBar::HitTest(const TPoint& P) const {
  // Arrows are tested first. Without a thumb the track reports no part at all, so clicks there
  // neither page nor drag.
  if (!cxRectPtIn({0, 0, Width(), Height()}, P)) return ScrollBarPartNone;
  if (cxRectPtIn(FFirstArrow, P)) return ScrollBarPartLineUp;
  if (cxRectPtIn(FSecondArrow, P)) return ScrollBarPartLineDown;
  if (cxRectIsEmpty(FThumb)) return ScrollBarPartNone;
  if (cxRectPtIn(FThumb, P)) return ScrollBarPartThumb;
  if (cxRectPtIn(FPageUp, P)) return ScrollBarPartPageUp;
  if (cxRectPtIn(FPageDown, P)) return ScrollBarPartPageDown;
  return ScrollBarPartNone;
}

TcxButtonState TcxScrollBar::PartState(ScrollBarPart APart) const {
  if (!Enabled()) return cxbsDisabled;
  // The thumb is drawn normal unless the painter hot-tracks buttons. While any part is pressed,
  // only that part under the cursor is drawn pressed and nothing is drawn hot. At design time
  // nothing is drawn hot.
  if (APart == ScrollBarPartThumb && !Painter()->ButtonsHotTrack()) return cxbsNormal;
  if (FPressedPart != ScrollBarPartNone)
    return APart == FPressedPart && APart == FHotPart ? cxbsPressed : cxbsNormal;
  if (APart == FHotPart && !ComponentState().Contains(csDesigning)) return cxbsHot;
  return cxbsNormal;
}

void TcxScrollBar::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  if (FBitmap->Width() != Width() || FBitmap->Height() != Height()) FBitmap->SetSize(Width(), Height());
  TcxCustomLookAndFeelPainterClass painter = Painter();
  const bool horizontal = FKind == sbHorizontal;
  // Without a thumb the whole bar is filled as a page area and the arrows are drawn over it; with
  // a thumb, the page areas that are not empty are drawn around it.
  if (cxRectIsEmpty(FThumb)) {
    painter->DrawScrollBarElement(FCanvas.get(), horizontal, {0, 0, Width(), Height()}, ScrollBarPartPageUp,
                                  cxbsNormal);
  } else {
    painter->DrawScrollBarElement(FCanvas.get(), horizontal, FThumb, ScrollBarPartThumb,
                                  PartState(ScrollBarPartThumb));
  }
  painter->DrawScrollBarElement(FCanvas.get(), horizontal, FFirstArrow, ScrollBarPartLineUp,
                                PartState(ScrollBarPartLineUp));
  painter->DrawScrollBarElement(FCanvas.get(), horizontal, FSecondArrow, ScrollBarPartLineDown,
                                PartState(ScrollBarPartLineDown));
  if (!cxRectIsEmpty(FPageUp))
    painter->DrawScrollBarElement(FCanvas.get(), horizontal, FPageUp, ScrollBarPartPageUp,
                                  PartState(ScrollBarPartPageUp));
  if (!cxRectIsEmpty(FPageDown))
    painter->DrawScrollBarElement(FCanvas.get(), horizontal, FPageDown, ScrollBarPartPageDown,
                                  PartState(ScrollBarPartPageDown));
  // One blit copies the finished bitmap to the window, so parts never show half drawn.
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const ScrollBarPart part = HitTest({X, Y});
  if (part == ScrollBarPartNone) return;
  // The pressed part starts hot as well, so PartState draws it pressed at once.
  FPressedPart = FHotPart = part;
  if (part == ScrollBarPartThumb) {
    // The press point, position and thumb corner are saved so that MouseMove can move the thumb by
    // the mouse's travel and restore the position when the mouse strays too far.
    FDownPoint = {X, Y};
    FSavePosition = FPosition;
    FSaveThumbPos = FThumb.TopLeft();
    // scTrack with an unchanged position lets OnScroll see that a drag has started.
    Scroll(scTrack);
  } else {
    // The first step happens at once; the timer then repeats it after the longer first delay.
    Scroll(part == ScrollBarPartLineUp     ? scLineUp
           : part == ScrollBarPartLineDown ? scLineDown
           : part == ScrollBarPartPageUp   ? scPageUp
                                           : scPageDown);
    FTimer->SetInterval(kFirstDelay);
    FTimer->SetEnabled(true);
  }
  Invalidate();
}

void TcxScrollBar::AutoRepeat(TObject*) {
  // Lost mouse capture ends the repeat the same way a button release does.
  if (!MouseCapture() || !IsRepeatPart(FPressedPart)) {
    CancelTracking();
    return;
  }
  if (FTimer->Interval() == kFirstDelay) FTimer->SetInterval(kRepeatDelay);
  Scroll(FPressedPart == ScrollBarPartLineUp     ? scLineUp
         : FPressedPart == ScrollBarPartLineDown ? scLineDown
         : FPressedPart == ScrollBarPartPageUp   ? scPageUp
                                                 : scPageDown);
  if (!HandleAllocated()) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient({cursor.x, cursor.y});
  // The step repeats only while the cursor stays over the pressed part; MouseMove enables the
  // timer again when the cursor returns.
  FTimer->SetEnabled(HitTest(p) == FPressedPart);
}

void TcxScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const ScrollBarPart part = HitTest({X, Y});
  // Leaving a pressed arrow or page area pauses the repeat, and coming back resumes it.
  if (IsRepeatPart(FPressedPart)) FTimer->SetEnabled(part == FPressedPart);
  // The hot part is frozen while the thumb is dragged, so PartState keeps drawing the thumb
  // pressed even after the cursor leaves it.
  if (part != FHotPart && FPressedPart != ScrollBarPartThumb) {
    FHotPart = part;
    if (Painter()->ButtonsHotTrack() || FPressedPart != ScrollBarPartNone) Invalidate();
  }
  if (FPressedPart != ScrollBarPartThumb) return;
  TRect area{0, 0, Width(), Height()};
  // The drag stays live inside the bar's rectangle grown by 34 along the bar and 136 across it;
  // further out, the position goes back to where the drag started unless UnlimitedTracking is set.
  area = FKind == sbVertical ? TRect{area.Left - 136, area.Top - 34, area.Right + 136, area.Bottom + 34}
                             : TRect{area.Left - 34, area.Top - 136, area.Right + 34, area.Bottom + 136};
  if (UnlimitedTracking || cxRectPtIn(area, {X, Y})) {
    const bool vertical = FKind == sbVertical;
    const Integer length = vertical ? FThumb.Height() : FThumb.Width();
    const Integer first = vertical ? FFirstArrow.Bottom : FFirstArrow.Right;
    const Integer last = (vertical ? FSecondArrow.Top : FSecondArrow.Left) - length;
    // The new thumb start is the saved start plus the mouse's travel along the bar, held between
    // the first arrow's end and the last start at which the whole thumb still fits.
    Integer start = (vertical ? FSaveThumbPos.Y + Y - FDownPoint.Y : FSaveThumbPos.X + X - FDownPoint.X);
    start = std::max(first, std::min(start, last));
    FThumb = vertical ? TRect{0, start, Width(), start + length} : TRect{start, 0, start + length, Height()};
    CalculatePageAreas();
    Invalidate();
    const Integer pos = PositionFromThumb();
    if (pos != FPosition) {
      // FPosition is set before Scroll, so Scroll starts from the new value and OnScroll receives
      // it with scTrack.
      FPosition = pos;
      Scroll(scTrack);
    }
  } else {
    // Out of range, the saved position comes back and OnScroll is told of it with scTrack.
    SetPosition(FSavePosition);
    Scroll(scTrack);
  }
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Tracking ends before the inherited handler runs, so OnMouseUp already sees the final position;
  // the hot part is then taken from the release point.
  CancelTracking();
  FHotPart = HitTest({X, Y});
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxScrollBar::CancelTracking() {
  if (FPressedPart == ScrollBarPartNone) return;
  if (FPressedPart == ScrollBarPartThumb) {
    // A dragged thumb's place becomes the position and is reported with scPosition before
    // scEndScroll.
    FPosition = PositionFromThumb();
    Scroll(scPosition);
  }
  FTimer->SetEnabled(false);
  // The pressed and hot parts are cleared before scEndScroll goes out, and CalculateThumb then
  // snaps the thumb to the stored position.
  FPressedPart = FHotPart = ScrollBarPartNone;
  Scroll(scEndScroll);
  CalculateThumb();
  Invalidate();
}

void TcxScrollBar::HandleMouseEnter(TControl*) {
  if (Painter()->ButtonsHotTrack() || IsRepeatPart(FPressedPart)) Invalidate();
}

void TcxScrollBar::HandleMouseLeave(TControl*) {
  // During a thumb drag the hot part stays, as it does in MouseMove.
  if (FPressedPart == ScrollBarPartThumb) return;
  FHotPart = ScrollBarPartNone;
  Invalidate();
}

void TcxScrollBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Background erasing is skipped, because Paint covers every pixel from the bitmap.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_CANCELMODE:
      CancelTracking();
      break;
    case CN_HSCROLL:
    // Scroll notifications become Scroll calls, with the scroll code taken from the low word of
    // WParam.
    case CN_VSCROLL: Scroll(static_cast<TScrollCode>(LOWORD(Message.WParam))); return;
    case CM_SYSCOLORCHANGE:
    case CN_CTLCOLORSCROLLBAR: RebuildScrollBarPatternBitmaps(); break;
    case CM_ENABLEDCHANGED:
      // The inherited handler updates Enabled first; CalculateThumb shows no thumb on a disabled
      // bar, so the arrows and thumb are recomputed after it.
      TCustomControl::WndProc(Message);
      if (!Enabled()) CancelTracking();
      CalculateArrows();
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::WndProc(Message);
      // Hiding the bar ends any press, so no repeat timer keeps running for an invisible bar.
      if (!Visible()) CancelTracking();
      return;
    case CM_MOUSEENTER:
      TCustomControl::WndProc(Message);
      HandleMouseEnter(reinterpret_cast<TControl*>(Message.LParam));
      return;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(Message);
      HandleMouseLeave(reinterpret_cast<TControl*>(Message.LParam));
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}
