// Seeded random button sequences on the calculator engine: digits, the
// separator, Back, CE and C, the memory keys, sign, root, reciprocal, the
// four operators, percent and equals, pastes of numbers and of texts that
// are none, a display that an edit changed under it, and other precisions.
// After every button the engine is checked against a model of its own
// written here: 80-bit extended arithmetic, the display rounded once from
// the value's exact digits to the precision with halves away from zero, the text
// read back with the C library's conversion. The display, the entry state,
// the memory, the operand and the pending operator, the memory buttons and
// the beeps must agree. A failure prints the seed and the buttons;
// VXN_RANDOM_SEEDS and VXN_RANDOM_FIRST_SEED choose the seeds.
#include "suite/editors/cxCalc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <random>
#include <regex>
#include <string>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/SysParams.h"
#include "suite/editors/EditorsStartup.h"
#include "tests/suite/editors/DisplayCalculator.h"
#include "tests/support/RandomRun.h"

namespace {

using random_run::ForEachSeed;
using random_run::TStepLog;

// A decimal text of the engine's form as an 80-bit value; false when it is
// no number or lies past the extended range.
bool ModelReadNumber(std::string Text, long double& Value) {
  static const std::regex number(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  if (!std::regex_match(Text, number)) return false;
  errno = 0;
  const long double v = std::strtold(Text.c_str(), nullptr);
  if (errno == ERANGE && std::fabs(v) > 1) return false;
  Value = v;
  return true;
}

std::string ModelTrimmed(const std::string& Text) {
  const size_t first = Text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

// The display text of a value: its digits rounded once to Precision with
// halves away from zero; fixed notation while the integer digits fit and the
// value is at least 0.00001, else "dE±x"; no trailing zeros. The C library
// prints a value's exact digits, all of them within 20000 places.
std::string ModelValueText(long double Value, int Precision) {
  if (Value == 0) return "0";
  std::vector<char> buf(20100);
  std::snprintf(buf.data(), buf.size(), "%.20000Le", std::fabs(Value));
  std::string digits(1, buf[0]);
  digits.append(buf.data() + 2, static_cast<size_t>(Precision));
  int exponent = std::atoi(std::strchr(buf.data(), 'e') + 1);
  const bool up = digits[static_cast<size_t>(Precision)] >= '5';
  digits.resize(static_cast<size_t>(Precision));
  if (up) {
    int i = Precision - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      digits[static_cast<size_t>(i)]++;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string s = Value < 0 ? "-" : "";
  const int count = static_cast<int>(digits.size());
  if (exponent + 1 > Precision || exponent < -5) {
    s += digits.substr(0, 1);
    if (count > 1) s += "." + digits.substr(1);
    return s + "E" + std::to_string(exponent);
  }
  if (exponent < 0) return s + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  if (count <= exponent + 1) return s + digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
  return s + digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
}

// The engine as it should behave.
struct CalcModel {
  std::string display = "0";
  Byte state = cesValue;
  long double memory = 0, operand = 0;
  Byte pending = cbEqual;
  int precision = 15;
  int beeps = 0;

  void Error() {
    state = cesError;
    display = "Error";
    ++beeps;
  }
  void Show(long double v) {
    if (!std::isfinite(v))
      Error();
    else
      display = ModelValueText(v, precision);
  }
  void StartEntry() {
    if (state != cesValue) return;
    state = cesEntering;
    display = "0";
  }
  // The display as a number; a text that is none shows the error.
  bool Read(long double& v) {
    if (state == cesError) {
      v = 0;
      return true;
    }
    std::string text = ModelTrimmed(display);
    if (text.empty()) text = "0";
    if (ModelReadNumber(text, v)) return true;
    Error();
    v = 0;
    return false;
  }
  long double ReadOrZero() {
    long double v = 0;
    Read(v);
    return v;
  }
  void Press(Byte b) {
    if (state == cesError && b != cbCancelEntry && b != cbClear) {
      Error();
      return;
    }
    long double v = 0;
    if (b >= cbNum0 && b <= cbNum9) {
      StartEntry();
      if (display == "0") display.clear();
      const size_t sign = !display.empty() && display[0] == '-' ? 1 : 0;
      if (display.size() < sign + static_cast<size_t>(precision))
        display.push_back(static_cast<char>('0' + (b - cbNum0)));
      else
        ++beeps;
      return;
    }
    switch (b) {
      case cbDecimal:
        StartEntry();
        if (display.find('.') == std::string::npos) display += ".";
        break;
      case cbBack:
        StartEntry();
        if (display.size() <= 1 || (display.size() == 2 && display[0] == '-'))
          display = "0";
        else
          display.pop_back();
        break;
      case cbCancelEntry:
      case cbClear:
        state = cesValue;
        Show(0);
        pending = cbEqual;
        break;
      case cbMC: memory = 0; break;
      case cbMR:
        state = cesValue;
        StartEntry();
        Show(memory);
        break;
      case cbMS:
      case cbMP:
        state = cesValue;
        if (Read(v)) memory = b == cbMS ? v : memory + v;
        break;
      case cbSign:
        if (Read(v)) Show(-v);
        break;
      case cbSqrt:
      case cbRev:
        state = pending >= cbDiv && pending <= cbAdd ? cesEntering : cesValue;
        if (!Read(v)) break;
        if (b == cbSqrt ? v < 0 : v == 0)
          Error();
        else
          Show(b == cbSqrt ? std::sqrt(v) : 1 / v);
        break;
      default:
        if (state == cesEntering) {
          state = cesValue;
          if (Read(v)) {
            if (b == cbPercent && (pending == cbDiv || pending == cbMul)) v = v / 100;
            if (b == cbPercent && (pending == cbSub || pending == cbAdd)) v = operand * v / 100;
            if (pending == cbDiv && v == 0) Error();
            if (pending == cbDiv && v != 0) Show(operand / v);
            if (pending == cbMul) Show(operand * v);
            if (pending == cbSub) Show(operand - v);
            if (pending == cbAdd) Show(operand + v);
          }
        }
        pending = b;
        operand = ReadOrZero();
        break;
    }
  }
  // A paste: the clipboard without the currency symbol, trimmed.
  void Paste(std::string clip) {
    for (size_t p = clip.find('$'); p != std::string::npos; p = clip.find('$')) clip.erase(p, 1);
    long double v = 0;
    if (ModelReadNumber(ModelTrimmed(clip), v)) {
      Show(v);
      state = cesEntering;
    } else {
      ++beeps;
    }
  }
};

class CalcOperations : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEditors(); }
  void RunSeed(unsigned ASeed, int ASteps);
  TFormatSettingsPin english;
};

void CalcOperations::RunSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  auto random = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  TStepLog log{ASeed, {}};
  static const char* const names[] = {"Back", "CE", "C", "MC", "MR", "MS", "M+", "0", "1", "2", "3", "4", "5", "6",
                                      "7",    "8",  "9", "+/-", ".", "/",  "*",  "-", "+", "sqrt", "%", "1/x", "="};
  static const char* const clips[] = {"12.5",   "$-3",    "1e3",   "abc",   "99999999999999999", "1E4000",
                                      "1E5000", "-0",     "0.1",   " 7 ",   "3E-4940",           "1E4932"};
  static const char* const edited[] = {"-", "", "1E5000", "12", " 7 ", "1E17", "x"};
  static const int precisions[] = {15, 15, 15, 2, 5, 10, 0};
  auto calc = std::make_unique<DisplayCalculator>(nullptr);
  calc->display = "0";
  CalcModel m;
  const int beepsBefore = win::BeepCount();
  for (int step = 0; step < ASteps; ++step) {
    std::string what;
    const int kind = random(40);
    if (kind < 30) {
      // Digits and operators more often than the rest.
      const Byte b = static_cast<Byte>(kind < 27 ? kind : cbNum0 + random(10));
      what = names[b];
      calc->PressButton(b);
      m.Press(b);
    } else if (kind < 34) {
      const char* clip = clips[random(12)];
      what = std::string("paste \"") + clip + "\"";
      Clipboard()->SetAsText(clip);
      calc->PasteValue();
      m.Paste(clip);
    } else if (kind < 36 && m.state != cesError) {
      // What an edit showing the display may hold (never while it shows the error).
      const char* text = edited[random(7)];
      what = std::string("display \"") + text + "\"";
      calc->display = text;
      m.display = text;
    } else if (kind < 37) {
      const int p = precisions[random(7)];
      what = "precision " + std::to_string(p);
      calc->SetPrecision(static_cast<Byte>(p));
      m.precision = std::max(2, p);
    } else {
      // More arithmetic: values grow and shrink past any range.
      const Byte b = static_cast<Byte>(cbDiv + random(4));
      what = names[b];
      calc->PressButton(b);
      m.Press(b);
    }
    log.Steps.push_back(what + " -> \"" + calc->display + "\"");

    std::string fault;
    if (calc->display != m.display)
      fault = "shows \"" + calc->display + "\", the model \"" + m.display + "\"";
    else if (calc->EntryState() != m.state)
      fault = "entry state " + std::to_string(calc->EntryState()) + ", the model " + std::to_string(m.state);
    else if (calc->EntryState() == cesError && calc->display != "Error")
      fault = "the error state shows no error";
    else if (!(calc->Memory() == m.memory || (std::isnan(calc->Memory()) && std::isnan(m.memory))))
      fault = "memory " + ModelValueText(calc->Memory(), 18) + ", the model " + ModelValueText(m.memory, 18);
    else if (calc->Operand() != m.operand)
      fault = "operand " + ModelValueText(calc->Operand(), 18) + ", the model " + ModelValueText(m.operand, 18);
    else if (calc->PendingOperator() != m.pending)
      fault = "pending " + std::to_string(calc->PendingOperator()) + ", the model " + std::to_string(m.pending);
    else if (calc->Button(cbMC).Disabled != (m.memory == 0) || calc->Button(cbMR).Disabled != (m.memory == 0))
      fault = "the memory buttons do not follow the memory";
    else if (win::BeepCount() - beepsBefore != m.beeps)
      fault = std::to_string(win::BeepCount() - beepsBefore) + " beeps, the model " + std::to_string(m.beeps);
    ASSERT_EQ(fault, "") << log.Text();
  }
}

TEST_F(CalcOperations, RandomButtonsComputeAsAnExtendedModel) {
  ForEachSeed(40, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace
