/*
 * Holds a filter as a tree of groups, each with a bool operator kind, and of leaf conditions
 * pairing a linked item with an operator kind and a value; TcxFilterCriteria owns the root and
 * reaches every node from it. Each change to the tree or to a setting reaches CriteriaChanged
 * through the node's owner criteria, which flags it and, when no update bracket holds the lock,
 * prepares the operators and calls OnChanged. Records are evaluated by walking the groups
 * recursively. Trees are copied and compared through a byte form that WriteCriteria writes and
 * ReadCriteria reads into a fresh tree before swapping it in.
 */
#include "suite/data/cxFilter.h"

#include <algorithm>
#include <exception>

#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suite/data/cxDataStreams.h"
#include "suite/data/cxFilterConsts.h"
#include "suite/data/cxFilterValueList.h"
#include "suite/foundation/cxVariants.h"

VXN_IMPLEMENT_CLASS(TcxCustomFilterCriteriaItem, TObject)
VXN_IMPLEMENT_CLASS(TcxFilterCriteriaItemList, TcxCustomFilterCriteriaItem)
VXN_IMPLEMENT_CLASS(TcxFilterCriteriaItem, TcxCustomFilterCriteriaItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxFilterCriteria, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TFilterWrapper, TComponent)

VXN_PUBLISH(TcxFilterCriteria) {
  P.Property("MaxValueListCount", &TcxFilterCriteria::MaxValueListCount, &TcxFilterCriteria::SetMaxValueListCount)
      .Default(0);
  P.Property("Options", &TcxFilterCriteria::Options, &TcxFilterCriteria::SetOptions);
  // These defaults are the wildcards that RestoreDefaults sets.
  P.Property("PercentWildcard", &TcxFilterCriteria::PercentWildcard, &TcxFilterCriteria::SetPercentWildcard)
      .Default('%');
  P.Property("UnderscoreWildcard", &TcxFilterCriteria::UnderscoreWildcard, &TcxFilterCriteria::SetUnderscoreWildcard)
      .Default('_');
  P.Event("OnChanged", &TcxFilterCriteria::OnChanged);
}

VXN_PUBLISH(TFilterWrapper) { P.Property("Filter", &TFilterWrapper::Filter, &TFilterWrapper::SetFilter); }

namespace {

// Every malformed criteria stream ends in this one EReadError.
[[noreturn]] void RaiseFilterReadError() { throw EReadError(SReadError); }

// Restores the lock of an update bracket whatever happens inside it; the
// pending change is applied by the release.
class CriteriaUpdate {
 public:
  // The count of errors already in flight at construction tells the destructor whether it runs
  // because an error left the bracket's scope.
  explicit CriteriaUpdate(TcxFilterCriteria* criteria)
      : criteria_(criteria), unwinding_(std::uncaught_exceptions()) {
    criteria_->BeginCriteriaUpdate();
  }
  // noexcept(false) lets an error from EndCriteriaUpdate on a normal exit, such as one raised by
  // the change handler, reach the caller.
  ~CriteriaUpdate() noexcept(false) {
    if (cancel_) {
      // Chosen through CancelOnExit, which RemoveItemsByLink uses when it removed nothing.
      criteria_->CancelCriteriaUpdate();
    } else if (std::uncaught_exceptions() > unwinding_) {
      // The first error is the one to report: a change handler failing now
      // must not end the program.
      try {
        criteria_->EndCriteriaUpdate();
      } catch (...) {
      }
    } else {
      criteria_->EndCriteriaUpdate();
    }
  }
  void CancelOnExit() { cancel_ = true; }
  CriteriaUpdate(const CriteriaUpdate&) = delete;
  CriteriaUpdate& operator=(const CriteriaUpdate&) = delete;

 private:
  TcxFilterCriteria* criteria_;
  int unwinding_;
  bool cancel_ = false;
};

// Holds the notices of these criteria while a tree that is not theirs yet is
// built, and forgets them afterwards, whatever happens.
class NoticesHeld {
 public:
  explicit NoticesHeld(TcxFilterCriteria* criteria, bool& changed, Integer& lockCount)
      : changed_(changed), lockCount_(lockCount), changedBefore_(changed) {
    (void)criteria;
    // The lock is raised directly rather than through BeginCriteriaUpdate, so no change pass runs
    // when it drops again.
    ++lockCount_;
  }
  ~NoticesHeld() {
    --lockCount_;
    // A change that was pending before stays pending; any flagged by the tree being built is
    // dropped.
    changed_ = changedBefore_;
  }
  NoticesHeld(const NoticesHeld&) = delete;
  NoticesHeld& operator=(const NoticesHeld&) = delete;

 private:
  bool& changed_;
  Integer& lockCount_;
  bool changedBefore_;
};

}  // namespace

// --- nodes -----------------------------------------------------------------------------------

TcxCustomFilterCriteriaItem::~TcxCustomFilterCriteriaItem() {
  // A node leaves its parent's list as it is destroyed, so freeing a child removes it and raises a
  // change notice.
  if (FParent) FParent->RemoveChild(this);
}

void TcxCustomFilterCriteriaItem::NotifyCriteriaChanged() {
  if (TcxFilterCriteria* criteria = OwnerCriteria()) criteria->CriteriaChanged();
}

TcxFilterCriteria* TcxCustomFilterCriteriaItem::OwnerCriteria() const {
  // Only the root stores its criteria; other nodes find them through their parents, and a detached
  // node finds none, so its notices are dropped.
  return FParent ? FParent->OwnerCriteria() : nullptr;
}

// Each node starts with its is-group flag, which ReadNodes reads first to choose between a group
// and a condition.
void TcxCustomFilterCriteriaItem::WriteNode(TStream* AStream) { PutBoolean(AStream, IsGroup()); }

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent,
                                                     TcxFilterBoolOperatorKind ABoolOperatorKind)
    : TcxCustomFilterCriteriaItem(AParent), FBoolOperatorKind(ABoolOperatorKind) {}

// Frees the children last first; each child's destructor erases it from FItems through
// RemoveChild, which is what ends the loop.
TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList() {
  while (!FItems.empty()) FItems.back()->Free();
}

TcxFilterCriteria* TcxFilterCriteriaItemList::OwnerCriteria() const {
  // Only the root has FCriteria, set by the criteria's constructor and by ReadCriteria.
  return FCriteria ? FCriteria : TcxCustomFilterCriteriaItem::OwnerCriteria();
}

void TcxFilterCriteriaItemList::WriteNode(TStream* AStream) {
  TcxCustomFilterCriteriaItem::WriteNode(AStream);
  PutByte(AStream, static_cast<Byte>(FBoolOperatorKind));
  // The count goes before the children so the reader knows how many nodes belong to this group.
  PutInt32(AStream, ChildCount());
  for (auto& child : FItems) child->WriteNode(AStream);
}

void TcxFilterCriteriaItemList::RemoveChild(TcxCustomFilterCriteriaItem* AItem) {
  const auto it = std::find_if(FItems.begin(), FItems.end(), [AItem](const auto& p) { return p.get() == AItem; });
  if (it == FItems.end()) return;
  // Released before erasing because the node is either being destroyed already or moved elsewhere;
  // erasing the owning pointer would free it again. A node not in the list is ignored.
  it->release();
  FItems.erase(it);
  AItem->FParent = nullptr;
  NotifyCriteriaChanged();
}

void TcxFilterCriteriaItemList::AppendChild(TcxCustomFilterCriteriaItem* AItem) {
  // No notice here: AddGroup, AddCriteriaItem and TidyGroup each raise their own.
  AItem->FParent = this;
  FItems.emplace_back(AItem);
}

TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddCondition(TObject* AItemLink,
                                                               TcxFilterOperatorKind AOperatorKind,
                                                               const Variant& AValue,
                                                               const std::string& ADisplayValue) {
  TcxFilterCriteria* criteria = OwnerCriteria();
  // Conditions are made by the criteria's CreateCriteriaItem, so a group that reaches no criteria
  // cannot make one.
  if (!criteria) throw EInvalidOperation("The group belongs to no criteria");
  return criteria->AddCriteriaItem(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AddGroup(TcxFilterBoolOperatorKind ABoolOperatorKind) {
  auto* group = new TcxFilterCriteriaItemList(this, ABoolOperatorKind);
  AppendChild(group);
  NotifyCriteriaChanged();
  return group;
}

void TcxFilterCriteriaItemList::ClearGroup() {
  TcxFilterCriteria* criteria = OwnerCriteria();
  // The bracket turns one notice per freed child into a single one at the end.
  if (criteria) criteria->BeginCriteriaUpdate();
  while (!FItems.empty()) FItems.back()->Free();
  if (criteria) criteria->EndCriteriaUpdate();
}

TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::ChildAt(Integer AIndex) const {
  // An index outside 0..ChildCount-1 gives nil instead of failing.
  return AIndex >= 0 && AIndex < ChildCount() ? FItems[static_cast<size_t>(AIndex)].get() : nullptr;
}

void TcxFilterCriteriaItemList::AssignBoolOperatorKind(TcxFilterBoolOperatorKind AValue) {
  if (FBoolOperatorKind == AValue) return;
  FBoolOperatorKind = AValue;
  NotifyCriteriaChanged();
}

// --- leaves --------------------------------------------------------------------------------------

TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent, const std::string& ADisplayValue,
                                             const Variant& AValue, TcxFilterOperatorKind AOperatorKind,
                                             TObject* AItemLink)
    : TcxCustomFilterCriteriaItem(AParent),
      FDisplayValue(ADisplayValue),
      FItemLink(AItemLink),
      FOperatorKind(AOperatorKind),
      FValue(AValue) {
  RecreateOperator();
  // A null-test condition with no display text shows the blank caption.
  if (FOperator->IsNullTest() && FDisplayValue.empty()) FDisplayValue = FilterResourceText(cxSFilterBlankCaption);
}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() = default;

void TcxFilterCriteriaItem::WriteNode(TStream* AStream) {
  TcxCustomFilterCriteriaItem::WriteNode(AStream);
  PutByte(AStream, static_cast<Byte>(FOperatorKind));
  PutText(AStream, FDisplayValue);
  TcxFilterCriteria* criteria = OwnerCriteria();
  // The link is stored as the criteria's ItemLinkID, which ReadNodes turns back through
  // ItemLinkByID; a condition without criteria writes 0.
  PutInt32(AStream, criteria ? criteria->ItemLinkID(ItemLink()) : 0);
  PutVariant(AStream, FValue);
}

// Only a subclass reads record values; evaluating a base condition raises EAbstractError.
Variant TcxFilterCriteriaItem::RecordValueOf(Integer) { throw EAbstractError("Abstract error"); }

std::string TcxFilterCriteriaItem::DisplayValueText() {
  std::string text = FDisplayValue;
  FOperator->AdjustDisplayValue(text);
  return text;
}

std::string TcxFilterCriteriaItem::ValueText(bool ADescription) {
  // A description shows the display text as the operator adjusts it; otherwise the operator writes
  // FValue in filter syntax.
  if (ADescription) return DisplayValueText();
  std::string text;
  FOperator->ValueFilterText(FValue, text);
  return text;
}

std::string TcxFilterCriteriaItem::LinkCaption() { throw EAbstractError("Abstract error"); }
std::string TcxFilterCriteriaItem::LinkFieldName() { throw EAbstractError("Abstract error"); }

TClass TcxFilterCriteriaItem::OperatorClass() {
  // Null follows the criteria's test, so under fcoSoftNull an empty text counts too; a null value
  // then sends equal and like to the class at 24 and not-equal and not-like to the one at 25
  // instead of their own kind's class.
  const bool null = ValueIsNull(FValue);
  if (null && (FOperatorKind == foEqual || FOperatorKind == foLike)) return FilterOperatorClassOf(24);
  if (null && (FOperatorKind == foNotEqual || FOperatorKind == foNotLike)) return FilterOperatorClassOf(25);
  return FilterOperatorClassOf(FOperatorKind);
}

void TcxFilterCriteriaItem::RecreateOperator() {
  // The old operator goes before the new one is built from OperatorClass, and the change is
  // announced.
  FOperator.reset();
  FOperator.reset(static_cast<TcxFilterOperator*>(OperatorClass()->OwnerFactory(this)));
  NotifyCriteriaChanged();
}

bool TcxFilterCriteriaItem::ValueIsNull(const Variant& AValue) {
  TcxFilterCriteria* criteria = OwnerCriteria();
  return criteria ? criteria->CriteriaValueIsNull(AValue) : VarIsNull(AValue);
}

bool TcxFilterCriteriaItem::EvaluateRecord(Integer ARecordIndex) {
  TcxFilterCriteria* criteria = OwnerCriteria();
  // Without criteria no options apply: nulls are not skipped and variant errors are not softened.
  const TcxFilterCriteriaOptions options = criteria ? criteria->Options() : TcxFilterCriteriaOptions();
  try {
    Variant recordValue = RecordValueOf(ARecordIndex);
    Variant value = FValue;
    if (criteria) {
      // Both sides are prepared alike; under fcoCaseInsensitive a record "abc" and a value "ABC"
      // both become "ABC" before the operator compares them.
      recordValue = criteria->PrepareValue(recordValue);
      value = criteria->PrepareValue(value);
    }
    // With fcoIgnoreNull a null record value fails every condition except a null test.
    if (options.Contains(fcoIgnoreNull) && !FOperator->IsNullTest() && ValueIsNull(recordValue)) return false;
    return FOperator->Matches(recordValue, value);
  } catch (const EVariantError&) {
    // With fcoSoftCompare a comparison the variants cannot make counts as no match; otherwise the
    // error goes to the caller.
    if (options.Contains(fcoSoftCompare)) return false;
    throw;
  }
}

// --- criteria ------------------------------------------------------------------------------------

TcxFilterCriteria::TcxFilterCriteria() {
  // The root starts as an empty and-group; storing the criteria in it lets every node added below
  // reach CriteriaChanged.
  FRoot = std::make_unique<TcxFilterCriteriaItemList>(nullptr, fboAnd);
  FRoot->FCriteria = this;
}

TcxFilterCriteria::~TcxFilterCriteria() {
  // The tree goes without notices.
  ++FLockCount;
  FRoot.reset();
}

void TcxFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxFilterCriteria*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Each setter flags a change, but the bracket lets OnChanged run at most once, at its end; the
  // fields copied directly raise no flag of their own.
  CriteriaUpdate update(this);
  SetDateTimeFormat(source->DateTimeFormat());
  FMaxValueListCount = source->FMaxValueListCount;
  SetOptions(source->Options());
  SetPercentWildcard(source->PercentWildcard());
  FTranslateBetween = source->FTranslateBetween;
  FTranslateIn = source->FTranslateIn;
  FSupportedLike = source->FSupportedLike;
  SetUnderscoreWildcard(source->UnderscoreWildcard());
  AssignItems(source);
  AssignEvents(source);
}

void TcxFilterCriteria::CheckChanges() {
  if (!FChanged || FLockCount != 0) return;
  // The flag is cleared before the handler runs, so a change the handler makes starts a pass of
  // its own rather than being lost.
  FChanged = false;
  PrepareOperators();
  DoChanged();
}

std::string TcxFilterCriteria::BooleanValueText(const Variant& AValue) { return VarToStr(AValue); }

std::string TcxFilterCriteria::DateValueText(const Variant& AValue) {
  // An empty date-time format leaves the value to VarToStr.
  if (FDateTimeFormat.empty()) return VarToStr(AValue);
  return FormatDateTime(FDateTimeFormat, VarToDateTime(AValue));
}

void TcxFilterCriteria::ValueTextHook(TcxFilterCriteriaItem*, const Variant&, std::string&) {}

std::string TcxFilterCriteria::GroupText(TcxFilterCriteriaItemList* AGroup, bool ADescription) {
  const TcxFilterBoolOperatorKind kind = AGroup->BoolOperatorKind();
  // A not-or group over conditions A and B reads "NOT ((A) OR (B))"; an empty group gives an empty
  // text, or "NOT ()" when it negates.
  const bool isOr = kind == fboOr || kind == fboNotOr;
  const std::string word = ADescription ? FilterResourceText(isOr ? cxSFilterBoolOperatorOr : cxSFilterBoolOperatorAnd)
                                        : std::string(isOr ? "OR" : "AND");
  std::string text;
  for (Integer i = 0; i < AGroup->ChildCount(); ++i) {
    TcxCustomFilterCriteriaItem* child = AGroup->ChildAt(i);
    if (i > 0) text += " " + word + " ";
    if (child->IsGroup())
      text += "(" + GroupText(static_cast<TcxFilterCriteriaItemList*>(child), ADescription) + ")";
    else
      text += "(" + ItemText(static_cast<TcxFilterCriteriaItem*>(child), ADescription) + ")";
  }
  if (kind == fboNotAnd || kind == fboNotOr)
    text = (ADescription ? FilterResourceText(cxSFilterBoolOperatorNot) : std::string("NOT")) + " (" + text + ")";
  return text;
}

std::string TcxFilterCriteria::BuildText(bool ADescription) { return GroupText(FRoot.get(), ADescription); }

Integer TcxFilterCriteria::ItemLinkID(TObject*) { throw EAbstractError("Abstract error"); }
TObject* TcxFilterCriteria::ItemLinkByID(Integer) { throw EAbstractError("Abstract error"); }

std::string TcxFilterCriteria::ItemText(TcxFilterCriteriaItem* AItem, bool ADescription) {
  // Outside descriptions an operator with an expanded form writes the whole condition from the
  // value itself.
  if (!ADescription && AItem->Operator()->UsesExpandedForm()) {
    std::string text;
    AItem->Operator()->ExpandedFilterText(AItem->Value(), text);
    return text;
  }
  const std::string value = ItemValueText(AItem, ADescription);
  std::string text = ItemNameText(AItem, ADescription) + " " + ItemOperatorText(AItem, ADescription);
  // An empty value text is left out with its blank, leaving name and operator only.
  if (!value.empty()) text += " " + value;
  return text;
}

std::string TcxFilterCriteria::ItemNameText(TcxFilterCriteriaItem* AItem, bool ADescription) {
  return ADescription ? AItem->LinkCaption() : AItem->LinkFieldName();
}

std::string TcxFilterCriteria::ItemOperatorText(TcxFilterCriteriaItem* AItem, bool ADescription) {
  TcxFilterOperator* op = AItem->Operator();
  // A description uses the operator's description when the operator always wants one or
  // fcoShowOperatorDescription is set; otherwise its sign.
  if (ADescription && (op->AlwaysDescribed() || FOptions.Contains(fcoShowOperatorDescription)))
    return op->Description();
  return op->Sign();
}

std::string TcxFilterCriteria::ItemValueText(TcxFilterCriteriaItem* AItem, bool ADescription) {
  return AItem->ValueText(ADescription);
}

void TcxFilterCriteria::PrepareOperators() {
  std::vector<TcxFilterCriteriaItemList*> pending{FRoot.get()};
  // Depth first in child order.
  while (!pending.empty()) {
    TcxFilterCriteriaItemList* group = pending.back();
    pending.pop_back();
    // Subgroups are pushed last first so the first pops next, and a group's leaves are prepared
    // before any of its subgroups; the explicit stack keeps deep nesting off the call stack.
    for (Integer i = group->ChildCount() - 1; i >= 0; --i) {
      TcxCustomFilterCriteriaItem* child = group->ChildAt(i);
      if (child->IsGroup())
        pending.push_back(static_cast<TcxFilterCriteriaItemList*>(child));
    }
    for (Integer i = 0; i < group->ChildCount(); ++i)
      if (!group->ChildAt(i)->IsGroup()) static_cast<TcxFilterCriteriaItem*>(group->ChildAt(i))->Operator()->PrepareRange();
  }
}

Variant TcxFilterCriteria::PrepareValue(const Variant& AValue) {
  const TVarType type = VarType(AValue);
  // Currency turns into a double; since EvaluateRecord prepares both sides, both reach the
  // operator as doubles.
  if (type == varCurrency) return Variant(AValue.AsDouble());
  if (type == varString || type == varOleStr) {
    if (FOptions.Contains(fcoCaseInsensitive)) return Variant(AnsiUpperCase(VarToStr(AValue)));
    return AValue;
  }
  // The string elements of in-list and between values fold like the record
  // value does; otherwise "abc" could never be found in ['abc'].
  if (VarIsArray(AValue) && FOptions.Contains(fcoCaseInsensitive) && VarArrayDimCount(AValue) == 1) {
    Variant folded = AValue;
    for (Integer i = VarArrayLowBound(AValue, 1); i <= VarArrayHighBound(AValue, 1); ++i)
      VarArrayPut(folded, PrepareValue(VarArrayGet(AValue, {i})), {i});
    return folded;
  }
  return AValue;
}

void TcxFilterCriteria::DoChanged() {
  if (OnChanged) OnChanged(this);
}

void TcxFilterCriteria::AssignEvents(TPersistent* Source) {
  // The handler is copied only from other criteria; any other source leaves it as it is.
  if (auto* source = dynamic_cast<TcxFilterCriteria*>(Source)) OnChanged = source->OnChanged;
}

void TcxFilterCriteria::AssignItems(TcxFilterCriteria* Source) {
  // Criteria whose byte forms already match are left alone, with no notice.
  if (SameCriteria(Source)) return;
  CriteriaUpdate update(this);
  ClearCriteria();
  TMemoryStream stream;
  // The copy is a round trip through the byte form: IDs written by the source's ItemLinkID are
  // resolved by this criteria's ItemLinkByID, so the two must agree on IDs.
  Source->WriteCriteria(&stream);
  stream.SetPosition(0);
  ReadCriteria(&stream);
}

TcxFilterCriteriaItem* TcxFilterCriteria::AddCriteriaItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                          TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                          const std::string& ADisplayValue) {
  CriteriaUpdate update(this);
  // A nil parent means the root.
  TcxFilterCriteriaItemList* parent = AParent ? AParent : FRoot.get();
  // CreateCriteriaItem is the factory a subclass overrides to make its own conditions.
  TcxFilterCriteriaItem* result = CreateCriteriaItem(parent, ADisplayValue, AValue, AOperatorKind, AItemLink);
  parent->AppendChild(result);
  // Only flags the change; the pass waits for the bracket to end.
  CriteriaChanged();
  return result;
}

TcxFilterCriteriaItem* TcxFilterCriteria::CreateCriteriaItem(TcxFilterCriteriaItemList* AParent,
                                                             const std::string& ADisplayValue, const Variant& AValue,
                                                             TcxFilterOperatorKind AOperatorKind, TObject* AItemLink) {
  return new TcxFilterCriteriaItem(AParent, ADisplayValue, AValue, AOperatorKind, AItemLink);
}

void TcxFilterCriteria::CriteriaChanged() {
  FChanged = true;
  CheckChanges();
}

TcxFilterCriteriaItem* TcxFilterCriteria::FindItemByLink(TObject* AItemLink) {
  std::vector<std::pair<TcxFilterCriteriaItemList*, Integer>> stack{{FRoot.get(), 0}};
  while (!stack.empty()) {
    // The reference into the stack is taken again each turn, because emplace_back may move the
    // elements it points to.
    auto& [group, next] = stack.back();
    if (next >= group->ChildCount()) {
      stack.pop_back();
      continue;
    }
    // The index moves past the child before a subgroup is pushed, so the walk resumes at the next
    // sibling once the subgroup is done; the first match in depth-first child order wins.
    TcxCustomFilterCriteriaItem* child = group->ChildAt(next++);
    if (child->IsGroup()) {
      stack.emplace_back(static_cast<TcxFilterCriteriaItemList*>(child), 0);
    } else if (static_cast<TcxFilterCriteriaItem*>(child)->LinkObject() == AItemLink) {
      return static_cast<TcxFilterCriteriaItem*>(child);
    }
  }
  return nullptr;
}

void TcxFilterCriteria::ReadWrapped(TStream* AStream) {
  // The bracket makes the whole read raise at most one change notice.
  CriteriaUpdate update(this);
  TFilterWrapper wrapper(nullptr);
  wrapper.SetFilter(this);
  TReader reader(*AStream);
  reader.ReadRootComponent(&wrapper);
}

// The change handler belongs to the owner's form, which the wrapper cannot
// name: it is left out of the wrapped form, and reading keeps the one set.
void TcxFilterCriteria::WriteWrapped(TStream* AStream) {
  const TNotifyEvent handler = OnChanged;
  OnChanged = TNotifyEvent();
  // The destructor puts the handler back even if writing fails.
  struct Restore {
    TcxFilterCriteria* criteria;
    TNotifyEvent handler;
    ~Restore() { criteria->OnChanged = handler; }
  } restore{this, handler};
  TFilterWrapper wrapper(nullptr);
  wrapper.SetFilter(this);
  TWriter writer(*AStream);
  writer.WriteRootComponent(&wrapper);
}

void TcxFilterCriteria::RestoreDefaults() {
  // Only settings change; the tree, the date-time format and MaxValueListCount are kept.
  CriteriaUpdate update(this);
  SetOptions({});
  SetPercentWildcard('%');
  FSupportedLike = true;
  FTranslateBetween = false;
  FTranslateIn = false;
  SetUnderscoreWildcard('_');
}

bool TcxFilterCriteria::CriteriaValueIsNull(const Variant& AValue) {
  // With fcoSoftNull a null or an empty text counts as null; otherwise only Null does.
  return FOptions.Contains(fcoSoftNull) ? VarIsNullOrEmptyText(AValue) : VarIsNull(AValue);
}

void TcxFilterCriteria::WriteCriteria(TStream* AStream) {
  // The leading -1 marks the form that carries the root's bool kind; the root has no node of its
  // own, only its kind, child count and children.
  PutInt32(AStream, -1);
  PutByte(AStream, static_cast<Byte>(FRoot->BoolOperatorKind()));
  PutInt32(AStream, FRoot->ChildCount());
  for (Integer i = 0; i < FRoot->ChildCount(); ++i) FRoot->ChildAt(i)->WriteNode(AStream);
}

namespace {

Integer FetchCount(TStream* stream) {
  // A count above the bytes left, such as 6 with 5 left, cannot be met and fails before any node
  // is read.
  const Integer count = FetchInt32(stream);
  // Every node takes at least its is-group byte.
  if (count < 0 || count > stream->Size() - stream->Position()) RaiseFilterReadError();
  return count;
}

TcxFilterBoolOperatorKind FetchBoolKind(TStream* stream) {
  const Byte kind = FetchByte(stream);
  // Bytes past the last bool kind, fboNotOr, are rejected before the cast.
  if (kind > fboNotOr) RaiseFilterReadError();
  return static_cast<TcxFilterBoolOperatorKind>(kind);
}

}  // namespace

void TcxFilterCriteria::ReadNodes(TStream* AStream, TcxFilterCriteriaItemList* AGroup, Integer ACount, int ADepth) {
  // The root's children are at depth 1, so nesting past cxFilterMaxNesting fails instead of
  // recursing without bound.
  if (ADepth > cxFilterMaxNesting) RaiseFilterReadError();
  for (Integer i = 0; i < ACount; ++i) {
    if (FetchByte(AStream) != 0) {
      // Nodes go in through AddGroup and AddCriteriaItem, so their notices reach the criteria;
      // ReadCriteria holds them.
      TcxFilterCriteriaItemList* group = AGroup->AddGroup(FetchBoolKind(AStream));
      ReadNodes(AStream, group, FetchCount(AStream), ADepth + 1);
      // A group's extra data follows its children; a condition's follows its value.
      group->ReadNodeExtra(AStream);
    } else {
      const Byte kind = FetchByte(AStream);
      // Operator kinds past foNextYear are rejected.
      if (kind > foNextYear) RaiseFilterReadError();
      const std::string displayValue = FetchText(AStream);
      // ItemLinkByID raises EAbstractError here, so reading conditions needs a subclass that maps
      // IDs to links.
      TObject* link = ItemLinkByID(FetchInt32(AStream));
      const Variant value = FetchVariant(AStream);
      AddCriteriaItem(AGroup, link, static_cast<TcxFilterOperatorKind>(kind), value, displayValue)
          ->ReadNodeExtra(AStream);
    }
  }
}

// The stream is read into a tree of its own; the criteria take it over only
// when every byte was good, so a bad stream leaves them as they were.
void TcxFilterCriteria::ReadCriteria(TStream* AStream) {
  std::unique_ptr<TcxFilterCriteriaItemList> fresh;
  {
    // Nodes added to the new tree notify these criteria; the notices are held
    // until the tree is theirs, and a tree left unfinished by an error goes
    // while they are still held.
    NoticesHeld held(this, FChanged, FLockCount);
    auto building = std::make_unique<TcxFilterCriteriaItemList>(nullptr, fboAnd);
    building->FCriteria = this;
    // -1 introduces the root's bool kind and a checked count; any other non-negative number is the
    // child count itself, with the root kept as an and-group.
    Integer count = FetchInt32(AStream);
    if (count == -1) {
      building->FBoolOperatorKind = FetchBoolKind(AStream);
      count = FetchCount(AStream);
    } else if (count < 0 || count > AStream->Size() - AStream->Position()) {
      RaiseFilterReadError();
    }
    ReadNodes(AStream, building.get(), count, 1);
    // The tree changes hands only after ReadNodes has finished.
    fresh = std::move(building);
  }
  CriteriaUpdate update(this);
  // Cutting the old root off from the criteria keeps its teardown from flagging changes.
  FRoot->FCriteria = nullptr;
  std::swap(FRoot, fresh);
  fresh.reset();
  // One change for the whole swap, delivered when the bracket ends.
  CriteriaChanged();
}

void TcxFilterCriteria::EndCriteriaUpdate() {
  // Changes flagged under brackets are delivered when the count gets back to zero.
  --FLockCount;
  CheckChanges();
}

void TcxFilterCriteria::ClearCriteria() {
  CriteriaUpdate update(this);
  // Clearing and resetting the root to and give one notice together.
  FRoot->ClearGroup();
  FRoot->AssignBoolOperatorKind(fboAnd);
}

bool TcxFilterCriteria::SameCriteria(TcxFilterCriteria* AOther) {
  TMemoryStream mine, theirs;
  // The byte forms are compared, so options, the date-time format and wildcards play no part, and
  // the same conditions in another order count as different.
  WriteCriteria(&mine);
  AOther->WriteCriteria(&theirs);
  return mine.Size() == theirs.Size() &&
         std::equal(static_cast<const Byte*>(mine.Memory()), static_cast<const Byte*>(mine.Memory()) + mine.Size(),
                    static_cast<const Byte*>(theirs.Memory()));
}

// A group left empty goes, and its parent is looked at in turn; a group left
// with one condition dissolves into its parent, unless it negates: a not-and
// or not-or group keeps its negation by staying a group.
void TcxFilterCriteria::TidyGroup(TcxFilterCriteriaItemList* AGroup) {
  // The root is never freed or dissolved, so the walk stops there.
  while (AGroup && AGroup != FRoot.get()) {
    TcxFilterCriteriaItemList* parent = AGroup->Parent();
    if (AGroup->ChildCount() == 0) {
      // Freeing the empty group removes it from its parent with a notice; the parent, now perhaps
      // empty itself, is looked at next.
      AGroup->Free();
      AGroup = parent;
      continue;
    }
    const bool negates = AGroup->BoolOperatorKind() == fboNotAnd || AGroup->BoolOperatorKind() == fboNotOr;
    // An and-group holding only A inside an or-group: A moves to the end of the or-group's list,
    // not to the group's old place, and the tidying stops there.
    if (AGroup->ChildCount() == 1 && !negates) {
      TcxCustomFilterCriteriaItem* child = AGroup->ChildAt(0);
      // The child is released and the list emptied first, so freeing the group cannot free the
      // child.
      AGroup->FItems[0].release();
      AGroup->FItems.clear();
      parent->RemoveChild(AGroup);
      AGroup->Free();  // listed nowhere now; its one child moved out first
      parent->AppendChild(child);
      CriteriaChanged();
    }
    return;
  }
}

void TcxFilterCriteria::RemoveItemsByLink(TObject* AItemLink) {
  CriteriaUpdate update(this);
  bool removed = false;
  // Each search starts again from the root, since freeing and tidying can reshape the tree.
  while (TcxFilterCriteriaItem* item = FindItemByLink(AItemLink)) {
    TcxFilterCriteriaItemList* parent = item->Parent();
    item->Free();
    removed = true;
    TidyGroup(parent);
  }
  // Nothing changed, so the bracket ends through the cancel path instead of EndCriteriaUpdate.
  if (!removed) update.CancelOnExit();
}

bool TcxFilterCriteria::EvaluateRecord(Integer ARecordIndex) { return EvaluateGroup(FRoot.get(), ARecordIndex); }

bool TcxFilterCriteria::EvaluateGroup(TcxFilterCriteriaItemList* AGroup, Integer ARecordIndex) {
  // An empty group is true whatever its kind.
  bool result = true;
  bool first = true;
  const TcxFilterBoolOperatorKind kind = AGroup->BoolOperatorKind();
  // Every child is evaluated, without short-circuit, so an error from any condition reaches the
  // caller.
  for (Integer i = 0; i < AGroup->ChildCount(); ++i) {
    TcxCustomFilterCriteriaItem* child = AGroup->ChildAt(i);
    const bool c = child->IsGroup() ? EvaluateGroup(static_cast<TcxFilterCriteriaItemList*>(child), ARecordIndex)
                                    : static_cast<TcxFilterCriteriaItem*>(child)->EvaluateRecord(ARecordIndex);
    if (first) {
      // The not-kinds negate each child: not-and builds !c1 || !c2 ..., which is NOT(c1 AND c2
      // ...), and not-or builds !c1 && !c2; a not-and over true and false gives false, then false
      // || true = true.
      result = kind == fboAnd || kind == fboOr ? c : !c;
      first = false;
      continue;
    }
    switch (kind) {
      case fboAnd: result = result && c; break;
      case fboOr: result = result || c; break;
      case fboNotAnd: result = result || !c; break;
      case fboNotOr: result = result && !c; break;
    }
  }
  return result;
}

TClass TcxFilterCriteria::ValueListClass() const { return TcxFilterValueList::StaticClass(); }

std::unique_ptr<TcxFilterValueList> TcxFilterCriteria::CreateValueList() {
  // The list is bound to these criteria and owned by the caller.
  return std::make_unique<TcxFilterValueList>(this);
}

void TcxFilterCriteria::SetDateTimeFormat(const std::string& Value) {
  // Each setter flags a change only when the value differs.
  if (FDateTimeFormat == Value) return;
  FDateTimeFormat = Value;
  CriteriaChanged();
}

void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  CriteriaChanged();
}

void TcxFilterCriteria::SetPercentWildcard(char Value) {
  if (FPercentWildcard == Value) return;
  FPercentWildcard = Value;
  CriteriaChanged();
}

void TcxFilterCriteria::SetUnderscoreWildcard(char Value) {
  if (FUnderscoreWildcard == Value) return;
  FUnderscoreWildcard = Value;
  CriteriaChanged();
}

void RegisterFilterClasses() { RegisterClasses({TcxFilterCriteria::StaticClass(), TFilterWrapper::StaticClass()}); }
