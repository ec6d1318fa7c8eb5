// A data controller over test columns: each column is an item with a caption
// and a field of a given value type; every data change and every summary
// pass is recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxDataSummary.h"
#include "suite/data/cxValueTypes.h"

namespace data_test {

struct TColumn : TObject {
  explicit TColumn(std::string caption) : Caption(std::move(caption)) {}
  std::string Caption;
};

// Counts the summary phases, one group phase per pass that went through.
class TCountingSummary : public TcxDataSummary {
 public:
  using TcxDataSummary::TcxDataSummary;
  void CalculateGroupPhase() override { ++GroupPhases; }
  int GroupPhases = 0;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// A provider whose grid mode a test switches, and that stands for a record
// source in provider mode: it logs what reaches the source.
class TSwitchProvider : public TcxCustomDataProvider {
 public:
  using TcxCustomDataProvider::TcxCustomDataProvider;
  bool IsGridMode() override { return GridMode; }
  Integer AppendRecord() override { return Log("append", -1), 40; }
  void DeleteRecord(Integer ARecordIndex) override { Log("delete", ARecordIndex); }
  Integer InsertRecord(Integer ARecordIndex) override { return Log("insert", ARecordIndex), 41; }
  Variant GetValue(Integer ARecordIndex, TcxCustomDataField*) override {
    return Log("value", ARecordIndex), Variant("source");
  }
  std::string GetDisplayText(Integer ARecordIndex, TcxCustomDataField*) override {
    return Log("text", ARecordIndex), "source text";
  }
  void SetValue(Integer ARecordIndex, TcxCustomDataField*, const Variant&) override { Log("set value", ARecordIndex); }
  void SetDisplayText(Integer ARecordIndex, TcxCustomDataField*, const std::string&) override {
    Log("set text", ARecordIndex);
  }
  void SetRecordCount(Integer ACount) override { Log("count", ACount); }
  void Log(const char* AWhat, Integer AValue) { Calls.push_back(std::string(AWhat) + " " + std::to_string(AValue)); }
  bool GridMode = false;
  bool ProviderMode = false;
  std::vector<std::string> Calls;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

using TDataChange = std::tuple<TcxDataChangeKind, Integer, Integer>;

class TTestDataController : public TcxDataController {
 public:
  using TcxDataController::TcxDataController;

  TClass GetSummaryClass() override { return TCountingSummary::StaticClass(); }
  TClass GetDataProviderClass() override { return TSwitchProvider::StaticClass(); }
  bool IsProviderMode() override { return SwitchProvider()->ProviderMode; }
  TObject* GetItem(Integer AIndex) override { return Columns.at(static_cast<size_t>(AIndex)).get(); }
  std::string GetItemDisplayName(TObject* AItem) override { return static_cast<TColumn*>(AItem)->Caption; }
  // Items follow the display-text sorting option when a test asks.
  bool GetItemSortByDisplayTextDefault(Integer, bool ADefault) override { return FollowSortByDisplayText && ADefault; }
  bool FollowSortByDisplayText = false;
  void DataChanged(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex) override {
    Changes.emplace_back(AKind, AItemIndex, ARecordIndex);
    TcxDataController::DataChanged(AKind, AItemIndex, ARecordIndex);
  }

  // Adds a column whose field holds values of the type; answers its index.
  Integer AddColumn(const std::string& ACaption, TcxValueTypeClass AType) {
    Columns.push_back(std::make_unique<TColumn>(ACaption));
    AddItem(Columns.back().get())->SetValueTypeClass(AType);
    return static_cast<Integer>(Columns.size()) - 1;
  }
  // Appends one record per row of values (one value per column).
  void AddRows(const std::vector<std::vector<Variant>>& ARows) {
    for (const auto& row : ARows) {
      const Integer record = AppendRecord();
      for (size_t i = 0; i < row.size(); ++i) SetValue(record, static_cast<Integer>(i), row[i]);
    }
    Changes.clear();
  }
  // Moves the item's field to a grouping level (a negative level ungroups
  // it), as a control's grouping does; the view follows at once.
  void ChangeGroupIndex(Integer AItemIndex, Integer ALevel) {
    DataControllerInfo()->GroupingFieldList()->ChangeGroupIndex(GetItemField(AItemIndex), ALevel);
    SetGroupingChangedFlag(true);
    DataControllerInfo()->CheckChanges();
  }
  // The record of every row, -(level+1) for a group row.
  std::vector<Integer> Rows() const {
    std::vector<Integer> rows;
    const Integer dataLevel = DataControllerInfo()->DataLevel();
    for (Integer i = 0; i < GetRowCount(); ++i) {
      const TcxRowInfo info = GetRowInfo(i);
      rows.push_back(info.Level < dataLevel ? -(info.Level + 1) : info.RecordIndex);
    }
    return rows;
  }
  std::vector<Integer> RecordList() const {
    std::vector<Integer> list;
    for (Integer i = 0; i < GetRecordListCount(); ++i) list.push_back(GetRecordListRecordIndex(i));
    return list;
  }
  TCountingSummary* CountingSummary() const { return static_cast<TCountingSummary*>(Summary()); }
  TSwitchProvider* SwitchProvider() const { return static_cast<TSwitchProvider*>(Provider()); }

  std::vector<std::unique_ptr<TColumn>> Columns;
  std::vector<TDataChange> Changes;
};

// The text of the controller error the action raises, "no error" without one.
inline std::string ErrorOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const EcxInvalidDataControllerOperation& e) {
    return e.Message;
  }
  return "no error";
}

inline std::unique_ptr<TTestDataController> NewController() {
  return CreateDataController<TTestDataController>(nullptr);
}

}  // namespace data_test
