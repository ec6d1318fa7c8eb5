// The multi-line edit window a memo editor places inside itself. It hands
// its keys, mouse, focus, clipboard and text messages to the editor, so the
// editor decides about editing, values and events, repairs line breaks typed
// or pasted as LF CR, lets the dialog see Escape, and leaves its scroll bars
// to the editor, which draws its own over them.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/StdCtrls.h"
#include "suite/editors/InnerEditControl.h"
#include "suite/editors/InnerEditHelperForwards.h"
#include "suite/editors/cxInnerTextEdit.h"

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
class TcxCustomInnerMemoHelper : public InnerEditHelperForwards<TcxCustomInnerMemo>, public IcxInnerMemo {
  VXN_DECLARE_CLASS(TcxCustomInnerMemoHelper)

 public:
  explicit TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AEdit);

  void AssignEditValue(const Variant& Value) override;
  TcxEditEchoMode EchoMode() override { return eemNormal; }
  bool IsMultiLine() override { return true; }
  char PasswordChar() override { return 0; }
  // A memo never hides its text.
  void SetEchoMode(TcxEditEchoMode) override {}
  void SetPasswordChar(char) override {}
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
};

class TcxCustomInnerMemo : public InnerEditControl<TMemo> {
  VXN_DECLARE_CLASS(TcxCustomInnerMemo)

 public:
  // AOwner is the memo editor.
  explicit TcxCustomInnerMemo(TComponent* AOwner);
  ~TcxCustomInnerMemo() override;

  TcxCustomInnerMemoHelper* Helper() const { return FHelper.get(); }

  bool EscapePending() const { return FEscapePending; }
  // Takes a value's text into the window with the editor's change events
  // held (or into the text while there is no window).
  void AssignEditValue(const Variant& Value);

  bool CanFocus() override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

  // IcxInnerEditProvider
  IcxCustomInnerEdit* GetInnerEdit() override { return FHelper.get(); }

 protected:
  void DoEnter() override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void WMKeyDown(TMessage& Message) override;

 private:
  void PaintNonClientArea(TMessage& Message);

  bool FEscapePending = false;
  std::unique_ptr<TcxCustomInnerMemoHelper> FHelper;
  bool FAssigningText = false;
};

// Repairs line breaks typed or pasted as LF CR: each LF immediately followed
// by a CR becomes CR LF, and a further CR LF goes after it (two line breaks,
// as the pair meant); CR LF pairs stay as they are.
std::string FixLfCrPairs(const std::string& Text);

void RegisterCustomInnerMemoClasses();
