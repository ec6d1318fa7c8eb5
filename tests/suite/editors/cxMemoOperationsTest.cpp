// Seeded random operations on a memo, driven through the message loop as a
// person would: characters, Enter, Backspace, Delete, the arrows, Ctrl+Home
// and Ctrl+End with and without Shift, Ctrl+A, Ctrl+Z, the clipboard keys
// with texts holding line breaks and LF CR pairs, MaxLength, ReadOnly, and
// the focus going and coming back by Tab, and the program's text (the value,
// the lines, an insertion) kept whole at MaxLength. After every step the memo is
// checked against a model of the window's text, selection and one-level
// undo, and, once the focus has left, the value stored must be the text
// shown. A failure prints the seed and the steps; VXN_RANDOM_SEEDS and
// VXN_RANDOM_FIRST_SEED choose the seeds. Our renderer, headless.
#include "suite/editors/cxMemo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"
#include "tests/support/CodePoints.h"
#include "tests/support/EditWindowModel.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/support/RandomRun.h"

namespace {

using random_run::ForEachSeed;
using random_run::TStepLog;

using code_points::Decode;
using code_points::WithBreaksShown;

// What the memo should hold: the window's text, selection and undo level,
// the value, the settings.
struct MemoModel : EditWindowModel {
  void Replace(const std::u32string& Insert) { TypeIn(Insert); }
  // A paste: LF CR pairs become two line breaks, a lone CR or LF one; the
  // text before the caret and the insertion stay within MaxLength, a line
  // break whole or not at all.
  void Paste(const std::u32string& Clip) {
    std::u32string fixed;
    for (size_t i = 0; i < Clip.size(); ++i) {
      if (Clip[i] == U'\n' && i + 1 < Clip.size() && Clip[i + 1] == U'\r') {
        fixed += U"\r\n\r\n";
        ++i;
      } else if (Clip[i] == U'\r' && i + 1 < Clip.size() && Clip[i + 1] == U'\n') {
        fixed += U"\r\n";
        ++i;
      } else if (Clip[i] == U'\r' || Clip[i] == U'\n') {
        fixed += U"\r\n";
      } else {
        fixed += Clip[i];
      }
    }
    if (maxLength > 0) {
      const Integer room = maxLength - static_cast<Integer>(SelStart());
      if (room <= 0) return;
      if (fixed.size() > static_cast<size_t>(room)) {
        size_t cut = static_cast<size_t>(room);
        if (fixed[cut - 1] == U'\r' && fixed[cut] == U'\n') --cut;
        if (cut == 0) return;
        fixed.resize(cut);
      }
    }
    Replace(fixed);
  }
};

class MemoOperations : public EditorOnForm<TcxMemo> {
 protected:
  void RunSeed(unsigned ASeed, int ASteps);
};

void MemoOperations::RunSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  auto random = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  TStepLog log{ASeed, {}};
  static const std::u32string alphabet = U"ab Z1é";
  static const char* const clips[] = {"pq", "x\r\ny", "\r\n", "a\n\rb", "é1\r\n\r\nz", "ab\ncd", "w\rv", "Q"};
  Focus(other);
  delete edit;
  edit = Make<TcxMemo>(10);
  edit->SetBounds(10, 10, 200, 90);
  auto* props = static_cast<TcxMemoProperties*>(edit->GetProperties());
  TWinControl* inner = edit->InnerEdit()->Control();
  MemoModel m;
  auto press = [this](win::UINT vk, bool shift, bool ctrl) { Press(static_cast<Word>(vk), shift, ctrl); };
  m.clipboard = "start";
  Clipboard()->SetAsText(m.clipboard);

  for (int step = 0; step < ASteps; ++step) {
    std::string what;
    const int kind = random(m.focused ? 26 : 6);
    if (kind == 2) {
      m.clipboard = clips[random(8)];
      what = "set clipboard \"" + WithBreaksShown(Decode(m.clipboard)) + "\"";
      Clipboard()->SetAsText(m.clipboard);
    } else if (!m.focused) {
      if (kind < 2) {
        what = "Tab in";
        Press(win::VK_TAB);
        m.focused = true;
      }
    } else {
      const bool shift = random(2) == 1;
      switch (kind) {
        case 0:
        case 1:
        case 3:
        case 4: {
          const char32_t c = alphabet[static_cast<size_t>(random(static_cast<int>(alphabet.size())))];
          what = "type " + Utf8Encode(c);
          Type(Utf8Encode(c));
          if (!m.readOnly) m.Replace(std::u32string(1, c));
          break;
        }
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
          what = PressEditingKey(static_cast<unsigned>(kind - 5), shift, m, press);
          break;
        case 12:
          what = "Ctrl+A";
          Press('A', false, true);
          if (!m.text.empty()) {
            m.anchor = 0;
            m.caret = m.text.size();
          }
          break;
        case 13:
        case 14:
          what = PressEditingKey(7, shift, m, press);
          break;
        case 15: {
          const bool ctrlC = random(2) == 1;
          what = ctrlC ? "Ctrl+C" : "Ctrl+Insert";
          ctrlC ? Press('C', false, true) : Press(win::VK_INSERT, false, true);
          m.Copy();
          break;
        }
        case 16: {
          const bool ctrlX = random(2) == 1;
          what = ctrlX ? "Ctrl+X" : "Shift+Delete";
          ctrlX ? Press('X', false, true) : Press(win::VK_DELETE, true);
          m.Copy();
          if (!m.readOnly && m.HasSelection()) m.Replace(U"");
          break;
        }
        case 17:
        case 18:
        case 19: {
          const bool ctrlV = random(2) == 1;
          what = ctrlV ? "Ctrl+V" : "Shift+Insert";
          ctrlV ? Press('V', false, true) : Press(win::VK_INSERT, true);
          if (!m.readOnly) m.Paste(Decode(m.clipboard));
          break;
        }
        case 20:
          what = "Tab out";
          Press(win::VK_TAB);
          m.focused = false;
          m.value = m.text;
          break;
        default: break;
      }
    }
    // Settings and the program's text, focused or not: the program's text
    // goes in whole, whatever MaxLength says.
    if (what.empty()) {
      static const char* const texts[] = {"one\r\n\r\nthree", "0123456789abcdef", "\xC3\xA9\r\nZ", ""};
      const char* const text = texts[random(4)];
      switch (random(m.focused ? 5 : 4)) {
        case 0:
          m.maxLength = random(14);
          what = "MaxLength " + std::to_string(m.maxLength);
          props->SetMaxLength(m.maxLength);
          break;
        case 1:
          m.readOnly = !m.readOnly;
          what = m.readOnly ? "ReadOnly" : "not ReadOnly";
          props->SetReadOnly(m.readOnly);
          break;
        case 2:
          what = "EditValue := \"" + WithBreaksShown(Decode(text)) + "\"";
          edit->SetEditValue(Variant(std::string(text)));
          // The same text again changes nothing.
          if (m.text != Decode(text)) m.SetWindowText(Decode(text));
          if (!m.focused) m.value = m.text;
          break;
        case 3: {
          // Its lines, each with a line break, the caret after the last.
          what = "Lines := \"" + WithBreaksShown(Decode(text)) + "\"";
          TStringList lines;
          lines.SetText(text);
          edit->SetLines(&lines);
          m.AssignLines(lines);
          if (!m.focused) m.value = m.text;
          break;
        }
        default:
          what = "InsertText \"" + WithBreaksShown(Decode(text)) + "\"";
          edit->InsertText(text);
          m.InsertWhole(Decode(text));
          break;
      }
      Pump();
    }
    log.Steps.push_back(what);

    // The memo against the model.
    const bool canUndo = win::SendMessage(inner->Handle(), win::EM_CANUNDO, 0, 0) != 0;
    std::string fault = m.Mismatch(Decode(VarToStr(edit->InnerEdit()->EditValue())), edit->SelStart(),
                                   edit->SelLength(), canUndo, Clipboard()->AsText(), edit->Focused());
    if (fault.empty() && !m.focused && Decode(VarToStr(edit->EditValue())) != m.value)
      fault = "stores \"" + WithBreaksShown(Decode(VarToStr(edit->EditValue()))) + "\", the model \"" +
              WithBreaksShown(m.value) + "\"";
    ASSERT_EQ(fault, "") << log.Text();
  }
}

TEST_F(MemoOperations, RandomOperationsKeepTheTextSelectionUndoAndValue) {
  ForEachSeed(12, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace
