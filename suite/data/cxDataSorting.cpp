#include "suite/data/cxDataSorting.h"

#include <algorithm>

VXN_IMPLEMENT_CLASS(TcxDataFieldOrderList, TObject)
VXN_IMPLEMENT_CLASS(TcxSortingFieldList, TcxDataFieldOrderList)
VXN_IMPLEMENT_CLASS(TcxGroupingFieldList, TcxDataFieldOrderList)
VXN_IMPLEMENT_CLASS(TcxDataGroups, TObject)
VXN_IMPLEMENT_CLASS(TcxDataControllerGroups, TObject)

Integer TcxDataFieldOrderList::IndexOf(const TcxCustomDataField* AField) const {
  auto it = std::find(FFields.begin(), FFields.end(), AField);
  return it == FFields.end() ? -1 : static_cast<Integer>(it - FFields.begin());
}

void TcxDataFieldOrderList::Add(TcxCustomDataField* AField) {
  FFields.push_back(AField);
  Changed();
}

bool TcxDataFieldOrderList::Remove(TcxCustomDataField* AField) {
  const Integer index = IndexOf(AField);
  if (index < 0) return false;
  FFields.erase(FFields.begin() + index);
  Changed();
  return true;
}

void TcxDataFieldOrderList::Clear() {
  if (FFields.empty()) return;
  FFields.clear();
  Changed();
}

void TcxDataFieldOrderList::Changed() {
  if (OnChanged) OnChanged(this);
}
