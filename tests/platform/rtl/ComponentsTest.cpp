#include "platform/rtl/Components.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/platform/rtl/ComponentFixtures.h"

using namespace fixtures;

namespace {

// Records its notices and its own destruction.
class TWatcher : public TComponent {
 public:
  TWatcher(TComponent* AOwner, std::string name, std::vector<std::string>& log)
      : TComponent(AOwner), Log_(log) {
    SetName(name);
  }
  ~TWatcher() override { Log_.push_back("free " + Name()); }

  // Runs after each notice is logged (a notice may free or add components).
  std::function<void(TComponent*, TOperation)> OnNotice;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (!ComponentState().Contains(csDestroying))
      Log_.push_back(Name() + (Operation == opInsert ? " +" : " -") + AComponent->Name());
    TComponent::Notification(AComponent, Operation);
    if (OnNotice) OnNotice(AComponent, Operation);
  }

 private:
  std::vector<std::string>& Log_;
};

struct IShape {
  static constexpr TGUID IID = GUID("{61EEDA7D-88CC-45BF-8A00-5C25174D6501}");
  virtual ~IShape() = default;
  virtual int Corners() const = 0;
};

class TSquare : public TComponent, public IShape {
 public:
  using TComponent::TComponent;
  int Corners() const override { return 4; }
};

}  // namespace

TEST(ComponentTest, OwnerFreesWhatItOwnsLastCreatedFirst) {
  std::vector<std::string> log;
  auto* owner = new TWatcher(nullptr, "Owner", log);
  new TWatcher(owner, "A", log);
  new TWatcher(owner, "B", log);
  new TWatcher(owner, "C", log);
  EXPECT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1)->Name(), "B");
  EXPECT_EQ(owner->Components(2)->ComponentIndex(), 2);
  EXPECT_THROW(owner->Components(3), EListError);
  log.clear();
  owner->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"free Owner", "free C", "free B", "free A"}));
}

// The owner hears of each component coming and going; another component
// hears of them only when it listens (owned by it or not), and one that
// refers to a component hears of its end through its free notification.
TEST(ComponentTest, OnlyThoseWhoListenHearOfAnOwnersComponents) {
  std::vector<std::string> log;
  std::unique_ptr<TWatcher> listener;  // outlives the owner and what it owns
  TWatcher owner(nullptr, "Owner", log);
  auto* a = new TWatcher(&owner, "A", log);
  auto* b = new TWatcher(&owner, "B", log);
  auto* outside = new TWatcher(nullptr, "Out", log);
  a->ListenToComponentsOf(&owner);
  outside->ListenToComponentsOf(&owner);
  log.clear();
  auto* c = new TWatcher(nullptr, "C", log);
  owner.InsertComponent(c);
  EXPECT_EQ(log, (std::vector<std::string>{"Owner +C", "A +C", "Out +C"}));
  log.clear();
  b->FreeNotification(c);
  c->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"free C", "B -C", "Owner -C", "A -C", "Out -C"}));
  EXPECT_EQ(owner.ComponentCount(), 2);

  // A notice about a component of elsewhere still reaches all it owns.
  auto* far = new TWatcher(nullptr, "Far", log);
  owner.FreeNotification(far);
  log.clear();
  far->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"free Far", "Owner -Far", "A -Far", "B -Far"}));

  // Stopping, or either side going, ends the listening.
  outside->StopListeningToComponentsOf(&owner);
  a->Free();
  log.clear();
  owner.InsertComponent(new TWatcher(nullptr, "D", log));
  EXPECT_EQ(log, (std::vector<std::string>{"Owner +D"}));
  listener = std::make_unique<TWatcher>(nullptr, "Listener", log);
  listener->ListenToComponentsOf(outside);
  delete owner.FindComponent("D");
  owner.InsertComponent(outside);
  outside->ListenToComponentsOf(&owner);
  log.clear();
  delete b;  // the owner's list changes while its listener goes
  EXPECT_EQ(log, (std::vector<std::string>{"free B", "Owner -B", "Out -B"}));
}

// A listener may free or add listeners, or free the component it hears of,
// while the owner passes a notice round: nobody hears twice, nobody hears of
// a component after its end.
TEST(ComponentTest, ANoticeMayChangeTheListenersAsItGoesRound) {
  std::vector<std::string> log;
  TWatcher owner(nullptr, "Owner", log);
  auto* first = new TWatcher(&owner, "First", log);
  auto* doomed = new TWatcher(&owner, "Doomed", log);
  auto* last = new TWatcher(&owner, "Last", log);
  for (TComponent* l : std::vector<TComponent*>{first, doomed, last}) l->ListenToComponentsOf(&owner);
  first->OnNotice = [&](TComponent* c, TOperation op) {
    if (op != opInsert || c->Name() != "X") return;
    delete doomed;
    auto* late = new TWatcher(nullptr, "Late", log);
    owner.InsertComponent(late);
    late->ListenToComponentsOf(&owner);
  };
  log.clear();
  owner.InsertComponent(new TWatcher(nullptr, "X", log));
  EXPECT_EQ(log, (std::vector<std::string>{"Owner +X", "First +X", "free Doomed", "Owner -Doomed", "First -Doomed",
                                           "Last -Doomed", "Owner +Late", "First +Late", "Last +Late", "Last +X",
                                           "Late +X"}));

  first->OnNotice = [&](TComponent* c, TOperation op) {
    if (op == opInsert && c->Name() == "Y") delete c;
  };
  log.clear();
  owner.InsertComponent(new TWatcher(nullptr, "Y", log));
  EXPECT_EQ(log, (std::vector<std::string>{"Owner +Y", "First +Y", "free Y", "Owner -Y", "First -Y", "Last -Y",
                                           "Late -Y"}));
  EXPECT_EQ(owner.FindComponent("Y"), nullptr);
}

TEST(ComponentTest, FreedComponentIsRemovedFromEveryoneWhoAsked) {
  TTestForm form1(nullptr), form2(nullptr);
  auto* target = new TTestControl(&form2);
  auto* n1 = new TTestNonVisual(&form1);
  auto* n2 = new TTestNonVisual(&form1);
  auto* c3 = new TTestControl(nullptr);
  n1->SetTarget(target);
  n2->SetTarget(target);
  c3->SetBuddy(target);
  EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));

  // One side withdraws: it no longer hears.
  n2->SetTarget(nullptr);
  n2->SetTarget(c3);
  target->Free();
  EXPECT_EQ(n1->GetTarget(), nullptr);
  EXPECT_EQ(c3->GetBuddy(), nullptr);
  EXPECT_EQ(n2->GetTarget(), c3);

  // The asker going first leaves nothing dangling on the other side.
  c3->Free();
  EXPECT_EQ(n2->GetTarget(), nullptr);
}

// Two references between the same two components (each refers to the
// other, or one refers twice) ride on one link: one letting go leaves the
// other hearing of the end.
TEST(ComponentTest, AReferenceLettingGoLeavesTheOtherOnTheSameLinkHearing) {
  TTestForm form1(nullptr), form2(nullptr);
  auto* menu = new TTestNonVisual(&form1);
  auto* button = new TTestControl(&form2);
  button->SetBuddy(menu);
  menu->SetTarget(button);  // the menu pops up for the button
  menu->SetTarget(nullptr);
  delete menu;
  EXPECT_EQ(button->GetBuddy(), nullptr);

  auto* other = new TTestNonVisual(&form2);
  button->SetBuddy(other);
  other->SetTarget(button);
  button->SetBuddy(nullptr);
  delete button;
  EXPECT_EQ(other->GetTarget(), nullptr);
}

TEST(ComponentTest, NamesAreIdentifiersUniqueWithinTheOwner) {
  TTestForm form(nullptr);
  auto* a = new TTestControl(&form);
  auto* b = new TTestControl(&form);
  a->SetName("Edit1");
  struct Row {
    const char* name;
    const char* error;  // nullptr: accepted
  };
  const Row rows[] = {
      {"edit1", "A component named edit1 already exists"},
      {"1Edit", "'1Edit' is not a valid component name"},
      {"Edit 2", "'Edit 2' is not a valid component name"},
      {"Edit2", nullptr},
      {"", nullptr},  // unnamed is allowed
  };
  for (const Row& r : rows) {
    try {
      b->SetName(r.name);
      EXPECT_EQ(r.error, nullptr) << r.name;
      EXPECT_EQ(b->Name(), r.name);
    } catch (const EComponentError& e) {
      ASSERT_NE(r.error, nullptr) << r.name;
      EXPECT_EQ(e.Message, r.error);
    }
  }
  a->SetName("EDIT1");  // renaming itself with another case is fine
  EXPECT_EQ(form.FindComponent("edit1"), a);
  EXPECT_EQ(form.FindComponent(""), nullptr);

  // Inserting a component under a taken name is refused and leaves it out.
  TTestControl loose(nullptr);
  loose.SetName("Edit1");
  EXPECT_THROW(form.InsertComponent(&loose), EComponentError);
  EXPECT_EQ(loose.Owner(), nullptr);

  // The owner finds its components by name through every change: a
  // rename, a move to another owner, a removal.
  b->SetName("Edit2");
  a->SetName("Renamed");
  EXPECT_EQ(form.FindComponent("EDIT1"), nullptr);
  EXPECT_EQ(form.FindComponent("renamed"), a);
  b->SetName("Edit1");  // the old name is free again
  TTestForm other(nullptr);
  other.InsertComponent(b);
  EXPECT_EQ(form.FindComponent("Edit1"), nullptr);
  EXPECT_EQ(other.FindComponent("edit1"), b);
  delete b;
  EXPECT_EQ(other.FindComponent("Edit1"), nullptr);
  a->SetName("");
  EXPECT_EQ(form.FindComponent("Renamed"), nullptr);
}

TEST(ComponentTest, ComponentIndexMovesWithinTheOwner) {
  TTestForm form(nullptr);
  TComponent* c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = new TTestControl(&form);
    c[i]->SetName("C" + IntToStr(i));
  }
  c[0]->SetComponentIndex(2);
  EXPECT_EQ(form.Components(0), c[1]);
  EXPECT_EQ(form.Components(2), c[0]);
  form.RemoveComponent(c[2]);
  EXPECT_EQ(c[2]->Owner(), nullptr);
  EXPECT_EQ(form.ComponentCount(), 2);
  delete c[2];
}

TEST(ComponentTest, DestroyingMarksEveryOwnedComponent) {
  TTestForm form(nullptr);
  auto* child = new TTestControl(&form);
  form.Destroying();
  EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
  form.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
}

TEST(ComponentTest, ChildrenNestByParentWhileTheRootOwnsThem) {
  TTestForm form(nullptr);
  auto* panel = new TTestControl(&form);
  auto* button = new TTestButton(&form);
  auto* timer = new TTestNonVisual(&form);
  button->SetParentComponent(panel);
  panel->SetParentComponent(&form);
  EXPECT_EQ(button->Owner(), &form);
  EXPECT_EQ(button->GetParentComponent(), panel);

  std::vector<TComponent*> children;
  form.GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
  EXPECT_EQ(children, (std::vector<TComponent*>{panel, timer}));
  EXPECT_EQ(panel->Controls(), (std::vector<TTestControl*>{button}));
  button->Free();
  EXPECT_TRUE(panel->Controls().empty());
}

TEST(PersistentTest, AssignBetweenUnrelatedClassesRaises) {
  TTestFont font;
  TTestItems items(nullptr);
  try {
    font.Assign(&items);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Cannot assign a TTestItems to a TTestFont");
  }
  try {
    font.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Cannot assign a nil to a TTestFont");
  }
  TTestFont other;
  other.Name = "Arial";
  font.Assign(&other);
  EXPECT_EQ(font.Name, "Arial");
}

// The end of an update notifies; a notice that raises there reaches the
// caller, and the collection is left out of its update.
TEST(CollectionTest, ANoticeThatRaisesAtTheEndOfAnAssignReachesTheCaller) {
  TTestControl source(nullptr), target(nullptr);
  static_cast<TTestItem*>(source.GetColumns()->Add())->Caption = "one";
  TTestItems& items = *target.GetColumns();
  items.FailUpdates = true;
  EXPECT_THROW(items.Assign(source.GetColumns()), Exception);
  EXPECT_EQ(items.UpdateCount(), 0);
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(static_cast<TTestItem*>(items.Items(0))->Caption, "one");
  items.FailUpdates = false;
  items.Notices.clear();
  items.Add();
  EXPECT_EQ(items.Notices, (std::vector<std::string>{"added", "update:all"}));
}

TEST(CollectionTest, ItemAndListNoticesAreSeparate) {
  TTestControl owner(nullptr);
  owner.SetName("Grid");
  TTestItems& items = *owner.GetColumns();
  auto* first = static_cast<TTestItem*>(items.Add());
  auto* second = static_cast<TTestItem*>(items.Add());
  first->Caption = "first";
  second->Caption = "second";
  EXPECT_EQ(items.Notices, (std::vector<std::string>{"added", "update:all", "added", "update:all"}));
  EXPECT_EQ(first->ID(), 0);
  EXPECT_EQ(second->ID(), 1);
  EXPECT_EQ(first->Collection(), &items);
  EXPECT_EQ(items.GetOwner(), &owner);
  EXPECT_EQ(second->GetNamePath(), "Grid.TTestItems[1]");

  struct Step {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> notices;
  };
  const Step steps[] = {
      {"item change", [&] { second->Touch(); }, {"update:1"}},
      {"batched", [&] {
         items.BeginUpdate();
         first->Touch();
         items.Add();
         items.EndUpdate();
       }, {"added", "update:all"}},
      {"move", [&] { second->SetIndex(0); }, {"update:all"}},
      {"delete", [&] { items.Delete(2); }, {"deleting", "extracting", "update:all"}},
      {"insert", [&] { items.Insert(0); }, {"added", "update:all", "update:all"}},
      {"clear", [&] { items.Clear(); }, {"extracting", "extracting", "extracting", "update:all"}},
  };
  for (const Step& s : steps) {
    items.Notices.clear();
    s.run();
    EXPECT_EQ(items.Notices, s.notices) << s.what;
    if (std::string(s.what) == "move") {
      EXPECT_EQ(items.Items(0), second);
      EXPECT_EQ(first->Index(), 1);
    }
  }
  EXPECT_EQ(items.Count(), 0);
  EXPECT_THROW(items.Items(0), EListError);
}

// A freed item leaves its list quietly; Delete and Clear give the list's
// notice after the item is gone, where a notice that raises reaches the
// caller and the list is left out of its update.
TEST(CollectionTest, AFreedItemLeavesQuietlyAndANoticeThatRaisesAfterADeleteReachesTheCaller) {
  TTestItems items(nullptr);
  for (int i = 0; i < 4; ++i) items.Add();
  items.Notices.clear();
  items.Items(0)->Free();
  EXPECT_TRUE(items.Notices.empty());
  EXPECT_EQ(items.Count(), 3);

  items.FailUpdates = true;
  EXPECT_THROW(items.Delete(0), Exception);
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(items.UpdateCount(), 0);
  EXPECT_THROW(items.Clear(), Exception);
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(items.UpdateCount(), 0);
  items.FailUpdates = false;
  items.Notices.clear();
  items.Add();
  EXPECT_EQ(items.Notices, (std::vector<std::string>{"added", "update:all"}));
}

TEST(CollectionTest, AssignCopiesItemsAndIdsKeepCounting) {
  TTestItems a(nullptr), b(nullptr);
  for (const char* caption : {"x", "y"}) static_cast<TTestItem*>(a.Add())->Caption = caption;
  b.Add();
  b.Assign(&a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(b.Items(1))->Caption, "y");
  EXPECT_EQ(b.Items(0)->ID(), 1);  // IDs are never reused
  EXPECT_EQ(b.FindItemID(2), b.Items(1));
  EXPECT_EQ(b.FindItemID(0), nullptr);
  TTestFont font;
  EXPECT_THROW(b.Assign(&font), EConvertError);
  EXPECT_EQ(b.Count(), 2);
}

TEST(InterfaceTest, SupportsByDynamicCastAndIdentifierConstants) {
  TSquare square(nullptr);
  TTestControl plain(nullptr);
  IShape* shape = nullptr;
  EXPECT_TRUE(Supports(&square, shape));
  EXPECT_EQ(shape->Corners(), 4);
  EXPECT_FALSE(Supports<IShape>(&plain));
  EXPECT_EQ(GUIDToString(IShape::IID), "{61EEDA7D-88CC-45BF-8A00-5C25174D6501}");
  static_assert(IShape::IID == GUID("{61eeda7d-88cc-45bf-8a00-5c25174d6501}"));
}

TEST(GlobalRootTest, RootsAreFoundByNameUntilFreed) {
  auto* module = new TTestDataModule(nullptr);
  module->SetName("DataModule7");
  AddGlobalRoot(module);
  EXPECT_EQ(FindGlobalComponent("datamodule7"), module);
  module->Free();
  EXPECT_EQ(FindGlobalComponent("DataModule7"), nullptr);
}
