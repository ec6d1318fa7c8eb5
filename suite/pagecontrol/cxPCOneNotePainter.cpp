/*
 * Draws tabs in the OneNote scheme on top of the slanted painter: it fixes content margins and
 * spacing, builds each tab's clip region from a traced polygon, and strokes the border in layers
 * of blended colours. All tab geometry is written as points measured from the left and bottom
 * edges of the tab rect in one reference orientation. DrawTabOutline turns those points to the
 * tab's real side before drawing. ColorUnder finds what lies beneath a point so that single corner
 * pixels can be blended with it. DrawMainTabJoin paints the line where the main tab meets its
 * page.
 */
#include "suite/pagecontrol/cxPCOneNotePainter.h"

#include <vector>

#include "platform/win/GdiShapes.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/dxOffice11.h"
#include "suite/pagecontrol/cxCustomTabControl.h"

VXN_IMPLEMENT_CLASS(TcxPCOneNotePainter, TcxPCSlantedPainter)

namespace {

constexpr TColor kOneNoteWhite = static_cast<TColor>(0xFFFFFF);

}  // namespace

// Returns a new OneNote painter for AControl; the caller owns it through the unique_ptr.
std::unique_ptr<TcxPCCustomPainter> TcxPCOneNotePainterClass::Construct(TcxCustomTabControl* AControl) const {
  return std::make_unique<TcxPCOneNotePainter>(AControl);
}

const TcxPCOneNotePainterClass& TcxPCOneNotePainterClass::Instance() {
  // A function-local static, so one shared instance is built on first use and reused by every
  // later call.
  static const TcxPCOneNotePainterClass instance;
  return instance;
}

TRect TcxPCOneNotePainter::TabImageMargins(Integer VisibleIndex) {
  (void)VisibleIndex;
  return {0, 3, 0, 1};
}

TRect TcxPCOneNotePainter::TabTextMargins(Integer VisibleIndex) {
  (void)VisibleIndex;
  return {0, 4, 0, 1};
}

IntegerPair TcxPCOneNotePainter::TabContentSpacing(Integer VisibleIndex) {
  (void)VisibleIndex;
  // The first value is the slant width, which keeps content off the sloped edge. When
  // TabTextRotation is 2 the pair is swapped, so that gap moves to the other end.
  IntegerPair spacing{SlantSize(), 4};
  if (ParentControl()->TabTextRotation() == 2) SwapPair(spacing);
  return spacing;
}

// Leaves 4 pixels at both ends of the tab row: above and below for sideways tabs, left and right
// otherwise.
TRect TcxPCOneNotePainter::TabsAreaIndents() { return SidewaysTabs() ? TRect{0, 4, 0, 4} : TRect{4, 0, 4, 0}; }

// Inner false traces the border one pixel outside the display rect; Inner true traces a smaller
// figure inside it. The figure's strokes go into a canvas path, and the path becomes the region.
std::unique_ptr<TcxRegion> TcxPCOneNotePainter::TabFigureRegion(Integer VisibleIndex, bool Inner) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const Integer side = tab->Side();
  TRect r = tab->DisplayRect();
  std::vector<TPoint> points;
  if (!Inner) {
    r = cxRectInflate(r, 1, 1);
    Integer w = 0;
    Integer h = 0;
    // w is the length from L along the tab and h the height up from B, so one point list serves
    // every side.
    OrientedRectExtents(r, side == 0 || side == 1, w, h);
    const Integer L = r.Left;
    const Integer B = r.Bottom;
    if (side == 3) {
      // Side 3 gets an eight-point outline. For example, with L=0, B=20, w=60, h=20 the points run
      // (-1,19), (-1,17), (2,17), (18,2), (22,0), (56,0), (59,3), (59,19).
      points = {{L - 1, B - 1},     {L - 1, B - 3}, {L + 2, B - 3},     {L + h - 2, B - h + 2},
                {L + h + 2, B - h}, {L + w - 4, B - h}, {L + w - 1, B - h + 3}, {L + w - 1, B - 1}};
    } else {
      // On side 2 the top edge stops one pixel sooner (w-5) and the right corner drops one pixel
      // further (h-4) than on sides 0 and 1.
      const Integer k = side == 2 ? 5 : 4;
      const Integer m = side == 2 ? 4 : 3;
      points = {{L, B - 2},         {L + 1, B - 2},     {L + h - 3, B - h + 3}, {L + h + 2, B - h},
                {L + w - k, B - h}, {L + w - 1, B - h + m}, {L + w - 1, B - 1}};
    }
  } else if (side == 0 || side == 1) {
    // Side 0 moves the whole rect down one pixel; side 1 moves only the left edge in.
    if (side == 0) {
      ++r.Top;
      ++r.Bottom;
    } else {
      ++r.Left;
    }
    const Integer L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    // d is the rect's height, so the slope reaches the top row at about L+d+2.
    const Integer d = B - T;
    const Integer dip = side == 0 ? 2 : 3;
    points = {{L + 2, B - 1}, {L + d - dip, T + 3 + (side == 0 ? 0 : 1)}, {L + d + 2, T + 1}, {R - 2, T + 1},
              {R - 2, B - 1}};
  } else {
    const Integer g = side == 2 ? -2 : -1;
    ++r.Top;
    if (side == 2) {
      ++r.Left;
      ++r.Right;
    }
    Integer w = 0;
    Integer h = 0;
    OrientedRectExtents(r, false, w, h);
    const Integer L = r.Left;
    const Integer B = r.Bottom;
    points = {{L + 2, B - 1}, {L + h + g, B - h + 3}, {L + h + g + 4, B - h + 1}, {L + w - 2, B - h + 1},
              {L + w - 2, B - 1}};
  }
  TcxCanvas* canvas = Canvas();
  canvas->BeginPath();
  // The last argument is a last index, hence size minus one. Between BeginPath and EndPath, GDI
  // records the strokes into the path instead of painting them.
  DrawTabOutline(r, points.data(), OutlineColor(), side, static_cast<Integer>(points.size()) - 1);
  canvas->EndPath();
  return TcxRegion::CreateFromHandle(win::PathToRegion(canvas->DeviceContext()));
}

// Turns P from tab VisibleIndex's reference orientation into control coordinates. It then returns
// the page colour of the first displayed tab that contains the point, or the control colour if
// none does.
TColor TcxPCOneNotePainter::ColorUnder(Integer VisibleIndex, const TPoint& P) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const TPoint at = TurnPoint(tab->DisplayRect(), P, tab->Side());
  Integer first;
  Integer last;
  DisplayedTabRange(ParentControl(), first, last);
  // Lower visible indices are tested first, so where displayed tabs overlap the earlier one
  // decides the colour.
  for (Integer v = first; v <= last; ++v)
    if (cxRectPtIn(ParentInfo()->VisibleTab(v)->VisibleRect(), at) && IsPointInTab(v, at.X, at.Y))
      return ParentInfo()->TabPageColor(v);
  return ParentInfo()->Color();
}

void TcxPCOneNotePainter::DrawTabFigure(Integer VisibleIndex, const TRect& R) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const Integer side = tab->Side();
  const TColor c = TabColor(VisibleIndex);
  TColor outer;
  TColor inner1;
  TColor inner2;
  // A hot tab uses scheme colour 3 for all three strokes. The main tab and other tabs mix their
  // inner strokes from white, scheme colour 5 and the tab colour.
  if (tab->IsHot()) {
    outer = inner1 = inner2 = OneNoteSchemeColors[3];
  } else if (tab->IsMainTab()) {
    outer = OneNoteSchemeColors[0];
    inner1 = MixColorsByPercent(kOneNoteWhite, c, 60);
    inner2 = MixColorsByPercent(inner1, c, 70);
  } else {
    outer = OneNoteSchemeColors[1];
    inner1 = MixColorsByPercent(MixColorsByPercent(kOneNoteWhite, OneNoteSchemeColors[5], 50), c, 50);
    inner2 = MixColorsByPercent(OneNoteSchemeColors[5], c, 50);
  }
  Integer w = 0;
  Integer h = 0;
  OrientedRectExtents(R, side == 0 || side == 1, w, h);
  const Integer L = R.Left;
  const Integer B = R.Bottom;
  const TPoint corner{L, B - 1};
  // A LastIndex of 0 draws a single pixel. This pixel is the bottom-left corner, mixed at 25 with
  // the colour just left of it.
  DrawTabOutline(R, &corner, MixColorsByPercent(outer, ColorUnder(VisibleIndex, {L - 1, B - 1}), 25), side, 0);
  const TPoint outline[7] = {{L + 1, B - 1},     {L + 1, B - 1},     {L + h - 3, B - h + 3}, {L + h + 2, B - h},
                             {L + w - 3, B - h}, {L + w - 1, B - h + 2}, {L + w - 1, B - 1}};
  DrawTabOutline(R, outline, outer, side, 6);
  const TPoint top{L + h + 2, B - h};
  // The top-left corner of the top edge is mixed at 60 with the colour one pixel to its left.
  DrawTabOutline(R, &top, MixColorsByPercent(outer, ColorUnder(VisibleIndex, {L + h + 1, B - h}), 60), side, 0);
  const TPoint first[4] = {{L + 2, B - 1}, {L + h - 3, B - h + 4}, {L + h + 2, B - h + 1}, {L + w - 4, B - h + 1}};
  // inner1 runs just inside the outer stroke, up the slope and along the top. inner2, drawn next,
  // covers the right end from the top corner down.
  DrawTabOutline(R, first, inner1, side, 3);
  const TPoint second[3] = {{L + w - 3, B - h + 1}, {L + w - 2, B - h + 2}, {L + w - 2, B - 1}};
  DrawTabOutline(R, second, inner2, side, 2);
}

// Paints the row at r.Bottom, just past the main tab's display rect. It fills from L+1 to L+w-1 in
// the page colour and mixes the corner pixel at L half with the outline colour.
void TcxPCOneNotePainter::DrawMainTabJoin(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const TRect r = tab->DisplayRect();
  const Integer side = tab->Side();
  const TColor c = ParentInfo()->TabPageColor(VisibleIndex);
  Integer w = 0;
  Integer h = 0;
  OrientedRectExtents(r, side == 0 || side == 1, w, h);
  const TPoint corner{r.Left, r.Bottom};
  DrawTabOutline(r, &corner, MixColorsByPercent(OutlineColor(), c, 50), side, 0);
  const TPoint line[2] = {{r.Left + 1, r.Bottom}, {r.Left + w - 1, r.Bottom}};
  DrawTabOutline(r, line, c, side, 1);
}
