/*
 * Implements a masked spin editor for a time of day, with its properties, mask mode, typing rules,
 * filter helper and locale listener. The properties pick a display format and an edit mask from a
 * shared table by time format and 12- or 24-hour mode, and RebuildTimeMasks fits the 12-hour masks
 * to the locale's designator. For spinning, the editor reads its text as seconds since midnight
 * and steps the part under the caret. It converts between text and a date-time edit value whose
 * whole-day part ApplyEditValue keeps in FDatePart, and AssignTime and DisplayValueToEditValue add
 * that day back. Typed keys pass through TimeEditAcceptsCharAt, which corrects or refuses digits
 * for each part and completes the designator, while RegisterTimeEditClasses registers the classes
 * and creates the listener that keeps the masks current.
 */
#include "suite/editors/cxTimeEdit.h"

#include <array>
#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxVariants.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxTimeEditMaskMode, TcxMaskEditStandardMode)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryTimeItem, TcxEditRepositoryItem)
VXN_IMPLEMENT_CLASS(TcxTimeEditFormatListener, TcxInterfacedPersistent)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)

VXN_PUBLISH(TcxTimeEditProperties) {
  using T = TcxTimeEditProperties;
  using B = TcxCustomEditProperties;
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoCorrectHours", &T::AutoCorrectHours, &T::SetAutoCorrectHours).Default(true);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("Circular", &T::Circular, &T::SetCircular).Default(false);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("ShowDate", &T::ShowDate, &T::SetShowDate).Default(false);
  P.Property("TimeFormat", &T::TimeFormat, &T::SetTimeFormat).Default(tfHourMinSec);
  P.Property("Use24HourFormat", &T::Use24HourFormat, &T::SetUse24HourFormat).Default(true);
  P.Property("UseCtrlIncrement", &T::UseCtrlIncrement, &T::SetUseCtrlIncrement).Default(false);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("UseTimeFormatWhenUnfocused", &T::UseTimeFormatWhenUnfocused, &T::SetUseTimeFormatWhenUnfocused)
      .Default(true);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxTimeEdit) {
  using C = TcxTimeEdit;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  P.Property("EditValue", &C::EditValue, &C::SetEditValue).Stored(&C::MustStoreEditValue);
  P.Redeclare("ParentColor").Default(false);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  // Time is worked out from EditValue whenever it is read, so only EditValue is streamed.
  P.Property("Time", &C::Time, &C::SetTime).Stored(false);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

namespace {

// One entry of the format table: a fixed display format for FormatDateTime, and a mask text that
// RebuildTimeMasks may replace in the 12-hour column.
struct TimeFormatRow {
  const char* DisplayFormat;
  std::string Mask;
};

// By time format, then 12-hour (0) and 24-hour (1).
std::array<std::array<TimeFormatRow, 2>, 3>& TimeEditFormats() {
  // A function-local static, so the table exists at first use and stays writable; only the Mask
  // strings change, each rebuilt from its numeric prefix.
  static std::array<std::array<TimeFormatRow, 2>, 3> formats{{
      {{{"hh:nn:ss ampm", "00:00:00 LL;1;0"}, {"hh:nn:ss", "00:00:00;1;0"}}},
      {{{"hh:nn ampm", "00:00 LL;1;0"}, {"hh:nn", "00:00;1;0"}}},
      {{{"hh ampm", "00 LL;1;0"}, {"hh", "00;1;0"}}},
  }};
  return formats;
}

// Seconds of each part kind: hour, minute, second, AM/PM.
constexpr std::array<Integer, 4> kTimeEditIncrements{3600, 60, 1, 43200};
constexpr Integer kSecondsPerDay = 86400;

// The digits of the part starting at the 1-based Start; a part that is
// blank or missing reads as 0.
Integer PartNumber(const std::string& Text, Integer Start) {
  Integer value = 0;
  // Reads the 0-based characters Start-1 and Start, the two digits of the part; for "07:30" with
  // Start 4 it reads '3' and '0' and returns 30. A character past the end counts as '0', and any
  // non-digit counts as 0.
  for (Integer i = Start - 1; i < Start + 1; ++i) {
    const char c = i < static_cast<Integer>(Text.size()) ? Text[static_cast<size_t>(i)] : '0';
    value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return value;
}

std::u32string Utf32(const std::string& Text) {
  std::u32string result;
  // Each Utf8Decode call moves pos past one code point, so the loop ends at the end of Text.
  for (size_t pos = 0; pos < Text.size();) result.push_back(Utf8Decode(Text, pos));
  return result;
}

bool SameLetter(char32_t A, char32_t B) {
  // Only ASCII letters are folded; other code points must match exactly.
  const auto upper = [](char32_t c) { return c < 128 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c; };
  return upper(A) == upper(B);
}

// The 1-based place where the two designators first differ.
Integer AmPmDifferenceAt(const std::u32string& Am, const std::u32string& Pm) {
  size_t i = 0;
  while (i < Am.size() && i < Pm.size() && SameLetter(Am[i], Pm[i])) ++i;
  // For "AM" and "PM" the first characters differ, giving 1; if one designator is a prefix of the
  // other, or both are equal, the result is one past the shorter length.
  return static_cast<Integer>(i) + 1;
}

// Zero counts as positive, so times on day 0 are added; for a negative date the time is
// subtracted, so -1 with 0.25 becomes -1.25.
Double TimeSign(Double ADatePart) { return ADatePart >= 0 ? 1 : -1; }

}  // namespace

std::string TimeEditDisplayFormat(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  // The inner index is 1 for 24-hour and 0 for 12-hour, matching the table's column order; AFormat
  // indexes the row directly, so it must be one of the three formats.
  return TimeEditFormats()[AFormat][AUse24HourFormat ? 1 : 0].DisplayFormat;
}

std::string TimeEditMask(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  return TimeEditFormats()[AFormat][AUse24HourFormat ? 1 : 0].Mask;
}

void RebuildTimeMasks() {
  // Noon shows the designator the masks must have room for.
  const std::string noon = FormatDateTime("hh:mm:ss AMPM", 1.5);
  std::string part;
  // Everything after the eight characters of "hh:mm:ss", the separating blank included, becomes
  // the designator part: each blank stays a blank and each other character becomes an optional
  // 'c', so "12:00:00 PM" gives " cc". If the noon text is eight characters or shorter, the part
  // stays empty and the 12-hour masks get no designator.
  if (Utf8CharCount(noon) > 8)
    for (char32_t c : Utf32(Utf8Copy(noon, 8, Utf8CharCount(noon) - 8))) part.push_back(c == U' ' ? ' ' : 'c');
  part = TrimRight(part);
  // These are the lengths of "00:00:00", "00:00" and "00" for the three formats; only the 12-hour
  // column (index 0) is rewritten, so tfHourMin becomes, for example, "00:00 cc;1;0".
  const size_t numeric[3] = {8, 5, 2};
  for (Integer f = tfHourMinSec; f <= tfHour; ++f)
    TimeEditFormats()[f][0].Mask = std::string("00:00:00").substr(0, numeric[f]) + part + ";1;0";
}

// --- mask mode -----------------------------------------------------------------------------------

char32_t TcxTimeEditMaskMode::BlankChar(Integer Position) {
  auto* properties = dynamic_cast<TcxCustomTimeEditProperties*>(Properties());
  // In 12-hour mode, positions from the designator's start onward get no blank character, so
  // erasing there writes no digit; any other position, or properties of another class, blank to
  // '0'.
  if (properties && !properties->Use24HourFormat() && Position >= properties->PartStart(tpAmPm)) return 0;
  return U'0';
}

// --- properties ----------------------------------------------------------------------------------

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner)
    : TcxCustomSpinEditProperties(AOwner) {
  // The spin value is seconds since midnight, 0 to 86399 in steps of 1, and the mask of the
  // default format is applied at once.
  SetValueType(vtFloat);
  ApplyTimeMask();
  SetIgnoreMaskBlank(true);
  SetIncrement(1);
  SetMinValue(0);
  SetMaxValue(86399);
  SetAlwaysShowBlanksAndLiterals(true);
}

TClass TcxCustomTimeEditProperties::EditClass() { return TcxTimeEdit::StaticClass(); }

void TcxCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTimeEditProperties*>(Source);
  if (!source) {
    TcxCustomSpinEditProperties::Assign(Source);
    return;
  }
  // The base copy and the setters below all run inside one changes scope, which is unlocked once
  // everything is copied; a source of another class gets only the base copy above.
  editors::PropertiesChangesScope changes(this);
  TcxCustomSpinEditProperties::Assign(Source);
  // SetAutoCorrectHours only stores the flag and sends no change notice.
  SetAutoCorrectHours(source->AutoCorrectHours());
  SetShowDate(source->ShowDate());
  SetTimeFormat(source->TimeFormat());
  SetUse24HourFormat(source->Use24HourFormat());
  SetUseTimeFormatWhenUnfocused(source->UseTimeFormatWhenUnfocused());
  changes.Unlock();
}

// Called by the constructor, by the format setters and by FormatChanged, so the edit mask follows
// the current table entry.
void TcxCustomTimeEditProperties::ApplyTimeMask() { SetEditMask(TimeEditMask(FTimeFormat, FUse24HourFormat)); }

void TcxCustomTimeEditProperties::SetShowDate(bool Value) {
  if (Value == FShowDate) return;
  FShowDate = Value;
  NotifyChanged();
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (Value == FTimeFormat) return;
  FTimeFormat = Value;
  // The mask is changed before listeners are notified, so they see the new mask.
  ApplyTimeMask();
  NotifyChanged();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (Value == FUse24HourFormat) return;
  FUse24HourFormat = Value;
  ApplyTimeMask();
  NotifyChanged();
}

void TcxCustomTimeEditProperties::SetUseTimeFormatWhenUnfocused(bool Value) {
  if (Value == FUseTimeFormatWhenUnfocused) return;
  FUseTimeFormatWhenUnfocused = Value;
  NotifyChanged();
}

Integer TcxCustomTimeEditProperties::PartStart(Integer Kind) {
  // The 1-based starts are hour 1, minute 4 and second 7; the designator follows the numeric part
  // and a blank, at 10, 7 or 4 for tfHourMinSec, tfHourMin and tfHour.
  return Kind == tpAmPm ? 10 - 3 * static_cast<Integer>(FTimeFormat) : 3 * Kind + 1;
}

Integer TcxCustomTimeEditProperties::PartLength(Integer Kind) {
  // Digit parts are two characters long.
  if (Kind != tpAmPm) return 2;
  // Mended: the designator part is as long as the locale's designator (the
  // optional characters its mask gives it), so that designators of three
  // or more characters are typed and selected whole.
  const std::string mask = TimeEditMask(FTimeFormat, false);
  Integer length = 0;
  // Counts the optional 'c' and 'L' characters of the 12-hour mask before its first ';'; both "
  // cc" from RebuildTimeMasks and the table's " LL" give 2.
  for (char c : mask.substr(0, mask.find(';')))
    if (c == 'c' || c == 'L') ++length;
  return length;
}

void TcxCustomTimeEditProperties::PartInfoAt(Integer Pos, TcxTimeEditPartInfo& Info) {
  Info.Kind = PartAt(Pos);
  Info.Start = PartStart(Info.Kind);
  Info.Length = PartLength(Info.Kind);
  Info.AmPmTextStyle = AmPmTextStyle();
  Info.Use24HourFormat = FUse24HourFormat;
}

Integer TcxCustomTimeEditProperties::PartAt(Integer Pos) {
  // Positions past MaxLength are read as the last position.
  if (MaxLength() > 0 && Pos > MaxLength()) Pos = MaxLength();
  // In 12-hour mode, any position past the numeric part is the designator, including the blank
  // before it; for tfHourMin that is position 6 onward.
  if (!FUse24HourFormat && Pos > 8 - 3 * static_cast<Integer>(FTimeFormat)) return tpAmPm;
  const std::string format = UpperCase(TimeDisplayFormat());
  const Integer length = static_cast<Integer>(format.size());
  // Positions are clamped into the format, so both Pos and Pos+1 can be read at either end.
  const auto at = [&](Integer p) { return format[static_cast<size_t>(std::clamp<Integer>(p, 1, length) - 1)]; };
  char c = at(Pos);
  // A separator such as ':' belongs to the part that follows it, so in "HH:NN:SS" position 3 is a
  // minute; anything that is neither an hour nor a minute reads as a second.
  if (c != 'H' && c != 'N' && c != 'S') c = at(Pos + 1);
  return c == 'H' ? tpHour : c == 'N' ? tpMinute : tpSecond;
}

std::string TcxCustomTimeEditProperties::TimeText(TDateTime Value, bool Focused) {
  // The date counts only when ShowDate is on and the value has a nonzero whole-day part; 0.5 shows
  // as a time alone, while 45000.5 can show a date.
  const bool showsDate = Value != 0 && FShowDate && Trunc(Value) != 0;
  std::string text;
  if (Focused || (FUseTimeFormatWhenUnfocused && !showsDate))
    text = FormatDateTime(TimeDisplayFormat(), Value);
  else if (showsDate)
    text = DateTimeToStr(Value);
  else
    text = TimeToStr(Value);
  return TrimRight(text);
}

bool TcxCustomTimeEditProperties::IsEditValueValid(Variant& Value, bool Focused) {
  // IsDisplayValueValid checks a text and rewrites it in the display format; null, date and number
  // values pass unchecked.
  if (VarIsStr(Value)) return IsDisplayValueValid(Value, Focused);
  return VarIsNull(Value) || VarIsDateKind(Value) || VarIsNumberKind(Value);
}

void TcxCustomTimeEditProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) {
  if (VarIsNull(Value) || VarIsClear(Value)) {
    // A missing value shows the midnight text while focused, so the mask has its digits, and an
    // empty text while unfocused.
    EditValue = Variant(Focused ? TrimRight(FormatDateTime(TimeDisplayFormat(), 0)) : std::string());
    return;
  }
  TDateTime time = 0;
  if (VarIsStr(Value)) {
    // Mended: a text that is no time shows as an empty text, not as the
    // current time, which a posting would then store.
    if (!TryStrToDateTime(VarToStr(Value), time)) {
      EditValue = Variant(std::string());
      return;
    }
  } else if (VarIsDateKind(Value) || VarIsNumberKind(Value)) {
    time = Value.AsDouble();
  } else {
    // Values that are neither null, text, date nor number are refused with the time error text.
    throw EConvertError(TranslateResourceString(cxSDateError));
  }
  EditValue = Variant(TimeText(time, Focused));
}

void TcxCustomTimeEditProperties::ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                                                       IcxEditPropertiesEditor* Edit) {
  // The check runs on a copy, so Value reaches OnValidate as typed rather than reformatted. An
  // error or error text the caller already set is kept, and the default error text is set even
  // when there is no error.
  Variant checked = Value;
  if (!Error && !IsDisplayValueValid(checked, Edit && Edit->IsEditFocused())) Error = true;
  if (ErrorText.empty()) ErrorText = TranslateResourceString(cxSDateError);
  bool changed = false;
  RunOnValidate(Value, ErrorText, Error, Edit, changed);
}

void TcxCustomTimeEditProperties::FormatChanged() {
  // After the locale's masks are rebuilt, the mask is reapplied inside a changes scope.
  editors::PropertiesChangesScope changes(this);
  ApplyTimeMask();
  changes.Unlock();
}

Variant TcxCustomTimeEditProperties::EmptyEditValue() {
  // The midnight text in the current display format, with trailing blanks removed.
  return Variant(TrimRight(FormatDateTime(TimeDisplayFormat(), 0)));
}

bool TcxCustomTimeEditProperties::IsDisplayValueValid(Variant& Value, bool) {
  TDateTime time = 0;
  if (!TryStrToDateTime(VarToStr(Value), time)) return false;
  // On success, Value is replaced by the parsed time in the display format; Focused is not used.
  Value = Variant(TrimRight(FormatDateTime(TimeDisplayFormat(), time)));
  return true;
}

TcxMaskEditModeClass TcxCustomTimeEditProperties::ModeClass(TcxEditMaskKind Kind) {
  if (Kind == emkStandard) return MaskEditModeClassOf<TcxTimeEditMaskMode>();
  return TcxCustomSpinEditProperties::ModeClass(Kind);
}

// --- the editor ----------------------------------------------------------------------------------

TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTimeEdit(AOwner, AIsInplace, SpinEditKind(TcxCustomTimeEditProperties::StaticClass())) {}

TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomSpinEdit(AOwner, AIsInplace, AKind) {
  InitializeTimeEdit();
}

void TcxCustomTimeEdit::InitializeTimeEdit() {
  ControlStyle -= csSetCaption;
  // No value yet: the text is empty until one is given.
  SetEditValue(Null());
}

TDateTime TcxCustomTimeEdit::Time() {
  TDateTime value = 0;
  if (IsEditFocused()) {
    Variant editValue;
    // While focused, the time comes from the text being edited, not from the stored edit value.
    DisplayValueToEditValue(Variant(CurrentDisplayText()), editValue, true);
    value = VarIsNull(editValue) ? 0 : editValue.AsDouble();
  } else {
    const Variant editValue = EditValue();
    // While unfocused, a text edit value is parsed and a date or number is taken as it is; null or
    // empty gives 0.
    if (VarIsStr(editValue))
      value = StrToDateTime(VarToStr(editValue));
    else if (!VarIsNull(editValue) && !VarIsClear(editValue))
      value = editValue.AsDouble();
  }
  // Only the fraction counts, and its sign is dropped: -2.25 gives 0.25.
  return std::fabs(Frac(value));
}

void TcxCustomTimeEdit::AssignTime(TDateTime Value) {
  // The kept whole-day part is joined to the new time's fraction, so setting 0.75 on 45000.2 gives
  // 45000.75.
  AssignEditValueAndClick(VarFromDateTime(FDatePart + TimeSign(FDatePart) * std::fabs(Frac(Value))));
}

void TcxCustomTimeEdit::ApplyDisplayValue(const Variant& Value) {
  // In 24-hour mode, or whenever there is text, the base class applies the value through the mask.
  if (ActiveTimeProperties()->Use24HourFormat() || !VarToStr(Value).empty()) {
    TcxCustomSpinEdit::ApplyDisplayValue(Value);
    return;
  }
  // An empty 12-hour text bypasses the mask, which would fill it.
  InnerEdit()->AssignEditValue(Value);
}

void TcxCustomTimeEdit::ApplyEditValue(const Variant& Value) {
  Variant value = Value;
  // Values set by code count as valid; only a value the user changed is checked, and an invalid
  // one drops the kept date.
  const bool valid = !UserChanging() || ActiveTimeProperties()->IsEditValueValid(value, IsEditFocused());
  TDateTime dateTime = 0;
  // FDatePart becomes the whole-day part of the new value, or 0 for a null, empty, invalid or
  // unparsable value, so later time edits keep that day; the base class then applies the value.
  if (VarIsNull(Value) || VarIsClear(Value) || !valid)
    FDatePart = 0;
  else if (VarIsStr(Value))
    FDatePart = TryStrToDateTime(VarToStr(Value), dateTime) ? static_cast<Double>(Trunc(dateTime)) : 0;
  else
    FDatePart = static_cast<Double>(Trunc(Value.AsDouble()));
  TcxCustomSpinEdit::ApplyEditValue(Value);
}

void TcxCustomTimeEdit::UpdateTextFromEditValue() {
  TcxCustomSpinEdit::UpdateTextFromEditValue();
  // Mended: a text value that is no time shows as an empty text, neither
  // as itself nor as the current time (which a posting would store).
  const Variant value = EditValue();
  TDateTime time = 0;
  // Applies only while unfocused, and only to a text edit value that does not parse as a
  // date-time.
  if (!IsEditFocused() && VarIsStr(value) && !TryStrToDateTime(VarToStr(value), time) && InnerEdit())
    SetInnerEditValue(Variant(std::string()));
}

std::string TcxCustomTimeEdit::WindowText() {
  std::string text;
  DisplayTextOfValue(text);
  return text;
}

void TcxCustomTimeEdit::PropertiesChanged(TObject* Sender) {
  if (InnerEdit() && !IsEditDestroying()) {
    // While unfocused, the data binding refreshes the display text so that it follows the new
    // format; the caret then goes to the end of the text.
    if (!IsEditFocused() && DataBinding()) DataBinding()->UpdateDisplayValue();
    AssignSelStart(static_cast<Integer>(Utf8CharCount(CurrentDisplayText())));
  }
  TcxCustomSpinEdit::PropertiesChanged(Sender);
}

void TcxCustomTimeEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  TcxCustomTimeEditProperties* properties = ActiveTimeProperties();
  const std::string display = VarToStr(DisplayValue);
  const Integer format = static_cast<Integer>(properties->TimeFormat());
  std::string text = display;
  // In 12-hour mode, only the numeric part (8, 5 or 2 characters) is kept for parsing.
  if (!properties->Use24HourFormat()) text = Utf8Copy(text, 0, static_cast<size_t>(8 - 3 * format));
  // A lone hour such as "07" gets ":00" appended so it parses as a time.
  if (Utf8CharCount(text) == 2) text += ":00";
  if (!properties->Use24HourFormat()) {
    const TFormatSettings& fs = DefaultFormatSettings();
    const std::string rest = Utf8Copy(display, static_cast<size_t>(8 - 3 * format), std::string::npos);
    // The designator comes from the rest of the text: the locale's AM string if found there,
    // otherwise PM, so a blank designator reads as PM.
    text += " " + (rest.find(fs.TimeAMString) != std::string::npos ? fs.TimeAMString : fs.TimePMString);
  }
  TDateTime time = 0;
  // An empty or unparsable text reads as midnight.
  if (!text.empty() && !TryStrToTime(text, time)) time = 0;
  const Double value = FDatePart + TimeSign(FDatePart) * time;
  // The time is joined to the kept day; a total of 0 yields a plain 0.0 rather than a date-time.
  AEditValue = value != 0 ? VarFromDateTime(value) : Variant(0.0);
}

// --- spinning ------------------------------------------------------------------------------------

Variant TcxCustomTimeEdit::Value() {
  TcxCustomTimeEditProperties* properties = ActiveTimeProperties();
  const std::string text = CurrentDisplayText();
  // Mended: blank or missing parts (a blank 12-hour text) read as 0.
  Integer hours = PartNumber(text, 1);
  // Twelve-hour texts show 12 for the first hour of each half, so 12 becomes 0 before the PM half
  // is added.
  if (!properties->Use24HourFormat()) hours %= 12;
  Integer seconds = 3600 * hours;
  if (properties->TimeFormat() != tfHour) seconds += 60 * PartNumber(text, 4);
  if (properties->TimeFormat() == tfHourMinSec) seconds += PartNumber(text, 7);
  const std::string& pm = DefaultFormatSettings().TimePMString;
  // PM is recognised only when the text ends with the locale's PM string: "07:30:15 PM" gives
  // 7*3600+30*60+15+43200 = 70215, and "12:00:00 AM" gives 0.
  if (!properties->Use24HourFormat() && !pm.empty() && text.size() >= pm.size() &&
      text.compare(text.size() - pm.size(), pm.size(), pm) == 0)
    seconds += 43200;
  return Variant(seconds);
}

std::string TcxCustomTimeEdit::ValueText(const Variant& AValue) {
  // Seconds become a fraction of a day, so 43200 gives 0.5.
  return ActiveTimeProperties()->TimeText(AValue.AsDouble() * 1000 / 86400000, IsEditFocused());
}

void TcxCustomTimeEdit::AssignValue(const Variant& AValue) {
  // Non-numeric values are ignored; the seconds become a time on the kept day.
  if (VarIsNumeric(AValue)) SetTime(AValue.AsDouble() * 1000 / 86400000);
}

Variant TcxCustomTimeEdit::SpinIncrement(Integer Kind) {
  // SelStart is 0-based and PartAt is 1-based, hence the +1, so the part under the caret is the
  // one stepped.
  const Integer part = ActiveTimeProperties()->PartAt(SelStart() + 1);
  const bool large = Kind == SpinStepPageDown || Kind == SpinStepPageUp;
  const bool forward = Kind == SpinStepUp || Kind == SpinStepPageUp;
  // The step is the part's unit in seconds from kTimeEditIncrements, indexed by part kind.
  Integer step = kTimeEditIncrements[static_cast<size_t>(part)];
  if (part == tpAmPm) {
    // Each step toggles between the halves of the day.
    const Integer seconds = static_cast<Integer>(Value().AsInt64());
    // A designator step always crosses noon: forward in the PM half and backward in the AM half
    // both come out as -43200, and the other two cases as +43200.
    if (forward ? seconds >= 43200 : seconds < 43200) step = -step;
  } else if (large && part != tpHour) {
    // Page steps move minutes or seconds by ten units (600 or 10 seconds) but hours by one hour.
    step *= 10;
  }
  return Variant(static_cast<Double>(forward ? step : -step));
}

bool TcxCustomTimeEdit::SpinStep(Integer Kind) {
  TcxCustomTimeEditProperties* properties = ActiveTimeProperties();
  const std::string text = CurrentDisplayText();
  Integer start = 0, length = 1;
  // The selection to restore after stepping is worked out from the text as it was before the step.
  if (properties->PartAt(SelStart() + 1) == tpAmPm) {
    const std::u32string chars = Utf32(text);
    // Starting at the 0-based end of the numeric part, blanks are skipped up to the designator's
    // first character.
    start = 8 - 3 * static_cast<Integer>(properties->TimeFormat());
    while (start < static_cast<Integer>(chars.size()) && chars[static_cast<size_t>(start)] == U' ') ++start;
    const TFormatSettings& fs = DefaultFormatSettings();
    // The time before the step decides the length: a PM time will become AM, so the AM string's
    // length is selected, and the other way round.
    length = static_cast<Integer>(Utf8CharCount(Time() >= 0.5 ? fs.TimeAMString : fs.TimePMString));
  } else {
    // A digit part gets a one-character selection at 1, 4 or 7, depending on where the caret was.
    start = SelStart() < 2 ? 1 : SelStart() < 5 ? 4 : 7;
  }
  const bool stepped = TcxCustomSpinEdit::SpinStep(Kind);
  // The selection is set only once a window handle exists.
  if (HandleAllocated()) SetSelection(start, length);
  return stepped;
}

// --- typing --------------------------------------------------------------------------------------

namespace {

// Writes Text over as many characters at the 0-based Pos, caret kept.
void WriteTimeTextAt(TcxCustomMaskEdit* AEdit, Integer Pos, const std::string& Text) {
  std::u32string chars = Utf32(AEdit->CurrentDisplayText());
  const std::u32string written = Utf32(Text);
  for (size_t i = 0; i < written.size(); ++i) {
    const size_t at = static_cast<size_t>(Pos) + i;
    // Characters past the current end are appended, so the text can grow.
    if (at < chars.size())
      chars[at] = written[i];
    else
      chars.push_back(written[i]);
  }
  std::string result;
  for (char32_t c : chars) result += Utf8Encode(c);
  // Setting the inner value moves the caret, so the selection is saved first and then put back.
  const Integer selStart = AEdit->SelStart(), selLength = AEdit->SelLength();
  AEdit->SetInnerEditValue(Variant(result));
  AEdit->SetSelection(selStart, selLength);
}

bool TypeTimeDigit(TcxCustomMaskEdit* AEdit, char32_t& Key, Integer Pos, const TcxTimeEditPartInfo& Part) {
  if (Key < U'0' || Key > U'9') return false;
  // The ranges are 1 to 12 for 12-hour hours, 0 to 23 for 24-hour hours, and 0 to 59 for minutes
  // and seconds.
  const Integer low = Part.Kind == tpHour && !Part.Use24HourFormat ? 1 : 0;
  const Integer high = Part.Kind == tpHour ? (Part.Use24HourFormat ? 23 : 12) : 59;
  const std::u32string text = Utf32(AEdit->CurrentDisplayText());
  const auto digitAt = [&](Integer p) {  // 1-based
    const char32_t c = p - 1 < static_cast<Integer>(text.size()) ? text[static_cast<size_t>(p - 1)] : U'0';
    return c >= U'0' && c <= U'9' ? c : U'0';
  };
  // The part's value is formed as if Key were typed at Pos, with the other digit taken from the
  // text and a non-digit read as '0'.
  const char32_t first = Pos == Part.Start ? Key : digitAt(Part.Start);
  const char32_t second = Pos == Part.Start ? digitAt(Part.Start + 1) : Key;
  const Integer value = 10 * static_cast<Integer>(first - U'0') + static_cast<Integer>(second - U'0');
  // If the value is in range, the mask types the key itself.
  if (value >= low && value <= high) return true;
  const std::string key = Utf8Encode(Key);
  // At the first place, the text is corrected here and Key is cleared, so the mask types nothing.
  if (Pos == Part.Start) {
    const char32_t highFirst = static_cast<char32_t>(U'0' + high / 10);
    // For example, '0' typed over the first digit of a 12-hour "10" would give 00, so the text
    // becomes "01".
    if (Key == U'0') {
      // "0" keeps the digit that stood there as the second one.
      WriteTimeTextAt(AEdit, Pos - 1, "0" + Utf8Encode(digitAt(Pos)));
      AEdit->AssignSelStart(Pos);
    } else if (Key > highFirst) {
      // A digit too large for the first place is the second one after "0".
      WriteTimeTextAt(AEdit, Pos - 1, "0" + key);
      AEdit->AssignSelStart(Pos);
      AEdit->Mode()->MoveRight();
    } else {
      // Otherwise, as with '2' typed before a '5' in a 24-hour hour (25), the second digit is
      // reset, giving "20".
      WriteTimeTextAt(AEdit, Pos - 1, key + "0");
      AEdit->AssignSelStart(Pos);
    }
    Key = 0;
    return false;
  }
  // At the second place, an out-of-range '0' is refused, for example '0' after a 12-hour first
  // digit '0'.
  if (Key == U'0') return false;
  // Any other digit sets the first digit to '0' and is then typed, so '5' after a 24-hour '3'
  // gives "05".
  WriteTimeTextAt(AEdit, Pos - 2, "0");
  return true;
}

bool TypeAmPmChar(TcxCustomMaskEdit* AEdit, char32_t& Key, Integer Pos, const TcxTimeEditPartInfo& Part) {
  std::string amText, pmText;
  TimeEditAmPmTexts(Part.AmPmTextStyle, amText, pmText);
  const std::u32string am = Utf32(amText), pm = Utf32(pmText);
  // decide is the 0-based offset of the first letter that tells AM from PM; letters before it are
  // shared by both, and letters after it are already written.
  const Integer d = AmPmDifferenceAt(am, pm);
  const Integer offset = Pos - Part.Start;
  const Integer decide = d - 1;
  if (offset < decide) {
    // Before decide, the key must match the shared letter and is written in the AM string's case.
    if (offset >= static_cast<Integer>(am.size()) || !SameLetter(Key, am[static_cast<size_t>(offset)])) return false;
    Key = am[static_cast<size_t>(offset)];
    return true;
  }
  if (offset > decide) {
    const std::u32string text = Utf32(AEdit->CurrentDisplayText());
    // After decide, the key must match the letter already in the text and keeps that letter's
    // case.
    if (Pos - 1 >= static_cast<Integer>(text.size()) || !SameLetter(Key, text[static_cast<size_t>(Pos - 1)]))
      return false;
    Key = text[static_cast<size_t>(Pos - 1)];
    return true;
  }
  // At decide, the key chooses the designator, which is written whole; for "AM" and "PM" that is
  // the first letter, so typing 'p' writes "PM".
  const bool isAm = decide < static_cast<Integer>(am.size()) && SameLetter(Key, am[static_cast<size_t>(decide)]);
  const bool isPm = decide < static_cast<Integer>(pm.size()) && SameLetter(Key, pm[static_cast<size_t>(decide)]);
  if (!isAm && !isPm) return false;
  std::string designator = isAm ? amText : pmText;
  // A shorter designator blanks what the longer one left behind.
  while (static_cast<Integer>(Utf8CharCount(designator)) < Part.Length) designator += ' ';
  WriteTimeTextAt(AEdit, Part.Start - 1, designator);
  // The caret goes behind the part, and Key is cleared because the text was written here.
  AEdit->AssignSelStart(Part.Start - 1 + Part.Length);
  Key = 0;
  return false;
}

}  // namespace

void TimeEditAmPmTexts(Integer AStyle, std::string& AM, std::string& PM) {
  // Any style other than 0 or 1 uses the locale's designators.
  switch (AStyle) {
    case 0:
      AM = "A";
      PM = "P";
      break;
    case 1:
      AM = "AM";
      PM = "PM";
      break;
    default: {
      const TFormatSettings& fs = DefaultFormatSettings();
      AM = fs.TimeAMString;
      PM = fs.TimePMString;
      break;
    }
  }
}

bool TimeEditAcceptsCharAt(TcxCustomMaskEdit* AEdit, char32_t& Key, Integer Pos, const TcxTimeEditPartInfo& Part) {
  return Part.Kind == tpAmPm ? TypeAmPmChar(AEdit, Key, Pos, Part) : TypeTimeDigit(AEdit, Key, Pos, Part);
}

bool TcxCustomTimeEdit::AcceptsCharAtPosition(char32_t& Ch, Integer Position) {
  TcxTimeEditPartInfo part;
  // Part info is taken at the typed position, so the range and designator rules of the part under
  // the key apply.
  ActiveTimeProperties()->PartInfoAt(Position, part);
  return TimeEditAcceptsCharAt(this, Ch, Position, part);
}

TcxTimeEdit::TcxTimeEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTimeEdit(AOwner, AIsInplace, SpinEditKind(TcxTimeEditProperties::StaticClass())) {}

// --- the format listener -------------------------------------------------------------------------

TcxTimeEditFormatListener::TcxTimeEditFormatListener() : TcxInterfacedPersistent(nullptr) {
  // The masks are rebuilt at once, so they match the locale even before any change notice.
  FormatController()->AddFormatListener(this);
  RebuildTimeMasks();
}

// Unregisters so the controller keeps no pointer to a destroyed listener.
TcxTimeEditFormatListener::~TcxTimeEditFormatListener() { FormatController()->RemoveFormatListener(this); }

// --- the filter helper ---------------------------------------------------------------------------

TClass TcxFilterTimeEditHelper::FilterEditClass() const { return TcxTimeEdit::StaticClass(); }

void TcxFilterTimeEditHelper::InitializeEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* ASourceProperties) const {
  TcxFilterSpinEditHelper::InitializeEdit(AEdit, ASourceProperties);
  // The filter editor starts with a value of 0 seconds, that is midnight on the kept day.
  if (auto* edit = dynamic_cast<TcxCustomTimeEdit*>(AEdit)) edit->AssignValue(Variant(0));
}

void RegisterTimeEditClasses() {
  RegisterClasses({TcxCustomTimeEditProperties::StaticClass(), TcxTimeEditProperties::StaticClass(),
                   TcxCustomTimeEdit::StaticClass(), TcxTimeEdit::StaticClass(),
                   TcxEditRepositoryTimeItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxTimeEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryTimeItem));
  // Registration also creates one format listener, through a function-local static, however often
  // this runs.
  FilterEditsController()->Register(TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::Class());
  // Lives as long as the format controller it listens to.
  static TcxTimeEditFormatListener* listener = new TcxTimeEditFormatListener();
  (void)listener;
}
