/*
 * Paints page-control tabs whose ends are slanted or cut at the corners, as set by the control's
 * TabSlants kind and positions. The metric methods size each tab from its content spacing, the
 * slant size and the frame width. A negative tab spacing lets neighbouring slanted tabs overlap.
 * GetTabFigure builds an outline as if the tab stood on top; TabFigureRegion turns it onto the
 * tab's real side for clipping and hit tests, and DrawTabOutline draws it. DrawTabs paints the
 * main tab first, then walks rows outward from the page, drawing each row's tabs and then its row
 * lines.
 */
#include "suite/pagecontrol/cxPCSlantedPainter.h"

#include <algorithm>
#include <utility>

#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/dxOffice11.h"
#include "suite/pagecontrol/cxCustomTabControl.h"
#include "suite/pagecontrol/cxPCGeometry.h"
#include "suite/pagecontrol/cxPCOffice11Painter.h"

VXN_IMPLEMENT_CLASS(TcxPCSlantedPainter, TcxPCStandardPainter)

namespace {

// Mixing targets for the navigator button face and glyph colours; black also frames hot and
// pressed navigator buttons.
constexpr TColor kSlantedWhite = static_cast<TColor>(0xFFFFFF);
constexpr TColor kSlantedBlack = static_cast<TColor>(0);

// Yields 0, 1 or 2, so widths and spacings can be scaled by how many tab ends carry a slant or
// cut.
Integer PositionCount(TcxTabSlantPositions Positions) {
  return (Positions.Contains(spLeft) ? 1 : 0) + (Positions.Contains(spRight) ? 1 : 0);
}

// A segment position of a top-tab figure as it lies on Side.
TLinePosition TurnPosition(TLinePosition P, Integer Side) {
  // Side 1 only flips top segments into bottom ones; sides 2 and 3 look the position up in a table
  // indexed by its enum value, so P must fall within the eight entries; any other side returns P
  // unchanged.
  switch (Side) {
    case 1:
      if (P == lpLT) return lpLB;
      if (P == lpT) return lpB;
      if (P == lpRT) return lpRB;
      return P;
    case 2: {
      static constexpr TLinePosition left[8] = {lpB, lpLB, lpL, lpLT, lpT, lpRB, lpB, lpLB};
      return left[P];
    }
    case 3: {
      static constexpr TLinePosition right[8] = {lpB, lpRB, lpR, lpRT, lpT, lpRB, lpB, lpLB};
      return right[P];
    }
    default:
      return P;
  }
}

// One pixel along a segment of position P.
TPoint StepAlong(TLinePosition P) {
  // Indexed by the enum value of P; TabFigureRegion uses it to push the figure's last point one
  // pixel further along its final segment.
  static constexpr TPoint steps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  return steps[P];
}

// Scope guard: its destructor calls RestoreClip, so DrawTabFrame gets back its saved clip when the
// block ends, even if a call inside throws; the painter must outlive the guard.
struct RestoreClipOf {
  TcxPCCustomPainter* painter;
  ~RestoreClipOf() { painter->RestoreClip(); }
};

}  // namespace

// Returns a new slanted painter for AControl; the caller owns it through the unique_ptr.
std::unique_ptr<TcxPCCustomPainter> TcxPCSlantedPainterClass::Construct(TcxCustomTabControl* AControl) const {
  return std::make_unique<TcxPCSlantedPainter>(AControl);
}

// One function-local static, built on first use and shared by every caller.
const TcxPCSlantedPainterClass& TcxPCSlantedPainterClass::Instance() {
  static const TcxPCSlantedPainterClass instance;
  return instance;
}

// Sides 2 and 3 count as sideways; GetTabFigure and DrawMainTabJoin pass the negation to
// OrientedRectExtents when taking the figure's w and h.
bool TcxPCSlantedPainter::TabIsSideways(Integer VisibleIndex) {
  const Integer side = ParentInfo()->VisibleTab(VisibleIndex)->Side();
  return side == 2 || side == 3;
}

// Shape metrics.

Integer TcxPCSlantedPainter::SlantSize() {
  // With skSlant the slant spans one pixel less than the normal tab height, e.g. height 20 gives
  // 19; cut corners always use 6.
  return ParentInfo()->TabSlants()->Kind() == skSlant ? TabNormalHeight() - 1 : 6;
}

TcxTabSlantPositions TcxPCSlantedPainter::SlantedSides() {
  TcxTabSlants* slants = ParentInfo()->TabSlants();
  // Empty for cut corners and for rotated tabs, so spacing, indents, row lines and the main-tab
  // join treat both as having no slanted ends.
  return slants->Kind() == skSlant && !ParentInfo()->Rotate() ? slants->Positions() : TcxTabSlantPositions{};
}

Integer TcxPCSlantedPainter::MinTabWidth() {
  // Rotated tabs have no minimum and tabs with no slanted ends get 8. Worked: skSlant on both ends
  // with SlantSize 19 gives 2*(19-2)+8 = 42; a cut corner on one end with frame width 1 gives 1*6
  // + 1*(2-1) + 4 = 11.
  if (ParentInfo()->Rotate()) return 0;
  TcxTabSlants* slants = ParentInfo()->TabSlants();
  const Integer n = PositionCount(slants->Positions());
  if (n == 0) return 8;
  if (slants->Kind() == skSlant) return n * (SlantSize() - 2) + 8;
  return n * SlantSize() + FrameWidth() * (2 - n) + 4;
}

IntegerPair TcxPCSlantedPainter::ImageAreaSize() {
  const TSize image = ImageSize();
  const Integer border = 2 * ParentInfo()->ImageBorder();
  // The border is added on both sides of a dimension only when it is positive, so an image of size
  // 0 stays 0; e.g. 16x16 with ImageBorder 2 becomes 20x20.
  return {image.cx > 0 ? image.cx + border : image.cx, image.cy > 0 ? image.cy + border : image.cy};
}

Integer TcxPCSlantedPainter::TabContentWidth(Integer VisibleIndex) {
  const IntegerPair spacing = TabContentSpacing(VisibleIndex);
  Integer width = spacing.First + spacing.Second;
  if (TabHasImage(VisibleIndex)) width += ImageAreaSize().First;
  // Start spacing plus end spacing plus the image area when the tab has one, raised to
  // MinTabWidth.
  return std::max(width, MinTabWidth());
}

Integer TcxPCSlantedPainter::TabNormalWidth(TcxTab* Tab) {
  // Hidden tabs take no width. A positive TabWidth replaces the caption measurement; otherwise the
  // caption's text extent is added to the content width, plus ImageTextGap when an image sits
  // beside it.
  if (!Tab->Visible()) return 0;
  const Integer v = Tab->VisibleIndex();
  const Integer w = TabContentWidth(v);
  Integer width = w;
  if (ParentInfo()->TabWidth() > 0) {
    width = ParentInfo()->TabWidth();
  } else if (!Tab->Caption().empty()) {
    width = TextExtent(Canvas(), Tab->Caption()).cx + w;
    if (TabHasImage(v)) width += ImageTextGap();
  }
  // Never below the content width, so a small fixed TabWidth can't squeeze out the slant spacing
  // or image.
  return std::max(width, w);
}

Integer TcxPCSlantedPainter::NavigatorButtonSpacing(TcxPCNavigatorButton Button, TcxPCNavigatorButton NextButton) {
  // The close button gets 3 pixels on whichever side it borders; all other neighbours are 1 apart.
  return Button == nbClose || NextButton == nbClose ? 3 : 1;
}

TRect TcxPCSlantedPainter::ClientAreaMargins() {
  TRect margins = TcxPCStandardPainter::ClientAreaMargins();
  // Without a frame, shown tab rows take one more pixel at the top, and one at the bottom too when
  // rows lie on both sides of the page.
  if (!HasFrame() && !ParentInfo()->HideTabs() && ParentInfo()->RowCount() > 0) {
    ++margins.Top;
    if (ParentInfo()->HasRowsOnBothSides()) ++margins.Bottom;
  }
  return margins;
}

TRect TcxPCSlantedPainter::TabImageMargins(Integer VisibleIndex) {
  (void)VisibleIndex;
  // Unrotated tabs keep the image FrameWidth+3 below the top edge and 1 above the bottom; rotated
  // tabs use equal margins, one pixel more for cut corners that have positions.
  if (!ParentInfo()->Rotate()) return {0, FrameWidth() + 3, 0, 1};
  TcxTabSlants* slants = ParentInfo()->TabSlants();
  const Integer m =
      slants->Kind() == skCutCorner && !slants->Positions().Empty() ? FrameWidth() + 2 : FrameWidth() + 1;
  return {0, m, 0, m};
}

TRect TcxPCSlantedPainter::TabTextMargins(Integer VisibleIndex) {
  (void)VisibleIndex;
  // Text sits one pixel deeper than the image at the top on unrotated tabs, and one deeper than
  // FrameWidth+1 on rotated ones.
  if (!ParentInfo()->Rotate()) return {0, FrameWidth() + 4, 0, 1};
  return {0, FrameWidth() + 3, 0, FrameWidth() + 1};
}

TColor TcxPCSlantedPainter::TabColor(Integer VisibleIndex) { return ParentInfo()->TabPageColor(VisibleIndex); }

// Returns the start and end padding of a tab's content, taking slanted ends and text rotation into
// account.
IntegerPair TcxPCSlantedPainter::TabContentSpacing(Integer VisibleIndex) {
  TcxTabSlants* slants = ParentInfo()->TabSlants();
  const TcxTabSlantPositions positions = slants->Positions();
  const Integer rotation = ParentControl()->TabTextRotation();
  IntegerPair spacing;
  if (!ParentInfo()->Rotate()) {
    // Unrotated: each end gets the slant size when slanted (6 for cut corners), else FrameWidth+2;
    // e.g. skSlant on both ends at height 20 gives {19, 19}. Text rotation 2 swaps the two ends.
    const Integer slanted = slants->Kind() == skSlant ? SlantSize() : 6;
    spacing.First = positions.Contains(spLeft) ? slanted : FrameWidth() + 2;
    spacing.Second = positions.Contains(spRight) ? slanted : FrameWidth() + 2;
    if (rotation == 2) SwapPair(spacing);
    return spacing;
  }
  // Rotated tabs pad 2 at the start and FrameWidth+5 at the end, plus one more for cut corners
  // with positions.
  spacing = {2, FrameWidth() + 5 + (slants->Kind() == skCutCorner && !positions.Empty() ? 1 : 0)};
  const Integer side = ParentInfo()->VisibleTab(VisibleIndex)->Side();
  // The pair is swapped on side 2 always, on side 0 with text rotation 2, and on side 1 with text
  // rotation 1.
  if ((side == 0 && rotation == 2) || (side == 1 && rotation == 1) || side == 2) SwapPair(spacing);
  return spacing;
}

IntegerPair TcxPCSlantedPainter::TabsSpacing() {
  const Integer n = PositionCount(SlantedSides());
  // Each slanted end pulls neighbours together by half a slant, rounded down: SlantSize 19 on both
  // ends gives -(9)*2 = -18. Without slants tabs stand 1 apart. Rows always overlap by 3. Rotation
  // swaps the pair.
  IntegerPair spacing{n == 0 ? 1 : -(SlantSize() / 2) * n, -3};
  if (ParentInfo()->Rotate()) SwapPair(spacing);
  return spacing;
}

TRect TcxPCSlantedPainter::TabsAreaIndents() {
  const TcxTabSlantPositions sides = SlantedSides();
  const Integer start = sides.Contains(spLeft) ? 1 : 0;
  const Integer end = sides.Contains(spRight) ? 1 : 0;
  // One pixel of indent at each slanted end; for sideways tabs the start indent goes into Bottom
  // and the end indent into Top.
  return SidewaysTabs() ? TRect{0, end, 0, start} : TRect{start, 0, end, 0};
}

// The margins ignore the index, so -1 stands for any tab.
Integer TcxPCSlantedPainter::TabHeightForFont() {
  const TRect text = TabTextMargins(-1);
  const TRect image = TabImageMargins(-1);
  const Integer byFont = PainterScreenCanvas()->FontHeight(ParentControl()->Font()) + text.Top + text.Bottom;
  // Worked with frame width 1 and no rotation: a 13-pixel font gives 13+5+1 = 19, and a 16-pixel
  // image with border 2 gives 20+4+1 = 25, so the height is 25.
  return std::max(byFont, ImageAreaSize().Second + image.Top + image.Bottom);
}

bool TcxPCSlantedPainter::TabLooksActive(Integer VisibleIndex) {
  (void)VisibleIndex;
  // No tab is drawn in the active style by this painter.
  return false;
}

// Figures and regions.

void TcxPCSlantedPainter::GetTabFigure(Integer VisibleIndex, TPoints& Points, TLinePositions& Positions) {
  // Builds the tab outline as if it stood on top: points run from the bottom-left up the left end,
  // along the top, and down to the bottom-right, with one line position per segment. L and B
  // anchor the figure at the rect's bottom-left.
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const TRect r = tab->DisplayRect();
  Integer w = 0;
  Integer h = 0;
  OrientedRectExtents(r, !TabIsSideways(VisibleIndex), w, h);
  const Integer L = r.Left;
  const Integer B = r.Bottom;
  TcxTabSlants* slants = ParentInfo()->TabSlants();
  const bool slant = slants->Kind() == skSlant;
  const bool cutWithPositions = !slant && !slants->Positions().Empty();
  // Rotated slant tabs take the unslanted ends, in line with SlantedSides being empty when
  // rotated.
  const bool turnedSlant = ParentInfo()->Rotate() && slant;
  Points.clear();
  Positions.clear();

  // Left edge rising to a diagonal corner of size a; e.g. a=2, B=30, h=20 gives (L,29), (L,12),
  // (L+2,10).
  auto leftCorner = [&](Integer a) {
    const TPoint p[3] = {{L, B - 1}, {L, B + a - h}, {L + a, B - h}};
    const TLinePosition lp[2] = {lpL, lpLT};
    AppendFigurePoints(Points, p, 2, 1, lp, Positions);
  };
  // An unslanted left end is square when the cut kind has any positions set, and otherwise gets a
  // 2-pixel corner; a slanted left end is a full-height diagonal for skSlant or a 6-pixel cut
  // corner.
  if (!slants->Positions().Contains(spLeft) || turnedSlant) {
    if (cutWithPositions) {
      const TPoint p[2] = {{L, B - 1}, {L, B - h}};
      const TLinePosition lp[1] = {lpL};
      AppendFigurePoints(Points, p, 1, 0, lp, Positions);
    } else {
      leftCorner(2);
    }
  } else if (slant) {
    const TPoint p[2] = {{L, B - 1}, {L + h - 1, B - h}};
    const TLinePosition lp[1] = {lpLT};
    AppendFigurePoints(Points, p, 1, 0, lp, Positions);
  } else {
    leftCorner(6);
  }

  // Top edge ending c pixels from the right, a diagonal of depth b, then the right edge down to
  // the bottom. The -3/2 and -7/6 pairs match the 2- and 6-pixel corners on the left.
  auto rightCorner = [&](Integer c, Integer b) {
    const TPoint p[3] = {{L + w + c, B - h}, {L + w - 1, B + b - h}, {L + w - 1, B - 1}};
    const TLinePosition lp[3] = {lpT, lpRT, lpR};
    AppendFigurePoints(Points, p, 2, 2, lp, Positions);
  };
  if (!slants->Positions().Contains(spRight) || turnedSlant) {
    if (cutWithPositions) {
      const TPoint p[2] = {{L + w - 1, B - h}, {L + w - 1, B - 1}};
      const TLinePosition lp[2] = {lpT, lpR};
      AppendFigurePoints(Points, p, 1, 1, lp, Positions);
    } else {
      rightCorner(-3, 2);
    }
  } else if (slant) {
    // Slanted right end: the top stops h pixels before the right edge and the diagonal descends to
    // the bottom-right corner.
    const TPoint p[2] = {{L + w - h, B - h}, {L + w - 1, B - 1}};
    const TLinePosition lp[2] = {lpT, lpRT};
    AppendFigurePoints(Points, p, 1, 1, lp, Positions);
  } else {
    rightCorner(-7, 6);
  }
}

// Turns the top-side figure onto the tab's real side. For sides 1 and 3 the points and positions
// are reversed together, so each position still pairs with its segment. The last point then moves
// one pixel along its final segment.
std::unique_ptr<TcxRegion> TcxPCSlantedPainter::TabFigureRegion(Integer VisibleIndex, bool Inner) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const Integer side = tab->Side();
  TPoints points;
  TLinePositions positions;
  GetTabFigure(VisibleIndex, points, positions);
  TurnPoints(tab->DisplayRect(), points.data(), static_cast<Integer>(points.size()) - 1, side);
  if (side == 1 || side == 3) {
    std::reverse(points.begin(), points.end());
    std::reverse(positions.begin(), positions.end());
  }
  for (TLinePosition& p : positions) p = TurnPosition(p, side);
  const TPoint step = StepAlong(positions.back());
  points.back().X += step.X;
  points.back().Y += step.Y;
  if (side == 2 && positions.front() == lpLB) {
    ++points.front().X;
    ++points.front().Y;
  }
  // DrawTabFrame asks for the inner outline to clip its fill; hit testing and TabRegion use the
  // outer one.
  return FigureOutlineRegion(points, static_cast<Integer>(points.size()) - 1, positions, Inner,
                             static_cast<Integer>(positions.size()) - 1);
}

TRect TcxPCSlantedPainter::PageJoinStrip(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  static constexpr TcxTabPosition pageSides[4] = {tpBottom, tpTop, tpRight, tpLeft};
  // One-pixel band of the visible rect on the edge the side table picks; DrawMainTabJoin fills it
  // with the page colour and TabRegion adds it for the main tab.
  return RectSideBand(tab->VisibleRect(), pageSides[tab->Side()], 1, true);
}

std::unique_ptr<TcxRegion> TcxPCSlantedPainter::TabRegion(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  std::unique_ptr<TcxRegion> region = TabFigureRegion(VisibleIndex, false);
  // The figure is cut to the visible rect, so a partly scrolled tab's region stops where the tab
  // is shown.
  region->Combine(TcxRegion::CreateFromRect(tab->VisibleRect()), RegionIntersection);
  if (tab->IsMainTab()) region->Combine(TcxRegion::CreateFromRect(PageJoinStrip(VisibleIndex)), RegionUnion);
  return region;
}

bool TcxPCSlantedPainter::IsPointInTab(Integer VisibleIndex, Integer X, Integer Y) {
  // The outer figure is tested, not the rectangle, so points beyond a slant or cut corner miss
  // even when they lie inside the display rect.
  if (!TabFigureRegion(VisibleIndex, false)->ContainsXY(X, Y)) return false;
  Integer first;
  Integer last;
  DisplayedTabRange(ParentControl(), first, last);
  // Where a tab overlaps the main tab that follows it, the main tab wins.
  const Integer next = VisibleIndex + 1;
  if (next <= last && ParentInfo()->VisibleTab(next)->IsMainTab() && TabFigureRegion(next, false)->ContainsXY(X, Y))
    return false;
  return true;
}

// Navigator buttons.

void TcxPCSlantedPainter::GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info) {
  TcxPCStandardPainter::GetNavigatorGlyphInfo(Button, Info);
  // Base glyph info, then plain glyphs for all buttons and a thin cross for the close button.
  Info.Plain = true;
  Info.ThinCross = Button == nbClose;
}

TColor TcxPCSlantedPainter::NavigatorButtonFaceColor(Integer State) {
  const TColor color = ParentInfo()->Color();
  // Hot buttons mix the control colour with white and pressed ones with black; other states use
  // the control colour as is.
  if (State == nbsHot) return MixColorsByPercent(color, kSlantedWhite, 35);
  if (State == nbsPressed) return MixColorsByPercent(color, kSlantedBlack, 90);
  return color;
}

TColor TcxPCSlantedPainter::NavigatorGlyphColor(Integer State) {
  // A disabled button or a disabled control draws the glyph in the shadow colour; pressed glyphs
  // are a light tint of the control colour.
  if (State == nbsDisabled || !ParentControl()->Enabled()) return clBtnShadow;
  return State == nbsPressed ? MixColorsByPercent(ParentInfo()->Color(), kSlantedWhite, 10) : clBtnText;
}

Integer TcxPCSlantedPainter::NavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) {
  return CenteredNavigatorGlyphOffset(Button, Offset);
}

Integer TcxPCSlantedPainter::NavigatorButtonWidth(TcxPCNavigatorButton Button) {
  switch (Button) {
    case nbGoDialog: return 13;
    case nbClose: return 16;
    default: return 17;
  }
}

void TcxPCSlantedPainter::DrawNavigatorButtonFrame(TRect& R, Integer State) {
  // The frame is drawn and R shrunk past it; hot and pressed buttons get a black frame, the rest
  // the shadow colour.
  DrawFrameAndDeflate(Canvas(), R, State == nbsHot || State == nbsPressed ? kSlantedBlack : clBtnShadow);
}

// Drawing.

void TcxPCSlantedPainter::DrawFrame() {
  // Outline one pixel outside the page client rect on all four sides.
  Canvas()->FillBorders(cxRectInflate(PageClientRect(), 1, 1), OutlineColor(), 1,
                        TcxBorders{bLeft, bTop, bRight, bBottom});
}

void TcxPCSlantedPainter::TabGradientColors(Integer VisibleIndex, TColor& First, TColor& Second) {
  const TColor c = TabColor(VisibleIndex);
  // Hot tabs run from a stronger brightening (20) down to the plain colour; others from a 13
  // brightening down to 90 percent of it.
  if (ParentInfo()->VisibleTab(VisibleIndex)->IsHot()) {
    First = BrightenColor(c, 20);
    Second = c;
  } else {
    First = BrightenColor(c, 13);
    Second = ScaleColorByPercent(c, 90);
  }
}

void TcxPCSlantedPainter::FillTabGradient(TcxCanvas* ACanvas, const TRect& R, bool Exchange, bool Vertical,
                                          Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  // The main tab is a solid fill unless it is hot and GradientOnHotMainTab allows a gradient.
  const bool hotMain = tab->IsMainTab() && tab->IsHot() && GradientOnHotMainTab();
  if (tab->IsMainTab() && !hotMain) {
    FillRectSolid(ACanvas->DeviceContext(), R, TabColor(VisibleIndex));
    return;
  }
  TColor first = TabColor(VisibleIndex);
  TColor second = first;
  // Without pcoGradient both ends stay equal, so the gradient call paints a flat fill.
  if (ParentInfo()->Options().Contains(pcoGradient)) TabGradientColors(VisibleIndex, first, second);
  // A hot main tab on side 1 or 3 reverses its gradient; Exchange reverses it again, so both
  // together cancel out.
  if (hotMain && (tab->Side() == 1 || tab->Side() == 3)) std::swap(first, second);
  if (Exchange) std::swap(first, second);
  FillGradientRect(ACanvas->DeviceContext(), R, first, Vertical, second);
}

void TcxPCSlantedPainter::DrawTabFigure(Integer VisibleIndex, const TRect& R) {
  TPoints points;
  TLinePositions positions;
  GetTabFigure(VisibleIndex, points, positions);
  // The outline is passed in top-side form with the tab's side, so DrawTabOutline does the
  // turning.
  DrawTabOutline(R, points.data(), OutlineColor(), ParentInfo()->VisibleTab(VisibleIndex)->Side(),
                 static_cast<Integer>(points.size()) - 1);
}

void TcxPCSlantedPainter::DrawHighlightStrip(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  // Only hot or main tabs get the FrameWidth+3 band on their side.
  if (!tab->IsHot() && !tab->IsMainTab()) return;
  const TRect strip =
      RectSideBand(tab->DisplayRect(), static_cast<TcxTabPosition>(tab->Side()), FrameWidth() + 3, false);
  TcxCanvas* canvas = Canvas();
  FillRectSolid(canvas->DeviceContext(), strip, clHighlight);
  // Taken out of the clip so the gradient filled after it can't paint over the band.
  canvas->ExcludeFromClip(strip);
}

void TcxPCSlantedPainter::DrawMainTabJoin(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  // The page colour over the join strip clears the outline between the main tab and its page; the
  // unslanted bottom corners are then redrawn as single outline points.
  FillRectSolid(Canvas()->DeviceContext(), PageJoinStrip(VisibleIndex), ParentInfo()->TabPageColor(VisibleIndex));
  const TRect r = tab->DisplayRect();
  Integer w = 0;
  Integer h = 0;
  OrientedRectExtents(r, !TabIsSideways(VisibleIndex), w, h);
  const TcxTabSlantPositions slanted = SlantedSides();
  TPoint corners[2];
  Integer count = 0;
  if (!slanted.Contains(spLeft)) corners[count++] = {r.Left, r.Bottom};
  if (!slanted.Contains(spRight)) corners[count++] = {r.Left + w - 1, r.Bottom};
  for (Integer k = 0; k < count; ++k) DrawTabOutline(r, &corners[k], OutlineColor(), tab->Side(), 0);
}

void TcxPCSlantedPainter::DrawTabFrame(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const TRect r = tab->DisplayRect();
  TcxCanvas* canvas = Canvas();
  // The outline is drawn before the clip is narrowed to the inner figure so it isn't cut away; the
  // guard restores the clip before the join and focus mark, which lie outside the figure.
  SaveClip();
  {
    RestoreClipOf restore{this};
    DrawTabFigure(VisibleIndex, r);
    canvas->ApplyClipRegion(TabFigureRegion(VisibleIndex, true), RegionIntersection);
    DrawHighlightStrip(VisibleIndex);
    FillTabGradient(canvas, r, false, TabIsSideways(VisibleIndex), VisibleIndex);
  }
  if (tab->IsMainTab()) DrawMainTabJoin(VisibleIndex);
  // Only the tab matching ContentVisibleIndex uses ContentTextRect; every other tab gets an empty
  // rect and no focus mark.
  TRect focus = ContentVisibleIndex() == VisibleIndex ? ContentTextRect() : TRect{};
  if (cxRectIsEmpty(focus)) return;
  // Unrotated text grows 3 pixels sideways and 2 up and down; rotated text swaps the two amounts.
  if (ParentControl()->TabTextRotation() == 0)
    focus = {focus.Left - 3, focus.Top - 2, focus.Right + 3, focus.Bottom + 2};
  else
    focus = {focus.Left - 2, focus.Top - 3, focus.Right + 2, focus.Bottom + 3};
  // DrawFocusMark draws over a solid brush of the tab colour.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->SetBrushColor(TabColor(VisibleIndex));
  DrawFocusMark(VisibleIndex, focus);
}

void TcxPCSlantedPainter::DrawRowLines(Integer Row, const TcxPCLineIndexBounds& Bounds) {
  TcxTab* first = ParentInfo()->VisibleTab(Bounds.First);
  const TRect a = first->VisibleRect();
  const TRect b = ParentInfo()->VisibleTab(Bounds.Last)->VisibleRect();
  // Starts as the bounding rect of the row's first and last visible tabs.
  TRect r{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
  const Integer leading = ParentInfo()->LeadingRowCount();
  // E.g. with two leading rows, rows 1 and 2 are next to the page; those rows, and the ends of any
  // row with slanted sides, run out to the control's edge.
  const bool nextToPage = Row == leading - 1 || Row == leading;
  const TcxTabSlantPositions slanted = SlantedSides();
  const bool sideways = SidewaysTabs();
  if (nextToPage || slanted.Contains(spLeft)) {
    if (sideways)
      r.Bottom = ParentInfo()->Height();
    else
      r.Left = 0;
  }
  if (nextToPage || slanted.Contains(spRight)) {
    if (sideways)
      r.Top = 0;
    else
      r.Right = ParentInfo()->Width();
  }
  const TcxTabPosition side = static_cast<TcxTabPosition>(first->Side());
  IntegerPair spacing = TabsSpacing();
  // Undoes TabsSpacing's rotation swap, so Second is always the row overlap of -3.
  if (ParentInfo()->Rotate()) SwapPair(spacing);
  // Rows overlap by the row gap: the outer side gives that much back.
  r = DeflateByMargins(r, {0, -spacing.Second, 0, -1}, side);
  // For each side, the edge index DrawRectSideLines draws on every row.
  static constexpr Integer pageSides[4] = {3, 1, 2, 0};
  // The first and last rows draw only that edge; inner rows also draw their slanted ends.
  const bool outermost = Row == 0 || Row == ParentInfo()->RowCount() - 1;
  Integer sides[3];
  Integer count = 0;
  if (!outermost) {
    if (slanted.Contains(spLeft)) sides[count++] = sideways ? 3 : 0;
    if (slanted.Contains(spRight)) sides[count++] = sideways ? 1 : 2;
  }
  sides[count++] = pageSides[side];
  const TColor colors[3] = {OutlineColor(), OutlineColor(), OutlineColor()};
  for (Integer k = 0; k < count; ++k) {
    TRect line = r;
    DrawRectSideLines(Canvas(), line, &sides[k], colors, 0, false);
  }
}

// Rows are painted outward from the page: with two leading rows and four in all the order is 1, 0,
// 2, 3. The main tab is painted first and skipped in its row; rows whose First is negative are
// skipped along with their lines.
void TcxPCSlantedPainter::DrawTabs() {
  TcxCustomTabControl* control = ParentControl();
  Integer first;
  Integer last;
  DisplayedTabRange(control, first, last);
  const Integer main = ParentInfo()->MainTabVisibleIndex();
  const bool mainShown = main != -1 && main >= first && main <= last;
  if (mainShown) DrawTab(main);
  TcxPCLineIndexBoundsArray rows;
  GetRowTabBounds(control, rows);
  const Integer leading = ParentInfo()->LeadingRowCount();
  const Integer count = static_cast<Integer>(rows.size());
  std::vector<Integer> order;
  for (Integer row = leading - 1; row >= 0; --row) order.push_back(row);
  for (Integer row = std::max<Integer>(leading, 0); row < count; ++row) order.push_back(row);
  for (Integer row : order) {
    const TcxPCLineIndexBounds& bounds = rows[static_cast<size_t>(row)];
    if (bounds.First < 0) continue;
    for (Integer v = bounds.First; v <= bounds.Last; ++v)
      if (!(mainShown && v == main)) DrawTab(v);
    DrawRowLines(row, bounds);
  }
}

// ContentBitmapGradientRect maps the tab's gradient into the bitmap's coordinates and may set
// exchange; the fill runs vertically for rotated tabs through a temporary TcxCanvas over the
// bitmap's canvas.
void TcxPCSlantedPainter::FillContentBitmap(TBitmap* Bitmap, const TRect& R, Integer VisibleIndex) {
  bool exchange = false;
  const bool rotate = ParentInfo()->Rotate();
  const TRect g = ContentBitmapGradientRect(ParentInfo()->VisibleTab(VisibleIndex)->DisplayRect(), R.TopLeft(),
                                            {Bitmap->Width(), Bitmap->Height()}, ParentControl()->HasVerticalText(),
                                            rotate, ParentControl()->TabTextRotation(), exchange);
  TcxCanvas canvas(Bitmap->Canvas());
  FillTabGradient(&canvas, g, exchange, rotate, VisibleIndex);
}
