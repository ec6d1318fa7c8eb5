// Seeded random operations on an integer spin edit, driven through the
// message loop as a person would: characters the key filter takes or
// refuses (an exponent letter among those it takes), Backspace, the spin
// keys Up, Down, PageUp and PageDown, and the whole text selected; the
// program writes values and changes MinValue, MaxValue, Circular and the
// increments while the edit is focused. A model of the Part's steps
// (clamped or wrapped at the limits), its kept value and typed text and its
// clamp on a settings change says after every step what the edit shows, its
// value, its kept value and its edit value. A failure prints the seed and
// the steps; VXN_RANDOM_SEEDS and VXN_RANDOM_FIRST_SEED choose the seeds.
// Our renderer, headless.
#include "suite/editors/cxSpinEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "platform/win/Input.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/support/RandomRun.h"

namespace spin_run {

using random_run::ForEachSeed;
using random_run::TStepLog;

// A typed integer: a sign, then digits, within Int64.
bool ParseInt(const std::string& Text, Int64& Value) {
  size_t i = Text.empty() || (Text[0] != '+' && Text[0] != '-') ? 0 : 1;
  if (i == Text.size()) return false;
  __int128 v = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return false;
    v = v * 10 + (Text[i] - '0');
    if (v > static_cast<__int128>(INT64_MAX) + 1) return false;
  }
  if (Text[0] == '-') v = -v;
  if (v > INT64_MAX || v < INT64_MIN) return false;
  Value = static_cast<Int64>(v);
  return true;
}

// Halves to even, as an integer spin rounds its increments.
Int64 RoundHalfEven(double x) { return static_cast<Int64>(std::nearbyint(x)); }

struct TSpinModel {
  std::string text;
  Int64 kept = 0, editValue = 0;
  bool typed = false, modified = false, allSelected = false;
  Int64 min = 1, max = 16;
  bool circular = false;
  double increment = 1, largeIncrement = 3;

  // What Value gives: typed text as a number (an emptied text 0, text that
  // is none the kept value), else the kept value.
  Int64 Value() const {
    if (!typed) return kept;
    Int64 v = 0;
    if (text.empty()) return 0;
    return ParseInt(text, v) ? v : kept;
  }
  // The next value of a step; false when the step is refused.
  bool Next(int kind, Int64& v) const {
    const bool forward = kind == 1 || kind == 3;
    v = Value();
    if (v < min) {
      if (forward) v = min;
      else if (circular) v = max;
      else return false;
      return true;
    }
    if (v > max) {
      if (!forward) v = max;
      else if (circular) v = min;
      else return false;
      return true;
    }
    Int64 d = RoundHalfEven(kind < 2 ? increment : largeIncrement);
    if (!forward) d = -d;
    const Int64 next = v + d;
    if (next >= min && next <= max) v = next;
    else if (!circular) v = next > max ? max : min;
    else {
      // Around the range, the jump from one limit to the other one unit, as
      // often as the step asks: a circular edit never leaves its range.
      const Int64 size = max - min + 1;
      v = min + ((next - min) % size + size) % size;
    }
    return true;
  }
  // The program's value (or the clamp's): shown, kept, not typed.
  void Assign(Int64 v) {
    editValue = kept = v;
    text = std::to_string(v);
    typed = false;
  }
  // A settings change of a modified edit pulls its value into the range.
  void Clamp() {
    if (!modified) return;
    const Int64 v = Value();
    if (v < min) Assign(min);
    else if (v > max) Assign(max);
  }
};

class SpinOperations : public EditorOnFormKeepingBoxes<TcxSpinEdit> {
 protected:
  SpinOperations() : EditorOnFormKeepingBoxes(120) {}
  void RunSeed(unsigned ASeed, int ASteps);
};

void SpinOperations::RunSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  auto random = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
  static const char keys[] = "0123456789-+eEx";
  static const Int64 mins[] = {-5, 0, 1, 3}, maxes[] = {5, 10, 16};
  static const double increments[] = {1, 2, 2.5, 1.5}, largeIncrements[] = {3, 10};
  static const Int64 values[] = {-7, 0, 1, 4, 6, 16, 20};
  TcxSpinEditProperties* props = edit->SpinProperties();
  Focus(other);
  TSpinModel m;
  props->SetValueType(vtInt);
  props->SetMinValue(static_cast<double>(m.min));
  props->SetMaxValue(static_cast<double>(m.max));
  props->SetCircular(false);
  props->SetIncrement(1);
  props->SetLargeIncrement(3);
  props->SetExceptionOnInvalidInput(false);
  m.Assign(values[random(std::size(values))]);
  edit->AssignValue(Variant(m.kept));
  Focus(edit);
  Press(win::VK_END);
  TStepLog log{ASeed, {}};

  for (int step = 0; step < ASteps; ++step) {
    std::string what;
    switch (random(12)) {
      case 0:
      case 1:
      case 2: {
        const char c = keys[random(sizeof keys - 1)];
        what = std::string("type ") + c;
        Type(std::string(1, c));
        if (c != 'x') {
          m.text = m.allSelected ? std::string(1, c) : m.text + c;
          m.allSelected = false;
          m.typed = m.modified = true;
        }
        break;
      }
      case 3:
        what = "Backspace";
        Press(win::VK_BACK);
        if (!m.text.empty()) {
          if (m.allSelected) m.text.clear();
          else m.text.pop_back();
          m.typed = m.modified = true;
        }
        m.allSelected = false;
        break;
      case 4:
        what = "End, Shift+Home";
        Press(win::VK_END);
        Press(win::VK_HOME, true);
        m.allSelected = !m.text.empty();
        break;
      case 5:
      case 6:
      case 7: {
        static const struct {
          Word Key;
          int Kind;
          const char* Name;
        } spins[] = {{win::VK_DOWN, 0, "Down"}, {win::VK_UP, 1, "Up"}, {win::VK_NEXT, 2, "PageDown"},
                     {win::VK_PRIOR, 3, "PageUp"}};
        const auto& spin = spins[random(4)];
        what = spin.Name;
        Press(spin.Key);
        Int64 v = 0;
        if (m.Next(spin.Kind, v)) {
          m.kept = v;
          if (std::to_string(v) != m.text) {
            m.text = std::to_string(v);
            m.typed = false;
            m.modified = true;
            m.allSelected = false;
          }
        }
        break;
      }
      case 8:
      case 9:
      case 10: {
        // A setting given the value it has changes nothing.
        bool changed = true;
        switch (random(5)) {
          case 0: {
            const Int64 v = mins[random(std::size(mins))];
            changed = v != m.min;
            m.min = v;
            what = "MinValue " + std::to_string(v);
            props->SetMinValue(static_cast<double>(v));
            break;
          }
          case 1: {
            const Int64 v = maxes[random(std::size(maxes))];
            changed = v != m.max;
            m.max = v;
            what = "MaxValue " + std::to_string(v);
            props->SetMaxValue(static_cast<double>(v));
            break;
          }
          case 2:
            m.circular = !m.circular;
            what = m.circular ? "Circular" : "not Circular";
            props->SetCircular(m.circular);
            break;
          case 3: {
            const double v = increments[random(std::size(increments))];
            changed = v != m.increment;
            m.increment = v;
            what = "Increment " + std::to_string(v);
            props->SetIncrement(v);
            break;
          }
          default: {
            const double v = largeIncrements[random(std::size(largeIncrements))];
            changed = v != m.largeIncrement;
            m.largeIncrement = v;
            what = "LargeIncrement " + std::to_string(v);
            props->SetLargeIncrement(v);
            break;
          }
        }
        Pump();
        if (changed) m.Clamp();
        // The caret back at the end, where a person types on.
        Press(win::VK_END);
        m.allSelected = false;
        break;
      }
      default: {
        const Int64 v = values[random(std::size(values))];
        what = "AssignValue " + std::to_string(v);
        edit->AssignValue(Variant(v));
        m.Assign(v);
        m.modified = false;
        Press(win::VK_END);
        m.allSelected = false;
        break;
      }
    }
    log.Steps.push_back(what);

    std::string fault;
    const std::string shown = edit->CurrentDisplayText();
    if (!Boxes.empty())
      fault = "a message: " + Boxes.front();
    else if (shown != m.text)
      fault = "shows \"" + shown + "\", the model \"" + m.text + "\"";
    else if (VarToStr(edit->Value()) != std::to_string(m.Value()))
      fault = "Value " + VarToStr(edit->Value()) + ", the model " + std::to_string(m.Value());
    else if (VarToStr(edit->KeptValue()) != std::to_string(m.kept))
      fault = "kept " + VarToStr(edit->KeptValue()) + ", the model " + std::to_string(m.kept);
    else if (VarToStr(edit->EditValue()) != std::to_string(m.editValue))
      fault = "edit value " + VarToStr(edit->EditValue()) + ", the model " + std::to_string(m.editValue);
    ASSERT_EQ(fault, "") << log.Text();
  }
  // Back to a number before the focus leaves.
  edit->AssignValue(Variant(Int64(1)));
}

TEST_F(SpinOperations, RandomOperationsStepTypeAndClampAsTheModel) {
  ForEachSeed(6, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace spin_run
