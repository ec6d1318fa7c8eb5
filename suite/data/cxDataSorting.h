// The sorting and grouping field lists of a data controller's view, the
// groups built over its record list, and the controller's groups facade.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/Variants.h"

class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;

enum TcxDataSortOrder : int { soNone, soAscending, soDescending };

struct TcxDataSortingFieldInfo {
  TcxCustomDataField* Field;
  TcxDataSortOrder SortOrder;
};

// An ordered list of fields with their sort orders; every change is reported
// through the callback.
class TcxSortingFieldList : public TObject {
  VXN_DECLARE_CLASS(TcxSortingFieldList)

 public:
  // A listed field takes a new order (soNone deletes it); an unlisted field
  // with an order is appended.
  virtual void ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder AOrder);

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TcxDataSortingFieldInfo& Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TcxCustomDataField* Fields(Integer AIndex) const { return Items(AIndex).Field; }
  TcxDataSortOrder SortOrders(Integer AIndex) const { return Items(AIndex).SortOrder; }
  Integer IndexOf(const TcxCustomDataField* AField) const;
  // soNone for an unlisted field.
  TcxDataSortOrder SortOrderOf(const TcxCustomDataField* AField) const;
  void Add(TcxCustomDataField* AField, TcxDataSortOrder AOrder);
  void Insert(Integer AIndex, TcxCustomDataField* AField, TcxDataSortOrder AOrder);
  void Delete(Integer AIndex);
  void Move(Integer ACurIndex, Integer ANewIndex);
  // Removes the field when listed; answers whether it was.
  bool Remove(const TcxCustomDataField* AField);
  void Clear();
  // The callback fires only when the order differs.
  void SetSortOrder(Integer AIndex, TcxDataSortOrder AOrder);
  // Appends the entries of the other list whose field is not yet listed,
  // without callback.
  void AppendMissing(const TcxSortingFieldList* ASource);
  // Fires the callback when the field is listed.
  void CheckField(const TcxCustomDataField* AField);
  // A negative index removes the field; an unlisted field is inserted
  // ascending at min(index, count); a listed one moves to min(index, count-1).
  void ChangeGroupIndex(TcxCustomDataField* AField, Integer AIndex);

  TNotifyEvent OnChanged;

 protected:
  void Changed();
  std::vector<TcxDataSortingFieldInfo> FItems;
};

// The grouping levels in order; a grouping field is never unsorted.
class TcxGroupingFieldList : public TcxSortingFieldList {
  VXN_DECLARE_CLASS(TcxGroupingFieldList)

 public:
  void ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder AOrder) override;
  // Each entry takes its field's order in the sorting list (ascending when
  // absent there); a changed order regroups through the callback.
  void SyncSortOrders(const TcxSortingFieldList* ASortingList);
};

struct TcxDataGroupInfo {
  Integer RowIndex = 0;
  bool Expanded = false;
  Integer Level = 0;
  // A leaf group's range of record-list positions; for an inner group the
  // item indexes of its first child and of its last descendant.
  Integer Begin = 0;
  Integer End = 0;
  Variant SummaryValues;
};

// The groups over the record list, in pre-order (a group, its subtree, then
// its next sibling); empty while nothing is grouped.
class TcxDataGroups : public TObject {
  VXN_DECLARE_CLASS(TcxDataGroups)

 public:
  // Compares two records on one grouping level.
  using TLevelCompare = std::function<Integer(Integer ARecord1, Integer ARecord2, Integer ALevel)>;

  explicit TcxDataGroups(TcxCustomDataControllerInfo* AInfo) : FInfo(AInfo) {}

  void Clear();
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxDataGroupInfo& Items(Integer AIndex) { return FItems.at(static_cast<size_t>(AIndex)); }
  const TcxDataGroupInfo& Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  Integer LevelCount() const { return static_cast<Integer>(FFields.size()); }
  TcxCustomDataField* Fields(Integer ALevel) const { return FFields.at(static_cast<size_t>(ALevel)); }
  const std::vector<TcxCustomDataField*>& FieldList() const { return FFields; }

  // Builds the groups over the sorted record list, all collapsed.
  void Build(const std::vector<TcxCustomDataField*>& AFields, const std::vector<Integer>& ARecordList,
             const TLevelCompare& ACompare);
  // Numbers the rows for the current expansion state.
  void RenumberRows();
  Integer RowCount() const;
  // The group row shown at the row, -1 when the row is a data row.
  Integer VisibleItemOfRow(Integer ARowIndex) const;
  // Level, expansion and record-list position of a row (checked by the
  // caller).
  void RowInfo(Integer ARowIndex, Integer& ALevel, bool& AExpanded, Integer& AListIndex) const;
  // The row of a group, or the leaf group containing a data row.
  Integer GroupIndexOfRow(Integer ARowIndex) const;
  // The group of the level (default: leaf) whose records hold the position;
  // -1 when none.
  Integer GroupIndexOfListIndex(Integer AListIndex, Integer ALevel = -1) const;
  // The data row of a list position inside the leaf group; with make-visible
  // the group's path is expanded first, else -1 for a hidden row.
  Integer DataRowOfGroup(Integer AGroupIndex, Integer AListIndex, bool AMakeVisible);
  // Whether the group and every ancestor are expanded and shown.
  bool IsVisible(Integer AGroupIndex) const;
  Integer ParentOf(Integer AGroupIndex) const;
  // Tables for many look-ups in one go: the parent of every group (-1 at the
  // top), and the leaf group of every record-list position (-1 for none).
  std::vector<Integer> ParentIndexes() const;
  std::vector<Integer> LeafIndexesOfListIndexes(Integer AListCount) const;
  // Expands the group (when asked) and its ancestors; renumbers and answers
  // whether anything changed.
  bool ExpandPath(Integer AGroupIndex, bool AIncludeSelf);
  // Sets one group's expansion; answers whether it changed (rows are not
  // renumbered).
  bool SetExpanded(Integer AGroupIndex, bool AExpanded);
  void ExpandAll();
  // Children: data rows of a leaf group, child groups of an inner one, top
  // groups for -1.
  Integer ChildCount(Integer AGroupIndex) const;
  Integer ChildGroupIndex(Integer AGroupIndex, Integer AChildIndex) const;
  // The list position of the first record of the group.
  Integer FirstListIndex(Integer AGroupIndex) const;
  bool IsLeaf(Integer AGroupIndex) const { return Items(AGroupIndex).Level == LevelCount() - 1; }
  // Orders a single-level grouping by one element of the groups' summary
  // values.
  void SortBySummary(Integer ASummaryItemIndex, TcxDataSortOrder AOrder);
  Integer SummaryItemIndex() const { return FSummaryItemIndex; }
  TcxDataSortOrder SummarySortOrder() const { return FSummarySortOrder; }

  TcxCustomDataControllerInfo* Info() const { return FInfo; }

 private:
  Integer LastDescendant(Integer AGroupIndex) const;
  TcxCustomDataControllerInfo* FInfo;
  std::vector<TcxCustomDataField*> FFields;
  std::vector<TcxDataGroupInfo> FItems;
  Integer FSummaryItemIndex = -1;
  TcxDataSortOrder FSummarySortOrder = soNone;
};

// The controller's view of its groups; every question goes to the info's
// groups.
class TcxDataControllerGroups : public TObject {
  VXN_DECLARE_CLASS(TcxDataControllerGroups)

 public:
  explicit TcxDataControllerGroups(TcxCustomDataController* AController) : FController(AController) {}
  TcxCustomDataController* DataController() const { return FController; }

  Integer GetChildCount(Integer AGroupIndex) const;
  Integer GetChildGroupIndex(Integer AGroupIndex, Integer AChildIndex) const;
  // The record of the leaf group's n-th data row, -1 out of range.
  Integer GetChildRecordIndex(Integer AGroupIndex, Integer AChildIndex) const;
  Integer GetGroupIndexOfRow(Integer ARowIndex) const;
  Integer GetGroupLevel(Integer AGroupIndex) const;
  Integer GetGroupingItemCount() const;
  Integer GetGroupingItemIndex(Integer ALevel) const;
  void CollectRecordIndexes(std::vector<Integer>& AList, Integer AGroupIndex) const;
  void CollectRecordIndexesOfRow(std::vector<Integer>& AList, Integer ARowIndex) const;

 private:
  TcxDataGroups* Data() const;
  TcxCustomDataController* FController;
};
