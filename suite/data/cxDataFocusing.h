// The focus, the selection and the saved expansion states of a data
// controller's view.
#pragma once

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/Variants.h"

class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;

// The focus as (row, record, level), so that the same record or group row is
// found again after sorting, filtering or regrouping.
class TcxDataFocusingInfo : public TObject {
  VXN_DECLARE_CLASS(TcxDataFocusingInfo)

 public:
  explicit TcxDataFocusingInfo(TcxCustomDataControllerInfo* AInfo) : FInfo(AInfo) {}
  // Takes level, records and row; clears the changed and new-item-row flags.
  void Assign(const TcxDataFocusingInfo& ASource);
  // Level, record and row -1.
  void Clear();
  // Same record and level; while a re-sort is pending the same row too.
  bool IsEqual(const TcxDataFocusingInfo& AOther) const;
  // Level -1 and the record the source has focused.
  void ResetFromSource();
  // Level and record from the row (-1 for none).
  void DeriveFromRow();

  TcxCustomDataControllerInfo* Info() const { return FInfo; }
  bool Changed = false;
  Integer Level = -1;
  bool PrevNewItemRowFocused = false;
  Integer PrevRecordIndex = -1;
  Integer RecordIndex = -1;
  Integer RowIndex = -1;

 private:
  TcxCustomDataControllerInfo* FInfo;
};

// A selected row: Level -1 is a group row whose RecordIndex holds the group
// index; any other level is a data row with its record.
struct TcxDataSelectionEntry {
  Integer Level;
  Integer RecordIndex;
  Integer RowIndex;
};

// The selected rows, kept sorted by row, and the selection anchor.
class TcxDataSelection : public TObject {
  VXN_DECLARE_CLASS(TcxDataSelection)

 public:
  using TOwnerClass = TcxCustomDataController;
  explicit TcxDataSelection(TcxCustomDataController* AController) : FController(AController) {}

  virtual void ClearAnchor() { FAnchorRowIndex = -1; }
  // Inserts at the position (-1 appends) without callback.
  virtual void InsertEntry(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex);
  virtual void ClearEntries();
  // Clears the anchor when the entry's row is the anchor.
  virtual void DeleteEntry(Integer AIndex);
  // Shrinks from the end; grows with data entries whose row and record are
  // their position.
  virtual void SetEntryCount(Integer ACount);
  // Inserts, then fires the callback.
  virtual void AddEntry(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex);
  // Binary search on the row: true with its position, else false with the
  // position to insert at.
  virtual bool FindRow(Integer ARowIndex, Integer& AIndex) const;

  void Clear();
  void ClearAll();
  void Delete(Integer AIndex);
  Integer FindGroupEntry(Integer AGroupIndex) const;
  Integer FindDataEntry(Integer ARecordIndex) const;
  bool IsRecordSelected(Integer ARecordIndex) const { return FindDataEntry(ARecordIndex) >= 0; }
  bool IsRowSelected(Integer ARowIndex) const;
  void Sort();
  Integer Count() const { return static_cast<Integer>(FEntries.size()); }
  const TcxDataSelectionEntry& Entries(Integer AIndex) const { return FEntries.at(static_cast<size_t>(AIndex)); }
  TcxDataSelectionEntry& MutableEntry(Integer AIndex) { return FEntries.at(static_cast<size_t>(AIndex)); }
  // Drops the entries the predicate rejects (no anchor change); fires the
  // callback when any went.
  template <typename Predicate>
  void RemoveEntriesIf(Predicate APredicate) {
    const size_t before = FEntries.size();
    std::erase_if(FEntries, APredicate);
    if (FEntries.size() != before) Changed();
  }
  // Drops the data entries whose record left the record list.
  void DropFilteredOut();

  Integer AnchorRowIndex() const { return FAnchorRowIndex; }
  void SetAnchorRowIndex(Integer Value) { FAnchorRowIndex = Value; }
  TcxCustomDataController* DataController() const { return FController; }

  TNotifyEvent OnChanged;

 protected:
  void Changed();

 private:
  Integer FAnchorRowIndex = -1;
  TcxCustomDataController* FController;
  std::vector<TcxDataSelectionEntry> FEntries;
  std::vector<TcxCustomDataField*> FFields;
};

enum TcxDataExpandingInfoState { ssExpanded, ssSelected };
using TcxDataExpandingInfoStates = TSet<TcxDataExpandingInfoState>;

struct TcxDataExpandingInfo {
  Integer Level;
  // The group's grouping value on its level.
  Variant Value;
  TcxDataExpandingInfoStates State;
};

// Expanded and selected groups saved by grouping value over one pass.
class TcxDataExpandingInfos : public TObject {
  VXN_DECLARE_CLASS(TcxDataExpandingInfos)

 public:
  // "Item already exists" for a listed field.
  void AddField(TcxCustomDataField* AField);
  void AddItem(Integer ALevel, const Variant& AValue, TcxDataExpandingInfoStates AState);
  // Forgets everything when the field is listed.
  void RemoveField(TcxCustomDataField* AField);
  void Clear();
  Integer FieldCount() const { return static_cast<Integer>(FFields.size()); }
  TcxCustomDataField* Fields(Integer AIndex) const { return FFields.at(static_cast<size_t>(AIndex)); }
  const std::vector<TcxCustomDataField*>& FieldList() const { return FFields; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TcxDataExpandingInfo& Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TcxDataExpandingInfoStates SaveStates() const { return FSaveStates; }
  void SetSaveStates(TcxDataExpandingInfoStates Value) { FSaveStates = Value; }

 private:
  std::vector<TcxCustomDataField*> FFields;
  std::vector<TcxDataExpandingInfo> FItems;
  TcxDataExpandingInfoStates FSaveStates;
};
