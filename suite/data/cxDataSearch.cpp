/*
 * Runs incremental search over one item's display texts, in record-list order. Locate first points
 * the search field at the item, then scans from the focused record to the end and wraps round to
 * the start. LocateNext goes on from the focused record in one direction and does not wrap. A
 * match is focused through FocusListPosition while the search is locked, and Cancel returns at
 * once while locked. The search field, flag and text are all kept in the controller, so this
 * object holds only the lock.
 */
#include "suite/data/cxDataSearch.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "suite/data/cxCustomDataController.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataControllerSearch, TObject)

void TcxDataControllerSearch::AssignItemIndex(Integer AItemIndex) {
  FController->CheckItemRange(AItemIndex);
  // Only the field changes; the searching flag and text are passed back unchanged. A failed Locate
  // restores the previous field in the same way.
  FController->SetSearchState(FController->GetItemField(AItemIndex), FController->IsSearching(),
                              FController->SearchText());
}

void TcxDataControllerSearch::FocusListPosition(Integer APosition) {
  Lock();
  // The scope guard unlocks even if focusing throws, so the lock never outlasts this call.
  ScopeExit unlock([this] { Unlock(); });
  FController->ChangeFocusedRecordIndex(FController->GetRecordListRecordIndex(APosition));
  FController->SelectFocusedRowOnly();
}

Integer TcxDataControllerSearch::DoSearch(Integer AStart, Integer AEnd, bool AForward, const std::string& AText) {
  const Integer count = FController->GetRecordListCount();
  // An end of -1 means the far end in the search direction: count - 1 going forward, 0 going back.
  if (AEnd == -1) AEnd = AForward ? count - 1 : 0;
  const Integer item = ItemIndex();
  if (item < 0) return -1;
  // The text is upper-cased once; each record's text once per comparison.
  const std::string pattern = AnsiUpperCase(AText);
  const Integer step = AForward ? 1 : -1;
  for (Integer position = AStart; AForward ? position <= AEnd : position >= AEnd; position += step) {
    const std::string text = FController->GetSearchDisplayText(FController->GetRecordListRecordIndex(position), item);
    // An empty pattern matches only an empty text. Otherwise this is a prefix test: "AB" matches
    // "abc" because "ABC" starts with "AB", and a shorter text fails on length before it is
    // upper-cased.
    if (pattern.empty() ? text.empty()
                        : text.size() >= pattern.size() && AnsiUpperCase(text).compare(0, pattern.size(), pattern) == 0)
      return position;
  }
  return -1;
}

bool TcxDataControllerSearch::Locate(Integer AItemIndex, const std::string& AText) {
  if (AText.empty() || FController->GetRecordListCount() == 0) return false;
  TcxCustomDataField* previousField = FController->SearchField();
  // This must come before DoSearch, which reads the item from the search field set here. A bad
  // item throws before any state changes.
  AssignItemIndex(AItemIndex);
  bool found;
  if (FController->IsGridMode()) {
    found = FController->FindInGridMode(AText, true, false);
  } else {
    const Integer focused = FController->GetFocusedRecordIndex();
    // A focused record that is missing or outside the list starts the scan at 0. For example, with
    // the focus at position 3 of 10, the scan covers 3..9 and then 0..2.
    const Integer start = focused < 0 ? 0 : std::max(FController->GetRecordListIndex(focused), 0);
    Integer position = DoSearch(start, -1, true, AText);
    // From position 0 the first scan has seen every record already.
    if (position == -1 && start > 0) position = DoSearch(0, start - 1, true, AText);
    found = position != -1;
    if (found) FocusListPosition(position);
  }
  if (!found) {
    // On failure the field chosen by AssignItemIndex is replaced by the one that was active
    // before.
    FController->SetSearchState(previousField, FController->IsSearching(), FController->SearchText());
    return false;
  }
  FController->SetSearchState(FController->SearchField(), true, AText);
  Found();
  return true;
}

bool TcxDataControllerSearch::LocateNext(bool AForward) {
  if (!Searching() || SearchText().empty() || ItemIndex() < 0 || FController->GetRecordListCount() == 0)
    return false;
  if (FController->IsGridMode()) {
    if (!FController->FindInGridMode(SearchText(), AForward, true)) return false;
    FController->SyncSelectionWithFocus();
    return true;
  }
  const Integer focused = FController->GetFocusedRecordIndex();
  const Integer current = focused < 0 ? -1 : FController->GetRecordListIndex(focused);
  // Without a focused record in the list there is no position to go on from.
  if (current < 0) return false;
  const Integer last = FController->GetRecordListCount() - 1;
  Integer position = -1;
  // For example, with the focus at 4 of positions 0..9, going forward scans 5..9 and going back
  // scans 3..0. At either end nothing is scanned and the result is false.
  if (AForward && current < last) position = DoSearch(current + 1, last, true, SearchText());
  if (!AForward && current > 0) position = DoSearch(current - 1, 0, false, SearchText());
  if (position == -1) return false;
  FocusListPosition(position);
  FController->SyncSelectionWithFocus();
  return true;
}

void TcxDataControllerSearch::Found() {
  FController->Change({dcnSearch});
  FController->SyncSelectionWithFocus();
}

void TcxDataControllerSearch::Cancel() {
  if (FLocked || !Searching()) return;
  FController->SetSearchState(FController->SearchField(), false, std::string());
  FController->Change({dcnSearch});
}

bool TcxDataControllerSearch::Searching() const { return FController->IsSearching(); }

std::string TcxDataControllerSearch::SearchText() const { return FController->SearchText(); }

Integer TcxDataControllerSearch::ItemIndex() const {
  TcxCustomDataField* field = FController->SearchField();
  return field ? field->Index() : -1;
}
