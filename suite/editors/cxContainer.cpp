/*
 * Implements the container control, which keeps a style set and a view info and hosts an optional
 * windowed inner control. Nearly every event funnels into RefreshAtCursor and RefreshState. On
 * each refresh the view info is recomputed: state, border and background colours, then geometry.
 * After that the inner control is moved and restyled, and the window region and invalidation are
 * applied. Colour and font flow both ways between the control and its normal style, and
 * FSyncingFromStyle marks changes that came from the style so they are not written back into it.
 * Keys, focus, the cursor and drag settings are passed on to the inner control. Scroll-bar
 * mirroring runs through a posted message.
 */
#include "suite/editors/cxContainer.h"

#include <algorithm>

#include "platform/forms/CustomForms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/ThemeSchema.h"
#include "suite/foundation/dxOffice11.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxContainer, TcxControl)

VXN_PUBLISH(TcxContainer) {
  // A kind that takes its parent's colour by default redeclares it True.
  P.Redeclare("ParentColor").Default(0);
  // The default of 1 matches the SetTabStop(true) call the constructor makes.
  P.Redeclare("TabStop").Default(1);
  // Written through the container, so that the inner control follows.
  P.Property("DragKind", &TcxContainer::GetDragKind, &TcxContainer::SetDragKind).Default(dkDrag);
  // Published through SetDragMode, which also passes the value to the inner control.
  P.Property("DragMode", &TcxContainer::DragMode, &TcxContainer::SetDragMode).Default(dmManual);
}

namespace {

// Left and right map to their own codes; every other button, the middle one included, maps to
// cxmbMiddle.
Integer ButtonCode(TMouseButton Button) {
  switch (Button) {
    case mbLeft: return cxmbLeft;
    case mbRight: return cxmbRight;
    default: return cxmbMiddle;
  }
}

// A null control gives false, so callers can pass FInnerControl without checking it first.
bool HasFocusWindow(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && GetFocus() == AControl->Handle();
}

}  // namespace

// ---------------------------------------------------------------------------

TcxContainer::TcxContainer(TComponent* AOwner)
    : TcxContainer(AOwner, &CreateContainerStyles<TcxContainerStyles>, &CreateContainerStyle<TcxContainerStyle>,
                   &CreateContainerViewInfo<TcxContainerViewInfo>) {}

// Runs with FConstructing set, so SyncControlWithStyle, AlignControls and Resize do no work while
// the styles and view info are only partly set up.
TcxContainer::TcxContainer(TComponent* AOwner, TcxContainerStylesClass AStylesClass,
                           TcxContainerStyleClass AStyleClass, TcxContainerViewInfoClass AViewInfoClass)
    : TcxControl(AOwner) {
  FConstructing = true;
  FStyles = AStylesClass(this, AStyleClass);
  // Every later change to the style set calls SyncControlWithStyle, which returns at once while
  // FConstructing is still set.
  FStyles->SetChangeHandler(TNotifyEvent(this, &TcxContainer::SyncControlWithStyle));
  // Seeds the ActiveStyle cache: GetActiveStyle maps csNormal to Style(), so the cached pair is
  // already consistent.
  FActiveStyleState = csNormal;
  FActiveStyle = Style();
  FViewInfo = AViewInfoClass();
  // The control's look and feel follows the normal style's look and feel.
  LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  ControlStyle += csCaptureMouse;
  ControlStyle += csSetCaption;
  SetTabStop(true);
  // Inside a constructor this reaches only this class's DefaultParentColor, which returns false; a
  // descendant must call it again.
  ApplyDefaultParentColor();
  RequestRefresh();
  FConstructing = false;
}

// Example: DefaultParentColor true, not in place, style colour unassigned gives ParentColor true
// and no colour is written. Otherwise clWindow is set under FSyncingFromStyle, so
// HandleColorChange does not copy it into Style().
void TcxContainer::ApplyDefaultParentColor() {
  SetParentColor(DefaultParentColor() && !IsInplace() && !Style()->IsStyleValueAssigned(svColor));
  if (!ParentColor()) {
    // The container's own colour; the style does not take it as assigned.
    auto syncing = SetForScope(FSyncingFromStyle, true);
    SetColor(clWindow);
  }
}

// Order matters here. Tracking ends first so no MouseLeave arrives afterwards. FBeingDestroyed is
// set before the view info is freed, so RefreshState, AdjustClientRect and the scroll-bar code
// return before reading it. The change handler is cleared before the styles go, so their teardown
// cannot call back into the control.
TcxContainer::~TcxContainer() {
  EndMouseTracking(this);
  FBeingDestroyed = true;
  FViewInfo.reset();
  FStyles->SetChangeHandler(nullptr);
  LookAndFeel()->SetMasterLookAndFeel(nullptr);
  FStyles.reset();
}

// The cache is recomputed only when the view info's StateFlags differ from the flags it was built
// for.
TcxContainerStyle* TcxContainer::ActiveStyle() {
  if (FViewInfo->StateFlags != FActiveStyleState) {
    FActiveStyle = GetActiveStyle();
    FActiveStyleState = FViewInfo->StateFlags;
  }
  return FActiveStyle;
}

// Disabled outranks focused, and focused outranks hot. Example: focused and hot together gives
// StyleFocused. Hot counts only when the normal style has HotTrack.
TcxContainerStyle* TcxContainer::GetActiveStyle() {
  const TcxContainerStateFlags state = FViewInfo->StateFlags;
  if (state & csDisabled) return StyleDisabled();
  if (state & csFocused) return StyleFocused();
  if ((state & csHot) && Style()->HotTrack()) return StyleHot();
  return Style();
}

bool TcxContainer::IsNativeStyle() { return NativeThemeInEffect(Style()->LookAndFeel()->NativeStyle(), ThemedObjectKind()); }

// A shadow is never drawn with native theming.
bool TcxContainer::HasShadow() { return ActiveStyle()->Shadow() && !IsNativeStyle(); }

// The theme state for the border: disabled is checked first, then focused, then hot;
// CalculateViewInfo stores the result as ThemeState.
Integer TcxContainer::GetBorderDrawState() {
  if (!Enabled()) return 4;
  if (Focused()) return 5;
  if (FViewInfo->StateFlags & csHot) return 2;
  return 1;
}

// --- view info --------------------------------------------------------------

void TcxContainer::CalculateState(const TPoint& P, bool AIsMouseEvent) {
  // At design time the state is csNormal even when focused. Hot is set only for a mouse event
  // whose point lies in GetBorderDrawRect, which reads the shadow and border style of the previous
  // calculation.
  TcxContainerViewInfo& vi = *FViewInfo;
  TcxContainerStateFlags state;
  if (!Enabled())
    state = csDisabled;
  else if (IsDesigning())
    state = csNormal;
  else {
    state = Focused() ? csFocused : csNormal;
    if (AIsMouseEvent && cxRectPtIn(GetBorderDrawRect(), P)) state |= csHot;
  }
  vi.StateFlags = state;
  // Read after StateFlags is written, so the cache is rebuilt for the new state.
  TcxContainerStyle* active = ActiveStyle();
  // Hover level is 0 without HotTrack, 2 when focused or hot, and 1 otherwise.
  if (!active->HotTrack())
    vi.HoverLevel = 0;
  else
    vi.HoverLevel = (state & (csFocused | csHot)) ? 2 : 1;
  if (vi.NativeDrawing) {
    vi.BorderStyle = Style()->BorderStyle();
  } else {
    vi.BorderStyle = active->BorderStyle();
    // Outside native drawing, ultra-flat and cbsOffice11 borders take the geometry of a single
    // border; their colour is chosen further down.
    if (vi.BorderStyle == cbsUltraFlat || vi.BorderStyle == cbsOffice11) vi.BorderStyle = cbsSingle;
  }
}

// An unhighlighted border is clBtnShadow; a highlighted one is Office11SelectionFrameColor for
// cbsOffice11 and clHighlight for any other style.
TColor TcxContainer::HighlightedBorderColor(TcxContainerBorderStyle AStyle, bool AHighlighted) {
  if (!AHighlighted) return clBtnShadow;
  return AStyle == cbsOffice11 ? Office11SelectionFrameColor : clHighlight;
}

void TcxContainer::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  TcxContainerViewInfo& vi = *FViewInfo;
  vi.NativeDrawing = IsNativeStyle();
  // The width of the border style left by the previous calculation, for the comparison below.
  const Integer previousWidth = ContainerBorderWidth(vi.BorderStyle);
  CalculateState(P, AIsMouseEvent);
  // A thinner border moves the edge the hot test sees: test again.
  if (!vi.NativeDrawing && ContainerBorderWidth(vi.BorderStyle) < previousWidth) CalculateState(P, AIsMouseEvent);
  // Theme part and state are refreshed only for native drawing; otherwise the fields keep their
  // last values.
  if (vi.NativeDrawing) {
    vi.ThemedObjectKind = ThemedObjectKind();
    vi.ThemePart = GetBorderDrawPart();
    vi.ThemeState = GetBorderDrawState();
  }
  TcxContainerStyle* active = ActiveStyle();
  vi.WholeRect = {0, 0, Width(), Height()};
  const TRect extents = GetBorderExtents();
  // Example: 100 by 21 with extents {2,2,2,2} gives {2,2,98,19}; the inner control's rectangle
  // starts out the same.
  vi.InsideBorderRect = {extents.Left, extents.Top, Width() - extents.Right, Height() - extents.Bottom};
  vi.InnerControlRect = vi.InsideBorderRect;
  vi.BorderThickness = ContainerBorderWidth(vi.BorderStyle);
  vi.Edges = active->Edges();
  vi.ShadowOn = HasShadow();

  // Tested on the active style's own border style, not on vi.BorderStyle, which above may have
  // been turned into cbsSingle.
  const TcxContainerBorderStyle styleBorder = active->BorderStyle();
  if (styleBorder != cbsUltraFlat && styleBorder != cbsOffice11) {
    vi.BorderColor = active->BorderColor();
  } else {
    const TcxContainerStateFlags state = vi.StateFlags;
    // Highlighted when focused, when hot with HotTrack, or at design time while enabled.
    const bool highlighted = (state & csFocused) || ((state & csHot) && active->HotTrack()) ||
                             (IsDesigning() && Enabled());
    vi.BorderColor = HighlightedBorderColor(styleBorder, highlighted);
  }

  TColor fill = active->Color();
  // A disabled native container asks the theme for its fill colour and keeps the style colour when
  // that call does not return S_OK.
  if (vi.NativeDrawing && !Enabled()) {
    COLORREF themed = 0;
    if (UxGetThemeColor(OpenThemeByIndex(ThemedObjectKind()), vi.ThemePart, vi.ThemeState, TMT_FILLCOLOR, themed) ==
        S_OK)
      fill = static_cast<TColor>(themed);
  }
  vi.SetBackgroundColor(fill);
}

// Combines the active style's transparency and edges, the normal style's cbsNone, the current
// border width and the shadow.
TRect TcxContainer::GetBorderExtents() {
  TcxContainerStyle* active = ActiveStyle();
  return ContainerBorderExtents(active->TransparentBorder(), active->IsStyleActive(), FViewInfo->NativeDrawing,
                                Style()->BorderStyle() == cbsNone, ContainerBorderWidth(FViewInfo->BorderStyle),
                                active->Edges(), HasShadow());
}

// The whole rectangle shrunk by the extents, then grown back by the border width w, so it reaches
// the outer edge of the border. Example: {0,0,100,21}, extents {2,2,2,2}, w 1 gives {1,1,99,20}
// before absent edges are taken off.
TRect TcxContainer::GetVisibleBounds() {
  const TRect extents = GetBorderExtents();
  const TRect& whole = FViewInfo->WholeRect;
  const Integer w = ContainerBorderWidth(FViewInfo->BorderStyle);
  const TRect r{whole.Left + extents.Left - w, whole.Top + extents.Top - w, whole.Right - extents.Right + w,
                whole.Bottom - extents.Bottom + w};
  return DeflateRectForAbsentEdges(r, w, ActiveStyle()->Edges());
}

// The area used for the hot test and for mouse tracking; an in-place container uses its whole
// client area.
TRect TcxContainer::GetBorderDrawRect() {
  TRect r{0, 0, Width(), Height()};
  if (IsInplace()) return r;
  const TcxContainerViewInfo& vi = *FViewInfo;
  if (vi.ShadowOn) {
    r.Right -= cxContainerShadowWidth;
    r.Bottom -= cxContainerShadowWidth;
  }
  TcxContainerStyle* normal = Style();
  if (normal->IsStyleActive()) {
    // A non-native transparent border inflates by w-2, so w of 1 shrinks the rectangle by 1 on
    // each side before absent edges are removed.
    if (!vi.NativeDrawing && normal->TransparentBorder()) {
      const Integer w = ContainerBorderWidth(vi.BorderStyle);
      r = DeflateRectForAbsentEdges(cxRectInflate(r, w - 2, w - 2), w, vi.Edges);
    } else if (vi.NativeDrawing && normal->BorderStyle() == cbsNone && normal->TransparentBorder()) {
      // Example: 100 by 21 shrunk by 2 on each side becomes {2,2,98,19}.
      r = cxRectInflate(r, -2, -2);
    }
  } else if (normal->TransparentBorder()) {
    r = cxRectInflate(r, -2, -2);
  }
  return r;
}

// --- state refresh ------------------------------------------------------------

bool TcxContainer::RefreshState(const TPoint& P, Integer AButton, TShiftState Shift, bool AFlag) {
  (void)AButton;
  (void)AFlag;
  // Returns at once while AlignInnerControl is moving the inner control, because that move can
  // call back here. AButton and AFlag are not read, and the result is always true.
  if (FMovingInner || FBeingDestroyed) return true;
  // The hot test runs only with an empty Shift and an active style that tracks hot.
  CalculateViewInfo(P, Shift.Empty() && ActiveStyle()->HotTrack());
  AlignInnerControl();
  SyncInnerControlWithStyle();
  if (HandleAllocated()) {
    const TcxContainerViewInfo& vi = *FViewInfo;
    // The window region follows GetVisibleBounds; native drawing with a border passes true.
    ApplyContainerWindowRegion(Handle(), GetVisibleBounds(), vi.NativeDrawing && vi.BorderStyle != cbsNone, {},
                               vi.ShadowOn);
    // With an inner control only the frame outside InsideBorderRect is invalidated, so the inner
    // window is not repainted.
    if (FInnerControl)
      InvalidateRectFrame(Handle(), {0, 0, Width(), Height()}, vi.InsideBorderRect, false);
    else
      InvalidateRect(Handle(), nullptr, FALSE);
  }
  // While hot, mouse tracking is started so that leaving can be reported.
  if (FViewInfo->StateFlags & csHot) TrackMouse();
  return true;
}

// FRefreshingAtCursor blocks nested refreshes, for example SetColor reaching HandleColorChange and
// coming back here. The cursor position and the keyboard shift state stand in for a real mouse
// event.
void TcxContainer::RefreshAtCursor(bool AFlag) {
  if (!HandleAllocated() || FBeingDestroyed || FRefreshingAtCursor) return;
  auto refreshing = SetForScope(FRefreshingAtCursor, true);
  RefreshState(ScreenToClient(GetMouseScreenPos()), cxmbNone, GetKeyboardShiftState(), AFlag);
}

// The border draw rect is the tracked area, and the container is both the caller and the tracked
// control.
void TcxContainer::TrackMouse() { BeginMouseTracking(this, GetBorderDrawRect(), this); }

// Reached through MouseLeave from the tracker; the leave notice refreshes the state so hot is
// dropped.
void TcxContainer::MouseLeft() {
  NotifyMouseLeave(this);
  EndMouseTracking(this);
}

// Posted rather than sent, so the sync runs later through the CM_SYNCINNERSCROLLBARS case in
// WndProc.
void TcxContainer::PostUpdateScrollBars() {
  if (HandleAllocated() && FInnerControl && !FBeingDestroyed)
    PostMessage(Handle(), CM_SYNCINNERSCROLLBARS, 0, 0);
}

// --- inner control -------------------------------------------------------------

void TcxContainer::SyncInnerControlWithStyle() {
  if (!FInnerControl) return;
  // The fill comes from the view info and the font from the active style, so a focused or hot
  // style's font also reaches the inner control.
  FInnerControl->SetColor(FViewInfo->FillColor);
  FInnerControl->SetFont(ActiveStyle()->EffectiveFont());
}

void TcxContainer::AlignInnerControl() {
  // Returns without a move when the bounds already match; FMovingInner makes any RefreshState
  // triggered by the move return at once.
  if (!FInnerControl || FInnerControl->BoundsRect() == FViewInfo->InnerControlRect) return;
  auto moving = SetForScope(FMovingInner, true);
  FInnerControl->SetBoundsRect(FViewInfo->InnerControlRect);
}

// Example: control bounds {0,0,120,30} inside R {2,2,100,20} give visible {2,2,100,20} and
// AWholeVisible false; the right side drops by 20 and the bottom by 10.
TRect TcxContainer::GetInnerControlBounds(const TRect& R, TControl* AControl, bool& AWholeVisible) {
  TRect visible{0, 0, AControl->Width(), AControl->Height()};
  const TRect b = AControl->BoundsRect();
  if (b.Left < R.Left) visible.Left += R.Left - b.Left;
  if (b.Top < R.Top) visible.Top += R.Top - b.Top;
  if (b.Right > R.Right) visible.Right -= b.Right - R.Right;
  if (b.Bottom > R.Bottom) visible.Bottom -= b.Bottom - R.Bottom;
  AWholeVisible = b.Left >= R.Left && b.Top >= R.Top && b.Right <= R.Right && b.Bottom <= R.Bottom;
  return visible;
}

void TcxContainer::ApplyInnerRegion(TWinControl* AControl, const TRect& AVisible, bool AWholeVisible) {
  // A null region removes any clip when the control is fully visible; once SetWindowRgn succeeds,
  // the system owns the new region.
  SetWindowRgn(AControl->Handle(),
               AWholeVisible ? nullptr : CreateRectRgn(AVisible.Left, AVisible.Top, AVisible.Right, AVisible.Bottom),
               TRUE);
  // Only the inner control's result is cached, so AlignControls can skip repeat calls that change
  // nothing.
  if (AControl == FInnerControl) {
    FInnerWholeVisible = AWholeVisible;
    FInnerVisibleRect = AVisible;
  }
}

bool TcxContainer::IsOwnScrollBarControl(TControl* AControl) const {
  return AControl && (AControl == HScrollBar() || AControl == VScrollBar() || AControl == SizeGrip());
}

// A container that accepts child controls aligns them normally. Otherwise a windowed child is not
// moved; it is clipped by a window region to the client rectangle, which is InnerControlRect. The
// container's own scroll bars and size grip are never clipped, and nothing is clipped while the
// bounds lock is held.
void TcxContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (ControlStyle.Contains(csAcceptsControls)) {
    TcxControl::AlignControls(AControl, Rect);
    return;
  }
  if (FInnerBoundsLock > 0 || IsOwnScrollBarControl(AControl)) return;
  if (!AControl) {
    TcxControl::AlignControls(nullptr, Rect);
    return;
  }
  auto* control = dynamic_cast<TWinControl*>(AControl);
  if (FConstructing || !control || !control->HandleAllocated()) return;
  TRect clientRect = Rect;
  AdjustClientRect(clientRect);
  bool whole = true;
  const TRect visible = GetInnerControlBounds(clientRect, control, whole);
  // Any control other than the inner one is always given a region; the inner one only when its
  // visibility changed.
  if (control != FInnerControl || whole != FInnerWholeVisible || (!whole && visible != FInnerVisibleRect))
    ApplyInnerRegion(control, visible, whole);
}

// Locks nest; an unlock at zero is ignored, so the count never goes negative.
void TcxContainer::SetInnerBoundsLock(bool ALock) {
  if (ALock)
    ++FInnerBoundsLock;
  else if (FInnerBoundsLock > 0)
    --FInnerBoundsLock;
}

void TcxContainer::SetContextPopupLock(bool ALock) {
  if (ALock)
    ++FContextPopupLock;
  else if (FContextPopupLock > 0)
    --FContextPopupLock;
}

void TcxContainer::FocusInnerControl() {
  if (FInnerControl) FInnerControl->SetFocus();
}

// Sets the drag kind on both the container and the inner control.
void TcxContainer::AssignDragKind(TDragKind Value) {
  DragKind = Value;
  if (FInnerControl) FInnerControl->DragKind = Value;
}

void TcxContainer::SetDragMode(TDragMode Value) {
  TcxControl::SetDragMode(Value);
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

// Drag images come from the inner control when there is one.
TDragImageList* TcxContainer::GetDragImages() {
  return FInnerControl ? FInnerControl->GetDragImages() : TcxControl::GetDragImages();
}

namespace {
// Reaches the class library's protected drag-cancel notice of another
// control: the using-declaration makes it public here, and the member
// pointer it gives is TControl's own, so the call dispatches virtually.
struct DragCanceledAccess : TControl {
  using TControl::DragCanceled;
};
}  // namespace

// The base class is notified first, then the inner control.
void TcxContainer::DragCanceled() {
  TcxControl::DragCanceled();
  if (!FInnerControl) return;
  void (TControl::*canceled)() = &DragCanceledAccess::DragCanceled;
  (FInnerControl->*canceled)();
}

// The inner control takes the container's cursor.
void TcxContainer::CursorChanged() {
  TcxControl::CursorChanged();
  if (FInnerControl) FInnerControl->SetCursor(Cursor());
}

// Paint calls this only for csPaintCopy. It clips the canvas to a region built from the same
// arguments RefreshState gives the window; a null shape leaves the clip unchanged.
void TcxContainer::UpdateWindowRegion() {
  std::unique_ptr<TcxRegion> shape =
      ContainerRegion(GetVisibleBounds(), FViewInfo->NativeDrawing && FViewInfo->BorderStyle != cbsNone,
                      FViewInfo->ShadowOn, {});
  if (shape) cxCanvas()->ApplyClipRegion(std::move(shape), RegionIntersection);
}

// Only key-down notifications are checked; a menu shortcut sets Result to 1 and returns true.
bool TcxContainer::HandleInnerDialogKey(TMessage& Message) {
  if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return false;
  const bool shortCut = IsMenuShortCut(Message);
  if (shortCut) Message.Result = 1;
  return shortCut;
}

// --- scroll bars ---------------------------------------------------------------

TRect TcxContainer::ScreenRectToClient(const TRect& R) {
  // Example: R {500,300,517,400} with the client origin at screen {400,280} gives {100,20,17,100},
  // unless 17 exceeds Width or 100 exceeds Height, in which case the result is empty.
  const TPoint p = ScreenToClient({R.Left, R.Top});
  const Integer w = R.Right - R.Left, h = R.Bottom - R.Top;
  if (p.X < 0 || p.Y < 0 || w > Width() || h > Height()) return {};
  return {p.X, p.Y, w, h};
}

bool TcxContainer::IsInnerScrollBarVisible(TcxControlScrollBar* AScrollBar, const SCROLLBARINFO& AInfo) {
  // Enabled when the bar's parent is enabled and the system does not report the bar as
  // unavailable.
  return AScrollBar->Parent() && AScrollBar->Parent()->Enabled() && !(AInfo.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
}

bool TcxContainer::GetInnerScrollBarInfo(SCROLLBARINFO& AInfo, TScrollBarKind AKind) {
  if (FBeingDestroyed || !Parent() || !HandleAllocated() || !FInnerControl || !FInnerControl->HandleAllocated())
    return false;
  // Reads the inner window's horizontal or vertical system scroll bar; it fails without a parent
  // or either window handle, or during destruction.
  return CallGetScrollBarInfo(FInnerControl->Handle(), AKind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, AInfo);
}

bool TcxContainer::IsScrollBarStateShown(const SCROLLBARINFO& AInfo) {
  // rgstate[0] is the state of the whole bar; it counts as shown unless invisible or offscreen.
  return (AInfo.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0;
}

void TcxContainer::ShowScrollBarControl(TcxControlScrollBar* AScrollBar, bool AVisible) {
  AScrollBar->SetVisible(AVisible);
  if (!AVisible) return;
  // A shown bar is drawn flat and brought in front of the inner control.
  AScrollBar->SetCtl3D(false);
  AScrollBar->BringToFront();
}

// Places the bar over the inner control's system bar. It is hidden when no info is available, when
// the system bar is hidden, or when the converted area is empty.
void TcxContainer::LayoutScrollBars(TcxControlScrollBar* AScrollBar) {
  SCROLLBARINFO info;
  if (GetInnerScrollBarInfo(info, AScrollBar->Kind()) && IsScrollBarStateShown(info)) {
    AScrollBar->SetEnabled(IsInnerScrollBarVisible(AScrollBar, info));
    const TRect area = ScreenRectToClient(cxRect(info.rcScrollBar));
    AScrollBar->SetBounds(area.Left, area.Top, area.Right, area.Bottom);
    ShowScrollBarControl(AScrollBar, area.Right > 0 && area.Bottom > 0);
  } else {
    ShowScrollBarControl(AScrollBar, false);
  }
}

// Copies range, page and position from the inner window for each visible bar. Example: nPage 50
// with nMax 30 gives a page of 30, and a negative page becomes 0.
void TcxContainer::SyncScrollBarsFromInner(bool ASkipLayout) {
  if (!FInnerControl || !HasOwnScrollBars() || FBeingDestroyed || !IsGetScrollBarInfoAvailable()) return;
  auto syncing = SetForScope(FSyncingScrollBars, true);
  for (TcxControlScrollBar* bar : {HScrollBar(), VScrollBar()}) {
    if (!bar) continue;
    if (!ASkipLayout) LayoutScrollBars(bar);
    if (!bar->Visible() || !FInnerControl->HandleAllocated()) continue;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(FInnerControl->Handle(), bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &info);
    const Integer page = std::min<Integer>(static_cast<Integer>(info.nPage), info.nMax);
    bar->SetScrollParams(info.nMin, info.nMax, std::max<Integer>(page, 0), info.nPos);
    bar->SetSmallChange(1);
  }
}

// --- focus and keys ------------------------------------------------------------

bool TcxContainer::Focused() {
  // Never focused at design time or while the handle is being destroyed; otherwise focused when
  // the focus window is the container or its inner control.
  if (IsDesigning() || ControlState.Contains(csDestroyingHandle)) return false;
  return HasFocusWindow(this) || HasFocusWindow(FInnerControl);
}

// Not focusable while the inner control holds the focus.
bool TcxContainer::IsFocusable() { return !HasFocusWindow(FInnerControl) && TcxControl::IsFocusable(); }

// Also false while an inner control is forwarding a mouse-down.
bool TcxContainer::CanFocusOnClick() {
  return TcxControl::CanFocusOnClick() && !HasFocusWindow(FInnerControl) && !ForwardedMouseDown;
}

bool TcxContainer::CanDragAtDesignTime(Integer, Integer, bool) { return false; }

// If the container's own window ends up with the focus, the focus moves on to the inner control,
// and the form is told that the inner control is focused.
void TcxContainer::SetFocus() {
  if (IsDesigning() || HasFocus()) return;
  TcxControl::SetFocus();
  if (FInnerControl && FInnerControl->HandleAllocated() && HasFocusWindow(this)) {
    FocusInnerControl();
    if (TForm* form = GetParentForm(this)) form->SetFocusedControl(FInnerControl);
  }
}

// Applies only while the form's active control is the inner control. Every entry of the container
// is removed, and the inner control is appended at the end of the list.
void TcxContainer::GetTabOrderList(std::vector<TWinControl*>& List) {
  if (KeepsOwnTabOrder()) {
    TcxControl::GetTabOrderList(List);
    return;
  }
  TForm* form = GetParentForm(this);
  if (!form || !FInnerControl || form->ActiveControl() == this || !CanFocus() ||
      form->ActiveControl() != FInnerControl)
    return;
  // The inner control stands in the container's place.
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  List.push_back(FInnerControl);
}

// Tab without Ctrl or Alt, while focused and not handled by a descendant, is consumed and moves to
// the next control; Shift+Tab moves backward. If the focus lands back on the container's own
// window, it is passed to the inner control.
void TcxContainer::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  if (Key != VK_TAB || !Focused() || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || HandlesTabKey()) return;
  Key = 0;
  if (TForm* form = GetParentForm(this)) form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
  if (FInnerControl && HasFocusWindow(this)) FInnerControl->SetFocus();
}

void TcxContainer::DoContextPopup(TPoint MousePos, bool& Handled) {
  // The position (-1,-1) marks a popup requested from the keyboard, which skips the position test.
  const bool fromKeyboard = MousePos.X == -1 && MousePos.Y == -1;
  if (FContextPopupLock > 0 || (!fromKeyboard && !AcceptsContextPopupAt(MousePos))) {
    // Setting Handled suppresses the popup while locked or where AcceptsContextPopupAt refuses it.
    Handled = true;
    return;
  }
  TcxControl::DoContextPopup(MousePos, Handled);
}

// --- mouse ----------------------------------------------------------------------

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // The base handler runs first, then the state is recalculated at the event point.
  RefreshState({X, Y}, ButtonCode(Button), Shift, true);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  RefreshState({X, Y}, ButtonCode(Button), Shift, true);
}

void TcxContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  RefreshState({X, Y}, cxmbNone, Shift, true);
  // Tracking is set up again on each move, so the tracked rectangle follows the current border
  // draw rect.
  TrackMouse();
}

void TcxContainer::NotifyMouseEnter(TControl* AControl) {
  TcxControl::NotifyMouseEnter(AControl);
  RefreshAtCursor(true);
  TrackMouse();
}

void TcxContainer::NotifyMouseLeave(TControl* AControl) {
  TcxControl::NotifyMouseLeave(AControl);
  RefreshAtCursor(true);
  EndMouseTracking(this);
}

// --- style synchronisation -----------------------------------------------------------

void TcxContainer::SyncControlWithStyle(TObject*) {
  // Skipped while constructing or loading; Loaded calls it itself once loading ends.
  if (FConstructing || ComponentState().Contains(csLoading)) return;
  RefreshAtCursor(false);
  // The colour and font written below count as coming from the style, so HandleColorChange and
  // CMFontChanged do not copy them back.
  auto syncing = SetForScope(FSyncingFromStyle, true);
  // The colour is copied only when the parent's colour is not used or the style has a colour of
  // its own.
  if (!ParentColor() || Style()->IsStyleValueAssigned(svColor)) SetColor(Style()->GetPaintColor());
  SetFont(Style()->Font());
}

void TcxContainer::HandleColorChange() {
  // A change that came from the style only repaints; a change made directly on the control is
  // written into Style().
  if (FSyncingFromStyle) {
    TcxControl::HandleColorChange();
    RefreshAtCursor(false);
  } else if (Style()) {
    Style()->SetColor(Color());
  }
}

void TcxContainer::CMFontChanged(TMessage& Message) {
  if (FSyncingFromStyle) {
    TcxControl::CMFontChanged(Message);
    AlignInnerControl();
    SyncScrollBarsFromInner(false);
    RefreshAtCursor(false);
    return;
  }
  // The control's font is copied into the style, but the style's assigned flag is restored to what
  // it was before.
  const bool wasAssigned = Style()->IsValueAssignedHere(svFont);
  Style()->SetFont(Font());
  Style()->SetValueAssigned(svFont, wasAssigned);
  TcxControl::CMFontChanged(Message);
}

void TcxContainer::CMParentColorChanged(TMessage& Message) {
  const bool wasAssigned = Style()->IsValueAssignedHere(svColor);
  TcxControl::CMParentColorChanged(Message);
  // The style colour stops counting as assigned when the parent's colour now applies or it was not
  // assigned before.
  if (ParentColor() || !wasAssigned) Style()->SetValueAssigned(svColor, false);
  if (Style()->Color() != Color()) SyncControlWithStyle(Style());
  if (NeedsParentBackground() && !ParentColor()) Invalidate();
}

void TcxContainer::CMParentFontChanged(TMessage& Message) {
  const bool wasAssigned = Style()->IsValueAssignedHere(svFont);
  TcxControl::CMParentFontChanged(Message);
  // Without the parent's font, the style font follows its controller again.
  if (!ParentFont()) Style()->SyncFontWithController();
  if (ParentFont() || !wasAssigned) Style()->SetValueAssigned(svFont, false);
}

void TcxContainer::ChangeScale(Integer M, Integer D) {
  {
    // The base scaling counts as coming from the style unless the font is the parent's, so the
    // scaled font is not copied into the style.
    auto syncing = SetForScope(FSyncingFromStyle, !ParentFont());
    TcxControl::ChangeScale(M, D);
  }
  if (M == D || !Style()->IsStyleValueAssigned(svFont)) return;
  const bool loading = ComponentState().Contains(csLoading);
  if (Style()->IsValueAssignedHere(svFont)) {
    TFont* font = Style()->Font();
    // Example: size 8 with M 144 and D 96 becomes 12.
    font->SetSize(MulDiv(font->GetSize(), M, D));
  } else if (loading) {
    // A font that comes from a controller is scaled on the controller, but only during loading.
    if (TcxStyleController* controller = Style()->ActiveStyleController()) controller->ScaleFont(M, D);
  }
}

// --- class library overrides -----------------------------------------------------------

void TcxContainer::EnabledStateChanged() {
  // The container's own scroll bars follow its enabled state.
  if (HasOwnScrollBars()) {
    if (HScrollBar()) HScrollBar()->SetEnabled(Enabled());
    if (VScrollBar()) VScrollBar()->SetEnabled(Enabled());
  }
  RefreshAtCursor();
}

void TcxContainer::CMEnabledChanged(TMessage& Message) {
  TcxControl::CMEnabledChanged(Message);
  EnabledStateChanged();
}

void TcxContainer::CMCtl3DChanged(TMessage& Message) {
  TcxControl::CMCtl3DChanged(Message);
  RefreshAtCursor();
}

void TcxContainer::CMSysColorChange(TMessage& Message) {
  TcxControl::CMSysColorChange(Message);
  RefreshAtCursor();
}

void TcxContainer::FocusChanged() {
  TcxControl::FocusChanged();
  RefreshAtCursor();
}

void TcxContainer::Loaded() {
  // Read before the base Loaded, which may change it.
  const bool colorAssigned = Style()->IsValueAssignedHere(svColor);
  TcxControl::Loaded();
  // Mended: the parent's colour taken on loading is no colour of the style's
  // own, so the style does not take ParentColor away again right after.
  if (ParentColor() && !colorAssigned) Style()->SetValueAssigned(svColor, false);
  // A style without a font of its own takes the parent's font when ParentFont is off.
  if (!ParentFont() && !Style()->IsValueAssignedHere(svFont) && Parent()) Style()->SetFont(Parent()->Font());
  SyncControlWithStyle(Style());
}

void TcxContainer::Paint() {
  const RECT whole = cxRECT(FViewInfo->WholeRect);
  // Nothing is drawn when the whole rectangle lies outside the canvas clip.
  if (!RectVisible(Canvas()->Handle(), &whole)) return;
  if (ControlState.Contains(csPaintCopy)) UpdateWindowRegion();
  FViewInfo->DrawTo(cxCanvas());
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  // Skipped during construction, when the view info is not ready yet.
  if (!FConstructing) RefreshAtCursor();
}

void TcxContainer::CreateHandle() {
  TcxControl::CreateHandle();
  // Once a window exists, the region and layout are recalculated.
  RefreshAtCursor();
}

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without CS_HREDRAW and CS_VREDRAW a resize does not repaint the whole window; RefreshState
  // invalidates only what it needs.
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

// The window is created with an empty caption, and the text is then stored through DefWindowProc,
// which skips the control's own WM_SETTEXT handling.
void TcxContainer::CreateWindowHandle(const TCreateParams& Params) {
  TCreateParams params = Params;
  const std::string text = params.Caption;
  params.Caption.clear();
  TcxControl::CreateWindowHandle(params);
  if (HandleAllocated())
    DefWindowProc(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TcxContainer::AdjustClientRect(TRect& Rect) {
  // The client area is the inner control's rectangle; during destruction Rect is left as passed.
  if (!FBeingDestroyed) Rect = FViewInfo->InnerControlRect;
}

void TcxContainer::WMSetFocus(TMessage& Message) {
  // An invisible container ignores the focus message entirely.
  if (!Visible()) return;
  if (!FInnerControl || !FInnerControl->HandleAllocated() || FBeingDestroyed) {
    TcxControl::WMSetFocus(Message);
    return;
  }
  // Focus coming from the inner control is swallowed, so it is not bounced back to that control.
  if (reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle()) {
    Message.Result = 0;
    return;
  }
  TcxControl::WMSetFocus(Message);
  if (FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

void TcxContainer::WMKillFocus(TMessage& Message) {
  // Losing the focus to the inner control is swallowed, so the container does not treat it as
  // losing focus.
  if (FInnerControl && FInnerControl->HandleAllocated() &&
      reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle()) {
    Message.Result = 0;
    return;
  }
  TcxControl::WMKillFocus(Message);
}

// Over the border, meaning the client hit area outside InnerControlRect, the arrow cursor is shown
// and the message counts as handled.
void TcxContainer::WMSetCursor(TMessage& Message) {
  if (FInnerControl && reinterpret_cast<HWND>(Message.WParam) == Handle() &&
      static_cast<LRESULT>(LOWORD(Message.LParam)) == HTCLIENT) {
    const TPoint p = ScreenToClient(GetMouseScreenPos());
    if (!cxRectPtIn(FViewInfo->InnerControlRect, p)) {
      win::SetCursor(LoadCursor(nullptr, IDC_ARROW));
      Message.Result = 1;
      return;
    }
  }
  TcxControl::WMSetCursor(Message);
}

void TcxContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      // With an inner control, key messages go to it through Perform and the container never
      // handles them itself.
      if (FInnerControl) {
        Message.Result = FInnerControl->Perform(Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With automatic drag mode outside design time, a left press starts dragging and is not
      // passed on.
      if (DragMode() == dmAutomatic && !IsDesigning()) {
        BeginAutoDrag();
        return;
      }
      break;
    case WM_NCPAINT:
      // No non-client frame is painted; the border is drawn by Paint through the view info.
      Message.Result = 0;
      return;
    case WM_WINDOWPOSCHANGING:
      if (FBeingDestroyed) {
        Message.Result = 0;
        return;
      }
      TcxControl::WndProc(Message);
      // After a move or resize, if the container's own window holds the focus, the form's active
      // control becomes the inner control.
      if (HasFocusWindow(this) && FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->CanFocus())
        if (TForm* form = GetParentForm(this)) form->SetActiveControl(FInnerControl);
      return;
    case WM_WINDOWPOSCHANGED:
      TcxControl::WndProc(Message);
      // Only containers that need the parent's background refresh after moving.
      if (!FBeingDestroyed && NeedsParentBackground()) RefreshAtCursor();
      return;
    case CM_SYNCINNERSCROLLBARS:
      SyncScrollBarsFromInner(false);
      return;
    case CM_FOCUSCHANGED:
      // Every control hears where the focus went; the container's look
      // changes when the focus reaches or leaves it or its inner control.
      TcxControl::WndProc(Message);
      // Refreshes only when Focused() disagrees with csFocused from the last calculation, for
      // example focused now while the flags still say csNormal.
      if (!FBeingDestroyed && !FConstructing && Focused() != ((FViewInfo->StateFlags & csFocused) != 0))
        RefreshAtCursor();
      return;
    default:
      break;
  }
  TcxControl::WndProc(Message);
}

// ---------------------------------------------------------------------------

TcxContainer* FindContainerOfControl(TControl* AControl) {
  if (auto* container = dynamic_cast<TcxContainer*>(AControl)) return container;
  // Any control offering IcxContainerInnerControl is mapped to the container it reports.
  if (auto* inner = dynamic_cast<IcxContainerInnerControl*>(AControl)) return inner->ControlContainer();
  return nullptr;
}

// Empty for a container itself, for a control with no container, or unless both scroll bars are
// visible.
TRect InnerControlSizeGripRect(TWinControl* AInnerControl) {
  TcxContainer* container = FindContainerOfControl(AInnerControl);
  if (!container || container == AInnerControl) return {};
  TcxControlScrollBar* h = container->HScrollBar();
  TcxControlScrollBar* v = container->VScrollBar();
  if (!h || !v || !h->Visible() || !v->Visible() || !AInnerControl->HandleAllocated()) return {};
  // Example: vertical bar left 180 and horizontal bar top 80, with the client origin at screen
  // {400,300}, give a corner of {580,380}.
  const TPoint corner = container->ClientToScreen({v->Left(), h->Top()});
  RECT inner{};
  GetWindowRect(AInnerControl->Handle(), &inner);
  // With the inner window at screen {402,302} this gives {178,78}; bars 17 wide and 17 high give
  // {178,78,195,95}.
  const Integer left = corner.X - inner.left, top = corner.Y - inner.top;
  return {left, top, left + v->Width(), top + h->Height()};
}

// Registers the container class with the class library.
void RegisterContainerClasses() { RegisterClasses({TcxContainer::StaticClass()}); }
