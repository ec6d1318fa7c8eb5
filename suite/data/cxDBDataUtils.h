// What the data-set side of the data controller shares: routines over
// data-set fields and ";"-separated field-name lists, the value type that
// stores a field's data type, adapters chosen by data-set class, and the
// SQL forms of the null tests that query data sets understand.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataSetTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"
#include "suite/data/cxFilterOperators.h"
#include "suite/data/cxValueTypes.h"

class TDataSet;
class TField;
class TStrings;

// --- field-name lists and filter names -------------------------------------------

// The name as a filter expression writes it: bare when it is an identifier,
// else in brackets. Mended: a name holding "]" cannot be written in brackets
// (the filter language has no escape for it), so it raises EDatabaseError
// naming the field instead of building a broken or altered expression.
std::string BracketFieldName(const std::string& AName);
// The name of a field in a data-set filter: empty without a field; its
// Origin unless AIgnoreOrigin is set or Origin is empty; else the bracketed
// field name.
std::string FilterFieldNameOf(TField* AField, bool AIgnoreOrigin);
// Equal after upper-casing by the locale.
bool SameFieldNames(const std::string& A, const std::string& B);
// Whether text remains after the first name and its ";".
bool HasSeveralFieldNames(const std::string& ANames);
Integer CountFieldNames(const std::string& ANames);
// Clears the list and adds every name.
void SplitFieldNames(const std::string& ANames, TStrings* AList);

// --- values -----------------------------------------------------------------------

// An aggregate's value, Null for a null field, else the field's value.
Variant ReadFieldValue(TField* AField);
// Null for no field, the value of a single field, else an array (0 .. n-1)
// of the fields' values in order.
Variant ReadFieldListValues(TDataSet* ADataSet, const std::vector<TField*>& AFields);
// A date-time field given a double takes it as a date-time.
void WriteFieldValue(TField* AField, const Variant& AValue);
// One field takes the value; several take the elements 0 .. n-1.
void WriteFieldListValues(TDataSet* ADataSet, const std::vector<TField*>& AFields, const Variant& AValues);

// --- what a field allows and shows ---------------------------------------------------

bool FieldAllowsEditing(TField* AField, bool AIgnoreSetText);
bool FieldHasOwnText(TField* AField, bool AForBinary);
// A float, BCD or FMT-BCD currency field without a display format or text
// handler of its own.
bool FieldShowsCurrency(TField* AField);
// The data set's fields named by the lookup field's KeyFields exist and may
// all be modified.
bool LookupKeyFieldsModifiable(TField* AField);

// The value type that stores a field of the type (a missing field: string).
TcxValueTypeClass ValueTypeClassOfFieldType(TFieldType AType);
TcxValueTypeClass ValueTypeClassOfField(TField* AField);

// --- adapters by data-set class ---------------------------------------------------------

// One adapter, created for the data-set class it was registered with.
class TcxDBAdapterItem : public TObject {
  VXN_DECLARE_CLASS(TcxDBAdapterItem)

 public:
  // Runs right after the class's factory made the object.
  virtual void Construct(TClass ADataSetClass) { FDataSetClass = ADataSetClass; }
  TClass DataSetClass() const { return FDataSetClass; }

 private:
  TClass FDataSetClass = nullptr;
};

// Adapters in registration order, ancestors' classes before descendants'.
class TcxDBAdapterList : public TObject {
  VXN_DECLARE_CLASS(TcxDBAdapterList)

 public:
  ~TcxDBAdapterList() override { ClearAdapters(); }

  // From the last adapter to the first: one registered for the class or an
  // ancestor of it answers True with its position; passing adapters of
  // descendant classes leaves AIndex at the lowest such position.
  virtual bool FindAdapter(TClass ADataSetClass, Integer& AIndex);
  // Creates the adapter and places it after the one found for the class (a
  // later registration for the same class wins).
  virtual void RegisterAdapter(TClass ADataSetClass, TClass AAdapterClass);
  // Frees every adapter of exactly that class registered for exactly that
  // data-set class.
  virtual void UnregisterAdapter(TClass ADataSetClass, TClass AAdapterClass);
  void ClearAdapters() { FItems.clear(); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxDBAdapterItem* Adapters(Integer AIndex) const;

 private:
  std::vector<std::unique_ptr<TcxDBAdapterItem>> FItems;
};

// The program's two lists, filled by the folder's start-up routine.
TcxDBAdapterList* FilterOperatorAdapters();
TcxDBAdapterList* DetailFilterAdapters();

// Chooses the operator class of a filter condition for a data set.
class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
  VXN_DECLARE_CLASS(TcxDBFilterOperatorAdapter)

 public:
  // Null tests of a data set whose class name holds "query" in any letter
  // case take their SQL forms ("IS", "IS NOT").
  virtual void PrepareOperatorClass(TcxFilterCriteriaItem* AItem, TDataSet* ADataSet, TClass& AOperatorClass);
};

// The filter-operator adapter for the data set's class; nil without a data
// set or an adapter.
TcxDBFilterOperatorAdapter* FilterOperatorAdapterFor(TDataSet* ADataSet);

VXN_DECLARE_FILTER_OPERATOR(TcxFilterSQLNullOperator, TcxFilterNullOperator)
  void OperatorSign(std::string& AText) override;
};

VXN_DECLARE_FILTER_OPERATOR(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
  void OperatorSign(std::string& AText) override;
};

// Registers the filter-operator adapter for every data set (start-up).
void RegisterDBFilterOperatorAdapters();
