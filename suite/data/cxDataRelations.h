// Master-detail relations of a data controller.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"

class TcxCustomDataController;
class TcxCustomDataField;

class TcxCustomDataRelation : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataRelation)
};

class TcxCustomDataRelationList : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataRelationList)

 public:
  explicit TcxCustomDataRelationList(TcxCustomDataController* AController) : FController(AController) {}
  // Relations keyed on the field forget it.
  void RemoveDataField(TcxCustomDataField* AField) { (void)AField; }
  Integer Count() const { return 0; }
  TcxCustomDataController* DataController() const { return FController; }

 private:
  TcxCustomDataController* FController;
};
