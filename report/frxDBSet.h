// TfrxDBDataset: the report dataset over a data set of the class library
// (given directly or through a data source). While a report prepares, the
// adapter hangs its own after-open and before-close handlers in front of the
// data set's, so that the field list follows the data set even when other
// code opens it; afterwards the data set's own handlers are back.
#pragma once

#include <string>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "report/frxDataSet.h"

class TfrxDBDataset : public TfrxCustomDBDataSet {
  VXN_DECLARE_CLASS(TfrxDBDataset)

 public:
  explicit TfrxDBDataset(TComponent* AOwner);
  ~TfrxDBDataset() override;

  TDataSet* DataSet() const { return DataSet_; }
  // Clears DataSource when a data set is given.
  void SetDataSet(TDataSet* Value);
  TDataSource* DataSource() const { return DataSource_; }
  // Clears DataSet when a source is given.
  void SetDataSource(TDataSource* Value);
  // DataSet, else DataSource's data set, else nil.
  TDataSet* EffectiveDataSet() const { return DS_; }
  // Data set and source are stored in a form only outside a report.
  bool IsDataStored() const;

  // Raises "dbNotConn" without a data set; installs the handlers.
  void InitializeForReport() override;
  // Back to the range's first record, closed when CloseDataSource, the
  // data set's own handlers back.
  void FinalizeForReport() override;
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  // Only a move that happens counts: at the first record the record
  // number stays.
  void Prior() override;
  bool IsUniDirectional() override;
  bool Eof() override;
  Integer RecordCount() override;
  void GetFieldList(TStrings* List) override;
  Variant Value(const std::string& Field) override;
  std::u16string DisplayText(const std::string& Field) override;
  Integer DisplayWidth(const std::string& Field) override;
  TfrxFieldType FieldType(const std::string& Field) override;
  bool IsBlobField(const std::string& Field) override;
  void CopyBlobTo(const std::string& Field, TObject* Target) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void UpdateEffectiveDataSet();
  void OpenIfNeeded();
  // The field list from GetFieldList, each name with its field.
  void BuildFieldList();
  void FreeRangeBookmark();
  void AfterOpenHandler(TDataSet* Sender);
  void BeforeCloseHandler(TDataSet* Sender);
  // The field a user name stands for in the field list; nil when absent.
  TField* ListedField(const std::string& Field, bool& Listed) const;
  // "<object>: " + Text into the report's error list.
  void AddError(const std::string& Text);
  std::string Reference(const std::string& Field) const;

  TDataSet* DataSet_ = nullptr;
  TDataSource* DataSource_ = nullptr;
  TDataSet* DS_ = nullptr;
  // The data set whose handlers are replaced, and its own handlers.
  TDataSet* Hooked_ = nullptr;
  TDataSetNotifyEvent SavedAfterOpen_, SavedBeforeClose_;
  TBookmark RangeBookmark_;
  bool HasBookmark_ = false;
  bool AtEnd_ = false;
};
