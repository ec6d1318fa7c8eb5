/*
 * Runs typing over a standard edit mask, using a TcxStandardMask that this mode owns. Every
 * position is a 0-based character index into the shown text, and each index lines up with one mask
 * item. Fitting text tries to place it as a value text first and falls back to formatting it.
 * Caret moves step over literal items. Typing overwrites the character at the caret and then
 * advances through MoveRight, and erasing writes the mask's blank character. Selection reads and
 * writes go through OwnerEdit, and give 0 or do nothing when there is no owner.
 */
#include "suite/editors/cxMaskEditStandardMode.h"

#include <algorithm>

#include "platform/rtl/Utf8.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxInnerTextEdit.h"

VXN_IMPLEMENT_CLASS(TcxMaskEditStandardMode, TcxMaskEditCustomMode)

namespace {

// Counts characters of the UTF-8 text rather than bytes, so the result compares directly with
// caret and mask positions.
Integer CharCount(const std::string& Text) { return static_cast<Integer>(Utf8CharCount(Text)); }

// Swaps the one character at the 0-based Position and keeps the rest. For example, "ab_d" with
// Position 2 and 'c' gives "abcd".
std::string ReplaceChar(const std::string& Text, Integer Position, char32_t Ch) {
  return Utf8Copy(Text, 0, static_cast<size_t>(Position)) + Utf8Encode(Ch) +
         Utf8Copy(Text, static_cast<size_t>(Position) + 1, std::string::npos);
}

}  // namespace

TcxMaskEditStandardMode::TcxMaskEditStandardMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AEdit, AProperties), FMask(std::make_unique<TcxStandardMask>()) {}

TcxMaskEditStandardMode::~TcxMaskEditStandardMode() = default;

// The position is ignored: every position erases to the mask's single blank character.
char32_t TcxMaskEditStandardMode::BlankChar(Integer) { return FMask->BlankChar(); }

// Positions outside the mask count as not literal, so the literal-skipping loops below stop at the
// mask's end.
bool TcxMaskEditStandardMode::IsLiteral(Integer Position) const {
  return Position >= 0 && Position < FMask->ItemCount() &&
         dynamic_cast<TcxStandardMaskLiteralItem*>(FMask->ItemList(Position)) != nullptr;
}

Integer TcxMaskEditStandardMode::SelStart() { return OwnerEdit() ? OwnerEdit()->SelStart() : 0; }
Integer TcxMaskEditStandardMode::SelLength() { return OwnerEdit() ? OwnerEdit()->SelLength() : 0; }

void TcxMaskEditStandardMode::AssignSelStart(Integer Value) {
  if (OwnerEdit()) OwnerEdit()->AssignSelStart(Value);
}

// The compiled mask is recorded even when it is empty; an empty mask leaves FMask as it was. A
// pending edit value is later written as the mask's empty value by UpdateEditValueIfNeeded.
void TcxMaskEditStandardMode::CompileMask(const std::string& Mask) {
  SetCompiledMask(Mask);
  if (IsMaskEmpty(Mask)) return;
  FMask->SetMaskText(Mask);
  SetEditValuePending(!EditReady());
}

std::string TcxMaskEditStandardMode::EmptyMaskedText() { return FMask->EmptyValue(); }

// A value text goes back to its positions; any other text is fitted in.
std::string TcxMaskEditStandardMode::FitText(const std::string& Text, bool ApplyCase) {
  std::string text = Text;
  // FitValueText works on text in place and reports whether the text fitted the positions; only on
  // failure is it formatted instead.
  if (!FMask->FitValueText(text, ApplyCase)) FMask->Format(text, ApplyCase);
  return text;
}

std::string TcxMaskEditStandardMode::FormatText(const std::string& Text) { return FitText(Text, true); }

// Mended: a space typed where the mask takes any character stays a space
// when the shown text is fitted again (a paste); read as a value text it
// would turn into the blank.
std::string TcxMaskEditStandardMode::RefitShownText(const std::string& Text) {
  std::string text = Text;
  // On failure the original Text, not the partly fitted copy, goes through FormatText.
  if (!FMask->FitShownText(text, true)) text = FormatText(Text);
  return text;
}

std::string TcxMaskEditStandardMode::DisplayValueOf(const std::string& Text) {
  // With no mask items the text is the display value as it stands.
  if (FMask->ItemCount() == 0) return Text;
  // An editor's own character case does the converting then.
  std::string text = FitText(Text, Properties()->CharCase() == ecNormal);
  // Turns the fitted shown text, in place, into the form the mask keeps as its value.
  FMask->ValueText(text);
  return text;
}

bool TcxMaskEditStandardMode::IsTextValid(const std::string& Text) {
  if (FMask->IsValid(Text)) return true;
  // With IgnoreMaskBlank, a text equal to the formatted empty text is accepted as well.
  return Properties()->IgnoreMaskBlank() && Text == FormatText(std::string());
}

void TcxMaskEditStandardMode::UpdateEditValueIfNeeded() {
  // Runs only after CompileMask flagged the value as pending, and clears the flag so the empty
  // value is written once.
  if (!EditValuePending()) return;
  if (OwnerEdit()) OwnerEdit()->AssignEditValueAndClick(Variant(FMask->EmptyValue()));
  SetEditValuePending(false);
}

void TcxMaskEditStandardMode::UpdateCaretSelection() {
  TcxCustomMaskEdit* edit = OwnerEdit();
  // Only a live, masked window with no selection gets the one-character cursor.
  if (!edit || !edit->HandleAllocated() || !edit->IsMasked() || SelLength() != 0) return;
  // The caret of a standard mask is a one-character overwrite cursor.
  SetInnerSelLength(1);
}

void TcxMaskEditStandardMode::SetModeText(const std::string&) { UpdateCaretSelection(); }

void TcxMaskEditStandardMode::SyncEditValueFromText() {
  TcxMaskEditCustomMode::SyncEditValueFromText();
  UpdateCaretSelection();
}

// The end is the index just past the last character.
bool TcxMaskEditStandardMode::CaretAtEnd() { return SelStart() == CharCount(Text()); }

bool TcxMaskEditStandardMode::CaretAtFirstPosition() {
  // Finds the first position that is not a literal. For a mask that starts with one literal item,
  // first is 1.
  Integer first = 0;
  while (first < FMask->ItemCount() && IsLiteral(first)) ++first;
  const Integer selStart = SelStart();
  // True when the caret stands at or before the first editable position and the selection is the
  // cursor or is anchored at its start.
  return first >= selStart && (SelLength() < 2 || OwnerEdit()->CaretCharIndex() == selStart);
}

void TcxMaskEditStandardMode::BeforePaste() {
  // Kept for RemaskPastedText, which places the caret relative to it.
  FSavedSelStart = SelStart();
  SetInnerSelStart(FSavedSelStart);
  // Selects as many characters as are pasted, so the paste overwrites the same count.
  SetInnerSelLength(PastedLength());
}

void TcxMaskEditStandardMode::RemaskPastedText() {
  // After the paste, the caret goes past the pasted characters and is clamped into 0 to length-1,
  // then steps off a literal.
  AssignSelStart(FSavedSelStart + PastedLength());
  const Integer length = CharCount(Text());
  if (SelStart() >= length) AssignSelStart(length - 1);
  if (SelStart() < 0) AssignSelStart(0);
  if (IsLiteral(SelStart())) {
    // With Shift cleared, MoveRight moves the caret instead of taking the Shift path.
    OwnerEdit()->SetShiftHeld(false);
    MoveRight();
  }
}

bool TcxMaskEditStandardMode::EraseSelection() {
  const Integer selStart = SelStart();
  Integer selLength = SelLength();
  // Mended: an empty caret inside the text (a Shift+arrow brought the
  // selection back to its anchor) is the one-character cursor: Delete and
  // Backspace blank the character under it instead of doing nothing.
  if (selLength == 0 && selStart < CharCount(Text())) selLength = 1;
  const Integer selEnd = selStart + selLength;
  for (Integer p = selStart; p < selEnd; ++p) {
    // Positions past the mask and literal positions keep their character.
    if (p >= FMask->ItemCount() || IsLiteral(p)) continue;
    // BlankChar takes a 1-based position; a zero result leaves the character.
    const char32_t blank = BlankChar(p + 1);
    if (blank == 0) continue;
    // Each blank rewrites the whole value, so the caret is put back at the selection start after
    // every write.
    OwnerEdit()->SetInnerEditValue(Variant(ReplaceChar(Text(), p, blank)));
    AssignSelStart(selStart);
  }
  // Returns false in every case.
  return false;
}

bool TcxMaskEditStandardMode::Backspace() {
  // With only the cursor, the caret first steps left past literals, so the character before it is
  // the one blanked.
  if (SelLength() <= 1) MoveLeft();
  EraseSelection();
  return false;
}

bool TcxMaskEditStandardMode::MoveToEnd() {
  // With Shift held it returns true without moving the caret.
  if (OwnerEdit()->ShiftHeld()) return true;
  AssignSelStart(CharCount(Text()));
  return false;
}

bool TcxMaskEditStandardMode::MoveToStart() {
  if (OwnerEdit()->ShiftHeld()) return true;
  AssignSelStart(0);
  // A literal at position 0 is stepped over, so the caret lands on the first editable character.
  if (FMask->ItemCount() > 0 && IsLiteral(0)) MoveRight();
  return false;
}

bool TcxMaskEditStandardMode::MoveLeft() {
  TcxCustomMaskEdit* edit = OwnerEdit();
  const Integer selStart = SelStart();
  const Integer selLength = SelLength();
  if (edit->ShiftHeld()) {
    // With Shift held, only a one-character cursor is reworked; any other selection returns true
    // untouched.
    if (selLength != 1) return true;
    // The cursor moves one on, anchored before the next character; the two
    // sent Lefts and the default one that follows leave the character under
    // the former cursor and the one before it selected.
    edit->AssignSelStart(selStart + 1);
    edit->AssignSelLength(0);
    edit->SendKey(win::VK_LEFT);
    edit->SendKey(win::VK_LEFT);
    return true;
  }
  const Integer length = CharCount(Text());
  // A selection of two or more collapses to the first non-literal inside it. Example: start 2,
  // length 3, text of 10, literal only at 2: e=5, n=1, caret 3.
  if (selLength >= 2) {
    Integer e = selStart + selLength;
    if (e >= length) --e;
    e = std::max<Integer>(e, 0);
    Integer n = 0;
    bool found = false;
    for (Integer p = selStart; p <= e; ++p) {
      if (!IsLiteral(p)) {
        found = true;
        break;
      }
      ++n;
    }
    // When the selection holds only literals, the caret goes to its start if it ends before the
    // text's end, and otherwise to e+1.
    if (!found) n = selStart + selLength < length ? 0 : e - selStart + 1;
    AssignSelStart(0);
    AssignSelStart(selStart + n);
    return false;
  }
  Integer r = 0;
  while (selStart - r - 1 >= 0 && IsLiteral(selStart - r - 1)) ++r;
  if (r < selStart) AssignSelStart(selStart - r - 1);
  return false;
}

bool TcxMaskEditStandardMode::MoveRight() {
  TcxCustomMaskEdit* edit = OwnerEdit();
  const Integer selStart = SelStart();
  const Integer selLength = SelLength();
  const Integer length = CharCount(Text());
  if (edit->ShiftHeld()) {
    // A one-character cursor whose caret sits at its start is collapsed, and true is returned.
    if (selLength == 1 && edit->CaretCharIndex() == selStart) edit->AssignSelLength(0);
    return true;
  }
  if (selLength < 2) {
    Integer r = 0;
    while (IsLiteral(selStart + 1 + r)) ++r;
    const Integer next = selStart + r + 1;
    AssignSelStart(next > length ? selStart : next);
    return false;
  }
  // For a longer selection that ends before the text's end, the caret goes to its last
  // non-literal. Example: start 2, length 3, literal at 4: t=1, e=3. If it reaches the end, the
  // caret goes to the end.
  Integer e = selStart + selLength;
  if (e < length) {
    Integer t = 0;
    bool found = false;
    for (Integer p = e - 1; p >= selStart; --p) {
      if (!IsLiteral(p)) {
        found = true;
        break;
      }
      ++t;
    }
    // A selection of literals only puts the caret on its last position.
    if (!found) t = 0;
    e = e - t - 1;
  }
  AssignSelStart(0);
  AssignSelStart(e);
  return false;
}

bool TcxMaskEditStandardMode::TypeChar(char32_t& Ch) {
  TcxCustomMaskEdit* edit = OwnerEdit();
  const std::string text = Text();
  const Integer p = SelStart();
  // Nothing happens on empty text, or with the caret at or after the text's end or the mask's end.
  if (text.empty() || p >= CharCount(text) || p >= FMask->ItemCount()) return false;
  // On a literal the caret moves on and typing retries at the new place. Recursion stops when
  // MoveRight leaves the caret where it was.
  if (IsLiteral(p)) {
    edit->SetShiftHeld(false);
    if (SelLength() > 1) EraseSelection();
    MoveRight();
    if (SelStart() != p) return TypeChar(Ch);
    return false;
  }
  // The mask item and the editor must both accept the character; the editor takes a 1-based
  // position.
  if (!FMask->ItemList(p)->Check(Ch) || !edit->AcceptsCharAtPosition(Ch, p + 1)) return false;
  // A zero character that got through both checks only beeps.
  if (Ch == 0) {
    Beep();
    return false;
  }
  if (SelLength() > 1) EraseSelection();
  // Overwrites at p, then sets the caret back to p so that MoveRight advances from the typed
  // character over any following literals.
  edit->SetInnerEditValue(Variant(ReplaceChar(Text(), p, Ch)));
  AssignSelStart(p);
  edit->SetShiftHeld(false);
  MoveRight();
  return false;
}
