// The settings of the date edit and every conversion between its edit value
// (a date, Null for none) and text: the mask the typed text follows (the
// locale's standard date or date-time mask, its regular-expression form
// with the smart words, or none), how a text becomes a date, what a text
// that is no date gives (DateOnError), the range MinDate..MaxDate (0 meaning
// no bound), and how a date-only edit keeps the time of day of its value
// (SaveTime, the edit's KeptTime). In the automatic date-time mask the time
// part is typed by the time edit's rule and erased to zeros.
#pragma once

#include <string>

#include "suite/editors/cxCalendar.h"
#include "suite/editors/cxMaskEditStandardMode.h"
#include "suite/editors/cxPopupEdit.h"
#include "suite/editors/cxTimeEdit.h"

VXN_ENUM(TDateOnError, deNoChange, deToday, deNull)
VXN_ENUM(TcxInputKind, ikStandard, ikMask, ikRegExpr)

inline constexpr const char* cxSDateEditInvalidDate = "Invalid Date";
inline constexpr const char* cxSDateEditConvertError = "Could not convert to date";

class TcxCustomDateEdit;

// The assigned flags: DateButtons and InputKind keep their kind-dependent
// defaults while unassigned; MaxDate and MinDate are the text settings'
// MaxValue and MinValue flags under the date names.
class TcxDateEditPropertiesValues : public TcxTextEditPropertiesValues {
  VXN_DECLARE_CLASS(TcxDateEditPropertiesValues)

 public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;

  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;

  bool DateButtons() const { return FDateButtons; }
  void SetDateButtons(bool Value);
  bool InputKind() const { return FInputKind; }
  void SetInputKind(bool Value);
  bool MaxDate() const { return MaxValue(); }
  void SetMaxDate(bool Value) { SetMaxValue(Value); }
  bool MinDate() const { return MinValue(); }
  void SetMinDate(bool Value) { SetMinValue(Value); }
  // A zero bound is written only as its flag.
  bool IsMaxDateStored();
  bool IsMinDateStored();

 private:
  bool FDateButtons = false;
  bool FInputKind = false;
};

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
  VXN_DECLARE_CLASS(TcxCustomDateEditProperties)

 public:
  explicit TcxCustomDateEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  TcxCustomEditPropertiesValuesClass AssignedValuesClass() override;
  Byte DisplayFormatOptions() override { return dfoSupports | dfoNoCurrencyValue; }
  TClass EditClass() override;
  // Sets the mask of the input kind before the editors hear of a change.
  void NotifyChanged() override;
  bool IsEditValueValid(Variant& Value, bool Focused) override;
  void ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) override;
  void ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                            IcxEditPropertiesEditor* Edit) override;
  Integer EditValueSource(bool Focused) override { return UsesProviderDisplayFormat(Focused) ? 1 : 0; }
  void FormatChanged() override { NotifyChanged(); }
  bool FormatsValues() override { return true; }
  bool HasRangeBound(Integer Bound) override;
  bool HasValueRange() override;
  bool IsDisplayValueValid(Variant& Value, bool Focused) override;
  TcxMaskEditModeClass ModeClass(TcxEditMaskKind Kind) override;
  bool PostAfterPopupClosed() override { return true; }
  TcxEditPopupWindowClass PopupWindowClass() override;
  bool CanFitPopupToWorkArea() override { return false; }

  // Introduced here.
  // The blank of a text position: "0" in an hour, minute or second of the
  // automatic date-time mask, none (#0) in its designator, else a blank.
  char32_t BlankCharAt(Integer Position);
  // The time part at a 1-based text position of the automatic date-time
  // mask; false elsewhere and for any other mask.
  bool TimeItemAt(Integer Position, TcxTimeEditPartInfo& Item);

  // Conversions.
  // The text Text stands for: Null for an empty text; a text that is no date
  // gives what DateOnError says (today or now for deToday, else Null).
  Variant TextToEditValue(const std::string& Text);
  // The text of an edit value (with ForEditing, as the focused edit shows
  // it); EConvertError for a value that is no date.
  std::string EditValueToText(const Variant& Value, bool ForEditing);
  // The text of an empty edit; the focused text of the automatic date-time
  // mask shows a zero time.
  std::string EmptyDateText(bool ForEditing);
  // Whether the text of a date shows its time.
  bool IncludesTime(bool ForEditing, TDateTime ADate);
  // The focused text of a date, right-trimmed.
  std::string FormatDateText(TDateTime ADate);
  // The masks of the effective input kind, taken from the format controller.
  void ApplyInputKindMask();

  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value) { SetAndNotify(FArrowsForYear, Value); }
  // The own buttons when assigned, else Clear with Now (date-time kind) or
  // with Today (date kind).
  TDateButtons DateButtons();
  void SetDateButtons(TDateButtons Value);
  bool IsDateButtonsStored() const { return AssignedValues()->DateButtons(); }
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value) { SetAndNotify(FDateOnError, Value); }
  // The own kind when assigned, else a mask (date-time kind) or a regular
  // expression (date kind).
  TcxInputKind InputKind();
  void SetInputKind(TcxInputKind Value);
  bool IsInputKindStored() const { return AssignedValues()->InputKind(); }
  TcxCalendarKind Kind() const { return FKind; }
  void SetKind(TcxCalendarKind Value) { SetAndNotify(FKind, Value); }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value) { SetAndNotify(FSaveTime, Value); }
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool Value) { SetAndNotify(FShowTime, Value); }
  bool YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value) { SetAndNotify(FYearsInMonthList, Value); }
  TDateTime MaxDate() { return MaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  TDateTime MinDate() { return MinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }

  TcxDateEditPropertiesValues* AssignedValues() const {
    return static_cast<TcxDateEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxDateEditPropertiesValues* Value) { AssignedValues()->Assign(Value); }

 private:
  template <typename T>
  void SetAndNotify(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    NotifyChanged();
  }
  // The date editor validating through these settings, if it is one.
  static TcxCustomDateEdit* DateEditOf(IcxEditPropertiesEditor* Edit);
  static bool HasOnValidate(IcxEditPropertiesEditor* Edit);
  bool UsesAutomaticDateTimeMask();
  // Today, or now for the date-time kind.
  TDateTime DateOnErrorToday();

  bool FArrowsForYear = true;
  TDateButtons FDateButtons{btnClear, btnToday};
  TDateOnError FDateOnError = deNoChange;
  TcxInputKind FInputKind = ikRegExpr;
  TcxCalendarKind FKind = ckDate;
  bool FSaveTime = true;
  bool FShowTime = true;
  bool FYearsInMonthList = true;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
  VXN_DECLARE_CLASS(TcxDateEditProperties)

 public:
  using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
};

// The standard mask mode of the date edit: its blanks come from the
// settings, so erasing in the time part leaves zeros.
class TcxDateEditMaskStandardMode : public TcxMaskEditStandardMode {
  VXN_DECLARE_CLASS(TcxDateEditMaskStandardMode)

 public:
  using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  char32_t BlankChar(Integer Position) override;
};

// The time format and hour style of the locale's date-time format: seconds,
// minutes or hours as the last part shown (all three without an hour), 24
// hours unless its hour is a 12-hour one.
void TimeFormatOfLocale(TcxTimeEditTimeFormat& AFormat, bool& AUse24HourFormat);

void RegisterDateEditPropertiesClasses();
