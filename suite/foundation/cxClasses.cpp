/*
 * Foundation pieces the suite's other units build on. A component keeps up to
 * FakeComponentLinkCount component links. They are refilled at design time after loading and
 * nulled by free notification when a linked component goes. One class registry keys classes with a
 * description whose part before '|' is its sort name; another maps item classes to registered
 * classes and keeps each entry after the entry of its nearest registered ancestor. An auto-width
 * object shares an available width among items by their requested widths, honouring fixed and
 * minimum widths. Object links live in one process-wide controller: the first AddObjectLink
 * creates it, the RemoveObjectLink that balances the count frees it, and ClearObjectLinks nulls
 * the links of a dying object.
 */
#include "suite/foundation/cxClasses.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxInterfacedPersistent, TInterfacedPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxComponent, TComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxObjectList, TList)
VXN_IMPLEMENT_CLASS(TcxRegisteredClasses, TObject)
VXN_IMPLEMENT_CLASS(TcxRegisteredClassListItemData, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxRegisteredClassList, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxAutoWidthItem, TObject)
VXN_IMPLEMENT_CLASS(TcxAutoWidthObject, TObject)
VXN_IMPLEMENT_CLASS(TcxObjectLink, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxObjectLinkController, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxFreeNotificator, TComponent)

VXN_PUBLISH(TcxComponent) {
  P.Property("FakeComponentLink1", &TcxComponent::GetFakeComponentLink1, &TcxComponent::SetFakeComponentLink1);
  P.Property("FakeComponentLink2", &TcxComponent::GetFakeComponentLink2, &TcxComponent::SetFakeComponentLink2);
  P.Property("FakeComponentLink3", &TcxComponent::GetFakeComponentLink3, &TcxComponent::SetFakeComponentLink3);
}

namespace {

// Every bounds-checked accessor below raises this for an index outside 0 to Count - 1, with the
// index in the message.
[[noreturn]] void ListIndexError(Integer index) { throw EListError(Format(SListIndexError, {index})); }

}  // namespace

// ---------------------------------------------------------------------------

TPersistent* GetPersistentOwner(TPersistent* APersistent) {
  // A null persistent gives null without a call.
  return APersistent ? APersistent->GetOwner() : nullptr;
}

// ---------------------------------------------------------------------------

TcxComponent::TcxComponent(TComponent* AOwner) : TComponent(AOwner) {}

// Links made by AddObjectLink for this component lose their Ref here, so their holders see null
// instead of a dead object; removing the links is still up to those holders.
TcxComponent::~TcxComponent() { ClearObjectLinks(this); }

void TcxComponent::BeforeDestruction() {
  // Destroying runs only when nothing has marked the component as destroying yet, and always
  // before the base class runs.
  if (!ComponentState().Contains(csDestroying)) Destroying();
  TComponent::BeforeDestruction();
}

// A linked component is watched, so that a link never outlives it and never
// dangles after the component died.
void TcxComponent::SetFakeComponentLink(Integer Index, TComponent* Value) {
  // Setting the same component again returns early, so no second free notification is asked for.
  if (FFakeLinks[Index] == Value) return;
  FFakeLinks[Index] = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxComponent::Loaded() {
  TComponent::Loaded();
  // The refill runs after the base Loaded, once the component has left the loading state.
  UpdateFakeLinks();
}

void TcxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Every slot holding the removed component is cleared, since one component may sit in several
  // slots.
  if (Operation == opRemove)
    for (TComponent*& link : FFakeLinks)
      if (link == AComponent) link = nullptr;
}

void TcxComponent::UpdateFakeLinks() {
  const TComponentState state = ComponentState();
  // Refills only at design time, not during destruction and only with an owner; otherwise the
  // slots keep what was streamed or set.
  if (!state.Contains(csDesigning) || state.Contains(csDestroying) || !Owner()) return;
  TList links;
  GetFakeComponentLinks(&links);
  // Slot i takes list item i. Slots beyond the list's count are cleared, and list items beyond the
  // slot count are ignored: a one-item list fills slot 0 and nulls the rest.
  for (Integer i = 0; i < FakeComponentLinkCount; ++i)
    SetFakeComponentLink(i, i < links.Count() ? static_cast<TComponent*>(links.Items(i)) : nullptr);
}

// ---------------------------------------------------------------------------

TcxObjectList::~TcxObjectList() { Clear(); }

void TcxObjectList::Clear() {
  // Each non-null item is freed before the base drops the pointers, so the list owns its objects;
  // the destructor relies on this.
  for (Integer i = 0; i < Count(); ++i) {
    auto* item = static_cast<TObject*>(Items(i));
    if (item) item->Free();
  }
  TList::Clear();
}

// ---------------------------------------------------------------------------

TcxRegisteredClasses::~TcxRegisteredClasses() { ClearEntries(); }

void TcxRegisteredClasses::Register(TClass AClass, const std::string& ADescription) {
  // A class already registered is ignored and keeps its first description and place.
  if (IndexOfClass(AClass) >= 0) return;
  Entry entry{ADescription, AClass};
  if (FSorted) {
    // After the entries that do not sort after it, as a stable sort of the
    // list with the entry added at its end puts it; one search instead of a
    // sort of the whole list for every class registered.
    auto at = std::upper_bound(FEntries.begin(), FEntries.end(), entry,
                               [this](const Entry& a, const Entry& b) { return CompareEntries(a, b) < 0; });
    FEntries.insert(at, std::move(entry));
  } else {
    FEntries.push_back(std::move(entry));
  }
  // With FRegisterClasses set, the class is also registered with the class library, whether or not
  // sorting is on.
  if (FRegisterClasses) RegisterClass(AClass);
}

void TcxRegisteredClasses::Unregister(TClass AClass) {
  const Integer index = IndexOfClass(AClass);
  if (index >= 0) FEntries.erase(FEntries.begin() + index);
}

void TcxRegisteredClasses::ClearEntries() { FEntries.clear(); }

// Linear search by class identity; -1 when absent, which Register and Unregister read as not
// present.
Integer TcxRegisteredClasses::IndexOfClass(TClass AClass) const {
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Class == AClass) return static_cast<Integer>(i);
  return -1;
}

const TcxRegisteredClasses::Entry& TcxRegisteredClasses::EntryAt(Integer Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FEntries[static_cast<size_t>(Index)];
}

TClass TcxRegisteredClasses::Items(Integer Index) const { return EntryAt(Index).Class; }

const std::string& TcxRegisteredClasses::Descriptions(Integer Index) const { return EntryAt(Index).Description; }

// The name is the description up to its first '|'.
std::string TcxRegisteredClasses::NameOf(Integer Index) const { return DescriptionName(EntryAt(Index).Description); }

void TcxRegisteredClasses::AssignSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Switching sorting on reorders the existing entries once; switching it off keeps their current
  // order, and later classes go to the end.
  if (FSorted) SortEntries();
}

Integer TcxRegisteredClasses::CompareEntries(const Entry& A, const Entry& B) const {
  // Only names are compared, case-insensitively, so descriptions that differ only after '|' or
  // only in letter case tie and keep their registration order.
  return AnsiCompareText(DescriptionName(A.Description), DescriptionName(B.Description));
}

void TcxRegisteredClasses::SortEntries() {
  // A stable sort keeps ties in registration order, as the upper_bound insertion in Register does.
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [this](const Entry& a, const Entry& b) { return CompareEntries(a, b) < 0; });
}

// ---------------------------------------------------------------------------

TcxRegisteredClassList::~TcxRegisteredClassList() = default;

bool TcxRegisteredClassList::FindEntry(TClass AItemClass, Integer& Index) const {
  // Scanning from the end, the first entry whose class AItemClass inherits from (its own class
  // included) wins and gives true. Until then, each entry whose class descends from AItemClass
  // moves Index down. So on false, Index is the lowest such entry, or the caller's value when
  // there is none.
  for (Integer i = Count() - 1; i >= 0; --i) {
    const TClass entryClass = FItems[static_cast<size_t>(i)]->ItemClass;
    if (AItemClass->InheritsFrom(entryClass)) {
      Index = i;
      return true;
    }
    if (entryClass->InheritsFrom(AItemClass)) Index = i;
  }
  return false;
}

void TcxRegisteredClassList::Register(TClass AItemClass, TClass ARegisteredClass) {
  auto item = std::make_unique<TcxRegisteredClassListItemData>(AItemClass, ARegisteredClass);
  Integer index = -1;
  // With a match the new entry goes right after it; with only descendants it goes before the first
  // of them; with neither it is appended. E.g. with [TBase, TDerived], where TDerived inherits
  // TMid and TMid inherits TBase, registering TMid finds index 0 and the list becomes [TBase,
  // TMid, TDerived]. The same item class registered twice lands after its first entry.
  if (FindEntry(AItemClass, index))
    FItems.insert(FItems.begin() + index + 1, std::move(item));
  else if (index == -1)
    FItems.push_back(std::move(item));
  else
    FItems.insert(FItems.begin() + index, std::move(item));
}

void TcxRegisteredClassList::Unregister(TClass AItemClass, TClass ARegisteredClass) {
  // Every matching pair is erased; walking back to front keeps the indices still to visit valid
  // while erasing.
  for (Integer i = Count() - 1; i >= 0; --i) {
    const auto& item = *FItems[static_cast<size_t>(i)];
    if (item.ItemClass == AItemClass && item.RegisteredClass == ARegisteredClass) FItems.erase(FItems.begin() + i);
  }
}

const TcxRegisteredClassListItemData& TcxRegisteredClassList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return *FItems[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------

TcxAutoWidthObject::TcxAutoWidthObject(Integer ACapacity) {
  // Only a reservation; zero or negative capacities are ignored.
  if (ACapacity > 0) FItems.reserve(static_cast<size_t>(ACapacity));
}

TcxAutoWidthObject::~TcxAutoWidthObject() = default;

TcxAutoWidthItem* TcxAutoWidthObject::AppendItem() {
  // Items are held through unique_ptr, so the returned pointer stays valid when the vector grows;
  // it lives as long as this object.
  FItems.push_back(std::make_unique<TcxAutoWidthItem>());
  return FItems.back().get();
}

TcxAutoWidthItem* TcxAutoWidthObject::ItemAt(Integer Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<size_t>(Index)].get();
}

Integer TcxAutoWidthObject::TotalWidth() const {
  Integer total = 0;
  for (const auto& item : FItems) total += item->Width;
  return total;
}

namespace {

// a * b / c rounded to nearest, as MulDiv does, over the 64-bit sums of the
// distribution (their products need more than 64 bits).
Int64 MulDivWide(Int64 a, Int64 b, Int64 c) {
  const __int128 product = static_cast<__int128>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const unsigned __int128 p = product < 0 ? -static_cast<unsigned __int128>(product) : product;
  const unsigned __int128 d = c < 0 ? -static_cast<unsigned __int128>(c) : static_cast<unsigned __int128>(c);
  // Adding half the divisor before dividing rounds halves away from zero: 5 * 1 / 2 gives 3 and -5
  // * 1 / 2 gives -3.
  const auto q = static_cast<Int64>((2 * p + d) / (2 * d));
  return negative ? -q : q;
}

}  // namespace

// The sums run in 64 bits, so widths near the integer limit cannot overflow
// them. Items still without a width when nothing is left to serve
// (all widths 0) get their minimum, never the -1 of "not calculated".
void TcxAutoWidthObject::DistributeWidths() {
  Int64 available = AvailableWidth;  // still to hand out
  Int64 requested = 0;               // requested width still to serve
  // The sum includes fixed items, whose widths are taken out again below.
  for (const auto& item : FItems) requested += item->Width;
  for (const auto& item : FItems)
    if (item->Fixed) {
      // A fixed item keeps its requested width, and since its AutoWidth is no longer -1, the
      // passes skip it.
      item->AutoWidth = item->Width;
      available -= item->Width;
      requested -= item->Width;
    }
  // Normal passes pin the items whose share would fall below their minimum
  // and start again with what is left; the first pass without a pin is
  // followed by the final pass, which hands out the shares.
  bool finalPass = false;
  // Apart from the break after the final pass, the loop ends once pinning has served every
  // requested width; w is never 0 inside, so MulDivWide never divides by zero.
  while (requested != 0) {
    const Int64 a = available, w = requested;
    Int64 sum = 0;
    bool pinned = false;
    for (const auto& item : FItems) {
      if (item->AutoWidth != -1) continue;
      // Shares from the running sum add up exactly to a.
      const Int64 share = MulDivWide(sum + item->Width, a, w) - MulDivWide(sum, a, w);
      if (finalPass) {
        item->AutoWidth = static_cast<Integer>(share);
      } else if (item->MinWidth >= share) {
        item->AutoWidth = item->MinWidth;
        available -= item->MinWidth;
        requested -= item->Width;
        pinned = true;
      }
      // The running sum advances for pinned items too, so every share in a pass is measured
      // against the same snapshot.
      sum += item->Width;
    }
    if (finalPass) break;
    // A pin is permanent, so each normal pass that pins removes at least one item for good; after
    // at most one pass per item, a pass without pins leads to the final one.
    finalPass = !pinned;
  }
  // A negative minimum is raised to 0 here.
  for (const auto& item : FItems)
    if (item->AutoWidth == -1) item->AutoWidth = std::max<Integer>(0, item->MinWidth);
}

// ---------------------------------------------------------------------------

namespace {

// The single controller shared by AddObjectLink, RemoveObjectLink and ClearObjectLinks; null while
// no link is outstanding.
TcxObjectLinkController* g_linkController = nullptr;
// Count of AddObjectLink calls not yet balanced by a RemoveObjectLink that reached the controller.
Integer g_linkControllerUses = 0;

}  // namespace

TcxObjectLink* TcxObjectLinkController::AddLink(TObject* AObject) {
  // The controller tracks the link in FLinks until it is removed or its object is cleared; the
  // caller keeps the pointer.
  auto* link = new TcxObjectLink(AObject);
  FLinks.push_back(link);
  return link;
}

void TcxObjectLinkController::RemoveLink(TcxObjectLink* ALink) {
  // A cleared link (Ref null) is already out of FLinks, so only live links are searched; both
  // kinds are freed.
  if (ALink->Ref) {
    auto it = std::find(FLinks.begin(), FLinks.end(), ALink);
    if (it != FLinks.end()) FLinks.erase(it);
  }
  ALink->Free();
}

void TcxObjectLinkController::ClearLinks(TObject* AObject) {
  // Walks back to front so erasing does not skip the next link. Matching links get a null Ref and
  // leave the list but are not freed.
  for (size_t i = FLinks.size(); i-- > 0;)
    if (FLinks[i]->Ref == AObject) {
      FLinks[i]->Ref = nullptr;
      FLinks.erase(FLinks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

TcxObjectLink* AddObjectLink(TObject* AObject) {
  // The first use creates the controller.
  if (g_linkControllerUses++ == 0) g_linkController = new TcxObjectLinkController;
  return g_linkController->AddLink(AObject);
}

void RemoveObjectLink(TcxObjectLink* ALink) {
  // A null link or a missing controller changes nothing, the use count included.
  if (!ALink || !g_linkController) return;
  g_linkController->RemoveLink(ALink);
  // The last removal frees the controller; the next AddObjectLink makes a new one.
  if (--g_linkControllerUses == 0) FreeAndNil(g_linkController);
}

void ClearObjectLinks(TObject* AObject) {
  // Without a controller there are no links to clear.
  if (g_linkController) g_linkController->ClearLinks(AObject);
}

// ---------------------------------------------------------------------------

void TcxFreeNotificator::AddSender(TComponent* ASender) {
  // A null sender is ignored; a registered one makes Notification receive opRemove when it is
  // freed.
  if (ASender) ASender->FreeNotification(this);
}

void TcxFreeNotificator::RemoveSender(TComponent* ASender) {
  if (ASender) ASender->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Forwards only removals, and only when a handler is assigned, passing the component being
  // freed.
  if (Operation == opRemove && OnFreeNotification) OnFreeNotification(AComponent);
}

// ---------------------------------------------------------------------------

std::string TranslateResourceString(std::string_view resourceText) { return std::string(resourceText); }

std::string DescriptionName(std::string_view description) {
  // find gives npos when there is no '|', and substr then keeps the whole string: "Grid|Table"
  // gives "Grid", and "Grid" stays "Grid".
  return std::string(description.substr(0, description.find('|')));
}

TSize MakeSize(Integer width, Integer height) { return {width, height}; }

Integer AverageDown(Integer a, Integer b) {
  // The sum runs in 64 bits so two values near the Integer limits cannot overflow; AverageDown(-3,
  // 0) gives -2 where division would give -1.
  const int64_t sum = static_cast<int64_t>(a) + b;
  // Shifting rounds towards minus infinity, unlike division.
  return static_cast<Integer>(sum >> 1);
}
