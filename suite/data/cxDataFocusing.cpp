/*
 * Implements the focus record, the row-sorted selection and the saved group expansion states of a
 * data controller's view. The focus info reads row levels, pending changes and the source's
 * focused record through the controller info it was made with. The selection keeps its entries
 * ordered by row, which FindRow's binary search and IsRowSelected rely on. It reports through
 * OnChanged only from AddEntry, Clear, ClearAll, Delete and RemoveEntriesIf; InsertEntry,
 * DeleteEntry, ClearEntries, SetEntryCount and Sort stay silent, so callers can make several
 * changes before one notice. Expanding infos list each field once and forget everything when a
 * listed field is removed.
 */
#include "suite/data/cxDataFocusing.h"

#include <algorithm>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataConsts.h"

VXN_IMPLEMENT_CLASS(TcxDataFocusingInfo, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataSelection, TObject)
VXN_IMPLEMENT_CLASS(TcxDataExpandingInfos, TObject)

// --- focus --------------------------------------------------------------------------

void TcxDataFocusingInfo::Assign(const TcxDataFocusingInfo& ASource) {
  Level = ASource.Level;
  PrevRecordIndex = ASource.PrevRecordIndex;
  RecordIndex = ASource.RecordIndex;
  RowIndex = ASource.RowIndex;
  // The two flags are not copied: the copy starts unchanged and with no remembered new-item-row
  // focus.
  Changed = false;
  PrevNewItemRowFocused = false;
}

void TcxDataFocusingInfo::Clear() {
  // PrevRecordIndex and both flags keep their values.
  Level = -1;
  RecordIndex = -1;
  RowIndex = -1;
}

bool TcxDataFocusingInfo::IsEqual(const TcxDataFocusingInfo& AOther) const {
  if (RecordIndex != AOther.RecordIndex || Level != AOther.Level) return false;
  // Example: two infos with record 5 and level 1 but rows 3 and 7 are equal while iccSorting is
  // absent from the info's changes, and unequal while it is present.
  return !FInfo->Changes().Contains(iccSorting) || RowIndex == AOther.RowIndex;
}

void TcxDataFocusingInfo::ResetFromSource() {
  // RowIndex and PrevRecordIndex are left as they were.
  Level = -1;
  RecordIndex = FInfo->DataController()->SourceFocusedRecordIndex();
}

void TcxDataFocusingInfo::DeriveFromRow() {
  if (RowIndex == -1) {
    Level = -1;
    RecordIndex = -1;
  } else {
    // The level comes from the row's info, but the record is the source's focused record, not the
    // row's own RecordIndex.
    Level = FInfo->GetRowInfo(RowIndex).Level;
    RecordIndex = FInfo->DataController()->SourceFocusedRecordIndex();
  }
  // PrevRecordIndex is set to the new record, -1 included when no row is focused.
  PrevRecordIndex = RecordIndex;
}

// --- selection ------------------------------------------------------------------------

void TcxDataSelection::InsertEntry(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  // Arguments come as row, level, record, but the braces follow the struct's field order: level,
  // record, row.
  const TcxDataSelectionEntry entry{ALevel, ARecordIndex, ARowIndex};
  // Any out-of-range position, -1 or Count() alike, appends. Nothing re-sorts afterwards, so the
  // chosen position alone decides whether row order holds.
  if (AIndex < 0 || AIndex >= Count())
    FEntries.push_back(entry);
  else
    FEntries.insert(FEntries.begin() + AIndex, entry);
}

void TcxDataSelection::ClearEntries() {
  // The field list is emptied too; the anchor is kept.
  FFields.clear();
  FEntries.clear();
}

void TcxDataSelection::DeleteEntry(Integer AIndex) {
  // Entries uses at(), so a bad index throws std::out_of_range before the anchor or the list
  // changes.
  if (Entries(AIndex).RowIndex == FAnchorRowIndex) ClearAnchor();
  FEntries.erase(FEntries.begin() + AIndex);
}

void TcxDataSelection::SetEntryCount(Integer ACount) {
  // A negative count acts as 0. Example: growing 2 entries to 4 appends level-0 entries with row
  // and record 2, then 3.
  ACount = std::max(ACount, 0);
  while (Count() > ACount) DeleteEntry(Count() - 1);
  while (Count() < ACount) InsertEntry(-1, Count(), 0, Count());
}

void TcxDataSelection::AddEntry(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  InsertEntry(AIndex, ARowIndex, ALevel, ARecordIndex);
  Changed();
}

bool TcxDataSelection::FindRow(Integer ARowIndex, Integer& AIndex) const {
  // Needs entries sorted by row. Example: rows 2, 5, 9: searching 5 gives index 1 and true;
  // searching 6 gives index 2 and false.
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), ARowIndex,
                             [](const TcxDataSelectionEntry& e, Integer row) { return e.RowIndex < row; });
  AIndex = static_cast<Integer>(it - FEntries.begin());
  return it != FEntries.end() && it->RowIndex == ARowIndex;
}

void TcxDataSelection::Clear() {
  ClearEntries();
  Changed();
}

void TcxDataSelection::ClearAll() {
  ClearAnchor();
  ClearEntries();
  Changed();
}

void TcxDataSelection::Delete(Integer AIndex) {
  DeleteEntry(AIndex);
  Changed();
}

Integer TcxDataSelection::FindGroupEntry(Integer AGroupIndex) const {
  // A linear scan, since entries are ordered by row, not by group or record.
  for (Integer i = 0; i < Count(); ++i)
    if (FEntries[static_cast<size_t>(i)].Level == -1 && FEntries[static_cast<size_t>(i)].RecordIndex == AGroupIndex)
      return i;
  return -1;
}

Integer TcxDataSelection::FindDataEntry(Integer ARecordIndex) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FEntries[static_cast<size_t>(i)].Level != -1 && FEntries[static_cast<size_t>(i)].RecordIndex == ARecordIndex)
      return i;
  return -1;
}

bool TcxDataSelection::IsRowSelected(Integer ARowIndex) const {
  Integer index;
  return FindRow(ARowIndex, index);
}

void TcxDataSelection::Sort() {
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [](const TcxDataSelectionEntry& a, const TcxDataSelectionEntry& b) { return a.RowIndex < b.RowIndex; });
}

void TcxDataSelection::DropFilteredOut() {
  // A grid-mode selection's entries stand for bookmarks; the data set filters them.
  if (FController->IsGridMode()) return;
  // A flag per store record marks those present in the record list, so each entry is checked in
  // constant time instead of searching the list.
  TcxCustomDataControllerInfo* info = FController->DataControllerInfo();
  const Integer recordCount = FController->GetRecordCount();
  std::vector<bool> listed(static_cast<size_t>(std::max(recordCount, 0)), false);
  for (Integer i = 0; i < info->GetRecordListCount(); ++i) {
    const Integer record = info->GetRecordListRecordIndex(i);
    // List entries outside the store's range are ignored rather than indexing past the flags.
    if (record >= 0 && record < recordCount) listed[static_cast<size_t>(record)] = true;
  }
  RemoveEntriesIf([&](const TcxDataSelectionEntry& e) {
    // Group entries always stay; data entries go when their record is out of range or not listed.
    if (e.Level == -1) return false;
    return e.RecordIndex < 0 || e.RecordIndex >= recordCount || !listed[static_cast<size_t>(e.RecordIndex)];
  });
}

void TcxDataSelection::Changed() {
  // Nothing happens when no handler is set.
  if (OnChanged) OnChanged(this);
}

// --- expanding infos ----------------------------------------------------------------

void TcxDataExpandingInfos::AddField(TcxCustomDataField* AField) {
  if (std::find(FFields.begin(), FFields.end(), AField) != FFields.end())
    throw EcxInvalidDataControllerOperation(DataResourceText(cxSDataItemExistError));
  FFields.push_back(AField);
}

void TcxDataExpandingInfos::AddItem(Integer ALevel, const Variant& AValue, TcxDataExpandingInfoStates AState) {
  FItems.push_back({ALevel, AValue, AState});
}

void TcxDataExpandingInfos::RemoveField(TcxCustomDataField* AField) {
  // Removing a listed field drops all fields, items and save states, not just that field.
  if (std::find(FFields.begin(), FFields.end(), AField) != FFields.end()) Clear();
}

void TcxDataExpandingInfos::Clear() {
  FFields.clear();
  FItems.clear();
  FSaveStates = {};
}
