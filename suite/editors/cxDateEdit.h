// The date edit: a masked text editor for a date (Null for none) whose
// drop-down holds a popup calendar. Each opening prepares the calendar from
// the current value (today for an empty editor); a day, button or OK
// accepted in the calendar becomes the value, with the time of the calendar's
// time edit (date-time kind) or the kept time of day (date kind with
// SaveTime). Date reads and writes the value as a date; a range set in the
// settings clamps it; inside the automatic date-time mask the time part is
// typed by the time edit's rule.
#pragma once

#include <memory>
#include <string>

#include "suite/editors/cxCalendar.h"
#include "suite/editors/cxDateEditProperties.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxFilterEditHelpers.h"
#include "suite/editors/cxPopupEdit.h"

class TcxCustomDateEdit;

// The popup of a date edit. It previews the keys of the calendar's buttons
// and time edit: Escape on a button or an unchanged time edit, Alt+Up,
// Alt+Down and F4 go on to the calendar, which closes the popup.
class TcxDateEditPopupWindow : public TcxPopupEditPopupWindow {
  VXN_DECLARE_CLASS(TcxDateEditPopupWindow)

 public:
  explicit TcxDateEditPopupWindow(TControl* AOwnerControl);

  virtual bool IsCalendarKey(Word Key, TShiftState Shift);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  TcxCustomDateEdit* DateEdit() const;
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
  VXN_DECLARE_CLASS(TcxCustomDateEdit)

 public:
  explicit TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomDateEdit() override;

  TcxCustomDateEditProperties* ActiveDateProperties() {
    return static_cast<TcxCustomDateEditProperties*>(ActiveProperties());
  }
  TcxPopupCalendar* Calendar() const { return FCalendar.get(); }
  // The value when the popup was last prepared; the null date before.
  TDateTime DateAtPopup() const { return FDateAtPopup; }
  // The time of day a date-only edit keeps (a fraction of a day).
  TDateTime KeptTime() const { return FKeptTime; }
  void SetKeptTime(TDateTime Value) { FKeptTime = Value; }

  // The value as a date: the null date for Null or a value that is no date.
  TDateTime Date();
  // The null date clears the value; a date without a time of day in a
  // date-only edit takes the kept time (SaveTime) or stays at midnight.
  void SetDate(TDateTime Value);
  // The value, or while the user edits a text not validated yet, the date
  // that text stands for.
  TDateTime CurrentDate();
  // The date a text stands for as the edit reads it; the null date for none.
  TDateTime TextToDate(const std::string& Text);

  void ApplyEditValue(const Variant& Value) override;
  void ApplyValidatedDisplayValue(const Variant& Value) override;
  void ClearEditValue() override { SetDate(NullDate); }
  void DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void ClampValueToRange() override;
  std::string WindowText() override;
  bool ApplyWindowText(const std::string& Text) override { return TrySetDisplayText(Text); }
  bool AcceptsCharAtPosition(char32_t& Ch, Integer Position) override;
  void ReapplyText() override {}
  void MakePopupWindow() override;
  void OpenPopup() override;
  void ApplyPopupSettings() override;

 protected:
  TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);

  void PopupWindowClosed(TObject* Sender) override;
  void PopupWindowShown(TObject* Sender) override;

 private:
  void InitializeDateEdit();
  void CalendarCloseRequest(TObject* Sender, Integer Reason);
  void DateAccepted(TObject* Sender);
  // The text the edit shows for a date the calendar gave.
  std::string DateTextFor(TDateTime ADate);

  std::unique_ptr<TcxPopupCalendar> FCalendar;
  TDateTime FDateAtPopup = NullDate;
  TDateTime FKeptTime = 0;
};

class TcxDateEdit : public TcxCustomDateEdit {
  VXN_DECLARE_CLASS(TcxDateEdit)

 public:
  explicit TcxDateEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxDateEditProperties* DateProperties() const { return static_cast<TcxDateEditProperties*>(Properties()); }
  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryDateItem : public TcxEditRepositoryItemOf<TcxDateEditProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryDateItem)

 public:
  explicit TcxEditRepositoryDateItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

// A date column's filter value is edited in a date edit that clears to no
// date on a text that is none; the extended set adds the ranges, the lists
// and the twelve relative dates (yesterday .. next year).
class TcxFilterDateEditHelper : public TcxFilterMaskEditHelper {
  VXN_DECLARE_FILTER_EDIT_HELPER(TcxFilterDateEditHelper)

 public:
  TClass FilterEditClass() const override;
  TcxFilterOperatorSet SupportedOperators(TcxCustomEditProperties* AProperties, const TObject* AValueTypeClass,
                                          bool AExtendedSet) const override;
  void InitializeProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;

 protected:
  TcxFilterDateEditHelper() = default;
};

// Registers the classes, the editor kind and its filter helper.
void RegisterDateEditClasses();
