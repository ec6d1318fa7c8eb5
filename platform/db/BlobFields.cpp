/*
 * Keeps a BLOB field's value in the record as a string Variant, stores an empty string as Null and
 * reads any other stored type back as text. SaveToStream and LoadFromStream move those bytes
 * through any TStream, and the file versions wrap them in a TFileStream. TBlobStream works on its
 * own copy of the value: the constructor loads it (bmWrite starts empty), and Read, Write, Seek
 * and SetSize act on that copy. Only Commit, or the destructor when the data set reports the write
 * as silent and no newer exception is unwinding, hands the bytes back to the field.
 */
#include "platform/db/BlobFields.h"

#include <algorithm>
#include <cstring>

#include "platform/db/DataSet.h"
#include "platform/db/DbConsts.h"

// ---------------------------------------------------------------------------
// TBlobField

VXN_IMPLEMENT_CREATABLE_CLASS(TBlobField, TField)

VXN_PUBLISH(TBlobField) {
  P.Property("BlobType", &TBlobField::BlobType, &TBlobField::SetBlobType).Default(ftBlob);
  P.Property("Size", &TBlobField::Size, &TBlobField::SetSize).Default(0);
}

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }

void TBlobField::SetBlobType(TBlobType Value) { SetFieldType(Value); }

void TBlobField::SetFieldType(TFieldType Value) {
  // Any other type is ignored and the data type stays as it was; for example, setting ftString on
  // a new TBlobField leaves ftBlob.
  if ((Value >= ftBlob && Value <= ftTypedBinary) || Value == ftOraBlob || Value == ftOraClob) SetDataType(Value);
}

void TBlobField::CheckTypeSize(Integer Value) const {
  // Only negative sizes are refused; zero and every positive size pass.
  if (Value < 0) DatabaseError(SInvalidFieldSize);
}

// Counts the bytes of the string form, so a Null value gives 0.
Integer TBlobField::BlobSize() const { return static_cast<Integer>(GetAsString().size()); }

Variant TBlobField::GetAsVariant() const {
  Variant v;
  // A field with no data gives Null, not an empty string, while GetAsString gives an empty string
  // for the same field.
  if (!GetData(v)) return Null();
  return v.VType() == varString ? v : Variant(VarToStr(v));
}

std::string TBlobField::GetAsString() const {
  Variant v;
  return GetData(v) ? VarToStr(v) : std::string();
}

void TBlobField::SetVarValue(const Variant& Value) { SetAsStringValue(VarToStr(Value)); }

// Writing "" stores Null, so the field then reads back as Null through GetAsVariant and BlobSize
// returns 0.
void TBlobField::SetAsStringValue(const std::string& Value) { SetData(Value.empty() ? Null() : Variant(Value)); }

void TBlobField::GetText(std::string& Text, bool DisplayText) const {
  (void)DisplayText;
  // Text is the class description whatever the value and whatever DisplayText asks for.
  Text = GetClassDesc();
}

void TBlobField::SaveToStream(TStream& Stream) const {
  std::string bytes = GetAsString();
  // The whole value is written in one call; a Null value writes zero bytes.
  Stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

void TBlobField::LoadFromStream(TStream& Stream) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    // A short read does not end the loop; only a read of zero or fewer bytes does.
    Int64 n = Stream.Read(chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  // An empty stream therefore clears the field to Null.
  SetAsStringValue(bytes);
}

void TBlobField::SaveToFile(const std::string& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(file);
}

void TBlobField::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

VXN_IMPLEMENT_CREATABLE_CLASS(TMemoField, TBlobField)

VXN_PUBLISH(TMemoField) {
  P.Redeclare("BlobType").Default(ftMemo);
  P.Property("Transliterate", &TMemoField::Transliterate).Default(true);
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }

VXN_IMPLEMENT_CREATABLE_CLASS(TGraphicField, TBlobField)

VXN_PUBLISH(TGraphicField) { P.Redeclare("BlobType").Default(ftGraphic); }

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }

// ---------------------------------------------------------------------------
// TBlobStream

VXN_IMPLEMENT_CLASS(TBlobStream, TStream)

TBlobStream::TBlobStream(TBlobField* Field, TBlobStreamMode Mode) : Field_(Field), Mode_(Mode) {
  // Every error here is raised from the constructor, so no stream object exists when a check
  // fails.
  TDataSet* ds = Field->DataSet();
  if (!ds) DatabaseErrorFmt(SDataSetMissing, {Field->DisplayName()});
  // Modes other than bmRead need a field that is not read-only and a data set in edit, insert or
  // new-value state.
  if (Mode != bmRead) {
    if (Field->ReadOnly()) DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()});
    if (ds->State() != dsEdit && ds->State() != dsInsert && ds->State() != dsNewValue)
      DatabaseError(SNotEditing, ds);
  }
  if (Mode == bmWrite) {
    // Marked modified at once, so committing an untouched bmWrite stream still sets the field, to
    // Null.
    Modified_ = true;
  } else {
    Variant v;
    // Other modes start from the field's current bytes; a field with no data leaves Data_ empty.
    if (Field->GetData(v)) Data_ = VarToStr(v);
  }
}

TBlobStream::~TBlobStream() {
  // Mended: a write that would run the field's or the data set's handlers
  // waits for Commit; from here their error could reach no one.
  if (!Modified_ || std::uncaught_exceptions() > Uncaught_) return;
  TDataSet* ds = Field_->DataSet();
  // Only a write that the data set calls silent is made here; anything else is dropped.
  if (!ds || !ds->FieldWriteIsSilent(Field_)) return;
  try {
    Field_->SetData(Data_.empty() ? Null() : Variant(Data_));
  } catch (...) {
    // Nothing raises where the write is silent.
  }
}

void TBlobStream::Commit() {
  if (!Modified_) return;
  Field_->SetData(Data_.empty() ? Null() : Variant(Data_));
  // Cleared only after SetData returns, so a SetData that throws leaves the write pending for
  // another Commit.
  Modified_ = false;
}

Int64 TBlobStream::Read(void* Buffer, Int64 Count) {
  // A position at or past the end reads nothing, which is possible because Seek allows targets
  // past the end.
  if (Count <= 0 || Position_ >= static_cast<Int64>(Data_.size())) return 0;
  // Size 10, position 7 and Count 5 give n = 3.
  Int64 n = std::min<Int64>(Count, static_cast<Int64>(Data_.size()) - Position_);
  std::memcpy(Buffer, Data_.data() + Position_, static_cast<size_t>(n));
  Position_ += n;
  return n;
}

Int64 TBlobStream::Write(const void* Buffer, Int64 Count) {
  // A read-only stream accepts no bytes and returns 0.
  if (Mode_ == bmRead || Count <= 0) return 0;
  size_t end = static_cast<size_t>(Position_ + Count);
  // Writing past the end zero-fills the gap: size 4, position 6 and Count 2 resize to 8, leaving
  // bytes 4 and 5 zero.
  if (Data_.size() < end) Data_.resize(end, '\0');
  std::memcpy(Data_.data() + Position_, Buffer, static_cast<size_t>(Count));
  Position_ += Count;
  Modified_ = true;
  return Count;
}

Int64 TBlobStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  // soEnd counts from the current size of the copy.
  Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? Position_ : static_cast<Int64>(Data_.size());
  Int64 target = base + Offset;
  // Only a negative target throws; positions beyond the end are kept.
  if (target < 0) throw EStreamError(SReadError);
  Position_ = target;
  return Position_;
}

void TBlobStream::SetSize(Int64 NewSize) {
  // Ignored on a read-only stream and for negative sizes.
  if (Mode_ == bmRead || NewSize < 0) return;
  Data_.resize(static_cast<size_t>(NewSize), '\0');
  // A cut before the position pulls the position back to the new end.
  if (Position_ > NewSize) Position_ = NewSize;
  Modified_ = true;
}

// Truncate marks the stream modified even when the size does not change.
void TBlobStream::Truncate() { SetSize(Position_); }
