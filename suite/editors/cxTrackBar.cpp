/*
 * Implements a track bar editor: a properties object holds the range, tick, thumb and colour
 * settings, and a view data turns those settings plus the control's edit value into rectangles and
 * a pixel scale on a view info. The view info paints the track, selection, ticks and thumb into
 * its own 32-bit bitmap and copies that to the target canvas. The control keeps its position as
 * the edit value, clamped to Min..Max on every read, and maps keys and mouse moves to new
 * positions through SetPositionByUser. CalculateViewInfo builds a fresh view data on each call,
 * and ComputeLayout runs the layout steps in a fixed order because each step reads what the
 * earlier ones stored. InitializeTrackBar and FinalizeTrackBar count their calls, so registration
 * happens on the first start and is undone on the last finish.
 */
#include "suite/editors/cxTrackBar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/rtl/Resources.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFonts.h"
#include "platform/win/Input.h"
#include "platform/win/WinUser.h"
#include "suite/editors/EditorConstants.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxSpinEditProperties.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

// Each macro pairs a class with its base; the filter helper derives from the spin edit helper,
// which is why InitializeProperties below can fill spin edit properties.
VXN_IMPLEMENT_CLASS(TcxCustomTrackBarProperties, TcxCustomEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxTrackBarProperties, TcxCustomTrackBarProperties)
VXN_IMPLEMENT_CLASS(TcxTrackBarStyle, TcxEditStyle)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterTrackBarHelper, TcxFilterSpinEditHelper)
VXN_IMPLEMENT_CLASS(TcxCustomTrackBarViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CLASS(TcxCustomTrackBarViewData, TcxCustomEditViewData)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomTrackBar, TcxCustomEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxTrackBar, TcxCustomTrackBar)

VXN_PUBLISH(TcxTrackBarProperties) {
  using T = TcxCustomTrackBarProperties;
  using B = TcxCustomEditProperties;
  // Binds each published name to the custom properties' getter and setter and gives its streamed
  // default; OnChange comes from the base edit properties, hence B.
  P.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
  P.Property("Frequency", &T::Frequency, &T::SetFrequency).Default(1);
  P.Property("Min", &T::Min, &T::SetMin).Default(0);
  P.Property("Max", &T::Max, &T::SetMax).Default(10);
  P.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(tboHorizontal);
  P.Property("TextOrientation", &T::TextOrientation, &T::SetTextOrientation).Default(tbtoHorizontal);
  P.Property("PageSize", &T::PageSize, &T::SetPageSize).Default(1);
  P.Property("SelectionStart", &T::SelectionStart, &T::SetSelectionStart).Default(0);
  P.Property("SelectionEnd", &T::SelectionEnd, &T::SetSelectionEnd).Default(0);
  P.Property("SelectionColor", &T::SelectionColor, &T::SetSelectionColor).Default(clHighlight);
  P.Property("ShowTicks", &T::ShowTicks, &T::SetShowTicks).Default(true);
  P.Property("ThumbType", &T::ThumbType, &T::SetThumbType).Default(cxttRegular);
  P.Property("ShowTrack", &T::ShowTrack, &T::SetShowTrack).Default(true);
  P.Property("TickColor", &T::TickColor, &T::SetTickColor).Default(clWindowText);
  P.Property("TickType", &T::TickType, &T::SetTickType).Default(tbttTicks);
  P.Property("TickMarks", &T::TickMarks, &T::SetTickMarks).Default(cxtmBottomRight);
  P.Property("TickSize", &T::TickSize, &T::SetTickSize).Default(3);
  P.Property("TrackColor", &T::TrackColor, &T::SetTrackColor).Default(clWindow);
  P.Property("TrackSize", &T::TrackSize, &T::SetTrackSize).Default(5);
  P.Property("ThumbHeight", &T::ThumbHeight, &T::SetThumbHeight).Default(12);
  P.Property("ThumbWidth", &T::ThumbWidth, &T::SetThumbWidth).Default(7);
  P.Property("ThumbColor", &T::ThumbColor, &T::SetThumbColor).Default(clBtnFace);
  P.Property("ThumbHighlightColor", &T::ThumbHighlightColor, &T::SetThumbHighlightColor).Default(clSilver);
  P.Property("ThumbStep", &T::ThumbStep, &T::SetThumbStep).Default(cxtsNormal);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnDrawThumb", &T::OnDrawThumb, &T::OnDrawThumb);
  P.Property("OnGetThumbRect", &T::OnGetThumbRect, &T::OnGetThumbRect);
}

VXN_PUBLISH(TcxTrackBar) {
  using C = TcxCustomTrackBar;
  // Width 196 and Height 76 match the bounds the constructor sets, and ParentColor true matches
  // DefaultParentColor in TrackBarKind.
  P.Redeclare("Width").Default(196);
  P.Redeclare("Height").Default(76);
  P.Redeclare("ParentColor").Default(true);
  P.Property("Position", &C::Position, &C::SetPosition).Default(0);
  P.Property("Properties", &C::Properties, &C::SetProperties);
  P.Property("Style", &C::Style, &C::SetStyle);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
  // Adds the shared editor events of the editing, dock and mouse-enter groups.
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

// --- integers ------------------------------------------------------------------------------

namespace {

// Moves both corners by the same amounts, so width and height stay the same.
void OffsetRect(TRect& R, Integer DX, Integer DY) { R = {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }

// Saturates to the 32-bit range, e.g. 5000000000 becomes INT_MAX rather than wrapping.
Integer ClampToInt(Int64 V) { return static_cast<Integer>(std::clamp<Int64>(V, INT_MIN, INT_MAX)); }

// One reading of integer texts for the whole bar: sign, then decimal digits
// or "$"/"0x" hexadecimal ones, blanks around; a value beyond the integer
// range stops at its end instead of failing.
bool ParseTrackBarInteger(const std::string& Text, Integer& Value) {
  // The trim drops blanks only at the ends; a blank inside the number later fails the digit test.
  const std::string s = Trim(Text);
  size_t i = 0;
  bool negative = false;
  // At most one sign, and it must come before any "$" or "0x" prefix, e.g. "-$1F" reads as -31.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  unsigned base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Empty text, a bare sign or a bare prefix is rejected and Value is left untouched.
  if (i == s.size()) return false;
  Int64 v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    // Saturates: any further digit keeps it beyond the range.
    v = std::min<Int64>(v * base + d, Int64{1} << 40);
  }
  // "-2147483648" parses to 2147483648 and negates to exactly INT_MIN; "99999999999" ends at
  // INT_MAX.
  Value = ClampToInt(negative ? -v : v);
  return true;
}

// The smallest multiple of F (> 0) not below V.
Int64 CeilMultiple(Int64 V, Int64 F) {
  // Division truncates toward zero, so for negative V the quotient already rounds up: V -7, F 3
  // gives q -2 and -6; V 7 gives q 2, 6 < 7, so 9.
  Int64 q = V / F;
  if (q * F < V) ++q;
  return q * F;
}

}  // namespace

// Null or empty gives Fallback; ordinals are clamped to the integer range; strings go through the
// parser; every other variant kind also gives Fallback.
Integer TrackBarValueToInteger(const Variant& Value, Integer Fallback) {
  if (IsNullOrEmptyVariant(Value)) return Fallback;
  if (VarIsOrdinal(Value)) return ClampToInt(Value.AsInt64());
  if (VarIsStr(Value)) {
    Integer v = 0;
    return ParseTrackBarInteger(VarToStr(Value), v) ? v : Fallback;
  }
  return Fallback;
}

// --- properties ----------------------------------------------------------------------------

TcxCustomTrackBarProperties::TcxCustomTrackBarProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
TcxCustomTrackBarProperties::~TcxCustomTrackBarProperties() = default;

// Notifies only on a real change, so setting a value again raises no change notification.
template <typename T>
void TcxCustomTrackBarProperties::Change(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  NotifyChanged();
}

void TcxCustomTrackBarProperties::SetAutoSize(bool Value) { Change(FAutoSize, Value); }
// Negative widths are stored as 0; the layout later also caps the width at half the working
// rectangle.
void TcxCustomTrackBarProperties::SetBorderWidth(Integer Value) { Change(FBorderWidth, std::max<Integer>(Value, 0)); }
// A negative frequency becomes 0, which DrawTicks takes as no marks between the two ends.
void TcxCustomTrackBarProperties::SetFrequency(Integer Value) { Change(FFrequency, std::max<Integer>(Value, 0)); }
// Raising Min past Max drags Max along, e.g. 0..10 with SetMin(15) becomes 15..15, so these
// setters never leave Max below Min.
void TcxCustomTrackBarProperties::SetMin(Integer Value) {
  if (Value == FMin) return;
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  NotifyChanged();
}
// Mirror of SetMin: lowering Max below Min pulls Min down to it.
void TcxCustomTrackBarProperties::SetMax(Integer Value) {
  if (Value == FMax) return;
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  NotifyChanged();
}
void TcxCustomTrackBarProperties::SetOrientation(TcxTrackBarOrientation Value) { Change(FOrientation, Value); }
void TcxCustomTrackBarProperties::SetTextOrientation(TcxTrackBarTextOrientation Value) {
  Change(FTextOrientation, Value);
}
// Values below 1 are ignored rather than clamped, so the old page size stays.
void TcxCustomTrackBarProperties::SetPageSize(TcxNaturalNumber Value) {
  if (Value >= 1) Change(FPageSize, Value);
}
void TcxCustomTrackBarProperties::SetSelectionStart(Integer Value) { Change(FSelectionStart, Value); }
void TcxCustomTrackBarProperties::SetSelectionEnd(Integer Value) { Change(FSelectionEnd, Value); }
void TcxCustomTrackBarProperties::SetSelectionColor(TColor Value) { Change(FSelectionColor, Value); }
void TcxCustomTrackBarProperties::SetShowTicks(bool Value) { Change(FShowTicks, Value); }
void TcxCustomTrackBarProperties::SetThumbType(TcxTrackBarThumbType Value) { Change(FThumbType, Value); }
void TcxCustomTrackBarProperties::SetShowTrack(bool Value) { Change(FShowTrack, Value); }
void TcxCustomTrackBarProperties::SetTickColor(TColor Value) { Change(FTickColor, Value); }
void TcxCustomTrackBarProperties::SetTickType(TcxTrackBarTickType Value) { Change(FTickType, Value); }
void TcxCustomTrackBarProperties::SetTickMarks(TcxTrackBarTickMarks Value) { Change(FTickMarks, Value); }
// Like PageSize, a size below 1 leaves the old value.
void TcxCustomTrackBarProperties::SetTickSize(TcxNaturalNumber Value) {
  if (Value >= 1) Change(FTickSize, Value);
}
void TcxCustomTrackBarProperties::SetTrackColor(TColor Value) { Change(FTrackColor, Value); }
// No range check here; with AutoSize on, CalculateThumbBand overwrites the view info's track size
// anyway.
void TcxCustomTrackBarProperties::SetTrackSize(Integer Value) { Change(FTrackSize, Value); }
void TcxCustomTrackBarProperties::SetThumbHeight(Integer Value) { Change(FThumbHeight, Value); }
void TcxCustomTrackBarProperties::SetThumbWidth(Integer Value) { Change(FThumbWidth, Value); }
void TcxCustomTrackBarProperties::SetThumbColor(TColor Value) { Change(FThumbColor, Value); }
void TcxCustomTrackBarProperties::SetThumbHighlightColor(TColor Value) { Change(FThumbHighlightColor, Value); }

// Any other kind of source is handled by the base alone.
void TcxCustomTrackBarProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomTrackBarProperties*>(Source);
  if (!s) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The lock brackets the many setters below, each of which may call NotifyChanged.
  LockChanges();
  TcxCustomEditProperties::Assign(Source);
  SetAutoSize(s->AutoSize());
  SetBorderWidth(s->BorderWidth());
  SetFrequency(s->Frequency());
  // Min before Max: copying 20..30 onto 0..10 goes 20..20 and then 20..30, and copying -5..-1 goes
  // -5..10 and then -5..-1, so a source with Min <= Max always arrives intact.
  SetMin(s->Min());
  SetMax(s->Max());
  SetOrientation(s->Orientation());
  SetTextOrientation(s->TextOrientation());
  SetPageSize(s->PageSize());
  SetSelectionStart(s->SelectionStart());
  SetSelectionEnd(s->SelectionEnd());
  SetSelectionColor(s->SelectionColor());
  SetShowTicks(s->ShowTicks());
  SetThumbType(s->ThumbType());
  SetShowTrack(s->ShowTrack());
  SetTickColor(s->TickColor());
  SetTickType(s->TickType());
  SetTickMarks(s->TickMarks());
  SetTickSize(s->TickSize());
  SetTrackColor(s->TrackColor());
  SetTrackSize(s->TrackSize());
  SetThumbHeight(s->ThumbHeight());
  SetThumbWidth(s->ThumbWidth());
  SetThumbColor(s->ThumbColor());
  SetThumbHighlightColor(s->ThumbHighlightColor());
  // The two handlers are copied directly, so they raise no change of their own.
  OnDrawThumb = s->OnDrawThumb;
  OnGetThumbRect = s->OnGetThumbRect;
  UnlockChanges();
}

TClass TcxCustomTrackBarProperties::EditClass() { return TcxTrackBar::StaticClass(); }
TcxContainerStyleClass TcxCustomTrackBarProperties::StyleClass() {
  return &CreateContainerStyle<TcxTrackBarStyle>;
}
TcxCustomEditViewDataClass TcxCustomTrackBarProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomTrackBarViewData>();
}
TcxContainerViewInfoClass TcxCustomTrackBarProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxCustomTrackBarViewInfo>;
}

// The upper bound max(FMin, FMax) keeps std::clamp's low <= high rule even if Max were below Min.
Integer TcxCustomTrackBarProperties::ClampValue(Integer Value) const { return std::clamp(Value, FMin, std::max(FMin, FMax)); }

// Never below 1, so dividing by it for PixelsPerUnit is safe; Min == Max gives 1.
Int64 TcxCustomTrackBarProperties::Range() const {
  const Int64 r = Int64{FMax} - FMin;
  return r > 0 ? r : 1;
}

// The change lock brackets the conversion; the stored edit value is always within Min..Max.
void TcxCustomTrackBarProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) {
  (void)Focused;
  SetChangeLock(true);
  EditValue = Variant(ClampValue(ValueToInteger(Value)));
  SetChangeLock(false);
}

// The same clamp as the edit value, so with Max 10 a value of 25 shows as "10"; to_string gives
// only digits and '-', so widening each char to char16_t is exact.
std::u16string TcxCustomTrackBarProperties::DisplayTextOf(const Variant& Value, bool FullText) {
  (void)FullText;
  const std::string text = std::to_string(ClampValue(ValueToInteger(Value)));
  return std::u16string(text.begin(), text.end());
}

// The normal style draws no border of its own; other styles keep the edit default.
TcxContainerBorderStyle TcxTrackBarStyle::DefaultBorderStyle() {
  return IsNormalStyle() ? cbsNone : TcxEditStyle::DefaultBorderStyle();
}

// --- layout ----------------------------------------------------------------------------------

void TcxCustomTrackBarViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                              Integer AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                              bool AIsMouseEvent) {
  // The base fills the shared edit fields first; everything below is specific to the track bar.
  TcxCustomEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto& vi = static_cast<TcxCustomTrackBarViewInfo&>(*AViewInfo);
  TcxCustomTrackBarProperties* props = TrackProperties();
  vi.LookAndFeel()->Assign(Style->LookAndFeel());
  // A track bar has no text selection, so both are zero.
  vi.SelStart = 0;
  vi.SelLength = 0;
  // Precedence is disabled, then dragging (pressed), then hovering over the thumb (hot), then
  // normal.
  if (!Enabled)
    vi.ThumbState = tbsDisabled;
  else if (vi.MouseFlags & tbfDragging)
    vi.ThumbState = tbsPressed;
  else if (vi.MouseFlags & tbfHotThumb)
    vi.ThumbState = tbsHot;
  else
    vi.ThumbState = tbsNormal;
  // A painting copy keeps the Position that AssignFrom gave it, and without a control the previous
  // Position stays.
  if (TrackBar && !vi.PaintingCopy) vi.Position = props->ClampValue(props->ValueToInteger(TrackBar->EditValue()));
  vi.BorderWidth = props->BorderWidth();
  vi.TrackSize = props->TrackSize();
  vi.SelectionStart = props->SelectionStart();
  vi.SelectionEnd = props->SelectionEnd();
  // Disabled ticks are drawn in the button shadow colour instead of TickColor.
  vi.TickColorInUse = Enabled ? props->TickColor() : clBtnShadow;
  vi.ThumbHeight = props->ThumbHeight();
  vi.ThumbWidth = props->ThumbWidth();
  // Ticks on one side only make DrawThumb draw a pointed thumb facing them.
  vi.OneSidedTicks = props->TickMarks() != cxtmBoth;
  vi.SetBackgroundColor(Style->Color());
  vi.Edit = EditControl();
  CalculateTrackBarLayout(ACanvas, &vi);
}

// The order matters: the band needs the capped BorderWidth, the track needs the band, the scale
// needs the track and the AutoSize track size, and the thumb and selection need the scale.
void TcxCustomTrackBarViewData::CalculateTrackBarLayout(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo) {
  CalculateWorkingRect(AViewInfo);
  CalculateThumbBand(ACanvas, AViewInfo);
  CalculateTrackRect(AViewInfo);
  CalculateScale(AViewInfo);
  CalculateThumbRect(AViewInfo);
  CalculateSelectionRect(AViewInfo);
}

// ClientCopy keeps the client rectangle for GetThumbRect's translation; W is that rectangle moved
// back by the content offsets.
void TcxCustomTrackBarViewData::CalculateWorkingRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarViewInfo& vi = *AViewInfo;
  vi.ClientCopy = vi.ClientRect;
  vi.W = vi.ClientCopy;
  OffsetRect(vi.W, -ContentParams.Offsets.Left, -ContentParams.Offsets.Top);
  // The border is capped at half of each side, e.g. W 20 by 8 with BorderWidth 6 gives min(6,10) =
  // 6 and then min(6,4) = 4.
  vi.BorderWidth = std::min(vi.BorderWidth, RectWidthOrZero(vi.W) / 2);
  vi.BorderWidth = std::min(vi.BorderWidth, RectHeightOrZero(vi.W) / 2);
}

// True only for a custom thumb with a handler; R is zeroed first, so a handler that leaves it
// alone yields an empty rectangle but still returns true.
bool TcxCustomTrackBarViewData::CustomThumbRect(TRect& R) {
  TcxCustomTrackBarProperties* props = TrackProperties();
  if (props->ThumbType() != cxttCustom || !props->OnGetThumbRect) return false;
  R = {};
  props->OnGetThumbRect(props, R);
  return true;
}

// Returns the thickness one tick side needs across the track; ATopLeft asks for the top or left
// side.
Integer TcxCustomTrackBarViewData::TickAreaSize(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo,
                                                bool ATopLeft) {
  TcxCustomTrackBarProperties* props = TrackProperties();
  // No ticks on this side: BottomRight ticks leave the top/left side empty, and TopLeft ticks
  // leave the other one.
  if (props->TickMarks() == (ATopLeft ? cxtmBottomRight : cxtmTopLeft)) return 0;
  Integer size;
  if (props->TickType() == tbttTicks) {
    size = props->TickSize() + 1;
  } else {
    // When text runs along the bar's axis, only its height takes room across; otherwise the wider
    // of the Min and Max texts does, picked by character count, with a tie taking Max.
    const bool agree = (props->Orientation() == tboHorizontal) == (props->TextOrientation() == tbtoHorizontal);
    const std::string minText = std::to_string(props->Min());
    const std::string maxText = std::to_string(props->Max());
    if (Style->Font()) ACanvas->AssignFont(Style->Font());
    size = agree ? ACanvas->MeasureTextHeight(minText)
                 : ACanvas->MeasureTextWidth(minText.size() > maxText.size() ? minText : maxText);
  }
  // One extra pixel when there is no border.
  return AViewInfo->BorderWidth == 0 ? size + 1 : size;
}

// Lays out the band the thumb moves in: across the bar it sits between the two tick areas, and
// along it runs the whole working length less the border and a 7-pixel margin at each end.
void TcxCustomTrackBarViewData::CalculateThumbBand(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarViewInfo& vi = *AViewInfo;
  TcxCustomTrackBarProperties* props = TrackProperties();
  const bool vertical = props->Orientation() == tboVertical;
  const Integer s1 = TickAreaSize(ACanvas, AViewInfo, true);
  const Integer s0 = TickAreaSize(ACanvas, AViewInfo, false);
  // b is the thickness left once both tick areas are taken.
  const Integer b = (vertical ? RectWidthOrZero(vi.W) : RectHeightOrZero(vi.W)) - s1 - s0;
  // The band is 10 to 21 pixels thick, and a custom thumb may widen it to its own size.
  Integer c = std::clamp<Integer>(b, 10, 21);
  if (TRect custom; CustomThumbRect(custom)) c = std::max(c, vertical ? custom.Width() : custom.Height());
  vi.Margin = 7;
  // With AutoSize the track is half the band, e.g. a 21-pixel band gives a 10-pixel track.
  if (props->AutoSize()) vi.TrackSize = c / 2;
  // Centres the band in the space left, past the near tick area: a horizontal W 40 high with no
  // top ticks and 5 bottom pixels gives b 35, c 21 and d = 7 + 0, so the band spans 7..28.
  const Integer d = (b - c) / 2 + s1 + (vertical ? vi.W.Left : vi.W.Top);
  const Integer nearEnd = (vertical ? vi.W.Top : vi.W.Left) + vi.BorderWidth + vi.Margin;
  const Integer farEnd = (vertical ? vi.W.Bottom : vi.W.Right) - vi.BorderWidth - vi.Margin;
  vi.ThumbBand = vertical ? TRect{d, nearEnd, d + c, farEnd} : TRect{nearEnd, d, farEnd, d + c};
}

// The track fills the band's length and is centred across it, e.g. band 21 thick and TrackSize 10
// starts 5 pixels in.
void TcxCustomTrackBarViewData::CalculateTrackRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarViewInfo& vi = *AViewInfo;
  const TRect& band = vi.ThumbBand;
  if (TrackProperties()->Orientation() == tboVertical) {
    const Integer start = band.Left + (band.Width() - vi.TrackSize) / 2;
    vi.TrackRect = {start, band.Top, start + vi.TrackSize, band.Bottom};
  } else {
    const Integer start = band.Top + (band.Height() - vi.TrackSize) / 2;
    vi.TrackRect = {band.Left, start, band.Right, start + vi.TrackSize};
  }
}

void TcxCustomTrackBarViewData::CalculateScale(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarViewInfo& vi = *AViewInfo;
  TcxCustomTrackBarProperties* props = TrackProperties();
  const bool vertical = props->Orientation() == tboVertical;
  // A custom thumb rect gives both sizes directly, swapped for the vertical bar.
  if (TRect custom; CustomThumbRect(custom)) {
    vi.ThumbAlong = vertical ? custom.Height() : custom.Width();
    vi.ThumbAcross = vertical ? custom.Width() : custom.Height();
  } else if (props->AutoSize()) {
    Integer t = vi.TrackSize;
    // The thumb's length along the bar is kept even: an odd track size moves up by one on a
    // horizontal bar and down by one on a vertical one, e.g. 9 becomes 10 or 8.
    if (t >= 0 && t % 2 != 0) t += vertical ? -1 : 1;
    vi.ThumbAlong = t;
    // Across, the thumb is 2t - 1, e.g. 19 for a track of 10.
    vi.ThumbAcross = 2 * t - 1;
  } else {
    vi.ThumbAlong = props->ThumbWidth();
    vi.ThumbAcross = props->ThumbHeight() - 1;
  }
  const Integer length = vertical ? vi.TrackRect.Height() : vi.TrackRect.Width();
  // The thumb's leading edge travels length minus its own length, e.g. a 180-pixel track, a
  // 10-pixel thumb and Range 10 give 17 pixels per unit; a track no longer than the thumb gives
  // zero or less.
  vi.PixelsPerUnit = static_cast<double>(length - vi.ThumbAlong) / static_cast<double>(props->Range());
}

void TcxCustomTrackBarViewData::CalculateThumbRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarViewInfo& vi = *AViewInfo;
  TcxCustomTrackBarProperties* props = TrackProperties();
  const bool vertical = props->Orientation() == tboVertical;
  const Integer p = vi.ValuePixel(vi.Position);
  // The far edge uses the length rounded down to even, so an odd custom length loses one pixel.
  const Integer along0 = p, along1 = p + 2 * (vi.ThumbAlong / 2);
  // Centres the thumb across on the track's centre line.
  Integer across0 = vi.TrackSize / 2 + (vertical ? vi.TrackRect.Left : vi.TrackRect.Top) - vi.ThumbAcross / 2;
  Integer across1 = across0 + vi.ThumbAcross;
  // A vertical thumb with left-side ticks is shifted one pixel toward them and is one pixel
  // narrower.
  if (vertical && props->TickMarks() == cxtmTopLeft) {
    across0 -= 1;
    across1 -= 2;
  }
  vi.ThumbRect = vertical ? TRect{across0, along0, across1, along1} : TRect{along0, across0, along1, across1};
  // Themed drawing moves the thumb one pixel along the bar.
  if (vi.IsNative()) OffsetRect(vi.ThumbRect, vertical ? 0 : 1, vertical ? 1 : 0);
  // The hit rectangle is stored now, so the mouse handlers test against what was laid out.
  vi.HitThumbRect = vi.GetThumbRect();
}

void TcxCustomTrackBarViewData::CalculateSelectionRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarViewInfo& vi = *AViewInfo;
  TcxCustomTrackBarProperties* props = TrackProperties();
  // Both ends are clamped to Min..Max first; the selection shows only if start is strictly below
  // end, so equal ends show nothing.
  vi.SelectionStart = props->ClampValue(vi.SelectionStart);
  vi.SelectionEnd = props->ClampValue(vi.SelectionEnd);
  vi.SelectionVisible = vi.SelectionStart < vi.SelectionEnd;
  if (!vi.SelectionVisible) {
    vi.SelectionRect = {};
    return;
  }
  const Integer h = vi.ThumbAlong / 2;
  // Both ends sit at the thumb's centre pixel for their values; the +1 includes the end pixel.
  const Integer from = vi.ValuePixel(vi.SelectionStart) + h, to = vi.ValuePixel(vi.SelectionEnd) + h + 1;
  const TRect& t = vi.TrackRect;
  // Inset 2 pixels across the track (1 at the bottom when horizontal), so the selection stays
  // inside the track frame.
  vi.SelectionRect = props->Orientation() == tboVertical ? TRect{t.Left + 2, from, t.Right - 2, to}
                                                          : TRect{from, t.Top + 2, to, t.Bottom - 1};
}

// --- painting --------------------------------------------------------------------------------

TcxCustomTrackBarViewInfo::TcxCustomTrackBarViewInfo()
    : FLookAndFeel(std::make_unique<TcxLookAndFeel>(nullptr)), FBitmap(std::make_unique<TBitmap>()) {
  // The bitmap is the off-screen surface DrawTo paints into; its canvas wrapper is made after the
  // bitmap exists.
  FBitmap->SetPixelFormat(pf32bit);
  FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
}

TcxCustomTrackBarViewInfo::~TcxCustomTrackBarViewInfo() = default;

// True when the look-and-feel's native style is on and the track bar theme class can be used.
bool TcxCustomTrackBarViewInfo::IsNative() {
  return NativeThemeInEffect(FLookAndFeel->NativeStyle(), ThemeClassTrackBar);
}

// Maps a value to its pixel along the track by truncating toward zero, e.g. Min 0, 17 pixels per
// unit and V 3 give track start + 51; V is 64-bit, so V - Min cannot overflow.
Integer TcxCustomTrackBarViewInfo::ValuePixel(Int64 V) const {
  TcxCustomTrackBarProperties* props = TrackProperties();
  const Integer start = props->Orientation() == tboVertical ? TrackRect.Top : TrackRect.Left;
  return static_cast<Integer>(std::trunc(static_cast<double>(V - props->Min()) * PixelsPerUnit)) + start;
}

// Position is copied because ComputeLayout leaves it alone for a painting copy.
void TcxCustomTrackBarViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::AssignFrom(Source);
  auto* s = dynamic_cast<TcxCustomTrackBarViewInfo*>(Source);
  if (!s) return;
  FLookAndFeel->Assign(s->FLookAndFeel.get());
  Position = s->Position;
  TrackSize = s->TrackSize;
  ThumbAcross = s->ThumbAcross;
  ThumbAlong = s->ThumbAlong;
  BorderWidth = s->BorderWidth;
  ThumbState = s->ThumbState;
  SelectionStart = s->SelectionStart;
  SelectionEnd = s->SelectionEnd;
}

// ClientCopy moves with the rest, so GetThumbRect's translation follows the shift.
void TcxCustomTrackBarViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::OffsetBy(DX, DY);
  OffsetRect(ClientCopy, DX, DY);
}

// All drawing here is in bitmap coordinates, from 0,0 to the bitmap's size.
void TcxCustomTrackBarViewInfo::DrawBackground(TcxCanvas* ACanvas) {
  const TRect all{0, 0, FBitmap->Width(), FBitmap->Height()};
  if (!IsInplace) {
    // The bitmap keeps what an earlier paint left where neither of these
    // paints (a border-less edge).
    FBitmapCanvas->Brush()->SetColor(FillColor);
    FBitmapCanvas->Canvas->FillRect(all);
    // Transparent or themed bars take the parent's background; others draw the edit background and
    // buttons.
    if (Transparent || IsNative()) {
      DrawTransparentBackground(this, FBitmapCanvas.get(), WholeRect);
    } else {
      DrawEditBackgroundAndButtons(FBitmapCanvas.get(), this, true, NativeContentByTheme);
    }
    return;
  }
  if (Transparent) {
    // In place and transparent: the area under WholeRect is copied from the target canvas, so what
    // lies beneath shows through.
    FBitmapCanvas->CopyRectFrom(all, ACanvas->Canvas, WholeRect);
    return;
  }
  const TPoint origin = FBitmapCanvas->WindowOrigin();
  // The window origin is moved to WholeRect's corner so the custom background draws in control
  // coordinates, then restored.
  FBitmapCanvas->SetDCWindowOrigin({WholeRect.Left, WholeRect.Top});
  const bool drawn = DrawCustomBackground(FBitmapCanvas.get());
  FBitmapCanvas->SetDCWindowOrigin(origin);
  if (!drawn) {
    FBitmapCanvas->Brush()->SetColor(FillColor);
    FBitmapCanvas->Canvas->FillRect(all);
  }
}

void TcxCustomTrackBarViewInfo::DrawTo(TcxCanvas* ACanvas) {
  // The bitmap is resized to WholeRect on every paint; an empty size draws nothing.
  FBitmap->SetSize(RectWidthOrZero(WholeRect), RectHeightOrZero(WholeRect));
  if (FBitmap->Width() == 0 || FBitmap->Height() == 0) return;
  DrawBackground(ACanvas);
  {
    std::unique_ptr<TcxRegion> saved = FBitmapCanvas->ReadClipRegion();
    // The parts are clipped to the working rectangle W, and the old clip region is put back
    // afterwards.
    FBitmapCanvas->IntersectClip(W);
    DrawParts(FBitmapCanvas.get());
    FBitmapCanvas->ApplyClipRegion(std::move(saved));
  }
  ACanvas->Canvas->Draw(WholeRect.Left, WholeRect.Top, FBitmap.get());
}

// Paint order: the track, then the selection over it, then the ticks, then the thumb last so it
// lies on top.
void TcxCustomTrackBarViewInfo::DrawParts(TcxCanvas* ACanvas) {
  TcxCustomTrackBarProperties* props = TrackProperties();
  if (props->ShowTrack()) {
    DrawTrack(ACanvas);
    // The selection is drawn only with the track.
    if (SelectionVisible) DrawSelection(ACanvas);
  }
  if (props->ShowTicks()) DrawTicks(ACanvas);
  // Any thumb type other than regular, or custom with a handler, draws no thumb.
  if (props->ThumbType() == cxttRegular)
    DrawThumb(ACanvas);
  else if (props->ThumbType() == cxttCustom && props->OnDrawThumb)
    props->OnDrawThumb(props, ACanvas, ThumbRect);
}

void TcxCustomTrackBarViewInfo::DrawTrack(TcxCanvas* ACanvas) {
  TcxCustomTrackBarProperties* props = TrackProperties();
  if (IsNative()) {
    // The theme part is chosen by orientation and the state follows ThumbState.
    UxDrawThemeBackground(OpenThemeByIndex(ThemeClassTrackBar), ACanvas->DeviceContext(),
                          props->Orientation() == tboVertical ? 2 : 1, ThumbState, TrackRect);
    return;
  }
  ACanvas->Brush()->SetColor(props->TrackColor());
  ACanvas->Canvas->FillRect(TrackRect);
  TRect r = TrackRect;
  // One pixel is taken off the right edge so the frames sit inside the filled area.
  r.Right -= 1;
  TRect inner;
  // Flat draws a shadow frame and a face-coloured inner frame, Standard a two-level 3D frame, and
  // every other kind a single window-frame line.
  switch (FLookAndFeel->Kind()) {
    case lfFlat:
      DrawRectFrame(ACanvas, r, clBtnShadow, clBtnHighlight, inner);
      DrawRectFrame(ACanvas, inner, clBtnFace, clBtnFace, inner);
      break;
    case lfStandard:
      DrawRectFrame(ACanvas, r, clBtnShadow, clBtnHighlight, inner);
      DrawRectFrame(ACanvas, inner, cl3DDkShadow, cl3DLight, inner);
      break;
    default: DrawRectFrame(ACanvas, r, clWindowFrame, clWindowFrame, inner); break;
  }
}

void TcxCustomTrackBarViewInfo::DrawSelection(TcxCanvas* ACanvas) {
  ACanvas->Brush()->SetColor(TrackProperties()->SelectionColor());
  ACanvas->Canvas->FillRect(SelectionRect);
}

// Draws one mark at pixel R for value N, either as tick lines or as number text; IsEnd marks the
// Min and Max ends.
void TcxCustomTrackBarViewInfo::DrawMark(TcxCanvas* ACanvas, Int64 N, Integer R, bool IsEnd,
                                         const win::LOGFONT* ARotatedFont) {
  TcxCustomTrackBarProperties* props = TrackProperties();
  const bool vertical = props->Orientation() == tboVertical;
  const bool nearSide = props->TickMarks() != cxtmBottomRight;
  const bool farSide = props->TickMarks() != cxtmTopLeft;
  // End marks are longer, by half the tick size, e.g. 3 + 1 = 4 pixels.
  const Integer f = props->TickSize() + (IsEnd ? props->TickSize() / 2 : 0);
  // Lines for the tick type, and for value numbers at every mark that is not an end and not the
  // current Position, so only the ends and the thumb's value get numbers.
  const bool line = props->TickType() == tbttTicks || (props->TickType() == tbttValueNumber && !IsEnd && N != Position);
  const TRect& t = ThumbRect;
  if (line) {
    ACanvas->Pen()->SetColor(TickColorInUse);
    auto stroke = [&](Integer X0, Integer Y0, Integer X1, Integer Y1) {
      ACanvas->MovePenTo(X0, Y0);
      ACanvas->DrawLineTo(X1, Y1);
    };
    if (vertical) {
      // Lines start 2 pixels past the thumb's far edge and 1 pixel before its near edge, on each
      // side that carries ticks; cxtmBoth draws both.
      if (farSide) stroke(t.Right + 2, R, t.Right + f + 2, R);
      if (nearSide) stroke(t.Left - f - 1, R, t.Left - 1, R);
    } else {
      if (farSide) stroke(R, t.Bottom + 2, R, t.Bottom + f + 2);
      if (nearSide) stroke(R, t.Top - f - 1, R, t.Top - 1);
    }
    return;
  }
  const std::string text = std::to_string(N);
  // With a rotated font, width g and height h swap roles in the placement below.
  const TSize size = ACanvas->MeasureText(text);  // measured in the unrotated font
  const Integer g = size.cx, h = size.cy;
  const bool rotated = ARotatedFont != nullptr;
  auto write = [&](Integer X, Integer Y) {
    if (rotated) SetCanvasFontFromLogFont(ACanvas, *ARotatedFont);
    ACanvas->DrawAlignedText(text, {X, Y, X + g + 2, Y + h + 2}, 0, true);
    if (rotated) {
      ACanvas->AssignFont(Font);
      ACanvas->Font()->SetColor(TextColor);
    }
  };
  // Transparent numbers: the canvas takes its background mode from the
  // brush style when it draws.
  ACanvas->Brush()->SetStyle(bsClear);
  win::SetBkMode(ACanvas->DeviceContext(), win::TRANSPARENT);
  if (!vertical && !rotated) {
    if (farSide) write(R - g / 2, t.Bottom + 1);
    if (nearSide) write(R - g / 2, t.Top - h - 1);
  } else if (!vertical) {
    // Rotated text runs upward from its origin, so on the far side the origin sits g below the
    // thumb to keep the text beneath it.
    if (farSide) write(R - (h / 2 - 1), t.Bottom + 1 + g);
    if (nearSide) write(R - (h / 2 - 1), t.Top - 1);
  } else if (!rotated) {
    if (farSide) write(t.Right + 2, R - h / 2);
    if (nearSide) write(t.Left - g - 1, R - h / 2);
  } else {
    if (farSide) write(t.Right + 2, R + g / 2);
    if (nearSide) write(t.Left - h - 1, R + g / 2);
  }
  // The solid brush is put back for the painting that follows.
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomTrackBarViewInfo::DrawTicks(TcxCanvas* ACanvas) {
  TcxCustomTrackBarProperties* props = TrackProperties();
  // Font, text colour, pen and brush are set once here for all marks.
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->Font()->SetColor(TextColor);
  ACanvas->Pen()->SetColor(TickColorInUse);
  ACanvas->Brush()->SetColor(clBtnFace);
  // Vertical numbers read upward.
  win::LOGFONT rotatedFont = GetCanvasLogFont(ACanvas);
  // Escapement and orientation are in tenths of a degree, so 900 is a quarter turn.
  rotatedFont.lfEscapement = rotatedFont.lfOrientation = 900;
  // The rotated font is used only for vertical text orientation with a number tick type.
  const win::LOGFONT* rotated =
      props->TextOrientation() == tbtoVertical && props->TickType() != tbttTicks ? &rotatedFont : nullptr;
  const Int64 mn = props->Min(), mx = props->Max();
  // Guards the 64-bit arithmetic below; the setters keep Max >= Min.
  if (mx < mn) return;
  const Integer half = ThumbAlong / 2;
  auto pixelOf = [&](Int64 N) { return ValuePixel(N) + half; };
  const Integer start = pixelOf(mn);
  // The Min mark is always drawn; with Min == Max it is the only one.
  DrawMark(ACanvas, mn, start, true, rotated);
  if (mx == mn) return;
  const Integer endPixel = pixelOf(mx);
  Integer last = start;
  // The marks in between, each on a pixel of its own: after a mark the walk
  // jumps to the first multiple of Frequency that lands further on, so even
  // a range of billions costs no more steps than the track has pixels.
  if (const Int64 f = props->Frequency(); f > 0) {
    for (Int64 n = CeilMultiple(mn + 1, f); n < mx;) {
      const Integer r = pixelOf(n);
      if (r != last && r != endPixel) {
        DrawMark(ACanvas, n, r, false, rotated);
        last = r;
      }
      // Without a positive scale the division below has no meaning, so the walk stops after one
      // mark.
      if (PixelsPerUnit <= 0) break;
      // Trunc((v - Min) × PixelsPerUnit) passes r - start first at about
      // this v; one back guards the rounding.
      const double past = std::ceil(static_cast<double>(r - start + 1) / PixelsPerUnit);
      // E.g. Min 0, Max 1000000000 on a 180-pixel track: each step jumps to about the first value
      // of the next pixel, and reaching past Max sets v to Max, which ends the loop.
      const Int64 v = past >= static_cast<double>(mx - mn) ? mx : mn + static_cast<Int64>(past) - 1;
      // Taking at least n + f guarantees progress even when the estimate lands behind.
      n = std::max(n + f, CeilMultiple(v, f));
    }
  }
  // Max is drawn unless a middle mark already took its pixel; when the scale is zero all marks
  // share the start pixel and Max is still drawn.
  if (endPixel != last || endPixel == start) DrawMark(ACanvas, mx, endPixel, true, rotated);
}

// Picks the theme's thumb part from the orientation and the tick sides; the default arm covers
// BottomRight ticks.
Integer TcxCustomTrackBarViewInfo::NativeThumbPart() {
  const bool vertical = TrackProperties()->Orientation() == tboVertical;
  switch (TrackProperties()->TickMarks()) {
    case cxtmBoth: return vertical ? 6 : 3;
    case cxtmTopLeft: return vertical ? 7 : 5;
    default: return vertical ? 8 : 4;
  }
}

void TcxCustomTrackBarViewInfo::DrawThumb(TcxCanvas* ACanvas) {
  TcxCustomTrackBarProperties* props = TrackProperties();
  if (IsNative()) {
    UxDrawThemeBackground(OpenThemeByIndex(ThemeClassTrackBar), ACanvas->DeviceContext(), NativeThumbPart(),
                          ThumbState, ThumbRect);
    return;
  }
  const TcxLookAndFeelKind kind = FLookAndFeel->Kind();
  const bool highlighted = ThumbState == tbsHot || ThumbState == tbsPressed;
  TColor colour;
  // UltraFlat and Office11 share the highlighted button colour; other kinds use
  // ThumbHighlightColor.
  if (highlighted && (kind == lfUltraFlat || kind == lfOffice11))
    colour = HighlightedButtonColor(ThumbState == tbsPressed, kind == lfOffice11);
  else if (highlighted)
    colour = props->ThumbHighlightColor();
  else if (ThumbState == tbsDisabled)
    colour = clBtnShadow;
  else
    colour = props->ThumbColor();
  const bool vertical = props->Orientation() == tboVertical;
  // Ticks on one side give a thumb pointing toward them.
  if (OneSidedTicks) {
    const bool down = props->TickMarks() == cxtmBottomRight;
    DrawPointedThumb(ACanvas, vertical ? (down ? ArrowRight : ArrowLeft) : (down ? ArrowDown : ArrowUp), colour);
    return;
  }
  TRect inner = ThumbRect;
  switch (kind) {
    case lfFlat: DrawRectFrame(ACanvas, ThumbRect, clWindow, clBtnShadow, inner); break;
    case lfStandard:
      DrawRectFrame(ACanvas, ThumbRect, clWindow, clWindowFrame, inner);
      DrawRectFrame(ACanvas, inner, clBtnFace, clBtnShadow, inner);
      break;
    default: DrawRectFrame(ACanvas, ThumbRect, clWindowFrame, clWindowFrame, inner); break;
  }
  ACanvas->Brush()->SetColor(colour);
  // One pixel is added on the right and bottom so the fill reaches the frame's inner edge.
  ACanvas->Canvas->FillRect({inner.Left, inner.Top, inner.Right + 1, inner.Bottom + 1});
}

// c is half the thumb's length along the bar, the depth of the point; each direction lists points
// for the fill, the light edge, the shadow edge and the dark outer edge.
void TcxCustomTrackBarViewInfo::DrawPointedThumb(TcxCanvas* ACanvas, ArrowDirection ADirection, TColor AColor) {
  const Integer L = ThumbRect.Left, T = ThumbRect.Top, R = ThumbRect.Right, B = ThumbRect.Bottom;
  const Integer c = ThumbAlong / 2;
  struct Shape {
    std::vector<TPoint> fill, light, shadow, dark;
  } s;
  switch (ADirection) {
    case ArrowRight:
      s = {{{L + 1, B}, {L + 1, T + 1}, {R - c, T + 1}, {R - 1, T + c}, {R - 1, T + c + 1}, {R - c, B}},
           {{L, B}, {L, T}, {R - c, T}, {R, T + c}},
           {{L + 1, B}, {R - c, B}, {R - 1, B - c + 1}},
           {{L, B + 1}, {R - c, B + 1}, {R, B - c + 1}}};
      break;
    case ArrowDown:
      s = {{{R - 1, T + 1}, {L + 1, T + 1}, {L + 1, B - c}, {L + c - 1, B - 1}, {L + c, B - 1}, {R - 1, B - c}},
           {{R, T}, {L, T}, {L, B - c}, {L + c, B}},
           {{L + c, B - 1}, {R - 1, B - c}, {R - 1, T + 1}},
           {{L + c, B}, {R, B - c}, {R, T}}};
      break;
    case ArrowLeft:
      s = {{{R - 2, B}, {R - 2, T + 1}, {L + c, T + 1}, {L + 1, T + c}, {L + 1, T + c + 1}, {L + c, B}},
           {{R, T}, {L + c, T}, {L, T + c}},
           {{R - 1, T + 1}, {R - 1, B}, {L + c, B}, {L + 1, B - c + 1}},
           {{R, T}, {R, B + 1}, {L + c, B + 1}, {L, B - c + 1}}};
      break;
    default:
      s = {{{R - 1, B - 2}, {L + 1, B - 2}, {L + 1, T + c}, {L + c - 1, T + 2}, {L + c, T + 2}, {R - 1, T + c}},
           {{L, B}, {L, T + c}, {L + c, T}},
           {{L + c, T + 1}, {R - 1, T + c}, {R - 1, B - 1}, {L, B - 1}},
           {{L + c, T}, {R, T + c}, {R, B}, {L, B}}};
      break;
  }
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->FillPolygon(s.fill.data(), static_cast<Integer>(s.fill.size()) - 1);
  // A polyline through the points with the last point's pixel set too.
  auto trace = [&](const std::vector<TPoint>& Points, TColor AColour) {
    ACanvas->Pen()->SetColor(AColour);
    ACanvas->DrawPolyline(Points.data(), static_cast<Integer>(Points.size()) - 1);
    ACanvas->PlotPixel(Points.back().X, Points.back().Y, AColour);
  };
  // Flat traces the light and dark edges, Standard all three, and any other kind both outer edges
  // in the window text colour.
  switch (FLookAndFeel->Kind()) {
    case lfFlat:
      trace(s.light, clBtnHighlight);
      trace(s.dark, clBtnShadow);
      break;
    case lfStandard:
      trace(s.light, clBtnHighlight);
      trace(s.shadow, clBtnShadow);
      trace(s.dark, cl3DDkShadow);
      break;
    default:
      trace(s.light, clWindowText);
      trace(s.dark, clWindowText);
      break;
  }
}

// Returns the thumb's hit rectangle in the coordinates the mouse handlers use.
TRect TcxCustomTrackBarViewInfo::GetThumbRect() {
  TRect r = ThumbRect;
  // Themed thumbs use the theme's part size, centred on the laid-out rectangle.
  if (IsNative()) {
    win::SIZE size{0, 0};
    UxGetThemePartSize(OpenThemeByIndex(ThemeClassTrackBar), nullptr, NativeThumbPart(), ThumbState, win::TS_TRUE,
                       size);
    const Integer x = r.Left + (r.Width() - size.cx) / 2, y = r.Top + (r.Height() - size.cy) / 2;
    r = {x, y, x + size.cx, y + size.cy};
  } else {
    // Non-themed thumbs include the right and bottom edge pixels as drawn.
    r.Right += 1;
    r.Bottom += 1;
  }
  // Moved by ClientCopy's corner, the origin the layout rectangles are measured from.
  OffsetRect(r, ClientCopy.Left, ClientCopy.Top);
  return r;
}

// --- the control -----------------------------------------------------------------------------

namespace {

// The class factories the base edit constructor uses to build this control's properties, style and
// view info.
TcxCustomEditKind TrackBarKind() {
  TcxCustomEditKind kind;
  kind.PropertiesClass = TcxTrackBarProperties::StaticClass();
  kind.StyleClass = &CreateContainerStyle<TcxTrackBarStyle>;
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxCustomTrackBarViewInfo>;
  kind.DefaultParentColor = true;
  return kind;
}

// Half-open: the right and bottom edges do not count as inside.
bool InTrackRect(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

}  // namespace

TcxCustomTrackBar::TcxCustomTrackBar(TComponent* AOwner, bool AIsInplace)
    : TcxCustomEdit(AOwner, AIsInplace, TrackBarKind()) {
  // The bar takes no child controls and raises no click or double-click events.
  ControlStyle.Exclude(csAcceptsControls);
  ControlStyle.Exclude(csClickEvents);
  ControlStyle.Exclude(csDoubleClicks);
  // The properties' AutoSize fits the track to the control; the control
  // itself keeps the size it is given.
  SetAutoSize(false);
  SetBounds(Left(), Top(), 196, 76);
  // Starts at 0, which the default range 0..10 contains.
  SetEditValue(Variant(0));
}

TcxCustomTrackBar::~TcxCustomTrackBar() = default;

// The clamp is applied on read, so an out-of-range edit value still reads as within Min..Max.
Integer TcxCustomTrackBar::Position() {
  TcxCustomTrackBarProperties* props = ActiveTrackProperties();
  return props->ClampValue(props->ValueToInteger(EditValue()));
}

void TcxCustomTrackBar::SetPosition(Integer Value) {
  // While loading, the value is stored as given, so a range set later still sees it; Position()
  // clamps it on read anyway.
  if (!ComponentState().Contains(csLoading)) Value = ActiveTrackProperties()->ClampValue(Value);
  if (Value != Position()) AssignEditValueAndClick(Variant(Value));
}

// Sets the value as if the user had moved the thumb: clamped, skipped when unchanged or when
// editing is refused, then stored, notified, marked modified and posted.
void TcxCustomTrackBar::SetPositionByUser(Integer Value) {
  Value = ActiveTrackProperties()->ClampValue(Value);
  if (Value == Position() || !QueryEditing()) return;
  AssignEditValueAndClick(Variant(Value));
  ActiveProperties()->NotifyChanged();
  SetEditingModified(true);
  PostEditValue(false);
}

// The selection always runs from the lower to the higher of the anchor and Value, e.g. anchor 5
// and value 2 give 2..5.
void TcxCustomTrackBar::ExtendSelection(Integer Value) {
  if (Value < FSelectionAnchor)
    ActiveTrackProperties()->WriteSelection(Value, FSelectionAnchor);
  else
    ActiveTrackProperties()->WriteSelection(FSelectionAnchor, Value);
}

Integer TcxCustomTrackBar::PointToValue(const TPoint& P) {
  TcxCustomTrackBarViewInfo* vi = TrackViewInfo();
  // A track no longer than the thumb has no scale: the value stays.
  if (vi->PixelsPerUnit <= 0) return Position();
  TcxCustomTrackBarProperties* props = ActiveTrackProperties();
  // The offset from the track start divided by the scale, truncated, plus Min: 40 pixels at 17 per
  // unit is 2.35, giving Min + 2; callers clamp to the range.
  const double offset = props->Orientation() == tboVertical ? P.Y - vi->TrackRect.Top : P.X - vi->TrackRect.Left;
  const double v = std::trunc(offset / vi->PixelsPerUnit) + props->Min();
  return static_cast<Integer>(std::clamp<double>(v, INT_MIN, INT_MAX));
}

void TcxCustomTrackBar::AutoSizeMeasureLimits(TcxEditSizeLimits& ALimits) {
  // Limits run from 1 to the width of the text rectangle.
  ALimits = {1, TrackViewInfo()->TextRect.Width()};
}

void TcxCustomTrackBar::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  TcxCustomEdit::CalculateViewInfo(P, AIsMouseEvent);
  // A fresh view data on each call; it points back to this control so ComputeLayout reads the
  // current edit value, and it is freed at the end while the view info keeps the results.
  std::unique_ptr<TcxCustomEditViewData> data =
      ActiveProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(ActiveStyle()), IsInplace());
  auto* trackData = static_cast<TcxCustomTrackBarViewData*>(data.get());
  trackData->TrackBar = this;
  data->Enabled = Enabled();
  data->Focused = Focused();
  data->IsDesigning = IsDesigning();
  data->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  // Laid out in control coordinates starting at 0,0, measuring text with the bitmap's canvas.
  data->ComputeLayout(TrackViewInfo()->BitmapCanvas(), {0, 0, Width(), Height()}, P, cxmbNone, CurrentShiftState(), TrackViewInfo(),
                      AIsMouseEvent);
}

Integer TcxCustomTrackBar::KeyToPosition(Word Key) {
  TcxCustomTrackBarProperties* props = ActiveTrackProperties();
  const Int64 p = Position();
  // The arithmetic is 64-bit, so stepping past INT_MAX clamps instead of wrapping.
  auto clamped = [&](Int64 V) { return props->ClampValue(static_cast<Integer>(std::clamp<Int64>(V, INT_MIN, INT_MAX))); };
  switch (Key) {
    // Page Up and Page Down move by PageSize, Home and End go to Min and Max, Left and Up
    // decrease, Right and Down increase; any other key returns the current position, which the
    // caller ignores.
    case win::VK_PRIOR: return clamped(p - props->PageSize());
    case win::VK_NEXT: return clamped(p + props->PageSize());
    case win::VK_END: return props->Max();
    case win::VK_HOME: return props->Min();
    case win::VK_LEFT:
    case win::VK_UP: return clamped(p - 1);
    case win::VK_RIGHT:
    case win::VK_DOWN: return clamped(p + 1);
    default: return static_cast<Integer>(p);
  }
}

void TcxCustomTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyDown(Key, Shift);
  // A key the base consumed comes back as 0.
  if (Key == 0) return;
  // Pressing Shift anchors a selection at the current position, only outside in-place use and only
  // once per press.
  if (Key == win::VK_SHIFT) {
    if (!IsInplace() && !FSelecting) {
      FSelecting = true;
      FSelectionAnchor = Position();
    }
    return;
  }
  const Integer p = KeyToPosition(Key);
  // Keys that leave the position unchanged also leave the selection alone.
  if (p == Position()) return;
  if (FSelecting) ExtendSelection(p);
  SetPositionByUser(p);
}

// Releasing Shift ends the selection mode started in KeyDown.
void TcxCustomTrackBar::KeyUp(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyUp(Key, Shift);
  if (!IsInplace() && Key == win::VK_SHIFT) FSelecting = false;
}

bool TcxCustomTrackBar::ThumbHit(const TPoint& P) { return InTrackRect(TrackViewInfo()->HitThumbRect, P); }

void TcxCustomTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxCustomTrackBarViewInfo* vi = TrackViewInfo();
  // A press on the thumb starts a drag; with Ctrl it also clears the selection.
  if (ThumbHit({X, Y})) {
    vi->MouseFlags |= tbfDragging;
    if (Shift.Contains(ssCtrl)) {
      FSelecting = false;
      ActiveTrackProperties()->WriteSelection(0, 0);
    }
    RecalculateAtCursor(false);
    return;
  }
  TcxCustomTrackBarProperties* props = ActiveTrackProperties();
  const TRect& thumb = vi->HitThumbRect;
  const bool vertical = props->Orientation() == tboVertical;
  const Integer at = vertical ? Y : X;
  // Before the thumb is -1 and after it +1; a press within the thumb's span along the bar but
  // beside it gives 0.
  const Integer step = at < (vertical ? thumb.Top : thumb.Left) ? -1 : at >= (vertical ? thumb.Bottom : thumb.Right) ? 1 : 0;
  // In jump mode the thumb goes straight to the clicked value; otherwise it steps by one.
  const Int64 v = props->ThumbStep() == cxtsJump ? PointToValue({X, Y}) : Int64{Position()} + step;
  const Integer next = props->ClampValue(static_cast<Integer>(std::clamp<Int64>(v, INT_MIN, INT_MAX)));
  if (next != Position()) SetPositionByUser(next);
}

void TcxCustomTrackBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEdit::MouseMove(Shift, X, Y);
  TcxCustomTrackBarViewInfo* vi = TrackViewInfo();
  // Without a drag under the left button, only the hot state is updated, with a repaint when it
  // changes.
  if (!(vi->MouseFlags & tbfDragging) || !Shift.Contains(ssLeft)) {
    const Byte before = vi->MouseFlags;
    vi->MouseFlags = ThumbHit({X, Y}) ? (before | tbfHotThumb) : (before & ~tbfHotThumb);
    if (vi->MouseFlags != before) RecalculateAtCursor(false);
    return;
  }
  TcxCustomTrackBarProperties* props = ActiveTrackProperties();
  const TRect& thumb = vi->HitThumbRect;
  const bool vertical = props->Orientation() == tboVertical;
  const Integer size = vertical ? Height() : Width();
  if (size <= 0) return;
  const Integer centre = vertical ? thumb.Top + thumb.Height() / 2 : thumb.Left + thumb.Width() / 2;
  // The move is the pixel distance from the thumb centre, scaled by range over the control's size:
  // range 10, width 196 and 49 pixels gives nearbyint(2.5) = 2 under the default round-to-even
  // mode.
  const double moved =
      std::nearbyint(static_cast<double>(Int64{props->Max()} - props->Min()) / size * ((vertical ? Y : X) - centre)) +
      Position();
  const Integer next = props->ClampValue(static_cast<Integer>(std::clamp<double>(moved, INT_MIN, INT_MAX)));
  if (next == Position()) return;
  // Shift extends the selection only while the keyboard selection mode is on.
  if (Shift.Contains(ssShift) && FSelecting) ExtendSelection(next);
  SetPositionByUser(next);
}

void TcxCustomTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEdit::MouseUp(Button, Shift, X, Y);
  TcxCustomTrackBarViewInfo* vi = TrackViewInfo();
  const Byte before = vi->MouseFlags;
  vi->MouseFlags &= ~tbfDragging;
  // The hot flag follows the release point.
  vi->MouseFlags = ThumbHit({X, Y}) ? (vi->MouseFlags | tbfHotThumb) : (vi->MouseFlags & ~tbfHotThumb);
  if (vi->MouseFlags != before) RecalculateAtCursor(false);
  // Releases the mouse capture only if this control holds it.
  if (HandleAllocated() && win::GetCapture() == Handle()) win::ReleaseCapture();
}

void TcxCustomTrackBar::NotifyMouseEnter(TControl* AControl) {
  TcxCustomEdit::NotifyMouseEnter(AControl);
  TcxCustomTrackBarViewInfo* vi = TrackViewInfo();
  vi->MouseFlags |= tbfMouseOver;
  // A drag flag with the left button up means the button was released elsewhere, so the drag and
  // hot flags are dropped.
  if ((vi->MouseFlags & tbfDragging) && win::GetAsyncKeyState(win::VK_LBUTTON) >= 0)
    vi->MouseFlags &= ~(tbfDragging | tbfHotThumb);
}

void TcxCustomTrackBar::NotifyMouseLeave(TControl* AControl) {
  // The flags are cleared before the base runs, and the repaint follows.
  TrackViewInfo()->MouseFlags &= ~(tbfMouseOver | tbfHotThumb);
  TcxCustomEdit::NotifyMouseLeave(AControl);
  RecalculateAtCursor(false);
}

void TcxCustomTrackBar::WndProc(TMessage& Message) {
  if (Message.Msg == win::WM_GETDLGCODE) {
    // Arrow keys always reach the bar; in place it also takes Tab.
    Message.Result = win::DLGC_WANTARROWS | (IsInplace() ? win::DLGC_WANTTAB : 0);
    return;
  }
  // Releasing the button never makes a click of it.
  if (Message.Msg == win::WM_LBUTTONUP) ControlState.Exclude(csClicked);
  TcxCustomEdit::WndProc(Message);
}

void TcxFilterTrackBarHelper::InitializeProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                                                   bool AKeepButtons) const {
  const auto* source = dynamic_cast<TcxCustomTrackBarProperties*>(ASource);
  // The filter's range comes from the source's Min and Max, or 0..0 when the source is not a track
  // bar.
  InitializeRangeProperties(ADest, ASource, AKeepButtons, source ? source->Min() : 0, source ? source->Max() : 0);
  // The page size becomes the spin edit's large increment when both sides have the right types.
  if (auto* dest = dynamic_cast<TcxCustomSpinEditProperties*>(ADest); dest && source)
    dest->SetLargeIncrement(source->PageSize());
}

namespace {
// Counts the InitializeTrackBar calls not yet matched by FinalizeTrackBar.
Integer gTrackBarStarts = 0;
}  // namespace

void InitializeTrackBar() {
  // Only the first call registers.
  if (gTrackBarStarts++ > 0) return;
  RegisterClasses({TcxTrackBarProperties::StaticClass(), TcxTrackBar::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxTrackBarProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryTrackBarItem));
  InitializeFilterEditsController();
  FilterEditsController()->Register(TcxTrackBarProperties::StaticClass(), TcxFilterTrackBarHelper::Class());
}

void FinalizeTrackBar() {
  // Calls at zero do nothing; only the last matching call unregisters.
  if (gTrackBarStarts <= 0 || --gTrackBarStarts > 0) return;
  GetRegisteredEditProperties()->Unregister(TcxTrackBarProperties::StaticClass());
  // The filter controller may already be gone, so it is checked first.
  if (TcxFilterEditsController* controller = FilterEditsController())
    controller->Unregister(TcxTrackBarProperties::StaticClass(), TcxFilterTrackBarHelper::Class());
}
