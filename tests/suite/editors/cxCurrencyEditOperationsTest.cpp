// Seeded random operations on the currency edit, driven through the message
// loop as a person would: characters the key filter takes or refuses, the
// decimal keys, Backspace and Delete, the caret keys, pastes of numbers and
// of texts that are none (beyond the range either way, in exponent form,
// grouped, blank-padded), leaving and coming back, and values the program
// writes. A model of the Part's key filter and text-to-number rule, written
// here with the C library's 80-bit conversion, says after every step what
// the edit shows, where its selection is and, once left, its value (the
// text when the person changed it, else the value it kept). A
// failure prints the seed and the steps; VXN_RANDOM_SEEDS and
// VXN_RANDOM_FIRST_SEED choose the seeds. US locale, our renderer, headless.
#include "suite/editors/cxCurrencyEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Formatting.h"
#include "platform/win/Input.h"
#include "tests/suite/editors/CurrencyLocales.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/support/CodePoints.h"
#include "tests/support/EditWindowModel.h"
#include "tests/support/RandomRun.h"

namespace currency_run {

using code_points::Decode;
using code_points::Encode;
using random_run::ForEachSeed;
using random_run::TStepLog;

// The text as a number, as the Part says: blanks around it, a sign, digits
// with one '.', an exponent; converted in 80 bits and taken when 0 or from
// 5.0e-324 to 1.7e308. No thousand separators (the edit uses none here).
bool ParseNumber(const std::string& Text, double& Value) {
  size_t i = 0, end = Text.size();
  while (i < end && Text[i] == ' ') ++i;
  while (end > i && Text[end - 1] == ' ') --end;
  const std::string core = Text.substr(i, end - i);
  size_t p = 0;
  if (p < core.size() && (core[p] == '+' || core[p] == '-')) ++p;
  bool digits = false;
  while (p < core.size() && std::isdigit(static_cast<unsigned char>(core[p]))) ++p, digits = true;
  if (p < core.size() && core[p] == '.')
    for (++p; p < core.size() && std::isdigit(static_cast<unsigned char>(core[p]));) ++p, digits = true;
  if (!digits) return false;
  if (p < core.size() && (core[p] == 'e' || core[p] == 'E')) {
    ++p;
    if (p < core.size() && (core[p] == '+' || core[p] == '-')) ++p;
    if (p == core.size() || !std::isdigit(static_cast<unsigned char>(core[p]))) return false;
    while (p < core.size() && std::isdigit(static_cast<unsigned char>(core[p]))) ++p;
  }
  if (p != core.size()) return false;
  const long double x = std::strtold(core.c_str(), nullptr);
  const long double magnitude = std::fabs(x);
  if (x != 0 && !(magnitude >= 5.0e-324L && magnitude <= 1.7e308L)) return false;
  Value = static_cast<double>(x);
  return true;
}

struct TCurrencyModel : EditWindowModel {
  Integer decimalPlaces = 2;
  // The edit's value, and whether the person changed the text since the
  // edit was entered: only changed text is taken as the value on leaving,
  // so a value whose shown text has fewer digits than it keeps stays whole.
  double number = 0;
  bool null = true;
  bool modified = false;

  std::string Text() const { return Encode(text); }
  // The key filter: a candidate character, then the text it would make.
  bool Accepts(char c) const {
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
      return false;
    std::string t = Encode(text.substr(0, SelStart()) + text.substr(SelEnd()));
    if (c == '-' && t.empty()) return true;
    t.insert(SelStart(), 1, c);
    if (const size_t point = t.find('.'); point != std::string::npos) {
      Integer count = 0;
      for (size_t i = point + 1; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i)
        if (std::isdigit(static_cast<unsigned char>(t[i]))) ++count;
      if (count > decimalPlaces) return false;
    }
    double ignored = 0;
    return ParseNumber(t, ignored);
  }
  void Put(const std::u32string& Insert) {
    text.replace(SelStart(), SelEnd() - SelStart(), Insert);
    anchor = caret = SelStart() + Insert.size();
    modified = true;
  }
};

class CurrencyOperations : public EditorOnFormKeepingBoxes<TcxCurrencyEdit> {
 protected:
  void RunSeed(unsigned ASeed, int ASteps);
};

// A double exactly, so two values that print alike are told apart.
std::string HexDouble(double Value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", Value);
  return FloatToStr(Value) + " (" + text + ")";
}

void CurrencyOperations::RunSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  auto random = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
  static const char keys[] = "0123456789.,-+eEx";
  static const char* const clips[] = {"1e5",   "1e-400",   "5e-324", "2e308", "1.7e308", "12.345", "abc", "-",
                                      "1,234", " 7 ", "0.001", "2e-740", "-3",    "4.9e-324"};
  static const double values[] = {0, 145.12345, -7, 1e-5, 2.5e300, 0.1};
  Focus(other);
  edit->SetEditValue(Null());
  TCurrencyModel m;
  m.decimalPlaces = ASeed % 2 ? 5 : 2;
  edit->CurrencyProperties()->SetDecimalPlaces(m.decimalPlaces);
  Focus(edit);
  m.focused = true;
  TStepLog log{ASeed, {}};

  for (int step = 0; step < ASteps; ++step) {
    std::string what, valueFault;
    const bool shift = random(2) == 1;
    switch (random(m.focused ? 14 : 1)) {
      case 0: {
        if (!m.focused) {
          // Back: the value's text, all of it selected.
          what = "enter";
          Focus(edit);
          m.focused = true;
          m.text = Decode(m.null ? std::string() : FloatToStr(m.number));
          m.modified = false;
          m.anchor = 0;
          m.caret = m.text.size();
          break;
        }
        // Leaving takes changed text as the value; text that is no number
        // would stop at validation, so a person leaves with a number.
        double v = 0;
        if (!m.text.empty() && !ParseNumber(m.Text(), v)) {
          what = "(no leaving with \"" + m.Text() + "\")";
          break;
        }
        what = "leave";
        Focus(other);
        m.focused = false;
        if (m.modified) {
          m.null = m.text.empty();
          m.number = m.null ? 0 : v;
        }
        if (edit->Value() != m.number || VarIsNull(edit->EditValue()) != m.null)
          valueFault = "\"" + m.Text() + "\" left " + (m.modified ? "changed" : "unchanged") + " gives the value " +
                       (VarIsNull(edit->EditValue()) ? "Null" : HexDouble(edit->Value())) + ", the model " +
                       (m.null ? "Null" : HexDouble(m.number));
        break;
      }
      case 1:
      case 2:
      case 3:
      case 4: {
        char c = keys[random(sizeof keys - 1)];
        what = std::string("type ") + c;
        Type(std::string(1, c));
        if (c == ',') c = '.';
        if (m.Accepts(c)) m.Put(std::u32string(1, static_cast<char32_t>(c)));
        break;
      }
      case 5:
        what = "Backspace";
        Press(win::VK_BACK);
        if (m.SelectForErase(false)) m.Put(U"");
        break;
      case 6:
        what = "Delete";
        Press(win::VK_DELETE);
        if (m.SelectForErase(true)) m.Put(U"");
        break;
      case 7:
      case 8: {
        const bool home = random(2) == 1;
        what = std::string(shift ? "Shift+" : "") + (home ? "Home" : "End");
        Press(home ? win::VK_HOME : win::VK_END, shift);
        m.MoveCaret(home ? 0 : m.text.size(), shift);
        break;
      }
      case 9:
      case 10: {
        const bool left = random(2) == 1;
        what = std::string(shift ? "Shift+" : "") + (left ? "Left" : "Right");
        Press(left ? win::VK_LEFT : win::VK_RIGHT, shift);
        m.StepCaret(left, shift);
        break;
      }
      case 11:
      case 12: {
        const std::string clip = clips[random(std::size(clips))];
        what = "paste \"" + clip + "\"";
        Clipboard()->SetAsText(clip);
        Press('V', false, true);
        const std::u32string candidate =
            m.text.substr(0, m.SelStart()) + Decode(clip) + m.text.substr(m.SelEnd());
        double ignored = 0;
        if (ParseNumber(Encode(candidate), ignored)) m.Put(Decode(clip));
        break;
      }
      default: {
        // The program writes a value: its text, the caret at the start
        // (the same text stays as it is).
        const double v = values[random(std::size(values))];
        what = "Value := " + FloatToStr(v);
        edit->SetValue(v);
        Pump();
        m.number = v;
        m.null = false;
        m.modified = false;
        if (m.text != Decode(FloatToStr(v))) {
          m.text = Decode(FloatToStr(v));
          m.anchor = m.caret = 0;
        }
        break;
      }
    }
    log.Steps.push_back(what);

    std::string fault;
    if (!Boxes.empty()) {
      fault = "a message: " + Boxes.front();
    } else if (!valueFault.empty()) {
      fault = valueFault;
    } else if (m.focused) {
      const std::string shown = edit->GetText();
      if (shown != m.Text())
        fault = "shows \"" + shown + "\", the model \"" + m.Text() + "\"";
      else if (static_cast<size_t>(edit->SelStart()) != m.SelStart() ||
               static_cast<size_t>(edit->SelLength()) != m.SelEnd() - m.SelStart())
        fault = "selection " + std::to_string(edit->SelStart()) + "+" + std::to_string(edit->SelLength()) +
                ", the model " + std::to_string(m.SelStart()) + "+" + std::to_string(m.SelEnd() - m.SelStart());
    }
    ASSERT_EQ(fault, "") << log.Text();
  }
}

TEST_F(CurrencyOperations, RandomOperationsKeepANumberAndItsValue) {
  currency_locales::LocaleScope locale(injected_locales::US());
  ForEachSeed(8, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace currency_run
