/*
 * Provides the multi-line edit window that a memo editor hosts, together with the helper through
 * which the editor reads and sets its memo properties and caret. Messages first go to the editor's
 * dialog-key hook and are then sorted in WndProc. Text set from outside is reported to the editor
 * as a new value. Text the editor assigns itself is marked with FAssigningText so that it is not
 * echoed back. Replaced selections are passed through FixLfCrPairs, cut, paste and clear are
 * routed to the editor, and window moves keep the editor's scroll bars in step. Keys and mouse
 * events reach the window's own handling and are also forwarded to the editor, and a key nothing
 * used goes on to the host.
 */
#include "suite/editors/cxCustomInnerMemo.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/win/Clipboard.h"
#include "platform/win/EditControl.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/InnerControlForwarding.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/editors/cxMemo.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TcxCustomInnerMemoHelper, TcxInterfacedPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomInnerMemo, TMemo)

std::string FixLfCrPairs(const std::string& Text) {
  // Works on a copy and scans left to right, so for example "a\n\rb" becomes "a\r\n\r\nb".
  std::string s = Text;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      // An existing CR LF is skipped whole, so its LF is never read as the start of an LF CR pair.
      i += 2;
    } else if (s[i] == '\n' && i + 1 < s.size() && s[i + 1] == '\r') {
      s.replace(i, 2, "\r\n\r\n");
      // Moving past all four inserted characters keeps the scan from re-reading the CR LF pairs it
      // just wrote.
      i += 4;
    } else {
      ++i;
    }
  }
  return s;
}

// --- helper ----------------------------------------------------------------------------

TcxCustomInnerMemoHelper::TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AEdit) : InnerEditHelperForwards(AEdit) {}

void TcxCustomInnerMemoHelper::AssignEditValue(const Variant& Value) { FEdit->AssignEditValue(Value); }
TPoint TcxCustomInnerMemoHelper::CaretPos() { return FEdit->CaretPos(); }
TStrings* TcxCustomInnerMemoHelper::Lines() { return FEdit->Lines(); }
TScrollStyle TcxCustomInnerMemoHelper::ScrollBars() { return FEdit->ScrollBars(); }
bool TcxCustomInnerMemoHelper::WantReturns() { return FEdit->WantReturns(); }
bool TcxCustomInnerMemoHelper::WantTabs() { return FEdit->WantTabs(); }
bool TcxCustomInnerMemoHelper::WordWrap() { return FEdit->WordWrap(); }

void TcxCustomInnerMemoHelper::SetCaretPos(const TPoint& Value) {
  // Without a window there is no text index to select at, so the position is dropped rather than
  // stored.
  if (!FEdit->HandleAllocated()) return;
  const LRESULT pos = SendMessage(FEdit->Handle(), EM_LINEINDEX, static_cast<WPARAM>(Value.Y), 0) + Value.X;
  // Equal start and end give an empty selection, which puts the caret at pos.
  SendMessage(FEdit->Handle(), EM_SETSEL, static_cast<WPARAM>(pos), pos);
}

void TcxCustomInnerMemoHelper::SetScrollBars(TScrollStyle Value) { FEdit->SetScrollBars(Value); }
void TcxCustomInnerMemoHelper::SetWantReturns(bool Value) { FEdit->SetWantReturns(Value); }
void TcxCustomInnerMemoHelper::SetWantTabs(bool Value) { FEdit->SetWantTabs(Value); }
void TcxCustomInnerMemoHelper::SetWordWrap(bool Value) { FEdit->SetWordWrap(Value); }

// --- inner memo --------------------------------------------------------------------------

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : InnerEditControl(AOwner) {
  // The flag stays true only for the constructor body, because the ScopeExit clears it however the
  // body ends.
  FConstructing = true;
  ScopeExit constructed([this] { FConstructing = false; });
  // The I-beam cursor is set only at run time, so the designer keeps its usual cursor.
  if (!ComponentState().Contains(csDesigning)) SetCursor(crIBeam);
  ControlStyle += csDoubleClicks;
  SetParentColor(true);
  SetParentFont(true);
  FHelper = std::make_unique<TcxCustomInnerMemoHelper>(this);
}

// The helper points back at this memo, so it is destroyed in the body, before the base parts of
// the memo go.
TcxCustomInnerMemo::~TcxCustomInnerMemo() { FHelper.reset(); }

void TcxCustomInnerMemo::AssignEditValue(const Variant& Value) {
  // Without a window or an editor, the value goes straight into the text, with FAssigningText held
  // so that WndProc does not report it back as a change.
  if (!HandleAllocated() || !OwnerEdit()) {
    auto assigning = SetForScope(FAssigningText, true);
    SetText(VarToStr(Value));
    return;
  }
  // The window's own change notices of this assignment are dropped: the
  // editor reports the value it assigns itself.
  OwnerEdit()->LockChangeEvents(true);
  auto assigning = SetForScope(FAssigningText, true);
  // Declared after the assigning guard, so the change events are unlocked while FAssigningText is
  // still true.
  ScopeExit unlock([this] { OwnerEdit()->LockChangeEvents(false, false); });
  if (OwnerEdit()->IsInplace() && WordWrap()) Lines()->Clear();
  Lines()->SetText(VarToStr(Value));
}

bool TcxCustomInnerMemo::CanFocus() { return OwnerEdit() ? OwnerEdit()->CanFocusWithParentForm() : InnerEditControl::CanFocus(); }

// --- window --------------------------------------------------------------------------------

// The memo keeps its own border: the editor places it outside the area that
// shows.
void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  // The base parameters are adjusted here, before the window is made from them.
  InnerEditControl::CreateParams(Params);
  // The window never repaints whole when its height changes.
  Params.WindowClassStyle &= ~CS_VREDRAW;
  // It still repaints whole on width changes, but only when its lines wrap to the width and there
  // is no horizontal bar.
  if (ScrollBars() == ssHorizontal || ScrollBars() == ssBoth || !WordWrap())
    Params.WindowClassStyle &= ~CS_HREDRAW;
}

void TcxCustomInnerMemo::CreateWindowHandle(const TCreateParams& Params) {
  {
    // For an in-place editor, value changes stay locked while the window is created and its text
    // is put in.
    const bool lock = OwnerEdit() && OwnerEdit()->IsInplace();
    if (lock) OwnerEdit()->LockEditValueChanging(true);
    ScopeExit unlock([this, lock] {
      if (lock) OwnerEdit()->LockEditValueChanging(false);
    });
    // The window is created with an empty caption, and the real caption is put in afterwards by
    // WM_SETTEXT.
    TCreateParams params = Params;
    params.Caption.clear();
    InnerEditControl::CreateWindowHandle(params);
    // The text goes in past the editor's hooks: taking it is no typing.
    if (HandleAllocated())
      CallDefaultWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Params.Caption.c_str()));
  }
  // Runs after the inner block, so the lock is already released when the editor syncs its scroll
  // bars.
  if (OwnerEdit()) OwnerEdit()->SyncScrollBarsFromInner(false);
}

// The editor's own scroll bars stand over the window's, so the frame is
// painted as it is (changing the window's style here would restyle and
// repaint the window again); with both bars the corner between them gets
// the face colour.
void TcxCustomInnerMemo::PaintNonClientArea(TMessage& Message) {
  // The default frame and scroll bar painting runs first, and the corner is filled over it.
  InnerEditControl::WndProc(Message);
  if (ScrollBars() != ssBoth || !IsGetScrollBarInfoAvailable()) return;
  SCROLLBARINFO v{}, h{};
  // If either bar's information cannot be read, the corner is left as painted.
  if (!CallGetScrollBarInfo(Handle(), OBJID_VSCROLL, v) || !CallGetScrollBarInfo(Handle(), OBJID_HSCROLL, h)) return;
  const DWORD hidden = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  // rgstate[0] describes the bar itself, so if either bar is hidden or off screen there is no
  // corner to fill.
  if ((v.rgstate[0] & hidden) || (h.rgstate[0] & hidden)) return;
  RECT window;
  GetWindowRect(Handle(), &window);
  // The screen coordinates are made relative to the window, as its window DC needs, and then
  // shifted by 2: with window.left 100 and v.rcScrollBar.left 300 the left edge is 202.
  RECT corner{v.rcScrollBar.left - window.left + 2, h.rcScrollBar.top - window.top + 2,
              v.rcScrollBar.right - window.left + 2, h.rcScrollBar.bottom - window.top + 2};
  HDC dc = GetWindowDC(Handle());
  // The window DC is released on every path out, after the fill.
  ScopeExit release([this, dc] { ReleaseDC(Handle(), dc); });
  FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
}

void TcxCustomInnerMemo::WndProc(TMessage& Message) {
  // The editor sees every message first, and a dialog key it handles goes no further.
  if (OwnerEdit() && OwnerEdit()->HandleInnerDialogKey(Message)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press that starts a drag of the editor is kept from the window, so it does not also move
      // the caret or select.
      if (StartsOwnerDrag()) return;
      break;
    case WM_GETDLGCODE:
      InnerEditControl::WndProc(Message);
      // GetKeyState is negative while Ctrl is down, so Tab is kept only without Ctrl, and Ctrl+Tab
      // goes to the dialog.
      if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      // This is set only during the Escape handling below, and it lets the dialog see the key.
      if (FEscapePending) Message.Result &= ~DLGC_WANTALLKEYS;
      return;
    case CN_KEYDOWN:
      if (Message.WParam == VK_ESCAPE) {
        // The dialog sees Escape: its cancel button may close it.
        auto pending = SetForScope(FEscapePending, true);
        InnerEditControl::WndProc(Message);
        return;
      }
      break;
    // After the window takes the text, text set from outside becomes the editor's value; a null
    // text counts as empty.
    case WM_SETTEXT:
      InnerEditControl::WndProc(Message);
      if (!FAssigningText && OwnerEdit()) {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        OwnerEdit()->AssignEditValueAndClick(Variant(std::string(text ? text : "")));
      }
      return;
    case CM_TEXTCHANGED:
      InnerEditControl::WndProc(Message);
      // Without a window no WM_SETTEXT comes: the editor takes a text set
      // through the lines here (a form file's lines wait for its loading).
      if (!HandleAllocated() && !FAssigningText && OwnerEdit() &&
          !OwnerEdit()->ComponentState().Contains(csLoading))
        OwnerEdit()->AssignEditValueAndClick(Variant(GetText()));
      return;
    case EM_REPLACESEL: {
      // The replacement goes to the default procedure directly, with its LF CR pairs repaired, and
      // the editor then reads its value back from the new text.
      const char* text = reinterpret_cast<const char*>(Message.LParam);
      const std::string fixed = FixLfCrPairs(text ? text : "");
      Message.Result = CallDefaultWindowProc(EM_REPLACESEL, Message.WParam, reinterpret_cast<LPARAM>(fixed.c_str()));
      if (OwnerEdit()) OwnerEdit()->UpdateEditValueFromText();
      return;
    }
    case WM_CUT:
    case WM_PASTE:
      // Without an editor, the window does its own clipboard work.
      if (!OwnerEdit()) break;
      RouteClipboardMessage(Message.Msg);
      Message.Result = 0;
      return;
    case WM_CLEAR: {
      if (!OwnerEdit()) break;
      auto* memo = dynamic_cast<TcxCustomMemo*>(OwnerEdit());
      // While the owning memo is erasing its selection itself, the clear takes the window's
      // default path instead of going back to the editor.
      if (memo && memo->ErasingSelection()) break;
      RouteClipboardMessage(Message.Msg);
      Message.Result = 0;
      return;
    }
    case WM_SETFONT:
      InnerEditControl::WndProc(Message);
      // Once the in-place window has its new font, its left and right margins are set to 0.
      if (OwnerEdit() && OwnerEdit()->IsInplace())
        SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
      return;
    case WM_WINDOWPOSCHANGING:
      InnerEditControl::WndProc(Message);
      // The scroll bars are synced after the base handles the change that is coming, and before
      // the base handles the change that is done.
      if (OwnerEdit()) OwnerEdit()->SyncScrollBarsFromInner(false);
      return;
    case WM_WINDOWPOSCHANGED:
      if (OwnerEdit()) OwnerEdit()->SyncScrollBarsFromInner(false);
      InnerEditControl::WndProc(Message);
      return;
    case WM_NCPAINT: PaintNonClientArea(Message); return;
    default: break;
  }
  InnerEditControl::WndProc(Message);
}

// --- focus -----------------------------------------------------------------------------------

void TcxCustomInnerMemo::DoEnter() {
  InnerEditControl::DoEnter();
  // With AutoSelect, entering the memo selects all of its text.
  if (AutoSelect()) SelectAll();
}

// --- keys ----------------------------------------------------------------------------------

void TcxCustomInnerMemo::KeyPress(char32_t& Key) {
  SetKeyHandled(false);
  // Without WantTabs a Tab is dropped here. The editor may also zero the key, and only a key still
  // non-zero reaches the window.
  if (Key == U'\t' && !WantTabs()) Key = 0;
  ForwardKeyPress(Key);
  if (Key != 0) InnerEditControl::KeyPress(Key);
}

void TcxCustomInnerMemo::KeyUp(Word& Key, TShiftState Shift) {
  SetKeyHandled(false);
  // Tab is dropped on release under the same rule as in KeyPress.
  if (Key == VK_TAB && !WantTabs()) Key = 0;
  ForwardKeyUp(Key, Shift);
  if (Key != 0) InnerEditControl::KeyUp(Key, Shift);
}

void TcxCustomInnerMemo::WMKeyDown(TMessage& Message) {
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  TcxCustomInnerTextEditPrevState state;
  // Takes a snapshot of the window's state before the key, so the check below can tell whether the
  // key changed anything.
  SaveInnerTextEditState(FHelper.get(), true, state);
  SetKeyHandled(false);
  InnerEditControl::WMKeyDown(Message);
  // After every key-down the editor is asked to post a scroll bar update.
  if (OwnerEdit()) OwnerEdit()->PostUpdateScrollBars();
  auto key = static_cast<Word>(Message.WParam);
  // A key that neither the editor took nor changed anything in the window
  // may be the host's; Up and Down stay the memo's.
  if (!KeyHandled() && key != 0 && key != VK_UP && key != VK_DOWN && OwnerEdit() &&
      !InnerTextEditStateChanged(FHelper.get(), state)) {
    OwnerEdit()->ForwardUnusedKey(key, shift);
    // The key is written back, so that any change the editor made to it reaches the rest of the
    // message handling.
    Message.WParam = key;
  }
}

// --- mouse and drag ----------------------------------------------------------------------------

void TcxCustomInnerMemo::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // The window handles the mouse first, and the editor is told afterwards; the same order holds
  // for the drag methods below.
  InnerEditControl::MouseMove(Shift, X, Y);
  InnerControlForwarding::MouseMove(OwnerEdit(), this, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  InnerEditControl::MouseUp(Button, Shift, X, Y);
  InnerControlForwarding::MouseUp(OwnerEdit(), this, Button, Shift, X, Y);
}

void TcxCustomInnerMemo::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  InnerEditControl::DragOver(Source, X, Y, State, Accept);
  InnerControlForwarding::DragOver(OwnerEdit(), this, Source, X, Y, State, Accept);
}

void TcxCustomInnerMemo::DragDrop(TObject* Source, Integer X, Integer Y) {
  InnerEditControl::DragDrop(Source, X, Y);
  InnerControlForwarding::DragDrop(OwnerEdit(), this, Source, X, Y);
}

// Registers the inner memo class so it can be created by its class.
void RegisterCustomInnerMemoClasses() { RegisterClasses({TcxCustomInnerMemo::StaticClass()}); }
