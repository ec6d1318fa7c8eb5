/*
 * Implements the editors' drop-down window and its view info. The view info computes and paints
 * the border, shadow, client edge and an optional panel holding a size grip and a close button.
 * The window places itself by its owner edit, shapes its region and lets the user resize it by
 * dragging. CalculatePosition picks the grip corner on the side away from the edit, then
 * CalculatePopupViewInfo lays out the view info, which Resize, AdjustClientRect, MinimalPopupSize
 * and painting read back. A drag runs from MouseDown through SizeByMouse on each MouseMove,
 * drawing an XOR outline on the screen, and MouseUp applies the last outline as the new bounds;
 * the drag state is one SizingState shared by every edit popup and reset in DoClosed.
 */
#include "suite/editors/cxCustomEditPopupWindow.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/SysParams.h"
#include "platform/win/ThemeSchema.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxSolidBrushCache.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/dxThemeManager.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
VXN_IMPLEMENT_CLASS(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
VXN_IMPLEMENT_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
VXN_IMPLEMENT_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)

namespace {

// Width of the shadow strip along the right and bottom edges, taken off the window wherever Shadow
// is set.
constexpr Integer kShadow = cxContainerShadowWidth;
// Both tables are indexed by PopupBorderStyle and apply only without NativeStyle, which uses a
// 2-pixel client edge and a 1-pixel border instead.
constexpr Integer kClientEdgeWidths[] = {0, 2, 2, 1};
constexpr Integer kBorderWidths[] = {0, 1, 4, 2};
// Indexed by SizeGripCorner: the direction, -1 or 1, in which dragging the grip moves the
// horizontal and the vertical edge; SizingHitTest copies them into the shared dx and dy.
constexpr Integer kGripDirX[] = {-1, 1, -1, 1};
constexpr Integer kGripDirY[] = {-1, -1, 1, 1};
// By (dx + 1, dy + 1).
constexpr TCursor kSizingCursors[3][3] = {{crSizeNWSE, crSizeWE, crSizeNESW},
                                          {crSizeNS, crDefault, crSizeNS},
                                          {crSizeNESW, crSizeWE, crSizeNWSE}};

// One user sizes one popup at a time, so all edit popups share this.
struct SizingState {
  // True from a MouseDown that starts sizing to the matching MouseUp; MouseMove then hands every
  // move to SizeByMouse.
  bool sizing = false;
  // Set once the sizing cursor has been shown on hover, so MouseMove restores the default cursor
  // only once when the pointer leaves the sizing zone.
  bool cursorShown = false;
  // Edge directions from the last SizingHitTest: -1 moves the left or top edge, 1 the right or
  // bottom edge, 0 neither.
  Integer dx = 0;
  Integer dy = 0;
  // Pointer distance from the moving edge at the press: from the left or top edge for direction
  // -1, otherwise from the right or bottom edge.
  Integer grabX = 0;
  Integer grabY = 0;
  // The outline currently XOR-drawn on the screen, empty when none; drawing it again erases it.
  TRect outline;
  // The last non-empty outline asked for, kept after the drawn one is erased, so MouseUp can apply
  // it as the new bounds.
  TRect lastOutline;
};

// A function-local static, created on first use and shared by all popup windows.
SizingState& Sizing() {
  static SizingState state;
  return state;
}

// Panel height and sizing band width: the larger of the horizontal scroll bar height and the
// caption button height.
Integer PanelMetric() { return std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE)); }

// Size of a theme part in its first state; 0 by 0 when the theme class cannot be opened, so
// callers taking std::max with other metrics keep those metrics.
TSize ThemePartSize(Integer AThemeClass, Integer APart) {
  SIZE s{0, 0};
  if (HTHEME theme = OpenThemeByIndex(AThemeClass)) UxGetThemePartSize(theme, nullptr, APart, 1, TS_TRUE, s);
  return {s.cx, s.cy};
}

TCursor SizingCursor() { return kSizingCursors[Sizing().dx + 1][Sizing().dy + 1]; }

bool MouseButtonHeld(TShiftState Shift) {
  return Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
}

}  // namespace

// View info --------------------------------------------------------------------

bool TcxCustomEditPopupWindowViewInfo::WindowThemed() const {
  return NativeThemeInEffect(NativeStyle, ThemeClassWindow);
}

bool TcxCustomEditPopupWindowViewInfo::ScrollBarThemed() const {
  return NativeThemeInEffect(NativeStyle, ThemeClassScrollBar);
}

Integer TcxCustomEditPopupWindowViewInfo::BorderWidth() const {
  return NativeStyle ? 1 : kBorderWidths[PopupBorderStyle];
}

Integer TcxCustomEditPopupWindowViewInfo::ClientEdgeWidth() const {
  return NativeStyle ? 2 : kClientEdgeWidths[PopupBorderStyle];
}

// The client edge counts only when ClientEdge is set; for example a border of 1 and a client edge
// of 2 give 3 with the edge and 1 without.
Integer TcxCustomEditPopupWindowViewInfo::BorderWidthWithEdge(bool AIncludeClientEdge) const {
  return BorderWidth() + (AIncludeClientEdge && ClientEdge ? ClientEdgeWidth() : 0);
}

// With a themed panel the height also fits the themed close button and size box, so neither is
// clipped.
Integer TcxCustomEditPopupWindowViewInfo::PanelMetricHeight() {
  Integer h = PanelMetric();
  if (SysPanelStyle && WindowThemed()) {
    h = std::max(h, ThemePartSize(ThemeClassWindow, WP_CLOSEBUTTON).cy);
    h = std::max(h, ThemePartSize(ThemeClassScrollBar, SBP_SIZEBOX).cy);
  }
  return h;
}

// MinSysPanelHeight, set through SetSysPanelMinHeight, only raises the height; 0 or less leaves
// the metric.
Integer TcxCustomEditPopupWindowViewInfo::SysPanelHeightNeeded() {
  const Integer h = PanelMetricHeight();
  return MinSysPanelHeight > 0 ? std::max(h, MinSysPanelHeight) : h;
}

// Side of the square grip cell: two pixels under the panel metric, but with a themed scroll bar at
// least the size box plus two, e.g. metric 17 and box 13 give 15.
Integer TcxCustomEditPopupWindowViewInfo::GripCellSize() {
  Integer g = PanelMetricHeight() - 2;
  if (ScrollBarThemed()) g = std::max(g, ThemePartSize(ThemeClassScrollBar, SBP_SIZEBOX).cy + 2);
  return g;
}

// Margins between each window edge and the client area. Besides returning them it stores
// SysPanelHeight and SizingBandWidth, which the rest of CalculateLayout, InternalPaint and
// SizingHitTest read.
TRect TcxCustomEditPopupWindowViewInfo::ComputeClientExtents() {
  const Integer b = BorderWidthWithEdge(true);
  TRect e{b, b, b, b};
  if (Shadow) {
    e.Right += kShadow;
    e.Bottom += kShadow;
  }
  if (SysPanelStyle) {
    SysPanelHeight = SysPanelHeightNeeded();
    // The panel sits on the grip's side; native or single borders add a 1-pixel separator line.
    // Example: border 1, no client edge or shadow, panel 17, single style, grip at the bottom give
    // left, top and right of 1 and a bottom of 19.
    const Integer add = SysPanelHeight + (NativeStyle || PopupBorderStyle == epbsSingle ? 1 : 0);
    (GripAtTop() ? e.Top : e.Bottom) += add;
  } else {
    SysPanelHeight = 0;
  }
  SizingBandWidth = PanelMetric();
  return e;
}

// Lays out in window coordinates with the origin at the top left. ClientRect is the window minus
// the extents; the rest of the work places the sizing region, grip and close button.
void TcxCustomEditPopupWindowViewInfo::CalculateLayout() {
  const TRect e = ComputeClientExtents();
  const TRect b{0, 0, WholeRect.Width(), WholeRect.Height()};
  ClientRect = {b.Left + e.Left, b.Top + e.Top, b.Right - e.Right, b.Bottom - e.Bottom};
  InnerControlRect = ClientRect;

  // Points inside SizingRegionBounds, apart from the grip, are no sizing hit; the client edge
  // counts as part of the border there only without a panel.
  const Integer bw = BorderWidthWithEdge(!SysPanelStyle);
  SizingRegionBounds = cxRectInflate(b, -bw, -bw);
  if (Shadow) {
    SizingRegionBounds.Right -= kShadow;
    SizingRegionBounds.Bottom -= kShadow;
  }
  const bool themed = SysPanelStyle && WindowThemed();
  // ThemedCloseButtonState doubles as the flag for themed drawing: 0 means the painter draws the
  // close button and no separator line is drawn for it.
  ThemedCloseButtonState = themed ? CloseButtonState : 0;
  // Cleared first so that without a panel, grip or close button the rects stay empty, which hit
  // tests and painting take as absent.
  SizeGripRect = SizeGripSizingRect = CloseButtonRect = TRect{};
  if (!SysPanelStyle) return;

  const TRect& s = SizingRegionBounds;
  const Integer metric = PanelMetricHeight();
  // The grip cell is a g-by-g square in the sizing region's corner named by SizeGripCorner.
  // SizeGripSizingRect keeps the whole cell for hit tests; SizeGripRect, the drawn grip, pulls its
  // two outer sides in by 2 pixels.
  if (Sizeable) {
    const Integer g = GripCellSize();
    TRect cell;
    cell.Left = GripAtLeft() ? s.Left : s.Right - g;
    cell.Top = GripAtTop() ? s.Top : s.Bottom - g;
    cell.Right = cell.Left + g;
    cell.Bottom = cell.Top + g;
    SizeGripSizingRect = cell;
    SizeGripRect = cell;
    (GripAtLeft() ? SizeGripRect.Left : SizeGripRect.Right) += GripAtLeft() ? 2 : -2;
    (GripAtTop() ? SizeGripRect.Top : SizeGripRect.Bottom) += GripAtTop() ? 2 : -2;
  }
  if (!CloseButton) return;
  // Unthemed, the button is a square 4 pixels under the panel metric and the gap is 3, themed it
  // is 1. Example: metric 17 with the grip at the right gives a 13-pixel button starting at s.Left
  // + 3.
  const TSize size = themed ? ThemePartSize(ThemeClassWindow, WP_CLOSEBUTTON) : TSize{metric - 4, metric - 4};
  const Integer gap = (themed ? 0 : 2) + 1;
  TRect r;
  // Opposite the grip.
  r.Left = GripAtLeft() ? s.Right - gap - size.cx : s.Left + gap;
  r.Right = r.Left + size.cx;
  // Themed buttons are centred in the panel's height; unthemed ones sit 2 pixels from the sizing
  // region's edge on the panel side.
  if (themed) {
    const Integer panelTop = GripAtTop() ? s.Top : s.Bottom - SysPanelHeight;
    r.Top = panelTop + (SysPanelHeight - size.cy) / 2;
  } else {
    r.Top = GripAtTop() ? s.Top + 2 : s.Bottom - 2 - size.cy;
  }
  r.Bottom = r.Top + size.cy;
  CloseButtonRect = r;
}

// Draws the border as one-pixel rings from the outside in, each shrinking R by one, so on return R
// is the area inside the border. Native and single styles draw one text-coloured ring, Frame3D
// four rings, Flat two raised rings, other styles none.
void TcxCustomEditPopupWindowViewInfo::DrawPopupBorder(TcxCanvas* ACanvas, TRect& R) {
  auto edge = [&](bool sunken, bool outer) {
    ACanvas->Draw3DEdge(R, sunken, outer, cxBordersAll);
    R = cxRectInflate(R, -1, -1);
  };
  auto band = [&](TColor color) {
    ACanvas->FillBorders(R, color, 1, cxBordersAll);
    R = cxRectInflate(R, -1, -1);
  };
  if (NativeStyle || PopupBorderStyle == epbsSingle) {
    band(clBtnText);
    return;
  }
  switch (PopupBorderStyle) {
    case epbsFrame3D:
      edge(false, true);
      edge(false, false);
      band(ClientEdge ? clInactiveBorder : clBtnFace);
      if (ClientEdge)
        band(clBtnFace);
      else
        edge(true, true);
      break;
    case epbsFlat:
      edge(false, true);
      edge(false, false);
      break;
    default: break;
  }
}

// A non-native Frame3D border here always takes the client-edge rings, inactive-border colour then
// face colour, whatever ClientEdge says; every other case draws as the base class does.
void TcxPopupEditPopupWindowViewInfo::DrawPopupBorder(TcxCanvas* ACanvas, TRect& R) {
  if (NativeStyle || PopupBorderStyle != epbsFrame3D) {
    TcxCustomEditPopupWindowViewInfo::DrawPopupBorder(ACanvas, R);
    return;
  }
  ACanvas->Draw3DEdge(R, false, true, cxBordersAll);
  R = cxRectInflate(R, -1, -1);
  ACanvas->Draw3DEdge(R, false, false, cxBordersAll);
  R = cxRectInflate(R, -1, -1);
  ACanvas->FillBorders(R, clInactiveBorder, 1, cxBordersAll);
  R = cxRectInflate(R, -1, -1);
  ACanvas->FillBorders(R, clBtnFace, 1, cxBordersAll);
  R = cxRectInflate(R, -1, -1);
}

// The grip is painted into an off-screen cell filled with the face colour, then the cell's bottom
// right w by h part is copied into SizeGripRect. A negative destination width or height makes
// StretchBlt mirror it: with the grip at the left the copy starts at SizeGripRect.Left + w and
// runs back w pixels.
void TcxCustomEditPopupWindowViewInfo::DrawSizeGrip(TcxCanvas* ACanvas) {
  const bool themed = ScrollBarThemed();
  TSize cell;
  if (themed) {
    const TSize box = ThemePartSize(ThemeClassScrollBar, SBP_SIZEBOX);
    cell = {box.cx + 2, box.cy + 2};
  } else {
    cell = {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  }
  TBitmap bitmap;
  bitmap.SetSize(cell.cx, cell.cy);
  TCanvas* bc = bitmap.Canvas();
  bc->Brush()->SetColor(clBtnFace);
  bc->FillRect({0, 0, cell.cx, cell.cy});
  RECT r{0, 0, cell.cx, cell.cy};
  if (themed)
    UxDrawThemeBackground(OpenThemeByIndex(ThemeClassScrollBar), bc->Handle(), SBP_SIZEBOX, 1, r);
  else
    DrawFrameControl(bc->Handle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The grip is drawn pointing to the bottom right; its outer corner goes
  // into the grip's corner, mirrored for a left or a top corner.
  const Integer w = std::min(SizeGripRect.Width(), cell.cx), h = std::min(SizeGripRect.Height(), cell.cy);
  const Integer dx = GripAtLeft() ? SizeGripRect.Left + w : SizeGripRect.Right - w;
  const Integer dy = GripAtTop() ? SizeGripRect.Top + h : SizeGripRect.Bottom - h;
  StretchBlt(ACanvas->DeviceContext(), dx, dy, GripAtLeft() ? -w : w, GripAtTop() ? -h : h, bc->Handle(),
             cell.cx - w, cell.cy - h, w, h, SRCCOPY);
}

void TcxCustomEditPopupWindowViewInfo::DrawCloseButton(TcxCanvas* ACanvas) {
  // A non-zero themed state means the theme draws the button; transparent parts of the part would
  // show what was painted there before, so they get the face colour first.
  if (ThemedCloseButtonState != 0) {
    HTHEME theme = OpenThemeByIndex(ThemeClassWindow);
    if (UxIsThemeBackgroundPartiallyTransparent(theme, WP_CLOSEBUTTON, ThemedCloseButtonState))
      FillRectWithColor(ACanvas, CloseButtonRect, clBtnFace);
    UxDrawThemeBackground(theme, ACanvas->DeviceContext(), WP_CLOSEBUTTON, ThemedCloseButtonState, CloseButtonRect);
    return;
  }
  PainterClassForStyle(NativeStyle, CloseButtonLookAndFeelKind)->PaintCloseButton(ACanvas, CloseButtonRect,
                                                                                    CloseButtonState);
}

// Paints in order: shadow, border, separator line, client edge, grip and close button, then the
// face fills. The grip and button are excluded from the clip right after drawing, so the later
// fills of the client area and panel leave them untouched.
void TcxCustomEditPopupWindowViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  TcxClipRegionScope clip(ACanvas);
  TRect r{0, 0, WholeRect.Width(), WholeRect.Height()};
  if (Shadow) {
    r.Right -= kShadow;
    r.Bottom -= kShadow;
    DrawContainerShadow(ACanvas, r);
  }
  DrawPopupBorder(ACanvas, r);
  const bool singleLine = NativeStyle || PopupBorderStyle == epbsSingle;
  const bool atBottom = !GripAtTop();
  // The separator runs just outside the client edge on the panel side: at c.Bottom below the
  // client area, or at c.Top - 1 above it.
  if (SysPanelStyle && (PopupBorderStyle == epbsSingle || ThemedCloseButtonState != 0)) {
    const Integer cew = ClientEdge ? ClientEdgeWidth() : 0;
    const TRect c = cxRectInflate(ClientRect, cew, cew);
    const Integer y = atBottom ? c.Bottom : c.Top - 1;
    FillRectWithColor(ACanvas, {c.Left, y, c.Right, y + 1}, clBtnText);
  }
  if (ClientEdge) {
    TRect e = r;
    // The client edge stays out of the panel: its panel-side edge moves in by the panel height,
    // plus one for the separator line of native or single style.
    if (SysPanelStyle) (atBottom ? e.Bottom : e.Top) += (atBottom ? -1 : 1) * (SysPanelHeight + (singleLine ? 1 : 0));
    ACanvas->Draw3DEdge(e, true, true, cxBordersAll);
    if (NativeStyle || PopupBorderStyle != epbsFlat)
      ACanvas->Draw3DEdge(cxRectInflate(e, -1, -1), true, false, cxBordersAll);
  }
  if (SysPanelStyle) {
    if (Sizeable) {
      DrawSizeGrip(ACanvas);
      ACanvas->ExcludeFromClip(SizeGripRect);
    }
    if (!cxRectIsEmpty(CloseButtonRect)) {
      DrawCloseButton(ACanvas);
      ACanvas->ExcludeFromClip(CloseButtonRect);
    }
  }
  FillRectWithColor(ACanvas, ClientRect, clBtnFace);
  if (SysPanelStyle) {
    TRect panel = r;
    if (atBottom)
      panel.Top = panel.Bottom - SysPanelHeight;
    else
      panel.Bottom = panel.Top + SysPanelHeight;
    FillRectWithColor(ACanvas, panel, clBtnFace);
  }
}

// Besides the result, stores the edge directions in the shared dx and dy. Inside the window but
// outside the sizing region the result is true even when both stay 0, which gives the default
// cursor.
bool TcxCustomEditPopupWindowViewInfo::SizingHitTest(const TPoint& P) {
  SizingState& s = Sizing();
  if (!Sizeable || !cxRectPtIn(TRect{0, 0, WholeRect.Width(), WholeRect.Height()}, P)) return false;
  const bool inGrip = cxRectPtIn(SizeGripSizingRect, P);
  if (cxRectPtIn(SizingRegionBounds, P) && !inGrip) return false;
  if (inGrip) {
    s.dx = kGripDirX[SizeGripCorner];
    s.dy = kGripDirY[SizeGripCorner];
    return true;
  }
  // Only the bands on the grip's sides size the window. Example: width 200, band 17, grip at the
  // right: X of 183 or more gives dx 1, while the left band gives 0.
  s.dx = 0;
  if (P.X < SizingBandWidth && GripAtLeft())
    s.dx = -1;
  else if (P.X >= WholeRect.Width() - SizingBandWidth && !GripAtLeft())
    s.dx = 1;
  s.dy = 0;
  if (P.Y < SizingBandWidth && GripAtTop())
    s.dy = -1;
  else if (P.Y >= WholeRect.Height() - SizingBandWidth && !GripAtTop())
    s.dy = 1;
  return true;
}

// Window ----------------------------------------------------------------------

// The view info is made on first use, after construction, so that it is of
// the class the window's own kind names; it starts with a normal close button.
TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TControl* AOwnerControl) : TcxCustomPopupWindow(AOwnerControl) {}

// Drops the free notification registered in SetOwnerParent so the parent does not notify a
// destroyed window.
TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() {
  if (FOwnerParent) FOwnerParent->RemoveFreeNotification(this);
}

// The factory decides the view info's class, which PopupViewInfo's static_cast relies on; the
// popup edit window's factory makes the class with its own border drawing.
TcxContainerViewInfoClass TcxCustomEditPopupWindow::GetViewInfoClass() {
  return &CreateContainerViewInfo<TcxCustomEditPopupWindowViewInfo>;
}

TcxContainerViewInfoClass TcxPopupEditPopupWindow::GetViewInfoClass() {
  return &CreateContainerViewInfo<TcxPopupEditPopupWindowViewInfo>;
}

TcxCustomEditPopupWindowViewInfo* TcxCustomEditPopupWindow::PopupViewInfo() {
  return static_cast<TcxCustomEditPopupWindowViewInfo*>(TcxCustomPopupWindow::PopupViewInfo());
}

// Null when the owner control does not implement EditPopupOwner; callers then fall back to
// AnchorRect and the window's own ClosePopup.
EditPopupOwner* TcxCustomEditPopupWindow::OwnerEdit() const { return dynamic_cast<EditPopupOwner*>(OwnerControl()); }

// The parent is watched with a free notification so Notification can clear it and AnchorControl
// when it is destroyed.
void TcxCustomEditPopupWindow::SetOwnerParent(TControl* Value) {
  if (FOwnerParent == Value) return;
  if (FOwnerParent) FOwnerParent->RemoveFreeNotification(this);
  FOwnerParent = Value;
  if (FOwnerParent) FOwnerParent->FreeNotification(this);
  AnchorControl = FOwnerParent;
}

void TcxCustomEditPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FOwnerParent) {
    FOwnerParent = nullptr;
    AnchorControl = nullptr;
  }
  TcxCustomPopupWindow::Notification(AComponent, Operation);
}

void TcxCustomEditPopupWindow::SetSysPanelMinHeight(Integer Value) { PopupViewInfo()->MinSysPanelHeight = Value; }

// The bounds are taken as relative to the owner parent's client area and moved to the screen.
// Example: (10, 20, 110, 41) in a parent whose client origin is at (300, 400) on the screen give
// (310, 420, 410, 441); without a parent they stay as they are.
TRect TcxCustomEditPopupWindow::OwnerScreenBounds() {
  EditPopupOwner* edit = OwnerEdit();
  TRect r = edit ? edit->PopupOwnerBounds() : AnchorRect;
  if (FOwnerParent) {
    const TPoint a = FOwnerParent->ClientToScreen(r.TopLeft());
    r = cxRectOffset(r, a.X - r.Left, a.Y - r.Top);
  }
  return r;
}

bool TcxCustomEditPopupWindow::CanFitToWorkArea() {
  EditPopupOwner* edit = OwnerEdit();
  return edit && edit->CanFitPopupToWorkArea();
}

// The extents plus, for a sizeable window with a panel, room for the grip, the close button and 10
// pixels on one row. Example: side extents of 3 each, grip 15 and button 13 give a width of 44.
TSize TcxCustomEditPopupWindow::MinimalPopupSize() {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  const TRect e = vi->ClientExtents();
  TSize size{e.Left + e.Right, e.Top + e.Bottom};
  if (FPopupSizeable && vi->SysPanelStyle) {
    Integer closeWidth = 0;
    if (vi->CloseButton)
      closeWidth = vi->WindowThemed() ? ThemePartSize(ThemeClassWindow, WP_CLOSEBUTTON).cx : vi->PanelMetricHeight() - 4;
    size.cx += vi->GripCellSize() + closeWidth + 10;
  }
  return size;
}

// The grip corner is reset to bottom right; CalculatePosition later picks the real one. Auto size
// wraps the content in the extents; otherwise PopupWidth is used, or the edit's width when it is
// 0. The result never goes under MinimalPopupSize and the position stays.
void TcxCustomEditPopupWindow::FitToChildren() {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  vi->SizeGripCorner = GripBottomRight;
  EditPopupOwner* edit = OwnerEdit();
  const TRect ownerBounds = edit ? edit->PopupOwnerBounds() : AnchorRect;
  const TRect e = vi->ClientExtents();
  const TSize minimal = MinimalPopupSize();
  const TSize content = edit ? edit->PopupContentSize() : TSize{};
  Integer w, h;
  if (FPopupAutoSize)
    w = e.Left + e.Right + content.cx;
  else
    w = FPopupWidth != 0 ? FPopupWidth : ownerBounds.Width();
  if (FPopupSizeable && FPopupMinWidth > 0) w = std::max(w, FPopupMinWidth);
  // Without auto size and a PopupHeight, the height is the larger of PopupMinHeight and the
  // minimal height, sizeable or not.
  if (FPopupAutoSize)
    h = e.Top + e.Bottom + content.cy;
  else
    h = FPopupHeight > 0 ? FPopupHeight : std::max(FPopupMinHeight, minimal.cy);
  if (FPopupSizeable && FPopupMinHeight > 0) h = std::max(h, FPopupMinHeight);
  SetBounds(Left(), Top(), std::max(w, minimal.cx), std::max(h, minimal.cy));
}

// After the base class places the popup at P, the grip corner is chosen away from the edit: at the
// bottom when the popup's top lies below the edit's top, at the top otherwise.
void TcxCustomEditPopupWindow::CalculatePosition(TPoint& P) {
  if (EditPopupOwner* edit = OwnerEdit()) AnchorRect = edit->PopupOwnerBounds();
  AnchorControl = FOwnerParent;
  TcxCustomPopupWindow::CalculatePosition(P);
  const TRect o = OwnerScreenBounds();
  const TRect area = GetMonitorWorkArea(P);
  const bool below = P.Y > o.Top;
  bool right = false;
  // The grip goes right when the popup starts at the edit's left with placement 0, when the edit
  // starts at or left of the work area, with placement 2 unless the popup's right edge lines up
  // with the edit's, or with placement 1 when the edit has no more room on its left than on its
  // right.
  if (HorizontalPlacement == 0 && P.X == o.Left)
    right = true;
  else if (o.Left <= area.Left)
    right = true;
  else if (HorizontalPlacement == 2)
    right = P.X + Width() != o.Right;
  else if (HorizontalPlacement == 1)
    right = o.Left - area.Left <= area.Right - o.Right;
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  vi->SizeGripCorner = right ? (below ? GripBottomRight : GripTopRight) : (below ? GripBottomLeft : GripTopLeft);
  // The shadow of a popup above the edit would otherwise cover the edit's
  // top row.
  if (vi->Shadow && !below) P.Y += kShadow;
  // The corner decides the panel side and so the layout, which is computed again.
  CalculatePopupViewInfo();
}

void TcxCustomEditPopupWindow::CalculatePopupViewInfo() {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  vi->WholeRect = {0, 0, Width(), Height()};
  vi->CalculateLayout();
  // Read after the layout; only DrawCloseButton uses it.
  if (EditPopupOwner* edit = OwnerEdit()) vi->CloseButtonLookAndFeelKind = edit->PopupControlsLookAndFeelKind();
}

// Lays out the view info, lets the edit place its content into the new client area and repaints
// the whole window at once.
void TcxCustomEditPopupWindow::RelayoutContent() {
  if (EditPopupOwner* edit = OwnerEdit()) AnchorRect = edit->PopupOwnerBounds();
  CalculatePopupViewInfo();
  if (EditPopupOwner* edit = OwnerEdit()) edit->PlacePopupContent(PopupViewInfo()->ClientRect);
  InvalidateControlRect(this, {0, 0, Width(), Height()}, false);
  Update();
}

// The region leaves out the shadow strip; with the popup above the edit, the part of the bottom
// shadow strip over the edit's columns is passed on as the excluded rectangle. Without a window
// handle there is nothing to shape.
void TcxCustomEditPopupWindow::ApplyWindowRegion() {
  if (!HandleAllocated()) return;
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  const TRect r{0, 0, Width() - kShadow, Height() - kShadow};
  TRect excluded;
  if (vi->GripAtTop()) {
    const TRect o = OwnerScreenBounds();
    excluded = {o.Left - Left(), Height() - kShadow, o.Right - kShadow - Left(), Height()};
  }
  ApplyContainerWindowRegion(Handle(), r, vi->NativeStyle || !vi->Shadow, excluded, vi->Shadow);
}

void TcxCustomEditPopupWindow::DoShowed() {
  ApplyWindowRegion();
  TcxCustomPopupWindow::DoShowed();
}

void TcxCustomEditPopupWindow::Resize() {
  // The view info follows the new size before the region and the base class use it.
  CalculatePopupViewInfo();
  ApplyWindowRegion();
  TcxCustomPopupWindow::Resize();
}

void TcxCustomEditPopupWindow::AdjustClientRect(TRect& Rect) {
  const TRect e = PopupViewInfo()->ClientExtents();
  Rect = {Rect.Left + e.Left, Rect.Top + e.Top, Rect.Right - e.Right, Rect.Bottom - e.Bottom};
}

// Only size changes of a sizeable window are checked: the size is held at MinimalPopupSize and the
// minimum sizes, then a lookup list may adjust the client size within AvailableListHeight. If the
// list refuses, the current size is kept.
bool TcxCustomEditPopupWindow::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool changes = NewWidth != Width() || NewHeight != Height();
  if (!FPopupSizeable || !changes) return TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
  TSize minimal = MinimalPopupSize();
  if (FPopupMinWidth > 0) minimal.cx = std::max(minimal.cx, FPopupMinWidth);
  if (FPopupMinHeight > 0) minimal.cy = std::max(minimal.cy, FPopupMinHeight);
  NewWidth = std::max(NewWidth, minimal.cx);
  NewHeight = std::max(NewHeight, minimal.cy);
  EditPopupOwner* edit = OwnerEdit();
  IcxTextEditLookupData* list = edit ? edit->PopupLookupList() : nullptr;
  if (list && (NewWidth != Width() || NewHeight != Height())) {
    const TRect e = PopupViewInfo()->ClientExtents();
    TSize size{NewWidth - e.Left - e.Right, NewHeight - e.Top - e.Bottom};
    if (list->AdjustListSize(size, AvailableListHeight())) {
      NewWidth = std::max(size.cx + e.Left + e.Right, minimal.cx);
      NewHeight = std::max(size.cy + e.Top + e.Bottom, minimal.cy);
    } else {
      NewWidth = Width();
      NewHeight = Height();
    }
  }
  return TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
}

// Room for the list in the monitor's work area on the popup's side of the edit: above the edit
// when the grip is at the top, below the popup's top otherwise, less the vertical extents.
Integer TcxCustomEditPopupWindow::AvailableListHeight() {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  const TRect area = GetMonitorWorkArea({Left(), Top()});
  const TRect e = vi->ClientExtents();
  const Integer room = vi->GripAtTop() ? OwnerScreenBounds().Top - area.Top : area.Bottom - Top();
  return room - e.Top - e.Bottom;
}

// OK and Cancel map to accept and cancel reasons, any other result to unknown; the owner edit does
// the closing when there is one, so it learns the reason.
void TcxCustomEditPopupWindow::CloseOnModalResult() {
  Integer reason = PopupCloseReasonUnknown;
  if (ModalResult() == mrOk)
    reason = PopupCloseReasonAccept;
  else if (ModalResult() == mrCancel)
    reason = PopupCloseReasonCancel;
  if (EditPopupOwner* edit = OwnerEdit())
    edit->ClosePopup(reason);
  else
    ClosePopup();
}

void TcxCustomEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // While the popup has the focus its edit sees no key: the keys that toggle
  // the drop-down close it from here, with the same reason.
  const bool alt = Shift.Contains(ssAlt);
  const bool toggle = ((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt);
  EditPopupOwner* edit = OwnerEdit();
  if (toggle && edit && IsShown() && TakesFocus()) {
    // Cleared so the base class does not handle the key again.
    Key = 0;
    edit->ClosePopup(PopupCloseReasonToggle);
    return;
  }
  TcxCustomPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomEditPopupWindow::ForwardTypedChar(char32_t AChar) {
  // The character goes to whichever window has the focus, as a WM_CHAR message.
  if (HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, static_cast<WPARAM>(AChar), 0);
}

void TcxCustomEditPopupWindow::DoClosing() {
  TcxCustomPopupWindow::DoClosing();
  SetTrackingOutline({});
}

void TcxCustomEditPopupWindow::DoClosed() {
  // Reset so the next popup starts with no drag and the cursor not marked as shown.
  Sizing().sizing = false;
  Sizing().cursorShown = false;
  TcxCustomPopupWindow::DoClosed();
}

TRect TcxCustomEditPopupWindow::TrackingOutline() { return Sizing().outline; }
bool TcxCustomEditPopupWindow::SizingInProgress() { return Sizing().sizing; }

// The outline is drawn on the screen's device context as nested focus rectangles, at least two or
// as many as the border is wide, inside the shadow. A new one is drawn only while sizing and for a
// non-empty R; an empty R only erases.
void TcxCustomEditPopupWindow::SetTrackingOutline(const TRect& R) {
  SizingState& s = Sizing();
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  auto draw = [&](TRect r) {
    if (vi->Shadow) {
      r.Right -= kShadow;
      r.Bottom -= kShadow;
    }
    const Integer count = std::max(2, vi->BorderWidthWithEdge(false));
    HDC dc = GetDC(nullptr);
    for (Integer i = 0; i < count; ++i, r = cxRectInflate(r, -1, -1)) {
      const RECT rc = cxRECT(r);
      DrawFocusRect(dc, &rc);
    }
    ReleaseDC(nullptr, dc);
  };
  // Focus rectangles are drawn by XOR: drawing the old one again erases it.
  if (!cxRectIsEmpty(s.outline)) draw(s.outline);
  s.outline = TRect{};
  if (s.sizing && !cxRectIsEmpty(R)) {
    draw(R);
    s.outline = R;
  }
  // Kept even when nothing is drawn, so MouseUp still finds the last size asked for.
  if (!cxRectIsEmpty(R)) s.lastOutline = R;
}

void TcxCustomEditPopupWindow::InvalidateCloseButton() {
  InvalidateControlRect(this, PopupViewInfo()->CloseButtonRect, false);
}

void TcxCustomEditPopupWindow::SetCloseButtonState(TcxButtonState AState) {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  if (vi->CloseButtonState == AState) return;
  vi->CloseButtonState = AState;
  // The themed state follows only while themed drawing is on, which a 0 marks as off.
  if (vi->ThemedCloseButtonState != 0) vi->ThemedCloseButtonState = AState;
  InvalidateCloseButton();
}

void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
    const TPoint p{X, Y};
    // A press on the close button only marks it pressed; MouseUp does the closing.
    if (cxRectPtIn(vi->CloseButtonRect, p) && vi->CloseButtonState != cxbsPressed) {
      SetCloseButtonState(cxbsPressed);
    } else if (HandleAllocated() && GetCapture() == Handle() && vi->SizingHitTest(p)) {
      SizingState& s = Sizing();
      // Example: width 200 and a press at X 195 on the right band give grabX 5. The outline starts
      // at the current bounds, which also sets lastOutline, so a release without a move keeps the
      // size.
      s.grabX = s.dx == -1 ? X : Width() - X;
      s.grabY = s.dy == -1 ? Y : Height() - Y;
      s.sizing = true;
      SetCursor(SizingCursor());
      SetTrackingOutline(BoundsRect());
    }
  }
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
}

void TcxCustomEditPopupWindow::SizeByMouse(Integer X, Integer Y) {
  SizingState& s = Sizing();
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  const TRect bounds = BoundsRect();
  // a and b are how far the pointer has moved past its grab offset from the moving edge; X and Y
  // stay relative to the window, which keeps its size until MouseUp. Example: width 200, grabX 5
  // and X 235 give a of 40, moving the right edge 40 pixels out.
  Integer a = X - (s.dx == -1 ? s.grabX : Width() - s.grabX);
  Integer b = Y - (s.dy == -1 ? s.grabY : Height() - s.grabY);
  // Inside the window, only the grip grows it to the right or down.
  if (!cxRectIsEmpty(vi->SizeGripSizingRect) && !cxRectPtIn(vi->SizeGripSizingRect, {X, Y})) {
    if (s.dx == 1 && a > 0 && X < Width()) a = 0;
    if (s.dy == 1 && b > 0 && Y < Height()) b = 0;
  }
  // The edges on the edit's side stay.
  if ((s.dx == 1 && vi->GripAtLeft()) || (s.dx == -1 && !vi->GripAtLeft())) a = 0;
  if ((s.dy == 1 && vi->GripAtTop()) || (s.dy == -1 && !vi->GripAtTop())) b = 0;
  TRect moved = bounds;
  (s.dx == -1 ? moved.Left : moved.Right) += s.dx != 0 ? a : 0;
  (s.dy == -1 ? moved.Top : moved.Bottom) += s.dy != 0 ? b : 0;
  Integer w = moved.Width(), h = moved.Height();
  // CanResize may clamp the size, or refuse it, in which case the outline stays.
  if (!CanResize(w, h)) return;

  // The edge opposite the grip stays put and the grip's edge takes the new size.
  TRect r = bounds;
  if (vi->GripAtLeft())
    r.Left = r.Right - w;
  else
    r.Right = r.Left + w;
  if (vi->GripAtTop())
    r.Top = r.Bottom - h;
  else
    r.Bottom = r.Top + h;
  const TRect o = OwnerScreenBounds();
  // The popup keeps at least one pixel of overlap with the edit's columns and stays inside the
  // work area of the monitor under the pointer.
  r.Left = std::min(r.Left, o.Right - 1);
  r.Right = std::max(r.Right, o.Left + 1);
  const TRect area = GetMonitorWorkArea(ClientToScreen({X, Y}));
  r = {std::max(r.Left, area.Left), std::max(r.Top, area.Top), std::min(r.Right, area.Right),
       std::min(r.Bottom, area.Bottom)};
  if (r != bounds)
    if (EditPopupOwner* edit = OwnerEdit()) edit->PopupSizedByUser();
  // Dragged back to the window's own size, the outline follows too, so that
  // releasing there keeps the size the user sees.
  if (r != s.outline) SetTrackingOutline(r);
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // During a drag every move goes to SizeByMouse, skipping close button tracking and the hit test,
  // so dx and dy stay as MouseDown found them.
  if (Sizing().sizing) {
    SizeByMouse(X, Y);
  } else {
    TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
    const TPoint p{X, Y};
    const bool onButton = cxRectPtIn(vi->CloseButtonRect, p);
    // Leaving the button drops a hot or pressed state to normal; entering it with no mouse button
    // held makes it hot.
    if ((vi->CloseButtonState == cxbsPressed || vi->CloseButtonState == cxbsHot) && !onButton)
      SetCloseButtonState(cxbsNormal);
    else if (vi->CloseButtonState == cxbsNormal && onButton && !MouseButtonHeld(Shift))
      SetCloseButtonState(cxbsHot);
    if (vi->SizingHitTest(p)) {
      SetCursor(SizingCursor());
      Sizing().cursorShown = true;
    } else if (Sizing().cursorShown) {
      SetCursor(crDefault);
      Sizing().cursorShown = false;
    }
  }
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  SizingState& s = Sizing();
  // Ending a drag: capture released, outline erased and the last outline applied as the bounds,
  // then the content and the cursor follow the release point.
  if (Button == mbLeft && s.sizing) {
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    s.sizing = false;
    SetTrackingOutline({});
    const TRect r = s.lastOutline;
    if (!cxRectIsEmpty(r)) SetBounds(r.Left, r.Top, r.Width(), r.Height());
    RelayoutContent();
    SetCursor(vi->SizingHitTest({X, Y}) ? SizingCursor() : crDefault);
  } else if (Button == mbLeft && vi->CloseButtonState == cxbsPressed) {
    // CloseQuery and closing may destroy this window; the alive flag is checked after each before
    // any member is touched.
    auto alive = AliveFlag();
    const bool mayClose = CloseQuery();
    if (!*alive) return;
    if (mayClose) {
      if (EditPopupOwner* edit = OwnerEdit())
        edit->ClosePopup(PopupCloseReasonUnknown);
      else
        ClosePopup();
      if (!*alive) return;
    }
    // The button can still be pressed here only if the pointer has not left it since MouseDown; a
    // refused close or a window that stays visible shows it hot again.
    if (!mayClose || Visible()) SetCloseButtonState(cxbsHot);
  }
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
}

void TcxCustomEditPopupWindow::MouseLeaveHook(TControl* AControl) {
  SetCloseButtonState(cxbsNormal);
  SetCursor(crDefault);
  TcxCustomPopupWindow::MouseLeaveHook(AControl);
}

void TcxCustomEditPopupWindow::WndProc(TMessage& Message) {
  // Typed characters sent to the popup go to the focused control only while it is shown, and never
  // reach the base class.
  if (Message.Msg == CM_POPUPTYPEDCHAR) {
    if (IsShown()) ForwardTypedChar(static_cast<char32_t>(Message.WParam));
    return;
  }
  TcxCustomPopupWindow::WndProc(Message);
}

void RegisterCustomEditPopupWindowClasses() {
  RegisterClasses({TcxCustomEditPopupWindow::StaticClass(), TcxPopupEditPopupWindow::StaticClass()});
}
