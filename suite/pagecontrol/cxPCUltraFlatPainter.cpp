/*
 * Supplies the tab painter that its class object picks when the look and feel's tab-class painter
 * reports style 2. It reuses the extra-flat painter and overrides navigator button sizes, spacing,
 * faces and frames, and the colours of the page frame, main-tab outline and row lines. The class
 * object is a single function-local static, and Construct hands the caller ownership of a new
 * painter bound to the given control. Most drawing goes to shared helpers, with the colours chosen
 * here.
 */
#include "suite/pagecontrol/cxPCUltraFlatPainter.h"

#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/pagecontrol/cxCustomTabControl.h"
#include "suite/pagecontrol/cxPCPainterRoutines.h"

VXN_IMPLEMENT_CLASS(TcxPCUltraFlatPainter, TcxPCExtraFlatPainter)

namespace {

constexpr TColor kUltraFlatBlack = static_cast<TColor>(0);

}  // namespace

// Only the painter style of the tab theme class is compared; the control being painted plays no
// part in the match.
bool TcxPCUltraFlatPainterClass::MatchesLookAndFeel(TcxLookAndFeel* ALookAndFeel) const {
  return ALookAndFeel->PainterForThemeClasses(ThemeClassMask(ThemeClassTab))->PainterStyle() == 2;
}

std::unique_ptr<TcxPCCustomPainter> TcxPCUltraFlatPainterClass::Construct(TcxCustomTabControl* AControl) const {
  return std::make_unique<TcxPCUltraFlatPainter>(AControl);
}

const TcxPCUltraFlatPainterClass& TcxPCUltraFlatPainterClass::Instance() {
  static const TcxPCUltraFlatPainterClass instance;
  return instance;
}

// A gap of 3 is used when the close button is on either side, and 1 between any other pair; for
// example, go-dialog followed by close gives 3.
Integer TcxPCUltraFlatPainter::NavigatorButtonSpacing(TcxPCNavigatorButton Button, TcxPCNavigatorButton NextButton) {
  return Button == nbClose || NextButton == nbClose ? 3 : 1;
}

// The base fills Info first. The glyph is then plain only while the parent is enabled, only the
// close button gets a thin cross, and the fill takes the line colour, so each glyph is drawn in
// one colour.
void TcxPCUltraFlatPainter::GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info) {
  TcxPCExtraFlatPainter::GetNavigatorGlyphInfo(Button, Info);
  Info.Plain = ParentControl()->Enabled();
  Info.ThinCross = Button == nbClose;
  Info.FillColor = Info.LineColor;
}

// Hot gives clBtnFace, pressed gives clBtnShadow, and every other state falls back to
// LightFaceColor.
TColor TcxPCUltraFlatPainter::NavigatorButtonFaceColor(Integer State) {
  if (State == nbsHot) return clBtnFace;
  return State == nbsPressed ? clBtnShadow : LightFaceColor;
}

Integer TcxPCUltraFlatPainter::NavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) {
  return CenteredNavigatorGlyphOffset(Button, Offset);
}

Integer TcxPCUltraFlatPainter::NavigatorButtonWidth(TcxPCNavigatorButton Button) {
  switch (Button) {
    case nbGoDialog: return 11;
    case nbClose: return 14;
    default: return 15;
  }
}

// Hot and pressed buttons get a kUltraFlatBlack frame and the others clBtnShadow. R is passed by
// reference so the helper can shrink it for what is drawn inside.
void TcxPCUltraFlatPainter::DrawNavigatorButtonFrame(TRect& R, Integer State) {
  DrawFrameAndDeflate(Canvas(), R, State == nbsHot || State == nbsPressed ? kUltraFlatBlack : clBtnShadow);
}

void TcxPCUltraFlatPainter::DrawFrame() { DrawPageFrame(clBtnShadow, clBtnShadow); }

// With no main tab (index -1) the rect starts empty. The margins {1,1,1,0} are applied through
// DeflateByMargins according to the tab position.
void TcxPCUltraFlatPainter::MainTabFocusRect(TRect& R) {
  const Integer main = ParentInfo()->MainTabVisibleIndex();
  R = main == -1 ? TRect{} : ParentInfo()->VisibleTab(main)->DisplayRect();
  R = DeflateByMargins(R, {1, 1, 1, 0}, ParentInfo()->TabPosition());
}

void TcxPCUltraFlatPainter::DrawMainTabOutline(const TRect& R) { DrawMainTabOutlineIn(R, kUltraFlatBlack, kUltraFlatBlack); }

// A row borders the page when it holds the main tab. Without a main tab, row 0 counts for bottom
// or right tabs and the last row otherwise; for example, three rows on top give row 2.
bool TcxPCUltraFlatPainter::IsRowNextToPage(Integer Row) {
  const Integer main = ParentInfo()->MainTabVisibleIndex();
  if (main != -1) return ParentInfo()->VisibleTab(main)->DisplayedRow == Row;
  const TcxTabPosition p = ParentInfo()->TabPosition();
  return p == tpBottom || p == tpRight ? Row == 0 : Row == ParentInfo()->RowCount() - 1;
}

// The two three-colour sets differ only in which slot gets kUltraFlatBlack, chosen by whether the
// row borders the page.
void TcxPCUltraFlatPainter::DrawRowLines(const TRect& R, Integer Row) {
  const TColor near[3] = {clBtnFace, clBtnFace, kUltraFlatBlack};
  const TColor away[3] = {clBtnFace, kUltraFlatBlack, clBtnFace};
  DrawRowLinesIn(R, IsRowNextToPage(Row) ? near : away);
}
