// The sorting and grouping field lists of a data controller's view, the
// groups built over its record list, and the controller's groups facade.
#pragma once

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Delegates.h"

class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;

// A list of fields that reports each change through its callback.
class TcxDataFieldOrderList : public TObject {
  VXN_DECLARE_CLASS(TcxDataFieldOrderList)

 public:
  Integer Count() const { return static_cast<Integer>(FFields.size()); }
  TcxCustomDataField* Fields(Integer AIndex) const { return FFields.at(static_cast<size_t>(AIndex)); }
  Integer IndexOf(const TcxCustomDataField* AField) const;
  void Add(TcxCustomDataField* AField);
  // Removes the field when listed; answers whether it was.
  bool Remove(TcxCustomDataField* AField);
  void Clear();

  TNotifyEvent OnChanged;

 private:
  void Changed();
  std::vector<TcxCustomDataField*> FFields;
};

class TcxSortingFieldList : public TcxDataFieldOrderList {
  VXN_DECLARE_CLASS(TcxSortingFieldList)
};

class TcxGroupingFieldList : public TcxDataFieldOrderList {
  VXN_DECLARE_CLASS(TcxGroupingFieldList)
};

// The groups over the record list; empty while nothing is grouped.
class TcxDataGroups : public TObject {
  VXN_DECLARE_CLASS(TcxDataGroups)

 public:
  explicit TcxDataGroups(TcxCustomDataControllerInfo* AInfo) : FInfo(AInfo) {}
  Integer Count() const { return 0; }
  Integer RowCount() const { return 0; }
  TcxCustomDataControllerInfo* Info() const { return FInfo; }

 private:
  TcxCustomDataControllerInfo* FInfo;
};

class TcxDataControllerGroups : public TObject {
  VXN_DECLARE_CLASS(TcxDataControllerGroups)

 public:
  explicit TcxDataControllerGroups(TcxCustomDataController* AController) : FController(AController) {}
  TcxCustomDataController* DataController() const { return FController; }

 private:
  TcxCustomDataController* FController;
};
