/*
 * Reads report data from a class-library data set, either one given directly or the one a data
 * source points to, held in DS_. Every reading method first calls OpenIfNeeded. Open builds the
 * field list, which pairs each listed name with its TField. When the range begins or ends at the
 * current record, Open also keeps a bookmark on that record, and First and Next use it to start
 * and stop. InitializeForReport puts the adapter's after-open and before-close handlers in place;
 * these chain to the saved ones, and FinalizeForReport and the destructor restore the saved ones.
 * Value and DisplayText add unlisted names to the report's error list instead of raising.
 */
#include "report/frxDBSet.h"

#include "platform/db/BlobFields.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxRes.h"
#include "report/frxUnicodeUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDBDataset, TfrxCustomDBDataSet)

VXN_PUBLISH(TfrxDBDataset) {
  P.Property("DataSet", &TfrxDBDataset::DataSet, &TfrxDBDataset::SetDataSet).Stored(&TfrxDBDataset::IsDataStored);
  P.Property("DataSource", &TfrxDBDataset::DataSource, &TfrxDBDataset::SetDataSource)
      .Stored(&TfrxDBDataset::IsDataStored);
}

TfrxDBDataset::TfrxDBDataset(TComponent* AOwner) : TfrxCustomDBDataSet(AOwner) {}

TfrxDBDataset::~TfrxDBDataset() {
  // The data set keeps its own handlers when the adapter goes first.
  if (Hooked_) {
    Hooked_->AfterOpen = SavedAfterOpen_;
    Hooked_->BeforeClose = SavedBeforeClose_;
  }
}

bool TfrxDBDataset::IsDataStored() const { return !dynamic_cast<TfrxReport*>(Owner()); }

void TfrxDBDataset::SetDataSet(TDataSet* Value) {
  DataSet_ = Value;
  // A non-nil data set clears the data source. Assigning nil leaves the source as it is, so DS_
  // can fall back to the source's data set.
  if (Value) {
    Value->FreeNotification(this);
    DataSource_ = nullptr;
  }
  UpdateEffectiveDataSet();
}

void TfrxDBDataset::SetDataSource(TDataSource* Value) {
  DataSource_ = Value;
  if (Value) {
    Value->FreeNotification(this);
    DataSet_ = nullptr;
  }
  UpdateEffectiveDataSet();
}

// The direct data set wins. For example, with DataSet_ nil and DataSource_ bound to data set Q,
// DS_ becomes Q. FreeNotification lets Notification clear DS_ when Q is freed.
void TfrxDBDataset::UpdateEffectiveDataSet() {
  DS_ = DataSet_ ? DataSet_ : DataSource_ ? DataSource_->DataSet() : nullptr;
  if (DS_) DS_->FreeNotification(this);
}

void TfrxDBDataset::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxCustomDBDataSet::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Forgetting the hooked data set first stops FinalizeForReport and the destructor from writing
  // handlers into a freed object. The nil setters below also recompute DS_, and the last test
  // catches a data set reached only through the source.
  if (AComponent == Hooked_) Hooked_ = nullptr;
  if (AComponent == DataSet_) SetDataSet(nullptr);
  if (AComponent == DataSource_) SetDataSource(nullptr);
  if (AComponent == DS_) DS_ = nullptr;
}

void TfrxDBDataset::InitializeForReport() {
  UpdateEffectiveDataSet();
  // The exception text names this dataset.
  if (!DS_) throw Exception(Format(frxResources()->Lookup("dbNotConn"), {Name()}));
  // Installed once: a second call must not keep the adapter's own handlers
  // as the data set's.
  if (Hooked_ != DS_) {
    // A different data set was hooked before, so it gets its own handlers back before the new one
    // is hooked.
    if (Hooked_) {
      Hooked_->AfterOpen = SavedAfterOpen_;
      Hooked_->BeforeClose = SavedBeforeClose_;
    }
    Hooked_ = DS_;
    DS_->FreeNotification(this);
    // The data set's handlers are saved so that AfterOpenHandler and BeforeCloseHandler can call
    // them, chaining instead of replacing them.
    SavedAfterOpen_ = DS_->AfterOpen;
    SavedBeforeClose_ = DS_->BeforeClose;
    DS_->AfterOpen = TDataSetNotifyEvent(this, &TfrxDBDataset::AfterOpenHandler);
    DS_->BeforeClose = TDataSetNotifyEvent(this, &TfrxDBDataset::BeforeCloseHandler);
  }
  // Each report run starts with no range end reached and not yet opened, so the first read goes
  // through Open.
  AtEnd_ = false;
  Opened_ = false;
}

void TfrxDBDataset::FinalizeForReport() {
  if (!DS_) return;
  // The data set returns to the record where the range bookmark was taken, and only then is the
  // bookmark freed.
  if (HasBookmark_) {
    DS_->GotoBookmark(RangeBookmark_);
    FreeRangeBookmark();
  }
  // Closing happens while the adapter's before-close handler is still installed, so that handler
  // and the saved one both run.
  if (CloseDataSource) Close();
  if (Hooked_) {
    Hooked_->AfterOpen = SavedAfterOpen_;
    Hooked_->BeforeClose = SavedBeforeClose_;
    Hooked_ = nullptr;
    // Emptied so that a later hook saves the handlers the data set has at that time.
    SavedAfterOpen_ = TDataSetNotifyEvent();
    SavedBeforeClose_ = TDataSetNotifyEvent();
  }
  Opened_ = false;
}

void TfrxDBDataset::OpenIfNeeded() {
  if (!Opened_) Open();
}

void TfrxDBDataset::Open() {
  if (Opened_) return;
  UpdateEffectiveDataSet();
  if (!DS_) throw Exception(Format(frxResources()->Lookup("dbNotConn"), {Name()}));
  Opened_ = true;
  DS_->Open();
  // The field list is built here as well as in AfterOpenHandler, so it is also right when the data
  // set's AfterOpen does not reach the adapter.
  BuildFieldList();
  FreeRangeBookmark();
  // The bookmark marks the record current at open: the first record of the range for rbCurrent,
  // its last record for reCurrent.
  if (RangeBegin == rbCurrent || RangeEnd == reCurrent) {
    RangeBookmark_ = DS_->GetBookmark();
    HasBookmark_ = true;
  }
  OnOpen(this);
}

void TfrxDBDataset::Close() {
  // Listeners are told before the bookmark is dropped and the data set closes.
  OnClose(this);
  FreeRangeBookmark();
  Opened_ = false;
  if (DS_) DS_->Close();
}

void TfrxDBDataset::FreeRangeBookmark() {
  // The bookmark is released through the data set only while one is held; without a data set the
  // stored value is just dropped.
  if (HasBookmark_ && DS_) DS_->FreeBookmark(RangeBookmark_);
  RangeBookmark_.clear();
  HasBookmark_ = false;
}

// Each entry's object is the TField for the name after alias conversion, or nil when the data set
// lacks that field. Value and DisplayText treat a nil object (empty result) differently from a
// missing entry (error).
void TfrxDBDataset::BuildFieldList() {
  TStringList* list = FieldList();
  GetFieldList(list);
  for (Integer i = 0; i < list->Count(); ++i)
    list->SetObjects(i, DS_ ? DS_->FindField(ConvertAlias(list->Strings(i))) : nullptr);
}

// Runs as the data set's AfterOpen, so the field list follows the fields whoever opens it; the
// data set's own handler runs afterwards.
void TfrxDBDataset::AfterOpenHandler(TDataSet* Sender) {
  BuildFieldList();
  SavedAfterOpen_(Sender);
}

// The saved handler runs first; then the bookmark is dropped and the adapter is marked closed, so
// the next read reopens it through Open.
void TfrxDBDataset::BeforeCloseHandler(TDataSet* Sender) {
  SavedBeforeClose_(Sender);
  FreeRangeBookmark();
  Opened_ = false;
}

void TfrxDBDataset::First() {
  OpenIfNeeded();
  // With a range that starts at the current record, First goes back to the bookmark taken at open
  // instead of the data set's first record.
  if (RangeBegin == rbCurrent && HasBookmark_)
    DS_->GotoBookmark(RangeBookmark_);
  else
    DS_->First();
  AtEnd_ = false;
  TfrxCustomDBDataSet::First();
}

void TfrxDBDataset::Next() {
  OpenIfNeeded();
  AtEnd_ = false;
  // The end test looks at the record before the move. For example, with the bookmark on record 5,
  // a Next from 5 sets AtEnd_ and moves to 6, and Eof then reports the end.
  if (RangeEnd == reCurrent && HasBookmark_ && DS_->CompareBookmarks(DS_->GetBookmark(), RangeBookmark_) == 0)
    AtEnd_ = true;
  DS_->Next();
  TfrxCustomDBDataSet::Next();
}

void TfrxDBDataset::Prior() {
  OpenIfNeeded();
  if (DS_->MoveBy(-1) != 0) TfrxCustomDBDataSet::Prior();
}

bool TfrxDBDataset::IsUniDirectional() {
  OpenIfNeeded();
  return DS_->IsUniDirectional();
}

bool TfrxDBDataset::Eof() {
  OpenIfNeeded();
  // Any of three conditions ends the data: the base's own limit, the data set's end, or the range
  // end that Next recorded.
  return TfrxCustomDBDataSet::Eof() || DS_->Eof() || AtEnd_;
}

Integer TfrxDBDataset::RecordCount() {
  OpenIfNeeded();
  return DS_->RecordCount();
}

void TfrxDBDataset::GetFieldList(TStrings* List) {
  List->Clear();
  // When aliases exist the list comes from them alone; each line is either "field=alias" or a bare
  // name. A field part starting with "-" hides the line: "CUST_NO=Customer" adds Customer, while
  // "-MEMO=Notes" adds nothing.
  if (FieldAliases()->Count() > 0) {
    for (Integer i = 0; i < FieldAliases()->Count(); ++i) {
      const std::string line = FieldAliases()->Strings(i);
      const size_t eq = line.find('=');
      const std::string field = line.substr(0, eq);
      if (!field.empty() && field[0] == '-') continue;
      List->Add(eq == std::string::npos ? line : line.substr(eq + 1));
    }
    return;
  }
  if (!DS_) return;
  // An exception from GetFieldNames is swallowed, so the list may stay empty.
  try {
    DS_->GetFieldNames(List);
  } catch (const Exception&) {
  }
}

TField* TfrxDBDataset::ListedField(const std::string& Field, bool& Listed) const {
  Integer index = FieldList()->IndexOf(Field);
  // Listed separates a name missing from the list from a listed name whose object is nil.
  Listed = index >= 0;
  return Listed ? static_cast<TField*>(FieldList()->Objects(index)) : nullptr;
}

// For example, user name Orders and field Total give Orders."Total".
std::string TfrxDBDataset::Reference(const std::string& Field) const { return UserName() + ".\"" + Field + "\""; }

void TfrxDBDataset::AddError(const std::string& Text) {
  // The report set on the dataset wins, otherwise the owning report is used; with neither, the
  // error is dropped.
  TfrxReport* report = Report ? Report : OwnerReport();
  if (!report) return;
  report->Errors()->Add(report->CurObject + ": " + Text);
}

Variant TfrxDBDataset::Value(const std::string& Field) {
  OpenIfNeeded();
  bool listed = false;
  TField* field = ListedField(Field, listed);
  if (!listed) {
    AddError(frxResources()->Lookup("dbFldNotFound") + " " + Reference(Field));
    return Null();
  }
  if (!field || field->IsNull()) return Null();
  // Mended: a BCD value keeps every decimal it has (as a double), instead
  // of being cut to the four decimals of a currency value.
  if (field->DataType() == ftFMTBcd) return Variant(field->AsFloat());
  return field->Value();
}

std::u16string TfrxDBDataset::DisplayText(const std::string& Field) {
  OpenIfNeeded();
  // While the data set is closed the text is the reference itself, such as Orders."Total".
  if (!DS_->Active()) return Utf8ToUtf16(Reference(Field));
  // With an empty field list the name goes straight to FieldByName, with no alias conversion.
  if (FieldList()->Count() == 0) return Utf8ToUtf16(DS_->FieldByName(Field)->DisplayText());
  bool listed = false;
  TField* field = ListedField(Field, listed);
  if (!listed) {
    const std::string text = frxResources()->Lookup("dbFldNotFound") + " " + Reference(Field);
    AddError(text);
    return Utf8ToUtf16(text);
  }
  if (!field) return std::u16string();
  // Wide string fields give their text through AsString instead of DisplayText.
  if (field->DataType() == ftWideString) return Utf8ToUtf16(field->AsString());
  return Utf8ToUtf16(field->DisplayText());
}

Integer TfrxDBDataset::DisplayWidth(const std::string& Field) {
  OpenIfNeeded();
  const std::string name = ConvertAlias(Field);
  // An existing field gives its own width. Otherwise the field definitions, refreshed if that
  // succeeds, give a width by type: the size for strings, 20 for date-time, 15 for large integers,
  // and 10 for other types or unknown names.
  if (TField* field = DS_->FindField(name)) return field->DisplayWidth();
  try {
    DS_->FieldDefs().Update();
  } catch (const Exception&) {
  }
  const Integer index = DS_->FieldDefs().IndexOf(name);
  if (index < 0) return 10;
  TFieldDef* def = DS_->FieldDefs().Items(index);
  switch (def->DataType()) {
    case ftString:
    case ftWideString:
      return def->Size();
    case ftDateTime:
      return 20;
    case ftLargeint:
      return 15;
    default:
      return 10;
  }
}

TfrxFieldType TfrxDBDataset::FieldType(const std::string& Field) {
  OpenIfNeeded();
  TField* field = DS_->FindField(ConvertAlias(Field));
  // A name the data set lacks counts as numeric.
  if (!field) return fftNumeric;
  switch (field->DataType()) {
    case ftString:
    case ftMemo:
    case ftWideString:
      return fftString;
    case ftBoolean:
      return fftBoolean;
    default:
      return fftNumeric;
  }
}

bool TfrxDBDataset::IsBlobField(const std::string& Field) {
  OpenIfNeeded();
  bool listed = false;
  TField* field = ListedField(Field, listed);
  // Listed is not consulted: an unlisted name and a nil field both give false.
  return field && field->IsBlob();
}

void TfrxDBDataset::CopyBlobTo(const std::string& Field, TObject* Target) {
  OpenIfNeeded();
  bool listed = false;
  // Only blob fields copy; for any other field, or a missing one, Target is left untouched.
  auto* blob = dynamic_cast<TBlobField*>(ListedField(Field, listed));
  if (!blob) return;
  // A wide string list gets the blob read back as text lines, which is why the memory stream is
  // rewound first. A plain stream gets the raw bytes and is rewound to its start for its reader.
  if (auto* lines = dynamic_cast<TWideStrings*>(Target)) {
    TMemoryStream stream;
    blob->SaveToStream(stream);
    stream.SetPosition(0);
    TStringList text;
    text.LoadFromStream(stream);
    lines->Assign(&text);
  } else if (auto* stream = dynamic_cast<TStream*>(Target)) {
    blob->SaveToStream(*stream);
    stream->SetPosition(0);
  }
}
