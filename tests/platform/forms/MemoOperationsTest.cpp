// Seeded random operations on the memo, driven through the message loop as
// a person would: characters, Enter, Backspace, Delete, Left and Right and
// Ctrl+Home and Ctrl+End with and without Shift, Ctrl+Z, the clipboard keys
// with texts holding line breaks (whole, lone CR or LF), the focus going and
// coming back; the program sets MaxLength, ReadOnly, the text, the lines and
// the selected text. After every step the memo is checked against a model of
// the window's text, selection and one-level undo: typing is held to
// MaxLength (a line break whole or not at all, nothing changed where nothing
// fits), the program's text never is. A failure prints the seed and the
// steps; VXN_RANDOM_SEEDS and VXN_RANDOM_FIRST_SEED choose the seeds.
// Headless.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/win/EditControl.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/support/CodePoints.h"
#include "tests/support/EditWindowModel.h"
#include "tests/support/RandomRun.h"

namespace memo_run {

using code_points::Decode;
using code_points::WithBreaksShown;
using random_run::ForEachSeed;
using random_run::TStepLog;

// The memo's window: its text, selection and undo level, the clipboard.
struct TMemoWindowModel : EditWindowModel {
  // Typing and pasting, which a read-only window refuses.
  void Replace(const std::u32string& Insert) {
    if (!readOnly) TypeIn(Insert);
  }
};

class MemoOperations : public formstest::EditHostTest {
 protected:
  void RunSeed(unsigned ASeed, int ASteps);
};

void MemoOperations::RunSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  auto random = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
  host.reset();
  host = std::make_unique<formstest::THost>();
  host->SetBounds(100, 100, 400, 300);
  auto* memo = Place<TMemo>(10, 10, 200, 120);
  auto* other = Place<TEdit>(250, 10, 100, 21);
  Show();
  memo->SetFocus();
  Pump();
  static const std::u32string alphabet = U"ab Z1é";
  static const char* const clips[] = {"pq", "x\r\ny", "\r\n", "a\n\rb", "é1\r\n\r\nz", "ab\ncd", "w\rv", "Q"};
  static const char* const texts[] = {"one\r\n\r\nthree", "0123456789abcdef", "é\r\nZ", ""};
  TMemoWindowModel m;
  auto press = [](win::UINT vk, bool shift, bool ctrl) { Key(vk, shift, ctrl); };
  m.focused = true;
  m.clipboard = "start";
  Clipboard()->SetAsText(m.clipboard);
  TStepLog log{ASeed, {}};

  for (int step = 0; step < ASteps; ++step) {
    std::string what;
    const bool shift = random(2) == 1;
    const unsigned kind = random(m.focused ? 24 : 8);
    if (kind < 8) {
      // What the program does, focused or not.
      const char* const text = texts[random(4)];
      switch (kind) {
        case 0:
          m.clipboard = clips[random(8)];
          what = "set clipboard \"" + WithBreaksShown(Decode(m.clipboard)) + "\"";
          Clipboard()->SetAsText(m.clipboard);
          break;
        case 1:
          m.maxLength = static_cast<Integer>(random(14));
          what = "MaxLength " + std::to_string(m.maxLength);
          memo->SetMaxLength(m.maxLength);
          break;
        case 2:
          m.readOnly = !m.readOnly;
          what = m.readOnly ? "ReadOnly" : "not ReadOnly";
          memo->SetReadOnly(m.readOnly);
          break;
        case 3:
          what = "Text := \"" + WithBreaksShown(Decode(text)) + "\"";
          memo->SetText(text);
          // The same text again changes nothing.
          if (m.text != Decode(text)) m.SetWindowText(Decode(text));
          break;
        case 4: {
          // Its lines, each with a line break, the caret after the last.
          what = "Lines := \"" + WithBreaksShown(Decode(text)) + "\"";
          TStringList lines;
          lines.SetText(text);
          memo->Lines()->Assign(&lines);
          m.AssignLines(lines);
          break;
        }
        case 5: {
          // In place of the selection, whole and without an undo level.
          what = "SelText := \"" + WithBreaksShown(Decode(text)) + "\"";
          memo->SetSelText(text);
          m.InsertWhole(Decode(text));
          break;
        }
        default:
          m.focused = !m.focused;
          what = m.focused ? "focus back" : "focus away";
          if (m.focused) memo->SetFocus();
          else other->SetFocus();
          Pump();
          break;
      }
      Pump();
    } else {
      switch (kind) {
        case 8:
        case 9:
        case 10: {
          const char32_t c = alphabet[random(static_cast<unsigned>(alphabet.size()))];
          what = "type " + Utf8Encode(c);
          Type(Utf8Encode(c));
          m.Replace(std::u32string(1, c));
          break;
        }
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
          what = PressEditingKey(kind == 11 ? 0 : kind - 12, shift, m, press);
          break;
        case 20: {
          const bool ctrlC = shift;
          what = ctrlC ? "Ctrl+C" : "Ctrl+Insert";
          ctrlC ? Key('C', false, true) : Key(win::VK_INSERT, false, true);
          m.Copy();
          break;
        }
        case 21: {
          const bool ctrlX = shift;
          what = ctrlX ? "Ctrl+X" : "Shift+Delete";
          ctrlX ? Key('X', false, true) : Key(win::VK_DELETE, true);
          // A read-only window neither copies nor cuts.
          if (!m.readOnly) {
            m.Copy();
            if (m.HasSelection()) m.Replace(U"");
          }
          break;
        }
        default: {
          const bool ctrlV = shift;
          what = ctrlV ? "Ctrl+V" : "Shift+Insert";
          ctrlV ? Key('V', false, true) : Key(win::VK_INSERT, true);
          m.Replace(Decode(m.clipboard));
          break;
        }
      }
    }
    log.Steps.push_back(what);

    const bool canUndo = win::SendMessage(memo->Handle(), win::EM_CANUNDO, 0, 0) != 0;
    ASSERT_EQ(m.Mismatch(Decode(memo->GetText()), memo->SelStart(), memo->SelLength(), canUndo,
                         Clipboard()->AsText(), memo->Focused()),
              "")
        << log.Text();
  }
}

TEST_F(MemoOperations, RandomOperationsKeepTheTextSelectionAndUndo) {
  ForEachSeed(12, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace memo_run
