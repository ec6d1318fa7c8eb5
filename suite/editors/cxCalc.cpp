/*
 * Implements a calculator control: a grid of buttons, a small engine behind them, and the
 * formatting of its display value. Mouse clicks, key strokes and typed characters all map to a
 * button index and end up in PressButton, which acts on the entry state, the pending operator, the
 * stored operand and the memory. Binary operators are deferred: ApplyOperator applies the stored
 * one when the next operator arrives. The display text is read back with DisplayValue and written
 * with ShowValue through CalcValueText. FitToSize and LayoutButtons derive all button geometry
 * from a single button height, and LayoutButtons also resets the engine and the memory.
 */
#include "suite/editors/cxCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/CustomForms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/Input.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxThousandSeparators.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxGraphics.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomCalculator, TcxControl)

using namespace win;

namespace {

// How one button looks: its caption text and the colour it is drawn in. LayoutButtons copies both
// into each button.
struct ButtonLook {
  const char* Caption;
  TColor Color;
};

// Captions and caption colours by button index; the decimal separator's
// caption is the locale's.
constexpr std::array<ButtonLook, CalcButtonCount> kButtonLooks{{
    {"Back", clMaroon}, {"CE", clMaroon}, {"C", clMaroon},  {"MC", clRed},   {"MR", clRed},   {"MS", clRed},
    {"M+", clRed},      {"0", clBlue},    {"1", clBlue},    {"2", clBlue},   {"3", clBlue},   {"4", clBlue},
    {"5", clBlue},      {"6", clBlue},    {"7", clBlue},    {"8", clBlue},   {"9", clBlue},   {"+/-", clBlue},
    {",", clBlue},      {"/", clRed},     {"*", clRed},     {"-", clRed},    {"+", clRed},    {"sqrt", clNavy},
    {"%", clNavy},      {"1/x", clNavy},  {"=", clRed},
}};

// A button's grid position, in the row and column units that LayoutButtons uses.
struct Cell {
  Integer Row;
  Integer Column;
};

// Grid cells of the buttons from MC on: row 0 is the top row, column 0 the
// memory column, columns 1-5 the keypad. Back, CE and C share row 0.
constexpr Cell kCells[CalcButtonCount] = {
    {0, -1}, {0, -1}, {0, -1}, {1, 0}, {2, 0}, {3, 0}, {4, 0},  // Back CE C MC MR MS M+
    {4, 1},                                                   // 0
    {3, 1}, {3, 2}, {3, 3}, {2, 1}, {2, 2}, {2, 3}, {1, 1}, {1, 2}, {1, 3},  // 1..9
    {4, 2}, {4, 3},                                           // +/- and the separator
    {1, 4}, {2, 4}, {3, 4}, {4, 4},                           // / * - +
    {1, 5}, {2, 5}, {3, 5}, {4, 5},                           // sqrt % 1/x =
};

// The digit limit and the display precision never drop below 2, so a precision of 0 or 1 behaves
// as 2.
Integer EffectivePrecision(Byte APrecision) { return std::max<Integer>(2, APrecision); }

// True for /, *, - and +. It relies on these four button indices being contiguous, as in the
// caption table, so % and = fall outside the range.
bool IsArithmeticOperator(Byte AButton) { return AButton >= cbDiv && AButton <= cbAdd; }

}  // namespace

// Turns a value into display text from its rounded mantissa digits and decimal exponent. It picks
// scientific, pure-fraction or plain layout, always with the locale's decimal separator.
std::string CalcValueText(long double Value, Integer Precision) {
  const TFormatSettings& fs = DefaultFormatSettings();
  // Zero returns at once, so the exponent form never has to represent it, and -0 also shows as
  // "0".
  if (Value == 0) return "0";
  // The exponent form gives the rounded digits and the exponent; the layout
  // is chosen from them.
  const std::string e = LongDoubleToStrF(Value, ffExponent, Precision, 0, fs);
  const size_t ePos = e.find('E');
  if (ePos == std::string::npos) return e;  // "INF", "NAN"
  const bool negative = e[0] == '-';
  std::string digits;
  // Collects only the mantissa digits, skipping the sign and the decimal separator.
  for (size_t i = negative ? 1 : 0; i < ePos; ++i)
    if (e[i] >= '0' && e[i] <= '9') digits.push_back(e[i]);
  // The exponent is the signed number after the 'E'.
  const Integer exponent = std::atoi(e.c_str() + ePos + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string s = negative ? "-" : "";
  const Integer count = static_cast<Integer>(digits.size());
  // Scientific layout is used when the integer part would need more than Precision digits, or when
  // the exponent is below -5. For example, 1E12 at precision 10 has exponent 12; since 13 > 10, it
  // prints as "1E12".
  if (exponent + 1 > Precision || exponent < -5) {
    s.push_back(digits[0]);
    if (count > 1) {
      s.push_back(fs.DecimalSeparator);
      s.append(digits, 1);
    }
    return s + "E" + std::to_string(exponent);
  }
  // Pure fraction: -exponent-1 zeros follow the separator. For example, 0.00012 has digits 12 and
  // exponent -4, giving "0.00012".
  if (exponent < 0) {
    s += "0";
    s.push_back(fs.DecimalSeparator);
    s.append(static_cast<size_t>(-exponent - 1), '0');
    return s + digits;
  }
  // All digits belong to the integer part, and zeros pad it out. For example, 1200 has digits 12
  // and exponent 3, so it gains two zeros.
  if (count <= exponent + 1) return s + digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
  // Mixed case: the digits split after exponent+1 of them. For example, 1234.5 has digits 12345
  // and exponent 3, giving "1234", the separator, then "5".
  s.append(digits, 0, static_cast<size_t>(exponent + 1));
  s.push_back(fs.DecimalSeparator);
  s.append(digits, static_cast<size_t>(exponent + 1));
  return s;
}

// The control starts at 198 by 131 pixels. Resize skips refitting while FConstructing is set, and
// that flag is cleared only after the first LayoutButtons.
TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner) {
  SetBounds(Left(), Top(), 198, 131);
  ControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  SetWantedKeys(TcxWantedKeys{wkAll, wkArrows, wkChars, wkTab});
  LayoutButtons();
  FConstructing = false;
}

TcxCustomCalculator::~TcxCustomCalculator() = default;

TcxCustomLookAndFeelPainterClass TcxCustomCalculator::ButtonPainter() {
  return TcxStandardLookAndFeelPainter::Instance();
}

// Hands the reason to OnCloseRequest; with no handler assigned, nothing happens.
void TcxCustomCalculator::RequestClose(Byte Reason) {
  if (OnCloseRequest) OnCloseRequest(this, Reason);
}

// --- the engine ----------------------------------------------------------------------------------

void TcxCustomCalculator::Beep() {
  // Every error path and the digit limit go through here, so FBeepOnError silences them all.
  if (FBeepOnError) MessageBeep(0);
}

// Only the first key of an entry starts it: from a shown value it switches to entering and resets
// the display to "0". During an entry it does nothing, so digits keep appending.
void TcxCustomCalculator::StartEntry() {
  if (FEntryState != cesValue) return;
  FEntryState = cesEntering;
  AssignDisplayText("0");
}

// Both Clear and CE land here. The display shows 0 and the pending operator returns to =, while
// the memory is kept.
void TcxCustomCalculator::ClearAll() {
  FEntryState = cesValue;
  ShowValue(0);
  FPendingOperator = cbEqual;
}

// Unlike ClearAll, this also clears the memory and leaves the display untouched. LayoutButtons
// calls it, so every relayout drops the pending operation and the memory.
void TcxCustomCalculator::ResetEngine() {
  FPendingOperator = cbEqual;
  FEntryState = cesValue;
  FMemory = 0;
}

// In the error state DisplayValue reads 0, and PressButton accepts only CE and C.
void TcxCustomCalculator::ShowError() {
  FEntryState = cesError;
  AssignDisplayText(TranslateResourceString(scxSCalcError));
  Beep();
}

// The engine's operands are always read back from the shown text, after removing thousand
// separators. In the error state this returns 0.
long double TcxCustomCalculator::DisplayValue() {
  if (FEntryState == cesError) return 0;
  std::string text = Trim(DisplayText());
  if (text.empty()) text = "0";
  RemoveThousandSeparators(text);
  // Mended: a display that is no number the engine can hold (a lone minus
  // typed into the edit that shows it, an exponent past the extended range)
  // shows the error state, instead of raising half-way through a button or
  // counting as 0.
  long double value = 0;
  if (TryStrToLongDouble(text, value, DefaultFormatSettings())) return value;
  ShowError();
  return 0;
}

// The display and OnDisplayChanged change only when the formatted text differs, so showing the
// same value twice notifies once.
void TcxCustomCalculator::ShowValue(long double Value) {
  // Mended: a result beyond what a number text can hold is an error, not
  // "INF" on the display (which would read as 0 afterwards).
  if (!std::isfinite(Value)) {
    ShowError();
    return;
  }
  const std::string text = CalcValueText(Value, EffectivePrecision(FPrecision));
  if (text == DisplayText()) return;
  AssignDisplayText(text);
  OnDisplayChanged(this);
}

// MC and MR are disabled while the memory holds exactly 0. Repainting them is left to the caller.
void TcxCustomCalculator::UpdateMemoryButtons() {
  FButtons[cbMC].Disabled = FMemory == 0;
  FButtons[cbMR].Disabled = FMemory == 0;
}

void TcxCustomCalculator::RepaintMemoryButtons() {
  InvalidateButton(cbMC);
  InvalidateButton(cbMR);
}

void TcxCustomCalculator::CopyValue() { Clipboard()->SetAsText(DisplayText()); }

// Every occurrence of the locale's currency string is removed before parsing. A successful paste
// switches to entering, so typed digits extend the pasted number.
void TcxCustomCalculator::PasteValue() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  std::string text = Clipboard()->AsText();
  const std::string& currency = DefaultFormatSettings().CurrencyString;
  if (!currency.empty())
    for (size_t p = text.find(currency); p != std::string::npos; p = text.find(currency, p))
      text.erase(p, currency.size());
  long double value = 0;
  if (TryStrToLongDouble(Trim(text), value, DefaultFormatSettings())) {
    ShowValue(value);
    FEntryState = cesEntering;
    return;
  }
  // Mended: a clipboard text that is no number keeps what the display shows
  // (the user's entry) and beeps, instead of wiping it to 0.
  Beep();
}

void TcxCustomCalculator::AppendToDisplay(const std::string& Text) { AssignDisplayText(DisplayText() + Text); }

// OnButtonPressed fires first for every button, including those the error state then refuses.
void TcxCustomCalculator::PressButton(Byte AButton) {
  if (OnButtonPressed) OnButtonPressed(this, AButton);
  if (FEntryState == cesError && AButton != cbCancelEntry && AButton != cbClear) {
    ShowError();
    return;
  }
  if (AButton == cbDecimal) {
    StartEntry();
    const char separator = DefaultFormatSettings().DecimalSeparator;
    if (DisplayText().find(separator) == std::string::npos) AppendToDisplay(std::string(1, separator));
    return;
  }
  // Any index after = is ignored.
  if (AButton > cbEqual) return;
  if (AButton >= cbNum0 && AButton <= cbNum9) {
    StartEntry();
    std::string display = DisplayText();
    // A lone "0" is replaced rather than extended, so typing 5 gives "5" rather than "05". A "0"
    // followed by the separator is kept.
    if (display == "0") {
      display.clear();
      AssignDisplayText(display);
    }
    const Integer length = static_cast<Integer>(display.size());
    // The length limit ignores a leading minus but counts the separator. At precision 10, "-123"
    // may grow to 11 characters.
    const Integer sign = !display.empty() && display[0] == '-' ? 1 : 0;
    if (length < sign + EffectivePrecision(FPrecision))
      AssignDisplayText(display + static_cast<char>('0' + (AButton - cbNum0)));
    else
      Beep();
    return;
  }
  switch (AButton) {
    case cbBack: {
      StartEntry();
      std::string display = DisplayText();
      // Removing the last digit, or the digit after a lone minus, leaves "0" rather than an empty
      // or "-" display.
      if (display.size() <= 1 || (display.size() == 2 && display[0] == '-'))
        display = "0";
      else
        display.pop_back();
      AssignDisplayText(display);
      break;
    }
    case cbCancelEntry:
    case cbClear: ClearAll(); break;
    case cbMC:
      FMemory = 0;
      UpdateMemoryButtons();
      RepaintMemoryButtons();
      break;
    // The state is reset first so that StartEntry acts. The recalled value then counts as an
    // entry: digits extend it and the next operator consumes it.
    case cbMR:
      FEntryState = cesValue;
      StartEntry();
      ShowValue(FMemory);
      break;
    case cbMS:
    case cbMP: {
      // Leaving entry mode makes the next digit start a new number instead of appending to the
      // stored one.
      FEntryState = cesValue;
      const long double value = DisplayValue();
      if (FEntryState == cesError) break;
      FMemory = AButton == cbMS ? value : FMemory + value;
      UpdateMemoryButtons();
      RepaintMemoryButtons();
      break;
    }
    case cbSign: {
      const long double value = DisplayValue();
      // The entry state is kept, so a number being typed can still be extended after +/-.
      if (FEntryState != cesError) ShowValue(-value);
      break;
    }
    case cbSqrt:
    case cbRev: {
      // Under a pending arithmetic operator the result is marked as an entry, so the next operator
      // applies it. For example, 9 + 16 sqrt = shows 13.
      FEntryState = IsArithmeticOperator(FPendingOperator) ? cesEntering : cesValue;
      const long double value = DisplayValue();
      if (FEntryState == cesError) break;
      if (AButton == cbSqrt) {
        if (value < 0)
          ShowError();
        else
          ShowValue(std::sqrt(value));
      } else if (value == 0) {
        ShowError();
      } else {
        ShowValue(1 / value);
      }
      break;
    }
    case cbDiv:
    case cbMul:
    case cbSub:
    case cbAdd:
    case cbPercent:
    case cbEqual: ApplyOperator(AButton); break;
    default: break;
  }
}

// Applies the previously stored operator to FOperand and the shown number, but only if a number
// was entered since that operator. Two operators in a row just replace the pending one.
void TcxCustomCalculator::ApplyOperator(Byte AButton) {
  if (FEntryState == cesEntering) {
    FEntryState = cesValue;
    long double v = DisplayValue();
    if (FEntryState != cesError) {
      // % rescales the second operand first. Under * or / it becomes a fraction (50 becomes 0.5);
      // under + or - it becomes a share of FOperand, so 200 + 10 % shows 220.
      if (AButton == cbPercent) {
        if (FPendingOperator == cbDiv || FPendingOperator == cbMul)
          v = v / 100;
        else if (FPendingOperator == cbSub || FPendingOperator == cbAdd)
          v = FOperand * v / 100;
      }
      // A pending = or % computes nothing, which is the state after ClearAll or after a finished
      // result.
      switch (FPendingOperator) {
        case cbDiv:
          if (v == 0)
            ShowError();
          else
            ShowValue(FOperand / v);
          break;
        case cbMul: ShowValue(FOperand * v); break;
        case cbSub: ShowValue(FOperand - v); break;
        case cbAdd: ShowValue(FOperand + v); break;
        default: break;
      }
    }
  }
  FPendingOperator = AButton;
  // The shown result becomes the next left operand; after an error, DisplayValue returns 0 here.
  FOperand = DisplayValue();
  if (AButton == cbPercent || AButton == cbEqual) OnResultShown(this);
}

// --- keys ----------------------------------------------------------------------------------------

Byte TcxCustomCalculator::ButtonOfChar(char32_t Ch) {
  // Character 8 is what Backspace produces. Comma and period both enter the locale's separator,
  // and '@' means sqrt.
  if (Ch >= U'0' && Ch <= U'9') return static_cast<Byte>(cbNum0 + (Ch - U'0'));
  switch (Ch) {
    case 8: return cbBack;
    case U',':
    case U'.': return cbDecimal;
    case U'/': return cbDiv;
    case U'*': return cbMul;
    case U'-': return cbSub;
    case U'+': return cbAdd;
    case U'@': return cbSqrt;
    case U'%': return cbPercent;
    case U'=': return cbEqual;
    default: return cbNone;
  }
}

// Plain C clears, while Ctrl+C is left to KeyPress as copy. Ctrl with L, R, M or P reaches the
// memory buttons, and plain R is 1/x.
Byte TcxCustomCalculator::ButtonOfKey(Word Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_DELETE: return cbCancelEntry;
    case VK_ESCAPE: return cbClear;
    case 'C': return ctrl ? cbNone : cbClear;
    case 'L': return ctrl ? cbMC : cbNone;
    case 'R': return ctrl ? cbMR : cbRev;
    case 'M': return ctrl ? cbMS : cbNone;
    case 'P': return ctrl ? cbMP : cbNone;
    case VK_F9: return cbSign;
    case VK_RETURN: return cbEqual;
    default: return cbNone;
  }
}

void TcxCustomCalculator::PressKeyButton(Byte AButton) {
  if (AButton == cbNone) return;
  // The button is drawn down and painted by Update before its action runs.
  FButtons[AButton].Down = true;
  InvalidateButton(AButton);
  Update();
  // Back acts from the key press, so that a held Backspace repeats it.
  if (AButton != cbBack) PressButton(AButton);
}

void TcxCustomCalculator::ReleaseKeyButtonDown(Byte AButton) {
  if (AButton == cbNone) return;
  FButtons[AButton].Down = false;
  InvalidateButton(AButton);
  // Clearing FKeyButton lets the next press of the same key register again.
  FKeyButton = cbNone;
  Update();
}

void TcxCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const Byte button = ButtonOfKey(Key, Shift);
  // A repeat of the held key maps to the same button and is ignored, so auto-repeat does not press
  // it again. A different key first lifts the held one.
  if (button == cbNone || button == FKeyButton) return;
  ReleaseKeyButtonDown(FKeyButton);
  FKeyButton = button;
  PressKeyButton(button);
}

void TcxCustomCalculator::KeyPress(char32_t& Key) {
  TcxControl::KeyPress(Key);
  // 22 and 3 are the characters that Ctrl+V and Ctrl+C produce.
  if (Key == 22)
    PasteValue();
  else if (Key == 3)
    CopyValue();
  const Byte button = ButtonOfChar(Key);
  if (button != cbNone && button != FKeyButton) {
    ReleaseKeyButtonDown(FKeyButton);
    FKeyButton = button;
    PressKeyButton(button);
  }
  // Back acts on every character, including the auto-repeats that the check above ignores.
  if (FKeyButton == cbBack) PressButton(cbBack);
}

void TcxCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  // Any key release lifts whichever button is held, even if it went down for a different key.
  ReleaseKeyButtonDown(FKeyButton);
}

// --- geometry --------------------------------------------------------------------------------------

Integer TcxCustomCalculator::TotalHeightFor(Integer AButtonHeight) {
  // Five button rows and six gaps of 3/22 of a button height each; for a height of 22 that is 110
  // + 18 = 128.
  return 5 * AButtonHeight + 6 * MulDiv(AButtonHeight, 3, 22);
}

void TcxCustomCalculator::FitToSize(Integer AWidth, Integer AHeight) {
  Integer height;
  if (FAutoScaleFont) {
    // The target height keeps the default 198:131 aspect: it is the smaller of the given height
    // and what the width allows.
    const Integer target = std::min(AHeight, MulDiv(AWidth, 131, 198));
    height = 22;
    Integer previous = target;
    // Grows h from 22 while the total gets closer to the target. With a target of 131: h=22 gives
    // 128 (off by 3), 23 gives 133 (off by 2), 24 gives 138 (off by 7), so 23 wins. Targets below
    // 128 keep 22.
    for (Integer h = 22;; ++h) {
      const Integer d = std::abs(TotalHeightFor(h) - target);
      if (d >= previous) break;
      previous = d;
      height = h;
    }
  } else {
    // Measured on the screen: the control's canvas draws only while it
    // paints.
    TcxScreenCanvas screen;
    height = 2 * screen.FontHeight(Font());
  }
  // Every other measure scales from the button height by the ratios of the 22-pixel layout: width
  // 28, gaps 3, caption font 8.
  FButtonHeight = height;
  FButtonWidth = MulDiv(height, 28, 22);
  FHorzGap = FVertGap = MulDiv(height, 3, 22);
  FWideButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FCaptionFontSize = MulDiv(height, 8, 22);
  FTotalHeight = 5 * height + 6 * FVertGap;
  // Six button columns, eight gaps, and the 4-pixel spacer after the memory column.
  FTotalWidth = 6 * FButtonWidth + 8 * FHorzGap + 4;
  LayoutButtons();
}

// Rebuilds every button from scratch: caption (the separator from the current locale), colour,
// cleared down and disabled flags, then bounds from the current measures.
void TcxCustomCalculator::LayoutButtons() {
  for (Integer i = 0; i < CalcButtonCount; ++i) {
    TcxCalcButton& b = FButtons[i];
    b.Kind = static_cast<Byte>(i);
    b.Caption = i == cbDecimal ? std::string(1, DefaultFormatSettings().DecimalSeparator) : kButtonLooks[i].Caption;
    b.CaptionColor = kButtonLooks[i].Color;
    b.Bounds = TRect();
    b.Down = false;
    b.Disabled = false;
  }
  const Integer W = FButtonWidth, H = FButtonHeight, Gx = FHorzGap, Gy = FVertGap;
  // x0 is where the keypad starts, after the memory column, its two gaps and a 4-pixel spacer.
  const Integer x0 = Gx + W + Gx + 4;
  for (Integer i = cbMC; i < CalcButtonCount; ++i) {
    const Cell cell = kCells[i];
    TRect& r = FButtons[i].Bounds;
    // Each row occupies H plus a gap. With H=22 and Gy=3, row 1 spans 28 to 50.
    r.Top = Gy + cell.Row * (H + Gy);
    r.Bottom = (cell.Row + 1) * (H + Gy);
    if (cell.Column == 0) {
      r.Left = Gx;
      r.Right = Gx + W;
    } else {
      const Integer k = cell.Column - 1;
      // Keypad column k+1 starts one gap after x0 + k(W+Gx) and is W wide.
      r.Left = x0 + Gx + k * (W + Gx);
      r.Right = x0 + (k + 1) * (W + Gx);
    }
  }
  // Back, CE and C right-aligned to the "=" column in the top row.
  Integer right = FButtons[cbEqual].Bounds.Right;
  // Placed right to left: C ends at the right edge of the = column, then CE and Back each sit one
  // gap further left, all FWideButtonWidth wide.
  for (Byte i : {cbClear, cbCancelEntry, cbBack}) {
    FButtons[i].Bounds = Rect(right - FWideButtonWidth, Gy, right, Gy + H);
    right = FButtons[i].Bounds.Left - Gy;
  }
  // A relayout clears the memory and any pending operation, and MC and MR start disabled.
  ResetEngine();
  UpdateMemoryButtons();
}

// Returns the first button whose bounds contain the point, or cbNone over gaps and margins.
Byte TcxCustomCalculator::ButtonAt(Integer X, Integer Y) const {
  for (Integer i = 0; i < CalcButtonCount; ++i)
    if (cxRectPtIn(FButtons[i].Bounds, TPoint{X, Y})) return static_cast<Byte>(i);
  return cbNone;
}

void TcxCustomCalculator::InvalidateButton(Byte AButton) {
  if (AButton == cbNone) return;
  InvalidateArea(FButtons[AButton].Bounds, false);
}

// Outside construction, fits the layout to the client area, then snaps the client area to the
// layout's totals. Each refit resets the engine through LayoutButtons.
void TcxCustomCalculator::Resize() {
  if (FConstructing) {
    TcxControl::Resize();
    return;
  }
  FitToSize(ClientWidth(), ClientHeight());
  SetClientWidth(FTotalWidth);
  SetClientHeight(FTotalHeight);
  TcxControl::Resize();
}

// --- settings ------------------------------------------------------------------------------------

void TcxCustomCalculator::SetAutoScaleFont(bool Value) {
  // The switch takes effect through the font-change message rather than by refitting here.
  if (FAutoScaleFont == Value) return;
  FAutoScaleFont = Value;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TcxCustomCalculator::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TcxCustomCalculator::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  // Only = carries the focus frame, so only it is repainted.
  InvalidateButton(cbEqual);
}

void TcxCustomCalculator::SetEnabled(bool Value) {
  TcxControl::SetEnabled(Value);
  // The whole control is repainted because every button's drawn state depends on Enabled.
  Invalidate();
}

void TcxCustomCalculator::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Without CS_DBLCLKS, a quick second click arrives as another button-down instead of a
  // double-click message, so each rapid click presses a button.
  Params.WindowClassStyle &= ~CS_DBLCLKS;
  // A popup calculator has no border. bsSingle gives a sunken client edge with Ctl3D, and a flat
  // line without it.
  if (FIsPopup) {
    Params.Style &= ~WS_BORDER;
  } else if (FBorderStyle == bsSingle) {
    if (Ctl3D()) {
      Params.Style &= ~WS_BORDER;
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
}

void TcxCustomCalculator::NotifyFontListeners() {
  // Any font change made after loading detaches the font from the parent's.
  if (!IsComponentLoading(this)) SetParentFont(false);
  TcxControl::NotifyFontListeners();
}

void TcxCustomCalculator::FocusChanged() {
  TcxControl::FocusChanged();
  InvalidateButton(cbEqual);
}

// --- painting ------------------------------------------------------------------------------------

void TcxCustomCalculator::Paint() {
  if (!HandleAllocated()) return;
  TcxCanvas* canvas = cxCanvas();
  canvas->SetBrushColor(Color());
  canvas->FillRectOrTile(GetClientRect(), nullptr);
  canvas->AssignFont(Font());
  // Auto-scaled captions take their size from FitToSize and turn bold from size 10 up.
  if (FAutoScaleFont) {
    canvas->Font()->SetSize(FCaptionFontSize);
    canvas->Font()->SetStyle(FCaptionFontSize >= 10 ? TFontStyles{fsBold} : TFontStyles{});
  }
  canvas->SetBrushColor(Color());
  TcxCustomLookAndFeelPainterClass painter = ButtonPainter();
  const bool focused = Focused();
  for (Integer i = 0; i < CalcButtonCount; ++i) {
    const TcxCalcButton& b = FButtons[i];
    const RECT r = cxRECT(b.Bounds);
    // Buttons outside the region being repainted are skipped.
    if (!RectVisible(canvas->DeviceContext(), &r)) continue;
    TcxButtonState state;
    // State priority: disabled, pressed, hot, the = button's default look while focused, then
    // normal. The tracked button is never hot, so while the mouse is held it shows only pressed or
    // normal.
    if (b.Disabled || !Enabled())
      state = cxbsDisabled;
    else if (b.Down)
      state = cxbsPressed;
    else if (i == FHotButton && i != FTrackedButton)
      state = cxbsHot;
    else if (focused && i == cbEqual)
      state = cxbsDefault;
    else
      state = cxbsNormal;
    // The face is drawn without a caption. The caption follows in its own colour, shifted by the
    // painter's pressed offset while the button is down.
    painter->DrawButtonWithCaption(canvas, b.Bounds, "", state);
    canvas->Font()->SetColor(b.CaptionColor);
    canvas->Brush()->SetStyle(bsClear);
    const Integer shift = state == cxbsPressed ? painter->ButtonPressedShift() : 0;
    const TRect textRect = cxRectOffset(b.Bounds, shift, shift);
    canvas->DrawAlignedText(b.Caption, textRect, TextHCenter | TextVCenter | TextSingleLine | TextShowPrefix,
                            state != cxbsDisabled);
    canvas->Brush()->SetStyle(bsSolid);
    if (FShowFocusRect && focused && i == cbEqual) {
      canvas->DrawFocusFrame(cxRectInflate(b.Bounds, -3, -3));
    }
  }
}

// --- mouse ---------------------------------------------------------------------------------------

bool TcxCustomCalculator::HotTracks() {
  // Hot tracking needs a painter that hot-tracks, an enabled control, and no drag in progress.
  return ButtonPainter()->ButtonsHotTrack() && Enabled() && DragAndDropState() == ddsNone && !Dragging();
}

void TcxCustomCalculator::TrackPressed(Integer X, Integer Y) {
  // The tracked button looks down only while the cursor is over it; it is repainted only when that
  // changes.
  if (FTrackedButton == cbNone) return;
  TcxCalcButton& b = FButtons[FTrackedButton];
  const bool down = ButtonAt(X, Y) == FTrackedButton;
  if (down == b.Down) return;
  b.Down = down;
  InvalidateButton(FTrackedButton);
}

void TcxCustomCalculator::StopTracking() {
  if (!FTracking) return;
  // Passing -1,-1 lifts the pressed look before capture is released.
  TrackPressed(-1, -1);
  FTracking = false;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  // FTrackedButton is kept, so MouseUp can still tell which button was tracked.
  if (FTrackedButton != cbNone) FButtons[FTrackedButton].Down = false;
}

void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A click focuses the calculator unless it is being designed or shown as a popup, and only if it
  // can take focus or has no parent form.
  if (!IsDesigning() && !FIsPopup && (CanFocus() || !GetParentForm(this)) && !Focused()) SetFocus();
  const Byte b = ButtonAt(X, Y);
  // Only a left press on an enabled button starts tracking. The mouse is captured so the release
  // reaches the control even off its area.
  if (Button == mbLeft && b != cbNone && !FButtons[b].Disabled) {
    if (HandleAllocated()) SetCapture(Handle());
    FTracking = true;
    FTrackedButton = b;
    TrackPressed(X, Y);
  }
  TcxControl::MouseDown(Button, Shift, X, Y);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  // While a button is held, moves only update its pressed look, and hot tracking waits.
  if (FTracking) {
    TrackPressed(X, Y);
    return;
  }
  if (!HotTracks()) return;
  const Byte b = ButtonAt(X, Y);
  if (b == FHotButton) return;
  const Byte old = FHotButton;
  FHotButton = b;
  // Disabled buttons never look hot, so they are not repainted.
  if (old != cbNone && !FButtons[old].Disabled) InvalidateButton(old);
  if (b != cbNone && !FButtons[b].Disabled) InvalidateButton(b);
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Read before StopTracking clears Down: the button acts only on a left release while the cursor
  // is still over it.
  const bool wasDown = FTrackedButton != cbNone && FButtons[FTrackedButton].Down;
  StopTracking();
  if (wasDown && Button == mbLeft) PressButton(FTrackedButton);
  FTrackedButton = cbNone;
  TcxControl::MouseUp(Button, Shift, X, Y);
}

void TcxCustomCalculator::NotifyMouseLeave(TControl* AControl) {
  TcxControl::NotifyMouseLeave(AControl);
  // Leaving the control drops the hot look from the last hot button.
  if (!HotTracks() || FHotButton == cbNone) return;
  InvalidateButton(FHotButton);
  FHotButton = cbNone;
}

void RegisterCalcClasses() { RegisterClasses({TcxCustomCalculator::StaticClass()}); }
