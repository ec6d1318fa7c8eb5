// The time edit: a time of day in a masked text with spin buttons. Its
// numeric value is the number of seconds since midnight; the text is split
// into hours, minutes, seconds and an AM/PM designator, and the spin
// buttons and keys step the part under the caret. The edit value is a date
// and time: the whole-day part of the last value applied is kept and the
// edited time is added to it. Typed digits are corrected or refused so that
// each part stays in its range; the designator is typed by its letters.
#pragma once

#include <memory>
#include <string>

#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxFilterEditHelpers.h"
#include "suite/editors/cxFormatController.h"
#include "suite/editors/cxMaskEditStandardMode.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxSpinEditProperties.h"

VXN_ENUM(TcxTimeEditTimeFormat, tfHourMinSec, tfHourMin, tfHour)

inline constexpr const char* cxSDateError = "Could not convert to time";

// Part kinds of a time text.
inline constexpr Integer tpHour = 0;
inline constexpr Integer tpMinute = 1;
inline constexpr Integer tpSecond = 2;
inline constexpr Integer tpAmPm = 3;

struct TcxTimeEditPartInfo {
  Integer Kind = tpHour;
  Integer Start = 1;  // from 1
  Integer Length = 2;
  Integer AmPmTextStyle = 2;
  bool Use24HourFormat = true;
};

// The display format (for FormatDateTime) and the standard edit mask of a
// time format, 12- or 24-hour. The 12-hour masks follow the locale's
// designator (RebuildTimeMasks).
std::string TimeEditDisplayFormat(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat);
std::string TimeEditMask(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat);
// Replaces the designator part of the 12-hour masks: one optional character
// for each character of the locale's designator, blanks kept.
void RebuildTimeMasks();

// The AM and PM texts of a part's text style: 0 "A" and "P", 1 "AM" and
// "PM", 2 the locale's designators.
void TimeEditAmPmTexts(Integer AStyle, std::string& AM, std::string& PM);
// The typing rule of a time part inside any masked text, asked before the
// mask types Key at the 1-based Pos of Part: an hour, minute or second digit
// is kept inside the part's range (corrected in place or refused), and the
// designator is typed by its letters and completed at the letter that tells
// AM from PM (the caret then goes behind the part). False refuses the key;
// a Key set to 0 was taken here.
bool TimeEditAcceptsCharAt(TcxCustomMaskEdit* AEdit, char32_t& Key, Integer Pos, const TcxTimeEditPartInfo& Part);

// Erasing a digit writes "0"; the designator is left as it is.
class TcxTimeEditMaskMode : public TcxMaskEditStandardMode {
  VXN_DECLARE_CLASS(TcxTimeEditMaskMode)

 public:
  using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  char32_t BlankChar(Integer Position) override;
};

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
  VXN_DECLARE_CLASS(TcxCustomTimeEditProperties)

 public:
  explicit TcxCustomTimeEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;

  // Introduced here, in slot order.
  virtual void PartInfoAt(Integer Pos, TcxTimeEditPartInfo& Info);
  virtual Integer PartLength(Integer Kind);
  virtual Integer PartStart(Integer Kind);
  virtual Integer AmPmTextStyle() { return 2; }

  Byte DisplayFormatOptions() override { return dfoSupports | dfoNoCurrencyValue; }
  TClass EditClass() override;
  bool IsEditValueValid(Variant& Value, bool Focused) override;
  void ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) override;
  void ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                            IcxEditPropertiesEditor* Edit) override;
  Integer EditValueSource(bool Focused) override { return UsesProviderDisplayFormat(Focused) ? 1 : 0; }
  void FormatChanged() override;
  Variant EmptyEditValue() override;
  bool FormatsValues() override { return false; }
  bool IsDisplayValueValid(Variant& Value, bool Focused) override;
  TcxMaskEditModeClass ModeClass(TcxEditMaskKind Kind) override;
  bool ClampAtLimits() override { return false; }
  bool ChecksTypedNumber() override { return false; }
  Variant NormalizeValue(const Variant& Value) override {
    (void)Value;
    return Variant(0);
  }
  bool KeepsSelectionOnSpin() override { return true; }

  // The mask of TimeFormat and Use24HourFormat becomes the edit mask.
  void ApplyTimeMask();
  // The display format of TimeFormat and Use24HourFormat.
  std::string TimeDisplayFormat() const { return TimeEditDisplayFormat(FTimeFormat, FUse24HourFormat); }
  // The text of a time value: the display format while focused (or
  // UseTimeFormatWhenUnfocused without a date to show), else the locale's
  // date-time or time form. Trailing blanks go.
  std::string TimeText(TDateTime Value, bool Focused);
  // The part kind at a 1-based text position.
  Integer PartAt(Integer Pos);

  bool AutoCorrectHours() const { return FAutoCorrectHours; }
  void SetAutoCorrectHours(bool Value) { FAutoCorrectHours = Value; }
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value);
  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool UseTimeFormatWhenUnfocused() const { return FUseTimeFormatWhenUnfocused; }
  void SetUseTimeFormatWhenUnfocused(bool Value);

 private:
  bool FAutoCorrectHours = true;
  bool FShowDate = false;
  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FUseTimeFormatWhenUnfocused = true;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  VXN_DECLARE_CLASS(TcxTimeEditProperties)

 public:
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  VXN_DECLARE_CLASS(TcxCustomTimeEdit)

 public:
  explicit TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomTimeEditProperties* ActiveTimeProperties() {
    return static_cast<TcxCustomTimeEditProperties*>(ActiveProperties());
  }
  Double DatePart() const { return FDatePart; }

  // The time of day (the fraction of the value, made positive).
  TDateTime Time();
  void SetTime(TDateTime Value) { AssignTime(Value); }
  void AssignTime(TDateTime Value);

  void ClearEditValue() override { AssignTime(0); }
  bool IsAcceptableChar(char32_t Ch) override {
    (void)Ch;
    return true;
  }
  void ApplyDisplayValue(const Variant& Value) override;
  void ApplyEditValue(const Variant& Value) override;
  std::string WindowText() override;
  bool ApplyWindowText(const std::string& Text) override { return TrySetDisplayText(Text); }
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomSpinEdit::PropertiesChanged;
  bool AcceptsCharAtPosition(char32_t& Ch, Integer Position) override;
  void DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool AEditFocused) override;
  Variant SpinIncrement(Integer Kind) override;
  // The seconds since midnight that the text shows.
  Variant Value() override;
  std::string ValueText(const Variant& AValue) override;
  void AssignValue(const Variant& AValue) override;
  bool SpinStep(Integer Kind) override;
  void UpdateTextFromEditValue() override;

 protected:
  TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);

 private:
  void InitializeTimeEdit();

  Double FDatePart = 0;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  VXN_DECLARE_CLASS(TcxTimeEdit)

 public:
  explicit TcxTimeEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxTimeEditProperties* TimeProperties() const { return static_cast<TcxTimeEditProperties*>(Properties()); }
  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryTimeItem : public TcxEditRepositoryItemOf<TcxTimeEditProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryTimeItem)

 public:
  explicit TcxEditRepositoryTimeItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

// Rebuilds the time masks when the locale's formats change; one lives from
// the editors' start-up on.
class TcxTimeEditFormatListener : public TcxInterfacedPersistent, public IcxFormatControllerListener {
  VXN_DECLARE_CLASS(TcxTimeEditFormatListener)

 public:
  TcxTimeEditFormatListener();
  ~TcxTimeEditFormatListener() override;
  void FormatChanged() override { RebuildTimeMasks(); }
};

// A time column's filter value is edited in a time edit that starts at 0.
class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
  VXN_DECLARE_FILTER_EDIT_HELPER(TcxFilterTimeEditHelper)

 public:
  TClass FilterEditClass() const override;
  void InitializeEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* ASourceProperties) const override;

 protected:
  TcxFilterTimeEditHelper() = default;
};

// Registers the classes, the editor kind, its filter helper and the format
// listener.
void RegisterTimeEditClasses();
