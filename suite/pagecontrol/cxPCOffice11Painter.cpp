/*
 * Office 11 tab painter built on the ultra-flat painter. It fills the tab strip, the page and the
 * navigator buttons with the colour scheme's gradients and draws the frame, the main tab outline
 * and the row lines in the scheme's dark border colour. Whether a fill is a real gradient depends
 * on the parent's pcoGradient options. With gradients off, each colour pair collapses to its 50%
 * mix. Without a frame, an extra line marks the far side of the page when tab rows lie beyond it.
 */
#include "suite/pagecontrol/cxPCOffice11Painter.h"

#include <utility>

#include "platform/forms/Controls.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/dxOffice11.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/pagecontrol/cxCustomTabControl.h"
#include "suite/pagecontrol/cxPCPainterRoutines.h"

VXN_IMPLEMENT_CLASS(TcxPCOffice11Painter, TcxPCUltraFlatPainter)

namespace {

// All four sides, for the frame drawn one pixel outside the page.
constexpr TcxBorders kOffice11Borders{bLeft, bTop, bRight, bBottom};

// The scheme's colours as this look names them, read anew on every use.
TColor BarColor1() { return Office11GradientFirstColor; }
TColor BarColor2() { return Office11GradientLastColor; }
TColor HotColor1() { return Office11HotFirstColor; }
TColor HotColor2() { return Office11HotLastColor; }
TColor PressedColor1() { return Office11PressedFirstColor; }
TColor PressedColor2() { return Office11PressedLastColor; }
TColor SeparatorColor1() { return Office11LineColor; }
TColor SeparatorColor2() { return Office11LightColor; }

// Solid brush style is set first, so a style left by earlier drawing cannot change the fill.
void FillSolid(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->SetBrushColor(AColor);
  ACanvas->Canvas->FillRect(R);
}

}  // namespace

bool TcxPCOffice11PainterClass::MatchesLookAndFeel(TcxLookAndFeel* ALookAndFeel) const {
  // The painter the look-and-feel gives for the tab theme class must report style 4.
  return ALookAndFeel->PainterForThemeClasses(ThemeClassMask(ThemeClassTab))->PainterStyle() == 4;
}

std::unique_ptr<TcxPCCustomPainter> TcxPCOffice11PainterClass::Construct(TcxCustomTabControl* AControl) const {
  return std::make_unique<TcxPCOffice11Painter>(AControl);
}

const TcxPCOffice11PainterClass& TcxPCOffice11PainterClass::Instance() {
  // Function-local static: one shared instance, made on first call.
  static const TcxPCOffice11PainterClass instance;
  return instance;
}

TColor TcxPCOffice11Painter::SchemeFrameColor() { return Office11DarkBorderColor; }

bool TcxPCOffice11Painter::TabGradient() { return ParentInfo()->Options().Contains(pcoGradient); }

bool TcxPCOffice11Painter::ClientGradient() {
  const TcxPCOptions options = ParentInfo()->Options();
  return options.Contains(pcoGradient) && options.Contains(pcoGradientClientArea);
}

// With gradients on the pair is left as is; otherwise both become the 50% mix, so the later
// gradient fill comes out flat.
void TcxPCOffice11Painter::GradientPair(TColor& First, TColor& Second) {
  if (TabGradient()) return;
  First = Second = MixColorsByPercent(First, Second, 50);
}

// Bar colours are for the strip (VisibleIndex -1) and plain tabs. The main tab takes the hot pair,
// and a highlighted tab takes clHighlight at both ends. Exchange only swaps the ends when
// gradients are on; with them off the pair is already equal.
void TcxPCOffice11Painter::SchemeGradient(TcxCanvas* ACanvas, const TRect& R, bool Exchange, bool Vertical,
                                          Integer VisibleIndex) {
  TColor first = BarColor1();
  TColor second = BarColor2();
  if (VisibleIndex != -1) {
    TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
    if (tab->IsMainTab()) {
      first = HotColor1();
      second = HotColor2();
    } else if (tab->Highlighted()) {
      first = second = clHighlight;
    }
  }
  if (!TabGradient())
    GradientPair(first, second);
  else if (Exchange)
    std::swap(first, second);
  FillGradientRect(ACanvas->DeviceContext(), R, first, Vertical, second);
}

// A page that follows its parent's colour, or a missing main tab, gets the scheme look: a gradient
// only when both options are set, else the 50% mix. Otherwise the page's own colour fills the
// area.
void TcxPCOffice11Painter::DrawPageBackground() {
  const TRect page = PageClientRect();
  const Integer main = ParentInfo()->MainTabVisibleIndex();
  TControl* tabPage = main == -1 ? nullptr : ParentInfo()->TabPage(main);
  TColor color;
  if (!tabPage || tabPage->ParentColor()) {
    if (ClientGradient()) {
      FillGradientRect(Canvas()->DeviceContext(), page, BarColor1(), SidewaysTabs(), BarColor2());
      return;
    }
    color = MixColorsByPercent(BarColor1(), BarColor2(), 50);
  } else {
    color = tabPage->Color();
  }
  FillSolid(Canvas(), page, color);
}

// Without a frame, this tells whether tab rows lie on the page's far side. For top or left tabs
// those are the trailing rows; for other positions they are the leading rows. Example: top tabs, 3
// rows, 1 leading, gives true.
bool TcxPCOffice11Painter::HasFarRowsLine() {
  if (HasFrame() || !HasRows()) return false;
  const Integer leading = ParentInfo()->LeadingRowCount();
  switch (ParentInfo()->TabPosition()) {
    case tpTop:
    case tpLeft:
      return leading < ParentInfo()->RowCount();
    default:
      return leading > 0;
  }
}

TRect TcxPCOffice11Painter::ClientAreaMargins() {
  TRect margins = TcxPCUltraFlatPainter::ClientAreaMargins();
  // Reserves the pixel row that DrawFrameAndPage fills with the far line.
  if (HasFarRowsLine()) ++margins.Bottom;
  return margins;
}

// The main and highlighted tabs have their own fills, so only the other tabs exclude just their
// content.
bool TcxPCOffice11Painter::ExcludesOnlyTabContent(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  return !tab->IsMainTab() && !tab->Highlighted();
}

void TcxPCOffice11Painter::DrawFrameAndPage() {
  if (HasFarRowsLine()) {
    // In top-tab terms the page's far side is its bottom: the line runs
    // along the row of pixels just past the page.
    const TcxTabPosition position = ParentInfo()->TabPosition();
    const TRect page = DeflateByMargins(PageClientRect(), {0, 0, 0, -1}, position);
    Integer w = 0;
    Integer h = 0;
    // w is the page's length along the strip, so the line spans the full page width in top-tab
    // terms.
    OrientedRectExtents(page, !SidewaysTabs(), w, h);
    const TPoint line[2] = {{page.Left, page.Bottom - 1}, {page.Left + w - 1, page.Bottom - 1}};
    DrawTabOutline(page, line, SchemeFrameColor(), position, 1);
  }
  TcxPCUltraFlatPainter::DrawFrameAndPage();
}

void TcxPCOffice11Painter::DrawFrame() {
  // Inflating by 1 puts the one-pixel frame just outside the page client rect.
  Canvas()->FillBorders(cxRectInflate(PageClientRect(), 1, 1), SchemeFrameColor(), 1, kOffice11Borders);
}

// Maps a row rect into a tab content bitmap's coordinates. Vertical text swaps both axes first. In
// the two mirrored cases the offset is measured from the far edge. Example: Rotate, Rotation 1,
// bitmap cx 20, origin x 10, G 5..40 gives dx 20+10-5-40 = -15, so G becomes -10..25 instead of
// -5..30.
TRect ContentBitmapGradientRect(TRect G, const TPoint& Origin, const TSize& BitmapSize, bool VerticalText,
                                bool Rotate, Integer Rotation, bool& Exchange) {
  TPoint o = Origin;
  if (VerticalText) {
    G = {G.Top, G.Left, G.Bottom, G.Right};
    o = {o.Y, o.X};
  }
  Integer dx = -o.X;
  Integer dy = -o.Y;
  if (Rotate && Rotation == 1)
    dx = BitmapSize.cx + o.X - G.Left - G.Right;
  else if (!Rotate && Rotation == 2)
    dy = o.Y + BitmapSize.cy - G.Top - G.Bottom;
  // Mirrored cases reverse the gradient so it still matches the strip behind the bitmap.
  Exchange = (!Rotate && Rotation == 2) || (Rotate && Rotation == 1);
  return cxRectOffset(G, dx, dy);
}

void TcxPCOffice11Painter::FillContentBitmap(TBitmap* Bitmap, const TRect& R, Integer VisibleIndex) {
  TRect g;
  TabRowRect(VisibleIndex, false, g);
  // The row lines are taken off, so the bitmap's gradient spans the same extent as the tab fill.
  g = DeflateByMargins(g, {0, 0, 0, RowLineCount()}, ParentInfo()->TabPosition());
  bool exchange = false;
  const bool rotate = ParentInfo()->Rotate();
  g = ContentBitmapGradientRect(g, R.TopLeft(), {Bitmap->Width(), Bitmap->Height()},
                                ParentControl()->HasVerticalText(), rotate, ParentControl()->TabTextRotation(),
                                exchange);
  TcxCanvas canvas(Bitmap->Canvas());
  SchemeGradient(&canvas, g, exchange, rotate, VisibleIndex);
}

TColor TcxPCOffice11Painter::NavigatorGlyphColor(Integer State) {
  return State == nbsDisabled ? Office11DisabledSymbolColor : Office11SymbolColor;
}

void TcxPCOffice11Painter::FillNavigatorButton(const TRect& R, Integer State) {
  // Nothing to paint when the clip is empty; past this point the guard restores the clip on every
  // return.
  if (!ClipToRect(R, true)) return;
  struct Restore {
    TcxPCCustomPainter* painter;
    ~Restore() { painter->RestoreClip(); }
  } restore{this};
  TcxPCLineIndexBoundsArray rows;
  GetRowTabBounds(ParentControl(), rows);
  TRect strip = R;
  // The first row's rect is used so the button's gradient lines up with the tab row. R stays when
  // no tab is displayed (First is -1).
  if (!rows.empty() && rows[0].First >= 0) strip = RowRect(rows[0].First);
  TColor first;
  TColor second;
  if (State == nbsPressed) {
    first = PressedColor1();
    second = PressedColor2();
  } else if (State == nbsHot) {
    first = HotColor1();
    second = HotColor2();
  } else {
    // A normal button just shows the strip background.
    FillTabsBackground(Canvas(), strip, -1);
    return;
  }
  GradientPair(first, second);
  FillGradientRect(Canvas()->DeviceContext(), strip, first, SidewaysTabs(), second);
}

void TcxPCOffice11Painter::DrawNavigatorButtonFrame(TRect& R, Integer State) {
  // The dark frame needs both the control enabled and the button not disabled.
  const bool live = ParentControl()->Enabled() && State != nbsDisabled;
  DrawFrameAndDeflate(Canvas(), R, live ? SchemeFrameColor() : Office11DisabledSymbolColor);
}

IntegerPair TcxPCOffice11Painter::SeparatorInsets() {
  const TcxTabPosition p = ParentInfo()->TabPosition();
  return p == tpBottom || p == tpRight ? IntegerPair{3, -1} : IntegerPair{0, 2};
}

void TcxPCOffice11Painter::FillTabsBackground(TcxCanvas* ACanvas, const TRect& R, Integer VisibleIndex) {
  SchemeGradient(ACanvas, R, false, SidewaysTabs(), VisibleIndex);
}

TColor TcxPCOffice11Painter::TabsBandColor() {
  // With gradients on, the band takes the hot end nearest the page.
  if (!TabGradient()) return MixColorsByPercent(HotColor1(), HotColor2(), 50);
  const TcxTabPosition p = ParentInfo()->TabPosition();
  return p == tpBottom || p == tpRight ? HotColor1() : HotColor2();
}

void TcxPCOffice11Painter::TabsBandRect(TRect& R) {
  // Two pixels of the page area on the tab side; an empty rect when there are no rows.
  R = HasRows() ? RectSideBand(PageAreaRect(), ParentInfo()->TabPosition(), 2, false) : TRect{};
}

void TcxPCOffice11Painter::DrawMainTabOutline(const TRect& R) {
  DrawMainTabOutlineIn(R, SchemeFrameColor(), SchemeFrameColor());
}

void TcxPCOffice11Painter::DrawTabSeparator(const TRect& R) {
  TcxCanvas* canvas = Canvas();
  // The dark rect is one pixel short of R, and the light copy sits one pixel down-right. Each is
  // excluded from the clip so later painting leaves them. Example: R 10,0,12,20 gives dark
  // 10,0,11,19 and light 11,1,12,20.
  const TRect dark{R.Left, R.Top, R.Right - 1, R.Bottom - 1};
  FillSolid(canvas, dark, SeparatorColor1());
  canvas->ExcludeFromClip(dark);
  const TRect light = cxRectOffset(dark, 1, 1);
  FillSolid(canvas, light, SeparatorColor2());
  canvas->ExcludeFromClip(light);
}

void TcxPCOffice11Painter::DrawRowLines(const TRect& R, Integer Row) {
  (void)Row;
  // Every row gets the same single frame colour, so Row is not needed.
  const TColor colors[1] = {SchemeFrameColor()};
  DrawRowLinesIn(R, colors);
}
