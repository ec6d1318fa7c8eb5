/*
 * Answers an editor's default settings from one watched field. While IsDataAvailable is false,
 * meaning no field or an inactive data set, each answer falls back to the base provider, 0, false
 * or empty. WatchField binds the field through a free notificator whose callback FieldFreed clears
 * FField when that field is freed, so later answers return to the plain defaults. Precision alone
 * is read from the field even while its data set is closed.
 */
#include "suite/data/cxDBEditDefaultValuesProvider.h"

#include "platform/db/AggregateField.h"
#include "platform/db/DataSet.h"
#include "platform/db/StdFields.h"
#include "platform/rtl/Formatting.h"

VXN_IMPLEMENT_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)

namespace {

// The Currency flag of the field classes that have one.
bool FieldCurrency(TField* AField, bool& ACurrency) {
  // Answers whether the field has a Currency flag and sets ACurrency only then; unlike the
  // data-utility test, aggregate fields are included.
  if (auto* f = dynamic_cast<TFloatField*>(AField)) ACurrency = f->GetCurrency();
  else if (auto* f = dynamic_cast<TBCDField*>(AField)) ACurrency = f->GetCurrency();
  else if (auto* f = dynamic_cast<TAggregateField*>(AField)) ACurrency = f->GetCurrency();
  else if (auto* f = dynamic_cast<TFMTBCDField*>(AField)) ACurrency = f->GetCurrency();
  else return false;
  return true;
}

// The Precision of the field classes that have one.
bool FieldPrecision(TField* AField, Integer& APrecision) {
  if (auto* f = dynamic_cast<TFloatField*>(AField)) APrecision = f->Precision();
  else if (auto* f = dynamic_cast<TBCDField*>(AField)) APrecision = f->Precision();
  else if (auto* f = dynamic_cast<TAggregateField*>(AField)) APrecision = f->Precision();
  else if (auto* f = dynamic_cast<TFMTBCDField*>(AField)) APrecision = f->Precision();
  else return false;
  return true;
}

// Every field named in AFieldNames exists in ADataSet and may be modified.
bool KeyFieldsCanModify(TDataSet* ADataSet, const std::string& AFieldNames) {
  // Each ExtractFieldName call moves pos past one name; an empty name list never enters the loop
  // and answers true.
  Integer pos = 1;
  while (pos <= static_cast<Integer>(AFieldNames.size())) {
    TField* key = ADataSet->FindField(ExtractFieldName(AFieldNames, pos));
    // A name not found in the data set counts as not modifiable.
    if (!key || !key->CanModify()) return false;
  }
  return true;
}

}  // namespace

// The notificator has no owner; its free-notification handler points at this provider for its
// whole life.
TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner)
    : TcxCustomEditDefaultValuesProvider(AOwner), FFreeNotificator(new TcxFreeNotificator(nullptr)) {
  FFreeNotificator->OnFreeNotification = TNotifyEvent(this, &TcxCustomDBEditDefaultValuesProvider::FieldFreed);
}

TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider() {
  // The handler is cleared first so that no notification reaches FieldFreed while the provider is
  // being destroyed.
  FFreeNotificator->OnFreeNotification = nullptr;
  FFreeNotificator->RemoveSender(FField);
}

void TcxCustomDBEditDefaultValuesProvider::WatchField(TField* AField) {
  // Rebinding the same field returns early, so it is never added twice to the notificator.
  if (AField == FField) return;
  FFreeNotificator->RemoveSender(FField);
  FField = AField;
  FFreeNotificator->AddSender(FField);
}

void TcxCustomDBEditDefaultValuesProvider::FieldFreed(TObject* Sender) {
  // Only the watched field clears FField; a notification for any other sender is ignored.
  if (Sender == FField) FField = nullptr;
}

bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable() {
  return FField && FField->DataSet() && FField->DataSet()->State() != dsInactive;
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : TcxCustomEditDefaultValuesProvider::DefaultAlignment();
}

Integer TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
  if (!IsDataAvailable()) return 0;
  switch (FField->DataType()) {
    case ftMemo:
    case ftFmtMemo: return 3;
    case ftGraphic: return 2;
    case ftParadoxOle:
    case ftDBaseOle: return 4;
    default: return 0;
  }
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultCanModify() {
  // Read-only and missing data are tested first, so the field's own CanModify is asked only for an
  // open data set.
  if (DefaultReadOnly() || !IsDataAvailable()) return false;
  if (FField->CanModify()) return true;
  // A lookup field that cannot be modified itself is still editable when every key field exists
  // and can be modified.
  return FField->Lookup() && KeyFieldsCanModify(FField->DataSet(), FField->KeyFields());
}

std::string TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() {
  if (IsDataAvailable())
    if (auto* numeric = dynamic_cast<TNumericField*>(FField)) return numeric->DisplayFormat();
  // Only numeric fields supply a display format here; others take the base default.
  return TcxCustomEditDefaultValuesProvider::DefaultDisplayFormat();
}

std::string TcxCustomDBEditDefaultValuesProvider::DefaultEditFormat() {
  if (IsDataAvailable())
    if (auto* numeric = dynamic_cast<TNumericField*>(FField)) return numeric->EditFormat();
  // Unlike the display format, the edit format has no base fallback and is empty for non-numeric
  // fields.
  return {};
}

std::string TcxCustomDBEditDefaultValuesProvider::DefaultEditMask() {
  return IsDataAvailable() ? FField->EditMask() : std::string();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsFloatValue() {
  if (!IsDataAvailable()) return false;
  const TFieldType type = FField->DataType();
  // ftFMTBcd is not counted as a float value here.
  return type == ftFloat || type == ftCurrency || type == ftBCD;
}

Integer TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength() {
  if (!IsDataAvailable()) return 0;
  const TFieldType type = FField->DataType();
  // Only string and wide-string fields give a length, their Size; every other type gives 0.
  return type == ftString || type == ftWideString ? FField->Size() : 0;
}

Extended TcxCustomDBEditDefaultValuesProvider::RangeValue(bool AMaximum) {
  if (!IsDataAvailable()) return 0.0;
  // Integer fields give their bounds unchanged.
  if (auto* f = dynamic_cast<TIntegerField*>(FField)) return AMaximum ? f->MaxValue() : f->MinValue();
  if (auto* f = dynamic_cast<TFloatField*>(FField)) {
    // The range as the field shows it: Precision significant digits.
    const double value = AMaximum ? f->MaxValue() : f->MinValue();
    // Example: MaxValue 12345.678 with Precision 3 formats to three significant digits and reads
    // back as 12300.
    return StrToFloat(FloatToStrF(value, ffGeneral, f->Precision(), 0));
  }
  // BCD bounds are converted to double; other field classes give 0.
  if (auto* f = dynamic_cast<TBCDField*>(FField)) return (AMaximum ? f->MaxValue() : f->MinValue()).ToDouble();
  return 0.0;
}

Extended TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() { return RangeValue(true); }

Extended TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() { return RangeValue(false); }

Integer TcxCustomDBEditDefaultValuesProvider::DefaultPrecision() {
  // Also from a field of a closed data set: the precision is the field's own.
  Integer precision = 0;
  // FField may be null here; dynamic_cast of a null pointer yields null, so FieldPrecision answers
  // false and the base precision is used.
  return FieldPrecision(FField, precision) ? precision : TcxCustomEditDefaultValuesProvider::DefaultPrecision();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() { return IsDataAvailable() && FField->ReadOnly(); }

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired() { return IsDataAvailable() && FField->Required(); }

bool TcxCustomDBEditDefaultValuesProvider::IsBlobData() { return IsDataAvailable() && FField->IsBlob(); }

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsCurrency() {
  bool currency = false;
  return IsDataAvailable() && FieldCurrency(FField, currency) && currency;
}

bool TcxCustomDBEditDefaultValuesProvider::DefinesDisplayFormat(bool IncludeCurrency) {
  if (!IsDataAvailable()) return false;
  if (FField->OnGetText) return true;
  bool currency = false;
  // Aggregates skip this test; their currency is counted in their own branch below, again only
  // with IncludeCurrency.
  if (IncludeCurrency && !dynamic_cast<TAggregateField*>(FField) && FieldCurrency(FField, currency) && currency)
    return true;
  // Date-time and time-stamp fields are checked before aggregate and numeric ones, each answering
  // by its own DisplayFormat.
  if (auto* f = dynamic_cast<TDateTimeField*>(FField)) return !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<TSQLTimeStampField*>(FField)) return !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<TAggregateField*>(FField))
    return !f->DisplayFormat().empty() || (IncludeCurrency && f->GetCurrency());
  if (auto* f = dynamic_cast<TNumericField*>(FField)) return !f->DisplayFormat().empty();
  return false;
}

bool TcxCustomDBEditDefaultValuesProvider::DefinesEditFormat() {
  // Example: a date-time field with DisplayFormat "dd.mm.yy" gives true, since
  // DefaultDisplayFormat is empty for non-numeric fields; a numeric field with "#,##0" gives
  // false.
  return DefinesDisplayFormat(false) && DefaultDisplayFormat().empty();
}

bool TcxCustomDBEditDefaultValuesProvider::AcceptsTypedChar(char32_t Ch) {
  // Without available data every character is accepted; otherwise the field decides.
  return !IsDataAvailable() || FField->IsValidChar(Ch);
}
