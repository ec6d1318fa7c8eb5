// Report datasets: the objects through which a report reads its data. A
// dataset has a name expressions use (UserName), a cursor over a range of
// records and named fields. Here: the abstract dataset, the event-driven
// user dataset, the base of datasets over data sets with field aliases,
// the connection base, a report's list of datasets and the process-wide list
// of every dataset.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SyncObjs.h"
#include "report/frxClass.h"

VXN_ENUM(TfrxRangeBegin, rbFirst, rbCurrent)
VXN_ENUM(TfrxRangeEnd, reLast, reCurrent, reCount)
VXN_ENUM(TfrxFieldType, fftNumeric, fftString, fftBoolean)

using TfrxCheckEOFEvent = TDelegate<void(TObject* Sender, bool& Eof)>;

class TfrxDataSet : public TfrxDialogComponent {
  VXN_DECLARE_CLASS(TfrxDataSet)

 public:
  // Joins the process-wide list.
  explicit TfrxDataSet(TComponent* AOwner);
  // Leaves it.
  ~TfrxDataSet() override;

  const std::string& UserName() const { return UserName_; }
  // A blank name is refused ("prInvProp"); the value is kept untrimmed.
  void SetUserName(const std::string& Value);
  // A dataset still called by its component name follows a rename.
  void SetName(const std::string& NewName) override;

  TfrxRangeBegin RangeBegin = rbFirst;
  TfrxRangeEnd RangeEnd = reLast;
  Integer RangeEndCount = 0;
  bool Enabled = true;
  TNotifyEvent OnFirst, OnNext, OnPrior, OnOpen, OnClose;
  TfrxCheckEOFEvent OnCheckEOF;

  // The record number within the range, 0 at First.
  Integer RecNo = 0;
  // The report the dataset serves while preparing.
  TfrxReport* Report = nullptr;

  virtual std::u16string DisplayText(const std::string& Field);
  virtual Integer DisplayWidth(const std::string& Field);
  virtual TfrxFieldType FieldType(const std::string& Field);
  virtual Variant Value(const std::string& Field);
  virtual void InitializeForReport() {}
  virtual void FinalizeForReport() {}
  virtual void Open();
  virtual void Close();
  virtual void First();
  virtual void Next();
  virtual void Prior();
  // True for a data set that only moves forward (Prior is not allowed).
  virtual bool IsUniDirectional() { return false; }
  virtual bool Eof();
  virtual Integer FieldsCount();
  virtual bool IsBlobField(const std::string& Field);
  virtual Integer RecordCount();
  // Target: a TWideStrings or a TStream.
  virtual void CopyBlobTo(const std::string& Field, TObject* Target);
  virtual void GetFieldList(TStrings* List);
  // Whether GetFieldList names Field (case-insensitive).
  bool HasField(const std::string& Field);

 private:
  std::string UserName_;
};

// A dataset whose cursor and values come from its events.
class TfrxUserDataSet : public TfrxDataSet {
  VXN_DECLARE_CLASS(TfrxUserDataSet)

 public:
  explicit TfrxUserDataSet(TComponent* AOwner);
  ~TfrxUserDataSet() override;

  TStrings* Fields() const { return Fields_.get(); }
  void SetFields(TStrings* Value) { Fields_->Assign(Value); }
  TfrxGetValueEvent OnGetValue;

  std::u16string DisplayText(const std::string& Field) override;
  Variant Value(const std::string& Field) override;
  Integer FieldsCount() override { return Fields_->Count(); }
  void GetFieldList(TStrings* List) override;

 private:
  std::unique_ptr<TStringList> Fields_;
};

// The base of datasets over data sets: field aliases and the field list.
class TfrxCustomDBDataSet : public TfrxDataSet {
  VXN_DECLARE_CLASS(TfrxCustomDBDataSet)

 public:
  explicit TfrxCustomDBDataSet(TComponent* AOwner);
  ~TfrxCustomDBDataSet() override;

  // Lines "FieldName=Alias"; a field name beginning with "-" hides the field.
  TStrings* FieldAliases() const { return FieldAliases_.get(); }
  void SetFieldAliases(TStrings* Value) { FieldAliases_->Assign(Value); }
  bool CloseDataSource = false;
  bool OpenDataSource = true;
  // The user names of the fields (sorted, case-insensitive), each with the
  // field object it stands for.
  TStringList* FieldList() const { return FieldList_.get(); }

  // The field name behind a user name: the name part of the first alias line
  // whose alias is UserName, else UserName itself.
  std::string ConvertAlias(const std::string& AUserName) const;
  Integer FieldsCount() override;

 protected:
  bool Opened_ = false;

 private:
  std::unique_ptr<TStringList> FieldAliases_;
  std::unique_ptr<TStringList> FieldList_;
};

// The base of a connection object; nothing here connects.
class TfrxCustomDatabase : public TfrxDialogComponent {
  VXN_DECLARE_CLASS(TfrxCustomDatabase)

 public:
  explicit TfrxCustomDatabase(TComponent* AOwner) : TfrxDialogComponent(AOwner) {}
  virtual bool GetConnected() { return false; }
  virtual void SetConnected(bool) {}
  virtual std::string GetDatabaseName() { return std::string(); }
  virtual void SetDatabaseName(const std::string&) {}
  virtual bool GetLoginPrompt() { return false; }
  virtual void SetLoginPrompt(bool) {}
  virtual std::string GetParams() { return std::string(); }
  virtual void SetParams(const std::string&) {}
  virtual void SetLogin(const std::string&, const std::string&) {}
};

// One dataset of a report: the reference and its name.
class TfrxDataSetItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxDataSetItem)

 public:
  explicit TfrxDataSetItem(TCollection* Collection) : TCollectionItem(Collection) {}

  TfrxDataSet* DataSet() const { return DataSet_; }
  void SetDataSet(TfrxDataSet* Value);
  // The dataset's UserName while there is one, else the name stored.
  std::string DataSetName() const;
  // Stores the name and takes the dataset of that name when one is found.
  void SetDataSetName(const std::string& Value);

 private:
  friend class TfrxReportDataSets;
  TfrxDataSet* DataSet_ = nullptr;
  std::string DataSetName_;
};

class TfrxReportDataSets : public TCollection {
  VXN_DECLARE_CLASS(TfrxReportDataSets)

 public:
  explicit TfrxReportDataSets(TfrxReport* AReport = nullptr)
      : TCollection(TfrxDataSetItem::StaticClass()), Report_(AReport) {}

  TfrxReport* Report() const { return Report_; }
  TfrxDataSetItem* Add() { return static_cast<TfrxDataSetItem*>(TCollection::Add()); }
  TfrxDataSetItem* Items(Integer Index) const {
    return static_cast<TfrxDataSetItem*>(TCollection::Items(Index));
  }
  // The first item referring to DataSet, or naming it; nil when none.
  TfrxDataSetItem* Find(TfrxDataSet* DataSet) const;
  TfrxDataSetItem* Find(const std::string& Name) const;
  // Every dataset of the list serves the report and is made ready.
  void InitializeForReportAll();
  void FinalizeForReportAll();
  // Items referring to a dataset that goes away lose the reference.
  void DataSetRemoved(TComponent* DataSet);

 private:
  TfrxReport* Report_;
};

// Every report dataset of the process, in creation order, with its lock.
class TfrxGlobalDataSetList : public TList {
  VXN_DECLARE_CLASS(TfrxGlobalDataSetList)

 public:
  void Lock() { Section_.Enter(); }
  void Unlock() { Section_.Leave(); }

 private:
  TCriticalSection Section_;
};

TfrxGlobalDataSetList* frxGlobalDataSetList();

// The dataset a name stands for in Report: the first of the process whose
// UserName is Name and that belongs to no other report; Current when none
// (or when no report is given), nil for an empty name.
TfrxDataSet* FindDataSetByName(TfrxDataSet* Current, const std::string& Name, TfrxReport* Report);
