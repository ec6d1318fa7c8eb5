// A data controller over test columns: each column is an item with a caption
// and a field of a given value type; every data change and every summary
// pass is recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxDataSummary.h"
#include "suite/data/cxUpdateControlInfo.h"
#include "suite/data/cxValueTypes.h"

namespace data_test {

struct TColumn : TObject {
  explicit TColumn(std::string caption) : Caption(std::move(caption)) {}
  std::string Caption;
};

// Counts the group phases of the summary, one per pass that went through.
class TCountingSummary : public TcxDataSummary {
 public:
  using TcxDataSummary::TcxDataSummary;
  void CalculateGroupPhase() override {
    ++GroupPhases;
    TcxDataSummary::CalculateGroupPhase();
  }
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

  // Every notice word delivered, plus what is still pending.
  void DispatchNotices(TcxDataControllerNotifications ANotices) override {
    Delivered += ANotices;
    TcxDataController::DispatchNotices(ANotices);
  }
  TcxDataControllerNotifications Notices() const { return Delivered + PendingNotices(); }
  TcxDataControllerNotifications TakeNotices() {
    const TcxDataControllerNotifications notices = Notices();
    Delivered = {};
    return notices;
  }
  TcxDataControllerNotifications Delivered;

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

// The owner of a controller as the controller sees it: it records every
// notice of its update handler and every event, one line each, and listens
// for data changes.
class TRecorder : public TObject {
 public:
  explicit TRecorder(TcxCustomDataController* AController) {
    AController->OnUpdateControl = TcxUpdateControlEvent(this, &TRecorder::Notice);
    AController->OnSortingChanged = TNotifyEvent(this, &TRecorder::SortingChanged);
    AController->OnGroupingChanged = TNotifyEvent(this, &TRecorder::GroupingChanged);
    AController->OnDataChanged = TNotifyEvent(this, &TRecorder::DataChanged);
    AController->OnRecordChanged = TcxDataControllerRecordChangedEvent(this, &TRecorder::RecordChanged);
    AController->AddDataChangedListener(TNotifyEvent(this, &TRecorder::Listener));
    AController->OnBeforeInsert = TNotifyEvent(this, &TRecorder::BeforeInsert);
    AController->OnAfterInsert = TNotifyEvent(this, &TRecorder::AfterInsert);
    AController->OnBeforePost = TNotifyEvent(this, &TRecorder::BeforePost);
    AController->OnAfterPost = TNotifyEvent(this, &TRecorder::AfterPost);
    AController->OnBeforeCancel = TNotifyEvent(this, &TRecorder::BeforeCancel);
    AController->OnAfterCancel = TNotifyEvent(this, &TRecorder::AfterCancel);
    AController->OnBeforeDelete = TcxDataControllerRecordEvent(this, &TRecorder::BeforeDelete);
    AController->OnAfterDelete = TNotifyEvent(this, &TRecorder::AfterDelete);
    AController->OnNewRecord = TcxDataControllerRecordEvent(this, &TRecorder::NewRecord);
  }
  // The lines since the last call.
  std::vector<std::string> Take() { return std::exchange(Log, {}); }
  // The lines that start with the prefix.
  std::vector<std::string> Lines(const std::string& APrefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : Log)
      if (line.rfind(APrefix, 0) == 0) lines.push_back(line);
    return lines;
  }

  void Notice(TcxUpdateControlInfo* AInfo) {
    auto n = [](Integer AValue) { return std::to_string(AValue); };
    if (auto* data = dynamic_cast<TcxDataChangedInfo*>(AInfo))
      Add("data " + n(data->Kind) + " " + n(data->ItemIndex) + " " + n(data->RecordIndex));
    else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
      Add("layout");
    else if (auto* record = dynamic_cast<TcxUpdateRecordInfo*>(AInfo))
      Add("record " + n(record->RecordIndex));
    else if (auto* row = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
      Add("row " + n(row->PrevFocusedRowIndex) + ">" + n(row->FocusedRowIndex));
    else if (auto* focus = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo))
      Add("focus " + n(focus->PrevFocusedRecordIndex) + ">" + n(focus->FocusedRecordIndex) + " row " +
          n(focus->PrevFocusedRowIndex) + ">" + n(focus->FocusedRowIndex));
    else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
      std::string line = "selection";
      for (Integer i = 0; i < selection->Count(); ++i) line += " " + n(selection->RowIndexes(i));
      Add(line);
    } else if (dynamic_cast<TcxSearchChangedInfo*>(AInfo))
      Add("search");
    else if (dynamic_cast<TcxBookmarkChangedInfo*>(AInfo))
      Add("bookmark");
    if (OnNotice) OnNotice(AInfo);
  }
  void SortingChanged(TObject*) { Add("OnSortingChanged"); }
  void GroupingChanged(TObject*) { Add("OnGroupingChanged"); }
  void DataChanged(TObject*) { Add("OnDataChanged"); }
  void RecordChanged(TcxCustomDataController*, Integer ARecordIndex, Integer AItemIndex) {
    Add("OnRecordChanged " + std::to_string(ARecordIndex) + " " + std::to_string(AItemIndex));
  }
  void Listener(TObject*) { Add("listener"); }
  void BeforeInsert(TObject*) { Add("OnBeforeInsert"); }
  void AfterInsert(TObject*) { Add("OnAfterInsert"); }
  void BeforePost(TObject*) { Add("OnBeforePost"); }
  void AfterPost(TObject*) {
    Add("OnAfterPost");
    if (OnAfterPostAction) OnAfterPostAction();
  }
  void BeforeCancel(TObject*) { Add("OnBeforeCancel"); }
  void AfterCancel(TObject*) { Add("OnAfterCancel"); }
  void BeforeDelete(TcxCustomDataController*, Integer ARecordIndex) {
    Add("OnBeforeDelete " + std::to_string(ARecordIndex));
    if (OnBeforeDeleteAction) OnBeforeDeleteAction(ARecordIndex);
  }
  void AfterDelete(TObject*) { Add("OnAfterDelete"); }
  void NewRecord(TcxCustomDataController*, Integer ARecordIndex) { Add("OnNewRecord " + std::to_string(ARecordIndex)); }
  void Add(const std::string& ALine) { Log.push_back(ALine); }

  std::vector<std::string> Log;
  std::function<void(TcxUpdateControlInfo*)> OnNotice;
  std::function<void()> OnAfterPostAction;
  std::function<void(Integer)> OnBeforeDeleteAction;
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
