/*
 * Implements a month calendar control with an optional clock and time editor, a month list it pops
 * up over its header, and a popup variant that reports to an owning drop-down edit.
 * CalculateLayout measures the font, sizes the control through CalculateSize, then places the
 * buttons, time edit and clock and fills the part rectangles that painting and hit testing share.
 * Each painter draws one part and excludes it from the clip, so Paint's final fill covers only
 * what is left. Input handlers change FMonthStart and FSelectedDate through AssignMonthStart and
 * AssignSelectedDate, and closing goes through the virtual RequestClose.
 */
#include "suite/editors/cxCalendar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/Variants.h"
#include "platform/win/GdiFonts.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxDateEdit.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditStyles.h"
#include "suite/editors/cxEditViewData.h"
#include "suite/editors/cxFormatController.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxClock, TcxControl)
VXN_IMPLEMENT_CLASS(TMonthListBox, TcxCustomPopupWindow)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomCalendar, TcxControl)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxPopupCalendar, TcxCustomCalendar)

VXN_PUBLISH(TcxClock) {
  using C = TcxClock;
  // The default matches the colour the clock's constructor sets, as does MinuteDotColor's.
  P.Redeclare("Color").Default(static_cast<Int64>(clWindow));
  P.Property("MinuteDotColor", &C::MinuteDotColor, &C::SetMinuteDotColor).Default(static_cast<Int64>(clWindow));
  P.Property("Time", &C::Time, &C::SetTime);
}

using namespace win;

namespace {

// The theme's header item the calendar draws its header and caption with.
constexpr int kHeaderItemPart = 2;
constexpr int kHeaderItemState = 1;

// A charset value that DayNameLetter groups with GB2312 and Big5: day names in these charsets show
// their last letter instead of their first.
constexpr Integer kArabicCharset = 178;

// Month-list auto-scroll periods in milliseconds, indexed by how many item heights the cursor is
// beyond the list's top or bottom edge, capped at index 3. The further out, the faster the scroll.
constexpr std::array<Cardinal, 4> kScrollIntervals{500, 250, 100, 50};

// std::nearbyint follows the current rounding mode, which by default rounds halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
Integer RoundHalfEven(double V) { return static_cast<Integer>(std::nearbyint(V)); }

TPoint ScreenCursor() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

// Only Shift, Alt and Ctrl are compared, so mouse-button flags in the state do not matter; Alt
// together with Ctrl does not count as exactly Alt.
bool ExactlyAlt(TShiftState Shift) { return Shift * TShiftState{ssShift, ssAlt, ssCtrl} == TShiftState{ssAlt}; }
bool ExactlyCtrl(TShiftState Shift) { return Shift * TShiftState{ssShift, ssAlt, ssCtrl} == TShiftState{ssCtrl}; }

// Drops the time part of the current date-time.
TDateTime Today() { return std::trunc(Date()); }

// The time of day of a date-time value, whatever the date's sign.
TDateTime TimeOfDay(TDateTime AValue) { return std::fabs(AValue - std::trunc(AValue)); }

void FillCalendarRect(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // Empty rectangles are skipped so no brush state is touched for them.
  if (cxRectIsEmpty(R)) return;
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->SetBrushColor(AColor);
  ACanvas->Canvas->FillRect(R);
}

// One text in a rectangle, in a colour, on a colour or transparent.
void DrawTextIn(TcxCanvas* ACanvas, const std::string& AText, const TRect& R, TcxTextFlags AFlags, TColor AColor,
                TColor ABackground, bool ATransparent) {
  // When transparent, whatever lies under the rectangle stays visible and only the text is drawn
  // with a clear brush; the solid brush is restored afterwards for the fills that follow.
  if (!ATransparent) FillCalendarRect(ACanvas, R, ABackground);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->Font()->SetColor(AColor);
  ACanvas->DrawAlignedText(AText, R, AFlags | TextSingleLine, true);
  ACanvas->Brush()->SetStyle(bsSolid);
}

}  // namespace

// --- dates -----------------------------------------------------------------------------

bool IsValidEditDate(TDateTime ADate) {
  // NullDate counts as valid, so callers that need a real date must test for it separately.
  return ADate == NullDate || (ADate >= MinEditDate() && ADate <= MaxEditDate);
}

TDateTime SafeEncodeDate(Integer AYear, Integer AMonth, Integer ADay) {
  // Years below 100 and above MaxEditYear, months outside 1..12 and days past the month's end all
  // give InvalidCalendarDate instead of calling EncodeDate.
  if (AYear < 100 || AYear > MaxEditYear || AMonth < 1 || AMonth > 12 || ADay < 1 ||
      ADay > DaysInMonthOf(AYear, AMonth))
    return InvalidCalendarDate;
  return EncodeDate(static_cast<Word>(AYear), static_cast<Word>(AMonth), static_cast<Word>(ADay));
}

// Zero counts as positive. Callers multiply a time of day by this sign before adding it, so on a
// negative date the time moves the value further from zero, matching TimeOfDay's absolute value.
Integer SignOfDate(TDateTime ADate) { return ADate >= 0 ? 1 : -1; }

TDateTime EditValueAsDate(const Variant& AValue) {
  // Null and empty variants, and any type other than date, number or parsable string, all map to
  // NullDate.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return NullDate;
  const TVarType type = VarType(AValue);
  if (type == varDate || VarIsNumeric(AValue)) return VarToDateTime(AValue);
  if (VarIsStr(AValue)) {
    TDateTime date = NullDate;
    if (TryTextToDate(VarToStr(AValue), date, true)) return date;
  }
  return NullDate;
}

// --- the clock -------------------------------------------------------------------------

TcxClockGeometry CalculateClockGeometry(Integer AWidth, Integer AHeight, TDateTime ATime) {
  TcxClockGeometry g;
  // The radii keep two pixels of margin inside the control, and the ellipse follows the control's
  // aspect ratio.
  g.RadiusX = AWidth / 2.0 - 2;
  g.RadiusY = AHeight / 2.0 - 2;
  // Integer division: the centre is the whole-pixel middle, e.g. (37, 37) for a 75 x 75 clock.
  const double cx = AWidth / 2, cy = AHeight / 2;
  g.Centre = {AWidth / 2, AHeight / 2};
  const double pi = std::numbers::pi;
  auto at = [&](double a, double rx, double ry) {
    return TPoint{RoundHalfEven(cx + rx * std::cos(a)), RoundHalfEven(cy + ry * std::sin(a))};
  };
  // Mark i lies at angle i*pi/6; angle 0 points right and, with screen y growing downwards,
  // positive angles turn clockwise, so mark 0 is at three o'clock and mark 9 at twelve.
  for (Integer i = 0; i < 12; ++i) g.HourMarks[static_cast<size_t>(i)] = at(i * 5 * 2 * pi / 60, g.RadiusX, g.RadiusY);

  Word h, m, s, ms;
  DecodeTime(TimeOfDay(ATime), h, m, s, ms);
  // A hand is a four-point diamond: the tip at the given fraction of the radius, two side points
  // half the width out at right angles, and a tail the other way from the centre.
  auto hand = [&](double a, double width, double tail, double length) {
    return std::array<TPoint, 4>{at(a, length * g.RadiusX, length * g.RadiusY),
                                 at(a + pi / 2, width / 2, width / 2),
                                 at(a + pi, tail * g.RadiusX, tail * g.RadiusY),
                                 at(a + 3 * pi / 2, width / 2, width / 2)};
  };
  // Subtracting 10800 seconds (three hours) turns a twelve-hour dial so that 12:00 points straight
  // up: at 3:00:00 the angle is 0, pointing right. The hand is 9 pixels wide, reaches 0.75 of the
  // radius and has a 0.15 tail.
  g.HourHand = hand(((h % 12) * 3600.0 + 60.0 * m + s - 10800) * 2 * pi / 43200, 9, 0.15, 0.75);
  // The 900-second (fifteen minute) offset plays the same role for the minute hand: at 15 minutes
  // past, the angle is 0.
  g.MinuteHand = hand((60.0 * m + s - 900) * 2 * pi / 3600, 7, 0.2, 0.85);
  // Seconds alone set the second hand, shifted by 15 so that zero seconds points up.
  g.SecondHandEnd = at((s - 15.0) * 2 * pi / 60, 0.9 * g.RadiusX, 0.9 * g.RadiusY);
  return g;
}

TcxClock::TcxClock(TComponent* AOwner) : TcxControl(AOwner) {
  SetColor(clWindow);
  SetParentColor(false);
  FMinuteDotColor = clWindow;
}

void TcxClock::SetMinuteDotColor(TColor Value) {
  if (FMinuteDotColor == Value) return;
  FMinuteDotColor = Value;
  Invalidate();
}

void TcxClock::SetTime(TDateTime Value) {
  // Only the time of day is kept, so two values on different dates with the same time cause no
  // repaint.
  const TDateTime time = TimeOfDay(Value);
  if (FTime == time) return;
  FTime = time;
  Invalidate();
}

void TcxClock::DrawHourMark(const TPoint& P) {
  TcxCanvas* c = cxCanvas();
  // A teal dot with a light edge above-left and a dark edge below-right gives the mark a raised
  // look; the 3 x 3 square is then excluded so the later background fill leaves it alone.
  c->PlotPixel(P.X, P.Y, clTeal);
  const TPoint light[3] = {{P.X - 1, P.Y + 1}, {P.X - 1, P.Y - 1}, {P.X, P.Y - 1}};
  const TPoint dark[3] = {{P.X, P.Y + 1}, {P.X + 1, P.Y + 1}, {P.X + 1, P.Y - 1}};
  DrawOrthogonalPolyline(c, light, 2, false, clAqua);
  DrawOrthogonalPolyline(c, dark, 2, false, clBtnText);
  c->ExcludeFromClip({P.X - 1, P.Y - 1, P.X + 2, P.Y + 2});
}

void TcxClock::DrawHand(const std::array<TPoint, 4>& APath) {
  TcxCanvas* c = cxCanvas();
  c->PlotPixel(APath[0].X, APath[0].Y, clTeal);
  c->Brush()->SetStyle(bsSolid);
  c->SetBrushColor(clTeal);
  c->Pen()->SetColor(clTeal);
  const TPoint closed[5] = {APath[0], APath[1], APath[2], APath[3], APath[0]};
  // The polygon is closed by repeating the tip as the fifth point.
  c->FillPolygon(closed, 4);
}

void TcxClock::Paint() {
  TcxCanvas* c = cxCanvas();
  const TcxClockGeometry g = CalculateClockGeometry(Width(), Height(), FTime);
  // The marks are drawn first and excluded from the clip, so the following fill paints the
  // background around them; the clip is then reset so the hands can pass over marks and background
  // alike.
  for (const TPoint& p : g.HourMarks) DrawHourMark(p);
  FillCalendarRect(c, ClientRect(), Color());
  SelectClipRgn(c->DeviceContext(), nullptr);
  DrawHand(g.HourHand);
  DrawHand(g.MinuteHand);
  // The second hand is a plain red line from the centre.
  c->Pen()->SetColor(clRed);
  c->MovePenTo(g.Centre.X, g.Centre.Y);
  c->DrawLineTo(g.SecondHandEnd.X, g.SecondHandEnd.Y);
}

// --- the month list ----------------------------------------------------------------------

TMonthListBox::TMonthListBox(TcxCustomCalendar* ACalendar) : TcxCustomPopupWindow(ACalendar), FCalendar(ACalendar) {
  // The list sizes itself in UpdateSize rather than to its content.
  AutoFit = false;
  // A one-pixel black frame around the items.
  ChangeFrameKind(PopupFrameSingle);
  FrameLineColor = clBlack;
  // The scroll timer drives auto-scroll while the cursor is held above or below the list;
  // MouseMove starts and retunes it, ScrollTick moves the list by one month.
  FScrollTimer = std::make_unique<TcxTimer>(nullptr);
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(200);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TMonthListBox::ScrollTick));
}

TMonthListBox::~TMonthListBox() = default;

void TMonthListBox::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  // CS_SAVEBITS lets the window system restore what the popup covered without repainting the
  // windows under it.
  Params.WindowClassStyle |= CS_SAVEBITS;
}

// Showing years means a scrolling seven-item list centred on the current month; otherwise the list
// holds the twelve months of the current year.
bool TMonthListBox::ShowsYears() const { return !FCalendar->ArrowsForYear() || FCalendar->YearsInMonthList; }

// Item offsets are counted in months from FBaseMonth of FBaseYear, so offset -3 is three months
// earlier, crossing the year if needed.
void TMonthListBox::MonthOfItem(Integer AOffset, Integer& AYear, Integer& AMonth) const {
  AYear = FBaseYear;
  AMonth = FBaseMonth;
  ShiftMonthBy(AYear, AMonth, AOffset);
}

TDateTime TMonthListBox::HighlightedDate() const {
  // -1 means no item is highlighted.
  if (FHighlightedItem < 0) return NullDate;
  Integer year, month;
  // The highlighted row index is relative to the visible top, so FTopOffset is added to reach the
  // month offset.
  MonthOfItem(FHighlightedItem + FTopOffset, year, month);
  return EncodeDate(static_cast<Word>(year), static_cast<Word>(month), 1);
}

bool TMonthListBox::ItemYearInRange(Integer AIndex) const {
  Integer year, month;
  MonthOfItem(FTopOffset + AIndex, year, month);
  // Rows whose month falls outside the editable years are drawn blank and can not be highlighted.
  return year >= 100 && year <= MaxEditYear;
}

TRect TMonthListBox::ItemRect(Integer AIndex) const {
  const Integer f = FrameWidth();
  // Rows are stacked from the top inside the frame, each FItemHeight tall and as wide as the
  // client area inside the frame.
  return {f, f + AIndex * FItemHeight, Width() - f, f + (AIndex + 1) * FItemHeight};
}

void TMonthListBox::SetTopOffset(Integer Value) {
  if (FTopOffset == Value) return;
  FTopOffset = Value;
  Repaint();
}

void TMonthListBox::SetHighlightedItem(Integer Value) {
  // Before the window exists there is nothing to invalidate, so the value is not stored either.
  if (!HandleAllocated() || FHighlightedItem == Value) return;
  // A row outside the year range turns into no highlight, which is checked again because the old
  // highlight may already be none.
  if (Value >= 0 && !ItemYearInRange(Value)) Value = -1;
  if (FHighlightedItem == Value) return;
  // Only the old and new rows are invalidated, without erasing, so moving the highlight repaints
  // two rows.
  auto invalidate = [&](Integer AItem) {
    if (AItem < 0) return;
    const RECT r = cxRECT(ItemRect(AItem));
    InvalidateRect(Handle(), &r, FALSE);
  };
  invalidate(FHighlightedItem);
  FHighlightedItem = Value;
  invalidate(FHighlightedItem);
}

void TMonthListBox::UpdateSize() {
  // An item is two pixels shorter than the calendar header and the list is six calendar columns
  // wide, both plus the frame on each side.
  FItemHeight = FCalendar->HeaderHeight() - 2;
  const Integer frames = 2 * FrameWidth();
  SetBounds(Left(), Top(), FCalendar->ColumnWidth() * 6 + frames, FItemCount * FItemHeight + frames);
}

// The position computed in PopupForControl is used as it is.
void TMonthListBox::CalculatePosition(TPoint& P) { P = {FPopupLeft, FPopupTop}; }

void TMonthListBox::PopupForControl(TWinControl* AFocusControl) {
  // The item count must be set before UpdateSize, which derives the height from it.
  FItemCount = ShowsYears() ? 7 : 12;
  Font()->Assign(FCalendar->Font());
  UpdateSize();
  Word year, month, day;
  DecodeDate(FCalendar->MonthStart(), year, month, day);
  FBaseYear = year;
  FBaseMonth = month;
  // In year mode the base month is shown fourth of seven (offset -3); in month mode offset 1 -
  // month puts January at the top, e.g. for May the top offset is -4.
  FTopOffset = ShowsYears() ? -3 : 1 - FBaseMonth;
  const TRect name = FCalendar->MonthNameRect();
  const TPoint topLeft = FCalendar->ClientToScreen({name.Left, name.Top});
  const TPoint bottomRight = FCalendar->ClientToScreen({name.Right, name.Bottom});
  // The list is centred on the month name, horizontally and vertically, in screen coordinates.
  FPopupLeft = topLeft.X + (bottomRight.X - topLeft.X - Width()) / 2;
  FPopupTop = (topLeft.Y + bottomRight.Y) / 2 - Height() / 2;
  FHighlightedItem = -1;
  TcxCustomPopupWindow::PopupForControl(AFocusControl);
}

void TMonthListBox::DoShowed() {
  TcxCustomPopupWindow::DoShowed();
  // In year mode the list captures the mouse so it keeps getting moves and the release when the
  // cursor leaves it, which auto-scroll and closing on release depend on.
  if (ShowsYears())
    SetCapture(Handle());
  else if (GetCapture() == Handle())
    ReleaseCapture();
}

void TMonthListBox::ClosePopup() {
  // Capture is released even if the popup is no longer shown, so a closed list never keeps the
  // mouse.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (!IsShown()) return;
  TcxCustomPopupWindow::ClosePopup();
  FScrollTimer->SetEnabled(false);
  // Only year mode commits the highlighted month on closing; month mode commits in Click, from the
  // index it read before closing.
  if (ShowsYears() && HighlightedDate() != NullDate) FCalendar->AssignMonthStart(HighlightedDate());
}

void TMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  const TRect client = ClientRect();
  // Inside the list the row under the cursor is highlighted and scrolling stops.
  if (cxRectPtIn(client, {X, Y})) {
    FScrollTimer->SetEnabled(false);
    SetHighlightedItem(FItemHeight > 0 ? Y / FItemHeight : -1);
    return;
  }
  SetHighlightedItem(-1);
  // Beside the list but within its vertical span nothing scrolls.
  if (Y >= 0 && Y < client.Height()) {
    FScrollTimer->SetEnabled(false);
    return;
  }
  // The distance is counted from the edge that was crossed: Y = -20 is 20 pixels above; with a
  // 100-pixel client, Y = 119 is 20 below.
  const Integer distance = Y < 0 ? -Y : Y + 1 - client.Height();
  FScrollDirection = Y < 0 ? -1 : 1;
  // Example: with 16-pixel items, a cursor 40 pixels beyond an edge gives 40 / 16 = 2, so an
  // interval of 100 ms.
  const Cardinal interval = kScrollIntervals[static_cast<size_t>(std::min(distance / std::max(FItemHeight, 1), 3))];
  // The timer is restarted only when the interval changes, so steady movement at the same distance
  // does not keep delaying the next tick.
  if (FScrollTimer->Enabled() && FScrollTimer->Interval() == interval) return;
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(interval);
  FScrollTimer->SetEnabled(true);
}

void TMonthListBox::ScrollTick(TObject*) {
  Integer year, month;
  if (FScrollDirection < 0) {
    MonthOfItem(FTopOffset - 1, year, month);
    // The month that would become the new top row must still be in the year range, otherwise the
    // list stays put.
    if (year >= 100) SetTopOffset(FTopOffset - 1);
  } else {
    // After moving down one month, the new last visible row is at FTopOffset + FItemCount; its
    // year is checked before scrolling.
    MonthOfItem(FTopOffset + 1 + FItemCount - 1, year, month);
    if (year <= MaxEditYear) SetTopOffset(FTopOffset + 1);
  }
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  // In year mode releasing the button anywhere closes the list and commits the highlighted month
  // through ClosePopup.
  if (ShowsYears()) ClosePopup();
}

void TMonthListBox::Click() {
  TcxCustomPopupWindow::Click();
  // A click that follows the release which closed the list already has
  // nothing to choose.
  if (!IsShown()) return;
  // The highlight and base year are read before ClosePopup; the month number item + 1 holds
  // because month mode starts the list at January.
  const Integer item = FHighlightedItem;
  const Integer year = FBaseYear;
  ClosePopup();
  if (item >= 0)
    FCalendar->AssignMonthStart(EncodeDate(static_cast<Word>(year), static_cast<Word>(item + 1), 1));
}

void TMonthListBox::Paint() {
  TcxCanvas* c = cxCanvas();
  DrawFrame();
  // Month names come from the default format settings; the year is appended only in year mode.
  c->AssignFont(Font());
  const TFormatSettings& fs = DefaultFormatSettings();
  Integer year, month;
  MonthOfItem(FTopOffset, year, month);
  for (Integer i = 0; i < FItemCount; ++i) {
    const bool highlighted = i == FHighlightedItem;
    const TRect r = ItemRect(i);
    // The highlighted row is drawn inverted: window-text background with window-coloured text.
    FillCalendarRect(c, r, highlighted ? clWindowText : clWindow);
    if (year >= 100 && year <= MaxEditYear) {
      std::string text = fs.LongMonthNames[static_cast<size_t>(month - 1)];
      if (ShowsYears()) {
        text += ' ';
        text += IntToStr(year);
      }
      DrawTextIn(c, text, r, TextHCenter | TextVCenter, highlighted ? clWindow : clWindowText, clNone, true);
    }
    // The month advances on every row, including blank out-of-range ones, so each row keeps its
    // own month.
    StepMonthForward(year, month);
  }
}

// --- the calendar: construction and properties -------------------------------------------

TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner) {
  // csOpaque tells the framework that Paint covers the whole client area.
  ControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  FSelectedDate = Today();
  Word year, month, day;
  DecodeDate(FSelectedDate, year, month, day);
  // FMonthStart is always the first day of the displayed month, with no time part.
  FMonthStart = FSelectedDate - (day - 1);
  // A small placeholder size; CalculateLayout sets the real size once the window exists.
  SetBounds(Left(), Top(), 20, 20);
  FArrowTimer = std::make_unique<TcxTimer>(nullptr);
  FArrowTimer->SetEnabled(false);
  FArrowTimer->SetInterval(200);
  FArrowTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomCalendar::ArrowTimerTick));
  FMonthList = std::make_unique<TMonthListBox>(this);
  FMonthList->SetTakesFocus(false);
  FMonthList->SetTopMostWithOwner(true);
  // The calendar takes all keys, arrows, characters and Tab itself; UpdateTabStops later drops Tab
  // in date-time mode so Tab moves among the child controls.
  SetWantedKeys(TcxWantedKeys{wkAll, wkArrows, wkChars, wkTab});

  // The children get the calendar as their parent once its window exists
  // (ReparentScrollBars).
  FTodayButton = MakeButton("Today", 2, false);
  // The tags select the action in ButtonClicked: 0 clears, 1 takes the current moment, 2 takes
  // today, 3 confirms the selection.
  FNowButton = MakeButton("Now", 1, false);
  FClearButton = MakeButton("Clear", 0, false);
  FOKButton = MakeButton("OK", 3, true);
  FTimeEdit = new TcxTimeEdit(this);
  // Circular time editing wraps the time around midnight instead of stopping at the ends.
  FTimeEdit->TimeProperties()->SetCircular(true);
  // Every change in the time edit moves the clock and repaints the caption through
  // TimeEditChanged.
  FTimeEdit->TimeProperties()->OnChange = TNotifyEvent(this, &TcxCustomCalendar::TimeEditChanged);
  FClock = new TcxClock(this);
  FClock->SetTabStop(false);
}

TcxCustomCalendar::~TcxCustomCalendar() {
  // Mouse tracking begun in MouseMove and NotifyMouseEnter must end before the control is gone.
  EndMouseTracking(this);
  // The list refers to the calendar as its owner control.
  FMonthList.reset();
}

TcxButton* TcxCustomCalendar::MakeButton(const char* ACaption, Integer ATag, bool ADefault) {
  auto* button = new TcxButton(this);
  button->SetCaption(TranslateResourceString(ACaption));
  button->SetUseSystemPaint(false);
  button->Tag = ATag;
  button->SetDefault(ADefault);
  // All buttons share one handler, which tells them apart by Tag.
  button->OnClick = TNotifyEvent(this, &TcxCustomCalendar::ButtonClicked);
  return button;
}

void TcxCustomCalendar::AssignArrowsForYear(bool Value) {
  if (FArrowsForYear == Value) return;
  FArrowsForYear = Value;
  // The setters that change the layout recalculate it, which does nothing until the window exists.
  CalculateLayout();
}

void TcxCustomCalendar::AssignFlatLook(bool Value) {
  if (FFlatLook == Value) return;
  FFlatLook = Value;
  CalculateLayout();
}

void TcxCustomCalendar::AssignDateButtons(TDateButtons Value) {
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  // Button visibility is set here and again in PlaceChildControls, which also depends on the kind.
  FClearButton->SetVisible(Value.Contains(btnClear));
  FNowButton->SetVisible(Value.Contains(btnNow));
  FTodayButton->SetVisible(Value.Contains(btnToday));
  CalculateLayout();
}

void TcxCustomCalendar::AssignKind(TcxCalendarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  CalculateLayout();
  // Click and double-click events are wanted only in date-time mode, where DblClick accepts a
  // date; in date mode MouseUp accepts instead.
  if (Value == ckDateTime)
    ControlStyle = ControlStyle + TControlStyle{csClickEvents, csDoubleClicks};
  else
    ControlStyle = ControlStyle - TControlStyle{csClickEvents, csDoubleClicks};
}

void TcxCustomCalendar::AssignTimeFormat(TcxTimeEditTimeFormat Value) {
  if (FTimeEdit->TimeProperties()->TimeFormat() == Value) return;
  FTimeEdit->TimeProperties()->SetTimeFormat(Value);
  CalculateLayout();
}

void TcxCustomCalendar::AssignUse24HourFormat(bool Value) {
  if (FTimeEdit->TimeProperties()->Use24HourFormat() == Value) return;
  FTimeEdit->TimeProperties()->SetUse24HourFormat(Value);
  CalculateLayout();
}

void TcxCustomCalendar::SetHotPart(Byte Value) {
  if (FHotPart == Value) return;
  // Part 1 is the month name and part 2 the year; 0 means nothing is hot. The old and new parts
  // are both invalidated so the highlight colour moves without a full repaint.
  auto rectOf = [&](Byte APart) { return APart == 1 ? FMonthNameRect : APart == 2 ? FYearRect : TRect{}; };
  InvalidateArea(rectOf(FHotPart), false);
  FHotPart = Value;
  InvalidateArea(rectOf(FHotPart), false);
}

bool TcxCustomCalendar::IsOffice11Look() const {
  return dynamic_cast<const TcxOffice11LookAndFeelPainter*>(GetPainter()) != nullptr;
}

bool TcxCustomCalendar::IsNativeLook() const {
  // The native look depends on the Today button's painter and on themes being available at run
  // time.
  return dynamic_cast<const TcxWinXPLookAndFeelPainter*>(FTodayButton->LookAndFeel()->Painter()) != nullptr &&
         AreThemesAvailable();
}

bool TcxCustomCalendar::NeedsEraseBackground() {
  return FTodayButton->LookAndFeel()->NativeStyle() && AreThemesAvailable();
}

// --- dates and the grid --------------------------------------------------------------------

Integer TcxCustomCalendar::ColumnOfDate(TDateTime ADate) const {
  // DayOfWeek's 1-based count is made 0-based, shifted back by the first day of the week and
  // wrapped into 0..6. Example: DayOfWeek 1 with StartOfWeek 1 gives -1, which wraps to column 6.
  const Integer column = DayOfWeek(ADate) - 1 - FormatController()->StartOfWeek();
  return column < 0 ? column + 7 : column;
}

TDateTime TcxCustomCalendar::DateAtCell(Integer AColumn, Integer ARow) const {
  const Integer first = ColumnOfDate(FMonthStart);
  TDateTime date = FMonthStart - first + 7 * ARow + AColumn;
  // A month starting in column 0 would fill its whole first row, so the grid moves back a week to
  // show part of the previous month in row 0. The move is skipped when the previous week would
  // fall before MinEditDate.
  if (first == 0 && MinEditDate() < FMonthStart) date -= 7;
  return date;
}

TDateTime TcxCustomCalendar::LastDateOfMonth() {
  Word year, month, day;
  DecodeDate(FMonthStart, year, month, day);
  // For a 31-day month starting on day N, the last date is N + 30.
  return FMonthStart + DaysInMonthOf(year, month) - 1;
}

TDateTime TcxCustomCalendar::FirstVisibleDate() {
  const Integer column = ColumnOfDate(FMonthStart);
  // Same rule as DateAtCell's first cell: a month starting in column 0 shows the whole previous
  // week first.
  return FMonthStart - (column == 0 ? 7 : column);
}

TDateTime TcxCustomCalendar::LastVisibleDate() {
  Word year, month, day;
  DecodeDate(FMonthStart, year, month, day);
  const Integer column = ColumnOfDate(FMonthStart);
  // The grid has 42 cells, so this reduces to FirstVisibleDate() + 41.
  return LastDateOfMonth() + 42 - DaysInMonthOf(year, month) - column - (column == 0 ? 7 : 0);
}

TRect TcxCustomCalendar::WeekRowsRect() const {
  const TRect& area = FPartRects[CalendarDayAreaPart];
  const Integer top = area.Top + FDayNamesHeight;
  // The six week rows sit below the day-name row, inset by the side margins on both sides.
  return {area.Left + FSideWidth, top, area.Right - FSideWidth, top + 6 * FRowHeight};
}

TDateTime TcxCustomCalendar::DateAtPoint(const TPoint& P) {
  const TRect rows = WeekRowsRect();
  // Points outside the client or the week rows give NullDate, as does a layout that has not been
  // computed, which also keeps the divisions below from dividing by zero.
  if (!cxRectPtIn(ClientRect(), P) || !cxRectPtIn(rows, P) || FColumnWidth <= 0 || FRowHeight <= 0) return NullDate;
  return DateAtCell((P.X - rows.Left) / FColumnWidth, (P.Y - rows.Top) / FRowHeight);
}

void TcxCustomCalendar::AssignMonthStart(TDateTime ADate) {
  if (ADate == NullDate || !IsValidEditDate(ADate)) return;
  Word year, month, day;
  DecodeDate(ADate, year, month, day);
  // The time part is dropped and the day moved back to the first, e.g. day 17 goes back 16 days.
  const TDateTime start = std::trunc(ADate) - (day - 1);
  if (start == FMonthStart) return;
  FMonthStart = start;
  Repaint();
}

void TcxCustomCalendar::AssignSelectedDate(TDateTime ADate) {
  // NullDate passes IsValidEditDate, so clearing the selection works and leaves the month
  // unchanged.
  if (ADate == FSelectedDate || !IsValidEditDate(ADate)) return;
  FSelectedDate = ADate;
  if (ADate != NullDate) AssignMonthStart(std::trunc(ADate));
  Repaint();
}

// Used while dragging: no validation, no change of month, and only the week rows are repainted.
void TcxCustomCalendar::SetSelectedDateDirectly(TDateTime ADate) {
  FSelectedDate = ADate;
  InvalidateWeekRows();
}

void TcxCustomCalendar::InvalidateWeekRows() { InvalidateArea(WeekRowsRect(), false); }

void TcxCustomCalendar::StepMonthOrYear(Integer AStep) {
  Word y, m, d;
  DecodeDate(FMonthStart, y, m, d);
  Integer year = y, month = m;
  // The step numbers match the arrow part indexes: 0 and 1 are the previous and next month, 2 and
  // 3 the previous and next year.
  switch (AStep) {
    case 0: StepMonthBack(year, month); break;
    case 1: StepMonthForward(year, month); break;
    case 2: --year; break;
    case 3: ++year; break;
    default: return;
  }
  // SafeEncodeDate applies the year limits; AssignMonthStart then applies IsValidEditDate to what
  // it returns.
  AssignMonthStart(SafeEncodeDate(year, month, 1));
}

std::string TcxCustomCalendar::DayNameLetter(Integer ADay) const {
  const std::string& name = DefaultFormatSettings().ShortDayNames[static_cast<size_t>(ADay)];
  if (name.empty()) return {};
  Integer charset = Font()->GetCharset();
  // DEFAULT_CHARSET names no charset itself, so the charset of the font actually selected into a
  // screen canvas is asked for.
  if (charset == DEFAULT_CHARSET) {
    // The charset the font engine gives the font it picks for the name.
    TcxScreenCanvas canvas;
    canvas.AssignFont(Font());
    canvas.Canvas->RequiredState();
    TEXTMETRIC tm{};
    if (GetTextMetrics(canvas.DeviceContext(), &tm)) charset = tm.tmCharSet;
  }
  // Chinese and the kArabicCharset charset take the last character of the short day name, others
  // the first; characters are counted as UTF-8 code points, not bytes.
  const bool last = charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET || charset == kArabicCharset;
  return std::string(Utf8CharAt(name, last ? Utf8CharCount(name) - 1 : 0));
}

// --- layout ------------------------------------------------------------------------------

Integer TcxCustomCalendar::DateTimeBottomGap() { return Font()->GetSize() / 2; }

TPoint TcxCustomCalendar::DateTimeOffset() {
  // Both offsets are three quarters of the font size, rounded by MulDiv: size 8 gives 6.
  const Integer d = MulDiv(Font()->GetSize(), 3, 4);
  return {d, d};
}

bool TcxCustomCalendar::HasFooter() const {
  // Visibility of the Today and Clear buttons follows FDateButtons; date-time mode always has a
  // footer for the OK button.
  return FKind == ckDateTime || FTodayButton->Visible() || FClearButton->Visible();
}

Integer TcxCustomCalendar::ButtonCaptionWidth(TcxButton* AButton) {
  TcxScreenCanvas canvas;
  canvas.AssignFont(Font());
  return canvas.MeasureTextWidth(AButton->Caption());
}

Integer TcxCustomCalendar::TimeEditNeededWidth() {
  TcxScreenCanvas canvas;
  TSize size{};
  // The size is what the time edit needs to show a zero time in its current format; one "0" is
  // added as spare width.
  FTimeEdit->ActiveProperties()->MeasureEditSize(&canvas, static_cast<TcxCustomEditStyle*>(FTimeEdit->Style()), false,
                                                 Variant(0.0), TcxEditSizeLimits{}, size);
  canvas.AssignFont(Font());
  return size.cx + canvas.MeasureTextWidth("0");
}

void TcxCustomCalendar::UpdateTabStops() {
  const bool dateTime = FKind == ckDateTime;
  for (TWinControl* c : {static_cast<TWinControl*>(FTimeEdit), static_cast<TWinControl*>(FTodayButton),
                         static_cast<TWinControl*>(FNowButton), static_cast<TWinControl*>(FClearButton),
                         static_cast<TWinControl*>(FOKButton)})
    c->SetTabStop(dateTime);
  // In date-time mode Tab is left to the form so it moves between the time edit and the buttons;
  // in date mode the calendar keeps Tab so TcxPopupCalendar can handle it.
  TcxWantedKeys keys = WantedKeys();
  if (dateTime)
    keys = keys - TcxWantedKeys{wkTab};
  else
    keys = keys + TcxWantedKeys{wkTab};
  SetWantedKeys(keys);
}

void TcxCustomCalendar::CalculateLayout() {
  // SetBounds below calls back into CanResize and may trigger another layout; the flag stops that
  // nesting and ScopeExit clears it on every exit path.
  if (!HandleAllocated() || FLayingOut) return;
  FLayingOut = true;
  ScopeExit done([&] { FLayingOut = false; });
  UpdateTabStops();
  // Measured on the screen: the control's own canvas draws only in a paint.
  TcxScreenCanvas screen;
  TcxCanvas* c = &screen;
  c->AssignFont(Font());
  // All metrics derive from the width and height of "0". Example: a 7 x 16 digit gives columns 21,
  // side margins 14, rows 18, header 21 (20 in Office 11 date mode) and day names 19.
  const TSize zero = c->MeasureText("0");
  FColumnWidth = 3 * zero.cx;
  FSideWidth = 2 * zero.cx;
  FRowHeight = zero.cy + 2;
  FHeaderHeight = zero.cy + 5 - (FKind == ckDate && IsOffice11Look() ? 1 : 0);
  FDayNamesHeight = FRowHeight + 1;

  const bool dateTime = FKind == ckDateTime;
  Integer widest = 0;
  // Buttons share one width, that of the widest caption that may show, plus one column; Now and OK
  // count only in date-time mode.
  if (FDateButtons.Contains(btnToday)) widest = std::max(widest, ButtonCaptionWidth(FTodayButton));
  if (dateTime && FDateButtons.Contains(btnNow)) widest = std::max(widest, ButtonCaptionWidth(FNowButton));
  if (FDateButtons.Contains(btnClear)) widest = std::max(widest, ButtonCaptionWidth(FClearButton));
  if (dateTime) widest = std::max(widest, ButtonCaptionWidth(FOKButton));
  FButtonWidth = widest + FColumnWidth;

  const Integer size = Font()->GetSize();
  FButtonTopGap = size / 2;
  // The button's content height is 20/13 of the text height, e.g. 13 pixels of text give 20, so
  // buttons are 21 tall.
  const Integer d = MulDiv(c->MeasureTextHeight("Wg"), 20, 13);
  FButtonHeight = d + 1;
  if (dateTime) {
    Integer v = MulDiv(size, 5, 4) + 1;
    // The footer's space around the buttons is kept odd: for font size 8, 5/4 of 8 is 10, plus 1
    // gives 11, which stays.
    if (v % 2 == 0) ++v;
    FFooterHeight = v + FButtonHeight;
  } else {
    FFooterHeight = MulDiv(size, 3, 4) + FButtonTopGap + d;
  }

  // The clock's size depends on the height before the resize: a second
  // pass lets it settle.
  for (Integer pass = 0; pass < 3; ++pass) {
    Integer w = Width(), h = Height();
    // At most three passes; the first always applies the new size, and later passes stop once the
    // size no longer changes.
    CalculateSize(w, h);
    if (w == Width() && h == Height() && pass > 0) break;
    SetBounds(Left(), Top(), w, h);
  }
  // Children and parts are placed only after the final size, since both use Width() and Height().
  PlaceChildControls();
  PlacePartRects();
  Invalidate();
}

void TcxCustomCalendar::CalculateSize(Integer& AWidth, Integer& AHeight) {
  const Integer marginTop = FKind == ckDate && IsOffice11Look() ? 2 : 0;
  // The day area is the day-name row plus six week rows, with the header above and one pixel of
  // border.
  Integer h = FDayNamesHeight + 6 * FRowHeight + FHeaderHeight + 1;
  if (HasFooter()) h += FFooterHeight;
  if (FKind == ckDateTime)
    h += DateTimeOffset().Y + FHeaderHeight + DateTimeBottomGap();
  else
    h += 1;
  h += marginTop;
  FMonthAreaWidth = 2 * FSideWidth + 7 * FColumnWidth;
  Integer w = FMonthAreaWidth;
  if (FKind == ckDateTime) {
    // g is half the space left in the footer around a button, and is also the gap used around the
    // clock and time edit.
    const Integer g = (FFooterHeight - 1 - FButtonHeight) / 2;
    // The clock fills the height left under the caption, the footer and the time edit, so it
    // depends on the current Height(); that is why CalculateLayout repeats.
    FClockSize = Height() - FHeaderHeight - DateTimeOffset().Y - FFooterHeight - FTimeEdit->Height() - 3 * g;
    // The right column is wide enough for the clock or the time edit, whichever is wider, plus a
    // gap on each side.
    const Integer clockColumn = 2 * g + std::max(FClockSize, TimeEditNeededWidth());
    w = 2 * DateTimeOffset().X + FMonthAreaWidth + FColumnWidth + clockColumn;
  }
  AWidth = w;
  AHeight = h;
}

void TcxCustomCalendar::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // The kind may change once the window exists: its double clicks are
  // wanted or turned into presses by the control style at that time.
  Params.WindowClassStyle |= CS_DBLCLKS;
}

bool TcxCustomCalendar::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // Once layout metrics exist, any resize is replaced by the computed size; before that any size
  // is accepted.
  if (FColumnWidth > 0) CalculateSize(NewWidth, NewHeight);
  return true;
}

void TcxCustomCalendar::PlaceChildControls() {
  if (!HandleAllocated()) return;
  const bool dateTime = FKind == ckDateTime;
  // Now and OK are shown only in date-time mode, as are the clock and time edit.
  FClearButton->SetVisible(FDateButtons.Contains(btnClear));
  FNowButton->SetVisible(dateTime && FDateButtons.Contains(btnNow));
  FOKButton->SetVisible(dateTime);
  FTodayButton->SetVisible(FDateButtons.Contains(btnToday));
  FClock->SetVisible(dateTime);
  FTimeEdit->SetVisible(dateTime);

  if (dateTime) {
    const Integer g = (FFooterHeight - 1 - FButtonHeight) / 2;
    const Integer top = Height() - FFooterHeight + 1 + g;
    const Integer s = MulDiv(Font()->GetSize(), 5, 4);
    std::vector<TcxButton*> shown;
    for (TcxButton* b : {FTodayButton, FNowButton, FClearButton})
      if (b->Visible()) shown.push_back(b);
    const Integer okLeft = Width() - s - FButtonWidth - 1;
    FOKButton->SetBounds(okLeft, top, FButtonWidth + 1, FButtonHeight);
    // A single optional button sits just left of OK; several are laid out from the left edge with
    // the same spacing.
    if (shown.size() == 1) {
      shown[0]->SetBounds(okLeft - s - FButtonWidth - 1, top, FButtonWidth + 1, FButtonHeight);
    } else {
      Integer left = s;
      for (TcxButton* b : shown) {
        b->SetBounds(left, top, FButtonWidth + 1, FButtonHeight);
        left += s + FButtonWidth + 1;
      }
    }
    const Integer width = TimeEditNeededWidth();
    const Integer teHeight = FTimeEdit->Height();
    // The time edit is centred horizontally in the clock column and sits just above the footer.
    FTimeEdit->SetBounds(Width() - DateTimeOffset().X - FClockSize - 2 * g + (FClockSize + 2 * g - width) / 2,
                         Height() - FFooterHeight - teHeight - g, width, teHeight);
    // The cursor is moved to the start of the time text after each placement.
    FTimeEdit->SetSelStart(0);
    FClock->SetBounds(Width() - DateTimeOffset().X - g - FClockSize, DateTimeOffset().Y + FHeaderHeight + g,
                      FClockSize, FClockSize);
    return;
  }
  const Integer top = ClientHeight() - FFooterHeight + FButtonTopGap;
  const bool today = FTodayButton->Visible(), clear = FClearButton->Visible();
  // Two buttons split the month width into three equal gaps: for width 175 and buttons 50 wide,
  // the gap is 25, so Today starts at 25 and Clear at 100.
  if (today && clear) {
    const Integer gap = (FMonthAreaWidth - 2 * FButtonWidth) / 3;
    FTodayButton->SetBounds(gap, top, FButtonWidth + 1, FButtonHeight);
    FClearButton->SetBounds(FMonthAreaWidth - FButtonWidth - gap, top, FButtonWidth + 1, FButtonHeight);
  } else if (today || clear) {
    (today ? FTodayButton : FClearButton)
        ->SetBounds((FMonthAreaWidth - FButtonWidth) / 2, top, FButtonWidth + 1, FButtonHeight);
  }
}

void TcxCustomCalendar::PlacePartRects() {
  const bool dateTime = FKind == ckDateTime;
  const bool office11 = IsOffice11Look();
  TcxMargins m;
  // Office 11 date mode keeps a two-pixel margin at the top and sides.
  if (!dateTime && office11) m = {2, 2, 2, 0};
  // a is the one-pixel inset of the arrows from the border, dropped only for flat date mode.
  const Integer a = dateTime ? 1 : (FFlatLook ? 0 : 1);
  FPartRects.fill(TRect{});
  if (dateTime) {
    FPartRects[CalendarDateTimeCaptionPart] = {0, 0, Width(), FHeaderHeight};
    if (office11) FPartRects[CalendarDateTimeCaptionPart] = {2, 2, Width() - 2, FHeaderHeight};
  }
  // Parts 0..FLastArrowIndex are arrows: two for months, or four when the year has arrows of its
  // own. Even indexes point left, odd ones right.
  FLastArrowIndex = FArrowsForYear ? 3 : 1;
  TRect& first = FPartRects[0];
  first = {a + m.Left, a + m.Top, a + m.Left + FColumnWidth - 2, FHeaderHeight + m.Top - 1};
  FPartRects[FLastArrowIndex] = {FMonthAreaWidth - FColumnWidth - a - m.Right + 2, a + m.Top,
                                 FMonthAreaWidth - a - m.Right, m.Top + FHeaderHeight - 1};
  if (!FArrowsForYear) {
    FMonthNameRect = {first.Right, m.Top, FPartRects[1].Left, m.Top + FHeaderHeight};
    FYearRect = {};
  } else {
    TcxScreenCanvas c;
    c.AssignFont(Font());
    Integer b = 0;
    for (const std::string& name : DefaultFormatSettings().LongMonthNames) b = std::max(b, c.MeasureTextWidth(name));
    const Integer yearWidth = c.MeasureTextWidth("9999");
    // The space left after the widest month name, a "9999" year, the four arrows and the insets is
    // split between the name and year regions in proportion to their widths, which places arrows 1
    // and 2 between them.
    const Integer freeWidth = FMonthAreaWidth - 2 * a - m.Left - m.Right - b - yearWidth - 4 * FColumnWidth + 8;
    const Integer left = first.Right + b + (b + yearWidth > 0 ? b * freeWidth / (b + yearWidth) : 0);
    FPartRects[1] = {left, first.Top, left + FColumnWidth - 2, first.Bottom};
    FPartRects[2] = cxRectOffset(FPartRects[1], FColumnWidth - 2, 0);
    FMonthNameRect = {first.Right, m.Top, FPartRects[1].Left, m.Top + FHeaderHeight};
    FYearRect = {FPartRects[2].Right, m.Top, FPartRects[3].Left, m.Top + FHeaderHeight};
  }
  // The header band spans the whole month width at the height of the name rectangle; the day area
  // starts one pixel below it.
  FPartRects[CalendarHeaderPart] = {0, FMonthNameRect.Top, FMonthAreaWidth, FMonthNameRect.Bottom};
  const Integer areaTop = FMonthNameRect.Bottom + 1;
  FPartRects[CalendarDayAreaPart] = {0, areaTop, FMonthAreaWidth, areaTop + FDayNamesHeight + 6 * FRowHeight + 1};
  if (dateTime) {
    const TPoint offset = DateTimeOffset();
    // In date-time mode the whole month block moves right by the offset and down below the caption
    // bar plus the offset.
    const Integer dy = offset.Y + FPartRects[CalendarDateTimeCaptionPart].Bottom;
    auto move = [&](Integer APart) {
      TRect& r = FPartRects[static_cast<size_t>(APart)];
      r = cxRectOffset(r, offset.X, dy);
    };
    for (Integer i = 0; i <= FLastArrowIndex; ++i) move(i);
    move(CalendarDayAreaPart);
    move(CalendarHeaderPart);
    FMonthNameRect = cxRectOffset(FMonthNameRect, offset.X, dy);
    if (FArrowsForYear) FYearRect = cxRectOffset(FYearRect, offset.X, dy);
  }
}

void TcxCustomCalendar::ReparentScrollBars() {
  TcxControl::ReparentScrollBars();
  // In tab order: the time edit, Today, Now, Clear, OK.
  Integer tabOrder = 0;
  for (TWinControl* c : {static_cast<TWinControl*>(FTimeEdit), static_cast<TWinControl*>(FTodayButton),
                         static_cast<TWinControl*>(FNowButton), static_cast<TWinControl*>(FClearButton),
                         static_cast<TWinControl*>(FOKButton)}) {
    // Children are parented only when the calendar's window is created, and in the tab order
    // listed.
    c->SetParent(this);
    c->SetTabOrder(tabOrder++);
  }
  FClock->SetParent(this);
  // Now that the window exists, this call runs CalculateLayout, which did nothing before.
  NotifyFontListeners();
}

void TcxCustomCalendar::NotifyFontListeners() {
  TcxControl::NotifyFontListeners();
  CalculateLayout();
}

TRect TcxCustomCalendar::ShrunkNameRect(const TRect& R) const {
  TRect r = R;
  // The name text rectangle loses one pixel at the top, except in flat date mode, and one at the
  // bottom; clicks are tested against the same rectangle.
  r.Top += FKind == ckDateTime ? 1 : (FFlatLook ? 0 : 1);
  r.Bottom -= 1;
  return r;
}

// --- painting ------------------------------------------------------------------------------

TColor TcxCustomCalendar::HeaderColor() const {
  return IsOffice11Look() ? GetPainter()->HeaderAreaColor() : clBtnFace;
}

void TcxCustomCalendar::PaintDateTimeCaption(TColor AHeaderColor) {
  TcxCanvas* c = cxCanvas();
  TRect r = FPartRects[CalendarDateTimeCaptionPart];
  const TRect whole = r;
  const bool native = IsNativeLook();
  if (native) {
    // The native caption uses the theme's header item; otherwise a flat line or a 3D edge frames
    // it, except in the Office 11 look.
    UxDrawThemeBackground(OpenThemeByIndex(ThemeClassHeader), c->DeviceContext(), kHeaderItemPart, kHeaderItemState,
                          r);
  } else if (!IsOffice11Look()) {
    if (FFlatLook) {
      FillCalendarRect(c, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, clBtnText);
      r.Bottom -= 1;
    } else {
      c->Draw3DEdge(r, false, false, cxBordersAll);
      r = cxRectInflate(r, -1, -1);
    }
  }
  std::string text;
  if (FSelectedDate != NullDate && IsValidEditDate(FSelectedDate))
    text = DateTimeToStr(FSelectedDate + SignOfDate(FSelectedDate) * FTimeEdit->Time());
  c->AssignFont(Font());
  DrawTextIn(c, text, r, TextHCenter | TextVCenter, clBtnText, AHeaderColor, native);
  // Each painted part is excluded from the clip so Paint's final background fill does not cover
  // it.
  c->ExcludeFromClip(whole);
}

void TcxCustomCalendar::PaintHeader(TColor AHeaderColor) {
  TcxCanvas* c = cxCanvas();
  const bool native = IsNativeLook();
  const bool dateTime = FKind == ckDateTime;
  const bool office11 = IsOffice11Look();
  const TRect band = FPartRects[CalendarHeaderPart];
  if (native)
    UxDrawThemeBackground(OpenThemeByIndex(ThemeClassHeader), c->DeviceContext(), kHeaderItemPart, kHeaderItemState,
                          band);
  for (Integer i = 0; i <= FLastArrowIndex; ++i) {
    TRect r = FPartRects[static_cast<size_t>(i)];
    const TRect whole = r;
    if (!native) {
      if (FFlatLook && !dateTime) FillCalendarRect(c, {r.Left, r.Top, r.Right, r.Top + 1}, AHeaderColor);
      FillCalendarRect(c, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, AHeaderColor);
      // In flat date mode the top line is filled too; it is kept out of the arrow face unless the
      // look is Office 11.
      if (FFlatLook && !dateTime && !office11) r.Top += 1;
      r.Bottom -= 1;
      FillCalendarRect(c, r, AHeaderColor);
    }
    // Even arrow parts point left and odd ones right, matching StepMonthOrYear's steps.
    const ArrowPoints arrow = CalcArrowPoints(r, i % 2 == 0 ? ArrowLeft : ArrowRight, true);
    c->Brush()->SetStyle(bsSolid);
    c->SetBrushColor(clBtnText);
    c->Pen()->SetColor(clBtnText);
    c->FillPolygon(arrow.p, 2);
    c->ExcludeFromClip(whole);
  }

  c->AssignFont(Font());
  // The hot month name or year is drawn in the system hot-light colour.
  const TColor hot = static_cast<TColor>(GetSysColor(COLOR_HOTLIGHT));
  const std::string monthName =
      DefaultFormatSettings().LongMonthNames[static_cast<size_t>(DatePart(dpMonth, FMonthStart) - 1)];
  const std::string year = IntToStr(DatePart(dpYear, FMonthStart));
  auto drawName = [&](const std::string& AText, const TRect& R, Byte APart) {
    DrawTextIn(c, AText, ShrunkNameRect(R), TextHCenter | TextVCenter, FHotPart == APart ? hot : clBtnText,
               AHeaderColor, native);
  };
  // With year arrows the month and year are separate hot parts; otherwise both are drawn in the
  // month name rectangle.
  if (FArrowsForYear) {
    drawName(monthName, FMonthNameRect, 1);
    drawName(year, FYearRect, 2);
  } else {
    drawName(monthName + " " + year, FMonthNameRect, 1);
  }

  if (!native) {
    if (!FFlatLook) {
      c->Draw3DEdge(band, false, false, cxBordersAll);
    } else if (dateTime) {
      c->FillBorders(band, office11 ? Color() : clBtnShadow, 1, cxBordersAll);
    } else if (office11) {
      c->FillBorders({band.Left, band.Top - 2, band.Right, band.Bottom + 1}, Color(), 2, cxBordersAll);
    } else {
      FillCalendarRect(c, {band.Left, band.Bottom - 1, band.Right, band.Bottom}, clBtnText);
    }
  }
  c->ExcludeFromClip(band);
  // In Office 11 date mode the two-pixel border above and one pixel below the band are also kept
  // out of the final fill.
  if (!dateTime && office11) c->ExcludeFromClip({band.Left, band.Top - 2, band.Right, band.Bottom + 1});
}

void TcxCustomCalendar::PaintDayArea() {
  TcxCanvas* c = cxCanvas();
  TcxCustomLookAndFeelPainterClass painter = GetPainter();
  const TRect area = FPartRects[CalendarDayAreaPart];
  const Integer x1 = area.Left + FSideWidth, x2 = area.Right - FSideWidth;
  const Integer y1 = area.Top, y2 = y1 + FDayNamesHeight - 2;
  const Integer namesBottom = y1 + FDayNamesHeight;
  // The 8-pixel strips beside the day-name row are filled with the control colour and excluded
  // from the clip.
  for (const TRect& strip : {TRect{x1 - 8, y1, x1, namesBottom}, TRect{x2, y1, x2 + 8, namesBottom}}) {
    FillCalendarRect(c, strip, Color());
    c->ExcludeFromClip(strip);
  }
  // A shadow line over a window-coloured line separates the day names from the week rows.
  FillCalendarRect(c, {x1, y2, x2, y2 + 1}, clBtnShadow);
  FillCalendarRect(c, {x1, y2 + 1, x2, y2 + 2}, clWindow);
  c->ExcludeFromClip({x1, y2, x2, y2 + 2});
  // Date mode also draws a line above the footer, one pixel above it.
  if (FKind == ckDate && HasFooter()) {
    const Integer row = ClientHeight() - FFooterHeight - 1;
    FillCalendarRect(c, {x1, row, x2, row + 1}, clBtnShadow);
    c->ExcludeFromClip({x1, row, x2, row + 1});
  }

  // The week-day letters, right-aligned three pixels inside their column.
  c->AssignFont(Font());
  const TRect namesRow{x1, y1, x2, y2};
  FillCalendarRect(c, namesRow, Color());
  const Integer startOfWeek = FormatController()->StartOfWeek();
  for (Integer i = 0; i < 7; ++i) {
    const TRect r{x1 + FColumnWidth * i, y1, x1 + FColumnWidth * (i + 1) - 3, y2};
    DrawTextIn(c, DayNameLetter((startOfWeek + i) % 7), r, TextRight | TextVCenter, clBtnText, Color(), true);
  }
  c->ExcludeFromClip(namesRow);

  const TDateTime today = Today();
  const TDateTime last = LastDateOfMonth();
  for (Integer row = 0; row < 6; ++row)
    for (Integer column = 0; column < 7; ++column) {
      const TRect cell{x1 + FColumnWidth * column, y1 + FDayNamesHeight + FRowHeight * row,
                       x1 + FColumnWidth * (column + 1), y1 + FDayNamesHeight + FRowHeight * (row + 1)};
      const TDateTime date = DateAtCell(column, row);
      // With no selection, today takes the selected look.
      const bool selected = date == FSelectedDate || (FSelectedDate == NullDate && date == today);
      const TColor background = selected ? painter->PaletteColor43() : Color();
      TRect inner = cell;
      if (date == today) {
        // Today gets a maroon one-pixel frame and its fill is inset so the frame stays.
        c->FillBorders(cell, clMaroon, 1, cxBordersAll);
        inner = cxRectInflate(cell, -1, -1);
      }
      TColor text = clWindowText;
      if (selected)
        text = painter->PaletteColor44();
      else if (date < FMonthStart || date > last)
        text = clGrayText;
      FillCalendarRect(c, inner, background);
      const bool valid = date != NullDate && IsValidEditDate(date);
      // Cells holding dates outside the editable range show no number.
      const std::string day = valid ? IntToStr(DatePart(dpDay, date)) : std::string();
      DrawTextIn(c, day, {cell.Left, cell.Top, cell.Right - 3, cell.Bottom}, TextRight | TextVCenter, text,
                 background, true);
      c->ExcludeFromClip(cell);
    }
}

void TcxCustomCalendar::PaintFooter() {
  TcxCanvas* c = cxCanvas();
  TRect r{0, Height() - FFooterHeight, Width(), Height()};
  const TRect whole = r;
  FillCalendarRect(c, {r.Left, r.Top, r.Right, r.Top + 1}, clBtnText);
  r.Top += 1;
  if (!FFlatLook) {
    c->Draw3DEdge(r, false, false, cxBordersAll);
    r = cxRectInflate(r, -1, -1);
  }
  FillCalendarRect(c, r, Color());
  c->ExcludeFromClip(whole);
}

void TcxCustomCalendar::Paint() {
  // Nothing is painted before the first layout; the clip is reset on every exit so later drawing
  // is not limited by the excluded parts.
  if (FColumnWidth <= 0) return;
  TcxCanvas* c = cxCanvas();
  ScopeExit resetClip([&] { SelectClipRgn(c->DeviceContext(), nullptr); });
  const TColor header = HeaderColor();
  if (FKind == ckDateTime) PaintDateTimeCaption(header);
  PaintHeader(header);
  PaintDayArea();
  if (FKind == ckDateTime) PaintFooter();
  // Drawn after all parts, this fill only reaches the areas no part excluded.
  FillCalendarRect(c, ClientRect(), Color());
  if (FKind == ckDateTime) {
    const TRect area = FPartRects[CalendarDayAreaPart];
    // A vertical shadow line half a column right of the day area separates the month from the
    // clock column, reaching to the bottom of the time edit.
    const Integer x = area.Right + FColumnWidth / 2;
    FillCalendarRect(c, {x, area.Top, x + 1, FTimeEdit->Top() + FTimeEdit->Height() - 1}, clBtnShadow);
  }
}

// --- keys ----------------------------------------------------------------------------------

void TcxCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  const TDateTime date = FSelectedDate;
  const bool hasDate = date != NullDate;
  auto monthStep = [&](bool AForward) {
    // Every key does nothing without a selected date.
    if (!hasDate) return;
    Word y, m, d;
    DecodeDate(date, y, m, d);
    Integer year = y, month = m;
    if (AForward)
      StepMonthForward(year, month);
    else
      StepMonthBack(year, month);
    // The day is clamped to the target month, and steps that leave the editable years are ignored.
    if (year < 100 || year > MaxEditYear) return;
    AssignSelectedDate(SafeEncodeDate(year, month, ClampDayToMonth(year, month, d)));
  };
  switch (Key) {
    case VK_PRIOR: monthStep(false); break;
    case VK_NEXT: monthStep(true); break;
    case VK_END:
      if (!hasDate) break;
      if (ExactlyCtrl(Shift)) {
        Word y, m, d;
        DecodeDate(date, y, m, d);
        // Ctrl+End goes to the month's last day: day 10 of a 31-day month moves 21 days forward.
        AssignSelectedDate(date + DaysInMonthOf(y, m) - d);
      } else {
        // End alone goes to the last column of the week: a date in column 2 moves 4 days forward.
        AssignSelectedDate(date + 6 - ColumnOfDate(date));
      }
      break;
    case VK_HOME:
      if (!hasDate) break;
      if (ExactlyCtrl(Shift))
        AssignSelectedDate(date - (DatePart(dpDay, date) - 1));
      else
        AssignSelectedDate(date - ColumnOfDate(date));
      break;
    case VK_LEFT:
      if (hasDate) AssignSelectedDate(date - 1);
      break;
    case VK_RIGHT:
      if (hasDate) AssignSelectedDate(date + 1);
      break;
    case VK_UP:
      // Alt+Up and Alt+Down are left to TcxPopupCalendar, which treats them as toggling the popup.
      if (hasDate && !ExactlyAlt(Shift)) AssignSelectedDate(date - 7);
      break;
    case VK_DOWN:
      if (hasDate && !ExactlyAlt(Shift)) AssignSelectedDate(date + 7);
      break;
    default: break;
  }
  // The base class sees every key after the calendar has acted on it.
  TcxControl::KeyDown(Key, Shift);
}

// --- mouse ---------------------------------------------------------------------------------

bool TcxCustomCalendar::ArrowTimerRuns() const { return FArrowTimer->Enabled(); }

void TcxCustomCalendar::UpdateHotPart() {
  Byte part = 0;
  // Nothing is hot while the month list is open, while the mouse is captured, or before the window
  // exists.
  if (!FMonthList->IsShown() && !GetCapture() && HandleAllocated()) {
    const TPoint p = ScreenToClient(ScreenCursor());
    if (cxRectPtIn(FMonthNameRect, p))
      part = 1;
    else if (cxRectPtIn(FYearRect, p))
      part = 2;
  }
  SetHotPart(part);
}

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  UpdateHotPart();
  if (Button != mbLeft) return;
  const TDateTime date = DateAtPoint({X, Y});
  // A click on a day selects it at once; arrows and the month name are tested only outside the
  // week rows.
  if (date != NullDate) {
    AssignSelectedDate(date);
    return;
  }
  for (Integer i = 0; i <= FLastArrowIndex; ++i)
    if (cxRectPtIn(FPartRects[static_cast<size_t>(i)], {X, Y})) {
      StepMonthOrYear(i);
      // The arrow timer repeats the step every 200 ms through ArrowTimerTick until MouseUp stops
      // it.
      FArrowTimer->SetEnabled(true);
      return;
    }
  // Clicking the month name opens the month list over it.
  if (cxRectPtIn(ShrunkNameRect(FMonthNameRect), {X, Y})) FMonthList->PopupForControl(this);
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Tracking is restarted on each move so that leaving the control is reported.
  BeginMouseTracking(this, ClientRect(), this);
  // While an arrow repeats, moves neither change the hot part nor drag the selection.
  if (ArrowTimerRuns()) return;
  const TDateTime date = Shift.Contains(ssLeft) ? DateAtPoint({X, Y}) : NullDate;
  TcxControl::MouseMove(Shift, X, Y);
  UpdateHotPart();
  // Dragging with the left button moves the selection directly, without changing the displayed
  // month.
  if (date != NullDate && IsValidEditDate(date)) SetSelectedDateDirectly(date);
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  UpdateHotPart();
  // Releasing after an arrow click only stops the repeat.
  if (ArrowTimerRuns()) {
    FArrowTimer->SetEnabled(false);
    return;
  }
  // Date-time mode accepts only through a double-click or a button.
  if (FKind == ckDateTime) return;
  const TPoint p{X, Y};
  if (!cxRectPtIn(ClientRect(), p) || cxRectPtIn(ShrunkNameRect(FMonthNameRect), p) ||
      cxRectPtIn(ShrunkNameRect(FYearRect), p))
    return;
  const bool onDay = DateAtPoint(p) != NullDate;
  // In date mode any release inside the client other than on the month name or year closes the
  // calendar, but OnDateAccepted fires only for a release on a day cell.
  RequestClose(this, CalendarCloseAccepted);
  if (onDay && OnDateAccepted) OnDateAccepted(this);
}

void TcxCustomCalendar::DblClick() {
  TcxControl::DblClick();
  if (FKind != ckDateTime || !HandleAllocated()) return;
  // The cursor position is read again since DblClick gets no coordinates.
  const TDateTime date = DateAtPoint(ScreenToClient(ScreenCursor()));
  if (date == NullDate) return;
  AssignSelectedDate(date);
  RequestClose(this, CalendarCloseAccepted);
  if (OnDateAccepted) OnDateAccepted(this);
}

void TcxCustomCalendar::ArrowTimerTick(TObject*) {
  if (!HandleAllocated()) return;
  const TPoint p = ScreenToClient(ScreenCursor());
  for (Integer i = 0; i <= FLastArrowIndex; ++i)
    if (cxRectPtIn(FPartRects[static_cast<size_t>(i)], p)) StepMonthOrYear(i);
}

bool TcxCustomCalendar::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (FMonthList->IsShown()) return false;
  const TPoint p = ScreenToClient(MousePos);
  if (cxRectPtIn(FMonthNameRect, p)) {
    // Over the month name a forward turn of the wheel goes to the previous month and a backward
    // turn to the next; over the year it steps years the same way.
    StepMonthOrYear(WheelDelta > 0 ? 0 : 1);
    return true;
  }
  if (cxRectPtIn(FYearRect, p)) {
    StepMonthOrYear(WheelDelta > 0 ? 2 : 3);
    return true;
  }
  return false;
}

void TcxCustomCalendar::NotifyMouseEnter(TControl* AControl) {
  TcxControl::NotifyMouseEnter(AControl);
  BeginMouseTracking(this, ClientRect(), this);
}

void TcxCustomCalendar::NotifyMouseLeave(TControl* AControl) {
  TcxControl::NotifyMouseLeave(AControl);
  // Leaving clears the hot part and ends tracking.
  MouseLeave();
}

void TcxCustomCalendar::MouseLeave() {
  UpdateHotPart();
  EndMouseTracking(this);
}

// --- buttons and closing -------------------------------------------------------------------

void TcxCustomCalendar::RequestClose(TObject*, Integer) {
  // Both timers are stopped and the month list closed before any close is reported.
  FArrowTimer->SetEnabled(false);
  FMonthList->ScrollTimer()->SetEnabled(false);
  if (FMonthList->IsShown()) FMonthList->ClosePopup();
}

void TcxCustomCalendar::ButtonClicked(TObject* Sender) {
  auto* button = dynamic_cast<TcxButton*>(Sender);
  if (!button) return;
  TDateTime value = NullDate;
  switch (button->Tag) {
    case 0: value = NullDate; break;
    case 1: value = Now(); break;
    // Today and OK keep the clock's time of day, signed like the date; Clear gives NullDate and
    // resets the clock to midnight.
    case 2: value = Today() + SignOfDate(Today()) * FClock->Time(); break;
    case 3: value = FSelectedDate + SignOfDate(FSelectedDate) * FClock->Time(); break;
    default: return;
  }
  // The clock is set first and the time edit copies it, so both show the same time.
  FClock->SetTime(value == NullDate ? 0 : TimeOfDay(value));
  FTimeEdit->SetTime(FClock->Time());
  AssignSelectedDate(value);
  // Here OnDateAccepted fires before RequestClose, also for Clear with a null date.
  if (OnDateAccepted) OnDateAccepted(this);
  RequestClose(this, CalendarCloseAccepted);
}

void TcxCustomCalendar::TimeEditChanged(TObject*) {
  FClock->SetTime(FTimeEdit->Time());
  // Only the caption bar, inset unless flat, shows the time and needs repainting.
  TRect r{0, 0, Width(), FHeaderHeight - 1};
  if (!FFlatLook) r = cxRectInflate(r, -1, -1);
  InvalidateArea(r, false);
}

// --- the popup calendar --------------------------------------------------------------------

void TcxPopupCalendar::RequestClose(TObject* Sender, Integer Reason) {
  TcxCustomCalendar::RequestClose(Sender, Reason);
  // The popup's owner learns of every close with its reason after the base class has stopped the
  // timers and closed the month list.
  if (OnCloseRequest) OnCloseRequest(Sender, Reason);
}

void TcxPopupCalendar::UpdateHotPart() {
  // The hot part is followed only while the owning edit shows this popup.
  if (OwnerEdit && OwnerEdit->IsPopupShown())
    TcxCustomCalendar::UpdateHotPart();
  else
    SetHotPart(0);
}

void TcxPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // The key is saved because the base KeyDown may change Key.
  const Word key = Key;
  TcxCustomCalendar::KeyDown(Key, Shift);
  switch (key) {
    case VK_TAB:
      if (Kind() == ckDateTime || !OwnerEdit) break;
      // In date mode Tab may post the value first, depending on the owning edit's drop-down
      // properties, and is then passed to the edit to move focus.
      if (OwnerEdit->ActiveDropDownProperties()->PostPopupValueOnTab() && OnDateAccepted) OnDateAccepted(this);
      {
        Word k = key;
        OwnerEdit->EditKeyDown(k, Shift);
      }
      break;
    case VK_RETURN:
      // Return is ignored while the month list is open.
      if (MonthList()->IsShown()) break;
      RequestClose(this, CalendarCloseAccepted);
      if (OnDateAccepted) OnDateAccepted(this);
      break;
    case VK_ESCAPE:
      // Escape closes a month-mode list alone; with no list, or a year list, it cancels the popup.
      if (!MonthList()->IsShown() || MonthList()->ShowsYears())
        RequestClose(this, CalendarCloseCancelled);
      else
        MonthList()->ClosePopup();
      break;
    case VK_UP:
    case VK_DOWN:
      if (ExactlyAlt(Shift)) RequestClose(this, CalendarCloseToggled);
      break;
    case VK_F4:
      // F4 without Alt toggles the popup; Alt+F4 is left alone.
      if (!Shift.Contains(ssAlt)) RequestClose(this, CalendarCloseToggled);
      break;
    default: break;
  }
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomCalendar::MouseMove(Shift, X, Y);
  // Dragging outside the client puts back the owning edit's current date, so releasing there,
  // which MouseUp ignores, leaves the selection unchanged.
  if (ArrowTimerRuns() || !Shift.Contains(ssLeft) || cxRectPtIn(ClientRect(), {X, Y}) || !OwnerEdit) return;
  auto* dateEdit = dynamic_cast<TcxCustomDateEdit*>(OwnerEdit);
  SetSelectedDateDirectly(dateEdit ? dateEdit->Date() : EditValueAsDate(OwnerEdit->EditValue()));
}

void RegisterCalendarClasses() {
  // Registers the clock, the calendar and the popup calendar; the month list is not registered.
  RegisterClasses({TcxClock::StaticClass(), TcxCustomCalendar::StaticClass(), TcxPopupCalendar::StaticClass()});
}
