// The lookup editor: a combo box whose drop-down shows a list control over
// a list data controller, whose value is the key of a list row and whose
// text is the display text of one list column (the list field). The
// properties declare the list as a set of operations, neutral here, that a
// concrete kind fills in with its list control; the lookup data and the
// editor use only those operations.
#pragma once

#include <string>

#include "suite/data/cxCustomDataController.h"
#include "suite/editors/cxComboBox.h"
#include "suite/foundation/cxLookAndFeels.h"

class TcxCustomLookupEdit;
class TcxCustomLookupEditLookupData;

class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties {
  VXN_DECLARE_CLASS(TcxCustomLookupEditProperties)

 public:
  explicit TcxCustomLookupEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  TClass EditClass() override;
  // The edit value is the key; it is the text only where the key is the
  // list field itself.
  Integer EditValueSource(bool Focused) override;
  Cardinal SupportedOperations() override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  void ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) override;
  Byte DisplayFormatOptions() override { return 0; }
  bool IsLookupItem(const std::string& Text) override;
  TClass LookupDataClass() override;
  // Page Up, Page Down, Up and Down without Alt, Home and End with Ctrl go
  // to the open list.
  bool IsLookupListKey(Word Key, TShiftState Shift) override;

  // --- the list, in slot order ---------------------------------------------------
  virtual TWinControl* LookupListControl();
  virtual bool AdjustsListHeight() { return true; }
  virtual Integer ListColumnCount() { return 0; }
  virtual TWinControl* ListGrid() { return nullptr; }
  virtual TcxCustomDataController* ListDataController() { return nullptr; }
  virtual Integer ListColumnsWidth() { return 0; }
  // The height of the header band and the whole rows that fit AHeight.
  virtual Integer FitListHeight(Integer AHeight) { return AHeight; }
  virtual Integer ListHeightForRows(Integer ARowCount) {
    (void)ARowCount;
    return 0;
  }
  virtual bool IsPointOnListRow(const TPoint& P) {
    (void)P;
    return false;
  }
  virtual void ListClosedHook() {}
  virtual void TypedTextHook(const std::string& AText) { (void)AText; }
  using TcxListItemChosenEvent = TDelegate<void(TObject* Sender, bool AAccepted)>;
  virtual void BindListEvents(const TNotifyEvent& AClick, const TNotifyEvent& AHook,
                              const TcxListItemChosenEvent& AChosen) {
    (void)AClick, (void)AHook, (void)AChosen;
  }
  virtual void BeforeListDropDownHook() {}
  virtual void ApplyListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
    (void)ALookAndFeel, (void)AColor, (void)AFont;
  }
  virtual void SuppressListMouseMove() {}
  virtual void ShowListFocusedRow() {}
  virtual void ReleaseListMouse() {}
  virtual void DetachFromListData();
  // The first record (from row 0 on) whose display text of the item is the
  // text, or starts with it when APartial; letter case ignored; -1 when none.
  virtual Integer FindRecordByText(Integer AItemIndex, const std::string& AText, bool APartial);
  virtual Integer ListFieldIndex() { return FListFieldIndex; }
  // The list field's display text of the row whose key is AKey.
  virtual std::string DisplayTextOfKey(const Variant& AKey) {
    (void)AKey;
    return {};
  }
  virtual bool UsesIncrementalFiltering() { return FIncrementalFiltering; }
  // The column searched and shown: -1 without columns.
  virtual Integer EffectiveListFieldIndex();
  // The key that stands for no row.
  virtual Variant EmptyKeyValue() { return Null(); }
  virtual void ListDataChanged(TObject* Sender);
  virtual void AttachToListData();
  virtual bool IsLookupBusy() { return FLookupBusyCount != 0; }
  virtual bool IsListDataLocked();
  virtual bool KeyIsListField() { return false; }
  virtual void LockListData();
  virtual void AssignListFieldIndex(Integer Value);
  virtual void UnlockListData();
  virtual void DetachListControl();
  virtual bool DefinedByLookupField() { return HasLookupField(); }
  virtual bool HasLookupField() { return false; }

  // After the columns changed: the stored index stays within them.
  void ClampListFieldIndex();
  // List-data changes raise no change notice while a lookup runs.
  void BeginLookupBusy() { ++FLookupBusyCount; }
  void EndLookupBusy() { --FLookupBusyCount; }
  // A change of the list data is being announced.
  bool IsListDataChanging() const { return FInListDataChanged; }

  // --- settings ----------------------------------------------------------------
  bool DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(bool Value) { SetPopupAutoSize(Value); }
  Integer DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(Integer Value) { SetPopupHeight(Value); }
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool Value) { FIncrementalFiltering = Value; }
  void SetListFieldIndex(Integer Value) { AssignListFieldIndex(Value); }
  Integer StoredListFieldIndex() const { return FListFieldIndex; }

 private:
  Integer FListFieldIndex = 0;
  Integer FLookupBusyCount = 0;
  bool FInListDataChanged = false;
  bool FIncrementalFiltering = true;
};

// The classes of a lookup editor kind whose settings are APropertiesClass.
TcxCustomEditKind LookupEditKind(TcxCustomEditPropertiesClass APropertiesClass);

class TcxCustomLookupEdit : public TcxCustomComboBox {
  VXN_DECLARE_CLASS(TcxCustomLookupEdit)

 public:
  explicit TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomLookupEdit() override;

  TcxCustomLookupEditProperties* ActiveLookupProperties() {
    return dynamic_cast<TcxCustomLookupEditProperties*>(ActiveProperties());
  }
  TcxCustomLookupEditLookupData* LookupEditData() const;

  void BeginPosting() override;
  void EndPosting() override;
  void RepositoryItemChanging() override;
  void UpdateTextFromEditValue() override;
  // The text is always prepared as for a focused editor.
  bool IsEditFocused() override { return true; }
  // A text that names no row gives the empty key.
  void DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool AEditFocused) override;
  bool NeedsLookupTextCheck() override { return false; }
  void OpenPopup() override;
  // The list's own size for its rows and columns.
  TSize PopupContentSize() override;
  // Without a width of its own the drop-down is as wide as the list's
  // columns, and at least as wide as the editor.
  void ApplyPopupSettings() override;

 protected:
  TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);

 private:
  void InitializeLookupEdit();
};

void RegisterLookupEditClasses();
