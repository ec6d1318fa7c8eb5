/*
 * Wraps the platform's edit window class as form controls. TCustomEdit keeps each setting in a
 * field and passes it to the window in one of two ways. Alignment, case, border, selection hiding
 * and OEM conversion are creation styles, so changing one recreates the window. Limit, modified
 * flag, password character and read-only are sent as messages once a handle exists, and DestroyWnd
 * saves the modified flag so that CreateWnd can give it to the next window. TCustomMemo adds the
 * multiline styles and its own Enter and Tab handling, and TMemoStrings shows the memo's text as a
 * list of lines: it uses line messages while a window exists and split text when none does.
 */
#include "platform/forms/StdCtrls.h"

#include "platform/forms/ControlColors.h"

#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/ChildNotify.h"
#include "platform/win/Clipboard.h"
#include "platform/win/EditControl.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "platform/rtl/ScopeExit.h"

using namespace win;

namespace {

// RegisterEditClass runs first so that GetClassInfoEx can find the class; the procedure it reports
// becomes DefWndProc, where messages the control does not handle end up.
WNDPROC EditClassProc() {
  RegisterEditClass();
  WNDCLASSEX wc;
  GetClassInfoEx(nullptr, kEditClassName, &wc);
  return wc.lpfnWndProc;
}

// Puts a program's text in place of the window's selection.
// Mended: the text goes in whole; the window's limit (MaxLength) holds for
// what a person types and pastes, not for what the program writes.
void ReplaceSelectionWhole(HWND wnd, const std::string& text) {
  // The current limit is read first so it can be put back; EM_LIMITTEXT with 0 raises the limit to
  // the largest the window allows.
  const auto limit = static_cast<WPARAM>(SendMessage(wnd, EM_GETLIMITTEXT, 0, 0));
  SendMessage(wnd, EM_LIMITTEXT, 0, 0);
  // Runs when the function returns; the window is checked first in case a handler reached through
  // the replacement has destroyed it.
  ScopeExit restore([wnd, limit] {
    if (IsWindow(wnd)) SendMessage(wnd, EM_LIMITTEXT, limit, 0);
  });
  // wParam 0 makes the replacement one that cannot be undone.
  SendMessage(wnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The lines of a text without a window: the line after a final break is not
// a line, as the window's last empty line is not.
std::vector<std::string> SplitLines(const std::string& text) {
  // Only "\r\n" counts as a break; a lone "\n" stays inside its line. Examples: "a\r\nb\r\n" and
  // "a\r\nb" both give {"a","b"}, "" gives {}, and "\r\n\r\n" gives {"",""}.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t br = text.find("\r\n", start);
    if (br == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, br - start));
    start = br + 2;
  }
  return lines;
}

// Every line, the last included, gets a trailing "\r\n", so joining the lines of "a\r\nb" gives
// "a\r\nb\r\n"; an empty list gives empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

// TCustomEdit -------------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TCustomEdit, TWinControl)

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner), Brush_(new TBrush) {
  // Set before any window exists so that messages reaching the default handling early already go
  // to the edit class; CreateParams sets it again for each new window.
  DefWndProc = EditClassProc();
  ControlStyle += csClickEvents;
  ControlStyle += csSetCaption;
  ControlStyle += csDoubleClicks;
  // The default size of a new edit, 121 by 21 pixels.
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomEdit::~TCustomEdit() {
  DestroyHandle();
}

// Each style here is fixed when the window is created, which is why the matching setters call
// RecreateWnd.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  DefWndProc = EditClassProc();
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (Alignment_ == taRightJustify) Params.Style |= ES_RIGHT;
  if (Alignment_ == taCenter) Params.Style |= ES_CENTER;
  if (CharCase_ == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (CharCase_ == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (!HideSelection_) Params.Style |= ES_NOHIDESEL;
  if (OEMConvert_) Params.Style |= ES_OEMCONVERT;
  // With Ctl3D a single border becomes the sunken client edge; without it, a plain one-pixel
  // border.
  if (BorderStyle_ == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // Lets the window receive double-click messages, as csDoubleClicks in the constructor expects.
  Params.WindowClassStyle = CS_DBLCLKS;
}

void TCustomEdit::CreateWnd() {
  {
    // While the base class creates the window, EN_CHANGE from loading the first text is not
    // reported as a change (see WndProc); the ScopeExit clears the flag even if creation throws.
    Creating_ = true;
    ScopeExit created([this] { Creating_ = false; });
    TWinControl::CreateWnd();
  }
  HWND wnd = Handle();
  // These settings are not creation styles, so each new window receives them here; a MaxLength of
  // 0 lifts the limit to the largest the window allows.
  SendMessage(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(wnd, EM_LIMITTEXT, static_cast<WPARAM>(MaxLength_), 0);
  // Gives the new window the flag that DestroyWnd saved from the old one, so a recreate does not
  // lose the modified state.
  SendMessage(wnd, EM_SETMODIFY, Modified_ ? 1 : 0, 0);
  if (PasswordChar_) SendMessage(wnd, EM_SETPASSWORDCHAR, PasswordChar_, 0);
  if (ReadOnly_) SendMessage(wnd, EM_SETREADONLY, 1, 0);
}

void TCustomEdit::DestroyWnd() {
  // The window is asked before it goes, because Modified() falls back to Modified_ once no handle
  // exists.
  Modified_ = Modified();
  TWinControl::DestroyWnd();
}

void TCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      // Notifications reflected back from the parent: only EN_CHANGE leads anywhere, and every
      // other command code is consumed without reaching the base class.
      if (HIWORD(static_cast<uintptr_t>(Message.WParam)) == EN_CHANGE && !Creating_) Change();
      return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: {
      // The brush takes the current Color on every request, so a colour change shows at the next
      // repaint without a new window.
      Brush_->SetColor(Color());
      Message.Result = AnswerControlColor(*this, *Brush_, reinterpret_cast<HDC>(Message.WParam));
      return;
    }
  }
  TWinControl::WndProc(Message);
}

void TCustomEdit::Change() {
  // CM_CHANGED goes out before OnChange runs.
  Perform(CM_CHANGED, 0, 0);
  OnChange(this);
}

void TCustomEdit::DoEnter() {
  // A click places the caret itself; only keyboard entry selects the text.
  if (AutoSelect_ && !ControlState.Contains(csLButtonDown) && HandleAllocated() &&
      !(GetWindowLongPtr(Handle(), GWL_STYLE) & ES_MULTILINE))
    SelectAll();
  TWinControl::DoEnter();
}

// The frame is a creation style: a new window shows the new one. It is made
// from a posted notice, so whoever watches this one sees it first.
void TCustomEdit::CMCtl3DChanged(TMessage& Message) {
  // Only a single border depends on Ctl3D, so with bsNone no new window is needed.
  TWinControl::CMCtl3DChanged(Message);
  if (BorderStyle_ == bsSingle && HandleAllocated()) PostMessage(Handle(), CM_RECREATEWND, 0, 0);
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  // lParam 1 asks the window to redraw with the new font at once.
  if (HandleAllocated()) SendMessage(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  // Each style setter returns early on an unchanged value, so setting the same value does not
  // recreate the window.
  if (BorderStyle_ == Value) return;
  BorderStyle_ = Value;
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (CharCase_ == Value) return;
  CharCase_ = Value;
  RecreateWnd();  // the new window converts the text it starts with
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (HideSelection_ == Value) return;
  HideSelection_ = Value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(Integer Value) {
  // Stored even without a window; CreateWnd applies it to the next one.
  MaxLength_ = Value;
  if (HandleAllocated()) SendMessage(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(Value), 0);
}

void TCustomEdit::SetOEMConvert(bool Value) {
  if (OEMConvert_ == Value) return;
  OEMConvert_ = Value;
  RecreateWnd();
}

bool TCustomEdit::Modified() const {
  // Without a window the flag saved by DestroyWnd or set by SetModified answers; const_cast is
  // needed only because Handle() is not const.
  if (!HandleAllocated()) return Modified_;
  return SendMessage(const_cast<TCustomEdit*>(this)->Handle(), EM_GETMODIFY, 0, 0) != 0;
}

void TCustomEdit::SetModified(bool Value) {
  Modified_ = Value;
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMODIFY, Value ? 1 : 0, 0);
}

void TCustomEdit::SetPasswordChar(char32_t Value) {
  if (PasswordChar_ == Value) return;
  PasswordChar_ = Value;
  if (HandleAllocated()) {
    // A value of 0 turns masking off; the repaint makes text already in the window show the new
    // character.
    SendMessage(Handle(), EM_SETPASSWORDCHAR, Value, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

void TCustomEdit::SetReadOnly(bool Value) {
  ReadOnly_ = Value;
  if (HandleAllocated()) SendMessage(Handle(), EM_SETREADONLY, Value ? 1 : 0, 0);
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (Alignment_ == Value) return;
  Alignment_ = Value;
  RecreateWnd();
}

void TCustomEdit::GetSel(Integer& Start, Integer& Stop) {
  DWORD s = 0, t = 0;
  // EM_GETSEL writes the start and end character positions of the selection into the two DWORDs.
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
  Start = static_cast<Integer>(s);
  Stop = static_cast<Integer>(t);
}

void TCustomEdit::SetSel(Integer Start, Integer Stop) {
  SendMessage(Handle(), EM_SETSEL, static_cast<WPARAM>(Start), static_cast<LPARAM>(Stop));
}

Integer TCustomEdit::SelStart() {
  Integer s, t;
  GetSel(s, t);
  return s;
}

void TCustomEdit::SetSelStart(Integer Value) { SetSel(Value, Value); }

Integer TCustomEdit::SelLength() {
  Integer s, t;
  GetSel(s, t);
  return t - s;
}

void TCustomEdit::SetSelLength(Integer Value) {
  // Keeps the start and moves the end: with the selection at 3 and a value of 4, positions 3 to 7
  // end up selected.
  Integer s = SelStart();
  SetSel(s, s + Value);
}

std::string TCustomEdit::SelText() {
  Integer s, t;
  GetSel(s, t);
  // The window's character positions are used as character offsets into the UTF-8 text from
  // GetText.
  return Utf8Copy(GetText(), static_cast<size_t>(s), static_cast<size_t>(t - s));
}

// Goes through ReplaceSelectionWhole, so text set by the program ignores MaxLength.
void TCustomEdit::SetSelText(const std::string& Value) { ReplaceSelectionWhole(Handle(), Value); }

// Unlike the calls below, it checks for a window and answers false when there is none.
bool TCustomEdit::CanUndo() { return HandleAllocated() && SendMessage(Handle(), EM_CANUNDO, 0, 0) != 0; }
void TCustomEdit::Undo() { SendMessage(Handle(), WM_UNDO, 0, 0); }
void TCustomEdit::ClearUndo() { SendMessage(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }
// Goes through SetText, so the change reaches the window the same way any other text change does.
void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::ClearSelection() { SendMessage(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessage(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(Handle(), WM_PASTE, 0, 0); }
// EM_SETSEL from 0 to -1 selects the whole text.
void TCustomEdit::SelectAll() { SetSel(0, -1); }

// TEdit -------------------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TEdit, TCustomEdit)
VXN_PUBLISH(TEdit) {
  // The properties a form can set by name, each read and written through the getter and setter
  // above; OnChange is published through its TNotifyEvent member.
  P.Property("Alignment", &TEdit::Alignment, &TEdit::SetAlignment).Default(taLeftJustify);
  P.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
  P.Property("BorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle).Default(bsSingle);
  P.Property("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(ecNormal);
  P.Property("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection).Default(true);
  P.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  P.Property("OEMConvert", &TEdit::OEMConvert, &TEdit::SetOEMConvert).Default(false);
  P.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  P.Property("Text", &TEdit::GetText, &TEdit::SetText);
  P.Event("OnChange", static_cast<TNotifyEvent TEdit::*>(&TEdit::OnChange));
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// TMemoStrings ------------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TMemoStrings, TStrings)

Integer TMemoStrings::GetCount() const {
  // With no window the count comes from the split text, which, like the window below, does not
  // count an empty line after a final break.
  if (!Memo_->HandleAllocated()) return static_cast<Integer>(SplitLines(Memo_->GetText()).size());
  HWND wnd = Memo_->Handle();
  auto count = static_cast<Integer>(SendMessage(wnd, EM_GETLINECOUNT, 0, 0));
  // The empty line after a final break is where typing goes on, not a line.
  LRESULT last = SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(count - 1), 0);
  // Example: "a\r\nb\r\n" makes the window report 3 lines, and the last is empty, so 2 is
  // returned, as SplitLines gives; empty text reports 1 line of length 0 and so counts 0.
  if (SendMessage(wnd, EM_LINELENGTH, static_cast<WPARAM>(last), 0) == 0) --count;
  return count;
}

std::string TMemoStrings::Get(Integer Index) const {
  if (!Memo_->HandleAllocated()) {
    auto lines = SplitLines(Memo_->GetText());
    // Offline indexes are checked against the split lines before use.
    if (Index < 0 || Index >= static_cast<Integer>(lines.size())) Error(SListIndexError, Index);
    return lines[static_cast<size_t>(Index)];
  }
  HWND wnd = Memo_->Handle();
  LRESULT start = SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(Index), 0);
  // EM_LINEINDEX answers -1 for a line past the end, which is how an out-of-range index is caught
  // while a window exists.
  if (Index < 0 || start < 0) Error(SListIndexError, Index);
  LRESULT length = SendMessage(wnd, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  // EM_LINELENGTH takes a character position and gives that line's length without its break, so
  // only the line's own text is copied.
  return Utf8Copy(Memo_->GetText(), static_cast<size_t>(start), static_cast<size_t>(length));
}

void TMemoStrings::Put(Integer Index, const std::string& S) {
  // Offline, the whole text is rebuilt, and JoinLines leaves a final break on the last line.
  if (!Memo_->HandleAllocated()) {
    auto lines = SplitLines(Memo_->GetText());
    if (Index < 0 || Index >= static_cast<Integer>(lines.size())) Error(SListIndexError, Index);
    lines[static_cast<size_t>(Index)] = S;
    Memo_->SetText(JoinLines(lines));
    return;
  }
  HWND wnd = Memo_->Handle();
  LRESULT start = SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(Index), 0);
  if (Index < 0 || start < 0) Error(SListIndexError, Index);
  LRESULT length = SendMessage(wnd, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  // Selects the line's text but not its break, so the break stays where it was.
  SendMessage(wnd, EM_SETSEL, static_cast<WPARAM>(start), start + length);
  ReplaceSelectionWhole(wnd, S);
}

void TMemoStrings::Insert(Integer Index, const std::string& S) {
  // Index may equal the count, which appends after the last line.
  if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
  if (!Memo_->HandleAllocated()) {
    auto lines = SplitLines(Memo_->GetText());
    lines.insert(lines.begin() + Index, S);
    Memo_->SetText(JoinLines(lines));
    return;
  }
  HWND wnd = Memo_->Handle();
  LRESULT start = SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(Index), 0);
  std::string line;
  if (start >= 0) {
    // Inserting in front of an existing line: the new text brings its own break. Example: in
    // "a\r\n", index 1 is the empty last line at position 3, so "c\r\n" goes there, giving
    // "a\r\nc\r\n"; with empty text, index 0 is at 0.
    line = S + "\r\n";
  } else {
    // After a last line without a break: the break goes before the new line.
    start = SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(Index - 1), 0);
    start += SendMessage(wnd, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    line = "\r\n" + S;
  }
  // An empty selection at the insertion point, so the replacement inserts and removes nothing.
  SendMessage(wnd, EM_SETSEL, static_cast<WPARAM>(start), start);
  ReplaceSelectionWhole(wnd, line);
}

void TMemoStrings::Delete(Integer Index) {
  // Only indexes below the count are valid here, so the empty line after a final break cannot be
  // deleted.
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
  if (!Memo_->HandleAllocated()) {
    auto lines = SplitLines(Memo_->GetText());
    lines.erase(lines.begin() + Index);
    Memo_->SetText(JoinLines(lines));
    return;
  }
  HWND wnd = Memo_->Handle();
  LRESULT start = SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(Index), 0);
  // The range runs to the start of the next line, so the line's break goes with it.
  LRESULT stop = SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(Index + 1), 0);
  if (stop < 0) stop = start + SendMessage(wnd, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  SendMessage(wnd, EM_SETSEL, static_cast<WPARAM>(start), stop);
  // The limit does not matter here: removing text never exceeds it.
  SendMessage(wnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
}

void TMemoStrings::Clear() { Memo_->Clear(); }

// The text passes through AdjustLineBreaks before it reaches the memo.
void TMemoStrings::SetText(std::string_view Value) { Memo_->SetText(AdjustLineBreaks(Value)); }

// TCustomMemo -------------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TCustomMemo, TCustomEdit)

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), Lines_(new TMemoStrings(this)) {
  // A memo starts larger than an edit, 185 by 89 pixels, and with AutoSelect off.
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
  ControlStyle -= csSetCaption;
}

TCustomMemo::~TCustomMemo() {
  DestroyHandle();
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Every memo is multiline; DoEnter checks this style and so never selects a memo's text on
  // entry.
  Params.Style |= ES_MULTILINE;
  if (WantReturns_) Params.Style |= ES_WANTRETURN;
  // A wrapping memo has no horizontal room to scroll to.
  if (WordWrap_) Params.Style &= ~ES_AUTOHSCROLL;
  if (ScrollBars_ == ssVertical || ScrollBars_ == ssBoth) Params.Style |= WS_VSCROLL;
  // A horizontal scroll bar is only given when words do not wrap, in line with ES_AUTOHSCROLL
  // being removed above.
  if (!WordWrap_ && (ScrollBars_ == ssHorizontal || ScrollBars_ == ssBoth)) Params.Style |= WS_HSCROLL;
}

void TCustomMemo::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // The edit window answers first; the bits below then change its answer rather than replace it.
    TCustomEdit::WndProc(Message);
    if (WantTabs_)
      Message.Result |= DLGC_WANTTAB;
    else
      Message.Result &= ~DLGC_WANTTAB;
    // Without WantReturns, Enter is the dialog's (the default button's).
    if (!WantReturns_) Message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  TCustomEdit::WndProc(Message);
}

void TCustomMemo::KeyPress(char32_t& Key) {
  TCustomEdit::KeyPress(Key);
  // The base class's handlers see the key first; after them, an unwanted Enter or Tab is set to 0
  // so it is never typed into the memo.
  if ((Key == U'\r' && !WantReturns_) || (Key == U'\t' && !WantTabs_)) Key = 0;
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (WordWrap_ == Value) return;
  WordWrap_ = Value;
  RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (ScrollBars_ == Value) return;
  ScrollBars_ = Value;
  RecreateWnd();
}

TPoint TCustomMemo::CaretPos() {
  HWND wnd = Handle();
  DWORD s = 0, t = 0;
  SendMessage(wnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
  // The caret is taken as the end of the selection, and its line comes from EM_LINEFROMCHAR.
  auto line = static_cast<Integer>(SendMessage(wnd, EM_LINEFROMCHAR, t, 0));
  auto start = static_cast<Integer>(SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  return {static_cast<Integer>(t) - start, line};
}

void TCustomMemo::SetCaretPos(const TPoint& Value) {
  HWND wnd = Handle();
  // The start of line Y plus X; a selection of zero length there moves the caret.
  LRESULT pos = SendMessage(wnd, EM_LINEINDEX, static_cast<WPARAM>(Value.Y), 0) + Value.X;
  SendMessage(wnd, EM_SETSEL, static_cast<WPARAM>(pos), pos);
}

// TMemo -------------------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TMemo, TCustomMemo)
VXN_PUBLISH(TMemo) {
  // The memo publishes Lines in place of Text, along with its own scroll, return, tab and wrap
  // settings.
  P.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment).Default(taLeftJustify);
  P.Property("BorderStyle", &TMemo::BorderStyle, &TMemo::SetBorderStyle).Default(bsSingle);
  P.Property("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection).Default(true);
  P.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  P.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
  P.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  P.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  P.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  P.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  P.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
  P.Event("OnChange", static_cast<TNotifyEvent TMemo::*>(&TMemo::OnChange));
}

TMemo::TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}

void RegisterStdCtrlsClasses() {
  // Only the two creatable classes, TEdit and TMemo, are registered.
  RegisterClasses({TEdit::StaticClass(), TMemo::StaticClass()});
}
