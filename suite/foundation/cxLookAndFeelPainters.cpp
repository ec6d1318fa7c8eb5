/*
 * Draws the suite's controls (buttons, check and radio boxes, headers, footers, tabs, scroll-bar
 * parts, and expand and sort glyphs) in several looks: a base painter with defaults and composite
 * drawings, and standard, flat, ultra-flat, Office11 and visual-style painters that override parts
 * of it. Each painter class is reached through its Instance(), which returns the one static object
 * kept for that class. The base's composite drawings call small virtual pieces in a fixed order
 * (frame, face colour, border width, glyph colour), so a subclass changes a look by overriding
 * those pieces. Some painters hand single operations to another painter's instance. The
 * visual-style painter opens a theme class inside each operation that needs one and falls back to
 * the standard or base drawing when that class has no theme.
 */
#include "suite/foundation/cxLookAndFeelPainters.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/GdiText.h"
#include "suite/foundation/cxPainterImages.h"
#include "suite/foundation/dxOffice11.h"
#include "suite/foundation/dxThemeManager.h"

using namespace win;

namespace {

// The one instance of a painter class: its class reference.
template <typename T>
TcxCustomLookAndFeelPainterClass ClassReference() {
  // Each T gets its own function-local static of a final subclass with no members of its own. It
  // is built on the first call, and every later call for that T returns the same address, which is
  // what each Instance() hands out.
  struct Instance final : T {};
  static const Instance instance;
  return &instance;
}


// Integer midpoint of a and b as the drawings use it.
Integer Mid(Integer a, Integer b) { return a + b > 0 ? (a + b) / 2 : (a + b - 1) / 2; }
// MulDiv rounds halves away from zero, so 11 gives 6 and -11 gives -6. Mid, above, floors instead:
// Mid(0, 5) is 2 and Mid(-5, 0) is -3, because a negative odd sum has one taken off before the
// truncating division.
Integer HalfAway(Integer a) { return MulDiv(a, 1, 2); }

// Brush and pen get the same colour so the triangle's outline matches its fill. The brush is left
// solid in AColor for whatever is drawn next.
void DrawTriangle(TcxCanvas* ACanvas, const ArrowPoints& A, TColor AColor) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->SetBrushColor(AColor);
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->FillPolygon(A.p, 2);
}

// Takes the points by value and returns the shifted copy; the disabled arrow uses it for its
// one-pixel highlight underneath.
ArrowPoints Moved(ArrowPoints A, Integer DX, Integer DY) {
  for (TPoint& p : A.p) p = {p.X + DX, p.Y + DY};
  return A;
}

// Leaves the brush colour at AColor, so later brush fills that do not set a colour first inherit
// it.
void FillRectWith(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->SetBrushColor(AColor);
  ACanvas->Canvas->FillRect(R);
}

// Anything but right or centre aligns left, and anything but bottom or centre aligns top. For
// example, taCenter with VAlignBottom, multi-line and no ellipsis gives TextHCenter | TextBottom |
// TextWordBreak.
TcxTextFlags AlignmentFlags(TAlignment AHorz, TextVerticalAlignment AVert, bool AMultiLine, bool AEndEllipsis) {
  TcxTextFlags flags = AHorz == taRightJustify ? TextRight : AHorz == taCenter ? TextHCenter : TextLeft;
  flags |= AVert == VAlignBottom ? TextBottom : AVert == VAlignCenter ? TextVCenter : TextTop;
  flags |= AMultiLine ? TextWordBreak : TextSingleLine;
  if (AEndEllipsis) flags |= TextEndEllipsis;
  return flags;
}

// Draws the two diagonals of an s-by-s square centred in R, twice; the second pass is one pixel to
// the right, so each stroke is two pixels wide. s is half of ACloseSizeX made odd: the base close
// size 16 gives 8, then 7. In a 16-wide R starting at 0, the first pass starts at x = (16 - 7) / 2
// = 4. The pressed glyph state moves the cross one pixel down and right.
void DrawCrossGlyph(TcxCanvas* ACanvas, const TRect& R, Integer ACloseSizeX, TcxButtonState AGlyphState,
                    TColor AColor) {
  Integer s = ACloseSizeX / 2;
  if (s % 2 == 0) --s;
  ACanvas->Pen()->SetColor(AColor);
  for (Integer d = 0; d <= 1; ++d) {
    Integer x = (R.Left + R.Right - s) / 2 + d, y = (R.Top + R.Bottom - s) / 2;
    if (AGlyphState == cxbsPressed) {
      ++x;
      ++y;
    }
    ACanvas->MovePenTo(x, y);
    ACanvas->DrawLineTo(x + s, y + s);
    // The second diagonal runs from the lower-left corner up to one row above the top, mirroring
    // the first.
    ACanvas->MovePenTo(x, y + s - 1);
    ACanvas->DrawLineTo(x + s, y - 1);
  }
}

// Draws two chevrons in a 7-by-8 box centred in R. Each chevron is two one-pixel polylines on
// neighbouring rows, and the second chevron sits four rows below the first. Expanded puts the apex
// on top (y0 for the first line); collapsed puts it at the bottom (y0 + 3).
void DrawGroupToggleMark(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  ACanvas->Pen()->SetColor(AColor);
  const Integer x0 = (R.Left + R.Right - 7) / 2, y0 = (R.Top + R.Bottom - 8) / 2;
  const Integer rows[4] = {y0, y0 + 1, y0 + 4, y0 + 5};
  const Integer dir = AExpanded ? 1 : -1;
  for (Integer i = 0; i < 4; ++i) {
    // b is 0 on even i and 1 on odd i, reversed when collapsed. A b of 1 pulls both ends of that
    // line one pixel inwards and one row toward the apex.
    Integer b = i & 1;
    if (!AExpanded) b = 1 - b;
    const Integer yy = AExpanded ? rows[i] + 3 : rows[i];
    const TPoint pts[3] = {{x0 + b, yy - dir * b}, {x0 + 3, yy - 3 * dir}, {x0 + 7 - b, yy + (1 - b) * dir}};
    ACanvas->DrawPolyline(pts, 2);
  }
}

}  // namespace

// Draws a horizontal bar 2s + 1 pixels wide through the centre, plus a vertical one when
// collapsed, so collapsed reads as a plus and expanded as a minus. For a 9-pixel box from 0 to 9:
// cx = Mid(0, 9) = 4 and s = (9 - 4) / 2 = 2, so the bar covers x 2 to 6.
void DrawExpandMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor, bool AExpanded) {
  const Integer cx = Mid(R.Left, R.Right), cy = Mid(R.Top, R.Bottom);
  const Integer s = (R.Width() - 4) / 2;
  FillRectWith(ACanvas, {cx - s, cy, cx + s + 1, cy + 1}, AColor);
  if (!AExpanded) FillRectWith(ACanvas, {cx, cy - s, cx + 1, cy + s + 1}, AColor);
}

// Outlines a triangle ASize wide and tall with its apex at row y and its base H - 1 rows away in
// direction dir: down from the top for ascending, up from the bottom for descending. The right
// edge is drawn in the light colour and the left edge in the dark one; the base is light when
// ascending and dark when descending. With W = 8 and H = 7 in a 16-pixel square, ascending: cx = 8
// - 1 = 7, y = (16 - 7) / 2 = 4, a = 4 and a2 = 3.
void DrawSortMark(TcxCanvas* ACanvas, const TRect& R, TPoint ASize, TColor ALightColor, TColor ADarkColor,
                  bool AAscending) {
  const Integer W = ASize.X, H = ASize.Y;
  const Integer dir = AAscending ? 1 : -1;
  Integer cx = (R.Left + R.Right) / 2;
  // An even width has no middle pixel, so the centre moves one to the left and a2 is one less than
  // a. The two halves then span a and a2 pixels.
  if (W % 2 == 0) --cx;
  const Integer y = AAscending ? (R.Top + R.Bottom - H) / 2 : (R.Top + R.Bottom + H) / 2 - 1;
  const Integer a = W / 2, a2 = W % 2 == 0 ? a - 1 : a;
  TPen* pen = ACanvas->Pen();
  pen->SetColor(ALightColor);
  ACanvas->MovePenTo(cx + a, y + (H - 2) * dir);
  ACanvas->DrawLineTo(cx + a - a2, y);
  ACanvas->DrawLineTo(cx + a, y + (H - 1) * dir);
  if (!AAscending) pen->SetColor(ADarkColor);
  ACanvas->DrawLineTo(cx - a2, y + (H - 1) * dir);
  if (AAscending) pen->SetColor(ADarkColor);
  ACanvas->DrawLineTo(cx, y);
  ACanvas->DrawLineTo(cx - a2, y + (H - (W & 1)) * dir);
}

// Draws left and right header arrows pointing outwards. Each has a vertical base c + 1 rows tall
// and its apex c / 2 + 1 pixels beyond it. R loses the control border at the top and one row at
// top and bottom, and c is half the remaining height made odd. For R from 0 to 20 with border 2:
// rows 3 to 19, height 16, c = 9 and y0 = (3 + 19 - 9) / 2 - 1 = 5. The base then spans rows 5 to
// 15 and the apex sits on row 10, 5 pixels out.
void DrawSideArrows(TcxCanvas* ACanvas, TRect R, Integer AControlBorderWidth, TcxHeaderArrows AArrows,
                    Integer AArrowIndent, TColor AColor) {
  R.Top += AControlBorderWidth;
  R = cxRectInflate(R, 0, -1);
  Integer c = R.Height() / 2;
  if (c % 2 == 0) ++c;
  const Integer y0 = (R.Top + R.Bottom - c) / 2 - 1;
  auto arrow = [&](bool left) {
    // The left base stands AArrowIndent - 1 pixels in from R's left edge and the right base
    // AArrowIndent - 1 pixels in from its right edge. Each flag in AArrows draws its own arrow
    // independently.
    const Integer x0 = left ? R.Left + AArrowIndent - 1 : R.Right - AArrowIndent + 1;
    const Integer apexX = left ? x0 - (c / 2 + 1) : x0 + (c / 2 + 1);
    const TPoint pts[3] = {{x0, y0}, {x0, y0 + c + 1}, {apexX, y0 + c / 2 + 1}};
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->SetBrushColor(AColor);
    ACanvas->Pen()->SetColor(AColor);
    ACanvas->FillPolygon(pts, 2);
  };
  if (AArrows & HeaderArrowLeft) arrow(true);
  if (AArrows & HeaderArrowRight) arrow(false);
}

namespace {
}  // namespace

// Only ScrollBarPartLineUp counts as the near end; every other part, LineDown included, maps to
// right or down.
ArrowDirection ScrollBarArrowDirection(bool Horizontal, ScrollBarPart Part) {
  if (Horizontal) return Part == ScrollBarPartLineUp ? ArrowLeft : ArrowRight;
  return Part == ScrollBarPartLineUp ? ArrowUp : ArrowDown;
}

// Codes without a case here, including the standard and native style codes, give lfStandard.
// DrawRadioButton uses the result to pick its radio image set.
TcxLookAndFeelKind StyleCodeToKind(Integer Code) {
  switch (Code) {
    case PainterStyleFlat: return lfFlat;
    case PainterStyleUltraFlat: return lfUltraFlat;
    case PainterStyleOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

// ---------------------------------------------------------------------------

TcxCustomLookAndFeelPainterClass TcxCustomLookAndFeelPainter::Instance() {
  // Returns the same object on every call; each subclass's Instance() follows the same pattern
  // with its own class.
  return ClassReference<TcxCustomLookAndFeelPainter>();
}

// Shrinks every side by the footer-cell frame width; the standard painter's width of 1 turns a
// cell from 0 to 40 into 1 to 39.
TRect TcxCustomLookAndFeelPainter::FooterCellInnerRect(const TRect& R) const {
  return cxRectInflate(R, -FooterCellFrameWidth(), -FooterCellFrameWidth());
}

// Moves two more pixels in from the inner rectangle, so text keeps a gap from the frame. With
// frame width 1, a cell from 0 to 40 gives text from 3 to 37.
TRect TcxCustomLookAndFeelPainter::FooterCellTextRect(const TRect& R) const {
  return cxRectInflate(FooterCellInnerRect(R), -2, -2);
}

// The base reports the standard style code, which StyleCodeToKind maps to lfStandard for the radio
// images.
Integer TcxCustomLookAndFeelPainter::PainterStyle() const { return PainterStyleStandard; }
// These three return 0 here, and no painter in this file defines them again.
Integer TcxCustomLookAndFeelPainter::ZeroValue5() const { return 0; }
Integer TcxCustomLookAndFeelPainter::ZeroValue6() const { return 0; }
Integer TcxCustomLookAndFeelPainter::ZeroValue7() const { return 0; }

// The base palette is system colour constants for most entries plus a few fixed RGB values. The
// ultra-flat, Office11 and visual-style painters replace single entries.
TColor TcxCustomLookAndFeelPainter::PaletteColor8() const { return 0xCFCFCF; }
TColor TcxCustomLookAndFeelPainter::PaletteColor9() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::PaletteColor10() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor11() const { return 0xF0CAA6; }
TColor TcxCustomLookAndFeelPainter::PaletteColor12() const { return 0x800000; }
TColor TcxCustomLookAndFeelPainter::PaletteColor13() const { return 0xFF0000; }
TColor TcxCustomLookAndFeelPainter::PaletteColor14() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor15() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor16() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor17() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor18() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor19() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor20() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor21() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor22() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor23() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor24() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor25() const { return clBtnHighlight; }
TColor TcxCustomLookAndFeelPainter::PaletteColor26() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor27() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor28() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor29() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor30() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor31() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor32() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor33() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor34() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor35() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor36() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor37() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor38() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor39() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor40() const { return 0xFF0000; }
// Follows PaletteColor29 through a virtual call, so a painter that overrides 29 changes 41 as
// well.
TColor TcxCustomLookAndFeelPainter::PaletteColor41() const { return PaletteColor29(); }
TColor TcxCustomLookAndFeelPainter::HeaderAreaColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor43() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::PaletteColor44() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor45() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::PaletteColor46() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor47() const { return 0x0000FF; }
TColor TcxCustomLookAndFeelPainter::PaletteColor48() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor49() const { return 0xD5FFFF; }
TColor TcxCustomLookAndFeelPainter::PaletteColor50() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor51() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::PaletteColor52() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor53() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor54() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor55() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor56() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor57() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::PaletteColor58() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::PaletteColor59() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PaletteColor60() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PaletteColor61() const { return clWhite; }

// Fills first and frames second, so the frame lies over the outer pixels of the filled face. Both
// the colour and the frame come from the painter's overrides for AState.
void TcxCustomLookAndFeelPainter::DrawButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  ACanvas->SetBrushColor(ButtonFaceColor(AState));
  ACanvas->Canvas->FillRect(R);
  DrawButtonFrame(ACanvas, R, AState);
}

// No border in the base. The standard painter returns 2 and the flat and ultra-flat painters
// return 1, matching the rings each draws in DrawControlBorder.
Integer TcxCustomLookAndFeelPainter::ControlBorderWidth() const { return 0; }
void TcxCustomLookAndFeelPainter::DrawControlBorder(TcxCanvas*, const TRect&) const {}

// The base leaves group-button content at the full rectangle, whatever the count and index.
TRect TcxCustomLookAndFeelPainter::GroupButtonContentRect(const TRect& R, Integer, Integer) const { return R; }
Integer TcxCustomLookAndFeelPainter::ButtonBorderWidth(TcxButtonState) const { return 0; }
TColor TcxCustomLookAndFeelPainter::ButtonFaceColor(TcxButtonState) const { return clBtnFace; }

// Insets four pixels when that leaves a non-empty rectangle; a rectangle 8 pixels wide or less
// falls back to R itself.
TRect TcxCustomLookAndFeelPainter::CalcButtonFocusRect(TcxCanvas*, const TRect& R) const {
  const TRect inner = cxRectInflate(R, -4, -4);
  return cxRectIsEmpty(inner) ? R : inner;
}

// All four sides get the normal state's border width, whatever the button's place in the group.
TRect TcxCustomLookAndFeelPainter::ButtonGroupBorderWidths(Integer, Integer) const {
  const Integer w = ButtonBorderWidth(cxbsNormal);
  return {w, w, w, w};
}

Integer TcxCustomLookAndFeelPainter::ButtonCaptionOffset() const { return 0; }
Integer TcxCustomLookAndFeelPainter::ButtonPressedShift() const { return 0; }

// Disabled always draws in the shadow colour. Otherwise clDefault means the button-text colour,
// and any other colour is kept.
TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) const {
  if (AState == cxbsDisabled) return clBtnShadow;
  return ADefaultColor == clDefault ? clBtnText : ADefaultColor;
}

TcxButtonState TcxCustomLookAndFeelPainter::ButtonGlyphState(TcxButtonState AState) const { return AState; }

// The base ignores the count, index and frame colour and draws a bordered, captionless button
// through the virtual DrawButtonWithCaption.
void TcxCustomLookAndFeelPainter::DrawPlainButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, Integer,
                                                  Integer, TColor) const {
  DrawButtonWithCaption(ACanvas, R, "", AState, true, clDefault, clDefault);
}

void TcxCustomLookAndFeelPainter::DrawButtonFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}
void TcxCustomLookAndFeelPainter::DrawButtonOutline(TcxCanvas*, const TRect&, bool, bool) const {}
void TcxCustomLookAndFeelPainter::DrawTreeExpandButton(TcxCanvas*, const TRect&, bool, TColor) const {}
// true in the base; the Office11 and visual-style painters return false.
bool TcxCustomLookAndFeelPainter::ExpandButtonDrawnFirst() const { return true; }
Integer TcxCustomLookAndFeelPainter::TreeExpandButtonSize() const { return 0; }
// 15 is also the visual-style painter's fallback when its theme gives no part size.
Integer TcxCustomLookAndFeelPainter::GroupToggleButtonSize() const { return 15; }
bool TcxCustomLookAndFeelPainter::ButtonsHotTrack() const { return false; }

bool TcxCustomLookAndFeelPainter::IsPointInGroupToggleButton(const TRect& R, const TPoint& P) const {
  return cxRectPtIn(R, P);
}

// The Office11 painter replaces this with its 11-pixel tree-button size. The visual-style painter
// replaces it with the themed tree size when the TreeView class is present.
Integer TcxCustomLookAndFeelPainter::SmallExpandButtonSize() const { return 9; }
// Two pixels of frame around the check area. DrawCheckBox shrinks R by this before drawing the
// mark, and the visual-style painter returns 0 because its themed mark covers the whole box.
Integer TcxCustomLookAndFeelPainter::CheckBorderWidth() const { return 2; }

// Pressed and disabled boxes get the button face; all other states get the window colour.
TColor TcxCustomLookAndFeelPainter::CheckBoxFillColor(TcxButtonState AState) const {
  return AState == cxbsPressed || AState == cxbsDisabled ? clBtnFace : clWindow;
}

void TcxCustomLookAndFeelPainter::DrawCheckFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}

// Draws the frame on the full R, then shrinks R itself by CheckBorderWidth and draws the mark
// inside. R is a reference, so the caller is left holding the inner rectangle. Disabled marks draw
// in the grey-text colour, others in button text.
void TcxCustomLookAndFeelPainter::DrawCheckBox(TcxCanvas* ACanvas, TRect& R, TcxButtonState AState,
                                               bool AChecked) const {
  DrawCheckFrame(ACanvas, R, AState);
  R = cxRectInflate(R, -CheckBorderWidth(), -CheckBorderWidth());
  DrawCheckMark(ACanvas, R, AState, AChecked, AState == cxbsDisabled ? clGrayText : clBtnText);
}

// Forwards to the virtual DrawHeader with the last-in-row flag false. The ultra-flat painter
// overrides this to draw the text before the frame.
void TcxCustomLookAndFeelPainter::DrawHeaderDefault(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea,
                                                    TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                                    TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert,
                                                    bool AMultiLine, bool AShowEndEllipsis, const std::string& AText,
                                                    TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                    TcxDrawBackgroundEvent AOnDrawBackground) const {
  DrawHeader(ACanvas, ABounds, ATextArea, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
             AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::DrawHeaderFrame(TcxCanvas*, const TRect&, TcxBorders, TcxBorders) const {}

// The base inverts the rectangle's pixels. The Office11 painter uses this for pressed section
// items, and the visual-style painter makes it do nothing.
void TcxCustomLookAndFeelPainter::InvertHeaderArea(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->InvertRect(R);
}

void TcxCustomLookAndFeelPainter::DrawHeaderSectionFrame(TcxCanvas*, const TRect&, TcxBorders,
                                                         TcxButtonState) const {}

// Fills the whole content rectangle with the background colour, then draws the text in ATextArea
// as moved by HeaderSectionTextBounds for the state.
void TcxCustomLookAndFeelPainter::DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextArea,
                                                           TcxButtonState AState, TAlignment AAlignmentHorz,
                                                           TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                           bool AShowEndEllipsis, const std::string& AText,
                                                           TFont* AFont, TColor ATextColor, TColor ABkColor) const {
  ACanvas->SetBrushColor(ABkColor);
  ACanvas->Canvas->FillRect(R);
  DrawHeaderSectionText(ACanvas, HeaderSectionTextBounds(ATextArea, AState), AState, AAlignmentHorz, AAlignmentVert,
                        AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor);
}

void TcxCustomLookAndFeelPainter::DrawSortArrow(TcxCanvas*, const TRect&, bool) const {}

// The base draws all four sides whatever the neighbours; the ultra-flat painter drops left and top
// when a neighbour sits there.
TcxBorders TcxCustomLookAndFeelPainter::HeaderFrameSides(TcxBorders) const { return cxBordersAll; }
Integer TcxCustomLookAndFeelPainter::HeaderFrameWidth() const { return 0; }

// Grows R outward by the header frame width on each side that is asked for in ASides and that this
// painter would not draw for these neighbours. With the ultra-flat painter (width 1) and a left
// neighbour, the left side is not drawn, so asking for bLeft moves Left from 10 to 9. In the base
// no side ever grows, because every side is drawn.
TRect TcxCustomLookAndFeelPainter::ExpandHeaderRect(const TRect& R, TcxBorders ANeighbors, TcxBorders ASides) const {
  const TcxBorders drawn = HeaderFrameSides(ANeighbors);
  const Integer w = HeaderFrameWidth();
  TRect result = R;
  if (ASides.Contains(bLeft) && !drawn.Contains(bLeft)) result.Left -= w;
  if (ASides.Contains(bTop) && !drawn.Contains(bTop)) result.Top -= w;
  if (ASides.Contains(bRight) && !drawn.Contains(bRight)) result.Right += w;
  if (ASides.Contains(bBottom) && !drawn.Contains(bBottom)) result.Bottom += w;
  return result;
}

// Shrinks only the sides listed in ABorders, by the frame width; a header drawn without its right
// border keeps its full right edge.
TRect TcxCustomLookAndFeelPainter::HeaderInnerRect(const TRect& R, TcxBorders ABorders) const {
  const Integer w = HeaderFrameWidth();
  TRect result = R;
  if (ABorders.Contains(bLeft)) result.Left += w;
  if (ABorders.Contains(bTop)) result.Top += w;
  if (ABorders.Contains(bRight)) result.Right -= w;
  if (ABorders.Contains(bBottom)) result.Bottom -= w;
  return result;
}

bool TcxCustomLookAndFeelPainter::HeaderSwitch109() const { return true; }

// Text height plus a frame at top and bottom plus four pixels: a 13-pixel font with the standard
// frame of 1 gives 19.
Integer TcxCustomLookAndFeelPainter::HeaderHeightForFont(Integer ATextHeight) const {
  return ATextHeight + 2 * HeaderFrameWidth() + 4;
}

Integer TcxCustomLookAndFeelPainter::HeaderSectionFrameWidth(TcxButtonState) const { return 1; }

// Pressed section text moves one pixel down and right.
TRect TcxCustomLookAndFeelPainter::HeaderSectionTextBounds(const TRect& ABounds, TcxButtonState AState) const {
  return AState == cxbsPressed ? cxRectOffset(ABounds, 1, 1) : ABounds;
}

// Shrinks all four sides by the state's section-frame width: in the standard painter, 2 normally
// and 1 when pressed.
TRect TcxCustomLookAndFeelPainter::HeaderSectionContentRect(const TRect& R, TcxButtonState AState) const {
  const Integer w = HeaderSectionFrameWidth(AState);
  return cxRectInflate(R, -w, -w);
}

// The right side subtracts what the left side adds: kept as it always was.
Integer TcxCustomLookAndFeelPainter::HeaderWidthForText(TcxCanvas* ACanvas, TcxBorders ASides,
                                                        const std::string& AText, TFont* AFont) const {
  // Assigns AFont to the canvas for measuring and leaves it assigned. The measured width gets 4
  // pixels of padding before the side adjustments, so 50 becomes 54.
  ACanvas->AssignFont(AFont);
  Integer result = ACanvas->MeasureTextWidth(AText) + 4;
  if (ASides.Contains(bLeft)) result += HeaderFrameWidth();
  if (ASides.Contains(bRight)) result -= HeaderFrameWidth();
  return result;
}

bool TcxCustomLookAndFeelPainter::HeaderSwitch115() const { return false; }
// 16 wide whatever the painter, with the height of this painter's sort arrow: 0 in the base, 7 for
// standard and flat, 8 for ultra-flat, Office11 and visual-style.
TPoint TcxCustomLookAndFeelPainter::SortArrowAreaSize() const { return {16, SortArrowSize().Y}; }
TPoint TcxCustomLookAndFeelPainter::SortArrowSize() const { return {0, 0}; }

TcxBorders TcxCustomLookAndFeelPainter::FooterFrameSides() const { return cxBordersAll; }
Integer TcxCustomLookAndFeelPainter::FooterFrameWidth() const { return 0; }
Integer TcxCustomLookAndFeelPainter::FooterCellFrameWidth() const { return 0; }
Integer TcxCustomLookAndFeelPainter::FooterCellIndent() const { return 0; }
bool TcxCustomLookAndFeelPainter::FooterSwitch123() const { return true; }
TColor TcxCustomLookAndFeelPainter::FooterLineColor() const { return clBtnShadow; }
Integer TcxCustomLookAndFeelPainter::FooterLineWidth() const { return 1; }
void TcxCustomLookAndFeelPainter::DrawFooterFrame(TcxCanvas*, const TRect&) const {}
void TcxCustomLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas*, const TRect&) const {}

// Fills the line rectangle in FooterLineColor; the Office11 painter changes only that colour.
void TcxCustomLookAndFeelPainter::DrawFooterLine(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->SetBrushColor(FooterLineColor());
  ACanvas->Canvas->FillRect(R);
}

// Takes R by value, so unlike DrawCheckBox the caller's rectangle is not shrunk.
void TcxCustomLookAndFeelPainter::DrawCheckBoxInRect(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                     bool AChecked) const {
  DrawCheckBox(ACanvas, R, AState, AChecked);
}

void TcxCustomLookAndFeelPainter::DrawDropDownButton(TcxCanvas*, const TRect&, TcxButtonState, bool) const {}
// Fixed sizes as (width, height) in pixels. The ultra-flat and visual-style painters adjust the
// close size and small-button size 138 by a pixel or two, and the visual-style painter reads some
// sizes from its theme.
TPoint TcxCustomLookAndFeelPainter::PlusButtonSize() const { return {13, 13}; }
TPoint TcxCustomLookAndFeelPainter::CloseButtonSize() const { return {16, 14}; }
TPoint TcxCustomLookAndFeelPainter::FilterButtonSize() const { return {15, 0}; }
bool TcxCustomLookAndFeelPainter::FilterSwitch135() const { return true; }
TPoint TcxCustomLookAndFeelPainter::SmallButtonSize136() const { return {16, 14}; }
TPoint TcxCustomLookAndFeelPainter::SmallButtonSize137() const { return {16, 14}; }
TPoint TcxCustomLookAndFeelPainter::SmallButtonSize138() const { return {13, 13}; }
TPoint TcxCustomLookAndFeelPainter::AutoHideButtonSize() const { return {16, 14}; }
TPoint TcxCustomLookAndFeelPainter::SmallButtonSize140() const { return {16, 14}; }

void TcxCustomLookAndFeelPainter::DrawTab(TcxCanvas*, const TRect&, TcxBorders, const std::string&, TcxButtonState,
                                          bool, TFont*, TColor, TColor, bool) const {}
void TcxCustomLookAndFeelPainter::DrawTabFrame(TcxCanvas*, const TRect&, TcxBorder, TcxBorders, bool) const {}
void TcxCustomLookAndFeelPainter::DrawTabStripBase(TcxCanvas*, const TRect&, TcxBorders, bool) const {}
Integer TcxCustomLookAndFeelPainter::TabExtraOffset147(bool) const { return 0; }
Integer TcxCustomLookAndFeelPainter::TabExtraOffset148(bool) const { return 0; }
Integer TcxCustomLookAndFeelPainter::TabFrameWidth(bool) const { return 0; }

// Draws an empty header over R with all borders and no text, then the indicator image on top. It
// goes through DrawHeaderDefault, so the ultra-flat override of that applies here but not to
// DrawIndicatorCell.
void TcxCustomLookAndFeelPainter::DrawIndicatorCellEx(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                      TColor ABkColor,
                                                      TcxDrawBackgroundEvent AOnDrawBackground) const {
  DrawHeaderDefault(ACanvas, R, R, TcxBorders(), cxBordersAll, cxbsNormal, taLeftJustify, VAlignTop, false, false,
                    "", nullptr, clNone, ABkColor, AOnDrawBackground);
  DrawIndicatorImage(ACanvas, R, AKind);
}

bool TcxCustomLookAndFeelPainter::IndicatorSwitch152() const { return true; }
void TcxCustomLookAndFeelPainter::DrawScrollBarElement(TcxCanvas*, bool, const TRect&, ScrollBarPart,
                                                       TcxButtonState) const {}

// Panels get the control border by default; the Office11 painter replaces it with a single ring.
void TcxCustomLookAndFeelPainter::DrawPanelBorder(TcxCanvas* ACanvas, TRect R) const { DrawControlBorder(ACanvas, R); }

// A bordered, captionless button face; the ultra-flat painter borders it only when hot or pressed.
void TcxCustomLookAndFeelPainter::DrawToolButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  DrawButtonWithCaption(ACanvas, R, "", AState, true, clDefault, clDefault);
}

void TcxCustomLookAndFeelPainter::DrawEdgedBar(TcxCanvas*, const TRect&, const TcxFillDescription&, bool) const {}

// ---------------------------------------------------------------------------
// The base drawings.

void TcxCustomLookAndFeelPainter::DrawArrowInButton(TcxCanvas* ACanvas, const TRect& R, TColor AColor) const {
  // Draws a downward triangle, centred in R, whose width is half of R's made odd and whose height
  // is half that width plus one. For a 16-by-16 R: w = 8, made 9, and h = 5. The top-left point is
  // ((16 - 9) / 2, HalfAway(16 - 5)) = (3, 6), the top-right (11, 6) and the apex (7, 10).
  Integer w = R.Width() / 2;
  if (w % 2 == 0) ++w;
  const Integer h = w / 2 + 1;
  ArrowPoints a;
  a.p[0] = {(R.Left + R.Right - w) / 2, HalfAway(R.Top + R.Bottom - h)};
  a.p[1] = {a.p[0].X + w - 1, a.p[0].Y};
  a.p[2] = {a.p[0].X + w / 2, a.p[0].Y + h - 1};
  DrawTriangle(ACanvas, a, AColor);
}

void TcxCustomLookAndFeelPainter::DrawBackgroundAndText(TcxCanvas* ACanvas, const TRect& ABounds,
                                                        const TRect& ATextArea, TcxButtonState,
                                                        TAlignment AAlignmentHorz,
                                                        TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                        bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                                        TColor ATextColor, TColor ABkColor,
                                                        TcxDrawBackgroundEvent AOnDrawBackground, bool) const {
  // A background event that returns true has painted the background itself. Without an event, or
  // when it returns false, ABounds is filled with ABkColor. The trailing flag is unused here; the
  // Office11 override reads it as the plain-background switch.
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, ABounds)) FillRectWith(ACanvas, ABounds, ABkColor);
  if (AText.empty()) return;
  // A clear brush keeps the text from painting a box behind itself, and the style is set back to
  // solid once the text is drawn.
  ACanvas->Brush()->SetStyle(bsClear);
  if (AFont) ACanvas->AssignFont(AFont);
  ACanvas->Font()->SetColor(ATextColor);
  ACanvas->DrawAlignedText(AText, ATextArea, AlignmentFlags(AAlignmentHorz, AAlignmentVert, AMultiLine,
                                                            AShowEndEllipsis),
                           true);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::DrawFilledArrow(TcxCanvas* ACanvas, const TRect& R, ArrowDirection ADirection,
                                                  TColor AColor) const {
  // Uses the squared form; DrawArrowButton instead lets the arrow follow R's proportions.
  DrawTriangle(ACanvas, CalcArrowPoints(R, ADirection, true), AColor);
}

void TcxCustomLookAndFeelPainter::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                  ArrowDirection ADirection, bool ABordered) const {
  // The points are taken from the full R before any drawing. Bordered buttons get face and frame
  // through DrawButtonFace; borderless ones get only the face-colour fill.
  const ArrowPoints a = CalcArrowPoints(R, ADirection, false);
  if (ABordered)
    DrawButtonFace(ACanvas, R, AState);
  else
    FillRectWith(ACanvas, R, ButtonFaceColor(AState));
  DrawTriangle(ACanvas, a, ButtonGlyphColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawStateArrowGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                      ArrowDirection ADirection) const {
  TRect rect = R;
  // Pressed arrows move by ButtonPressedShift: 1 in the standard and flat painters, 0 in
  // ultra-flat and visual-style, where they stay put.
  if (AState == cxbsPressed) rect = cxRectOffset(rect, ButtonPressedShift(), ButtonPressedShift());
  const ArrowPoints a = CalcArrowPoints(rect, ADirection, true);
  // Disabled arrows are embossed: a highlight copy one pixel down and right, then the shadow copy
  // over it at the true position.
  if (AState == cxbsDisabled) {
    DrawTriangle(ACanvas, Moved(a, 1, 1), clBtnHighlight);
    DrawTriangle(ACanvas, a, clBtnShadow);
  } else {
    DrawTriangle(ACanvas, a, ButtonGlyphColor(AState, clDefault));
  }
}

// Draws the frame first, then shrinks the rectangle by the state's border width so the face fill
// does not cover the frame. For example, the standard painter's default state frames 3 pixels and
// fills inside them.
void TcxCustomLookAndFeelPainter::DrawButtonWithCaption(TcxCanvas* ACanvas, const TRect& R,
                                                        const std::string& ACaption, TcxButtonState AState,
                                                        bool ABordered, TColor AFaceColor, TColor ATextColor) const {
  TRect rect = R;
  if (ABordered) {
    DrawButtonFrame(ACanvas, rect, AState);
    const Integer w = ButtonBorderWidth(AState);
    rect = cxRectInflate(rect, -w, -w);
  }
  // clDefault for the face or the text colour falls back to the painter's own colour for AState.
  FillRectWith(ACanvas, rect, AFaceColor == clDefault ? ButtonFaceColor(AState) : AFaceColor);
  ACanvas->Font()->SetColor(ATextColor == clDefault ? ButtonGlyphColor(AState, clDefault) : ATextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  // The text rectangle is trimmed to an even height and gains a row when short. An inner height of
  // 15 becomes 14 and then, being under 18, gains a row at the top back to 15; a height of 21 just
  // becomes 20.
  if (rect.Height() % 2 != 0) --rect.Bottom;
  if (rect.Height() < 18) --rect.Top;
  if (AState == cxbsPressed) rect = cxRectOffset(rect, ButtonPressedShift(), ButtonPressedShift());
  // An empty caption skips the text, but the font colour and brush changes above still happen. The
  // last argument is false only for disabled buttons.
  if (!ACaption.empty())
    ACanvas->DrawAlignedText(ACaption, rect, TextHCenter | TextVCenter | TextSingleLine | TextShowPrefix,
                             AState != cxbsDisabled);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TcxButtonState AState) const {
  // A bordered button, then the chevrons in the state's glyph colour.
  DrawButtonWithCaption(ACanvas, R, "", AState, true, clDefault, clDefault);
  DrawGroupToggleMark(ACanvas, R, AExpanded, ButtonGlyphColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TColor AFrameColor, TColor AFillColor) const {
  // The brush is set to the frame colour before FillBorders is called with clDefault. The inside
  // is filled only when a fill colour is given, and the mark is always button text.
  ACanvas->SetBrushColor(AFrameColor);
  ACanvas->FillBorders(R, clDefault, 1, cxBordersAll);
  if (AFillColor != clDefault) FillRectWith(ACanvas, cxRectInflate(R, -1, -1), AFillColor);
  DrawExpandMark(ACanvas, R, clBtnText, AExpanded);
}

void TcxCustomLookAndFeelPainter::DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                bool AChecked, TColor AColor) const {
  // Fills with the state's check-box colour first, so an unchecked box is just that fill.
  FillRectWith(ACanvas, R, CheckBoxFillColor(AState));
  if (!AChecked) return;
  ACanvas->Pen()->SetColor(AColor);
  // Three one-pixel V strokes, each one row below the last, make a mark three pixels thick. For R
  // from 0 to 13: X = 11, Y = 9 and cx = 5, and the first stroke runs (1, 5), (5, 9), (12, 0).
  const Integer X = R.Width() - 2, Y = R.Height() - 4, cx = (R.Left + R.Right) / 2 - 1;
  for (Integer d = 0; d <= 2; ++d) {
    const Integer yb = (R.Top + R.Bottom + Y) / 2 - 2 + d;
    const TPoint pts[3] = {{cx - X / 2 + 1, yb - Y / 2}, {cx, yb}, {cx + X / 2 + 2, yb - Y}};
    ACanvas->DrawPolyline(pts, 2);
  }
}

void TcxCustomLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AState,
                                                  bool AChecked, bool AForcedHighlight, TColor ABkColor,
                                                  bool AFocusHighlight) const {
  // The radio image set is chosen by this painter's style code; the native style code falls into
  // lfStandard.
  GetRadioButtonImages()->Draw(ACanvas, X, Y, StyleCodeToKind(PainterStyle()), AState, AChecked, AForcedHighlight,
                               AFocusHighlight, ABkColor);
}

void TcxCustomLookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea,
                                             TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                             TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert,
                                             bool AMultiLine, bool AShowEndEllipsis, const std::string& AText,
                                             TFont* AFont, TColor ATextColor, TColor ABkColor,
                                             TcxDrawBackgroundEvent AOnDrawBackground, bool) const {
  // The frame goes on the full bounds and the background on HeaderInnerRect, which stops at the
  // frame on the sides in ABorders. The text area is passed through as given.
  DrawHeaderFrame(ACanvas, ABounds, ANeighbors, ABorders);
  DrawBackgroundAndText(ACanvas, HeaderInnerRect(ABounds, ABorders), ATextArea, AState, AAlignmentHorz,
                        AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
                        AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::DrawHeaderSectionItem(TcxCanvas* ACanvas, const TRect& ABounds,
                                                        const TRect& ATextArea, TcxBorders, TcxBorders ABorders,
                                                        TcxButtonState AState, TAlignment AAlignmentHorz,
                                                        TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                        bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                                        TColor ATextColor, TColor ABkColor) const {
  // Draws the frame, then the content in the rectangle inside the section frame for this state.
  DrawHeaderSectionFrame(ACanvas, ABounds, ABorders, AState);
  DrawHeaderSectionContent(ACanvas, HeaderSectionContentRect(ABounds, AState), ATextArea, AState, AAlignmentHorz,
                           AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor);
}

void TcxCustomLookAndFeelPainter::DrawHeaderSectionText(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                        TAlignment AAlignmentHorz,
                                                        TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                        bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                                        TColor ATextColor) const {
  // Empty text leaves the canvas untouched.
  if (AText.empty()) return;
  ACanvas->Brush()->SetStyle(bsClear);
  if (AFont) ACanvas->AssignFont(AFont);
  const TcxTextFlags flags = AlignmentFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis);
  // Disabled text is embossed: a highlight copy one pixel down and right, then the shadow copy at
  // R. ATextColor is not used in that case.
  if (AState == cxbsDisabled) {
    ACanvas->Font()->SetColor(clBtnHighlight);
    ACanvas->DrawAlignedText(AText, cxRectOffset(R, 1, 1), flags, true);
    ACanvas->Font()->SetColor(clBtnShadow);
  } else {
    ACanvas->Font()->SetColor(ATextColor);
  }
  ACanvas->DrawAlignedText(AText, R, flags, true);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                                 TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                 const std::string& AText, TFont* AFont, TColor ATextColor,
                                                 TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground) const {
  DrawFooterCellFrame(ACanvas, ABounds);
  // Footer cells use the default button state, no ellipsis and the plain-background flag, which
  // the Office11 painter turns into a solid fill instead of a gradient.
  DrawBackgroundAndText(ACanvas, FooterCellInnerRect(ABounds), FooterCellTextRect(ABounds), cxbsDefault,
                        AAlignmentHorz, AAlignmentVert, AMultiLine, false, AText, AFont, ATextColor, ABkColor,
                        AOnDrawBackground, true);
}

// Frames with the real state but insets by the normal state's border width, then fills with the
// state's face colour and draws the cross sized from CloseButtonSize().X. ButtonGlyphState lets
// the ultra-flat painter keep the cross from moving when pressed.
void TcxCustomLookAndFeelPainter::PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  DrawButtonFrame(ACanvas, R, AState);
  const Integer w = ButtonBorderWidth(cxbsNormal);
  const TRect rect = cxRectInflate(R, -w, -w);
  FillRectWith(ACanvas, rect, ButtonFaceColor(AState));
  DrawCrossGlyph(ACanvas, rect, CloseButtonSize().X, ButtonGlyphState(AState), ButtonGlyphColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawPlusButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  DrawButtonFrame(ACanvas, R, AState);
  const Integer w = ButtonBorderWidth(cxbsNormal);
  const TRect rect = cxRectInflate(R, -w, -w);
  FillRectWith(ACanvas, rect, ButtonFaceColor(AState));
  DrawPlusGlyph(ACanvas, rect, AState);
}

// Draws a plus twice, the second copy one pixel up and left of the first, with single pixels that
// lengthen the arms by one. Disabled uses highlight for the lower copy and shadow for the upper;
// enabled draws both in PaletteColor16. For R from 0 to 11: r = (2, 2, 11, 11) and x = y = 2 + 4 -
// 1 = 5 for the first copy, then 4 and 4 for the second.
void TcxCustomLookAndFeelPainter::DrawPlusGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  const bool disabled = AState == cxbsDisabled;
  const TColor a = disabled ? clBtnHighlight : PaletteColor16();
  const TColor b = disabled ? clBtnShadow : PaletteColor16();
  auto lines = [&](const TRect& r, Integer x, Integer y, TColor c) {
    ACanvas->Pen()->SetColor(c);
    ACanvas->MovePenTo(r.Left, y);
    ACanvas->DrawLineTo(r.Right - 1, y);
    ACanvas->MovePenTo(x, r.Top);
    ACanvas->DrawLineTo(x, r.Bottom - 1);
  };
  TRect r = cxRectOffset(cxRectInflate(R, -1, -1), 1, 1);
  Integer y = r.Top + r.Height() / 2 - 1, x = r.Left + r.Width() / 2 - 1;
  lines(r, x, y, a);
  ACanvas->PlotPixel(r.Left - 1, y, a);
  ACanvas->PlotPixel(x, r.Top - 1, a);
  r = cxRectOffset(r, -1, -1);
  y -= 1;
  x -= 1;
  lines(r, x, y, b);
  ACanvas->PlotPixel(r.Right - 1, y, a);
  ACanvas->PlotPixel(x, r.Bottom - 1, a);
}

void TcxCustomLookAndFeelPainter::DrawAutoHideButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                     bool AAutoHideOff, TColor) const {
  DrawButtonFrame(ACanvas, R, AState);
  const Integer w = ButtonBorderWidth(cxbsNormal);
  const TRect rect = cxRectInflate(R, -w, -w);
  FillRectWith(ACanvas, rect, ButtonFaceColor(AState));
  // Bitmap 1 is taken when AAutoHideOff is set and bitmap 0 otherwise. A missing or empty bitmap
  // leaves just the frame and the face.
  TBitmap* pin = AutoHideBitmap(AAutoHideOff ? 1 : 0);
  if (!pin || pin->Empty()) return;
  // Centres the pin in the face and moves it one pixel down and right when pressed.
  Integer x = (rect.Left + rect.Right - pin->Width()) / 2, y = (rect.Top + rect.Bottom - pin->Height()) / 2;
  if (AState == cxbsPressed) {
    ++x;
    ++y;
  }
  ACanvas->DrawGraphic(x, y, pin);
}

void TcxCustomLookAndFeelPainter::DrawIndicatorCell(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                    TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground) const {
  // The borders are what HeaderFrameSides gives for neighbours above and below: all four in the
  // base, and left, right and bottom in the ultra-flat painter, which drops the top.
  DrawHeader(ACanvas, R, R, TcxBorders(), HeaderFrameSides(TcxBorders{bTop, bBottom}), cxbsNormal, taLeftJustify,
             VAlignTop, false, false, "", nullptr, clNone, ABkColor, AOnDrawBackground, false);
  DrawIndicatorImage(ACanvas, R, AKind);
}

void TcxCustomLookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const std::string& AText,
                                                       TcxBorders ANeighbors, const TcxViewParams& AViewParams,
                                                       TcxHeaderArrows AArrows, Integer AArrowIndent,
                                                       TcxDrawBackgroundEvent AOnDrawBackground) const {
  // A centred, single-line header in the view's font and colours, then the arrows in window-text
  // colour on top.
  DrawHeader(ACanvas, R, R, ANeighbors, HeaderFrameSides(ANeighbors), cxbsNormal, taCenter, VAlignCenter, false,
             false, AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false);
  DrawSideArrows(ACanvas, R, ControlBorderWidth(), AArrows, AArrowIndent, clWindowText);
}

// ---------------------------------------------------------------------------
// Drawings the standard, flat and ultra-flat painters share.

namespace {

// ring(A, B) and ring(A): one-pixel frames on all four sides.
void Ring(TcxCanvas* ACanvas, const TRect& R, TColor A, TColor B) {
  ACanvas->DrawTwoColorFrame(R, A, B, cxBordersAll, 1);
}
void Ring(TcxCanvas* ACanvas, const TRect& R, TColor A) { ACanvas->FillBorders(R, A, 1, cxBordersAll); }
// One pixel in on every side; the nested rings below step inwards with it.
TRect In(const TRect& R) { return cxRectInflate(R, -1, -1); }

// A 3D edge round the whole header, then a few pixels repainted where a neighbour adjoins. On the
// left, the second and second-last rows take the face colour. On the right, the top pixel takes
// highlight and the same two rows the face colour.
void ClassicHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors) {
  ACanvas->Draw3DEdge(R, false, false, cxBordersAll);
  if (ANeighbors.Contains(bLeft)) {
    ACanvas->PlotPixel(R.Left, R.Top + 1, clBtnFace);
    ACanvas->PlotPixel(R.Left, R.Bottom - 2, clBtnFace);
  }
  if (ANeighbors.Contains(bRight)) {
    ACanvas->PlotPixel(R.Right - 1, R.Top, clBtnHighlight);
    ACanvas->PlotPixel(R.Right - 1, R.Top + 1, clBtnFace);
    ACanvas->PlotPixel(R.Right - 1, R.Bottom - 2, clBtnFace);
  }
}

// The 3D edge gets both flags true when pressed and both false otherwise. The face colour fills
// inside, and the arrow uses a fixed colour when highlighted, else button text.
void ClassicDropDownButton(const TcxCustomLookAndFeelPainter* P, TcxCanvas* ACanvas, const TRect& R,
                           TcxButtonState AState, bool AHighlighted) {
  if (AState == cxbsPressed)
    ACanvas->Draw3DEdge(R, true, true, cxBordersAll);
  else
    ACanvas->Draw3DEdge(R, false, false, cxBordersAll);
  const TRect inner = In(R);
  FillRectWith(ACanvas, inner, clBtnFace);
  P->DrawArrowInButton(ACanvas, inner, AHighlighted ? 0xFF0000 : clBtnText);
}

// Trims a pixel from the right and bottom, shifts pressed glyphs one pixel, and calls the base
// DrawPlusGlyph by its qualified name. The standard and flat painters' own DrawPlusGlyph calls
// this helper, so a virtual call would come straight back here.
void ClassicPlusGlyph(const TcxCustomLookAndFeelPainter* P, TcxCanvas* ACanvas, const TRect& R,
                      TcxButtonState AState) {
  TRect rect{R.Left, R.Top, R.Right - 1, R.Bottom - 1};
  if (AState == cxbsPressed) rect = cxRectOffset(rect, 1, 1);
  P->TcxCustomLookAndFeelPainter::DrawPlusGlyph(ACanvas, rect, AState);
}

// Fills one side of a tab in highlight, or in shadow for the far side (bottom when vertical, right
// when horizontal), after trimming the strip where it meets neighbouring sides. Horizontally, a
// left or right strip starts 2 lower when the tab has a top side and ends 1 higher with a bottom
// side. The top strip loses a pixel at each end and gets two highlight pixels one row down at its
// corners.
void ClassicTabFrame(TcxCanvas* ACanvas, TRect R, TcxBorder ASide, TcxBorders ASides, bool AVertical) {
  TColor color = clBtnHighlight;
  // Vertically, the left strip is shortened by 1 or 2 pixels at each end depending on the
  // neighbouring sides, with a highlight pixel just beyond each end, one column in. Top and bottom
  // strips start a pixel later when there is a left side.
  if (AVertical) {
    if (ASide == bLeft) {
      R.Top += ASides.Contains(bTop) ? 2 : 1;
      R.Bottom -= ASides.Contains(bBottom) ? 2 : 1;
      ACanvas->PlotPixel(R.Left + 1, R.Top - 1, clBtnHighlight);
      ACanvas->PlotPixel(R.Left + 1, R.Bottom, clBtnHighlight);
    } else if (ASide == bTop || ASide == bBottom) {
      if (ASides.Contains(bLeft)) R.Left += 1;
    }
    if (ASide == bBottom) color = clBtnShadow;
  } else {
    if (ASide == bLeft || ASide == bRight) {
      if (ASides.Contains(bTop)) R.Top += 2;
      if (ASides.Contains(bBottom)) R.Bottom -= 1;
    } else if (ASide == bTop) {
      R.Left += 1;
      R.Right -= 1;
      ACanvas->PlotPixel(R.Left - 1, R.Top + 1, clBtnHighlight);
      ACanvas->PlotPixel(R.Right, R.Top + 1, clBtnHighlight);
    }
    if (ASide == bRight) color = clBtnShadow;
  }
  FillRectWith(ACanvas, R, color);
}

// Page areas of the three classic scroll bars: the pattern bitmap as brush.
void FillScrollBarPage(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // The pressed pattern is bitmap 1, the normal one bitmap 0.
  ACanvas->Brush()->SetBitmap(ScrollBarPatternBitmap(AState == cxbsPressed ? 1 : 0));
  ACanvas->Canvas->FillRect(R);
  // The bitmap comes off the brush again, so later solid fills on this canvas are not patterned.
  ACanvas->Brush()->SetBitmap(nullptr);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// Pressed arrows get a shadow ring with a face ring inside. Otherwise two two-colour rings: the
// outer from face to dark shadow, the inner from highlight to shadow.
void StandardScrollFrame(TcxCanvas* ACanvas, const TRect& R, bool APressedArrow) {
  if (APressedArrow) {
    Ring(ACanvas, R, clBtnShadow);
    Ring(ACanvas, In(R), clBtnFace);
  } else {
    Ring(ACanvas, R, clBtnFace, cl3DDkShadow);
    Ring(ACanvas, In(R), clBtnHighlight, clBtnShadow);
  }
}

// Lines along the long sides, pair by pair, then the rest filled.
void EdgedBar(TcxCanvas* ACanvas, TRect R, const TcxFillDescription& AFill, bool AHorizontal,
              std::initializer_list<std::pair<TColor, TColor>> APairs) {
  // Each pair draws two one-pixel lines, the first colour on the top or left edge and the second
  // on the bottom or right, then moves the rectangle one pixel in across the bar before the next
  // pair. The standard painter passes two pairs; the flat and ultra-flat painters pass one.
  for (const auto& [first, second] : APairs) {
    if (AHorizontal) {
      FillRectWith(ACanvas, {R.Left, R.Top, R.Right, R.Top + 1}, first);
      FillRectWith(ACanvas, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, second);
      R = {R.Left - 1, R.Top + 1, R.Right + 1, R.Bottom - 1};
    } else {
      FillRectWith(ACanvas, {R.Left, R.Top, R.Left + 1, R.Bottom}, first);
      FillRectWith(ACanvas, {R.Right - 1, R.Top, R.Right, R.Bottom}, second);
      R = {R.Left + 1, R.Top - 1, R.Right - 1, R.Bottom + 1};
    }
  }
  // FrameAndFill paints the area the lines left with AFill's description.
  ACanvas->FrameAndFill(R, AFill);
}

// Every part gets a bordered, captionless button, and the thumb ends there. Arrow buttons also get
// an arrow glyph: inside the normal border width when AShrink is set (flat), over the whole R when
// not (ultra-flat).
void FlatScrollBarElement(const TcxCustomLookAndFeelPainter* P, TcxCanvas* ACanvas, bool AHorizontal, TRect R,
                          ScrollBarPart APart, TcxButtonState AState, bool AShrink) {
  P->DrawButtonWithCaption(ACanvas, R, "", AState, true, clDefault, clDefault);
  if (APart == ScrollBarPartThumb) return;
  if (AShrink) {
    const Integer w = P->ButtonBorderWidth(cxbsNormal);
    R = cxRectInflate(R, -w, -w);
  }
  P->DrawStateArrowGlyph(ACanvas, R, AState, ScrollBarArrowDirection(AHorizontal, APart));
}

// What the three classic scroll bars leave out: an empty rectangle, no part,
// a disabled thumb; page areas are the same in all three.
bool ScrollBarElementHandled(TcxCanvas* ACanvas, const TRect& R, ScrollBarPart APart, TcxButtonState AState) {
  // A disabled thumb draws nothing at all here.
  if (cxRectIsEmpty(R) || APart == ScrollBarPartNone || (APart == ScrollBarPartThumb && AState == cxbsDisabled))
    return true;
  // Both page parts are finished here with the pattern brush, so the caller only draws thumbs and
  // line arrows.
  if (APart == ScrollBarPartPageUp || APart == ScrollBarPartPageDown) {
    FillScrollBarPage(ACanvas, R, AState);
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Standard painter.

TcxCustomLookAndFeelPainterClass TcxStandardLookAndFeelPainter::Instance() {
  return ClassReference<TcxStandardLookAndFeelPainter>();
}
Integer TcxStandardLookAndFeelPainter::PainterStyle() const { return PainterStyleStandard; }
// The standard look replaces the base's fixed RGB value for entry 49 with the window colour.
TColor TcxStandardLookAndFeelPainter::PaletteColor49() const { return clWindow; }
// 2 matches the two rings DrawControlBorder draws.
Integer TcxStandardLookAndFeelPainter::ControlBorderWidth() const { return 2; }

void TcxStandardLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  Ring(ACanvas, R, clBtnShadow, clBtnHighlight);
  Ring(ACanvas, In(R), cl3DDkShadow, cl3DLight);
}

// The default button has an extra black ring, making 3 pixels against the usual 2;
// DrawButtonWithCaption insets the face by this.
Integer TcxStandardLookAndFeelPainter::ButtonBorderWidth(TcxButtonState AState) const {
  return AState == cxbsDefault ? 3 : 2;
}
Integer TcxStandardLookAndFeelPainter::ButtonCaptionOffset() const { return 1; }
Integer TcxStandardLookAndFeelPainter::ButtonPressedShift() const { return 1; }

void TcxStandardLookAndFeelPainter::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  TRect r = R;
  // Pressed: a black ring and a shadow ring, two pixels in all, and no 3D rings.
  if (AState == cxbsPressed) {
    Ring(ACanvas, r, clBlack);
    Ring(ACanvas, In(r), clBtnShadow);
    return;
  }
  if (AState == cxbsDefault) {
    Ring(ACanvas, r, clBlack);
    r = In(r);
  }
  Ring(ACanvas, r, clBtnHighlight, cl3DDkShadow);
  Ring(ACanvas, In(r), cl3DLight, clBtnShadow);
}

// Builds a two-pixel 3D box from three edge calls and trims the inner right and bottom by one. It
// then fills with AColor or the face colour, draws the plus or minus, and takes R out of the clip
// region, so later painting leaves the button as drawn.
void TcxStandardLookAndFeelPainter::DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                         TColor AColor) const {
  TRect r = R;
  ACanvas->Draw3DEdge(r, false, false, {bLeft, bTop});
  ACanvas->Draw3DEdge(r, false, true, {bRight, bBottom});
  r = In(r);
  ACanvas->Draw3DEdge(r, false, false, {bRight, bBottom});
  --r.Right;
  --r.Bottom;
  FillRectWith(ACanvas, r, AColor == clDefault ? clBtnFace : AColor);
  DrawExpandMark(ACanvas, r, clBtnText, AExpanded);
  ACanvas->ExcludeFromClip(R);
}

// Drawn by the flat painter's operations, so that it looks as in the flat look.
void TcxStandardLookAndFeelPainter::DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                          TcxButtonState AState) const {
  // The flat instance draws the button with that painter's frames and border widths, one pixel
  // each, not the standard painter's two.
  TcxFlatLookAndFeelPainter::Instance()->DrawGroupToggleButton(ACanvas, R, AExpanded, AState);
}

Integer TcxStandardLookAndFeelPainter::TreeExpandButtonSize() const { return 12; }
bool TcxStandardLookAndFeelPainter::ButtonsHotTrack() const { return false; }

// Two nested 3D edges, one per pixel of CheckBorderWidth's two.
void TcxStandardLookAndFeelPainter::DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState) const {
  ACanvas->Draw3DEdge(R, true, false, cxBordersAll);
  ACanvas->Draw3DEdge(In(R), true, true, cxBordersAll);
}

void TcxStandardLookAndFeelPainter::DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                                                    TcxBorders) const {
  ClassicHeaderFrame(ACanvas, R, ANeighbors);
}

// Pressed: a single shadow line on the listed sides. Otherwise two two-colour lines, which is why
// the section frame width is 1 pressed and 2 otherwise.
void TcxStandardLookAndFeelPainter::DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                           TcxButtonState AState) const {
  if (AState == cxbsPressed) {
    ACanvas->DrawTwoColorFrame(R, clBtnShadow, clBtnShadow, ABorders, 1);
    return;
  }
  ACanvas->DrawTwoColorFrame(R, clBtnHighlight, cl3DDkShadow, ABorders, 1);
  ACanvas->DrawTwoColorFrame(In(R), cl3DLight, clBtnShadow, ABorders, 1);
}

// Highlight and shadow for the two edges, on the 8-by-7 size.
void TcxStandardLookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const {
  DrawSortMark(ACanvas, R, SortArrowSize(), clBtnHighlight, clBtnShadow, AAscending);
}

Integer TcxStandardLookAndFeelPainter::HeaderFrameWidth() const { return 1; }
Integer TcxStandardLookAndFeelPainter::HeaderSectionFrameWidth(TcxButtonState AState) const {
  return AState == cxbsPressed ? 1 : 2;
}
TPoint TcxStandardLookAndFeelPainter::SortArrowSize() const { return {8, 7}; }
Integer TcxStandardLookAndFeelPainter::FooterFrameWidth() const { return 1; }
Integer TcxStandardLookAndFeelPainter::FooterCellFrameWidth() const { return 1; }
Integer TcxStandardLookAndFeelPainter::FooterCellIndent() const { return 1; }

// The footer frame and its cells use opposite flag pairs on Draw3DEdge, one pixel each, as
// FooterFrameWidth and FooterCellFrameWidth state.
void TcxStandardLookAndFeelPainter::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->Draw3DEdge(R, false, false, cxBordersAll);
}

void TcxStandardLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->Draw3DEdge(R, true, true, cxBordersAll);
}

void TcxStandardLookAndFeelPainter::DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                       bool AHighlighted) const {
  ClassicDropDownButton(this, ACanvas, R, AState, AHighlighted);
}

void TcxStandardLookAndFeelPainter::DrawPlusGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  ClassicPlusGlyph(this, ACanvas, R, AState);
}

void TcxStandardLookAndFeelPainter::DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide,
                                                 TcxBorders ASides, bool AVertical) const {
  ClassicTabFrame(ACanvas, R, ASide, ASides, AVertical);
}

// Draws only the sides in ABorders; the last flag is unused here.
void TcxStandardLookAndFeelPainter::DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                     bool) const {
  ACanvas->Draw3DEdge(R, false, false, ABorders);
}

Integer TcxStandardLookAndFeelPainter::TabFrameWidth(bool) const { return 1; }

void TcxStandardLookAndFeelPainter::DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                         ScrollBarPart APart, TcxButtonState AState) const {
  // The shared check handles empty rectangles, no part, a disabled thumb and the page areas, so
  // only thumbs and arrows remain.
  if (ScrollBarElementHandled(ACanvas, R, APart, AState)) return;
  // Hot looks the same as normal in the standard look.
  if (AState == cxbsHot) AState = cxbsNormal;
  // The thumb gets the unpressed scroll frame and a face fill inside the 2-pixel normal border.
  if (APart == ScrollBarPartThumb) {
    StandardScrollFrame(ACanvas, R, false);
    const Integer w = ButtonBorderWidth(cxbsNormal);
    FillRectWith(ACanvas, cxRectInflate(R, -w, -w), clBtnFace);
    return;
  }
  const bool pressed = AState == cxbsPressed;
  // For arrow buttons, the system draws the scroll-arrow control in R, moved one pixel down and
  // right when pressed. It adds the inactive flag when disabled and the flat flag when pressed.
  // The frame is then drawn over the unmoved R, so its rings cover the control's own edge.
  RECT r = cxRECT(pressed ? cxRectOffset(R, 1, 1) : R);
  UINT state = AHorizontal ? (APart == ScrollBarPartLineUp ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                           : (APart == ScrollBarPartLineUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
  if (AState == cxbsDisabled) state |= DFCS_INACTIVE;
  if (pressed) state |= DFCS_FLAT;
  DrawFrameControl(ACanvas->DeviceContext(), &r, DFC_SCROLL, state);
  StandardScrollFrame(ACanvas, R, pressed);
}

void TcxStandardLookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R,
                                                         const std::string& AText, TcxBorders ANeighbors,
                                                         const TcxViewParams& AViewParams, TcxHeaderArrows AArrows,
                                                         Integer AArrowIndent,
                                                         TcxDrawBackgroundEvent AOnDrawBackground) const {
  // Sides without a neighbour get a black one-pixel line, and the header is drawn inside them with
  // all borders; the arrows still use the outer R.
  TcxBorders sides = cxBordersAll;
  if (ANeighbors.Contains(bLeft)) sides -= bLeft;
  if (ANeighbors.Contains(bRight)) sides -= bRight;
  ACanvas->FillBorders(R, clBlack, 1, sides);
  const TRect inner = HeaderInnerRect(R, sides);
  DrawHeader(ACanvas, inner, inner, ANeighbors, cxBordersAll, cxbsNormal, taCenter, VAlignCenter, false, false, AText,
             AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false);
  DrawSideArrows(ACanvas, R, ControlBorderWidth(), AArrows, AArrowIndent, clWindowText);
}

void TcxStandardLookAndFeelPainter::DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                                                 bool AHorizontal) const {
  // Two pairs: face against dark shadow outside, highlight against shadow inside.
  EdgedBar(ACanvas, R, AFill, AHorizontal, {{clBtnFace, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}});
}

// ---------------------------------------------------------------------------
// Flat painter.

TcxCustomLookAndFeelPainterClass TcxFlatLookAndFeelPainter::Instance() {
  return ClassReference<TcxFlatLookAndFeelPainter>();
}
Integer TcxFlatLookAndFeelPainter::PainterStyle() const { return PainterStyleFlat; }
// One pixel, matching the single 3D edge DrawControlBorder draws.
Integer TcxFlatLookAndFeelPainter::ControlBorderWidth() const { return 1; }

void TcxFlatLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->Draw3DEdge(R, true, true, cxBordersAll);
}

// 2 for the default button's extra black ring, 1 otherwise.
Integer TcxFlatLookAndFeelPainter::ButtonBorderWidth(TcxButtonState AState) const {
  return AState == cxbsDefault ? 2 : 1;
}
Integer TcxFlatLookAndFeelPainter::ButtonCaptionOffset() const { return 1; }
Integer TcxFlatLookAndFeelPainter::ButtonPressedShift() const { return 1; }

void TcxFlatLookAndFeelPainter::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  // Pressed reverses the ring's colours, shadow then highlight, instead of adding rings.
  if (AState == cxbsPressed) {
    Ring(ACanvas, R, clBtnShadow, clBtnHighlight);
    return;
  }
  TRect r = R;
  if (AState == cxbsDefault) {
    Ring(ACanvas, r, clBlack);
    r = In(r);
  }
  Ring(ACanvas, r, clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                     TColor AColor) const {
  // The tree button is a normal-state bordered button filled with AColor, or the face colour when
  // AColor is clDefault. The mark goes one pixel in, and R is then clipped out.
  DrawButtonWithCaption(ACanvas, R, "", cxbsNormal, true, AColor, clDefault);
  DrawExpandMark(ACanvas, In(R), clBtnText, AExpanded);
  ACanvas->ExcludeFromClip(R);
}

Integer TcxFlatLookAndFeelPainter::TreeExpandButtonSize() const { return 11; }
bool TcxFlatLookAndFeelPainter::ButtonsHotTrack() const { return false; }

// A 3D edge and then a ring in the fill colour, so the check area starts two pixels in, as
// CheckBorderWidth says.
void TcxFlatLookAndFeelPainter::DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  ACanvas->Draw3DEdge(R, true, true, cxBordersAll);
  Ring(ACanvas, In(R), CheckBoxFillColor(AState));
}

void TcxFlatLookAndFeelPainter::DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                                                TcxBorders) const {
  ClassicHeaderFrame(ACanvas, R, ANeighbors);
}

void TcxFlatLookAndFeelPainter::DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                       TcxButtonState AState) const {
  // A one-pixel section frame; pressed swaps highlight and shadow.
  if (AState == cxbsPressed)
    ACanvas->DrawTwoColorFrame(R, clBtnShadow, clBtnHighlight, ABorders, 1);
  else
    ACanvas->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow, ABorders, 1);
}

void TcxFlatLookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const {
  DrawSortMark(ACanvas, R, SortArrowSize(), clBtnHighlight, clBtnShadow, AAscending);
}

Integer TcxFlatLookAndFeelPainter::HeaderFrameWidth() const { return 1; }
TPoint TcxFlatLookAndFeelPainter::SortArrowSize() const { return {8, 7}; }
Integer TcxFlatLookAndFeelPainter::FooterFrameWidth() const { return 1; }
Integer TcxFlatLookAndFeelPainter::FooterCellFrameWidth() const { return 1; }
Integer TcxFlatLookAndFeelPainter::FooterCellIndent() const { return 1; }

void TcxFlatLookAndFeelPainter::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->Draw3DEdge(R, false, false, cxBordersAll);
}

void TcxFlatLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->Draw3DEdge(R, true, true, cxBordersAll);
}

void TcxFlatLookAndFeelPainter::DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                   bool AHighlighted) const {
  ClassicDropDownButton(this, ACanvas, R, AState, AHighlighted);
}

void TcxFlatLookAndFeelPainter::DrawPlusGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  ClassicPlusGlyph(this, ACanvas, R, AState);
}

void TcxFlatLookAndFeelPainter::DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ASides,
                                             bool AVertical) const {
  ClassicTabFrame(ACanvas, R, ASide, ASides, AVertical);
}

void TcxFlatLookAndFeelPainter::DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                 bool) const {
  ACanvas->Draw3DEdge(R, false, false, ABorders);
}

Integer TcxFlatLookAndFeelPainter::TabFrameWidth(bool) const { return 1; }

void TcxFlatLookAndFeelPainter::DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                     ScrollBarPart APart, TcxButtonState AState) const {
  // Uses the same shared check as the standard painter and draws hot as normal, then draws flat
  // buttons with their arrows inside the border.
  if (ScrollBarElementHandled(ACanvas, R, APart, AState)) return;
  if (AState == cxbsHot) AState = cxbsNormal;
  FlatScrollBarElement(this, ACanvas, AHorizontal, R, APart, AState, true);
}

void TcxFlatLookAndFeelPainter::DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                                             bool AHorizontal) const {
  // One pair: highlight against shadow.
  EdgedBar(ACanvas, R, AFill, AHorizontal, {{clBtnHighlight, clBtnShadow}});
}

// ---------------------------------------------------------------------------
// Ultra-flat painter.

TcxCustomLookAndFeelPainterClass TcxUltraFlatLookAndFeelPainter::Instance() {
  return ClassReference<TcxUltraFlatLookAndFeelPainter>();
}
Integer TcxUltraFlatLookAndFeelPainter::PainterStyle() const { return PainterStyleUltraFlat; }
// These two palette overrides change the enabled plus-glyph colour and the edged bar's line colour
// in this look.
TColor TcxUltraFlatLookAndFeelPainter::PaletteColor16() const { return 0x800000; }
TColor TcxUltraFlatLookAndFeelPainter::PaletteColor47() const { return clBtnShadow; }
Integer TcxUltraFlatLookAndFeelPainter::ControlBorderWidth() const { return 1; }

void TcxUltraFlatLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  // One shadow ring, matching ControlBorderWidth 1.
  Ring(ACanvas, R, clBtnShadow);
}

Integer TcxUltraFlatLookAndFeelPainter::ButtonBorderWidth(TcxButtonState AState) const {
  return AState == cxbsDefault ? 2 : 1;
}

// Hot and pressed faces take the highlight colours; other states fall back to the base face
// colour.
TColor TcxUltraFlatLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const {
  if (AState == cxbsHot) return HotHighlightColor();
  if (AState == cxbsPressed) return PressedHighlightColor();
  return TcxCustomLookAndFeelPainter::ButtonFaceColor(AState);
}

// Three pixels in instead of the base's four; rectangles 6 pixels wide or less fall back to R.
TRect TcxUltraFlatLookAndFeelPainter::CalcButtonFocusRect(TcxCanvas*, const TRect& R) const {
  const TRect inner = cxRectInflate(R, -3, -3);
  return cxRectIsEmpty(inner) ? R : inner;
}

// Widths are (left, top, right, bottom) = (1, 2, 1, 2), and the first button's left or the last
// button's right goes to 2. This matches the ring plus the extra pixel DrawPlainButton leaves at
// top, bottom and the group's outer ends.
TRect TcxUltraFlatLookAndFeelPainter::ButtonGroupBorderWidths(Integer AButtonCount, Integer AButtonIndex) const {
  TRect widths{1, 2, 1, 2};
  if (AButtonIndex == 0)
    widths.Left = 2;
  else if (AButtonIndex == AButtonCount - 1)
    widths.Right = 2;
  return widths;
}

Integer TcxUltraFlatLookAndFeelPainter::ButtonCaptionOffset() const { return 2; }
// 0: pressed glyphs and captions stay where they are.
Integer TcxUltraFlatLookAndFeelPainter::ButtonPressedShift() const { return 0; }

TColor TcxUltraFlatLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) const {
  // Pressed glyphs draw in the highlight-text colour, over the pressed highlight face.
  if (AState == cxbsPressed) return clHighlightText;
  return TcxCustomLookAndFeelPainter::ButtonGlyphColor(AState, ADefaultColor);
}

// Always normal, so PaintCloseButton's cross never moves when pressed.
TcxButtonState TcxUltraFlatLookAndFeelPainter::ButtonGlyphState(TcxButtonState) const { return cxbsNormal; }

void TcxUltraFlatLookAndFeelPainter::DrawPlainButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                     Integer AButtonCount, Integer AButtonIndex,
                                                     TColor AFrameColor) const {
  // A row comes off the top and bottom, and a column off the outer side of the first and last
  // button. Normal and disabled buttons get a ring in AFrameColor. Hot and pressed ones get only a
  // hot-coloured line on each side that has a neighbour, and the state's face fill covers what is
  // left.
  TRect r{R.Left, R.Top + 1, R.Right, R.Bottom - 1};
  if (AButtonIndex == 0) ++r.Left;
  if (AButtonIndex == AButtonCount - 1) --r.Right;
  if (AState == cxbsNormal || AState == cxbsDisabled) {
    Ring(ACanvas, r, AFrameColor);
    r = In(r);
  } else {
    if (AButtonIndex > 0) {
      FillRectWith(ACanvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, HotFrameColor());
      ++r.Left;
    }
    if (AButtonIndex < AButtonCount - 1) {
      FillRectWith(ACanvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, HotFrameColor());
      --r.Right;
    }
  }
  FillRectWith(ACanvas, r, ButtonFaceColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R,
                                                     TcxButtonState AState) const {
  // The default button's two rings make the 2-pixel width ButtonBorderWidth reports; hot and
  // pressed fall to the highlight ring.
  switch (AState) {
    case cxbsDefault:
      Ring(ACanvas, R, clWindowFrame);
      Ring(ACanvas, In(R), clWindowFrame);
      break;
    case cxbsNormal: Ring(ACanvas, R, clBtnText); break;
    case cxbsDisabled: Ring(ACanvas, R, clBtnShadow); break;
    default: Ring(ACanvas, R, clHighlight); break;
  }
}

void TcxUltraFlatLookAndFeelPainter::DrawButtonOutline(TcxCanvas* ACanvas, const TRect& R, bool AStrong,
                                                       bool AHot) const {
  // Strong wins over hot; neither gives the shadow ring.
  Ring(ACanvas, R, AStrong ? clBtnText : AHot ? HotFrameColor() : clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                          TColor AColor) const {
  // A shadow ring, a fill of AColor or the face colour, the mark inside, then R clipped out.
  Ring(ACanvas, R, clBtnShadow);
  const TRect inner = In(R);
  FillRectWith(ACanvas, inner, AColor == clDefault ? clBtnFace : AColor);
  DrawExpandMark(ACanvas, inner, clBtnText, AExpanded);
  ACanvas->ExcludeFromClip(R);
}

Integer TcxUltraFlatLookAndFeelPainter::TreeExpandButtonSize() const { return 11; }
bool TcxUltraFlatLookAndFeelPainter::ButtonsHotTrack() const { return true; }

void TcxUltraFlatLookAndFeelPainter::DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  // A text-coloured ring and a fill-coloured ring, two pixels in all.
  Ring(ACanvas, R, clBtnText);
  Ring(ACanvas, In(R), CheckBoxFillColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderDefault(TcxCanvas* ACanvas, const TRect& ABounds,
                                                       const TRect& ATextArea, TcxBorders ANeighbors,
                                                       TcxBorders ABorders, TcxButtonState AState,
                                                       TAlignment AAlignmentHorz,
                                                       TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                       bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                                       TColor ATextColor, TColor ABkColor,
                                                       TcxDrawBackgroundEvent AOnDrawBackground) const {
  // Text and background come first over the whole bounds, with the text area one pixel in. The
  // frame comes afterwards on the rectangle one pixel in, so the background does not cover it.
  DrawBackgroundAndText(ACanvas, ABounds, In(ATextArea), AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                        AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
  DrawHeaderFrame(ACanvas, In(ABounds), ANeighbors, ABorders);
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders,
                                                     TcxBorders ABorders) const {
  // Right and bottom lines are always drawn; left and top only when ABorders asks for them.
  ACanvas->FillBorders(R, clBtnText, 1, (ABorders * TcxBorders{bLeft, bTop}) + TcxBorders{bRight, bBottom});
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                            TcxButtonState AState) const {
  // Black lines on the listed sides, shadow when disabled.
  ACanvas->FillBorders(R, AState == cxbsDisabled ? clBtnShadow : clBlack, 1, ABorders);
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& R,
                                                              const TRect& ATextArea, TcxButtonState AState,
                                                              TAlignment AAlignmentHorz,
                                                              TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                              bool AShowEndEllipsis, const std::string& AText,
                                                              TFont* AFont, TColor ATextColor, TColor ABkColor) const {
  // States after cxbsNormal in the enum's order replace the background with the button face colour
  // for that state.
  if (AState > cxbsNormal) ABkColor = ButtonFaceColor(AState);
  FillRectWith(ACanvas, R, ABkColor);
  ACanvas->Font()->SetColor(ATextColor);
  DrawHeaderSectionText(ACanvas, HeaderSectionTextBounds(ATextArea, AState), AState, AAlignmentHorz, AAlignmentVert,
                        AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor);
}

void TcxUltraFlatLookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const {
  // One colour for both edges.
  DrawSortMark(ACanvas, R, SortArrowSize(), clBtnShadow, clBtnShadow, AAscending);
}

// A neighbour on the left or above removes that side.
TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderFrameSides(TcxBorders ANeighbors) const {
  TcxBorders sides = cxBordersAll;
  if (ANeighbors.Contains(bLeft)) sides -= bLeft;
  if (ANeighbors.Contains(bTop)) sides -= bTop;
  return sides;
}

Integer TcxUltraFlatLookAndFeelPainter::HeaderFrameWidth() const { return 1; }
TPoint TcxUltraFlatLookAndFeelPainter::SortArrowSize() const { return {7, 8}; }
// Only right and bottom, the two lines DrawFooterFrame draws.
TcxBorders TcxUltraFlatLookAndFeelPainter::FooterFrameSides() const { return {bRight, bBottom}; }
Integer TcxUltraFlatLookAndFeelPainter::FooterFrameWidth() const { return 1; }
Integer TcxUltraFlatLookAndFeelPainter::FooterCellFrameWidth() const { return 1; }
Integer TcxUltraFlatLookAndFeelPainter::FooterCellIndent() const { return 2; }

void TcxUltraFlatLookAndFeelPainter::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  FillRectWith(ACanvas, {R.Right - 1, R.Top, R.Right, R.Bottom}, FooterLineColor());
  FillRectWith(ACanvas, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, FooterLineColor());
}

void TcxUltraFlatLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  Ring(ACanvas, R, FooterLineColor());
}

void TcxUltraFlatLookAndFeelPainter::DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                        bool AHighlighted) const {
  // A ring in the state's frame colour, the state's face inside, and the arrow in the glyph colour
  // or, when highlighted, the fixed colour.
  Ring(ACanvas, R, HotStateFrameColor(AState));
  const TRect inner = In(R);
  FillRectWith(ACanvas, inner, ButtonFaceColor(AState));
  DrawArrowInButton(ACanvas, inner, AHighlighted ? 0xFF0000 : ButtonGlyphColor(AState, clDefault));
}

TPoint TcxUltraFlatLookAndFeelPainter::CloseButtonSize() const {
  // One pixel taller than the base: 16 by 15.
  const TPoint s = TcxCustomLookAndFeelPainter::CloseButtonSize();
  return {s.X, s.Y + 1};
}

TPoint TcxUltraFlatLookAndFeelPainter::SmallButtonSize138() const {
  // One pixel smaller each way than the base: 12 by 12.
  const TPoint s = TcxCustomLookAndFeelPainter::SmallButtonSize138();
  return {s.X - 1, s.Y - 1};
}

void TcxUltraFlatLookAndFeelPainter::DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders,
                                                  bool AVertical) const {
  // The far side (bottom when vertical, right when horizontal) takes PaletteColor160 and,
  // horizontally, stops one frame width short of the bottom. Every other side is a PaletteColor159
  // strip.
  const bool shadow = AVertical ? ASide == bBottom : ASide == bRight;
  TRect r = R;
  if (shadow && !AVertical) r.Bottom -= TabFrameWidth(AVertical);
  FillRectWith(ACanvas, r, shadow ? PaletteColor160() : PaletteColor159());
}

void TcxUltraFlatLookAndFeelPainter::DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                      bool AVertical) const {
  // Both frame colours are PaletteColor159, TabFrameWidth pixels wide, on the sides in ABorders.
  ACanvas->DrawTwoColorFrame(R, PaletteColor159(), PaletteColor159(), ABorders, TabFrameWidth(AVertical));
}

Integer TcxUltraFlatLookAndFeelPainter::TabFrameWidth(bool) const { return 1; }

void TcxUltraFlatLookAndFeelPainter::DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                          ScrollBarPart APart, TcxButtonState AState) const {
  if (ScrollBarElementHandled(ACanvas, R, APart, AState)) return;
  // Unlike the standard and flat painters, the hot state is kept here, so hot arrow buttons get
  // the hot face colour; the arrow covers the whole button.
  FlatScrollBarElement(this, ACanvas, AHorizontal, R, APart, AState, false);
}

void TcxUltraFlatLookAndFeelPainter::DrawToolButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  // Bordered only when hot or pressed; other states are just the face fill.
  DrawButtonWithCaption(ACanvas, R, "", AState, AState == cxbsHot || AState == cxbsPressed, clDefault, clDefault);
}

void TcxUltraFlatLookAndFeelPainter::DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                                                  bool AHorizontal) const {
  // One pair, both lines PaletteColor47, which the Office11 painter overrides.
  EdgedBar(ACanvas, R, AFill, AHorizontal, {{PaletteColor47(), PaletteColor47()}});
}

TColor TcxUltraFlatLookAndFeelPainter::HotStateFrameColor(TcxButtonState AState) const {
  // The normal state frames in shadow, every other state in highlight.
  return AState == cxbsNormal ? clBtnShadow : clHighlight;
}
TColor TcxUltraFlatLookAndFeelPainter::PaletteColor159() const { return clBtnShadow; }
TColor TcxUltraFlatLookAndFeelPainter::PaletteColor160() const { return clBtnText; }
TColor TcxUltraFlatLookAndFeelPainter::HotFrameColor() const { return clHighlight; }

// ---------------------------------------------------------------------------
// Office 11 painter.

TcxCustomLookAndFeelPainterClass TcxOffice11LookAndFeelPainter::Instance() {
  return ClassReference<TcxOffice11LookAndFeelPainter>();
}

void TcxOffice11LookAndFeelPainter::DrawBackgroundAndText(TcxCanvas* ACanvas, const TRect& ABounds,
                                                          const TRect& ATextArea, TcxButtonState AState,
                                                          TAlignment AAlignmentHorz,
                                                          TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                          bool AShowEndEllipsis, const std::string& AText,
                                                          TFont* AFont, TColor ATextColor, TColor,
                                                          TcxDrawBackgroundEvent AOnDrawBackground,
                                                          bool APlainBackground) const {
  // The background colour argument is not used; the background comes from the scheme's colours,
  // and hot headers use the first gradient colour throughout.
  HDC dc = ACanvas->DeviceContext();
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, ABounds)) {
    const TColor c = AState == cxbsHot ? Office11GradientFirstColor : SchemeMidColor165();
    const TColor d = AState == cxbsHot ? Office11GradientFirstColor : SchemeColor162();
    // The plain form is a solid fill. Otherwise the solid fill stops three rows above the bottom
    // and a four-row gradient from c to d finishes it, overlapping by one row. For bounds 0 to 20
    // tall: solid rows 0 to 16, gradient rows 16 to 19.
    if (APlainBackground) {
      FillRectSolid(dc, ABounds, c);
    } else {
      FillRectSolid(dc, {ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom - 3}, c);
      FillGradientRect(dc, {ABounds.Left, ABounds.Bottom - 4, ABounds.Right, ABounds.Bottom}, c, false, d);
    }
  }
  if (!AText.empty()) {
    ACanvas->Brush()->SetStyle(bsClear);
    if (AFont) ACanvas->AssignFont(AFont);
    ACanvas->Font()->SetColor(ATextColor);
    ACanvas->DrawAlignedText(AText, ATextArea,
                             AlignmentFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis), true);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  // Hot headers finish with a three-row hot gradient drawn over the text. It starts one column
  // left of the bounds and reaches one row below them: rows 18 to 20 for a bottom of 20.
  if (AState == cxbsHot)
    FillGradientRect(dc, {ABounds.Left - 1, ABounds.Bottom - 2, ABounds.Right, ABounds.Bottom + 1},
                     Office11HotFirstColor, false, Office11HotLastColor);
}

Integer TcxOffice11LookAndFeelPainter::PainterStyle() const { return PainterStyleOffice11; }
// Palette entries move to the scheme's colours. Several follow other entries through virtual
// calls: 27 follows 34, 28 follows 35, 36 follows 32, 56 follows 54 and 61 follows 48.
TColor TcxOffice11LookAndFeelPainter::PaletteColor14() const { return Office11LineColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor24() const { return Office11ShadowColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor25() const { return Office11LightColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor27() const { return PaletteColor34(); }
TColor TcxOffice11LookAndFeelPainter::PaletteColor28() const { return PaletteColor35(); }
TColor TcxOffice11LookAndFeelPainter::PaletteColor30() const { return Office11PanelColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor32() const { return Office11LineColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor33() const { return Office11GradientFirstColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor34() const { return Office11FaceColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor36() const { return PaletteColor32(); }
TColor TcxOffice11LookAndFeelPainter::HeaderAreaColor() const { return Office11FaceColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor43() const { return Office11SelectionColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor44() const { return clWindowText; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor47() const { return Office11DarkBorderColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor48() const { return Office11BackgroundColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor54() const { return Office11LightFaceColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor56() const { return PaletteColor54(); }
TColor TcxOffice11LookAndFeelPainter::PaletteColor59() const { return Office11FaceColor; }
TColor TcxOffice11LookAndFeelPainter::PaletteColor61() const { return PaletteColor48(); }

void TcxOffice11LookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  // One ring in the scheme's border colour.
  Ring(ACanvas, R, Office11BorderColor);
}

// Hot and pressed take the scheme's first hot and pressed colours; disabled stays the system face
// colour.
TColor TcxOffice11LookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const {
  switch (AState) {
    case cxbsHot: return Office11HotFirstColor;
    case cxbsPressed: return Office11PressedFirstColor;
    case cxbsDisabled: return clBtnFace;
    default: return Office11FaceColor;
  }
}

TColor TcxOffice11LookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor) const {
  // Pressed glyphs are highlight text only when no scheme is in use, and ADefaultColor is never
  // used.
  if (AState == cxbsPressed && !Office11SchemeInUse()) return clHighlightText;
  if (AState == cxbsDisabled) return Office11DisabledSymbolColor;
  return Office11SymbolColor;
}

void TcxOffice11LookAndFeelPainter::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  switch (AState) {
    // The default button keeps the ultra-flat double ring, called by qualified name. The other
    // states get single rings in text, disabled-symbol or selection-frame colour.
    case cxbsDefault: TcxUltraFlatLookAndFeelPainter::DrawButtonFrame(ACanvas, R, AState); break;
    case cxbsNormal: Ring(ACanvas, R, clBtnText); break;
    case cxbsDisabled: Ring(ACanvas, R, Office11DisabledSymbolColor); break;
    default: Ring(ACanvas, R, Office11SelectionFrameColor); break;
  }
}

// The shared bitmaps take the blended corner pixels of the last call.
void TcxOffice11LookAndFeelPainter::DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                         TColor) const {
  // Minus bitmap when expanded, plus when collapsed; without one, nothing is drawn.
  TBitmap* bitmap = AExpanded ? Office11ExpandMinusBitmap() : Office11ExpandPlusBitmap();
  if (!bitmap) return;
  TCanvas* c = bitmap->Canvas();
  // The top-left corner is blended at 25 percent with the canvas pixel under R's top-left; the
  // other three corners are blended with the pixel under its bottom-right. The bitmap corners at 0
  // and 10 fit the 11-pixel size below.
  c->SetPixels(0, 0, MixColorsByPercent(Office11ExpandButtonLightColor, ACanvas->Canvas->Pixels(R.Left, R.Top), 25));
  const TColor dark = MixColorsByPercent(Office11ExpandButtonDarkColor,
                                         ACanvas->Canvas->Pixels(R.Right - 1, R.Bottom - 1), 25);
  c->SetPixels(10, 10, dark);
  c->SetPixels(0, 10, dark);
  c->SetPixels(10, 0, dark);
  // Unlike the other tree buttons, R is not clipped out afterwards, and AColor is not used.
  ACanvas->DrawGraphic(R.Left, R.Top, bitmap);
}

bool TcxOffice11LookAndFeelPainter::ExpandButtonDrawnFirst() const { return false; }

void TcxOffice11LookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor,
                                                          TColor AFillColor) const {
  const TRect copy = R;
  // The frame colour is dropped, and DrawTreeExpandButton here ignores the fill colour passed on,
  // so small buttons are the same bitmaps as tree buttons.
  DrawTreeExpandButton(ACanvas, copy, AExpanded, AFillColor);
}

Integer TcxOffice11LookAndFeelPainter::TreeExpandButtonSize() const { return 11; }
// The same 11 pixels as the tree buttons, since both draw the same bitmaps.
Integer TcxOffice11LookAndFeelPainter::SmallExpandButtonSize() const { return TreeExpandButtonSize(); }

TColor TcxOffice11LookAndFeelPainter::CheckBoxFillColor(TcxButtonState AState) const {
  // Hot, pressed and disabled boxes use the button face for the state; the rest get the window
  // colour from the base.
  if (AState == cxbsHot || AState == cxbsPressed || AState == cxbsDisabled) return ButtonFaceColor(AState);
  return TcxCustomLookAndFeelPainter::CheckBoxFillColor(AState);
}

void TcxOffice11LookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea,
                                               TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                               TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert,
                                               bool AMultiLine, bool AShowEndEllipsis, const std::string& AText,
                                               TFont* AFont, TColor ATextColor, TColor ABkColor,
                                               TcxDrawBackgroundEvent, bool AIsLast) const {
  // The background event is dropped and nullptr goes on in its place, so no caller-drawn
  // background is used for Office11 headers.
  TcxUltraFlatLookAndFeelPainter::DrawHeader(ACanvas, ABounds, ATextArea, ANeighbors, ABorders, AState,
                                             AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
                                             AFont, ATextColor, ABkColor, nullptr, AIsLast);
}

void TcxOffice11LookAndFeelPainter::DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                                                    TcxBorders ABorders) const {
  // The top line is L (the 50 percent mix) and the bottom line E; the side columns are single
  // pixels and runs in S, D, E and blends of them.
  const TColor L = SchemeMidColor165(), D = SchemeColor162(), E = SchemeColor163(), S = SchemeColor164();
  if (ABorders.Contains(bTop)) FillRectWith(ACanvas, {R.Left, R.Top, R.Right, R.Top + 1}, L);
  if (ABorders.Contains(bBottom)) FillRectWith(ACanvas, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, E);
  // A run from top to lastRow inclusive, skipped when the header is too short for it.
  auto column = [&](Integer x, Integer top, Integer lastRow, TColor c) {
    if (lastRow >= top) FillRectWith(ACanvas, {x, top, x + 1, lastRow + 1}, c);
  };
  // On the left with a neighbour: an L pixel on row 1, S down to four rows from the bottom, a 25
  // percent blend, then D. Without a neighbour: S from row 1 to three rows from the bottom, then
  // D. For R from 0 to 20 with a neighbour: L at 1, S from 2 to 16, the blend at 17, D at 18, and
  // E on 19 from the bottom line.
  if (ABorders.Contains(bLeft)) {
    const Integer x = R.Left;
    if (ANeighbors.Contains(bLeft)) {
      ACanvas->PlotPixel(x, R.Top + 1, L);
      column(x, R.Top + 2, R.Bottom - 4, S);
      ACanvas->PlotPixel(x, R.Bottom - 3, MixColorsByPercent(L, D, 25));
    } else {
      column(x, R.Top + 1, R.Bottom - 3, S);
    }
    ACanvas->PlotPixel(x, R.Bottom - 2, D);
  }
  // On the right with a neighbour, it mirrors the left in E. Without one, the top corner and the
  // pixel above the bottom row are 50 percent blends with E.
  if (ABorders.Contains(bRight)) {
    const Integer x = R.Right - 1;
    if (ANeighbors.Contains(bRight)) {
      ACanvas->PlotPixel(x, R.Top + 1, L);
      column(x, R.Top + 2, R.Bottom - 4, E);
      ACanvas->PlotPixel(x, R.Bottom - 3, MixColorsByPercent(L, D, 25));
      ACanvas->PlotPixel(x, R.Bottom - 2, D);
    } else {
      ACanvas->PlotPixel(x, R.Top, MixColorsByPercent(L, E, 50));
      column(x, R.Top + 1, R.Bottom - 3, E);
      ACanvas->PlotPixel(x, R.Bottom - 2, MixColorsByPercent(D, E, 50));
    }
  }
}

void TcxOffice11LookAndFeelPainter::DrawHeaderSectionItem(TcxCanvas* ACanvas, const TRect& ABounds,
                                                          const TRect& ATextArea, TcxBorders ANeighbors,
                                                          TcxBorders ABorders, TcxButtonState AState,
                                                          TAlignment AAlignmentHorz,
                                                          TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                          bool AShowEndEllipsis, const std::string& AText,
                                                          TFont* AFont, TColor ATextColor, TColor ABkColor) const {
  // The header is drawn with no event and not as last, then a pressed item is inverted.
  DrawHeader(ACanvas, ABounds, ATextArea, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
             AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, nullptr, false);
  if (AState == cxbsPressed) InvertHeaderArea(ACanvas, ABounds);
}

void TcxOffice11LookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const {
  // Scheme colours 164 and 163 for the two edges.
  DrawSortMark(ACanvas, R, SortArrowSize(), SchemeColor164(), SchemeColor163(), AAscending);
}

// All four sides again, undoing the ultra-flat painter's removal of sides next to neighbours.
TcxBorders TcxOffice11LookAndFeelPainter::HeaderFrameSides(TcxBorders) const { return cxBordersAll; }
Integer TcxOffice11LookAndFeelPainter::HeaderFrameWidth() const { return 1; }
bool TcxOffice11LookAndFeelPainter::HeaderSwitch115() const { return true; }
TColor TcxOffice11LookAndFeelPainter::FooterLineColor() const { return SchemeColor163(); }

void TcxOffice11LookAndFeelPainter::DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                         ScrollBarPart APart, TcxButtonState AState) const {
  // Scroll bars go to the visual-style painter when the scroll-bar theme class is available, to
  // the standard painter otherwise.
  if (AreThemesAvailable(ThemeClassMask(ThemeClassScrollBar)))
    TcxWinXPLookAndFeelPainter::Instance()->DrawScrollBarElement(ACanvas, AHorizontal, R, APart, AState);
  else
    TcxStandardLookAndFeelPainter::Instance()->DrawScrollBarElement(ACanvas, AHorizontal, R, APart, AState);
}

void TcxOffice11LookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const std::string& AText,
                                                         TcxBorders, const TcxViewParams& AViewParams,
                                                         TcxHeaderArrows AArrows, Integer AArrowIndent,
                                                         TcxDrawBackgroundEvent AOnDrawBackground) const {
  // Neighbours are ignored and no frame is drawn: background and text go one pixel inside R, so
  // the outer ring keeps whatever was there. The arrows still use R.
  const TRect inner = In(R);
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, inner))
    ACanvas->FrameAndFill(inner, {AViewParams.Color, AViewParams.Bitmap});
  if (!AText.empty()) {
    ACanvas->Brush()->SetStyle(bsClear);
    if (AViewParams.Font) ACanvas->AssignFont(AViewParams.Font);
    ACanvas->Font()->SetColor(AViewParams.TextColor);
    ACanvas->DrawAlignedText(AText, inner, TextHCenter | TextVCenter | TextSingleLine, true);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  DrawSideArrows(ACanvas, R, ControlBorderWidth(), AArrows, AArrowIndent, clWindowText);
}

void TcxOffice11LookAndFeelPainter::DrawPanelBorder(TcxCanvas* ACanvas, TRect R) const {
  Ring(ACanvas, R, PaletteColor47());
}

void TcxOffice11LookAndFeelPainter::DrawToolButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  const TRect copy = R;
  // Tool buttons always go through the visual-style painter, which themes them when the tool-bar
  // class is there and otherwise draws a base bordered button.
  TcxWinXPLookAndFeelPainter::Instance()->DrawToolButton(ACanvas, copy, AState);
}

TColor TcxOffice11LookAndFeelPainter::HotStateFrameColor(TcxButtonState AState) const {
  return AState == cxbsNormal ? SchemeColor163() : Office11SelectionFrameColor;
}
TColor TcxOffice11LookAndFeelPainter::PaletteColor159() const { return SchemeColor163(); }
TColor TcxOffice11LookAndFeelPainter::PaletteColor160() const { return clBtnText; }
TColor TcxOffice11LookAndFeelPainter::HotFrameColor() const { return Office11SelectionFrameColor; }
TColor TcxOffice11LookAndFeelPainter::SchemeColor162() const { return Office11GradientLastColor; }
TColor TcxOffice11LookAndFeelPainter::SchemeColor163() const { return Office11SecondGradientFirstColor; }
TColor TcxOffice11LookAndFeelPainter::SchemeColor164() const { return Office11SecondGradientLastColor; }
TColor TcxOffice11LookAndFeelPainter::SchemeMidColor165() const {
  // An even mix of the two gradient ends, used as the header's light line and its background.
  return MixColorsByPercent(Office11GradientFirstColor, Office11GradientLastColor, 50);
}

// ---------------------------------------------------------------------------
// Native visual-style painter.

namespace {

// Returns a null handle when that class is not available; each themed operation below tests it and
// falls back.
HTHEME Theme(int AClass) { return OpenThemeByIndex(AClass); }

// The four state maps of the visual-style library that differ from the
// button's, indexed by TcxButtonState.
constexpr int kButtonStates[5] = {5, 1, 2, 3, 4};
constexpr int kHeaderStates[5] = {1, 1, 2, 3, 1};
constexpr int kPlainStates[5] = {1, 1, 2, 3, 4};  // close button, drop-down, tab, scroll thumb and track
constexpr int kToolStates[5] = {2, 2, 5, 3, 4};
// The group toggle's default and disabled states are not defined by the
// library's schema: they draw as normal.
constexpr int kGroupToggleStates[5] = {1, 1, 2, 3, 1};

// Checked states are the unchecked value plus 4: the entry at index 2 gives 2 unchecked and 6
// checked.
int CheckState(TcxButtonState AState, bool AChecked) {
  const int unchecked[5] = {1, 1, 2, 3, 4};
  return unchecked[AState] + (AChecked ? 4 : 0);
}

// Margins of a part: the content rectangle of (0, 0, 100, 100).
TRect ContentMargins(HTHEME ATheme, HDC DC, int APart, int AState, bool* AOk = nullptr) {
  // Measures against a fixed 100-by-100 box, so the margins come out as plain distances: a content
  // rectangle (2, 3, 98, 97) gives margins (2, 3, 2, 3). On failure the margins are all 0, and
  // *AOk, when given, is false.
  RECT content{};
  const RECT bounds{0, 0, 100, 100};
  const HRESULT hr = UxGetThemeBackgroundContentRect(ATheme, DC, APart, AState, bounds, content);
  if (AOk) *AOk = SUCCEEDED(hr);
  if (FAILED(hr)) return {0, 0, 0, 0};
  return {content.left, content.top, 100 - content.right, 100 - content.bottom};
}

// The part's true size, or AFallback when the call fails.
TPoint PartSize(HTHEME ATheme, HDC DC, int APart, int AState, TPoint AFallback) {
  SIZE s{};
  if (FAILED(UxGetThemePartSize(ATheme, DC, APart, AState, TS_TRUE, s))) return AFallback;
  return {s.cx, s.cy};
}

}  // namespace

// Maps through kButtonStates, indexed by the state's value.
int ThemeButtonState(TcxButtonState AState) { return kButtonStates[AState]; }

// Four states per arrow direction, in the order up, down, left, right: ArrowLeft (2) with a
// plain-state value of 2 gives 4 * 2 + 2 = 10.
int ScrollArrowThemeState(ArrowDirection ADirection, TcxButtonState AState) {
  return 4 * static_cast<int>(ADirection) + kPlainStates[AState];
}

TcxCustomLookAndFeelPainterClass TcxWinXPLookAndFeelPainter::Instance() {
  return ClassReference<TcxWinXPLookAndFeelPainter>();
}
Integer TcxWinXPLookAndFeelPainter::PainterStyle() const { return PainterStyleNative; }
TColor TcxWinXPLookAndFeelPainter::PaletteColor16() const { return 0x800000; }

// Without the ComboBox class the standard painter's shadow colour is used.
TColor TcxWinXPLookAndFeelPainter::PaletteColor47() const {
  // The combo box's border colour, read from part 1 in state 1; the shadow colour when the class
  // is missing or the read fails.
  COLORREF color = 0;
  if (HTHEME t = Theme(ThemeClassComboBox); t && SUCCEEDED(UxGetThemeColor(t, 1, 1, TMT_BORDERCOLOR, color)))
    return static_cast<TColor>(color);
  return clBtnShadow;
}

TColor TcxWinXPLookAndFeelPainter::PaletteColor49() const { return 0xD5FFFF; }

void TcxWinXPLookAndFeelPainter::DrawFilledArrow(TcxCanvas* ACanvas, const TRect& R, ArrowDirection ADirection,
                                                 TColor AColor) const {
  // Always the base's squared triangle, never themed.
  TcxCustomLookAndFeelPainter::DrawFilledArrow(ACanvas, R, ADirection, AColor);
}

void TcxWinXPLookAndFeelPainter::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                 ArrowDirection ADirection, bool ABordered) const {
  // The themed path draws the scroll-bar arrow part and ignores ABordered.
  if (HTHEME t = Theme(ThemeClassScrollBar))
    UxDrawThemeBackground(t, ACanvas->DeviceContext(), 1, ScrollArrowThemeState(ADirection, AState), R);
  else
    TcxCustomLookAndFeelPainter::DrawArrowButton(ACanvas, R, AState, ADirection, ABordered);
}

void TcxWinXPLookAndFeelPainter::DrawButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  if (HTHEME t = Theme(ThemeClassButton))
    UxDrawThemeBackground(t, ACanvas->DeviceContext(), 1, ThemeButtonState(AState), R);
  else
    TcxCustomLookAndFeelPainter::DrawButtonFace(ACanvas, R, AState);
}

Integer TcxWinXPLookAndFeelPainter::ControlBorderWidth() const {
  // One pixel with the list-view class, else the standard 2.
  return Theme(ThemeClassListView) ? 1 : TcxStandardLookAndFeelPainter::ControlBorderWidth();
}

void TcxWinXPLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  HTHEME t = Theme(ThemeClassListView);
  if (!t) {
    TcxStandardLookAndFeelPainter::DrawControlBorder(ACanvas, R);
    return;
  }
  // Everything one pixel in is clipped out, so the themed part paints only its outer ring,
  // matching ControlBorderWidth's 1.
  SavedDc saved(ACanvas->DeviceContext());
  ACanvas->ExcludeFromClip(cxRectInflate(R, -1, -1));
  UxDrawThemeBackground(t, ACanvas->DeviceContext(), 5, 0, R);
}

TRect TcxWinXPLookAndFeelPainter::GroupButtonContentRect(const TRect& R, Integer AButtonCount,
                                                         Integer AButtonIndex) const {
  TRect result = TcxStandardLookAndFeelPainter::GroupButtonContentRect(R, AButtonCount, AButtonIndex);
  // A partly transparent button background gets one more pixel each way.
  if (HTHEME t = Theme(ThemeClassButton); t && UxIsThemeBackgroundPartiallyTransparent(t, 1, 1))
    result = cxRectInflate(result, 1, 1);
  return result;
}

// Without the Button class: the standard width of a normal button, whatever
// the state.
Integer TcxWinXPLookAndFeelPainter::ButtonBorderWidth(TcxButtonState AState) const {
  // The themed width is the left margin of the button's content area for that state, measured on a
  // screen DC.
  HTHEME t = Theme(ThemeClassButton);
  if (!t) return TcxStandardLookAndFeelPainter::ButtonBorderWidth(cxbsNormal);
  TcxScreenCanvas screen;
  return ContentMargins(t, screen.DeviceContext(), 1, ThemeButtonState(AState)).Left;
}

TColor TcxWinXPLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const {
  COLORREF color = 0;
  // Reads colour property 204 of the button part for the state; the base face colour when that is
  // missing.
  if (HTHEME t = Theme(ThemeClassButton); t && SUCCEEDED(UxGetThemeColor(t, 1, ThemeButtonState(AState), 204, color)))
    return static_cast<TColor>(color);
  return TcxCustomLookAndFeelPainter::ButtonFaceColor(AState);
}

TRect TcxWinXPLookAndFeelPainter::CalcButtonFocusRect(TcxCanvas* ACanvas, const TRect& R) const {
  if (HTHEME t = Theme(ThemeClassButton)) {
    const RECT bounds = cxRECT(R);
    RECT content{};
    // The themed focus rectangle is the normal button's content area, measured with the canvas's
    // DC, or with no DC when ACanvas is null.
    if (SUCCEEDED(UxGetThemeBackgroundContentRect(t, ACanvas ? ACanvas->DeviceContext() : nullptr, 1, 1, bounds,
                                                  content)))
      return cxRect(content);
  }
  return TcxCustomLookAndFeelPainter::CalcButtonFocusRect(ACanvas, R);
}

// Without the Button class: the standard painter's widths.
TRect TcxWinXPLookAndFeelPainter::ButtonGroupBorderWidths(Integer AButtonCount, Integer AButtonIndex) const {
  HTHEME t = Theme(ThemeClassButton);
  if (!t) return TcxStandardLookAndFeelPainter::Instance()->ButtonGroupBorderWidths(AButtonCount, AButtonIndex);
  TcxScreenCanvas screen;
  // All four margins of the normal button's content area, the same for every button in a group.
  return ContentMargins(t, screen.DeviceContext(), 1, 1);
}

// Caption offset 2 and pressed shift 0, as in the ultra-flat painter.
Integer TcxWinXPLookAndFeelPainter::ButtonCaptionOffset() const { return 2; }
Integer TcxWinXPLookAndFeelPainter::ButtonPressedShift() const { return 0; }

TColor TcxWinXPLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) const {
  COLORREF color = 0;
  // The button's text colour for the state, else the base rule.
  if (HTHEME t = Theme(ThemeClassButton);
      t && SUCCEEDED(UxGetThemeColor(t, 1, ThemeButtonState(AState), TMT_TEXTCOLOR, color)))
    return static_cast<TColor>(color);
  return TcxCustomLookAndFeelPainter::ButtonGlyphColor(AState, ADefaultColor);
}

void TcxWinXPLookAndFeelPainter::DrawButtonWithCaption(TcxCanvas* ACanvas, const TRect& R,
                                                       const std::string& ACaption, TcxButtonState AState,
                                                       bool ABordered, TColor AFaceColor, TColor ATextColor) const {
  HTHEME t = Theme(ThemeClassButton);
  if (!t) {
    TcxCustomLookAndFeelPainter::DrawButtonWithCaption(ACanvas, R, ACaption, AState, ABordered, AFaceColor,
                                                       ATextColor);
    return;
  }
  HDC dc = ACanvas->DeviceContext();
  // Themed: the background, then centred single-line text over the whole R. ABordered and both
  // colours are ignored on this path.
  UxDrawThemeBackground(t, dc, 1, ThemeButtonState(AState), R);
  if (!ACaption.empty())
    UxDrawThemeText(t, dc, 1, ThemeButtonState(AState), ACaption, -1, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0,
                    cxRECT(R));
}

void TcxWinXPLookAndFeelPainter::DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TColor AColor) const {
  HTHEME t = Theme(ThemeClassTreeView);
  if (!t) {
    TcxStandardLookAndFeelPainter::DrawTreeExpandButton(ACanvas, R, AExpanded, AColor);
    return;
  }
  // Tree-view part 2, state 2 when expanded and 1 when collapsed; R is then clipped out, as in the
  // other looks.
  UxDrawThemeBackground(t, ACanvas->DeviceContext(), 2, AExpanded ? 2 : 1, R);
  ACanvas->ExcludeFromClip(R);
}

bool TcxWinXPLookAndFeelPainter::ExpandButtonDrawnFirst() const { return false; }

void TcxWinXPLookAndFeelPainter::DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TcxButtonState AState) const {
  HTHEME t = Theme(ThemeClassExplorerBar);
  if (!t) {
    TcxStandardLookAndFeelPainter::DrawGroupToggleButton(ACanvas, R, AExpanded, AState);
    return;
  }
  // Expanded uses part 6 and collapsed part 7 of the explorer-bar class, with the state from
  // kGroupToggleStates.
  UxDrawThemeBackground(t, ACanvas->DeviceContext(), AExpanded ? 6 : 7, kGroupToggleStates[AState], R);
}

// Without the TreeView class the base box is framed in the fill colour and
// left unfilled.
void TcxWinXPLookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor,
                                                       TColor AFillColor) const {
  // With the tree-view class, the small button is the themed tree button with no fill.
  if (Theme(ThemeClassTreeView)) {
    const TRect copy = R;
    DrawTreeExpandButton(ACanvas, copy, AExpanded, clDefault);
  } else {
    TcxCustomLookAndFeelPainter::DrawSmallExpandButton(ACanvas, R, AExpanded, AFillColor, clDefault);
  }
}

Integer TcxWinXPLookAndFeelPainter::TreeExpandButtonSize() const {
  if (HTHEME t = Theme(ThemeClassTreeView)) {
    TcxScreenCanvas screen;
    // The themed width of the tree-view glyph part, or 12 when the size cannot be read.
    return PartSize(t, screen.DeviceContext(), 2, 2, {12, 12}).X;
  }
  return TcxStandardLookAndFeelPainter::TreeExpandButtonSize();
}

Integer TcxWinXPLookAndFeelPainter::GroupToggleButtonSize() const {
  if (HTHEME t = Theme(ThemeClassExplorerBar)) {
    TcxScreenCanvas screen;
    // The collapsed explorer-bar toggle's width, or 15 when unreadable.
    return PartSize(t, screen.DeviceContext(), 7, 1, {15, 15}).X;
  }
  return TcxCustomLookAndFeelPainter::GroupToggleButtonSize();
}

bool TcxWinXPLookAndFeelPainter::ButtonsHotTrack() const { return true; }

bool TcxWinXPLookAndFeelPainter::IsPointInGroupToggleButton(const TRect& R, const TPoint& P) const {
  HTHEME t = Theme(ThemeClassExplorerBar);
  if (!t) return TcxCustomLookAndFeelPainter::IsPointInGroupToggleButton(R, P);
  HRGN region = nullptr;
  // Hit-testing uses the shape of the themed part inside R; if no region comes back, the point
  // counts as outside.
  UxGetThemeBackgroundRegion(t, nullptr, 7, 1, cxRECT(R), region);
  OwnedGdiObject owned(region);
  return region && PtInRegion(region, P.X, P.Y);
}

Integer TcxWinXPLookAndFeelPainter::SmallExpandButtonSize() const {
  // The themed tree size when the tree-view class is there, else 9.
  return Theme(ThemeClassTreeView) ? TreeExpandButtonSize() : TcxCustomLookAndFeelPainter::SmallExpandButtonSize();
}

Integer TcxWinXPLookAndFeelPainter::CheckBorderWidth() const {
  // 0 with the button class, since DrawCheckFrame then draws nothing and the themed check fills
  // the whole box.
  return Theme(ThemeClassButton) ? 0 : TcxCustomLookAndFeelPainter::CheckBorderWidth();
}

void TcxWinXPLookAndFeelPainter::DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                               bool AChecked, TColor AColor) const {
  if (HTHEME t = Theme(ThemeClassButton))
    UxDrawThemeBackground(t, ACanvas->DeviceContext(), 3, CheckState(AState, AChecked), R);
  else
    TcxCustomLookAndFeelPainter::DrawCheckMark(ACanvas, R, AState, AChecked, AColor);
}

void TcxWinXPLookAndFeelPainter::DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  // Themed: no frame at all.
  if (!Theme(ThemeClassButton)) TcxStandardLookAndFeelPainter::DrawCheckFrame(ACanvas, R, AState);
}

// Without the Button class the suite's own radio image is drawn.
void TcxWinXPLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AState,
                                                 bool AChecked, bool AForcedHighlight, TColor ABkColor,
                                                 bool AFocusHighlight) const {
  HTHEME t = Theme(ThemeClassButton);
  if (!t) {
    TcxCustomLookAndFeelPainter::DrawRadioButton(ACanvas, X, Y, AState, AChecked, AForcedHighlight, ABkColor,
                                                 AFocusHighlight);
    return;
  }
  const int state = CheckState(AState, AChecked);
  // The radio part's size for this state, or 13 by 13 when unreadable, drawn with its top-left at
  // (X, Y). The background colour and highlight flags are not used on this path.
  const TPoint size = PartSize(t, ACanvas->DeviceContext(), 2, state, {13, 13});
  UxDrawThemeBackground(t, ACanvas->DeviceContext(), 2, state, TRect{X, Y, X + size.X, Y + size.Y});
}

void TcxWinXPLookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea,
                                            TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                            TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert,
                                            bool AMultiLine, bool AShowEndEllipsis, const std::string& AText,
                                            TFont* AFont, TColor ATextColor, TColor ABkColor,
                                            TcxDrawBackgroundEvent AOnDrawBackground, bool AIsLast) const {
  HTHEME t = Theme(ThemeClassHeader);
  if (!t) {
    TcxCustomLookAndFeelPainter::DrawHeader(ACanvas, ABounds, ATextArea, ANeighbors, ABorders, AState,
                                            AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
                                            AFont, ATextColor, ABkColor, AOnDrawBackground, AIsLast);
    return;
  }
  // The header state comes from kHeaderStates. Part 3 is used only for the last header in the row,
  // in state 1, under Office11SchemeBlue or Office11SchemeOlive; part 1 otherwise.
  const int state = kHeaderStates[AState];
  const TOffice11Scheme scheme = CurrentOffice11ColorScheme();
  const int part =
      AIsLast && state == 1 && (scheme == Office11SchemeBlue || scheme == Office11SchemeOlive) ? 3 : 1;
  UxDrawThemeBackground(t, ACanvas->DeviceContext(), part, state, ABounds);
  // Pressed text moves one pixel down and right; the background event is not used on the themed
  // path.
  const TRect text = AState == cxbsPressed ? cxRectOffset(ATextArea, 1, 1) : ATextArea;
  DrawThemedCaptionText(ACanvas, t, part, state, ABounds, text, AAlignmentHorz, AAlignmentVert, AMultiLine,
                        AShowEndEllipsis, false, AText, AFont, ATextColor, ABkColor);
}

// Does nothing here, so drawings that invert pressed headers leave the themed header as it is.
void TcxWinXPLookAndFeelPainter::InvertHeaderArea(TcxCanvas*, const TRect&) const {}

void TcxWinXPLookAndFeelPainter::DrawHeaderSectionItem(TcxCanvas* ACanvas, const TRect& ABounds,
                                                       const TRect& ATextArea, TcxBorders ANeighbors,
                                                       TcxBorders ABorders, TcxButtonState AState,
                                                       TAlignment AAlignmentHorz,
                                                       TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                       bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                                       TColor ATextColor, TColor ABkColor) const {
  // The face colour goes down first, under the themed header.
  FillRectWith(ACanvas, ABounds, clBtnFace);
  DrawHeader(ACanvas, ABounds, ATextArea, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
             AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, nullptr, false);
}

void TcxWinXPLookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const {
  // Shadow for both edges, on the 7-by-8 size.
  DrawSortMark(ACanvas, R, SortArrowSize(), clBtnShadow, clBtnShadow, AAscending);
}

Integer TcxWinXPLookAndFeelPainter::HeaderFrameWidth() const {
  HTHEME t = Theme(ThemeClassHeader);
  if (!t) return TcxStandardLookAndFeelPainter::HeaderFrameWidth();
  TcxScreenCanvas screen;
  const TRect m = ContentMargins(t, screen.DeviceContext(), 1, 1);
  // The average of the left and top margins of the header content: margins 1 and 2 give 1.
  return (m.Left + m.Top) / 2;
}

bool TcxWinXPLookAndFeelPainter::HeaderSwitch109() const { return false; }
// Every state uses the header frame width.
Integer TcxWinXPLookAndFeelPainter::HeaderSectionFrameWidth(TcxButtonState) const { return HeaderFrameWidth(); }

TRect TcxWinXPLookAndFeelPainter::HeaderSectionContentRect(const TRect& R, TcxButtonState AState) const {
  // Themed section content is inset by the header frame width on every side.
  if (!Theme(ThemeClassHeader)) return TcxCustomLookAndFeelPainter::HeaderSectionContentRect(R, AState);
  const Integer w = HeaderFrameWidth();
  return cxRectInflate(R, -w, -w);
}

bool TcxWinXPLookAndFeelPainter::HeaderSwitch115() const { return true; }
TPoint TcxWinXPLookAndFeelPainter::SortArrowSize() const { return {7, 8}; }

void TcxWinXPLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                                TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                const std::string& AText, TFont* AFont, TColor ATextColor,
                                                TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground) const {
  // Footer cells use the track-bar class's first part. The text goes into FooterCellTextRect,
  // which is inset by that part's left margin plus 2.
  HTHEME t = Theme(ThemeClassTrackBar);
  if (!t) {
    TcxCustomLookAndFeelPainter::DrawFooterCell(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert, AMultiLine, AText,
                                                AFont, ATextColor, ABkColor, AOnDrawBackground);
    return;
  }
  UxDrawThemeBackground(t, ACanvas->DeviceContext(), 1, 1, ABounds);
  DrawThemedCaptionText(ACanvas, t, 1, 1, ABounds, FooterCellTextRect(ABounds), AAlignmentHorz, AAlignmentVert,
                        AMultiLine, false, false, AText, AFont, ATextColor, ABkColor);
}

Integer TcxWinXPLookAndFeelPainter::FooterFrameWidth() const {
  // 1 with the edit class, else the standard width.
  return Theme(ThemeClassEdit) ? 1 : TcxStandardLookAndFeelPainter::FooterFrameWidth();
}

Integer TcxWinXPLookAndFeelPainter::FooterCellFrameWidth() const {
  HTHEME t = Theme(ThemeClassTrackBar);
  if (!t) return TcxStandardLookAndFeelPainter::FooterCellFrameWidth();
  TcxScreenCanvas screen;
  // The left margin of the track-bar part's content area.
  return ContentMargins(t, screen.DeviceContext(), 1, 1).Left;
}

Integer TcxWinXPLookAndFeelPainter::FooterCellIndent() const {
  return Theme(ThemeClassTrackBar) ? 1 : TcxStandardLookAndFeelPainter::FooterCellIndent();
}

bool TcxWinXPLookAndFeelPainter::FooterSwitch123() const { return false; }

void TcxWinXPLookAndFeelPainter::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  // A themed raised-inner edge on all sides when the edit class is there.
  if (HTHEME t = Theme(ThemeClassEdit))
    UxDrawThemeEdge(t, ACanvas->DeviceContext(), 0, 0, cxRECT(R), BDR_RAISEDINNER, BF_RECT, nullptr);
  else
    TcxStandardLookAndFeelPainter::DrawFooterFrame(ACanvas, R);
}

void TcxWinXPLookAndFeelPainter::PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  // Part 19 of the window class, with the plain state map.
  if (HTHEME t = Theme(ThemeClassWindow))
    UxDrawThemeBackground(t, ACanvas->DeviceContext(), 19, kPlainStates[AState], R);
  else
    TcxCustomLookAndFeelPainter::PaintCloseButton(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                    bool AHighlighted) const {
  // Combo-box part 1 with the plain state map; AHighlighted only matters without a theme.
  if (HTHEME t = Theme(ThemeClassComboBox))
    UxDrawThemeBackground(t, ACanvas->DeviceContext(), 1, kPlainStates[AState], R);
  else
    TcxStandardLookAndFeelPainter::DrawDropDownButton(ACanvas, R, AState, AHighlighted);
}

TPoint TcxWinXPLookAndFeelPainter::PlusButtonSize() const {
  const TPoint base = TcxCustomLookAndFeelPainter::PlusButtonSize();
  HTHEME t = Theme(ThemeClassButton);
  if (!t) return base;
  TcxScreenCanvas screen;
  // The size of button part 3 in state 5, falling back to the base 13 by 13.
  return PartSize(t, screen.DeviceContext(), 3, 5, base);
}

TPoint TcxWinXPLookAndFeelPainter::CloseButtonSize() const {
  HTHEME t = Theme(ThemeClassWindow);
  if (!t) return TcxCustomLookAndFeelPainter::CloseButtonSize();
  TcxScreenCanvas screen;
  // Adds 4 each way to the part size, so the fallback 12 by 10 gives 16 by 14, the base size.
  const TPoint s = PartSize(t, screen.DeviceContext(), 19, 1, {12, 10});
  return {s.X + 4, s.Y + 4};
}

TPoint TcxWinXPLookAndFeelPainter::SmallButtonSize138() const {
  const TPoint s = TcxCustomLookAndFeelPainter::SmallButtonSize138();
  // Two pixels larger each way than the base, 15 by 15, with or without a theme.
  return {s.X + 2, s.Y + 2};
}

TPoint TcxWinXPLookAndFeelPainter::AutoHideButtonSize() const {
  const TPoint base = TcxCustomLookAndFeelPainter::AutoHideButtonSize();
  HTHEME t = Theme(ThemeClassExplorerBar);
  if (!t) return base;
  TcxScreenCanvas screen;
  // The size of explorer-bar part 3, or the base 16 by 14.
  return PartSize(t, screen.DeviceContext(), 3, 1, base);
}

void TcxWinXPLookAndFeelPainter::DrawPlusButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  HTHEME t = Theme(ThemeClassButton);
  if (!t) {
    TcxCustomLookAndFeelPainter::DrawPlusButton(ACanvas, R, AState);
    return;
  }
  // A themed push-button face, then the standard painter's plus two pixels in, moved one more
  // pixel down and right when disabled.
  UxDrawThemeBackground(t, ACanvas->DeviceContext(), 1, ThemeButtonState(AState), R);
  TRect glyph = cxRectInflate(R, -2, -2);
  if (AState == cxbsDisabled) glyph = cxRectOffset(glyph, 1, 1);
  TcxStandardLookAndFeelPainter::DrawPlusGlyph(ACanvas, glyph, AState);
}

void TcxWinXPLookAndFeelPainter::DrawAutoHideButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                    bool AAutoHideOff, TColor ABkColor) const {
  HTHEME t = Theme(ThemeClassExplorerBar);
  if (!t) {
    TcxCustomLookAndFeelPainter::DrawAutoHideButton(ACanvas, R, AState, AAutoHideOff, ABkColor);
    return;
  }
  // Draws into a local 32-bit bitmap the size of R, pre-filled with ABkColor. It rotates the
  // bitmap unless AAutoHideOff is set, then copies it to R's top-left; the bitmap goes away on
  // return.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(R.Width(), R.Height());
  bitmap.Canvas()->Brush()->SetColor(ABkColor);
  bitmap.Canvas()->FillRect({0, 0, R.Width(), R.Height()});
  UxDrawThemeBackground(t, bitmap.Canvas()->Handle(), 3, kHeaderStates[AState], TRect{0, 0, R.Width(), R.Height()});
  if (!AAutoHideOff) ACanvas->RotateBitmap(&bitmap, 1, false);
  ACanvas->DrawGraphic(R.Left, R.Top, &bitmap);
}

void TcxWinXPLookAndFeelPainter::DrawTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ASides,
                                         const std::string& AText, TcxButtonState AState, bool AVertical,
                                         TFont* AFont, TColor ATextColor, TColor ABkColor, bool AShowPrefix) const {
  HTHEME t = Theme(ThemeClassTab);
  if (!t) {
    TcxCustomLookAndFeelPainter::DrawTab(ACanvas, R, ASides, AText, AState, AVertical, AFont, ATextColor, ABkColor,
                                         AShowPrefix);
    return;
  }
  TRect r = R;
  TPoint origin{0, 0};
  std::unique_ptr<TBitmap> bitmap;
  HDC dc = ACanvas->DeviceContext();
  // Vertical tabs are drawn sideways into an off-screen bitmap with width and height swapped, then
  // rotated and copied to R; origin keeps R's top-left for the copy.
  if (AVertical) {
    origin = {r.Left, r.Top};
    r = {0, 0, r.Height(), r.Width()};
    bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(r.Right, r.Bottom);
    dc = bitmap->Canvas()->Handle();
  }
  TRect d = r;
  // d, the rectangle drawn, reaches 2 pixels past each side that ASides leaves out, so that edge
  // lies outside r, which goes along as the second rectangle. A pressed tab's d grows one row at
  // the bottom; otherwise r loses one.
  if (!ASides.Contains(AVertical ? bTop : bLeft)) d.Left = r.Left - 2;
  if (!ASides.Contains(AVertical ? bBottom : bRight)) d.Right = r.Right + 2;
  if (AState == cxbsPressed)
    ++d.Bottom;
  else
    --r.Bottom;
  UxDrawThemeBackground(t, dc, 1, kPlainStates[AState], d, r);
  if (AVertical) {
    // After rotation the bitmap's width and height swap back, so r and d swap their right and
    // bottom before the copy. They are then moved to the tab's place on the canvas.
    ACanvas->RotateBitmap(bitmap.get(), 1, true);
    std::swap(r.Right, r.Bottom);
    std::swap(d.Right, d.Bottom);
    ACanvas->CopyRectFrom({origin.X, origin.Y, origin.X + r.Width(), origin.Y + r.Height()}, bitmap->Canvas(), r);
    bitmap.reset();
    r = cxRectOffset(r, origin.X, origin.Y);
    d = cxRectOffset(d, origin.X, origin.Y);
  }
  // Pressed tabs take two pixels off the text rectangle's bottom, or off its right side when
  // vertical.
  if (AState == cxbsPressed) {
    if (AVertical)
      d.Right -= 2;
    else
      d.Bottom -= 2;
  }
  // r goes as the bounds and d as the text rectangle; DrawThemedCaptionText uses only the latter.
  DrawThemedCaptionText(ACanvas, t, 1, kPlainStates[AState], r, d, taCenter, VAlignCenter, false, false, AShowPrefix,
                        AText, AFont, ATextColor, ABkColor);
}

void TcxWinXPLookAndFeelPainter::DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ASides,
                                              bool AVertical) const {
  // Themed tabs get no frame here; only the unthemed fallback draws one.
  if (!Theme(ThemeClassTab)) TcxStandardLookAndFeelPainter::DrawTabFrame(ACanvas, R, ASide, ASides, AVertical);
}

void TcxWinXPLookAndFeelPainter::DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                  bool AVertical) const {
  HTHEME t = Theme(ThemeClassTab);
  if (!t) {
    TcxStandardLookAndFeelPainter::DrawTabStripBase(ACanvas, R, ABorders, AVertical);
    return;
  }
  // Pane part 9 is drawn larger than R, with R passed as the second rectangle. It reaches 10
  // pixels beyond the strip outward, and along the strip by the content margins. For a horizontal
  // R from 0 to 200 whose content spans 2 to 196, p.Right = 200 + 4 - 2 = 202 and p.Bottom =
  // R.Bottom + 10.
  const TRect k = UxGetThemeBackgroundContentRect(t, nullptr, 9, 0, R);
  TRect p = R;
  if (AVertical) {
    p.Right = R.Right + 10;
    p.Bottom = R.Bottom + (R.Bottom - k.Bottom) - (k.Top - R.Top);
  } else {
    p.Bottom = R.Bottom + 10;
    p.Right = R.Right + (R.Right - k.Right) - (k.Left - R.Left);
  }
  UxDrawThemeBackground(t, ACanvas->DeviceContext(), 9, 0, p, R);
}

Integer TcxWinXPLookAndFeelPainter::TabExtraOffset147(bool AVertical) const {
  // 1 with the tab class, else the base value.
  return Theme(ThemeClassTab) ? 1 : TcxCustomLookAndFeelPainter::TabExtraOffset147(AVertical);
}

Integer TcxWinXPLookAndFeelPainter::TabExtraOffset148(bool AVertical) const {
  return Theme(ThemeClassTab) ? 1 : TcxCustomLookAndFeelPainter::TabExtraOffset148(AVertical);
}

Integer TcxWinXPLookAndFeelPainter::TabFrameWidth(bool AVertical) const {
  return Theme(ThemeClassTab) ? 1 : TcxStandardLookAndFeelPainter::TabFrameWidth(AVertical);
}

// Drawn by the flat painter's operations.
void TcxWinXPLookAndFeelPainter::DrawIndicatorCell(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                   TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground) const {
  // Indicator cells come from the flat painter's instance, whatever the theme.
  TcxFlatLookAndFeelPainter::Instance()->DrawIndicatorCell(ACanvas, R, AKind, ABkColor, AOnDrawBackground);
}

void TcxWinXPLookAndFeelPainter::DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                      ScrollBarPart APart, TcxButtonState AState) const {
  // Unlike the classic painters, a disabled thumb is drawn here. Only empty rectangles and no part
  // return early, and the standard fallback repeats its own checks.
  if (cxRectIsEmpty(R) || APart == ScrollBarPartNone) return;
  HTHEME t = Theme(ThemeClassScrollBar);
  if (!t) {
    TcxStandardLookAndFeelPainter::DrawScrollBarElement(ACanvas, AHorizontal, R, APart, AState);
    return;
  }
  HDC dc = ACanvas->DeviceContext();
  switch (APart) {
    case ScrollBarPartLineUp:
    case ScrollBarPartLineDown:
      // Arrow buttons go through DrawArrowButton, which themes them with the scroll-bar arrow
      // states.
      DrawArrowButton(ACanvas, R, AState, ScrollBarArrowDirection(AHorizontal, APart), true);
      break;
    case ScrollBarPartThumb:
      // Thumb: the button part for the direction (2 horizontal, 3 vertical), then the grip part (8
      // or 9) over it in state 0.
      UxDrawThemeBackground(t, dc, AHorizontal ? 2 : 3, kPlainStates[AState], R);
      UxDrawThemeBackground(t, dc, AHorizontal ? 8 : 9, 0, R);
      break;
    default: {
      // Page areas: parts 4 and 5 horizontally, 6 and 7 vertically, page-up first.
      const int part = AHorizontal ? (APart == ScrollBarPartPageUp ? 4 : 5) : (APart == ScrollBarPartPageUp ? 6 : 7);
      UxDrawThemeBackground(t, dc, part, kPlainStates[AState], R);
      break;
    }
  }
}

void TcxWinXPLookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const std::string& AText,
                                                      TcxBorders ANeighbors, const TcxViewParams& AViewParams,
                                                      TcxHeaderArrows AArrows, Integer AArrowIndent,
                                                      TcxDrawBackgroundEvent AOnDrawBackground) const {
  // The header counts as last when nothing adjoins on the right, which lets DrawHeader pick its
  // last-header part.
  DrawHeader(ACanvas, R, R, ANeighbors, cxBordersAll, cxbsNormal, taCenter, VAlignCenter, false, false, AText,
             AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground,
             !ANeighbors.Contains(bRight));
  DrawSideArrows(ACanvas, R, ControlBorderWidth(), AArrows, AArrowIndent, clWindowText);
}

void TcxWinXPLookAndFeelPainter::DrawToolButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const {
  // Tool-bar part 1 with kToolStates.
  if (HTHEME t = Theme(ThemeClassToolBar))
    UxDrawThemeBackground(t, ACanvas->DeviceContext(), 1, kToolStates[AState], R);
  else
    TcxCustomLookAndFeelPainter::DrawToolButton(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                                              bool AHorizontal) const {
  HTHEME combo = Theme(ThemeClassComboBox);
  // Needs both the combo-box and list-view classes; otherwise the standard painter's two-pair
  // edged bar is drawn.
  if (!combo || !Theme(ThemeClassListView)) {
    TcxStandardLookAndFeelPainter::Instance()->DrawEdgedBar(ACanvas, R, AFill, AHorizontal);
    return;
  }
  // Starts as the RGB of clBtnShadow, then reads the combo-box border colour into it; both lines
  // of the single pair use it.
  COLORREF color = ColorToRGB(clBtnShadow);
  UxGetThemeColor(combo, 1, 1, TMT_BORDERCOLOR, color);
  EdgedBar(ACanvas, R, AFill, AHorizontal, {{static_cast<TColor>(color), static_cast<TColor>(color)}});
}

void TcxWinXPLookAndFeelPainter::DrawThemedCaptionText(TcxCanvas* ACanvas, HTHEME ATheme, int APart, int AState,
                                                       const TRect&, const TRect& ATextRect, TAlignment AAlignmentHorz,
                                                       TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                                       bool AShowEndEllipsis, bool AShowPrefix,
                                                       const std::string& AText, TFont* AFont, TColor ATextColor,
                                                       TColor) const {
  // ATextRect is the only rectangle used; the bounds and background colour parameters are ignored,
  // and empty text draws nothing.
  if (AText.empty()) return;
  TRect r = ATextRect;
  if (AFont) ACanvas->AssignFont(AFont);
  ACanvas->Font()->SetColor(ATextColor);
  // For multi-line text, CalcMultiLineTextTop moves the rectangle's top for the vertical alignment
  // before drawing.
  if (AMultiLine) ACanvas->CalcMultiLineTextTop(r, AText, AAlignmentVert, true, AShowPrefix, true);
  // Uses the same alignment mapping as AlignmentFlags, expressed as DT_ flags. Prefixes are
  // processed only when AShowPrefix is set.
  DWORD flags = DT_EDITCONTROL;
  flags |= AAlignmentHorz == taRightJustify ? DT_RIGHT : AAlignmentHorz == taCenter ? DT_CENTER : DT_LEFT;
  flags |= AAlignmentVert == VAlignBottom ? DT_BOTTOM : AAlignmentVert == VAlignCenter ? DT_VCENTER : DT_TOP;
  flags |= AMultiLine ? DT_WORDBREAK : DT_SINGLELINE;
  if (AShowEndEllipsis) flags |= DT_END_ELLIPSIS;
  if (!AShowPrefix) flags |= DT_NOPREFIX;
  // Brings the canvas's font and colour into its DC before the DC goes to the theme text call.
  ACanvas->Canvas->RequiredState();
  UxDrawThemeText(ATheme, ACanvas->DeviceContext(), APart, AState, AText, -1, flags, 0, cxRECT(r));
}
