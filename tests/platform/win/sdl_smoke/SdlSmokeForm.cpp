// A small form for the desktop backend under a virtual X server: a button, a
// control that shows the characters it receives, a row of standard controls
// and a borderless popup form. It tells the driving script where to click
// (ready file) and what it saw (state file), switches the visual style off
// when the script asks (classic file), and ends when the script asks (quit
// file) or after a deadline, so that it never outlives a broken run.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/ScrollCtrls.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Forms.h"
#include "platform/forms/FormsStartup.h"
#include "platform/forms/Graphics.h"
#include "platform/win/SdlDisplay.h"
#include "tests/platform/win/sdl_smoke/SmokeStart.h"
#include "platform/win/SysColors.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace sdl_smoke {

namespace {

constexpr int kDeadlineMs = 960000;  // past the smoke run's own time-out
// Where the form shows that it saw the click.
constexpr TColor kClickedColour = 0x00C800;

// g_dir is set from the command line by StartSmokeProgram before anything else runs; every file
// the program writes or looks for lives in it.
std::string g_dir;
// Count of button clicks, written to the state file and shown in the button's caption as "Clicked
// N".
int g_clicks = 0;
// Characters the echo control received, kept as UTF-8 so the state file and the painted text hold
// the same bytes.
std::string g_typed;

// Writes state.tmp and renames it over state, so the driving script sees either the old or the new
// contents and never a half-written file; the inner scope closes the stream, flushing it, before
// the rename.
void SaveState() {
  std::string tmp = g_dir + "/state.tmp";
  {
    std::ofstream out(tmp);
    // The mode is read back on each save rather than tracked, so it reads classic once Tick has
    // switched the style off.
    out << "clicks=" << g_clicks << "\ntext=" << g_typed << "\nmode=" << (win::VisualStylesEnabled() ? "styled" : "classic")
        << "\n";
  }
  std::rename(tmp.c_str(), (g_dir + "/state").c_str());
}

// Appends c as UTF-8, in one to four bytes chosen by its size; for example U+00E9 takes the
// two-byte branch, where 0xC0|(0xE9>>6) gives 0xC3 and 0x80|(0xE9&0x3F) gives 0xA9.
void AppendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

class TEcho : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  // A click gives the control focus, so the keys typed next arrive at KeyPress.
  void MouseDown(TMouseButton, TShiftState, Integer, Integer) override { SetFocus(); }
  // Every character is kept, control characters included; then the state is saved and the control
  // repainted to show the new text.
  void KeyPress(char32_t& Key) override {
    AppendUtf8(g_typed, Key);
    SaveState();
    Invalidate();
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(ClientRect());
    Canvas()->TextOut(6, 10, "Typed: " + g_typed);
  }
};

// Form and Button must be set before a click can arrive; Main sets them before the form is shown.
struct Handlers {
  TForm* Form = nullptr;
  TButton* Button = nullptr;
  int Elapsed = 0;
  void Click(TObject*) {
    ++g_clicks;
    Button->SetCaption("Clicked " + std::to_string(g_clicks));
    Form->SetColor(kClickedColour);
    SaveState();
  }
  // Elapsed counts on the 100 ms interval Main gives the timer, so the deadline ends the run after
  // 9,601 ticks, the first count above 960,000 ms. The quit and classic files are looked for on
  // every tick.
  void Tick(TObject*) {
    Elapsed += 100;
    std::ifstream quit(g_dir + "/quit");
    if (quit || Elapsed > kDeadlineMs) Application->Terminate();
    // Checking VisualStylesEnabled first means the switch and the extra save happen once, on the
    // first tick that finds the classic file.
    if (win::VisualStylesEnabled() && std::ifstream(g_dir + "/classic")) {
      win::SetVisualStylesEnabled(false);
      SaveState();
    }
  }
};

// Centre of the control's window in screen coordinates; a window spanning 80 to 220 across gives x
// 150.
win::POINT Centre(TWinControl* c) {
  win::RECT r;
  win::GetWindowRect(c->Handle(), &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

int Main(int argc, char** argv) {
  if (int status = StartSmokeProgram(argc, argv, "sdl_smoke <directory>", &g_dir)) return status;
  Handlers handlers;
  {
    auto* form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetCaption("SDL smoke");
    form->SetBounds(60, 60, 420, 330);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 140, 36);
    button->SetCaption("Press me");
    auto* echo = new TEcho(form);
    echo->SetParent(form);
    echo->SetBounds(20, 80, 360, 36);
    // Standard controls, to be seen in both looks.
    auto* check = new TCheckBox(form);
    check->SetParent(form);
    check->SetBounds(20, 130, 100, 20);
    check->SetCaption("Check");
    check->SetChecked(true);
    auto* radio = new TRadioButton(form);
    radio->SetParent(form);
    radio->SetBounds(130, 130, 100, 20);
    radio->SetCaption("Radio");
    radio->SetChecked(true);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(240, 128, 140, 23);
    edit->SetText("Edit");
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(20, 165, 140, 21);
    auto* progress = new TProgressBar(form);
    progress->SetParent(form);
    progress->SetBounds(180, 166, 200, 18);
    progress->SetPosition(60);
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(20, 200, 250, 80);
    group->SetCaption("Group");
    auto* bar = new TScrollBar(form);
    bar->SetParent(form);
    bar->SetBounds(290, 205, 90, 17);
    auto* popup = new TForm(form);
    popup->AfterConstruction();
    popup->SetBorderStyle(bsNone);
    popup->SetColor(clYellow);
    popup->SetBounds(520, 120, 160, 80);
    auto* timer = new TTimer(form);
    timer->SetInterval(100);
    handlers.Form = form;
    handlers.Button = button;
    button->OnClick = TNotifyEvent(&handlers, &Handlers::Click);
    timer->SetOnTimer(TNotifyEvent(&handlers, &Handlers::Tick));
    form->Show();
    popup->Show();
    form->Show();
    // Lets pending messages run so the windows are shown and placed before their positions are
    // read below.
    Application->ProcessMessages();
    SaveState();
    {
      win::POINT b = Centre(button), e = Centre(echo), p = Centre(popup);
      // Client point 10,200 lies left of every control, since all of them start at x 20, so a
      // click there lands on the form itself.
      win::POINT back{10, 200};
      win::ClientToScreen(form->Handle(), &back);
      std::ofstream ready(g_dir + "/ready.tmp");
      ready << "button " << b.x << " " << b.y << "\necho " << e.x << " " << e.y << "\npopup " << p.x << " " << p.y
            << "\nback " << back.x << " " << back.y << "\n";
      // A point of the button's face away from its caption, and the face
      // colour of each look.
      win::RECT br;
      win::GetWindowRect(button->Handle(), &br);
      // Stays 0, written as 0,0,0, if the theme gives no fill colour.
      win::COLORREF styled = 0;
      win::ScopedTheme theme(u"Button");
      win::GetThemeColor(theme.get(), win::BP_PUSHBUTTON, win::PBS_NORMAL, win::TMT_FILLCOLOR, &styled);
      win::COLORREF classic = win::GetSysColor(win::COLOR_BTNFACE);
      // COLORREF keeps red in the low byte; 0x00332211 gives 17,34,51.
      auto rgb = [](win::COLORREF c) {
        return std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF);
      };
      ready << "face " << br.left + 8 << " " << br.top + 5 << " " << rgb(styled) << " " << rgb(classic) << "\n";
    }
    // The ready file appears only once it is complete, as the state file does.
    std::rename((g_dir + "/ready.tmp").c_str(), (g_dir + "/ready").c_str());
    Application->SetMainForm(form);
    Application->Run();
    delete form;
  }
  // Runs after the form is deleted, so its windows go while the display is still installed.
  win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace sdl_smoke

VXN_GALLERY(sdl_smoke)
