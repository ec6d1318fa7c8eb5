/*
 * Implements a check-box editor with three states. Its properties object maps three variant values
 * (checked, unchecked, grayed) to a state and a display text. Its view data turns properties,
 * style and mouse or keyboard input into a view info holding the check, text and focus rectangles
 * and a themed state. The view info paints the background, check image and caption. The control
 * keeps the edit value, cycles the state on a click, space or accelerator, and reports changes
 * through Click and change notifications. Those notifications are locked while loading and while
 * an action is syncing. A shared check-mark mask, built once by InitializeCheckBox and released by
 * FinalizeCheckBox, draws the mark for the flat border styles.
 */
#include "suite/editors/cxCheckBox.h"

#include <algorithm>
#include <climits>

#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Messages.h"
#include "platform/win/OwnBitmaps.h"
#include "platform/win/Painting.h"
#include "platform/win/ThemeSchema.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxEditViewData.h"
#include "suite/editors/cxSolidBrushCache.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxVariants.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

using editors::ChangeEventsScope;

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
VXN_IMPLEMENT_CLASS(TcxCheckBoxStyle, TcxEditStyle)
VXN_IMPLEMENT_CLASS(TcxCustomCheckBoxViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CLASS(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
VXN_IMPLEMENT_CLASS(TcxCheckBoxActionLink, TControlActionLink)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomCheckBox, TcxCustomEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCheckBox, TcxCustomCheckBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxCheckBoxProperties) {
  using T = TcxCheckBoxProperties;
  using B = TcxCustomEditProperties;
  // The streamed name is "Alignment", but it reads and writes HorzAlignment, and it is written
  // only when IsAlignmentStored allows.
  P.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AllowGrayed", &T::AllowGrayed, &T::SetAllowGrayed).Default(false);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  // Caption is never streamed from here. Its setter raises CaptionAssigned, and the control's
  // PropertiesChanged then moves the text into the control's own Caption, which is what gets
  // stored.
  P.Property("Caption", &T::Caption, &T::SetCaption).Stored(false);
  P.Property("DisplayChecked", &T::DisplayChecked, &T::SetDisplayChecked).Stored(&T::IsDisplayCheckedStored);
  P.Property("DisplayUnchecked", &T::DisplayUnchecked, &T::SetDisplayUnchecked).Stored(&T::IsDisplayUncheckedStored);
  P.Property("DisplayGrayed", &T::DisplayGrayed, &T::SetDisplayGrayed).Stored(&T::IsDisplayGrayedStored);
  P.Property("FullFocusRect", &T::FullFocusRect, &T::SetFullFocusRect).Default(false);
  // The Glyph getter creates an empty bitmap on demand, so whether to store it is decided by
  // HasGlyphBitmap rather than by the getter's result.
  P.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored(&T::HasGlyphBitmap);
  // Six cells fit CheckGlyphIndex: the unchecked, checked and grayed cells, first for the normal
  // button and then for the pressed one.
  P.Property("GlyphCount", &T::GlyphCount, &T::SetGlyphCount).Default(6);
  P.Property("ImmediatePost", &B::ImmediatePost, &B::SetImmediatePost).Default(false);
  P.Property("MultiLine", &T::MultiLine, &T::SetMultiLine).Default(false);
  P.Property("NullStyle", &T::NullStyle, &T::SetNullStyle).Default(nssGrayedChecked);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("UseAlignmentWhenInplace", &T::UseAlignmentWhenInplace, &T::SetUseAlignmentWhenInplace).Default(false);
  // The three Value properties are written only when they differ from the defaults set in the
  // constructor: true for checked, Null for grayed, false for unchecked.
  P.Property("ValueChecked", &T::ValueChecked, &T::SetValueChecked).Stored(&T::IsValueCheckedStored);
  P.Property("ValueGrayed", &T::ValueGrayed, &T::SetValueGrayed).Stored(&T::IsValueGrayedStored);
  P.Property("ValueUnchecked", &T::ValueUnchecked, &T::SetValueUnchecked).Stored(&T::IsValueUncheckedStored);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
}

VXN_PUBLISH(TcxCheckBox) {
  using C = TcxCheckBox;
  // With AutoSize on, CanAutoSize adjusts only the height.
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Redeclare("ParentBackground").Default(true);
  P.Redeclare("ParentColor").Default(true);
  P.Redeclare("TabStop").Default(true);
  // Checked is not streamed; State carries the same information, and IsStateStored takes a linked
  // action into account.
  P.Property("Checked", &C::Checked, &C::SetChecked).Stored(false);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("State", &C::State, &C::SetState).Stored(&C::IsStateStored);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Transparent", &C::Transparent, &C::SetTransparentLook).Default(false);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

// The texts of the three states.
inline constexpr const char* cxSEditCheckBoxChecked = "True";
inline constexpr const char* cxSEditCheckBoxUnchecked = "False";
// By default the grayed text is empty, so a grayed or foreign value displays no text.
inline constexpr const char* cxSEditCheckBoxGrayed = "";

namespace {

// Null until BuildCheckMarkMask runs; while it is null, DrawCheckMark draws nothing.
std::unique_ptr<TBitmap> gCheckMarkMask;
// The size of one cell of the system check bitmap, a grid of four columns by three rows. It stays
// zero until InitializeCheckBox has run.
TSize gSystemCheckSize;
// Counts InitializeCheckBox calls not yet matched by FinalizeCheckBox; only the first call builds
// and only the last release frees.
Integer gStartCount = 0;

// The system's check images: white where the unchecked image (column 0)
// and the checked one (column 1) agree, black where the check mark is.
void BuildCheckMarkMask() {
  HBITMAP boxes = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  BITMAP info{};
  GetObject(boxes, sizeof(info), &info);
  // Example: a 52x39 strip gives 13x13 cells.
  gSystemCheckSize = {info.bmWidth / 4, info.bmHeight / 3};
  TBitmap strip;
  // The 32-bit format makes each ScanLine row an array of one uint32_t per pixel, which the
  // comparison loop below relies on.
  strip.SetPixelFormat(pf32bit);
  strip.SetSize(info.bmWidth, info.bmHeight);
  {
    MemoryDc source(nullptr);
    ObjectSelection selected(source.Dc(), boxes);
    BitBlt(strip.Canvas()->Handle(), 0, 0, info.bmWidth, info.bmHeight, source.Dc(), 0, 0, SRCCOPY);
  }
  DeleteObject(boxes);
  gCheckMarkMask = std::make_unique<TBitmap>();
  gCheckMarkMask->SetPixelFormat(pf32bit);
  gCheckMarkMask->SetSize(gSystemCheckSize.cx, gSystemCheckSize.cy);
  // Only the top row of cells is read. Column 0 at x is compared with column 1 at x + cx, and the
  // alpha byte is masked off so only the colour decides.
  for (Integer y = 0; y < gSystemCheckSize.cy; ++y) {
    const uint32_t* row = strip.ScanLine(y);
    uint32_t* mask = gCheckMarkMask->ScanLine(y);
    for (Integer x = 0; x < gSystemCheckSize.cx; ++x)
      mask[x] = (row[x] & 0xFFFFFF) == (row[x + gSystemCheckSize.cx] & 0xFFFFFF) ? 0xFFFFFFFF : 0xFF000000;
  }
}

// A negative D grows the rectangle; the focus rectangle code uses -1 to grow it by one pixel on
// every side.
TRect Deflated(const TRect& R, Integer D) { return {R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// The result is not normalised, so rectangles that do not overlap give an inverted rectangle.
TRect Intersected(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
}

// Right and bottom edges are excluded.
bool PointIn(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Hot, focused and disabled styles defer to their base style, so the check's border style comes
// from the normal style.
TcxCustomEditStyle* NormalStyleOf(TcxCustomEditStyle* AStyle) {
  return AStyle->IsNormalStyle() ? AStyle : static_cast<TcxCustomEditStyle*>(AStyle->BaseStyle());
}

bool ButtonThemeInEffect(TcxCustomEditStyle* AStyle) {
  return NativeThemeInEffect(AStyle->LookAndFeel()->NativeStyle(), ThemeClassButton);
}

// The visual style's check-box state: 1-4 unchecked, 5-8 checked, 9-12
// mixed, each normal, hot, pressed, disabled.
Integer ThemedCheckState(TcxCheckBoxState AState, TcxCheckButtonState AButton) {
  // Example: checked (ordinal 1) with a hot button (1) gives 1*4 + 1 + 1 = 6, the checked-hot part
  // state.
  return static_cast<Integer>(AState) * 4 + AButton + 1;
}

// The mark in AColor through the mask, clipped to the inside R.
void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // Before InitializeCheckBox there is no mask, and the call does nothing.
  TBitmap* mask = CheckMarkMask();
  if (!mask) return;
  // The scope restores the previous clip region when the function returns.
  TcxClipRegionScope clip(ACanvas);
  ACanvas->IntersectClip(R);
  ACanvas->SetBrushColor(AColor);
  // RequiredState makes the canvas select its brush into the DC before the raw BitBlt, whose
  // raster operation uses that brush.
  ACanvas->Canvas->RequiredState();
  // Brush where the mask is black, the destination where it is white.
  BitBlt(ACanvas->DeviceContext(), R.Left - 2, R.Top - 2, mask->Width(), mask->Height(), mask->Canvas()->Handle(), 0,
         0, 0x00B8074A);
}

}  // namespace

TSize SystemCheckSize() { return gSystemCheckSize; }
TBitmap* CheckMarkMask() { return gCheckMarkMask.get(); }

// The index is state ordinal plus 3 for a pressed button. Past the strip and above 2 it wraps
// modulo 3. Example: grayed (2) pressed gives 5; with 6 cells it stays 5, with 3 cells it becomes
// 2. With 2 cells the grayed index 2 is not above 2 and stays out of range, which DrawEditCheck
// handles.
Integer CheckGlyphIndex(TcxCheckBoxState AState, TcxCheckButtonState AButtonState, Integer AGlyphCount) {
  Integer index = static_cast<Integer>(AState);
  if (AButtonState == cxCheckButtonPressed) index += 3;
  if (index >= AGlyphCount && index > 2) index %= 3;
  return index;
}

// Below hover level 2 the border style is kept; from level 2 it is replaced through the table,
// indexed by the style's ordinal.
TcxEditBorderStyle CheckBorderStyleFor(Integer AHoverLevel, TcxEditBorderStyle ABorderStyle) {
  if (AHoverLevel < 2) return ABorderStyle;
  static constexpr TcxEditBorderStyle hot[] = {ebsFlat, ebsThick, ebsThick, ebs3D, ebs3D, ebsUltraFlat, ebsOffice11};
  return hot[static_cast<size_t>(ABorderStyle)];
}

// --- properties --------------------------------------------------------------------------

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(Utf8ToUtf16(TranslateResourceString(cxSEditCheckBoxChecked))),
      FDisplayUnchecked(Utf8ToUtf16(TranslateResourceString(cxSEditCheckBoxUnchecked))),
      FDisplayGrayed(Utf8ToUtf16(TranslateResourceString(cxSEditCheckBoxGrayed))),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false) {}

// Clears the glyph's change handler before the bitmap is released together with this object, so no
// notification reaches this object while it is being destroyed.
TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() {
  if (FGlyph) FGlyph->OnChange = nullptr;
}

// A source of another class is handed to the base Assign alone; a check-box source also has every
// check-box setting copied.
void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The scope gathers the NotifyChanged calls from the setters below, and Unlock releases them
  // once at the end.
  editors::PropertiesChangesScope changes(this);
  TcxCustomEditProperties::Assign(Source);
  SetAllowGrayed(source->AllowGrayed());
  SetDisplayChecked(source->DisplayChecked());
  SetDisplayUnchecked(source->DisplayUnchecked());
  SetDisplayGrayed(source->DisplayGrayed());
  SetFullFocusRect(source->FullFocusRect());
  // The source's field is read directly, so an empty bitmap is not created in the source. A null
  // field drops this object's glyph; otherwise the picture is copied into this object's own
  // bitmap.
  SetGlyph(source->FGlyph.get());
  SetGlyphCount(source->GlyphCount());
  SetMultiLine(source->MultiLine());
  SetNullStyle(source->NullStyle());
  SetUseAlignmentWhenInplace(source->UseAlignmentWhenInplace());
  // The grayed value first: it may be the value another one gives up.
  SetValueGrayed(source->ValueGrayed());
  SetValueChecked(source->ValueChecked());
  SetValueUnchecked(source->ValueUnchecked());
  changes.Unlock();
}

// These factories tie the properties to the edit, style, view data and view info classes used by
// ComputeLayout and InternalPaint.
TClass TcxCustomCheckBoxProperties::EditClass() { return TcxCheckBox::StaticClass(); }
TcxContainerStyleClass TcxCustomCheckBoxProperties::StyleClass() { return &CreateContainerStyle<TcxCheckBoxStyle>; }
TcxCustomEditViewDataClass TcxCustomCheckBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomCheckBoxViewData>();
}
TcxContainerViewInfoClass TcxCustomCheckBoxProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxCustomCheckBoxViewInfo>;
}

// The checked value is tested first, then the unchecked one. Anything else, the grayed value or
// any foreign value, becomes grayed. The result is the state ordinal stored in an Integer variant.
void TcxCustomCheckBoxProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool) {
  TcxCheckBoxState state = cbsGrayed;
  if (VariantsAreEqual(Value, FValueChecked))
    state = cbsChecked;
  else if (VariantsAreEqual(Value, FValueUnchecked))
    state = cbsUnchecked;
  EditValue = Variant(static_cast<Integer>(state));
}

TcxCheckBoxState TcxCustomCheckBoxProperties::StateOfValue(const Variant& Value) {
  Variant state;
  ConvertToEditValue(Value, state, false);
  return static_cast<TcxCheckBoxState>(state.AsInteger());
}

// Foreign means equal, under VarEqualsSameType, to none of the three state values. The Value
// setters use this test to keep the three values distinct.
bool TcxCustomCheckBoxProperties::IsForeignValue(const Variant& Value) {
  return !VarEqualsSameType(Value, FValueChecked) && !VarEqualsSameType(Value, FValueGrayed) &&
         !VarEqualsSameType(Value, FValueUnchecked);
}

// A value passes only when the base accepts it and it is one of the three state values.
bool TcxCustomCheckBoxProperties::IsEditValueValid(Variant& Value, bool Focused) {
  return TcxCustomEditProperties::IsEditValueValid(Value, Focused) && !IsForeignValue(Value);
}

// Values compare by the state they map to, so any two foreign values are equal, since both map to
// grayed.
bool TcxCustomCheckBoxProperties::EditValuesEqual(const Variant& A, const Variant& B) {
  return StateOfValue(A) == StateOfValue(B);
}

// Unknown values fall under default and show the grayed text.
std::u16string TcxCustomCheckBoxProperties::DisplayTextOf(const Variant& Value, bool) {
  switch (StateOfValue(Value)) {
    case cbsChecked: return FDisplayChecked;
    case cbsUnchecked: return FDisplayUnchecked;
    default: return FDisplayGrayed;
  }
}

// The boolean and text setters notify only on a real change.
void TcxCustomCheckBoxProperties::SetAllowGrayed(bool Value) {
  if (Value == FAllowGrayed) return;
  FAllowGrayed = Value;
  NotifyChanged();
}

// CaptionAssigned is raised only when the text changes; the control's PropertiesChanged consumes
// it.
void TcxCustomCheckBoxProperties::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  FCaptionAssigned = true;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetDisplayChecked(const std::u16string& Value) {
  if (Value == FDisplayChecked) return;
  FDisplayChecked = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetDisplayUnchecked(const std::u16string& Value) {
  if (Value == FDisplayUnchecked) return;
  FDisplayUnchecked = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetDisplayGrayed(const std::u16string& Value) {
  if (Value == FDisplayGrayed) return;
  FDisplayGrayed = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetFullFocusRect(bool Value) {
  if (Value == FFullFocusRect) return;
  FFullFocusRect = Value;
  NotifyChanged();
}

// Created lazily, with OnChange wired to GlyphChanged so edits made on the returned bitmap reach
// this object.
TBitmap* TcxCustomCheckBoxProperties::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = TNotifyEvent(this, &TcxCustomCheckBoxProperties::GlyphChanged);
  }
  return FGlyph.get();
}

// Null frees the glyph and notifies. Otherwise the picture is copied into the own bitmap, and no
// NotifyChanged is called here; the OnChange handler installed by Glyph() is the path for
// reporting it.
void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (!Value) {
    if (!FGlyph) return;
    FGlyph.reset();
    NotifyChanged();
    return;
  }
  Glyph()->Assign(Value);
}

// The count only affects glyph drawing, so no notification is sent while there is no glyph.
void TcxCustomCheckBoxProperties::SetGlyphCount(Integer Value) {
  if (Value == FGlyphCount) return;
  FGlyphCount = Value;
  if (FGlyph) NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  FMultiLine = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle Value) {
  if (Value == FNullStyle) return;
  FNullStyle = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetUseAlignmentWhenInplace(bool Value) {
  if (Value == FUseAlignmentWhenInplace) return;
  FUseAlignmentWhenInplace = Value;
  NotifyChanged();
}

// Two states never share a value: one that another state holds is refused
// silently, and only the grayed state may be Null.
void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  // Setting the value a state already has is also refused, because that value is not foreign; this
  // makes the call a no-op.
  if (VarIsNull(Value) || !IsForeignValue(Value)) return;
  FValueChecked = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  // Unlike the other two, the grayed value may be set to Null.
  if (!IsForeignValue(Value)) return;
  FValueGrayed = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (VarIsNull(Value) || !IsForeignValue(Value)) return;
  FValueUnchecked = Value;
  NotifyChanged();
}

// Compared against the current translation, so a text that equals the translated default is not
// written.
bool TcxCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != Utf8ToUtf16(TranslateResourceString(cxSEditCheckBoxChecked));
}
bool TcxCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != Utf8ToUtf16(TranslateResourceString(cxSEditCheckBoxUnchecked));
}
bool TcxCustomCheckBoxProperties::IsDisplayGrayedStored() const {
  return FDisplayGrayed != Utf8ToUtf16(TranslateResourceString(cxSEditCheckBoxGrayed));
}
// These match the constructor's defaults: true, Null and false.
bool TcxCustomCheckBoxProperties::IsValueCheckedStored() const { return !VarEqualsSameType(FValueChecked, true); }
bool TcxCustomCheckBoxProperties::IsValueGrayedStored() const { return !VarIsNull(FValueGrayed); }
bool TcxCustomCheckBoxProperties::IsValueUncheckedStored() const {
  return !VarEqualsSameType(FValueUnchecked, false);
}

// --- view data ----------------------------------------------------------------------------

TAlignment TcxCustomCheckBoxViewData::AlignmentInForce() {
  // An in-place editor with no caption to show, and without UseAlignmentWhenInplace, centres the
  // check; otherwise the configured alignment applies.
  const std::string caption = CheckBox ? CheckBox->Caption() : std::string();
  if (IsInplace && !ShowsCaptionInplace && !CheckProperties()->UseAlignmentWhenInplace() && caption.empty())
    return taCenter;
  return CheckProperties()->HorzAlignment();
}

// Example: a multi-line, left-aligned, non-in-place box gets TextLeft, TextShowPrefix,
// TextWordBreak, TextNoClip and TextTop.
TcxTextFlags TcxCustomCheckBoxViewData::TextFlags() {
  const bool multiLine = CheckProperties()->MultiLine();
  TcxTextFlags flags = AlignmentInForce() == taCenter ? TextHCenter : TextLeft;
  flags |= TextShowPrefix;
  flags |= multiLine ? TextWordBreak | TextNoClip : TextSingleLine;
  flags |= IsInplace || !multiLine ? TextVCenter : TextTop;
  return flags;
}

// Both rectangles start as the client rectangle and are then carved up. Example: client
// 0,0,121,21, not in place, left alignment, themed, image 13x13. The check becomes 0,4,13,17 and
// the text becomes 16,1,119,19. Without a theme the check is first deflated to 2,2,119,19, giving
// 2,4,15,17, and the text starts at 18.
void TcxCustomCheckBoxViewData::CalculateCheckBoxRects(TcxCustomCheckBoxViewInfo& vi, const TSize& AImageSize) {
  TRect k = vi.ClientRect, t = vi.ClientRect;
  const TAlignment alignment = vi.Alignment;
  // NativeState is still the value from the previous layout here, because CalculateCheckFocusRect
  // recomputes it later; the live theme test is combined with it.
  const bool native = vi.NativeState != 0 || ButtonThemeInEffect(Style);
  if (IsInplace) {
    if (alignment == taLeftJustify) {
      // In place, a 2-pixel gap is kept on the aligned side, for the text or, without a caption,
      // for the check.
      t.Right -= 2;
      if (!ShowsCaptionInplace) k.Left += 2;
    } else if (alignment == taRightJustify) {
      t.Left += 2;
      if (!ShowsCaptionInplace) k.Right -= 2;
    }
    t.Top += ContentParams.Offsets.Top;
    t.Bottom -= ContentParams.Offsets.Bottom;
  } else {
    t = Deflated(t, 2);
    t.Top -= 1;
  }
  // Without a theme, the non-in-place check loses 2 pixels on each side, room for the frame
  // DrawEditCheck paints.
  if (!IsInplace && !native) k = Deflated(k, 2);
  if (AImageSize.cy < k.Height()) {
    k.Top += (k.Height() - AImageSize.cy) / 2;
    k.Bottom = k.Top + AImageSize.cy;
  }
  if (AImageSize.cx < k.Width()) {
    if (alignment == taCenter) {
      k.Left += (k.Width() - AImageSize.cx) / 2;
      k.Right = k.Left + AImageSize.cx;
    } else if (alignment == taLeftJustify) {
      k.Right = k.Left + AImageSize.cx;
      t.Left = k.Right + 3;
    } else {
      k.Left = k.Right - AImageSize.cx;
      t.Right = k.Left - 3 + (IsInplace && ShowsCaptionInplace ? 1 : 0);
    }
  } else {
    // An image as wide as the check area leaves no room for text, so the text rectangle is
    // collapsed to zero width.
    t.Right = t.Left;
  }
  if (!Enabled) {
    // Room for the embossed copy of disabled text.
    t.Right += 1;
    t.Bottom += 1;
  }
  vi.CheckRect = k;
  vi.TextRect = t;
}

// Precedence runs disabled, space held, designing or outside the bounds, no buttons (hot), left
// button alone. ssDouble is removed first, so a double click counts like a single one.
TcxCheckButtonState TcxCustomCheckBoxViewData::CalculateButtonState(const TPoint& P, Integer AButton,
                                                                     TShiftState AShift, TcxCheckButtonState AOld) {
  if (!Enabled) return cxCheckButtonDisabled;
  if (CheckBox && CheckBox->SpaceHeld()) return cxCheckButtonPressed;
  if (IsDesigning || !PointIn(Bounds(), P)) return cxCheckButtonNormal;
  AShift -= ssDouble;
  if (AShift.Empty()) return cxCheckButtonHot;
  if (AShift == TShiftState{ssLeft})
    return AButton == cxmbLeft || AOld == cxCheckButtonPressed ? cxCheckButtonPressed : cxCheckButtonNormal;
  return cxCheckButtonNormal;
}

// Sets the themed part state: 0 means no theme, and CalculateCheckBoxRects and InternalPaint test
// for it. Example: grayed, hot (1), NullStyle grayed-checked gives 1 + 9 = 10, the mixed-hot part;
// with NullStyle unchecked it gives 2, unchecked-hot.
void TcxCustomCheckBoxViewData::CalculateCheckFocusRect(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo& vi) {
  vi.NativeState = 0;
  if (ButtonThemeInEffect(Style)) {
    const Integer b = vi.CheckButtonState;
    if (vi.CheckState == cbsGrayed) {
      switch (vi.NullStyle) {
        case nssUnchecked: vi.NativeState = b + 1; break;
        case nssInactive: vi.NativeState = CBS_UNCHECKEDDISABLED; break;
        default: vi.NativeState = b + 9; break;
      }
    } else {
      vi.NativeState = ThemedCheckState(vi.CheckState, b);
    }
  }
  vi.SetBackgroundColor(Style->Color());
  vi.FocusRect = TRect{};
  const bool centre = vi.Alignment == taCenter;
  // When a caption is shown, a focus rectangle is wanted only for non-centred layouts. In place
  // without a caption, it is wanted only when centred and InplaceFocusRect is set.
  const bool wanted = (!IsInplace || ShowsCaptionInplace) ? !centre : centre && InplaceFocusRect;
  if (!Focused || !wanted) return;
  TRect focus;
  if (centre) {
    focus = Deflated(vi.ClientRect, 1);
  } else if (!vi.Text.empty()) {
    focus = vi.TextRect;
    // Unless FullFocusRect is on, the rectangle shrinks to the measured text and then grows by one
    // pixel, so the frame hugs the caption.
    if (!CheckProperties()->FullFocusRect()) {
      ACanvas->AssignFont(Style->Font());
      ACanvas->CalcTextRect(vi.Text, focus, TextFlags());
      focus = Deflated(focus, -1);
    }
  } else {
    // A non-centred box with no caption gets no focus rectangle.
    return;
  }
  if (centre) {
    focus.Top = std::max(focus.Top, vi.ClientRect.Top);
    focus.Bottom = std::min(focus.Bottom, vi.ClientRect.Bottom);
  } else {
    const TRect& t = vi.TextRect;
    const Integer inplace = IsInplace ? 1 : 0;
    // The frame is kept within one pixel outside the text rectangle. In place it is pulled in a
    // further 2 pixels at the top and bottom, and it never passes one pixel inside the right edge
    // of the bounds.
    focus = Intersected(focus, {t.Left - 1, t.Top - 1 + 2 * inplace, t.Right + 1, t.Bottom + 1 - 2 * inplace});
    focus.Right = std::min(focus.Right, Bounds().Right - 1);
  }
  vi.FocusRect = focus;
}

// The order matters. Glyph and theme settings fix the image size; the image size fixes the
// rectangles; the button state then feeds the themed state and the focus rectangle.
// CalculateDisplayText runs afterwards and refines state and text.
void TcxCustomCheckBoxViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                              Integer AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                              bool AIsMouseEvent) {
  // A null canvas falls back to the screen canvas, which is enough for measuring text and theme
  // parts.
  if (!ACanvas) ACanvas = ContainerScreenCanvas();
  TcxCustomEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto& vi = static_cast<TcxCustomCheckBoxViewInfo&>(*AViewInfo);
  TcxCustomCheckBoxProperties* properties = CheckProperties();
  // No container border, whatever the edit style's border style says.
  vi.EditBorderStyle = ebsNone;
  vi.BorderStyle = cbsNone;
  vi.DrawTextAsSelected = false;
  vi.SelStart = vi.SelLength = 0;
  vi.Text = CheckBox ? CheckBox->Caption() : std::string();
  vi.Alignment = AlignmentInForce();
  vi.TextFlags = TextFlags();

  vi.CheckBorderStyle = CheckBorderStyleFor(vi.EditHoverLevel, NormalStyleOf(Style)->EditBorderStyle());
  vi.Glyph = properties->HasGlyphBitmap() ? properties->Glyph() : nullptr;
  vi.GlyphCount = properties->GlyphCount();
  vi.NullStyle = properties->NullStyle();
  vi.HasGlyph = vi.Glyph && !vi.Glyph->Empty() && vi.GlyphCount > 0;
  const bool native = ButtonThemeInEffect(Style);
  vi.NativeDrawing = native;
  // Example: a single border, 1 pixel wide, gives an offset of 1. Glyphs and themed drawing use 0,
  // since they paint their own edge.
  vi.CheckBorderOffset =
      native || vi.HasGlyph ? 0 : 2 - ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(vi.CheckBorderStyle));

  TSize image = SystemCheckSize();
  if (vi.HasGlyph) {
    // Example: a 78x13 glyph with 6 cells gives a 13x13 image.
    image = {vi.Glyph->Width() / vi.GlyphCount, vi.Glyph->Height()};
  } else if (native) {
    SIZE size{};
    UxGetThemePartSize(OpenThemeByIndex(ThemeClassButton), ACanvas->DeviceContext(), BP_CHECKBOX,
                       CBS_CHECKEDNORMAL, TS_TRUE, size);
    image = {size.cx, size.cy};
  }
  CalculateCheckBoxRects(vi, image);
  // The previous button state is passed in so a press survives mouse moves while the left button
  // is still down.
  vi.CheckButtonState = CalculateButtonState(P, AButton, AShift, vi.CheckButtonState);
  CalculateCheckFocusRect(ACanvas, vi);
  // Only in place with a single border: highlight when hot or when designing an enabled box,
  // otherwise the button shadow colour.
  if (IsInplace && vi.CheckBorderStyle == ebsSingle)
    vi.BorderColor = vi.CheckButtonState == cxCheckButtonHot || (IsDesigning && Enabled) ? clHighlight : clBtnShadow;
  vi.TextColorAssigned = Style->IsStyleValueAssigned(svTextColor);
  vi.CheckBox = CheckBox;
  vi.ParentBackground = !IsInplace && CheckBox && CheckBox->UsesParentBackground();
  // Without a control (in-place painting), transparency comes from the properties and is off in
  // place.
  vi.Transparent = CheckBox ? CheckBox->IsTransparent() : properties->Transparent() && !IsInplace;
  if (CheckBox) {
    vi.Edit = CheckBox;
    vi.BackgroundControl = CheckBox->Parent();
    // The control's position in its parent lets parent-background drawing line up with the
    // parent's pixels.
    vi.BackgroundOffset = {CheckBox->Left(), CheckBox->Top()};
  }
}

// UseFixedCheckedLook forces the checked look whatever the value. The focus and themed state are
// then recomputed, because ComputeLayout ran them with the earlier CheckState.
void TcxCustomCheckBoxViewData::CalculateDisplayText(TcxCanvas* ACanvas, const Variant& AValue,
                                                     TcxCustomEditViewInfo* AViewInfo) {
  if (!ACanvas) ACanvas = ContainerScreenCanvas();
  auto& vi = static_cast<TcxCustomCheckBoxViewInfo&>(*AViewInfo);
  vi.CheckState = UseFixedCheckedLook ? cbsChecked : CheckProperties()->StateOfValue(AValue);
  if (IsInplace && !ShowsCaptionInplace) vi.Text.clear();
  CalculateCheckFocusRect(ACanvas, vi);
}

// Adds the check's size, and in place the caption width and side margins, to AExtraSize. The
// height is the larger of the check height and one measured text block. Example: a 13-pixel check
// in place with offset 1 gives 13 + 2*0 = 13 before the text is compared.
void TcxCustomCheckBoxViewData::MeasureFixedPart(TcxCanvas* ACanvas, bool AIsInplace,
                                                 const TcxEditSizeLimits& ALimits, TSize& AExtraSize,
                                                 TcxCustomEditViewInfo* AViewInfo, TSize& AFixedSize) {
  TcxCustomEditViewData::MeasureFixedPart(ACanvas, AIsInplace, ALimits, AExtraSize, AViewInfo, AFixedSize);
  auto& vi = static_cast<TcxCustomCheckBoxViewInfo&>(*AViewInfo);
  TSize extra{vi.CheckRect.Width(), vi.CheckRect.Height()};
  const std::string caption = RemoveAccelChars(vi.Text);
  ACanvas->AssignFont(Style->Font());
  if (AIsInplace && vi.Alignment != taCenter && !caption.empty())
    extra.cx = ACanvas->MeasureTextWidth(caption) + (vi.TextRect.Left - vi.WholeRect.Left) +
               (vi.WholeRect.Right - vi.TextRect.Right);
  else if (AIsInplace)
    extra.cx += 4;
  if (AIsInplace) extra.cy += 2 * (1 - vi.CheckBorderOffset);
  if (!AIsInplace && !vi.NativeDrawing) extra.cy += 4;
  // In place or when centred, "Gg" is measured to get the height of one line including ascender
  // and descender; otherwise the real caption is measured so wrapped lines count.
  const std::string measured = AIsInplace || vi.Alignment == taCenter ? std::string("Gg") : caption;
  Integer textHeight = 0;
  if (!measured.empty()) {
    // The wrapping width is the caller's limit when positive, else the current text rectangle's
    // width.
    TRect r{0, 0, ALimits.Width > 0 ? ALimits.Width : vi.TextRect.Width(), 0};
    ACanvas->CalcTextRect(measured, r, TextFlags() & ~TextVCenter);
    textHeight = r.Height() + ContentParams.Offsets.Top + ContentParams.Offsets.Bottom;
  }
  extra.cy = std::max(extra.cy, textHeight);
  AExtraSize.cx += extra.cx;
  AExtraSize.cy += extra.cy;
}

// Only in-place editors have a border extent; a standalone box reports none, matching the ebsNone
// set in ComputeLayout.
void TcxCustomCheckBoxViewData::BorderExtent(TRect& R) { R = IsInplace ? InplaceOffsets : TRect{}; }

void TcxCustomCheckBoxViewData::ClientExtent(TcxCanvas*, TRect& R) { BorderExtent(R); }

// --- view info ----------------------------------------------------------------------------

void TcxCustomCheckBoxViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  // The background comes from elsewhere when the box is transparent or draws its parent's
  // background; the check is then not filled either.
  const bool fromElsewhere = Transparent || (!IsInplace && ParentBackground);
  HTHEME theme = NativeDrawing ? OpenThemeByIndex(ThemeClassButton) : nullptr;
  {
    TcxClipRegionScope clip(ACanvas);
    if (!Transparent) {
      // The check keeps what lies under it only when it lets it show.
      const bool seeThrough =
          (fromElsewhere || HasBackgroundDrawHandler()) &&
          (HasGlyph || (theme && UxIsThemeBackgroundPartiallyTransparent(theme, BP_CHECKBOX, std::max(1, NativeState))));
      // An opaque check is cut out of the clip so the background fill below does not paint under
      // it.
      if (!seeThrough) ACanvas->ExcludeFromClip(Deflated(CheckRect, CheckBorderOffset));
    }
    // The background has four sources: the parent's themed background, a transparent copy, an
    // in-place custom draw handler, or a plain fill.
    if (!IsInplace && ParentBackground && WindowHandle) {
      const RECT r{WholeRect.Left, WholeRect.Top, WholeRect.Right, WholeRect.Bottom};
      UxDrawThemeParentBackground(WindowHandle, ACanvas->DeviceContext(), &r);
    } else if (!IsInplace && Transparent) {
      DrawTransparentBackground(this, ACanvas, WholeRect);
    } else if (!IsInplace || !DrawCustomBackground(ACanvas)) {
      ACanvas->SetBrushColor(FillColor);
      ACanvas->Canvas->FillRect(WholeRect);
    }
  }
  TcxEditCheckParams check;
  check.State = CheckState;
  check.NullStyle = NullStyle;
  check.Focused = Focused;
  check.IsDesigning = IsDesigning;
  check.Fill = !fromElsewhere;
  check.FillColor = fromElsewhere ? clNone : FillColor;
  check.BorderColor = BorderColor;
  check.Native = NativeDrawing;
  check.BorderStyle = CheckBorderStyle;
  check.GlyphCount = GlyphCount;
  check.Glyph = HasGlyph ? Glyph : nullptr;
  check.ButtonState = CheckButtonState;
  DrawEditCheck(ACanvas, CheckRect, check);

  // Centred layouts draw no caption; centring happens when there is no caption to show.
  if (Alignment != taCenter) {
    if (Font) ACanvas->AssignFont(Font);
    ACanvas->Font()->SetColor(TextColor);
    ACanvas->Brush()->SetStyle(bsClear);
    // The last argument is false only when disabled, not painting a copy, without an assigned text
    // colour and not themed; that disabled drawing is what CalculateCheckBoxRects widened the text
    // rectangle by one pixel for.
    ACanvas->DrawAlignedText(Text, TextRect, static_cast<TcxTextFlags>(TextFlags),
                             PaintingCopy || Enabled || TextColorAssigned || NativeDrawing);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  if (!cxRectIsEmpty(FocusRect)) ACanvas->DrawFocusFrame(FocusRect);
}

// The base copies the shared fields; the button and themed states exist only here, and
// ChangedRegion and RepaintChanges compare them.
void TcxCustomCheckBoxViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::AssignFrom(Source);
  if (auto* source = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source)) {
    CheckButtonState = source->CheckButtonState;
    NativeState = source->NativeState;
  }
}

// A change in the button or themed state adds the check rectangle to the region the base reports,
// creating the region if the base found nothing.
std::unique_ptr<TcxRegion> TcxCustomCheckBoxViewInfo::ChangedRegion(TcxContainerViewInfo* AViewInfo) {
  std::unique_ptr<TcxRegion> region = TcxCustomTextEditViewInfo::ChangedRegion(AViewInfo);
  auto* other = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  if (other && (other->CheckButtonState != CheckButtonState || other->NativeState != NativeState)) {
    if (!region) region = TcxRegion::CreateEmpty();
    region->Combine(TcxRegion::CreateFromRect(CheckRect), RegionUnion);
  }
  return region;
}

bool TcxCustomCheckBoxViewInfo::RepaintChanges(TWinControl* AControl, const TRect& AExcludeRect,
                                               TcxCustomEditViewInfo* AOld) {
  bool result = TcxCustomTextEditViewInfo::RepaintChanges(AControl, AExcludeRect, AOld);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOld);
  // Without a check-box view info to compare, the check is repainted anyway.
  if (!old || old->CheckButtonState != CheckButtonState || old->NativeState != NativeState) {
    InvalidateControlRect(AControl, CheckRect, false);
    result = true;
  }
  return result;
}

// The check and focus rectangles move with the base's offset, so hit testing and painting stay
// aligned after the view info is moved.
void TcxCustomCheckBoxViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::OffsetBy(DX, DY);
  CheckRect = cxRectOffset(CheckRect, DX, DY);
  FocusRect = cxRectOffset(FocusRect, DX, DY);
}

// --- the check image ----------------------------------------------------------------------

void DrawEditCheck(TcxCanvas* ACanvas, const TRect& R, const TcxEditCheckParams& AParams) {
  TcxCheckBoxState state = AParams.State;
  // NullStyle unchecked makes a grayed value look exactly unchecked on every path.
  if (state == cbsGrayed && AParams.NullStyle == nssUnchecked) state = cbsUnchecked;
  const TcxCheckButtonState button = AParams.ButtonState;
  const bool disabled = button == cxCheckButtonDisabled;

  if (AParams.Glyph && AParams.GlyphCount > 0) {
    TBitmap* glyph = AParams.Glyph;
    Integer index = CheckGlyphIndex(state, button, AParams.GlyphCount);
    // A grayed state has no cell in a strip of one or two: it shows the
    // unchecked cell rather than pixels from beyond the strip.
    if (index >= AParams.GlyphCount) index = CheckGlyphIndex(cbsUnchecked, button, AParams.GlyphCount);
    if (index >= AParams.GlyphCount) index = 0;
    const Integer cellWidth = glyph->Width() / AParams.GlyphCount;
    TBitmap cell;
    cell.SetPixelFormat(pf32bit);
    cell.SetSize(R.Width(), R.Height());
    // An R-sized piece is copied from the chosen column and centred vertically. Example: a 78x15
    // glyph, 13x13 R, index 2 gives source 26,1 to 39,14.
    cell.Canvas()->CopyRect({0, 0, R.Width(), R.Height()}, glyph->Canvas(),
                            {index * cellWidth, (glyph->Height() - R.Height()) / 2,
                             index * cellWidth + R.Width(), (glyph->Height() - R.Height()) / 2 + R.Height()});
    cell.SetTransparentColor(glyph->TransparentColor());
    // clNone keeps what lies beneath; any other colour is resolved to RGB so a system colour index
    // is not passed on.
    const TColor background = AParams.FillColor == clNone ? clNone : static_cast<TColor>(ColorToRGB(AParams.FillColor));
    PaintGlyphBitmap(ACanvas, R.Left, R.Top, nullptr, background, !disabled, &cell);
    return;
  }

  if (AParams.Native) {
    UxDrawThemeBackground(OpenThemeByIndex(ThemeClassButton), ACanvas->DeviceContext(), BP_CHECKBOX,
                          ThemedCheckState(state, button), R);
    return;
  }

  // b is the gap between R and the border. Example: a single border (w = 1) gets one pixel of
  // fill, then a one-pixel frame.
  const TcxEditBorderStyle style = AParams.BorderStyle;
  const Integer w = ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(style));
  const Integer b = 2 - w;
  TRect r = R;
  if (AParams.Fill && b > 0) ACanvas->FillBorders(r, AParams.FillColor, b, cxBordersAll);
  r = Deflated(r, std::max(b, 0));
  const bool flatKind = style == ebsUltraFlat || style == ebsOffice11;
  switch (style) {
    case ebsSingle: ACanvas->FillBorders(r, AParams.BorderColor, 1, cxBordersAll); break;
    case ebsThick: ACanvas->FillBorders(r, AParams.BorderColor, 2, cxBordersAll); break;
    case ebsFlat:
      ACanvas->Draw3DEdge(r, true, true, cxBordersAll);
      ACanvas->FillBorders(Deflated(r, 1), clBtnFace, 1, cxBordersAll);
      break;
    case ebs3D:
      ACanvas->Draw3DEdge(r, true, true, cxBordersAll);
      ACanvas->DrawTwoColorFrame(Deflated(r, 1), cl3DDkShadow, cl3DLight, cxBordersAll, 1);
      break;
    case ebsUltraFlat:
    case ebsOffice11: {
      const bool office11 = style == ebsOffice11;
      TColor frame;
      if (office11 && button == cxCheckButtonNormal && !AParams.Focused && !AParams.IsDesigning)
        frame = clBtnText;
      else if (button == cxCheckButtonHot || button == cxCheckButtonPressed || (AParams.IsDesigning && !disabled) ||
               (button == cxCheckButtonNormal && AParams.Focused))
        frame = HighlightedBorderColor(office11);
      else
        frame = clBtnShadow;
      ACanvas->FillBorders(r, frame, 1, cxBordersAll);
      break;
    }
    default: break;
  }
  // The interior is a fixed 2 pixels in from R whatever border was drawn, matching the offset
  // DrawCheckMark uses.
  const TRect inside = Deflated(R, 2);
  // Grayed shows a mark only with NullStyle grayed-checked; nssUnchecked was already turned into
  // unchecked above.
  const bool marked = state == cbsChecked || (state == cbsGrayed && AParams.NullStyle == nssGrayedChecked);
  if (flatKind) {
    const bool office11 = style == ebsOffice11;
    TColor fill;
    switch (button) {
      case cxCheckButtonNormal:
        fill = state == cbsGrayed && AParams.NullStyle == nssInactive ? clBtnFace : clWindow;
        break;
      case cxCheckButtonHot:
      case cxCheckButtonPressed: fill = HighlightedButtonColor(button == cxCheckButtonPressed, office11); break;
      default: fill = clBtnFace; break;
    }
    const RECT area{inside.Left, inside.Top, inside.Right, inside.Bottom};
    FillRect(ACanvas->DeviceContext(), &area, SolidBrushCache()->Brush(fill));
    // A checked, enabled box draws the mark in button text colour; a grayed mark or a disabled box
    // draws it in the shadow colour.
    if (marked) DrawCheckMark(ACanvas, inside, state == cbsChecked && !disabled ? clBtnText : clBtnShadow);
    return;
  }
  UINT flags = DFCS_BUTTONCHECK;
  if (style != ebs3D) flags |= DFCS_FLAT;
  if (disabled) {
    // Disabled uses pushed plus three-state for the grey look, with checked when marked and
    // inactive otherwise.
    flags |= DFCS_PUSHED | DFCS_BUTTON3STATE | (marked ? DFCS_CHECKED : DFCS_INACTIVE);
  } else {
    if (state == cbsChecked) flags |= DFCS_CHECKED;
    if (state == cbsGrayed) {
      flags |= DFCS_BUTTON3STATE;
      if (AParams.NullStyle == nssInactive) flags |= DFCS_INACTIVE;
      if (AParams.NullStyle == nssGrayedChecked) flags |= DFCS_CHECKED;
    }
    if (button == cxCheckButtonPressed) flags |= DFCS_PUSHED;
  }
  TcxClipRegionScope clip(ACanvas);
  ACanvas->IntersectClip(inside);
  // The box is grown back by 2 while the clip stays on the interior, so only the inside of the
  // system check image covers the frame drawn above.
  RECT box{inside.Left - 2, inside.Top - 2, inside.Right + 2, inside.Bottom + 2};
  ACanvas->Canvas->RequiredState();
  DrawFrameControl(ACanvas->DeviceContext(), &box, DFC_BUTTON, flags);
}

// --- action link --------------------------------------------------------------------------

TcxCustomCheckBox* TcxCheckBoxActionLink::CheckBox() const { return dynamic_cast<TcxCustomCheckBox*>(Client()); }

// True only when the base link is checked-linked, both objects exist, the box is not grayed, and
// the box already shows the action's Checked value.
bool TcxCheckBoxActionLink::IsCheckedLinked() const {
  TcxCustomCheckBox* box = CheckBox();
  TCustomAction* action = CustomAction();
  return TControlActionLink::IsCheckedLinked() && box && action && box->State() != cbsGrayed &&
         box->Checked() == action->Checked();
}

void TcxCheckBoxActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) SetCheckedQuietly(Value);
}

// Click and change events are locked around SetChecked. The ScopeExit objects unlock in reverse
// order, events first and then clicks, even if SetChecked throws.
void TcxCheckBoxActionLink::SetCheckedQuietly(bool Value) {
  TcxCustomCheckBox* box = CheckBox();
  if (!box) return;
  box->LockClick(true);
  ScopeExit clicks([box] { box->LockClick(false); });
  box->LockChangeEvents(true, true);
  ScopeExit events([box] { box->LockChangeEvents(false, false); });
  box->SetChecked(Value);
}

// --- the edit -----------------------------------------------------------------------------

namespace {

// Bundles the classes the base edit needs: the given properties class with the check-box style and
// view info factories. Parent colour is on by default.
TcxCustomEditKind CheckBoxKind(TcxCustomEditPropertiesClass APropertiesClass) {
  TcxCustomEditKind kind;
  kind.PropertiesClass = APropertiesClass;
  kind.StyleClass = &CreateContainerStyle<TcxCheckBoxStyle>;
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxCustomCheckBoxViewInfo>;
  kind.DefaultParentColor = true;
  return kind;
}

}  // namespace

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCheckBox(AOwner, AIsInplace, TcxCustomCheckBoxProperties::StaticClass()) {}

// Constructing blocks CanAutoSize until the body ends. Without csDoubleClicks a quick second click
// arrives as a click, not a double click. The starting value is the current ValueUnchecked,
// converted through DisplayValueToEditValue.
TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace, TcxCustomEditPropertiesClass AClass)
    : TcxCustomEdit(AOwner, AIsInplace, CheckBoxKind(AClass)) {
  SetConstructing(true);
  ScopeExit constructed([this] { SetConstructing(false); });
  ControlStyle -= csDoubleClicks;
  SetParentBackground(true);
  SetBounds(Left(), Top(), 121, 21);
  Variant unchecked;
  DisplayValueToEditValue(Variant(static_cast<Integer>(cbsUnchecked)), unchecked, false);
  SetEditValue(unchecked);
}

TcxCustomCheckBox::~TcxCustomCheckBox() = default;

// Derived from the edit value on every call; no state field is kept.
TcxCheckBoxState TcxCustomCheckBox::State() { return ActiveCheckProperties()->StateOfValue(EditValue()); }

// During loading the state is only remembered, and Loaded applies it. Otherwise an equal state is
// a no-op, and a new one goes through the matching Value property and AssignEditValueAndClick.
void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedState = Value;
    FStateAssignedWhileLoading = true;
    return;
  }
  if (Value == State()) return;
  Variant value;
  DisplayValueToEditValue(Variant(static_cast<Integer>(Value)), value, Focused());
  AssignEditValueAndClick(value);
}

// Without an action, only a non-default state (not unchecked) is stored. A non-custom action
// stores nothing. A custom action stores it when grayed or when it disagrees with the action's
// Checked.
bool TcxCustomCheckBox::IsStateStored() {
  TBasicAction* action = Action();
  if (!action) return State() != cbsUnchecked;
  auto* custom = dynamic_cast<TCustomAction*>(action);
  if (!custom) return false;
  return State() == cbsGrayed || Checked() != custom->Checked();
}

// An integer outside the three states becomes Unassigned.
void TcxCustomCheckBox::DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  TcxCustomCheckBoxProperties* properties = ActiveCheckProperties();
  switch (DisplayValue.AsInteger()) {
    case cbsUnchecked: AEditValue = properties->ValueUnchecked(); break;
    case cbsChecked: AEditValue = properties->ValueChecked(); break;
    case cbsGrayed: AEditValue = properties->ValueGrayed(); break;
    default: AEditValue = Unassigned(); break;
  }
}

// The cycle is checked to unchecked, grayed to checked, and unchecked to grayed when AllowGrayed
// is on, else to checked. Example with AllowGrayed: unchecked, grayed, checked, unchecked.
void TcxCustomCheckBox::CycleState() {
  {
    // Mended: the held-back change events fire after the new state, not in a
    // clean-up step, so an event that raises reaches the caller.
    ChangeEventsScope held(*this);
    {
      SetUserChanging(true);
      ScopeExit user([this] { SetUserChanging(false); });
      switch (State()) {
        case cbsChecked:
          SetState(cbsUnchecked);
          break;
        case cbsGrayed:
          SetState(cbsChecked);
          break;
        default:
          SetState(ActiveCheckProperties()->AllowGrayed() ? cbsGrayed : cbsChecked);
          break;
      }
    }
    held.Unlock(true);
  }
  // Posting happens only after the held change events have fired, and only with ImmediatePost, a
  // postable value and valid display text.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateDisplayText(true)) PostEditValue(false);
}

// Click and NotifyChange fire only when the state actually changes. Example: replacing one foreign
// value with another keeps the grayed state and fires nothing.
void TcxCustomCheckBox::ApplyEditValue(const Variant& Value) {
  const TcxCheckBoxState old = State();
  TcxCustomEdit::ApplyEditValue(Value);
  const TcxCheckBoxState now = State();
  if (now != old) {
    CheckViewInfo()->CheckState = now;
    Click();
    NotifyChange();
  }
  RecalculateAtCursor(false);
}

// The state is checked again because new Value properties can remap the current edit value.
// Example: making ValueChecked equal to the stored value turns the box checked and fires Click
// unless change events are locked.
void TcxCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TcxCustomCheckBoxProperties* properties = ActiveCheckProperties();
  if (properties->CaptionAssigned()) {
    properties->ClearCaptionAssigned();
    SetCaption(properties->Caption());
  }
  const TcxCheckBoxState state = State();
  if (CheckViewInfo()->CheckState != state) {
    CheckViewInfo()->CheckState = state;
    InvalidateCheckArea();
    if (!ChangeEventsLocked()) {
      Click();
      NotifyChange();
    }
  }
  TcxCustomEdit::PropertiesChanged(Sender);
}

// Needs the button theme, ParentBackground, a standalone box and no transparency; ComputeLayout
// and CMParentColorChanged rely on it.
bool TcxCustomCheckBox::UsesParentBackground() {
  return NativeThemeInEffect(Style()->LookAndFeel()->NativeStyle(), ThemeClassButton) && ParentBackground() &&
         !IsInplace() && !Transparent();
}

void TcxCustomCheckBox::SetTransparentLook(bool Value) {
  if (Value == Transparent()) return;
  SetTransparent(Value);
  RecalculateAtCursor(false);
  Invalidate();
}

TcxContainerStyleValues TcxCustomCheckBox::GetUnstoredStyleValues() {
  return TcxCustomEdit::GetUnstoredStyleValues() | StyleValueBit(svEdges);
}

// The factory returns the base type; the cast relies on the properties' ViewDataClass, which gives
// check-box view data. The live control flags are then copied in.
std::unique_ptr<TcxCustomCheckBoxViewData> TcxCustomCheckBox::CreateLayoutViewData() {
  std::unique_ptr<TcxCustomEditViewData> made =
      ActiveProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(ActiveStyle()), IsInplace());
  std::unique_ptr<TcxCustomCheckBoxViewData> viewData(static_cast<TcxCustomCheckBoxViewData*>(made.release()));
  viewData->CheckBox = this;
  viewData->Enabled = Enabled();
  viewData->Focused = Focused();
  viewData->IsDesigning = IsDesigning();
  viewData->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  return viewData;
}

// At most two passes. If the computed state switched the active style, for example to hot, the
// layout is redone once with that style's font and colours.
void TcxCustomCheckBox::CalculateViewInfo(const TPoint& P, bool) {
  // The active style follows the state the layout finds: once more when
  // the state moved to another style.
  for (Integer pass = 0; pass < 2; ++pass) {
    TcxContainerStyle* style = ActiveStyle();
    std::unique_ptr<TcxCustomCheckBoxViewData> viewData = CreateLayoutViewData();
    TcxCanvas* canvas = ContainerScreenCanvas();
    viewData->ComputeLayout(canvas, {0, 0, Width(), Height()}, P, FLastButton, FLastShift, CheckViewInfo(), true);
    viewData->CalculateDisplayText(canvas, EditValue(), CheckViewInfo());
    if (ActiveStyle() == style) break;
  }
}

bool TcxCustomCheckBox::RefreshState(const TPoint& P, Integer AButton, TShiftState Shift, bool AFlag) {
  const TcxCheckButtonState old = CheckViewInfo()->CheckButtonState;
  // Kept for the length of the base call so CalculateViewInfo sees the real button and shift. They
  // are reset on return, so other layouts see none.
  FLastButton = AButton;
  FLastShift = Shift;
  ScopeExit forget([this] {
    FLastButton = cxmbNone;
    FLastShift = {};
  });
  const bool result = TcxCustomEdit::RefreshState(P, AButton, Shift, AFlag);
  // A click ends with the pressed check turning hot under the released
  // button.
  if (old == cxCheckButtonPressed && CheckViewInfo()->CheckButtonState == cxCheckButtonHot) CycleState();
  return result;
}

void TcxCustomCheckBox::InvalidateCheckArea() {
  if (HandleAllocated()) InvalidateControlRect(this, CheckViewInfo()->CheckRect, false);
}

// Change and click events stay locked while loading finishes. A state streamed in is applied;
// without one, a box that is not data-aware is set unchecked, and a data-aware one keeps its
// value.
void TcxCustomCheckBox::Loaded() {
  FInsideFinishLoading = true;
  LockChangeEvents(true, true);
  LockClick(true);
  ScopeExit finished([this] {
    LockClick(false);
    LockChangeEvents(false, false);
    FInsideFinishLoading = false;
  });
  TcxCustomEdit::Loaded();
  if (FStateAssignedWhileLoading)
    SetState(FLoadedState);
  else if (!IsDataAware())
    SetState(cbsUnchecked);
  FStateAssignedWhileLoading = false;
}

// Space from a normal or hot button presses the check and consumes the key. FSpaceHeld keeps
// CalculateButtonState reporting pressed while the mouse moves.
void TcxCustomCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyDown(Key, Shift);
  if (Key != VK_SPACE) return;
  const TcxCheckButtonState button = CheckViewInfo()->CheckButtonState;
  if (button != cxCheckButtonNormal && button != cxCheckButtonHot) return;
  FSpaceHeld = true;
  CheckViewInfo()->CheckButtonState = cxCheckButtonPressed;
  RecalculateAtCursor(false);
  Key = 0;
}

// Releasing space over a pressed check restores the normal look and cycles the state.
void TcxCustomCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyUp(Key, Shift);
  if (Key != VK_SPACE || CheckViewInfo()->CheckButtonState != cxCheckButtonPressed) return;
  FSpaceHeld = false;
  CheckViewInfo()->CheckButtonState = cxCheckButtonNormal;
  InvalidateCheckArea();
  CycleState();
}

// In place, a space that KeyDown did not turn into a press cycles the state directly.
void TcxCustomCheckBox::KeyPress(char32_t& Key) {
  TcxCustomEdit::KeyPress(Key);
  if (Key == U' ' && IsInplace() && CheckViewInfo()->CheckButtonState == cxCheckButtonNormal) {
    CycleState();
    Key = 0;
  }
}

// Leaving the control drops a held space, so a release elsewhere does not leave the check stuck
// pressed.
void TcxCustomCheckBox::DoExit() {
  FSpaceHeld = false;
  TcxCustomEdit::DoExit();
}

void TcxCustomCheckBox::WMLButtonUp(TMessage& Message) {
  // The click comes from the check's own state change, not from the
  // control's clicked state.
  ControlState -= csClicked;
  TcxCustomEdit::WMLButtonUp(Message);
}

void TcxCustomCheckBox::CMDialogChar(TMessage& Message) {
  // Only an accelerator matching the caption, on a control that can take focus, is handled here.
  // The state cycles only if focusing worked, and Result 1 marks the message handled.
  if (!IsAccel(Message.WParam, Caption()) || !CanFocus()) {
    TcxCustomEdit::CMDialogChar(Message);
    return;
  }
  SetFocus();
  if (Focused()) CycleState();
  Message.Result = 1;
}

void TcxCustomCheckBox::CMTextChanged(TMessage& Message) {
  TcxCustomEdit::CMTextChanged(Message);
  // The caption is copied into the view info at once so the re-layout measures the new text.
  CheckViewInfo()->Text = Caption();
  RecalculateAtCursor(false);
  Invalidate();
}

void TcxCustomCheckBox::CMParentColorChanged(TMessage& Message) {
  TcxCustomEdit::CMParentColorChanged(Message);
  if (UsesParentBackground()) Invalidate();
}

void TcxCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TcxCustomEdit::ActionChange(Sender, CheckDefaults);
  // While a streamed State is being applied, action changes are ignored so the stored state wins.
  if (FStateAssignedWhileLoading && (ComponentState().Contains(csLoading) || FInsideFinishLoading)) return;
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // With CheckDefaults, an already checked box is left alone; otherwise the action's Checked is
  // copied without firing events.
  if (!action || (CheckDefaults && Checked())) return;
  if (auto* link = dynamic_cast<TcxCheckBoxActionLink*>(ActionLink())) link->SetCheckedQuietly(action->Checked());
}

std::unique_ptr<TControlActionLink> TcxCustomCheckBox::CreateActionLink() {
  return std::make_unique<TcxCheckBoxActionLink>(this);
}

// Only the height is adjusted; the current text width is the wrapping limit, and MaxRows 0 lets a
// multi-line caption take as many rows as it needs.
bool TcxCustomCheckBox::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  (void)NewWidth;
  if (IsInplace() || IsConstructing() || !ContainerScreenCanvas()) return false;
  std::unique_ptr<TcxCustomCheckBoxViewData> viewData = CreateLayoutViewData();
  TcxEditSizeLimits limits;
  limits.MaxRows = ActiveCheckProperties()->MultiLine() ? 0 : 1;
  limits.Width = CheckViewInfo()->TextRect.Width();
  TSize size{};
  viewData->TotalEditSize(ContainerScreenCanvas(), EditValue(), limits, nullptr, size);
  if (size.cy <= 0) return false;
  NewHeight = size.cy;
  return true;
}

TcxCheckBox::TcxCheckBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCheckBox(AOwner, AIsInplace, TcxCheckBoxProperties::StaticClass()) {}

// --- start-up -----------------------------------------------------------------------------

void InitializeCheckBox() {
  // Only the first call builds the mask and registers the classes; later calls only count.
  if (gStartCount++ > 0) return;
  BuildCheckMarkMask();
  RegisterClasses({TcxCheckBoxProperties::StaticClass(), TcxCheckBox::StaticClass(),
                   TcxEditRepositoryCheckBoxItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxCheckBoxProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryCheckBoxItem));
}

void FinalizeCheckBox() {
  // Extra calls at zero do nothing; the last matching call unregisters the properties class and
  // frees the mask.
  if (gStartCount <= 0 || --gStartCount > 0) return;
  GetRegisteredEditProperties()->Unregister(TcxCheckBoxProperties::StaticClass());
  gCheckMarkMask.reset();
}
