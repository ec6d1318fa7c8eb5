// The notices a data controller hands to its owner's update handler: one
// object per kind of change, made for one delivery and freed after it.
#pragma once

#include <vector>

#include "platform/rtl/Classes.h"

class TcxUpdateControlInfo : public TObject {
  VXN_DECLARE_CLASS(TcxUpdateControlInfo)
};

// The data changed: kind (a TcxDataChangeKind), item and record; -1 where
// the change names no item or record.
class TcxDataChangedInfo : public TcxUpdateControlInfo {
  VXN_DECLARE_CLASS(TcxDataChangedInfo)

 public:
  TcxDataChangedInfo(Byte AKind, Integer AItemIndex, Integer ARecordIndex)
      : Kind(AKind), ItemIndex(AItemIndex), RecordIndex(ARecordIndex) {}
  Byte Kind;
  Integer ItemIndex;
  Integer RecordIndex;
};

class TcxLayoutChangedInfo : public TcxUpdateControlInfo {
  VXN_DECLARE_CLASS(TcxLayoutChangedInfo)
};

// The values of one record changed (an edit began on it).
class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
  VXN_DECLARE_CLASS(TcxUpdateRecordInfo)

 public:
  explicit TcxUpdateRecordInfo(Integer ARecordIndex) : RecordIndex(ARecordIndex) {}
  Integer RecordIndex;
};

class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
  VXN_DECLARE_CLASS(TcxFocusedRowChangedInfo)

 public:
  TcxFocusedRowChangedInfo(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex)
      : FocusedRowIndex(AFocusedRowIndex), PrevFocusedRowIndex(APrevFocusedRowIndex) {}
  Integer FocusedRowIndex;
  Integer PrevFocusedRowIndex;
};

class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
  VXN_DECLARE_CLASS(TcxFocusedRecordChangedInfo)

 public:
  TcxFocusedRecordChangedInfo(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                              Integer APrevFocusedRowIndex, Integer AFocusedRowIndex, bool ANewItemRowFocusingChanged)
      : PrevFocusedRecordIndex(APrevFocusedRecordIndex),
        FocusedRecordIndex(AFocusedRecordIndex),
        FocusedRowIndex(AFocusedRowIndex),
        PrevFocusedRowIndex(APrevFocusedRowIndex),
        NewItemRowFocusingChanged(ANewItemRowFocusingChanged) {}
  Integer PrevFocusedRecordIndex;
  Integer FocusedRecordIndex;
  Integer FocusedRowIndex;
  Integer PrevFocusedRowIndex;
  // The previous focus was marked changed (the new-item row was left).
  bool NewItemRowFocusingChanged;
};

// The rows whose selection changed: built from the previous and the new
// single selected row (-1 stands for none; one row is listed once).
class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
  VXN_DECLARE_CLASS(TcxSelectionChangedInfo)

 public:
  TcxSelectionChangedInfo() = default;
  TcxSelectionChangedInfo(Integer ARowIndex1, Integer ARowIndex2);
  Integer Count() const { return static_cast<Integer>(FRowIndexes.size()); }
  // EListError outside 0..Count-1.
  Integer RowIndexes(Integer AIndex) const;

 private:
  std::vector<Integer> FRowIndexes;
};

class TcxSearchChangedInfo : public TcxUpdateControlInfo {
  VXN_DECLARE_CLASS(TcxSearchChangedInfo)
};

class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {
  VXN_DECLARE_CLASS(TcxBookmarkChangedInfo)
};
