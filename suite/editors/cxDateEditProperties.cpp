/*
 * Holds the settings of a date edit and the conversions between its text and its value.
 * TcxDateEditPropertiesValues records whether DateButtons and InputKind were set explicitly; until
 * they are, both follow Kind (date-time: Clear and Now buttons with mask input; date: Clear and
 * Today with regular-expression input). Each NotifyChanged outside a change lock re-derives the
 * edit mask from InputKind and Kind through ApplyInputKindMask. TextToEditValue, EditValueToText
 * and ValidateDisplayValue turn text into a date variant and back, applying DateOnError, the
 * Min/Max range and the kept time of day of the owning TcxCustomDateEdit. Inside the automatic
 * date-time mask, time positions take the time edit's blanks and typing rules.
 */
#include "suite/editors/cxDateEditProperties.h"

#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "suite/editors/cxDateEdit.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxFormatController.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxVariants.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDateEditMaskStandardMode, TcxMaskEditStandardMode)

VXN_PUBLISH(TcxDateEditPropertiesValues) {
  using V = TcxDateEditPropertiesValues;
  // Both flags default to false, meaning not assigned, so the values follow Kind.
  P.Property("DateButtons", &V::DateButtons, &V::SetDateButtons).Default(false);
  P.Property("InputKind", &V::InputKind, &V::SetInputKind).Default(false);
  // Stored only when MaxValue is flagged, the properties are date properties, and their own max
  // value is 0.
  P.Property("MaxDate", &V::MaxDate, &V::SetMaxDate).Stored(&V::IsMaxDateStored);
  P.Property("MinDate", &V::MinDate, &V::SetMinDate).Stored(&V::IsMinDateStored);
}

VXN_PUBLISH(TcxDateEditProperties) {
  using T = TcxDateEditProperties;
  using B = TcxCustomEditProperties;
  using D = TcxCustomDropDownEditProperties;
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("ArrowsForYear", &T::ArrowsForYear, &T::SetArrowsForYear).Default(true);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  // The glyph is streamed only when it is not empty.
  P.Property("ButtonGlyph", [](T& p) { return p.ButtonGlyph(); }, &T::SetButtonGlyph)
      .Stored([](T& p) { return !p.ButtonGlyph()->Empty(); });
  P.Property("DateButtons", &T::DateButtons, &T::SetDateButtons).Stored(&T::IsDateButtonsStored);
  P.Property("DateOnError", &T::DateOnError, &T::SetDateOnError).Default(deNoChange);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("InputKind", &T::InputKind, &T::SetInputKind).Stored(&T::IsInputKindStored);
  P.Property("Kind", &T::Kind, &T::SetKind).Default(ckDate);
  // Typed as date-time so the bound streams and edits as a date rather than a bare number.
  P.Property("MaxDate", &T::MaxDate, &T::SetMaxDate).Stored(&T::IsMaxValueStored).Type(TypeInfoDateTime());
  P.Property("MinDate", &T::MinDate, &T::SetMinDate).Stored(&T::IsMinValueStored).Type(TypeInfoDateTime());
  P.Property("PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("SaveTime", &T::SaveTime, &T::SetSaveTime).Default(true);
  P.Property("ShowTime", &T::ShowTime, &T::SetShowTime).Default(true);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property("YearsInMonthList", &T::YearsInMonthList, &T::SetYearsInMonthList).Default(true);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCloseUp", &D::OnCloseUp, &D::OnCloseUp);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnInitPopup", &D::OnInitPopup, &D::OnInitPopup);
  P.Property("OnPopup", &D::OnPopup, &D::OnPopup);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

namespace {

// The time of day of a date, as a positive fraction of a day.
TDateTime TimeOfDateValue(TDateTime ADate) { return std::fabs(ADate - std::trunc(ADate)); }

bool HasTimeOfDay(TDateTime ADate) { return ADate != std::trunc(ADate); }

// Locale formats, unless the controller uses class-library formats.
bool LocaleMode() { return !FormatController()->UseClassLibraryFormats(); }

// A date, number or null-date value of the edit; false for anything else.
bool NumericDate(const Variant& Value, TDateTime& ADate) {
  // Null, strings and other variants return false and leave ADate unchanged.
  if (!VarIsDateKind(Value) && !VarIsNumberKind(Value)) return false;
  ADate = Value.AsDouble();
  return true;
}

}  // namespace

// --- assigned values -----------------------------------------------------------------------------

void TcxDateEditPropertiesValues::SetDateButtons(bool Value) {
  // An equal value is a no-op, so NotifyChanged fires only on a real change.
  if (Value == FDateButtons) return;
  FDateButtons = Value;
  NotifyChanged();
}

void TcxDateEditPropertiesValues::SetInputKind(bool Value) {
  if (Value == FInputKind) return;
  FInputKind = Value;
  NotifyChanged();
}

bool TcxDateEditPropertiesValues::IsMaxDateStored() {
  auto* properties = dynamic_cast<TcxCustomDateEditProperties*>(Properties());
  return MaxValue() && properties && properties->OwnMaxValue() == 0;
}

bool TcxDateEditPropertiesValues::IsMinDateStored() {
  auto* properties = dynamic_cast<TcxCustomDateEditProperties*>(Properties());
  return MinValue() && properties && properties->OwnMinValue() == 0;
}

void TcxDateEditPropertiesValues::RestoreDefaults() {
  // The base reset and both flag resets are held under one PropertiesChangesScope until Unlock.
  editors::PropertiesChangesScope changes(Properties());
  TcxTextEditPropertiesValues::RestoreDefaults();
  SetDateButtons(false);
  SetInputKind(false);
  changes.Unlock();
}

void TcxDateEditPropertiesValues::Assign(TPersistent* Source) {
  // A source of another type takes only the base values.
  auto* source = dynamic_cast<TcxDateEditPropertiesValues*>(Source);
  if (!source) {
    TcxTextEditPropertiesValues::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(Properties());
  TcxTextEditPropertiesValues::Assign(Source);
  SetDateButtons(source->DateButtons());
  SetInputKind(source->InputKind());
  changes.Unlock();
}

// --- properties ----------------------------------------------------------------------------------

TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  // Recreated first so AssignedValues() is the date class from AssignedValuesClass before any
  // setter uses it.
  RecreateAssignedValues();
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  // Derives the starting mask from the current Kind and InputKind.
  ApplyInputKindMask();
}

TcxCustomEditPropertiesValuesClass TcxCustomDateEditProperties::AssignedValuesClass() {
  return TcxDateEditPropertiesValues::StaticClass();
}

TClass TcxCustomDateEditProperties::EditClass() { return TcxDateEdit::StaticClass(); }

TcxEditPopupWindowClass TcxCustomDateEditProperties::PopupWindowClass() {
  // The popup is a TcxDateEditPopupWindow, so calendar keys are forwarded to the calendar.
  return &CreateEditPopupWindow<TcxDateEditPopupWindow>;
}

TcxMaskEditModeClass TcxCustomDateEditProperties::ModeClass(TcxEditMaskKind Kind) {
  // Standard masks use the date mode, whose blank characters depend on time positions.
  if (Kind == emkStandard) return MaskEditModeClassOf<TcxDateEditMaskStandardMode>();
  return TcxCustomPopupEditProperties::ModeClass(Kind);
}

void TcxCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDateEditProperties*>(Source);
  if (!source) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(this);
  TcxCustomPopupEditProperties::Assign(Source);
  SetArrowsForYear(source->ArrowsForYear());
  // The flags are cleared first and a value is copied only when the source had it assigned, so an
  // unassigned source leaves this object following its own Kind.
  AssignedValues()->SetDateButtons(false);
  if (source->AssignedValues()->DateButtons()) SetDateButtons(source->DateButtons());
  SetDateOnError(source->DateOnError());
  AssignedValues()->SetInputKind(false);
  if (source->AssignedValues()->InputKind()) SetInputKind(source->InputKind());
  SetKind(source->Kind());
  SetSaveTime(source->SaveTime());
  SetShowTime(source->ShowTime());
  SetYearsInMonthList(source->YearsInMonthList());
  changes.Unlock();
}

void TcxCustomDateEditProperties::NotifyChanged() {
  // While changes are locked, the mask is not re-derived here.
  if (!IsChangeLocked()) ApplyInputKindMask();
  TcxCustomPopupEditProperties::NotifyChanged();
}

void TcxCustomDateEditProperties::ApplyInputKindMask() {
  // Locked so the mask and mask-kind setters do not re-enter ApplyInputKindMask through
  // NotifyChanged; UnlockChanges(false) runs on every exit.
  LockChanges();
  ScopeExit unlock([this] { UnlockChanges(false); });
  TcxFormatController* controller = FormatController();
  const bool dateTime = FKind == ckDateTime;
  // The controller makes its masks in the syntax of their kind, so they are
  // kept as they are and compiled where an editor or a conversion first
  // uses them: every date item made at start-up would compile them again.
  auto takeMask = [this](const std::string& Mask) {
    // Notifies only when the mask text really differs; under the lock this skips re-deriving the
    // mask and goes straight to the base NotifyChanged.
    const bool changed = Mask != EditMask();
    StoreEditMask(Mask);
    if (changed) NotifyChanged();
  };
  switch (InputKind()) {
    case ikMask:
      SetMaskKind(emkStandard);
      takeMask(dateTime ? controller->StandardDateTimeEditMask() : controller->StandardDateEditMask());
      break;
    case ikRegExpr:
      SetMaskKind(emkRegExprEx);
      takeMask(dateTime ? controller->RegExprDateTimeEditMask() : controller->RegExprDateEditMask());
      break;
    // Standard input has no mask.
    case ikStandard: SetEditMask(std::string()); break;
  }
}

TDateButtons TcxCustomDateEditProperties::DateButtons() {
  if (AssignedValues()->DateButtons()) return FDateButtons;
  return FKind == ckDateTime ? TDateButtons{btnClear, btnNow} : TDateButtons{btnClear, btnToday};
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  // An unassigned value is set even when equal, because setting it also marks it assigned.
  if (AssignedValues()->DateButtons() && Value == FDateButtons) return;
  {
    // The flag and the value change together, announced once.
    LockChanges();
    ScopeExit unlock([this] { UnlockChanges(false); });
    AssignedValues()->SetDateButtons(true);
  }
  FDateButtons = Value;
  NotifyChanged();
}

TcxInputKind TcxCustomDateEditProperties::InputKind() {
  if (AssignedValues()->InputKind()) return FInputKind;
  return FKind == ckDateTime ? ikMask : ikRegExpr;
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  if (AssignedValues()->InputKind() && Value == FInputKind) return;
  {
    LockChanges();
    ScopeExit unlock([this] { UnlockChanges(false); });
    AssignedValues()->SetInputKind(true);
  }
  FInputKind = Value;
  NotifyChanged();
}

// --- range -------------------------------------------------------------------------------------

// A zero bound is no bound. With both set, the range needs MaxDate above
// MinDate.
bool TcxCustomDateEditProperties::HasRangeBound(Integer Bound) {
  // Bound 0 is the minimum, any other the maximum. With Min 100 and Max 50, neither bound applies;
  // with Min 100 and Max 0, only bound 0 does.
  const TDateTime minDate = MinDate(), maxDate = MaxDate();
  if (minDate != 0 && maxDate != 0) return maxDate > minDate;
  return Bound == 0 ? minDate != 0 : maxDate != 0;
}

bool TcxCustomDateEditProperties::HasValueRange() {
  const TDateTime minDate = MinDate(), maxDate = MaxDate();
  // Same rule as HasRangeBound for either bound.
  if (minDate != 0 && maxDate != 0) return maxDate > minDate;
  return minDate != 0 || maxDate != 0;
}

// --- the automatic date-time mask --------------------------------------------------------------

bool TcxCustomDateEditProperties::UsesAutomaticDateTimeMask() {
  // Only the date-time kind with mask input, and only when the controller has no standard
  // date-time mask assigned.
  return FKind == ckDateTime && InputKind() == ikMask && !FormatController()->AssignedStandardDateTimeEditMask();
}

bool TcxCustomDateEditProperties::TimeItemAt(Integer Position, TcxTimeEditPartInfo& Item) {
  if (!UsesAutomaticDateTimeMask()) return false;
  const TcxDateTimeFormatInfo& format = FormatController()->DateTimeFormatInfo();
  TcxFormatItemAtPos found;
  // A position outside every format item is no time item.
  if (!TcxFormatController::FindFormatItemAtPos(format, Position, found)) return false;
  switch (found.Kind) {
    case dtiHour: Item.Kind = tpHour; break;
    case dtiMinute: Item.Kind = tpMinute; break;
    case dtiSecond: Item.Kind = tpSecond; break;
    case dtiAMPM: Item.Kind = tpAmPm; break;
    // Date parts are not time items.
    default: return false;
  }
  Item.Start = found.Start;
  // Mended: the designator part is as long as the locale's designator, as in the time edit.
  Item.Length = found.Width;
  // The AP form maps to style 0, AMPM to 1 and any other form to 2.
  Item.AmPmTextStyle = found.AMPMForm == ampmAP ? 0 : found.AMPMForm == ampmAMPM ? 1 : 2;
  // The clock is 24-hour exactly when the format has no AM/PM item.
  Item.Use24HourFormat = !format.IsPresent(dtiAMPM);
  return true;
}

char32_t TcxCustomDateEditProperties::BlankCharAt(Integer Position) {
  TcxTimeEditPartInfo item;
  // AM/PM positions blank to character 0, other time positions to '0', and everything else to a
  // space.
  if (TimeItemAt(Position, item)) return item.Kind == tpAmPm ? 0 : U'0';
  return U' ';
}

char32_t TcxDateEditMaskStandardMode::BlankChar(Integer Position) {
  auto* properties = dynamic_cast<TcxCustomDateEditProperties*>(Properties());
  // Properties that are not date properties get the base blank.
  return properties ? properties->BlankCharAt(Position) : TcxMaskEditStandardMode::BlankChar(Position);
}

// --- conversions -------------------------------------------------------------------------------

std::string TcxCustomDateEditProperties::EmptyDateText(bool ForEditing) {
  std::string text = EmptyMaskText();
  if (!ForEditing || !UsesAutomaticDateTimeMask()) return text;
  // The time part of the empty text shows a zero time.
  const size_t n = static_cast<size_t>(
      TcxFormatController::FormatItemsTextLength(FormatController()->TimeFormatInfo()));
  const std::string zero = DateToDisplayText(true, true, false, 0);
  const size_t length = Utf8CharCount(text), zeroLength = Utf8CharCount(zero);
  // A zero n, or a text shorter than the time part, returns the empty text unchanged.
  if (n == 0 || length < n || zeroLength < n) return text;
  return Utf8Copy(text, 0, length - n) + Utf8Copy(zero, zeroLength - n, n);
}

bool TcxCustomDateEditProperties::IncludesTime(bool ForEditing, TDateTime ADate) {
  // For display, the time shows with the date-time kind or ShowTime. For editing, a date-time
  // value shows it when it has a time or when mask input is used; a date-kind value needs
  // ShowTime, an actual time and standard input.
  if (!ForEditing) return FKind == ckDateTime || FShowTime;
  if (FKind == ckDateTime) return HasTimeOfDay(ADate) || InputKind() == ikMask;
  return FShowTime && HasTimeOfDay(ADate) && InputKind() == ikStandard;
}

std::string TcxCustomDateEditProperties::FormatDateText(TDateTime ADate) {
  return TrimRight(DateToDisplayText(InputKind() == ikMask, FKind == ckDateTime, false, ADate));
}

// Now carries the time of day; Date gives only the day.
TDateTime TcxCustomDateEditProperties::DateOnErrorToday() { return FKind == ckDateTime ? Now() : Date(); }

Variant TcxCustomDateEditProperties::TextToEditValue(const std::string& Text) {
  // Both the display and the editing empty texts count as no date.
  if (Text == EmptyDateText(false) || Text == EmptyDateText(true)) return Null();
  TDateTime date = NullDate;
  // A parse that yields the null date counts as a failure.
  if (TryTextToDate(Text, date, LocaleMode()) && date != NullDate) return VarFromDateTime(date);
  // With deToday, unreadable text becomes today (or now for the date-time kind); every other
  // setting gives Null.
  if (FDateOnError == deToday) return VarFromDateTime(DateOnErrorToday());
  return Null();
}

std::string TcxCustomDateEditProperties::EditValueToText(const Variant& Value, bool ForEditing) {
  TDateTime date = NullDate;
  const bool numeric = NumericDate(Value, date);
  // Null, empty text and a numeric null date all show the empty text.
  if (VarIsNull(Value) || VarIsNullOrEmptyText(Value) || (numeric && date == NullDate))
    return EmptyDateText(ForEditing);
  if (VarIsStr(Value)) {
    // String values are parsed, and unreadable ones throw EConvertError.
    const Variant converted = TextToEditValue(VarToStr(Value));
    if (VarIsNull(converted) || converted.AsDouble() == NullDate)
      throw EConvertError(TranslateResourceString(cxSDateEditConvertError));
    date = converted.AsDouble();
  } else if (!numeric) {
    throw EConvertError(TranslateResourceString(cxSDateEditConvertError));
  }
  // The time is cut off wherever IncludesTime does not allow it.
  if (!IncludesTime(ForEditing, date)) date = std::trunc(date);
  if (ForEditing) return FormatDateText(date);
  // Text that is not for editing uses DateToDisplayText with every flag false.
  return TrimRight(DateToDisplayText(false, false, false, date));
}

void TcxCustomDateEditProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) {
  const Variant text(EditValueToText(Value, Focused));
  // Only a focused, masked editor passes the text through the base mask conversion.
  if (Focused && IsMasked())
    TcxCustomPopupEditProperties::ConvertToEditValue(text, EditValue, Focused);
  else
    EditValue = text;
}

bool TcxCustomDateEditProperties::IsEditValueValid(Variant& Value, bool) {
  if (VarIsStr(Value)) {
    try {
      const Variant date = TextToEditValue(VarToStr(Value));
      // Any exception from parsing counts as invalid.
      return !VarIsNull(date) && date.AsDouble() != NullDate;
    } catch (const Exception&) {
      return false;
    }
  }
  // Null, date and number variants are valid as they are.
  return VarIsNull(Value) || VarIsDateKind(Value) || VarIsNumberKind(Value);
}

bool TcxCustomDateEditProperties::IsDisplayValueValid(Variant& Value, bool Focused) {
  // Mask input relies on the base validation; standard input must parse to a real date.
  if (InputKind() != ikStandard) return TcxCustomPopupEditProperties::IsDisplayValueValid(Value, Focused);
  TDateTime date = NullDate;
  return TryTextToDate(VarToStr(Value), date, LocaleMode()) && date != NullDate;
}

// --- validation ----------------------------------------------------------------------------------

TcxCustomDateEdit* TcxCustomDateEditProperties::DateEditOf(IcxEditPropertiesEditor* Edit) {
  return dynamic_cast<TcxCustomDateEdit*>(Edit);
}

bool TcxCustomDateEditProperties::HasOnValidate(IcxEditPropertiesEditor* Edit) {
  if (!Edit) return false;
  TcxCustomEditProperties* own = Edit->OwnEditProperties();
  TcxCustomEditProperties* active = Edit->ActiveEditProperties();
  // An OnValidate handler on either the editor's own or its active properties counts.
  return (own && own->OnValidate) || (active && active->OnValidate);
}

void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                                                       IcxEditPropertiesEditor* Edit) {
  TcxCustomDateEdit* edit = DateEditOf(Edit);
  const std::string emptyText = EmptyDateText(true);
  ErrorText = TranslateResourceString(cxSDateEditInvalidDate);
  Error = false;
  TDateTime date = 0;
  bool changedByHandler = false;
  // On error, the value reverts to the editor's current text unless the handler itself changed it.
  const auto showTextOfValue = [&] {
    if (!changedByHandler && Edit) Value = Variant(Edit->CurrentDisplayText());
  };
  try {
    // The empty text is not parsed, so it never raises an error here.
    if (VarToStr(Value) != emptyText) Error = !ParseSmartDateText(VarToStr(Value), date);
    if (HasOnValidate(Edit)) {
      // The handler sees the normalized text of the parsed date, and whatever it leaves is parsed
      // again.
      if (!Error && VarToStr(Value) != emptyText) Value = Variant(FormatDateText(date));
      RunOnValidate(Value, ErrorText, Error, Edit, changedByHandler);
      if (!Error && VarToStr(Value) != emptyText) Error = !ParseSmartDateText(VarToStr(Value), date);
    } else if (Error) {
      // Without a handler, DateOnError decides: deNoChange keeps the error, deToday substitutes
      // now or today, and deNull empties the value.
      switch (FDateOnError) {
        case deNoChange: break;
        case deToday:
          date = DateOnErrorToday();
          Error = false;
          break;
        case deNull:
          date = NullDate;
          Error = false;
          break;
      }
    }
  } catch (const Exception&) {
    // Any exception from parsing or the handler marks the text as an error.
    Error = true;
  }
  if (Error) {
    showTextOfValue();
    return;
  }

  if (date == NullDate || VarToStr(Value) == emptyText) {
    // Mended: an emptied edit is Null, never the time it kept on 30 December 1899.
    if (edit) edit->SetKeptTime(0);
    Value = Variant(emptyText);
    return;
  }

  if (HasValueRange()) {
    // The range is checked against the date variant with no editor passed, and may set Error and
    // ErrorText.
    ValidateRange(VarFromDateTime(date), ErrorText, nullptr, Error);
    if (Error) {
      showTextOfValue();
      return;
    }
  }

  // For the date kind, a typed time becomes the kept time; a whole date gets SignOfDate times the
  // kept time when SaveTime is on; otherwise the kept time resets. After typing 45000.25, typing
  // 45001 with SaveTime adds 0.25 times SignOfDate(45001).
  if (FKind == ckDate) {
    if (HasTimeOfDay(date)) {
      if (edit) edit->SetKeptTime(TimeOfDateValue(date));
    } else if (FSaveTime) {
      if (edit) date += SignOfDate(date) * edit->KeptTime();
    } else if (edit) {
      edit->SetKeptTime(0);
    }
  }
  Value = VarFromDateTime(date);
}

// --- the locale's time format ----------------------------------------------------------------

void TimeFormatOfLocale(TcxTimeEditTimeFormat& AFormat, bool& AUse24HourFormat) {
  const TcxDateTimeFormatInfo& format = FormatController()->DateTimeFormatInfo();
  // The most precise part the locale format has sets the time format; a format with no time part
  // falls back to hours, minutes and seconds.
  if (format.IsPresent(dtiSecond))
    AFormat = tfHourMinSec;
  else if (format.IsPresent(dtiMinute))
    AFormat = tfHourMin;
  else if (format.IsPresent(dtiHour))
    AFormat = tfHour;
  else
    AFormat = tfHourMinSec;
  AUse24HourFormat = false;
  for (const TcxDateTimeFormatItem& item : format.Items)
    if (item.Kind == dtiHour) {
      // The clock is 24-hour only when the first hour item's text starts with "24"; with no hour
      // item it stays 12-hour.
      AUse24HourFormat = item.Text.rfind("24", 0) == 0;
      break;
    }
}

void RegisterDateEditPropertiesClasses() {
  RegisterClasses({TcxDateEditPropertiesValues::StaticClass(), TcxCustomDateEditProperties::StaticClass(),
                   TcxDateEditProperties::StaticClass(), TcxDateEditMaskStandardMode::StaticClass()});
}
