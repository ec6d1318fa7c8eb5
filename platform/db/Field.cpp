/*
 * Field components that belong to a data set and read and write their values through it, plus the
 * non-owning list that holds them in order. Aggregate fields live in the data set's AggFields list
 * and all other kinds in Fields, so every method that adds, removes, looks up or reorders a field
 * first picks the list by FieldKind_. Most property setters require the data set to be closed, and
 * look-related ones raise a data event while it is open. Values pass through GetData and SetData
 * to the data set, and the base class's typed accessors all raise an access error. A lookup field
 * can fill a TLookupList from its lookup data set, and keys are matched with FieldValuesEqual.
 */
#include "platform/db/Field.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/DbConsts.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ComponentStreams.h"

namespace {

// Field names compare case-insensitively; the plain ASCII fold answers
// almost every comparison without the locale's help.
bool SameFieldName(std::string_view a, std::string_view b) {
  // When both names are pure ASCII, the failed SameText already settles it, so the locale-aware
  // AnsiSameText runs only when some byte is 0x80 or above.
  if (SameText(a, b)) return true;
  auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (ascii(a) && ascii(b)) return false;
  return AnsiSameText(a, b);
}

}  // namespace

// ---------------------------------------------------------------------------

bool FieldValuesEqual(const Variant& A, const Variant& B) {
  // Arrays match only when both are one-dimensional with the same length; their bounds may differ.
  // For example, A over 0..2 and B over 1..3 compare A[0] with B[1], A[1] with B[2] and A[2] with
  // B[3]. Elements compare recursively.
  if (VarIsArray(A) || VarIsArray(B)) {
    if (!VarIsArray(A) || !VarIsArray(B)) return false;
    if (VarArrayDimCount(A) != 1 || VarArrayDimCount(B) != 1) return false;
    Integer lowA = VarArrayLowBound(A, 1), highA = VarArrayHighBound(A, 1);
    Integer lowB = VarArrayLowBound(B, 1), highB = VarArrayHighBound(B, 1);
    if (highA - lowA != highB - lowB) return false;
    for (Integer i = 0; i <= highA - lowA; ++i)
      if (!FieldValuesEqual(VarArrayGet(A, {lowA + i}), VarArrayGet(B, {lowB + i}))) return false;
    return true;
  }
  // A clear value (Null or Empty) equals only another clear value, and never reaches
  // VarCompareValue.
  if (VarIsClear(A) || VarIsClear(B)) return VarIsClear(A) && VarIsClear(B);
  // Conversion or variant errors from comparing mismatched values become false instead of
  // propagating.
  try {
    return VarCompareValue(A, B) == vrEqual;
  } catch (const EVariantError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
}

// Duplicates are not checked; ValueOfKey returns the first match, so the earliest entry for a key
// wins.
void TLookupList::Add(const Variant& AKey, const Variant& AValue) { Items_.emplace_back(AKey, AValue); }

Variant TLookupList::ValueOfKey(const Variant& AKey) const {
  // A clear key never matches any entry. Other keys are found by a linear scan in insertion order.
  if (VarIsClear(AKey)) return Null();
  for (const auto& [key, value] : Items_)
    if (FieldValuesEqual(key, AKey)) return value;
  return Null();
}

// ---------------------------------------------------------------------------
// TField

VXN_IMPLEMENT_CLASS(TField, TComponent)

VXN_PUBLISH(TField) {
  // Each Default given here equals the member's initial value in the header, so a property left
  // unchanged is not written to the form file.
  P.Property("Alignment", &TField::Alignment, &TField::SetAlignment)
      .Stored(&TField::IsAlignmentStored);
  P.Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel)
      .Stored(&TField::IsDisplayLabelStored);
  P.Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth)
      .Stored(&TField::IsDisplayWidthStored);
  P.Property("EditMask", &TField::EditMask, &TField::SetEditMask);
  P.Property("FieldKind", &TField::FieldKind, &TField::SetFieldKind).Default(fkData);
  P.Property("FieldName", &TField::FieldName, &TField::SetFieldName);
  P.Property("Index", &TField::Index, &TField::SetIndex).Stored(false);
  P.Property("KeyFields", &TField::KeyFields, &TField::SetKeyFields);
  P.Property("LookupCache", &TField::LookupCache, &TField::SetLookupCache).Default(false);
  P.Property("LookupDataSet", &TField::LookupDataSet, &TField::SetLookupDataSet);
  P.Property("LookupKeyFields", &TField::LookupKeyFields, &TField::SetLookupKeyFields);
  P.Property("LookupResultField", &TField::LookupResultField, &TField::SetLookupResultField);
  P.Property("Origin", &TField::Origin, &TField::SetOrigin);
  P.Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly).Default(false);
  P.Property("Required", &TField::Required, &TField::SetRequired).Default(false);
  P.Property("Visible", &TField::Visible, &TField::SetVisible).Default(true);
  P.Event("OnChange", &TField::OnChange);
  P.Event("OnGetText", &TField::OnGetText);
  P.Event("OnSetText", &TField::OnSetText);
  P.Event("OnValidate", &TField::OnValidate);
}

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

void TField::BeforeDestruction() {
  // A data set does not lose a field while open: it closes first.
  // Mended: the close runs here, before anything is destroyed, so that an
  // error of a close handler reaches the caller of Free and keeps the field.
  // Freed by its owner's destruction (already marked destroying), the field
  // leaves the close to its destructor.
  if (!ComponentState().Contains(csDestroying) && DataSet_ && DataSet_->Active() &&
      !DataSet_->ComponentState().Contains(csDestroying))
    DataSet_->CloseBeforeFreeing(this);
  TComponent::BeforeDestruction();
}

TField::~TField() {
  // A field without a data set is in no list and has nothing to close.
  if (!DataSet_) return;
  (FieldKind_ == fkAggregate ? DataSet_->AggFields() : DataSet_->Fields()).Remove(this);
  // Closing here runs no handler (close handlers, the links' and sources'
  // reactions), which could not report an error, and comes after the field
  // has left the fields, so that a close that frees the default fields does
  // not free this one a second time.
  if (DataSet_->Active() && !DataSet_->ComponentState().Contains(csDestroying)) DataSet_->CloseWithoutHandlers();
  DataSet_ = nullptr;
}

// Both the old and the new data set must be closed. The name is checked against the target list
// before the field leaves the old one, so an empty or duplicate name leaves the field where it
// was.
void TField::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == DataSet_) return;
  if (DataSet_) DataSet_->CheckInactive();
  if (ADataSet) {
    ADataSet->CheckInactive();
    (FieldKind_ == fkAggregate ? ADataSet->AggFields() : ADataSet->Fields()).CheckFieldName(FieldName_);
  }
  if (DataSet_) (FieldKind_ == fkAggregate ? DataSet_->AggFields() : DataSet_->Fields()).Remove(this);
  DataSet_ = ADataSet;
  if (ADataSet) (FieldKind_ == fkAggregate ? ADataSet->AggFields() : ADataSet->Fields()).Add(this);
}

TComponent* TField::GetParentComponent() const { return DataSet_; }

void TField::SetParentComponent(TComponent* Value) {
  // While a form file is read the name comes later; ReadState joins then.
  if (!ComponentState().Contains(csLoading)) SetDataSet(dynamic_cast<TDataSet*>(Value));
}

void TField::ReadState(TReader& Reader) {
  TComponent::ReadState(Reader);
  // Reader.Parent is the component being read into; the field joins it only when it is a data set.
  if (auto* ds = dynamic_cast<TDataSet*>(Reader.Parent)) SetDataSet(ds);
}

void TField::SetFieldName(const std::string& Value) {
  if (Value == FieldName_) return;
  if (DataSet_) {
    DataSet_->CheckInactive();
    // A rename that changes only letter case skips the check. Other renames pass this field as the
    // exception, so its own entry is not counted as a duplicate.
    if (!SameFieldName(Value, FieldName_))
      (FieldKind_ == fkAggregate ? DataSet_->AggFields() : DataSet_->Fields()).CheckFieldName(Value, this);
  }
  FieldName_ = Value;
  // A label equal to the new name is dropped, so DisplayLabel falls back to FieldName and the
  // label stays unstored. Example: label "Total", renamed to "Total", clears the label and
  // DisplayLabel still returns "Total".
  if (DisplayLabel_ == Value) DisplayLabel_.clear();
}

void TField::SetDisplayLabel(const std::string& Value) {
  // A label equal to the name is kept empty, so IsDisplayLabelStored stays false and the label
  // follows later renames.
  DisplayLabel_ = Value == FieldName_ ? std::string() : Value;
  PropertyChanged(true);
}

void TField::SetDisplayWidth(Integer Value) {
  // This setter has no equality check, so it always notifies. A value of 0 or less makes
  // DisplayWidth report GetDefaultWidth (10 in the base).
  DisplayWidth_ = Value;
  PropertyChanged(true);
}

void TField::SetSize(Integer Value) {
  CheckInactive();
  // Checked before storing; the base accepts only 0, and field classes override CheckTypeSize.
  CheckTypeSize(Value);
  Size_ = Value;
}

void TField::CheckTypeSize(Integer Value) const {
  if (Value != 0) DatabaseError(SInvalidFieldSize);
}

void TField::SetFieldKind(TFieldKind Value) {
  if (FieldKind_ == Value) return;
  // Entering or leaving fkAggregate is refused, because the kind chooses the list the field sits
  // in, and changing it in place would leave the field in the wrong list. This check runs before
  // CheckInactive.
  if (Value == fkAggregate || FieldKind_ == fkAggregate) DatabaseError(SInvalidFieldKind, DataSet_);
  CheckInactive();
  FieldKind_ = Value;
}

Integer TField::Index() const {
  // -1 when detached, and also when the field is missing from its list.
  if (!DataSet_) return -1;
  return (FieldKind_ == fkAggregate ? DataSet_->AggFields() : DataSet_->Fields()).IndexOf(this);
}

void TField::SetIndex(Integer Value) {
  // A detached field ignores the call; SetFieldIndex clamps the position.
  if (!DataSet_) return;
  (FieldKind_ == fkAggregate ? DataSet_->AggFields() : DataSet_->Fields()).SetFieldIndex(this, Value);
}

void TField::SetReadOnly(bool Value) {
  if (ReadOnly_ == Value) return;
  ReadOnly_ = Value;
  PropertyChanged(true);
}

void TField::SetVisible(bool Value) {
  if (Visible_ == Value) return;
  Visible_ = Value;
  PropertyChanged(true);
}

void TField::SetAlignment(TAlignment Value) {
  if (Alignment_ == Value) return;
  Alignment_ = Value;
  // Alignment and edit mask raise deDataSetChange rather than deLayoutChange.
  PropertyChanged(false);
}

void TField::SetEditMask(const std::string& Value) {
  EditMask_ = Value;
  PropertyChanged(false);
}

void TField::SetKeyFields(const std::string& Value) {
  CheckInactive();
  KeyFields_ = Value;
}

void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == LookupDataSet_) return;
  CheckInactive();
  // A field cannot look up in its own data set. The old lookup set's free notification is removed
  // before the new one is registered, so Notification clears the pointer when the set is freed.
  if (Value && Value == DataSet_) DatabaseError(SCircularDataLink, this);
  if (LookupDataSet_) RemoveFreeNotification(LookupDataSet_);
  LookupDataSet_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TField::SetLookupKeyFields(const std::string& Value) {
  CheckInactive();
  LookupKeyFields_ = Value;
}

void TField::SetLookupResultField(const std::string& Value) {
  CheckInactive();
  LookupResultField_ = Value;
}

void TField::SetLookupCache(bool Value) {
  if (LookupCache_ == Value) return;
  LookupCache_ = Value;
  // Turning the cache off empties it. Turning it on fills it at once only for a lookup field whose
  // data set is open; otherwise the list stays empty until RefreshLookupList runs.
  if (!Value)
    LookupList_.Clear();
  else if (DataSet_ && DataSet_->Active() && FieldKind_ == fkLookup)
    RefreshLookupList();
}

void TField::RefreshLookupList() {
  // Cleared first, so a missing or closed lookup set leaves an empty list.
  LookupList_.Clear();
  TDataSet* lookup = LookupDataSet_;
  if (!lookup || !lookup->Active()) return;
  // Key fields and the result field are resolved before the cursor moves, so an unknown name
  // raises with the position untouched.
  std::vector<TField*> keys = lookup->GetFieldList(LookupKeyFields_);
  TField* result = lookup->FieldByName(LookupResultField_);
  TBookmark saved = lookup->Bookmark();
  lookup->DisableControls();
  // Returns to the saved record only if the bookmark is non-empty and still valid, then re-enables
  // controls. This runs on both the normal and the exception path.
  auto restore = [&] {
    if (!saved.empty() && lookup->BookmarkValid(saved)) lookup->SetBookmark(saved);
    lookup->EnableControls();
  };
  try {
    lookup->First();
    while (!lookup->Eof()) {
      Variant key;
      // One key field gives a plain key; several give a 0-based variant array, so two key fields
      // yield bounds 0..1. FieldValuesEqual compares such arrays element by element, so a key
      // built the same way matches.
      if (keys.size() == 1) {
        key = keys[0]->Value();
      } else {
        key = VarArrayCreate({0, static_cast<Integer>(keys.size()) - 1}, varVariant);
        for (size_t i = 0; i < keys.size(); ++i) VarArrayPut(key, keys[i]->Value(), {static_cast<Integer>(i)});
      }
      LookupList_.Add(key, result->Value());
      lookup->Next();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // When the lookup data set is freed, both the pointer and the cached pairs are dropped.
  if (Operation == opRemove && AComponent == LookupDataSet_) {
    LookupDataSet_ = nullptr;
    LookupList_.Clear();
  }
}

void TField::PropertyChanged(bool LayoutAffected) {
  // Nothing is sent while the data set is closed or missing.
  if (DataSet_ && DataSet_->Active()) DataSet_->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

void TField::CheckInactive() const {
  if (DataSet_) DataSet_->CheckInactive();
}

// Example: "TBlobField" becomes "Blob", then "(Blob)" when null or "(BLOB)" when the field has a
// value. The suffix test ignores case, and a name shorter than five characters keeps all its
// letters.
std::string TField::GetClassDesc() const {
  std::string name = ClassName();
  if (!name.empty() && name[0] == 'T') name.erase(0, 1);
  if (name.size() >= 5 && SameText(name.substr(name.size() - 5), "Field")) name.resize(name.size() - 5);
  std::string desc = "(" + name + ")";
  return IsNull() ? desc : AnsiUpperCase(desc);
}

void TField::AccessError(const char* TypeName) const {
  DatabaseErrorFmt(SFieldAccessError, {DisplayName(), TypeName});
}

// --- values ------------------------------------------------------------------

bool TField::GetData(Variant& Value) const {
  // During OnValidate the pending value is returned instead of reading the record, so handlers see
  // the new value; a clear pending value reads as no value.
  if (Validating_) {
    Value = ValidatingValue_;
    return !VarIsClear(Value);
  }
  if (!DataSet_) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
  return DataSet_->GetFieldData(this, Value);
}

void TField::SetData(const Variant& Value) {
  if (!DataSet_) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
  // Empty is turned into Null, so the data set only ever receives Null for no value.
  DataSet_->SetFieldData(this, VarIsEmpty(Value) ? Null() : Value);
}

// The validating state is reset on both exits, so a handler that throws does not leave the field
// reading a stale pending value.
void TField::Validate(const Variant& NewValue) {
  if (!OnValidate) return;
  Validating_ = true;
  ValidatingValue_ = NewValue;
  try {
    OnValidate(this);
  } catch (...) {
    Validating_ = false;
    ValidatingValue_ = Variant();
    throw;
  }
  Validating_ = false;
  ValidatingValue_ = Variant();
}

void TField::Change() {
  if (OnChange) OnChange(this);
}

bool TField::IsNull() const {
  Variant v;
  // Follows GetData, so during validation it reports the pending value.
  return !GetData(v);
}

void TField::SetAsVariant(const Variant& V) {
  // Null or Empty clears the field through SetData(Null); any other value goes to SetVarValue,
  // which the base refuses.
  if (VarIsClear(V))
    Clear();
  else
    SetVarValue(V);
}

Variant TField::GetAsVariant() const {
  Variant v;
  return GetData(v) ? v : Null();
}

// Each base accessor raises through AccessError, which never returns; field classes override the
// types they support.
std::string TField::GetAsString() const { AccessError("String"); }
Integer TField::GetAsInteger() const { AccessError("Integer"); }
double TField::GetAsFloat() const { AccessError("Float"); }
::Currency TField::GetAsCurrency() const { AccessError("Currency"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
void TField::SetVarValue(const Variant&) { AccessError("Variant"); }
void TField::SetAsStringValue(const std::string&) { AccessError("String"); }
void TField::SetAsIntegerValue(Integer) { AccessError("Integer"); }
void TField::SetAsFloatValue(double) { AccessError("Float"); }
void TField::SetAsCurrencyValue(::Currency) { AccessError("Currency"); }
void TField::SetAsDateTimeValue(TDateTime) { AccessError("DateTime"); }
void TField::SetAsBooleanValue(bool) { AccessError("Boolean"); }

void TField::GetText(std::string& Text, bool DisplayText) const {
  (void)DisplayText;
  Text = GetAsString();
}

std::string TField::Text() const {
  std::string text;
  // An assigned OnGetText replaces the class's text entirely and starts from an empty string; the
  // const_cast is needed because the handler takes a non-const sender.
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, false);
  else
    GetText(text, false);
  return text;
}

void TField::SetText(const std::string& Value) {
  // An assigned OnSetText replaces SetTextValue, so the handler must store the value itself.
  if (OnSetText)
    OnSetText(this, Value);
  else
    SetTextValue(Value);
}

std::string TField::DisplayText() const {
  std::string text;
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, true);
  else
    GetText(text, true);
  return text;
}

bool TField::CanModify() const {
  // A field without a definition (FieldNo 0) is never modifiable.
  if (FieldNo_ <= 0 || !DataSet_) return false;
  return !ReadOnly_ && DataSet_->CanModify();
}

void TField::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (auto* other = dynamic_cast<TField*>(Source)) {
    // Goes through SetValue, so a null source value clears this field.
    SetValue(other->Value());
    return;
  }
  TComponent::Assign(Source);
}

void TField::FocusControl() {
  if (!DataSet_ || !DataSet_->Active()) return;
  TField* field = this;
  // The event argument is the address of a local pointer, which stays valid only during this
  // DataEvent call.
  DataSet_->DataEvent(deFocusControl, reinterpret_cast<NativeInt>(&field));
}

bool TField::IsValidChar(char32_t InputChar) const {
  (void)InputChar;
  return true;
}

// ---------------------------------------------------------------------------
// TFields

VXN_IMPLEMENT_CLASS(TFields, TObject)

TField* TFields::Fields(Integer Index) const {
  // An out-of-range index raises an error that names the data set.
  if (Index < 0 || Index >= Count()) DatabaseError(SFieldIndexError, DataSet_);
  return List_[static_cast<size_t>(Index)];
}

TField* TFields::FindField(std::string_view FieldName) const {
  // Linear scan; the first name match in list order wins.
  for (TField* f : List_)
    if (SameFieldName(f->FieldName(), FieldName)) return f;
  return nullptr;
}

TField* TFields::FieldByName(std::string_view FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) DatabaseErrorFmt(SFieldNotFound, {FieldName}, DataSet_);
  return f;
}

TField* TFields::FieldByNumber(Integer FieldNo) const {
  // Returns nil instead of raising when no field has the number.
  for (TField* f : List_)
    if (f->FieldNo() == FieldNo) return f;
  return nullptr;
}

Integer TFields::IndexOf(const TField* Field) const {
  auto it = std::find(List_.begin(), List_.end(), Field);
  return it == List_.end() ? -1 : static_cast<Integer>(it - List_.begin());
}

void TFields::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  List->Clear();
  for (TField* f : List_) List->Add(f->FieldName());
  List->EndUpdate();
}

// No duplicate check; SetDataSet calls CheckFieldName before adding.
void TFields::Add(TField* Field) { List_.push_back(Field); }

void TFields::Remove(TField* Field) {
  auto it = std::find(List_.begin(), List_.end(), Field);
  // Removing a field that is not in the list does nothing.
  if (it != List_.end()) List_.erase(it);
}

void TFields::CheckFieldName(std::string_view FieldName, const TField* Except) const {
  // An empty name always raises. Except lets a renamed field match its own entry.
  if (FieldName.empty()) DatabaseError(SFieldNameMissing, DataSet_);
  TField* other = FindField(FieldName);
  if (other && other != Except) DatabaseErrorFmt(SDuplicateFieldName, {FieldName}, DataSet_);
}

void TFields::SetFieldIndex(TField* Field, Integer Value) {
  Integer current = IndexOf(Field);
  if (current < 0) return;
  // Example: with three fields and the field at 0, a request for 10 clamps to 2; after the erase,
  // inserting at 2 puts it last. Count() is read before the erase, so the clamped value is always
  // a valid insert position.
  Value = std::clamp<Integer>(Value, 0, Count() - 1);
  if (Value == current) return;
  List_.erase(List_.begin() + current);
  List_.insert(List_.begin() + Value, Field);
  if (DataSet_ && DataSet_->Active()) DataSet_->DataEvent(deFieldListChange, 0);
}
