#include "script/fs_iinterpreter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "tests/script/ScriptRun.h"
#include "tests/support/AddressSanitizer.h"

VXN_ENUM(TPetKind, pkCat, pkDog, pkBird)

class TPet : public TComponent {
  VXN_DECLARE_CLASS(TPet)

 public:
  explicit TPet(TComponent* AOwner) : TComponent(AOwner) {}
  std::string Nick;
  Integer Age = 0;
  bool Happy = false;
  double Weight = 0;
  TPetKind Kind = pkCat;
  TComponent* Friend = nullptr;
  TNotifyEvent OnBark;
};

class TPuppy : public TPet {
  VXN_DECLARE_CLASS(TPuppy)

 public:
  using TPet::TPet;
};

VXN_IMPLEMENT_CREATABLE_CLASS(TPet, TComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TPuppy, TPet)
VXN_PUBLISH(TPet) {
  P.Property("Nick", &TPet::Nick);
  P.Property("Age", &TPet::Age);
  P.Property("Happy", &TPet::Happy);
  P.Property("Weight", &TPet::Weight);
  P.Property("Kind", &TPet::Kind);
  P.Property("Friend", &TPet::Friend);
  P.Event("OnBark", &TPet::OnBark);
}
VXN_PUBLISH(TPuppy) {}

// A class whose name is longer than a short string holds.
class TPuppyWithAVeryLongClassNameIndeed : public TPuppy {
  VXN_DECLARE_CLASS(TPuppyWithAVeryLongClassNameIndeed)

 public:
  using TPuppy::TPuppy;
};
VXN_IMPLEMENT_CREATABLE_CLASS(TPuppyWithAVeryLongClassNameIndeed, TPuppy)
VXN_PUBLISH(TPuppyWithAVeryLongClassNameIndeed) {}

namespace {

// A statement of the test's own: sets an item to a value when run.
class TSetStmt : public TfsStatement {
 public:
  TSetStmt(TfsScript* script, TfsCustomVariable* target, Variant value)
      : TfsStatement(script, "1:1", ""), Target(target), Value(std::move(value)) {}
  void Execute() override {
    ++Runs;
    Target->SetValue(Value);
  }
  TfsCustomVariable* Target;
  Variant Value;
  int Runs = 0;
};

// Bridges the host's notify event to a script routine.
class TfsNotifyEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  void DoEvent(TObject* sender) { CallHandler({VarFromObject(sender)}); }
  TMethod GetMethod() override { return TNotifyEvent(this, &TfsNotifyEvent::DoEvent).AsMethod(); }
};

void DeclareBasicTypes(TfsScript& s) {
  s.DeclareType("Integer", fvtInt);
  s.DeclareType("Boolean", fvtBool);
  s.DeclareType("Extended", fvtFloat);
  s.DeclareType("String", fvtString);
  s.DeclareType("Variant", fvtVariant);
}

TEST(TfsScriptTest, ItemTableFindsNewestAndFollowsParents) {
  TfsScript parent(nullptr);
  TfsScript child(nullptr);
  child.ParentScript = &parent;
  parent.DeclareVariable("Shared", "Integer", 1);
  parent.DeclareVariable("Shared", "Integer", 2);  // kept: the name exists
  EXPECT_EQ(parent.LookupName("SHARED")->GetValue().AsInteger(), 1);

  child.AddItem("shared", new TfsVariable("shared", "Integer", fvtInt));
  auto* newer = new TfsVariable("Shared", "Integer", fvtInt);
  child.AddItem("Shared", newer);
  EXPECT_EQ(child.LookupName("shared"), newer);  // the newest of a name wins
  EXPECT_EQ(child.LookupLocalName("Missing"), nullptr);
  parent.DeclareVariable("OnlyParent", "Integer", 7);
  EXPECT_EQ(child.LookupLocalName("OnlyParent"), nullptr);
  EXPECT_EQ(child.LookupName("onlyparent")->GetValue().AsInteger(), 7);

  child.RemoveItem(newer);
  delete newer;
  EXPECT_EQ(child.LookupLocalName("Shared")->Name, "shared");
}

TEST(TfsScriptTest, ItemTableListsByNameAndFreesByOwner) {
  // Entries list in name order, the newest of a name first; freeing what one
  // owner declared leaves the others findable.
  TfsScript s(nullptr);
  s.DeclaredBy = 5;
  s.AddItem("b", new TfsVariable("b", "Integer", fvtInt));
  auto* olderA = new TfsVariable("a", "Integer", fvtInt);
  s.AddItem("a", olderA);
  s.DeclaredBy = 6;
  auto* newerA = new TfsVariable("A", "Integer", fvtInt);
  s.AddItem("A", newerA);
  auto* c = new TfsVariable("c", "Integer", fvtInt);
  s.AddItem("c", c);
  ASSERT_EQ(s.ItemCount(), 4);
  const TObject* expected[] = {newerA, olderA, nullptr, c};
  for (Integer i : {0, 1, 3}) EXPECT_EQ(s.ItemAt(i), expected[i]) << i;
  EXPECT_THROW(s.ItemAt(4), EListError);
  s.RemoveItemsOfOwner(6);
  EXPECT_EQ(s.ItemCount(), 2);
  EXPECT_EQ(s.LookupLocalName("A"), olderA);
  EXPECT_EQ(s.LookupLocalName("c"), nullptr);
  EXPECT_EQ(s.ItemAt(0), olderA);
}

TEST(TfsScriptTest, ConstantsAndEnumerations) {
  TfsScript s(nullptr);
  DeclareBasicTypes(s);
  s.DeclareConstant("Answer", "Integer", 42);
  TfsCustomVariable* answer = s.LookupName("answer");
  answer->SetValue(1);
  EXPECT_EQ(answer->GetValue().AsInteger(), 42);
  EXPECT_EQ(answer->TypeCode, fvtInt);

  s.DeclareEnumeration("TColorKind", "ckRed, ckGreen ,ckBlue");
  s.DeclareSetEnumeration("TFlags", "a,b,c");
  EXPECT_EQ(s.LookupName("TColorKind")->TypeCode, fvtEnum);
  EXPECT_EQ(s.LookupName("ckBlue")->GetValue().AsInteger(), 2);
  EXPECT_EQ(s.LookupName("ckGreen")->TypeName, "TColorKind");
  EXPECT_EQ(s.LookupName("a")->GetValue().AsInteger(), 1);
  EXPECT_EQ(s.LookupName("b")->GetValue().AsInteger(), 2);
  EXPECT_EQ(s.LookupName("c")->GetValue().AsInteger(), 4);
  EXPECT_EQ(s.TypeCodeOf("Unknown"), fvtClass);

  // A set has 32 bits: the 32nd member takes the sign bit, a 33rd is refused.
  std::string names;
  for (int i = 0; i < 33; ++i) names += (i ? ",m" : "m") + std::to_string(i);
  EXPECT_THROW(s.DeclareSetEnumeration("TTooMany", names), Exception);
  EXPECT_EQ(s.LookupName("m0"), nullptr);
  s.DeclareSetEnumeration("TWide", names.substr(0, names.rfind(',')));
  EXPECT_EQ(s.LookupName("m31")->GetValue().AsInteger(), INT32_MIN);
}

TEST(TfsScriptTest, TypeRules) {
  TfsScript s(nullptr);
  s.DeclareClass(TPet::StaticClass(), "TComponent");
  s.DeclareClass(TPuppy::StaticClass(), "TPet");
  s.DeclareClass(TPuppyWithAVeryLongClassNameIndeed::StaticClass(), "TPuppy");
  auto item = [](TfsVarType code, const char* typeName = "") {
    return std::make_unique<TfsVariable>("x", typeName, code);
  };
  struct {
    TfsVarType target;
    const char* targetType;
    TfsVarType source;
    const char* sourceType;
    bool assign;
    bool expr;
  } cases[] = {
      {fvtInt, "", fvtFloat, "", true, false},  {fvtInt, "", fvtEnum, "E", true, true},
      {fvtFloat, "", fvtInt, "", true, true},   {fvtBool, "", fvtInt, "", false, false},
      {fvtString, "", fvtChar, "", true, true}, {fvtEnum, "E1", fvtEnum, "e1", true, true},
      {fvtEnum, "E1", fvtEnum, "E2", false, false}, {fvtEnum, "E", fvtInt, "", true, true},
      {fvtClass, "TPet", fvtClass, "TPuppy", true, true},
      {fvtClass, "TPuppy", fvtClass, "TPet", false, false},
      {fvtClass, "TComponent", fvtClass, "TPet", false, false},  // TComponent not declared
      {fvtClass, "TPuppyWithAVeryLongClassNameIndeed", fvtClass,
       "TPuppyWithAVeryLongClassNameIndeed", true, true},
      {fvtClass, "TPet", fvtClass, "TPuppyWithAVeryLongClassNameIndeed", true, true},
      {fvtArray, "", fvtString, "", false, false}, {fvtVariant, "", fvtClass, "X", true, true},
      {fvtConstructor, "", fvtVariant, "", false, false},
  };
  for (const auto& c : cases) {
    auto target = item(c.target, c.targetType);
    auto source = item(c.source, c.sourceType);
    EXPECT_EQ(fsAssignCompatible(*target, *source, &s), c.assign)
        << int(c.target) << c.targetType << "<-" << int(c.source) << c.sourceType;
    EXPECT_EQ(fsExprCompatible(*target, *source, &s), c.expr)
        << int(c.target) << c.targetType << "<-" << int(c.source) << c.sourceType;
  }
  EXPECT_EQ(item(fvtClass, "TPet")->TypeDisplayName(), "Class TPet");
  EXPECT_EQ(item(fvtEnum, "TPetKind")->TypeDisplayName(), "TPetKind");
  EXPECT_EQ(item(fvtConstructor)->TypeDisplayName(), "Variant");
}

TEST(TfsScriptTest, SignaturesBecomeParameterLists) {
  TfsScript s(nullptr);
  DeclareBasicTypes(s);
  s.DeclareConstant("DefaultBand", "Integer", 3);
  TfsMethodHelper sum("function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant", &s);
  EXPECT_EQ(sum.Name, "SUM");
  EXPECT_EQ(sum.TypeCode, fvtVariant);
  ASSERT_EQ(sum.Count(), 3);
  EXPECT_EQ(sum.RequiredParamCount(), 1);
  EXPECT_TRUE(sum.Params(2)->HasDefault);
  EXPECT_EQ(sum.Params(2)->TypeCode, fvtInt);

  TfsMethodHelper proc("macroprocedure Swap(var a, b: Integer; const s: String = 'x'; n: Extended = -1.5; d: Integer = DefaultBand; u: Integer = Nowhere)", &s);
  EXPECT_TRUE(proc.MacroParams);
  EXPECT_EQ(proc.Name, "Swap");
  ASSERT_EQ(proc.Count(), 6);
  EXPECT_TRUE(proc.Params(0)->ByReference);
  EXPECT_TRUE(proc.Params(1)->ByReference);
  EXPECT_FALSE(proc.Params(2)->ByReference);
  EXPECT_EQ(proc.Params(2)->DefaultValue.AsString(), "x");
  EXPECT_DOUBLE_EQ(proc.Params(3)->DefaultValue.AsDouble(), -1.5);
  EXPECT_EQ(proc.Params(4)->DefaultValue.AsInteger(), 3);
  EXPECT_FALSE(proc.Params(5)->HasDefault);  // an unknown name gives no default
}

class TTestModule : public TfsRTTIModule {
 public:
  explicit TTestModule(TfsScript* script) : TfsRTTIModule(script) {
    script->DeclareType("Integer", fvtInt);
    script->DeclareConstant("True", "Boolean", true);
    script->DeclareFunction(
        "function IntToStr(i: Integer): String",
        [](TObject*, TClass, const std::string&, Variant& params) -> Variant {
          return IntToStr(VarArrayGet(params, {0}).AsInteger());
        });
  }
};

TfsRTTIModule* MakeTestModule(TfsScript* s) { return new TTestModule(s); }

TEST(TfsScriptTest, HostModulesLoadOnceAndUnload) {
  fsRegisterHostModule(&MakeTestModule);
  {
    TfsScript s(nullptr);
    s.LoadHostModules();
    s.LoadHostModules();  // once only
    ASSERT_NE(s.LookupName("IntToStr"), nullptr);
    EXPECT_EQ(s.LookupName("IntToStr")->DeclaredBy, fsDeclaredByModules);
    auto* f = static_cast<TfsMethodHelper*>(s.LookupName("inttostr"));
    f->Params(0)->SetValue(12);
    EXPECT_EQ(f->GetValue().AsString(), "12");

    int owner = 0;
    s.DeclaredBy = fsDeclarerOf(&owner);
    s.DeclareVariable("Report", "Integer", 1);
    s.DeclaredBy = fsDeclaredByScript;
    s.DeclareVariable("Local", "Integer", 1);
    s.ClearProgram();  // drops what the script declared, keeps modules
    EXPECT_EQ(s.LookupName("Local"), nullptr);
    EXPECT_NE(s.LookupName("True"), nullptr);
    s.DeclaredBy = fsDeclarerOf(&owner);
    s.DeclareVariable("Report", "Integer", 1);
    s.DeclaredBy = fsDeclaredByScript;
    s.RemoveItemsOfOwner(fsDeclarerOf(&owner));
    EXPECT_EQ(s.LookupName("Report"), nullptr);

    s.UnloadHostModules();
    EXPECT_EQ(s.LookupName("IntToStr"), nullptr);
    EXPECT_EQ(s.LookupName("True"), nullptr);
    EXPECT_FALSE(s.ModulesLoaded);
  }
  fsUnregisterHostModule(&MakeTestModule);
}

TfsRTTIModule* MakeOtherTestModule(TfsScript* s) { return new TTestModule(s); }

TEST(TfsScriptTest, AModuleRegisteredBeforeAnotherTakesItsPlace) {
  std::vector<TfsRTTIModuleFactory>& list = fsHostModuleList();
  const std::vector<TfsRTTIModuleFactory> saved = list;
  ScopeExit restore([&] { list = saved; });
  fsRegisterHostModule(&MakeTestModule);
  fsRegisterHostModuleBefore(&MakeOtherTestModule, &MakeTestModule);
  ASSERT_EQ(list.size(), saved.size() + 2);
  EXPECT_EQ(list[list.size() - 2], &MakeOtherTestModule);
  EXPECT_EQ(list.back(), &MakeTestModule);
  // Before a module that is not registered: at the end.
  TfsRTTIModuleFactory absent = [](TfsScript*) -> TfsRTTIModule* { return nullptr; };
  fsUnregisterHostModule(&MakeOtherTestModule);
  fsRegisterHostModuleBefore(&MakeOtherTestModule, absent);
  EXPECT_EQ(list.back(), &MakeOtherTestModule);
}

TEST(TfsScriptTest, RoutinesRunTheirBodyAndKeepResult) {
  TfsScript s(nullptr);
  DeclareBasicTypes(s);
  auto* f = new TfsProcVariable("F", true, &s, "Integer", fvtInt);
  s.AddItem("F", f);
  EXPECT_TRUE(VarIsNull(s.CallRoutine("F", Null())));  // Result never assigned: Null
  auto* stmt = new TSetStmt(f->LocalScript, f->LinkedItem, 9);
  f->LocalScript->MainBlock->Add(stmt);
  EXPECT_EQ(s.CallRoutine("F", Null()).AsInteger(), 9);
  f->LocalScript->MainBlock->Remove(stmt);
  delete stmt;
  EXPECT_EQ(s.CallRoutine("F", Null()).AsInteger(), 9);  // keeps the previous Result

  auto* p = new TfsProcVariable("SetFive", false, &s, "", fvtClass);
  s.AddItem("SetFive", p);
  auto* param = new TfsParamItem("x", true, false, "Integer", fvtInt);
  p->AddParam(param);
  p->LocalScript->MainBlock->Add(new TSetStmt(p->LocalScript, p->LocalScript->LookupName("x"), 5));
  Variant args = VarArrayOf({Variant(1)});
  EXPECT_TRUE(VarIsNull(s.CallRoutineByRef("SetFive", args)));
  EXPECT_EQ(VarArrayGet(args, {0}).AsInteger(), 5);

  Variant tooMany = VarArrayOf({Variant(1), Variant(2)});
  EXPECT_THROW(s.CallRoutine("SetFive", tooMany), EListError);

  TfsScript child(nullptr);
  child.ParentScript = &s;
  EXPECT_TRUE(VarIsNull(child.CallRoutine("F", Null())));  // not in its own table
}

TEST(TfsScriptTest, StatementListsHonourTheFlags) {
  TfsScript s(nullptr);
  auto* v = new TfsVariable("v", "Integer", fvtInt);
  s.AddItem("v", v);
  auto* first = new TSetStmt(&s, v, 1);
  auto* second = new TSetStmt(&s, v, 2);
  s.MainBlock->Add(first);
  s.MainBlock->Add(second);
  s.RunMainBlock();
  EXPECT_EQ(v->GetValue().AsInteger(), 2);
  EXPECT_TRUE(s.IsMainProgram);
  EXPECT_FALSE(s.IsRunning);

  s.StopRequested = true;  // RunMainBlock clears a stale stop
  s.RunMainBlock();
  EXPECT_EQ(second->Runs, 2);

  std::vector<std::string> lines;
  struct Listener {
    std::vector<std::string>* Lines;
    void Run(TfsScript*, const std::string& unit, const std::string& pos) {
      Lines->push_back(unit + "@" + pos);
    }
  } listener{&lines};
  TfsScript child(nullptr);
  child.ParentScript = &s;
  s.OnRunLine = TfsRunLineEvent(&listener, &Listener::Run);
  TfsStatement stmt(&child, "3:4", "Unit1");
  stmt.RunLine();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Unit1@3:4");

  s.RecordCodeLine("", "3:1");
  s.RecordCodeLine("", "5:2");
  s.RecordCodeLine("", "3:9");
  s.RecordCodeLine("U", "1:1");
  EXPECT_EQ(s.CodeLines.Strings(0), "=3,5");
  EXPECT_EQ(s.CodeLines.Strings(1), "U=1");
  // Texts that are no plain line number are kept apart from the numbers.
  for (const char* pos : {"03:1", "3:2", "x:1", "x:5", "999999999:1", "999999999:2", "0:1"})
    s.RecordCodeLine("", pos);
  EXPECT_EQ(s.CodeLines.Strings(0), "=3,5,03,x,999999999,0");
  // An entry put as text is known line by line.
  s.CodeLines.Put(1, "U=2,7");
  s.RecordCodeLine("U", "7:3");
  s.RecordCodeLine("U", "8:1");
  EXPECT_EQ(s.CodeLines.Strings(1), "U=2,7,8");
}

class HostBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeclareBasicTypes(script);
    pets = script.DeclareClass(TPet::StaticClass(), "TComponent");
    puppies = script.DeclareClass(TPuppy::StaticClass(), "TPet");
    pet = new TPet(&owner);
  }
  TfsCustomHelper* Member(TfsClassVariable* cls, const char* name, TObject* instance) {
    TfsCustomHelper* m = cls->FindMember(name);
    EXPECT_NE(m, nullptr) << name;
    m->InstanceValue = VarFromObject(instance);
    m->OwnerScript = &script;
    return m;
  }
  TComponent owner{nullptr};
  TfsScript script{nullptr};
  TfsClassVariable* pets = nullptr;
  TfsClassVariable* puppies = nullptr;
  TPet* pet = nullptr;
};

// The published properties are read when the members are first looked at,
// yet stand ahead of what the bindings declared before then: a declared
// member of the same name does not hide the published property.
TEST_F(HostBindingTest, PublishedPropertiesComeBeforeDeclaredMembers) {
  pets->DeclareProperty("Age", "Integer", [](TObject*, TClass, const std::string&) { return Variant(99); });
  pets->DeclareMethod("procedure Feed", [](TObject*, TClass, const std::string&, TfsMethodHelper*) { return Variant(); });
  ASSERT_GE(pets->MembersCount(), 3);
  const Integer last = pets->MembersCount() - 1;
  EXPECT_TRUE(static_cast<TfsPropertyHelper*>(pets->Members(0))->IsPublishedProperty);
  EXPECT_EQ(pets->Members(last)->Name, "Feed");
  EXPECT_EQ(pets->Members(last - 1)->Name, "Age");
  TfsCustomHelper* age = Member(pets, "Age", pet);
  ASSERT_NE(dynamic_cast<TfsPropertyHelper*>(age), nullptr);
  EXPECT_TRUE(static_cast<TfsPropertyHelper*>(age)->IsPublishedProperty);
  age->SetValue(6);
  EXPECT_EQ(pet->Age, 6);
  // A class whose members were never looked at still finds them through a
  // derived class.
  EXPECT_NE(puppies->FindMember("Nick"), nullptr);
}

TEST_F(HostBindingTest, PublishedPropertiesReadAndWrite) {
  EXPECT_EQ(script.DeclareClass(TPet::StaticClass(), "TComponent"), nullptr);  // declared once
  Member(pets, "nick", pet)->SetValue("Rex");
  Member(pets, "Age", pet)->SetValue(4);
  Member(pets, "Weight", pet)->SetValue(2.5);
  Member(pets, "Kind", pet)->SetValue(static_cast<int>(pkBird));
  EXPECT_EQ(pet->Nick, "Rex");
  EXPECT_EQ(pet->Age, 4);
  EXPECT_DOUBLE_EQ(pet->Weight, 2.5);
  EXPECT_EQ(pet->Kind, pkBird);
  EXPECT_EQ(Member(pets, "Kind", pet)->TypeCode, fvtEnum);
  EXPECT_EQ(Member(pets, "Kind", pet)->TypeName, "TPetKind");

  TfsCustomHelper* happy = Member(pets, "Happy", pet);
  EXPECT_EQ(happy->TypeCode, fvtBool);
  EXPECT_EQ(VarType(happy->GetValue()), varBoolean);
  happy->SetValue(true);
  EXPECT_TRUE(pet->Happy);
  EXPECT_TRUE(happy->GetValue().AsBoolean());

  auto* buddy = new TPet(&owner);
  Member(pets, "Friend", pet)->SetValue(VarFromObject(buddy));
  EXPECT_EQ(pet->Friend, buddy);
  EXPECT_EQ(VarToObject(Member(pets, "Friend", pet)->GetValue()), buddy);
  // A dotted path (pet.Friend.Nick): each step's value is the next step's instance.
  buddy->Nick = "Max";
  TfsCustomHelper* friendNick = pets->FindMember("Nick");
  friendNick->InstanceValue = Member(pets, "Friend", pet)->GetValue();
  EXPECT_EQ(friendNick->GetValue().AsString(), "Max");
  friendNick->SetValue("Maxi");
  EXPECT_EQ(buddy->Nick, "Maxi");

  // Members of an ancestor are found through the derived class.
  auto* puppy = new TPuppy(&owner);
  Member(puppies, "Nick", puppy)->SetValue("Bit");
  EXPECT_EQ(puppy->Nick, "Bit");
  EXPECT_EQ(puppies->FindMember("OnBark"), nullptr);  // events are not properties

  TfsCustomHelper* nick = Member(pets, "Nick", nullptr);
  EXPECT_TRUE(VarIsNull(nick->GetValue()));
  EXPECT_THROW(nick->SetValue("x"), Exception);
}

TEST_F(HostBindingTest, ForgedAndStaleHandlesAreRefused) {
  TfsCustomHelper* age = Member(pets, "Age", pet);
  age->InstanceValue = 987654;  // never handed out
  EXPECT_THROW(age->GetValue(), EInvalidPointer);
  auto* gone = new TPet(&owner);
  const Variant stale = VarFromObject(gone);
  delete gone;
  age->InstanceValue = stale;
  EXPECT_THROW(age->SetValue(1), EInvalidPointer);
}

TEST_F(HostBindingTest, MethodsPropertiesAndConstructors) {
  std::vector<std::string> calls;
  pets->DeclareMethod("procedure Feed(var Amount: Integer; Food: String)",
                      [&](TObject* inst, TClass cls, const std::string& name, Variant& params) {
                        calls.push_back(name + ":" + (inst ? inst->ClassName() : "nil") + ":" +
                                        cls->Name);
                        VarArrayPut(params, VarArrayGet(params, {0}).AsInteger() * 2, {0});
                        return Variant();
                      });
  TfsCustomHelper* feed = Member(pets, "feed", pet);
  feed->Params(0)->SetValue(3);
  feed->Params(1)->SetValue("fish");
  feed->GetValue();
  EXPECT_EQ(feed->Params(0)->GetValue().AsInteger(), 6);  // var argument came back
  EXPECT_EQ(calls.back(), "FEED:TPet:TPet");

  pets->DeclareDefaultIndexedProperty(
      "Items", "Integer", "String",
      [&](TObject*, TClass, const std::string& name, TfsMethodHelper* caller) -> Variant {
        std::string text = name + "[" + VarToStr(caller->ParamValueAt(0)) + "]";
        if (name.ends_with(".SET")) text += "=" + VarToStr(caller->ParamValueAt(1));
        calls.push_back(text);
        return Variant("item");
      });
  auto* items = static_cast<TfsMethodHelper*>(Member(pets, "Items", pet));
  EXPECT_EQ(pets->DefaultProperty, items);
  EXPECT_EQ(puppies->DefaultProperty, nullptr);  // copied at declaration, before it existed
  items->Params(0)->SetValue(2);
  EXPECT_EQ(items->GetValue().AsString(), "item");
  EXPECT_EQ(calls.back(), "ITEMS.GET[2]");
  items->SetValue("V");
  EXPECT_EQ(calls.back(), "ITEMS.SET[2]=V");
  EXPECT_TRUE(VarIsNull(items->AssignedValue));

  pets->DeclareProperty("Legs", "Integer",
                        [](TObject*, TClass, const std::string& name) { return Variant(name == "LEGS" ? 4 : 0); });
  TfsCustomHelper* legs = Member(pets, "Legs", pet);
  EXPECT_TRUE(legs->ReadOnly);
  EXPECT_EQ(legs->GetValue().AsInteger(), 4);

  // TPuppy.Create: the class item stands for the class; the constructor makes the object.
  pets->DeclareConstructor("constructor Create(AOwner: TComponent)",
                           [&](TObject* inst, TClass cls, const std::string&, TfsMethodHelper* caller) {
                             EXPECT_EQ(inst, nullptr);
                             auto* owner = VarToObject<TComponent>(caller->ParamValueAt(0));
                             return VarFromObject(CreateInstance(cls, owner));
                           });
  TfsCustomHelper* create = puppies->FindMember("Create");
  EXPECT_EQ(create->TypeCode, fvtClass);  // "Constructor" is no declared type here
  create->InstanceValue = puppies->GetValue();
  create->Params(0)->SetValue(VarFromObject(&owner));
  TObject* made = VarToObject(create->GetValue());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassType(), TPuppy::StaticClass());
  EXPECT_EQ(static_cast<TComponent*>(made)->Owner(), &owner);

  // A type cast gives the value back unchanged.
  puppies->Params(0)->SetValue(VarFromObject(pet));
  EXPECT_EQ(VarToObject(puppies->GetValue()), pet);
  EXPECT_EQ(VarToObject(puppies->GetValue()), puppies);  // the cast argument was reset
}

TEST_F(HostBindingTest, EventsBindScriptRoutines) {
  pets->DeclareEvent("OnBark", &fsEventFactory<TfsNotifyEvent>);
  auto* handler = new TfsProcVariable("Barked", false, &script, "", fvtClass);
  script.AddItem("Barked", handler);
  handler->AddParam(new TfsParamItem("Sender", false, false, "TObject", fvtClass));
  auto* got = new TfsVariable("Got", "Variant", fvtVariant);
  script.AddItem("Got", got);
  handler->LocalScript->MainBlock->Add(new TSetStmt(handler->LocalScript, got, "barked"));

  TfsCustomHelper* onBark = Member(pets, "OnBark", pet);
  EXPECT_EQ(onBark->GetValue().AsString(), "");
  onBark->SetValue("barked");
  ASSERT_TRUE(pet->OnBark.Assigned());
  pet->OnBark(pet);
  EXPECT_EQ(got->GetValue().AsString(), "barked");
  EXPECT_EQ(VarToObject(handler->Params(0)->GetValue()), pet);

  onBark->SetValue("0");
  EXPECT_FALSE(pet->OnBark.Assigned());
  EXPECT_THROW(onBark->SetValue("Got"), Exception);

  onBark->SetValue("Barked");
  script.ClearProgram();  // frees the routine and its event object
  EXPECT_FALSE(pet->OnBark.Assigned());  // never left pointing at a freed bridge
}

TEST_F(HostBindingTest, ArrayAndStringHelpers) {
  auto* arr = new TfsVariable("A", "Array", fvtArray);
  script.AddItem("A", arr);
  arr->Value = VarArrayCreate({0, 2, 1, 2}, varVariant);
  TfsArrayHelper element("__ArrayHelper", "", fvtVariant);
  element.Add(new TfsParamItem("", false, false, "Integer", fvtInt));
  element.Add(new TfsParamItem("", false, true, "Integer", fvtInt));
  element.Add(new TfsParamItem("", false, true, "Integer", fvtInt));
  element.ParentItem = arr;
  element.Params(0)->SetValue(1);
  element.Params(1)->SetValue(2);
  element.SetValue("x");
  EXPECT_EQ(VarArrayGet(arr->Value, {1, 2}).AsString(), "x");
  EXPECT_EQ(element.GetValue().AsString(), "x");

  auto* str = new TfsStringVariable("S", "String", fvtString);
  script.AddItem("S", str);
  str->SetValue("cat");
  TfsStringHelper ch;
  ch.ParentItem = str;
  ch.InstanceValue = str->GetValue();
  ch.Params(0)->SetValue(1);
  EXPECT_EQ(ch.GetValue().AsString(), "c");
  ch.SetValue("b");
  EXPECT_EQ(str->GetValue().AsString(), "bat");
  ch.Params(0)->SetValue(4);
  EXPECT_THROW(ch.GetValue(), ERangeError);
}

// A character of a string held by a Variant: when its index expression
// changes the string (F assigns v), the character is read from and written
// into the string as it stands then, as for a String variable.
TEST(StringHelperTest, IndexThatChangesTheString) {
  scriptrun::ExpectEveryLanguageLogs("Qyz x", {
      {"PascalScript", R"(
var v: Variant;
function F: Integer; begin v := 'xyz'; Result := 1 end;
begin
  v := 'abc'; v[F] := 'Q'; Log(v);
  v := 'abc'; Log(v[F]);
end.)"},
      {"C++Script", R"(
Variant v;
int F() { v = "xyz"; return 1; }
{
  v = "abc"; v[F()] = "Q"; Log(v);
  v = "abc"; Log(v[F()]);
})"},
      {"BasicScript", R"(
dim v
function F
  v = "xyz"
  return 1
end function
v = "abc" : v[F] = "Q" : Log(v)
v = "abc" : Log(v[F])
)"},
      {"JScript", R"(
var v;
function F() { v = "xyz"; return 1; }
v = "abc"; v[F()] = "Q"; Log(v);
v = "abc"; Log(v[F()]);
)"},
  });
}

// No string or array of a script grows past 64 MB: a doubling text, a
// concatenation, SetLength of a text or an array, VarArrayCreate, a Format
// width, Insert and a list's text of too many lines raise "Out of memory"
// before they allocate, the script's own try statement catches it, and
// what the script held stays as it was.
TEST(ScriptMemoryTest, NoValueGrowsPastTheBudget) {
  const std::string expected =
      "doubling 27 67108864 joined 67108864 setlength 67108864 array 10 create format insert lines 0 "
      "raised: Out of memory: a string or array of a script may take at most 64 MB";
  // C++Script and JScript run the same statements.
  const std::string statements = R"(
  s = "x";
  try { for (i = 1; i <= 31; i++) s += s; } except { Log("doubling " + IntToStr(i) + " " + IntToStr(Length(s))); }
  try { t = s + "y"; } except { Log("joined " + IntToStr(Length(s))); }
  try { SetLength(s, 200000000); } except { Log("setlength " + IntToStr(Length(s))); }
  v = VarArrayCreate([0, 9], 12);
  try { SetLength(v, 200000000); } except { Log("array " + IntToStr(Length(v))); }
  try { v = VarArrayCreate([0, 9, 0, 1000000], 12); } except { Log("create"); }
  try { t = Format("%200000000d", [1]); } except { Log("format"); }
  try { Insert(s, s, 1); } except { Log("insert"); }
  t = Chr(10);
  for (i = 1; i <= 23; i++) t += t;
  l = new TStringList;
  try { l.Text = t; } except { Log("lines " + IntToStr(l.Count)); }
  l.Free();
  SetLength(v, 5000000);
)";
  const std::string cpp = "string s, t; Variant v, l; int i;\n{" + statements + "}";
  const std::string jscript = "var s, t, v, l, i;" + statements;
  scriptrun::ExpectEveryLanguageLogs(
      expected,
      {
          {"PascalScript", R"(var s, t: String; v, l: Variant; i: Integer;
begin
  s := 'x';
  try for i := 1 to 31 do s := s + s; except Log('doubling ' + IntToStr(i) + ' ' + IntToStr(Length(s))); end;
  try t := s + 'y'; except Log('joined ' + IntToStr(Length(s))); end;
  try SetLength(s, 200000000); except Log('setlength ' + IntToStr(Length(s))); end;
  v := VarArrayCreate([0, 9], 12);
  try SetLength(v, 200000000); except Log('array ' + IntToStr(Length(v))); end;
  try v := VarArrayCreate([0, 9, 0, 1000000], 12); except Log('create'); end;
  try t := Format('%200000000d', [1]); except Log('format'); end;
  try Insert(s, s, 1); except Log('insert'); end;
  t := Chr(10);
  for i := 1 to 23 do t := t + t;
  l := TStringList.Create;
  try l.Text := t; except Log('lines ' + IntToStr(l.Count)); end;
  l.Free;
  SetLength(v, 5000000);
end.)"},
          {"C++Script", cpp.c_str()},
          {"BasicScript", R"(dim s, t, v, l, i
s = "x"
try
  for i = 1 to 31
    s = s & s
  next
catch
  Log("doubling " & i & " " & IntToStr(Length(s)))
end try
try
  t = s + "y"
catch
  Log("joined " & IntToStr(Length(s)))
end try
try
  SetLength(s, 200000000)
catch
  Log("setlength " & IntToStr(Length(s)))
end try
v = VarArrayCreate([0, 9], 12)
try
  SetLength(v, 200000000)
catch
  Log("array " & IntToStr(Length(v)))
end try
try
  v = VarArrayCreate([0, 9, 0, 1000000], 12)
catch
  Log("create")
end try
try
  t = Format("%200000000d", [1])
catch
  Log("format")
end try
try
  Insert(s, s, 1)
catch
  Log("insert")
end try
t = Chr(10)
for i = 1 to 23
  t = t & t
next
l = new TStringList
try
  l.Text = t
catch
  Log("lines " & IntToStr(l.Count))
end try
l.Free
SetLength(v, 5000000)
)"},
          {"JScript", jscript.c_str()},
      });
}

// Values each within the budget of one value cannot together take more
// than the total budget: 200 arrays of 4,000,001 Variants or 200 texts of
// 32 MB end with "Out of memory" after 1024 MB, the script's try statement
// catches it (or the host gets it), and once the script lets its values go
// it may make others. What one script holds counts for another (an array
// declaration past the total does not compile) until it is freed.
TEST(ScriptMemoryTest, ManyValuesStayWithinTheTotalBudget) {
  const std::string total = "Out of memory: the strings and arrays of scripts may take at most 1024 MB in all";
  const uint64_t before = VarMeteredBytes();
  scriptrun::Runner runner, other;
  EXPECT_EQ(runner.Run("PascalScript", R"(var keep: array[0..199] of Variant; t: String; i: Integer;
begin
  try
    for i := 0 to 199 do keep[i] := VarArrayCreate([0, 4000000], 12);
  except
    Log('arrays ' + IntToStr(i));
  end;
  for i := 0 to 199 do keep[i] := 0;
  try
    for i := 0 to 199 do begin SetLength(t, 32000000); keep[i] := t; t := '' end;
  except
    Log('texts ' + IntToStr(i));
  end;
  SetLength(t, 32000000);
end.)"),
            "arrays 16 texts 33 raised: " + total);
  const char* declaration = "var a: array[0..4000000] of Integer; begin a[1] := 1 end.";
  const std::string compiled = other.Run("PascalScript", declaration);
  EXPECT_EQ(compiled.substr(0, total.size() + 6), total + " at 1:") << compiled;
  runner.Script->ClearProgram();
  EXPECT_LT(VarMeteredBytes(), before + 1000000) << "what the script held counts no more once freed";
  EXPECT_EQ(other.Run("PascalScript", declaration), "");
}

// Running out of memory anywhere in a script is the script error "Out of
// memory", whichever way the host went in (a run, a routine call) and
// whatever called out (here a host function, whose memory ran out), and the
// script's own try statement catches it.
// A text appended to in place (s := s + e onto a variable) may reach the
// budget of one value exactly; one byte more ends with the same error as
// any text past it, and the variable keeps the text it had.
TEST(ScriptMemoryTest, AnAppendedTextStopsAtTheBudget) {
  const std::string error = "raised: Out of memory: a string or array of a script may take at most 64 MB";
  for (const char* target : {"s", "v"}) {
    for (const char* more : {"'y'", "t", "s"}) {
      scriptrun::Runner runner;
      std::string program = "var s, t: String; v: Variant;\nbegin t := 'y'; SetLength(s, 67108863); X := s; "
                            "X := X + 'x'; Log(Length(X)); X := X + MORE end.";
      for (size_t at; (at = program.find('X')) != std::string::npos;) program.replace(at, 1, target);
      program.replace(program.find("MORE"), 4, more);
      EXPECT_EQ(runner.Run("PascalScript", program), "67108864 " + error) << target << " " << more;
      const std::string* text = runner.Script->LookupName(target)->Value.StringData();
      ASSERT_NE(text, nullptr) << target << " " << more;
      EXPECT_EQ(text->size(), 67108864u) << target << " " << more;
      EXPECT_EQ(text->back(), 'x') << target << " " << more;
    }
  }
}

TEST(ScriptMemoryTest, RunningOutOfMemoryIsAScriptError) {
  scriptrun::Runner runner;
  runner.DeclareHostFunction("procedure Exhaust", [](TObject*, TClass, const std::string&, Variant&) -> Variant {
    throw std::bad_alloc();
  });
  EXPECT_EQ(runner.Run("PascalScript", "begin Log(1); Exhaust; Log(2) end."), "1 raised: Out of memory");
  EXPECT_EQ(runner.Run("PascalScript", "begin try Exhaust except Log('caught') end; Log(2) end."), "caught 2");
  ASSERT_EQ(runner.Run("PascalScript", "procedure P(n: Integer); begin if n > 0 then P(n - 1) else Exhaust end;\n"
                                       "begin end."),
            "");
  for (bool byRef : {false, true}) {
    Variant arguments = VarArrayOf({3});
    try {
      if (byRef)
        runner.Script->CallRoutineByRef("P", arguments);
      else
        runner.Script->CallRoutine("P", arguments);
      ADD_FAILURE() << "the call ended without an error";
    } catch (const EOutOfMemory& e) {
      EXPECT_EQ(e.Message, "Out of memory");
    }
  }
}

// Under a limit of the address space, a script that takes more and more
// memory ends with "Out of memory", which the host catches as any other
// error of the class library; the allocator's own exception never comes out.
// (The sanitizer's allocator ends the process instead of failing an
// allocation, so this runs where there is none.)
TEST(ScriptMemoryTest, AnAddressSpaceLimitEndsTheScript) {
#if VXN_TEST_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's allocator ends the process where memory runs out";
#else
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // What the process maps already, and 600 MB more: less than the total budget.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (600ul << 20);
    const rlimit r{limit, limit};
    if (pages == 0 || setrlimit(RLIMIT_AS, &r) != 0) _exit(3);
    int status = 2;
    try {
      scriptrun::Runner runner;
      const std::string result = runner.Run("PascalScript", R"(var keep: array[0..199] of String; t: String; i: Integer;
begin
  for i := 0 to 199 do begin t := ''; SetLength(t, 30000000); keep[i] := t end;
end.)");
      status = result == "raised: Out of memory" ? 0 : 4;
      if (status) std::fprintf(stderr, "the run gave: %s\n", result.c_str());
    } catch (const std::bad_alloc&) {
      status = 1;
    } catch (...) {
      status = 2;
    }
    _exit(status);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: std::bad_alloc came out of the run; 2: another exception; "
                                       "3: no limit set; 4: another result";
#endif
}

// A run-line handler reaches the statements from the one after the statement
// that set it, wherever it is set (a host routine in the middle of a run,
// the published event), on the script itself or on one its scope chain
// leads to; a script freed with its handler set leaves none counted behind.
TEST(ScriptRunLineTest, HandlersTakeEffectWhereverAndWheneverTheyAreSet) {
  ASSERT_FALSE(TfsRunLineHandler::AnySet());
  struct Listener {
    std::vector<std::string> Lines;
    void Run(TfsScript*, const std::string&, const std::string& pos) { Lines.push_back(pos.substr(0, pos.find(':'))); }
  };
  Listener listener;
  auto runner = std::make_unique<scriptrun::Runner>();
  TfsScript* script = runner->Script.get();
  runner->DeclareHostFunction("procedure Watch(on: Boolean)", [&](TObject*, TClass, const std::string&, Variant& p) {
    if (VarArrayGet(p, {0}).AsBoolean())
      script->OnRunLine = TfsRunLineEvent(&listener, &Listener::Run);
    else
      script->OnRunLine = TfsRunLineEvent();
    return Null();
  });
  const char* program = R"(procedure Inner;
begin
  Log(5);
end;
begin
  Log(1);
  Watch(True);
  Log(2);
  Inner;
  Watch(False);
  Log(3);
end.)";
  EXPECT_EQ(runner->Run("PascalScript", program), "1 2 5 3");
  EXPECT_EQ(listener.Lines, (std::vector<std::string>{"8", "9", "3", "10"}));
  EXPECT_FALSE(TfsRunLineHandler::AnySet());

  // Set through the published event, on a parent of the running script.
  TfsScript parent(nullptr);
  const TPropInfo& event = FindPropInfo(&parent, "OnRunLine");
  SetMethodProp(&parent, event, TfsRunLineEvent(&listener, &Listener::Run).AsMethod());
  EXPECT_TRUE(GetMethodProp(&parent, event) == TfsRunLineEvent(&listener, &Listener::Run).AsMethod());
  script->ParentScript = &parent;
  listener.Lines.clear();
  EXPECT_EQ(runner->Run("PascalScript", "begin Log(1); Log(2) end."), "1 2");
  EXPECT_EQ(listener.Lines.size(), 2u);

  // Two scripts with handlers: freeing one leaves the other's working; once
  // both are gone none is counted.
  {
    auto other = std::make_unique<TfsScript>(nullptr);
    other->OnRunLine = TfsRunLineEvent(&listener, &Listener::Run);
    other.reset();
  }
  listener.Lines.clear();
  EXPECT_EQ(runner->Run("PascalScript", "begin Log(1) end."), "1");
  EXPECT_EQ(listener.Lines.size(), 1u);
  SetMethodProp(&parent, event, TMethod());
  script->ParentScript = nullptr;
  EXPECT_FALSE(TfsRunLineHandler::AnySet());
  script->OnRunLine = TfsRunLineEvent(&listener, &Listener::Run);
  script->OnRunLine = TfsRunLineEvent(&listener, &Listener::Run);  // set twice, counted once
  runner.reset();
  EXPECT_FALSE(TfsRunLineHandler::AnySet());
}

}  // namespace
