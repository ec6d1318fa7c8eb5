/*
 * Implements the lookup combo box and its properties. The properties hold the list field index and
 * the incremental filtering flag, and declare the list as virtual operations with neutral defaults
 * that a concrete kind overrides. They turn list-data change notices into property change notices,
 * except while a lookup is busy, while the list data is externally locked, or while such a notice
 * is already running. The editor translates between the key it holds as edit value and the list
 * field's text, and keeps the lookup data's current key in step with that value. It also widens
 * the drop-down to the list's columns.
 */
#include "suite/data/cxLookupEdit.h"

#include <algorithm>

#include "platform/rtl/LockScope.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/data/cxLookupEditLookupData.h"
#include "suite/foundation/cxVariants.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)

// The operation bit of a lookup editor whose edit value is a key.
inline constexpr Cardinal esoLookupKeyValue = 0x1000;

// --- properties ------------------------------------------------------------------------------------

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner) {
  // The defaults below are set under a change lock, which the ScopeExit releases with false when
  // the constructor ends, also if a setter throws.
  LockChanges();
  ScopeExit unlock([this] { UnlockChanges(false); });
  SetDropDownAutoSize(false);
  SetDropDownHeight(0);
  SetDropDownListStyle(lsEditFixedList);
  SetDropDownRows(8);
  SetDropDownSizeable(false);
  SetDropDownWidth(0);
  FIncrementalFiltering = true;
  FListFieldIndex = 0;
}

void TcxCustomLookupEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomLookupEditProperties*>(Source);
  // A source of another kind gets only the combo box copy.
  if (!source) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  LockChanges();
  // Mended: the properties-changed handler that the end of the lock runs may
  // raise; the lock ends after the copy so that its error reaches the caller.
  LockScope unlock([this] { UnlockChanges(true); }, [this] { UnlockChanges(false); });
  TcxCustomComboBoxProperties::Assign(Source);
  // A list defined by a lookup field keeps the field's column.
  if (!DefinedByLookupField()) AssignListFieldIndex(source->ListFieldIndex());
  FIncrementalFiltering = source->IncrementalFiltering();
  unlock.Close();
}

TClass TcxCustomLookupEditProperties::EditClass() { return TcxCustomLookupEdit::StaticClass(); }

// 1 when the key is the list field itself, else 0; the Focused argument plays no part.
Integer TcxCustomLookupEditProperties::EditValueSource(bool) { return KeyIsListField() ? 1 : 0; }

Cardinal TcxCustomLookupEditProperties::SupportedOperations() {
  Cardinal operations = TcxCustomComboBoxProperties::SupportedOperations();
  // esoLookupKeyValue is thus added exactly when KeyIsListField is false.
  if (EditValueSource(false) == 0) operations |= esoLookupKeyValue;
  return operations;
}

void TcxCustomLookupEditProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) {
  // The base conversion applies when the key is the list field, or when a lookup field exists and
  // the editor is unfocused. Otherwise the edit value becomes the list field's display text of the
  // key Value.
  if (KeyIsListField() || (HasLookupField() && !Focused))
    TcxCustomComboBoxProperties::ConvertToEditValue(Value, EditValue, Focused);
  else
    EditValue = Variant(DisplayTextOfKey(Value));
}

bool TcxCustomLookupEditProperties::IsLookupItem(const std::string& Text) {
  const Integer item = EffectiveListFieldIndex();
  // False without columns (index -1) or without a list controller. Otherwise an exact match of the
  // whole text is required.
  return item != -1 && ListDataController() && FindRecordByText(item, Text, false) != -1;
}

TClass TcxCustomLookupEditProperties::LookupDataClass() { return TcxCustomLookupEditLookupData::StaticClass(); }

bool TcxCustomLookupEditProperties::IsLookupListKey(Word Key, TShiftState Shift) {
  switch (Key) {
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_UP:
    case win::VK_DOWN: return !Shift.Contains(ssAlt);
    case win::VK_HOME:
    case win::VK_END: return Shift.Contains(ssCtrl);
    default: return false;
  }
}

TWinControl* TcxCustomLookupEditProperties::LookupListControl() { return ListGrid(); }

void TcxCustomLookupEditProperties::DetachFromListData() {
  // Removal uses the same delegate as AttachToListData, so the listener added there is the one
  // removed; both do nothing without a controller.
  if (TcxCustomDataController* dc = ListDataController())
    dc->RemoveDataChangedListener(TNotifyEvent(this, &TcxCustomLookupEditProperties::ListDataChanged));
}

void TcxCustomLookupEditProperties::AttachToListData() {
  if (TcxCustomDataController* dc = ListDataController())
    dc->AddDataChangedListener(TNotifyEvent(this, &TcxCustomLookupEditProperties::ListDataChanged));
}

Integer TcxCustomLookupEditProperties::FindRecordByText(Integer AItemIndex, const std::string& AText, bool APartial) {
  TcxCustomDataController* dc = ListDataController();
  // -1 without a controller, or when AItemIndex lies outside 0 to GetItemCount() - 1.
  if (!dc || AItemIndex < 0 || AItemIndex >= dc->GetItemCount()) return -1;
  return dc->FindRecordIndexByText(0, AItemIndex, true, false, APartial, AText);
}

Integer TcxCustomLookupEditProperties::EffectiveListFieldIndex() {
  const Integer index = ListFieldIndex();
  const Integer count = ListColumnCount();
  // An out-of-range stored index falls back to the last column. Index 3 with 2 columns gives 1;
  // with no columns the result is -1, which callers treat as nothing to search.
  return index < count ? index : count - 1;
}

void TcxCustomLookupEditProperties::ListDataChanged(TObject*) {
  // FInListDataChanged blocks re-entry while NotifyChanged runs.
  if (FInListDataChanged || IsLookupBusy() || IsListDataLocked()) return;
  // SetForScope restores the flag when the method ends, also if NotifyChanged throws.
  auto announcing = SetForScope(FInListDataChanged, true);
  NotifyChanged();
}

bool TcxCustomLookupEditProperties::IsListDataLocked() {
  TcxCustomDataController* dc = ListDataController();
  return dc && dc->IsExternallyLocked();
}

void TcxCustomLookupEditProperties::LockListData() {
  // IncExternalLock and DecExternalLock must pair; the lookup data calls LockListData and
  // UnlockListData in pairs.
  if (TcxCustomDataController* dc = ListDataController()) dc->IncExternalLock();
}

void TcxCustomLookupEditProperties::UnlockListData() {
  if (TcxCustomDataController* dc = ListDataController()) dc->DecExternalLock();
}

void TcxCustomLookupEditProperties::AssignListFieldIndex(Integer Value) {
  const Integer count = ListColumnCount();
  // Clamped to the columns: with 3 columns, 5 becomes 2 and -1 becomes 0, and with none the index
  // is 0. An unchanged value raises no change notice.
  Value = count == 0 ? 0 : std::clamp<Integer>(Value, 0, count - 1);
  if (Value == FListFieldIndex) return;
  FListFieldIndex = Value;
  NotifyChanged();
}

void TcxCustomLookupEditProperties::ClampListFieldIndex() {
  const Integer count = ListColumnCount();
  // Only lowers the index, and raises no notice. With 2 columns index 4 becomes 1; with none it
  // becomes 0.
  if (FListFieldIndex >= count) FListFieldIndex = std::max<Integer>(count - 1, 0);
}

void TcxCustomLookupEditProperties::DetachListControl() {
  if (TWinControl* list = LookupListControl()) list->SetParent(nullptr);
}

// --- the editor ------------------------------------------------------------------------------------

TcxCustomEditKind LookupEditKind(TcxCustomEditPropertiesClass APropertiesClass) {
  return ComboBoxKind(APropertiesClass);
}

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomLookupEdit(AOwner, AIsInplace, LookupEditKind(TcxCustomLookupEditProperties::StaticClass())) {}

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomComboBox(AOwner, AIsInplace, AKind) {
  InitializeLookupEdit();
}

TcxCustomLookupEdit::~TcxCustomLookupEdit() {
  // The list belongs to the properties: the popup window, which frees its
  // children, lets go of it first.
  TcxCustomLookupEditProperties* properties = ActiveLookupProperties();
  TWinControl* list = properties ? properties->LookupListControl() : nullptr;
  // The list is unparented only while its parent is still this editor's popup window.
  if (list && PopupWindow() && list->Parent() == PopupWindow()) list->SetParent(nullptr);
}

// Sets the default width to 145, keeping the current position and height.
void TcxCustomLookupEdit::InitializeLookupEdit() { SetBounds(Left(), Top(), 145, Height()); }

TcxCustomLookupEditLookupData* TcxCustomLookupEdit::LookupEditData() const {
  return dynamic_cast<TcxCustomLookupEditLookupData*>(LookupData());
}

// List-data changes made while the value is posted raise no change notice.
void TcxCustomLookupEdit::BeginPosting() {
  // Busy begins before the base posting and ends after it, so the count brackets the whole
  // posting, nested inside any outer busy scope.
  if (TcxCustomLookupEditProperties* properties = ActiveLookupProperties()) properties->BeginLookupBusy();
  TcxCustomComboBox::BeginPosting();
}

void TcxCustomLookupEdit::EndPosting() {
  TcxCustomComboBox::EndPosting();
  if (TcxCustomLookupEditProperties* properties = ActiveLookupProperties()) properties->EndLookupBusy();
}

void TcxCustomLookupEdit::RepositoryItemChanging() {
  TcxCustomComboBox::RepositoryItemChanging();
  // The list belongs to the properties about to go out of use.
  if (TcxCustomLookupEditProperties* properties = ActiveLookupProperties()) properties->DetachListControl();
}

void TcxCustomLookupEdit::UpdateTextFromEditValue() {
  TcxCustomComboBox::UpdateTextFromEditValue();
  TcxCustomLookupEditLookupData* data = LookupEditData();
  TcxCustomLookupEditProperties* properties = ActiveLookupProperties();
  if (!data || !properties) return;
  // With the popup open, SetCurrentKeyValue also moves the list's focus to the key's row.
  if (IsPopupShown())
    data->SetCurrentKeyValue(EditValue());
  // Mended: the closed editor's key follows a value set from outside too, so
  // that the keys step on from the value shown, not from an earlier one.
  else if (!properties->KeyIsListField())
    data->AssignCurrentKey(EditValue());
}

void TcxCustomLookupEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  TcxCustomLookupEditProperties* properties = ActiveLookupProperties();
  TcxCustomLookupEditLookupData* data = LookupEditData();
  // Without properties or lookup data, or when the key is the list field, the text itself is the
  // value.
  if (!properties || !data || properties->KeyIsListField()) {
    AEditValue = DisplayValue;
    return;
  }
  const Variant key = data->CurrentKey();
  // If the current key already shows this text, that key is kept without a search. Of two rows
  // with the same text, the current one therefore stays chosen.
  if (VariantsAreEqual(Variant(properties->DisplayTextOfKey(key)), DisplayValue)) {
    AEditValue = key;
    return;
  }
  // Otherwise an exact text search decides, and a miss gives EmptyKeyValue.
  AEditValue = data->LocateByDisplayText(VarToStr(DisplayValue)) ? data->CurrentKey() : properties->EmptyKeyValue();
}

void TcxCustomLookupEdit::OpenPopup() {
  TcxCustomComboBox::OpenPopup();
  // After the base has opened the popup, the list focuses the row of the current edit value.
  if (TcxCustomLookupEditLookupData* data = LookupEditData()) data->SetCurrentKeyValue(EditValue());
}

TSize TcxCustomLookupEdit::PopupContentSize() {
  TcxCustomLookupEditLookupData* data = LookupEditData();
  // Without lookup data the size is zero.
  return data ? data->CalculateListSize() : TSize{0, 0};
}

void TcxCustomLookupEdit::ApplyPopupSettings() {
  TcxCustomComboBox::ApplyPopupSettings();
  TcxCustomLookupEditProperties* properties = ActiveLookupProperties();
  TcxCustomEditPopupWindow* popup = PopupWindow();
  // An explicit popup width, auto-sizing, or a sizeable popup the user has resized leaves the
  // width alone.
  if (!properties || !popup || properties->PopupWidth() != 0 || properties->PopupAutoSize() ||
      (UserSized() && properties->PopupSizeable()))
    return;
  const TRect e = popup->PopupViewInfo()->ClientExtents();
  // Columns width plus the popup's left and right client extents, but at least the owner's width.
  // Columns of 300 with extents 2 and 2 against a 145-pixel editor give max(304, 145) = 304.
  popup->SetPopupWidth(std::max<Integer>(properties->ListColumnsWidth() + e.Left + e.Right, PopupOwnerBounds().Width()));
}

void RegisterLookupEditClasses() {
  // The lookup data class is registered first, then the properties and editor classes.
  RegisterLookupEditLookupDataClasses();
  RegisterClasses({TcxCustomLookupEditProperties::StaticClass(), TcxCustomLookupEdit::StaticClass()});
}
