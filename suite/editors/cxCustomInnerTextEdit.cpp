/*
 * Provides the single-line edit window that a text editor hosts, together with the helper through
 * which the editor sets its value, echo mode and password character. The window shows the password
 * character only in password echo and is drawn without borders, background or non-client painting.
 * Its margins are reset on creation and on each resize. Keys first go to the editor's dialog-key
 * hook. While a popup is shown, lookup-list keys are sent to the list. Enter and Escape can be
 * swallowed before the window beeps, and a key nothing used goes on to the host through
 * IcxInnerTextEditOwner. The mouse, drags and the clipboard messages are handed to the editor.
 */
#include "suite/editors/cxCustomInnerTextEdit.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/win/Clipboard.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "suite/editors/InnerControlForwarding.h"
#include "suite/editors/cxEdit.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TcxCustomInnerTextEditHelper, TcxInterfacedPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomInnerTextEdit, TCustomEdit)

// --- helper ----------------------------------------------------------------------------

TcxCustomInnerTextEditHelper::TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit)
    : InnerEditHelperForwards(AEdit) {}

void TcxCustomInnerTextEditHelper::AssignEditValue(const Variant& Value) {
  const std::string old = FEdit->GetText();
  // The old text is kept so that a designer's edit only reports a change when the text really
  // differs.
  FEdit->SetText(VarToStr(Value));
  // A designer's edit window reports no changes of its own.
  if (FEdit->ComponentState().Contains(csDesigning) && FEdit->GetText() != old) FEdit->OnChange(FEdit);
}

TcxEditEchoMode TcxCustomInnerTextEditHelper::EchoMode() { return FEdit->EchoMode(); }
char TcxCustomInnerTextEditHelper::PasswordChar() { return FEdit->PasswordChar(); }
void TcxCustomInnerTextEditHelper::SetEchoMode(TcxEditEchoMode Value) { FEdit->SetEchoMode(Value); }
void TcxCustomInnerTextEditHelper::SetPasswordChar(char Value) { FEdit->SetPasswordChar(Value); }

// --- inner edit ---------------------------------------------------------------------------

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner) : InnerEditControl(AOwner) {
  FConstructing = true;
  ScopeExit created([this] { FConstructing = false; });
  FHelper = std::make_unique<TcxCustomInnerTextEditHelper>(this);
  ControlStyle += csDoubleClicks;
  SetParentColor(true);
  SetParentFont(false);
  // The qualified call skips this class's SetAlignment, so the editor's properties are not
  // consulted during construction.
  TCustomEdit::SetAlignment(cxInnerTextEditDefaultAlignment);
  FEchoMode = eemNormal;
  // With eemNormal the window starts without a password character.
  UpdateWindowPasswordChar();
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() { FHelper.reset(); }

IcxInnerTextEditOwner* TcxCustomInnerTextEdit::TextOwner() const {
  // Null when there is no editor or when the editor does not implement the interface; each caller
  // checks for this.
  return dynamic_cast<IcxInnerTextEditOwner*>(OwnerEdit());
}

void TcxCustomInnerTextEdit::ResetMargins() {
  // Sets the left margin to 0 and the right margin to 1. It needs a window, and both callers call
  // it once one exists.
  SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 1));
}

// --- properties -----------------------------------------------------------------------

void TcxCustomInnerTextEdit::UpdateWindowPasswordChar() {
  char32_t shown = 0;
  // In password echo a set character is shown, or '*' while it is 0; otherwise 0 turns masking
  // off. The cast keeps a character above 127 from going negative.
  if (FEchoMode == eemPassword) shown = FPasswordChar ? static_cast<unsigned char>(FPasswordChar) : U'*';
  TCustomEdit::SetPasswordChar(shown);
}

void TcxCustomInnerTextEdit::SetEchoMode(TcxEditEchoMode Value) {
  if (FEchoMode == Value) return;
  FEchoMode = Value;
  UpdateWindowPasswordChar();
}

void TcxCustomInnerTextEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  // Outside password echo the window shows no character anyway, so nothing needs updating.
  if (FEchoMode == eemPassword) UpdateWindowPasswordChar();
}

void TcxCustomInnerTextEdit::SetAlignment(TAlignment Value) {
  if (OwnerEdit() && OwnerEdit()->ActiveProperties()->UseLeftAlignmentOnEditing()) Value = taLeftJustify;
  TCustomEdit::SetAlignment(Value);
}

bool TcxCustomInnerTextEdit::CanFocus() { return OwnerEdit() ? OwnerEdit()->CanFocus() : InnerEditControl::CanFocus(); }

// --- window --------------------------------------------------------------------------------

void TcxCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  InnerEditControl::CreateParams(Params);
  // All alignment bits are cleared first, so that exactly the current alignment's bit is set.
  Params.Style &= ~(ES_LEFT | ES_CENTER | ES_RIGHT);
  if (Alignment() == taRightJustify) Params.Style |= ES_RIGHT;
  if (Alignment() == taCenter) Params.Style |= ES_CENTER;
  // The text scrolls sideways past the right edge instead of stopping at it.
  Params.Style |= ES_AUTOHSCROLL;
  // The editor draws the frame.
  Params.Style &= ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TcxCustomInnerTextEdit::CreateWindowHandle(const TCreateParams& Params) {
  TCreateParams params = Params;
  // The window is created empty, and its caption is put in below.
  params.Caption.clear();
  InnerEditControl::CreateWindowHandle(params);
  // The text goes in past the editor's hooks: taking it is no typing.
  if (HandleAllocated())
    CallDefaultWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Params.Caption.c_str()));
}

void TcxCustomInnerTextEdit::CreateWnd() {
  InnerEditControl::CreateWnd();
  // Margins are reset on every new window and again after each resize in WMSize.
  ResetMargins();
}

void TcxCustomInnerTextEdit::WMSize(TMessage& Message) {
  InnerEditControl::WMSize(Message);
  ResetMargins();
}

void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  // The editor sees every message first, and a dialog key it handles goes no further.
  if (OwnerEdit() && OwnerEdit()->HandleInnerDialogKey(Message)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (StartsOwnerDrag()) return;
      break;
    // Reports the background as erased without painting it, and the next line likewise leaves the
    // frame area unpainted.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_GETDLGCODE:
      InnerEditControl::WndProc(Message);
      Message.Result |= DLGC_WANTCHARS;
      if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      // An in-place editor, or one whose popup is shown, takes every key, so Enter and Escape are
      // not taken by the dialog.
      if (OwnerEdit() && (OwnerEdit()->IsInplace() || OwnerEdit()->IsPopupShown())) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      // Unlike the memo, clear is always routed to the editor along with cut and paste.
      if (!OwnerEdit()) break;
      RouteClipboardMessage(Message.Msg);
      Message.Result = 0;
      return;
    default: break;
  }
  InnerEditControl::WndProc(Message);
}

// --- keys ----------------------------------------------------------------------------------

void TcxCustomInnerTextEdit::KeyPress(char32_t& Key) {
  SetKeyHandled(false);
  // Tab is always dropped here, because this window never takes it.
  if (Key == U'\t') Key = 0;
  ForwardKeyPress(Key);
  // The single-line window beeps at Enter and Escape.
  if ((Key == U'\r' || Key == U'\x1b') && OwnerEdit()) {
    IcxInnerTextEditOwner* text = TextOwner();
    const bool popupClosed = text && text->PopupClosedKey();
    // Enter or Escape is swallowed in place, after a key that closed a popup, or for Enter when
    // BeepOnEnter is false. For example, Escape that closed a drop-down becomes 0, and the flag is
    // then cleared.
    if (OwnerEdit()->IsInplace() || popupClosed || (Key == U'\r' && text && !text->BeepOnEnter())) Key = 0;
    if (text) text->SetPopupClosedKey(false);
  }
  if (Key != 0) InnerEditControl::KeyPress(Key);
}

void TcxCustomInnerTextEdit::KeyUp(Word& Key, TShiftState Shift) {
  SetKeyHandled(false);
  if (Key == VK_TAB) Key = 0;
  ForwardKeyUp(Key, Shift);
  if (Key != 0) InnerEditControl::KeyUp(Key, Shift);
}

void TcxCustomInnerTextEdit::WMKeyDown(TMessage& Message) {
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  if (OwnerEdit() && OwnerEdit()->IsPopupShown()) {
    auto* properties = dynamic_cast<TcxCustomTextEditProperties*>(OwnerEdit()->ActiveProperties());
    IcxInnerTextEditOwner* text = TextOwner();
    TWinControl* list = text ? text->LookupListControl() : nullptr;
    // While the popup is shown, a lookup-list key is sent to the list window and this window never
    // processes it.
    if (list && properties && properties->IsLookupListKey(static_cast<Word>(Message.WParam), shift)) {
      SendMessage(list->Handle(), WM_KEYDOWN, Message.WParam, Message.LParam);
      return;
    }
  }
  TcxCustomInnerTextEditPrevState state;
  SaveInnerTextEditState(FHelper.get(), true, state);
  SetKeyHandled(false);
  InnerEditControl::WMKeyDown(Message);
  auto key = static_cast<Word>(Message.WParam);
  // A key that neither the editor took nor changed anything in the window
  // may be the host's (a grid moving to the next row).
  if (!KeyHandled() && key != 0 && !InnerTextEditStateChanged(FHelper.get(), state))
    if (IcxInnerTextEditOwner* text = TextOwner()) {
      text->ForwardUnusedKey(key, shift);
      Message.WParam = key;
    }
}

void TcxCustomInnerTextEdit::WMChar(TMessage& Message) {
  TcxCustomInnerTextEditPrevState state;
  SaveInnerTextEditState(FHelper.get(), true, state);
  SetKeyHandled(false);
  InnerEditControl::WMChar(Message);
  IcxInnerTextEditOwner* text = TextOwner();
  if (!text) return;
  // Any character clears the editor's lookup-changing flag.
  text->SetLookupChanging(false);
  // Typing over an auto-completed tail ends its highlight.
  if (!KeyHandled() && InnerTextEditStateChanged(FHelper.get(), state)) text->ShowSelectionHighlight(false);
}

// --- mouse and drag ----------------------------------------------------------------------------

// The wheel is the editor's: answering "not handled" passes it on to the
// parent, which is the editor.
bool TcxCustomInnerTextEdit::DoMouseWheel(TShiftState, Integer, TPoint) { return false; }

void TcxCustomInnerTextEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Unlike the memo, the window's own mouse handling is not called: the event goes only to the
  // editor.
  InnerControlForwarding::MouseMove(OwnerEdit(), this, Shift, X, Y);
}

void TcxCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  InnerControlForwarding::MouseUp(OwnerEdit(), this, Button, Shift, X, Y);
}

void TcxCustomInnerTextEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // With an editor the drag is the editor's, and the window's base handling runs only without one.
  if (OwnerEdit())
    InnerControlForwarding::DragOver(OwnerEdit(), this, Source, X, Y, State, Accept);
  else
    InnerEditControl::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (OwnerEdit())
    InnerControlForwarding::DragDrop(OwnerEdit(), this, Source, X, Y);
  else
    InnerEditControl::DragDrop(Source, X, Y);
}

// Registers the inner edit class so it can be created by its class.
void RegisterCustomInnerTextEditClasses() { RegisterClasses({TcxCustomInnerTextEdit::StaticClass()}); }
