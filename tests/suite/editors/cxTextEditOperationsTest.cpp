// Seeded random operations on a focused and unfocused text editor, driven
// through the message loop as a person would: characters (multi-byte ones
// too), Backspace, Delete, Home, End and the arrows with and without Shift,
// Ctrl+Z, the clipboard keys, MaxLength, ReadOnly and other settings, and
// the focus going and coming back by Tab. After every step the editor is
// checked against a model of the window's text, selection and one-level
// undo, the value stored, the modified flag and the clipboard. A failure
// prints the seed and the steps; VXN_RANDOM_SEEDS and VXN_RANDOM_FIRST_SEED
// choose the seeds. Our renderer, headless.
#include "suite/editors/cxTextEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Utf8.h"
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
using code_points::Encode;

// The editor's character case: ASCII letters only.
std::u32string Cased(std::u32string Text, TEditCharCase Case) {
  for (char32_t& c : Text) {
    if (Case == ecUpperCase && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (Case == ecLowerCase && c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return Text;
}

// What the editor should hold: the window's text, selection and undo
// level, the value, the settings.
struct TextModel : EditWindowModel {
  bool modified = false;
  TEditCharCase charCase = ecNormal;
  bool password = false;
  bool autoSelect = true;
  bool hideSelection = true;
  TAlignment alignment = taLeftJustify;

  // The window puts Insert in place of the selection, as much as its limit
  // lets in (nothing when none of it fits) and up to a line break; an undo
  // level is kept.
  void Replace(std::u32string Insert) {
    Insert = Cased(Insert, charCase);
    if (const size_t brk = Insert.find_first_of(U"\r\n"); brk != std::u32string::npos) Insert.resize(brk);
    if (!FitToLimit(Insert)) return;
    if (Insert.empty() && !HasSelection()) return;
    ReplaceSelection(Insert);
    modified = true;
  }
  // A text set from the program (the value in the editor's case, when it
  // differs from the window's): the caret goes to the start, the undo level
  // is gone.
  void SetWindowText(const std::u32string& Text) {
    text = Cased(Text, charCase);
    anchor = caret = 0;
    canUndo = false;
  }
  void Copy() {
    if (HasSelection() && !password) clipboard = Encode(text.substr(SelStart(), SelEnd() - SelStart()));
  }
  // The editor's own check of a paste (or, with an empty text, a cut)
  // against MaxLength.
  bool InsertionFits(const std::u32string& Inserted) const {
    if (maxLength <= 0) return true;
    const size_t caretAfter = std::min(SelStart() + Inserted.size(), static_cast<size_t>(maxLength));
    return Inserted.empty() || caretAfter > SelStart();
  }
  // A settings change: a window made anew takes the case and loses the
  // undo level; focused again, it is entered and selects all with
  // AutoSelect, else its caret is at the start. Text not typed since
  // entering is taken from the value again.
  void SettingsChanged(bool Recreated) {
    if (Recreated) {
      text = Cased(text, charCase);
      anchor = 0;
      caret = focused && autoSelect ? text.size() : 0;
      canUndo = false;
    }
    if (!modified && text != Cased(value, charCase)) SetWindowText(value);
  }
};

class TextEditOperations : public EditorOnForm<TcxTextEdit> {
 protected:
  void RunSeed(unsigned ASeed, int ASteps);
};

void TextEditOperations::RunSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  auto random = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  TStepLog log{ASeed, {}};
  static const std::u32string alphabet = U"aZ3 -.°€中😀";
  static const char* const clips[] = {"xy", "€€", "中a😀", "1234567890", "ab\ncd", "Q"};
  Focus(other);
  delete edit;
  edit = Make<TcxTextEdit>(10);
  TcxTextEditProperties* props = edit->TextProperties();
  props->SetUseLeftAlignmentOnEditing(false);
  TextModel m;
  {
    std::u32string initial;
    for (int i = random(5); i > 0; --i) initial += alphabet[static_cast<size_t>(random(static_cast<int>(alphabet.size())))];
    edit->SetText(Encode(initial));
    m.text = m.value = initial;
    m.clipboard = "start";
    Clipboard()->SetAsText(m.clipboard);
    log.Steps.push_back("text \"" + Encode(initial) + "\"");
  }

  for (int step = 0; step < ASteps; ++step) {
    std::string what;
    const int kind = random(m.focused ? 24 : 6);
    if (kind == 2) {
      what = "set clipboard";
      m.clipboard = clips[random(6)];
      Clipboard()->SetAsText(m.clipboard);
    } else if (!m.focused) {
      switch (kind) {
        case 0:
        case 1:
          what = "Tab in";
          Press(win::VK_TAB);
          m.focused = true;
          if (m.text != Cased(m.value, m.charCase)) m.SetWindowText(m.value);
          if (m.autoSelect) {
            m.anchor = 0;
            m.caret = m.text.size();
          }
          break;
        default:
          break;
      }
    } else {
      const bool shift = random(2) == 1;
      switch (kind) {
        case 0:
        case 1:
        case 3:
        case 15: {
          const char32_t c = alphabet[static_cast<size_t>(random(static_cast<int>(alphabet.size())))];
          what = "type " + Utf8Encode(c);
          Type(Utf8Encode(c));
          if (!m.readOnly) m.Replace(std::u32string(1, c));
          break;
        }
        case 4:
          what = "Backspace";
          Press(win::VK_BACK);
          if (!m.readOnly) {
            if (!m.HasSelection() && m.caret > 0) m.anchor = m.caret - 1;
            if (m.HasSelection()) m.Replace(U"");
          }
          break;
        case 5:
          what = "Delete";
          Press(win::VK_DELETE);
          if (!m.readOnly) {
            if (!m.HasSelection() && m.caret < m.text.size()) m.anchor = m.caret + 1;
            if (m.HasSelection()) m.Replace(U"");
          }
          break;
        case 6:
          what = shift ? "Shift+Home" : "Home";
          Press(win::VK_HOME, shift);
          m.caret = 0;
          if (!shift) m.anchor = 0;
          break;
        case 7:
          what = shift ? "Shift+End" : "End";
          Press(win::VK_END, shift);
          m.caret = m.text.size();
          if (!shift) m.anchor = m.caret;
          break;
        case 8:
        case 9: {
          const bool left = kind == 8;
          what = std::string(shift ? "Shift+" : "") + (left ? "Left" : "Right");
          Press(left ? win::VK_LEFT : win::VK_RIGHT, shift);
          if (!shift && m.HasSelection()) {
            m.caret = left ? m.SelStart() : m.SelEnd();
          } else if (left) {
            m.caret = m.caret > 0 ? m.caret - 1 : 0;
          } else {
            m.caret = std::min(m.caret + 1, m.text.size());
          }
          if (!shift) m.anchor = m.caret;
          break;
        }
        case 10:
          what = random(2) ? "Up" : "Down";
          Press(what == "Up" ? win::VK_UP : win::VK_DOWN);
          break;
        case 11:
          what = "Ctrl+Z";
          Press('Z', false, true);
          if (m.Undo()) m.modified = true;
          break;
        case 12: {
          const bool ctrlC = random(2) == 1;
          what = ctrlC ? "Ctrl+C" : "Ctrl+Insert";
          ctrlC ? Press('C', false, true) : Press(win::VK_INSERT, false, true);
          m.Copy();
          break;
        }
        case 13: {
          const bool ctrlX = random(2) == 1;
          what = ctrlX ? "Ctrl+X" : "Shift+Delete";
          ctrlX ? Press('X', false, true) : Press(win::VK_DELETE, true);
          if (m.readOnly) {
            m.Copy();
          } else if (m.HasSelection() && m.InsertionFits(U"")) {
            m.Copy();
            m.Replace(U"");
          }
          break;
        }
        case 14: {
          const bool ctrlV = random(2) == 1;
          what = ctrlV ? "Ctrl+V" : "Shift+Insert";
          ctrlV ? Press('V', false, true) : Press(win::VK_INSERT, true);
          const std::u32string clip = Decode(m.clipboard);
          if (!m.readOnly && m.InsertionFits(clip)) m.Replace(clip);
          break;
        }
        case 16:
        case 17:
          what = "Tab out";
          Press(win::VK_TAB);
          m.focused = false;
          if (m.modified) m.value = m.text;
          m.modified = false;
          break;
        default:
          break;
      }
    }
    // Settings, focused or not.
    if (what.empty()) {
      // A setting set to the value it has (once assigned) announces nothing.
      bool recreated = false, announced = true;
      switch (random(7)) {
        case 0: {
          const Integer n = random(8);
          announced = !props->AssignedValues()->MaxLength() || n != m.maxLength;
          m.maxLength = n;
          what = "MaxLength " + std::to_string(m.maxLength);
          props->SetMaxLength(m.maxLength);
          break;
        }
        case 1:
        case 2:
          m.readOnly = !m.readOnly;
          what = m.readOnly ? "ReadOnly" : "not ReadOnly";
          props->SetReadOnly(m.readOnly);
          break;
        case 3: {
          const TEditCharCase c = static_cast<TEditCharCase>(random(3));
          recreated = announced = c != m.charCase;
          m.charCase = c;
          what = "CharCase " + std::to_string(static_cast<int>(c));
          props->SetCharCase(c);
          break;
        }
        case 4:
          m.password = !m.password;
          what = m.password ? "password" : "no password";
          props->SetEchoMode(m.password ? eemPassword : eemNormal);
          break;
        case 5:
          if (random(2)) {
            m.hideSelection = !m.hideSelection;
            recreated = true;
            what = "HideSelection " + std::to_string(m.hideSelection);
            props->SetHideSelection(m.hideSelection);
          } else {
            m.autoSelect = !m.autoSelect;
            what = "AutoSelect " + std::to_string(m.autoSelect);
            props->SetAutoSelect(m.autoSelect);
          }
          break;
        default: {
          const TAlignment a = static_cast<TAlignment>(random(3));
          recreated = a != m.alignment;
          announced = recreated || !props->Alignment()->IsHorzAssigned();
          m.alignment = a;
          what = "Alignment " + std::to_string(static_cast<int>(a));
          props->Alignment()->SetHorz(a);
          break;
        }
      }
      Pump();
      if (announced) m.SettingsChanged(recreated);
    }
    log.Steps.push_back(what);

    // The editor against the model, and its own invariants.
    std::string fault;
    const std::u32string shown = Decode(VarToStr(edit->InnerEdit()->EditValue()));
    const Integer selStart = edit->SelStart(), selLength = edit->SelLength();
    if (shown != m.text)
      fault = "shows \"" + Encode(shown) + "\", the model \"" + Encode(m.text) + "\"";
    else if (edit->GetText() != Encode(shown))
      fault = "its text is \"" + edit->GetText() + "\"";
    else if (selStart < 0 || selLength < 0 || static_cast<size_t>(selStart + selLength) > shown.size())
      fault = "selection " + std::to_string(selStart) + "+" + std::to_string(selLength) + " outside the text";
    else if (static_cast<size_t>(selStart) != m.SelStart() ||
             static_cast<size_t>(selLength) != m.SelEnd() - m.SelStart())
      fault = "selection " + std::to_string(selStart) + "+" + std::to_string(selLength) + ", the model " +
              std::to_string(m.SelStart()) + "+" + std::to_string(m.SelEnd() - m.SelStart());
    else if (VarToStr(edit->EditValue()) != Encode(m.value))
      fault = "stores \"" + VarToStr(edit->EditValue()) + "\", the model \"" + Encode(m.value) + "\"";
    else if (edit->ModifiedAfterEnter() != m.modified)
      fault = std::string("modified ") + (edit->ModifiedAfterEnter() ? "on" : "off");
    else if (Clipboard()->AsText() != m.clipboard)
      fault = "clipboard \"" + Clipboard()->AsText() + "\", the model \"" + m.clipboard + "\"";
    else if (edit->Focused() != m.focused)
      fault = m.focused ? "not focused" : "focused";
    else if (!m.focused && shown != Cased(Decode(VarToStr(edit->EditValue())), m.charCase))
      fault = "left showing \"" + Encode(shown) + "\" but storing \"" + VarToStr(edit->EditValue()) + "\"";
    if (!fault.empty())
      fault += " (the model: text \"" + Encode(m.text) + "\", value \"" + Encode(m.value) + "\", modified " +
               std::to_string(m.modified) + ")";
    ASSERT_EQ(fault, "") << log.Text();
  }
}

TEST_F(TextEditOperations, RandomOperationsKeepTheTextSelectionAndValue) {
  ForEachSeed(12, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace
