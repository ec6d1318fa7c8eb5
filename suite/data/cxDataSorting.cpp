/*
 * Keeps the sorting and grouping field lists and the group tree built over the sorted record list.
 * A field list is an ordered vector of field and sort order; its edits call OnChanged, except
 * AppendMissing, which adds silently. TcxDataGroups stores the tree flat, in pre-order. Each item
 * has a level, a Begin..End range, an expanded flag and a row index. For the leaf level the range
 * holds record-list positions; for an inner level it holds child item indexes. Build makes the
 * tree, RenumberRows turns the expanded flags into row numbers, and the row lookups binary-search
 * those numbers. TcxDataControllerGroups answers the controller's group queries from the groups of
 * its info object.
 */
#include "suite/data/cxDataSorting.h"

#include <algorithm>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataField.h"
#include "suite/data/cxDataUtils.h"

VXN_IMPLEMENT_CLASS(TcxSortingFieldList, TObject)
VXN_IMPLEMENT_CLASS(TcxGroupingFieldList, TcxSortingFieldList)
VXN_IMPLEMENT_CLASS(TcxDataGroups, TObject)
VXN_IMPLEMENT_CLASS(TcxDataControllerGroups, TObject)

// --- sorting field lists ---------------------------------------------------------

Integer TcxSortingFieldList::IndexOf(const TcxCustomDataField* AField) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Field == AField) return static_cast<Integer>(i);
  return -1;
}

TcxDataSortOrder TcxSortingFieldList::SortOrderOf(const TcxCustomDataField* AField) const {
  const Integer index = IndexOf(AField);
  return index < 0 ? soNone : SortOrders(index);
}

void TcxSortingFieldList::Add(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  FItems.push_back({AField, AOrder});
  Changed();
}

void TcxSortingFieldList::Insert(Integer AIndex, TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  // An out-of-range index is clamped, so -1 inserts first and anything past the end appends.
  AIndex = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + AIndex, {AField, AOrder});
  Changed();
}

void TcxSortingFieldList::Delete(Integer AIndex) {
  Items(AIndex);  // checks the position
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

void TcxSortingFieldList::Move(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex == ANewIndex) return;
  // The item is copied before the erase. ANewIndex is checked against the list before the erase,
  // so it is still a valid insert position afterwards. For example, Move(0, 2) on [A,B,C] erases A
  // to get [B,C], then inserts at 2 to give [B,C,A].
  const TcxDataSortingFieldInfo item = Items(ACurIndex);
  Items(ANewIndex);  // checks the position
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, item);
  Changed();
}

bool TcxSortingFieldList::Remove(const TcxCustomDataField* AField) {
  const Integer index = IndexOf(AField);
  if (index < 0) return false;
  Delete(index);
  return true;
}

void TcxSortingFieldList::Clear() {
  while (Count() > 0) Delete(0);
}

void TcxSortingFieldList::SetSortOrder(Integer AIndex, TcxDataSortOrder AOrder) {
  TcxDataSortingFieldInfo& item = FItems.at(static_cast<size_t>(AIndex));
  if (item.SortOrder == AOrder) return;
  item.SortOrder = AOrder;
  Changed();
}

void TcxSortingFieldList::ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  const Integer index = IndexOf(AField);
  if (index >= 0) {
    // soNone removes the field, any other order updates it or appends it, and soNone for an absent
    // field does nothing.
    if (AOrder == soNone)
      Delete(index);
    else
      SetSortOrder(index, AOrder);
  } else if (AOrder != soNone) {
    Add(AField, AOrder);
  }
}

void TcxSortingFieldList::AppendMissing(const TcxSortingFieldList* ASource) {
  for (const TcxDataSortingFieldInfo& item : ASource->FItems)
    if (IndexOf(item.Field) < 0) FItems.push_back(item);
}

void TcxSortingFieldList::CheckField(const TcxCustomDataField* AField) {
  // A field outside the list causes no notification.
  if (IndexOf(AField) >= 0) Changed();
}

void TcxSortingFieldList::ChangeGroupIndex(TcxCustomDataField* AField, Integer AIndex) {
  const Integer current = IndexOf(AField);
  if (AIndex < 0) {
    if (current >= 0) Delete(current);
  } else if (current < 0) {
    // A new group field is inserted as ascending at its group level; a level past the end appends
    // it.
    Insert(std::min(AIndex, Count()), AField, soAscending);
  } else {
    // An existing field is moved, clamped to the last position, because Move needs a valid target.
    Move(current, std::min(AIndex, Count() - 1));
  }
}

void TcxSortingFieldList::Changed() {
  if (OnChanged) OnChanged(this);
}

void TcxGroupingFieldList::ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  // soNone becomes ascending, so this path never removes a grouping field; it only sets the order
  // or adds the field.
  TcxSortingFieldList::ApplySortOrder(AField, AOrder == soNone ? soAscending : AOrder);
}

void TcxGroupingFieldList::SyncSortOrders(const TcxSortingFieldList* ASortingList) {
  for (Integer i = 0; i < Count(); ++i) {
    const TcxDataSortOrder order = ASortingList->SortOrderOf(Fields(i));
    // Each grouping field takes its order from the sorting list, or ascending when it is not
    // sorted there. SetSortOrder notifies only for an order that actually changes.
    SetSortOrder(i, order == soNone ? soAscending : order);
  }
}

// --- groups ----------------------------------------------------------------------

void TcxDataGroups::Clear() {
  FItems.clear();
  FFields.clear();
}

void TcxDataGroups::Build(const std::vector<TcxCustomDataField*>& AFields, const std::vector<Integer>& ARecordList,
                          const TLevelCompare& ACompare) {
  Clear();
  FFields = AFields;
  if (ARecordList.empty() || FFields.empty()) return;
  const Integer levels = LevelCount();
  const Integer last = levels - 1;
  const Integer count = static_cast<Integer>(ARecordList.size());
  std::vector<Integer> openItem(static_cast<size_t>(levels));
  std::vector<Integer> firstRecord(static_cast<size_t>(levels));
  Integer topOrdinal = 0;

  auto open = [&](Integer level, Integer listIndex) {
    TcxDataGroupInfo info;
    info.RowIndex = topOrdinal;
    info.Level = level;
    // Count() before the push is this item's own index, so Count() + 1 is the next item. That next
    // item is its first child, because the loops open every deeper level right after their parent.
    info.Begin = level == last ? listIndex : Count() + 1;
    FItems.push_back(info);
    openItem[static_cast<size_t>(level)] = Count() - 1;
    firstRecord[static_cast<size_t>(level)] = ARecordList[static_cast<size_t>(listIndex)];
  };
  // The first record opens one group at every level.
  for (Integer level = 0; level < levels; ++level) open(level, 0);

  for (Integer a = 1; a < count; ++a) {
    const Integer record = ARecordList[static_cast<size_t>(a)];
    Integer k = 0;
    while (k < levels && ACompare(firstRecord[static_cast<size_t>(k)], record, k) == 0) ++k;
    if (k == levels) continue;
    // Rows start as the top-group ordinal for every item, which is the numbering RenumberRows
    // gives when every group is collapsed.
    if (k == 0) ++topOrdinal;
    for (Integer level = k; level < levels; ++level)
      Items(openItem[static_cast<size_t>(level)]).End = level == last ? a - 1 : Count() - 1;
    for (Integer level = k; level < levels; ++level) open(level, a);
  }
  // The groups still open at the end close here. Inner levels above the last two end at their open
  // child item, which is enough for the scans of level + 1 in ChildCount and ChildGroupIndex.
  Items(openItem[static_cast<size_t>(last)]).End = count - 1;
  if (last > 0) Items(openItem[static_cast<size_t>(last - 1)]).End = Count() - 1;
  for (Integer level = last - 2; level >= 0; --level)
    Items(openItem[static_cast<size_t>(level)]).End = openItem[static_cast<size_t>(level + 1)];
}

void TcxDataGroups::RenumberRows() {
  Integer counter = 0;
  Integer hiddenLevel = -1;
  Integer hiddenRow = 0;
  for (TcxDataGroupInfo& item : FItems) {
    // Items below a collapsed item are hidden and share its row number. This keeps row numbers
    // non-decreasing, which the binary searches below depend on.
    if (hiddenLevel >= 0 && item.Level > hiddenLevel) {
      item.RowIndex = hiddenRow;
      continue;
    }
    hiddenLevel = -1;
    item.RowIndex = counter++;
    if (!item.Expanded) {
      hiddenLevel = item.Level;
      hiddenRow = item.RowIndex;
    } else if (item.Level == LevelCount() - 1) {
      // An expanded leaf is followed by one data row per record. For example, a leaf at row 0 with
      // Begin 0 and End 1 puts data rows at 1 and 2, and the next item gets row 3.
      counter += item.End - item.Begin + 1;
    }
  }
}

Integer TcxDataGroups::VisibleItemOfRow(Integer ARowIndex) const {
  // Hidden items share the row of their collapsed ancestor and come after it, so the first item
  // with a given row is the visible one. A data row matches no item and gives -1.
  auto it = std::lower_bound(FItems.begin(), FItems.end(), ARowIndex,
                             [](const TcxDataGroupInfo& item, Integer row) { return item.RowIndex < row; });
  if (it == FItems.end() || it->RowIndex != ARowIndex) return -1;
  return static_cast<Integer>(it - FItems.begin());
}

Integer TcxDataGroups::RowCount() const {
  if (FItems.empty()) return 0;
  const TcxDataGroupInfo& item = Items(VisibleItemOfRow(FItems.back().RowIndex));
  // The last item's row leads to the visible item on the last group row. If that item is expanded
  // it is the last item, a leaf, so its records follow it. For example, row 5 with Begin 3 and End
  // 4 gives 8 rows.
  return item.Expanded ? item.RowIndex + item.End - item.Begin + 2 : item.RowIndex + 1;
}

Integer TcxDataGroups::FirstListIndex(Integer AGroupIndex) const {
  Integer index = AGroupIndex;
  while (!IsLeaf(index)) index = Items(index).Begin;
  return Items(index).Begin;
}

void TcxDataGroups::RowInfo(Integer ARowIndex, Integer& ALevel, bool& AExpanded, Integer& AListIndex) const {
  const Integer visible = VisibleItemOfRow(ARowIndex);
  if (visible >= 0) {
    ALevel = Items(visible).Level;
    AExpanded = Items(visible).Expanded;
    AListIndex = FirstListIndex(visible);
    return;
  }
  const Integer leaf = GroupIndexOfRow(ARowIndex);
  ALevel = LevelCount();
  AExpanded = false;
  // A data row belongs to the nearest expanded leaf above it. For example, with the leaf at row 5
  // and Begin 3, row 7 maps to list position 3 + (7 - 5 - 1) = 4.
  AListIndex = ARowIndex - Items(leaf).RowIndex - 1 + Items(leaf).Begin;
}

Integer TcxDataGroups::GroupIndexOfRow(Integer ARowIndex) const {
  const Integer visible = VisibleItemOfRow(ARowIndex);
  if (visible >= 0) return visible;
  auto it = std::upper_bound(FItems.begin(), FItems.end(), ARowIndex,
                             [](Integer row, const TcxDataGroupInfo& item) { return row < item.RowIndex; });
  // The result is the last item whose row is at or before ARowIndex, or -1 before the first item.
  return it == FItems.begin() ? -1 : static_cast<Integer>(it - FItems.begin()) - 1;
}

Integer TcxDataGroups::GroupIndexOfListIndex(Integer AListIndex, Integer ALevel) const {
  const Integer leafLevel = LevelCount() - 1;
  // A level out of range means the leaf level.
  if (ALevel < 0 || ALevel > leafLevel) ALevel = leafLevel;
  Integer remembered = -1;
  for (Integer i = 0; i < Count(); ++i) {
    const TcxDataGroupInfo& item = Items(i);
    if (item.Level == ALevel) remembered = i;
    // In pre-order, the latest item seen at ALevel before the matching leaf is that leaf's
    // ancestor at ALevel.
    if (item.Level == leafLevel && item.Begin <= AListIndex && AListIndex <= item.End) return remembered;
  }
  return -1;
}

Integer TcxDataGroups::ParentOf(Integer AGroupIndex) const {
  const Integer level = Items(AGroupIndex).Level;
  // The parent is the nearest earlier item with a lower level.
  for (Integer i = AGroupIndex - 1; i >= 0; --i)
    if (Items(i).Level < level) return i;
  return -1;
}

std::vector<Integer> TcxDataGroups::ParentIndexes() const {
  std::vector<Integer> parents(FItems.size(), -1);
  std::vector<Integer> lastOfLevel(FFields.size(), -1);
  for (size_t i = 0; i < FItems.size(); ++i) {
    const Integer level = FItems[i].Level;
    // A single pass works because, in pre-order, the parent is the latest item seen one level up.
    if (level > 0 && level - 1 < LevelCount()) parents[i] = lastOfLevel[static_cast<size_t>(level - 1)];
    if (level >= 0 && level < LevelCount()) lastOfLevel[static_cast<size_t>(level)] = static_cast<Integer>(i);
  }
  return parents;
}

std::vector<Integer> TcxDataGroups::LeafIndexesOfListIndexes(Integer AListCount) const {
  std::vector<Integer> leaves(static_cast<size_t>(std::max(AListCount, 0)), -1);
  for (Integer g = 0; g < Count(); ++g) {
    if (!IsLeaf(g)) continue;
    // Positions covered by no leaf stay -1, and leaf ranges are clipped to 0..AListCount - 1.
    for (Integer p = std::max(Items(g).Begin, 0); p <= Items(g).End && p < AListCount; ++p)
      leaves[static_cast<size_t>(p)] = g;
  }
  return leaves;
}

bool TcxDataGroups::IsVisible(Integer AGroupIndex) const {
  // A group is visible only when it is the first item on its own row, that is, when no collapsed
  // ancestor shares that row.
  return VisibleItemOfRow(Items(AGroupIndex).RowIndex) == AGroupIndex;
}

bool TcxDataGroups::SetExpanded(Integer AGroupIndex, bool AExpanded) {
  TcxDataGroupInfo& item = Items(AGroupIndex);
  if (item.Expanded == AExpanded) return false;
  item.Expanded = AExpanded;
  return true;
}

bool TcxDataGroups::ExpandPath(Integer AGroupIndex, bool AIncludeSelf) {
  bool changed = AIncludeSelf && SetExpanded(AGroupIndex, true);
  for (Integer parent = ParentOf(AGroupIndex); parent >= 0; parent = ParentOf(parent))
    changed = SetExpanded(parent, true) || changed;
  // Rows are renumbered and the listener told only when some flag actually flipped.
  if (changed) {
    RenumberRows();
    if (FInfo) FInfo->ExpandingChanged();
  }
  return changed;
}

void TcxDataGroups::ExpandAll() {
  for (TcxDataGroupInfo& item : FItems) item.Expanded = true;
  RenumberRows();
}

Integer TcxDataGroups::DataRowOfGroup(Integer AGroupIndex, Integer AListIndex, bool AMakeVisible) {
  if (AMakeVisible)
    ExpandPath(AGroupIndex, true);
  else if (!Items(AGroupIndex).Expanded || !IsVisible(AGroupIndex))
    return -1;
  // The item is read only after ExpandPath, which can renumber its row. AListIndex is taken to lie
  // within this leaf's range.
  const TcxDataGroupInfo& item = Items(AGroupIndex);
  return AListIndex + item.RowIndex - item.Begin + 1;
}

Integer TcxDataGroups::ChildCount(Integer AGroupIndex) const {
  // A leaf's children are its records. A negative group index stands for the root, so the whole
  // list is scanned for level-0 items.
  if (AGroupIndex >= 0 && IsLeaf(AGroupIndex)) return Items(AGroupIndex).End - Items(AGroupIndex).Begin + 1;
  Integer from = 0, to = Count() - 1, level = 0;
  if (AGroupIndex >= 0) {
    from = Items(AGroupIndex).Begin;
    to = std::min(Items(AGroupIndex).End, Count() - 1);
    level = Items(AGroupIndex).Level + 1;
  }
  Integer count = 0;
  for (Integer i = from; i <= to; ++i) count += Items(i).Level == level ? 1 : 0;
  return count;
}

Integer TcxDataGroups::ChildGroupIndex(Integer AGroupIndex, Integer AChildIndex) const {
  if (AChildIndex < 0) return -1;
  Integer from = 0, to = Count() - 1, level = 0;
  if (AGroupIndex >= 0) {
    if (IsLeaf(AGroupIndex)) return -1;
    from = Items(AGroupIndex).Begin;
    to = Items(AGroupIndex).End;
    level = Items(AGroupIndex).Level + 1;
  }
  for (Integer i = from; i <= to && i < Count(); ++i)
    if (Items(i).Level == level && AChildIndex-- == 0) return i;
  return -1;
}

void TcxDataGroups::SortBySummary(Integer ASummaryItemIndex, TcxDataSortOrder AOrder) {
  FSummaryItemIndex = ASummaryItemIndex;
  FSummarySortOrder = AOrder;
  // The order and index are stored even when nothing is sorted. Items are reordered only with a
  // single level, where every item is a leaf and no child ranges point at item indexes.
  if (LevelCount() != 1 || FItems.empty()) return;
  auto valueOf = [ASummaryItemIndex](const TcxDataGroupInfo& item) {
    const Variant& values = item.SummaryValues;
    // Summary values that are not an array, or whose index is out of bounds, sort as Null.
    if (!VarIsArray(values)) return Null();
    if (ASummaryItemIndex < VarArrayLowBound(values, 1) || ASummaryItemIndex > VarArrayHighBound(values, 1))
      return Null();
    return VarArrayGet(values, {ASummaryItemIndex});
  };
  std::vector<Integer> order(FItems.size());
  std::vector<Variant> values(FItems.size());
  for (size_t i = 0; i < FItems.size(); ++i) {
    order[i] = static_cast<Integer>(i);
    values[i] = valueOf(FItems[i]);
  }
  SortIndexes(order, [&](Integer a, Integer b) {
    if (a == b) return 0;
    Integer result = OrderVariants(values[static_cast<size_t>(a)], values[static_cast<size_t>(b)]);
    if (AOrder == soDescending) result = -result;
    // Ties fall back to the original item order, so equal summaries keep their places.
    return result != 0 ? result : a - b;
  });
  std::vector<TcxDataGroupInfo> sorted;
  sorted.reserve(FItems.size());
  for (Integer index : order) sorted.push_back(FItems[static_cast<size_t>(index)]);
  FItems.swap(sorted);
  RenumberRows();
}

// --- the controller's groups facade ---------------------------------------------

TcxDataGroups* TcxDataControllerGroups::Data() const { return FController->DataControllerInfo()->Groups(); }

Integer TcxDataControllerGroups::GetChildCount(Integer AGroupIndex) const { return Data()->ChildCount(AGroupIndex); }

Integer TcxDataControllerGroups::GetChildGroupIndex(Integer AGroupIndex, Integer AChildIndex) const {
  return Data()->ChildGroupIndex(AGroupIndex, AChildIndex);
}

Integer TcxDataControllerGroups::GetChildRecordIndex(Integer AGroupIndex, Integer AChildIndex) const {
  TcxDataGroups* groups = Data();
  // Only leaves have child records; child n is the record at list position Begin + n.
  if (AGroupIndex < 0 || AGroupIndex >= groups->Count() || !groups->IsLeaf(AGroupIndex)) return -1;
  if (AChildIndex < 0 || AChildIndex >= groups->ChildCount(AGroupIndex)) return -1;
  return FController->GetRecordListRecordIndex(groups->Items(AGroupIndex).Begin + AChildIndex);
}

Integer TcxDataControllerGroups::GetGroupIndexOfRow(Integer ARowIndex) const {
  return Data()->GroupIndexOfRow(ARowIndex);
}

Integer TcxDataControllerGroups::GetGroupLevel(Integer AGroupIndex) const {
  TcxDataGroups* groups = Data();
  // An index out of range gives level -1 instead of throwing.
  return AGroupIndex >= 0 && AGroupIndex < groups->Count() ? groups->Items(AGroupIndex).Level : -1;
}

Integer TcxDataControllerGroups::GetGroupingItemCount() const {
  return FController->DataControllerInfo()->GroupingFieldList()->Count();
}

Integer TcxDataControllerGroups::GetGroupingItemIndex(Integer ALevel) const {
  return FController->DataControllerInfo()->GroupingFieldList()->Fields(ALevel)->Index();
}

void TcxDataControllerGroups::CollectRecordIndexes(std::vector<Integer>& AList, Integer AGroupIndex) const {
  TcxDataGroups* groups = Data();
  if (AGroupIndex < 0 || AGroupIndex >= groups->Count()) return;
  if (groups->IsLeaf(AGroupIndex)) {
    const TcxDataGroupInfo& item = groups->Items(AGroupIndex);
    for (Integer p = item.Begin; p <= item.End; ++p) AList.push_back(FController->GetRecordListRecordIndex(p));
    return;
  }
  // Children are visited in order until ChildGroupIndex returns -1, so records are collected
  // depth-first in list order.
  for (Integer child, n = 0; (child = groups->ChildGroupIndex(AGroupIndex, n)) >= 0; ++n)
    CollectRecordIndexes(AList, child);
}

void TcxDataControllerGroups::CollectRecordIndexesOfRow(std::vector<Integer>& AList, Integer ARowIndex) const {
  const TcxRowInfo info = FController->GetRowInfo(ARowIndex);
  // A row whose level is below the grouping count is a group row and yields every record beneath
  // it. A data row yields only its own record.
  if (info.Level < GetGroupingItemCount())
    CollectRecordIndexes(AList, GetGroupIndexOfRow(ARowIndex));
  else
    AList.push_back(info.RecordIndex);
}
