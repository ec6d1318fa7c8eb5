// A calc edit and a time edit on a form: drawn headless to
// <directory>/calc.png and, with the calculator open, to calc-open.png and
// calculator.png, checking that the time shows and that the calculator's
// buttons are drawn with their captions; then clicks open the calculator,
// press 1 2 + 3 = and Enter accepts 15 into the editor. With --show it stays
// on the desktop backend for the virtual-X run, telling the script (ready
// file) where the drop-down button, the calculator's buttons and a known
// pixel are, checks the editor's text when asked to end (SIGTERM).
#include <cstdio>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxCalcEdit.h"
#include "suite/editors/cxTimeEdit.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace calc_gallery {

namespace {

int Fail(const char* what, const std::string& seen = {}) {
  std::fprintf(stderr, "calc gallery: %s %s\n", what, seen.c_str());
  return 1;
}

void Pump() { Application->ProcessMessages(); }

TPoint FindColour(TBitmap& picture, TWinControl* window, TWinControl* control, const TRect& r, TColor colour) {
  return FindSnapshotColour(picture, window->Handle(), control, r, colour);
}

}  // namespace

int Main(int argc, char** argv) {
  GalleryArgs args;
  if (int exitCode = ParseGalleryArgs(argc, argv, "calc_gallery", args)) return exitCode;
  const std::string& dir = args.Dir;
  const bool show = args.Show;
  if (!show) win::SetScreenSize(800, 600);
  InitializeEditors();

  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetCaption("Calculator");
  form->SetBounds(40, 40, 300, 260);
  auto* calc = new TcxCalcEdit(form);
  calc->SetParent(form);
  calc->SetBounds(10, 10, 200, 21);
  auto* time = new TcxTimeEdit(form);
  time->SetParent(form);
  time->SetBounds(10, 200, 120, 21);
  time->SetTime((14 * 60 + 30) / 1440.0);
  form->Show();
  calc->SetFocus();
  Pump();

  TBitmap picture;
  SnapshotWindow(form->Handle(), picture);
  SavePng(picture, dir + "/calc.png");
  const TColor textColour = static_cast<TColor>(ColorToRGB(clWindowText));
  const TPoint timeAt = FindColour(picture, form, time, time->TextViewInfo()->TextRect, textColour);
  if (timeAt.X < 0) return Fail("the time edit's text is not drawn");
  if (time->CurrentDisplayText() != "14:30:00") return Fail("the time edit shows", time->CurrentDisplayText());

  // Open once to learn where the calculator's buttons are (without input,
  // which the virtual-X run gives by itself).
  const TPoint dropDown = ScreenMiddle(calc, calc->EditViewInfo()->Button(0)->Bounds);
  calc->SetDroppedDown(true);
  Pump();
  TcxPopupCalculator* calculator = calc->Calculator();
  if (!calc->IsPopupShown() || !calculator->Visible()) return Fail("the calculator did not open");
  SnapshotWindow(form->Handle(), picture);
  SavePng(picture, dir + "/calc-open.png");
  TBitmap popup;
  SnapshotWindow(calc->PopupWindow()->Handle(), popup);
  SavePng(popup, dir + "/calculator.png");
  const TColor red = static_cast<TColor>(ColorToRGB(clRed));
  const TPoint equalsAt = FindColour(popup, calc->PopupWindow(), calculator, calculator->Button(cbEqual).Bounds, red);
  if (equalsAt.X < 0) return Fail("the calculator's \"=\" caption is not drawn");
  const TPoint one = ScreenMiddle(calculator, calculator->Button(cbNum0 + 1).Bounds);
  const TPoint two = ScreenMiddle(calculator, calculator->Button(cbNum0 + 2).Bounds);
  const TPoint plus = ScreenMiddle(calculator, calculator->Button(cbAdd).Bounds);
  const TPoint three = ScreenMiddle(calculator, calculator->Button(cbNum0 + 3).Bounds);
  const TPoint equals = ScreenMiddle(calculator, calculator->Button(cbEqual).Bounds);
  calc->ClosePopup(PopupCloseReasonCancel);
  Pump();
  if (calc->IsPopupShown()) return Fail("the calculator did not close");

  if (show) {
    auto point = [](const TPoint& p) { return std::to_string(p.X) + " " + std::to_string(p.Y); };
    RunShownGallery(form, dir,
                    "timetext " + point(timeAt) + " " + RgbText(textColour) + "\n" + "dropdown " + point(dropDown) +
                        "\n" + "equals " + point(equalsAt) + " " + RgbText(red) + "\n" + "one " + point(one) +
                        " 1\n" + "two " + point(two) + " 2\n" + "plus " + point(plus) + " +\n" + "three " +
                        point(three) + " 3\n");
    (void)equals;
  } else {
    GalleryClick(dropDown);
    if (!calc->IsPopupShown()) return Fail("the drop-down button did not open the calculator");
    for (const TPoint& p : {one, two, plus, three, equals}) GalleryClick(p);
    if (calc->CurrentDisplayText() != "15") return Fail("the calculator shows", calc->CurrentDisplayText());
    win::InjectKeyPress(win::VK_RETURN);
    Pump();
  }
  if (calc->IsPopupShown()) return Fail("Enter did not close the calculator");
  if (calc->CurrentDisplayText() != "15") return Fail("the editor holds", calc->CurrentDisplayText());
  delete form;
  if (show) win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace calc_gallery

VXN_GALLERY(calc_gallery)
