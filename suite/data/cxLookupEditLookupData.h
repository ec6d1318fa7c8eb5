// The lookup data of a lookup editor: what the text editor and the
// drop-down machinery reach the list through. Typed text searches the list
// (or, with the drop-down open, filters it), keys move the list's focus, and
// the current key, the focused list row and the edit text are kept in step.
// Everything goes through the list operations of the lookup properties, so
// the same logic serves any list control a kind supplies.
#pragma once

#include <string>

#include "suite/editors/cxTextEditLookupData.h"

class TcxCustomDataController;
class TcxCustomLookupEdit;
class TcxCustomLookupEditProperties;

class TcxCustomLookupEditLookupData : public TcxCustomTextEditLookupData {
  VXN_DECLARE_CLASS(TcxCustomLookupEditLookupData)

 public:
  explicit TcxCustomLookupEditLookupData(TPersistent* AOwner);

  // IcxTextEditLookupData
  bool AdjustListSize(TSize& Size, Integer AMaxHeight) override;
  // The list's focus goes back to the current key's row.
  void ResetListHighlight() override { ShowCurrentKey(); }
  void CloseUp() override;
  void BeforeDropDown() override;
  void TypedTextChanged(const std::string& Text) override;
  bool ContainsText(const std::string& Text) override;
  TWinControl* ListControl() override;
  Variant CurrentKey() override { return FCurrentKey; }
  std::string DisplayTextOfKey(const Variant& Key) override;
  TNotifyEvent OnCurrentKeyChanged() override { return FOnKeyValueChange; }
  TNotifyEvent OnSelectItem() override { return FOnListItemSelect; }
  TSize CalculateListSize() override;
  void Navigate(Integer Direction, bool Wrap) override;
  void InitializeList(TWinControl* Parent) override;
  bool HasNoItems() override;
  bool IsPointInList(TPoint ScreenPoint) override;
  bool LocateText(std::string& Text, std::string& Tail, bool FromCurrent) override;
  void PositionList(const TRect& Rect) override;
  void ItemsChanged() override {}
  void CommitItemIndex() override;
  void SetCurrentKeyValue(const Variant& Key) override;
  void SetOnCurrentKeyChanged(TNotifyEvent Handler) override { FOnKeyValueChange = Handler; }
  void SetOnSelectItem(TNotifyEvent Handler) override { FOnListItemSelect = Handler; }
  void SyncItemIndexWithText() override;

  // Introduced here, in slot order.
  virtual void FireCurrentKeyChanged();
  virtual void FireSelectItem();
  // The current key becomes the record's key (here: its index).
  virtual void SetCurrentKeyFromRecord(Integer ARecordIndex);
  // The list focuses the current key's record.
  virtual void SyncFocusWithKey();
  virtual void ListClickHandler(TObject* Sender);
  virtual void ListItemChosenHandler(TObject* Sender, bool AAccepted);
  virtual void ListHookHandler(TObject* Sender);
  // Exactly the focused row is selected.
  virtual bool IsFocusedRowSelected();
  // The record whose list-field text is AText (whole) becomes current.
  virtual bool LocateByDisplayText(const std::string& AText);
  virtual void ResetIncrementalFilter();
  virtual void ShowCurrentKey();
  // The focused list row follows the edit text.
  virtual void SyncWithEditText();
  // The open drop-down is fitted to the rows the filter left.
  virtual void AdjustPopupHeight();

  bool ListVisible() const { return FListVisible; }
  // Stores the key without moving the list.
  void AssignCurrentKey(const Variant& Key) { FCurrentKey = Key; }
  TcxCustomLookupEdit* LookupEdit() const;
  TcxCustomLookupEditProperties* LookupProperties() const;
  TcxCustomDataController* ListDataController() const;

 private:
  // The record of the typed text when the open list filters by it.
  Integer FilterByText(Integer AItemIndex, const std::string& AText);

  TPersistent* FEditObject;
  bool FListVisible = false;
  TNotifyEvent FOnKeyValueChange;
  TNotifyEvent FOnListItemSelect;
  Variant FCurrentKey = Null();
};

void RegisterLookupEditLookupDataClasses();
