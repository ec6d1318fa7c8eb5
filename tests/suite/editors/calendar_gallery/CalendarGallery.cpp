// A month calendar and a popup calendar of the date-time kind on a form:
// drawn headless to <directory>/calendar.png (18 May 2005 is today on a fake
// clock there), checking today's frame, the selection, the footer's buttons
// and the clock's hands; then clicks step to the next month with the arrow
// and choose the 15th, which the calendar accepts. With --show it stays on
// the desktop backend for the virtual-X run (today is then the real one),
// telling the script (ready file) where the selection, the arrow, the day to
// click and a pixel of the clock's hand are, and checks the calendar's date
// when asked to end (SIGTERM).
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/win/Input.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxCalendar.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace calendar_gallery {

namespace {

int accepted = 0;
void CountAccepted(TObject*) { ++accepted; }

int Fail(const char* what, const std::string& seen = {}) {
  std::fprintf(stderr, "calendar gallery: %s %s\n", what, seen.c_str());
  return 1;
}

void Pump() { Application->ProcessMessages(); }

// A point of a day's cell left of its number, in screen coordinates.
TPoint DayPoint(TcxCustomCalendar* calendar, TDateTime date) {
  const TRect rows = calendar->WeekRowsRect();
  const Integer index = static_cast<Integer>(date - calendar->DateAtCell(0, 0));
  return calendar->ClientToScreen(
      {rows.Left + (index % 7) * calendar->ColumnWidth() + 3, rows.Top + (index / 7) * calendar->RowHeight() + 3});
}

bool HasColour(TBitmap& picture, TWinControl* window, TControl* control, TColor colour) {
  for (Integer y = 0; y < control->Height(); ++y)
    for (Integer x = 0; x < control->Width(); ++x)
      if (SnapshotPixel(picture, window->Handle(), control->ClientToScreen({x, y})) == colour) return true;
  return false;
}

TColor Rgb(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }

}  // namespace

int Main(int argc, char** argv) {
  GalleryArgs args;
  if (int exitCode = ParseGalleryArgs(argc, argv, "calendar_gallery", args)) return exitCode;
  const std::string& dir = args.Dir;
  const bool show = args.Show;
  std::optional<TFakeClockScope> clock;
  if (!show) {
    win::SetScreenSize(800, 600);
    clock.emplace(1000, EncodeDate(2005, 5, 18) + 0.5);
  }
  InitializeEditors();

  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetCaption("Calendar");
  form->SetBounds(40, 40, 560, 300);
  auto* calendar = new TcxCustomCalendar(form);
  calendar->SetParent(form);
  calendar->SetLeft(10);
  calendar->SetTop(10);
  calendar->OnDateAccepted = TNotifyEvent(&CountAccepted);
  auto* popupCalendar = new TcxPopupCalendar(form);
  popupCalendar->SetParent(form);
  popupCalendar->SetLeft(200);
  popupCalendar->SetTop(10);
  popupCalendar->AssignKind(ckDateTime);
  popupCalendar->TimeEdit()->SetTime((10 * 60 + 10) / 1440.0);
  popupCalendar->Clock()->SetTime((10 * 60 + 10) / 1440.0);
  // The header in the theme's look where visual styles are on.
  for (TcxCustomCalendar* c : {calendar, static_cast<TcxCustomCalendar*>(popupCalendar)})
    for (TcxButton* b : {c->TodayButton(), c->NowButton(), c->ClearButton(), c->OKButton()})
      b->LookAndFeel()->SetNativeStyle(true);
  form->Show();
  calendar->SetFocus();
  Pump();

  const TDateTime today = std::trunc(Date());
  Word year, month, day;
  DecodeDate(today, year, month, day);
  const TDateTime selected = EncodeDate(year, month, day == 10 ? 11 : 10);
  calendar->AssignSelectedDate(selected);
  Pump();

  TBitmap picture;
  SnapshotWindow(form->Handle(), picture);
  SavePng(picture, dir + "/calendar.png");
  const TPoint selectedAt = DayPoint(calendar, selected);
  const TColor highlight = Rgb(clHighlight);
  if (SnapshotPixel(picture, form->Handle(), selectedAt) != highlight) return Fail("the selection is not drawn");
  const TPoint todayEdge = calendar->ClientToScreen(
      {calendar->WeekRowsRect().Left + calendar->ColumnOfDate(today) * calendar->ColumnWidth(),
       calendar->WeekRowsRect().Top +
           static_cast<Integer>(today - calendar->DateAtCell(0, 0)) / 7 * calendar->RowHeight() + 3});
  if (SnapshotPixel(picture, form->Handle(), todayEdge) != Rgb(clMaroon)) return Fail("today's frame is not drawn");
  if (!calendar->TodayButton()->Visible() || !calendar->ClearButton()->Visible() ||
      !HasColour(picture, form, calendar->TodayButton(), Rgb(clBtnText)))
    return Fail("the footer's buttons are not drawn");
  const TcxClockGeometry hands =
      CalculateClockGeometry(popupCalendar->ClockSize(), popupCalendar->ClockSize(), popupCalendar->Clock()->Time());
  const TPoint handTip = popupCalendar->Clock()->ClientToScreen(hands.MinuteHand[0]);
  if (SnapshotPixel(picture, form->Handle(), handTip) != Rgb(clTeal)) return Fail("the clock's hand is not drawn");
  if (!popupCalendar->OKButton()->Visible() || !popupCalendar->TimeEdit()->Visible())
    return Fail("the date-time kind lacks its OK button or time edit");

  const TPoint nextArrow = ScreenMiddle(calendar, calendar->PartRect(1));
  Integer nextYear = year, nextMonth = month;
  StepMonthForward(nextYear, nextMonth);
  const TDateTime target = EncodeDate(static_cast<Word>(nextYear), static_cast<Word>(nextMonth), 15);

  if (show) {
    // Where the day will be once the next month shows.
    calendar->AssignMonthStart(target);
    const TPoint dayAt = DayPoint(calendar, target);
    calendar->AssignMonthStart(selected);
    auto point = [](const TPoint& p) { return std::to_string(p.X) + " " + std::to_string(p.Y); };
    RunShownGallery(form, dir,
                    "selected " + point(selectedAt) + " " + RgbText(highlight) + "\n" + "nextarrow " +
                        point(nextArrow) + "\n" + "day " + point(dayAt) + "\n" + "clock " + point(handTip) + " " +
                        RgbText(Rgb(clTeal)) + "\n");
  } else {
    GalleryClick(nextArrow);
    if (calendar->MonthStart() != target - 14) return Fail("the arrow did not step the month");
    const TPoint dayAt = DayPoint(calendar, target);
    GalleryClick(dayAt);
    SnapshotWindow(form->Handle(), picture);
    SavePng(picture, dir + "/calendar-next.png");
    if (SnapshotPixel(picture, form->Handle(), dayAt) != highlight) return Fail("the chosen day is not drawn selected");
  }
  if (calendar->SelectedDate() != target) return Fail("the calendar holds", DateToStr(calendar->SelectedDate()));
  if (accepted != 1) return Fail("the day was not accepted once");
  delete form;
  if (show) win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace calendar_gallery

VXN_GALLERY(calendar_gallery)
