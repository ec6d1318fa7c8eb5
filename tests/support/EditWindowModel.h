// What an edit window holds, as the random-operation tests of the edits and
// the text editors model it beside the control: the text, the selection, the
// one undo level and the settings every such control has, the window's rules
// for its limit and its caret steps, what a program puts in, and the check of
// the window against the model.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "platform/rtl/System.h"
#include "platform/win/Input.h"
#include "tests/support/CodePoints.h"

struct EditWindowModel {
  std::u32string text;
  size_t anchor = 0, caret = 0;
  bool canUndo = false;
  std::u32string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  std::u32string value;
  bool focused = false;
  std::string clipboard;
  bool readOnly = false;
  Integer maxLength = 0;

  size_t SelStart() const { return std::min(anchor, caret); }
  size_t SelEnd() const { return std::max(anchor, caret); }
  bool HasSelection() const { return anchor != caret; }

  // A line break is one step for the caret.
  size_t Next(size_t i) const {
    if (i >= text.size()) return text.size();
    return text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n' ? i + 2 : i + 1;
  }
  size_t Prev(size_t i) const {
    if (i == 0) return 0;
    return i >= 2 && text[i - 1] == U'\n' && text[i - 2] == U'\r' ? i - 2 : i - 1;
  }

  // The caret to To (Ctrl+Home, Ctrl+End), Shift keeping the anchor.
  void MoveCaret(size_t To, bool Shift) {
    caret = To;
    if (!Shift) anchor = caret;
  }
  // Left and Right: without Shift a selection shrinks to its side, else the
  // caret steps, a line break whole.
  void StepCaret(bool Left, bool Shift) {
    if (!Shift && HasSelection())
      MoveCaret(Left ? SelStart() : SelEnd(), false);
    else
      MoveCaret(Left ? Prev(caret) : Next(caret), Shift);
  }
  // What Backspace (or Delete, Forward) takes: the selection, else the
  // character before (after) the caret, a line break whole, which it
  // selects; false when there is nothing to take.
  bool SelectForErase(bool Forward) {
    if (HasSelection()) return true;
    if (Forward ? caret >= text.size() : caret == 0) return false;
    anchor = Forward ? Next(caret) : Prev(caret);
    return true;
  }

  // The window's limit (MaxLength) on what a person types or pastes in place
  // of the selection: as much of Insert as fits, never half a line break.
  // False when something was to go in and nothing fits: then the text stays
  // as it was, selection and all.
  bool FitToLimit(std::u32string& Insert) const {
    const size_t kept = text.size() - (SelEnd() - SelStart());
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : std::u32string::npos;
    const size_t room = limit > kept ? limit - kept : 0;
    if (Insert.size() <= room) return true;
    Insert.resize(room);
    if (!Insert.empty() && Insert.back() == U'\r') Insert.pop_back();
    return !Insert.empty();
  }

  // Insert in place of the selection, the caret after it; the text before
  // is the undo level.
  void ReplaceSelection(const std::u32string& Insert) {
    canUndo = true;
    undoText = text;
    undoAnchor = anchor;
    undoCaret = caret;
    text.replace(SelStart(), SelEnd() - SelStart(), Insert);
    anchor = caret = SelStart() + Insert.size();
  }
  // What a person types or pastes, as the window takes it in place of the
  // selection: as much as its limit lets in, nothing when none of it fits;
  // an undo level is kept.
  void TypeIn(std::u32string Insert) {
    if (!FitToLimit(Insert)) return;
    if (!Insert.empty() || HasSelection()) ReplaceSelection(Insert);
  }
  // A text the program gives the window: whole, whatever the limit says, the
  // caret at the start, no undo level.
  void SetWindowText(const std::u32string& Text) {
    text = Text;
    anchor = caret = 0;
    canUndo = false;
  }
  // Lines a program assigns (a string list): the window is emptied first
  // (unless it is empty already), then filled line by line, each line with
  // its line break, the caret after the last.
  template <class TLines>
  void AssignLines(TLines& Lines) {
    std::u32string whole;
    for (Integer i = 0; i < Lines.Count(); ++i) whole += code_points::Decode(Lines[i]) + U"\r\n";
    if (!text.empty()) SetWindowText(U"");
    text = whole;
    anchor = caret = whole.size();
  }
  // A text a program puts in place of the selection: whole, whatever the
  // limit says, the caret after it, the undo level kept as it was.
  void InsertWhole(const std::u32string& Insert) {
    if (Insert.empty() && !HasSelection()) return;
    text.replace(SelStart(), SelEnd() - SelStart(), Insert);
    anchor = caret = SelStart() + Insert.size();
  }
  // Ctrl+C or Ctrl+Insert: the selection, when there is one, is the clipboard.
  void Copy() {
    if (HasSelection()) clipboard = code_points::Encode(text.substr(SelStart(), SelEnd() - SelStart()));
  }
  // Ctrl+Z: the text and selection change places with the undo level; false
  // when the window has none or is read-only.
  bool Undo() {
    if (!canUndo || readOnly) return false;
    std::swap(text, undoText);
    std::swap(anchor, undoAnchor);
    std::swap(caret, undoCaret);
    return true;
  }

  // What a window shows against the model: its text, selection, undo level,
  // the clipboard and the focus; "" when all agree, else the first that
  // differs.
  std::string Mismatch(const std::u32string& Shown, Integer ShownSelStart, Integer ShownSelLength, bool CanUndo,
                       const std::string& ClipboardText, bool Focused) const {
    using code_points::WithBreaksShown;
    if (Shown != text) return "shows \"" + WithBreaksShown(Shown) + "\", the model \"" + WithBreaksShown(text) + "\"";
    if (static_cast<size_t>(ShownSelStart) != SelStart() ||
        static_cast<size_t>(ShownSelLength) != SelEnd() - SelStart())
      return "selection " + std::to_string(ShownSelStart) + "+" + std::to_string(ShownSelLength) + ", the model " +
             std::to_string(SelStart()) + "+" + std::to_string(SelEnd() - SelStart());
    if (CanUndo != canUndo) return std::string("can undo ") + (CanUndo ? "on" : "off");
    if (ClipboardText != clipboard) return "clipboard \"" + ClipboardText + "\", the model \"" + clipboard + "\"";
    if (Focused != focused) return focused ? "not focused" : "focused";
    return "";
  }
};

// The keys that type a line break, erase or move the caret in a multi-line
// edit window, and Ctrl+Z: Which picks Enter, Backspace, Delete, Ctrl+Home,
// Ctrl+End, Left, Right or Ctrl+Z, pressed on the control through
// APress(vk, shift, ctrl) and applied to AModel (a model with its own
// Replace of the selection). Gives what was pressed.
template <class TModel, class TPress>
std::string PressEditingKey(unsigned Which, bool Shift, TModel& AModel, TPress APress) {
  const std::string shift = Shift ? "Shift+" : "";
  switch (Which % 8) {
    case 0:
      APress(win::VK_RETURN, false, false);
      if (!AModel.readOnly) AModel.Replace(U"\r\n");
      return "Enter";
    case 1:
    case 2: {
      const bool forward = Which % 8 == 2;
      APress(forward ? win::VK_DELETE : win::VK_BACK, false, false);
      if (!AModel.readOnly && AModel.SelectForErase(forward)) AModel.Replace(U"");
      return forward ? "Delete" : "Backspace";
    }
    case 3:
    case 4: {
      const bool home = Which % 8 == 3;
      APress(home ? win::VK_HOME : win::VK_END, Shift, true);
      AModel.MoveCaret(home ? 0 : AModel.text.size(), Shift);
      return shift + (home ? "Ctrl+Home" : "Ctrl+End");
    }
    case 5:
    case 6: {
      const bool left = Which % 8 == 5;
      APress(left ? win::VK_LEFT : win::VK_RIGHT, Shift, false);
      AModel.StepCaret(left, Shift);
      return shift + (left ? "Left" : "Right");
    }
    default:
      APress('Z', false, true);
      AModel.Undo();
      return "Ctrl+Z";
  }
}
