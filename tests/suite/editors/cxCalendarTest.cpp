// The month calendar, its clock and its month list: the clock's hands, the
// grid of weeks for each start of week and the range limits, the layout from
// the font in both header layouts and both kinds with their footers, one
// month's pixels in both visual-style modes, and, on a shown form through the
// message loop with a fake clock, the keys, the repeating arrows, the wheel,
// the month list in both modes, the footer buttons and the popup calendar's
// close requests. Today is 18 May 2005 on the fake clock.
#include "suite/editors/cxCalendar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/GdiFonts.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxDateEdit.h"
#include "suite/editors/cxFormatController.h"
#include "suite/editors/cxPopupEdit.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/support/VisualStylesScope.h"

namespace {

constexpr TDateTime kCalendarToday = 38490;  // 18 May 2005

TDateTime Ymd(Integer y, Integer m, Integer d) {
  return EncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d));
}

}  // namespace

// The format controller's start of week for one test (0 Sunday .. 6
// Saturday), through the locale's first day of the week. Outside the unnamed
// namespace (as the events below), since the calendar fixture template holds
// them.
class CalendarStartOfWeekScope {
 public:
  explicit CalendarStartOfWeekScope(Integer AStart) : pin_(WithStart(AStart)) { FormatController()->ReloadFormats(); }
  ~CalendarStartOfWeekScope() {
    SetDefaultFormatSettings(previous_);
    FormatController()->ReloadFormats();
  }

 private:
  static TFormatSettings WithStart(Integer AStart) {
    TFormatSettings fs = TFormatSettings::English();
    fs.FirstDayOfWeek = AStart == 0 ? 6 : AStart - 1;
    return fs;
  }
  TFormatSettings previous_ = DefaultFormatSettings();
  TFormatSettingsPin pin_;
};

struct CalendarEvents {
  void Accepted(TObject*) { ++accepted; }
  void Close(TObject*, Integer AReason) { reasons.push_back(AReason); }
  int accepted = 0;
  std::vector<Integer> reasons;
};

TEST(CalendarDates, SafeEncodingAndTheValidRange) {
  EXPECT_EQ(SafeEncodeDate(2004, 2, 29), Ymd(2004, 2, 29));
  for (auto [y, m, d] : {std::array<Integer, 3>{2005, 2, 29}, {99, 12, 1}, {10000, 1, 1}, {2005, 13, 1}, {2005, 0, 1},
                         {2005, 4, 31}, {2005, 4, 0}})
    EXPECT_EQ(SafeEncodeDate(y, m, d), InvalidCalendarDate) << y << "-" << m << "-" << d;
  EXPECT_FALSE(IsValidEditDate(InvalidCalendarDate));
  EXPECT_TRUE(IsValidEditDate(NullDate));
  EXPECT_TRUE(IsValidEditDate(MinEditDate()));
  EXPECT_FALSE(IsValidEditDate(MinEditDate() - 1));
  EXPECT_TRUE(IsValidEditDate(Ymd(9999, 12, 31) + 0.5));
  EXPECT_FALSE(IsValidEditDate(Ymd(9999, 12, 31) + 1));
  EXPECT_EQ(SignOfDate(0), 1);
  EXPECT_EQ(SignOfDate(-0.5), -1);
  EXPECT_EQ(EditValueAsDate(Null()), NullDate);
  EXPECT_EQ(EditValueAsDate(Variant(38490.25)), 38490.25);
}

TEST(CalendarClock, HandsOfTheTwentyPixelClock) {
  struct Case {
    TDateTime time;
    TPoint hourTip, minuteTip;
  };
  // 1.75 is 18:00: only the fraction counts.
  const Case cases[] = {{3.0 / 24, {16, 10}, {10, 3}}, {9.0 / 24, {4, 10}, {10, 3}}, {1.75, {10, 16}, {10, 3}}};
  for (const Case& c : cases) {
    const TcxClockGeometry g = CalculateClockGeometry(20, 20, c.time);
    SCOPED_TRACE(c.time);
    EXPECT_EQ(g.RadiusX, 8);
    EXPECT_EQ(g.RadiusY, 8);
    EXPECT_EQ(g.Centre, (TPoint{10, 10}));
    EXPECT_EQ(g.HourHand[0], c.hourTip);
    EXPECT_EQ(g.MinuteHand[0], c.minuteTip);
    EXPECT_EQ(g.SecondHandEnd, (TPoint{10, 3}));
  }
  // The hour hand's sides at 3:00 lie at 10 +- 4.5, which round to even.
  const TcxClockGeometry three = CalculateClockGeometry(20, 20, 3.0 / 24);
  EXPECT_EQ(three.HourHand[1], (TPoint{10, 14}));
  EXPECT_EQ(three.HourHand[2], (TPoint{9, 10}));
  EXPECT_EQ(three.HourHand[3], (TPoint{10, 6}));
  EXPECT_EQ(three.MinuteHand[1], (TPoint{14, 10}));
  EXPECT_EQ(three.MinuteHand[3], (TPoint{6, 10}));
  EXPECT_EQ(three.HourMarks[0], (TPoint{18, 10}));
  EXPECT_EQ(three.HourMarks[3], (TPoint{10, 18}));

  InitializeEditors();
  TcxClock clock(nullptr);
  clock.SetTime(1.75);
  EXPECT_EQ(clock.Time(), 0.75);
}

TEST(CalendarClock, DrawsTheMarksAndTheHandTips) {
  InitializeEditors();
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 60, 60);
  auto* clock = new TcxClock(&form);
  clock->SetParent(&form);
  clock->SetBounds(0, 0, 20, 20);
  clock->SetTime(3.0 / 24);
  form.Show();
  clock->Repaint();
  win::HDC dc = win::GetDC(clock->Handle());
  auto pixel = [&](Integer x, Integer y) { return static_cast<TColor>(win::GetPixel(dc, x, y)); };
  EXPECT_EQ(pixel(18, 10), ColorToRGB(clTeal));  // the mark at 3
  EXPECT_EQ(pixel(17, 9), ColorToRGB(clAqua));
  EXPECT_EQ(pixel(19, 11), ColorToRGB(clBtnText));
  EXPECT_EQ(pixel(16, 10), ColorToRGB(clTeal));  // the hour hand's tip
  EXPECT_EQ(pixel(11, 7), ColorToRGB(clTeal));   // inside the minute hand
  EXPECT_EQ(pixel(10, 5), ColorToRGB(clRed));    // the second hand at 0 s
  EXPECT_EQ(pixel(2, 2), ColorToRGB(clWindow));
  win::ReleaseDC(clock->Handle(), dc);
}

// --- the calendar on a form ------------------------------------------------------------------

template <typename TCalendar>
class CalendarFixture : public EditorOnForm<TCalendar> {
 protected:
  using Base = EditorOnForm<TCalendar>;
  void SetUp() override {
    Base::SetUp();
    cal = this->edit;
    Base::form->SetBounds(100, 100, 480, 360);
    cal->SetLeft(10);
    cal->SetTop(10);
    cal->OnDateAccepted = TNotifyEvent(&events, &CalendarEvents::Accepted);
    this->Focus(cal);
  }
  win::POINT At(const TPoint& client) {
    const TPoint p = cal->ClientToScreen(client);
    return {p.X, p.Y};
  }
  static TPoint Mid(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  TRect Cell(Integer column, Integer row) {
    const TRect rows = cal->WeekRowsRect();
    const Integer l = rows.Left + column * cal->ColumnWidth(), t = rows.Top + row * cal->RowHeight();
    return {l, t, l + cal->ColumnWidth(), t + cal->RowHeight()};
  }
  void Down(const TPoint& client) {
    win::InjectMouseMove(At(client));
    win::InjectMouseButton(win::VK_LBUTTON, true, At(client));
    this->Pump();
  }
  void Up(const TPoint& client) {
    win::InjectMouseMove(At(client));
    win::InjectMouseButton(win::VK_LBUTTON, false, At(client));
    this->Pump();
  }
  void MoveTo(const TPoint& client) {
    win::InjectMouseMove(At(client));
    this->Pump();
  }
  void Tick(UInt64 ms) {
    clock.Advance(ms);
    this->Pump();
  }
  TColor Pixel(Integer x, Integer y) {
    win::HDC dc = win::GetDC(cal->Handle());
    const auto c = static_cast<TColor>(win::GetPixel(dc, x, y));
    win::ReleaseDC(cal->Handle(), dc);
    return c;
  }
  std::string MonthShown() { return FormatDateTime("yyyy-mm-dd", cal->MonthStart()); }
  std::string Selected() { return FormatDateTime("yyyy-mm-dd", cal->SelectedDate()); }

  TFakeClockScope clock{1000, kCalendarToday + 0.5};
  CalendarStartOfWeekScope sunday{0};
  CalendarEvents events;
  TCalendar* cal = nullptr;
};

using CalendarOnForm = CalendarFixture<TcxCustomCalendar>;

TEST_F(CalendarOnForm, StartsOnTodayAndLaysItselfOutFromTheFont) {
  EXPECT_EQ(cal->SelectedDate(), kCalendarToday);
  EXPECT_EQ(MonthShown(), "2005-05-01");
  TcxScreenCanvas canvas;
  canvas.AssignFont(cal->Font());
  const TSize zero = canvas.MeasureText("0");
  EXPECT_EQ(cal->ColumnWidth(), 3 * zero.cx);
  EXPECT_EQ(cal->SideWidth(), 2 * zero.cx);
  EXPECT_EQ(cal->RowHeight(), zero.cy + 2);
  EXPECT_EQ(cal->HeaderHeight(), zero.cy + 5);
  EXPECT_EQ(cal->DayNamesHeight(), cal->RowHeight() + 1);
  EXPECT_EQ(cal->MonthAreaWidth(), 2 * cal->SideWidth() + 7 * cal->ColumnWidth());
  EXPECT_EQ(cal->Width(), cal->MonthAreaWidth());
  EXPECT_EQ(cal->Height(), cal->DayNamesHeight() + 6 * cal->RowHeight() + cal->HeaderHeight() + 1 +
                               cal->FooterHeight() + 1);
  // A size asked from outside gives way to the computed one.
  const Integer w = cal->Width(), h = cal->Height();
  cal->SetBounds(10, 10, 400, 50);
  EXPECT_EQ(cal->Width(), w);
  EXPECT_EQ(cal->Height(), h);
}

TEST_F(CalendarOnForm, HeaderLayoutsWithTwoAndFourArrows) {
  const Integer cw = cal->ColumnWidth(), hh = cal->HeaderHeight(), maw = cal->MonthAreaWidth();
  // Four arrows, flat: no inset.
  EXPECT_EQ(cal->LastArrowIndex(), 3);
  EXPECT_EQ(cal->PartRect(0), (TRect{0, 0, cw - 2, hh - 1}));
  EXPECT_EQ(cal->PartRect(3), (TRect{maw - cw + 2, 0, maw, hh - 1}));
  EXPECT_EQ(cal->PartRect(1).Right, cal->PartRect(2).Left);  // the middle arrows touch
  EXPECT_EQ(cal->PartRect(1).Width(), cw - 2);
  EXPECT_EQ(cal->MonthNameRect(), (TRect{cw - 2, 0, cal->PartRect(1).Left, hh}));
  EXPECT_EQ(cal->YearRect(), (TRect{cal->PartRect(2).Right, 0, maw - cw + 2, hh}));
  // The month part and the year part share the free width as b : c.
  TcxScreenCanvas screen;
  TcxCanvas* c = &screen;
  c->AssignFont(cal->Font());
  const Integer b = c->MeasureTextWidth("September"), y = c->MeasureTextWidth("9999");
  const Integer free = maw - b - y - 4 * cw + 8;
  EXPECT_EQ(cal->PartRect(1).Left, cw - 2 + b + b * free / (b + y));
  EXPECT_EQ(cal->PartRect(CalendarHeaderPart), (TRect{0, 0, maw, hh}));
  EXPECT_EQ(cal->PartRect(CalendarDayAreaPart).Top, hh + 1);

  // A long month name takes its share from the year part.
  TFormatSettings longNames = TFormatSettings::English();
  longNames.LongMonthNames[8] = "Septemberrrrrrrrrrrr";
  {
    TFormatSettingsPin pin(longNames);
    cal->CalculateLayout();
    EXPECT_GT(cal->MonthNameRect().Width(), cal->YearRect().Width());
    EXPECT_EQ(cal->PartRect(1).Right, cal->PartRect(2).Left);
    EXPECT_LT(cal->YearRect().Width(), y + cw);
  }

  // Two arrows, raised: inset 1, the year beside the month name.
  cal->AssignArrowsForYear(false);
  cal->AssignFlatLook(false);
  EXPECT_EQ(cal->LastArrowIndex(), 1);
  EXPECT_EQ(cal->PartRect(0), (TRect{1, 1, cw - 1, hh - 1}));
  EXPECT_EQ(cal->PartRect(1), (TRect{maw - cw + 1, 1, maw - 1, hh - 1}));
  EXPECT_EQ(cal->MonthNameRect(), (TRect{cw - 1, 0, maw - cw + 1, hh}));
  EXPECT_TRUE(cxRectIsEmpty(cal->YearRect()));
}

TEST_F(CalendarOnForm, WeeksGridForEachStartOfWeek) {
  struct Case {
    Integer startOfWeek;
    TDateTime month;
    TDateTime firstCell;
    Integer column;
  };
  // May 2005 starts on a Sunday, August 2005 on a Monday.
  const Case cases[] = {
      {0, Ymd(2005, 5, 1), Ymd(2005, 4, 24), 0},  // day 1 in column 0: the week before first
      {1, Ymd(2005, 5, 1), Ymd(2005, 4, 25), 6},
      {1, Ymd(2005, 8, 1), Ymd(2005, 7, 25), 0},
      {0, Ymd(2005, 8, 1), Ymd(2005, 7, 31), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.startOfWeek << " month " << c.month);
    CalendarStartOfWeekScope start(c.startOfWeek);
    cal->AssignMonthStart(c.month + 12.5);
    EXPECT_EQ(cal->MonthStart(), c.month);
    EXPECT_EQ(cal->ColumnOfDate(c.month), c.column);
    EXPECT_EQ(cal->DateAtCell(0, 0), c.firstCell);
    EXPECT_EQ(cal->FirstVisibleDate(), c.firstCell);
    EXPECT_EQ(cal->LastVisibleDate(), c.firstCell + 41);
    EXPECT_EQ(cal->DateAtPoint(Mid(Cell(c.column, c.column == 0 ? 1 : 0))), c.month);
  }
  // January of the year 100 starts on a Friday: with Friday first, day 1 is
  // the first cell, since there is no week before it.
  CalendarStartOfWeekScope friday(5);
  cal->AssignSelectedDate(MinEditDate());
  EXPECT_EQ(cal->ColumnOfDate(MinEditDate()), 0);
  EXPECT_EQ(cal->DateAtCell(0, 0), MinEditDate());
  // The null date names no month.
  cal->AssignMonthStart(NullDate);
  EXPECT_EQ(cal->MonthStart(), MinEditDate());
  // Outside the week rows there is no date.
  EXPECT_EQ(cal->DateAtPoint(Mid(cal->PartRect(0))), NullDate);
  EXPECT_EQ(cal->DateAtPoint({cal->SideWidth() - 1, Mid(Cell(0, 0)).Y}), NullDate);
}

TEST_F(CalendarOnForm, DayNameLettersFollowTheStartOfWeekAndTheCharset) {
  EXPECT_EQ(cal->DayNameLetter(0), "S");
  EXPECT_EQ(cal->DayNameLetter(1), "M");
  TFormatSettings chinese = TFormatSettings::English();
  chinese.ShortDayNames = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
  TFormatSettingsPin pin(chinese);
  EXPECT_EQ(cal->DayNameLetter(1), "周");
  cal->Font()->SetCharset(win::GB2312_CHARSET);
  EXPECT_EQ(cal->DayNameLetter(1), "一");
  cal->Font()->SetCharset(win::CHINESEBIG5_CHARSET);
  EXPECT_EQ(cal->DayNameLetter(0), "日");
  // A default charset is the one the font engine gives the font.
  cal->Font()->SetCharset(win::DEFAULT_CHARSET);
  cal->Font()->SetName("SimSun");
  EXPECT_EQ(cal->DayNameLetter(1), "一");
}

TEST_F(CalendarOnForm, FooterVariantsPerKindAndButtonSet) {
  const Integer withFooter = cal->Height();
  const Integer maw = cal->MonthAreaWidth(), bw = cal->ButtonWidth();
  TcxButton* today = cal->TodayButton();
  TcxButton* clear = cal->ClearButton();
  EXPECT_TRUE(today->Visible() && clear->Visible());
  EXPECT_FALSE(cal->OKButton()->Visible() || cal->NowButton()->Visible() || cal->TimeEdit()->Visible() ||
               cal->Clock()->Visible());
  EXPECT_EQ(today->Left(), (maw - 2 * bw) / 3);
  EXPECT_EQ(clear->Left(), maw - bw - (maw - 2 * bw) / 3);
  EXPECT_EQ(today->Top(), cal->ClientHeight() - cal->FooterHeight() + cal->ButtonTopGap());
  EXPECT_EQ(today->Width(), bw + 1);
  EXPECT_EQ(today->Height(), cal->ButtonHeight());
  EXPECT_FALSE(today->TabStop());

  cal->AssignDateButtons(TDateButtons{btnToday});
  EXPECT_FALSE(clear->Visible());
  EXPECT_EQ(today->Left(), (maw - cal->ButtonWidth()) / 2);
  cal->AssignDateButtons(TDateButtons{});
  EXPECT_FALSE(cal->HasFooter());
  EXPECT_EQ(cal->Height(), withFooter - cal->FooterHeight());

  // The date-time kind: OK always, at the right; one more button directly
  // left of it; with three, the others from the left.
  cal->AssignKind(ckDateTime);
  TcxButton* ok = cal->OKButton();
  const Integer s = MulDiv(cal->Font()->GetSize(), 5, 4);
  EXPECT_TRUE(ok->Visible() && cal->TimeEdit()->Visible() && cal->Clock()->Visible());
  EXPECT_FALSE(today->Visible() || clear->Visible() || cal->NowButton()->Visible());
  EXPECT_EQ(ok->Left(), cal->Width() - s - cal->ButtonWidth() - 1);
  EXPECT_TRUE(ok->TabStop() && cal->TimeEdit()->TabStop());
  EXPECT_TRUE(ok->Default());
  cal->AssignDateButtons(TDateButtons{btnClear});
  EXPECT_EQ(clear->Left(), ok->Left() - s - cal->ButtonWidth() - 1);
  EXPECT_EQ(clear->Top(), ok->Top());
  cal->AssignDateButtons(TDateButtons{btnClear, btnNow, btnToday});
  EXPECT_EQ(today->Left(), s);
  EXPECT_EQ(cal->NowButton()->Left(), s + s + cal->ButtonWidth() + 1);
  EXPECT_EQ(clear->Left(), s + 2 * (s + cal->ButtonWidth() + 1));
  // The clock stands beside the month, square, above the time edit.
  TcxClock* clk = cal->Clock();
  EXPECT_EQ(clk->Width(), cal->ClockSize());
  EXPECT_EQ(clk->Height(), cal->ClockSize());
  EXPECT_GT(cal->ClockSize(), 20);
  EXPECT_GT(clk->Left(), cal->PartRect(CalendarDayAreaPart).Right);
  EXPECT_LE(clk->Top() + clk->Height(), cal->TimeEdit()->Top());
  const TPoint offset = cal->DateTimeOffset();
  EXPECT_EQ(cal->PartRect(CalendarDayAreaPart).Left, offset.X);
  EXPECT_EQ(cal->PartRect(0).Top, offset.Y + cal->HeaderHeight() + 1);
}

TEST_F(CalendarOnForm, OneMonthPaintedInBothLayoutsAndModes) {
  for (bool styles : {true, false})
    for (bool fourArrows : {true, false}) {
      SCOPED_TRACE(testing::Message() << "styles " << styles << " four arrows " << fourArrows);
      VisualStylesScope mode(styles);
      // With visual styles the header is the theme's; without, the classic one.
      for (TcxButton* b : {cal->TodayButton(), cal->ClearButton()}) b->LookAndFeel()->SetNativeStyle(true);
      EXPECT_EQ(cal->IsNativeLook(), styles);
      cal->AssignArrowsForYear(fourArrows);
      cal->AssignSelectedDate(Ymd(2005, 5, 10));
      cal->Repaint();
      // 10 May 2005 is a Tuesday in row 2 (row 0 holds the week before).
      const TRect selected = Cell(2, 2);
      EXPECT_EQ(Pixel(selected.Left + 1, selected.Top + 1), ColorToRGB(clHighlight));
      const TRect today = Cell(3, 3);  // Wednesday 18 May
      EXPECT_EQ(Pixel(today.Left, today.Top + 2), ColorToRGB(clMaroon));
      EXPECT_EQ(Pixel(today.Left + 1, today.Top + 2), ColorToRGB(cal->Color()));
      bool greyText = false, blackText = false;
      const TRect grey = Cell(0, 0);  // 24 April
      for (Integer x = grey.Left; x < grey.Right; ++x)
        for (Integer y = grey.Top; y < grey.Bottom; ++y)
          greyText |= Pixel(x, y) == static_cast<TColor>(ColorToRGB(clGrayText));
      const TRect may = Cell(0, 1);
      for (Integer x = may.Left; x < may.Right; ++x)
        for (Integer y = may.Top; y < may.Bottom; ++y)
          blackText |= Pixel(x, y) == static_cast<TColor>(ColorToRGB(clWindowText));
      EXPECT_TRUE(greyText);
      EXPECT_TRUE(blackText);
      // The arrow's triangle is drawn in the button text colour.
      const TPoint arrow = Mid(cal->PartRect(0));
      EXPECT_EQ(Pixel(arrow.X, arrow.Y), ColorToRGB(clBtnText));
      // The line under the day names.
      const Integer y2 = cal->PartRect(CalendarDayAreaPart).Top + cal->DayNamesHeight() - 2;
      EXPECT_EQ(Pixel(cal->SideWidth() + 2, y2), ColorToRGB(clBtnShadow));
    }
  // A null selection shows today as selected.
  cal->AssignSelectedDate(NullDate);
  cal->Repaint();
  const TRect today = Cell(3, 3);
  EXPECT_EQ(Pixel(today.Left + 2, today.Top + 2), ColorToRGB(clHighlight));
}

TEST_F(CalendarOnForm, KeysMoveTheSelectionWithinTheRange) {
  struct Case {
    TDateTime from;
    Word key;
    bool shift, ctrl, alt;
    TDateTime to;
  };
  const Case cases[] = {
      {Ymd(2004, 1, 31), win::VK_NEXT, false, false, false, Ymd(2004, 2, 29)},
      {Ymd(2005, 1, 31), win::VK_NEXT, true, false, false, Ymd(2005, 2, 28)},
      {Ymd(2005, 3, 31), win::VK_PRIOR, false, false, false, Ymd(2005, 2, 28)},
      {Ymd(2005, 5, 18), win::VK_END, false, true, false, Ymd(2005, 5, 31)},
      {Ymd(2005, 5, 18), win::VK_END, false, false, false, Ymd(2005, 5, 21)},
      {Ymd(2005, 5, 18), win::VK_HOME, false, true, false, Ymd(2005, 5, 1)},
      {Ymd(2005, 5, 18), win::VK_HOME, false, false, false, Ymd(2005, 5, 15)},
      {Ymd(2005, 5, 18), win::VK_LEFT, false, false, false, Ymd(2005, 5, 17)},
      {Ymd(2005, 5, 31), win::VK_RIGHT, false, false, false, Ymd(2005, 6, 1)},
      {Ymd(2005, 5, 18), win::VK_UP, false, false, false, Ymd(2005, 5, 11)},
      {Ymd(2005, 5, 18), win::VK_DOWN, true, false, false, Ymd(2005, 5, 25)},
      {Ymd(2005, 5, 18), win::VK_UP, false, false, true, Ymd(2005, 5, 18)},
      {Ymd(2005, 5, 18), win::VK_DOWN, false, false, true, Ymd(2005, 5, 18)},
      // The limits of the range.
      {Ymd(9999, 12, 31), win::VK_RIGHT, false, false, false, Ymd(9999, 12, 31)},
      {Ymd(9999, 12, 31), win::VK_NEXT, false, false, false, Ymd(9999, 12, 31)},
      {Ymd(9999, 12, 30), win::VK_DOWN, false, false, false, Ymd(9999, 12, 30)},
      {MinEditDate(), win::VK_LEFT, false, false, false, MinEditDate()},
      {Ymd(100, 1, 15), win::VK_PRIOR, false, false, false, Ymd(100, 1, 15)},
      {Ymd(100, 1, 5), win::VK_UP, false, false, false, Ymd(100, 1, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
    cal->AssignSelectedDate(c.from);
    win::InjectKeyPress(c.key, c.shift, c.ctrl, c.alt);
    Pump();
    EXPECT_EQ(cal->SelectedDate(), c.to);
    if (c.to != c.from) {
      EXPECT_EQ(cal->MonthStart(), c.to - (DatePart(dpDay, c.to) - 1));
    }
  }
  // Moves keep the time of day; a null selection does not move.
  cal->AssignSelectedDate(Ymd(2005, 5, 18) + 0.25);
  Press(win::VK_RIGHT);
  EXPECT_EQ(cal->SelectedDate(), Ymd(2005, 5, 19) + 0.25);
  cal->AssignSelectedDate(NullDate);
  Press(win::VK_RIGHT);
  EXPECT_EQ(cal->SelectedDate(), NullDate);
}

TEST_F(CalendarOnForm, AHeldArrowStepsAtOnceThenEvery200Ms) {
  const TPoint next = Mid(cal->PartRect(1));
  Down(next);
  EXPECT_EQ(MonthShown(), "2005-06-01");
  EXPECT_TRUE(cal->ArrowTimer()->Enabled());
  Tick(199);
  EXPECT_EQ(MonthShown(), "2005-06-01");
  Tick(1);
  EXPECT_EQ(MonthShown(), "2005-07-01");
  Tick(200);
  EXPECT_EQ(MonthShown(), "2005-08-01");
  // Off the arrow the steps stop, but the timer runs until the release.
  MoveTo(Mid(Cell(3, 3)));
  Tick(400);
  EXPECT_EQ(MonthShown(), "2005-08-01");
  EXPECT_TRUE(cal->ArrowTimer()->Enabled());
  EXPECT_EQ(Selected(), "2005-05-18");  // the move over a day chose nothing
  Up(Mid(Cell(3, 3)));
  EXPECT_FALSE(cal->ArrowTimer()->Enabled());
  EXPECT_EQ(events.accepted, 0);
  // The year arrows; the year before 100 and after 9999 are not reached.
  Down(Mid(cal->PartRect(2)));
  Up(Mid(cal->PartRect(2)));
  EXPECT_EQ(MonthShown(), "2004-08-01");
  cal->AssignMonthStart(Ymd(9999, 3, 1));
  Down(Mid(cal->PartRect(3)));
  Up(Mid(cal->PartRect(3)));
  EXPECT_EQ(MonthShown(), "9999-03-01");
  cal->AssignMonthStart(MinEditDate());
  Down(Mid(cal->PartRect(0)));
  Up(Mid(cal->PartRect(0)));
  EXPECT_EQ(MonthShown(), "0100-01-01");
}

TEST_F(CalendarOnForm, TheWheelStepsOverTheNamesOnly) {
  auto wheel = [&](const TPoint& p, int delta) {
    win::InjectMouseMove(At(p));
    win::InjectMouseWheel(delta, At(p));
    Pump();
  };
  wheel(Mid(Cell(3, 3)), -120);
  EXPECT_EQ(MonthShown(), "2005-05-01");
  wheel(Mid(cal->MonthNameRect()), -120);
  EXPECT_EQ(MonthShown(), "2005-06-01");
  wheel(Mid(cal->MonthNameRect()), 120);
  EXPECT_EQ(MonthShown(), "2005-05-01");
  wheel(Mid(cal->YearRect()), 120);
  EXPECT_EQ(MonthShown(), "2004-05-01");
  wheel(Mid(cal->YearRect()), -120);
  EXPECT_EQ(MonthShown(), "2005-05-01");
  cal->AssignArrowsForYear(false);
  wheel(Mid(cal->MonthNameRect()), 120);
  EXPECT_EQ(MonthShown(), "2005-04-01");
}

TEST_F(CalendarOnForm, TheNameUnderTheMouseIsHot) {
  MoveTo(Mid(cal->MonthNameRect()));
  EXPECT_EQ(cal->HotPart(), 1);
  MoveTo(Mid(cal->YearRect()));
  EXPECT_EQ(cal->HotPart(), 2);
  MoveTo(Mid(Cell(3, 3)));
  EXPECT_EQ(cal->HotPart(), 0);
  MoveTo(Mid(cal->YearRect()));
  // Leaving the control: the tracking notices.
  win::InjectMouseMove({1, 1});
  Tick(20);
  Tick(20);
  EXPECT_EQ(cal->HotPart(), 0);
}

TEST_F(CalendarOnForm, AClickSelectsOnPressAndAcceptsOnRelease) {
  // A grey day of the next month: selected and shown at once.
  const TRect june = Cell(3, 5);  // 1 June
  Down(Mid(june));
  EXPECT_EQ(Selected(), "2005-06-01");
  EXPECT_EQ(MonthShown(), "2005-06-01");
  Up(Mid(june));
  EXPECT_EQ(events.accepted, 1);
  // Dragging over grey days selects them without changing the month.
  Down(Mid(Cell(3, 2)));  // 15 June
  MoveTo(Mid(Cell(0, 0)));  // 29 May
  EXPECT_EQ(Selected(), "2005-05-29");
  EXPECT_EQ(MonthShown(), "2005-06-01");
  MoveTo(Mid(Cell(1, 0)));
  Up(Mid(Cell(1, 0)));
  EXPECT_EQ(Selected(), "2005-05-30");
  EXPECT_EQ(events.accepted, 2);
  // A click on the header band outside the names accepts nothing.
  cal->AssignArrowsForYear(false);
  Down({cal->PartRect(0).Left, cal->PartRect(CalendarHeaderPart).Bottom - 1});
  Up({cal->PartRect(0).Left, cal->PartRect(CalendarHeaderPart).Bottom - 1});
  EXPECT_EQ(events.accepted, 2);
}

TEST_F(CalendarOnForm, TheDateTimeKindAcceptsByDoubleClickAndOK) {
  cal->AssignKind(ckDateTime);
  cal->TimeEdit()->SetTime(8.25 / 24);
  EXPECT_EQ(cal->Clock()->Time(), 8.25 / 24);
  const TPoint day = Mid(Cell(2, 2));  // 10 May
  Down(day);
  Up(day);
  EXPECT_EQ(Selected(), "2005-05-10");
  EXPECT_EQ(events.accepted, 0);
  win::InjectDoubleClick(At(Mid(Cell(4, 2))));
  Pump();
  EXPECT_EQ(Selected(), "2005-05-12");
  EXPECT_EQ(events.accepted, 1);
  cal->OKButton()->Click();
  EXPECT_EQ(cal->SelectedDate(), Ymd(2005, 5, 12) + 8.25 / 24);
  EXPECT_EQ(events.accepted, 2);
  cal->TodayButton()->Click();
  EXPECT_EQ(cal->SelectedDate(), kCalendarToday + 8.25 / 24);
  cal->NowButton()->Click();
  EXPECT_EQ(cal->SelectedDate(), kCalendarToday + 0.5);
  EXPECT_EQ(cal->TimeEdit()->Time(), 0.5);
  cal->ClearButton()->Click();
  EXPECT_EQ(cal->SelectedDate(), NullDate);
  EXPECT_EQ(cal->Clock()->Time(), 0);
  EXPECT_EQ(events.accepted, 5);
}

TEST_F(CalendarOnForm, TheMonthListWithYearsFollowsTheHeldMouse) {
  TMonthListBox* list = cal->MonthList();
  Down(Mid(cal->MonthNameRect()));
  ASSERT_TRUE(list->IsShown());
  EXPECT_TRUE(list->ShowsYears());
  EXPECT_EQ(list->ItemCount(), 7);
  EXPECT_EQ(list->TopOffset(), -3);
  EXPECT_EQ(list->ItemHeight(), cal->HeaderHeight() - 2);
  EXPECT_EQ(list->Width(), cal->ColumnWidth() * 6 + 2);
  EXPECT_EQ(win::GetCapture(), list->Handle());
  // Centred on the month name.
  const TPoint nameCentre = cal->ClientToScreen(Mid(cal->MonthNameRect()));
  EXPECT_NEAR(list->Left() + list->Width() / 2, nameCentre.X, 1);
  EXPECT_NEAR(list->Top() + list->Height() / 2, nameCentre.Y, 1);
  // The fifth item is June 2005.
  const TPoint fifth = list->ClientToScreen({list->Width() / 2, 1 + 4 * list->ItemHeight() + 2});
  win::InjectMouseMove({fifth.X, fifth.Y});
  Pump();
  EXPECT_EQ(list->HighlightedItem(), 4);
  EXPECT_EQ(cal->HotPart(), 0);
  win::InjectMouseButton(win::VK_LBUTTON, false, {fifth.X, fifth.Y});
  Pump();
  EXPECT_FALSE(list->IsShown());
  EXPECT_EQ(MonthShown(), "2005-06-01");
  EXPECT_EQ(Selected(), "2005-05-18");
  // Released outside the list: the month stays.
  Down(Mid(cal->MonthNameRect()));
  const TPoint beside = list->ClientToScreen({list->Width() + 5, 3});
  win::InjectMouseMove({beside.X, beside.Y});
  win::InjectMouseButton(win::VK_LBUTTON, false, {beside.X, beside.Y});
  Pump();
  EXPECT_FALSE(list->IsShown());
  EXPECT_EQ(MonthShown(), "2005-06-01");
}

TEST_F(CalendarOnForm, TheMonthListScrollsFasterFartherAwayAndStopsAtTheLimits) {
  TMonthListBox* list = cal->MonthList();
  cal->AssignMonthStart(Ymd(9999, 6, 1));
  Down(Mid(cal->MonthNameRect()));
  ASSERT_TRUE(list->IsShown());
  const Integer ih = list->ItemHeight();
  struct Case {
    Integer below;  // pixels below the list's last row
    Cardinal interval;
  };
  const Case speeds[] = {{1, 500}, {ih + 1, 250}, {2 * ih + 1, 100}, {3 * ih + 1, 50}, {10 * ih, 50}};
  for (const Case& c : speeds) {
    const TPoint p = list->ClientToScreen({5, list->ClientHeight() - 1 + c.below});
    win::InjectMouseMove({p.X, p.Y});
    Pump();
    EXPECT_TRUE(list->ScrollTimer()->Enabled());
    EXPECT_EQ(list->ScrollTimer()->Interval(), c.interval) << c.below;
    EXPECT_EQ(list->HighlightedItem(), -1);
  }
  // Two item heights below: one month every 100 ms, until December 9999 is
  // the last item.
  const TPoint two = list->ClientToScreen({5, list->ClientHeight() - 1 + 2 * ih + 1});
  win::InjectMouseMove({two.X, two.Y});
  Pump();
  Tick(99);
  EXPECT_EQ(list->TopOffset(), -3);
  Tick(1);
  EXPECT_EQ(list->TopOffset(), -2);
  for (int i = 0; i < 10; ++i) Tick(100);
  EXPECT_EQ(list->TopOffset(), 0);
  // Beside the list the scrolling stops.
  const TPoint beside = list->ClientToScreen({list->Width() + 3, 5});
  win::InjectMouseMove({beside.X, beside.Y});
  Pump();
  EXPECT_FALSE(list->ScrollTimer()->Enabled());
  win::InjectMouseButton(win::VK_LBUTTON, false, {beside.X, beside.Y});
  Pump();
  EXPECT_EQ(MonthShown(), "9999-06-01");

  // Upward from January 100 nothing scrolls.
  cal->AssignMonthStart(MinEditDate());
  Down(Mid(cal->MonthNameRect()));
  const TPoint above = list->ClientToScreen({5, -3 * ih});
  win::InjectMouseMove({above.X, above.Y});
  Pump();
  EXPECT_EQ(list->ScrollTimer()->Interval(), 50u);
  Tick(500);
  EXPECT_EQ(list->TopOffset(), -3);
  // Items of the year 99 cannot be highlighted.
  const TPoint first = list->ClientToScreen({5, 2});
  win::InjectMouseMove({first.X, first.Y});
  Pump();
  EXPECT_EQ(list->HighlightedItem(), -1);
  win::InjectMouseButton(win::VK_LBUTTON, false, {first.X, first.Y});
  Pump();
  EXPECT_EQ(MonthShown(), "0100-01-01");
}

TEST_F(CalendarOnForm, TheTwelveMonthListTakesAClick) {
  cal->YearsInMonthList = false;
  cal->AssignMonthStart(Ymd(2005, 5, 1));
  TMonthListBox* list = cal->MonthList();
  Down(Mid(cal->MonthNameRect()));
  Up(Mid(cal->MonthNameRect()));
  ASSERT_TRUE(list->IsShown());
  EXPECT_FALSE(list->ShowsYears());
  EXPECT_EQ(list->ItemCount(), 12);
  EXPECT_EQ(list->TopOffset(), -4);  // January to December 2005
  EXPECT_NE(win::GetCapture(), list->Handle());
  const TPoint third = list->ClientToScreen({list->Width() / 2, 1 + 2 * list->ItemHeight() + 2});
  win::InjectClick({third.X, third.Y});
  Pump();
  EXPECT_FALSE(list->IsShown());
  EXPECT_EQ(MonthShown(), "2005-03-01");
}

// --- the popup calendar ----------------------------------------------------------------------

class PopupCalendarOnForm : public CalendarFixture<TcxPopupCalendar> {
 protected:
  void SetUp() override {
    CalendarFixture<TcxPopupCalendar>::SetUp();
    cal->OnCloseRequest = TcxCalendarCloseRequestEvent(&events, &CalendarEvents::Close);
  }
};

TEST_F(PopupCalendarOnForm, KeysCloseWithTheirReasons) {
  struct Case {
    Word key;
    bool alt;
    Integer reason;
    int accepted;
  };
  const Case cases[] = {{win::VK_UP, true, CalendarCloseToggled, 0},
                        {win::VK_DOWN, true, CalendarCloseToggled, 0},
                        {win::VK_F4, false, CalendarCloseToggled, 0},
                        {win::VK_ESCAPE, false, CalendarCloseCancelled, 0},
                        {win::VK_RETURN, false, CalendarCloseAccepted, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    events = {};
    win::InjectKeyPress(c.key, false, false, c.alt);
    Pump();
    EXPECT_EQ(events.reasons, std::vector<Integer>{c.reason});
    EXPECT_EQ(events.accepted, c.accepted);
    EXPECT_EQ(Selected(), "2005-05-18");
  }
}

TEST_F(PopupCalendarOnForm, EscapeWithTheMonthListShown) {
  TMonthListBox* list = cal->MonthList();
  // Twelve months: Escape closes only the list.
  cal->YearsInMonthList = false;
  Down(Mid(cal->MonthNameRect()));
  Up(Mid(cal->MonthNameRect()));
  ASSERT_TRUE(list->IsShown());
  Press(win::VK_RETURN);  // Enter does nothing while the list shows
  Press(win::VK_ESCAPE);
  EXPECT_FALSE(list->IsShown());
  EXPECT_TRUE(events.reasons.empty());
  // With years: Escape closes the popup, and the list with it.
  cal->YearsInMonthList = true;
  Down(Mid(cal->MonthNameRect()));
  ASSERT_TRUE(list->IsShown());
  Press(win::VK_ESCAPE);
  EXPECT_EQ(events.reasons, std::vector<Integer>{CalendarCloseCancelled});
  EXPECT_FALSE(list->IsShown());
  Up(Mid(cal->MonthNameRect()));
  EXPECT_EQ(MonthShown(), "2005-05-01");
}

TEST_F(PopupCalendarOnForm, DraggingOutShowsTheEditsDateAgain) {
  auto* edit = new TcxPopupEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 300, 100, 21);
  edit->SetEditValue(Variant(Ymd(2005, 5, 2)));
  cal->OwnerEdit = edit;
  Down(Mid(Cell(3, 3)));
  MoveTo(Mid(Cell(4, 3)));
  EXPECT_EQ(Selected(), "2005-05-19");
  MoveTo({-20, -20});
  EXPECT_EQ(Selected(), "2005-05-02");
  // Released outside: nothing accepted, nothing closed.
  Up({-20, -20});
  EXPECT_EQ(events.accepted, 0);
  EXPECT_TRUE(events.reasons.empty());
  // Without its edit's popup shown, no part is hot.
  MoveTo(Mid(cal->MonthNameRect()));
  EXPECT_EQ(cal->HotPart(), 0);
  // A date edit's date is its own reading of its value: one that errs to
  // today reads a text that is no date as today.
  auto* dateEdit = new TcxDateEdit(form.get());
  dateEdit->SetParent(form.get());
  dateEdit->SetBounds(120, 300, 100, 21);
  static_cast<TcxCustomDateEditProperties*>(dateEdit->ActiveProperties())->SetDateOnError(deToday);
  dateEdit->SetEditValue(Variant(std::string("no date")));
  cal->OwnerEdit = dateEdit;
  Down(Mid(Cell(3, 3)));
  MoveTo(Mid(Cell(4, 3)));
  EXPECT_EQ(Selected(), "2005-05-19");
  MoveTo({-20, -20});
  EXPECT_EQ(Selected(), "2005-05-18");
  Up({-20, -20});
}
