/*
 * Implements a progress-bar editor: a properties object holds the range, colours, bar style,
 * overload and peak settings; view data turns those settings and the current value into pixel
 * rectangles; the view info paints them; and the control owns the value. On each recalculation the
 * control builds view data, which converts the edit value into a position clamped to Min..Max for
 * drawing, copies the settings into the view info, and lays out the bar, overload and peak
 * rectangles. Painting composes everything in an off-screen 32-bit bitmap through BarPainter,
 * overlays centred text with the part over the lit bar inverted, and copies the result to the
 * canvas in one blit. The range setters keep Min <= Max with the overload value inside the range,
 * and each effective change goes through NotifyChanged. Start-up and shutdown registration are
 * reference counted.
 */
#include "suite/editors/cxProgressBar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiFonts.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/GdiText.h"
#include "platform/win/ThemeSchema.h"
#include "suite/editors/EditorConstants.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxTextEditViewData.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxVariants.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

using namespace win;

// Each class is tied to its direct base; the filter helper is built on the spin edit's helper.
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomProgressBarProperties, TcxCustomEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxProgressBarProperties, TcxCustomProgressBarProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryProgressBarItem, TcxEditRepositoryItem)
VXN_IMPLEMENT_CLASS(TcxCustomProgressBarViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CLASS(TcxCustomProgressBarViewData, TcxCustomEditViewData)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomProgressBar, TcxCustomEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxProgressBar, TcxCustomProgressBar)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterProgressBarHelper, TcxFilterSpinEditHelper)

namespace {

// Publishes a colour property with colour type info, so it is read, written and edited as a
// colour, with the given default.
template <typename S, typename C>
void PublishColor(TPublisher<S>& P, const char* Name, TColor (C::*Get)() const, void (C::*Set)(TColor),
                  TColor Default) {
  P.Property(Name, Get, Set).Type(TypeInfoColor()).Default(Default);
}

}  // namespace

VXN_PUBLISH(TcxProgressBarProperties) {
  using T = TcxProgressBarProperties;
  P.Property("BarBevelOuter", &T::BarBevelOuter, &T::SetBarBevelOuter).Default(cxbvNone);
  P.Property("BarStyle", &T::BarStyle, &T::SetBarStyle).Default(cxbsSolid);
  PublishColor(P, "BeginColor", &T::BeginColor, &T::SetBeginColor, clNavy);
  P.Property("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
  PublishColor(P, "EndColor", &T::EndColor, &T::SetEndColor, clWhite);
  P.Property("ForegroundImage", &T::ForegroundImage, &T::SetForegroundImage).Stored(&T::IsForegroundImageStored);
  P.Property("Max", &T::Max, &T::SetMax).Stored(&T::IsMaxStored);
  P.Property("Min", &T::Min, &T::SetMin).Stored(&T::IsMinStored);
  P.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(cxorHorizontal);
  PublishColor(P, "OverloadBeginColor", &T::OverloadBeginColor, &T::SetOverloadBeginColor,
               static_cast<TColor>(0x8080FF));
  PublishColor(P, "OverloadEndColor", &T::OverloadEndColor, &T::SetOverloadEndColor, clFuchsia);
  P.Property("OverloadValue", &T::OverloadValue, &T::SetOverloadValue).Stored(&T::IsOverloadValueStored);
  PublishColor(P, "PeakColor", &T::PeakColor, &T::SetPeakColor, clRed);
  P.Property("PeakSize", &T::PeakSize, &T::SetPeakSize).Default(2);
  P.Property("PeakValue", &T::PeakValue, &T::SetPeakValue).Stored(&T::IsPeakValueStored);
  P.Property("ShowOverload", &T::ShowOverload, &T::SetShowOverload).Default(false);
  P.Property("ShowPeak", &T::ShowPeak, &T::SetShowPeak).Default(false);
  P.Property("ShowText", &T::ShowText, &T::SetShowText).Default(true);
  P.Property("ShowTextStyle", &T::ShowTextStyle, &T::SetShowTextStyle).Default(cxtsPercent);
  P.Property("SolidTextColor", &T::SolidTextColor, &T::SetSolidTextColor).Default(false);
  P.Property("TextOrientation", &T::TextOrientation, &T::SetTextOrientation).Default(cxorHorizontal);
  // Readable and settable by name, never written to a form.
  P.Property("Transparent", &T::Transparent, &T::SetTransparent).Stored(false);
  P.Property("TransparentImage", &T::TransparentImage, &T::SetTransparentImage).Default(true);
}

// ParentColor defaults to true here to match DefaultParentColor in ProgressBarKind, and only the
// dock and mouse-enter event groups are exposed.
VXN_PUBLISH(TcxProgressBar) {
  using C = TcxProgressBar;
  P.Property("Position", &C::Position, &C::SetPosition).Stored(&C::IsPositionStored);
  P.Property("Properties", &C::Properties, &C::SetProperties);
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Redeclare("ParentColor").Default(true);
  P.Property("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
  P.Property("Style", &C::Style, &C::SetStyle);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  PublishEditorEvents(P, cxpeDock | cxpeMouseEnter);
}

TcxCustomProgressBarProperties::TcxCustomProgressBarProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner) {}

TcxCustomProgressBarProperties::~TcxCustomProgressBarProperties() {
  // Detaches the handler bound to this object, so the bitmap holds no callback into it from here
  // on.
  if (FForegroundImage) FForegroundImage->OnChange = nullptr;
}

// Shared by the plain setters: the field changes and listeners hear of it only when the value
// differs, so setting the same value twice notifies once.
template <typename T>
void TcxCustomProgressBarProperties::Change(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  NotifyChanged();
}

void TcxCustomProgressBarProperties::SetBarBevelOuter(TcxProgressBarBevelOuter Value) { Change(FBarBevelOuter, Value); }
void TcxCustomProgressBarProperties::SetBarStyle(TcxProgressBarBarStyle Value) { Change(FBarStyle, Value); }
void TcxCustomProgressBarProperties::SetBeginColor(TColor Value) { Change(FBeginColor, Value); }
void TcxCustomProgressBarProperties::SetBorderWidth(TcxBorderWidth Value) { Change(FBorderWidth, Value); }
void TcxCustomProgressBarProperties::SetEndColor(TColor Value) { Change(FEndColor, Value); }
void TcxCustomProgressBarProperties::SetOrientation(TcxProgressBarOrientation Value) { Change(FOrientation, Value); }
void TcxCustomProgressBarProperties::SetOverloadBeginColor(TColor Value) { Change(FOverloadBeginColor, Value); }
void TcxCustomProgressBarProperties::SetOverloadEndColor(TColor Value) { Change(FOverloadEndColor, Value); }
void TcxCustomProgressBarProperties::SetPeakColor(TColor Value) { Change(FPeakColor, Value); }
void TcxCustomProgressBarProperties::SetShowOverload(bool Value) { Change(FShowOverload, Value); }
void TcxCustomProgressBarProperties::SetShowPeak(bool Value) { Change(FShowPeak, Value); }
void TcxCustomProgressBarProperties::SetShowText(bool Value) { Change(FShowText, Value); }
void TcxCustomProgressBarProperties::SetShowTextStyle(TcxProgressBarTextStyle Value) { Change(FShowTextStyle, Value); }
void TcxCustomProgressBarProperties::SetSolidTextColor(bool Value) { Change(FSolidTextColor, Value); }
void TcxCustomProgressBarProperties::SetTextOrientation(TcxProgressBarOrientation Value) {
  Change(FTextOrientation, Value);
}
void TcxCustomProgressBarProperties::SetTransparentImage(bool Value) { Change(FTransparentImage, Value); }
void TcxCustomProgressBarProperties::SetPeakValue(Double Value) { Change(FPeakValue, Value); }

void TcxCustomProgressBarProperties::SetPeakSize(TcxNaturalNumber Value) {
  // Sizes below 1 are ignored, which keeps the peak marker at least one pixel thick.
  if (Value >= 1) Change(FPeakSize, Value);
}

// Creates the bitmap on first access, so even a read through this getter leaves an image behind.
// Code that must not create one uses ForegroundImageIfAny, as Assign and ComputeLayout do.
TBitmap* TcxCustomProgressBarProperties::ForegroundImage() {
  if (!FForegroundImage) {
    FForegroundImage = std::make_unique<TBitmap>();
    FForegroundImage->OnChange = TNotifyEvent(this, &TcxCustomProgressBarProperties::ForegroundImageChanged);
  }
  return FForegroundImage.get();
}

void TcxCustomProgressBarProperties::SetForegroundImage(TBitmap* Value) {
  // Null removes the image and notifies only if there was one. Passing the current bitmap does
  // nothing. Any other bitmap is copied into the owned one, so the caller keeps ownership of
  // Value.
  if (!Value) {
    if (!FForegroundImage) return;
    FForegroundImage->OnChange = nullptr;
    FForegroundImage.reset();
    NotifyChanged();
    return;
  }
  if (Value == FForegroundImage.get()) return;
  // The copy's change event notifies.
  ForegroundImage()->Assign(Value);
}

// --- range rules -----------------------------------------------------------------------

void TcxCustomProgressBarProperties::SetMin(Double Value) {
  // Raising Min drags Max, the overload value and the peak value up with it, so Min <= Max holds
  // afterwards. For example, Min 0, Max 100, overload 80 and SetMin(90) give Max 100 and overload
  // 90. Setting Min to 150 leaves Max = Min = 150, a range that SetMax on its own would refuse.
  if (Value == FMin) return;
  FMin = Value;
  if (FMin > FMax) FMax = FMin;
  if (FOverloadValue < FMin) FOverloadValue = FMin;
  if (FPeakValue < FMin) FPeakValue = FMin;
  NotifyChanged();
}

void TcxCustomProgressBarProperties::SetMax(Double Value) {
  // A Max at or below Min is rejected without notice rather than moving Min, so shrinking a range
  // below the current Min needs SetMin first. The overload and peak values are pulled down into
  // the new range.
  if (Value == FMax || Value <= FMin) return;
  FMax = Value;
  if (FOverloadValue > FMax) FOverloadValue = FMax;
  if (FPeakValue > FMax) FPeakValue = FMax;
  NotifyChanged();
}

void TcxCustomProgressBarProperties::SetOverloadValue(Double Value) {
  if (Value == FOverloadValue) return;
  // The stored value is clamped into [Min, Max]; with Min 0 and Max 100, a request of 120 stores
  // 100.
  FOverloadValue = Value;
  if (FOverloadValue < FMin) FOverloadValue = FMin;
  if (FOverloadValue > FMax) FOverloadValue = FMax;
  NotifyChanged();
}

// Gives the peak to draw for APosition: the stored peak clamped into the range, then raised to the
// position if that is higher. A raise is written back to FPeakValue without notifying, so the peak
// holds the highest position seen. For example, peak 40 and position 65 return 65 and store 65,
// and a later position of 20 still returns 65.
Double TcxCustomProgressBarProperties::EffectivePeakValue(Double APosition) {
  Double peak = FPeakValue;
  if (peak < FMin) peak = FMin;
  if (peak > FMax) peak = FMax;
  if (peak < APosition) peak = APosition;
  if (peak > FPeakValue) FPeakValue = peak;
  return peak;
}

// --- values -------------------------------------------------------------------------------

void TcxCustomProgressBarProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool) {
  // Anything that is neither a string nor a number or date, a null included, becomes integer 0. A
  // string counts only when Val reports code 0: "42.5" gives 42.5, and "abc" gives 0.
  EditValue = Variant(Integer{0});
  if (VarIsStr(Value)) {
    Double number = 0;
    Integer code = 0;
    Val(VarToStr(Value), number, code);
    if (code == 0) EditValue = Variant(number);
  } else if (VarIsNumberKind(Value) || VarIsDateKind(Value)) {
    EditValue = Value;
  }
}

std::u16string TcxCustomProgressBarProperties::DisplayTextOf(const Variant& Value, bool) {
  Variant converted;
  ConvertToEditValue(Value, converted, false);
  std::string text = VarToStr(converted);
  // In percent style, " %" is appended to the converted value as it stands. No scaling against Min
  // and Max happens here, unlike in BarText.
  if (FShowTextStyle == cxtsPercent) text += " %";
  return Utf8ToUtf16(text);
}

// --- copying ------------------------------------------------------------------------------

void TcxCustomProgressBarProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomProgressBarProperties*>(Source);
  // A properties object of another kind gets only the base copy.
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // All the setters below run inside this scope, which is released by Unlock at the end.
  editors::PropertiesChangesScope changes(this);
  TcxCustomEditProperties::Assign(Source);
  SetBeginColor(source->BeginColor());
  SetBarBevelOuter(source->BarBevelOuter());
  SetEndColor(source->EndColor());
  SetForegroundImage(source->ForegroundImageIfAny());
  // Min is set before Max, so SetMax checks the source's Max against the source's Min rather than
  // this object's old Min.
  SetMin(source->Min());
  SetMax(source->Max());
  // A source whose Min dragged its Max along has Max = Min, which the Max
  // setter refuses; the copy takes that range too instead of keeping its
  // own larger Max.
  if (FMax != source->Max()) {
    FMax = source->Max();
    if (FOverloadValue > FMax) FOverloadValue = FMax;
    if (FPeakValue > FMax) FPeakValue = FMax;
    NotifyChanged();
  }
  SetOrientation(source->Orientation());
  SetShowText(source->ShowText());
  SetShowTextStyle(source->ShowTextStyle());
  SetTextOrientation(source->TextOrientation());
  SetSolidTextColor(source->SolidTextColor());
  SetBarStyle(source->BarStyle());
  SetTransparentImage(source->TransparentImage());
  SetBorderWidth(source->BorderWidth());
  // The overload value comes after the range, so its setter clamps it against the copied Min and
  // Max.
  SetOverloadValue(source->OverloadValue());
  SetShowOverload(source->ShowOverload());
  SetOverloadBeginColor(source->OverloadBeginColor());
  SetOverloadEndColor(source->OverloadEndColor());
  SetPeakValue(source->PeakValue());
  SetShowPeak(source->ShowPeak());
  SetPeakColor(source->PeakColor());
  SetPeakSize(source->PeakSize());
  changes.Unlock();
}

TClass TcxCustomProgressBarProperties::EditClass() { return TcxProgressBar::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomProgressBarProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomProgressBarViewData>();
}

TcxContainerViewInfoClass TcxCustomProgressBarProperties::ViewInfoClass() {
  // The same creator is used in ProgressBarKind, so the standalone control and view data built
  // from properties make the same view info type.
  return &CreateContainerViewInfo<TcxCustomProgressBarViewInfo>;
}

void TcxCustomProgressBarProperties::ClampViewInfoPosition(TcxCustomProgressBarViewInfo* AViewInfo) {
  // Keeps the view info's position inside [Min, Max] without touching the edit value. An empty
  // range (Min >= Max) leaves the position as it is.
  if (!(FMin < FMax)) return;
  if (AViewInfo->Position < FMin)
    AViewInfo->Position = FMin;
  else if (AViewInfo->Position > FMax)
    AViewInfo->Position = FMax;
}

namespace {

constexpr Integer kChunkLead = 4;

// A pixel count from a product that may lie far outside the bar (a value
// far beyond the range while Min equals Max, or a form that stored one).
Integer TruncToPixels(Double AValue) {
  // With the value capped at plus or minus 1e9, the truncated result fits an Integer: 5e12 becomes
  // 1000000000, and -3.7 becomes -3.
  constexpr Double kLimit = 1e9;
  return static_cast<Integer>(std::trunc(std::clamp(AValue, -kLimit, kLimit)));
}

TRect ShiftedRect(const TRect& R, Integer DX, Integer DY) { return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }

// Zero or negative width or height counts as empty, so the bitmap fill skips degenerate pieces.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// One channel step of a gradient from C1 to C2 over N pixels, the channels
// taken as stored (no system colour resolved). Without a length the start
// colour stands.
TColor GradientColor(TColor C1, TColor C2, Integer I, Integer N) {
  if (N == 0) return C1;
  const auto c1 = static_cast<uint32_t>(C1), c2 = static_cast<uint32_t>(C2);
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const Double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
    const auto channel = static_cast<uint32_t>(std::clamp(std::trunc(I * (b - a) / N + a), 0.0, 255.0));
    result |= channel << shift;
  }
  return static_cast<TColor>(result);
}

void DrawBevel(HDC DC, TcxProgressBarBevelOuter ABevel, const TRect& R) {
  // A lowered bevel draws a sunken outer edge; any other value except None draws a raised inner
  // edge, on all four sides.
  if (ABevel == cxbvNone) return;
  RECT r = cxRECT(R);
  DrawEdge(DC, &r, ABevel == cxbvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

// Paints the bar into an off-screen bitmap whose (0, 0) is the drawing
// area's top-left corner.
class BarPainter {
 public:
  BarPainter(TcxCustomProgressBarViewInfo& AViewInfo, HDC ADC, Integer AWidth, Integer AHeight)
      : vi_(AViewInfo), dc_(ADC), w_(AWidth), h_(AHeight) {
    // All rectangles move from control coordinates into buffer coordinates by subtracting the
    // drawing area's top-left corner.
    const TPoint o{AViewInfo.DrawingArea.Left, AViewInfo.DrawingArea.Top};
    bar_ = ShiftedRect(AViewInfo.BarRect, -o.X, -o.Y);
    over_ = ShiftedRect(AViewInfo.OverloadRect, -o.X, -o.Y);
    peak_ = ShiftedRect(AViewInfo.PeakRect, -o.X, -o.Y);
    horizontal_ = AViewInfo.Orientation == cxorHorizontal;
    // Horizontally the overload part lies right of the bar and vertically above it, so the extent
    // e_ spans from the bar's start to the overload's far edge. The text limit r_ starts equal to
    // e_.
    if (vi_.OverloadVisible)
      e_ = horizontal_ ? TRect{bar_.Left, bar_.Top, over_.Right, bar_.Bottom}
                       : TRect{over_.Left, over_.Top, bar_.Right, bar_.Bottom};
    else
      e_ = bar_;
    r_ = e_;
  }

  // The part of the bar that plain text must not cover; styles shrink it.
  const TRect& TextLimit() const { return r_; }

  // For themed drawing, renders one column (horizontal) or one row (vertical) of the theme's chunk
  // into slice_, which the styles then stamp across the bar. A bar with no width or height leaves
  // slice_ null, and CopySlice then draws nothing.
  void PrepareNativeSlice() {
    const Integer sw = horizontal_ ? 1 : bar_.Width(), sh = horizontal_ ? bar_.Height() : 1;
    if (sw <= 0 || sh <= 0) return;
    slice_ = std::make_unique<TBitmap>();
    slice_->SetPixelFormat(pf32bit);
    slice_->SetSize(sw, sh);
    // The chunk reaches back before the slice, so the slice is its last
    // column (row).
    const TRect chunk = horizontal_ ? TRect{-kChunkLead, 0, 1, sh} : TRect{0, -kChunkLead, sw, 1};
    UxDrawThemeBackground(OpenThemeByIndex(ThemeClassProgress), slice_->Canvas()->Handle(),
                          horizontal_ ? PP_CHUNK : PP_CHUNKVERT, 1, chunk);
  }

  void Paint(TcxProgressBarBarStyle AStyle) {
    switch (AStyle) {
      case cxbsSolid: PaintSolid(); break;
      case cxbsGradient: PaintGradient(); break;
      case cxbsLEDs:
      case cxbsGradientLEDs: PaintLEDs(AStyle == cxbsGradientLEDs); break;
      case cxbsBitmap:
      case cxbsBitmapLEDs: PaintBitmap(AStyle == cxbsBitmapLEDs); break;
    }
    // The peak marker is filled after the style, so it lies over the bar.
    if (vi_.PeakVisible) FillDCRect(dc_, peak_, vi_.PeakColor);
  }

 private:
  bool Native() const { return vi_.NativeDrawing; }

  void PaintSolid() {
    // With overload showing, each part takes its own begin colour. The bevel is then drawn once
    // around the whole extent, not per part.
    if (vi_.OverloadVisible) {
      FillDCRect(dc_, bar_, vi_.BeginColor);
      FillDCRect(dc_, over_, vi_.OverloadBeginColor);
    } else {
      FillDCRect(dc_, e_, vi_.BeginColor);
    }
    DrawBevel(dc_, vi_.BarBevelOuter, e_);
  }

  // The colour of column x (row y) of the gradient.
  TColor GradientAt(Integer APos) const {
    if (horizontal_) {
      if (vi_.OverloadVisible && APos >= over_.Left - 1)
        return GradientColor(vi_.OverloadBeginColor, vi_.OverloadEndColor, APos - over_.Left, over_.Left);
      // The normal gradient runs across the whole buffer width w_ (height h_ when vertical), so a
      // column's colour is fixed by its place. A growing bar reveals more of the same ramp rather
      // than stretching it.
      return GradientColor(vi_.BeginColor, vi_.EndColor, APos - e_.Left, w_);
    }
    if (vi_.OverloadVisible && APos < over_.Bottom)
      return GradientColor(vi_.OverloadBeginColor, vi_.OverloadEndColor, over_.Bottom - APos, over_.Bottom);
    return GradientColor(vi_.BeginColor, vi_.EndColor, e_.Bottom - APos, h_);
  }

  void CopySlice(Integer X, Integer Y) {
    if (slice_) BitBlt(dc_, X, Y, slice_->Width(), slice_->Height(), slice_->Canvas()->Handle(), 0, 0, SRCCOPY);
  }

  // Columns [From, To) (rows for a vertical bar) covered with the slice.
  void CopySliceOver(Integer From, Integer To) {
    // Stamps the slice once per column at the extent's top, or once per row at its left edge.
    for (Integer i = From; i < To; ++i) horizontal_ ? CopySlice(i, e_.Top) : CopySlice(e_.Left, i);
  }

  // Each column, or each row from the bottom up, is either stamped with the themed slice or filled
  // as a one-pixel strip in its gradient colour; a 100-pixel bar makes 100 fills.
  void PaintGradient() {
    if (horizontal_) {
      for (Integer x = e_.Left; x < e_.Right; ++x)
        Native() ? CopySlice(x, e_.Top) : FillDCRect(dc_, {x, e_.Top, x + 1, e_.Bottom}, GradientAt(x));
    } else {
      for (Integer y = e_.Bottom - 1; y >= e_.Top; --y)
        Native() ? CopySlice(e_.Left, y) : FillDCRect(dc_, {e_.Left, y, e_.Right, y + 1}, GradientAt(y));
    }
    DrawBevel(dc_, vi_.BarBevelOuter, e_);
  }

  // Each LED gets its own bevel, unlike the solid and gradient styles.
  void FillPiece(const TRect& R, TColor AColor) {
    FillDCRect(dc_, R, AColor);
    DrawBevel(dc_, vi_.BarBevelOuter, R);
  }

  void PaintLEDs(bool AGradient) {
    // The LED pitch s comes from the bar's thickness: at height 21, s = 2*21/3 + 2 = 16. An LED is
    // drawn at each multiple of s once a full pitch fits behind it, and it covers s - 2 pixels
    // followed by a 2-pixel gap: x = 16 paints [0, 14), and x = 32 paints [16, 30).
    const Integer t = horizontal_ ? h_ : w_;
    const Integer s = 2 * t / 3 + 2;
    Integer last = 0;
    bool overloadReached = false;
    // Without a gradient the colour latches: once an LED reaches the overload part, that LED and
    // every later one use the overload begin colour.
    auto colourAt = [&](Integer APos) {
      if (AGradient) return GradientAt(APos);
      if (vi_.OverloadVisible && (horizontal_ ? APos >= over_.Left - 1 : APos < over_.Bottom)) overloadReached = true;
      return overloadReached ? vi_.OverloadBeginColor : vi_.BeginColor;
    };
    if (horizontal_) {
      for (Integer x = e_.Left; x < e_.Right; ++x) {
        if ((x - e_.Left) % s != 0 || x - s < e_.Left) continue;
        const TColor colour = colourAt(x);
        if (Native()) {
          CopySliceOver(x - s, x - 2);
        } else {
          FillPiece({x - s, e_.Top, x - 2, e_.Bottom}, colour);
          // r_ follows the end of the last full LED, so text is inverted only over lit LEDs.
          r_.Right = x - 2;
        }
        last = x;
        // When less than a full LED is left after this one, the rest up to the bar's end is filled
        // as well, in the same colour.
        if (e_.Right - x - 2 < s) {
          // The native partial LED takes the column at the bar's end too.
          if (Native())
            CopySliceOver(x, e_.Right + 1);
          else
            FillPiece({x, e_.Top, e_.Right, e_.Bottom}, colour);
        }
      }
    } else {
      for (Integer y = e_.Bottom - 1; y >= e_.Top; --y) {
        if ((e_.Bottom - y - 1) % s != 0 || y + s > e_.Bottom) continue;
        const TColor colour = colourAt(y);
        if (Native()) {
          CopySliceOver(y + 3, y + s + 1);
        } else {
          FillPiece({e_.Left, y + 2, e_.Right, y + s}, colour);
          r_.Top = y + 2;
        }
        last = y;
        if (y - e_.Top < s) {
          if (Native())
            CopySliceOver(e_.Top, y + 1);
          else
            FillPiece({e_.Left, e_.Top, e_.Right, y}, colour);
        }
      }
    }
    // Below Max the bar ends with its LEDs. At or past Max, the piece from the last LED's position
    // to the end is painted so the full bar closes with no trailing gap, in the begin colour or
    // its gradient step at that point.
    if (vi_.Position < vi_.Max) return;
    const TRect end = horizontal_ ? TRect{last, e_.Top, e_.Right, e_.Bottom} : TRect{e_.Left, e_.Top, e_.Right, last};
    if (Native()) {
      horizontal_ ? CopySliceOver(end.Left, end.Right) : CopySliceOver(end.Top, end.Bottom);
      return;
    }
    TColor colour;
    const TColor c1 = vi_.OverloadVisible ? vi_.OverloadBeginColor : vi_.BeginColor;
    if (AGradient) {
      const TColor c2 = vi_.OverloadVisible ? vi_.OverloadEndColor : vi_.EndColor;
      colour = horizontal_ ? GradientColor(c1, c2, last - e_.Left, w_) : GradientColor(c1, c2, e_.Bottom - last, h_);
    } else {
      colour = c1;
    }
    FillPiece(end, colour);
  }

  void PaintBitmap(bool ALEDs) {
    // The foreground image is tiled through a pattern brush, and an image with no pixels paints
    // nothing. Without LEDs the image covers the whole extent.
    TBitmap* image = vi_.ForegroundImage.get();
    if (!image || image->Width() < 1 || image->Height() < 1) return;
    OwnedGdiObject brush(CreatePatternBrush(image->Handle()));
    auto fill = [&](const TRect& R) {
      if (IsEmptyRect(R)) return;
      const RECT r = cxRECT(R);
      FillRect(dc_, &r, static_cast<HBRUSH>(brush.Get()));
    };
    if (!ALEDs) {
      fill(e_);
      return;
    }
    // The LED pitch here is the image's size across the bar, capped at the bar's thickness, plus a
    // 2-pixel gap: a 10-wide image on a 21-high bar gives p = 12.
    const Integer u = horizontal_ ? std::min(image->Width(), e_.Height()) : std::min(image->Height(), e_.Width());
    const Integer p = std::max<Integer>(u, 0) + 2;
    if (horizontal_) {
      for (Integer x = e_.Left; x < e_.Right; ++x) {
        if ((x - e_.Left) % p != 0) continue;
        r_.Right = x - 2;
        fill(r_);
        r_.Left = x;
        if (e_.Right - x - 2 < u) fill({x, e_.Top, e_.Right, e_.Bottom});
      }
    } else {
      for (Integer y = e_.Bottom - 1; y >= e_.Top; --y) {
        if ((e_.Bottom - y - 1) % p != 0) continue;
        r_.Top = y + 2;
        fill(r_);
        r_.Bottom = y;
        if (y - e_.Top < u) fill({e_.Left, e_.Top, e_.Right, y});
      }
    }
    // Only a position exactly at Max extends the tiled area to the end of the extent.
    if (vi_.Position != vi_.Max) return;
    if (horizontal_)
      r_.Right = e_.Right;
    else
      r_.Top = e_.Top;
    fill(r_);
  }

  TcxCustomProgressBarViewInfo& vi_;
  HDC dc_;
  // The buffer size, which the gradients also use as their length.
  Integer w_, h_;
  bool horizontal_ = true;
  // The view info's rectangles in buffer coordinates, plus the lit extent e_ and the text limit r_
  // that the LED styles shrink.
  TRect bar_, over_, peak_, e_, r_;
  // The themed one-pixel chunk slice, present only after PrepareNativeSlice has run on a non-empty
  // bar.
  std::unique_ptr<TBitmap> slice_;
};

// Draws AText with AFont at (X, Y) in AColor; the part of it inside
// AInverted shows the inverse of what lies under its glyphs instead.
void DrawBarText(HDC DC, HFONT AFont, const std::string& AText, Integer X, Integer Y, const TRect& ABox,
                 const TRect& AInverted, TColor AColor) {
  // When AInverted is empty the text is simply drawn. Otherwise the pixels under AInverted are
  // saved, the text is drawn, and the saved pixels are put back, which erases the text there. A
  // white-on-black mask of the text, sized to ABox, is then XORed in, so inside AInverted each
  // glyph pixel shows the inverse of the bar beneath and the rest stays unchanged.
  ObjectSelection font(DC, AFont);
  SetBkMode(DC, TRANSPARENT);
  const Integer iw = AInverted.Width(), ih = AInverted.Height();
  if (iw <= 0 || ih <= 0) {
    SetTextColor(DC, ColorToRGB(AColor));
    TextOut(DC, X, Y, AText.c_str(), static_cast<int>(AText.size()));
    return;
  }
  TBitmap saved;
  saved.SetPixelFormat(pf32bit);
  saved.SetSize(iw, ih);
  BitBlt(saved.Canvas()->Handle(), 0, 0, iw, ih, DC, AInverted.Left, AInverted.Top, SRCCOPY);
  SetTextColor(DC, ColorToRGB(AColor));
  TextOut(DC, X, Y, AText.c_str(), static_cast<int>(AText.size()));
  BitBlt(DC, AInverted.Left, AInverted.Top, iw, ih, saved.Canvas()->Handle(), 0, 0, SRCCOPY);
  // The text's mask, white on black: XOR inverts the glyph pixels alone.
  TBitmap mask;
  mask.SetPixelFormat(pf32bit);
  mask.SetSize(ABox.Width(), ABox.Height());
  const HDC maskDC = mask.Canvas()->Handle();
  FillDCRect(maskDC, {0, 0, ABox.Width(), ABox.Height()}, clBlack);
  {
    ObjectSelection maskFont(maskDC, AFont);
    SetBkMode(maskDC, TRANSPARENT);
    SetTextColor(maskDC, 0xFFFFFF);
    TextOut(maskDC, X - ABox.Left, Y - ABox.Top, AText.c_str(), static_cast<int>(AText.size()));
  }
  // The mask is read from the inverted area's position inside ABox, because the mask's (0, 0) is
  // ABox's top-left corner.
  BitBlt(DC, AInverted.Left, AInverted.Top, iw, ih, maskDC, AInverted.Left - ABox.Left, AInverted.Top - ABox.Top,
         SRCINVERT);
}

}  // namespace

// --- view info --------------------------------------------------------------------------------

TcxCustomProgressBarViewInfo::TcxCustomProgressBarViewInfo() { ForegroundImage = std::make_unique<TBitmap>(); }

TcxCustomProgressBarViewInfo::~TcxCustomProgressBarViewInfo() = default;

// The bar's own rectangles move with the base rectangles, so painting after an offset stays
// aligned.
void TcxCustomProgressBarViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::OffsetBy(DX, DY);
  DrawingArea = ShiftedRect(DrawingArea, DX, DY);
  BarRect = ShiftedRect(BarRect, DX, DY);
  OverloadRect = ShiftedRect(OverloadRect, DX, DY);
  PeakRect = ShiftedRect(PeakRect, DX, DY);
}

bool TcxCustomProgressBarViewInfo::TextAtPoint(const TPoint&, std::string& AText) {
  // The bar never offers text at a point: the result is always empty and false.
  AText.clear();
  return false;
}

// A range below 1, Min = Max included, is treated as 1, so divisions by it never hit zero: Min 5
// and Max 5 give 1.
Double TcxCustomProgressBarViewInfo::BarRange() const { return std::max(Max - Min, 1.0); }

std::string TcxCustomProgressBarViewInfo::BarText() const {
  // Position style shows the raw value. Percent style rounds the share of the range and caps it at
  // 100: Min 0, Max 200 and Position 50 give "25 %", and Position 250 gives "100 %".
  if (ShowTextStyle == cxtsPosition) return FloatToStr(Position);
  const Int64 percent = std::min<Int64>(Round((Position - Min) / BarRange() * 100), 100);
  return IntToStr(percent) + " %";
}

void TcxCustomProgressBarViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  // Themed drawing and an in-place transparent bar skip the edit background and buttons.
  if (!NativeDrawing && !(IsInplace && Transparent)) DrawEditBackgroundAndButtons(ACanvas, this, !Transparent, 0);
  PaintProgressBar(ACanvas);
}

void TcxCustomProgressBarViewInfo::PaintProgressBar(TcxCanvas* ACanvas) {
  // Everything is composed in a 32-bit bitmap the size of the drawing area and copied to the
  // canvas in one blit at the end. An empty drawing area paints nothing.
  const Integer w = DrawingArea.Width(), h = DrawingArea.Height();
  if (w <= 0 || h <= 0) return;
  const HDC target = ACanvas->DeviceContext();
  TBitmap buffer;
  buffer.SetPixelFormat(pf32bit);
  buffer.SetSize(w, h);
  const HDC dc = buffer.Canvas()->Handle();

  // There are three backgrounds. An in-place transparent bar takes what the canvas already shows.
  // A standalone transparent bar draws its parent's background with the offset moved by the
  // drawing area, so the buffer's (0, 0) lines up, and ScopeExit restores the offset afterwards.
  // Anything else is filled with FillColor.
  if (Transparent && IsInplace) {
    BitBlt(dc, 0, 0, w, h, target, DrawingArea.Left, DrawingArea.Top, SRCCOPY);
  } else if (Transparent) {
    TcxCanvas bufferCanvas(buffer.Canvas());
    const TPoint offset = BackgroundOffset;
    ScopeExit restore([this, offset] { BackgroundOffset = offset; });
    BackgroundOffset = {offset.X + DrawingArea.Left, offset.Y + DrawingArea.Top};
    DrawTransparentBackground(this, &bufferCanvas, {0, 0, w, h});
  } else {
    FillDCRect(dc, {0, 0, w, h}, FillColor);
  }

  BarPainter painter(*this, dc, w, h);
  TcxProgressBarBarStyle style = BarStyle;
  // Themed drawing paints the theme's bar background only for an opaque standalone bar. It turns
  // the solid and LED styles into their gradient forms, because only those paths stamp the themed
  // slice; the bitmap styles stay as they are.
  if (NativeDrawing) {
    if (!IsInplace && !Transparent)
      UxDrawThemeBackground(OpenThemeByIndex(ThemeClassProgress), dc,
                            Orientation == cxorHorizontal ? PP_BAR : PP_BARVERT, 1, TRect{0, 0, w, h});
    painter.PrepareNativeSlice();
    if (style == cxbsSolid) style = cxbsGradient;
    if (style == cxbsLEDs) style = cxbsGradientLEDs;
  }
  painter.Paint(style);

  if (ShowText) {
    const std::string text = BarText();
    // The font is read into a LOGFONT so that copies can be made upright for measuring and turned
    // for vertical text. With no Font, the zeroed LOGFONT is used.
    LOGFONT lf{};
    if (Font) GetObject(Font->Handle(), sizeof(lf), &lf);
    const bool vertical = TextOrientation == cxorVertical;
    if (vertical) {
      // Only an outline font turns; a raster one gives way to Arial.
      OwnedGdiObject probe(CreateFontIndirect(&lf));
      TEXTMETRIC tm{};
      {
        ObjectSelection selected(dc, probe.Get());
        GetTextMetrics(dc, &tm);
      }
      if (!(tm.tmPitchAndFamily & TMPF_TRUETYPE)) std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "Arial");
    }
    // The extent is measured with the upright font; for vertical text, its width becomes the
    // length along the bar.
    SIZE extent{};
    {
      OwnedGdiObject upright(CreateFontIndirect(&lf));
      ObjectSelection selected(dc, upright.Get());
      GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    }
    const Integer tw = extent.cx, th = extent.cy;
    const TRect& r = painter.TextLimit();
    // Horizontal text is centred, and the part left of the lit end r.Right is inverted unless
    // SolidTextColor is set. With w = 100, tw = 30 and r.Right = 50, x is 35 and the first 15
    // pixels of the text are inverted.
    if (!vertical) {
      const Integer x = (w - tw) / 2, y = (h - th) / 2;
      const TRect box{x, y, x + tw, y + th};
      TRect inverted;
      if (x < r.Right && !SolidTextColor) inverted = {x, y, x + std::min(r.Right - x, tw), y + th};
      OwnedGdiObject font(CreateFontIndirect(&lf));
      DrawBarText(dc, static_cast<HFONT>(font.Get()), text, x, y, box, inverted, TextColor);
    } else {
      // Escapement and orientation are in tenths of a degree, so 2700 turns the text to read
      // downward. The origin x is moved right by the text height to keep the text centred.
      lf.lfEscapement = lf.lfOrientation = 2700;
      const Integer x = (w - th) / 2 + th, y = (h - tw) / 2;
      // Turned downward, the text lies left of its origin.
      const TRect box{x - th, y, x, y + tw};
      TRect inverted;
      // On a vertical bar the lit part lies below r.Top, so inversion runs from the lower of the
      // text top and r.Top down to the text's end.
      if (r.Top < y + tw && !SolidTextColor) inverted = {x - th, std::max(y, r.Top), x, y + tw};
      OwnedGdiObject font(CreateFontIndirect(&lf));
      DrawBarText(dc, static_cast<HFONT>(font.Get()), text, x, y, box, inverted, TextColor);
    }
  }
  BitBlt(target, DrawingArea.Left, DrawingArea.Top, w, h, dc, 0, 0, SRCCOPY);
}

// --- view data --------------------------------------------------------------------------------

void TcxCustomProgressBarViewData::FillFromProperties(TcxCustomProgressBarViewInfo* AViewInfo) {
  // Copies the settings into the view info. The peak comes from EffectivePeakValue with
  // vi.Position, so Position must already be set, as CalculateDisplayText does, and this call may
  // raise the stored peak.
  TcxCustomProgressBarProperties* p = BarProperties();
  TcxCustomProgressBarViewInfo& vi = *AViewInfo;
  vi.BeginColor = p->BeginColor();
  vi.EndColor = p->EndColor();
  vi.BarBevelOuter = p->BarBevelOuter();
  vi.Min = p->Min();
  vi.Max = p->Max();
  vi.Orientation = p->Orientation();
  vi.ShowText = p->ShowText();
  vi.ShowTextStyle = p->ShowTextStyle();
  vi.TextOrientation = p->TextOrientation();
  vi.SolidTextColor = p->SolidTextColor();
  vi.BarStyle = p->BarStyle();
  vi.OverloadValue = p->OverloadValue();
  vi.OverloadBeginColor = p->OverloadBeginColor();
  vi.OverloadEndColor = p->OverloadEndColor();
  vi.ShowOverload = p->ShowOverload();
  vi.PeakColor = p->PeakColor();
  vi.PeakSize = p->PeakSize();
  vi.ShowPeak = p->ShowPeak();
  vi.PeakValue = p->EffectivePeakValue(vi.Position);
}

void TcxCustomProgressBarViewData::CalculateDisplayText(TcxCanvas*, const Variant& AValue,
                                                        TcxCustomEditViewInfo* AViewInfo) {
  // Converts the value to a number, stores it as the view info's position, and clamps it into the
  // range for drawing only.
  auto* vi = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  Variant position;
  BarProperties()->ConvertToEditValue(Extra ? Variant(Integer{30}) : AValue, position, FocusState());
  vi->Position = position.AsDouble();
  BarProperties()->ClampViewInfoPosition(vi);
}

void TcxCustomProgressBarViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                 Integer AButton, TShiftState AShift,
                                                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // After the base layout, this fills the view info and sets DrawingArea and the content rectangle
  // the bar runs in. It then places the bar, overload and peak rectangles by mapping values
  // linearly onto the content's length.
  TcxCustomEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // A measuring call wants the framework's part alone.
  if (ABounds.Right == INT_MAX || ABounds.Bottom == INT_MAX) return;
  TcxCustomProgressBarViewInfo& vi = *static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  TcxCustomProgressBarProperties* p = BarProperties();
  vi.Font = Style->Font();
  FillFromProperties(&vi);
  const bool native = NativeThemeInEffect(Style->LookAndFeel()->NativeStyle(), ThemeClassProgress);
  vi.NativeDrawing = native;

  const Integer border = p->BorderWidth();
  TRect content;
  // Themed drawing uses the full bounds and insets the content by the border width plus a fixed
  // margin. Classic drawing works inside the edit border, and its drawing area is the whole bounds
  // only when in place.
  if (native) {
    vi.DrawingArea = ABounds;
    const Integer lead = border + (IsInplace ? 2 : 3);
    content = ABounds;
    ExtendRect(content, lead, lead, -(border + 2), -(border + 2));
  } else {
    vi.DrawingArea = IsInplace ? ABounds : vi.InsideBorderRect;
    content = vi.InsideBorderRect;
    ExtendRect(content, border, border, -border, -border);
  }
  const bool horizontal = vi.Orientation == cxorHorizontal;
  const Integer extent = horizontal ? RectWidthOrZero(content) : RectHeightOrZero(content);
  const Double range = vi.BarRange();
  // Maps a value to pixels from the content's start: content width 100, Min 0, Max 200 and
  // Position 50 give 50*100/200 = 25.
  auto pixels = [&](Double AValue) { return TruncToPixels((AValue - vi.Min) * extent / range); };

  // The bar keeps the content's thickness and grows from the left, or from the bottom when
  // vertical.
  vi.BarRect = content;
  if (horizontal)
    vi.BarRect.Right = content.Left + pixels(vi.Position);
  else
    vi.BarRect.Top = content.Bottom - pixels(vi.Position);

  // The overload part shows only in classic drawing and only once the position reaches the
  // overload value. It runs from the overload value's pixel to the bar's end, capped at the
  // content edge, and the bar itself is cut back to where the overload starts.
  vi.OverloadVisible = p->ShowOverload() && !native && vi.Position >= vi.OverloadValue;
  if (vi.OverloadVisible) {
    vi.OverloadRect = vi.BarRect;
    if (horizontal) {
      vi.OverloadRect.Left = content.Left + pixels(vi.OverloadValue);
      vi.OverloadRect.Right = std::min(vi.OverloadRect.Right, content.Right);
      vi.BarRect.Right = vi.OverloadRect.Left;
    } else {
      vi.OverloadRect.Bottom = std::max(content.Bottom - pixels(vi.OverloadValue), content.Top);
      vi.BarRect.Top = vi.OverloadRect.Bottom;
    }
  }

  // The peak shows whenever ShowPeak is set, whatever the position. It is PeakSize thick at the
  // peak's pixel and pinned inside the far end: content 0..100, peak pixel 99 and size 2 give 101
  // > 100, so the marker spans 98..100. The sum is taken in Int64, so a large pixel count cannot
  // overflow the test.
  vi.PeakVisible = vi.ShowPeak;
  vi.PeakRect = vi.BarRect;
  const Integer d = pixels(vi.PeakValue);
  const Int64 size = vi.PeakSize;
  if (horizontal) {
    vi.PeakRect.Left = Int64{content.Left} + d + size > content.Right ? content.Right - vi.PeakSize : content.Left + d;
    vi.PeakRect.Right = vi.PeakRect.Left + vi.PeakSize;
  } else {
    vi.PeakRect.Bottom =
        Int64{content.Bottom} - d - size < content.Top ? content.Top + vi.PeakSize : content.Bottom - d;
    vi.PeakRect.Top = vi.PeakRect.Bottom - vi.PeakSize;
  }

  TBitmap* image = p->ForegroundImageIfAny();
  // Each layout replaces the view info's image with a fresh copy of the properties image, or with
  // an empty bitmap when there is none.
  vi.ForegroundImage = std::make_unique<TBitmap>();
  if (image) vi.ForegroundImage->Assign(image);
  // A transparent image is drawn once over a FillColor background into a 32-bit bitmap, so later
  // tiling needs no transparency.
  if (image && p->TransparentImage() && !image->Empty()) {
    // The image's transparent colour shows the bar's background.
    vi.ForegroundImage->SetTransparent(true);
    auto flattened = std::make_unique<TBitmap>();
    flattened->SetPixelFormat(pf32bit);
    flattened->SetSize(image->Width(), image->Height());
    flattened->Canvas()->Brush()->SetColor(vi.FillColor);
    flattened->Canvas()->FillRect({0, 0, image->Width(), image->Height()});
    flattened->Canvas()->Draw(0, 0, vi.ForegroundImage.get());
    vi.ForegroundImage = std::move(flattened);
  }

  auto* edit = dynamic_cast<TcxCustomEdit*>(EditControl());
  // Only a standalone bar takes Transparent from its control; in place, the view info keeps the
  // value it already has.
  if (!IsInplace) vi.Transparent = edit && edit->Transparent();
}

void TcxCustomProgressBarViewData::MeasureFixedPart(TcxCanvas* ACanvas, bool AIsInplace,
                                                    const TcxEditSizeLimits& ALimits, TSize& AExtraSize,
                                                    TcxCustomEditViewInfo* AViewInfo, TSize& AFixedSize) {
  // Saves the canvas font and restores it on every exit, because this method assigns the style's
  // font to the canvas in order to measure text.
  TFont saved;
  saved.Assign(ACanvas->Font());
  ScopeExit restore([&] { ACanvas->Font()->Assign(&saved); });
  TcxCustomEditViewData::MeasureFixedPart(ACanvas, AIsInplace, ALimits, AExtraSize, AViewInfo, AFixedSize);
  auto* vi = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  Integer width = vi->BarRect.Width();
  // Adds 4 pixels for a standalone bar without the themed button look, then the measured text
  // width plus 3. One text line's height is added to the fixed height.
  if (!vi->IsInplace && !NativeThemeInEffect(vi->NativeDrawing, ThemeClassButton)) width += 4;
  ACanvas->AssignFont(Style->Font());
  width += ACanvas->MeasureTextWidth("") + 3;
  TSize line{};
  CalculateEditTextSize(ACanvas, this, "", line, false, 1, TcxEditSizeLimits{1, -1}, MeasureTextFlags());
  AFixedSize.cx += width;
  AFixedSize.cy += line.cy;
}

// --- the control ------------------------------------------------------------------------------

namespace {

// Describes the control kind: its properties class, the view info it creates, and that it uses its
// parent's colour by default.
TcxCustomEditKind ProgressBarKind() {
  TcxCustomEditKind kind;
  kind.PropertiesClass = TcxProgressBarProperties::StaticClass();
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxCustomProgressBarViewInfo>;
  kind.DefaultParentColor = true;
  return kind;
}

}  // namespace

TcxCustomProgressBar::TcxCustomProgressBar(TComponent* AOwner, bool AIsInplace)
    : TcxCustomEdit(AOwner, AIsInplace, ProgressBarKind()) {
  // The bar takes no child controls, mouse capture or click events, and it starts at 121 by 21
  // pixels.
  ControlStyle -= csAcceptsControls;
  ControlStyle -= csCaptureMouse;
  ControlStyle -= csClickEvents;
  ControlStyle -= csDoubleClicks;
  SetBounds(Left(), Top(), 121, 21);
}

TcxCustomProgressBar::~TcxCustomProgressBar() = default;

// Reads the current edit value through the same conversion the view data uses, so a non-numeric
// value reads as 0.
Double TcxCustomProgressBar::ConvertedPosition() {
  Variant value;
  ActiveProperties()->ConvertToEditValue(EditValue(), value, Focused());
  return value.AsDouble();
}

void TcxCustomProgressBar::AssignPosition(Double Value) {
  // No change is made when the value equals the current position. While the component is loading,
  // the value is kept as given, so it is not clamped against a range that may not be loaded yet;
  // after loading, it is clamped whenever Min < Max.
  if (Value == Position()) return;
  TcxCustomProgressBarProperties* p = ActiveProperties();
  if (!ComponentState().Contains(csLoading) && p->Min() < p->Max()) Value = std::clamp(Value, p->Min(), p->Max());
  SetEditValue(Variant(Value));
}

void TcxCustomProgressBar::ClampPositionToRange() {
  // Writes Min or Max back into the edit value when the converted position lies outside a
  // non-empty range.
  TcxCustomProgressBarProperties* p = ActiveProperties();
  if (!(p->Min() < p->Max())) return;
  const Double value = ConvertedPosition();
  if (value < p->Min())
    ApplyEditValue(Variant(p->Min()));
  else if (value > p->Max())
    ApplyEditValue(Variant(p->Max()));
}

void TcxCustomProgressBar::ClampPositionWhenReady() {
  // Only a standalone bar that is neither data aware nor being destroyed rewrites its value; in
  // the other cases only the view info's position is clamped.
  if (!IsInplace() && !IsDataAware() && !IsEditDestroying()) ClampPositionToRange();
}

void TcxCustomProgressBar::UpdateTextFromEditValue() {
  // Refreshes the drawn position from the edit value, clamps it for drawing and recalculates. A
  // transparent bar is also invalidated.
  ViewInfo()->Position = ConvertedPosition();
  if (ActiveProperties()->Transparent()) Invalidate();
  ActiveProperties()->ClampViewInfoPosition(ViewInfo());
  RecalculateAtCursor(false);
}

void TcxCustomProgressBar::PropertiesChanged(TObject* Sender) {
  // The edit value is clamped before the base class handles the change, so the base handler runs
  // with a position inside the new range.
  ClampPositionWhenReady();
  ActiveProperties()->ClampViewInfoPosition(ViewInfo());
  TcxCustomEdit::PropertiesChanged(Sender);
  if (ActiveProperties()->Transparent()) Invalidate();
}

void TcxCustomProgressBar::AutoSizeMeasureLimits(TcxEditSizeLimits& ALimits) {
  // Auto size measures text from width 1 up to the width of the view info's text rectangle.
  ALimits = {1, ViewInfo()->TextRect.Width()};
}

TcxContainerStyleValues TcxCustomProgressBar::GetUnstoredStyleValues() {
  // Hot tracking is added to the base set of style values that are never stored.
  return TcxCustomEdit::GetUnstoredStyleValues() | StyleValueBit(svHotTrack);
}

void TcxCustomProgressBar::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  // Builds fresh view data from the active properties on every call and fills the view info from
  // it. Without an edit style or a screen canvas, the base calculation is used instead.
  auto* style = dynamic_cast<TcxCustomEditStyle*>(ActiveStyle());
  TcxCanvas* canvas = ContainerScreenCanvas();
  if (!style || !canvas) {
    TcxCustomEdit::CalculateViewInfo(P, AIsMouseEvent);
    return;
  }
  TcxCustomProgressBarViewInfo* vi = ViewInfo();
  std::unique_ptr<TcxCustomEditViewData> viewData = ActiveProperties()->CreateViewData(style, IsInplace());
  viewData->Edit = this;
  viewData->Enabled = Enabled();
  viewData->Focused = Focused();
  viewData->IsDesigning = IsDesigning();
  viewData->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  vi->Edit = this;
  vi->BackgroundControl = Parent();
  // The control's place in its parent, used when a transparent bar draws the parent's background.
  vi->BackgroundOffset = {Left(), Top()};
  // The display text step runs first, because the layout and FillFromProperties read the position
  // it sets.
  viewData->CalculateDisplayText(canvas, EditValue(), vi);
  viewData->ComputeLayout(canvas, {0, 0, Width(), Height()}, P, cxmbNone, GetKeyboardShiftState(), vi,
                          AIsMouseEvent);
}

// --- filter helper ---------------------------------------------------------------------------

void TcxFilterProgressBarHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                      TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  // The filter editor gets the bar's Min and Max as its range; for any other properties type it
  // gets 0 and 0.
  const auto* source = dynamic_cast<TcxCustomProgressBarProperties*>(ASource);
  InitializeRangeProperties(ADest, ASource, AKeepButtons, source ? source->Min() : 0, source ? source->Max() : 0);
}

// --- start-up -------------------------------------------------------------------------------

namespace {
// Counts start-up calls, so registration happens once and is undone only by the last matching
// shutdown.
Integer gProgressBarStarts = 0;
}  // namespace

void InitializeEditProgressBar() {
  // Only the first call registers; later calls only raise the count.
  if (gProgressBarStarts++ > 0) return;
  RegisterClasses({TcxProgressBarProperties::StaticClass(), TcxEditRepositoryProgressBarItem::StaticClass(),
                   TcxProgressBar::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxProgressBarProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryProgressBarItem));
  InitializeFilterEditsController();
  FilterEditsController()->Register(TcxProgressBarProperties::StaticClass(), TcxFilterProgressBarHelper::Class());
}

void FinalizeEditProgressBar() {
  // A call with the count already at 0 does nothing; otherwise only the call that brings the count
  // to 0 unregisters. The filter controller is used only if one is returned.
  if (gProgressBarStarts <= 0 || --gProgressBarStarts > 0) return;
  GetRegisteredEditProperties()->Unregister(TcxProgressBarProperties::StaticClass());
  if (TcxFilterEditsController* controller = FilterEditsController())
    controller->Unregister(TcxProgressBarProperties::StaticClass(), TcxFilterProgressBarHelper::Class());
}
