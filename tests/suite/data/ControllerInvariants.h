// What must hold of a data controller after every operation, for the seeded
// random-operation tests: rows, record list, focus, selection and summaries
// agree with the store. The seeds and the step log come from
// tests/support/RandomRun.h.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataSummary.h"
#include "suite/foundation/cxVariants.h"
#include "tests/support/RandomRun.h"

namespace data_test {

using random_run::ForEachSeed;
using random_run::TStepLog;

// The sum a Sum summary item gives over the records: Null for none, a
// first Null value counts as 0, later Null values are left out.
inline Variant ExpectedSum(TcxCustomDataController* AController, const std::vector<Integer>& ARecords,
                           Integer AItemIndex) {
  if (ARecords.empty()) return Null();
  Integer sum = 0;
  for (Integer record : ARecords) {
    const Variant value = AController->GetValue(record, AItemIndex);
    if (!VarIsNull(value)) sum += value.AsInteger();
  }
  return Variant(sum);
}

// Values equal one by one, Null equal to Null.
inline bool SameValues(const std::vector<Variant>& A, const std::vector<Variant>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (VarIsNull(A[i]) != VarIsNull(B[i]) || (!VarIsNull(A[i]) && !VariantsCompareEqual(A[i], B[i]))) return false;
  return true;
}

inline bool SameSum(const Variant& AActual, const Variant& AExpected) {
  if (VarIsNull(AExpected)) return VarIsNull(AActual);
  return !VarIsNull(AActual) && VariantsCompareEqual(AActual, AExpected);
}

// The first fault found, "" when everything holds. ASumItem is the item
// that the first footer item and the first group item sum (-1: none).
inline std::string ControllerFault(TcxCustomDataController* AController, Integer ASumItem) {
  TcxCustomDataControllerInfo* info = AController->DataControllerInfo();
  if (!info->Changes().Empty()) return "changes left after the pass";
  if (AController->IsUpdateLocked()) return "update lock left";
  const Integer recordCount = AController->GetRecordCount();
  // The record list: existing records, none twice.
  std::vector<Integer> list;
  for (Integer i = 0; i < info->GetRecordListCount(); ++i) list.push_back(info->GetRecordListRecordIndex(i));
  std::vector<bool> seen(static_cast<size_t>(std::max(recordCount, 0)), false);
  for (Integer record : list) {
    if (record < 0 || record >= recordCount) return "record list names record " + std::to_string(record);
    if (seen[static_cast<size_t>(record)]) return "record " + std::to_string(record) + " listed twice";
    seen[static_cast<size_t>(record)] = true;
  }
  // The rows: existing records; each record on one data row at most.
  const Integer rowCount = AController->GetRowCount();
  const Integer dataLevel = info->DataLevel();
  if (!info->IsGrouped() && rowCount != static_cast<Integer>(list.size())) return "row count is not the list's";
  std::vector<bool> shown(seen.size(), false);
  for (Integer row = 0; row < rowCount; ++row) {
    const TcxRowInfo rowInfo = AController->GetRowInfo(row);
    if (rowInfo.RecordIndex < 0 || rowInfo.RecordIndex >= recordCount)
      return "row " + std::to_string(row) + " names record " + std::to_string(rowInfo.RecordIndex);
    if (!seen[static_cast<size_t>(rowInfo.RecordIndex)]) return "row " + std::to_string(row) + " is filtered out";
    if (rowInfo.Level < dataLevel) continue;
    if (shown[static_cast<size_t>(rowInfo.RecordIndex)]) return "record shown on two rows";
    shown[static_cast<size_t>(rowInfo.RecordIndex)] = true;
  }
  // The focus names its row's record and level.
  const Integer focused = AController->GetFocusedRowIndex();
  if (focused < -1 || focused >= rowCount) return "focused row " + std::to_string(focused) + " out of range";
  if (focused >= 0) {
    const TcxRowInfo rowInfo = AController->GetRowInfo(focused);
    const TcxDataFocusingInfo* focus = info->FocusingInfo();
    if (rowInfo.RecordIndex != focus->RecordIndex || rowInfo.Level != focus->Level)
      return "the focus names record " + std::to_string(focus->RecordIndex) + " on level " +
             std::to_string(focus->Level) + " but its row shows " + std::to_string(rowInfo.RecordIndex) +
             " on level " + std::to_string(rowInfo.Level);
  }
  // The selection: existing records and groups, rows in order (in grid
  // mode its entries only count the bookmarks of the data set's records).
  TcxDataSelection* selection = info->Selection();
  for (Integer i = 0; !AController->IsGridMode() && i < selection->Count(); ++i) {
    const TcxDataSelectionEntry& entry = selection->Entries(i);
    if (entry.RowIndex < -1 || entry.RowIndex >= rowCount) return "selected row out of range";
    if (i > 0 && selection->Entries(i - 1).RowIndex > entry.RowIndex) return "selection out of order";
    if (entry.Level == -1) {
      if (entry.RecordIndex < 0 || entry.RecordIndex >= info->Groups()->Count()) return "selected group is gone";
      if (entry.RowIndex >= 0 && info->Groups()->Items(entry.RecordIndex).RowIndex != entry.RowIndex)
        return "selected group on another row";
    } else {
      if (entry.RecordIndex < 0 || entry.RecordIndex >= recordCount) return "selected record is gone";
      if (entry.RowIndex >= 0 && AController->GetRowInfo(entry.RowIndex).RecordIndex != entry.RecordIndex)
        return "selected row shows another record";
    }
  }
  // The summaries are the sums of their records (a grid-mode window sums
  // nothing).
  TcxDataSummary* summary = AController->Summary();
  if (ASumItem >= 0 && !summary->SelectedRecordsOnly() && !AController->IsGridMode()) {
    if (summary->FooterSummaryItems()->Count() > 0 &&
        !SameSum(summary->FooterSummaryValue(0), ExpectedSum(AController, list, ASumItem)))
      return "footer sum " + VarToStr(summary->FooterSummaryValue(0)) + ", records sum to " +
             VarToStr(ExpectedSum(AController, list, ASumItem));
    TcxDataGroups* groups = info->Groups();
    if (summary->DefaultGroupSummaryItems()->Count() > 0)
      for (Integer g = 0; g < groups->Count(); ++g) {
        std::vector<Integer> records;
        AController->Groups()->CollectRecordIndexes(records, g);
        const Variant& values = groups->Items(g).SummaryValues;
        const Variant actual = summary->IsValidValueIndex(values, 0) ? VarArrayGet(values, {0}) : Null();
        if (!SameSum(actual, ExpectedSum(AController, records, ASumItem)))
          return "group " + std::to_string(g) + " sum " + VarToStr(actual) + ", records sum to " +
                 VarToStr(ExpectedSum(AController, records, ASumItem));
      }
  }
  return {};
}

}  // namespace data_test
