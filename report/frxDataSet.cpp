/*
 * Implements report datasets and the bookkeeping around them. Each TfrxDataSet joins a
 * process-wide list in its constructor and leaves it in its destructor, both under the list's
 * lock, and FindDataSetByName walks that list to turn a name into a dataset. The base dataset
 * keeps a record counter and raises its events on each cursor move; the user dataset asks
 * OnGetValue for values, and the base over data sets maps aliases to field names. Report dataset
 * items and dataset links keep both a pointer and a name, ask for free notification of the dataset
 * they take, and drop the pointer in DataSetRemoved or Removed when that dataset goes away.
 */
#include "report/frxDataSet.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxRes.h"

VXN_IMPLEMENT_CLASS(TfrxDataSet, TfrxDialogComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxUserDataSet, TfrxDataSet)
VXN_IMPLEMENT_CLASS(TfrxCustomDBDataSet, TfrxDataSet)
VXN_IMPLEMENT_CLASS(TfrxCustomDatabase, TfrxDialogComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDataSetItem, TCollectionItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxReportDataSets, TCollection)
VXN_IMPLEMENT_CLASS(TfrxGlobalDataSetList, TList)

VXN_PUBLISH(TfrxDataSet) {
  // UserName is read and written through SetUserName, so a blank name is refused however it is
  // set.
  P.Property("UserName", &TfrxDataSet::UserName, &TfrxDataSet::SetUserName);
  P.Property("RangeBegin", &TfrxDataSet::RangeBegin).Default(rbFirst);
  P.Property("RangeEnd", &TfrxDataSet::RangeEnd).Default(reLast);
  P.Property("RangeEndCount", &TfrxDataSet::RangeEndCount).Default(0);
  P.Property("Enabled", &TfrxDataSet::Enabled).Default(1);
  P.Event("OnCheckEOF", &TfrxDataSet::OnCheckEOF);
  P.Event("OnFirst", &TfrxDataSet::OnFirst);
  P.Event("OnNext", &TfrxDataSet::OnNext);
  P.Event("OnPrior", &TfrxDataSet::OnPrior);
}

VXN_PUBLISH(TfrxUserDataSet) {
  // SetFields copies the given lines into the dataset's own list; it never takes over the list it
  // is given.
  P.Property("Fields", &TfrxUserDataSet::Fields, &TfrxUserDataSet::SetFields);
  P.Event("OnGetValue", &TfrxUserDataSet::OnGetValue);
}

VXN_PUBLISH(TfrxCustomDBDataSet) {
  P.Property("CloseDataSource", &TfrxCustomDBDataSet::CloseDataSource).Default(0);
  P.Property("FieldAliases", &TfrxCustomDBDataSet::FieldAliases, &TfrxCustomDBDataSet::SetFieldAliases);
  P.Property("OpenDataSource", &TfrxCustomDBDataSet::OpenDataSource).Default(1);
  P.Event("OnClose", &TfrxCustomDBDataSet::OnClose, &TfrxCustomDBDataSet::OnClose);
  P.Event("OnOpen", &TfrxCustomDBDataSet::OnOpen, &TfrxCustomDBDataSet::OnOpen);
}

VXN_PUBLISH(TfrxDataSetItem) {
  P.Property("DataSet", &TfrxDataSetItem::DataSet, &TfrxDataSetItem::SetDataSet);
  P.Property("DataSetName", &TfrxDataSetItem::DataSetName, &TfrxDataSetItem::SetDataSetName);
}

// A function-local static is made once on the first call, even with threads racing, so datasets
// made while other files' statics are built still find a list.
TfrxGlobalDataSetList* frxGlobalDataSetList() {
  // Never freed: datasets that outlive static destruction still leave it.
  static auto* list = new TfrxGlobalDataSetList;
  return list;
}

namespace {

// Holds the global list's lock for one scope, so every way out, an exception included, releases
// it; copying is barred so that no lock is released twice.
class ListLock {
 public:
  ListLock() { frxGlobalDataSetList()->Lock(); }
  ~ListLock() { frxGlobalDataSetList()->Unlock(); }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
};

}  // namespace

// Example: two datasets named "Orders", the first owned by report A and the second owned by no
// report. For report B the loop skips the first and returns the second; for A it returns the
// first. The name comparison ignores case, and a dataset whose owner is not a report matches for
// every report.
TfrxDataSet* FindDataSetByName(TfrxDataSet* Current, const std::string& Name, TfrxReport* Report) {
  if (Name.empty()) return nullptr;
  // With no report there is no ownership to check, so the caller's current dataset stays, whatever
  // its name.
  if (!Report) return Current;
  ListLock lock;
  TfrxGlobalDataSetList* list = frxGlobalDataSetList();
  for (Integer i = 0; i < list->Count(); ++i) {
    auto* ds = static_cast<TfrxDataSet*>(list->Items(i));
    if (!SameText(ds->UserName(), Name)) continue;
    auto* owner = dynamic_cast<TfrxReport*>(ds->Owner());
    if (owner && owner != Report) continue;
    return ds;
  }
  return Current;
}

// ---------------------------------------------------------------------------
// TfrxDataSet

TfrxDataSet::TfrxDataSet(TComponent* AOwner) : TfrxDialogComponent(AOwner) {
  // Adding under the lock keeps the list whole for searches running at the same time.
  ListLock lock;
  frxGlobalDataSetList()->Add(this);
}

TfrxDataSet::~TfrxDataSet() {
  ListLock lock;
  // Mended: datasets mostly go in the reverse order of their making (an
  // owner frees its last object first), so the search starts at the end:
  // freeing many data bands, each with its record counter, stays linear.
  TfrxGlobalDataSetList* list = frxGlobalDataSetList();
  for (Integer i = list->Count() - 1; i >= 0; --i)
    if (list->Items(i) == this) {
      list->Delete(i);
      // The constructor adds each dataset exactly once, so removing the first match found is
      // enough.
      break;
    }
}

void TfrxDataSet::SetUserName(const std::string& Value) {
  // Throwing before the assignment leaves the old name in place when a value is refused.
  if (Trim(Value).empty()) throw Exception(frxResources()->Lookup("prInvProp"));
  UserName_ = Value;
}

void TfrxDataSet::SetName(const std::string& NewName) {
  const std::string oldName = Name();
  // Decided from the name before the rename. Example: Name "DS1" with UserName "DS1", renamed to
  // "Orders", gets UserName "Orders"; with UserName "Customers" the UserName stays as it is.
  const bool follows = UserName_.empty() || UserName_ == oldName;
  // The name is checked first, so that a refused name leaves UserName alone.
  TfrxDialogComponent::SetName(NewName);
  // An empty new name is skipped, since SetUserName would throw on it.
  if (!NewName.empty() && follows) SetUserName(NewName);
}

// Defaults for a dataset with no data of its own: empty text, width 10, numeric type and a Null
// value.
std::u16string TfrxDataSet::DisplayText(const std::string&) { return std::u16string(); }
Integer TfrxDataSet::DisplayWidth(const std::string&) { return 10; }
TfrxFieldType TfrxDataSet::FieldType(const std::string&) { return fftNumeric; }
Variant TfrxDataSet::Value(const std::string&) { return Null(); }
void TfrxDataSet::Open() { OnOpen(this); }
void TfrxDataSet::Close() { OnClose(this); }

void TfrxDataSet::First() {
  // The counter is reset before OnFirst, so its handlers see record 0.
  RecNo = 0;
  OnFirst(this);
}

void TfrxDataSet::Next() {
  ++RecNo;
  // With a counted range, the step that reaches RangeEndCount raises no OnNext: with RangeEndCount
  // 3, Next from RecNo 2 makes 3 silently, and Eof turns true.
  if (!(RangeEnd == reCount && RecNo >= RangeEndCount)) OnNext(this);
}

void TfrxDataSet::Prior() {
  --RecNo;
  OnPrior(this);
}

bool TfrxDataSet::Eof() {
  // Only a counted range ends by itself; a reLast range is never at its end here. OnCheckEOF gets
  // the result by reference and may overwrite it.
  bool result = RangeEnd == reCount && RecNo >= RangeEndCount;
  OnCheckEOF(this, result);
  return result;
}

Integer TfrxDataSet::FieldsCount() { return 0; }
bool TfrxDataSet::IsBlobField(const std::string&) { return false; }

Integer TfrxDataSet::RecordCount() {
  // Only a range that begins at the first record and ends at a count has a known size; every other
  // range reports 0.
  return RangeBegin == rbFirst && RangeEnd == reCount ? RangeEndCount : 0;
}

void TfrxDataSet::CopyBlobTo(const std::string&, TObject*) {}
void TfrxDataSet::GetFieldList(TStrings* List) { List->Clear(); }

bool TfrxDataSet::HasField(const std::string& Field) {
  TStringList list;
  // Goes through the virtual GetFieldList, so a subclass's fields are the ones searched.
  GetFieldList(&list);
  for (Integer i = 0; i < list.Count(); ++i)
    if (SameText(list.Strings(i), Field)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// TfrxUserDataSet

TfrxUserDataSet::TfrxUserDataSet(TComponent* AOwner) : TfrxDataSet(AOwner), Fields_(new TStringList) {}
TfrxUserDataSet::~TfrxUserDataSet() = default;

// Without a handler the text is empty; otherwise the handler's value is turned into a string and
// converted from UTF-8 to UTF-16.
std::u16string TfrxUserDataSet::DisplayText(const std::string& Field) {
  if (!OnGetValue.Assigned()) return std::u16string();
  Variant v = Null();
  OnGetValue(Field, v);
  return Utf8ToUtf16(VarToStr(v));
}

Variant TfrxUserDataSet::Value(const std::string& Field) {
  // Starts at Null, so a handler that leaves the value alone yields Null.
  Variant v = Null();
  OnGetValue(Field, v);
  return v;
}

void TfrxUserDataSet::GetFieldList(TStrings* List) { List->Assign(Fields_.get()); }

// ---------------------------------------------------------------------------
// TfrxCustomDBDataSet

TfrxCustomDBDataSet::TfrxCustomDBDataSet(TComponent* AOwner)
    : TfrxDataSet(AOwner), FieldAliases_(new TStringList), FieldList_(new TStringList) {
  // Sorted with duplicates ignored: adding a user name that is already there keeps the first
  // entry, so each name is listed once.
  FieldList_->SetSorted(true);
  FieldList_->SetDuplicates(dupIgnore);
}

TfrxCustomDBDataSet::~TfrxCustomDBDataSet() = default;

// Each line is split at its first "=", and the part after it is compared with AUserName, ignoring
// case. Example: with lines "CUST_ID=Customer" and "NAME=Customer", "customer" gives "CUST_ID".
// Lines without "=" are skipped.
std::string TfrxCustomDBDataSet::ConvertAlias(const std::string& AUserName) const {
  for (Integer i = 0; i < FieldAliases_->Count(); ++i) {
    const std::string line = FieldAliases_->Strings(i);
    size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(line.substr(eq + 1), AUserName)) return line.substr(0, eq);
  }
  return AUserName;
}

Integer TfrxCustomDBDataSet::FieldsCount() {
  TStringList list;
  GetFieldList(&list);
  return list.Count();
}

// ---------------------------------------------------------------------------
// The report's dataset list

void TfrxDataSetItem::SetDataSet(TfrxDataSet* Value) {
  // The name is copied here so that it survives the dataset; free notification is asked for only
  // when the item sits in a collection that has a report.
  DataSet_ = Value;
  DataSetName_ = Value ? Value->UserName() : std::string();
  auto* list = static_cast<TfrxReportDataSets*>(Collection());
  if (Value && list && list->Report()) list->Report()->FreeNotification(Value);
}

std::string TfrxDataSetItem::DataSetName() const { return DataSet_ ? DataSet_->UserName() : DataSetName_; }

void TfrxDataSetItem::SetDataSetName(const std::string& Value) {
  DataSetName_ = Value;
  auto* list = static_cast<TfrxReportDataSets*>(Collection());
  TfrxReport* report = list ? list->Report() : nullptr;
  // An empty name clears the reference. A name that matches nothing keeps the old reference while
  // the new text is stored, because FindDataSetByName hands back Current.
  TfrxDataSet* found = FindDataSetByName(DataSet_, Value, report);
  // Notification is asked only for a dataset that differs from the current one.
  if (found && found != DataSet_ && report) report->FreeNotification(found);
  DataSet_ = found;
}

TfrxDataSetItem* TfrxReportDataSets::Find(TfrxDataSet* DataSet) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == DataSet) return Items(i);
  return nullptr;
}

TfrxDataSetItem* TfrxReportDataSets::Find(const std::string& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (TfrxDataSet* ds = Items(i)->DataSet(); ds && SameText(ds->UserName(), Name)) return Items(i);
  return nullptr;
}

void TfrxReportDataSets::InitializeForReportAll() {
  for (Integer i = 0; i < Count(); ++i)
    if (TfrxDataSet* ds = Items(i)->DataSet()) {
      // The report is set first, so it is in place when InitializeForReport runs.
      ds->Report = Report_;
      ds->InitializeForReport();
    }
}

void TfrxReportDataSets::FinalizeForReportAll() {
  for (Integer i = 0; i < Count(); ++i)
    if (TfrxDataSet* ds = Items(i)->DataSet()) ds->FinalizeForReport();
}

void TfrxReportDataSets::DataSetRemoved(TComponent* DataSet) {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->DataSet_ == DataSet) Items(i)->DataSet_ = nullptr;
}

// ---------------------------------------------------------------------------
// TfrxDataSetLink

void TfrxDataSetLink::SetDataSet(TfrxComponent* Holder, TfrxDataSet* Value) {
  DataSet_ = Value;
  Name_ = Value ? Value->UserName() : std::string();
  // Holder is dereferenced whenever Value is given, so it must not be null then.
  if (Value) Holder->FreeNotification(Value);
}

std::string TfrxDataSetLink::Name() const { return DataSet_ ? DataSet_->UserName() : Name_; }

void TfrxDataSetLink::SetName(TfrxComponent* Holder, const std::string& Value) {
  Name_ = Value;
  // Looks only within the holder's report; when the holder has no report, the current dataset
  // stays.
  TfrxDataSet* found = FindDataSetByName(DataSet_, Value, Holder->OwnerReport());
  if (found && found != DataSet_) Holder->FreeNotification(found);
  DataSet_ = found;
}

void TfrxDataSetLink::Removed(TComponent* AComponent) {
  if (AComponent == DataSet_) DataSet_ = nullptr;
}
