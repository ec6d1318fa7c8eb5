/*
 * Paints page-control tabs with the system visual-styles theme when the look-and-feel asks for
 * native style and a tab theme opens; otherwise it falls back to the standard painter's classic
 * drawing. IsNativePainting makes that choice on each call. In native mode Paint renders the
 * parent background and themed pane into a memory DC. It exposes that DC through
 * FNativeBackgroundDC while the base Paint runs, so DrawNativeTabBackground can copy from it into
 * each tab's bitmap. DrawNativeTabFrame then turns the bitmap to the tab's orientation, copies it
 * to the canvas and frees it. The classic path fills each tab and draws its 3D border and corners.
 */
#include "suite/pagecontrol/cxPCTabsPainter.h"

#include <climits>
#include <utility>

#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiScopes.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"
#include "suite/pagecontrol/cxCustomTabControl.h"
#include "suite/pagecontrol/cxPCGeometry.h"

VXN_IMPLEMENT_CLASS(TcxPCTabsPainter, TcxPCStandardPainter)

namespace {

// Theme parts and states of the classes the painter draws with.
constexpr int kTabPane = 9;
constexpr int kWindowSmallClose = 19;

// Linear membership test, used for the orientation codes that shift margins or swap spacing.
bool TabIsOneOf(Integer Value, std::initializer_list<Integer> Values) {
  for (Integer v : Values)
    if (v == Value) return true;
  return false;
}

// Tab side numbers are used directly as TcxTabPosition values.
TcxTabPosition SideAsPosition(Integer Side) { return static_cast<TcxTabPosition>(Side); }

}  // namespace

// The class.

bool TcxPCTabsPainterClass::MatchesLookAndFeel(TcxLookAndFeel* ALookAndFeel) const {
  // Matches when the painter chosen for the tab theme class reports style code 1 or 3.
  const Integer code = ALookAndFeel->PainterForThemeClasses(ThemeClassMask(ThemeClassTab))->PainterStyle();
  return code == 1 || code == 3;
}

bool TcxPCTabsPainterClass::IsDefaultForLookAndFeel(TcxLookAndFeel* ALookAndFeel) const {
  // Default only for look-and-feels that use native style.
  return ALookAndFeel->NativeStyle();
}

std::unique_ptr<TcxPCCustomPainter> TcxPCTabsPainterClass::Construct(TcxCustomTabControl* AControl) const {
  return std::make_unique<TcxPCTabsPainter>(AControl);
}

const TcxPCTabsPainterClass& TcxPCTabsPainterClass::Instance() {
  static const TcxPCTabsPainterClass instance;
  return instance;
}

// Metrics.

TRect TcxPCTabsPainter::TabSizeCorrection(Integer VisibleIndex) {
  // Only the main tab is corrected, enlarging it by a per-side rect; every other tab gets an empty
  // correction.
  static constexpr TRect bySide[4] = {{-2, -2, 2, 1}, {-2, -1, 2, 2}, {-2, -2, 1, 2}, {-1, -2, 2, 2}};
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  return tab->IsMainTab() ? bySide[tab->Side()] : TRect{};
}

TRect TcxPCTabsPainter::ClientAreaMargins() {
  TRect margins = TcxPCStandardPainter::ClientAreaMargins();
  if (!IsNativePainting()) return margins;
  // The theme is asked for the pane's content rect inside a rect reaching INT_MAX, so the left and
  // top margins come out directly and the right and bottom ones as INT_MAX minus the content edge.
  const TRect content = UxGetThemeBackgroundContentRect(OpenThemeByIndex(ThemeClassTab), Canvas()->DeviceContext(),
                                                        kTabPane, 0, TRect{0, 0, INT_MAX, INT_MAX});
  const Integer mL = content.Left, mT = content.Top, mR = INT_MAX - content.Right, mB = INT_MAX - content.Bottom;
  TRect pane;
  // The four theme margins are rearranged for the tab position; for tpBottom the right and bottom
  // margins go to left and top.
  switch (ParentInfo()->TabPosition()) {
    case tpTop: pane = {mL, mT, mR, mB}; break;
    case tpBottom: pane = {mR, mB, mL, mT}; break;
    case tpLeft: pane = {mB, mL, mT, mR}; break;
    case tpRight: pane = {mT, mR, mB, mL}; break;
  }
  // Each side is the base margin less 2 plus the pane margin; e.g. base 4 and pane 1 give 3.
  return {margins.Left - 2 + pane.Left, margins.Top - 2 + pane.Top, margins.Right - 2 + pane.Right,
          margins.Bottom - 2 + pane.Bottom};
}

TRect TcxPCTabsPainter::TabsAreaMargins() {
  TRect margins = TcxPCStandardPainter::TabsAreaMargins();
  // Shown tab rows take one pixel less at the top.
  if (!ParentInfo()->HideTabs() && ParentInfo()->RowCount() > 0) --margins.Top;
  return margins;
}

TRect TcxPCTabsPainter::TabImageMargins(Integer VisibleIndex) {
  TRect margins = TcxPCStandardPainter::TabImageMargins(VisibleIndex);
  // Orientations 5, 7 and 10 get one more bottom pixel, as they also do for text margins.
  if (TabIsOneOf(ParentInfo()->VisibleTab(VisibleIndex)->Orientation(), {5, 7, 10})) ++margins.Bottom;
  return margins;
}

TRect TcxPCTabsPainter::TabTextMargins(Integer VisibleIndex) {
  TRect margins = TcxPCStandardPainter::TabTextMargins(VisibleIndex);
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  if (TabIsOneOf(tab->Orientation(), {5, 7, 10})) ++margins.Bottom;
  // A main tab with no rotated image gets 2 more pixels of left text margin.
  if (tab->IsMainTab() && RotatedImageSize().cx == 0) margins.Left += 2;
  return margins;
}

TColor TcxPCTabsPainter::TabColor(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  // Enabled highlighted tabs use HighlightedTabColor; every other tab uses the button face colour.
  return tab->IsEnabledNow() && tab->Highlighted() ? HighlightedTabColor() : clBtnFace;
}

TRect TcxPCTabsPainter::TowardsPage(const TRect& R, Integer VisibleIndex, Integer Amount) {
  // Grows R by Amount on the edge DeflateByMargins maps the bottom margin to for this tab's side.
  return DeflateByMargins(R, {0, 0, 0, -Amount}, SideAsPosition(ParentInfo()->VisibleTab(VisibleIndex)->Side()));
}

std::unique_ptr<TcxRegion> TcxPCTabsPainter::TabRegion(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  TRect r = tab->VisibleRect();
  // The main tab's region reaches one pixel further than its visible rect.
  if (tab->IsMainTab()) r = TowardsPage(r, VisibleIndex, 1);
  return TcxRegion::CreateFromRect(r);
}

Integer TcxPCTabsPainter::TabClipMode(Integer VisibleIndex) {
  // The main tab's region replaces the clip; other tabs intersect with it.
  return ParentInfo()->VisibleTab(VisibleIndex)->IsMainTab() ? RegionCopy : RegionIntersection;
}

IntegerPair TcxPCTabsPainter::TabContentSpacing(Integer VisibleIndex) {
  IntegerPair spacing{2, 2};
  // Active-looking tabs pad 4 on both ends, or 3 and 4 when rotated; others pad 2. Orientations 3,
  // 6 and 11 swap the ends.
  if (TabLooksActive(VisibleIndex)) spacing = ParentInfo()->Rotate() ? IntegerPair{3, 4} : IntegerPair{4, 4};
  if (TabIsOneOf(ParentInfo()->VisibleTab(VisibleIndex)->Orientation(), {3, 6, 11}))
    std::swap(spacing.First, spacing.Second);
  return spacing;
}

IntegerPair TcxPCTabsPainter::TabCutContentSpacing(Integer VisibleIndex) { return TabContentSpacing(VisibleIndex); }

// Picks the tab theme part from whether the tab is main and where it sits in its row, and the
// state from main, hot or disabled.
void TcxPCTabsPainter::TabThemePartAndState(Integer VisibleIndex, int& Part, int& State) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  TcxPCLineIndexBoundsArray rows;
  GetRowTabBounds(ParentControl(), rows);
  // Used when no row contains the tab, so the tab counts as its own row.
  TcxPCLineIndexBounds row{VisibleIndex, VisibleIndex};
  for (const auto& r : rows)
    if (VisibleIndex >= r.First && VisibleIndex <= r.Last) row = r;
  const bool main = tab->IsMainTab();
  Integer edge;
  // Single-line or ragged rows treat only the control's last visible tab as last, and a main tab
  // there is treated as a middle one; full multi-line rows use the row's own ends.
  if (!ParentInfo()->MultiLine() || ParentInfo()->RaggedRight()) {
    if (VisibleIndex == row.First)
      edge = 0;
    else if (VisibleIndex == ParentControl()->Tabs()->VisibleCount() - 1)
      edge = 2;
    else
      edge = 1;
    if (main && edge == 2) edge = 1;
  } else {
    edge = VisibleIndex == row.Last ? 2 : VisibleIndex == row.First ? 0 : 1;
  }
  // Main 3, hot 1, otherwise 2; a disabled tab is forced to 2 even when main or hot. E.g. a main
  // tab first in its row gets part parts[1][0] = 6 and state states[3] = 3.
  Integer s = main ? 3 : tab->IsHot() ? 1 : 2;
  if (!tab->IsEnabledNow()) s = 2;
  static constexpr int parts[2][3] = {{2, 1, 3}, {6, 5, 7}};
  static constexpr int states[4] = {0, 2, 1, 3};
  Part = parts[main ? 1 : 0][edge];
  State = states[s];
}

// Fills Info with the tab area bounds and row rect, then lays out the navigator buttons last.
void TcxPCTabsPainter::CalculateTabsArea(TcxPCNavigatorButtons Buttons, TabsAreaInfo& Info) {
  const Integer e = NavigatorAreaExtent(Buttons);
  const Integer width = ParentInfo()->Width();
  const Integer height = ParentInfo()->Height();
  const TcxPCNavigatorPosition navigator = ParentInfo()->NavigatorPosition();
  Info = {};
  Info.Bounds = {0, 0, width, height};
  Info.RowRect = Info.Bounds;
  // Margins start as 2 pixels on the top side, turned to the tab position.
  TRect margins = TurnRectForTabPosition({0, 2, 0, 0}, ParentInfo()->TabPosition());
  if (ParentInfo()->TabPosition() == tpLeft || ParentInfo()->TabPosition() == tpRight) {
    // Multi-line rows span the length less 4 with 2 pixels at each end. Single-line rows give up
    // the navigator extent at the start or the end, depending on the navigator position.
    if (ParentInfo()->MultiLine()) {
      Info.RowLength = height - 4;
      margins.Top = margins.Bottom = 2;
    } else {
      // With upward side text the 2-pixel start margin is dropped.
      margins.Top = ParentControl()->HasUpwardSideText() ? 0 : 2;
      if (navigator == npLeftBottom || navigator == npRightBottom) {
        Info.Bounds.Bottom -= e;
      } else {
        margins.Top += e;
        Info.Bounds.Top = e;
      }
      Info.RowLength = height - e - 2;
      // The end margin takes whatever length is left. Worked: width 300, extent 40, navigator at
      // right top, normal text: RowLength 300-40-2 = 258, left margin 2, right margin 300-258-2 =
      // 40.
      margins.Bottom = height - Info.RowLength - margins.Top;
    }
  } else {
    if (ParentInfo()->MultiLine()) {
      Info.RowLength = width - 4;
      margins.Left = margins.Right = 2;
    } else {
      margins.Left = ParentControl()->HasDownwardTurnedText() ? 0 : 2;
      if (navigator == npRightTop || navigator == npRightBottom) {
        Info.Bounds.Right -= e;
      } else {
        margins.Left += e;
        Info.Bounds.Left = e;
      }
      Info.RowLength = width - e - 2;
      margins.Right = width - Info.RowLength - margins.Left;
    }
  }
  Info.RowRect = ShrinkRectByMargins(Info.RowRect, {margins.Left, margins.Top, margins.Right, margins.Bottom});
  const bool leading = ParentInfo()->TabPosition() == tpTop || ParentInfo()->TabPosition() == tpLeft;
  // Top and left positions get one extra pixel on the leading band; bottom and right lose one on
  // the trailing band.
  Info.LeadingBandExtra = leading ? 1 : 0;
  Info.TrailingBandExtra = leading ? 0 : -1;
  Info.BandGap = 0;
  CalculateNavigatorButtons(Buttons);
}

void TcxPCTabsPainter::StoreTabContentRects(Integer VisibleIndex, const TRect& ImageRect, const TRect& TextRect) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  // Native main tabs in orientations 5, 7 and 10 store their image and text rects one pixel lower.
  if (IsNativePainting() && tab->IsMainTab() && TabIsOneOf(tab->Orientation(), {5, 7, 10})) {
    TcxPCStandardPainter::StoreTabContentRects(VisibleIndex, cxRectOffset(ImageRect, 0, 1),
                                               cxRectOffset(TextRect, 0, 1));
    return;
  }
  TcxPCStandardPainter::StoreTabContentRects(VisibleIndex, ImageRect, TextRect);
}

bool TcxPCTabsPainter::IsNativePainting() {
  // Checked on every call, so a style or theme change takes effect on the next paint; false while
  // the control is being destroyed.
  return !ParentControl()->IsDestroying() && ParentControl()->LookAndFeel()->NativeStyle() && AreThemesAvailable() &&
         OpenThemeByIndex(ThemeClassTab) != nullptr;
}

bool TcxPCTabsPainter::IsPointInTab(Integer VisibleIndex, Integer X, Integer Y) {
  (void)VisibleIndex;
  (void)X;
  (void)Y;
  // Every point passed in counts as inside; the tab regions here are plain rectangles.
  return true;
}

// Navigator buttons.

Integer TcxPCTabsPainter::NavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) {
  return FixedNavigatorGlyphOffset(Button, Offset);
}

// Themed buttons are 17 pixels high, classic ones 20.
Integer TcxPCTabsPainter::NavigatorButtonHeight() { return IsNativePainting() ? 17 : 20; }

Integer TcxPCTabsPainter::NavigatorButtonWidth(TcxPCNavigatorButton Button) {
  if (!IsNativePainting()) return TcxPCStandardPainter::NavigatorButtonWidth(Button);
  // Native buttons are 17 wide except the go-dialog button, which takes the spin part's true width
  // and falls back to 17 when the size query returns nonzero.
  if (Button != nbGoDialog) return 17;
  win::SIZE size{};
  if (UxGetThemePartSize(OpenThemeByIndex(ThemeClassSpin), Canvas()->DeviceContext(), 2, 1, win::TS_TRUE, size) != 0)
    return 17;
  return size.cx;
}

Integer TcxPCTabsPainter::TabHeightForFont() { return TcxPCStandardPainter::TabHeightForFont() - 3; }

void TcxPCTabsPainter::DrawNavigatorButton(TcxPCNavigatorButton Button, const TRect& R) {
  if (!IsNativePainting()) {
    TcxPCStandardPainter::DrawNavigatorButton(Button, R);
    return;
  }
  static constexpr int spinParts[4] = {1, 2, 4, 3};  // up, down, left, right
  static constexpr int states[4] = {1, 3, 2, 4};     // normal, pressed, hot, disabled
  const bool close = Button == nbClose;
  const win::HTHEME theme = OpenThemeByIndex(close ? ThemeClassWindow : ThemeClassSpin);
  // The close button uses the window theme's small-close part; the others pick a spin part by
  // arrow direction.
  const int part = close ? kWindowSmallClose : spinParts[ArrowDirection(Button)];
  const int state = states[ParentInfo()->NavigatorButtonState(Button)];
  const win::HDC dc = Canvas()->DeviceContext();
  const win::RECT r = cxRECT(R);
  // For partly transparent parts the parent background is drawn first so it shows through.
  if (UxIsThemeBackgroundPartiallyTransparent(theme, part, state))
    UxDrawThemeParentBackground(ParentControl()->WindowHandle(), dc, &r);
  UxDrawThemeBackground(theme, dc, part, state, R);
}

// Painting.

void TcxPCTabsPainter::DrawThemedPane(TCanvas* ACanvas) {
  // Skips an empty page area.
  const TRect r = PageAreaRect();
  if (cxRectIsEmpty(r)) return;
  const win::HTHEME theme = OpenThemeByIndex(ThemeClassTab);
  const bool onControl = ACanvas == Canvas()->Canvas;
  const win::RECT rect = cxRECT(r);
  // Only on the control's own canvas is the parent background drawn under a transparent pane and
  // the pane then excluded from the clip; the memory background gets the pane alone.
  if (onControl && UxIsThemeBackgroundPartiallyTransparent(theme, kTabPane, 0))
    UxDrawThemeParentBackground(ParentControl()->WindowHandle(), ACanvas->Handle(), &rect);
  UxDrawThemeBackground(theme, ACanvas->Handle(), kTabPane, 0, r);
  if (onControl) Canvas()->ExcludeFromClip(r);
}

void TcxPCTabsPainter::Paint() {
  if (!IsNativePainting()) {
    TcxPCStandardPainter::Paint();
    return;
  }
  // The native path renders the parent background and the themed pane into a memory bitmap the
  // size of the control before the base Paint.
  const win::HDC controlDC = Canvas()->DeviceContext();
  const Integer width = ParentInfo()->Width();
  const Integer height = ParentInfo()->Height();
  win::MemoryDc dc(controlDC);
  win::OwnedGdiObject bitmap(win::CreateCompatibleBitmap(controlDC, width, height));
  win::ObjectSelection selection(dc, bitmap.Get());
  FNativeBackgroundDC = dc;
  // Declared after the DC, bitmap and selection, so it is destroyed first: FNativeBackgroundDC is
  // cleared, even if painting throws, before the memory DC goes away.
  struct Forget {
    win::HDC& handle;
    ~Forget() { handle = nullptr; }
  } forget{FNativeBackgroundDC};
  const win::RECT bounds{0, 0, width, height};
  UxDrawThemeParentBackground(ParentControl()->WindowHandle(), dc, &bounds);
  {
    TCanvas background;
    background.SetHandle(dc);
    DrawThemedPane(&background);
    background.SetHandle(nullptr);
  }
  TcxPCStandardPainter::Paint();
}

void TcxPCTabsPainter::DrawFrameAndPage() {
  // Native mode draws only the themed pane, which also removes the page from the clip.
  if (IsNativePainting())
    DrawThemedPane(Canvas()->Canvas);
  else
    TcxPCStandardPainter::DrawFrameAndPage();
}

void TcxPCTabsPainter::DrawTabs() {
  // The main tab overlaps its neighbours: drawn first, it keeps its shape
  // because every drawn tab leaves the clip.
  const Integer main = ParentInfo()->MainTabVisibleIndex();
  // The main tab is painted only when shown and is skipped in the loop.
  const bool mainShown = main != -1 && ParentInfo()->VisibleTab(main)->IsShown();
  if (mainShown) DrawTab(main);
  Integer first;
  Integer last;
  DisplayedTabRange(ParentControl(), first, last);
  for (Integer v = first; v <= last; ++v)
    if (!(mainShown && v == main)) DrawTab(v);
}

void TcxPCTabsPainter::InvalidateTab(Integer VisibleIndex, TabChangeKind Kind) {
  // A main-tab change on a tab that is no longer main invalidates its rows; every other change
  // goes to the base painter.
  if (Kind == tckMainTab && !ParentInfo()->VisibleTab(VisibleIndex)->IsMainTab())
    InvalidateTabRows(VisibleIndex);
  else
    TcxPCStandardPainter::InvalidateTab(VisibleIndex, Kind);
}

// Renders the themed tab into the tab's new native bitmap in upright form, then turns it to the
// tab's orientation.
void TcxPCTabsPainter::DrawNativeTabBackground(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  TRect r = tab->DisplayRect();
  if (tab->IsMainTab()) r = TowardsPage(r, VisibleIndex, 1);
  int part = 0;
  int state = 0;
  TabThemePartAndState(VisibleIndex, part, state);
  TBitmap* bitmap = tab->NewNativeBitmap();
  const Integer w = r.Right - r.Left;
  const Integer h = r.Bottom - r.Top;
  // Sides 0 and 1 size the bitmap w by h, other sides h by w; e.g. a 20x80 sideways rect gives an
  // 80x20 bitmap.
  const bool across = tab->Side() == 0 || tab->Side() == 1;
  bitmap->SetSize(across ? w : h, across ? h : w);
  const TRect whole{0, 0, bitmap->Width(), bitmap->Height()};
  // Tabs not on top, or multi-line tabs scrolled opposite, start from the parent background
  // colour. Top tabs copy the matching piece of the native background, which exists only during
  // native Paint; otherwise the bitmap is left as it was.
  if (ParentInfo()->TabPosition() != tpTop || (ParentInfo()->MultiLine() && ParentInfo()->ScrollOpposite())) {
    bitmap->Canvas()->Brush()->SetStyle(bsSolid);
    bitmap->Canvas()->Brush()->SetColor(ParentControl()->ParentBackgroundColor());
    bitmap->Canvas()->FillRect(whole);
  } else if (FNativeBackgroundDC) {
    win::BitBlt(bitmap->Canvas()->Handle(), 0, 0, whole.Right, whole.Bottom, FNativeBackgroundDC, r.Left, r.Top,
                win::SRCCOPY);
  }
  UxDrawThemeBackground(OpenThemeByIndex(ThemeClassTab), bitmap->Canvas()->Handle(), part, state, whole);
  struct Turn {
    Integer mode;
    bool mirror;
  };
  // Indexed by Orientation, so the orientation must be 0 to 12; each entry gives the rotate mode
  // and mirror flag, and the plain entries skip the rotation.
  static constexpr Turn turns[13] = {{0, false}, {0, false}, {2, false}, {1, false}, {3, true},
                                     {0, true},  {1, true},  {3, false}, {0, false}, {2, false},
                                     {0, true},  {1, true},  {2, true}};
  const Turn turn = turns[tab->Orientation()];
  if (turn.mode != 0 || turn.mirror) Canvas()->RotateBitmap(bitmap, turn.mode, turn.mirror);
}

void TcxPCTabsPainter::DrawTabFrame(Integer VisibleIndex) {
  if (IsNativePainting())
    DrawNativeTabFrame(VisibleIndex);
  else
    DrawClassicTabFrame(VisibleIndex);
}

// Uses the bitmap made by DrawNativeTabBackground and does nothing when there is none; it is freed
// after copying, so each bitmap is drawn once.
void TcxPCTabsPainter::DrawNativeTabFrame(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  TRect r = tab->DisplayRect();
  if (tab->IsMainTab()) r = TowardsPage(r, VisibleIndex, 1);
  TBitmap* bitmap = tab->NativeBitmap();
  if (!bitmap) return;
  const Integer orientation = tab->Orientation();
  // Orientations 2, 4, 7 and 11 rotate with mode 1, and 3, 5, 8 and 12 with mode 2, before the
  // copy.
  if (TabIsOneOf(orientation, {2, 4, 7, 11}))
    Canvas()->RotateBitmap(bitmap, 1, false);
  else if (TabIsOneOf(orientation, {3, 5, 8, 12}))
    Canvas()->RotateBitmap(bitmap, 2, false);
  Canvas()->CopyRectFrom(r, bitmap->Canvas(), {0, 0, bitmap->Width(), bitmap->Height()});
  // The focus mark sits 2 pixels inside the copied rect.
  DrawFocusMark(VisibleIndex, cxRectInflate(r, -2, -2));
  tab->FreeNativeBitmap();
}

void TcxPCTabsPainter::DrawClassicTabFrame(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const TcxTabPosition side = SideAsPosition(tab->Side());
  // The fill lies 2 pixels inside the display rect; the main tab's fill reaches 2 pixels further
  // on its grown edge.
  TRect r = cxRectInflate(tab->DisplayRect(), -2, -2);
  if (tab->IsMainTab()) r = TowardsPage(r, VisibleIndex, 2);
  TcxCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->SetBrushColor(TabColor(VisibleIndex));
  canvas->Canvas->FillRect(r);
  if (tab->IsMainTab()) {
    DrawFocusMark(VisibleIndex, DeflateByMargins(r, {0, 0, 0, 1}, side));
  } else {
    // Other tabs paint the control colour into the band between the fill and the edge it would
    // grow by 2.
    const TRect grown = TowardsPage(r, VisibleIndex, 2);
    TRect band = grown;
    switch (side) {
      case tpTop: band.Top = r.Bottom; break;
      case tpBottom: band.Bottom = r.Top; break;
      case tpLeft: band.Left = r.Right; break;
      case tpRight: band.Right = r.Left; break;
    }
    canvas->SetBrushColor(ParentInfo()->Color());
    canvas->Canvas->FillRect(band);
  }
  DrawTabBorder(VisibleIndex);
}

void TcxPCTabsPainter::DrawTabBorder(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const TRect r = tab->DisplayRect();
  const Integer L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  const Integer side = tab->Side();
  struct Line {
    std::vector<TPoint> points;
    TColor color;
  };
  std::vector<Line> lines;
  // Each side draws four polylines: highlight and light along one pair of edges, dark shadow and
  // shadow along the other, with one-pixel diagonal steps at the corners. DrawPolyline takes the
  // last index, so each count is the size less one.
  switch (side) {
    case 0:
      lines = {{{{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}}, clBtnHighlight},
               {{{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}}, cl3DLight},
               {{{R - 1, B - 1}, {R - 1, T + 2}, {R - 2, T + 1}}, cl3DDkShadow},
               {{{R - 2, B - 1}, {R - 2, T + 2}}, clBtnShadow}};
      break;
    case 1:
      lines = {{{{L, T}, {L, B - 3}, {L + 1, B - 2}}, clBtnHighlight},
               {{{L + 1, T}, {L + 1, B - 3}}, cl3DLight},
               {{{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}}, cl3DDkShadow},
               {{{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}}, clBtnShadow}};
      break;
    case 2:
      lines = {{{{L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}}, clBtnHighlight},
               {{{L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}}, cl3DLight},
               {{{L + 2, B - 2}, {L + 3, B - 1}, {R - 1, B - 1}}, cl3DDkShadow},
               {{{L + 1, B - 2}, {L + 2, B - 1}, {L + 3, B - 2}, {R - 1, B - 2}}, clBtnShadow}};
      break;
    default:
      lines = {{{{L, T}, {R - 3, T}, {R - 2, T + 1}}, clBtnHighlight},
               {{{L, T + 1}, {R - 3, T + 1}}, cl3DLight},
               {{{L, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T + 2}}, cl3DDkShadow},
               {{{L, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T + 2}}, clBtnShadow}};
      break;
  }
  for (const Line& line : lines)
    DrawPolyline(line.points.data(), static_cast<Integer>(line.points.size()) - 1, line.color);
  // The main tab redraws the page line beside it, then every tab gets its corner pixels.
  if (tab->IsMainTab()) OpenMainTabIntoPage(r, side);
  DrawTabCorners(VisibleIndex);
}

// Colours one pixel line just outside R on its side: button face across the middle, light or
// highlight pixels at the start and shadow pixels at the end. The end colours depend on whether
// the tab touches the control's edges and which side it is on.
void TcxPCTabsPainter::OpenMainTabIntoPage(const TRect& R, Integer Side) {
  // The page frame's line beside the main tab, pixel by pixel from the
  // tab's start to its end.
  const bool sideways = Side == 2 || Side == 3;
  const Integer start = sideways ? R.Top : R.Left;
  const Integer end = sideways ? R.Bottom : R.Right;
  const bool atStart = start == 0;
  const bool atEnd = end == (sideways ? ParentInfo()->Height() : ParentInfo()->Width());
  const bool leadingSide = Side == 0 || Side == 2;
  std::vector<TColor> colors(static_cast<size_t>(std::max(end - start, 0)), clBtnFace);
  auto set = [&](Integer at, TColor c) {
    // Indices outside the tab's span are ignored, so a tab one pixel long writes only what fits.
    if (at >= start && at < end) colors[static_cast<size_t>(at - start)] = c;
  };
  if (atStart) {
    set(start, clBtnHighlight);
    set(start + 1, cl3DLight);
  } else if (leadingSide) {
    set(start, cl3DLight);
    set(start + 1, cl3DLight);
  }
  if (atEnd) {
    set(end - 2, clBtnShadow);
    set(end - 1, cl3DDkShadow);
  } else if (!leadingSide) {
    set(end - 2, clBtnShadow);
    set(end - 1, clBtnShadow);
  }
  // The line lies at R.Bottom for side 0 and R.Right for side 2, or one pixel before R.Top or
  // R.Left for sides 1 and 3.
  Integer fixed = 0;
  switch (Side) {
    case 0: fixed = R.Bottom; break;
    case 1: fixed = R.Top - 1; break;
    case 2: fixed = R.Right; break;
    default: fixed = R.Left - 1; break;
  }
  TcxCanvas* canvas = Canvas();
  for (Integer at = start; at < end; ++at) {
    const TColor c = colors[static_cast<size_t>(at - start)];
    if (sideways)
      canvas->PlotPixel(fixed, at, c);
    else
      canvas->PlotPixel(at, fixed, c);
  }
}

// Draws a three-pixel L in CornerColor at each corner on the tab's side: top corners for side 0,
// bottom for 1, left for 2 and right for 3; any other side draws none.
void TcxPCTabsPainter::DrawTabCorners(Integer VisibleIndex) {
  TcxTab* tab = ParentInfo()->VisibleTab(VisibleIndex);
  const TRect r = tab->DisplayRect();
  const Integer L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  const Integer side = tab->Side();
  const TColor c = CornerColor();
  const bool top = side == 0, bottom = side == 1, left = side == 2, right = side == 3;
  if (top || left) {
    const TPoint p[3] = {{L, T + 1}, {L, T}, {L + 1, T}};
    DrawPolyline(p, 2, c);
  }
  if (bottom || left) {
    const TPoint p[3] = {{L, B - 2}, {L, B - 1}, {L + 1, B - 1}};
    DrawPolyline(p, 2, c);
  }
  if (top || right) {
    const TPoint p[3] = {{R - 2, T}, {R - 1, T}, {R - 1, T + 1}};
    DrawPolyline(p, 2, c);
  }
  if (bottom || right) {
    const TPoint p[3] = {{R - 2, B - 1}, {R - 1, B - 1}, {R - 1, B - 2}};
    DrawPolyline(p, 2, c);
  }
}
