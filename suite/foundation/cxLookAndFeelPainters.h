// The painters: the drawing vocabulary of the whole suite. A painter is a
// class without data whose operations say how one kind of element (button,
// arrow, check box, radio button, header, footer, indicator, scroll-bar
// part, tab, expand button) is drawn and what colours and metrics it has. A
// look-and-feel hands out a painter class; controls call its operations
// through that class reference, so replacing the class changes the look of
// every control at once. A class reference is the one constant instance of
// the class (Instance()); no other painter object is ever made.
#pragma once

#include <string>

#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/Delegates.h"
#include "platform/win/UxTheme.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxGraphics.h"

// The four kinds a look-and-feel can have. Native visual styles have no kind of their own:
// StyleCodeToKind turns code 3 (PainterStyleNative) into lfStandard.
VXN_ENUM(TcxLookAndFeelKind, lfFlat, lfStandard, lfUltraFlat, lfOffice11)

// cxbsDefault is the default button of a dialog (normal otherwise).
enum TcxButtonState { cxbsDefault = 0, cxbsNormal = 1, cxbsHot = 2, cxbsPressed = 3, cxbsDisabled = 4 };


// Parts of a scroll bar: the first arrow (up or left), the second (down or
// right), the thumb, the track before and after the thumb.
enum ScrollBarPart {
  // ScrollBarPartNone (0) names no part, so a zero-initialised ScrollBarPart names none. The two
  // arrows come next, then the thumb, then the track on each side of it.
  ScrollBarPartNone = 0,
  ScrollBarPartLineUp = 1,
  ScrollBarPartLineDown = 2,
  ScrollBarPartThumb = 3,
  // PageUp and PageDown are the track pieces before and after the thumb, so only LineUp and
  // LineDown have an arrow for ScrollBarArrowDirection to give.
  ScrollBarPartPageUp = 4,
  ScrollBarPartPageDown = 5
};

// The arrow of a scroll bar's arrow part.
ArrowDirection ScrollBarArrowDirection(bool Horizontal, ScrollBarPart Part);

// Painter style codes.
inline constexpr Integer PainterStyleFlat = 0;
inline constexpr Integer PainterStyleStandard = 1;
inline constexpr Integer PainterStyleUltraFlat = 2;
// Native (3) and Standard (1) both go to lfStandard in StyleCodeToKind, so the kind cannot tell
// the native painter from the standard one. An out-of-range code such as 7 also gives lfStandard.
inline constexpr Integer PainterStyleNative = 3;
// Office11 is 4 because Native holds 3, so the codes do not follow the order in which
// TcxLookAndFeelKind lists its kinds.
inline constexpr Integer PainterStyleOffice11 = 4;
// 0 lfFlat, 2 lfUltraFlat, 4 lfOffice11, every other code lfStandard.
TcxLookAndFeelKind StyleCodeToKind(Integer Code);

// ikNone is 0, so a value-initialised TcxIndicatorKind is ikNone.
enum TcxIndicatorKind { ikNone = 0, ikArrow = 1, ikEdit = 2, ikInsert = 3, ikMultiDot = 4, ikMultiArrow = 5 };

// Which side arrows a header shows: 1 left, 2 right, 3 both.
using TcxHeaderArrows = Integer;
// Each value is a single bit, so both arrows together are HeaderArrowLeft | HeaderArrowRight = 1 |
// 2 = 3, the "both" of the comment above.
inline constexpr TcxHeaderArrows HeaderArrowLeft = 1;
inline constexpr TcxHeaderArrows HeaderArrowRight = 2;

// When assigned and answering true, the painter skips its own background.
using TcxDrawBackgroundEvent = TDelegate<bool(TcxCanvas* ACanvas, const TRect& R)>;

// What a header with arrows is drawn with; Bitmap and Color form its fill
// description.
struct TcxViewParams {
  // The struct declares no destructor, so it never frees the bitmap or font its raw pointers name.
  // A default-constructed TcxViewParams has neither a bitmap nor a font.
  TBitmap* Bitmap = nullptr;
  // Color and TextColor start as clDefault, so a caller that sets only Bitmap and Font leaves both
  // colours at clDefault.
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

// Drawing helpers the painters share.
// A plus (collapsed) or minus (expanded) centred in R.
void DrawExpandMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor, bool AExpanded);
// A sort triangle of ASize: the right edge light, the left edge dark, the
// base light when ascending and dark when descending.
void DrawSortMark(TcxCanvas* ACanvas, const TRect& R, TPoint ASize, TColor ALightColor, TColor ADarkColor,
                  bool AAscending);
// The left and/or right arrows of a header, AArrowIndent from its edges.
void DrawSideArrows(TcxCanvas* ACanvas, TRect R, Integer AControlBorderWidth, TcxHeaderArrows AArrows,
                    Integer AArrowIndent, TColor AColor);

// This forward declaration lets the alias on the next line name the class before its definition.
// The alias is a pointer to const, so only const operations can be called through it, and every
// operation below is const.
class TcxCustomLookAndFeelPainter;
using TcxCustomLookAndFeelPainterClass = const TcxCustomLookAndFeelPainter*;

// The base painter has no data members, and each operation is virtual and const. The object
// therefore holds no state beyond its vtable, and calls through a class reference reach the most
// derived override.
class TcxCustomLookAndFeelPainter {
 public:
  // Instance() is static, so it is not virtual: which painter comes back depends on the class name
  // written in the call. Each painter below declares its own Instance() that hides this one, and
  // every version returns the base-typed class reference.
  static TcxCustomLookAndFeelPainterClass Instance();
  // The virtual destructor makes the hierarchy polymorphic, so deleting through a base pointer
  // would run the derived destructor too.
  virtual ~TcxCustomLookAndFeelPainter() = default;
  // Copying is deleted and the constructor is protected, so no painter can be created or copied
  // outside the hierarchy. Code that needs a painter gets it from an Instance() function and keeps
  // the pointer.
  TcxCustomLookAndFeelPainter(const TcxCustomLookAndFeelPainter&) = delete;
  TcxCustomLookAndFeelPainter& operator=(const TcxCustomLookAndFeelPainter&) = delete;

  // 0-7
  virtual void DrawArrowInButton(TcxCanvas* ACanvas, const TRect& R, TColor AColor) const;
  // Only Office11 overrides this. AOnDrawBackground and APlainBackground have no defaults here,
  // unlike in DrawHeader, so every caller passes both. The delegate is taken by value.
  virtual void DrawBackgroundAndText(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea,
                                     TcxButtonState AState, TAlignment AAlignmentHorz,
                                     TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                     const std::string& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                                     TcxDrawBackgroundEvent AOnDrawBackground, bool APlainBackground) const;
  // No painter below overrides FooterCellInnerRect or FooterCellTextRect, so every look derives
  // footer cell rectangles from R in the same way. R is taken by const reference and each result
  // is a new TRect.
  virtual TRect FooterCellInnerRect(const TRect& R) const;
  virtual TRect FooterCellTextRect(const TRect& R) const;
  // Every painter below overrides this, including Office11 and WinXP, whose parents already
  // override it. Each class therefore reports its own value, not its parent's.
  virtual Integer PainterStyle() const;
  // No painter below overrides ZeroValue5, ZeroValue6 or ZeroValue7, so every look shares the base
  // answers.
  virtual Integer ZeroValue5() const;
  virtual Integer ZeroValue6() const;
  virtual Integer ZeroValue7() const;
  // 8-61
  virtual TColor PaletteColor8() const;
  virtual TColor PaletteColor9() const;
  virtual TColor PaletteColor10() const;
  virtual TColor PaletteColor11() const;
  virtual TColor PaletteColor12() const;
  virtual TColor PaletteColor13() const;
  // Only Office11 overrides PaletteColor14; its parent UltraFlat keeps the base colour.
  virtual TColor PaletteColor14() const;
  virtual TColor PaletteColor15() const;
  // UltraFlat and WinXP override PaletteColor16. Office11 inherits UltraFlat's colour, while
  // Standard and Flat give the base one.
  virtual TColor PaletteColor16() const;
  virtual TColor PaletteColor17() const;
  virtual TColor PaletteColor18() const;
  virtual TColor PaletteColor19() const;
  virtual TColor PaletteColor20() const;
  virtual TColor PaletteColor21() const;
  virtual TColor PaletteColor22() const;
  virtual TColor PaletteColor23() const;
  virtual TColor PaletteColor24() const;
  virtual TColor PaletteColor25() const;
  virtual TColor PaletteColor26() const;
  virtual TColor PaletteColor27() const;
  virtual TColor PaletteColor28() const;
  virtual TColor PaletteColor29() const;
  virtual TColor PaletteColor30() const;
  virtual TColor PaletteColor31() const;
  virtual TColor PaletteColor32() const;
  virtual TColor PaletteColor33() const;
  virtual TColor PaletteColor34() const;
  virtual TColor PaletteColor35() const;
  virtual TColor PaletteColor36() const;
  virtual TColor PaletteColor37() const;
  virtual TColor PaletteColor38() const;
  virtual TColor PaletteColor39() const;
  virtual TColor PaletteColor40() const;
  virtual TColor PaletteColor41() const;
  // Only Office11 overrides HeaderAreaColor.
  virtual TColor HeaderAreaColor() const;
  virtual TColor PaletteColor43() const;
  virtual TColor PaletteColor44() const;
  virtual TColor PaletteColor45() const;
  virtual TColor PaletteColor46() const;
  // UltraFlat, Office11 and WinXP each override PaletteColor47. Office11's override replaces the
  // one it would inherit from UltraFlat, and Standard and Flat give the base colour.
  virtual TColor PaletteColor47() const;
  virtual TColor PaletteColor48() const;
  // Standard and WinXP override PaletteColor49. WinXP's answer replaces the Standard one it would
  // otherwise inherit, and the other three looks give the base colour.
  virtual TColor PaletteColor49() const;
  virtual TColor PaletteColor50() const;
  virtual TColor PaletteColor51() const;
  virtual TColor PaletteColor52() const;
  virtual TColor PaletteColor53() const;
  virtual TColor PaletteColor54() const;
  virtual TColor PaletteColor55() const;
  virtual TColor PaletteColor56() const;
  virtual TColor PaletteColor57() const;
  virtual TColor PaletteColor58() const;
  virtual TColor PaletteColor59() const;
  virtual TColor PaletteColor60() const;
  virtual TColor PaletteColor61() const;
  // 62-91
  virtual void DrawFilledArrow(TcxCanvas* ACanvas, const TRect& R, ArrowDirection ADirection, TColor AColor) const;
  virtual void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, ArrowDirection ADirection,
                               bool ABordered) const;
  virtual void DrawButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  virtual void DrawStateArrowGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                   ArrowDirection ADirection) const;
  // Standard, Flat, UltraFlat and WinXP override ControlBorderWidth. Office11 takes UltraFlat's
  // width but draws its own border through its DrawControlBorder override, so changing UltraFlat's
  // width also changes the width Office11 reports.
  virtual Integer ControlBorderWidth() const;
  // Every painter below overrides DrawControlBorder, Office11 and WinXP included.
  virtual void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const;
  // Only WinXP overrides GroupButtonContentRect. ButtonGroupBorderWidths and DrawPlainButton take
  // the same AButtonCount and AButtonIndex pair.
  virtual TRect GroupButtonContentRect(const TRect& R, Integer AButtonCount, Integer AButtonIndex) const;
  // Standard, Flat, UltraFlat and WinXP override ButtonBorderWidth, and Office11 uses UltraFlat's.
  // No painter here reaches the base answer.
  virtual Integer ButtonBorderWidth(TcxButtonState AState) const;
  // UltraFlat, Office11 and WinXP override ButtonFaceColor; Standard and Flat share the base
  // colour for each state.
  virtual TColor ButtonFaceColor(TcxButtonState AState) const;
  // UltraFlat and WinXP override CalcButtonFocusRect, and Office11 uses UltraFlat's. It takes the
  // canvas as well as the rectangle it derives the focus rectangle from.
  virtual TRect CalcButtonFocusRect(TcxCanvas* ACanvas, const TRect& R) const;
  // The four border widths as Left, Top, Right, Bottom.
  virtual TRect ButtonGroupBorderWidths(Integer AButtonCount, Integer AButtonIndex) const;
  // ButtonCaptionOffset and ButtonPressedShift are overridden by the same four painters as
  // ButtonBorderWidth, with Office11 going through UltraFlat. The base answers are therefore used
  // by none of the painters here.
  virtual Integer ButtonCaptionOffset() const;
  virtual Integer ButtonPressedShift() const;
  // A default argument on a virtual is bound by the static type of the call. Callers hold the base
  // class reference, so the base clDefault applies; UltraFlat, Office11 and WinXP repeat
  // clDefault, so the default is the same whichever type is used.
  virtual TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor = clDefault) const;
  // Only UltraFlat overrides ButtonGlyphState, and Office11 inherits it. It returns a
  // TcxButtonState for a given one.
  virtual TcxButtonState ButtonGlyphState(TcxButtonState AState) const;
  // Only WinXP overrides DrawButtonWithCaption, and it repeats the same three defaults: bordered,
  // with both colours clDefault.
  virtual void DrawButtonWithCaption(TcxCanvas* ACanvas, const TRect& R, const std::string& ACaption,
                                     TcxButtonState AState, bool ABordered = true, TColor AFaceColor = clDefault,
                                     TColor ATextColor = clDefault) const;
  // AFrameColor has no default. Only UltraFlat overrides DrawPlainButton, and Office11 inherits
  // it.
  virtual void DrawPlainButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, Integer AButtonCount,
                               Integer AButtonIndex, TColor AFrameColor) const;
  virtual void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  // Only UltraFlat overrides DrawButtonOutline, and Office11 inherits it. AStrong and AHot are
  // independent flags.
  virtual void DrawButtonOutline(TcxCanvas* ACanvas, const TRect& R, bool AStrong, bool AHot) const;
  // Every painter below overrides both DrawTreeExpandButton and TreeExpandButtonSize, so each look
  // supplies its own pair.
  virtual void DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const;
  // Only Office11 and WinXP override ExpandButtonDrawnFirst; the other three looks give the base
  // answer.
  virtual bool ExpandButtonDrawnFirst() const;
  // Standard and WinXP override DrawGroupToggleButton. Standard keeps the base
  // GroupToggleButtonSize and IsPointInGroupToggleButton, while WinXP overrides all three. A
  // change to WinXP's drawing size should therefore be matched in its hit test.
  virtual void DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) const;
  // Office11 and WinXP override both DrawSmallExpandButton and SmallExpandButtonSize, and both
  // repeat the clDefault default for AFillColor.
  virtual void DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                                     TColor AFillColor = clDefault) const;
  virtual Integer TreeExpandButtonSize() const;
  virtual Integer GroupToggleButtonSize() const;
  // Standard, Flat, UltraFlat and WinXP override ButtonsHotTrack, and Office11 uses UltraFlat's
  // answer.
  virtual bool ButtonsHotTrack() const;
  virtual bool IsPointInGroupToggleButton(const TRect& R, const TPoint& P) const;
  virtual Integer SmallExpandButtonSize() const;
  // Only WinXP overrides CheckBorderWidth, and only Office11 overrides CheckBoxFillColor.
  virtual Integer CheckBorderWidth() const;
  virtual TColor CheckBoxFillColor(TcxButtonState AState) const;
  // 92-117
  virtual void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                             TColor AColor) const;
  // Every painter below ends up with its own DrawCheckFrame, Office11 through UltraFlat.
  // DrawCheckMark is overridden only by WinXP.
  virtual void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  // R is a non-const reference, so the callee may change the caller's rectangle, and a temporary
  // cannot be passed. No painter below overrides DrawCheckBox.
  virtual void DrawCheckBox(TcxCanvas* ACanvas, TRect& R, TcxButtonState AState, bool AChecked) const;
  // The radio button is placed by X and Y rather than by a rectangle. AFocusHighlight defaults to
  // false, and only WinXP overrides this.
  virtual void DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AState, bool AChecked,
                               bool AForcedHighlight, TColor ABkColor, bool AFocusHighlight = false) const;
  // The base defaults leave AOnDrawBackground unassigned and AIsLast false. Office11 and WinXP
  // override DrawHeader and repeat both defaults.
  virtual void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea, TcxBorders ANeighbors,
                          TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                          TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                          const std::string& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                          TcxDrawBackgroundEvent AOnDrawBackground = nullptr, bool AIsLast = false) const;
  // DrawHeaderDefault takes DrawHeader's parameters except AIsLast. Only UltraFlat overrides it,
  // so Office11 inherits UltraFlat's version even though it overrides DrawHeader.
  virtual void DrawHeaderDefault(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea,
                                 TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                 TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                 bool AShowEndEllipsis, const std::string& AText, TFont* AFont, TColor ATextColor,
                                 TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const;
  // Standard, Flat, UltraFlat and Office11 override DrawHeaderFrame, and WinXP inherits
  // Standard's. ANeighbors and ABorders are both TcxBorders sets.
  virtual void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors, TcxBorders ABorders) const;
  // Only WinXP overrides InvertHeaderArea.
  virtual void InvertHeaderArea(TcxCanvas* ACanvas, const TRect& R) const;
  // DrawHeaderSectionItem takes no background delegate, unlike DrawHeader. Office11 and WinXP
  // override it.
  virtual void DrawHeaderSectionItem(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea,
                                     TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                     TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                     bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                     TColor ATextColor, TColor ABkColor) const;
  // Standard, Flat and UltraFlat override DrawHeaderSectionFrame. Office11 gets UltraFlat's frame
  // and WinXP gets Standard's.
  virtual void DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                      TcxButtonState AState) const;
  // DrawHeaderSectionContent takes no neighbour or border sets. Only UltraFlat overrides it, so
  // Office11 draws section content the UltraFlat way.
  virtual void DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextArea,
                                        TcxButtonState AState, TAlignment AAlignmentHorz,
                                        TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                        const std::string& AText, TFont* AFont, TColor ATextColor,
                                        TColor ABkColor) const;
  // No painter below overrides DrawHeaderSectionText. It takes the text colour but no background
  // colour.
  virtual void DrawHeaderSectionText(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                     TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                     bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                     TColor ATextColor) const;
  // Every painter below overrides DrawSortArrow, Office11 and WinXP included.
  virtual void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const;
  // UltraFlat and Office11 override HeaderFrameSides, which maps neighbours to the sides to frame.
  // Standard, Flat and WinXP use the base mapping.
  virtual TcxBorders HeaderFrameSides(TcxBorders ANeighbors) const;
  virtual Integer HeaderFrameWidth() const;
  // No painter below overrides ExpandHeaderRect or HeaderInnerRect, so both rectangles are derived
  // the same way in every look.
  virtual TRect ExpandHeaderRect(const TRect& R, TcxBorders ANeighbors, TcxBorders ASides) const;
  virtual TRect HeaderInnerRect(const TRect& R, TcxBorders ABorders) const;
  // Only WinXP overrides HeaderSwitch109.
  virtual bool HeaderSwitch109() const;
  // No painter below overrides HeaderHeightForFont, so a given text height gives the same header
  // height in every look.
  virtual Integer HeaderHeightForFont(Integer ATextHeight) const;
  // Standard and WinXP override HeaderSectionFrameWidth. Flat and UltraFlat draw their own section
  // frames but keep the base width, and Office11 uses the base width too.
  virtual Integer HeaderSectionFrameWidth(TcxButtonState AState) const;
  // No painter below overrides HeaderSectionTextBounds, and only WinXP overrides
  // HeaderSectionContentRect.
  virtual TRect HeaderSectionTextBounds(const TRect& ABounds, TcxButtonState AState) const;
  virtual TRect HeaderSectionContentRect(const TRect& R, TcxButtonState AState) const;
  // No painter below overrides HeaderWidthForText. It measures with the given canvas and font, so
  // the canvas must be usable when it is called.
  virtual Integer HeaderWidthForText(TcxCanvas* ACanvas, TcxBorders ASides, const std::string& AText,
                                     TFont* AFont) const;
  // Office11 and WinXP override HeaderSwitch115.
  virtual bool HeaderSwitch115() const;
  // Sizes: X wide, Y high.
  virtual TPoint SortArrowAreaSize() const;
  // Standard, Flat, UltraFlat and WinXP override SortArrowSize, and Office11 uses UltraFlat's. No
  // painter overrides SortArrowAreaSize, so the arrow's size varies by look while the area stays
  // the same.
  virtual TPoint SortArrowSize() const;
  // 118-157
  virtual void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                              TextVerticalAlignment AAlignmentVert, bool AMultiLine, const std::string& AText,
                              TFont* AFont, TColor ATextColor, TColor ABkColor,
                              TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const;
  // Only UltraFlat overrides FooterFrameSides, and Office11 inherits it.
  virtual TcxBorders FooterFrameSides() const;
  // Standard, Flat, UltraFlat and WinXP override FooterFrameWidth, FooterCellFrameWidth and
  // FooterCellIndent, and Office11 uses UltraFlat's values.
  virtual Integer FooterFrameWidth() const;
  virtual Integer FooterCellFrameWidth() const;
  virtual Integer FooterCellIndent() const;
  // Only WinXP overrides FooterSwitch123.
  virtual bool FooterSwitch123() const;
  // Only Office11 overrides FooterLineColor. No painter below overrides FooterLineWidth or
  // DrawFooterLine.
  virtual TColor FooterLineColor() const;
  virtual Integer FooterLineWidth() const;
  // Standard, Flat, UltraFlat and WinXP override DrawFooterFrame, and Office11 inherits
  // UltraFlat's.
  virtual void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const;
  // Standard, Flat and UltraFlat override DrawFooterCellFrame. WinXP draws its own footer frame
  // but inherits Standard's cell frame.
  virtual void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawFooterLine(TcxCanvas* ACanvas, const TRect& R) const;
  // R is taken by value, so the callee can change its copy without touching the caller's
  // rectangle, unlike DrawCheckBox. No painter below overrides this.
  virtual void DrawCheckBoxInRect(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AChecked) const;
  // Only WinXP overrides PaintCloseButton.
  virtual void PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  // AHighlighted is passed separately from AState. Every painter below ends up with its own
  // DrawDropDownButton, Office11 through UltraFlat.
  virtual void DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                  bool AHighlighted) const;
  // WinXP alone overrides PlusButtonSize and AutoHideButtonSize. UltraFlat and WinXP override
  // CloseButtonSize and SmallButtonSize138.
  virtual TPoint PlusButtonSize() const;
  virtual TPoint CloseButtonSize() const;
  // No painter below overrides FilterButtonSize, FilterSwitch135, SmallButtonSize136,
  // SmallButtonSize137 or SmallButtonSize140.
  virtual TPoint FilterButtonSize() const;
  virtual bool FilterSwitch135() const;
  virtual TPoint SmallButtonSize136() const;
  virtual TPoint SmallButtonSize137() const;
  virtual TPoint SmallButtonSize138() const;
  virtual TPoint AutoHideButtonSize() const;
  virtual TPoint SmallButtonSize140() const;
  // Only WinXP overrides DrawPlusButton and DrawAutoHideButton.
  virtual void DrawPlusButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  // Standard and Flat override DrawPlusGlyph, and WinXP inherits Standard's. UltraFlat and
  // Office11 use the base glyph.
  virtual void DrawPlusGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  virtual void DrawAutoHideButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AAutoHideOff,
                                  TColor ABkColor) const;
  // AShowPrefix defaults to false. Only WinXP overrides DrawTab and repeats that default.
  virtual void DrawTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ASides, const std::string& AText,
                       TcxButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor, TColor ABkColor,
                       bool AShowPrefix = false) const;
  // ASide is a single TcxBorder, while ASides is the set of sides.
  virtual void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ASides,
                            bool AVertical) const;
  // Standard, Flat, UltraFlat and WinXP override DrawTabFrame, DrawTabStripBase and TabFrameWidth,
  // and Office11 uses UltraFlat's three.
  virtual void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const;
  // Only WinXP overrides TabExtraOffset147 and TabExtraOffset148.
  virtual Integer TabExtraOffset147(bool AVertical) const;
  virtual Integer TabExtraOffset148(bool AVertical) const;
  virtual Integer TabFrameWidth(bool AVertical) const;
  // DrawIndicatorCell and DrawIndicatorCellEx take the same parameters. WinXP overrides only
  // DrawIndicatorCell, and no painter overrides DrawIndicatorCellEx.
  virtual void DrawIndicatorCell(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor ABkColor,
                                 TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const;
  virtual void DrawIndicatorCellEx(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor ABkColor,
                                   TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const;
  // No painter below overrides IndicatorSwitch152.
  virtual bool IndicatorSwitch152() const;
  // Every painter below overrides DrawScrollBarElement, Office11 and WinXP included, so each look
  // draws every part itself.
  virtual void DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, ScrollBarPart APart,
                                    TcxButtonState AState) const;
  // Standard, Office11 and WinXP override DrawHeaderWithArrows; Flat and UltraFlat use the base
  // drawing. AViewParams is borrowed by const reference.
  virtual void DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const std::string& AText,
                                    TcxBorders ANeighbors, const TcxViewParams& AViewParams, TcxHeaderArrows AArrows,
                                    Integer AArrowIndent, TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const;
  // R is taken by value, so the callee may shrink its copy freely. Only Office11 overrides
  // DrawPanelBorder.
  virtual void DrawPanelBorder(TcxCanvas* ACanvas, TRect R) const;
  // UltraFlat, Office11 and WinXP override DrawToolButton; Standard and Flat use the base drawing.
  virtual void DrawToolButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  // Standard, Flat, UltraFlat and WinXP override DrawEdgedBar, and Office11 uses UltraFlat's.
  // AFill is borrowed by const reference.
  virtual void DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                            bool AHorizontal) const;

 protected:
  // The constructor is protected so that only derived painters can construct a painter, through
  // their own protected constructors.
  TcxCustomLookAndFeelPainter() = default;
};

// The classic raised and sunken 3-D look with two-pixel bevels.
class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
 public:
  // This hides the base Instance(). TcxWinXPLookAndFeelPainter derives from this class, so each of
  // its operations that it does not override comes from here.
  static TcxCustomLookAndFeelPainterClass Instance();
  Integer PainterStyle() const override;
  // WinXP replaces this colour with its own override.
  TColor PaletteColor49() const override;
  Integer ControlBorderWidth() const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  Integer ButtonBorderWidth(TcxButtonState AState) const override;
  Integer ButtonCaptionOffset() const override;
  Integer ButtonPressedShift() const override;
  // WinXP does not override this, so visual-style buttons get Standard's frame.
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  // Standard is the only painter besides WinXP that overrides DrawGroupToggleButton. It keeps the
  // base size and hit test.
  void DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) const override;
  Integer TreeExpandButtonSize() const override;
  bool ButtonsHotTrack() const override;
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  // WinXP inherits Standard's DrawHeaderFrame.
  void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors, TcxBorders ABorders) const override;
  void DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                              TcxButtonState AState) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  Integer HeaderFrameWidth() const override;
  // This is one of the two overrides of HeaderSectionFrameWidth, and WinXP replaces it.
  Integer HeaderSectionFrameWidth(TcxButtonState AState) const override;
  TPoint SortArrowSize() const override;
  Integer FooterFrameWidth() const override;
  Integer FooterCellFrameWidth() const override;
  Integer FooterCellIndent() const override;
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  // WinXP inherits Standard's DrawFooterCellFrame while drawing its own footer frame.
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHighlighted) const override;
  // WinXP inherits Standard's DrawPlusGlyph, though it overrides DrawPlusButton.
  void DrawPlusGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ASides,
                    bool AVertical) const override;
  void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const override;
  Integer TabFrameWidth(bool AVertical) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, ScrollBarPart APart,
                            TcxButtonState AState) const override;
  // The unassigned-delegate default matches the base declaration.
  void DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const std::string& AText, TcxBorders ANeighbors,
                            const TcxViewParams& AViewParams, TcxHeaderArrows AArrows, Integer AArrowIndent,
                            TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const override;
  void DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                    bool AHorizontal) const override;

 protected:
  // The constructor is protected, not private, so that the WinXP painter's constructor can call
  // it.
  TcxStandardLookAndFeelPainter() = default;
};

// One-pixel bevels.
class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
 public:
  // This hides the base Instance(). No painter in this header derives from Flat.
  static TcxCustomLookAndFeelPainterClass Instance();
  // Flat overrides no palette colour, so every colour it reports is the base one.
  Integer PainterStyle() const override;
  Integer ControlBorderWidth() const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  Integer ButtonBorderWidth(TcxButtonState AState) const override;
  Integer ButtonCaptionOffset() const override;
  Integer ButtonPressedShift() const override;
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  Integer TreeExpandButtonSize() const override;
  bool ButtonsHotTrack() const override;
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors, TcxBorders ABorders) const override;
  // Flat draws its own section frame but keeps the base HeaderSectionFrameWidth.
  void DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                              TcxButtonState AState) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  Integer HeaderFrameWidth() const override;
  TPoint SortArrowSize() const override;
  Integer FooterFrameWidth() const override;
  Integer FooterCellFrameWidth() const override;
  Integer FooterCellIndent() const override;
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHighlighted) const override;
  // Standard and Flat are the only painters that override DrawPlusGlyph.
  void DrawPlusGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ASides,
                    bool AVertical) const override;
  void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const override;
  Integer TabFrameWidth(bool AVertical) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, ScrollBarPart APart,
                            TcxButtonState AState) const override;
  void DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                    bool AHorizontal) const override;

 protected:
  TcxFlatLookAndFeelPainter() = default;
};

// One-pixel single-colour frames; hot and pressed buttons in blended
// highlight colours.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
 public:
  // Office11 derives from this class, so each override here that Office11 does not repeat also
  // shapes the Office11 look.
  static TcxCustomLookAndFeelPainterClass Instance();
  Integer PainterStyle() const override;
  TColor PaletteColor16() const override;
  TColor PaletteColor47() const override;
  Integer ControlBorderWidth() const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  // Office11 uses this width, and also ControlBorderWidth, ButtonCaptionOffset and
  // ButtonPressedShift from here.
  Integer ButtonBorderWidth(TcxButtonState AState) const override;
  TColor ButtonFaceColor(TcxButtonState AState) const override;
  TRect CalcButtonFocusRect(TcxCanvas* ACanvas, const TRect& R) const override;
  TRect ButtonGroupBorderWidths(Integer AButtonCount, Integer AButtonIndex) const override;
  Integer ButtonCaptionOffset() const override;
  Integer ButtonPressedShift() const override;
  TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor = clDefault) const override;
  // UltraFlat is the only painter that overrides ButtonGlyphState, so Office11 shares it.
  TcxButtonState ButtonGlyphState(TcxButtonState AState) const override;
  // UltraFlat is the only painter that overrides DrawPlainButton and DrawButtonOutline, and
  // Office11 shares both.
  void DrawPlainButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, Integer AButtonCount,
                       Integer AButtonIndex, TColor AFrameColor) const override;
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawButtonOutline(TcxCanvas* ACanvas, const TRect& R, bool AStrong, bool AHot) const override;
  void DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  Integer TreeExpandButtonSize() const override;
  bool ButtonsHotTrack() const override;
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  // Office11 overrides DrawHeader but not DrawHeaderDefault, so it keeps this version.
  void DrawHeaderDefault(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea, TcxBorders ANeighbors,
                         TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                         TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                         const std::string& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                         TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const override;
  void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors, TcxBorders ABorders) const override;
  void DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                              TcxButtonState AState) const override;
  // UltraFlat is the only painter that overrides DrawHeaderSectionContent, and Office11 shares it.
  void DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextArea, TcxButtonState AState,
                                TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                                bool AShowEndEllipsis, const std::string& AText, TFont* AFont, TColor ATextColor,
                                TColor ABkColor) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  TcxBorders HeaderFrameSides(TcxBorders ANeighbors) const override;
  Integer HeaderFrameWidth() const override;
  TPoint SortArrowSize() const override;
  // UltraFlat is the only painter that overrides FooterFrameSides, and Office11 shares it together
  // with the footer widths, indent and frames below.
  TcxBorders FooterFrameSides() const override;
  Integer FooterFrameWidth() const override;
  Integer FooterCellFrameWidth() const override;
  Integer FooterCellIndent() const override;
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHighlighted) const override;
  TPoint CloseButtonSize() const override;
  TPoint SmallButtonSize138() const override;
  // Office11 takes all three tab operations from here.
  void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ASides,
                    bool AVertical) const override;
  void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const override;
  Integer TabFrameWidth(bool AVertical) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, ScrollBarPart APart,
                            TcxButtonState AState) const override;
  void DrawToolButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                    bool AHorizontal) const override;
  // 158-161
  virtual TColor HotStateFrameColor(TcxButtonState AState) const;
  // These four virtuals, with HotStateFrameColor above, are declared here and not in the base. A
  // class reference, being base-typed, cannot call them without a cast to this class. Office11
  // overrides all four.
  virtual TColor PaletteColor159() const;
  virtual TColor PaletteColor160() const;
  virtual TColor HotFrameColor() const;

 protected:
  // The constructor is protected, not private, so that Office11's constructor can call it.
  TcxUltraFlatLookAndFeelPainter() = default;
};

// The ultra-flat look in the colours of the Office 11 palette, with
// gradients and bitmaps.
class TcxOffice11LookAndFeelPainter : public TcxUltraFlatLookAndFeelPainter {
 public:
  // This hides UltraFlat's Instance(), which in turn hides the base one.
  static TcxCustomLookAndFeelPainterClass Instance();
  // Office11 is the only painter that overrides DrawBackgroundAndText. The other four looks use
  // the base drawing.
  void DrawBackgroundAndText(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea, TcxButtonState AState,
                             TAlignment AAlignmentHorz, TextVerticalAlignment AAlignmentVert, bool AMultiLine,
                             bool AShowEndEllipsis, const std::string& AText, TFont* AFont, TColor ATextColor,
                             TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground,
                             bool APlainBackground) const override;
  Integer PainterStyle() const override;
  TColor PaletteColor14() const override;
  TColor PaletteColor24() const override;
  TColor PaletteColor25() const override;
  TColor PaletteColor27() const override;
  TColor PaletteColor28() const override;
  TColor PaletteColor30() const override;
  TColor PaletteColor32() const override;
  TColor PaletteColor33() const override;
  TColor PaletteColor34() const override;
  TColor PaletteColor36() const override;
  // Office11 is the only painter that overrides HeaderAreaColor.
  TColor HeaderAreaColor() const override;
  TColor PaletteColor43() const override;
  TColor PaletteColor44() const override;
  TColor PaletteColor47() const override;
  TColor PaletteColor48() const override;
  TColor PaletteColor54() const override;
  TColor PaletteColor56() const override;
  TColor PaletteColor59() const override;
  TColor PaletteColor61() const override;
  // Office11 draws its own border but takes ControlBorderWidth from UltraFlat.
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  TColor ButtonFaceColor(TcxButtonState AState) const override;
  TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor = clDefault) const override;
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  bool ExpandButtonDrawnFirst() const override;
  void DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                             TColor AFillColor = clDefault) const override;
  Integer TreeExpandButtonSize() const override;
  Integer SmallExpandButtonSize() const override;
  TColor CheckBoxFillColor(TcxButtonState AState) const override;
  // Both defaults match the base declaration, which is the one that applies when the call goes
  // through a class reference.
  void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea, TcxBorders ANeighbors,
                  TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                  TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                  const std::string& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                  TcxDrawBackgroundEvent AOnDrawBackground = nullptr, bool AIsLast = false) const override;
  void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors, TcxBorders ABorders) const override;
  void DrawHeaderSectionItem(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea, TcxBorders ANeighbors,
                             TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                             TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                             const std::string& AText, TFont* AFont, TColor ATextColor,
                             TColor ABkColor) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  TcxBorders HeaderFrameSides(TcxBorders ANeighbors) const override;
  Integer HeaderFrameWidth() const override;
  bool HeaderSwitch115() const override;
  TColor FooterLineColor() const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, ScrollBarPart APart,
                            TcxButtonState AState) const override;
  void DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const std::string& AText, TcxBorders ANeighbors,
                            const TcxViewParams& AViewParams, TcxHeaderArrows AArrows, Integer AArrowIndent,
                            TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const override;
  // Office11 is the only painter that overrides DrawPanelBorder.
  void DrawPanelBorder(TcxCanvas* ACanvas, TRect R) const override;
  void DrawToolButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  // These replace all four colours that UltraFlat introduced.
  TColor HotStateFrameColor(TcxButtonState AState) const override;
  TColor PaletteColor159() const override;
  TColor PaletteColor160() const override;
  TColor HotFrameColor() const override;
  // 162-165
  virtual TColor SchemeColor162() const;
  // SchemeColor162 to SchemeMidColor165 are declared here, so only code holding an Office11-typed
  // pointer can call them. No painter in this header overrides them.
  virtual TColor SchemeColor163() const;
  virtual TColor SchemeColor164() const;
  virtual TColor SchemeMidColor165() const;

 protected:
  // The constructor is protected; no painter in this header derives from Office11.
  TcxOffice11LookAndFeelPainter() = default;
};

// Draws with the operating system's visual styles; every operation asks for
// its theme class on each call and, when it does not open, falls back to
// the standard painter's drawing (or the base one).
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
 public:
  // This hides Standard's Instance(). Operations this class does not override come from Standard,
  // and from the base through it.
  static TcxCustomLookAndFeelPainterClass Instance();
  // WinXP overrides PainterStyle, so it does not report Standard's value.
  Integer PainterStyle() const override;
  TColor PaletteColor16() const override;
  TColor PaletteColor47() const override;
  TColor PaletteColor49() const override;
  void DrawFilledArrow(TcxCanvas* ACanvas, const TRect& R, ArrowDirection ADirection, TColor AColor) const override;
  void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, ArrowDirection ADirection,
                       bool ABordered) const override;
  void DrawButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  // WinXP overrides ControlBorderWidth and DrawControlBorder together, replacing Standard's pair.
  Integer ControlBorderWidth() const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  TRect GroupButtonContentRect(const TRect& R, Integer AButtonCount, Integer AButtonIndex) const override;
  // WinXP overrides the button width, offsets and colours but not DrawButtonFrame, which stays
  // Standard's.
  Integer ButtonBorderWidth(TcxButtonState AState) const override;
  TColor ButtonFaceColor(TcxButtonState AState) const override;
  TRect CalcButtonFocusRect(TcxCanvas* ACanvas, const TRect& R) const override;
  TRect ButtonGroupBorderWidths(Integer AButtonCount, Integer AButtonIndex) const override;
  Integer ButtonCaptionOffset() const override;
  Integer ButtonPressedShift() const override;
  TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor = clDefault) const override;
  void DrawButtonWithCaption(TcxCanvas* ACanvas, const TRect& R, const std::string& ACaption, TcxButtonState AState,
                             bool ABordered = true, TColor AFaceColor = clDefault,
                             TColor ATextColor = clDefault) const override;
  void DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  bool ExpandButtonDrawnFirst() const override;
  // WinXP is the only painter that overrides GroupToggleButtonSize and IsPointInGroupToggleButton
  // alongside the drawing.
  void DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) const override;
  void DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                             TColor AFillColor = clDefault) const override;
  Integer TreeExpandButtonSize() const override;
  Integer GroupToggleButtonSize() const override;
  bool ButtonsHotTrack() const override;
  bool IsPointInGroupToggleButton(const TRect& R, const TPoint& P) const override;
  Integer SmallExpandButtonSize() const override;
  Integer CheckBorderWidth() const override;
  void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                     TColor AColor) const override;
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  // WinXP is the only painter that overrides DrawRadioButton; the default of false is repeated.
  void DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AState, bool AChecked,
                       bool AForcedHighlight, TColor ABkColor, bool AFocusHighlight = false) const override;
  void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea, TcxBorders ANeighbors,
                  TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                  TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                  const std::string& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                  TcxDrawBackgroundEvent AOnDrawBackground = nullptr, bool AIsLast = false) const override;
  // WinXP is the only painter that overrides InvertHeaderArea.
  void InvertHeaderArea(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawHeaderSectionItem(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea, TcxBorders ANeighbors,
                             TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                             TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                             const std::string& AText, TFont* AFont, TColor ATextColor,
                             TColor ABkColor) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  Integer HeaderFrameWidth() const override;
  bool HeaderSwitch109() const override;
  Integer HeaderSectionFrameWidth(TcxButtonState AState) const override;
  TRect HeaderSectionContentRect(const TRect& R, TcxButtonState AState) const override;
  bool HeaderSwitch115() const override;
  TPoint SortArrowSize() const override;
  // WinXP is the only painter that overrides DrawFooterCell. Its default leaves the delegate
  // unassigned, as the base does.
  void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                      TextVerticalAlignment AAlignmentVert, bool AMultiLine, const std::string& AText, TFont* AFont,
                      TColor ATextColor, TColor ABkColor,
                      TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const override;
  Integer FooterFrameWidth() const override;
  Integer FooterCellFrameWidth() const override;
  Integer FooterCellIndent() const override;
  bool FooterSwitch123() const override;
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  // WinXP is the only painter that overrides PaintCloseButton.
  void PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHighlighted) const override;
  TPoint PlusButtonSize() const override;
  TPoint CloseButtonSize() const override;
  TPoint SmallButtonSize138() const override;
  TPoint AutoHideButtonSize() const override;
  void DrawPlusButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawAutoHideButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AAutoHideOff,
                          TColor ABkColor) const override;
  // WinXP is the only painter that overrides DrawTab. Its false default for AShowPrefix matches
  // the base default.
  void DrawTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ASides, const std::string& AText, TcxButtonState AState,
               bool AVertical, TFont* AFont, TColor ATextColor, TColor ABkColor,
               bool AShowPrefix = false) const override;
  void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ASides,
                    bool AVertical) const override;
  void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const override;
  Integer TabExtraOffset147(bool AVertical) const override;
  Integer TabExtraOffset148(bool AVertical) const override;
  Integer TabFrameWidth(bool AVertical) const override;
  // WinXP overrides DrawIndicatorCell but not DrawIndicatorCellEx, which stays the base one.
  void DrawIndicatorCell(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor ABkColor,
                         TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, ScrollBarPart APart,
                            TcxButtonState AState) const override;
  void DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const std::string& AText, TcxBorders ANeighbors,
                            const TcxViewParams& AViewParams, TcxHeaderArrows AArrows, Integer AArrowIndent,
                            TcxDrawBackgroundEvent AOnDrawBackground = nullptr) const override;
  void DrawToolButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawEdgedBar(TcxCanvas* ACanvas, const TRect& R, const TcxFillDescription& AFill,
                    bool AHorizontal) const override;
  // 158
  virtual void DrawThemedCaptionText(TcxCanvas* ACanvas, win::HTHEME ATheme, int APart, int AState,
                                     const TRect& ABounds, const TRect& ATextRect, TAlignment AAlignmentHorz,
                                     TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                     bool AShowPrefix, const std::string& AText, TFont* AFont, TColor ATextColor,
                                     TColor ABkColor) const;

 protected:
  // The constructor is protected; no painter in this header derives from WinXP.
  TcxWinXPLookAndFeelPainter() = default;
};

// The visual-style states of the painters' button states.
int ThemeButtonState(TcxButtonState AState);
// ScrollArrowThemeState takes the direction as well as the state because visual-style arrow-button
// states are distinct for each direction. The result is one int that encodes both.
int ScrollArrowThemeState(ArrowDirection ADirection, TcxButtonState AState);
