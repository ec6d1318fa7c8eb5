// The face an inner edit window (the single-line edit or the memo) shows its
// editor: the text-edit interface, each call forwarded to the window. The
// parts where the two windows differ (echo, password, multi-line, value
// assignment) are left to each helper.
#pragma once

#include <string>

#include "platform/rtl/ScopeExit.h"
#include "suite/editors/cxInnerTextEdit.h"
#include "suite/foundation/cxClasses.h"

template <class TEdit>
class InnerEditHelperForwards : public TcxInterfacedPersistent, public IcxInnerTextEdit {
 public:
  explicit InnerEditHelperForwards(TEdit* AEdit) : TcxInterfacedPersistent(AEdit), FEdit(AEdit) {}
  TEdit* Edit() const { return FEdit; }

  // IcxContainerInnerControl
  TWinControl* Control() override { return FEdit; }
  TcxContainer* ControlContainer() override { return FEdit->ControlContainer(); }
  // IcxCustomInnerEdit
  TcxCustomEdit* OwnerEdit() override { return FEdit->OwnerEdit(); }
  win::LRESULT CallDefaultWindowProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) override {
    return FEdit->CallDefaultWindowProc(Msg, WParam, LParam);
  }
  // A memo's lines are its window's text, without a line break after the last.
  Variant EditValue() override { return Variant(FEdit->GetText()); }
  TNotifyEvent OnChange() override { return FEdit->OnChange; }
  bool ReadOnly() override { return FEdit->ReadOnly(); }
  void LockBounds(bool ALock) override { FEdit->LockBounds(ALock); }
  void FocusWithoutAutoSelect() override {
    const bool saved = FEdit->AutoSelect();
    FEdit->SetAutoSelect(false);
    ScopeExit restore([this, saved] { FEdit->SetAutoSelect(saved); });
    FEdit->SetFocus();
  }
  void SetParent(TWinControl* Value) override { FEdit->SetParent(Value); }
  void SetOnChange(TNotifyEvent Value) override { FEdit->OnChange = Value; }
  void SetReadOnly(bool Value) override { FEdit->SetReadOnly(Value); }
  // IcxInnerTextEdit
  void ClearSelection() override { FEdit->ClearSelection(); }
  void CopyToClipboard() override { FEdit->CopyToClipboard(); }
  TAlignment Alignment() override { return FEdit->Alignment(); }
  bool AutoSelect() override { return FEdit->AutoSelect(); }
  TEditCharCase CharCase() override { return FEdit->CharCase(); }
  bool HideSelection() override { return FEdit->HideSelection(); }
  // Composed input arrives as whole code points (WM_CHAR), so no trail byte
  // of a double-byte character is ever outstanding.
  char ImeLastChar() override { return 0; }
  TImeMode ImeMode() override { return FEdit->ImeMode(); }
  std::string ImeName() override { return FEdit->ImeName(); }
  bool KeyHandled() override { return FEdit->KeyHandled(); }
  Integer MaxLength() override { return FEdit->MaxLength(); }
  bool OEMConvert() override { return FEdit->OEMConvert(); }
  Integer SelLength() override { return FEdit->SelLength(); }
  Integer SelStart() override { return FEdit->SelStart(); }
  std::string SelText() override { return FEdit->SelText(); }
  void SelectAll() override {
    if (FEdit->HandleAllocated()) FEdit->SelectAll();
  }
  void SetAlignment(TAlignment Value) override { FEdit->SetAlignment(Value); }
  void SetAutoSelect(bool Value) override { FEdit->SetAutoSelect(Value); }
  void SetCharCase(TEditCharCase Value) override { FEdit->SetCharCase(Value); }
  void SetHideSelection(bool Value) override { FEdit->SetHideSelection(Value); }
  void SetKeyHandled(bool Value) override { FEdit->SetKeyHandled(Value); }
  void SetImeMode(TImeMode Value) override { FEdit->SetImeMode(Value); }
  void SetImeName(const std::string& Value) override { FEdit->SetImeName(Value); }
  void SetMaxLength(Integer Value) override { FEdit->SetMaxLength(Value); }
  void SetOEMConvert(bool Value) override { FEdit->SetOEMConvert(Value); }
  void SetSelLength(Integer Value) override {
    if (FEdit->HandleAllocated()) FEdit->SetSelLength(Value);
  }
  void SetSelStart(Integer Value) override {
    if (FEdit->HandleAllocated()) FEdit->SetSelStart(Value);
  }
  void SetSelText(const std::string& Value) override { FEdit->SetSelText(Value); }

 protected:
  TEdit* FEdit;
};
