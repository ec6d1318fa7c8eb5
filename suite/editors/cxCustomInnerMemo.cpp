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
  std::string s = Text;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      i += 2;
    } else if (s[i] == '\n' && i + 1 < s.size() && s[i + 1] == '\r') {
      s.replace(i, 2, "\r\n\r\n");
      i += 4;
    } else {
      ++i;
    }
  }
  return s;
}

// --- helper ----------------------------------------------------------------------------

TcxCustomInnerMemoHelper::TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AEdit)
    : TcxInterfacedPersistent(AEdit), FEdit(AEdit) {}

TWinControl* TcxCustomInnerMemoHelper::Control() { return FEdit; }
TcxContainer* TcxCustomInnerMemoHelper::ControlContainer() { return FEdit->ControlContainer(); }
TcxCustomEdit* TcxCustomInnerMemoHelper::OwnerEdit() { return FEdit->OwnerEdit(); }

LRESULT TcxCustomInnerMemoHelper::CallDefaultWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  return FEdit->CallDefaultWindowProc(Msg, WParam, LParam);
}

// The lines' text is the window's text, without a line break after the last.
Variant TcxCustomInnerMemoHelper::EditValue() { return Variant(FEdit->GetText()); }
TNotifyEvent TcxCustomInnerMemoHelper::OnChange() { return FEdit->OnChange; }
bool TcxCustomInnerMemoHelper::ReadOnly() { return FEdit->ReadOnly(); }
void TcxCustomInnerMemoHelper::LockBounds(bool ALock) { FEdit->LockBounds(ALock); }

void TcxCustomInnerMemoHelper::FocusWithoutAutoSelect() {
  const bool saved = FEdit->AutoSelect();
  FEdit->SetAutoSelect(false);
  ScopeExit restore([this, saved] { FEdit->SetAutoSelect(saved); });
  FEdit->SetFocus();
}

void TcxCustomInnerMemoHelper::AssignEditValue(const Variant& Value) { FEdit->AssignEditValue(Value); }
void TcxCustomInnerMemoHelper::SetParent(TWinControl* Value) { FEdit->SetParent(Value); }
void TcxCustomInnerMemoHelper::SetOnChange(TNotifyEvent Value) { FEdit->OnChange = Value; }
void TcxCustomInnerMemoHelper::SetReadOnly(bool Value) { FEdit->SetReadOnly(Value); }
void TcxCustomInnerMemoHelper::ClearSelection() { FEdit->ClearSelection(); }
void TcxCustomInnerMemoHelper::CopyToClipboard() { FEdit->CopyToClipboard(); }
TAlignment TcxCustomInnerMemoHelper::Alignment() { return FEdit->Alignment(); }
bool TcxCustomInnerMemoHelper::AutoSelect() { return FEdit->AutoSelect(); }
TEditCharCase TcxCustomInnerMemoHelper::CharCase() { return FEdit->CharCase(); }
bool TcxCustomInnerMemoHelper::HideSelection() { return FEdit->HideSelection(); }
TImeMode TcxCustomInnerMemoHelper::ImeMode() { return FEdit->ImeMode(); }
std::string TcxCustomInnerMemoHelper::ImeName() { return FEdit->ImeName(); }
bool TcxCustomInnerMemoHelper::KeyHandled() { return FEdit->KeyHandled(); }
Integer TcxCustomInnerMemoHelper::MaxLength() { return FEdit->MaxLength(); }
bool TcxCustomInnerMemoHelper::OEMConvert() { return FEdit->OEMConvert(); }
Integer TcxCustomInnerMemoHelper::SelLength() { return FEdit->SelLength(); }
Integer TcxCustomInnerMemoHelper::SelStart() { return FEdit->SelStart(); }
std::string TcxCustomInnerMemoHelper::SelText() { return FEdit->SelText(); }

void TcxCustomInnerMemoHelper::SelectAll() {
  if (FEdit->HandleAllocated()) FEdit->SelectAll();
}

void TcxCustomInnerMemoHelper::SetAlignment(TAlignment Value) { FEdit->SetAlignment(Value); }
void TcxCustomInnerMemoHelper::SetAutoSelect(bool Value) { FEdit->SetAutoSelect(Value); }
void TcxCustomInnerMemoHelper::SetCharCase(TEditCharCase Value) { FEdit->SetCharCase(Value); }
void TcxCustomInnerMemoHelper::SetHideSelection(bool Value) { FEdit->SetHideSelection(Value); }
void TcxCustomInnerMemoHelper::SetKeyHandled(bool Value) { FEdit->SetKeyHandled(Value); }
void TcxCustomInnerMemoHelper::SetImeMode(TImeMode Value) { FEdit->SetImeMode(Value); }
void TcxCustomInnerMemoHelper::SetImeName(const std::string& Value) { FEdit->SetImeName(Value); }
void TcxCustomInnerMemoHelper::SetMaxLength(Integer Value) { FEdit->SetMaxLength(Value); }
void TcxCustomInnerMemoHelper::SetOEMConvert(bool Value) { FEdit->SetOEMConvert(Value); }

void TcxCustomInnerMemoHelper::SetSelLength(Integer Value) {
  if (FEdit->HandleAllocated()) FEdit->SetSelLength(Value);
}

void TcxCustomInnerMemoHelper::SetSelStart(Integer Value) {
  if (FEdit->HandleAllocated()) FEdit->SetSelStart(Value);
}

void TcxCustomInnerMemoHelper::SetSelText(const std::string& Value) { FEdit->SetSelText(Value); }
TPoint TcxCustomInnerMemoHelper::CaretPos() { return FEdit->CaretPos(); }
TStrings* TcxCustomInnerMemoHelper::Lines() { return FEdit->Lines(); }
TScrollStyle TcxCustomInnerMemoHelper::ScrollBars() { return FEdit->ScrollBars(); }
bool TcxCustomInnerMemoHelper::WantReturns() { return FEdit->WantReturns(); }
bool TcxCustomInnerMemoHelper::WantTabs() { return FEdit->WantTabs(); }
bool TcxCustomInnerMemoHelper::WordWrap() { return FEdit->WordWrap(); }

void TcxCustomInnerMemoHelper::SetCaretPos(const TPoint& Value) {
  if (!FEdit->HandleAllocated()) return;
  const LRESULT pos = SendMessage(FEdit->Handle(), EM_LINEINDEX, static_cast<WPARAM>(Value.Y), 0) + Value.X;
  SendMessage(FEdit->Handle(), EM_SETSEL, static_cast<WPARAM>(pos), pos);
}

void TcxCustomInnerMemoHelper::SetScrollBars(TScrollStyle Value) { FEdit->SetScrollBars(Value); }
void TcxCustomInnerMemoHelper::SetWantReturns(bool Value) { FEdit->SetWantReturns(Value); }
void TcxCustomInnerMemoHelper::SetWantTabs(bool Value) { FEdit->SetWantTabs(Value); }
void TcxCustomInnerMemoHelper::SetWordWrap(bool Value) { FEdit->SetWordWrap(Value); }

// --- inner memo --------------------------------------------------------------------------

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TMemo(AOwner) {
  FConstructing = true;
  ScopeExit constructed([this] { FConstructing = false; });
  FOwnerEdit = dynamic_cast<TcxCustomEdit*>(AOwner);
  if (!ComponentState().Contains(csDesigning)) SetCursor(crIBeam);
  ControlStyle += csDoubleClicks;
  SetParentColor(true);
  SetParentFont(true);
  FHelper = std::make_unique<TcxCustomInnerMemoHelper>(this);
}

TcxCustomInnerMemo::~TcxCustomInnerMemo() { FHelper.reset(); }

TcxContainer* TcxCustomInnerMemo::ControlContainer() { return FOwnerEdit; }

LRESULT TcxCustomInnerMemo::CallDefaultWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  return CallWindowProc(DefWndProc, Handle(), Msg, WParam, LParam);
}

void TcxCustomInnerMemo::AssignEditValue(const Variant& Value) {
  if (!HandleAllocated() || !FOwnerEdit) {
    auto assigning = SetForScope(FAssigningText, true);
    SetText(VarToStr(Value));
    return;
  }
  // The window's own change notices of this assignment are dropped: the
  // editor reports the value it assigns itself.
  FOwnerEdit->LockChangeEvents(true);
  auto assigning = SetForScope(FAssigningText, true);
  ScopeExit unlock([this] { FOwnerEdit->LockChangeEvents(false, false); });
  if (FOwnerEdit->IsInplace() && WordWrap()) Lines()->Clear();
  Lines()->SetText(VarToStr(Value));
}

void TcxCustomInnerMemo::LockBounds(bool ALock) {
  if (ALock)
    ++FBoundsLock;
  else if (FBoundsLock > 0)
    --FBoundsLock;
}

void TcxCustomInnerMemo::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FConstructing || FBoundsLock > 0) return;
  if (!FOwnerEdit) {
    TMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  FOwnerEdit->SetInnerBoundsLock(true);
  ScopeExit unlock([this] { FOwnerEdit->SetInnerBoundsLock(false); });
  TMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TcxCustomInnerMemo::CanFocus() { return FOwnerEdit ? FOwnerEdit->CanFocusWithParentForm() : TMemo::CanFocus(); }

bool TcxCustomInnerMemo::ExecuteAction(TBasicAction* Action) {
  return FOwnerEdit && FOwnerEdit->DataBinding()->ExecuteActionHook(Action);
}

bool TcxCustomInnerMemo::UpdateAction(TBasicAction* Action) {
  return FOwnerEdit && FOwnerEdit->DataBinding()->UpdateActionHook(Action);
}

// --- window --------------------------------------------------------------------------------

void TcxCustomInnerMemo::CreateHandle() {
  if (FOwnerEdit) FOwnerEdit->RequestRefresh();
  TMemo::CreateHandle();
}

// The memo keeps its own border: the editor places it outside the area that
// shows.
void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TMemo::CreateParams(Params);
  Params.WindowClassStyle &= ~CS_VREDRAW;
  if (ScrollBars() == ssHorizontal || ScrollBars() == ssBoth || !WordWrap())
    Params.WindowClassStyle &= ~CS_HREDRAW;
}

void TcxCustomInnerMemo::CreateWindowHandle(const TCreateParams& Params) {
  {
    const bool lock = FOwnerEdit && FOwnerEdit->IsInplace();
    if (lock) FOwnerEdit->LockEditValueChanging(true);
    ScopeExit unlock([this, lock] {
      if (lock) FOwnerEdit->LockEditValueChanging(false);
    });
    TCreateParams params = Params;
    params.Caption.clear();
    TMemo::CreateWindowHandle(params);
    // The text goes in past the editor's hooks: taking it is no typing.
    if (HandleAllocated())
      CallDefaultWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Params.Caption.c_str()));
  }
  if (FOwnerEdit) FOwnerEdit->SyncScrollBarsFromInner(false);
}

void TcxCustomInnerMemo::DefaultHandler(TMessage& Message) {
  if (FOwnerEdit && FOwnerEdit->HandleInnerDefaultMessage(Message)) return;
  TMemo::DefaultHandler(Message);
}

bool TcxCustomInnerMemo::StartsOwnerDrag() {
  if (!FOwnerEdit || FOwnerEdit->DragMode() != dmAutomatic || FOwnerEdit->ComponentState().Contains(csDesigning))
    return false;
  FOwnerEdit->BeginDrag(false);
  return true;
}

void TcxCustomInnerMemo::RouteClipboardMessage(UINT Msg) {
  TcxCustomEdit* owner = FOwnerEdit;
  const bool saved = owner->UserChanging();
  owner->SetUserChanging(true);
  ScopeExit restore([owner, saved] { owner->SetUserChanging(saved); });
  switch (Msg) {
    case WM_CUT:
      if (ReadOnly())
        owner->CopySelectionToClipboard();
      else
        owner->CutToClipboard();
      break;
    case WM_PASTE:
      if (!ReadOnly()) owner->PasteFromClipboard();
      break;
    case WM_CLEAR:
      if (!ReadOnly())
        if (auto* memo = dynamic_cast<TcxCustomMemo*>(owner)) memo->EraseSelection();
      break;
    default: break;
  }
}

// The editor's own scroll bars stand over the window's, so the frame is
// painted as it is (changing the window's style here would restyle and
// repaint the window again); with both bars the corner between them gets
// the face colour.
void TcxCustomInnerMemo::PaintNonClientArea(TMessage& Message) {
  TMemo::WndProc(Message);
  if (ScrollBars() != ssBoth || !IsGetScrollBarInfoAvailable()) return;
  SCROLLBARINFO v{}, h{};
  if (!CallGetScrollBarInfo(Handle(), OBJID_VSCROLL, v) || !CallGetScrollBarInfo(Handle(), OBJID_HSCROLL, h)) return;
  const DWORD hidden = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  if ((v.rgstate[0] & hidden) || (h.rgstate[0] & hidden)) return;
  RECT window;
  GetWindowRect(Handle(), &window);
  RECT corner{v.rcScrollBar.left - window.left + 2, h.rcScrollBar.top - window.top + 2,
              v.rcScrollBar.right - window.left + 2, h.rcScrollBar.bottom - window.top + 2};
  HDC dc = GetWindowDC(Handle());
  ScopeExit release([this, dc] { ReleaseDC(Handle(), dc); });
  FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
}

void TcxCustomInnerMemo::WndProc(TMessage& Message) {
  if (FOwnerEdit && FOwnerEdit->HandleInnerDialogKey(Message)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (StartsOwnerDrag()) return;
      break;
    case WM_GETDLGCODE:
      TMemo::WndProc(Message);
      if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (FEscapePending) Message.Result &= ~DLGC_WANTALLKEYS;
      return;
    case CN_KEYDOWN:
      if (Message.WParam == VK_ESCAPE) {
        // The dialog sees Escape: its cancel button may close it.
        auto pending = SetForScope(FEscapePending, true);
        TMemo::WndProc(Message);
        return;
      }
      break;
    case WM_SETTEXT:
      TMemo::WndProc(Message);
      if (!FAssigningText && FOwnerEdit) {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        FOwnerEdit->AssignEditValueAndClick(Variant(std::string(text ? text : "")));
      }
      return;
    case CM_TEXTCHANGED:
      TMemo::WndProc(Message);
      // Without a window no WM_SETTEXT comes: the editor takes a text set
      // through the lines here (a form file's lines wait for its loading).
      if (!HandleAllocated() && !FAssigningText && FOwnerEdit &&
          !FOwnerEdit->ComponentState().Contains(csLoading))
        FOwnerEdit->AssignEditValueAndClick(Variant(GetText()));
      return;
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(Message.LParam);
      const std::string fixed = FixLfCrPairs(text ? text : "");
      Message.Result = CallDefaultWindowProc(EM_REPLACESEL, Message.WParam, reinterpret_cast<LPARAM>(fixed.c_str()));
      if (FOwnerEdit) FOwnerEdit->UpdateEditValueFromText();
      return;
    }
    case WM_CUT:
    case WM_PASTE:
      if (!FOwnerEdit) break;
      RouteClipboardMessage(Message.Msg);
      Message.Result = 0;
      return;
    case WM_CLEAR: {
      if (!FOwnerEdit) break;
      auto* memo = dynamic_cast<TcxCustomMemo*>(FOwnerEdit);
      if (memo && memo->ErasingSelection()) break;
      RouteClipboardMessage(Message.Msg);
      Message.Result = 0;
      return;
    }
    case WM_SETFONT:
      TMemo::WndProc(Message);
      if (FOwnerEdit && FOwnerEdit->IsInplace())
        SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
      return;
    case WM_WINDOWPOSCHANGING:
      TMemo::WndProc(Message);
      if (FOwnerEdit) FOwnerEdit->SyncScrollBarsFromInner(false);
      return;
    case WM_WINDOWPOSCHANGED:
      if (FOwnerEdit) FOwnerEdit->SyncScrollBarsFromInner(false);
      TMemo::WndProc(Message);
      return;
    case WM_NCPAINT: PaintNonClientArea(Message); return;
    default: break;
  }
  TMemo::WndProc(Message);
}

// --- focus -----------------------------------------------------------------------------------

void TcxCustomInnerMemo::FocusChangedInOwner() {
  if (ComponentState().Contains(csDestroying) || !FOwnerEdit || FOwnerEdit->IsBeingDestroyed()) return;
  InnerControlForwarding::FocusChanged(FOwnerEdit);
}

void TcxCustomInnerMemo::WMSetFocus(TMessage& Message) {
  TMemo::WMSetFocus(Message);
  if (FOwnerEdit && FOwnerEdit->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == FOwnerEdit->Handle())
    return;
  FocusChangedInOwner();
}

void TcxCustomInnerMemo::WMKillFocus(TMessage& Message) {
  TMemo::WMKillFocus(Message);
  FocusChangedInOwner();
}

void TcxCustomInnerMemo::DoEnter() {
  TMemo::DoEnter();
  if (AutoSelect()) SelectAll();
}

// --- keys ----------------------------------------------------------------------------------

void TcxCustomInnerMemo::KeyDown(Word& Key, TShiftState Shift) {
  FKeyHandled = false;
  if (FOwnerEdit) {
    InnerControlForwarding::KeyDown(FOwnerEdit, Key, Shift);
    if (Key == 0) FKeyHandled = true;
  }
  if (Key != 0) TMemo::KeyDown(Key, Shift);
}

void TcxCustomInnerMemo::KeyPress(char32_t& Key) {
  FKeyHandled = false;
  if (Key == U'\t' && !WantTabs()) Key = 0;
  if (Key != 0 && FOwnerEdit) {
    InnerControlForwarding::KeyPress(FOwnerEdit, Key);
    if (Key == 0) FKeyHandled = true;
  }
  if (Key != 0) TMemo::KeyPress(Key);
}

void TcxCustomInnerMemo::KeyUp(Word& Key, TShiftState Shift) {
  FKeyHandled = false;
  if (Key == VK_TAB && !WantTabs()) Key = 0;
  if (Key != 0 && FOwnerEdit) {
    InnerControlForwarding::KeyUp(FOwnerEdit, Key, Shift);
    if (Key == 0) FKeyHandled = true;
  }
  if (Key != 0) TMemo::KeyUp(Key, Shift);
}

void TcxCustomInnerMemo::WMKeyDown(TMessage& Message) {
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  TcxCustomInnerTextEditPrevState state;
  SaveInnerTextEditState(FHelper.get(), true, state);
  FKeyHandled = false;
  TMemo::WMKeyDown(Message);
  if (FOwnerEdit) FOwnerEdit->PostUpdateScrollBars();
  auto key = static_cast<Word>(Message.WParam);
  // A key that neither the editor took nor changed anything in the window
  // may be the host's; Up and Down stay the memo's.
  if (!FKeyHandled && key != 0 && key != VK_UP && key != VK_DOWN && FOwnerEdit &&
      !InnerTextEditStateChanged(FHelper.get(), state)) {
    FOwnerEdit->ForwardUnusedKey(key, shift);
    Message.WParam = key;
  }
}

// --- mouse and drag ----------------------------------------------------------------------------

void TcxCustomInnerMemo::Click() {
  TMemo::Click();
  InnerControlForwarding::Click(FOwnerEdit);
}

void TcxCustomInnerMemo::DblClick() {
  TMemo::DblClick();
  InnerControlForwarding::DblClick(FOwnerEdit);
}

void TcxCustomInnerMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TMemo::MouseDown(Button, Shift, X, Y);
  InnerControlForwarding::MouseDown(FOwnerEdit, this, Button, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TMemo::MouseMove(Shift, X, Y);
  InnerControlForwarding::MouseMove(FOwnerEdit, this, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TMemo::MouseUp(Button, Shift, X, Y);
  InnerControlForwarding::MouseUp(FOwnerEdit, this, Button, Shift, X, Y);
}

void TcxCustomInnerMemo::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TMemo::DragOver(Source, X, Y, State, Accept);
  InnerControlForwarding::DragOver(FOwnerEdit, this, Source, X, Y, State, Accept);
}

void TcxCustomInnerMemo::DragDrop(TObject* Source, Integer X, Integer Y) {
  TMemo::DragDrop(Source, X, Y);
  InnerControlForwarding::DragDrop(FOwnerEdit, this, Source, X, Y);
}

void TcxCustomInnerMemo::CMMouseLeave(TMessage& Message) {
  TMemo::CMMouseLeave(Message);
  if (FOwnerEdit && !FOwnerEdit->IsBeingDestroyed()) FOwnerEdit->RecalculateAtCursor(true);
}

void RegisterCustomInnerMemoClasses() { RegisterClasses({TcxCustomInnerMemo::StaticClass()}); }
