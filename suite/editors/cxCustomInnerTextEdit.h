// The single-line edit window a text editor places inside itself: it does
// the typing, caret, selection and clipboard work while the editor has the
// focus, hands its keys, mouse, focus, drags and clipboard messages to the
// editor, keeps its window free of borders and margins, and tells the editor
// whether the editor consumed the key being processed. The editor talks to
// it through the helper's IcxInnerTextEdit.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/StdCtrls.h"
#include "suite/editors/InnerEditControl.h"
#include "suite/editors/InnerEditHelperForwards.h"
#include "suite/editors/cxInnerTextEdit.h"

class TcxCustomEdit;
class TcxCustomInnerTextEdit;

// What the inner edit needs of the text editor that owns it beyond the
// editor base. The text editor implements it.
class IcxInnerTextEditOwner {
 public:
  virtual ~IcxInnerTextEditOwner() = default;
  // False: Enter is swallowed before the window beeps at it.
  virtual bool BeepOnEnter() = 0;
  // Set by a drop-down editor when Enter or Escape closed its popup.
  virtual bool PopupClosedKey() = 0;
  virtual void SetPopupClosedKey(bool Value) = 0;
  virtual void ShowSelectionHighlight(bool Value) = 0;
  // The editor's LookupChanging flag.
  virtual void SetLookupChanging(bool Value) = 0;
  // The editor's unused-key path: a host may consume the key (0).
  virtual void ForwardUnusedKey(Word& Key, TShiftState Shift) = 0;
  virtual void EraseSelection() = 0;
  // The lookup's drop-down list; nil without one.
  virtual TWinControl* LookupListControl() = 0;
};

// The inner edit's face towards its editor.
class TcxCustomInnerTextEditHelper : public InnerEditHelperForwards<TcxCustomInnerTextEdit> {
  VXN_DECLARE_CLASS(TcxCustomInnerTextEditHelper)

 public:
  explicit TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit);

  void AssignEditValue(const Variant& Value) override;
  TcxEditEchoMode EchoMode() override;
  bool IsMultiLine() override { return false; }
  char PasswordChar() override;
  void SetEchoMode(TcxEditEchoMode Value) override;
  void SetPasswordChar(char Value) override;
};

class TcxCustomInnerTextEdit : public InnerEditControl<TCustomEdit> {
  VXN_DECLARE_CLASS(TcxCustomInnerTextEdit)

 public:
  // AOwner is the text editor.
  explicit TcxCustomInnerTextEdit(TComponent* AOwner);
  ~TcxCustomInnerTextEdit() override;

  TcxCustomInnerTextEditHelper* Helper() const { return FHelper.get(); }

  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  // The inner edit's own password character; the window shows it only in
  // password echo, and "*" in its place while it is #0.
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  // Stores left alignment instead while the editor's properties ask for
  // left alignment during editing; a change makes the window anew.
  void SetAlignment(TAlignment Value);
  virtual void ResetMargins();

  bool CanFocus() override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

  // IcxInnerEditProvider
  IcxCustomInnerEdit* GetInnerEdit() override { return FHelper.get(); }

 protected:
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void WMKeyDown(TMessage& Message) override;
  void WMChar(TMessage& Message) override;

 private:
  IcxInnerTextEditOwner* TextOwner() const;
  void UpdateWindowPasswordChar();

  std::unique_ptr<TcxCustomInnerTextEditHelper> FHelper;
  TcxEditEchoMode FEchoMode = eemNormal;
  char FPasswordChar = 0;
};

// The alignment a new inner edit starts with.
inline constexpr TAlignment cxInnerTextEditDefaultAlignment = taLeftJustify;

void RegisterCustomInnerTextEditClasses();
