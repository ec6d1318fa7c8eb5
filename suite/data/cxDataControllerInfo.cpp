#include "suite/data/cxDataControllerInfo.h"

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataConsts.h"
#include "suite/data/cxDataFilterCriteria.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataSummary.h"

VXN_IMPLEMENT_CLASS(TcxCustomDataControllerInfo, TObject)

namespace {

using InfoChanges = TcxDataControllerInfoChanges;

// Which notices each group of view changes gives the controller.
struct NoticeRule {
  InfoChanges When;
  TcxDataControllerNotification Notice;
};

const NoticeRule kNoticeRules[] = {
    {InfoChanges{iccSorting, iccView}, dcnLayout},
    {InfoChanges{iccLoad, iccGrouping, iccExpanding}, dcnData},
    {InfoChanges{iccFocusedRow, iccResetFocusedRow, iccFocusedRecord}, dcnFocus},
    {InfoChanges{iccSelection}, dcnSelection},
    {InfoChanges{iccSummary}, dcnSummary},
};

}  // namespace

TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* AController)
    : FController(AController) {
  FGroupingFieldList = std::make_unique<TcxGroupingFieldList>();
  FGroupingFieldList->OnChanged = TNotifyEvent(this, &TcxCustomDataControllerInfo::GroupingChanged);
  FSortingFieldList = std::make_unique<TcxSortingFieldList>();
  FSortingFieldList->OnChanged = TNotifyEvent(this, &TcxCustomDataControllerInfo::SortingChanged);
  FTotalSortingFieldList = std::make_unique<TcxSortingFieldList>();
  FGroups = std::make_unique<TcxDataGroups>(this);
  FExpandingInfos = std::make_unique<TcxDataExpandingInfos>();
  FFocusingInfo = std::make_unique<TcxDataFocusingInfo>(this);
  FPrevFocusingInfo = std::make_unique<TcxDataFocusingInfo>(this);
  TClass selectionClass = FController->GetDataSelectionClass();
  TObject* selection = selectionClass && selectionClass->OwnerFactory ? selectionClass->OwnerFactory(FController)
                                                                      : nullptr;
  FSelection.reset(dynamic_cast<TcxDataSelection*>(selection));
  if (!FSelection) {
    delete selection;
    throw EInvalidCast("Invalid class typecast");
  }
  FSelection->OnChanged = TNotifyEvent(this, &TcxCustomDataControllerInfo::SelectionChanged);
}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

// --- change markers -----------------------------------------------------------

void TcxCustomDataControllerInfo::Refresh() {
  FChanges.Include(iccLoad);
  if (!FController->IsSummaryDeferred()) FChanges.Include(iccSummary);
  if (FSortingFieldList->Count() > 0) FChanges.Include(iccSorting);
  if (FGroupingFieldList->Count() > 0) FChanges.Include(iccGrouping);
  CheckChanges();
}

void TcxCustomDataControllerInfo::ResetFocusedRow() {
  FChanges.Include(iccResetFocusedRow);
  FFocusingInfo->Level = -1;
  FFocusingInfo->RecordIndex = FController->SourceFocusedRecordIndex();
  CheckChanges();
}

void TcxCustomDataControllerInfo::MarkChanged(bool AView) {
  FChanges.Include(AView ? iccView : iccSummary);
  CheckChanges();
}

void TcxCustomDataControllerInfo::ExpandingChanged() {
  FChanges.Include(iccExpanding);
  FExpanding = true;
}

void TcxCustomDataControllerInfo::FocusedRecordChanged(bool AChangedFlag) {
  FChanges.Include(iccFocusedRecord);
  if (AChangedFlag) FPrevFocusingInfo->Changed = true;
}

void TcxCustomDataControllerInfo::GroupingChanged(TObject*) {
  FChanges.Include(iccGrouping).Include(iccSorting).Include(iccSummary);
}

void TcxCustomDataControllerInfo::SortingChanged(TObject*) { FChanges.Include(iccSorting); }

void TcxCustomDataControllerInfo::SelectionChanged(TObject*) {
  FChanges.Include(iccSelection);
  if (FController->Summary() && FController->Summary()->SelectedRecordsOnly()) FChanges.Include(iccSummary);
}

void TcxCustomDataControllerInfo::EndUpdate() {
  --FLockCount;
  CheckChanges();
}

void TcxCustomDataControllerInfo::CheckChanges() {
  if (!FChanges.Empty() && FLockCount == 0) Recalculate();
}

void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* AField) {
  FSortingFieldList->Remove(AField);
  FGroupingFieldList->Remove(AField);
  FTotalSortingFieldList->Remove(AField);
}

// --- record list and rows -----------------------------------------------------

Integer TcxCustomDataControllerInfo::GetRecordListRecordIndex(Integer APosition) const {
  if (APosition < 0 || APosition >= GetRecordListCount()) throw EListError(Format(SListIndexError, {APosition}));
  return FRecordList[static_cast<size_t>(APosition)];
}

Integer TcxCustomDataControllerInfo::GetRecordListIndex(Integer ARecordIndex) const {
  for (size_t i = 0; i < FRecordList.size(); ++i)
    if (FRecordList[i] == ARecordIndex) return static_cast<Integer>(i);
  return -1;
}

bool TcxCustomDataControllerInfo::IsGrouped() const { return FGroups->Count() > 0; }

Integer TcxCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() ? FGroups->RowCount() : GetRecordListCount();
}

void TcxCustomDataControllerInfo::CheckRowIndex(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount())
    throw EcxInvalidDataControllerOperation(DataResourceText(cxSDataRowIndexError));
}

TcxRowInfo TcxCustomDataControllerInfo::GetRowInfo(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  TcxRowInfo info;
  info.Expanded = false;
  info.Level = 0;
  info.RecordIndex = GetRecordListRecordIndex(ARowIndex);
  return info;
}

Integer TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(Integer ARecordIndex, bool) {
  return GetRecordListIndex(ARecordIndex);
}

Integer TcxCustomDataControllerInfo::GetNearestRowIndex(Integer ARowIndex) const {
  const Integer count = GetRowCount();
  const bool nextExists = ARowIndex + 1 < count;
  if (!IsGrouped()) return nextExists ? ARowIndex + 1 : ARowIndex - 1;
  const Integer level = GetRowInfo(ARowIndex).Level;
  if (nextExists && GetRowInfo(ARowIndex + 1).Level == level) return ARowIndex + 1;
  if (ARowIndex - 1 >= 0 && GetRowInfo(ARowIndex - 1).Level == level) return ARowIndex - 1;
  if (!nextExists) return ARowIndex - 1 >= 0 ? ARowIndex - 1 : ARowIndex;
  return ARowIndex + 1;
}

Integer TcxCustomDataControllerInfo::DataLevel() const { return FGroupingFieldList->Count(); }

// --- the pass -----------------------------------------------------------------

void TcxCustomDataControllerInfo::TruncateSelection() {
  if (FSelection->Count() == 0) return;
  const Integer recordCount = FController->GetRecordCount();
  if (recordCount == 0) {
    FSelection->Clear();
    return;
  }
  if (FController->IsDeleting() && !FController->IsReloading()) return;
  if (FController->SupportsKeys() && !FController->IsSmartRefresh()) return;
  FSelection->RemoveDataEntriesIf([recordCount](Integer record) { return record >= recordCount; }, DataLevel());
}

void TcxCustomDataControllerInfo::LoadRecordList() {
  const Integer count = FController->GetRecordCount();
  FRecordList.resize(static_cast<size_t>(count));
  for (Integer i = 0; i < count; ++i) FRecordList[static_cast<size_t>(i)] = i;

  const bool byEvent = !FController->IsGridMode() && FController->HasFilterRecordHandler();
  const bool byText = FController->HasIncrementalFilter();
  TcxDataFilterCriteria* filter = FController->Filter();
  const bool byCriteria = filter && filter->IsFiltering();
  if (!byEvent && !byText && !byCriteria) return;

  // The tests run from the last record to the first; the record being edited
  // always stays.
  const Integer edited = FController->Provider()->EditingRecordIndex();
  std::vector<bool> keep(FRecordList.size(), true);
  for (Integer i = count - 1; i >= 0; --i) {
    const Integer record = FRecordList[static_cast<size_t>(i)];
    if (record == edited) continue;
    if ((byEvent && !FController->DoFilterRecord(record)) || (byText && !FController->MatchesIncrementalFilter(record)) ||
        (byCriteria && !filter->RecordPassesFilter(record)))
      keep[static_cast<size_t>(i)] = false;
  }
  size_t kept = 0;
  for (size_t i = 0; i < FRecordList.size(); ++i)
    if (keep[i]) FRecordList[kept++] = FRecordList[i];
  FRecordList.resize(kept);

  if (static_cast<Integer>(kept) == count) return;
  std::vector<bool> listed(static_cast<size_t>(count), false);
  for (Integer record : FRecordList) listed[static_cast<size_t>(record)] = true;
  FSelection->RemoveDataEntriesIf(
      [&listed](Integer record) {
        return record >= 0 && (record >= static_cast<Integer>(listed.size()) || !listed[static_cast<size_t>(record)]);
      },
      DataLevel());
  if (FController->RefocusAfterFilter()) {
    FController->SetRefocusAfterFilter(false);
    FController->SetFocusLost(true);
  }
}

void TcxCustomDataControllerInfo::Recalculate() {
  FInCalculation = true;
  FController->CheckGridModeBuffer();
  TComponent* owner = FController->Owner();
  const bool ownerReading = owner && owner->ComponentState().Contains(csReading);
  const bool summaries = FChanges.Contains(iccSummary) && !ownerReading && !FController->IsOwnerDestroying();
  TcxDataSummary* summary = FController->Summary();
  const bool selectedOnly = summary && summary->SelectedRecordsOnly();
  FExpanding = false;

  // The closing steps run whatever happens in the steps before them; the
  // summaries are computed only over a pass that went through.
  bool closed = false;
  auto close = [&] {
    if (closed) return;
    closed = true;
    FExpandingInfos->Clear();
  };
  ScopeExit handOver([&] {
    close();
    FInCalculation = false;
    HandOverChanges();
  });

  const InfoChanges changes = FChanges;
  if (changes.Contains(iccLoad)) LoadRecordList();
  if (summaries && summary && !selectedOnly) summary->CalculateFooterPhase();
  if (changes.Contains(iccGrouping) || changes.Contains(iccSorting)) FController->CheckBookmark(-1);
  close();
  if (summaries && summary) {
    if (selectedOnly)
      summary->RunCalculation();
    else
      summary->CalculateGroupPhase();
  }
}

void TcxCustomDataControllerInfo::HandOverChanges() {
  TcxDataControllerNotifications notices;
  for (const NoticeRule& rule : kNoticeRules)
    if (!(FChanges * rule.When).Empty()) notices.Include(rule.Notice);
  if (FController->SortingChangedFlag()) notices.Include(dcnSorting);
  if (FController->GroupingChangedFlag()) notices.Include(dcnGrouping);
  FChanges = InfoChanges();
  FController->AddPendingNotices(notices);
  FController->ClearPassFlags();
}
