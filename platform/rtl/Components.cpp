#include "platform/rtl/Components.h"

#include <algorithm>

#include "platform/rtl/Classes.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/OwnedObject.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/UpdateBracket.h"

VXN_IMPLEMENT_CLASS(EComponentError, Exception)
VXN_IMPLEMENT_CLASS(TFiler, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TPersistent, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TInterfacedPersistent, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TComponent, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TCollectionItem, TPersistent)
VXN_IMPLEMENT_CLASS(TCollection, TPersistent)
VXN_IMPLEMENT_CLASS(TOwnedCollection, TCollection)

VXN_PUBLISH(TComponent) {
  // The name goes into the object header of a stream, not among the values.
  P.Property("Name", &TComponent::Name, &TComponent::SetName).Type(TypeInfoComponentName()).Stored(false);
  P.Property("Tag", &TComponent::Tag).Default(0);
}

namespace {

// Components and items mostly go last made first: a list is searched from
// its end.
template <typename T>
bool ListedFromEnd(const std::vector<T*>& List, const T* Item) {
  return std::find(List.rbegin(), List.rend(), Item) != List.rend();
}

template <typename T>
bool EraseFromEnd(std::vector<T*>& List, const T* Item) {
  auto it = std::find(List.rbegin(), List.rend(), Item);
  if (it == List.rend()) return false;
  List.erase(std::next(it).base());
  return true;
}

// The entry of a free-notification list that links with Other.
template <typename Link>
auto FindLink(std::vector<Link>& Links, const TComponent* Other) {
  return std::find_if(Links.rbegin(), Links.rend(), [Other](const Link& l) { return l.Other == Other; });
}

// Whether A (whose list is AList) and B (BList) are linked: the link is
// mutual, so the shorter list says it.
template <typename Link>
bool Linked(std::vector<Link>& AList, const TComponent* B, std::vector<Link>& BList, const TComponent* A) {
  return AList.size() <= BList.size() ? FindLink(AList, B) != AList.rend() : FindLink(BList, A) != BList.rend();
}

}  // namespace

// ---------------------------------------------------------------------------
// TPersistent

void TPersistent::Assign(TPersistent* Source) {
  if (Source)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  std::string sourceName = Source ? Source->ClassName() : std::string("nil");
  throw EConvertError(SAssignError, {sourceName, ClassName()});
}

std::string TPersistent::GetNamePath() {
  TPersistent* owner = GetOwner();
  std::string ownerPath = owner ? owner->GetNamePath() : std::string();
  return ownerPath.empty() ? ClassName() : ownerPath;
}

// ---------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  RemoveGlobalRoot(this);
  // Everyone who asked hears of the removal; their requests lapse with it.
  // The handlers called may make links again: the lists are read afresh.
  while (Links_ && !Links_->FreeNotifies.empty()) {
    TComponent* other = Links_->FreeNotifies.back().Other;
    Links_->FreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  while (Links_ && !Links_->Listeners.empty()) StopListening(Links_->Listeners.back(), this);
  while (Links_ && !Links_->ListensTo.empty()) StopListening(this, Links_->ListensTo.back());
  DestroyComponents();
  if (Owner_) Owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() { Destroying(); }

TComponent::Links& TComponent::MadeLinks() {
  if (!Links_) Links_ = std::make_unique<Links>();
  return *Links_;
}

void TComponent::Destroying() {
  if (State_.Contains(csDestroying)) return;
  State_.Include(csDestroying);
  for (TComponent* c : Components_) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!Components_.empty()) {
    TComponent* c = Components_.back();
    Remove(c);
    c->Free();
  }
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError(SListIndexError, {Index});
  return Components_[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!Owner_) return -1;
  auto& list = Owner_->Components_;
  return static_cast<Integer>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
  if (!Owner_) return;
  auto& list = Owner_->Components_;
  Integer current = ComponentIndex();
  Value = std::clamp<Integer>(Value, 0, static_cast<Integer>(list.size()) - 1);
  if (current == Value) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

void TComponent::SetName(const std::string& NewName) {
  if (Name_ == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName)) throw EComponentError(SInvalidName, {NewName});
  if (Owner_)
    Owner_->ValidateRename(this, Name_, NewName);
  else
    ValidateRename(nullptr, Name_, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) {
  if (AComponent && !SameText(CurName, NewName)) {
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent) throw EComponentError(SDuplicateName, {NewName});
  }
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty() || !Links_) return nullptr;
  const auto it = Links_->Named.find(UpperCase(AName));
  return it == Links_->Named.end() ? nullptr : it->second;
}

void TComponent::ChangeName(const std::string& NewName) {
  if (Owner_) {
    Owner_->Unindex(this);
    Name_ = NewName;
    Owner_->Index(this);
  } else {
    Name_ = NewName;
  }
}

// Mended: names are looked up in an index of the owner's, not by a walk over
// everything it owns; with thousands of components (a report's objects)
// every name given while reading made the reading quadratic.
void TComponent::Index(TComponent* AComponent) {
  if (AComponent->Name_.empty()) return;
  // Names are unique within an owner, but one set without validation may
  // stand twice: the first bearer keeps the entry.
  Links& links = MadeLinks();
  if (!links.Named.try_emplace(UpperCase(AComponent->Name_), AComponent).second) links.NamesRepeat = true;
}

void TComponent::Unindex(TComponent* AComponent) {
  if (AComponent->Name_.empty() || !Links_) return;
  const auto it = Links_->Named.find(UpperCase(AComponent->Name_));
  if (it == Links_->Named.end() || it->second != AComponent) return;
  Links_->Named.erase(it);
  if (!Links_->NamesRepeat) return;
  // The next bearer of the name in the list's order takes the entry.
  for (TComponent* c : Components_)
    if (c != AComponent && SameText(c->Name_, AComponent->Name_)) {
      Links_->Named.emplace(UpperCase(c->Name_), c);
      break;
    }
}

void TComponent::SetState(TComponentStateItem Item, bool On) {
  if (On)
    State_.Include(Item);
  else
    State_.Exclude(Item);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetState(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : Components_) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) { SetState(csInline, Value); }

void TComponent::InsertComponent(TComponent* AComponent) {
  ValidateInsert(AComponent);
  if (!AComponent->Name_.empty()) ValidateRename(AComponent, std::string(), AComponent->Name_);
  if (AComponent->Owner_) AComponent->Owner_->RemoveComponent(AComponent);
  Insert(AComponent);
  if (State_.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent->Owner_ != this) return;
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  Components_.push_back(AComponent);
  AComponent->Owner_ = this;
  Index(AComponent);
}

void TComponent::Remove(TComponent* AComponent) {
  if (EraseFromEnd(Components_, AComponent)) Unindex(AComponent);
  for (NoticeRound* r = Rounds_; r; r = r->Outer)
    if (r->Subject == AComponent) r->Left = true;
  AComponent->Owner_ = nullptr;
}

// Mended: the insert or the removal of one of this component's own goes
// only to those that listen; passed on to everything it owned, each insert
// made reading a form of many components quadratic. Whoever refers to a
// component hears of its end through a free notification.
void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) DropFreeLink(AComponent);
  if (!AComponent || AComponent->Owner_ != this) {
    for (size_t i = 0; i < Components_.size(); ++i) {
      TComponent* c = Components_[i];
      if (c != AComponent) c->Notification(AComponent, Operation);
    }
    return;
  }
  // A listener may free or add listeners, or free the component: the list is
  // read afresh at each step, and the round ends once the component has left.
  NoticeRound round{AComponent, false, Rounds_};
  Rounds_ = &round;
  ScopeExit done([&] { Rounds_ = round.Outer; });
  // The listeners may be made or grow under the handlers: they are looked up at each step.
  for (size_t i = 0; Links_ && i < Links_->Listeners.size() && !round.Left; ++i) {
    TComponent* c = Links_->Listeners[i];
    if (c != AComponent) c->Notification(AComponent, Operation);
  }
}

void TComponent::ListenToComponentsOf(TComponent* AOwner) {
  if (!AOwner || AOwner == this) return;
  if (Links_ && ListedFromEnd(Links_->ListensTo, AOwner)) return;
  MadeLinks().ListensTo.push_back(AOwner);
  AOwner->MadeLinks().Listeners.push_back(this);
}

void TComponent::StopListeningToComponentsOf(TComponent* AOwner) {
  if (AOwner) StopListening(this, AOwner);
}

void TComponent::StopListening(TComponent* Listener, TComponent* AOwner) {
  if (Listener->Links_) EraseFromEnd(Listener->Links_->ListensTo, AOwner);
  if (AOwner->Links_) EraseFromEnd(AOwner->Links_->Listeners, Listener);
}

// Mended: a link is looked for from the end of the lists, where the last made
// stands, and the shorter list says whether it stands; a component that
// thousands refer to (an image list, a menu) made each link, and each
// referrer's end, cost a walk over all of them.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  std::vector<FreeLink>& mine = MadeLinks().FreeNotifies;
  std::vector<FreeLink>& theirs = AComponent->MadeLinks().FreeNotifies;
  if (Linked(mine, AComponent, theirs, this)) {
    ++FindLink(mine, AComponent)->Requests;
    ++FindLink(theirs, this)->Requests;
  } else {
    mine.push_back({AComponent, 1});
    theirs.push_back({this, 1});
  }
  State_.Include(csFreeNotification);
  AComponent->State_.Include(csFreeNotification);
}

// Mended: a request is withdrawn, not the link: two references between the
// same components (a button's menu that has popped up for the button) share
// it, and the one letting go left the other deaf to the menu's end.
void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent || !Links_) return;
  auto here = FindLink(Links_->FreeNotifies, AComponent);
  if (here == Links_->FreeNotifies.rend()) return;
  if (--here->Requests > 0) {
    if (AComponent->Links_) {
      auto there = FindLink(AComponent->Links_->FreeNotifies, this);
      if (there != AComponent->Links_->FreeNotifies.rend()) --there->Requests;
    }
    return;
  }
  DropFreeLink(AComponent);
}

void TComponent::DropFreeLink(TComponent* AComponent) {
  if (!Links_ || !AComponent->Links_ ||
      !Linked(Links_->FreeNotifies, AComponent, AComponent->Links_->FreeNotifies, this))
    return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  if (!Links_) return;
  auto it = FindLink(Links_->FreeNotifies, AComponent);
  if (it != Links_->FreeNotifies.rend()) Links_->FreeNotifies.erase(std::next(it).base());
}

void TComponent::Loaded() { State_.Exclude(csLoading); }

void TComponent::ReadState(TReader& Reader) { Reader.ReadData(this); }

void TComponent::WriteState(TWriter& Writer) { Writer.WriteData(this); }

TComponent* CreateComponent(TClass ComponentClass, TComponent* AOwner) {
  if (!ComponentClass->InheritsFrom(TComponent::StaticClass()) || !ComponentClass->OwnerFactory)
    throw EClassNotFound(SClassNotFound, {std::string(ComponentClass->Name)});
  return static_cast<TComponent*>(CreateInstance(ComponentClass, AOwner));
}

namespace {
std::vector<TComponent*>& GlobalRoots() {
  static std::vector<TComponent*> roots;
  return roots;
}
}  // namespace

void AddGlobalRoot(TComponent* Root) {
  auto& roots = GlobalRoots();
  if (std::find(roots.begin(), roots.end(), Root) == roots.end()) roots.push_back(Root);
  ResolvePendingReferences();
}

void RemoveGlobalRoot(TComponent* Root) {
  auto& roots = GlobalRoots();
  roots.erase(std::remove(roots.begin(), roots.end(), Root), roots.end());
  ForgetPendingReferences(Root);
}

TComponent* FindGlobalComponent(std::string_view Name) {
  for (TComponent* root : GlobalRoots())
    if (SameText(root->Name(), Name)) return root;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Collections

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

// Mended: an item that goes leaves its list quietly; the list's change notice
// (which may run a handler that raises) comes from Delete or Clear afterwards.
TCollectionItem::~TCollectionItem() { LeaveCollectionQuietly(); }

void TCollectionItem::LeaveCollectionQuietly() {
  if (Collection_) Collection_->RemoveItemQuietly(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Collection_ == Value) return;
  if (Collection_) Collection_->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::Index() const {
  if (!Collection_) return -1;
  auto& items = Collection_->Items_;
  return static_cast<Integer>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(Integer Value) {
  Integer current = Index();
  if (current < 0 || current == Value) return;
  auto& items = Collection_->Items_;
  Value = std::clamp<Integer>(Value, 0, static_cast<Integer>(items.size()) - 1);
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() { return Collection_; }

std::string TCollectionItem::GetNamePath() {
  if (!Collection_) return ClassName();
  return Collection_->GetNamePath() + "[" + IntToStr(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems) {
  if (Collection_ && Collection_->UpdateCount_ == 0) Collection_->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TClass ItemClass) : ItemClass_(ItemClass) {}

TCollection::~TCollection() {
  UpdateCount_ = 1;  // no notices while the list goes
  Clear();
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(SListIndexError, {Index});
  return Items_[static_cast<size_t>(Index)];
}

TCollectionItem* TCollection::Add() {
  OwnedObject<TObject> made(CreateInstance(ItemClass_, this));
  auto* item = dynamic_cast<TCollectionItem*>(made.get());
  if (!item) throw EListError(SInvalidCollectionItem, {std::string(ItemClass_->Name), ClassName()});
  made.release();  // the item is in the list now, which frees it
  return item;
}

TCollectionItem* TCollection::Insert(Integer Index) {
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  Notify(item, cnExtracting);
  item->Free();  // leaves the list quietly as it goes
  Changed();
}

// The collection frees its items (Delete, Clear, its destructor); an item
// freed elsewhere leaves the list quietly, one moved to another collection
// leaves it with its notices.
void TCollection::Clear() {
  if (Items_.empty()) return;
  InUpdate(*this, [this] {
    while (!Items_.empty()) {
      TCollectionItem* item = Items_.back();
      Notify(item, cnExtracting);
      item->Free();  // leaves the list quietly as it goes
    }
  });
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : Items_)
    if (item->ID_ == ID) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++UpdateCount_; }

void TCollection::EndUpdate() {
  if (UpdateCount_ > 0 && --UpdateCount_ == 0) Changed();
}

void TCollection::CancelUpdate() {
  if (UpdateCount_ > 0) --UpdateCount_;
}

void TCollection::Changed() {
  if (UpdateCount_ == 0) Update(nullptr);
}

void TCollection::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TCollection*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  if (other == this) return;
  // Mended: the update ends after the copy, not in a clean-up step, so a
  // change handler that raises reaches the caller.
  InUpdate(*this, [&] {
    Clear();
    for (TCollectionItem* item : other->Items_) Add()->Assign(item);
  });
}

std::string TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  std::string ownerPath = owner->GetNamePath();
  return ownerPath.empty() ? ClassName() : ownerPath + "." + ClassName();
}

// Called from the item's constructor, where its class cannot be asked yet;
// Add checks the class of the items it makes.
void TCollection::InsertItem(TCollectionItem* Item) {
  Items_.push_back(Item);
  Item->Collection_ = this;
  Item->ID_ = NextID_++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  RemoveItemQuietly(Item);
  Changed();
}

// Mended: the search starts at the end, where Clear frees its items; from
// the front, clearing a large collection was quadratic.
void TCollection::RemoveItemQuietly(TCollectionItem* Item) {
  EraseFromEnd(Items_, Item);
  Item->Collection_ = nullptr;
}

// ---------------------------------------------------------------------------

std::string GUIDToString(const TGUID& g) {
  std::string s = "{" + IntToHex(g.D1, 8) + "-" + IntToHex(g.D2, 4) + "-" + IntToHex(g.D3, 4) + "-";
  for (int i = 0; i < 8; ++i) {
    if (i == 2) s += "-";
    s += IntToHex(g.D4[i], 2);
  }
  return s + "}";
}
