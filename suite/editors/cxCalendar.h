// The month calendar of the date editors and its two small helpers: an
// analog clock that shows a time of day, and the drop list of months that
// opens on the calendar's month name. The calendar shows one month as six
// weeks under a header with arrow buttons, with optional footer buttons and,
// in the date-time kind, a caption with the chosen date and time, the clock
// and a time edit. It is driven by keys, mouse, wheel and its buttons; the
// popup calendar lives in a date edit's drop-down and asks the edit to
// close it.
#pragma once

#include <array>
#include <memory>

#include "platform/rtl/Sets.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxCustomPopupWindow.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxTimeEdit.h"
#include "suite/foundation/cxControl.h"
#include "suite/foundation/cxMouseTracking.h"
#include "suite/foundation/cxTimer.h"

class TcxCustomCalendar;
class TcxCustomDropDownEdit;

VXN_ENUM(TcxCalendarKind, ckDate, ckDateTime)
VXN_ENUM(TCalendarButton, btnClear, btnNow, btnToday, btnOk)
using TDateButtons = TSet<TCalendarButton>;

// Returned by SafeEncodeDate for a triple outside the calendar's range; no
// valid date.
inline constexpr TDateTime InvalidCalendarDate = -699999;
// 31 December 9999, just before midnight.
inline constexpr TDateTime MaxEditDate = 2958465.99999;

// The null date, or a date from 1 January 100 up to MaxEditDate.
bool IsValidEditDate(TDateTime ADate);
// Year 100..9999, month 1..12 and a day of that month; InvalidCalendarDate
// for anything else.
TDateTime SafeEncodeDate(Integer AYear, Integer AMonth, Integer ADay);
// 1 for a date at or after 30 December 1899, -1 before: a time of day is
// added as date + sign x time so that earlier dates keep their time.
Integer SignOfDate(TDateTime ADate);

// Where the clock's face and hands lie for a size and a time: the hour marks
// every five minutes, the hour and minute hands as closed four-point paths
// (tip first) and the second hand's end. Coordinates round halves to even.
struct TcxClockGeometry {
  TPoint Centre;
  double RadiusX = 0;
  double RadiusY = 0;
  std::array<TPoint, 12> HourMarks;
  std::array<TPoint, 4> HourHand;
  std::array<TPoint, 4> MinuteHand;
  TPoint SecondHandEnd;
};
TcxClockGeometry CalculateClockGeometry(Integer AWidth, Integer AHeight, TDateTime ATime);

class TcxClock : public TcxControl {
  VXN_DECLARE_CLASS(TcxClock)

 public:
  explicit TcxClock(TComponent* AOwner);

  // Kept and streamed; the face has no minute dots to draw with it.
  TColor MinuteDotColor() const { return FMinuteDotColor; }
  void SetMinuteDotColor(TColor Value);
  // Only the fraction of the value counts.
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime Value);

 protected:
  void Paint() override;

 private:
  void DrawHourMark(const TPoint& P);
  void DrawHand(const std::array<TPoint, 4>& APath);

  TColor FMinuteDotColor = clWindow;
  TDateTime FTime = 0;
};

// The drop list of months: seven months with their years around the shown
// one, held with the mouse and scrolled by holding it above or below the
// list, or the twelve months of the shown year, chosen with a click.
class TMonthListBox : public TcxCustomPopupWindow {
  VXN_DECLARE_CLASS(TMonthListBox)

 public:
  explicit TMonthListBox(TcxCustomCalendar* ACalendar);
  ~TMonthListBox() override;

  void CalculatePosition(TPoint& P) override;
  void ClosePopup() override;
  void DoShowed() override;
  void PopupForControl(TWinControl* AFocusControl) override;

  TcxCustomCalendar* Calendar() const { return FCalendar; }
  bool ShowsYears() const;
  Integer ItemCount() const { return FItemCount; }
  Integer ItemHeight() const { return FItemHeight; }
  Integer TopOffset() const { return FTopOffset; }
  void SetTopOffset(Integer Value);
  Integer HighlightedItem() const { return FHighlightedItem; }
  void SetHighlightedItem(Integer Value);
  Integer ScrollDirection() const { return FScrollDirection; }
  TcxTimer* ScrollTimer() const { return FScrollTimer.get(); }
  Integer BaseYear() const { return FBaseYear; }
  Integer BaseMonth() const { return FBaseMonth; }
  // The (year, month) of an item offset from the base month.
  void MonthOfItem(Integer AOffset, Integer& AYear, Integer& AMonth) const;
  // Day 1 of the highlighted month; the null date without a highlight.
  TDateTime HighlightedDate() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Click() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Paint() override;

 private:
  void UpdateSize();
  void ScrollTick(TObject* Sender);
  TRect ItemRect(Integer AIndex) const;
  bool ItemYearInRange(Integer AIndex) const;

  TcxCustomCalendar* FCalendar;  // the owner control
  Integer FItemCount = 7;
  Integer FItemHeight = 0;
  std::unique_ptr<TcxTimer> FScrollTimer;
  Integer FScrollDirection = 1;
  Integer FTopOffset = 0;
  Integer FHighlightedItem = -1;
  Integer FBaseYear = 0;
  Integer FBaseMonth = 0;
  Integer FPopupLeft = 0;
  Integer FPopupTop = 0;
};

using TcxCalendarCloseRequestEvent = TDelegate<void(TObject* Sender, Integer Reason)>;

// Part rectangles of the calendar.
inline constexpr Integer CalendarDayAreaPart = 4;
inline constexpr Integer CalendarDateTimeCaptionPart = 5;
inline constexpr Integer CalendarHeaderPart = 6;

// The drop-down edit's close reasons the calendar asks for.
inline constexpr Integer CalendarCloseToggled = 2;
inline constexpr Integer CalendarCloseCancelled = 3;
inline constexpr Integer CalendarCloseAccepted = 4;

class TcxCustomCalendar : public TcxControl, public IcxMouseTrackingCaller {
  VXN_DECLARE_CLASS(TcxCustomCalendar)

 public:
  explicit TcxCustomCalendar(TComponent* AOwner);
  ~TcxCustomCalendar() override;

  // Introduced here, in slot order.
  virtual void CalculateLayout();
  virtual void UpdateHotPart();
  virtual Integer DateTimeBottomGap();
  virtual TDateTime LastDateOfMonth();
  virtual TPoint DateTimeOffset();
  virtual TDateTime FirstVisibleDate();
  virtual TDateTime LastVisibleDate();
  virtual void CalculateSize(Integer& AWidth, Integer& AHeight);
  virtual void RequestClose(TObject* Sender, Integer Reason);
  virtual TDateTime DateAtPoint(const TPoint& P);
  virtual void AssignMonthStart(TDateTime ADate);
  virtual void AssignSelectedDate(TDateTime ADate);

  // The grid column of a date for the start of week.
  Integer ColumnOfDate(TDateTime ADate) const;
  TDateTime DateAtCell(Integer AColumn, Integer ARow) const;
  // 0 previous month, 1 next month, 2 a year back, 3 a year on.
  void StepMonthOrYear(Integer AStep);
  bool HasFooter() const;
  void PlaceChildControls();

  bool ArrowsForYear() const { return FArrowsForYear; }
  void AssignArrowsForYear(bool Value);
  bool FlatLook() const { return FFlatLook; }
  void AssignFlatLook(bool Value);
  TDateButtons DateButtons() const { return FDateButtons; }
  void AssignDateButtons(TDateButtons Value);
  TcxCalendarKind Kind() const { return FKind; }
  void AssignKind(TcxCalendarKind Value);
  void AssignTimeFormat(TcxTimeEditTimeFormat Value);
  void AssignUse24HourFormat(bool Value);
  bool YearsInMonthList = true;

  TDateTime SelectedDate() const { return FSelectedDate; }
  TDateTime MonthStart() const { return FMonthStart; }
  Byte HotPart() const { return FHotPart; }
  void SetHotPart(Byte Value);

  Integer ButtonHeight() const { return FButtonHeight; }
  Integer ButtonTopGap() const { return FButtonTopGap; }
  Integer ButtonWidth() const { return FButtonWidth; }
  Integer FooterHeight() const { return FFooterHeight; }
  Integer ClockSize() const { return FClockSize; }
  Integer ColumnWidth() const { return FColumnWidth; }
  Integer DayNamesHeight() const { return FDayNamesHeight; }
  Integer MonthAreaWidth() const { return FMonthAreaWidth; }
  Integer HeaderHeight() const { return FHeaderHeight; }
  Integer RowHeight() const { return FRowHeight; }
  Integer SideWidth() const { return FSideWidth; }
  Byte LastArrowIndex() const { return FLastArrowIndex; }
  const TRect& PartRect(Integer AIndex) const { return FPartRects[static_cast<size_t>(AIndex)]; }
  const TRect& MonthNameRect() const { return FMonthNameRect; }
  const TRect& YearRect() const { return FYearRect; }
  // The week rows: the day area without the day names and the side strips.
  TRect WeekRowsRect() const;

  TcxButton* TodayButton() const { return FTodayButton; }
  TcxButton* NowButton() const { return FNowButton; }
  TcxButton* ClearButton() const { return FClearButton; }
  TcxButton* OKButton() const { return FOKButton; }
  TcxTimeEdit* TimeEdit() const { return FTimeEdit; }
  TcxClock* Clock() const { return FClock; }
  TMonthListBox* MonthList() const { return FMonthList.get(); }
  TcxTimer* ArrowTimer() const { return FArrowTimer.get(); }

  // The short day name's letter of a week day (0 Sunday): the first
  // character, or the last for fonts of the Chinese and Arabic charsets.
  std::string DayNameLetter(Integer ADay) const;
  // The Office 11 header look, in which the date kind keeps margins.
  bool IsOffice11Look() const;
  // The Today button's look draws with the native painter, visual styles on.
  bool IsNativeLook() const;

  TNotifyEvent OnDateAccepted;

  void MouseLeave() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  bool NeedsEraseBackground() override;
  void ReparentScrollBars() override;
  void NotifyFontListeners() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void NotifyMouseEnter(TControl* AControl) override;
  void NotifyMouseLeave(TControl* AControl) override;

  // The month name's rectangle as the mouse meets it (and the year's).
  TRect ShrunkNameRect(const TRect& R) const;
  void SetSelectedDateDirectly(TDateTime ADate);
  void InvalidateWeekRows();
  bool ArrowTimerRuns() const;

 private:
  void PlacePartRects();
  void ButtonClicked(TObject* Sender);
  void TimeEditChanged(TObject* Sender);
  void ArrowTimerTick(TObject* Sender);
  TcxButton* MakeButton(const char* ACaption, Integer ATag, bool ADefault);
  Integer ButtonCaptionWidth(TcxButton* AButton);
  Integer TimeEditNeededWidth();
  void UpdateTabStops();
  void PaintDateTimeCaption(TColor AHeaderColor);
  void PaintHeader(TColor AHeaderColor);
  void PaintDayArea();
  void PaintFooter();
  TColor HeaderColor() const;

  bool FArrowsForYear = true;
  Integer FButtonHeight = 0;
  Integer FButtonTopGap = 0;
  Integer FButtonWidth = 0;
  Integer FFooterHeight = 0;
  TDateButtons FDateButtons{btnClear, btnToday};
  TcxButton* FClearButton = nullptr;  // owned as a component
  TcxClock* FClock = nullptr;         // owned as a component
  Integer FClockSize = 0;
  Integer FColumnWidth = 0;
  Integer FDayNamesHeight = 0;
  Integer FMonthAreaWidth = 0;
  TDateTime FMonthStart = 0;
  bool FFlatLook = true;
  Integer FHeaderHeight = 0;
  Byte FHotPart = 0;
  TcxCalendarKind FKind = ckDate;
  std::unique_ptr<TMonthListBox> FMonthList;
  TcxButton* FNowButton = nullptr;
  TcxButton* FOKButton = nullptr;
  Integer FRowHeight = 0;
  TDateTime FSelectedDate = 0;
  Integer FSideWidth = 0;
  TcxTimeEdit* FTimeEdit = nullptr;
  std::unique_ptr<TcxTimer> FArrowTimer;
  TcxButton* FTodayButton = nullptr;
  std::array<TRect, 7> FPartRects{};
  Byte FLastArrowIndex = 3;
  TRect FMonthNameRect;
  TRect FYearRect;
  bool FLayingOut = false;
};

// The calendar of a date edit's drop-down: it asks its edit to close the
// popup (OnCloseRequest) and shows the edit's date again when the mouse is
// dragged out of it (the value read as a date when the edit is another
// drop-down edit).
class TcxPopupCalendar : public TcxCustomCalendar {
  VXN_DECLARE_CLASS(TcxPopupCalendar)

 public:
  using TcxCustomCalendar::TcxCustomCalendar;

  void RequestClose(TObject* Sender, Integer Reason) override;
  void UpdateHotPart() override;

  TcxCustomDropDownEdit* OwnerEdit = nullptr;  // not owned
  TcxCalendarCloseRequestEvent OnCloseRequest;

 protected:
  // The date edit's popup passes on the keys its other controls got.
  friend class TcxDateEditPopupWindow;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
};

// A drop-down edit's value as a date: Null (or nothing) gives the null date,
// a date or a number its value, a text the date it reads as.
TDateTime EditValueAsDate(const Variant& AValue);

void RegisterCalendarClasses();
