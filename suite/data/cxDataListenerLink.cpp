/*
 * Registers class information for the notify-event item and listener link.
 */
#include "suite/data/cxDataListenerLink.h"

VXN_IMPLEMENT_CLASS(TNotifyEventItem, TObject)
VXN_IMPLEMENT_CLASS(TcxDataListenerLink, TObject)
