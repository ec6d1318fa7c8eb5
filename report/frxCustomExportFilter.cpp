/*
 * Gives the export filter base class its class record, with TComponent as its parent.
 */
#include "report/frxCustomExportFilter.h"

VXN_IMPLEMENT_CLASS(TfrxCustomExportFilter, TComponent)
