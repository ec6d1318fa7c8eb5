// The focus, the selection and the saved expansion states of a data
// controller's view.
#pragma once

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Delegates.h"

class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;

class TcxDataFocusingInfo : public TObject {
  VXN_DECLARE_CLASS(TcxDataFocusingInfo)

 public:
  explicit TcxDataFocusingInfo(TcxCustomDataControllerInfo* AInfo) : FInfo(AInfo) {}
  // Level, record and row -1, not changed.
  void Clear();

  TcxCustomDataControllerInfo* Info() const { return FInfo; }
  Integer Level = -1;
  Integer RecordIndex = -1;
  Integer RowIndex = -1;
  bool Changed = false;

 private:
  TcxCustomDataControllerInfo* FInfo;
};

struct TcxDataSelectionEntry {
  Integer RowIndex;
  Integer RecordIndex;
  Integer Level;
};

class TcxDataSelection : public TObject {
  VXN_DECLARE_CLASS(TcxDataSelection)

 public:
  using TOwnerClass = TcxCustomDataController;
  explicit TcxDataSelection(TcxCustomDataController* AController) : FController(AController) {}

  Integer Count() const { return static_cast<Integer>(FEntries.size()); }
  const TcxDataSelectionEntry& Entries(Integer AIndex) const { return FEntries.at(static_cast<size_t>(AIndex)); }
  void Add(const TcxDataSelectionEntry& AEntry);
  void Clear();
  // Drops the data-row entries whose record the predicate rejects.
  template <typename Predicate>
  void RemoveDataEntriesIf(Predicate APredicate, Integer ADataLevel) {
    const size_t before = FEntries.size();
    std::erase_if(FEntries, [&](const TcxDataSelectionEntry& e) {
      return e.Level == ADataLevel && APredicate(e.RecordIndex);
    });
    if (FEntries.size() != before) Changed();
  }
  TcxCustomDataController* DataController() const { return FController; }

  TNotifyEvent OnChanged;

 private:
  void Changed();
  TcxCustomDataController* FController;
  std::vector<TcxDataSelectionEntry> FEntries;
};

class TcxDataExpandingInfos : public TObject {
  VXN_DECLARE_CLASS(TcxDataExpandingInfos)

 public:
  void Clear() {}
};
