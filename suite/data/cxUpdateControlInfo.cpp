/*
 * Registers the run-time classes of the update notices, and implements the two members of the
 * selection notice that need code: a constructor that lists at most two row indexes, and a reader
 * that checks its index.
 */
#include "suite/data/cxUpdateControlInfo.h"

#include "platform/rtl/Formatting.h"

VXN_IMPLEMENT_CLASS(TcxUpdateControlInfo, TObject)
VXN_IMPLEMENT_CLASS(TcxDataChangedInfo, TcxUpdateControlInfo)
VXN_IMPLEMENT_CLASS(TcxLayoutChangedInfo, TcxUpdateControlInfo)
VXN_IMPLEMENT_CLASS(TcxUpdateRecordInfo, TcxUpdateControlInfo)
VXN_IMPLEMENT_CLASS(TcxFocusedRowChangedInfo, TcxUpdateControlInfo)
VXN_IMPLEMENT_CLASS(TcxFocusedRecordChangedInfo, TcxUpdateControlInfo)
VXN_IMPLEMENT_CLASS(TcxSelectionChangedInfo, TcxUpdateControlInfo)
VXN_IMPLEMENT_CLASS(TcxSearchChangedInfo, TcxUpdateControlInfo)
VXN_IMPLEMENT_CLASS(TcxBookmarkChangedInfo, TcxUpdateControlInfo)

TcxSelectionChangedInfo::TcxSelectionChangedInfo(Integer ARowIndex1, Integer ARowIndex2) {
  // Example: (5, 5) gives [5]; (-1, 7) gives [7]; (3, 8) gives [3, 8]; (-1, -1) gives an empty
  // list, so Count is 0.
  if (ARowIndex1 != -1) FRowIndexes.push_back(ARowIndex1);
  if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) FRowIndexes.push_back(ARowIndex2);
}

Integer TcxSelectionChangedInfo::RowIndexes(Integer AIndex) const {
  // With Count 0 every index throws; the error message carries the index that was asked for.
  if (AIndex < 0 || AIndex >= Count()) throw EListError(Format(SListIndexError, {AIndex}));
  return FRowIndexes[static_cast<size_t>(AIndex)];
}
