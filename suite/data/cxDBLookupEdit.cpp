#include "suite/data/cxDBLookupEdit.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetField.h"
#include "platform/rtl/LockScope.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/data/cxDBDataUtils.h"
#include "suite/data/cxDataConsts.h"
#include "suite/data/cxDBEditDefaultValuesProvider.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)

namespace {

// Whether the list data set is the data set D, holds D as a nested data
// set, or is a master of D (through master data sources, any depth).
bool IsLinkedTo(TDataSet* AListDataSet, TDataSet* D) {
  while (D) {
    if (D == AListDataSet) return true;
    if (TDataSetField* field = D->DataSetField(); field && field->DataSet() == AListDataSet) return true;
    TDataSource* master = D->DataSource();
    D = master ? master->DataSet() : nullptr;
  }
  return false;
}

}  // namespace

// --- properties ------------------------------------------------------------------------------------

TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties(TPersistent* AOwner)
    : TcxCustomLookupEditProperties(AOwner) {}

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() {
  if (FFreeNotificator) FFreeNotificator->OnFreeNotification = nullptr;
}

void TcxCustomDBLookupEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDBLookupEditProperties*>(Source);
  if (!source) {
    TcxCustomLookupEditProperties::Assign(Source);
    return;
  }
  LockChanges();
  // Mended: the properties-changed handler that the end of the lock runs may
  // raise; the lock ends after the copy so that its error reaches the caller.
  LockScope unlock([this] { UnlockChanges(true); }, [this] { UnlockChanges(false); });
  TcxCustomLookupEditProperties::Assign(Source);
  if (!DefinedByLookupField()) SetKeyFieldNames(source->KeyFieldNames());
  unlock.Close();
}

void TcxCustomDBLookupEditProperties::ReleaseDefaultValuesProvider() {
  TcxCustomLookupEditProperties::ReleaseDefaultValuesProvider();
  // The list lets go of the lookup field without telling the editors.
  LockChanges();
  ScopeExit unlock([this] { UnlockChanges(false); });
  NotifyChanged();
}

TAlignment TcxCustomDBLookupEditProperties::DefaultHorzAlignment() {
  if (TField* field = ListField()) return field->Alignment();
  return TcxCustomLookupEditProperties::DefaultHorzAlignment();
}

TClass TcxCustomDBLookupEditProperties::EditClass() { return TcxCustomDBLookupEdit::StaticClass(); }

void TcxCustomDBLookupEditProperties::NotifyChanged() {
  if (FLookupList) FLookupList->ClearLookupItems();
  if (TcxDBDataController* dc = ListDBDataController()) dc->DataModeController()->SetGridMode(IsGridModeOn());
  SyncLookupField();
  EnsureLookupResultColumn();
  TcxCustomLookupEditProperties::NotifyChanged();
}

Integer TcxCustomDBLookupEditProperties::EditValueSource(bool Focused) {
  if (LinkedLookupField()) return Focused ? 2 : 1;
  return TcxCustomLookupEditProperties::EditValueSource(Focused);
}

Integer TcxCustomDBLookupEditProperties::DefaultMaxLength() {
  if (TField* field = ListField()) return field->Size();
  return TcxCustomLookupEditProperties::DefaultMaxLength();
}

TClass TcxCustomDBLookupEditProperties::LookupDataClass() { return TcxCustomDBLookupEditLookupData::StaticClass(); }

Integer TcxCustomDBLookupEditProperties::FindRecordByText(Integer AItemIndex, const std::string& AText,
                                                          bool APartial) {
  if (!IsGridModeOn()) return TcxCustomLookupEditProperties::FindRecordByText(AItemIndex, AText, APartial);
  TcxDBDataController* dc = ListDBDataController();
  if (!dc) return -1;
  LockListData();
  ScopeExit unlock([this] { UnlockListData(); });
  TDataSet* dataSet = dc->DataSet();
  if (!dataSet || !dataSet->Active() || AItemIndex < 0 || AItemIndex >= dc->GetItemCount()) return -1;
  // A record being edited in the list data set keeps its place (see below).
  if (!IsListDataSetBrowsing()) return -1;
  TLocateOptions options{loCaseInsensitive};
  if (APartial) options.Include(loPartialKey);
  // Mended: a data-set error reaches the caller; only a text that does not
  // convert to the field's type means that nothing matches.
  const std::string kept = KeptListPosition(dataSet);
  Integer record = -1;
  try {
    if (dataSet->Locate(dc->DataFieldName(AItemIndex), Variant(AText), options)) record = dc->GetFocusedRecordIndex();
  } catch (const EVariantError&) {
    record = -1;
  }
  RestoreListPosition(dataSet, kept);
  return record;
}

Integer TcxCustomDBLookupEditProperties::ListFieldIndex() {
  if (TField* field = LinkedLookupField()) return ListColumnIndexOf(field->LookupResultField());
  return TcxCustomLookupEditProperties::ListFieldIndex();
}

std::string TcxCustomDBLookupEditProperties::DisplayTextOfKey(const Variant& AKey) {
  TcxDBDataController* dc = ListDBDataController();
  const Integer item = EffectiveListFieldIndex();
  if (!dc || item == -1) return {};
  if (!IsGridModeOn()) {
    const Integer record = RecordOfKey(AKey);
    return record == -1 ? std::string() : dc->GetDisplayText(record, item);
  }
  Integer index = 0;
  if (FLookupList->FindLookupValue(AKey, index)) return FLookupList->LookupItemAt(index)->DisplayText;
  // Mended: while the list data set edits a record its cursor stays: a
  // search would post or cancel that edit and carry it to another record.
  // Only the edited record itself answers, and nothing is kept.
  if (!IsListDataSetBrowsing()) {
    TField* field = ListField();
    std::vector<TField*> keys;
    dc->KeyDataSetFields(keys);
    const bool current = field && VariantsCompareEqual(ReadFieldListValues(dc->DataSet(), keys), AKey);
    return current ? field->AsString() : std::string();
  }
  std::string text;
  {
    LockListData();
    ScopeExit unlock([this] { UnlockListData(); });
    TDataSet* dataSet = dc->DataSet();
    TField* field = ListField();
    // Mended: a data-set error reaches the caller; a key that does not
    // convert to the key fields' types has no text.
    const std::string kept = KeptListPosition(dataSet);
    try {
      if (dataSet && dataSet->Active() && field && dataSet->Locate(KeyFieldNames(), AKey, {})) text = field->AsString();
    } catch (const EVariantError&) {
      text.clear();
    }
    RestoreListPosition(dataSet, kept);
  }
  // The cache may have been emptied by a change meanwhile: look again.
  if (FLookupList && !FLookupList->FindLookupValue(AKey, index)) FLookupList->InsertLookupItem(index, AKey, text);
  return text;
}

bool TcxCustomDBLookupEditProperties::UsesIncrementalFiltering() {
  return !IsGridModeOn() && TcxCustomLookupEditProperties::UsesIncrementalFiltering();
}

Variant TcxCustomDBLookupEditProperties::EmptyKeyValue() {
  const std::string names = KeyFieldNames();
  if (!HasSeveralFieldNames(names)) return Null();
  const Integer count = CountFieldNames(names);
  Variant keys = VarArrayCreate({0, count - 1}, varVariant);
  for (Integer i = 0; i < count; ++i) VarArrayPut(keys, Null(), {i});
  return keys;
}

bool TcxCustomDBLookupEditProperties::KeyIsListField() {
  const std::string names = KeyFieldNames();
  TcxDBDataController* dc = ListDBDataController();
  if (names.empty() || HasSeveralFieldNames(names) || !dc || !dc->DataSet()) return false;
  TField* key = dc->DataSet()->FindField(names);
  return key && key == ListField();
}

void TcxCustomDBLookupEditProperties::LockListData() {
  TcxCustomLookupEditProperties::LockListData();
  if (!IsGridModeOn()) return;
  // The data set is not redrawn while it is searched.
  ++FGridModeLockCount;
  if (TcxDBDataController* dc = ListDBDataController()) dc->BeginLocate();
}

void TcxCustomDBLookupEditProperties::UnlockListData() {
  if (FGridModeLockCount > 0) {
    if (TcxDBDataController* dc = ListDBDataController()) dc->EndLocate();
    --FGridModeLockCount;
  }
  TcxCustomLookupEditProperties::UnlockListData();
}

void TcxCustomDBLookupEditProperties::CheckNotDefinedByLookupField() {
  if (DefinedByLookupField() && !FInternalAssignment) DatabaseError(DataResourceText(cxSDBPropertyDefinedByLookupField));
}

void TcxCustomDBLookupEditProperties::AssignListFieldIndex(Integer Value) {
  CheckNotDefinedByLookupField();
  TcxCustomLookupEditProperties::AssignListFieldIndex(Value);
}

void TcxCustomDBLookupEditProperties::SyncLookupField() {
  LinkLookupField(LinkedLookupField());
  CheckCircularLink();
}

void TcxCustomDBLookupEditProperties::EnsureLookupResultColumn() {
  if (TField* field = LinkedLookupField()) AddListColumn(field->LookupResultField());
}

void TcxCustomDBLookupEditProperties::LookupFieldFreed(TObject*) { SyncLookupField(); }

TField* TcxCustomDBLookupEditProperties::EditedField() {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  auto* dbProvider =
      provider ? dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(provider->ProviderObject()) : nullptr;
  return dbProvider ? dbProvider->Field() : nullptr;
}

TField* TcxCustomDBLookupEditProperties::LinkedLookupField() {
  TField* field = EditedField();
  if (!field || !field->Lookup() || field->ComponentState().Contains(csDestroying)) return nullptr;
  return field;
}

void TcxCustomDBLookupEditProperties::LinkLookupField(TField* AField) {
  if (AField == FLookupField) return;
  FLookupField = AField;
  if (!AField) {
    FFreeNotificator.reset();
    FDataSource.reset();
    return;
  }
  if (!FDataSource) FDataSource = std::make_unique<TDataSource>(nullptr);
  FFreeNotificator.reset(new TcxFreeNotificator(nullptr));
  FFreeNotificator->OnFreeNotification = TNotifyEvent(this, &TcxCustomDBLookupEditProperties::LookupFieldFreed);
  FFreeNotificator->AddSender(AField);
  FDataSource->SetDataSet(AField->LookupDataSet());
  TcxDBDataController* dc = ListDBDataController();
  if (!dc) return;
  auto internal = SetForScope(FInternalAssignment, true);
  dc->SetDataSource(FDataSource.get());
  if (ListColumnIndexOf(AField->LookupResultField()) == -1) SetListFieldNames(AField->LookupResultField());
  SetKeyFieldNames(AField->LookupKeyFields());
  AssignListFieldIndex(0);
}

void TcxCustomDBLookupEditProperties::CheckCircularLink() {
  TcxDBDataController* dc = ListDBDataController();
  if (dc) CheckCircularLink(dc->DataSource());
}

void TcxCustomDBLookupEditProperties::CheckCircularLink(TDataSource* AListSource) {
  TField* edited = EditedField();
  if (!edited || !AListSource || !AListSource->DataSet()) return;
  if (IsLinkedTo(AListSource->DataSet(), edited->DataSet())) DatabaseError(DataResourceText(cxSDBCircularDataLink));
}

Integer TcxCustomDBLookupEditProperties::RecordOfKey(const Variant& AKey) {
  TcxDBDataController* dc = ListDBDataController();
  if (!dc) return -1;
  try {
    return dc->FindRecordByKey(AKey);
  } catch (const EVariantError&) {
    return -1;
  }
}

Variant TcxCustomDBLookupEditProperties::KeyOfRecord(Integer ARecordIndex) {
  TcxDBDataController* dc = ListDBDataController();
  if (ARecordIndex == -1 || !dc) return Null();
  return dc->GetRecordId(ARecordIndex);
}

// Mended: a search made while the list announces a change of its data (an
// editor redisplays its text) leaves the list data set's cursor where the
// change put it; moving it under the one who moved it would make that one
// work on another record.
std::string TcxCustomDBLookupEditProperties::KeptListPosition(TDataSet* ADataSet) {
  return ADataSet && IsListDataChanging() && ADataSet->Active() ? ADataSet->Bookmark() : std::string();
}

void TcxCustomDBLookupEditProperties::RestoreListPosition(TDataSet* ADataSet, const std::string& ABookmark) {
  if (ABookmark.empty() || ADataSet->Bookmark() == ABookmark || !ADataSet->BookmarkValid(ABookmark)) return;
  ADataSet->SetBookmark(ABookmark);
}

bool TcxCustomDBLookupEditProperties::IsListDataSetBrowsing() {
  TcxDBDataController* dc = ListDBDataController();
  TDataSet* dataSet = dc ? dc->DataSet() : nullptr;
  return !dataSet || !IsEditState(dataSet->State());
}

TField* TcxCustomDBLookupEditProperties::ListField() {
  const Integer item = EffectiveListFieldIndex();
  return item == -1 ? nullptr : ListColumnField(item);
}

std::string TcxCustomDBLookupEditProperties::KeyFieldNames() {
  TcxDBDataController* dc = ListDBDataController();
  return dc ? dc->KeyFieldNames() : std::string();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const std::string& Value) {
  CheckNotDefinedByLookupField();
  TcxDBDataController* dc = ListDBDataController();
  if (!dc || dc->KeyFieldNames() == Value) return;
  dc->SetKeyFieldNames(Value);
  NotifyChanged();
}

std::string TcxCustomDBLookupEditProperties::ListFieldNames() {
  std::string names;
  for (Integer i = 0; i < ListColumnCount(); ++i) {
    if (i > 0) names += ";";
    names += ListColumnFieldName(i);
  }
  return names;
}

void TcxCustomDBLookupEditProperties::SetListFieldNames(const std::string& Value) {
  const std::string old = ListFieldNames();
  {
    // Mended: the update ends after the columns are made, where an error of
    // the list's handlers reaches the caller.
    BeginListColumnsUpdate();
    LockScope update([this] { EndListColumnsUpdate(); }, [this] { CancelListColumnsUpdate(); });
    CreateListColumns(Value);
    EnsureLookupResultColumn();
    ClampListFieldIndex();
    update.Close();
  }
  if (ListFieldNames() != old) NotifyChanged();
}

void TcxCustomDBLookupEditProperties::SetGridMode(bool Value) {
  if (Value == IsGridModeOn()) return;
  if (Value)
    FLookupList = std::make_unique<TcxLookupList>();
  else
    FLookupList.reset();
  NotifyChanged();
}

// --- lookup data --------------------------------------------------------------------------------------

TcxCustomDBLookupEditProperties* TcxCustomDBLookupEditLookupData::DBProperties() const {
  return dynamic_cast<TcxCustomDBLookupEditProperties*>(LookupProperties());
}

void TcxCustomDBLookupEditLookupData::SetCurrentKeyFromRecord(Integer ARecordIndex) {
  TcxCustomDBLookupEditProperties* properties = DBProperties();
  AssignCurrentKey(properties ? properties->KeyOfRecord(ARecordIndex) : Null());
}

void TcxCustomDBLookupEditLookupData::SyncFocusWithKey() {
  TcxCustomDBLookupEditProperties* properties = DBProperties();
  TcxDBDataController* dc = properties ? properties->ListDBDataController() : nullptr;
  // A record being edited in the list data set keeps its place, and so does
  // the cursor while the list announces a change of its data.
  if (!dc || (properties->IsGridModeOn() && (!properties->IsListDataSetBrowsing() || properties->IsListDataChanging())))
    return;
  properties->LockListData();
  ScopeExit unlock([properties] { properties->UnlockListData(); });
  // Mended: a data-set error reaches the caller; a key that does not
  // convert to the key fields' types is simply not found.
  try {
    dc->LocateByKey(CurrentKey());
  } catch (const EVariantError&) {
  }
}

// --- the editor ----------------------------------------------------------------------------------------

TcxCustomEditKind DBLookupEditKind(TcxCustomEditPropertiesClass APropertiesClass) {
  return LookupEditKind(APropertiesClass);
}

TcxCustomDBLookupEdit::TcxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDBLookupEdit(AOwner, AIsInplace, DBLookupEditKind(TcxCustomDBLookupEditProperties::StaticClass())) {}

TcxCustomDBLookupEdit::TcxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomLookupEdit(AOwner, AIsInplace, AKind) {}

bool TcxCustomDBLookupEdit::IsAcceptableChar(char32_t Ch) {
  TcxCustomDBLookupEditProperties* properties = ActiveDBLookupProperties();
  TField* field = properties ? properties->ListField() : nullptr;
  return field ? field->IsValidChar(Ch) : true;
}

Variant TcxCustomDBLookupEdit::ItemIndexToValue(Integer Index) {
  TcxCustomDBLookupEditProperties* properties = ActiveDBLookupProperties();
  return properties ? properties->KeyOfRecord(Index) : Null();
}

Integer TcxCustomDBLookupEdit::ValueToItemIndex(const Variant& Value) {
  TcxCustomDBLookupEditProperties* properties = ActiveDBLookupProperties();
  return properties ? properties->RecordOfKey(Value) : -1;
}

void RegisterDBLookupEditClasses() {
  RegisterClasses({TcxCustomDBLookupEditProperties::StaticClass(), TcxCustomDBLookupEditLookupData::StaticClass(),
                   TcxCustomDBLookupEdit::StaticClass()});
}
