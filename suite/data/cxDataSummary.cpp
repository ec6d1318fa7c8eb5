#include "suite/data/cxDataSummary.h"

#include "suite/data/cxCustomDataController.h"

VXN_IMPLEMENT_CLASS(TcxDataSummaryItem, TObject)
VXN_IMPLEMENT_CLASS(TcxDataSummaryGroupItemLink, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataSummary, TPersistent)

void TcxDataSummary::Assign(TPersistent* Source) {
  if (dynamic_cast<TcxDataSummary*>(Source)) return;
  TPersistent::Assign(Source);
}
