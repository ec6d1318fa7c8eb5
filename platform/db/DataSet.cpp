/*
 * Implements the data set's cursor life cycle, its window of record buffers, navigation, editing,
 * filtering and links to nested sets, keeping every attached data source's links in step. Buffers_
 * holds BufferCount_ + 1 buffers: the first RecordCount_ are the window's rows, ActiveRecord_
 * indexes the current row, and the buffer at RecordCount_ is scratch space that fetches fill
 * before it is moved into place. The Internal* calls and GetRecord do the cursor work, and the
 * code here arranges buffers around them. Every change that links must hear of passes through
 * DataEvent. DataEvent also pays notices that were owed by paths that could not send them, such as
 * a failed fetch, a refused insert or controls enabled while an error unwinds.
 */
#include "platform/db/DataSet.h"

#include <algorithm>

#include "platform/db/AggregateField.h"
#include "platform/db/BlobFields.h"
#include "platform/db/DataSetField.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbConsts.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/LockScope.h"
#include "platform/rtl/ScopeExit.h"

namespace {

bool IsTypeCompatible(TFieldType fieldType, TFieldType defType) {
  if (fieldType == defType) return true;
  // An auto-increment column may be read by a plain integer field.
  if (fieldType == ftInteger && defType == ftAutoInc) return true;
  if (fieldType == ftString && defType == ftFixedChar) return true;
  // An ftBlob field accepts any BLOB-range definition, while other BLOB field types must match
  // exactly; for example, an ftMemo field on an ftGraphic definition fails.
  if (fieldType == ftBlob && (defType >= ftBlob && defType <= ftTypedBinary)) return true;
  return false;
}

}  // namespace

VXN_IMPLEMENT_CLASS(TDataSet, TComponent)

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner),
      Fields_(std::make_unique<TFields>(this)),
      AggFields_(std::make_unique<TFields>(this)),
      FieldDefs_(std::make_unique<TFieldDefs>(this)) {}

// The state is forced to inactive without a notice. Sources and the nested-set link are cut before
// the fields are freed, and the persistent fields are freed too.
TDataSet::~TDataSet() {
  Destroying();
  State_ = dsInactive;
  // Mended: sources still open (the data set deleted without Free) are cut
  // loose quietly; their reactions ran here, where no error can be reported.
  DropLinksQuietly();
  while (!DataSources_.empty()) DataSources_.back()->SetDataSet(nullptr);
  // The field's back link is cleared only while it still points here, since another data set may
  // have taken the field.
  if (DataSetField_) {
    if (DataSetField_->NestedDataSet_ == this) DataSetField_->NestedDataSet_ = nullptr;
    DataSetField_ = nullptr;
  }
  // The data set frees its fields, persistent ones too.
  while (Fields_->Count() > 0) Fields_->Items().back()->Free();
  while (AggFields_->Count() > 0) AggFields_->Items().back()->Free();
}

// The freeing context is checked before the base call runs.
void TDataSet::BeforeDestruction() {
  bool quiet = FreedInsideDestructor(this);
  TComponent::BeforeDestruction();
  if (!Active()) return;
  // Mended: freed inside a destructor, the data set closes without handlers
  // and the links hear of it from the message loop; the notifying close ran
  // their handlers where an error could reach no one.
  if (quiet)
    CloseWithoutHandlers();
  else
    SetActive(false);
}

void TDataSet::CloseForDestruction() {
  // Unlike CloseCursor, this sends no data event, unprepares no aggregates, calls no InternalClose
  // and frees the buffers themselves.
  if (State_ == dsInactive) return;
  State_ = dsInactive;
  InternalOpenComplete_ = false;
  ClearBuffers();
  Buffers_.clear();
  BufferCount_ = 0;
  // Only fields the last open created by default are destroyed; persistent ones stay.
  if (DefaultFields_) DestroyFields();
}

// ---------------------------------------------------------------------------
// Opening and closing

void TDataSet::SetActive(bool Value) {
  // While streaming in, the value is only recorded, and Loaded opens the data set afterwards.
  if (ComponentState().Contains(csReading)) {
    StreamedActive_ = Value;
    return;
  }
  if (Active() == Value) return;
  if (Value) {
    if (BeforeOpen) BeforeOpen(this);
    OpenCursor();
    // The browse state is set after the cursor opens, and AfterScroll runs only when the open
    // found a record.
    SetState(dsBrowse);
    if (AfterOpen) AfterOpen(this);
    if (!IsEmpty()) DoAfterScroll();
  } else {
    // During destruction the close handlers are skipped.
    bool destroying = ComponentState().Contains(csDestroying);
    if (!destroying && BeforeClose) BeforeClose(this);
    // The state changes before CloseCursor, so links hear of the close while the data set still
    // has its fields.
    SetState(dsInactive);
    CloseCursor();
    if (!destroying && AfterClose) AfterClose(this);
  }
}

void TDataSet::OpenCursor() {
  InternalOpenComplete_ = false;
  try {
    // An empty field list at open time means the open's fields count as default fields, which
    // DestroyFields frees on destruction.
    DefaultFields_ = Fields_->Count() == 0;
    InternalOpen();
    InternalOpenComplete_ = true;
    // Aggregates and lookup lists are prepared only after InternalOpen succeeded.
    for (TField* f : AggFields_->Items()) static_cast<TAggregateField*>(f)->Prepare();
    RefreshLookupLists();
    UpdateBufferCount();
    Bof_ = true;
  } catch (...) {
    // A failed open is undone by CloseCursor and the same exception goes on to the caller.
    CloseCursor();
    throw;
  }
}

void TDataSet::CloseCursor() {
  InternalOpenComplete_ = false;
  // The links hear of the close, and of the records when it opens again.
  StateNoticeOwed_ = false;
  ChangeNoticeOwed_ = false;
  ClearBuffers();
  SetBufferCount(0);
  for (TField* f : AggFields_->Items()) static_cast<TAggregateField*>(f)->Unprepare();
  InternalClose();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  // The flag is cleared before opening, so it does not stay set if the open throws.
  if (StreamedActive_) {
    StreamedActive_ = false;
    SetActive(true);
  }
}

void TDataSet::InitFieldDefs() {
  // Field definitions are read from the source only while closed; Updated is set either way.
  if (!Active()) InternalInitFieldDefs();
  FieldDefs_->Updated = true;
}

void TDataSet::CheckActive() const {
  if (State_ == dsInactive) DatabaseError(SDataSetClosed, const_cast<TDataSet*>(this));
}

void TDataSet::CheckInactive() const {
  if (State_ != dsInactive) DatabaseError(SDataSetOpen, const_cast<TDataSet*>(this));
}

void TDataSet::CheckBiDirectional() const {
  if (UniDirectional_) DatabaseError(SDataSetUnidirectional, const_cast<TDataSet*>(this));
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError(SDataSetReadOnly, const_cast<TDataSet*>(this));
}

// Setting the same state sends nothing; any real change clears Modified_ and notifies the sources.
void TDataSet::SetState(TDataSetState Value) {
  if (State_ == Value) return;
  State_ = Value;
  Modified_ = false;
  DataEvent(deUpdateState, 0);
}

// No notice is sent, and only one saved state is kept. The caller restores it with RestoreState,
// as CalculateFields and RecordPassesFilterEvent do from a ScopeExit.
TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  TDataSetState old = State_;
  TempSavedState_ = old;
  State_ = Value;
  return old;
}

// With RecordCount_ 0 and ActiveRecord_ 0 the data set counts as empty.
bool TDataSet::IsEmpty() const { return ActiveRecord_ >= RecordCount_; }

// ---------------------------------------------------------------------------
// Fields

Integer TDataSet::FieldCount() const { return Fields_->Count(); }

// Regular fields are searched first, so a regular field shadows an aggregate of the same name.
TField* TDataSet::FindField(std::string_view FieldName) const {
  TField* f = Fields_->FindField(FieldName);
  return f ? f : AggFields_->FindField(FieldName);
}

TField* TDataSet::FieldByName(std::string_view FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) DatabaseErrorFmt(SFieldNotFound, {FieldName}, const_cast<TDataSet*>(this));
  return f;
}

TField* TDataSet::FieldByNumber(Integer FieldNo) const { return Fields_->FieldByNumber(FieldNo); }

void TDataSet::GetFieldList(std::vector<TField*>& List, std::string_view FieldNames) const {
  // pos changes only through ExtractFieldName, which must move it on for the loop to end; every
  // name must exist or FieldByName raises.
  Integer pos = 1;
  while (pos <= static_cast<Integer>(FieldNames.size())) List.push_back(FieldByName(ExtractFieldName(FieldNames, pos)));
}

std::vector<TField*> TDataSet::GetFieldList(std::string_view FieldNames) const {
  std::vector<TField*> list;
  GetFieldList(list, FieldNames);
  return list;
}

void TDataSet::GetFieldNames(TStrings* List) const {
  // Live fields win; the definitions are read only when no field exists yet.
  if (Fields_->Count() > 0) {
    Fields_->GetFieldNames(List);
    return;
  }
  FieldDefs_->Update();
  List->BeginUpdate();
  List->Clear();
  for (Integer i = 0; i < FieldDefs_->Count(); ++i) List->Add(FieldDefs_->Items(i)->Name());
  List->EndUpdate();
}

Variant TDataSet::FieldValues(std::string_view FieldNames) const {
  std::vector<TField*> list = GetFieldList(FieldNames);
  // One name returns the field's value itself, not a one-element array.
  if (list.empty()) return FieldByName(FieldNames)->Value();
  if (list.size() == 1) return list[0]->Value();
  // Three names give a zero-based array with bounds 0..2, filled in list order.
  Variant result = VarArrayCreate({0, static_cast<Integer>(list.size()) - 1}, varVariant);
  for (size_t i = 0; i < list.size(); ++i) VarArrayPut(result, list[i]->Value(), {static_cast<Integer>(i)});
  return result;
}

void TDataSet::SetFieldValues(std::string_view FieldNames, const Variant& Value) {
  std::vector<TField*> list = GetFieldList(FieldNames);
  if (list.empty()) return FieldByName(FieldNames)->SetValue(Value);
  if (list.size() == 1) return list[0]->SetValue(Value);
  // The array's own lower bound is used, so a 1-based array of three maps elements 1, 2 and 3 onto
  // the fields in order.
  Integer low = VarArrayLowBound(Value, 1);
  for (size_t i = 0; i < list.size(); ++i)
    list[i]->SetValue(VarArrayGet(Value, {low + static_cast<Integer>(i)}));
}

void TDataSet::CreateFields() {
  for (Integer i = 0; i < FieldDefs_->Count(); ++i) {
    TFieldDef* def = FieldDefs_->Items(i);
    // Unknown types and names that already have a field are skipped, so persistent fields are
    // neither replaced nor doubled.
    if (def->DataType() == ftUnknown || Fields_->FindField(def->Name())) continue;
    def->CreateField(this, this);
  }
}

// Slots are renumbered from zero on each call. Data fields keep CalcSlot_ at -1, which is what
// routes reads to Values rather than CalcValues.
void TDataSet::BindFields(bool Binding) {
  CalcSlotCount_ = 0;
  for (TField* f : Fields_->Items()) {
    f->CalcSlot_ = -1;
    if (!Binding) {
      if (f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc) f->SetFieldNo(0);
      continue;
    }
    if (f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc) {
      TFieldDef* def = FieldDefs_->FindDef(f->FieldName());
      if (!def) DatabaseErrorFmt(SFieldNotFound, {f->DisplayName()}, this);
      if (!IsTypeCompatible(f->DataType(), def->DataType()))
        DatabaseErrorFmt(SFieldTypeMismatch,
                         {f->DisplayName(), FieldTypeName(f->DataType()), FieldTypeName(def->DataType())}, this);
      // Sizes are compared only for string types and only when the definition gives one; a field
      // of size 20 on a definition of size 30 raises, and a definition of size 0 passes.
      if ((f->DataType() == ftString || f->DataType() == ftFixedChar || f->DataType() == ftWideString) &&
          def->Size() != 0 && f->Size() != def->Size())
        DatabaseErrorFmt(SFieldSizeMismatch, {f->DisplayName(), f->Size(), def->Size()}, this);
      // FieldNo is 1-based and indexes Values as FieldNo - 1.
      f->SetFieldNo(def->FieldNo());
    } else if (f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup) {
      f->SetFieldNo(0);
      if (f->FieldKind() == fkLookup) {
        if (!f->LookupDataSet() || f->KeyFields().empty() || f->LookupKeyFields().empty() ||
            f->LookupResultField().empty())
          DatabaseErrorFmt(SLookupInfoError, {f->DisplayName()}, this);
        if (f->LookupDataSet() == this) DatabaseError(SCircularDataLink, this);
        // The list is discarded; the call only makes an unknown key field name raise now rather
        // than when the lookup runs.
        GetFieldList(f->KeyFields());
      }
      // Calculated and lookup fields take slots in field order; two calculated fields followed by
      // a lookup get slots 0, 1 and 2, leaving CalcSlotCount_ at 3.
      f->CalcSlot_ = CalcSlotCount_++;
    }
  }
}

// The last remaining field other than FieldBeingFreed_ is found afresh each pass, because Free
// changes the list. The loop stops when only that field, or none, is left.
void TDataSet::DestroyFields() {
  for (;;) {
    const std::vector<TField*>& fields = Fields_->Items();
    auto it = std::find_if(fields.rbegin(), fields.rend(), [this](TField* f) { return f != FieldBeingFreed_; });
    if (it == fields.rend()) return;
    (*it)->Free();
  }
}

// Marks the field so that a DestroyFields reached by the close skips it; the ScopeExit clears the
// mark even if Close throws.
void TDataSet::CloseBeforeFreeing(TField* Field) {
  FieldBeingFreed_ = Field;
  ScopeExit forget([this] { FieldBeingFreed_ = nullptr; });
  Close();
}

// The state changes without deUpdateState and without the open/close handlers; the sources drop
// their state quietly instead.
void TDataSet::CloseWithoutHandlers() {
  if (!Active()) return;
  // Mended: the links learn of the close quietly; a state notice from a
  // destructor ran link and source handlers whose error could not reach anyone.
  State_ = dsInactive;
  Modified_ = false;
  CloseCursor();
  DropLinksQuietly();
}

void TDataSet::DropLinksQuietly() {
  // A link that follows may close another data set, whose source leaves.
  std::vector<TDataSource*> sources = DataSources_;
  // Each source in the copy is used only while it is still attached.
  for (TDataSource* source : sources)
    if (std::find(DataSources_.begin(), DataSources_.end(), source) != DataSources_.end()) source->DropStateQuietly();
}

// Mended: a step whose fetch fails brings the cursor and the links' windows
// in line here and owes the links the notice; sending it from the scope's
// destructor ran link handlers while the first error was on its way.
void TDataSet::RecoverFromFailedFetch(Integer Shift) {
  // The failed fetch may have moved the cursor past the last row.
  CursorPosChanged();
  // Sources in set-key state are skipped; every active link of the others moves its first record
  // by Shift and recomputes its range.
  for (TDataSource* source : DataSources_) {
    if (source->State() == dsSetKey) continue;
    for (TDataLink* link : source->DataLinks()) {
      if (!link->Active()) continue;
      link->AdjustFirstRecord(Shift);
      link->UpdateRange();
    }
  }
  // The next scroll or record notice is then widened to a whole-window change.
  ChangeNoticeOwed_ = true;
}

void TDataSet::RefreshLookupLists() {
  for (TField* f : Fields_->Items())
    if (f->FieldKind() == fkLookup && f->LookupCache()) f->RefreshLookupList();
}

void TDataSet::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TField* f : Fields_->Items())
    if (f->Owner() == Root) Proc(f);
  for (TField* f : AggFields_->Items())
    if (f->Owner() == Root) Proc(f);
}

void TDataSet::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  DefineDesignPosition(Filer, DesignPosition);
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == DataSetField_) DataSetField_ = nullptr;
}

// ---------------------------------------------------------------------------
// Record buffers

void TDataSet::SetRecordLayout(Integer DataValueCount) { DataValueCount_ = DataValueCount; }

// Every value starts as Null, sized by the layout and by the calculated slots counted in
// BindFields.
std::unique_ptr<TRecordBuffer> TDataSet::NewRecordBuffer() const {
  auto buf = std::make_unique<TRecordBuffer>();
  buf->Values.assign(static_cast<size_t>(DataValueCount_), Null());
  buf->CalcValues.assign(static_cast<size_t>(CalcSlotCount_), Null());
  return buf;
}

// The subclass fills the values first; the flag and id that follow are set after it, so they win.
void TDataSet::InitRecord(TRecordBuffer& Buffer) {
  InternalInitRecord(Buffer);
  Buffer.BookmarkFlag = bfInserted;
  Buffer.RecordId = 0;
  // Calculated values are reset even if InternalInitRecord set some.
  std::fill(Buffer.CalcValues.begin(), Buffer.CalcValues.end(), Null());
}

void TDataSet::InternalInitRecord(TRecordBuffer& Buffer) {
  Buffer.Values.assign(static_cast<size_t>(DataValueCount_), Null());
  Buffer.CalcValues.assign(static_cast<size_t>(CalcSlotCount_), Null());
}

// Edit and insert need at least one row. The calc and filter states read whichever buffer
// CalculateFields or RecordPassesFilterEvent installed, and every other state has no buffer.
TRecordBuffer* TDataSet::GetActiveRecBuf() const {
  switch (State_) {
    case dsBrowse:
      return IsEmpty() ? nullptr : &ActiveBuffer();
    case dsEdit:
    case dsInsert:
      return RecordCount_ > 0 ? &ActiveBuffer() : nullptr;
    case dsCalcFields:
    case dsInternalCalc:
      return CalcBuffer_;
    case dsFilter:
      return FilterBuffer_;
    default:
      return nullptr;
  }
}

bool TDataSet::GetFieldData(const TField* Field, Variant& Value) const {
  // Aggregates read their cached value and never touch a record buffer.
  if (Field->FieldKind() == fkAggregate) {
    Value = static_cast<const TAggregateField*>(Field)->CurrentValue();
    return !VarIsClear(Value);
  }
  TRecordBuffer* buf = GetActiveRecBuf();
  Value = Null();
  if (!buf) return false;
  // A slot or index outside the buffer leaves Value Null instead of raising.
  if (Field->CalcSlot_ >= 0) {
    if (static_cast<size_t>(Field->CalcSlot_) < buf->CalcValues.size())
      Value = buf->CalcValues[static_cast<size_t>(Field->CalcSlot_)];
  } else {
    Integer index = Field->FieldNo() - 1;
    if (index >= 0 && static_cast<size_t>(index) < buf->Values.size()) Value = buf->Values[static_cast<size_t>(index)];
  }
  return !VarIsClear(Value);
}

void TDataSet::SetFieldData(TField* Field, const Variant& Value) {
  // Checks run in order: a write state, then read-only (which key, filter and calc states may
  // bypass), then aggregates, which are read-only in every state.
  if (!IsWriteState(State_)) DatabaseError(SNotEditing, this);
  if (Field->ReadOnly() && State_ != dsSetKey && State_ != dsFilter && State_ != dsCalcFields &&
      State_ != dsInternalCalc)
    DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()});
  if (Field->FieldKind() == fkAggregate) DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()});
  // Validation runs before the value is stored, so a Validate that throws leaves the buffer as it
  // was.
  if (State_ == dsEdit || State_ == dsInsert || State_ == dsNewValue) Field->Validate(Value);
  TRecordBuffer* buf = GetActiveRecBuf();
  if (!buf) DatabaseError(SNotEditing, this);
  if (Field->CalcSlot_ >= 0) {
    // An out-of-range calculated slot is skipped quietly, while an out-of-range data index raises.
    if (static_cast<size_t>(Field->CalcSlot_) >= buf->CalcValues.size()) return;
    buf->CalcValues[static_cast<size_t>(Field->CalcSlot_)] = Value;
  } else {
    Integer index = Field->FieldNo() - 1;
    if (index < 0 || static_cast<size_t>(index) >= buf->Values.size())
      DatabaseErrorFmt(SFieldNotFound, {Field->DisplayName()}, this);
    buf->Values[static_cast<size_t>(index)] = Value;
  }
  // Writes made while computing fields, filtering or setting new values send no change notice.
  // They therefore neither set Modified_ nor set off another calculation.
  if (State_ != dsCalcFields && State_ != dsFilter && State_ != dsNewValue && State_ != dsInternalCalc) {
    DataEvent(deFieldChange, reinterpret_cast<NativeInt>(Field));
    Field->Change();
  }
}

// Nested calls are supported: the previous CalcBuffer_ and state are put back by the ScopeExit,
// even when a lookup or OnCalcFields throws.
void TDataSet::CalculateFields(TRecordBuffer& Buffer) {
  TRecordBuffer* savedCalc = CalcBuffer_;
  TDataSetState saved = SetTempState(dsCalcFields);
  CalcBuffer_ = &Buffer;
  ScopeExit restore([&] {
    CalcBuffer_ = savedCalc;
    RestoreState(saved);
  });
  std::fill(Buffer.CalcValues.begin(), Buffer.CalcValues.end(), Null());
  for (TField* f : Fields_->Items()) {
    if (f->FieldKind() != fkLookup || f->CalcSlot_ < 0) continue;
    TDataSet* lookup = f->LookupDataSet();
    Variant result = Null();
    if (lookup && lookup->Active()) {
      Variant keys = FieldValues(f->KeyFields());
      // A clear key, or an array key with any clear element, leaves the lookup result Null without
      // asking the lookup data set.
      bool anyNull = VarIsClear(keys);
      if (VarIsArray(keys))
        for (Integer i = VarArrayLowBound(keys, 1); i <= VarArrayHighBound(keys, 1); ++i)
          if (VarIsClear(VarArrayGet(keys, {i}))) anyNull = true;
      if (!anyNull) {
        if (f->LookupCache())
          result = f->LookupList().ValueOfKey(keys);
        else
          result = lookup->Lookup(f->LookupKeyFields(), keys, f->LookupResultField());
      }
    }
    if (static_cast<size_t>(f->CalcSlot_) < Buffer.CalcValues.size())
      Buffer.CalcValues[static_cast<size_t>(f->CalcSlot_)] = result;
  }
  // OnCalcFields runs last, so it can read the lookup results just stored.
  if (OnCalcFields) OnCalcFields(this);
}

void TDataSet::UpdateCalcFields(TField* Changed) {
  // Only changes to stored data recompute, and not in set-key state or with AutoCalcFields off.
  if (State_ == dsSetKey || !AutoCalcFields || !HasCalcFields()) return;
  if (Changed->FieldKind() != fkData && Changed->FieldKind() != fkInternalCalc) return;
  if (RecordCount_ > 0) CalculateFields(ActiveBuffer());
}

// With no handler every record passes without its calculated fields being computed.
bool TDataSet::RecordPassesFilterEvent(TRecordBuffer& Buffer) {
  if (!OnFilterRecord_) return true;
  // Calculated fields are filled first so the handler can read them from the same buffer.
  if (HasCalcFields()) CalculateFields(Buffer);
  TRecordBuffer* savedFilter = FilterBuffer_;
  TDataSetState saved = SetTempState(dsFilter);
  FilterBuffer_ = &Buffer;
  ScopeExit restore([&] {
    FilterBuffer_ = savedFilter;
    RestoreState(saved);
  });
  bool accept = true;
  OnFilterRecord_(this, accept);
  return accept;
}

// Uses the same slot-or-index rule as GetFieldData, but on any buffer and without regard to the
// state.
Variant TDataSet::BufferFieldValue(const TRecordBuffer& Buffer, const TField* Field) const {
  if (Field->CalcSlot_ >= 0)
    return static_cast<size_t>(Field->CalcSlot_) < Buffer.CalcValues.size()
               ? Buffer.CalcValues[static_cast<size_t>(Field->CalcSlot_)]
               : Null();
  Integer index = Field->FieldNo() - 1;
  return index >= 0 && static_cast<size_t>(index) < Buffer.Values.size() ? Buffer.Values[static_cast<size_t>(index)]
                                                                          : Null();
}

// True only when a write would run no validate or change handler, no recalculation and no notice
// to an active source. For example, a field with an OnChange handler in dsEdit gives false.
bool TDataSet::FieldWriteIsSilent(const TField* Field) const {
  if (State_ != dsEdit && State_ != dsInsert) return false;
  if (Field->DataSet() != this || Field->ReadOnly() || Field->FieldKind() != fkData) return false;
  if (Field->OnValidate || Field->OnChange || !GetActiveRecBuf() || StateNoticeOwed_) return false;
  if (AutoCalcFields && HasCalcFields()) return false;
  Integer index = Field->FieldNo() - 1;
  if (index < 0 || static_cast<size_t>(index) >= GetActiveRecBuf()->Values.size()) return false;
  // An empty source list also counts as silent.
  return std::none_of(DataSources_.begin(), DataSources_.end(),
                      [](const TDataSource* s) { return s->State() != dsInactive; });
}

void TDataSet::AggregatesChanged() {
  for (TField* f : AggFields_->Items()) static_cast<TAggregateField*>(f)->Invalidate();
}

// The caller owns the returned stream; a field that is not a BLOB raises instead.
TBlobStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  auto* blob = dynamic_cast<TBlobField*>(Field);
  if (!blob) DatabaseErrorFmt(SFieldAccessError, {Field->DisplayName(), "Blob"});
  return new TBlobStream(blob, Mode);
}

// ---------------------------------------------------------------------------
// The record window

void TDataSet::UpdateBufferCount() {
  // Skipped while destroying and before InternalOpen completes.
  if (ComponentState().Contains(csDestroying) || !InternalOpenComplete_) return;
  Integer most = 1;
  for (TDataSource* source : DataSources_)
    for (TDataLink* link : source->DataLinks()) most = std::max(most, link->BufferCount());
  SetBufferCount(most);
}

void TDataSet::SetBufferCount(Integer Value) {
  if (BufferCount_ == Value) return;
  if (Value == 0) {
    Buffers_.clear();
    BufferCount_ = 0;
    RecordCount_ = 0;
    ActiveRecord_ = 0;
    CurrentRecord_ = -1;
    return;
  }
  // Example: 10 rows with active 8, shrunk to 5, drops 4 from the front, leaving active 4 and 6
  // rows, then caps the rows at 5.
  if (Value < BufferCount_ && RecordCount_ > Value) {
    // Drop rows from the front so that the active record stays in.
    Integer drop = std::max<Integer>(0, ActiveRecord_ - (Value - 1));
    if (drop > 0) {
      std::rotate(Buffers_.begin(), Buffers_.begin() + drop, Buffers_.begin() + RecordCount_);
      ActiveRecord_ -= drop;
      RecordCount_ -= drop;
      CurrentRecord_ = CurrentRecord_ >= drop ? CurrentRecord_ - drop : -1;
      for (TDataSource* source : DataSources_)
        for (TDataLink* link : source->DataLinks()) link->AdjustFirstRecord(-drop);
    }
    if (RecordCount_ > Value) RecordCount_ = Value;
    if (CurrentRecord_ >= RecordCount_) CurrentRecord_ = -1;
  }
  // The extra buffer is the scratch slot; existing buffers are kept and only new slots get fresh
  // ones.
  Buffers_.resize(static_cast<size_t>(Value) + 1);
  for (auto& b : Buffers_)
    if (!b) b = NewRecordBuffer();
  BufferCount_ = Value;
  // Records are fetched only for an open set that is not editing, so an edited record's buffer is
  // not disturbed.
  if (InternalOpenComplete_ && !IsEditState(State_)) {
    // A larger window takes the records after the last row, then before
    // the first.
    GetNextRecords();
    if (RecordCount_ > 0) {
      // Records added before the first row move each link's first record later by their count.
      Integer added = GetPriorRecords();
      if (added > 0)
        for (TDataSource* source : DataSources_)
          for (TDataLink* link : source->DataLinks()) link->AdjustFirstRecord(added);
    }
  }
  for (TDataSource* source : DataSources_)
    for (TDataLink* link : source->DataLinks())
      if (link->Active()) link->UpdateRange();
}

void TDataSet::SetActiveRecordIndex(Integer Index) {
  // With no rows, index 0 is still accepted as long as there is a buffer.
  if (Index < 0 || Index >= std::max<Integer>(RecordCount_, 1) || Index >= BufferCount_) return;
  ActiveRecord_ = Index;
}

// Only the counts reset; the buffers and their contents stay.
void TDataSet::ClearBuffers() {
  RecordCount_ = 0;
  ActiveRecord_ = 0;
  CurrentRecord_ = -1;
  Bof_ = true;
  Eof_ = true;
}

// Buffer 0 becomes the window's single, current and active row.
void TDataSet::ActivateBuffers() {
  RecordCount_ = 1;
  ActiveRecord_ = 0;
  CurrentRecord_ = 0;
  Bof_ = false;
  Eof_ = false;
}

// Rows between the two positions shift by one; MoveBuffer(3, 0) on [a,b,c,d] gives [d,a,b,c].
void TDataSet::MoveBuffer(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  auto buf = std::move(Buffers_[static_cast<size_t>(CurIndex)]);
  Buffers_.erase(Buffers_.begin() + CurIndex);
  Buffers_.insert(Buffers_.begin() + NewIndex, std::move(buf));
}

void TDataSet::SetCurrentRecord(Integer Index) {
  if (CurrentRecord_ == Index) return;
  // A unidirectional cursor cannot be repositioned, so only the index is recorded.
  if (!UniDirectional_) {
    TRecordBuffer& buf = *Buffers_[static_cast<size_t>(Index)];
    switch (buf.BookmarkFlag) {
      case bfCurrent:
      case bfInserted:
        InternalSetToRecord(buf);
        break;
      case bfBOF:
        InternalFirst();
        break;
      case bfEOF:
        InternalLast();
        break;
    }
  }
  CurrentRecord_ = Index;
}

void TDataSet::UpdateCursorPos() {
  if (RecordCount_ > 0) SetCurrentRecord(ActiveRecord_);
}

// The cursor is first placed on the last row so the fetch continues from there.
bool TDataSet::GetNextRecord() {
  TGetMode mode = gmNext;
  if (RecordCount_ > 0) {
    SetCurrentRecord(RecordCount_ - 1);
    // When the active row of an insert is the one under the cursor and flagged bfCurrent, the row
    // under the cursor is read again rather than the next one.
    if (State_ == dsInsert && CurrentRecord_ == ActiveRecord_ && ActiveBuffer().BookmarkFlag == bfCurrent)
      mode = gmCurrent;
  }
  // The fetch fills the scratch buffer.
  bool ok = GetRecord(*Buffers_[static_cast<size_t>(RecordCount_)], mode, true) == grOK;
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  // When the window is full, the oldest row rotates into the scratch slot: rows [a,b,c] with d
  // fetched become [b,c,d]. ActiveRecord_ is left alone, so the caller must account for the shift.
  if (RecordCount_ == 0)
    ActivateBuffers();
  else if (RecordCount_ < BufferCount_)
    ++RecordCount_;
  else
    MoveBuffer(0, RecordCount_);
  CurrentRecord_ = RecordCount_ - 1;
  return true;
}

bool TDataSet::GetPriorRecord() {
  CheckBiDirectional();
  if (RecordCount_ > 0) SetCurrentRecord(0);
  bool ok = GetRecord(*Buffers_[static_cast<size_t>(RecordCount_)], gmPrior, true) == grOK;
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  if (RecordCount_ == 0) {
    ActivateBuffers();
  } else {
    // The fetched row moves to the front.
    MoveBuffer(RecordCount_, 0);
    // With room, ActiveRecord_ rises with the count so it stays on the same record; when full, the
    // last row falls into the scratch slot instead.
    if (RecordCount_ < BufferCount_) {
      ++RecordCount_;
      ++ActiveRecord_;
    }
  }
  CurrentRecord_ = 0;
  return true;
}

// Stops when the window is full or a fetch fails, and returns the number of rows added.
Integer TDataSet::GetNextRecords() {
  Integer n = 0;
  while (RecordCount_ < BufferCount_ && GetNextRecord()) ++n;
  return n;
}

Integer TDataSet::GetPriorRecords() {
  // A unidirectional cursor fetches nothing backwards.
  if (UniDirectional_) return 0;
  Integer n = 0;
  while (RecordCount_ < BufferCount_ && GetPriorRecord()) ++n;
  return n;
}

// With rmExact the record under the cursor must still exist, or the call raises. Otherwise it
// tries the current, next and prior records in turn and empties the window when none is found.
void TDataSet::Resync(TResyncMode Mode) {
  TRecordBuffer& scratch = *Buffers_[static_cast<size_t>(RecordCount_)];
  if (Mode.Contains(rmExact)) {
    CursorPosChanged();
    if (GetRecord(scratch, gmCurrent, true) != grOK) DatabaseError(SRecordNotFound, this);
  } else if (GetRecord(scratch, gmCurrent, false) != grOK && GetRecord(scratch, gmNext, false) != grOK &&
             (UniDirectional_ || GetRecord(scratch, gmPrior, false) != grOK)) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  // rmCenter aims to put the record mid-window, so 9 buffers allow 4 records before it; otherwise
  // it keeps its current row index.
  Integer count = Mode.Contains(rmCenter) ? (BufferCount_ - 1) / 2 : ActiveRecord_;
  MoveBuffer(RecordCount_, 0);
  ActivateBuffers();
  // Closing the scope sends one whole-window change; leaving it through an error realigns the
  // links instead.
  LockScope refill([this] { DataEvent(deDataSetChange, 0); }, [this] { RecoverFromFailedFetch(0); });
  // Earlier records are fetched first up to count, then later ones fill the window, then earlier
  // ones again if the end came too soon.
  if (!UniDirectional_)
    while (count > 0 && GetPriorRecord()) --count;
  GetNextRecords();
  GetPriorRecords();
  refill.Close();
}

// ---------------------------------------------------------------------------
// Navigation

void TDataSet::DoBeforeScroll() {
  if (BeforeScroll) BeforeScroll(this);
}

void TDataSet::DoAfterScroll() {
  if (AfterScroll) AfterScroll(this);
}

// Nothing moves until any pending edit is posted or cancelled.
void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  {
    LockScope refill([this] { DataEvent(deDataSetChange, 0); },
                     [this] {
                       Bof_ = true;
                       RecoverFromFailedFetch(0);
                     });
    // Buffers were cleared, so GetNextRecord activates the first row and the rest fill the window.
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
    // Bof_ is set again after the fetches, since ActivateBuffers cleared it.
    Bof_ = true;
    refill.Close();
  }
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBiDirectional();
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  {
    LockScope refill([this] { DataEvent(deDataSetChange, 0); },
                     [this] {
                       Eof_ = true;
                       RecoverFromFailedFetch(0);
                     });
    InternalLast();
    // Symmetric to First, working backwards from the last record.
    GetPriorRecord();
    GetPriorRecords();
    Eof_ = true;
    refill.Close();
  }
  DoAfterScroll();
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() {
  CheckBiDirectional();
  MoveBy(-1);
}

// Returns the signed distance actually moved: MoveBy(5) with two records left returns 2 and sets
// Eof_.
Integer TDataSet::MoveBy(Integer Distance) {
  CheckBrowseMode();
  if (Distance < 0) CheckBiDirectional();
  Integer moved = 0;
  // Moving forward at Eof_ or backward at Bof_ does nothing and runs no scroll handlers.
  if ((Distance > 0 && !Eof_) || (Distance < 0 && !Bof_)) {
    DoBeforeScroll();
    Bof_ = false;
    Eof_ = false;
    // If the row count changes during the move, a whole-window change is sent instead of a scroll.
    Integer oldCount = RecordCount_;
    // How far the rows moved in the buffers (negative: towards buffer 0).
    Integer shift = 0;
    {
      // A changed row count makes the links read their whole window again.
      LockScope notice(
          [&] {
            if (RecordCount_ != oldCount)
              DataEvent(deDataSetChange, 0);
            else
              DataEvent(deDataSetScroll, shift);
          },
          [&] { RecoverFromFailedFetch(RecordCount_ != oldCount ? 0 : shift); });
      // Inside the window only ActiveRecord_ moves; at its edge a fetch is needed.
      while (Distance > 0) {
        if (ActiveRecord_ < RecordCount_ - 1) {
          ++ActiveRecord_;
        } else {
          bool full = RecordCount_ >= BufferCount_;
          if (!GetNextRecord()) {
            Eof_ = true;
            break;
          }
          // In a full window the rows rotate one towards buffer 0, so the active index stays on
          // the last row and shift records -1 per fetch.
          if (full)
            --shift;
          else
            ActiveRecord_ = RecordCount_ - 1;
        }
        --Distance;
        ++moved;
      }
      while (Distance < 0) {
        if (ActiveRecord_ > 0) {
          --ActiveRecord_;
        } else {
          bool full = RecordCount_ >= BufferCount_;
          if (!GetPriorRecord()) {
            Bof_ = true;
            break;
          }
          // A prior fetch always moves the rows one towards the end; when the window was not full,
          // GetPriorRecord raised ActiveRecord_, so it is reset to 0.
          ++shift;
          if (!full) ActiveRecord_ = 0;
        }
        ++Distance;
        --moved;
      }
      notice.Close();
    }
    DoAfterScroll();
  }
  return moved;
}

Integer TDataSet::RecordCount() const {
  CheckActive();
  return GetRecordCount();
}

void TDataSet::SetRecNo(Integer Value) {
  CheckBrowseMode();
  // Numbers out of range or equal to the current one are ignored without scroll handlers.
  if (Value < 1 || Value > GetRecordCount() || Value == GetRecNo()) return;
  DoBeforeScroll();
  SetRecNoValue(Value);
  // Centered and exact, so the target record must exist after SetRecNoValue.
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
}

// ---------------------------------------------------------------------------
// Bookmarks

bool TDataSet::BookmarkAvailable() const {
  // Records flagged BOF, EOF or inserted have no bookmark.
  return (State_ == dsBrowse || State_ == dsEdit || State_ == dsInsert) && !IsEmpty() &&
         ActiveBuffer().BookmarkFlag == bfCurrent;
}

TBookmarkStr TDataSet::Bookmark() const { return BookmarkAvailable() ? GetBookmarkData(ActiveBuffer()) : TBookmarkStr(); }

void TDataSet::SetBookmark(const TBookmarkStr& Value) { GotoBookmark(Value); }

void TDataSet::GotoBookmark(const TBookmark& ABookmark) {
  // An empty bookmark is ignored before any browse check.
  if (ABookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(ABookmark);
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) const { return false; }

// An empty bookmark sorts after a non-empty one; two non-empty bookmarks compare equal here.
Integer TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
  if (Bookmark1.empty() || Bookmark2.empty()) {
    if (Bookmark1.empty() && Bookmark2.empty()) return 0;
    return Bookmark1.empty() ? 1 : -1;
  }
  return 0;
}

bool TDataSet::Locate(std::string_view, const Variant&, TLocateOptions) { return false; }

Variant TDataSet::Lookup(std::string_view, const Variant&, std::string_view) { return Null(); }

// ---------------------------------------------------------------------------
// Editing

void TDataSet::CheckBrowseMode() {
  // Links are asked to flush pending edits first, so Modified_ below includes them.
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  switch (State_) {
    case dsEdit:
    case dsInsert:
      // An edit that changed nothing is cancelled rather than posted.
      UpdateRecord();
      if (Modified_)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::UpdateRecord() {
  if (!IsWriteState(State_)) DatabaseError(SNotEditing, this);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::Edit() {
  // Calling Edit while already editing does nothing; on an empty window it starts an insert
  // instead.
  if (State_ == dsEdit || State_ == dsInsert) return;
  if (RecordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckParentState();
  CheckCanModify();
  if (BeforeEdit) BeforeEdit(this);
  CheckOperation([this] { InternalEdit(); }, OnEditError);
  // Calculated fields are refreshed before the state change reaches the links.
  if (HasCalcFields()) CalculateFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  if (AfterEdit) AfterEdit(this);
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckParentState();
  CheckCanModify();
  if (BeforeInsert) BeforeInsert(this);
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend(bool PushedOut) {
  // The state is set first so OnNewRecord can write fields into the new record.
  SetState(dsInsert);
  {
    // Mended: a refused new record is taken back quietly and the caller
    // hears OnNewRecord's error; the notifying undo ran the links' handlers,
    // whose error replaced it.
    LockScope undo([] {}, [this, PushedOut] { UndoInsertQuietly(PushedOut); });
    // If OnNewRecord throws, the new record is undone quietly and its error reaches the caller.
    DoOnNewRecord();
    undo.Close();
  }
  // Values set by OnNewRecord do not count as edits, so CheckBrowseMode would cancel such a record
  // rather than post it.
  Modified_ = false;
  DataEvent(deDataSetChange, 0);
  if (AfterInsert) AfterInsert(this);
  DoAfterScroll();
}

// The record is undone without handlers or notices; the state notice is owed instead.
void TDataSet::UndoInsertQuietly(bool PushedOut) {
  State_ = dsBrowse;
  Modified_ = false;
  // Any error from InternalCancel is swallowed.
  try {
    InternalCancel();
  } catch (...) {
    // The first error is the one the caller hears of.
  }
  // The new record's buffer goes back behind the window, and the record it
  // pushed out of a full window, kept there, comes back.
  if (!PushedOut && RecordCount_ > 0) --RecordCount_;
  // Without a push-out, rows [a,N,b] with N active become [a,b] plus N in the scratch slot; with
  // one, the row that was pushed out returns to the last slot.
  MoveBuffer(ActiveRecord_, RecordCount_);
  if (ActiveRecord_ >= RecordCount_) ActiveRecord_ = std::max<Integer>(0, RecordCount_ - 1);
  if (RecordCount_ == 0) {
    Bof_ = true;
    Eof_ = true;
  }
  StateNoticeOwed_ = true;
  RecoverFromFailedFetch(0);
}

void TDataSet::DoOnNewRecord() {
  if (OnNewRecord) OnNewRecord(this);
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // The current row's id and flag are kept so the new record is placed before it.
  Int64 before = RecordCount_ > 0 ? ActiveBuffer().RecordId : 0;
  TBookmarkFlag beforeFlag = RecordCount_ > 0 ? ActiveBuffer().BookmarkFlag : bfBOF;
  // The scratch buffer moves into the active slot: [a,b,c] with active 1 becomes [a,s,b,c].
  MoveBuffer(RecordCount_, ActiveRecord_);
  TRecordBuffer& buf = ActiveBuffer();
  InitRecord(buf);
  // In an empty window the new record is flagged bfBOF.
  if (RecordCount_ == 0) {
    buf.BookmarkFlag = bfBOF;
  } else {
    // The new record goes before the one that was current.
    buf.RecordId = before;
    // A record inserted before the EOF placeholder keeps the EOF flag.
    buf.BookmarkFlag = beforeFlag == bfEOF ? bfEOF : bfInserted;
  }
  // In a full window the last row is pushed into the scratch slot and the count stays the same.
  bool pushedOut = RecordCount_ >= BufferCount_;
  if (!pushedOut) ++RecordCount_;
  InternalInsert();
  EndInsertAppend(pushedOut);
}

// The new record is flagged bfEOF in buffer 0. SetCurrentRecord therefore calls InternalLast, and
// the records fetched before it are the data set's last ones.
void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer& buf = *Buffers_[0];
  InitRecord(buf);
  buf.BookmarkFlag = bfEOF;
  RecordCount_ = 1;
  Bof_ = false;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend(false);
}

void TDataSet::InternalPost() { CheckRequiredFields(); }

void TDataSet::CheckRequiredFields() {
  for (TField* f : Fields_->Items()) {
    // The first required, writable data field that is null gets the focus and raises, so later
    // fields are not checked.
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
      f->FocusControl();
      DatabaseErrorFmt(SFieldRequired, {f->DisplayName()});
    }
  }
}

void TDataSet::Post() {
  // UpdateRecord raises outside write states; in other write states, such as set-key, Post stops
  // after it.
  UpdateRecord();
  if (State_ != dsEdit && State_ != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  if (BeforePost) BeforePost(this);
  CheckOperation([this] { InternalPost(); }, OnPostError);
  // Aggregates are invalidated before the window is re-read.
  AggregatesChanged();
  SetState(dsBrowse);
  Resync({});
  if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
  // Outside edit and insert this does nothing.
  if (State_ != dsEdit && State_ != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  if (BeforeCancel) BeforeCancel(this);
  // Cancelling an insert moves off the new record, so it runs the scroll handlers.
  bool scrollEvents = State_ == dsInsert;
  if (scrollEvents) DoBeforeScroll();
  // The cursor is placed on the active record before InternalCancel acts on it.
  UpdateCursorPos();
  InternalCancel();
  SetState(dsBrowse);
  Resync({});
  if (AfterCancel) AfterCancel(this);
  if (scrollEvents) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting an unposted insert or key cancels it instead.
  if (State_ == dsInsert || State_ == dsSetKey) {
    Cancel();
    return;
  }
  // An empty window raises before any handler runs.
  if (RecordCount_ == 0) DatabaseError(SDataSetEmpty, this);
  CheckCanModify();
  CheckParentState();
  DataEvent(deCheckBrowseMode, 0);
  if (BeforeDelete) BeforeDelete(this);
  DoBeforeScroll();
  CheckOperation([this] { InternalDelete(); }, OnDeleteError);
  AggregatesChanged();
  SetState(dsBrowse);
  Resync({});
  if (AfterDelete) AfterDelete(this);
  DoAfterScroll();
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(this);
  // The refresh starts from the active record's position.
  UpdateCursorPos();
  InternalRefresh();
  AggregatesChanged();
  Resync({});
  if (AfterRefresh) AfterRefresh(this);
}

void TDataSet::ClearFields() {
  // Values are cleared straight in the buffer, so no per-field change notices or validation run;
  // one record-change notice follows.
  if (!IsEditState(State_)) DatabaseError(SNotEditing, this);
  DataEvent(deCheckBrowseMode, 0);
  TRecordBuffer& buf = ActiveBuffer();
  std::fill(buf.Values.begin(), buf.Values.end(), Null());
  if (HasCalcFields()) CalculateFields(buf);
  DataEvent(deRecordChange, 0);
}

void TDataSet::SetFieldsFromValues(const std::vector<Variant>& Values) {
  if (!IsEditState(State_)) DatabaseError(SNotEditing, this);
  // Notices wait until all fields are set; on an error they are owed quietly instead.
  DisableControls();
  LockScope enable([this] { EnableControls(); }, [this] { EnableControlsQuietly(); });
  Integer n = std::min<Integer>(static_cast<Integer>(Values.size()), Fields_->Count());
  for (Integer i = 0; i < n; ++i) {
    const Variant& v = Values[static_cast<size_t>(i)];
    // Values map to fields by position: Empty skips a field, Null clears it, and extra values are
    // ignored.
    if (VarIsEmpty(v)) continue;
    TField* f = Fields_->Fields(i);
    if (VarIsNull(v))
      f->Clear();
    else
      f->SetValue(v);
  }
  enable.Close();
}

void TDataSet::SetFields(const std::vector<Variant>& Values) { SetFieldsFromValues(Values); }

// Append, fill, Post: a failing field or Post leaves the record in insert state.
void TDataSet::AppendRecord(const std::vector<Variant>& Values) {
  Append();
  SetFieldsFromValues(Values);
  Post();
}

void TDataSet::InsertRecord(const std::vector<Variant>& Values) {
  Insert();
  SetFieldsFromValues(Values);
  Post();
}

// ---------------------------------------------------------------------------
// Controls and notices

void TDataSet::DisableControls() {
  // Only the outermost call records the state and resets the pending event.
  if (DisableCount_ == 0) {
    DisableState_ = State_;
    EnableEvent_ = deDataSetChange;
  }
  ++DisableCount_;
}

// Only the call that brings the count to zero sends notices.
void TDataSet::EnableControls() {
  if (DisableCount_ == 0) return;
  if (--DisableCount_ != 0) return;
  if (DisableState_ != State_) DataEvent(deUpdateState, 0);
  // The pending event is a whole-window change, or a layout change if one was seen while disabled;
  // it is sent only if the set was open both before and now.
  if (DisableState_ != dsInactive && State_ != dsInactive) DataEvent(EnableEvent_, 0);
}

// Owes the notices instead of sending them, for use while an error unwinds.
void TDataSet::EnableControlsQuietly() {
  if (DisableCount_ == 0) return;
  if (--DisableCount_ != 0) return;
  // Mended: the notices EnableControls sends are owed instead; a closed data
  // set drops its links at once, since no notice comes until it opens.
  if (State_ == dsInactive) {
    if (DisableState_ != dsInactive) DropLinksQuietly();
    return;
  }
  // A state change is owed only if the state differs from the one at DisableControls.
  if (DisableState_ != State_) StateNoticeOwed_ = true;
  ChangeNoticeOwed_ = true;
}

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info) {
  // While destroying, only state notices get through.
  if (ComponentState().Contains(csDestroying) && Event != deUpdateState) return;
  // With controls disabled or in block-read state, sources are not notified in full; active
  // sources only get NotifyLinkTypes with false.
  bool notifySources = !(ControlsDisabled() || State_ == dsBlockRead);
  // Owed notices go first: the sources' state, then the whole window in
  // place of a notice about one record or a scroll.
  if (notifySources && StateNoticeOwed_) {
    StateNoticeOwed_ = false;
    // The owed flag is cleared before the nested call so it does not recurse.
    if (Event != deUpdateState) DataEvent(deUpdateState, 0);
  }
  // An owed change widens a scroll or record notice to a whole-window change with no info.
  if (notifySources && ChangeNoticeOwed_ && (Event == deDataSetScroll || Event == deRecordChange)) {
    Event = deDataSetChange;
    Info = 0;
  }
  // A notice about the window that a link's error cuts short is owed to the
  // links after it; one about the whole window that every link heard pays
  // what was owed.
  bool viewNotice =
      notifySources && (Event == deDataSetChange || Event == deDataSetScroll || Event == deLayoutChange);
  bool delivered = false;
  // If a source throws, the window notice is owed to the links after it. A delivered change or
  // layout notice pays the debt, while a delivered scroll does not.
  ScopeExit owe([&] {
    if (!viewNotice) return;
    if (!delivered)
      ChangeNoticeOwed_ = true;
    else if (Event != deDataSetScroll)
      ChangeNoticeOwed_ = false;
  });
  switch (Event) {
    case deFieldChange: {
      auto* field = reinterpret_cast<TField*>(Info);
      // Only stored data marks the record modified; calculated fields do not.
      if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) Modified_ = true;
      UpdateCalcFields(field);
      break;
    }
    case deUpdateState:
      // While disabled, a state change reaches sources as deDisabledStateChange with Info 1 if
      // open and 0 if closed. Re-enabling then sends a layout change.
      if (ControlsDisabled()) {
        // Controls hear of the state change when they are enabled again;
        // meanwhile links learn whether the data set is still open.
        Event = deDisabledStateChange;
        Info = State_ != dsInactive ? 1 : 0;
        notifySources = true;
        EnableEvent_ = deLayoutChange;
      }
      break;
    case deLayoutChange:
      if (ControlsDisabled()) EnableEvent_ = deLayoutChange;
      break;
    default:
      break;
  }
  // A copy is iterated because handlers may detach sources; detached ones are skipped.
  std::vector<TDataSource*> sources = DataSources_;
  for (TDataSource* source : sources) {
    if (std::find(DataSources_.begin(), DataSources_.end(), source) == DataSources_.end()) continue;
    if (notifySources)
      source->DataEvent(Event, Info);
    else if (source->State() != dsInactive)
      source->NotifyLinkTypes(Event, Info, false);
  }
  // Reached only if no source threw.
  delivered = true;
}

void TDataSet::AddDataSource(TDataSource* Source) {
  // The window grows to meet the new source's links.
  DataSources_.push_back(Source);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  auto it = std::find(DataSources_.begin(), DataSources_.end(), Source);
  if (it != DataSources_.end()) DataSources_.erase(it);
  UpdateBufferCount();
}

// ---------------------------------------------------------------------------
// Filter

void TDataSet::SetFilter(const std::string& Value) {
  // Applied at once only while open and filtered; a failing FilterChanged restores the old text
  // and rethrows.
  if (Active() && Filtered_) {
    CheckBrowseMode();
    std::string old = FilterText_;
    FilterText_ = Value;
    try {
      FilterChanged();
    } catch (...) {
      FilterText_ = old;
      throw;
    }
    return;
  }
  FilterText_ = Value;
}

void TDataSet::SetFiltered(bool Value) {
  // A failing FilterChanged restores the previous flag and rethrows.
  if (Filtered_ == Value) return;
  if (Active()) {
    CheckBrowseMode();
    Filtered_ = Value;
    try {
      FilterChanged();
    } catch (...) {
      Filtered_ = !Value;
      throw;
    }
    return;
  }
  Filtered_ = Value;
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (FilterOptions_ == Value) return;
  if (Active() && Filtered_) {
    CheckBrowseMode();
    TFilterOptions old = FilterOptions_;
    FilterOptions_ = Value;
    try {
      FilterChanged();
    } catch (...) {
      FilterOptions_ = old;
      throw;
    }
    return;
  }
  FilterOptions_ = Value;
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent Value) {
  if (OnFilterRecord_ == Value) return;
  OnFilterRecord_ = Value;
  // The new handler is stored first and takes effect at once only while open and filtered.
  if (Active() && Filtered_) {
    CheckBrowseMode();
    FilterChanged();
  }
}

// ---------------------------------------------------------------------------
// Master and nested data sets

void TDataSet::SetDataSetField(TDataSetField* Value) {
  // Only a closed data set can be linked, and a data set with a master source cannot be nested.
  if (Value == DataSetField_) return;
  CheckInactive();
  if (Value && GetDataSource()) DatabaseError(SNoNestedMasterSource, this);
  if (Value && Value->DataSet() == this) DatabaseError(SCircularDataLink, this);
  // A data set that the field already fed must also be closed; it loses the field and its free
  // notification.
  TDataSet* former = Value ? Value->NestedDataSet_ : nullptr;
  if (former == this) former = nullptr;
  if (former) former->CheckInactive();
  if (DataSetField_) {
    if (DataSetField_->NestedDataSet_ == this) DataSetField_->NestedDataSet_ = nullptr;
    RemoveFreeNotification(DataSetField_);
  }
  DataSetField_ = Value;
  if (Value) {
    if (former) {
      former->RemoveFreeNotification(Value);
      former->DataSetField_ = nullptr;
    }
    Value->NestedDataSet_ = this;
    Value->FreeNotification(this);
  }
}

bool TDataSet::IsLinkedTo(TDataSource* ADataSource) const {
  // Walks master sources and the data set fields of nested sets; if A's master source leads to
  // this data set, then A's source is linked.
  while (ADataSource) {
    TDataSet* ds = ADataSource->DataSet();
    if (!ds) break;
    if (ds == this) return true;
    if (ds->DataSetField() && ds->DataSetField()->DataSet() == this) return true;
    ADataSource = ds->GetDataSource();
  }
  return false;
}
