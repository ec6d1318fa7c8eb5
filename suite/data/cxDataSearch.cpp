#include "suite/data/cxDataSearch.h"

#include "suite/data/cxCustomDataController.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataControllerSearch, TObject)
