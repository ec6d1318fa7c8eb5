#include "suite/data/cxDataFocusing.h"

#include "suite/data/cxCustomDataController.h"

VXN_IMPLEMENT_CLASS(TcxDataFocusingInfo, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataSelection, TObject)
VXN_IMPLEMENT_CLASS(TcxDataExpandingInfos, TObject)

void TcxDataFocusingInfo::Clear() {
  Level = -1;
  RecordIndex = -1;
  RowIndex = -1;
  Changed = false;
}

void TcxDataSelection::Add(const TcxDataSelectionEntry& AEntry) {
  FEntries.push_back(AEntry);
  Changed();
}

void TcxDataSelection::Clear() {
  if (FEntries.empty()) return;
  FEntries.clear();
  Changed();
}

void TcxDataSelection::Changed() {
  if (OnChanged) OnChanged(this);
}
