/*
 * Holds the spin edit's settings and the stepping rules that the edit calls. The properties class
 * publishes its settings for streaming and adds or deletes the two fast buttons when
 * ShowFastButtons changes. It also converts, parses, holds to range and validates values by the
 * value type. The free functions map keys to step kinds and kinds to increments. They work out the
 * next value under the limit behaviour, read typed text with OnGetValue as a fallback and filter
 * typed characters. Batches of setters run inside a PropertiesChangesScope that is unlocked only
 * once the batch has run.
 */
#include "suite/editors/cxSpinEditProperties.h"

#include <cmath>
#include <limits>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxVariants.h"

VXN_IMPLEMENT_CLASS(TcxSpinEditButtons, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositorySpinItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxSpinEditButtons) {
  using T = TcxSpinEditButtons;
  P.Property("Position", &T::Position, &T::SetPosition).Default(sbpVert);
  P.Property("ShowFastButtons", &T::ShowFastButtons, &T::SetShowFastButtons).Default(false);
}

VXN_PUBLISH(TcxSpinEditPropertiesValues) {
  using V = TcxSpinEditPropertiesValues;
  // This flag records whether ValueType was set on the properties; while it is false, ValueType
  // follows the default values provider.
  P.Property("ValueType", &V::ValueType, &V::SetValueType).Default(false);
}

// Stored predicates decide per instance whether a value is written, for example Increment only
// when IsIncrementStored agrees. EditMask is published under that name but read through
// OwnEditMask. Each event uses the same member for reading and writing.
VXN_PUBLISH(TcxSpinEditProperties) {
  using T = TcxSpinEditProperties;
  using B = TcxCustomEditProperties;
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AlwaysShowBlanksAndLiterals", &T::AlwaysShowBlanksAndLiterals, &T::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("CanEdit", &T::CanEdit, &T::SetCanEdit).Default(true);
  P.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property("Circular", &T::Circular, &T::SetCircular).Default(false);
  P.Property("DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat).Stored(&T::IsDisplayFormatStored);
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("EditFormat", &T::EditFormat, &T::SetEditFormat).Stored(&T::IsEditFormatStored);
  P.Property("ExceptionOnInvalidInput", &T::ExceptionOnInvalidInput, &T::SetExceptionOnInvalidInput).Default(false);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("Increment", &T::Increment, &T::SetIncrement).Stored(&T::IsIncrementStored);
  P.Property("LargeIncrement", &T::LargeIncrement, &T::SetLargeIncrement).Stored(&T::IsLargeIncrementStored);
  P.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  P.Property("EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property("MaxValue", &T::MaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  P.Property("MinValue", &T::MinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  P.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("SpinButtons", &T::SpinButtons, &T::SetSpinButtons);
  P.Property("UseCtrlIncrement", &T::UseCtrlIncrement, &T::SetUseCtrlIncrement).Default(false);
  P.Property("UseDisplayFormatWhenEditing", &T::UseDisplayFormatWhenEditing, &T::SetUseDisplayFormatWhenEditing)
      .Default(false);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property("ValueType", &T::ValueType, &T::SetValueType).Stored(&T::IsValueTypeStored);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnGetValue", &T::OnGetValue, &T::OnGetValue);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

namespace {

// Float values are held to plus or minus this bound. TypeLimit uses it when no range bound is set,
// and ParseValue refuses parsed text beyond it.
constexpr Double kFloatLimit = 1.7e308;

// A Double as the nearest Int64 (halves to even), held at the Int64 range.
Int64 SaturatedRound(Double X) {
  if (std::isnan(X)) return 0;
  // The literal rounds to 2^63 as a Double, one past the Int64 maximum, so anything at or above it
  // saturates. For example, 1e19 gives the Int64 maximum rather than overflowing Round.
  if (X >= 9223372036854775807.0) return std::numeric_limits<Int64>::max();
  if (X <= -9223372036854775808.0) return std::numeric_limits<Int64>::min();
  return Round(X);
}

// Only up and page up count as forward; every other kind steps backward.
bool IsForwardStep(Integer Kind) { return Kind == SpinStepUp || Kind == SpinStepPageUp; }

}  // namespace

// --- spin buttons ---------------------------------------------------------------------------

TPersistent* TcxSpinEditButtons::GetOwner() { return FOwner; }

// The setters notify only on a real change, and only when an owner is set.
void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  if (FOwner) FOwner->NotifyChanged();
}

void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (Value == FShowFastButtons) return;
  FShowFastButtons = Value;
  if (FOwner) FOwner->NotifyChanged();
}

void TcxSpinEditButtons::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Mended: the properties' change notice comes after the copy, where a
  // handler that raises reaches the caller.
  editors::PropertiesChangesScope changes(FOwner);
  // Each setter may notify on its own; the scope holds the notices back until Unlock.
  SetPosition(source->Position());
  SetShowFastButtons(source->ShowFastButtons());
  changes.Unlock();
}

// --- assigned values ------------------------------------------------------------------------

void TcxSpinEditPropertiesValues::SetValueType(bool Value) {
  if (Value == FValueType) return;
  FValueType = Value;
  NotifyChanged();
}

// Clearing the ValueType flag lets ValueType fall back to the provider again.
void TcxSpinEditPropertiesValues::RestoreDefaults() {
  editors::PropertiesChangesScope changes(Properties());
  TcxTextEditPropertiesValues::RestoreDefaults();
  SetValueType(false);
  changes.Unlock();
}

void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  editors::PropertiesChangesScope changes(Properties());
  TcxTextEditPropertiesValues::Assign(Source);
  if (auto* source = dynamic_cast<TcxSpinEditPropertiesValues*>(Source)) SetValueType(source->ValueType());
  changes.Unlock();
}

// --- properties -----------------------------------------------------------------------------

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  RecreateAssignedValues();
  FSpinButtons = std::make_unique<TcxSpinEditButtons>(this);
  // These are edit buttons 0 and 1. NotifyChanged adds or removes buttons 2 and 3 for the fast
  // pair.
  Buttons()->Add();
  Buttons()->Add();
  SetValidateOnEnter(true);
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

TClass TcxCustomSpinEditProperties::EditClass() { return TcxSpinEdit::StaticClass(); }

TcxCustomEditPropertiesValuesClass TcxCustomSpinEditProperties::AssignedValuesClass() {
  return TcxSpinEditPropertiesValues::StaticClass();
}

TcxCustomEditViewDataClass TcxCustomSpinEditProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxSpinEditViewData>();
}

TcxContainerViewInfoClass TcxCustomSpinEditProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxSpinEditViewInfo>;
}

// FAdjustingButtons stops re-entry from the notices that Add and Delete may raise. The ScopeExit
// unlocks and clears the guard even if Add or Delete throws. Button counts other than 2 or 4 are
// left as they are.
void TcxCustomSpinEditProperties::NotifyChanged() {
  // The fast buttons are edit buttons 2 and 3, there exactly while shown.
  if (FSpinButtons && !FAdjustingButtons) {
    const bool fast = FSpinButtons->ShowFastButtons();
    const Integer count = Buttons()->Count();
    if ((fast && count == 2) || (!fast && count == 4)) {
      FAdjustingButtons = true;
      LockChanges();
      ScopeExit unlock([this] {
        UnlockChanges(false);
        FAdjustingButtons = false;
      });
      if (fast) {
        Buttons()->Add();
        Buttons()->Add();
      } else {
        // Index 3 is deleted first so that index 2 still names the third button when it is
        // deleted.
        Buttons()->Delete(3);
        Buttons()->Delete(2);
      }
    }
  }
  TcxCustomMaskEditProperties::NotifyChanged();
}

// The value type resolves in order: the assigned type, then the provider's DefaultIsFloatValue,
// then float.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() {
  if (AssignedValues()->ValueType()) return FValueType;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider())
    return provider->DefaultIsFloatValue() ? vtFloat : vtInt;
  return vtFloat;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  // When the flag is not yet set, assigning the current effective type still goes on and pins it.
  if (AssignedValues()->ValueType() && Value == FValueType) return;
  editors::PropertiesChangesScope changes(this);
  AssignedValues()->SetValueType(true);
  FValueType = Value;
  NotifyChanged();
  changes.Unlock();
}

// Circular wraps regardless of ClampAtLimits. Without it, ClampAtLimits picks between stopping at
// the limit and refusing the step.
Integer TcxCustomSpinEditProperties::LimitBehaviour() {
  if (FCircular) return SpinLimitWrap;
  return ClampAtLimits() ? SpinLimitStop : SpinLimitRefuse;
}

Variant TcxCustomSpinEditProperties::TypeLimit(bool Largest) {
  if (ValueType() == vtFloat) return Variant(Largest ? kFloatLimit : -kFloatLimit);
  return Variant(Largest ? std::numeric_limits<Int64>::max() : std::numeric_limits<Int64>::min());
}

// For integer values the bound is rounded. For example, MaxValue 2.5 gives 2 and 3.5 gives 4,
// halves going to even.
Variant TcxCustomSpinEditProperties::MaxLimitValue() {
  if (!HasRangeBound(1)) return TypeLimit(true);
  return ValueType() == vtInt ? Variant(SaturatedRound(MaxValue())) : Variant(MaxValue());
}

Variant TcxCustomSpinEditProperties::MinLimitValue() {
  if (!HasRangeBound(0)) return TypeLimit(false);
  return ValueType() == vtInt ? Variant(SaturatedRound(MinValue())) : Variant(MinValue());
}

// This may throw on non-numeric input; NextSpinValue and IsEditValueValid catch EVariantError and
// EConvertError.
Variant TcxCustomSpinEditProperties::ConvertToValueType(const Variant& Value) {
  if (ValueType() == vtFloat) return Variant(Value.AsDouble());
  return Variant(static_cast<long long>(Value.AsInt64()));
}

Variant TcxCustomSpinEditProperties::ConvertNumeric(const Variant& Value) {
  return VarIsNumeric(Value) ? ConvertToValueType(Value) : Value;
}

// The comparison is done as Double, and a bound comes back as a Double, not converted; callers
// pass the result through ConvertNumeric.
Variant TcxCustomSpinEditProperties::ClampToRange(const Variant& Value) {
  if (!VarIsNumeric(Value)) return Value;
  const Double x = Value.AsDouble();
  if (HasRangeBound(0) && x < MinValue()) return Variant(MinValue());
  if (HasRangeBound(1) && x > MaxValue()) return Variant(MaxValue());
  return Value;
}

// On failure Value stays null. The float range test also fails NaN, and "1e309" is refused as
// beyond kFloatLimit. For the integer type, "1.5" fails because only TryStrToInt64 is tried.
bool TcxCustomSpinEditProperties::ParseValue(const std::string& Text, Variant& Value) {
  Value = Null();
  if (ValueType() == vtFloat) {
    Extended x = 0;
    if (!TryStrToFloat(Text, x) || !(x >= -kFloatLimit && x <= kFloatLimit)) return false;
    Value = Variant(static_cast<Double>(x));
    return true;
  }
  Int64 n = 0;
  if (!TryStrToInt64(Text, n)) return false;
  Value = Variant(static_cast<long long>(n));
  return true;
}

std::string TcxCustomSpinEditProperties::PlainText(const Variant& Value) { return VarToStr(Value); }

Variant TcxCustomSpinEditProperties::NormalizeValue(const Variant& Value) {
  // Null and empty text count as zero of the value type.
  if (VarIsNull(Value) || (VarIsStr(Value) && VarToStr(Value).empty())) return ConvertToValueType(Variant(0));
  return ConvertToValueType(Value);
}

bool TcxCustomSpinEditProperties::IsEditValueValid(Variant& Value, bool Focused) {
  (void)Focused;
  bool valid = false;
  // Strings and numbers must read back as text of the value type. Null and dates pass, and are
  // then normalized, null becoming zero.
  if (VarIsStr(Value) || VarIsNumeric(Value)) {
    Variant parsed;
    valid = ParseValue(VarToStr(Value), parsed);
  } else {
    valid = VarIsNull(Value) || VarIsDateKind(Value);
  }
  if (!valid) return false;
  try {
    Value = ConvertNumeric(NormalizeValue(Value));
  } catch (const EVariantError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

bool TcxCustomSpinEditProperties::IsDisplayValueValid(Variant& Value, bool Focused) {
  try {
    // The mask check comes first. The typed number is checked only when ChecksTypedNumber is set,
    // and empty text always passes.
    if (!TcxCustomMaskEditProperties::IsDisplayValueValid(Value, Focused)) return false;
    if (!ChecksTypedNumber()) return true;
    const std::string text = VarToStr(Value);
    if (text.empty()) return true;
    Variant number;
    if (!ParseValue(text, number)) return false;
    // Out of the limits the text stays a number; the validation reports the
    // range.
    if (number < MinLimitValue() || number > MaxLimitValue()) Value = Variant(PlainText(number));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                                                       IcxEditPropertiesEditor* Edit) {
  auto* typed = dynamic_cast<SpinEditTypedValue*>(Edit);
  Variant v;
  // Untouched text is not read again. Its value is the kept one, so a step or display format never
  // turns text into a different number. An editor without the interface falls back to
  // ParseSpinTypedValue, with this object as both own and active properties and with no kept
  // value.
  if (!typed || typed->HasTypedText()) {
    const bool ok = typed ? typed->ParseTypedValue(Value, false, v, ErrorText)
                          : ParseSpinTypedValue(this, this, nullptr, Value, false, Null(), v, ErrorText);
    Error = !ok;
  } else {
    v = typed->KeptSpinValue();
  }
  if (!Error) {
    // A missing value counts as zero held to the range; for example, with MinValue 5 the text
    // becomes "5".
    if (VarIsNull(v)) v = ConvertNumeric(ClampToRange(Variant(0)));
    Value = Variant(PlainText(v));
    bool outside = false;
    try {
      outside = v < MinLimitValue() || v > MaxLimitValue();
    } catch (const EVariantError&) {
      // A handler's value that is no number cannot be out of the limits.
    }
    if (outside) {
      Error = true;
      ErrorText = ValidationErrorText(cxEditRangeErrorIndex);
    }
  }
  bool changed = false;
  // OnValidate runs on every path, erroneous or not, and sees the error text built above.
  RunOnValidate(Value, ErrorText, Error, Edit, changed);
}

Integer TcxCustomSpinEditProperties::EditValueSource(bool Focused) {
  // This gives 1 only when unfocused and DisplayFormat is not assigned; otherwise it gives 0.
  return !Focused && !AssignedValues()->DisplayFormat() ? 1 : 0;
}

Variant TcxCustomSpinEditProperties::EmptyEditValue() {
  Variant text;
  // The empty value is zero held to the range, so with MinValue 10 it is the text of 10.
  ConvertToEditValue(ClampToRange(Variant(0)), text, true);
  return text;
}

void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (!source) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(this);
  // The provider is copied first and the ValueType flag is cleared. The type is pinned only if the
  // source pinned it, so an unpinned source leaves this object following its provider.
  SetDefaultValuesProvider(source->DefaultValuesProvider());
  AssignedValues()->SetValueType(false);
  if (source->AssignedValues()->ValueType()) SetValueType(source->OwnValueType());
  TcxCustomMaskEditProperties::Assign(Source);
  SetCanEdit(source->CanEdit());
  SetCircular(source->Circular());
  SetExceptionOnInvalidInput(source->ExceptionOnInvalidInput());
  SetIncrement(source->Increment());
  SetLargeIncrement(source->LargeIncrement());
  SetSpinButtons(source->SpinButtons());
  SetUseCtrlIncrement(source->UseCtrlIncrement());
  // The handler is copied as it is, so both objects call the same handler.
  OnGetValue = source->OnGetValue;
  changes.Unlock();
}

// --- the spin edit's rules --------------------------------------------------------------

Integer SpinStepKindOfKey(TcxCustomSpinEditProperties* Properties, Word Key, TShiftState Shift) {
  // Other keys give -1. Under UseCtrlIncrement an arrow or page key without Ctrl also gives -1,
  // for example plain VK_UP.
  Integer kind = -1;
  switch (Key) {
    case win::VK_UP:
      kind = SpinStepUp;
      break;
    case win::VK_DOWN:
      kind = SpinStepDown;
      break;
    case win::VK_PRIOR:
      kind = SpinStepPageUp;
      break;
    case win::VK_NEXT:
      kind = SpinStepPageDown;
      break;
    default:
      return -1;
  }
  if (Properties->UseCtrlIncrement() && !Shift.Contains(ssCtrl)) return -1;
  return kind;
}

Variant SpinIncrementOf(TcxCustomSpinEditProperties* Properties, Integer Kind) {
  // Page kinds use LargeIncrement; the others use Increment.
  const bool large = Kind == SpinStepPageDown || Kind == SpinStepPageUp;
  const Double increment = large ? Properties->LargeIncrement() : Properties->Increment();
  const bool forward = IsForwardStep(Kind);
  if (Properties->ValueType() == vtFloat) return Variant(forward ? increment : -increment);
  // For integers the increment is rounded, so 0.4 becomes 0 and then 1.
  Int64 step = SaturatedRound(increment);
  // A step that rounds to nothing would leave the value where it is.
  if (step == 0) step = 1;
  // Negating the Int64 minimum would overflow, so a backward step from a saturated huge negative
  // increment becomes the maximum instead.
  if (!forward) step = step == std::numeric_limits<Int64>::min() ? std::numeric_limits<Int64>::max() : -step;
  return Variant(static_cast<long long>(step));
}

namespace {

// A value outside the limits steps to the near limit, or past the far one
// only when wrapping. Answers false for a value inside the limits.
template <typename T>
bool StepFromOutside(T X, T Lo, T Hi, bool Forward, Integer Behaviour, T& Next, bool& Refused) {
  Refused = false;
  if (X < Lo) {
    // The near limit is taken under stop as well as wrap, while stepping away past the far side is
    // refused under both stop and refuse.
    if (Forward) Next = Lo;
    else if (Behaviour == SpinLimitWrap) Next = Hi;
    else Refused = true;
    return true;
  }
  if (X > Hi) {
    if (!Forward) Next = Hi;
    else if (Behaviour == SpinLimitWrap) Next = Lo;
    else Refused = true;
    return true;
  }
  return false;
}

}  // namespace

bool NextSpinValue(TcxCustomSpinEditProperties* Properties, const Variant& Value, Integer Kind, Variant& Result) {
  // The step comes from the kind's increment; the overload below takes an explicit step.
  return NextSpinValue(Properties, Value, Kind, SpinIncrementOf(Properties, Kind), Result);
}

bool NextSpinValue(TcxCustomSpinEditProperties* Properties, const Variant& Value, Integer Kind, const Variant& Step,
                   Variant& Result) {
  const Integer behaviour = Properties->LimitBehaviour();
  const bool forward = IsForwardStep(Kind);
  Variant v;
  try {
    // A value that cannot be converted to the type refuses the step.
    v = Properties->ConvertToValueType(Value);
  } catch (const EVariantError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
  const Variant minLimit = Properties->MinLimitValue();
  const Variant maxLimit = Properties->MaxLimitValue();
  const Variant& step = Step;
  bool refused = false;

  if (Properties->ValueType() == vtInt) {
    // Wide enough for any Int64 difference.
    using Wide = __int128;
    const Wide lo = minLimit.AsInt64();
    const Wide hi = maxLimit.AsInt64();
    Wide next = 0;
    if (!StepFromOutside<Wide>(v.AsInt64(), lo, hi, forward, behaviour, next, refused)) {
      next = v.AsInt64() + static_cast<Wide>(step.AsInt64());
      if (next < lo || next > hi) {
        if (behaviour == SpinLimitRefuse) return false;
        if (behaviour == SpinLimitStop) {
          next = next > hi ? hi : lo;
        } else {
          // Counted around the range, the jump from one limit to the other
          // being one step, as many times as the step asks.
          const Wide size = hi - lo + 1;
          // For example, with limits 1..10 and size 10, value 9 with step 3 gives 12, offset 11 %
          // 10 = 1, so 2 (9, 10, 1, 2). Value 2 with step -3 gives -1, offset -2 + 10 = 8, so 9
          // (2, 1, 10, 9).
          Wide offset = (next - lo) % size;
          if (offset < 0) offset += size;
          next = lo + offset;
        }
      }
    }
    if (refused) return false;
    Result = Properties->ConvertNumeric(Variant(static_cast<long long>(next)));
    return true;
  }

  const Double lo = minLimit.AsDouble();
  const Double hi = maxLimit.AsDouble();
  Double next = 0;
  if (!StepFromOutside<Double>(v.AsDouble(), lo, hi, forward, behaviour, next, refused)) {
    next = v.AsDouble() + step.AsDouble();
    // Written this way so that a NaN sum also counts as outside the limits. A NaN counts as above
    // only when stepping forward.
    if (!(next >= lo && next <= hi)) {
      if (behaviour == SpinLimitRefuse) return false;
      const bool above = next > hi || (std::isnan(next) && forward);
      // Past a limit a Double stops there or, wrapping, takes the other one:
      // there is no unit to count around the range with.
      if (behaviour == SpinLimitStop) next = above ? hi : lo;
      else next = above ? lo : hi;
    }
  }
  if (refused) return false;
  Result = Properties->ConvertNumeric(Variant(next));
  return true;
}

// Empty text gives null, or zero held to the range when the provider requires a value. Text that
// does not parse is offered to the own OnGetValue handler and then to the active one if that is a
// different object. Each handler may set Value and clear the error flag. A handler's exception is
// raised again as a new Exception when CanRaise, and otherwise its message is returned with false.
bool ParseSpinTypedValue(TcxCustomSpinEditProperties* Own, TcxCustomSpinEditProperties* Active, TObject* Sender,
                         const Variant& DisplayValue, bool CanRaise, const Variant& Kept, Variant& Value,
                         std::string& ErrorText) {
  const std::string text = VarToStr(DisplayValue);
  if (text.empty()) {
    IcxEditDefaultValuesProvider* provider = Active->DefaultValuesProvider();
    Value = provider && provider->DefaultRequired() ? Active->ConvertNumeric(Active->ClampToRange(Variant(0)))
                                                    : Null();
    return true;
  }
  bool error = !Active->ParseValue(text, Value);
  if (error && (Own->OnGetValue || Active->OnGetValue)) {
    ErrorText.clear();
    try {
      if (Own->OnGetValue) Own->OnGetValue(Sender, text, Value, ErrorText, error);
      if (Active != Own && Active->OnGetValue) Active->OnGetValue(Sender, text, Value, ErrorText, error);
    } catch (const Exception& e) {
      if (CanRaise) throw Exception(e.Message);
      ErrorText = e.Message;
      return false;
    }
  }
  // A remaining error gets the default message. The text is cleared unless ExceptionOnInvalidInput
  // is set, and raised when CanRaise. Otherwise Value falls back to the kept value, while the
  // result stays false.
  if (error) {
    if (ErrorText.empty()) ErrorText = TranslateResourceString(cxSEditSpinInvalidNumericValue);
    if (!Active->ExceptionOnInvalidInput()) ErrorText.clear();
    else if (CanRaise) throw Exception(ErrorText);
    Value = Kept;
  }
  // A handler's non-numeric value passes through this unchanged; numbers take the value type.
  Value = Active->ConvertNumeric(Value);
  return !error;
}

char32_t SpinEditTypedChar(char32_t Ch) {
  // Both '.' and ',' type the locale's decimal separator. The unsigned cast keeps a separator
  // above 127 from turning negative.
  if (Ch == U'.' || Ch == U',') return static_cast<unsigned char>(DefaultFormatSettings().DecimalSeparator);
  return Ch;
}

bool IsSpinEditAcceptableChar(TcxCustomSpinEditProperties* Properties, char32_t Ch, bool HasGetValueHandler) {
  const bool canEdit = Properties->CanEdit();
  // When a handler can read free text, every character is allowed while editing is possible.
  if (canEdit && HasGetValueHandler) return true;
  bool accepted = Properties->ValueType() == vtFloat ? IsNumericInputChar(Ch, 2)
                                                      : IsNumericInputChar(Ch, 0) || Ch == U'e' || Ch == U'E';
  // Control characters and those marked in ExtraAcceptedChars pass as well.
  accepted = accepted || Ch < 32 || (Ch < 256 && Properties->ExtraAcceptedChars()[Ch]);
  // When editing is not possible, backspace and printable characters up to 255 are refused, while
  // other control characters still pass.
  if (accepted && !canEdit && (Ch == 8 || (Ch >= 32 && Ch <= 255))) return false;
  return accepted;
}

// This registers the classes by name and registers the properties class under its translated
// repository caption.
void RegisterSpinEditPropertiesClasses() {
  RegisterClasses({TcxSpinEditButtons::StaticClass(), TcxSpinEditPropertiesValues::StaticClass(),
                   TcxSpinEditProperties::StaticClass(), TcxEditRepositorySpinItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxSpinEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositorySpinItem));
}
