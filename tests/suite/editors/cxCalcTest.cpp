// The calculator: its engine as tables of button sequences against the
// display (sums, percents, roots, reciprocals, errors, the digit limit,
// memory, sign change, a display that is no number, extended precision),
// the two key maps, paste and copy, the geometry (heights, button
// rectangles, the snap of a resize) and, on a shown form, keys and clicks
// through the message loop: press, leave and return, disabled memory
// buttons, painting. Our renderer, headless.
#include "suite/editors/cxCalc.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Painting.h"
#include "platform/win/Input.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxButtons.h"
#include "suite/foundation/dxThemeManager.h"
#include "tests/suite/editors/DisplayCalculator.h"
#include "tests/suite/editors/EditorOnFormFixture.h"

namespace {

Byte ButtonNamed(const std::string& name) {
  static const std::vector<std::pair<std::string, Byte>> names = {
      {"Back", cbBack}, {"CE", cbCancelEntry}, {"C", cbClear}, {"MC", cbMC},    {"MR", cbMR},
      {"MS", cbMS},     {"M+", cbMP},          {"+/-", cbSign}, {"sqrt", cbSqrt}, {"1/x", cbRev}};
  for (const auto& [n, b] : names)
    if (n == name) return b;
  EXPECT_EQ(name.size(), 1u) << name;
  return TcxCustomCalculator::ButtonOfChar(static_cast<char32_t>(name[0]));
}

class CalcEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeEditors();
    calc = std::make_unique<DisplayCalculator>(nullptr);
  }
  // Presses the blank-separated buttons; the beeps they gave.
  int Run(const std::string& sequence) {
    const int beeps = win::BeepCount();
    std::istringstream in(sequence);
    for (std::string token; in >> token;) calc->PressButton(ButtonNamed(token));
    return win::BeepCount() - beeps;
  }
  TFormatSettingsPin english;
  std::unique_ptr<DisplayCalculator> calc;
};

TEST_F(CalcEngine, SequencesOfButtonsShowTheirResults) {
  struct Case {
    const char* keys;
    const char* display;
  };
  const Case cases[] = {
      {"1 2 + 3 =", "15"},
      {"1 2 + =", "12"},
      {"1 2 + 3 = =", "15"},
      {"2 + 3 * 4 =", "20"},  // left to right
      {"2 + * 3 =", "6"},     // a second operator replaces the first
      {"2 0 0 + 1 0 %", "220"},
      {"2 0 0 - 1 0 %", "180"},
      {"2 0 0 * 1 0 %", "20"},
      {"2 0 0 / 1 0 %", "2000"},
      {"1 0 %", "10"},
      {"9 sqrt", "3"},
      {"5 + 9 sqrt =", "8"},
      {"0 sqrt", "0"},
      {"4 1/x", "0.25"},
      {"2 sqrt", "1.4142135623731"},
      {"1 / 3 =", "0.333333333333333"},
      {"1 . 5 0 +/-", "-1.5"},
      {"1 . . 5", "1.5"},
      {"0 0 0", "0"},
      {"1 2 3 Back", "12"},
      {"5 +/- Back", "0"},
      {"1 + 2 = Back", "0"},
      {"1 / 5 0 0 0 0 =", "0.00002"},
      {"1 / 2 0 0 0 0 0 =", "5E-6"},
      {"1 0 0 0 0 0 0 0 0 * 1 0 0 0 0 0 0 0 0 =", "1E16"},
      {"5 MS C MR 1", "51"},
      {"5 M+ 3 M+ C MR", "8"},
      {"5 MS MC MR", "0"},
      {"7 + MR =", "7"},
      {"2 * 3 = 4", "4"},  // a digit after a result starts a new number
  };
  for (const Case& c : cases) {
    calc->ClearAll();
    calc->ResetEngine();
    Run(c.keys);
    EXPECT_EQ(calc->display, c.display) << c.keys;
  }
}

TEST_F(CalcEngine, ErrorsShowErrorUntilClearedAndBeep) {
  for (const char* keys : {"4 +/- sqrt", "0 1/x", "5 / 0 ="}) {
    SCOPED_TRACE(keys);
    calc->ClearAll();
    EXPECT_EQ(Run(keys), 1);
    EXPECT_EQ(calc->display, "Error");
    EXPECT_EQ(calc->EntryState(), cesError);
    // Every other button shows the error again, with a beep.
    for (const char* other : {"3", "+", "MS", "sqrt", "Back", "."}) {
      EXPECT_EQ(Run(other), 1) << other;
      EXPECT_EQ(calc->display, "Error");
    }
    EXPECT_EQ(calc->Memory(), 0);
    Run("C");
    EXPECT_EQ(calc->display, "0");
    EXPECT_EQ(calc->EntryState(), cesValue);
    EXPECT_EQ(calc->PendingOperator(), cbEqual);
  }
  calc->SetBeepOnError(false);
  EXPECT_EQ(Run("5 / 0 ="), 0);
  EXPECT_EQ(Run("CE 2 + 3 ="), 0);
  EXPECT_EQ(calc->display, "5");
}

TEST_F(CalcEngine, AnEntryHoldsPrecisionCharactersBesidesTheSign) {
  EXPECT_EQ(Run("1 2 3 4 5 6 7 8 9 0 1 2 3 4 5"), 0);
  EXPECT_EQ(Run("6"), 1);
  EXPECT_EQ(calc->display, "123456789012345");
  // The decimal separator counts; a leading minus does not.
  Run("C 1 . 2 3 4 5 6 7 8 9 0 1 2 3 4 5");
  EXPECT_EQ(calc->display, "1.2345678901234");
  Run("C 1 +/- 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6");
  EXPECT_EQ(calc->display, "-123456789012345");
  calc->SetPrecision(3);
  Run("C 9 9 9 9");
  EXPECT_EQ(calc->display, "999");
  calc->SetPrecision(0);  // never fewer than two digits
  Run("C 1 2 3 / 7 =");
  EXPECT_EQ(calc->display, "1.7");
}

TEST_F(CalcEngine, MemoryButtonsAreDisabledWhileTheMemoryIsZero) {
  EXPECT_TRUE(calc->Button(cbMC).Disabled);
  EXPECT_TRUE(calc->Button(cbMR).Disabled);
  Run("0 MS");
  EXPECT_TRUE(calc->Button(cbMR).Disabled);
  Run("4 M+");
  EXPECT_FALSE(calc->Button(cbMC).Disabled);
  EXPECT_FALSE(calc->Button(cbMR).Disabled);
  EXPECT_FALSE(calc->Button(cbMS).Disabled);
  Run("MC");
  EXPECT_TRUE(calc->Button(cbMR).Disabled);
  EXPECT_EQ(calc->Memory(), 0);
}

// A display that is no number the engine can hold (a lone minus typed into
// an edit, an exponent past the extended range) shows the error state for
// every key that reads it, instead of raising or counting as 0; the memory
// and the pending operator keep nothing of it.
TEST_F(CalcEngine, ADisplayThatIsNoNumberShowsTheErrorState) {
  for (const char* shown : {"-", "1E5000", "x"}) {
    for (const char* key : {"+", "-", "*", "/", "%", "=", "MS", "M+", "sqrt", "1/x", "+/-"}) {
      SCOPED_TRACE(std::string(shown) + " " + key);
      calc->ClearAll();
      Run("5 MS 7");
      calc->display = shown;
      EXPECT_NO_THROW(Run(key));
      EXPECT_EQ(calc->display, "Error");
      EXPECT_EQ(calc->EntryState(), cesError);
      EXPECT_EQ(calc->Memory(), 5);
      EXPECT_EQ(calc->Operand(), 0);
    }
  }
}

// A product past the extended range is an error; past the double's range
// but within the extended one, a number.
TEST_F(CalcEngine, ResultsBeyondTheExtendedRangeAreErrors) {
  for (const auto& [factor, product] : {std::pair{"1E4000", "Error"}, std::pair{"1E300", "1E600"}}) {
    Run("C 1");
    calc->display = factor;
    Run("* 1");
    calc->display = factor;
    Run("=");
    EXPECT_EQ(calc->display, product);
    EXPECT_EQ(calc->EntryState(), std::string(product) == "Error" ? cesError : cesValue);
  }
}

TEST_F(CalcEngine, KeyMaps) {
  struct CharCase {
    char32_t ch;
    Byte button;
  };
  const CharCase chars[] = {{8, cbBack},     {U'0', cbNum0}, {U'9', cbNum9},    {U',', cbDecimal},
                            {U'.', cbDecimal}, {U'/', cbDiv}, {U'*', cbMul},     {U'-', cbSub},
                            {U'+', cbAdd},   {U'@', cbSqrt}, {U'%', cbPercent}, {U'=', cbEqual},
                            {U'a', cbNone},  {13, cbNone},   {U'c', cbNone}};
  for (const CharCase& c : chars) EXPECT_EQ(TcxCustomCalculator::ButtonOfChar(c.ch), c.button) << int(c.ch);
  struct KeyCase {
    Word key;
    TShiftState shift;
    Byte button;
  };
  const TShiftState none, ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift}, shift{ssShift};
  const KeyCase keys[] = {
      {win::VK_DELETE, none, cbCancelEntry}, {win::VK_ESCAPE, none, cbClear}, {'C', none, cbClear},
      {'C', shift, cbClear},                 {'C', ctrl, cbNone},             {'L', ctrl, cbMC},
      {'L', none, cbNone},                   {'R', ctrl, cbMR},               {'R', ctrlShift, cbMR},
      {'R', none, cbRev},                    {'M', ctrl, cbMS},               {'P', ctrl, cbMP},
      {'P', none, cbNone},                   {win::VK_F9, none, cbSign},      {win::VK_RETURN, none, cbEqual},
      {'5', none, cbNone},
  };
  for (const KeyCase& k : keys)
    EXPECT_EQ(TcxCustomCalculator::ButtonOfKey(k.key, k.shift), k.button) << k.key;
}

TEST_F(CalcEngine, PasteTakesANumberWithoutTheCurrencySymbol) {
  struct Case {
    const char* clipboard;
    const char* display;
    int beeps;
  };
  const Case cases[] = {
      {"  $12.50 ", "12.5", 0}, {"$-3", "-3", 0}, {"1e3", "1000", 0},
      {"abc", "7", 1},          {"   ", "7", 1},  {"1,234.5", "7", 1},
  };
  for (const Case& c : cases) {
    calc->ClearAll();
    Run("7");
    Clipboard()->SetAsText(c.clipboard);
    const int beeps = win::BeepCount();
    calc->PasteValue();
    EXPECT_EQ(calc->display, c.display) << c.clipboard;
    EXPECT_EQ(win::BeepCount() - beeps, c.beeps) << c.clipboard;
    EXPECT_EQ(calc->EntryState(), cesEntering) << c.clipboard;
  }
  // A pasted number leaves the calculator entering: a digit is appended.
  Clipboard()->SetAsText("$4");
  calc->PasteValue();
  Run("2");
  EXPECT_EQ(calc->display, "42");
  // Copy puts the display on the clipboard.
  calc->display = "3.25";
  calc->CopyValue();
  EXPECT_EQ(Clipboard()->AsText(), "3.25");
}

TEST_F(CalcEngine, AStandAloneCalculatorNeverAccumulatesDigits) {
  TcxCustomCalculator plain(nullptr);
  for (Byte b : {Byte(cbNum0 + 1), Byte(cbNum0 + 2), cbAdd, Byte(cbNum0 + 3), cbEqual}) plain.PressButton(b);
  EXPECT_EQ(plain.DisplayText(), "");
  EXPECT_EQ(plain.DisplayValue(), 0);
}

TEST_F(CalcEngine, ButtonPressedMayChangeOrCancelTheButton) {
  struct Swap : TObject {
    void Pressed(TObject*, Byte& b) {
      if (b == cbNum0 + 1) b = cbNum0 + 9;
      if (b == cbAdd) b = cbNone;
    }
  } swap;
  calc->OnButtonPressed = TcxCalcButtonPressedEvent(&swap, &Swap::Pressed);
  Run("1 1 + 2");
  EXPECT_EQ(calc->display, "992");
}

// --- geometry ---------------------------------------------------------------------------------------

TEST(CalcGeometry, TotalHeightAndTheStartLayout) {
  InitializeEditors();
  const std::pair<Integer, Integer> heights[] = {{22, 128}, {23, 133}, {24, 138}, {30, 174}, {44, 256}};
  for (auto [h, total] : heights) EXPECT_EQ(TcxCustomCalculator::TotalHeightFor(h), total) << h;

  TcxCustomCalculator calc(nullptr);
  EXPECT_EQ(calc.Width(), 198);
  EXPECT_EQ(calc.Height(), 131);
  EXPECT_EQ(calc.ButtonHeight(), 22);
  const auto bounds = [&](Byte b) {
    const TRect r = calc.Button(b).Bounds;
    return std::vector<Integer>{r.Left, r.Top, r.Right, r.Bottom};
  };
  using V = std::vector<Integer>;
  EXPECT_EQ(bounds(cbMC), (V{3, 28, 31, 50}));
  EXPECT_EQ(bounds(cbMP), (V{3, 103, 31, 125}));
  EXPECT_EQ(bounds(cbNum0 + 7), (V{41, 28, 69, 50}));
  EXPECT_EQ(bounds(cbNum0), (V{41, 103, 69, 125}));
  EXPECT_EQ(bounds(cbSign), (V{72, 103, 100, 125}));
  EXPECT_EQ(bounds(cbDecimal), (V{103, 103, 131, 125}));
  EXPECT_EQ(bounds(cbDiv), (V{134, 28, 162, 50}));
  EXPECT_EQ(bounds(cbSqrt), (V{165, 28, 193, 50}));
  EXPECT_EQ(bounds(cbEqual), (V{165, 103, 193, 125}));
  EXPECT_EQ(bounds(cbBack), (V{46, 3, 93, 25}));
  EXPECT_EQ(bounds(cbCancelEntry), (V{96, 3, 143, 25}));
  EXPECT_EQ(bounds(cbClear), (V{146, 3, 193, 25}));
  EXPECT_EQ(calc.ButtonAt(50, 10), cbBack);
  EXPECT_EQ(calc.ButtonAt(94, 10), cbNone);
  EXPECT_EQ(calc.ButtonAt(20, 10), cbNone);
  EXPECT_EQ(calc.ButtonAt(192, 124), cbEqual);
  EXPECT_EQ(calc.ButtonAt(193, 124), cbNone);
  // Computed from the start height: 196 x 128, the wide buttons 48 wide.
  calc.FitToSize(196, 128);
  EXPECT_EQ(calc.TotalWidth(), 196);
  EXPECT_EQ(calc.TotalHeight(), 128);
  EXPECT_EQ(calc.WideButtonWidth(), 48);
  EXPECT_EQ(bounds(cbBack), (V{43, 3, 91, 25}));
}

TEST(CalcGeometry, AResizeSnapsToTheComputedSizeAndStays) {
  InitializeEditors();
  TcxCustomCalculator calc(nullptr);
  calc.SetBounds(0, 0, 198, 131);  // unchanged bounds do not resize
  calc.SetBounds(0, 0, 198, 132);
  calc.SetBounds(0, 0, 198, 131);
  EXPECT_EQ(calc.ButtonHeight(), 23);
  EXPECT_EQ(calc.ButtonWidth(), 29);
  EXPECT_EQ(calc.WideButtonWidth(), 49);
  EXPECT_EQ(calc.ClientWidth(), 202);
  EXPECT_EQ(calc.ClientHeight(), 133);
  calc.SetBounds(0, 0, 202, 133);
  calc.SetBounds(0, 0, 203, 133);
  calc.SetBounds(0, 0, 202, 133);
  EXPECT_EQ(calc.ButtonHeight(), 23);
  EXPECT_EQ(calc.ClientWidth(), 202);
  EXPECT_EQ(calc.ClientHeight(), 133);
  // The height never falls below 22; a larger control grows the buttons.
  calc.SetBounds(0, 0, 50, 40);
  EXPECT_EQ(calc.ButtonHeight(), 22);
  calc.SetBounds(0, 0, 400, 264);
  EXPECT_EQ(calc.ButtonHeight(), 46);
  EXPECT_EQ(calc.CaptionFontSize(), 17);
  EXPECT_EQ(calc.ClientWidth(), 406);
  EXPECT_EQ(calc.ClientHeight(), 266);
  // Without AutoScaleFont the font's text height sets the buttons.
  calc.SetAutoScaleFont(false);
  calc.Font()->SetSize(8);
  calc.SetBounds(0, 0, 400, 265);
  TcxScreenCanvas screen;
  EXPECT_EQ(calc.ButtonHeight(), 2 * screen.FontHeight(calc.Font()));
}

// --- on a form ----------------------------------------------------------------------------------------

class CalcOnForm : public EditorOnForm<DisplayCalculator> {
 protected:
  void Prepare() override {
    calc = edit;
    calc->SetBounds(10, 10, 196, 128);
  }
  void SetUp() override {
    EditorOnForm<DisplayCalculator>::SetUp();
    Focus(calc);
  }
  win::POINT At(Byte b, Integer dx = 0) {
    const TRect r = calc->Button(b).Bounds;
    const TPoint p = calc->ClientToScreen({(r.Left + r.Right) / 2 + dx, (r.Top + r.Bottom) / 2});
    return {p.X, p.Y};
  }
  void Click(Byte b) {
    win::InjectClick(At(b));
    Pump();
  }
  TColor PixelOf(Integer x, Integer y) {
    calc->Repaint();
    win::HDC dc = win::GetDC(calc->Handle());
    const win::COLORREF c = win::GetPixel(dc, x, y);
    win::ReleaseDC(calc->Handle(), dc);
    return static_cast<TColor>(c);
  }
  // Whether a caption pixel of the button's colour is drawn.
  bool CaptionDrawnInItsColour(Byte b) {
    calc->Repaint();
    win::HDC dc = win::GetDC(calc->Handle());
    const TRect r = calc->Button(b).Bounds;
    bool found = false;
    for (Integer y = r.Top; y < r.Bottom && !found; ++y)
      for (Integer x = r.Left; x < r.Right && !found; ++x)
        found = win::GetPixel(dc, x, y) == static_cast<win::COLORREF>(ColorToRGB(calc->Button(b).CaptionColor));
    win::ReleaseDC(calc->Handle(), dc);
    return found;
  }

  TFormatSettingsPin english;
  DisplayCalculator* calc = nullptr;
};

TEST_F(CalcOnForm, KeysPressTheirButtonsThroughTheMessageLoop) {
  win::InjectText("12+3");
  win::InjectKeyPress(win::VK_RETURN);
  Pump();
  EXPECT_EQ(calc->display, "15");
  win::InjectText("9@");
  Pump();
  EXPECT_EQ(calc->display, "3");
  win::InjectKeyPress('M', false, true);  // Ctrl+M: MS
  win::InjectKeyPress(win::VK_ESCAPE);    // C
  win::InjectKeyPress('R', false, true);  // Ctrl+R: MR
  win::InjectText("4");
  Pump();
  EXPECT_EQ(calc->display, "34");
  win::InjectKeyPress(win::VK_F9);
  Pump();
  EXPECT_EQ(calc->display, "-34");
  // Ctrl+C copies, Ctrl+V pastes.
  win::InjectKeyPress('C', false, true);
  Pump();
  EXPECT_EQ(Clipboard()->AsText(), "-34");
  Clipboard()->SetAsText("$8.5");
  win::InjectKeyPress('V', false, true);
  Pump();
  EXPECT_EQ(calc->display, "8.5");
  EXPECT_EQ(calc->KeyButton(), cbNone);
}

// Keys through the message loop: the engine computes, stores and reads in
// 80-bit extended precision; a display beyond a double is still a number,
// one beyond the extended range the error state.
TEST_F(CalcOnForm, TheEngineComputesStoresAndReadsInExtendedPrecision) {
  win::InjectText("138.5");
  win::InjectKeyPress('R');  // 1/x
  Pump();
  EXPECT_EQ(calc->display, "0.00722021660649819");
  // The result rounded once to the shown digits: 9.64365076099295|4995...
  win::InjectKeyPress(win::VK_ESCAPE);
  win::InjectText("93@");
  Pump();
  EXPECT_EQ(calc->display, "9.64365076099295");

  win::InjectKeyPress(win::VK_ESCAPE);
  win::InjectText(".7");
  win::InjectKeyPress('M', false, true);  // MS
  Pump();
  EXPECT_EQ(calc->Memory(), 0.7L);

  Clipboard()->SetAsText("99999999999999999");
  win::InjectKeyPress('V', false, true);
  Pump();
  EXPECT_EQ(calc->display, "1E17");
  win::InjectText("52");
  win::InjectKeyPress('M', false, true);
  Pump();
  EXPECT_EQ(calc->display, "1E1752");
  EXPECT_EQ(calc->Memory(), 1E1752L);
  win::InjectText("/");
  Pump();
  EXPECT_EQ(calc->Operand(), 1E1752L);
  win::InjectText("4=");
  Pump();
  EXPECT_EQ(calc->display, "2.5E1751");

  // 1E175270 is past the extended range.
  win::InjectKeyPress(win::VK_ESCAPE);
  win::InjectKeyPress('V', false, true);
  win::InjectText("5270/");
  Pump();
  EXPECT_EQ(calc->display, "Error");
  EXPECT_EQ(calc->EntryState(), cesError);
  EXPECT_EQ(calc->Memory(), 1E1752L);
}

TEST_F(CalcOnForm, AHeldBackspaceRepeatsAndAHeldDigitEntersOnce) {
  win::InjectText("12345");
  Pump();
  win::InjectKey(win::VK_BACK, true);
  win::InjectKey(win::VK_BACK, true);
  win::InjectKey(win::VK_BACK, true);
  Pump();
  EXPECT_TRUE(calc->Button(cbBack).Down);
  win::InjectKey(win::VK_BACK, false);
  Pump();
  EXPECT_EQ(calc->display, "12");
  EXPECT_FALSE(calc->Button(cbBack).Down);
  win::InjectKey('5', true);
  win::InjectKey('5', true);
  win::InjectKey('5', true);
  Pump();
  EXPECT_TRUE(calc->Button(cbNum0 + 5).Down);
  win::InjectKey('5', false);
  Pump();
  EXPECT_EQ(calc->display, "125");
}

TEST_F(CalcOnForm, APressActsOnReleaseOverTheSameButton) {
  Click(cbNum0 + 1);
  Click(cbNum0 + 2);
  EXPECT_EQ(calc->display, "12");
  // Pressed, dragged off and released elsewhere: nothing.
  win::InjectMouseMove(At(cbNum0 + 3));
  win::InjectMouseButton(win::VK_LBUTTON, true, At(cbNum0 + 3));
  Pump();
  EXPECT_TRUE(calc->Button(cbNum0 + 3).Down);
  EXPECT_EQ(calc->TrackedButton(), cbNum0 + 3);
  win::InjectMouseMove(At(cbNum0 + 4));
  Pump();
  EXPECT_FALSE(calc->Button(cbNum0 + 3).Down);
  win::InjectMouseButton(win::VK_LBUTTON, false, At(cbNum0 + 4));
  Pump();
  EXPECT_EQ(calc->display, "12");
  EXPECT_EQ(calc->TrackedButton(), cbNone);
  // Dragged off and back before the release: the press acts.
  win::InjectMouseMove(At(cbNum0 + 3));
  win::InjectMouseButton(win::VK_LBUTTON, true, At(cbNum0 + 3));
  win::InjectMouseMove(At(cbNum0 + 6));
  win::InjectMouseMove(At(cbNum0 + 3, 2));
  Pump();
  EXPECT_TRUE(calc->Button(cbNum0 + 3).Down);
  win::InjectMouseButton(win::VK_LBUTTON, false, At(cbNum0 + 3, 2));
  Pump();
  EXPECT_EQ(calc->display, "123");
  EXPECT_FALSE(calc->Button(cbNum0 + 3).Down);
}

TEST_F(CalcOnForm, DisabledMemoryButtonsIgnoreClicksAndAreDrawnDisabled) {
  Click(cbNum0 + 6);
  Click(cbMR);
  EXPECT_EQ(calc->display, "6");
  EXPECT_FALSE(CaptionDrawnInItsColour(cbMR));
  EXPECT_FALSE(CaptionDrawnInItsColour(cbMC));
  EXPECT_TRUE(CaptionDrawnInItsColour(cbMS));
  Click(cbMS);
  Click(cbClear);
  Click(cbMR);
  EXPECT_EQ(calc->display, "6");
  EXPECT_TRUE(CaptionDrawnInItsColour(cbMR));
  // A disabled control draws every caption disabled.
  calc->SetEnabled(false);
  EXPECT_FALSE(CaptionDrawnInItsColour(cbMS));
  EXPECT_FALSE(CaptionDrawnInItsColour(cbNum0 + 1));
}

TEST_F(CalcOnForm, TheFocusedCalculatorFramesEquals) {
  const TRect eq = calc->Button(cbEqual).Bounds;
  // The dotted focus frame three pixels inside "=".
  bool dotted = false;
  for (Integer x = eq.Left + 3; x < eq.Right - 3 && !dotted; ++x)
    dotted = PixelOf(x, eq.Top + 3) != PixelOf(x + 1, eq.Top + 3);
  EXPECT_TRUE(dotted);
  calc->SetShowFocusRect(false);
  for (Integer x = eq.Left + 4; x < eq.Right - 4; ++x)
    EXPECT_EQ(PixelOf(x, eq.Top + 3), PixelOf(eq.Left + 4, eq.Top + 3)) << x;
}

}  // namespace
