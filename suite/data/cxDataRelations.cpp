#include "suite/data/cxDataRelations.h"

VXN_IMPLEMENT_CLASS(TcxCustomDataRelation, TObject)
VXN_IMPLEMENT_CLASS(TcxCustomDataRelationList, TObject)
