// The multi-line edit window a memo editor places inside itself. It hands
// its keys, mouse, focus, clipboard and text messages to the editor, so the
// editor decides about editing, values and events, repairs line breaks typed
// or pasted as LF CR, lets the dialog see Escape, and leaves its scroll bars
// to the editor, which draws its own over them.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/StdCtrls.h"
#include "suite/editors/cxInnerTextEdit.h"
#include "suite/foundation/cxClasses.h"

class TcxCustomEdit;
class TcxCustomInnerMemo;

// The memo-only side of the inner memo.
class IcxInnerMemo {
 public:
  static constexpr const char* IID = "{78A5B1E4-1F2C-4D6A-9E3B-5C0D7A8F2E61}";
  virtual ~IcxInnerMemo() = default;
  // Column (X) and line (Y) of the caret, from 0.
  virtual TPoint CaretPos() = 0;
  virtual TStrings* Lines() = 0;
  virtual TScrollStyle ScrollBars() = 0;
  virtual bool WantReturns() = 0;
  virtual bool WantTabs() = 0;
  virtual bool WordWrap() = 0;
  virtual void SetCaretPos(const TPoint& Value) = 0;
  virtual void SetScrollBars(TScrollStyle Value) = 0;
  virtual void SetWantReturns(bool Value) = 0;
  virtual void SetWantTabs(bool Value) = 0;
  virtual void SetWordWrap(bool Value) = 0;
};

// The inner memo's face towards its editor.
class TcxCustomInnerMemoHelper : public TcxInterfacedPersistent, public IcxInnerTextEdit, public IcxInnerMemo {
  VXN_DECLARE_CLASS(TcxCustomInnerMemoHelper)

 public:
  explicit TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AEdit);
  TcxCustomInnerMemo* Edit() const { return FEdit; }

  // IcxContainerInnerControl
  TWinControl* Control() override;
  TcxContainer* ControlContainer() override;
  // IcxCustomInnerEdit
  TcxCustomEdit* OwnerEdit() override;
  win::LRESULT CallDefaultWindowProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) override;
  Variant EditValue() override;
  TNotifyEvent OnChange() override;
  bool ReadOnly() override;
  void LockBounds(bool ALock) override;
  void FocusWithoutAutoSelect() override;
  void AssignEditValue(const Variant& Value) override;
  void SetParent(TWinControl* Value) override;
  void SetOnChange(TNotifyEvent Value) override;
  void SetReadOnly(bool Value) override;
  // IcxInnerTextEdit
  void ClearSelection() override;
  void CopyToClipboard() override;
  TAlignment Alignment() override;
  bool AutoSelect() override;
  TEditCharCase CharCase() override;
  TcxEditEchoMode EchoMode() override { return eemNormal; }
  bool HideSelection() override;
  char ImeLastChar() override { return 0; }
  TImeMode ImeMode() override;
  std::string ImeName() override;
  bool KeyHandled() override;
  Integer MaxLength() override;
  bool IsMultiLine() override { return true; }
  bool OEMConvert() override;
  char PasswordChar() override { return 0; }
  Integer SelLength() override;
  Integer SelStart() override;
  std::string SelText() override;
  void SelectAll() override;
  void SetAlignment(TAlignment Value) override;
  void SetAutoSelect(bool Value) override;
  void SetCharCase(TEditCharCase Value) override;
  // A memo never hides its text.
  void SetEchoMode(TcxEditEchoMode) override {}
  void SetHideSelection(bool Value) override;
  void SetKeyHandled(bool Value) override;
  void SetImeMode(TImeMode Value) override;
  void SetImeName(const std::string& Value) override;
  void SetMaxLength(Integer Value) override;
  void SetOEMConvert(bool Value) override;
  void SetPasswordChar(char) override {}
  void SetSelLength(Integer Value) override;
  void SetSelStart(Integer Value) override;
  void SetSelText(const std::string& Value) override;
  // IcxInnerMemo
  TPoint CaretPos() override;
  TStrings* Lines() override;
  TScrollStyle ScrollBars() override;
  bool WantReturns() override;
  bool WantTabs() override;
  bool WordWrap() override;
  void SetCaretPos(const TPoint& Value) override;
  void SetScrollBars(TScrollStyle Value) override;
  void SetWantReturns(bool Value) override;
  void SetWantTabs(bool Value) override;
  void SetWordWrap(bool Value) override;

 private:
  TcxCustomInnerMemo* FEdit;
};

class TcxCustomInnerMemo : public TMemo, public IcxContainerInnerControl, public IcxInnerEditProvider {
  VXN_DECLARE_CLASS(TcxCustomInnerMemo)

 public:
  // AOwner is the memo editor.
  explicit TcxCustomInnerMemo(TComponent* AOwner);
  ~TcxCustomInnerMemo() override;

  TcxCustomInnerMemoHelper* Helper() const { return FHelper.get(); }
  TcxCustomEdit* OwnerEdit() const { return FOwnerEdit; }

  bool EscapePending() const { return FEscapePending; }
  bool KeyHandled() const { return FKeyHandled; }
  void SetKeyHandled(bool Value) { FKeyHandled = Value; }
  // While locked, moving and sizing are ignored; unlocking never goes
  // below 0.
  void LockBounds(bool ALock);
  Integer BoundsLock() const { return FBoundsLock; }
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  const std::string& ImeName() const { return FImeName; }
  void SetImeName(const std::string& Value) { FImeName = Value; }
  // The memo window's own procedure, past every message handler of ours.
  win::LRESULT CallDefaultWindowProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  // Takes a value's text into the window with the editor's change events
  // held (or into the text while there is no window).
  void AssignEditValue(const Variant& Value);

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool CanFocus() override;
  void DefaultHandler(TMessage& Message) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  bool ExecuteAction(TBasicAction* Action);
  bool UpdateAction(TBasicAction* Action);

  // IcxContainerInnerControl
  TWinControl* Control() override { return this; }
  TcxContainer* ControlContainer() override;
  // IcxInnerEditProvider
  IcxCustomInnerEdit* GetInnerEdit() override { return FHelper.get(); }

 protected:
  void Click() override;
  void DblClick() override;
  void DoEnter() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMKeyDown(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  bool StartsOwnerDrag();
  void RouteClipboardMessage(win::UINT Msg);
  void FocusChangedInOwner();
  void PaintNonClientArea(TMessage& Message);

  bool FEscapePending = false;
  std::unique_ptr<TcxCustomInnerMemoHelper> FHelper;
  bool FKeyHandled = false;
  bool FConstructing = false;
  Integer FBoundsLock = 0;
  bool FAssigningText = false;
  TcxCustomEdit* FOwnerEdit = nullptr;  // the component owner
  TImeMode FImeMode = imDontCare;
  std::string FImeName;
};

// Repairs line breaks typed or pasted as LF CR: each LF immediately followed
// by a CR becomes CR LF, and a further CR LF goes after it (two line breaks,
// as the pair meant); CR LF pairs stay as they are.
std::string FixLfCrPairs(const std::string& Text);

void RegisterCustomInnerMemoClasses();
