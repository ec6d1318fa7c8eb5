// What an edit window holds, as the random-operation tests of the text
// editors model it beside the editor: the text, the selection, the one undo
// level and the settings every such editor has.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "platform/rtl/System.h"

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
  // Ctrl+Z: the text and selection change places with the undo level; false
  // when the window has none or is read-only.
  bool Undo() {
    if (!canUndo || readOnly) return false;
    std::swap(text, undoText);
    std::swap(anchor, undoAnchor);
    std::swap(caret, undoCaret);
    return true;
  }
};
