/*
 * Implements the summary items, their collections, the summary groups that tie grouping items to
 * their own item lists, and the summary that computes footer and group values. Any change to an
 * item, a text, a link or an option ends in TcxDataSummary::Changed, which passes it to the
 * controller's InfoChanged unless updates are locked, the after-summary handler is running or the
 * summary is being destroyed. RunCalculation runs the footer phase and then the group phase, which
 * fires OnAfterSummary. Each collection's results are a variant array with one element per item,
 * in collection order. Readers such as FooterSummaryValue and GetGroupSummaryText index that array
 * by item position.
 */
#include "suite/data/cxDataSummary.h"

#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/LockScope.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "suite/data/DataControllerUpdate.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataConsts.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataUtils.h"

VXN_IMPLEMENT_CLASS(TcxCustomDataSummaryItem, TCollectionItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataSummaryItem, TcxCustomDataSummaryItem)
VXN_IMPLEMENT_CLASS(TcxDataSummaryItems, TCollection)
VXN_IMPLEMENT_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
VXN_IMPLEMENT_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
VXN_IMPLEMENT_CLASS(TcxDataSummaryGroupItemLinks, TCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataSummaryGroup, TCollectionItem)
VXN_IMPLEMENT_CLASS(TcxDataSummaryGroups, TCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataSummary, TPersistent)

VXN_PUBLISH(TcxDataSummaryItem) {
  using I = TcxDataSummaryItem;
  P.Property("Format", &I::Format, &I::SetFormat);
  // Kind defaults to skNone, so an item without a kind is not written.
  P.Property("Kind", &I::Kind, &I::SetKind).Default(skNone);
  // The property reads the stored position rather than the collection's answer, and it is written
  // only when IsPositionStored, which asks the owning collection, allows it.
  P.Property("Position", &I::StoredPosition, &I::SetPosition).Stored(&I::IsPositionStored);
  P.Event("OnGetText", &I::OnGetText);
}

VXN_PUBLISH(TcxDataGroupSummaryItems) {
  using G = TcxDataGroupSummaryItems;
  // Each text is written only when its own stored check allows it.
  P.Property("BeginText", &G::BeginText, &G::SetBeginText).Stored(&G::IsBeginTextStored);
  P.Property("EndText", &G::EndText, &G::SetEndText).Stored(&G::IsEndTextStored);
  P.Property("Separator", &G::Separator, &G::SetSeparator).Stored(&G::IsSeparatorStored);
}

VXN_PUBLISH(TcxDataSummaryGroup) {
  using G = TcxDataSummaryGroup;
  P.Property("Links", &G::Links, &G::SetLinks);
  P.Property("SummaryItems", &G::SummaryItems, &G::SetSummaryItems);
}

VXN_PUBLISH(TcxDataSummary) {
  using S = TcxDataSummary;
  P.Property("DefaultGroupSummaryItems", &S::DefaultGroupSummaryItems, &S::SetDefaultGroupSummaryItems);
  P.Property("FooterSummaryItems", &S::FooterSummaryItems, &S::SetFooterSummaryItems);
  P.Property("SummaryGroups", &S::SummaryGroups, &S::SetSummaryGroups);
  P.Property("Options", &S::Options, &S::SetOptions).Default(0);
  P.Event("OnAfterSummary", &S::OnAfterSummary);
}

namespace {

// An update of a collection that ends also when a step raises.
class CollectionUpdate {
 public:
  // With a null collection the guard does nothing at either end.
  explicit CollectionUpdate(TCollection* collection) : collection_(collection) {
    if (collection_) collection_->BeginUpdate();
  }
  ~CollectionUpdate() {
    if (collection_) collection_->EndUpdate();
  }
  // Copying is deleted so that each BeginUpdate is matched by exactly one EndUpdate.
  CollectionUpdate(const CollectionUpdate&) = delete;
  CollectionUpdate& operator=(const CollectionUpdate&) = delete;

 private:
  TCollection* collection_;
};

// Adds an item of the collection's class; the collection announces the
// change when the item is whole.
template <typename Item>
Item* AddWhole(TCollection* ACollection) {
  // The return value is taken before the guard's destructor runs, so EndUpdate, and with it the
  // collection's change report, comes after the new item exists.
  CollectionUpdate update(ACollection);
  return static_cast<Item*>(ACollection->Add());
}

// Mended: a sum or an average adds numbers; a text is read as a number (a
// text that is none raises the variant conversion error), so texts are never
// joined into a "sum".
Variant AsAddend(const Variant& AValue) {
  // Other types pass through unchanged, including null and dates.
  return VarIsStr(AValue) ? VarAsType(AValue, varDouble) : AValue;
}

// Both variant date types count as dates, so sums and averages over either kind stay dates.
bool IsDateType(TVarType AType) { return AType == varDate || AType == varSQLTimeStamp; }

}  // namespace

// --- items ---------------------------------------------------------------------------

TcxCustomDataController* TcxCustomDataSummaryItem::DataController() { throw EAbstractError("Abstract error"); }

TObject* TcxCustomDataSummaryItem::Item() const { return FField ? FField->Item() : nullptr; }

void TcxCustomDataSummaryItem::AssignItem(TObject* AItem) {
  // Returns early only when the item is the same and is either non-null or backed by no field. A
  // null request on a field that has no item still goes on to clear that field.
  if (AItem == Item() && (AItem || !FField)) return;
  TcxCustomDataField* field = nullptr;
  if (AItem) {
    // The field is looked up in this item's own controller. A missing controller or an unknown
    // item leaves the field null, so the summary item detaches.
    TcxCustomDataController* controller = DataController();
    field = controller ? controller->Fields()->FieldByItem(AItem) : nullptr;
  }
  CollectionUpdate update(Collection());
  // FieldChanging runs before FField is replaced, so an override sees the old field and the new
  // one; links use this to release the same field elsewhere.
  FieldChanging(field);
  FField = field;
  Changed(true);
}

// A source that is not a summary item goes to the base Assign. Otherwise the source's item is
// mapped through its item ID into this controller, so a copy between controllers lands on the
// matching item, or on none.
void TcxCustomDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDataSummaryItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The item of the same item ID in this item's controller.
  TObject* item = nullptr;
  if (source->Item()) {
    TcxCustomDataController* sourceController = source->DataController();
    TcxCustomDataController* controller = DataController();
    if (sourceController && controller) item = controller->FindItemByID(sourceController->GetItemID(source->Item()));
  }
  AssignItem(item);
}

// Clears the controller's group-summary sorting item when it is this item, so the controller keeps
// no pointer to a destroyed item.
TcxDataSummaryItem::~TcxDataSummaryItem() {
  TcxDataSummaryItems* items = SummaryItems();
  TcxCustomDataController* controller = items && items->Summary() ? items->Summary()->DataController() : nullptr;
  if (controller && controller->GroupSummarySortingItem() == this) controller->SetGroupSummarySortingItem(nullptr);
}

TcxDataSummaryItems* TcxDataSummaryItem::SummaryItems() const { return dynamic_cast<TcxDataSummaryItems*>(Collection()); }

// Walks collection, summary and controller; a missing link at any step yields null.
TcxCustomDataController* TcxDataSummaryItem::DataController() {
  TcxDataSummaryItems* items = SummaryItems();
  return items && items->Summary() ? items->Summary()->DataController() : nullptr;
}

void TcxDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryItem*>(Source);
  if (!source) {
    TcxCustomDataSummaryItem::Assign(Source);
    return;
  }
  // The update bracket makes the base Assign and the four property copies report one change, at
  // its end.
  CollectionUpdate update(Collection());
  TcxCustomDataSummaryItem::Assign(Source);
  SetFormat(source->Format());
  SetKind(source->Kind());
  SetPosition(source->Position());
  OnGetText = source->OnGetText;
}

bool TcxDataSummaryItem::IsCurrencyType(TVarType AVarType) { return AVarType == varCurrency || AVarType == varFMTBcd; }

// A group count needs no field because it only counts records; every other case needs a field.
bool TcxDataSummaryItem::CanCalculate() { return Field() != nullptr || (FKind == skCount && Position() == spGroup); }

// An item outside a summary collection stores its position only when it is not spGroup, which is
// the same rule the base collection applies.
bool TcxDataSummaryItem::IsPositionStored() {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->IsItemPositionStored(this) : FPosition != spGroup;
}

// These codes are the value kinds GetDefaultFormat switches on: 1 currency, 2 date, 0 anything
// else.
Integer TcxDataSummaryItem::ValueKind(TVarType AVarType) {
  if (IsCurrencyType(AVarType)) return 1;
  return AVarType == varDate ? 2 : 0;
}

// Null and empty values give empty text, and skNone prints the raw value. Otherwise the item's own
// format is used, or the collection's default for the value kind, and it goes either to the date
// routines as a prefix or to FormatFloat.
std::string TcxDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter) {
  std::string text;
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    text.clear();
  } else if (FKind == skNone) {
    text = VarToStr(AValue);
  } else {
    std::string format = FFormat;
    if (format.empty() && SummaryItems())
      format = SummaryItems()->GetDefaultFormat(ValueKind(VarType(AValue)), FKind, AIsFooter);
    // A count over dates is a number, so skCount always goes to FormatFloat.
    if (VarType(AValue) == varDate && FKind != skCount) {
      // A date shows as a date, a time or both; the format is a prefix.
      const TDateTime value = AValue.AsDateTime();
      double whole = 0;
      // modf splits the date value into day and time of day. A value with no fraction shows as a
      // date, a value with zero whole part (such as 0.5) shows as a time, and one with both parts
      // shows as date and time.
      const double fraction = std::modf(value, &whole);
      if (fraction == 0)
        text = format + DateToStr(value);
      else if (whole == 0)
        text = format + TimeToStr(value);
      else
        text = format + DateTimeToStr(value);
    } else {
      text = FormatFloat(format, AValue.AsDouble());
    }
  }
  // The handler sees the default text and may replace it, also for null values, whose default text
  // is empty.
  if (OnGetText) OnGetText(this, AValue, AIsFooter, text);
  return text;
}

void TcxDataSummaryItem::SetFormat(const std::string& Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  Changed(false);
}

void TcxDataSummaryItem::SetKind(TcxSummaryKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(true);
}

TcxSummaryPosition TcxDataSummaryItem::Position() {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->ItemPosition(this) : FPosition;
}

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition Value) {
  // Compares against the effective position, which the collection answers; setting the position
  // the collection already reports stores nothing and reports nothing.
  if (Position() == Value) return;
  FPosition = Value;
  Changed(false);
}

// --- item collections ------------------------------------------------------------------

TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* ASummary, TClass AItemClass)
    : TCollection(AItemClass), FSummary(ASummary) {}

TPersistent* TcxDataSummaryItems::GetOwner() { return FSummary; }

TcxDataSummaryItem* TcxDataSummaryItems::Add() { return AddWhole<TcxDataSummaryItem>(this); }

// The base Assign copies the items; OnSummary is copied only when the source is also a summary
// item collection.
void TcxDataSummaryItems::Assign(TPersistent* Source) {
  TCollection::Assign(Source);
  if (auto* source = dynamic_cast<TcxDataSummaryItems*>(Source)) CopyEvents(source);
}

void TcxDataSummaryItems::CopyEvents(TcxDataSummaryItems* ASource) { OnSummary = ASource->OnSummary; }

// In this base collection the effective position is the stored one.
TcxSummaryPosition TcxDataSummaryItems::ItemPosition(TcxDataSummaryItem* AItem) { return AItem->StoredPosition(); }

bool TcxDataSummaryItems::IsItemPositionStored(TcxDataSummaryItem* AItem) { return AItem->StoredPosition() != spGroup; }

// CheckItemRange runs before the field lookup. The result is the first item whose field and
// effective position both match, or null.
TcxDataSummaryItem* TcxDataSummaryItems::ItemOfItemIndex(Integer AItemIndex, TcxSummaryPosition APosition) {
  TcxCustomDataController* controller = FSummary->DataController();
  controller->CheckItemRange(AItemIndex);
  TcxCustomDataField* field = controller->GetItemField(AItemIndex);
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Field() == field && Items(i)->Position() == APosition) return Items(i);
  return nullptr;
}

// Bit 1 rejects when an object is given, and bit 2 rejects when the flag is set. For example,
// flags 3 with a null object and a false flag answer true.
bool TcxDataSummaryItems::CheckSummaryFlags(Byte AFlags, TObject* AObject, bool AFlag) {
  if ((AFlags & 1) != 0 && AObject) return false;
  if ((AFlags & 2) != 0 && AFlag) return false;
  return true;
}

// Picks the label by AKind - skSum. For example, a group average over currency gives "AVG=" +
// currency + ";AVG=-" + currency, and a footer sum over numbers gives "0.00;-0.00". For dates only
// the label is returned, and FormatValue puts it before the date text.
std::string TcxDataSummaryItems::GetDefaultFormat(Integer AValueKind, TcxSummaryKind AKind, bool AIsFooter) {
  if (AKind == skNone) return {};
  // One column per kind (sum, min, max, count, average).
  static const char* const kLabels[] = {"SUM=", "MIN=", "MAX=", "COUNT=", "AVG="};
  const std::string label = kLabels[AKind - skSum];
  // In the footer the sum and the count go without their label.
  const std::string shown = AIsFooter && (AKind == skSum || AKind == skCount) ? std::string() : label;
  // A count is integral whatever the value kind, so it gets a plain integer pattern.
  if (AKind == skCount) return shown + "0";
  switch (AValueKind) {
    case 1: {
      const std::string currency = CurrencyDisplayFormat();
      // The two sections separated by the semicolon are the positive and the negative format; the
      // negative one carries a minus sign.
      return shown + currency + ";" + shown + "-" + currency;
    }
    case 2:
      return shown;
    default:
      return shown + "0.00;" + shown + "-0.00";
  }
}

std::string TcxDataSummaryItems::GetGroupSummaryText(const Variant&) { return {}; }

// Matches on LinkedField, the same test DetachField uses.
Integer TcxDataSummaryItems::IndexOfField(TcxCustomDataField* AField) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->LinkedField() == AField) return i;
  return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::FindByField(TcxCustomDataField* AField) const {
  const Integer index = IndexOfField(AField);
  return index < 0 ? nullptr : Items(index);
}

// Passing a non-null item makes Update ask only for a redraw; an empty collection reports nothing.
void TcxDataSummaryItems::TextChanged() {
  if (Count() > 0) Update(Items(0));
}

void TcxDataSummaryItems::Update(TCollectionItem* AItem) {
  // A non-null item asks only for a redraw, while a null item, meaning the whole collection
  // changed, asks for a full info change.
  if (FSummary) FSummary->Changed(AItem != nullptr);
}

void TcxDataGroupSummaryItems::Assign(TPersistent* Source) {
  TcxDataSummaryItems::Assign(Source);
  if (auto* source = dynamic_cast<TcxDataGroupSummaryItems*>(Source)) {
    SetBeginText(source->BeginText());
    SetEndText(source->EndText());
    SetSeparator(source->Separator());
  }
}

// A collection owned by a summary group names that group as its owner, and any other names the
// summary.
TPersistent* TcxDataGroupSummaryItems::GetOwner() {
  return FOwnerGroup ? static_cast<TPersistent*>(FOwnerGroup) : Summary();
}

// Only spGroup items add text, but each one reads the value at its own collection index, so
// skipped items still take their slots. A missing value formats as null. For example, with item
// texts "A" and "B", separator ";", begin "(" and end ")", the result is "(A; B)". An empty first
// text is dropped without a separator.
std::string TcxDataGroupSummaryItems::GetGroupSummaryText(const Variant& AValues) {
  std::string text;
  for (Integer i = 0; i < Count(); ++i) {
    TcxDataSummaryItem* item = Items(i);
    if (item->Position() != spGroup) continue;
    const Variant value =
        Summary() && Summary()->IsValidValueIndex(AValues, i) ? VarArrayGet(AValues, {i}) : Null();
    const std::string itemText = item->FormatValue(value, false);
    if (text.empty())
      text = itemText;
    else
      text += FSeparator + " " + itemText;
  }
  // With no item text at all, the begin and end texts are left out as well.
  if (text.empty()) return text;
  return FBeginText + text + FEndText;
}

void TcxDataGroupSummaryItems::SetBeginText(const std::string& Value) {
  if (FBeginText == Value) return;
  FBeginText = Value;
  TextChanged();
}

void TcxDataGroupSummaryItems::SetEndText(const std::string& Value) {
  if (FEndText == Value) return;
  FEndText = Value;
  TextChanged();
}

void TcxDataGroupSummaryItems::SetSeparator(const std::string& Value) {
  if (FSeparator == Value) return;
  FSeparator = Value;
  TextChanged();
}

// --- summary groups ---------------------------------------------------------------------

TcxDataSummaryGroup* TcxDataSummaryGroupItemLink::Group() const {
  auto* links = dynamic_cast<TcxDataSummaryGroupItemLinks*>(Collection());
  return links ? links->Group() : nullptr;
}

TcxCustomDataController* TcxDataSummaryGroupItemLink::DataController() {
  TcxDataSummaryGroup* group = Group();
  return group && group->Summary() ? group->Summary()->DataController() : nullptr;
}

// When this link takes a non-null field, every other link to that field, in any summary group, is
// cleared. The field then stays linked from this link alone.
void TcxDataSummaryGroupItemLink::FieldChanging(TcxCustomDataField* AField) {
  TcxDataSummaryGroup* group = Group();
  if (!AField || !group || !group->Summary()) return;
  CollectionUpdate update(Collection());
  TcxDataSummaryGroups* groups = group->Summary()->SummaryGroups();
  for (Integer i = 0; i < groups->Count(); ++i) {
    TcxDataSummaryGroup* other = groups->Items(i);
    if (!other->HasLinks()) continue;
    // Clearing the other link calls its FieldChanging with null, which returns at once, so this
    // does not recurse.
    if (TcxDataSummaryGroupItemLink* link = other->Links()->FindByField(AField))
      if (link != this) link->AssignItem(nullptr);
  }
}

TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() { return FGroup; }

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::Add() {
  return AddWhole<TcxDataSummaryGroupItemLink>(this);
}

Integer TcxDataSummaryGroupItemLinks::IndexOfField(TcxCustomDataField* AField) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->LinkedField() == AField) return i;
  return -1;
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::FindByField(TcxCustomDataField* AField) const {
  const Integer index = IndexOfField(AField);
  return index < 0 ? nullptr : Items(index);
}

Integer TcxDataSummaryGroupItemLinks::IndexOfItem(TObject* AItem) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Item() == AItem) return i;
  return -1;
}

// A change of links always asks for a full info change, never only a redraw.
void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*) {
  if (FGroup && FGroup->Summary()) FGroup->Summary()->Changed(false);
}

// The summary items are made at once with the summary's item class, and the links only on first
// use. Summary() works here because the base constructor has already set the collection.
TcxDataSummaryGroup::TcxDataSummaryGroup(TCollection* ACollection) : TCollectionItem(ACollection) {
  TcxDataSummary* summary = Summary();
  FSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(
      summary, summary ? summary->GetItemClass() : TcxDataSummaryItem::StaticClass(), this);
}

TcxDataSummaryGroup::~TcxDataSummaryGroup() {
  // Links are released before the summary items, an order the explicit resets fix.
  FLinks.reset();
  FSummaryItems.reset();
}

TcxDataSummary* TcxDataSummaryGroup::Summary() const {
  auto* groups = dynamic_cast<TcxDataSummaryGroups*>(Collection());
  return groups ? groups->Summary() : nullptr;
}

// Reading Links() creates the collection, which is why the loops in this file test HasLinks first.
TcxDataSummaryGroupItemLinks* TcxDataSummaryGroup::Links() {
  if (!FLinks) {
    TcxDataSummary* summary = Summary();
    FLinks = std::make_unique<TcxDataSummaryGroupItemLinks>(
        this, summary ? summary->GetItemLinkClass() : TcxDataSummaryGroupItemLink::StaticClass());
  }
  return FLinks.get();
}

// Links() creates the link collections on both groups if they do not exist yet.
void TcxDataSummaryGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryGroup*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  Links()->Assign(source->Links());
  FSummaryItems->Assign(source->SummaryItems());
}

TcxDataSummaryGroups::TcxDataSummaryGroups(TcxDataSummary* ASummary)
    : TCollection(TcxDataSummaryGroup::StaticClass()), FSummary(ASummary) {}

TPersistent* TcxDataSummaryGroups::GetOwner() { return FSummary; }

TcxDataSummaryGroup* TcxDataSummaryGroups::Add() { return AddWhole<TcxDataSummaryGroup>(this); }

// Answers the first group whose links hold the item; the HasLinks test avoids creating empty link
// collections.
TcxDataSummaryGroup* TcxDataSummaryGroups::FindByItemLink(TObject* AItem) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->HasLinks() && Items(i)->Links()->IndexOfItem(AItem) >= 0) return Items(i);
  return nullptr;
}

void TcxDataSummaryGroups::Update(TCollectionItem*) {
  if (FSummary) FSummary->Changed(false);
}

// --- the summary ----------------------------------------------------------------------

TcxDataSummary::TcxDataSummary(TcxCustomDataController* AController) : FController(AController) {
  FDefaultGroupSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(this, GetItemClass());
  FFooterSummaryItems = std::make_unique<TcxDataFooterSummaryItems>(this, GetItemClass());
  FSummaryGroups = std::make_unique<TcxDataSummaryGroups>(this);
  // The footer values stay null until the first calculation.
  FFooterSummaryValues = Null();
}

TcxDataSummary::~TcxDataSummary() {
  // Set first, so that Update ignores every change reported while the collections are torn down.
  FDestroying = true;
  FSummaryGroups.reset();
  FFooterSummaryItems.reset();
  FDefaultGroupSummaryItems.reset();
}

TPersistent* TcxDataSummary::GetOwner() { return FController; }

// Without a controller the base item and link classes are used.
TClass TcxDataSummary::GetItemClass() {
  return FController ? FController->GetSummaryItemClass() : TcxDataSummaryItem::StaticClass();
}

TClass TcxDataSummary::GetItemLinkClass() {
  return FController ? FController->GetSummaryGroupItemLinkClass() : TcxDataSummaryGroupItemLink::StaticClass();
}

void TcxDataSummary::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummary*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The whole copy runs under one lock, so the controller receives one update for it.
  LockUpdates();
  // Mended: the summary handlers that the end of the lock runs may raise; the
  // lock ends after the copy so that their error reaches the caller.
  LockScope unlock([this] { UnlockUpdates(); }, [this] { UnlockUpdatesOnError(); });
  FDefaultGroupSummaryItems->Assign(source->DefaultGroupSummaryItems());
  FFooterSummaryItems->Assign(source->FooterSummaryItems());
  FSummaryGroups->Assign(source->SummaryGroups());
  SetOptions(source->Options());
  CopyEvents(source);
  unlock.Close();
}

// Each call must be paired with exactly one of UnlockUpdates, UnlockUpdatesOnError or
// UnlockUpdatesQuiet.
void TcxDataSummary::LockUpdates() {
  if (FController) FController->BeginUpdating();
  ++FLockCount;
}

// The count drops before Changed, which updates only once it reaches zero, so nested locks defer
// to the outermost. Changed runs inside the controller's updating; EndUpdating follows on success,
// and CancelUpdate replaces it if Changed raises.
void TcxDataSummary::UnlockUpdates() {
  --FLockCount;
  if (!FController) {
    Changed(false);
    return;
  }
  LockScope update([this] { FController->EndUpdating(); },
                         [this] { FController->DataControllerInfo()->CancelUpdate(); });
  Changed(false);
  update.Close();
}

// The error path cancels the controller's update and reports no change.
void TcxDataSummary::UnlockUpdatesOnError() {
  --FLockCount;
  if (FController) FController->DataControllerInfo()->CancelUpdate();
}

// Ends the controller's updating without calling Changed, for locks under which nothing changed.
void TcxDataSummary::UnlockUpdatesQuiet() {
  if (FController) FController->EndUpdating();
  --FLockCount;
}

void TcxDataSummary::Changed(bool ARedrawOnly) {
  // Changes are dropped while the after-summary handler runs, so the handler cannot start another
  // recalculation, and while updates are locked.
  if (FInAfterSummary || FLockCount != 0) return;
  Update(ARedrawOnly);
}

void TcxDataSummary::Update(bool ARedrawOnly) {
  if (FDestroying || !FController || !FController->DataControllerInfo()) return;
  FController->InfoChanged(ARedrawOnly);
}

void TcxDataSummary::SetOptions(TcxSummaryOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed(false);
}

// Detaches every footer item, default group item, summary group item and group link whose linked
// field is the one given. Only when something was detached does the unlock report a change.
void TcxDataSummary::DetachField(TcxCustomDataField* AField) {
  bool detached = false;
  auto detach = [&](TcxCustomDataSummaryItem* AItem) {
    if (AItem->LinkedField() != AField) return;
    AItem->DetachField();
    detached = true;
  };
  LockUpdates();
  for (TcxDataSummaryItems* items :
       {static_cast<TcxDataSummaryItems*>(FFooterSummaryItems.get()), static_cast<TcxDataSummaryItems*>(FDefaultGroupSummaryItems.get())})
    for (Integer i = 0; i < items->Count(); ++i) detach(items->Items(i));
  for (Integer g = 0; g < FSummaryGroups->Count(); ++g) {
    TcxDataSummaryGroup* group = FSummaryGroups->Items(g);
    for (Integer i = 0; i < group->SummaryItems()->Count(); ++i) detach(group->SummaryItems()->Items(i));
    if (group->HasLinks())
      for (Integer i = 0; i < group->Links()->Count(); ++i) detach(group->Links()->Items(i));
  }
  if (detached)
    UnlockUpdates();
  else
    UnlockUpdatesQuiet();
}

bool TcxDataSummary::IsValidValueIndex(const Variant& AValues, Integer AIndex) {
  // Checks the bounds of the first dimension only; anything that is not an array is never valid.
  return VarIsArray(AValues) && AIndex >= VarArrayLowBound(AValues, 1) && AIndex <= VarArrayHighBound(AValues, 1);
}

// The level's grouping item selects the summary group that links it, and a level without such a
// group falls back to the default group items. An out-of-range level gives null.
TcxDataSummaryItems* TcxDataSummary::GroupItemsForLevel(Integer ALevel) {
  TcxGroupingFieldList* grouping = FController->DataControllerInfo()->GroupingFieldList();
  if (ALevel < 0 || ALevel >= grouping->Count()) return nullptr;
  TObject* item = grouping->Fields(ALevel)->Item();
  if (TcxDataSummaryGroup* group = item ? FSummaryGroups->FindByItemLink(item) : nullptr)
    return group->SummaryItems();
  return FDefaultGroupSummaryItems.get();
}

Variant TcxDataSummary::FooterSummaryValue(Integer AIndex) {
  return IsValidValueIndex(FFooterSummaryValues, AIndex) ? VarArrayGet(FFooterSummaryValues, {AIndex}) : Null();
}

std::string TcxDataSummary::FooterSummaryText(Integer AIndex) {
  if (AIndex < 0 || AIndex >= FFooterSummaryItems->Count()) return {};
  return FFooterSummaryItems->Items(AIndex)->FormatValue(FooterSummaryValue(AIndex), true);
}

// --- calculation ----------------------------------------------------------------------

Integer TcxDataSummary::GetRecordIndex(Integer APosition) {
  // With soSelectedRecords, single selection keeps only the focused record and otherwise only
  // selected records count. The answer -1 makes CalculateRange skip the position.
  const Integer record = FController->GetRecordListRecordIndex(APosition);
  if (!FOptions.Contains(soSelectedRecords)) return record;
  if (FController->IsSingleSelection()) return record == FController->GetFocusedRecordIndex() ? record : -1;
  return FController->DataControllerInfo()->Selection()->IsRecordSelected(record) ? record : -1;
}

void TcxDataSummary::PrepareValues(TcxDataSummaryItems* AItems, TcxDataSummaryCountValues& ACounts,
                                   TcxDataSummaryValues& AValues) {
  const size_t count = static_cast<size_t>(AItems->Count());
  // An empty variant marks a summary that has not yet received a value.
  ACounts.assign(count, 0);
  AValues.assign(count, Variant());
}

void TcxDataSummary::CalculateRange(TcxDataSummaryItems* AItems, Integer AFirst, Integer ALast,
                                    TcxDataSummaryValues& AValues, TcxDataSummaryCountValues& ACounts) {
  const Integer itemCount = AItems->Count();
  // Both ends are record-list positions and both are included.
  for (Integer position = AFirst; position <= ALast; ++position) {
    const Integer record = GetRecordIndex(position);
    if (record == -1) continue;
    for (Integer i = 0; i < itemCount; ++i)
      AccumulateRecord(AItems->Items(i), record, AValues[static_cast<size_t>(i)], ACounts[static_cast<size_t>(i)]);
  }
}

void TcxDataSummary::AccumulateRecord(TcxDataSummaryItem* AItem, Integer ARecordIndex, Variant& ASummaryValue,
                                      Integer& ACount) {
  // Items that cannot calculate neither accumulate nor count.
  if (!AItem->CanCalculate()) return;
  TcxCustomDataField* field = AItem->Field();
  Variant value = field ? FController->GetFieldValue(ARecordIndex, field) : Null();
  bool done = false;
  TcxDataSummaryItems* items = AItem->SummaryItems();
  // The handler may change the value, the running summary and the count, or set Done to stop the
  // built-in step, including the count increment.
  if (items && items->OnSummary) {
    const TcxSummaryEventArguments arguments{ARecordIndex, AItem};
    TcxSummaryEventOutArguments out{value, ASummaryValue, ACount, false};
    items->OnSummary(items, arguments, out);
    value = out.Value;
    ASummaryValue = out.SummaryValue;
    ACount = out.CountValue;
    done = out.Done;
  }
  const TcxSummaryKind kind = AItem->Kind();
  // With soNullIgnore a null is skipped entirely. Without it a null is still counted, so values 2,
  // null and 4 sum to 6 over a count of 3 and average 2, while with the option the count is 2 and
  // the average 3.
  if (done || kind == skNone || (FOptions.Contains(soNullIgnore) && VarIsNull(value))) return;
  // A sum or an average starts at 0 on a null. A min or a max starts only at a non-null value, so
  // after a null it stays empty for the next record. A count changes only the counter.
  if (VarIsEmpty(ASummaryValue)) {
    if (kind == skSum || kind == skAverage) {
      ASummaryValue = VarIsNull(value) ? Variant(0) : AsAddend(value);
    } else if ((kind == skMin || kind == skMax) && !VarIsNull(value)) {
      ASummaryValue = value;
    }
  } else if (!VarIsNull(value) && !VarIsNull(ASummaryValue)) {
    switch (kind) {
      case skSum:
      case skAverage: {
        // A sum of dates stays a date, so that their average is one.
        const bool date = IsDateType(VarType(ASummaryValue));
        ASummaryValue = AsAddend(ASummaryValue) + AsAddend(value);
        // If adding two dates yields a non-date type, the result is turned back into a date, so
        // that FinishItem can divide it as one.
        if (date && !IsDateType(VarType(ASummaryValue))) ASummaryValue = VarAsType(ASummaryValue, varDate);
        break;
      }
      case skMin:
        // Comparisons use variant ordering on the raw values, which are not converted first.
        if (value < ASummaryValue) ASummaryValue = value;
        break;
      case skMax:
        if (value > ASummaryValue) ASummaryValue = value;
        break;
      default:
        break;
    }
  }
  ++ACount;
}

void TcxDataSummary::FinishItem(TcxDataSummaryItem* AItem, Variant& ASummaryValue, Integer ACount) {
  if (!AItem->CanCalculate()) return;
  // An item that received no value ends as null, so it shows empty text.
  if (VarIsEmpty(ASummaryValue)) ASummaryValue = Null();
  // A count ignores the accumulated value and answers only the counter. An average divides as a
  // double: a sum of 6 over a count of 3 gives 2.0, and a date stays a date.
  if (AItem->Kind() == skCount) {
    ASummaryValue = Variant(ACount);
  } else if (AItem->Kind() == skAverage && ACount > 0 && !VarIsNull(ASummaryValue)) {
    const bool date = IsDateType(VarType(ASummaryValue));
    ASummaryValue = Variant(ASummaryValue.AsDouble()) / Variant(static_cast<double>(ACount));
    if (date) ASummaryValue = VarAsType(ASummaryValue, varDate);
  }
}

void TcxDataSummary::FinishItems(TcxDataSummaryItems* AItems, const TcxDataSummaryCountValues& ACounts,
                                 Variant& AResult, TcxDataSummaryValues& AValues) {
  for (Integer i = 0; i < AItems->Count(); ++i)
    FinishItem(AItems->Items(i), AValues[static_cast<size_t>(i)], ACounts[static_cast<size_t>(i)]);
  // The array keeps item order, which is the index that FooterSummaryValue and GetGroupSummaryText
  // read; a collection with no items gives null.
  AResult = AValues.empty() ? Null() : VarArrayOf(AValues);
}

void TcxDataSummary::CalculateFooterSummary() {
  TcxDataSummaryValues values;
  TcxDataSummaryCountValues counts;
  PrepareValues(FFooterSummaryItems.get(), counts, values);
  // In grid mode no records are accumulated, so count items finish at 0 and the others at null.
  if (!FController->IsGridMode())
    CalculateRange(FFooterSummaryItems.get(), 0, FController->GetRecordListCount() - 1, values, counts);
  FinishItems(FFooterSummaryItems.get(), counts, FFooterSummaryValues, values);
}

void TcxDataSummary::CalculateGroupSummaries() {
  TcxDataGroups* groups = FController->DataControllerInfo()->Groups();
  const Integer levels = groups->LevelCount();
  TcxDataSummaryValues values;
  TcxDataSummaryCountValues counts;
  // Each level is computed in a separate pass, with the item collection chosen for that level.
  for (Integer level = 0; level < levels; ++level) {
    TcxDataSummaryItems* items = GroupItemsForLevel(level);
    if (!items) continue;
    Integer current = -1;
    auto finish = [&] {
      if (current >= 0) FinishItems(items, counts, groups->Items(current).SummaryValues, values);
    };
    // In pre-order each leaf follows its own ancestor of this level before any other group of that
    // level, so the leaves met after a group of this level are exactly its leaves.
    for (Integer g = 0; g < groups->Count(); ++g) {
      const TcxDataGroupInfo& group = groups->Items(g);
      // A new group of this level finishes the previous one into its own summary values and resets
      // the accumulators.
      if (group.Level == level) {
        finish();
        current = g;
        PrepareValues(items, counts, values);
      }
      // Only leaf groups hold record-list ranges, so only they feed records; at the deepest level
      // the group itself is the leaf.
      if (current >= 0 && group.Level == levels - 1) CalculateRange(items, group.Begin, group.End, values, counts);
    }
    // Finishes the last group of the level, which no later group closes.
    finish();
  }
}

void TcxDataSummary::CalculateGroupPhase() {
  CalculateGroupSummaries();
  DoAfterSummary();
}

void TcxDataSummary::RunCalculation() {
  CalculateFooterPhase();
  CalculateGroupPhase();
}

void TcxDataSummary::DoAfterSummary() {
  if (!OnAfterSummary) return;
  // While the owner is loading, the handler is not called; the controller is only marked to run it
  // later.
  if (FController->IsOwnerLoading()) {
    FController->SetAfterSummaryDeferred(true);
    return;
  }
  FController->SetAfterSummaryDeferred(false);
  // The deferred mark is cleared first, so a pattern controller or a deferred summary does not
  // keep it.
  if (FController->IsPattern() || FController->IsSummaryDeferred()) return;
  // The flag makes Changed ignore changes made by the handler.
  FInAfterSummary = true;
  data::ControllerWatch watch(FController);
  // The flag is reset only while the watch reports the controller still there, so the summary is
  // left alone if the handler destroyed the controller.
  ScopeExit done([&] {
    if (!watch.Gone()) FInAfterSummary = false;
  });
  OnAfterSummary(this);
}
