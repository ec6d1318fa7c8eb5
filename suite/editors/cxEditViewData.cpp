/*
 * Computes how an edit control looks and is laid out: state flags, the border in use, colors,
 * native theme part and state, button rectangles and button states, and the inner content
 * rectangle, plus the overall size the edit needs. CreateEditViewData runs Construct, so
 * Properties, Style and the content parameters are set before any layout. ComputeLayout first
 * settles the state and border, then fills rectangles and colors, lays out and grades the buttons,
 * and last derives the inner control rectangle. The size methods reuse that layout, building a
 * throwaway view info over an unbounded rect when none is given. FStateFlags, FFocusedOrHot,
 * FBorderInUse, FBounds and the four side button indexes are written by earlier steps of one
 * layout and read by later ones, so the step order matters.
 */
#include "suite/editors/cxEditViewData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/win/Input.h"
#include "platform/win/ThemeSchema.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

VXN_IMPLEMENT_CLASS(TcxCustomEditViewData, TPersistent)

namespace {

// Starting limit for MaxTextWidth and MaxTextHeight, set in Construct.
constexpr Integer MaxTextExtent = 536870912;  // 2 to the 29th
constexpr Integer EditTextPart = 1;

// One row of default button and popup border styles, picked from one of the two tables below by
// enum value.
struct DefaultStyles {
  TcxEditButtonStyle button;
  TcxEditPopupBorderStyle popupBorder;
};

// By TcxEditBorderStyle.
constexpr DefaultStyles kByBorderStyle[] = {
    {btsSimple, epbsFlat},        // ebsNone
    {btsHotFlat, epbsSingle},     // ebsSingle
    {bts3D, epbsSingle},          // ebsThick
    {btsFlat, epbsFlat},          // ebsFlat
    {bts3D, epbsSingle},          // ebs3D
    {btsUltraFlat, epbsSingle},   // ebsUltraFlat
    {btsOffice11, epbsSingle},    // ebsOffice11
};

// By TcxLookAndFeelKind.
constexpr DefaultStyles kByLookAndFeelKind[] = {
    {btsFlat, epbsFlat},          // lfFlat
    {bts3D, epbsFrame3D},         // lfStandard
    {btsUltraFlat, epbsSingle},   // lfUltraFlat
    {btsOffice11, epbsSingle},    // lfOffice11
};

const DefaultStyles& ByBorderStyle(TcxEditBorderStyle AStyle) {
  const auto i = static_cast<size_t>(AStyle);
  // An out-of-range border style falls back to the first row, the ebsNone defaults.
  return kByBorderStyle[i < std::size(kByBorderStyle) ? i : 0];
}

const DefaultStyles& ByLookAndFeelKind(TcxLookAndFeelKind AKind) {
  const auto i = static_cast<size_t>(AKind);
  // An out-of-range look-and-feel kind falls back to the second row, the lfStandard defaults, not
  // the first.
  return kByLookAndFeelKind[i < std::size(kByLookAndFeelKind) ? i : 1];
}

// Moves each side of R inward by the matching field of E, so E holds per-side margins and not a
// rectangle. For example, {0,0,100,50} shrunk by {2,3,4,5} is {2,3,96,45}.
TRect Shrunk(const TRect& R, const TRect& E) {
  return {R.Left + E.Left, R.Top + E.Top, R.Right - E.Right, R.Bottom - E.Bottom};
}

bool IsZeroRect(const TRect& R) { return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0; }

// Used to strip keyboard modifiers from the shift state; it keeps the double-click flag.
constexpr TShiftState kMouseShift{ssLeft, ssRight, ssMiddle, ssDouble};
// Held mouse buttons only, without ssDouble, for the hot test.
constexpr TShiftState kMouseButtons{ssLeft, ssRight, ssMiddle};

bool IsLeftPressAlone(TShiftState AShift) {
  // True only when the left button is the sole mouse button held, with or without the double-click
  // flag.
  return AShift == TShiftState{ssLeft} || AShift == TShiftState{ssLeft, ssDouble};
}

Integer BorderWidthOf(TcxEditBorderStyle AStyle) {
  // Relies on the edit and container border enums sharing the same order, since the value is cast
  // directly.
  return ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(AStyle));
}

// The content margins of the edit-text part, measured on a 100 x 100 rect.
TRect EditTextContentMargins() {
  const TRect box{0, 0, 100, 100};
  const TRect content =
      UxGetThemeBackgroundContentRect(OpenThemeByIndex(ThemeClassEdit), nullptr, EditTextPart, 1, box);
  // Turns the themed content rect back into per-side margins. If the theme returned {2,2,98,97},
  // the margins would be {2,2,2,3}.
  return {content.Left, content.Top, box.Right - content.Right, box.Bottom - content.Bottom};
}

TcxCustomEditStyle* NormalEditStyleOf(TcxCustomEditStyle* AStyle) {
  // A style that is not the normal style yields its base style, cast to an edit style; the native
  // branches read the border from it.
  return AStyle->IsNormalStyle() ? AStyle : static_cast<TcxCustomEditStyle*>(AStyle->BaseStyle());
}

}  // namespace

TcxEditButtonStyle DefaultButtonStyleOf(TcxEditBorderStyle ABorderStyle) { return ByBorderStyle(ABorderStyle).button; }

TcxEditPopupBorderStyle DefaultPopupBorderStyleOf(TcxEditBorderStyle ABorderStyle) {
  return ByBorderStyle(ABorderStyle).popupBorder;
}

TcxEditButtonStyle DefaultInplaceButtonStyleOf(TcxLookAndFeelKind AKind) { return ByLookAndFeelKind(AKind).button; }

TcxEditPopupBorderStyle DefaultInplacePopupBorderStyleOf(TcxLookAndFeelKind AKind) {
  return ByLookAndFeelKind(AKind).popupBorder;
}

std::unique_ptr<TcxCustomEditViewData> CreateEditViewData(TcxCustomEditViewDataClass AClass,
                                                          TcxCustomEditProperties* AProperties,
                                                          TcxCustomEditStyle* AStyle, bool AIsInplace) {
  // Two-phase creation: the object is fully initialized by Construct before the caller gets it.
  std::unique_ptr<TcxCustomEditViewData> viewData = AClass->Create();
  viewData->Construct(AProperties, AStyle, AIsInplace);
  return viewData;
}

// --- construction -------------------------------------------------------------------

TcxCustomEditViewData::TcxCustomEditViewData() = default;
TcxCustomEditViewData::~TcxCustomEditViewData() = default;

void TcxCustomEditViewData::Construct(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                      bool AIsInplace) {
  // Properties and Style must be assigned before InitializeFromProperties, which reads both.
  Properties = AProperties;
  IsInplace = AIsInplace;
  Style = AStyle;
  ResetState();
  MaxTextWidth = MaxTextExtent;
  MaxTextHeight = MaxTextExtent;
  InitializeFromProperties();
}

void TcxCustomEditViewData::ResetState() {
  Enabled = true;
  InplaceOffsets = TRect{};
}

void TcxCustomEditViewData::InitializeFromProperties() {
  VisibleButtonCount = Properties->Buttons()->VisibleCount();
  TcxEditAlignment* alignment = Properties->Alignment();
  HorzAlignment = alignment->Horz();
  VertAlignment = alignment->Vert();
  // The native flag is asked of the class the properties name, not of this object's own class.
  NativeStyle = Properties->ViewDataClass()->IsNativeLookAndFeel(Style->LookAndFeel());
  // Runs after NativeStyle is set, since the height correction depends on it.
  FillContentParams(ContentParams);
}

void TcxCustomEditViewData::FillContentParams(TcxEditContentParams& AParams) {
  ContentOffsets(AParams.Offsets);
  // ExtraWidth makes the horizontal total come to 3 whatever the offsets are. With offsets
  // {1,1,1,1}, ExtraWidth is 3 - 1 - 1 = 1, and TotalContentOffsets gives 1 + 1 + 1 = 3.
  AParams.ExtraWidth = 3 - AParams.Offsets.Left - AParams.Offsets.Right;
  AParams.NativeHeightCorrection =
      NativeStyle ? NativeContentHeightCorrection(Properties->Buttons()->Count(), IsInplace) : 0;
}

// Standalone edits get a 3-pixel bottom offset, in-place edits 1 on every side.
void TcxCustomEditViewData::ContentOffsets(TRect& R) { R = IsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3}; }

bool TcxCustomEditViewData::IsNativeLookAndFeel(TcxLookAndFeel* ALookAndFeel) {
  // A null look-and-feel counts as non-native.
  return ALookAndFeel && NativeThemeInEffect(ALookAndFeel->NativeStyle(), ThemeClassEdit);
}

TcxContainer* TcxCustomEditViewData::EditControl() const { return Edit ? Edit->EditContainer() : nullptr; }

// --- display text ---------------------------------------------------------------------

void TcxCustomEditViewData::ValueDisplayText(const Variant& AValue, std::string& AText) {
  // The value is taken as a local copy before conversion.
  const Variant value = AValue;
  EditValueToDisplayText(value, AText);
  AdjustDisplayText(AText);
}

void TcxCustomEditViewData::AdjustDisplayText(std::string& AText) {
  // The handler may rewrite the converted text in place; without a handler the text is left
  // unchanged.
  if (OnGetDisplayText) OnGetDisplayText(this, AText);
}

// With a live edit its real focus wins; otherwise the stored Focused flag is reported.
bool TcxCustomEditViewData::FocusState() { return Edit ? Edit->IsEditFocused() : Focused; }

// --- state, border and extents ------------------------------------------------------------

TcxContainerStateFlags TcxCustomEditViewData::CalculateContainerState(const TRect& ABounds, const TPoint& P,
                                                                      Integer, TShiftState AShift, bool) {
  // Disabled outranks design mode, and design mode suppresses focus; csHot may still be added on
  // top of any of these.
  TcxContainerStateFlags state;
  if (!Enabled)
    state = csDisabled;
  else if (IsDesigning)
    state = csNormal;
  else
    state = Focused ? csFocused : csNormal;
  TcxContainer* edit = EditControl();
  // With an edit control the hot area is its border draw rect; in place it is the bounds less the
  // in-place offsets.
  const TRect hotArea = edit ? edit->GetBorderDrawRect() : Shrunk(ABounds, InplaceOffsets);
  const bool captured = edit && edit->HandleAllocated() && win::GetCapture() == edit->Handle();
  // Hot when the point is inside and either no mouse button is held or the edit holds the mouse
  // capture, so dragging from outside does not light it up.
  if (cxRectPtIn(hotArea, P) && ((AShift * kMouseButtons).Empty() || captured)) state |= csHot;
  return state;
}

TcxEditBorderStyle TcxCustomEditViewData::EffectiveBorderStyle() {
  // In place there is never a border of its own.
  if (IsInplace) return ebsNone;
  const TcxEditBorderStyle style = Style->EditBorderStyle();
  // Ultra-flat and Office 11 are drawn as single borders and differ only in color, which
  // CalculateBorderColor supplies.
  return style == ebsUltraFlat || style == ebsOffice11 ? ebsSingle : style;
}

TColor TcxCustomEditViewData::CalculateBorderColor() {
  const TcxEditBorderStyle style = Style->EditBorderStyle();
  // Only ultra-flat and Office 11 borders change color with state; every other style uses the
  // style's border color.
  if (style != ebsUltraFlat && style != ebsOffice11) return Style->BorderColor();
  // Highlighted when focused, when hot with hot tracking on, or when enabled in design mode;
  // otherwise the button-shadow color is used.
  const bool highlighted = (FStateFlags & csFocused) || ((FStateFlags & csHot) && Style->HotTrack()) ||
                           (IsDesigning && Enabled);
  return highlighted ? HighlightedBorderColor(style == ebsOffice11) : clBtnShadow;
}

bool TcxCustomEditViewData::HasShadow() {
  return EditHasShadow(Style->Shadow(), IsNativeLookAndFeel(Style->LookAndFeel()));
}

void TcxCustomEditViewData::BorderExtent(TRect& R) {
  if (IsInplace) {
    // In place, the border extent is just the in-place offsets.
    R = InplaceOffsets;
    return;
  }
  R = ContainerBorderExtents(Style->TransparentBorder(), Style->IsStyleActive(),
                             IsNativeLookAndFeel(Style->LookAndFeel()), Style->EditBorderStyle() == ebsNone,
                             BorderWidthOf(EffectiveBorderStyle()), Style->Edges(), HasShadow());
}

void TcxCustomEditViewData::ClientExtent(TcxCanvas*, TRect& R) {
  if (IsInplace) {
    R = InplaceOffsets;
  } else if (!NativeStyle) {
    BorderExtent(R);
  } else {
    // The native branches read the border of the normal style, not of the active one.
    const TcxEditBorderStyle normalBorder = NormalEditStyleOf(Style)->EditBorderStyle();
    // The native cases are: no border and not transparent gives no margin, a real border takes the
    // theme's edit-text margins, and a transparent border without a frame reserves 2 on each side.
    if (!Style->TransparentBorder() && normalBorder == ebsNone)
      R = {0, 0, 0, 0};
    else if (normalBorder != ebsNone)
      R = EditTextContentMargins();
    else
      R = {2, 2, 2, 2};
  }
}

void TcxCustomEditViewData::ContentExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R) {
  BorderExtent(R);
  // With a nonzero buttons view style and buttons present, the horizontal extent comes from the
  // client extent instead of the border, because the buttons sit inside the client area.
  if (Properties->ButtonsViewStyle() != 0 && AViewInfo->ButtonCount() > 0) {
    TRect client;
    ClientExtent(ACanvas, client);
    R.Left = client.Left;
    R.Right = client.Right;
  }
  // Scroll bars widen the bottom and right extents by their size.
  if (HScrollBar) R.Bottom += HScrollBar->Height();
  if (VScrollBar) R.Right += VScrollBar->Width();
  // Each button pushes the extent past itself, measured from FBounds, so ComputeLayout must set
  // FBounds before calling this. A right button whose left edge is 180 in bounds ending at 200
  // makes R.Right at least 20.
  for (const auto& b : AViewInfo->Buttons) {
    if (b->LeftAlignment)
      R.Left = std::max(R.Left, b->Bounds.Right - FBounds.Left);
    else
      R.Right = std::max(R.Right, FBounds.Right - b->Bounds.Left);
  }
}

// --- layout -----------------------------------------------------------------------------

void TcxCustomEditViewData::CalculateStateAndBorder(const TRect& ABounds, const TPoint& P, Integer AButton,
                                                    TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                    bool AIsMouseEvent) {
  // At most two passes; the second reruns the state test after a thinner border has moved the hot
  // area.
  for (Integer pass = 0; pass < 2; ++pass) {
    FStateFlags = CalculateContainerState(ABounds, P, AButton, AShift, AIsMouseEvent);
    AViewInfo->StateFlags = FStateFlags;
    // Read later by CalculateButtons and InitializeButtonViewInfo to decide button hiding and
    // transparency.
    FFocusedOrHot = (FStateFlags & (csFocused | csHot)) != 0;
    // Hover level is 0 in design mode, in place, or without hot tracking; otherwise 2 when focused
    // or hot and 1 when not.
    if (IsDesigning || IsInplace || !Style->HotTrack())
      AViewInfo->EditHoverLevel = 0;
    else
      AViewInfo->EditHoverLevel = FFocusedOrHot ? 2 : 1;
    if (TcxContainer* edit = EditControl())
      if (auto* active = dynamic_cast<TcxCustomEditStyle*>(edit->ActiveStyle())) Style = active;
    // In place or non-native the effective border is used; native drawing takes the normal style's
    // own border.
    FBorderInUse = IsInplace || !NativeStyle ? EffectiveBorderStyle() : NormalEditStyleOf(Style)->EditBorderStyle();
    // A thinner border moves the area the hot test sees: test once more.
    const bool thinner = BorderWidthOf(FBorderInUse) < BorderWidthOf(AViewInfo->EditBorderStyle);
    AViewInfo->EditBorderStyle = FBorderInUse;
    AViewInfo->BorderStyle = static_cast<TcxContainerBorderStyle>(FBorderInUse);
    // Only non-native standalone edits whose border got thinner go round again.
    if (IsInplace || NativeStyle || !thinner) break;
  }
}

void TcxCustomEditViewData::CalculateEditRectangles(TcxCustomEditViewInfo* AViewInfo, const TRect& ABounds) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  vi.NativeDrawing = NativeStyle;
  if (NativeStyle) {
    vi.ThemedObjectKind = ThemeClassEdit;
    vi.ThemePart = EditTextPart;
    // Theme state is chosen by priority: disabled, then read-only, then focused, then hot, then
    // the default; it relies on FStateFlags from CalculateStateAndBorder.
    if (!Enabled)
      vi.ThemeState = 4;
    else if (Properties->ReadOnly())
      vi.ThemeState = 6;
    else if (FStateFlags & csFocused)
      vi.ThemeState = 5;
    else if (FStateFlags & csHot)
      vi.ThemeState = 2;
    else
      vi.ThemeState = 1;
  }
  TRect border;
  BorderExtent(border);
  vi.InsideBorderRect = Shrunk(ABounds, border);
  // The client rect starts equal to the inside-border rect.
  vi.ClientRect = vi.InsideBorderRect;
  // In place no border color is computed.
  if (!IsInplace) vi.BorderColor = CalculateBorderColor();
  vi.TextColor = Style->TextColor();
  vi.FillColor = Style->Color();
  TcxContainer* edit = EditControl();
  // A disabled native edit takes the theme's fill color, unless a color was set explicitly or the
  // edit uses its parent's color.
  if (NativeStyle && !Enabled && !Style->IsStyleValueAssigned(svColor) && !(edit && edit->ParentColor())) {
    win::COLORREF fill = 0;
    // The fill stays at the style color if the theme lookup fails.
    if (UxGetThemeColor(OpenThemeByIndex(ThemeClassEdit), EditTextPart, vi.ThemeState, win::TMT_FILLCOLOR, fill) ==
        win::S_OK)
      vi.FillColor = static_cast<TColor>(fill);
  }
}

void TcxCustomEditViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, Integer AButton,
                                          TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  // Keyboard modifiers are dropped here, so every later state test sees mouse buttons and the
  // double-click flag only.
  AShift = AShift * kMouseShift;
  CalculateStateAndBorder(ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  vi.Properties = Properties;

  const Byte viewStyle = Properties->ButtonsViewStyle();
  // Buttons-only mode in place needs a nonzero view style and a bounded width; the INT_MAX-wide
  // measuring layout from FixedPartSize never enables it. Standalone it needs view style 1.
  ButtonsOnly = IsInplace ? (ABounds.Right != INT_MAX && viewStyle != 0) : viewStyle == 1;

  FBounds = ABounds;
  vi.WholeRect = ABounds;
  TcxContainer* edit = EditControl();
  vi.Enabled = Enabled;
  vi.Focused = Focused;
  vi.EraseBackground = edit && edit->NeedsParentBackground();
  vi.InnerEditVisible = Edit && Edit->InnerEditVisible();
  vi.PaintingCopy = edit && edit->ControlState.Contains(csPaintCopy);
  vi.HasInnerControl = Edit && Edit->IsContainerInnerControl();
  vi.IsDesigning = IsDesigning;
  vi.IsInplace = IsInplace;
  vi.HasInplaceMargins = !IsZeroRect(InplaceOffsets);
  // Packs the extra, in-place-margin and content-kind flags into one field.
  vi.ExtraFlags = (Extra ? cxEditExtraFlag : 0) | (vi.HasInplaceMargins ? cxEditHasInplaceMargins : 0) |
                  (ContentParams.KindFlag ? cxEditContentKindFlag : 0);
  vi.Edges = Style->Edges();
  vi.Font = Style->Font();
  vi.ShadowOn = !IsInplace && HasShadow();
  vi.WindowHandle = WindowHandle;

  // Must follow CalculateStateAndBorder, which set FStateFlags and Style, and precede
  // CalculateButtons, which copies FillColor into each button.
  CalculateEditRectangles(AViewInfo, ABounds);
  CalculateButtons(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);

  TRect content;
  // Runs after the buttons are placed, because the content extent grows to clear every button.
  ContentExtent(ACanvas, AViewInfo, content);
  vi.InnerControlRect = Shrunk(ABounds, content);
  // An existing inner control keeps its own bounds; otherwise the inner edit rect equals the
  // computed inner control rect.
  if (InnerEdit && InnerEdit->Control())
    vi.InnerEditRect = InnerEdit->Control()->BoundsRect();
  else
    vi.InnerEditRect = vi.InnerControlRect;
  // Computed last from the border settled in CalculateStateAndBorder.
  vi.PopupBorderStyle = ResolvedPopupBorderStyle(FBorderInUse);
}

TcxEditButtonStyle TcxCustomEditViewData::ResolvedButtonStyle() {
  const TcxEditButtonStyle style = Style->ButtonStyle();
  if (style != btsDefault) return style;
  // The style's own border: the one in use counts ultra-flat and Office 11
  // as single, which would never give their own buttons.
  return IsInplace ? DefaultInplaceButtonStyleOf(Style->LookAndFeel()->Kind())
                   : DefaultButtonStyleOf(Style->EditBorderStyle());
}

TcxEditPopupBorderStyle TcxCustomEditViewData::ResolvedPopupBorderStyle(TcxEditBorderStyle ABorderInUse) {
  const TcxEditPopupBorderStyle style = Style->PopupBorderStyle();
  if (style != epbsDefault) return style;
  // Unlike the button style, a standalone popup border follows the border in use.
  return IsInplace ? DefaultInplacePopupBorderStyleOf(Style->LookAndFeel()->Kind())
                   : DefaultPopupBorderStyleOf(ABorderInUse);
}

TcxEditButton* TcxCustomEditViewData::EditButton(TcxEditButtonViewInfo* AButtonViewInfo) const {
  // ButtonIndex is the position in the properties' button collection, not the view-info slot.
  return Properties->Buttons()->Items(AButtonViewInfo->ButtonIndex);
}

// --- buttons ----------------------------------------------------------------------------

void TcxCustomEditViewData::CalculateButtons(TcxCanvas* ACanvas, const TRect&, const TPoint& P, Integer AButton,
                                             TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                             bool AIsMouseEvent) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  const TcxEditButtonTransparency transparency = Style->ButtonTransparency();
  // Buttons are hidden when none are visible, when the edit is unfocused and the transparency
  // hides inactive buttons, or when it is neither focused nor hot and the transparency hides
  // unselected ones.
  if (VisibleButtonCount == 0 || (!Focused && transparency == ebtHideInactive) ||
      (!FFocusedOrHot && transparency == ebtHideUnselected)) {
    vi.SetButtonCount(0);
    return;
  }
  vi.SetButtonCount(VisibleButtonCount);
  vi.IsButtonReallyPressed = false;
  // The previous pressed button is carried over only for mouse events, so a non-mouse layout
  // cannot keep a press alive.
  const Integer oldPressed = AIsMouseEvent ? vi.PressedButton : -1;
  vi.PressedButton = -1;
  vi.HotButton = -1;
  // Reset here and set by CalculateButtonBounds as each side receives buttons.
  LeftSideLeftmostButtonIndex = LeftSideRightmostButtonIndex = -1;
  RightSideLeftmostButtonIndex = RightSideRightmostButtonIndex = -1;

  const TcxEditButtonStyle buttonStyle = ResolvedButtonStyle();
  TRect client;
  ClientExtent(ACanvas, client);
  // Buttons are laid out inside the whole rect less the client extent; r shrinks as each button is
  // placed.
  TRect r = Shrunk(vi.WholeRect, client);
  bool fontPrepared = false;
  TcxEditButtons* buttons = Properties->Buttons();
  Integer index = VisibleButtonCount;
  // Walks the collection from the end, skipping hidden buttons, and fills view-info slots from the
  // last down to 0, so slots keep collection order. It stops once every visible slot is filled.
  for (Integer i = buttons->Count() - 1; i >= 0 && index > 0; --i) {
    TcxEditButton* button = buttons->Items(i);
    if (!button->Visible()) continue;
    --index;
    TcxEditButtonViewInfo* b = vi.Button(index);
    b->ButtonIndex = i;
    b->Style = buttonStyle;
    // The canvas font is prepared once, for the first text button met.
    if (button->Kind() == bkText && !fontPrepared) {
      ACanvas->AssignFont(Style->Font());
      vi.PrepareTextFont(ACanvas->Font());
      fontPrepared = true;
    }
    InitializeButtonViewInfo(ACanvas, AViewInfo, index, r);
  }
  // Whatever width is left in r after all buttons are placed is handed to
  // DistributeButtonsExtraWidth.
  DistributeButtonsExtraWidth(AViewInfo, r.Right - r.Left);
  CalculateButtonStates(AViewInfo, P, AButton, AShift, oldPressed);
  MarkButtonEdges(AViewInfo);
}

void TcxCustomEditViewData::InitializeButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                     Integer AIndex, TRect& R) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  TcxEditButtonViewInfo* b = vi.Button(AIndex);
  TcxEditButton* button = EditButton(b);
  b->Kind = button->Kind();
  if (b->Kind == bkText) {
    b->Caption = button->Caption();
    b->VisibleCaption = button->VisibleCaption();
    b->TextColor = button->TextColor();
  } else {
    b->Caption.clear();
    b->VisibleCaption.clear();
  }
  b->Default = button->Default();
  b->Glyph = button->HasGlyph() ? button->Glyph() : nullptr;
  b->LeftAlignment = button->LeftAlignment();
  b->Stretchable = button->Stretchable();
  b->EraseBackground = vi.EraseBackground;
  b->Gradient = Style->GradientButtons();
  b->IsInplace = IsInplace;
  b->NativeStyle = NativeStyle;
  // Marks the case of exactly one visible button that is a drop-down button.
  b->SingleDropDown = VisibleButtonCount == 1 && b->Kind == bkDown;
  b->Width = button->Width();
  // A zero width may be replaced by the handler; with no handler it stays 0.
  if (b->Width == 0 && OnGetDefaultButtonWidth) OnGetDefaultButtonWidth(this, b->ButtonIndex, b->Width);
  const TcxEditButtonTransparency transparency = Style->ButtonTransparency();
  // Always transparent with ebtAlways, and with ebtInactive only while neither focused nor hot.
  b->Transparent = transparency == ebtAlways || (transparency == ebtInactive && !FFocusedOrHot);
  b->BackgroundColor = vi.FillColor;
  CalculateButtonBounds(ACanvas, AViewInfo, AIndex, R);
}

void TcxCustomEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                  Integer AIndex, TRect& R) {
  TcxEditButtonViewInfo* b = AViewInfo->Button(AIndex);
  // Once the remaining rect is empty, later buttons get empty bounds and are not tracked as side
  // buttons.
  if (cxRectIsEmpty(R)) {
    b->Bounds = b->VisibleBounds = TRect{};
    return;
  }
  const Integer width = CalcEditButtonWidth(ACanvas, b);
  // Bounds keep the full width while VisibleBounds are clipped to the room left. A 17-wide button
  // with 10 left gets a 10-wide visible part, and r becomes empty.
  const Integer visible = std::min(width, R.Right - R.Left);
  if (b->LeftAlignment) {
    b->Bounds = {R.Left, R.Top, R.Left + width, R.Bottom};
    b->VisibleBounds = {R.Left, R.Top, R.Left + visible, R.Bottom};
    R.Left += visible;
    // The first left button placed sits against the left edge, so it is the leftmost; each later
    // one moves the rightmost index inward.
    if (LeftSideLeftmostButtonIndex == -1) LeftSideLeftmostButtonIndex = AIndex;
    LeftSideRightmostButtonIndex = AIndex;
  } else {
    b->Bounds = {R.Right - width, R.Top, R.Right, R.Bottom};
    b->VisibleBounds = {R.Right - visible, R.Top, R.Right, R.Bottom};
    R.Right -= visible;
    // Mirrors the left side: the first right button placed is the rightmost.
    if (RightSideRightmostButtonIndex == -1) RightSideRightmostButtonIndex = AIndex;
    RightSideLeftmostButtonIndex = AIndex;
  }
}

void TcxCustomEditViewData::DistributeButtonsExtraWidth(TcxCustomEditViewInfo* AViewInfo, Integer AExtraWidth) {
  // Extra width is spread only in buttons-only mode and only when there is room left.
  if (!ButtonsOnly || AExtraWidth <= 0) return;
  auto& buttons = AViewInfo->Buttons;
  const bool anyStretchable = std::any_of(buttons.begin(), buttons.end(), [](const auto& b) { return b->Stretchable; });
  // If any button is stretchable only those grow; otherwise every button shares the room.
  auto shares = [&](const TcxEditButtonViewInfo& b) { return b.Stretchable || !anyStretchable; };
  int64_t total = 0;
  Integer lastHandled = -1;
  // Sums the widths of the growing buttons; lastHandled ends as the lowest such index, which takes
  // the rounding remainder.
  for (Integer i = static_cast<Integer>(buttons.size()) - 1; i >= 0; --i) {
    if (!shares(*buttons[i])) continue;
    total += buttons[i]->Bounds.Width();
    lastHandled = i;
  }
  if (total <= 0) return;
  Integer left = AExtraWidth;
  // From the last button to the first, as they were laid out: a grown
  // button pushes the buttons laid out after it on its side.
  for (Integer i = static_cast<Integer>(buttons.size()) - 1; i >= 0; --i) {
    TcxEditButtonViewInfo& b = *buttons[i];
    if (!shares(b)) continue;
    // Each button grows in proportion to its width. With widths 20 at slot 0 and 30 at slot 1 and
    // 10 extra, slot 1 gets 30 * 10 / 50 = 6 and slot 0 takes the remaining 4.
    const Integer grow = i == lastHandled ? left
                                          : static_cast<Integer>(static_cast<int64_t>(b.Bounds.Width()) * AExtraWidth /
                                                                 total);
    left -= grow;
    const Integer shift = b.LeftAlignment ? grow : -grow;
    if (b.LeftAlignment) {
      b.Bounds.Right += grow;
      b.VisibleBounds.Right += grow;
    } else {
      b.Bounds.Left -= grow;
      b.VisibleBounds.Left -= grow;
    }
    // Lower slots were laid out later, further inward, so each button on the same side moves by
    // the same amount to stay next to the grown one.
    for (Integer j = i - 1; j >= 0; --j) {
      TcxEditButtonViewInfo& later = *buttons[j];
      if (later.LeftAlignment != b.LeftAlignment) continue;
      later.Bounds = cxRectOffset(later.Bounds, shift, 0);
      later.VisibleBounds = cxRectOffset(later.VisibleBounds, shift, 0);
    }
  }
}

void TcxCustomEditViewData::CalculateButtonStates(TcxCustomEditViewInfo* AViewInfo, const TPoint& P, Integer AButton,
                                                  TShiftState AShift, Integer AOldPressedIndex) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  // The button holding the mouse capture, or -1 without a live edit.
  const Integer captured = Edit ? Edit->CapturedButtonIndex() : -1;
  for (Integer i = 0; i < vi.ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = vi.Button(i);
    const TcxEditButtonState old = b->State;
    TcxEditButtonState state = ebbsNormal;
    const bool forced = IsButtonForcedPressed(i);
    // Disabled when the edit or the button is disabled; otherwise a button is graded only if
    // forced pressed or under the point outside design mode.
    if (!Enabled || !EditButton(b)->Enabled()) {
      state = ebbsDisabled;
    } else if (forced || (!IsDesigning && cxRectPtIn(b->VisibleBounds, P))) {
      // The pointer has come back over the captured button with left still held and no new button
      // event.
      const bool backOnCaptured =
          AButton == cxmbNone && AShift.Contains(ssLeft) && old == ebbsNormal && i == captured;
      const bool pressedNow = AButton == cxmbLeft && IsLeftPressAlone(AShift);
      const bool stillPressed = old == ebbsPressed && AShift.Contains(ssLeft);
      // Records whether a real press is in effect, separate from the drawn state.
      if (forced || backOnCaptured || pressedNow || stillPressed) vi.IsButtonReallyPressed = true;
      // With any mouse key held, or when forced, the button is pressed or normal; with none held
      // it may only turn hot.
      if (forced || !AShift.Empty() || backOnCaptured) {
        // A left press alone can keep pressing the button that was pressed in the previous mouse
        // layout even where CanButtonBeHot is false.
        const bool pressed =
            forced || (backOnCaptured && CanButtonBeHot(i)) ||
            (IsLeftPressAlone(AShift) && ((AButton == cxmbLeft && CanButtonBeHot(i)) || i == AOldPressedIndex)) ||
            stillPressed;
        state = pressed ? ebbsPressed : ebbsNormal;
        if (pressed) vi.PressedButton = i;
      } else if (CanButtonBeHot(i)) {
        state = ebbsHot;
        vi.HotButton = i;
      }
    }
    // The view info's handler may change the computed state before it is stored.
    if (vi.OnPrepareButtonState) vi.OnPrepareButtonState(AViewInfo, i, state);
    b->State = state;
    CalculateButtonNativePart(b);
  }
}

void TcxCustomEditViewData::CalculateButtonNativePart(TcxEditButtonViewInfo* AButtonViewInfo) {
  SetButtonNativePart(AButtonViewInfo);
}

void TcxCustomEditViewData::MarkButtonEdges(TcxCustomEditViewInfo* AViewInfo) {
  // Edge flags are cleared first so no flag survives from an earlier layout.
  for (auto& b : AViewInfo->Buttons) b->FirstEdge = b->LastEdge = false;
  auto mark = [&](Integer AIndex, bool AFirst) {
    if (AIndex < 0) return;
    (AFirst ? AViewInfo->Button(AIndex)->FirstEdge : AViewInfo->Button(AIndex)->LastEdge) = true;
  };
  mark(LeftSideLeftmostButtonIndex, true);
  mark(RightSideRightmostButtonIndex, false);
  // In buttons-only mode with buttons on both sides, the two groups meet in the middle, so their
  // inner ends are not marked as edges.
  const bool bothSides = ButtonsOnly && LeftSideLeftmostButtonIndex != -1 && RightSideRightmostButtonIndex != -1;
  if (!bothSides) {
    mark(LeftSideRightmostButtonIndex, false);
    mark(RightSideLeftmostButtonIndex, true);
  }
  // After marking, buttons-only mode treats every button as right-aligned, so ContentExtent, run
  // next by ComputeLayout, measures each from the right edge.
  if (ButtonsOnly)
    for (auto& b : AViewInfo->Buttons) b->LeftAlignment = false;
}

// --- measuring ----------------------------------------------------------------------------

void TcxCustomEditViewData::CalculateEditSize(TcxCanvas*, const Variant&, const TcxEditSizeLimits&, TSize& ASize) {
  // Returns a zero size; ContentSize uses it when the buttons view style is 0.
  ASize = {0, 0};
}

void TcxCustomEditViewData::TotalContentOffsets(TSize& ASize) {
  const TcxEditContentParams& p = ContentParams;
  // The width total is always 3, since ExtraWidth cancels the side offsets; with standalone
  // offsets {1,1,1,3} the height is 1 + 3 plus the native correction.
  ASize.cx = p.Offsets.Left + p.Offsets.Right + p.ExtraWidth;
  ASize.cy = p.Offsets.Top + p.Offsets.Bottom + p.NativeHeightCorrection;
}

void TcxCustomEditViewData::ContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeLimits& ALimits,
                                        TSize& ASize) {
  if (Properties->ButtonsViewStyle() == 0) {
    CalculateEditSize(ACanvas, AValue, ALimits, ASize);
    return;
  }
  // Height is the content offsets plus the font's line height, measured on a sample string; width
  // is forced to 0.
  TotalContentOffsets(ASize);
  ACanvas->AssignFont(Style->Font());
  ASize.cx = 0;
  ASize.cy += ACanvas->MeasureTextHeight("Zg");
}

void TcxCustomEditViewData::MeasureFixedPart(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeLimits&,
                                             TSize& AExtraSize, TcxCustomEditViewInfo* AViewInfo, TSize& AFixedSize) {
  const TcxCustomEditViewInfo& vi = *AViewInfo;
  // The fixed part is what the layout spends outside the inner control rect, such as borders and
  // buttons.
  AFixedSize.cx = vi.WholeRect.Width() - vi.InnerControlRect.Width();
  AFixedSize.cy = vi.WholeRect.Height() - vi.InnerControlRect.Height();
  AExtraSize = {0, 0};
  Integer extraHeight = 0;
  bool fontAssigned = false;
  for (const auto& b : vi.Buttons) {
    // Usable glyphs always count toward the needed height; text captions count only in place.
    if (b->Kind == bkGlyph && IsBitmapUsable(b->Glyph)) extraHeight = std::max(extraHeight, b->Glyph->Height());
    if (AIsInplace && b->Kind == bkText) {
      if (!fontAssigned) ACanvas->AssignFont(Style->Font());
      fontAssigned = true;
      extraHeight = std::max(extraHeight, ACanvas->MeasureTextHeight(b->VisibleCaption));
    }
  }
  if (extraHeight <= 0) return;
  TRect client;
  ClientExtent(ACanvas, client);
  // The extra height is what the tallest button content, the client margins and the button padding
  // need beyond the fixed height, and never below 0. AExtraSize.cx stays 0.
  AExtraSize.cy = std::max<Integer>(0, extraHeight + client.Top + client.Bottom +
                                           ButtonContentVerticalExtent(ACanvas, AViewInfo) - AFixedSize.cy);
}

void TcxCustomEditViewData::FixedPartSize(TcxCanvas* ACanvas, const TcxEditSizeLimits& ALimits, TSize& AExtraSize,
                                          TcxCustomEditViewInfo* AViewInfo, TSize& AFixedSize) {
  std::unique_ptr<TcxContainerViewInfo> temporary;
  // Without a view info a temporary one is laid out over an unbounded rect with the point at
  // {-1,-1} and no buttons held; it is destroyed on return.
  if (!AViewInfo) {
    temporary = Properties->ViewInfoClass()();
    AViewInfo = static_cast<TcxCustomEditViewInfo*>(temporary.get());
    ComputeLayout(ACanvas, {0, 0, INT_MAX, INT_MAX}, {-1, -1}, cxmbNone, TShiftState{}, AViewInfo, false);
  }
  MeasureFixedPart(ACanvas, IsInplace, ALimits, AExtraSize, AViewInfo, AFixedSize);
}

void TcxCustomEditViewData::TotalEditSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeLimits& ALimits,
                                          TcxCustomEditViewInfo* AViewInfo, TSize& ASize) {
  TSize extra{}, fixed{};
  FixedPartSize(ACanvas, ALimits, extra, AViewInfo, fixed);
  TcxEditSizeLimits limits = ALimits;
  bool exceeded = false;
  // A negative width limit is treated as no limit and passed through unchanged.
  if (limits.Width >= 0) {
    limits.Width -= fixed.cx;
    // When the fixed part alone exceeds the limit, content is measured at width 0 and the reported
    // width is the limit itself. With a limit of 50 and a fixed part of 60, the width is 50.
    if (limits.Width < 0) {
      limits.Width = 0;
      exceeded = true;
    }
  }
  TSize content{};
  ContentSize(ACanvas, AValue, limits, content);
  // Content must be at least as large as the button extra size from the fixed-part measurement.
  content.cx = std::max(content.cx, extra.cx);
  content.cy = std::max(content.cy, extra.cy);
  ASize.cx = exceeded ? ALimits.Width : fixed.cx + content.cx;
  ASize.cy = fixed.cy + content.cy;
  TcxContainer* edit = EditControl();
  // Size constraints apply only to a standalone edit with a control.
  if (IsInplace || !edit) return;
  TSizeConstraints* c = edit->Constraints();
  // Only positive constraints apply; minimums are applied after maximums, so a minimum wins when
  // the two conflict.
  if (c->GetMaxWidth() > 0) ASize.cx = std::min(ASize.cx, c->GetMaxWidth());
  if (c->GetMinWidth() > 0) ASize.cx = std::max(ASize.cx, c->GetMinWidth());
  if (c->GetMaxHeight() > 0) ASize.cy = std::min(ASize.cy, c->GetMaxHeight());
  if (c->GetMinHeight() > 0) ASize.cy = std::max(ASize.cy, c->GetMinHeight());
}
