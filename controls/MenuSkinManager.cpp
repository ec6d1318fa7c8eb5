/*
 * Coordinates every TMenuSkin through a single process-wide manager, which Ensure creates and
 * ReleaseIfUnused frees once no skin is registered. It keeps the registered skins, the one active
 * skin whose hooks and handlers skin forms that have no skin of their own, the containers already
 * skinned, and components waiting to be skinned. Newly noticed components go to Pending_ and a
 * WM_NULL is posted, so the main-window hook skins them at the next message; the same hook draws
 * the popup frames the painting code asks for. A free-notification watcher removes freed forms
 * from both lists. When the active skin leaves or stops subclassing, SwitchActiveMenu hands its
 * hooks and handlers to another skin or restores the controls.
 */
#include "controls/MenuSkinManager.h"

#include <algorithm>

#include "controls/ControlSubClass.h"
#include "controls/MenuSkin.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/win/MenuWindows.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

// Registers the manager class as derived from TPersistent.
VXN_IMPLEMENT_CLASS(TMenuSkinManager, TPersistent)

namespace {

std::unique_ptr<TMenuSkinManager>& Global() {
  // A function-local static owns the instance, so it is created on demand and any one still alive
  // is freed at program exit.
  static std::unique_ptr<TMenuSkinManager> manager;
  return manager;
}

template <typename T>
bool Has(const std::vector<T*>& List, const T* Item) {
  // Linear search; the lists stay small.
  return std::find(List.begin(), List.end(), Item) != List.end();
}

template <typename T>
void Drop(std::vector<T*>& List, const T* Item) {
  // Removes every occurrence; an absent item leaves the list unchanged.
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

// Forms with a skin component of their own are left to that skin.
bool OwnsSkin(const TComponent* Form) {
  for (Integer i = 0; i < Form->ComponentCount(); ++i)
    if (dynamic_cast<TMenuSkin*>(Form->Components(i))) return true;
  return false;
}

// Whether Control sits in Container (through its parents or its owners).
bool LiesInside(TControl* Control, const TComponent* Container) {
  // The walk starts at the control itself, so a control equal to the container counts as inside;
  // the owner chain also catches controls owned by the container but parented elsewhere.
  for (TControl* p = Control; p; p = p->Parent())
    if (p == Container) return true;
  for (TComponent* o = Control->Owner(); o; o = o->Owner())
    if (o == Container) return true;
  return false;
}

std::vector<TControlSubClass*> HooksOf(TMenuSkin* Skin) {
  std::vector<TControlSubClass*> hooks;
  for (Integer i = 0; i < Skin->ComponentCount(); ++i)
    if (auto* h = dynamic_cast<TControlSubClass*>(Skin->Components(i)); h && !h->Idle() && h->Control())
      hooks.push_back(h);
  return hooks;
}

}  // namespace

// An ownerless component whose only job is to hear free notifications of watched forms and pass
// removals to FormGone.
class TMenuSkinManager::TFormWatcher : public TComponent {
 public:
  explicit TFormWatcher(TMenuSkinManager* Manager) : TComponent(nullptr), Manager_(Manager) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Manager_->FormGone(AComponent);
  }

 private:
  TMenuSkinManager* Manager_;
};

TMenuSkinManager* TMenuSkinManager::Instance() { return Global().get(); }

TMenuSkinManager* TMenuSkinManager::Ensure() {
  if (!Global()) Global() = std::make_unique<TMenuSkinManager>();
  return Global().get();
}

void TMenuSkinManager::ReleaseIfUnused() {
  // A manager is freed only with no registered skin, and any pending list goes with it.
  if (Global() && Global()->Skins_.empty()) Global().reset();
}

TMenuSkinManager::TMenuSkinManager() : Watcher_(std::make_unique<TFormWatcher>(this)) {
  // The hook is installed only when Application exists, and the destructor removes it with an
  // equal closure.
  if (Application) Application->HookMainWindow(TWindowHook(this, &TMenuSkinManager::ManagerHook));
}

TMenuSkinManager::~TMenuSkinManager() {
  // The watcher goes first, while the lists it reports to are whole: its
  // end notifies the forms still alive, and their skins report back here.
  Watcher_.reset();
  if (Application) Application->UnhookMainWindow(TWindowHook(this, &TMenuSkinManager::ManagerHook));
}

// FreeNotification makes the watcher hear when Form is freed, so stale pointers leave Pending_ and
// Skinned_.
void TMenuSkinManager::Watch(TComponent* Form) { Watcher_->FreeNotification(Form); }

void TMenuSkinManager::FormGone(TComponent* Form) {
  Drop(Pending_, Form);
  Drop(Skinned_, Form);
}

void TMenuSkinManager::Register(TMenuSkin* Skin) {
  if (!Has(Skins_, Skin)) Skins_.push_back(Skin);
  // The skin's owner is recorded once as skinned and watched, so scans and notices leave it to its
  // own skin.
  if (Skin->Owner() && !Has<TComponent>(Skinned_, Skin->Owner())) {
    Skinned_.push_back(Skin->Owner());
    Watch(Skin->Owner());
  }
  // Only the first skin that is active and allows subclassing becomes the active one; a later skin
  // does not replace it. Becoming active starts a scan of the open forms.
  if (!ActiveSkin_ && Skin->Active() && !Skin->DisableSubclassing()) {
    ActiveSkin_ = Skin;
    ScanForms();
  }
}

void TMenuSkinManager::Unregister(TMenuSkin* Skin) {
  // The successor is chosen while the leaving skin is still in Skins_, so its hooks can be handed
  // over before it is removed.
  if (Skin == ActiveSkin_) SwitchActiveMenu(Skin);
  Drop(Skins_, Skin);
}

// A form is told about while its construction has only begun: what it is
// and whether it takes the skin is decided when the hook runs.
void TMenuSkinManager::ComponentNotice(TComponent* Component, TOperation Operation) {
  // A removal is purged from both lists whether or not a skin is active.
  if (Operation == opRemove) {
    FormGone(Component);
    return;
  }
  // Inserts are ignored with no active skin or when already queued; whether the component is a
  // form is decided later in SkinPendingForms.
  if (!ActiveSkin_ || Has(Pending_, Component)) return;
  Pending_.push_back(Component);
  Watch(Component);
  Wake();
}

void TMenuSkinManager::SubclassingChanged(TMenuSkin* Skin, bool Previous) {
  // Previous is the old DisableSubclassing value; with no active skin and Previous false, every
  // active, subclassing skin is searched for a new active one.
  if (Skin == ActiveSkin_) SwitchActiveMenu(Skin);
  else if (!ActiveSkin_ && !Previous) SwitchActiveMenu(nullptr);
}

void TMenuSkinManager::ScanForms() {
  if (!Screen) return;
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    // Forms already skinned, already queued, tagged excluded, or owning a skin are skipped; the
    // rest are queued, watched and woken for once.
    if (Has<TComponent>(Skinned_, form) || Has<TComponent>(Pending_, form) || form->Tag == kSkinExcludedTag ||
        OwnsSkin(form))
      continue;
    Pending_.push_back(form);
    Watch(form);
  }
  if (!Pending_.empty()) Wake();
}

// The hook runs at the application window's next message; a form waiting
// to be skinned makes sure there is one.
void TMenuSkinManager::Wake() {
  if (Application) win::PostMessage(Application->Handle(), win::WM_NULL, 0, 0);
}

void TMenuSkinManager::SwitchActiveMenu(TMenuSkin* Leaving) {
  TMenuSkin* candidate = nullptr;
  // The candidate is the first active, subclassing skin in registration order other than Leaving.
  for (TMenuSkin* s : Skins_)
    if (s != Leaving && s->Active() && !s->DisableSubclassing()) {
      candidate = s;
      break;
    }
  if (candidate) {
    // With no active skin yet, a candidate only needs the open forms scanned. When one skin
    // replaces another, the leaving skin's hooks outside its own form pass to the candidate.
    if (!ActiveSkin_) {
      ScanForms();
    } else if (Leaving) {
      for (TControlSubClass* h : HooksOf(ActiveSkin_))
        if (!Leaving->Form() || !LiesInside(h->Control(), Leaving->Form())) h->HandOver(candidate);
      // Menus and tool bars of the other forms draw through the new skin.
      for (TComponent* container : std::vector<TComponent*>(Skinned_)) {
        if (container == Leaving->Form() || container == candidate->Form() ||
            container->ComponentState().Contains(csDestroying))
          continue;
        Leaving->ApplySkin(container, false, true);
        candidate->ApplySkin(container, true, true);
      }
    }
  } else {
    // With no candidate, the queue is dropped and every skinned container except the leaving
    // skin's form gets its controls restored and its handlers removed.
    Pending_.clear();
    for (TComponent* container : std::vector<TComponent*>(Skinned_)) {
      if ((Leaving && container == Leaving->Form()) || container->ComponentState().Contains(csDestroying)) continue;
      if (Application && Application->MainForm()) RestoreContainerControls(container);
      // Mended: menus and tool bars do not keep handlers of a skin that may
      // be freed next.
      if (ActiveSkin_) ActiveSkin_->ApplySkin(container, false, true);
    }
    Skinned_.clear();
    // The leaving skin's own form is recorded again, so it stays watched.
    if (Leaving && Leaving->Owner()) {
      Skinned_.push_back(Leaving->Form());
      Watch(Leaving->Form());
    }
  }
  // With no candidate this leaves the manager without an active skin until Register or
  // SwitchActiveMenu finds one.
  ActiveSkin_ = candidate;
}

void TMenuSkinManager::RestoreContainerControls(TComponent* Container) {
  if (!ActiveSkin_) return;
  std::vector<TControlSubClass*> hooks = HooksOf(ActiveSkin_);
  // Hooks are undone in reverse of the skin's component order. The control pointer is read before
  // the hook is deleted, because afterwards it cannot be read.
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    TControlSubClass* h = *it;
    if (!LiesInside(h->Control(), Container)) continue;
    try {
      TControl* control = h->Control();
      h->Restore();
      delete h;
      control->Invalidate();
    } catch (const std::exception&) {
      // A control that cannot take its look back keeps the flat one.
    }
  }
}

namespace {

bool InTree(const TMenuItem* Parent, const void* Item) {
  // Depth-first search that compares pointers only, so a freed item is never dereferenced here.
  for (Integer i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i) == Item || InTree(Parent->Items(i), Item)) return true;
  return false;
}

}  // namespace

// The item of a posted request may have gone since: only the items of the
// forms' menus are taken.
bool TMenuSkinManager::IsLiveItem(const void* Item) const {
  // Only forms listed by Screen and their TMenu components are searched; a null item or no Screen
  // yields false.
  if (!Screen || !Item) return false;
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    for (Integer k = 0; k < form->ComponentCount(); ++k)
      if (auto* menu = dynamic_cast<TMenu*>(form->Components(k)); menu && InTree(menu->Items(), Item)) return true;
  }
  return false;
}

bool TMenuSkinManager::ManagerHook(TMessage& Message) {
  // The item pointer is dereferenced only after IsLiveItem has found it in a live menu.
  if (Message.Msg == WM_SKINITEMFRAME && ActiveSkin_ && IsLiveItem(reinterpret_cast<const void*>(Message.LParam))) {
    auto* item = reinterpret_cast<TMenuItem*>(Message.LParam);
    TMenuItem* parent = item->Parent();
    TMenu* menu = item->GetParentMenu();
    if (parent && menu) {
      // Top-level items are found in the menu's own handle and deeper items in their parent item's
      // handle.
      win::HMENU handle = parent == menu->Items() ? menu->Handle() : parent->Handle();
      win::RECT r;
      // The handle holds the visible items only.
      win::UINT position = 0;
      // Hidden siblings are absent from the handle: item index 3 with sibling 1 hidden gives
      // position 2.
      for (Integer i = 0; i < item->MenuIndex(); ++i)
        if (parent->Items(i)->Visible()) ++position;
      if (win::GetMenuItemRect(nullptr, handle, position, &r)) {
        // The window under the centre of the item's rectangle is taken as the popup window to
        // frame.
        win::HWND wnd = win::WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        if (wnd) ActiveSkin_->DrawPopupFrame(wnd, menu->IsRightToLeft());
      }
    }
  } else if (Message.Msg == WM_SKINWINDOWFRAME && ActiveSkin_ && Message.LParam) {
    ActiveSkin_->DrawPopupFrame(reinterpret_cast<win::HWND>(Message.LParam), Message.WParam != 0);
  }
  // Runs at every message the hook sees, and returning false lets the main window handle the
  // message as usual.
  SkinPendingForms();
  return false;
}

void TMenuSkinManager::SkinPendingForms() {
  if (Pending_.empty() || !ActiveSkin_) return;
  std::vector<TComponent*> pending;
  // The queue is swapped out, so notices arriving while forms are skinned wait for the next round.
  pending.swap(Pending_);
  try {
    for (TComponent* component : pending) {
      auto* form = dynamic_cast<TCustomForm*>(component);
      if (!form || Has<TComponent>(Skinned_, form) || form->Tag == kSkinExcludedTag || OwnsSkin(form) ||
          form->ComponentState().Contains(csDestroying)) {
        // Skipped components stop being watched unless they are recorded as skinned.
        if (!Has(Skinned_, component)) Watcher_->RemoveFreeNotification(component);
        continue;
      }
      // The form is recorded before the skin is applied. A throw ends the batch, and the
      // unprocessed rest of it is not queued again.
      Skinned_.push_back(form);
      ActiveSkin_->ApplySkin(form, true, true);
    }
  } catch (const std::exception&) {
    // A form that cannot take the skin keeps its own look.
  }
}
