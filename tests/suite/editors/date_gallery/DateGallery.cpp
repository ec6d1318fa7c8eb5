// A date edit and a date-time edit on a form, in the English formats: drawn
// headless to <directory>/dates.png (18 May 2005 is today on a fake clock
// there) and with each popup calendar open to date-popup.png and
// datetime-popup.png, checking the editors' texts, the day each calendar
// selects and the date-time kind's time edit and OK button; then clicks
// open each popup and choose the 20th (the date-time kind with OK), and the
// new texts are checked on the editors' pictures (dates-chosen.png). With
// --show it stays on the desktop backend for the virtual-X run (today is
// then the real one), telling the script (ready file) where the date edit's
// drop-down button, the day to click, a pixel of the open popup and the
// pixels that only the old and only the new text paint are, and checks the editor's text when
// asked to end (SIGTERM).
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/Input.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxDateEdit.h"
#include "suite/editors/cxFormatController.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace date_gallery {

namespace {

int Fail(const char* what, const std::string& seen = {}) {
  std::fprintf(stderr, "date gallery: %s %s\n", what, seen.c_str());
  return 1;
}

void Pump() { Application->ProcessMessages(); }

TColor Rgb(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }

// The middle of a day's cell in the month the calendar shows, on the screen.
TPoint DayPoint(TcxCustomCalendar* calendar, TDateTime date) {
  const TRect rows = calendar->WeekRowsRect();
  const Integer index = static_cast<Integer>(date - calendar->DateAtCell(0, 0));
  const Integer left = rows.Left + (index % 7) * calendar->ColumnWidth();
  const Integer top = rows.Top + (index / 7) * calendar->RowHeight();
  return ScreenMiddle(calendar, {left, top, left + calendar->ColumnWidth(), top + calendar->RowHeight()});
}

// A pixel of the day's cell left of its number, on the screen.
TPoint DayEdge(TcxCustomCalendar* calendar, TDateTime date) {
  const TRect rows = calendar->WeekRowsRect();
  const Integer index = static_cast<Integer>(date - calendar->DateAtCell(0, 0));
  return calendar->ClientToScreen(
      {rows.Left + (index % 7) * calendar->ColumnWidth() + 3, rows.Top + (index / 7) * calendar->RowHeight() + 3});
}

// A point of the editor's text that the text colour paints in Now and not
// in Before (both pictures of Window); (-1, -1) when there is none.
TPoint NewTextPixel(TBitmap& Before, TBitmap& Now, TWinControl* Window, TcxCustomTextEdit* Edit, TColor TextColour) {
  const TRect r = Edit->TextViewInfo()->TextRect;
  for (Integer y = r.Top; y < r.Bottom; ++y)
    for (Integer x = r.Left; x < r.Right; ++x) {
      const TPoint screen = Edit->ClientToScreen({x, y});
      if (SnapshotPixel(Now, Window->Handle(), screen) == TextColour &&
          SnapshotPixel(Before, Window->Handle(), screen) != TextColour)
        return screen;
    }
  return TPoint{-1, -1};
}

bool OpenPopup(TcxDateEdit* edit) {
  edit->SetFocus();
  edit->SetDroppedDown(true);
  Pump();
  return edit->IsPopupShown() && edit->Calendar()->Visible();
}

}  // namespace

int Main(int argc, char** argv) {
  GalleryArgs args;
  if (int exitCode = ParseGalleryArgs(argc, argv, "date_gallery", args)) return exitCode;
  const std::string& dir = args.Dir;
  const bool show = args.Show;
  std::optional<TFakeClockScope> clock;
  if (!show) {
    win::SetScreenSize(800, 600);
    clock.emplace(1000, EncodeDate(2005, 5, 18) + 0.5);
  }
  // The texts the checks read are the English ones, whatever the machine's locale.
  SetDefaultFormatSettings(TFormatSettings::English());
  InitializeEditors();
  FormatController()->ReloadFormats();

  const TDateTime today = std::trunc(Date());
  Word year, month, day;
  DecodeDate(today, year, month, day);
  const TDateTime start = EncodeDate(year, month, 10);
  const TDateTime target = EncodeDate(year, month, 20);
  const std::string targetText = std::to_string(month) + "/20/" + std::to_string(year);
  const TDateTime halfPastTwo = EncodeTime(14, 30, 0, 0);

  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetCaption("Dates");
  form->SetBounds(40, 40, 400, 300);
  auto* date = new TcxDateEdit(form);
  date->SetParent(form);
  date->SetBounds(10, 10, 160, 21);
  date->SetDate(start);
  auto* dateTime = new TcxDateEdit(form);
  dateTime->SetParent(form);
  dateTime->DateProperties()->SetKind(ckDateTime);
  dateTime->SetBounds(200, 10, 180, 21);
  dateTime->SetDate(start + halfPastTwo);
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(10, 240, 100, 24);
  form->Show();
  other->SetFocus();
  Pump();

  const TColor textColour = Rgb(clWindowText);
  const TColor highlight = Rgb(clHighlight);
  TBitmap before;
  SnapshotWindow(form->Handle(), before);
  SavePng(before, dir + "/dates.png");
  const std::string startText = std::to_string(month) + "/10/" + std::to_string(year);
  if (date->CurrentDisplayText() != startText) return Fail("the date edit shows", date->CurrentDisplayText());
  const std::string dateTimeText = startText + " 2:30:00 PM";
  if (dateTime->CurrentDisplayText() != dateTimeText) return Fail("the date-time edit shows", dateTime->CurrentDisplayText());

  // A pixel only the chosen date's text paints, from a picture of it.
  date->SetDate(target);
  Pump();
  TBitmap chosen;
  SnapshotWindow(form->Handle(), chosen);
  const TPoint newTextAt = NewTextPixel(before, chosen, form, date, textColour);
  const TPoint oldTextAt = NewTextPixel(chosen, before, form, date, textColour);
  if (newTextAt.X < 0 || oldTextAt.X < 0) return Fail("the old and the chosen date's texts paint alike");
  date->SetDate(start);
  Pump();

  // Each popup open: the calendar selects the editor's day.
  const TPoint dropDown = ScreenMiddle(date, date->EditViewInfo()->Button(0)->Bounds);
  if (!OpenPopup(date)) return Fail("the date edit's calendar did not open");
  TcxPopupCalendar* calendar = date->Calendar();
  TBitmap popup;
  SnapshotWindow(form->Handle(), popup);
  SavePng(popup, dir + "/date-open.png");
  SnapshotWindow(date->PopupWindow()->Handle(), popup);
  SavePng(popup, dir + "/date-popup.png");
  const TPoint selectedAt = DayEdge(calendar, start);
  if (SnapshotPixel(popup, date->PopupWindow()->Handle(), selectedAt) != highlight)
    return Fail("the date edit's day is not drawn selected");
  if (!calendar->TodayButton()->Visible() || !calendar->ClearButton()->Visible() || calendar->OKButton()->Visible())
    return Fail("the date kind's calendar lacks Today and Clear, or has OK");
  const TPoint dayAt = DayPoint(calendar, target);
  date->ClosePopup(PopupCloseReasonCancel);
  Pump();

  const TPoint dateTimeDropDown = ScreenMiddle(dateTime, dateTime->EditViewInfo()->Button(0)->Bounds);
  if (!OpenPopup(dateTime)) return Fail("the date-time edit's calendar did not open");
  TcxPopupCalendar* dateTimeCalendar = dateTime->Calendar();
  SnapshotWindow(form->Handle(), popup);
  SavePng(popup, dir + "/datetime-open.png");
  SnapshotWindow(dateTime->PopupWindow()->Handle(), popup);
  SavePng(popup, dir + "/datetime-popup.png");
  if (SnapshotPixel(popup, dateTime->PopupWindow()->Handle(), DayEdge(dateTimeCalendar, start)) != highlight)
    return Fail("the date-time edit's day is not drawn selected");
  if (!dateTimeCalendar->OKButton()->Visible() || !dateTimeCalendar->NowButton()->Visible() ||
      dateTimeCalendar->TimeEdit()->CurrentDisplayText() != "02:30:00 PM")
    return Fail("the date-time kind's calendar lacks OK, Now or the time", dateTimeCalendar->TimeEdit()->CurrentDisplayText());
  const TPoint dateTimeDayAt = DayPoint(dateTimeCalendar, target);
  const TPoint okAt = ScreenMiddle(dateTimeCalendar->OKButton(), dateTimeCalendar->OKButton()->ClientRect());
  dateTime->ClosePopup(PopupCloseReasonCancel);
  Pump();
  other->SetFocus();
  Pump();

  if (show) {
    auto point = [](const TPoint& p) { return std::to_string(p.X) + " " + std::to_string(p.Y); };
    const TPoint otherAt = ScreenMiddle(other, other->ClientRect());
    RunShownGallery(form, dir,
                    "dropdown " + point(dropDown) + "\n" + "selected " + point(selectedAt) + " " +
                        RgbText(highlight) + "\n" + "day " + point(dayAt) + "\n" + "other " + point(otherAt) +
                        "\n" + "newtext " + point(newTextAt) + " " + RgbText(textColour) + "\n" + "oldtext " +
                        point(oldTextAt) + "\n");
  } else {
    GalleryClick(dropDown);
    if (!date->IsPopupShown()) return Fail("the drop-down button did not open the date edit's calendar");
    GalleryClick(dayAt);
    if (date->IsPopupShown()) return Fail("the chosen day did not close the calendar");
    if (date->CurrentDisplayText() != targetText) return Fail("the date edit shows", date->CurrentDisplayText());
    GalleryClick(dateTimeDropDown);
    if (!dateTime->IsPopupShown()) return Fail("the drop-down button did not open the date-time edit's calendar");
    GalleryClick(dateTimeDayAt);
    if (!dateTime->IsPopupShown()) return Fail("a day closed the date-time edit's calendar without OK");
    GalleryClick(okAt);
    if (dateTime->IsPopupShown()) return Fail("OK did not close the date-time edit's calendar");
    const std::string dateTimeChosen = FormatDateTime("mm/dd/yyyy", target) + " 02:30:00 PM";
    if (dateTime->CurrentDisplayText() != dateTimeChosen)
      return Fail("the date-time edit shows", dateTime->CurrentDisplayText());
    other->SetFocus();
    Pump();
    SnapshotWindow(form->Handle(), chosen);
    SavePng(chosen, dir + "/dates-chosen.png");
    if (SnapshotPixel(chosen, form->Handle(), newTextAt) != textColour ||
        SnapshotPixel(chosen, form->Handle(), oldTextAt) == textColour)
      return Fail("the date edit does not show the chosen date");
    if (std::fabs(dateTime->Date() - (target + halfPastTwo)) > 1e-6)
      return Fail("the date-time edit holds", DateTimeToStr(dateTime->Date()));
  }
  if (date->CurrentDisplayText() != targetText) return Fail("the date edit holds", date->CurrentDisplayText());
  if (date->Date() != target) return Fail("the date edit's value is", DateTimeToStr(date->Date()));
  delete form;
  if (show) win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace date_gallery

VXN_GALLERY(date_gallery)
