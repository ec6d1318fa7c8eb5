/*
 * Gathers the routines the data-set side shares. Filter names and ";"-separated field-name lists
 * are walked with ExtractFieldName. One or several field values are read and written as a single
 * Variant or a Variant array. Further routines test what a field lets an editor change or show,
 * and map a field type to a value-type class. Adapters sit in per-purpose lists ordered so that a
 * search from the end meets the most derived data-set class first; FindAdapter both answers
 * lookups and picks where RegisterAdapter inserts.
 */
#include "suite/data/cxDBDataUtils.h"

#include "platform/db/AggregateField.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/StdFields.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SysUtils.h"
#include "suite/data/cxFilter.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBAdapterItem, TObject)
VXN_IMPLEMENT_CLASS(TcxDBAdapterList, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxFilterSQLNullOperator, TcxFilterNullOperator)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)

namespace {

// Binary and structured data: ftBytes, ftVarBytes, ftBlob .. ftCursor and
// ftADT .. ftDataSet.
bool IsBinaryOrStructured(TFieldType AType) {
  // Relies on the field-type enumeration placing ftBlob .. ftCursor and ftADT .. ftDataSet as
  // contiguous ordinal runs; any type whose ordinal falls inside either run is counted too.
  return AType == ftBytes || AType == ftVarBytes || (AType >= ftBlob && AType <= ftCursor) ||
         (AType >= ftADT && AType <= ftDataSet);
}

// The currency property of the float, BCD and FMT-BCD field classes.
bool IsCurrencyNumber(TField* AField, bool& AIsCurrency) {
  // Answers whether the field is one of the three classes and only then sets AIsCurrency; the
  // comma expression stores the flag and yields true, while a false answer leaves AIsCurrency
  // untouched.
  if (auto* f = dynamic_cast<TFloatField*>(AField)) return AIsCurrency = f->GetCurrency(), true;
  if (auto* f = dynamic_cast<TBCDField*>(AField)) return AIsCurrency = f->GetCurrency(), true;
  if (auto* f = dynamic_cast<TFMTBCDField*>(AField)) return AIsCurrency = f->GetCurrency(), true;
  return false;
}

}  // namespace

// --- field-name lists -------------------------------------------------------------

std::string BracketFieldName(const std::string& AName) {
  // Example: "CustNo" stays bare, "Order Date" becomes "[Order Date]", and "a]b" raises before any
  // text is built.
  if (IsValidIdent(AName)) return AName;
  if (AName.find(']') != std::string::npos)
    DatabaseErrorFmt("Field name '%s' cannot be used in a filter", {AName});
  return "[" + AName + "]";
}

std::string FilterFieldNameOf(TField* AField, bool AIgnoreOrigin) {
  if (!AField) return {};
  // Origin is returned as written, without brackets, so it must already be in the form the filter
  // expects.
  if (!AIgnoreOrigin && !AField->Origin().empty()) return AField->Origin();
  return BracketFieldName(AField->FieldName());
}

// Compares case-insensitively through locale upper-casing, so "custno" and "CustNo" match.
bool SameFieldNames(const std::string& A, const std::string& B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

bool HasSeveralFieldNames(const std::string& ANames) {
  // pos is 1-based; ExtractFieldName moves it past the first name, so any character left means a
  // further name follows, and an empty string answers false.
  Integer pos = 1;
  ExtractFieldName(ANames, pos);
  return pos <= static_cast<Integer>(ANames.size());
}

Integer CountFieldNames(const std::string& ANames) {
  Integer count = 0;
  // The loop ends only because each ExtractFieldName call advances pos; an empty string counts 0.
  for (Integer pos = 1; pos <= static_cast<Integer>(ANames.size());) {
    ExtractFieldName(ANames, pos);
    ++count;
  }
  return count;
}

void SplitFieldNames(const std::string& ANames, TStrings* AList) {
  // Clearing first makes the list hold only these names; an empty string leaves it empty.
  AList->Clear();
  for (Integer pos = 1; pos <= static_cast<Integer>(ANames.size());) AList->Add(ExtractFieldName(ANames, pos));
}

// --- values -----------------------------------------------------------------------

Variant ReadFieldValue(TField* AField) {
  // Aggregates are read before the null test, so their value is returned whatever IsNull would
  // report.
  if (auto* aggregate = dynamic_cast<TAggregateField*>(AField)) return aggregate->Value();
  if (AField->IsNull()) return Null();
  return AField->Value();
}

Variant ReadFieldListValues(TDataSet*, const std::vector<TField*>& AFields) {
  if (AFields.empty()) return Null();
  // A single field yields its plain value, not a one-element array; with two fields the array has
  // bounds 0 .. 1.
  if (AFields.size() == 1) return ReadFieldValue(AFields[0]);
  const Integer high = static_cast<Integer>(AFields.size()) - 1;
  Variant values = VarArrayCreate({0, high}, varVariant);
  for (Integer i = 0; i <= high; ++i) VarArrayPut(values, ReadFieldValue(AFields[static_cast<size_t>(i)]), {i});
  return values;
}

void WriteFieldValue(TField* AField, const Variant& AValue) {
  // Only a double given to a date-time field goes through SetAsDateTime; every other pairing uses
  // SetValue.
  if (dynamic_cast<TDateTimeField*>(AField) && VarType(AValue) == varDouble)
    AField->SetAsDateTime(AValue.AsDouble());
  else
    AField->SetValue(AValue);
}

void WriteFieldListValues(TDataSet*, const std::vector<TField*>& AFields, const Variant& AValues) {
  if (AFields.empty()) return;
  // With one field the whole Variant is written, matching what ReadFieldListValues returns for one
  // field; with several, element i goes to field i, so AValues needs an element for each field.
  if (AFields.size() == 1) {
    WriteFieldValue(AFields[0], AValues);
    return;
  }
  for (Integer i = 0; i < static_cast<Integer>(AFields.size()); ++i)
    WriteFieldValue(AFields[static_cast<size_t>(i)], VarArrayGet(AValues, {i}));
}

// --- what a field allows and shows ----------------------------------------------------

bool FieldAllowsEditing(TField* AField, bool AIgnoreSetText) {
  // A field that cannot be modified is never editable; otherwise binary and structured fields also
  // need an OnSetText handler unless AIgnoreSetText is set.
  if (!AField->CanModify()) return false;
  if (AIgnoreSetText) return true;
  return !IsBinaryOrStructured(AField->DataType()) || static_cast<bool>(AField->OnSetText);
}

bool FieldHasOwnText(TField* AField, bool AForBinary) {
  // The checks run in order: a text handler or edit mask wins, then an aggregate's format or
  // currency, then binary, structured and boolean fields answer AForBinary, then number and date
  // formats.
  if (AField->OnGetText || !AField->EditMask().empty()) return true;
  if (auto* aggregate = dynamic_cast<TAggregateField*>(AField))
    return !aggregate->DisplayFormat().empty() || aggregate->GetCurrency();
  if (IsBinaryOrStructured(AField->DataType()) || AField->DataType() == ftBoolean) return AForBinary;
  if (auto* number = dynamic_cast<TNumericField*>(AField)) {
    if (!number->DisplayFormat().empty() || !number->EditFormat().empty()) return true;
    bool currency = false;
    // A numeric field outside the three currency classes, or one whose Currency flag is off, has
    // no text of its own here.
    return IsCurrencyNumber(AField, currency) && currency;
  }
  if (auto* date = dynamic_cast<TDateTimeField*>(AField)) return !date->DisplayFormat().empty();
  if (auto* stamp = dynamic_cast<TSQLTimeStampField*>(AField)) return !stamp->DisplayFormat().empty();
  return false;
}

bool FieldShowsCurrency(TField* AField) {
  bool currency = false;
  if (!IsCurrencyNumber(AField, currency) || !currency) return false;
  // The static_cast relies on IsCurrencyNumber answering true only for the float, BCD and FMT-BCD
  // classes.
  return static_cast<TNumericField*>(AField)->DisplayFormat().empty() && !AField->OnGetText;
}

bool LookupKeyFieldsModifiable(TField* AField) {
  TDataSet* dataSet = AField->DataSet();
  if (!dataSet) return false;
  const std::vector<TField*> keys = dataSet->GetFieldList(AField->KeyFields());
  // A lookup field naming no keys, or whose keys are not found, is not modifiable.
  if (keys.empty()) return false;
  for (TField* key : keys)
    if (!key->CanModify()) return false;
  return true;
}

TcxValueTypeClass ValueTypeClassOfFieldType(TFieldType AType) {
  switch (AType) {
    case ftString: return TcxStringValueType::Class();
    case ftSmallint: return TcxSmallintValueType::Class();
    case ftInteger:
    case ftAutoInc: return TcxIntegerValueType::Class();
    case ftWord: return TcxWordValueType::Class();
    case ftBoolean: return TcxBooleanValueType::Class();
    case ftFloat:
    // ftCurrency maps to the float value type, while ftBCD maps to the currency value type.
    case ftCurrency: return TcxFloatValueType::Class();
    case ftBCD: return TcxCurrencyValueType::Class();
    case ftDate:
    case ftTime:
    case ftDateTime: return TcxDateTimeValueType::Class();
    case ftWideString: return TcxWideStringValueType::Class();
    case ftLargeint: return TcxLargeIntValueType::Class();
    case ftFMTBcd: return TcxFMTBcdValueType::Class();
    // Types not listed, including every binary and structured one, are stored as variants.
    default: return TcxVariantValueType::Class();
  }
}

TcxValueTypeClass ValueTypeClassOfField(TField* AField) {
  return AField ? ValueTypeClassOfFieldType(AField->DataType()) : TcxStringValueType::Class();
}

// --- adapters ------------------------------------------------------------------------

bool TcxDBAdapterList::FindAdapter(TClass ADataSetClass, Integer& AIndex) {
  // Example: items for A (0) and C (1), where C descends from B and B from A; finding B passes C
  // and sets AIndex to 1, then matches A and answers true with AIndex 0.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TClass registered = FItems[static_cast<size_t>(i)]->DataSetClass();
    if (ADataSetClass->InheritsFrom(registered)) {
      AIndex = i;
      return true;
    }
    if (registered->InheritsFrom(ADataSetClass)) AIndex = i;
  }
  return false;
}

void TcxDBAdapterList::RegisterAdapter(TClass ADataSetClass, TClass AAdapterClass) {
  std::unique_ptr<TcxDBAdapterItem> adapter(static_cast<TcxDBAdapterItem*>(AAdapterClass->Factory()));
  adapter->Construct(ADataSetClass);
  Integer index = -1;
  // Continuing the example, B goes in at 1, giving A, B, C. With no match but descendants passed,
  // the new item goes before the lowest of them; with neither, it is appended.
  if (FindAdapter(ADataSetClass, index))
    ++index;
  else if (index < 0)
    index = Count();
  FItems.insert(FItems.begin() + index, std::move(adapter));
}

void TcxDBAdapterList::UnregisterAdapter(TClass ADataSetClass, TClass AAdapterClass) {
  std::erase_if(FItems, [&](const std::unique_ptr<TcxDBAdapterItem>& item) {
    // Both classes must match exactly, so adapters registered for descendant data-set classes
    // stay.
    return item->DataSetClass() == ADataSetClass && item->ClassType() == AAdapterClass;
  });
}

TcxDBAdapterItem* TcxDBAdapterList::Adapters(Integer AIndex) const {
  // Out-of-range indexes raise EListError naming the index.
  if (AIndex < 0 || AIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {AIndex}));
  return FItems[static_cast<size_t>(AIndex)].get();
}

TcxDBAdapterList* FilterOperatorAdapters() {
  // Each function-local static list is built on first call and frees its adapters at program end.
  static TcxDBAdapterList list;
  return &list;
}

TcxDBAdapterList* DetailFilterAdapters() {
  static TcxDBAdapterList list;
  return &list;
}

TcxDBFilterOperatorAdapter* FilterOperatorAdapterFor(TDataSet* ADataSet) {
  if (!ADataSet) return nullptr;
  Integer index = -1;
  if (!FilterOperatorAdapters()->FindAdapter(ADataSet->ClassType(), index)) return nullptr;
  // The cast yields nullptr when the adapter found is not a filter-operator adapter.
  return dynamic_cast<TcxDBFilterOperatorAdapter*>(FilterOperatorAdapters()->Adapters(index));
}

void TcxDBFilterOperatorAdapter::PrepareOperatorClass(TcxFilterCriteriaItem*, TDataSet* ADataSet,
                                                      TClass& AOperatorClass) {
  // Only null-test operator classes are swapped; every other class passes unchanged.
  if (!AOperatorClass->InheritsFrom(TcxFilterNullOperator::StaticClass())) return;
  // The match ignores letter case: a data set of class TOrdersQuery qualifies, TOrdersTable does
  // not.
  if (UpperCase(ADataSet->ClassName()).find("QUERY") == std::string::npos) return;
  // Among classes that already passed the null-operator test, not-null operators get the IS NOT
  // form and the rest the IS form.
  AOperatorClass = AOperatorClass->InheritsFrom(TcxFilterNotNullOperator::StaticClass())
                       ? TcxFilterSQLNotNullOperator::StaticClass()
                       : TcxFilterSQLNullOperator::StaticClass();
}

void TcxFilterSQLNullOperator::OperatorSign(std::string& AText) { AText = "IS"; }
void TcxFilterSQLNotNullOperator::OperatorSign(std::string& AText) { AText = "IS NOT"; }

void RegisterDBFilterOperatorAdapters() {
  // Registered for TDataSet, this adapter is found for every data-set class that inherits from it.
  FilterOperatorAdapters()->RegisterAdapter(TDataSet::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
}
