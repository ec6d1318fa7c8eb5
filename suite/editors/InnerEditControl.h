// What an edit window placed inside an editor (the single-line inner edit,
// the inner memo) does the same way whatever its window class: it hands its
// keys, clicks, focus changes, drags and clipboard messages to the editor
// that owns it, lets the editor answer the messages it leaves to its default
// handler, keeps still while the editor locks its bounds, and answers
// actions as the editor's data binding does. TBase is the window's class in
// the class library.
#pragma once

#include <string>

#include "platform/forms/StdCtrls.h"
#include "suite/editors/cxCustomInnerEdit.h"

class TBasicAction;
class TcxCustomEdit;

template <class TBase>
class InnerEditControl : public TBase, public IcxContainerInnerControl, public IcxInnerEditProvider {
 public:
  // AOwner is the editor.
  explicit InnerEditControl(TComponent* AOwner);

  TcxCustomEdit* OwnerEdit() const { return FOwnerEdit; }
  // The editor consumed the key being processed.
  bool KeyHandled() const { return FKeyHandled; }
  void SetKeyHandled(bool Value) { FKeyHandled = Value; }
  // While locked, moving and sizing are ignored; unlocking never goes below 0.
  void LockBounds(bool ALock);
  Integer BoundsLockCount() const { return FBoundsLockCount; }
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  const std::string& ImeName() const { return FImeName; }
  void SetImeName(const std::string& Value) { FImeName = Value; }
  // The edit window's own procedure, past every message handler of ours.
  win::LRESULT CallDefaultWindowProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void DefaultHandler(TMessage& Message) override;
  // The class library has no action handling of its own for an edit, so
  // these answer what the editor's data binding answers.
  bool ExecuteAction(TBasicAction* Action);
  bool UpdateAction(TBasicAction* Action);

  // IcxContainerInnerControl
  TWinControl* Control() override { return this; }
  TcxContainer* ControlContainer() override;

 protected:
  void Click() override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CreateHandle() override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

  // Hands a key press or release that the window's own filter left (Key is
  // not 0) to the editor, and notes whether the editor consumed it.
  void ForwardKeyPress(char32_t& Key);
  void ForwardKeyUp(Word& Key, TShiftState Shift);
  // A left click on an editor that drags automatically starts its drag.
  bool StartsOwnerDrag();
  // WM_CUT, WM_PASTE and WM_CLEAR done by the editor as the user's change: a
  // read-only editor copies on cut and takes no paste or clear.
  void RouteClipboardMessage(win::UINT Msg);

  // Set while the derived window is being made: its bounds stay as they are.
  bool FConstructing = false;

 private:
  void FocusChangedInOwner();

  TcxCustomEdit* FOwnerEdit = nullptr;  // the component owner
  bool FKeyHandled = false;
  Integer FBoundsLockCount = 0;
  TImeMode FImeMode = imDontCare;
  std::string FImeName;
};

extern template class InnerEditControl<TCustomEdit>;
extern template class InnerEditControl<TMemo>;
