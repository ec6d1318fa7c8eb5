/*
 * Implements a numeric spin editor on top of the mask editor: buttons, arrow and page keys, and
 * the mouse wheel step the value, and holding a button repeats the step on a timer. FKeptValue
 * holds the last numeric value. FTyping marks a keystroke or paste in progress, and FTyped records
 * that the current text came from one; FTyped decides whether Value parses the text or returns the
 * kept value. Every step goes through SpinStep, which computes the next value, writes its text
 * into the inner edit and posts at once when the properties ask for it. StopSpinning clears every
 * pressed and held state and is called on mouse-up, focus change and key handling. The published
 * TcxSpinEdit's properties are declared here for streaming.
 */
#include "suite/editors/cxSpinEdit.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxTimer.h"
#include "suite/foundation/cxVariants.h"

using editors::ChangeEventsScope;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxSpinEdit, TcxCustomSpinEdit)

VXN_PUBLISH(TcxSpinEdit) {
  using C = TcxSpinEdit;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  P.Redeclare("ParentColor").Default(false);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  // Value is streamed only when IsValueStored says so, that is, when it is not a numeric zero.
  P.Property("Value", &C::Value, &C::AssignValue).Stored(&C::IsValueStored);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

using namespace win;

namespace {

// The first repeat comes 400 ms after the press and later ones every 100 ms. AutoRepeatTick tells
// the two phases apart by the timer's current interval.
constexpr Cardinal kFirstRepeatDelay = 400;
constexpr Cardinal kRepeatInterval = 100;

// Releasing one of these keys ends a held-key spin in EditKeyUp.
bool IsSpinKey(Word Key) { return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT; }

}  // namespace

// Same kind as a text editor, except that the view info is the spin editor's.
TcxCustomEditKind SpinEditKind(TcxCustomEditPropertiesClass APropertiesClass) {
  TcxCustomEditKind kind = TextEditKind(APropertiesClass);
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxSpinEditViewInfo>;
  return kind;
}

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomSpinEdit(AOwner, AIsInplace, SpinEditKind(TcxCustomSpinEditProperties::StaticClass())) {}

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomMaskEdit(AOwner, AIsInplace, AKind) {
  InitializeSpinEdit();
}

TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

void TcxCustomSpinEdit::InitializeSpinEdit() {
  SetEditValue(Variant(0));
  // 0 means no key holds a button; EditKeyDown stores a step kind plus one.
  FHeldButton = 0;
}

TcxContainerStyleValues TcxCustomSpinEdit::GetUnstoredStyleValues() {
  // The spin buttons' style values are the user's and go to the stream.
  return StyleValueBit(svPopupBorderStyle);
}

// --- value ---------------------------------------------------------------------------------------

void TcxCustomSpinEdit::KeepValue(const Variant& AValue) { FKeptValue = ActiveSpinProperties()->ConvertNumeric(AValue); }

Variant TcxCustomSpinEdit::SpinIncrement(Integer Kind) { return SpinIncrementOf(ActiveSpinProperties(), Kind); }

bool TcxCustomSpinEdit::HasGetValueHandler() {
  // Either handler counts. The answer widens which characters IsAcceptableChar lets through.
  return static_cast<bool>(OwnSpinProperties()->OnGetValue) || static_cast<bool>(ActiveSpinProperties()->OnGetValue);
}

bool TcxCustomSpinEdit::ParseTypedValue(const Variant& DisplayValue, bool CanRaise, Variant& AValue,
                                        std::string& ErrorText) {
  return ParseSpinTypedValue(OwnSpinProperties(), ActiveSpinProperties(), this, DisplayValue, CanRaise, FKeptValue,
                             AValue, ErrorText);
}

// CanRaise is true, so a parse failure may raise; the error text is dropped.
void TcxCustomSpinEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  std::string errorText;
  ParseTypedValue(DisplayValue, true, AEditValue, errorText);
}

// While focused, typed text is parsed and untyped editing returns the kept value, with any
// non-number becoming 0. Unfocused, a numeric or string edit value is used as is, and anything
// else becomes the range-clamped zero.
Variant TcxCustomSpinEdit::Value() {
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  Variant result;
  if (IsEditFocused()) {
    if (FTyped)
      DisplayValueToEditValue(Variant(CurrentDisplayText()), result, true);
    else
      result = FKeptValue;
    if (!VarIsNumeric(result)) result = Variant(0);
  } else {
    const Variant value = EditValue();
    result = VarIsNumeric(value) || VarIsStr(value) ? value : properties->ClampToRange(Variant(0));
  }
  return properties->ConvertNumeric(result);
}

bool TcxCustomSpinEdit::IsValueStored() {
  const Variant value = Value();
  // A numeric zero is not stored, so the stream omits the default value.
  return !VarIsNumeric(value) || value.AsDouble() != 0;
}

std::string TcxCustomSpinEdit::ValueText(const Variant& AValue) {
  Variant text;
  ActiveSpinProperties()->ConvertToEditValue(AValue, text, IsEditFocused());
  return VarToStr(text);
}

void TcxCustomSpinEdit::AssignValue(const Variant& AValue) {
  // Non-numeric values, and values the properties reject, are dropped without an error.
  if (!VarIsNumeric(AValue)) return;
  Variant value = AValue;
  if (ActiveSpinProperties()->IsEditValueValid(value, IsEditFocused())) AssignEditValueAndClick(value);
}

void TcxCustomSpinEdit::ClampValueToRange() {
  const bool user = UserChanging();
  // The user-changing flag follows ModifiedAfterEnter for this call and is restored on every exit,
  // including a raise from AssignValue.
  SetUserChanging(ModifiedAfterEnter());
  ScopeExit restore([this, user] { SetUserChanging(user); });
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  // The value as Value reads it, but never raising: this runs on a settings
  // change too, and no property setter raises over typed text.
  // Mended: typed text that is no number clamps its kept value (0 where
  // there is none), as Value gives it; it is not left standing.
  Variant value;
  if (IsEditFocused() && FTyped) {
    std::string errorText;
    ParseTypedValue(Variant(CurrentDisplayText()), false, value, errorText);
    value = properties->ConvertNumeric(VarIsNumeric(value) ? value : Variant(0));
  } else {
    value = Value();
    // A string value is no number to compare with the limits.
    if (!VarIsNumeric(value)) return;
  }
  const Variant minLimit = properties->MinLimitValue();
  const Variant maxLimit = properties->MaxLimitValue();
  if (value < minLimit)
    AssignValue(minLimit);
  else if (value > maxLimit)
    AssignValue(maxLimit);
}

void TcxCustomSpinEdit::UpdateTextFromEditValue() {
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  Variant value = EditValue();
  // An invalid edit value keeps the range-clamped zero instead, so FKeptValue stays numeric.
  if (properties->IsEditValueValid(value, IsEditFocused()))
    KeepValue(value);
  else
    KeepValue(properties->ClampToRange(Variant(0)));
  TcxCustomMaskEdit::UpdateTextFromEditValue();
}

void TcxCustomSpinEdit::UpdateEditValueFromText() {
  TcxCustomMaskEdit::UpdateEditValueFromText();
  // Whatever the base class made of the text becomes the kept value.
  KeepValue(EditValue());
}

void TcxCustomSpinEdit::InnerEditChanged(TObject* Sender) {
  // FTyped is set before the base change handling runs so that handling sees whether this change
  // came from typing. FTyping is then reset for the next change.
  FTyped = FTyping;
  TcxCustomMaskEdit::InnerEditChanged(Sender);
  FTyping = false;
}

void TcxCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEdit::PropertiesChanged(Sender);
  // Clamping happens only at run time, and only after the user modified the value since entering
  // the editor.
  if (!IsDesigning() && ModifiedAfterEnter()) ClampValueToRange();
}

// --- steps ---------------------------------------------------------------------------------------

bool TcxCustomSpinEdit::NextValue(Integer Kind, Variant& AValue) {
  // Stepping starts from Value(), so unposted typed text is the base of the step.
  return NextSpinValue(ActiveSpinProperties(), Value(), Kind, SpinIncrement(Kind), AValue);
}

bool TcxCustomSpinEdit::SpinStep(Integer Kind) {
  // Mended: the held-back change events fire after the step, not in a
  // clean-up step, so an event that raises reaches the caller.
  ChangeEventsScope held(*this);
  // Returns true only when the shown text changed. For example, at the max limit the next value
  // may give the same text, and then nothing is marked modified.
  const bool stepped = [&] {
    Variant next;
    if (!QueryEditing() || !NextValue(Kind, next)) return false;
    const std::string oldText = CurrentDisplayText();
    const std::string newText = ValueText(next);
    const Integer selStart = SelStart(), selLength = SelLength();
    KeepValue(next);
    {
      const bool user = UserChanging();
      // The write counts as a user change, and the previous flag comes back when the block ends.
      SetUserChanging(true);
      ScopeExit restore([this, user] { SetUserChanging(user); });
      SetInnerEditValue(Variant(newText));
    }
    const std::string shown = CurrentDisplayText();
    if (shown == oldText) return false;
    SetEditingModified(true);
    if (ActiveSpinProperties()->KeepsSelectionOnSpin())
      SetSelection(selStart, selLength);
    else
      AssignSelStart(static_cast<Integer>(Utf8CharCount(shown)));
    // A post needs all three conditions, and afterwards the text is rebuilt from the posted edit
    // value.
    if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateDisplayText(true)) {
      PostEditValue(false);
      UpdateTextFromEditValue();
    }
    return true;
  }();
  // Runs after the lambda so held change events fire here, once, whether or not a step happened.
  held.Unlock(true);
  return stepped;
}

// --- spinning ------------------------------------------------------------------------------------

void TcxCustomSpinEdit::SetHeldButton(Integer AMarker) {
  // Does nothing without buttons or when the marker is unchanged. Otherwise the view info is
  // recomputed and every button is repainted to show the new held state.
  TcxCustomEditViewInfo* vi = EditViewInfo();
  if (vi->ButtonCount() == 0 || AMarker == FHeldButton) return;
  FHeldButton = AMarker;
  if (!HandleAllocated()) return;
  CalculateViewInfoAtCursor();
  for (Integer i = 0; i < vi->ButtonCount(); ++i) {
    const RECT r = cxRECT(vi->Button(i)->Bounds);
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TcxCustomSpinEdit::StartAutoRepeat() {
  // Read-only editors and unavailable data never start a repeat. Any existing timer is replaced.
  if (ActiveProperties()->ReadOnly() || !DataBinding()->IsDataAvailable()) return;
  FreeTimer();
  FTimer = std::make_unique<TcxTimer>(nullptr);
  FTimer->SetInterval(kFirstRepeatDelay);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomSpinEdit::AutoRepeatTick));
}

void TcxCustomSpinEdit::AutoRepeatTick(TObject*) {
  if (!FTimer) return;
  if (FTimer->Interval() == kFirstRepeatDelay) FTimer->SetInterval(kRepeatInterval);
  const Integer pressed = EditViewInfo()->PressedButton;
  // With no button pressed the tick does nothing but the timer keeps running.
  if (pressed == -1) return;
  // FTicking tells FreeTimer that this timer's own handler is running, so a stop inside the step
  // retires the timer instead of destroying it.
  auto ticking = SetForScope(FTicking, true);
  SpinStep(pressed);
}

void TcxCustomSpinEdit::FreeTimer() {
  // A retired timer is destroyed only on a later call made outside a tick.
  if (!FTicking) FRetiredTimer.reset();
  if (!FTimer) return;
  FTimer->SetEnabled(false);
  if (FTicking)
    FRetiredTimer = std::move(FTimer);
  else
    FTimer.reset();
}

void TcxCustomSpinEdit::StopSpinning() {
  SetCapturedButtonIndex(-1);
  SetHeldButton(0);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // Only the first two buttons are reset.
  for (Integer i = 0; i < 2 && i < vi->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = vi->Button(i);
    if (button->State != ebbsPressed) continue;
    button->State = ebbsNormal;
    if (HandleAllocated()) {
      const RECT r = cxRECT(button->Bounds);
      InvalidateRect(Handle(), &r, FALSE);
    }
  }
  FreeTimer();
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

bool TcxCustomSpinEdit::RefreshState(const TPoint& P, Integer AButton, TShiftState Shift, bool AIsMouseEvent) {
  const bool result = TcxCustomMaskEdit::RefreshState(P, AButton, Shift, AIsMouseEvent);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // Once a refresh finds no pressed and no captured button, any spin still running is stopped.
  if (result && vi->ButtonCount() > 0 && vi->PressedButton == -1 && CapturedButtonIndex() == -1) StopSpinning();
  return result;
}

void TcxCustomSpinEdit::ButtonDown(Integer AIndex) {
  TcxCustomMaskEdit::ButtonDown(AIndex);
  // A button a held key presses does not step again for the mouse.
  if (FHeldButton != 0 || AIndex < SpinStepDown || AIndex > SpinStepPageUp) return;
  // One immediate step, then the timer repeats it while the button stays down.
  SpinStep(AIndex);
  StartAutoRepeat();
}

void TcxCustomSpinEdit::FocusChanged() {
  TcxCustomMaskEdit::FocusChanged();
  StopSpinning();
}

void TcxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  StopSpinning();
}

void TcxCustomSpinEdit::DblClick() {
  TcxCustomMaskEdit::DblClick();
  // A double click on a button keeps the spin going; anywhere else it ends it.
  if (ButtonIndexAt(ScreenToClient(GetMouseScreenPos())) == -1) StopSpinning();
}

bool TcxCustomSpinEdit::WheelStep(TShiftState Shift, Integer Kind) {
  // Returns true even when the step changed nothing, so the turn is still used up.
  if (!HandlesMouseWheel(Shift)) return false;
  SpinStep(Kind);
  return true;
}

// A turn that stepped the value is used up: it must not scroll the form too.
bool TcxCustomSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  const bool handled = TcxCustomMaskEdit::DoMouseWheelDown(Shift, MousePos);
  return WheelStep(Shift, SpinStepDown) || handled;
}

bool TcxCustomSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const bool handled = TcxCustomMaskEdit::DoMouseWheelUp(Shift, MousePos);
  return WheelStep(Shift, SpinStepUp) || handled;
}

// --- keys ----------------------------------------------------------------------------------------

void TcxCustomSpinEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  FTyping = false;
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  // -1 means the key is not a spin key for these properties and shift state.
  const Integer kind = SpinStepKindOfKey(properties, Key, Shift);
  if (kind == -1) {
    StopSpinning();
    // Any non-spin key except Escape marks the next change as typed. When the properties forbid
    // editing, editing keys are forwarded and swallowed.
    FTyping = Key != VK_ESCAPE;
    if (!properties->CanEdit() && IsEditingKey(Key, Shift)) {
      ForwardUnusedKey(Key, Shift);
      Key = 0;
    }
  } else {
    // Mended: a spin key of a modified editor that turned read-only steps
    // nothing: the editing permission is asked again.
    if (!QueryEditing()) return;
    // The held marker is the kind plus one, so 0 keeps meaning no key. Mouse capture is released
    // so the mouse does not drive a spin at the same time.
    SetHeldButton(kind + 1);
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    SpinStep(kind);
    Key = 0;
  }
  // After a step the key is zero and the base class never sees it.
  if (Key != 0) TcxCustomMaskEdit::EditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::EditKeyPress(char32_t& Key) {
  Key = SpinEditTypedChar(Key);
  // Printable characters, backspace and the period are checked; a rejected one is dropped with a
  // beep.
  if (Key >= 32 || Key == 8 || Key == U'.') {
    if (IsAcceptableChar(Key)) {
      FTyping = true;
    } else {
      Key = 0;
      MessageBeep(0);
    }
  }
  if (Key != 0) TcxCustomMaskEdit::EditKeyPress(Key);
}

void TcxCustomSpinEdit::EditKeyUp(Word& Key, TShiftState Shift) {
  FTyping = false;
  TcxCustomMaskEdit::EditKeyUp(Key, Shift);
  if (Key != 0 && IsSpinKey(Key)) StopSpinning();
}

bool TcxCustomSpinEdit::IsAcceptableChar(char32_t Ch) {
  return IsSpinEditAcceptableChar(ActiveSpinProperties(), Ch, HasGetValueHandler());
}

// --- clipboard -----------------------------------------------------------------------------------

void TcxCustomSpinEdit::CutToClipboard() {
  // Only user-driven cuts are blocked when editing is not allowed; calls made by code pass
  // through.
  if (UserChanging() && !ActiveSpinProperties()->CanEdit()) return;
  TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (UserChanging() && !ActiveSpinProperties()->CanEdit()) return;
  // A paste counts as typing, so InnerEditChanged sets FTyped and Value parses the pasted text.
  auto typing = SetForScope(FTyping, true);
  TcxCustomMaskEdit::PasteFromClipboard();
}

// --- the published editor ------------------------------------------------------------------------

TcxSpinEdit::TcxSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomSpinEdit(AOwner, AIsInplace, SpinEditKind(TcxSpinEditProperties::StaticClass())) {}

// Both classes are registered so that they can be looked up by name.
void RegisterSpinEditClasses() { RegisterClasses({TcxCustomSpinEdit::StaticClass(), TcxSpinEdit::StaticClass()}); }
