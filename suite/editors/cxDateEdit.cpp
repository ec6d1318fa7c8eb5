/*
 * Implements a date editor whose drop-down is a popup calendar, along with the popup window that
 * forwards some keys to that calendar, the filter helper and the class registration. The editor
 * owns the calendar and parents it to the popup window. ApplyPopupSettings fills the calendar from
 * CurrentDate each time the popup opens, and DateAccepted writes the calendar's selection back as
 * the edit value and the inner text. For the date kind, FKeptTime carries a time of day:
 * ApplyEditValue refreshes it from each applied value, and SetDate and DisplayValueToEditValue add
 * it to whole dates when SaveTime is on. FDateAtPopup holds the date the calendar opened with, so
 * an accepted day can keep that time.
 */
#include "suite/editors/cxDateEdit.h"

#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxFormatController.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxVariants.h"

using editors::ChangeEventsScope;

VXN_IMPLEMENT_CLASS(TcxDateEditPopupWindow, TcxPopupEditPopupWindow)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDateEdit, TcxCustomDateEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryDateItem, TcxEditRepositoryItem)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterDateEditHelper, TcxFilterMaskEditHelper)

VXN_PUBLISH(TcxDateEdit) {
  using C = TcxDateEdit;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  // Date can be read and written but is not streamed; the streamed value goes through EditValue,
  // whose storing MustStoreEditValue decides.
  P.Property("Date", &C::Date, &C::SetDate).Stored(false).Type(TypeInfoDateTime());
  P.Property("EditValue", &C::EditValue, &C::SetEditValue).Stored(&C::MustStoreEditValue);
  P.Redeclare("ParentColor").Default(false);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  PublishEditorEvents(P, cxpeEditing | cxpeDock);
}

using namespace win;

namespace {

// Time of day as a non-negative fraction of a day; for -1.25, trunc gives -1, the difference is
// -0.25 and fabs makes it 0.25, so callers put the sign back with SignOfDate(date) as a
// multiplier.
TDateTime TimeOfDate(TDateTime ADate) { return std::fabs(ADate - std::trunc(ADate)); }

// The control or the editor it is the inner edit of.
template <typename T>
T* ControlOrOwnerEdit(TWinControl* AControl) {
  // Walks up the parent chain starting at the control itself, so the nearest enclosing T wins; a
  // null control or no match gives nullptr.
  for (TWinControl* c = AControl; c; c = c->Parent())
    if (auto* found = dynamic_cast<T*>(c)) return found;
  return nullptr;
}

}  // namespace

// --- the popup window ----------------------------------------------------------------------------

TcxDateEditPopupWindow::TcxDateEditPopupWindow(TControl* AOwnerControl) : TcxPopupEditPopupWindow(AOwnerControl) {
  // KeyPreview lets this window see keys before its focused child, which KeyDown needs in order to
  // hand calendar keys on.
  KeyPreview = true;
}

// Null when the owner control is not a date edit.
TcxCustomDateEdit* TcxDateEditPopupWindow::DateEdit() const { return dynamic_cast<TcxCustomDateEdit*>(OwnerControl()); }

bool TcxDateEditPopupWindow::IsCalendarKey(Word Key, TShiftState Shift) {
  switch (Key) {
    case VK_ESCAPE: {
      TWinControl* active = ActiveControl();
      // Escape on any calendar button is a calendar key.
      if (dynamic_cast<TcxButton*>(active)) return true;
      // The time edit's inner edit holds the focus for it.
      auto* timeEdit = ControlOrOwnerEdit<TcxTimeEdit>(active);
      // Only a time edit the user has not changed since entering passes Escape to the calendar; a
      // changed one keeps the key.
      return timeEdit && !timeEdit->ModifiedAfterEnter();
    }
    case VK_UP:
    // Up and Down count only with Alt held; plain arrows stay with the focused control.
    case VK_DOWN: return Shift.Contains(ssAlt);
    case VK_F4: return !Shift.Contains(ssAlt);
    default: return false;
  }
}

void TcxDateEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // Decided before the base handler runs, because the base takes Key by reference and may change
  // or clear it.
  const bool calendarKey = IsCalendarKey(Key, Shift);
  TcxPopupEditPopupWindow::KeyDown(Key, Shift);
  TcxCustomDateEdit* edit = DateEdit();
  // A key the base handler cleared to 0, a key that is not a calendar key, or a missing edit or
  // calendar ends the handling here.
  if (!calendarKey || Key == 0 || !edit || !edit->Calendar()) return;
  edit->Calendar()->KeyDown(Key, Shift);
  // Taken: the focused control does not act on it too.
  Key = 0;
}

// --- the editor ----------------------------------------------------------------------------------

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDateEdit(AOwner, AIsInplace, DropDownEditKind(TcxCustomDateEditProperties::StaticClass())) {}

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomPopupEdit(AOwner, AIsInplace, AKind) {
  // Builds the calendar and the empty value once the base popup edit exists.
  InitializeDateEdit();
}

TcxCustomDateEdit::~TcxCustomDateEdit() {
  // The calendar lives in the popup window, which goes after the edit.
  RestorePopupControl();
  // Reset explicitly after RestorePopupControl, so the calendar is gone before the base destructor
  // runs; PopupWindowClosed checks for this null.
  FCalendar.reset();
}

void TcxCustomDateEdit::InitializeDateEdit() {
  ControlStyle -= csSetCaption;
  // The popup window was made before this kind's own steps could run.
  if (PopupWindow()) PopupWindow()->ModalLoop = false;
  // Created without an owner component; FCalendar alone owns it.
  FCalendar = std::make_unique<TcxPopupCalendar>(nullptr);
  FCalendar->OwnerEdit = this;
  if (PopupWindow()) FCalendar->SetParent(PopupWindow());
  // A close request from the calendar closes the popup with the reason the calendar gives.
  FCalendar->OnCloseRequest = TcxCalendarCloseRequestEvent(this, &TcxCustomDateEdit::CalendarCloseRequest);
  // All four calendar buttons, and the time edit's style after them, follow the popup controls'
  // look and feel.
  for (TcxButton* button :
       {FCalendar->TodayButton(), FCalendar->NowButton(), FCalendar->ClearButton(), FCalendar->OKButton()})
    button->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
  FCalendar->TimeEdit()->Style()->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
  // Makes the calendar the popup's content; OpenPopup assigns it again before every opening.
  AssignOwnPopupControl(FCalendar.get());
  FDateAtPopup = NullDate;
  // No value yet: the text is the empty date's.
  SetEditValue(Null());
}

void TcxCustomDateEdit::CalendarCloseRequest(TObject*, Integer Reason) { CloseWithReason(Reason); }

// --- the value as a date -------------------------------------------------------------------------

TDateTime TcxCustomDateEdit::Date() {
  const Variant value = EditValue();
  if (VarIsNull(value)) return NullDate;
  // Date and number variants are read as the day count directly; strings go through TextToDate, so
  // a value held as text still reads as a date.
  if (VarIsDateKind(value) || VarIsNumberKind(value)) return value.AsDouble();
  if (VarIsStr(value)) return TextToDate(VarToStr(value));
  return NullDate;
}

void TcxCustomDateEdit::SetDate(TDateTime Value) {
  // The null date becomes a Null edit value rather than a number.
  if (Value == NullDate) {
    AssignEditValueAndClick(Null());
    return;
  }
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  TDateTime date = Value;
  // Only a whole date in a date-kind edit takes the kept time, as FKeptTime multiplied by
  // SignOfDate(date); a value such as 45000.25 already has a time and is assigned as given.
  if (properties->Kind() == ckDate && date == std::trunc(date))
    date = properties->SaveTime() ? date + SignOfDate(date) * FKeptTime : date;
  AssignEditValueAndClick(VarFromDateTime(date));
}

TDateTime TcxCustomDateEdit::TextToDate(const std::string& Text) {
  Variant value;
  // Uses the same conversion as typed input with the current focus state, so DateOnError applies
  // here too.
  DisplayValueToEditValue(Variant(Text), value, IsEditFocused());
  return VarIsNull(value) ? NullDate : value.AsDouble();
}

TDateTime TcxCustomDateEdit::CurrentDate() {
  // Unfocused, unmodified since entry or already validated, the stored value is current; otherwise
  // the display text is parsed, so the popup opens at what the user typed.
  if (!IsEditFocused() || !ModifiedAfterEnter() || Validated()) return Date();
  return TextToDate(CurrentDisplayText());
}

void TcxCustomDateEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  // The focus flag is ignored; the result depends only on the active properties.
  AEditValue = properties->TextToEditValue(VarToStr(DisplayValue));
  if (VarIsNull(AEditValue)) return;
  const TDateTime date = AEditValue.AsDouble();
  // For the date kind with SaveTime, any typed time is replaced by the kept time: typing a day
  // over a value at 0.75 of a day gives that day plus 0.75.
  if (date != NullDate && properties->Kind() == ckDate && properties->SaveTime())
    AEditValue = Variant(std::trunc(date) + SignOfDate(date) * FKeptTime);
  // With class-library formats the value stays a double variant; otherwise it is converted to a
  // date variant.
  if (FormatController()->UseClassLibraryFormats()) return;
  try {
    AEditValue = VarAsType(AEditValue, varDate);
  } catch (const EVariantError&) {
    // A value no date can hold stays as it is.
  }
}

void TcxCustomDateEdit::ApplyEditValue(const Variant& Value) {
  // Nothing is applied while the edit is being destroyed.
  if (IsEditDestroying()) return;
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  if (properties->Kind() == ckDate) {
    // The time of day the value has is kept for the dates typed later.
    TDateTime date = 0;
    // Without SaveTime no time is kept. A string is parsed with locale formats unless
    // class-library formats are in use, and unreadable text resets the kept time to 0, as does any
    // variant that is not a date, number or string.
    if (!properties->SaveTime())
      FKeptTime = 0;
    else if (VarIsStr(Value))
      FKeptTime = TryTextToDate(VarToStr(Value), date, !FormatController()->UseClassLibraryFormats())
                      ? TimeOfDate(date)
                      : 0;
    else if (VarIsDateKind(Value) || VarIsNumberKind(Value))
      FKeptTime = TimeOfDate(Value.AsDouble());
    else
      FKeptTime = 0;
  }
  TcxCustomPopupEdit::ApplyEditValue(Value);
}

void TcxCustomDateEdit::ApplyValidatedDisplayValue(const Variant& Value) {
  // Text takes the base path for display values.
  if (VarIsStr(Value)) {
    TcxCustomPopupEdit::ApplyValidatedDisplayValue(Value);
    return;
  }
  // A non-text value is assigned directly, with the modified state saved first; ScopeExit restores
  // it even if the assignment throws.
  PushModifiedState();
  ScopeExit pop([this] { PopModifiedState(); });
  AssignEditValueAndClick(Value);
}

void TcxCustomDateEdit::ClampValueToRange() {
  const TDateTime date = Date();
  // An empty value has no range to meet.
  if (date == NullDate) return;
  // The change is the user's when the user has changed the edit.
  const bool user = UserChanging();
  SetUserChanging(ModifiedAfterEnter());
  // The previous user-changing flag comes back on exit, including when SetDate throws.
  ScopeExit restore([this, user] { SetUserChanging(user); });
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  // Only bounds that HasRangeBound accepts apply: a value below MinDate is raised to it and one
  // above MaxDate is lowered, and SetDate may add the kept time to a whole bound.
  if (properties->HasRangeBound(0) && properties->MinDate() > date)
    SetDate(properties->MinDate());
  else if (properties->HasRangeBound(1) && date > properties->MaxDate())
    SetDate(properties->MaxDate());
}

std::string TcxCustomDateEdit::WindowText() {
  std::string text;
  // The window text is the display text of the value, not the inner editor's text.
  DisplayTextOfValue(text);
  return text;
}

bool TcxCustomDateEdit::AcceptsCharAtPosition(char32_t& Ch, Integer Position) {
  TcxTimeEditPartInfo item;
  // Positions outside a time item of the automatic date-time mask accept the character here;
  // positions inside a time item follow the time edit's rules.
  if (!ActiveDateProperties()->TimeItemAt(Position, item)) return true;
  return TimeEditAcceptsCharAt(this, Ch, Position, item);
}

// --- the popup -----------------------------------------------------------------------------------

void TcxCustomDateEdit::MakePopupWindow() {
  TcxCustomPopupEdit::MakePopupWindow();
  // The calendar takes its keys without a loop of its own, and Alt keys
  // other than the drop-down's own do not pass the popup.
  PopupWindow()->ModalLoop = false;
}

void TcxCustomDateEdit::OpenPopup() {
  // Assigned again before each opening, so the base opens with the calendar as the popup content.
  AssignOwnPopupControl(FCalendar.get());
  TcxCustomPopupEdit::OpenPopup();
}

void TcxCustomDateEdit::ApplyPopupSettings() {
  TcxCustomPopupEdit::ApplyPopupSettings();
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  TcxPopupCalendar* calendar = FCalendar.get();
  // The calendar needs its handle before the sizing and layout calls below.
  calendar->HandleNeeded();
  calendar->SetColor(ActiveStyle()->Color());
  calendar->AssignFlatLook(PopupControlsLookAndFeel()->Kind() != lfStandard);
  calendar->AssignDateButtons(properties->DateButtons());
  // Setting the calendar's date must not change the edit.
  calendar->OnDateAccepted = nullptr;
  FDateAtPopup = CurrentDate();
  // An empty editor opens at today, at midnight.
  if (FDateAtPopup == NullDate) FDateAtPopup = std::trunc(::Date());
  // Only the date-time kind shows the value's time in the calendar's time edit.
  if (properties->Kind() == ckDateTime) calendar->TimeEdit()->SetTime(TimeOfDate(FDateAtPopup));
  calendar->AssignMonthStart(std::trunc(FDateAtPopup));
  calendar->AssignSelectedDate(std::trunc(FDateAtPopup));
  calendar->Font()->Assign(ActiveStyle()->EffectiveFont());
  calendar->Font()->SetColor(clBtnText);
  Integer width = calendar->Width(), height = calendar->Height();
  // CalculateSize adjusts the width and height passed in, and the calendar takes them while
  // keeping its position.
  calendar->CalculateSize(width, height);
  calendar->SetBounds(calendar->Left(), calendar->Top(), width, height);
  calendar->PlaceChildControls();
  // Reattached only after all the date setup, so that setup cannot fire DateAccepted.
  calendar->OnDateAccepted = TNotifyEvent(this, &TcxCustomDateEdit::DateAccepted);
  calendar->AssignArrowsForYear(properties->ArrowsForYear());
  calendar->AssignKind(properties->Kind());
  TcxTimeEditTimeFormat timeFormat = tfHourMinSec;
  bool use24Hours = true;
  // Starts from hours, minutes and seconds on a 24-hour clock; TimeFormatOfLocale overwrites both
  // from the format controller.
  TimeFormatOfLocale(timeFormat, use24Hours);
  calendar->AssignTimeFormat(timeFormat);
  calendar->AssignUse24HourFormat(use24Hours);
  calendar->YearsInMonthList = properties->YearsInMonthList();
}

void TcxCustomDateEdit::PopupWindowShown(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowShown(Sender);
  // Layout is calculated after the window is shown.
  FCalendar->CalculateLayout();
  FCalendar->UpdateHotPart();
}

void TcxCustomDateEdit::PopupWindowClosed(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
  // FCalendar is null once the destructor has reset it.
  if (FCalendar) FCalendar->UpdateHotPart();
}

std::string TcxCustomDateEdit::DateTextFor(TDateTime ADate) {
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  Variant text;
  // The text is formatted as a focused editor would show it; inputs other than standard, and the
  // null date, use it as it is.
  properties->ConvertToEditValue(Variant(ADate), text, true);
  if (properties->InputKind() != ikStandard || ADate == NullDate) return VarToStr(text);
  // A two-digit year that reads back as another century is written whole.
  Variant readBack;
  DisplayValueToEditValue(text, readBack, true);
  if (!VarIsNull(readBack) && std::trunc(readBack.AsDouble()) == std::trunc(ADate)) return VarToStr(text);
  // The time stays only where IncludesTime allows it for editing.
  const TDateTime shown = properties->IncludesTime(true, ADate) ? ADate : std::trunc(ADate);
  return TrimRight(DateToDisplayText(false, properties->Kind() == ckDateTime, true, shown));
}

void TcxCustomDateEdit::DateAccepted(TObject*) {
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  TDateTime date = FCalendar->SelectedDate();
  if (date != NullDate) {
    // For the date-time kind, the result is the chosen day plus SignOfDate times the time edit's
    // time. For the date kind with SaveTime, it is the day plus SignOfDate times the time the
    // value had at opening; opened at 45000.75, picking day 45010 adds 0.75 times
    // SignOfDate(45010).
    if (properties->Kind() == ckDateTime)
      date = std::trunc(date) + SignOfDate(date) * FCalendar->TimeEdit()->Time();
    else if (properties->SaveTime())
      date += SignOfDate(date) * TimeOfDate(FDateAtPopup);
  }
  const std::string text = DateTextFor(date);
  // Nothing happens when both the value and the shown text already match.
  if (Date() == date && CurrentDisplayText() == text) return;
  // If the edit cannot enter editing, the accepted date is dropped.
  if (!QueryEditing()) return;
  // Mended: the held-back change events fire after the new date, not in a
  // clean-up step, so an event that raises reaches the caller.
  ChangeEventsScope held(*this);
  AssignEditValueAndClick(date == NullDate ? Null() : Variant(date));
  SetEditingModified(true);
  // The inner text is set to DateTextFor's text so the display matches the date just assigned.
  SetInnerEditValue(Variant(text));
  SelectWholeText();
  held.Unlock(true);
}

TcxDateEdit::TcxDateEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDateEdit(AOwner, AIsInplace, DropDownEditKind(TcxDateEditProperties::StaticClass())) {}

// --- the filter helper ---------------------------------------------------------------------------

TClass TcxFilterDateEditHelper::FilterEditClass() const { return TcxDateEdit::StaticClass(); }

// The properties and the value type are not consulted; the basic set is the comparison set.
TcxFilterOperatorSet TcxFilterDateEditHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*,
                                                                 bool AExtendedSet) const {
  constexpr TcxFilterOperatorSet comparisons = 0x67E;
  constexpr TcxFilterOperatorSet rangesAndLists = fosBetween | fosNotBetween | fosInList | fosNotInList;
  constexpr TcxFilterOperatorSet relativeDates = fosYesterday | fosToday | fosTomorrow | fosLastWeek |
                                                 fosLastMonth | fosLastYear | fosThisWeek | fosThisMonth |
                                                 fosThisYear | fosNextWeek | fosNextMonth | fosNextYear;
  return AExtendedSet ? comparisons | rangesAndLists | relativeDates : comparisons;
}

void TcxFilterDateEditHelper::InitializeProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                                                   bool AKeepButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  auto* dest = dynamic_cast<TcxCustomDateEditProperties*>(ADest);
  if (!dest) return;
  // Filter edits show only the Clear and Today buttons, turn unreadable text into no date, take
  // input through the regular-expression mask, and keep the time of day.
  dest->SetDateButtons(TDateButtons{btnClear, btnToday});
  dest->SetDateOnError(deNull);
  dest->SetInputKind(ikRegExpr);
  dest->SetSaveTime(true);
}

void RegisterDateEditClasses() {
  // Property classes are registered first, then the streamable classes, the repository item with
  // its translated name, and the filter helper.
  RegisterDateEditPropertiesClasses();
  RegisterClasses({TcxCustomDateEdit::StaticClass(), TcxDateEdit::StaticClass(),
                   TcxEditRepositoryDateItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxDateEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryDateItem));
  FilterEditsController()->Register(TcxDateEditProperties::StaticClass(), TcxFilterDateEditHelper::Class());
}
