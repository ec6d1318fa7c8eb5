#include "script/TfsDesignator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "script/fs_xml.h"
#include "tests/script/ScriptBuild.h"
#include "tests/script/ScriptRun.h"
#include "tests/support/AddressSanitizer.h"

using namespace scriptbuild;

class TToy : public TComponent {
  VXN_DECLARE_CLASS(TToy)

 public:
  explicit TToy(TComponent* AOwner) : TComponent(AOwner) {}
  std::string Label;
  Integer Size = 0;
  TToy* Next = nullptr;
};
VXN_IMPLEMENT_CREATABLE_CLASS(TToy, TComponent)
VXN_PUBLISH(TToy) {
  P.Property("Label", &TToy::Label);
  P.Property("Size", &TToy::Size);
  P.Property("Next", &TToy::Next);
}

namespace {

class DesignatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeclareBasicTypes(s);
    toyClass = s.DeclareClass(TToy::StaticClass(), "TComponent");
    first.Next = &second;
    toy = AddVar(s, "Toy", "TToy", fvtClass, VarFromObject(&first));
  }
  TfsCustomVariable* Member(const char* name) { return toyClass->FindMember(name); }

  TfsScript s{nullptr};
  TfsClassVariable* toyClass = nullptr;
  TToy first{nullptr}, second{nullptr};
  TfsVariable* toy = nullptr;
};

TEST_F(DesignatorTest, MemberChainsOverHostObjects) {
  auto size = Dsgn(s, {{toy}, {Member("Next")}, {Member("Size")}});
  EXPECT_EQ(size->Kind, dkGeneral);
  EXPECT_EQ(size->TypeCode, fvtInt);
  size->SetValue(5);
  EXPECT_EQ(second.Size, 5);
  EXPECT_EQ(first.Size, 0);
  EXPECT_EQ(size->GetValue(), 5);

  // An indexed property receives its indexes as arguments.
  toyClass->DeclareIndexedProperty(
      "Cell", "Integer", "Integer",
      [](TObject* instance, TClass, const std::string& name, TfsMethodHelper* caller) -> Variant {
        auto* t = static_cast<TToy*>(instance);
        if (name == "CELL.SET") t->Size = caller->ParamValueAt(1).AsInteger() * 10 +
                                          caller->ParamValueAt(0).AsInteger();
        return t->Size + caller->ParamValueAt(0).AsInteger();
      });
  auto cell = Dsgn(s, {{toy}, {Member("Cell"), {ExprP(s, {2})}}});
  cell->SetValue(7);
  EXPECT_EQ(first.Size, 72);
  EXPECT_EQ(cell->GetValue(), 74);
}

TEST_F(DesignatorTest, StringCharactersAndArrayElements) {
  TfsVariable* text = AddVar(s, "t", "String", fvtString, std::string("abc"));
  auto* chars = new TfsStringHelper;
  s.AddItem(chars->Name, chars);
  auto second = Dsgn(s, {{text}, {chars, {ExprP(s, {2})}}});
  ASSERT_EQ(second->Kind, dkStringChar);
  ASSERT_NE(dynamic_cast<TfsStringDesignator*>(second.get()), nullptr);
  second->SetValue(std::string("X"));
  EXPECT_EQ(text->GetValue(), std::string("aXc"));
  EXPECT_EQ(second->GetValue(), std::string("X"));
  auto outside = Dsgn(s, {{text}, {chars, {ExprP(s, {4})}}});
  EXPECT_THROW(outside->GetValue(), ERangeError);
  EXPECT_THROW(outside->SetValue(std::string("Y")), ERangeError);

  // An array variable reaches its elements through its helper.
  TfsVariable* arr = AddVar(s, "a", "Integer", fvtArray, VarArrayCreate({1, 5}, varVariant));
  auto* helper = new TfsArrayHelper("", "Integer", fvtInt);
  helper->Add(new TfsParamItem("", false, false, "Integer", fvtInt));
  s.AddItem("", helper);
  arr->LinkedItem = helper;
  auto element = Dsgn(s, {{arr}, {helper, {ExprP(s, {5})}}});
  ASSERT_EQ(element->Kind, dkArrayElement);
  element->SetValue(42);
  EXPECT_EQ(VarArrayGet(arr->Value, {5}), 42);
  EXPECT_EQ(element->GetValue(), 42);
  auto beyond = Dsgn(s, {{arr}, {helper, {ExprP(s, {6})}}});
  EXPECT_THROW(beyond->GetValue(), EVariantError);
}

TEST_F(DesignatorTest, VarArgumentsComeBackAndMacrosGetText) {
  s.DeclareFunction("procedure Twice(var x: Integer; by: Integer)",
                    [](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                      VarArrayPut(p, VarArrayGet(p, {0}).AsInteger() * VarArrayGet(p, {1}).AsInteger(), {0});
                      return Null();
                    });
  TfsVariable* x = AddVar(s, "x", "Integer", fvtInt, 21);
  auto call = Dsgn(s, {{s.LookupName("Twice"), {ExprP(s, {Var(s, x)}), ExprP(s, {2})}}});
  call->GetValue();
  EXPECT_EQ(x->GetValue(), 42);
  // A constant given for a var parameter has nothing to write back to.
  auto constant = Dsgn(s, {{s.LookupName("Twice"), {ExprP(s, {3}), ExprP(s, {2})}}});
  EXPECT_NO_THROW(constant->GetValue());

  const auto firstArgument = [](TObject*, TClass, const std::string&, Variant& p) -> Variant {
    return VarArrayGet(p, {0});
  };
  s.DeclareFunction("macrofunction Text(e: Variant): String", firstArgument);
  TfsExpression* arg = ExprP(s, {Var(s, x), Op{"+"}, 1});
  arg->SourceText = "x + 1";
  auto macro = Dsgn(s, {{s.LookupName("Text"), {arg}}});
  EXPECT_EQ(macro->GetValue(), std::string("x + 1"));
  // The text stays a text whatever type the parameter is declared with.
  s.DeclareFunction("macrofunction Test(e: Boolean): String", firstArgument);
  TfsExpression* test = ExprP(s, {Var(s, x), Op{">"}, 1});
  test->SourceText = "x > 1";
  auto typedMacro = Dsgn(s, {{s.LookupName("Test"), {test}}});
  EXPECT_EQ(typedMacro->GetValue(), std::string("x > 1"));
}

TEST_F(DesignatorTest, RecursionRestoresTheCallersLocals) {
  // function Fact(n: Integer): Integer;
  // begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1) end
  auto* fact = new TfsProcVariable("Fact", true, &s, "Integer", fvtInt);
  s.AddItem("Fact", fact);
  TfsScript& local = *fact->LocalScript;
  auto* n = new TfsParamItem("n", false, false, "Integer", fvtInt);
  fact->AddParam(n);
  auto* test = new TfsIfStmt(&local, "1:1", "");
  test->Test = Expr(local, {Var(local, n), Op{"<="}, 1});
  test->Add(Assign(local, fact->LinkedItem, {1}));
  test->ElsePart->Add(Assign(
      local, fact->LinkedItem,
      {Var(local, n), Op{"*"},
       Dsgn(local, {{fact, {ExprP(local, {Var(local, n), Op{"-"}, 1})}}}).release()}));
  local.MainBlock->Add(test);

  auto call = Dsgn(s, {{fact, {ExprP(s, {10})}}});
  EXPECT_EQ(call->GetValue(), 3628800);
  EXPECT_EQ(n->GetValue(), 10);  // the outermost call's parameter, restored

  // A Result never assigned keeps the previous call's value.
  auto* keep = new TfsProcVariable("Keep", true, &s, "Integer", fvtInt);
  s.AddItem("Keep", keep);
  auto keepCall = Dsgn(s, {{keep}});
  EXPECT_TRUE(VarIsNull(keepCall->GetValue()));
  keep->LinkedItem->SetValue(7);
  EXPECT_EQ(keepCall->GetValue(), 7);
  EXPECT_EQ(keepCall->GetValue(), 7);
}

TEST_F(DesignatorTest, SetMembershipWithRanges) {
  TfsSetExpression set;
  set.AddValue(ExprP(s, {1}));
  set.AddValue(ExprP(s, {3}));
  set.AddRange();
  set.AddValue(ExprP(s, {5}));
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(set.Contains(i), i == 1 || (i >= 3 && i <= 5)) << i;
  const Variant values = set.GetValue();
  EXPECT_EQ(VarArrayHighBound(values, 1), 3);
  EXPECT_TRUE(VarIsNull(VarArrayGet(values, {2})));
  TfsSetExpression empty;
  EXPECT_FALSE(empty.Contains(1));
}

TEST_F(DesignatorTest, ConstructorCallsMarkTheirObjects) {
  toyClass->DeclareConstructor(
      "constructor Create(AOwner: TComponent)",
      [](TObject* instance, TClass cls, const std::string&, TfsMethodHelper*) -> Variant {
        EXPECT_EQ(instance, nullptr);  // the class item stands for the class
        return VarFromObject(cls->OwnerFactory(nullptr));
      });
  auto create = Dsgn(s, {{toyClass}, {Member("Create"), {ExprP(s, {0})}}});
  EXPECT_EQ(create->TypeCode, fvtClass);
  EXPECT_EQ(create->TypeName, "TToy");
  TObject* made = VarToObject(create->GetValue());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(fsIsScriptCreated(made));
  EXPECT_FALSE(fsIsScriptCreated(&first));
  fsForgetScriptCreated(made);
  EXPECT_FALSE(fsIsScriptCreated(made));
  delete made;
}

// a[i, j] = i * 10 + j and b[i, j, k] = i * 100 + j * 10 + k; F reads
// a[2, 2] and gives 0. Each later index uses the same array, directly or
// through F, before the element is read or written.
TEST(ArrayDesignatorTest, IndexesThatUseTheSameArray) {
  scriptrun::ExpectEveryLanguageLogs("10 10 99 20 120 7 0", {
      {"PascalScript", R"(
var a: array[0..3, 0..3] of Integer; b: array[0..2, 0..2, 0..2] of Integer; i, j, k: Integer;
function F: Integer; begin Result := a[2, 2] - 22 end;
begin
  for i := 0 to 3 do for j := 0 to 3 do a[i, j] := i * 10 + j;
  for i := 0 to 2 do for j := 0 to 2 do for k := 0 to 2 do b[i, j, k] := i * 100 + j * 10 + k;
  Log(a[1, F]); Log(a[1, a[2, 0] - 20]);
  a[1, F] := 99; Log(a[1, 0]); Log(a[2, 0]);
  Log(b[1, 2, b[0, 0, 1] - 1]);
  b[1, 2, b[0, 0, 1] - 1] := 7; Log(b[1, 2, 0]); Log(b[0, 0, 0]);
end.)"},
      {"C++Script", R"(
int a[4, 4], b[3, 3, 3], i, j, k;
int F() { return a[2, 2] - 22; }
{
  for (i = 0; i < 4; i++) for (j = 0; j < 4; j++) a[i, j] = i * 10 + j;
  for (i = 0; i < 3; i++) for (j = 0; j < 3; j++) for (k = 0; k < 3; k++) b[i][j][k] = i * 100 + j * 10 + k;
  Log(a[1, F()]); Log(a[1][a[2][0] - 20]);
  a[1, F()] = 99; Log(a[1, 0]); Log(a[2, 0]);
  Log(b[1, 2, b[0, 0, 1] - 1]);
  b[1, 2, b[0, 0, 1] - 1] = 7; Log(b[1, 2, 0]); Log(b[0, 0, 0]);
})"},
      {"BasicScript", R"(
dim a[4, 4], b[3, 3, 3]
function F
  return a[2, 2] - 22
end function
for i = 0 to 3
  for j = 0 to 3
    a[i, j] = i * 10 + j
    for k = 0 to 2
      if (i < 3) and (j < 3) then b[i, j, k] = i * 100 + j * 10 + k
    next
  next
next
Log(a[1, F]) : Log(a[1, a[2, 0] - 20])
a[1, F] = 99 : Log(a[1, 0]) : Log(a[2, 0])
Log(b[1, 2, b[0, 0, 1] - 1])
b[1, 2, b[0, 0, 1] - 1] = 7 : Log(b[1, 2, 0]) : Log(b[0, 0, 0])
)"},
      {"JScript", R"(
var a[4, 4], b[3, 3, 3];
function F() { return a[2, 2] - 22; }
for (i = 0; i < 4; i++) for (j = 0; j < 4; j++) a[i, j] = i * 10 + j;
for (i = 0; i < 3; i++) for (j = 0; j < 3; j++) for (k = 0; k < 3; k++) b[i, j, k] = i * 100 + j * 10 + k;
Log(a[1, F()]); Log(a[1, a[2, 0] - 20]);
a[1, F()] = 99; Log(a[1, 0]); Log(a[2, 0]);
Log(b[1, 2, b[0, 0, 1] - 1]);
b[1, 2, b[0, 0, 1] - 1] = 7; Log(b[1, 2, 0]); Log(b[0, 0, 0]);
)"},
  });
}

// A var argument that is an element comes back to the element it was read
// from: its index expressions run once, before the call. F counts its calls;
// P changes the index variable i.
TEST(ArrayDesignatorTest, VarArgumentsComeBackToTheirElement) {
  scriptrun::ExpectEveryLanguageLogs("F 11 2 15 6 F 11 2", {
      {"PascalScript", R"(
var a: array[4] of Integer; b: array[3, 3] of Integer; n, i: Integer; v: Variant;
function F: Integer; begin n := n + 1; Log('F'); Result := n end;
procedure P(var x: Integer); begin x := x + 10; i := 2 end;
begin
  n := 0; a[1] := 1; a[2] := 2;
  P(a[F]); Log(a[1]); Log(a[2]);
  b[1, 1] := 5; b[1, 2] := 6; i := 1;
  P(b[1, i]); Log(b[1, 1]); Log(b[1, 2]);
  v := VarArrayCreate([0, 3], 12); v[1] := 1; v[2] := 2; n := 0;
  P(v[F]); Log(v[1]); Log(v[2]);
end.)"},
      {"C++Script", R"(
int a[4], b[3, 3], n, i; Variant v;
int F() { n = n + 1; Log("F"); return n; }
void P(int &x) { x = x + 10; i = 2; }
{
  n = 0; a[1] = 1; a[2] = 2;
  P(a[F()]); Log(a[1]); Log(a[2]);
  b[1, 1] = 5; b[1, 2] = 6; i = 1;
  P(b[1, i]); Log(b[1, 1]); Log(b[1, 2]);
  v = VarArrayCreate([0, 3], 12); v[1] = 1; v[2] = 2; n = 0;
  P(v[F()]); Log(v[1]); Log(v[2]);
})"},
      {"BasicScript", R"(
dim a[4], b[3, 3], n, i, v
function F
  n = n + 1
  Log("F")
  return n
end function
sub P(byref x)
  x = x + 10
  i = 2
end sub
n = 0 : a[1] = 1 : a[2] = 2
P(a[F]) : Log(a[1]) : Log(a[2])
b[1, 1] = 5 : b[1, 2] = 6 : i = 1
P(b[1, i]) : Log(b[1, 1]) : Log(b[1, 2])
v = VarArrayCreate([0, 3], 12) : v[1] = 1 : v[2] = 2 : n = 0
P(v[F]) : Log(v[1]) : Log(v[2])
)"},
      {"JScript", R"(
var a[4], b[3, 3], n, i, v;
function F() { n = n + 1; Log("F"); return n; }
function P(&x) { x = x + 10; i = 2; }
n = 0; a[1] = 1; a[2] = 2;
P(a[F()]); Log(a[1]); Log(a[2]);
b[1, 1] = 5; b[1, 2] = 6; i = 1;
P(b[1, i]); Log(b[1, 1]); Log(b[1, 2]);
v = VarArrayCreate([0, 3], 12); v[1] = 1; v[2] = 2; n = 0;
P(v[F()]); Log(v[1]); Log(v[2]);
)"},
  });
}

// A character written into an element goes to the element the source names,
// whatever its index expression runs: G reads other elements of the same
// arrays and lists and of others through the same helpers; H changes the
// element being written, which the write then starts from. (C++Script reads
// a[0][i] as a[0, i]: it has no way to name a character of an element.)
TEST(ArrayDesignatorTest, CharacterWritesReachTheElementTheyName) {
  const std::string expected = "Xbc pHr ghi Yno mp nq xyz V0 v1 v2 w0 w1 S0 Z1 s2 u0 u1";
  scriptrun::ExpectEveryLanguageLogs(expected + " D0 d1 d2", {
      {"PascalScript", R"(
var a: array[0..2] of String; m: array[0..1, 0..1] of String; d: array of String;
  v, w: Variant; sl, sl2: TStringList; t: String;
function G: Integer;
begin t := a[2] + m[1, 1] + d[2] + v[2] + w[1] + sl[2] + sl2[1]; Result := 1 end;
function H: Integer; begin a[1] := 'pqr'; Result := 2 end;
begin
  a[0] := 'abc'; a[1] := 'def'; a[2] := 'ghi';
  m[0, 0] := 'mno'; m[0, 1] := 'mp'; m[1, 0] := 'nq'; m[1, 1] := 'xyz';
  v := VarArrayCreate([0, 2], 12); v[0] := 'v0'; v[1] := 'v1'; v[2] := 'v2';
  w := VarArrayCreate([0, 1], 12); w[0] := 'w0'; w[1] := 'w1';
  sl := TStringList.Create; sl.Add('s0'); sl.Add('s1'); sl.Add('s2');
  sl2 := TStringList.Create; sl2.Add('u0'); sl2.Add('u1');
  SetLength(d, 3); d[0] := 'd0'; d[1] := 'd1'; d[2] := 'd2';
  a[0][G] := 'X'; m[0, 0][G] := 'Y'; v[0][G] := 'V'; sl[0][G] := 'S'; sl.Strings[1][G] := 'Z';
  a[1][H] := 'H'; d[0][G] := 'D';
  Log(a[0]); Log(a[1]); Log(a[2]); Log(m[0, 0]); Log(m[0, 1]); Log(m[1, 0]); Log(m[1, 1]);
  Log(v[0]); Log(v[1]); Log(v[2]); Log(w[0]); Log(w[1]);
  Log(sl[0]); Log(sl[1]); Log(sl[2]); Log(sl2[0]); Log(sl2[1]);
  Log(d[0]); Log(d[1]); Log(d[2]);
  sl.Free; sl2.Free;
end.)"}});
  scriptrun::ExpectEveryLanguageLogs(expected, {
      {"BasicScript", R"(
dim a[3], m[2, 2], t, v, w, sl, sl2
function G
  t = a[2] + m[1, 1] + v[2] + w[1] + sl[2] + sl2[1]
  return 1
end function
function H
  a[1] = "pqr"
  return 2
end function
a[0] = "abc" : a[1] = "def" : a[2] = "ghi"
m[0, 0] = "mno" : m[0, 1] = "mp" : m[1, 0] = "nq" : m[1, 1] = "xyz"
v = VarArrayCreate([0, 2], 12) : v[0] = "v0" : v[1] = "v1" : v[2] = "v2"
w = VarArrayCreate([0, 1], 12) : w[0] = "w0" : w[1] = "w1"
sl = new TStringList : sl.Add("s0") : sl.Add("s1") : sl.Add("s2")
sl2 = new TStringList : sl2.Add("u0") : sl2.Add("u1")
a[0][G] = "X" : m[0, 0][G] = "Y" : v[0][G] = "V" : sl[0][G] = "S" : sl.Strings[1][G] = "Z"
a[1][H] = "H"
Log(a[0]) : Log(a[1]) : Log(a[2]) : Log(m[0, 0]) : Log(m[0, 1]) : Log(m[1, 0]) : Log(m[1, 1])
Log(v[0]) : Log(v[1]) : Log(v[2]) : Log(w[0]) : Log(w[1])
Log(sl[0]) : Log(sl[1]) : Log(sl[2]) : Log(sl2[0]) : Log(sl2[1])
delete sl : delete sl2
)"},
      {"JScript", R"(
var a[3], m[2, 2], t, v, w, sl, sl2;
function G() { t = a[2] + m[1, 1] + v[2] + w[1] + sl[2] + sl2[1]; return 1; }
function H() { a[1] = "pqr"; return 2; }
a[0] = "abc"; a[1] = "def"; a[2] = "ghi";
m[0, 0] = "mno"; m[0, 1] = "mp"; m[1, 0] = "nq"; m[1, 1] = "xyz";
v = VarArrayCreate([0, 2], 12); v[0] = "v0"; v[1] = "v1"; v[2] = "v2";
w = VarArrayCreate([0, 1], 12); w[0] = "w0"; w[1] = "w1";
sl = new TStringList; sl.Add("s0"); sl.Add("s1"); sl.Add("s2");
sl2 = new TStringList; sl2.Add("u0"); sl2.Add("u1");
a[0][G()] = "X"; m[0, 0][G()] = "Y"; v[0][G()] = "V"; sl[0][G()] = "S"; sl.Strings[1][G()] = "Z";
a[1][H()] = "H";
Log(a[0]); Log(a[1]); Log(a[2]); Log(m[0, 0]); Log(m[0, 1]); Log(m[1, 0]); Log(m[1, 1]);
Log(v[0]); Log(v[1]); Log(v[2]); Log(w[0]); Log(w[1]);
Log(sl[0]); Log(sl[1]); Log(sl[2]); Log(sl2[0]); Log(sl2[1]);
delete sl; delete sl2;
)"},
  });
}

// The program of a character test: Probe runs body with X standing for a
// text in one of the places a text can be, then the main block runs after.
std::string CharacterProgram(const std::string& place, const std::string& params, const std::string& args,
                             std::string body, const std::string& after) {
  for (size_t at = body.find('X'); at != std::string::npos; at = body.find('X', at + place.size())) {
    body.replace(at, 1, place);
  }
  return "var s, u: String; v, w, L: Variant; a: array[0..2] of String; m: array[0..1, 0..1] of String;\n"
         "  d: array of String; sl: TStringList;\n"
         "procedure Probe" + (params.empty() ? "" : "(" + params + ")") + ";\nvar t: String; i: Integer;\nbegin\n" +
         body + "\nend;\n"
         "begin\n"
         "  u := 'keep'; a[0] := 'n0'; a[2] := 'n2'; m[0, 0] := 'n0'; m[1, 1] := 'n2';\n"
         "  w := VarArrayCreate([0, 2], 12); w[0] := 'n0'; w[2] := 'n2';\n"
         "  SetLength(d, 3); d[0] := 'n0'; d[2] := 'n2';\n"
         "  sl := TStringList.Create; sl.Add('n0'); sl.Add(''); sl.Add('n2');\n"
         "  L := TStringList.Create; L.Add('n0'); L.Add(''); L.Add('n2');\n"
         "  Probe" + (args.empty() ? "" : "(" + args + ")") + ";\n" + after + "\n"
         "  sl.Free; L.Free;\n"
         "end.";
}

// Every place a text can be (a String or Variant variable, a parameter by
// value and by reference, an element of a String array of one and of two
// dimensions, of a dynamic array and of a Variant array, an item of a string
// list named plainly, through Strings and through a Variant), read and
// written at the ends and past them: index 0, 1, the length, the length
// plus 1, an empty text, a text of several bytes to a character (indexes
// count bytes). A copy taken before the writes keeps its text; the other
// elements and items stay as they were.
TEST(CharacterDesignatorTest, ReadsAndWritesAtAndPastTheEnds) {
  const std::string body = R"(
  X := 'abc'; t := X;
  for i := 0 to 4 do try Log(X[i]) except Log('r' + IntToStr(i)) end;
  for i := 0 to 4 do try X[i] := Chr(Ord('p') + i) except Log('w' + IntToStr(i)) end;
  try X[9] := '' except Log('w9') end;
  X[2] := '';
  Log(X + ' ' + t);
  X := 'aéb'; X[1] := 'x'; X[4] := 'c'; Log(X + ' ' + IntToStr(Length(X)) + ' ' + X[4]);
  X := ''; try Log(X[1]) except Log('e1') end; try X[1] := 'q' except Log('f1') end; Log('[' + X + ']');)";
  const std::string common = "r0 a b c r4 w0 w4 w9 qrs abc xéc 4 c e1 f1 []";
  const struct {
    const char* Place;
    const char* Params;
    const char* Args;
    const char* After;
    const char* Expected;
  } cases[] = {
      {"s", "", "", "", ""},
      {"v", "", "", "", ""},
      {"p", "p: String", "u", "Log(u);", " keep"},
      {"p", "var p: String", "u", "Log('[' + u + ']');", " []"},
      {"a[1]", "", "", "Log(a[0] + a[2]);", " n0n2"},
      {"m[1, 0]", "", "", "Log(m[0, 0] + m[1, 1]);", " n0n2"},
      {"d[1]", "", "", "Log(d[0] + d[2]);", " n0n2"},
      {"w[1]", "", "", "Log(w[0] + w[2]);", " n0n2"},
      {"sl[1]", "", "", "Log(sl[0] + sl[2] + IntToStr(sl.Count));", " n0n23"},
      {"sl.Strings[1]", "", "", "Log(sl[0] + sl[2] + IntToStr(sl.Count));", " n0n23"},
      {"L[1]", "", "", "Log(L[0] + L[2] + IntToStr(L.Count));", " n0n23"},
  };
  scriptrun::Runner runner;
  for (const auto& c : cases) {
    const std::string program = CharacterProgram(c.Place, c.Params, c.Args, body, c.After);
    EXPECT_EQ(runner.Run("PascalScript", program), common + c.Expected) << c.Place << " (" << c.Params << ")";
  }
}

// Counts the allocations of 20,000 bytes or more while Watching is set, where
// the address sanitizer lets a program see its allocations.
std::atomic<bool> gWatching{false};
std::atomic<int> gLargeAllocations{0};
#if VXN_TEST_ADDRESS_SANITIZER
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
constexpr bool kSeesAllocations = true;
void CountLargeAllocations() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(
      [](const volatile void*, size_t size) {
        if (size >= 20000 && gWatching) ++gLargeAllocations;
      },
      [](const volatile void*) {});
  (void)installed;
}
#else
constexpr bool kSeesAllocations = false;
void CountLargeAllocations() {}
#endif

// A loop that reads and writes every character of a text of 30,000 bytes
// ends with every character written, in a variable, an element and a list
// item (named plainly and through a Variant), and copies the text once at
// most (it is shared with t when the loop starts): each character is read
// and written where the text is. The text was copied for every character,
// so such a loop took the square of the text's length.
TEST(CharacterDesignatorTest, LoopsOverLongTexts) {
  CountLargeAllocations();
  const std::string body = R"(
  SetLength(t, 30000); X := t;
  Watch(True);
  for i := 1 to Length(X) do if X[i] = ' ' then X[i] := Chr(97 + i mod 26);
  Watch(False);
  Log(Copy(X, 1, 3) + Copy(X, Length(X) - 2, 3) + IntToStr(Length(t)) + '[' + Trim(t) + ']');)";
  for (const char* place : {"s", "v", "a[1]", "sl[1]", "L[1]"}) {
    scriptrun::Runner runner;
    runner.DeclareHostFunction("procedure Watch(On: Boolean)",
                               [](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                                 gWatching = VarArrayGet(p, {0}).AsBoolean();
                                 return Null();
                               });
    gLargeAllocations = 0;
    EXPECT_EQ(runner.Run("PascalScript", CharacterProgram(place, "", "", body, "")), "bcduvw30000[]") << place;
    if (kSeesAllocations) {
      EXPECT_LE(gLargeAllocations, 1) << place;
    }
  }
}

// A text given to a host routine or method, or taken a character of through
// a Variant, is not kept by them once the call is over: a variable appended to after each call still grows in place, so
// 100 appends to a text of 30,000 bytes copy it at most once (it is shared
// with t when the loop starts) and grow it once or twice (only the appends
// are watched: a routine may copy the text for its own work). The routine's
// parameter kept a share of the text, so each append copied all of it.
TEST(HostCallTest, TextsGivenToHostRoutinesStillGrowInPlace) {
  CountLargeAllocations();
  const std::string body = R"(
  SetLength(t, 30000); X := t;
  for i := 1 to 100 do begin Watch(True); X := X + 'x'; Watch(False); if CALL < -1 then Log('never') end;
  Log(Length(X)); Log(Length(t)))";
  for (const char* place : {"s", "v"}) {
    for (const char* call : {"Length(X)", "Pos('y', X)", "Measure(X)", "Keep(X)", "sl.IndexOfName(X)", "Ord(X[1])"}) {
      scriptrun::Runner runner;
      runner.DeclareHostFunction("procedure Watch(On: Boolean)",
                                 [](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                                   gWatching = VarArrayGet(p, {0}).AsBoolean();
                                   return Null();
                                 });
      runner.DeclareHostFunction("function Measure(s: String): Integer",
                                 [](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                                   return static_cast<Integer>(VarToStr(VarArrayGet(p, {0})).size());
                                 });
      // A var parameter that the routine leaves as it was.
      runner.DeclareHostFunction("function Keep(var s: String): Integer",
                                 [](TObject*, TClass, const std::string&, Variant&) -> Variant { return 0; });
      std::string text = body;
      text.replace(text.find("CALL"), 4, call);
      gLargeAllocations = 0;
      EXPECT_EQ(runner.Run("PascalScript", CharacterProgram(place, "", "", text, "")), "30100 30000")
          << place << " " << call;
      if (kSeesAllocations) {
        EXPECT_LE(gLargeAllocations, 3) << place << " " << call;
      }
    }
  }
}

// The start of F in the two tests below: a local set from the parameter,
// then the host routine called on the way down.
constexpr const char* kRoutineCallingTheHost = R"(var Raising: Boolean;
function F(n: Integer): Integer;
var a: Integer;
begin
  a := n * 10;
  if n > 0 then Host(n - 1);
)";

// A host routine that runs a script calling the same routine again (with a
// plain argument array or reading its caller's parameters) finds its own
// arguments once that call is over, also when the call raised, and its var
// parameter still reaches its argument: each call's values are its own.
// A routine running below a host routine is called again from a script
// routine the host runs: the outer call finds its parameter and local as it
// left them, also when the inner run raises and the host catches it.
TEST(HostCallTest, ARoutineCalledAgainFromBelowAHostRoutineKeepsTheOuterCallsLocals) {
  for (const char* raising : {"False", "True"}) {
    scriptrun::Runner runner;
    TfsScript* script = runner.Script.get();
    runner.DeclareHostFunction("procedure Host(n: Integer)", [script](TObject*, TClass, const std::string&, Variant& p) {
      try {
        script->CallRoutine("G", VarArrayOf({VarArrayGet(p, {0})}));
      } catch (const Exception&) {
      }
      return Null();
    });
    const std::string source = std::string(kRoutineCallingTheHost) + R"(  Result := a + n;
end;
procedure G(n: Integer);
begin
  Log(F(n));
  if Raising then RaiseException('inner');
end;
begin Raising := )" + raising + "; Log(F(2)) end.";
    EXPECT_EQ(runner.Run("PascalScript", source), "0 11 22") << raising;
  }
}

// A host routine calls the script routine that called it again, by
// CallRoutine and by CallRoutineByRef: the outer call goes on with its own
// parameter and local, also when the inner call raises and the host catches
// it, and the var values given back are the inner call's.
TEST(HostCallTest, ARoutineCalledBackByItsHostRoutineKeepsTheOuterCallsLocals) {
  for (const bool byRef : {false, true}) {
    for (const char* raising : {"False", "True"}) {
      scriptrun::Runner runner;
      TfsScript* script = runner.Script.get();
      Variant given;
      runner.DeclareHostFunction("procedure Host(n: Integer)",
                                 [script, byRef, &given](TObject*, TClass, const std::string&, Variant& p) {
                                   Variant arguments = VarArrayOf({VarArrayGet(p, {0})});
                                   try {
                                     if (byRef)
                                       script->CallRoutineByRef("F", arguments);
                                     else
                                       script->CallRoutine("F", arguments);
                                   } catch (const Exception&) {
                                   }
                                   given = VarArrayGet(arguments, {0});
                                   return Null();
                                 });
      const std::string source = std::string(kRoutineCallingTheHost) + R"(  if Raising and (n = 0) then RaiseException('inner');
  Result := a + n;
  n := n + 100;
  Log(Result);
end;
begin Raising := )" + raising + "; F(2) end.";
      const std::string what = std::string(byRef ? "by reference, " : "by value, ") + raising;
      EXPECT_EQ(runner.Run("PascalScript", source), std::string(raising) == "True" ? "11 22" : "0 11 22") << what;
      EXPECT_TRUE(VarSameTypeAndValue(given, Variant(byRef ? 101 : 1))) << what << ": " << VarToStr(given);
    }
  }
}

// A host routine finds the script of the routine call it runs in as the
// running local script: in a routine, in its recursive call, in another
// routine it calls, in the routine called back from below that one (a call
// again of a running routine), and again in each caller once the calls it
// made are over, also when an error leaves calls at depth; the main block,
// and the host after a call from outside, find none.
TEST(HostCallTest, TheRunningLocalScriptIsThatOfTheInnermostCall) {
  const char* const source = R"(function B(n: Integer): Integer; begin Where; Result := Back(n); Where end;
function A(n: Integer): Integer;
begin
  Where;
  if n > 0 then Result := A(n - 1) + B(n - 1) else Result := 1;
  if n = Fail then RaiseException('deep');
  Where;
end;
begin
  Where;
  try Log(A(1)) except Log('caught') end;
  Where;
end.)";
  const struct {
    int Fail;
    const char* Logged;
  } cases[] = {
      {-1, "main a a a b a a b a 2 main"},
      {0, "main a a caught main"},
      {1, "main a a a b a a b caught main"},
  };
  for (const auto& c : cases) {
    scriptrun::Runner r;
    TfsScript* script = r.Script.get();
    r.DeclareHostFunction("procedure Where", [&r, script](TObject*, TClass, const std::string&, Variant&) {
      const TfsScript* running = script->RunningLocalScript;
      const auto localOf = [script](const char* name) {
        return static_cast<TfsProcVariable*>(script->LookupName(name))->LocalScript;
      };
      r.Output += r.Output.empty() ? "" : " ";
      r.Output += !running ? "main" : running == localOf("A") ? "a" : running == localOf("B") ? "b" : "other";
      return Null();
    });
    r.DeclareHostFunction("function Back(n: Integer): Integer", [script](TObject*, TClass, const std::string&, Variant& p) {
      return script->CallRoutine("A", VarArrayOf({VarArrayGet(p, {0})}));
    });
    int fail = c.Fail;
    r.DeclareHostFunction("function Fail: Integer",
                          [&fail](TObject*, TClass, const std::string&, Variant&) { return Variant(fail); });
    EXPECT_EQ(r.Run("PascalScript", source), c.Logged) << c.Fail;
    EXPECT_EQ(script->RunningLocalScript, nullptr) << c.Fail;
    r.Output.clear();
    fail = -1;
    EXPECT_TRUE(VarSameTypeAndValue(script->CallRoutine("A", VarArrayOf({1})), Variant(2))) << c.Fail;
    EXPECT_EQ(r.Output, "a a a b a a b a") << c.Fail;
    EXPECT_EQ(script->RunningLocalScript, nullptr) << c.Fail;
  }
}

TEST(HostCallTest, AHostRoutineThatRunsTheScriptAgainKeepsItsArguments) {
  const char* const program = R"(var k, m: Integer; raising: Boolean;
procedure Again;
begin
  Log(Host('inner', k));
  if raising then RaiseException('boom');
end;
begin
  raising := RAISING;
  Log(Host('outer', m)); Log(k); Log(m);
end.)";
  for (const bool moduleStyle : {false, true}) {
    for (const char* raising : {"False", "True"}) {
      scriptrun::Runner runner;
      TfsScript* script = runner.Script.get();
      // Reads its text, runs Again when it is 'outer', reads it again and
      // gives its var parameter the length of what it read last.
      const auto body = [script](const Variant& before, const std::function<Variant()>& after,
                                 const std::function<void(Integer)>& setCount) -> Variant {
        const std::string first = VarToStr(before);
        if (first == "outer") {
          try {
            script->CallRoutine("Again", Null());
          } catch (const Exception&) {
          }
        }
        const std::string last = VarToStr(after());
        setCount(first == "outer" ? static_cast<Integer>(last.size()) : 9);
        return Variant(first + ":" + last);
      };
      script->DeclaredBy = fsDeclaredByModules;
      if (moduleStyle) {
        script->DeclareModuleFunction("function Host(s: String; var n: Integer): String",
                                      [body](TObject*, TClass, const std::string&, TfsMethodHelper* c) {
                                        return body(
                                            c->ParamValueAt(0), [c] { return c->ParamValueAt(0); },
                                            [c](Integer n) { c->Params(1)->SetValue(n); });
                                      });
      } else {
        script->DeclareFunction("function Host(s: String; var n: Integer): String",
                                [body](TObject*, TClass, const std::string&, Variant& p) {
                                  return body(
                                      VarArrayGet(p, {0}), [&p] { return VarArrayGet(p, {0}); },
                                      [&p](Integer n) { VarArrayPut(p, n, {1}); });
                                });
      }
      script->DeclaredBy = fsDeclaredByScript;
      std::string text = program;
      text.replace(text.find("RAISING"), 7, raising);
      EXPECT_EQ(runner.Run("PascalScript", text), "inner:inner outer:outer 9 5")
          << (moduleStyle ? "module" : "array") << " " << raising;
    }
  }
}

// Integer arguments, operators and results go as integers where the
// parameter, the operands and the function are typed Integer. Each case
// leaves what it gives in the Variant v, of the value and kind the path of
// Variants gives: an Integer within 32 bits, an Int64 past them, a host
// value of another kind kept or converted as its parameter's type says,
// Null kept. An overflow and a value that does not convert raise, a
// parameter assigned by its routine is the routine's own, and a call left
// by an error, or called again from below a host routine, finds its
// caller's values as they were.
TEST(IntegerCallTest, ArgumentsAndResultsKeepTheValueAndKindOfEveryPath) {
  const std::string routines = R"(var v: Variant; k: Integer; x: Extended;
function Same(n: Integer): Integer; begin Result := n end;
function Inc1(n: Integer): Integer; begin Result := n + 1 end;
function Dec1(n: Integer): Integer; begin Result := n - 1 end;
function Twice(n: Integer): Integer; begin n := n * 2; Result := n + Same(n) - n end;
function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;
function Sum2(a, b: Integer): Integer; begin Result := a + b end;
function Keep: Integer; begin end;
function R(n: Integer): Integer;
var a: Integer;
begin
  a := n * 10;
  if n = 0 then RaiseException('deep');
  try Result := R(n - 1) + a except Result := a + n end;
end;
function H(n: Integer): Integer;
var a: Integer;
begin
  a := n * 10;
  if n = 0 then Result := 0 else Result := a + Host(n - 1) + H(n - 1) + n;
end;
function G(n: Integer): Integer; begin Result := H(n) end;
)";
  const struct {
    const char* Run;
    const char* Logged;
    Variant Held;  // what v holds afterwards
  } cases[] = {
      {"v := Inc1(2147483646)", "2147483647", Variant(2147483647)},
      {"v := Inc1(2147483647)", "2147483648", Variant(Int64{2147483648})},
      {"v := Dec1(-2147483647)", "-2147483648", Variant(-2147483647 - 1)},
      {"v := Dec1(Dec1(-2147483647))", "-2147483649", Variant(Int64{-2147483649})},
      {"v := Dec1(Inc1(2147483647))", "2147483647", Variant(2147483647)},
      {"v := Inc1(9223372036854775806)", "9223372036854775807", Variant(Int64{INT64_MAX})},
      {"v := Inc1(Inc1(9223372036854775806))", "raised: Integer overflow", Null()},
      {"v := Same(9223372036854775807) + 1", "raised: Integer overflow", Null()},
      {"k := 2147483647; v := Same(k) + 1", "2147483648", Variant(Int64{2147483648})},
      {"k := Inc1(2147483647); v := k", "2147483648", Variant(Int64{2147483648})},
      {"x := Inc1(1) * 2; v := x", "4", Variant(4.0)},
      {"v := Sum2(2147483647, Sum2(1, 2147483647))", "4294967295", Variant(Int64{4294967295})},
      {"v := Twice(1073741824)", "2147483648", Variant(Int64{2147483648})},
      {"v := Fib(20)", "6765", Variant(6765)},
      {"v := Same(Small)", "5", Variant(static_cast<unsigned char>(5))},
      {"v := Same(Small) + 0", "5", Variant(5)},
      {"v := Same(Wide)", "5", Variant(Int64{5})},
      {"v := Same(Half)", "2", Variant(2)},
      {"v := Inc1(Half)", "3", Variant(3)},
      {"v := Same(Nothing)", "", Null()},
      {"v := Inc1(Nothing)", "", Null()},
      {"v := Keep", "", Null()},
      {"v := Same(Text)", "raised: Could not convert variant of type (String) into type (Int64)", Null()},
      {"v := R(3)", "61", Variant(61)},
      {"v := H(2)", "44", Variant(44)},
      // A call made again is the held one: the same edges on that path.
      {"for k := 1 to 2 do v := Same(k)", "2", Variant(2)},
      {"for k := 1 to 2 do v := Inc1(2147483647)", "2147483648", Variant(Int64{2147483648})},
      {"for k := 1 to 2 do v := Dec1(Dec1(-2147483647))", "-2147483649", Variant(Int64{-2147483649})},
      {"for k := 1 to 2 do v := Dec1(Inc1(2147483647))", "2147483647", Variant(2147483647)},
      {"for k := 1 to 2 do v := Same(9223372036854775807 - k + 1)", "9223372036854775806", Variant(Int64{INT64_MAX - 1})},
      {"for k := 1 to 2 do try v := Inc1(9223372036854775805 + k) except v := k end", "2", Variant(2)},
      {"for k := 1 to 2 do v := Same(Half)", "2", Variant(2)},
      {"for k := 1 to 2 do v := Same(Wide)", "5", Variant(Int64{5})},
      {"for k := 1 to 2 do v := Same(Small)", "5", Variant(static_cast<unsigned char>(5))},
      {"for k := 1 to 2 do v := Same(Wide) + k", "7", Variant(7)},
      {"for k := 1 to 2 do v := Same(Nothing)", "", Null()},
      {"for k := 1 to 2 do try v := Same(Text) except v := k end", "2", Variant(2)},
      {"for k := 1 to 2 do v := Fib(k + 9)", "89", Variant(89)},
  };
  for (const auto& c : cases) {
    scriptrun::Runner r;
    TfsScript* script = r.Script.get();
    const auto host = [&r](const char* syntax, Variant value) {
      r.DeclareHostFunction(syntax, [value](TObject*, TClass, const std::string&, Variant&) { return value; });
    };
    host("function Small: Integer", Variant(static_cast<unsigned char>(5)));
    host("function Wide: Integer", Variant(Int64{5}));
    host("function Half: Integer", Variant(2.5));
    host("function Nothing: Integer", Null());
    host("function Text: Integer", Variant("five"));
    r.DeclareHostFunction("function Host(n: Integer): Integer", [script](TObject*, TClass, const std::string&, Variant& p) {
      return script->CallRoutine("G", VarArrayOf({VarArrayGet(p, {0})}));
    });
    const std::string logged = r.Run("PascalScript", routines + "begin " + c.Run + "; Log(v) end.");
    EXPECT_EQ(logged, c.Logged) << c.Run;
    if (logged.rfind("raised: ", 0) == 0) continue;
    const Variant held = script->LookupName("v")->Value;
    EXPECT_TRUE(VarSameTypeAndValue(held, c.Held)) << c.Run << ": " << VarTypeAsText(held.VType());
  }
}

// A member call or an index of a Variant that is Null when compiled waits
// for a value: while it is Null (or no object), the designator is an error
// and stays waiting; once it has a value, it works. A member of a
// routine's result runs the routine once per use.
TEST(LateBoundDesignatorTest, WaitsForAValueAndRunsItsRoutinesOnce) {
  scriptrun::ExpectEveryLanguageLogs("null bad 2 null a c 2 2 2", {
      {"PascalScript", R"(
var sl, v: Variant; n: Integer;
procedure AddIt; begin sl.Add('x') end;
function F: Variant; begin n := n + 1; Result := sl end;
begin
  try AddIt except Log('null') end;
  sl := 5;
  try AddIt except Log('bad') end;
  sl := TStringList.Create;
  AddIt; AddIt;
  Log(sl.Count);
  try Log(v[1]) except Log('null') end;
  v := 'abc';
  Log(v[1]); Log(v[3]);
  Log(F.Count); Log(F.Count); Log(n);
  sl.Free;
end.)"},
      {"C++Script", R"(
Variant sl, v; int n;
void AddIt() { sl.Add("x"); }
Variant F() { n = n + 1; return sl; }
{
  try { AddIt(); } except { Log("null"); }
  sl = 5;
  try { AddIt(); } except { Log("bad"); }
  sl = new TStringList;
  AddIt(); AddIt();
  Log(sl.Count);
  try { Log(v[1]); } except { Log("null"); }
  v = "abc";
  Log(v[1]); Log(v[3]);
  Log(F().Count); Log(F().Count); Log(n);
  delete sl;
})"},
      {"BasicScript", R"(
dim sl, v, n = 0
sub AddIt
  sl.Add("x")
end sub
function F
  n = n + 1
  return sl
end function
try
  AddIt
catch
  Log("null")
end try
sl = 5
try
  AddIt
catch
  Log("bad")
end try
sl = new TStringList
AddIt : AddIt
Log(sl.Count)
try
  Log(v[1])
catch
  Log("null")
end try
v = "abc"
Log(v[1]) : Log(v[3])
Log(F.Count) : Log(F.Count) : Log(n)
delete sl
)"},
      {"JScript", R"(
var sl, v, n = 0;
function AddIt() { sl.Add("x"); }
function F() { n = n + 1; return sl; }
try { AddIt(); } except { Log("null"); }
sl = 5;
try { AddIt(); } except { Log("bad"); }
sl = new TStringList;
AddIt(); AddIt();
Log(sl.Count);
try { Log(v[1]); } except { Log("null"); }
v = "abc";
Log(v[1]); Log(v[3]);
Log(F().Count); Log(F().Count); Log(n);
delete sl;
)"},
  });
  scriptrun::Runner r;
  EXPECT_EQ(r.Run("JScript", "var sl; sl.Add(\"x\");"), "raised: Null value has no member 'Add'");
  EXPECT_EQ(r.Run("JScript", "var v; Log(v[1]);"), "raised: Null value cannot be indexed");
  // An undeclared name in the arguments still to be resolved is declared
  // when compiling.
  EXPECT_EQ(r.Run("JScript",
                  "var sl; sl = new TStringList; Log(sl.Count); sl.Add(y); Log(sl.Count); delete sl;"),
            "0 1");
}

// An index that calls a routine, on the way to a member of a Variant
// element, runs when the program does: not while it is compiled.
TEST(LateBoundDesignatorTest, IndexRoutinesRunOnlyWithTheProgram) {
  scriptrun::ExpectEveryLanguageLogs("0 F 1 1", {
      {"PascalScript", R"(
var a: array[0..1] of Variant; n: Integer;
function F: Integer; begin n := n + 1; Log('F'); Result := 0 end;
begin
  n := 0; a[0] := TStringList.Create; a[0].Add('x');
  Log(n); Log(a[F].Count); Log(n);
  a[0].Free;
end.)"},
      {"C++Script", R"(
Variant a[2]; int n;
int F() { n = n + 1; Log("F"); return 0; }
{
  n = 0; a[0] = new TStringList; a[0].Add("x");
  Log(n); Log(a[F()].Count); Log(n);
  a[0].Free();
})"},
      {"BasicScript", R"(
dim a[2], n
function F
  n = n + 1
  Log("F")
  return 0
end function
n = 0 : a[0] = new TStringList : a[0].Add("x")
Log(n) : Log(a[F].Count) : Log(n)
a[0].Free
)"},
      {"JScript", R"(
var a[2], n;
function F() { n = n + 1; Log("F"); return 0; }
n = 0; a[0] = new TStringList; a[0].Add("x");
Log(n); Log(a[F()].Count); Log(n);
a[0].Free();
)"},
  });
}

int gResolves = 0;

TEST_F(DesignatorTest, LateBindingResolvesOnceAtFirstUse) {
  // v.Size, with v a Variant: the link to v runs, then the rest is resolved
  // against the value v gave.
  TfsVariable* v = AddVar(s, "v", "Variant", fvtVariant, VarFromObject(&first));
  static TObject* object = nullptr;
  static TfsCustomVariable* size = nullptr;
  object = &first;
  size = Member("Size");
  const TfsDesignatorResolver loader =
      fsSetDesignatorResolver([](TfsDesignator& d, const Variant& value) {
        ++gResolves;
        EXPECT_EQ(VarToObject(value), object);
        d.AddLink(size);
        d.PendingSource.reset();
      });
  TfsDesignator late(&s);
  late.AddLink(v);
  late.PendingSource = std::make_unique<TfsXMLItem>();
  late.PendingSource->Name = "dsgn";
  late.PendingFrom = 1;
  late.MakeLateBound();
  first.Size = 3;
  EXPECT_EQ(late.GetValue(), 3);
  late.SetValue(4);
  EXPECT_EQ(first.Size, 4);
  EXPECT_EQ(gResolves, 1);
  EXPECT_EQ(late.TypeCode, fvtVariant);
  fsSetDesignatorResolver(loader);
}

}  // namespace

// Length(x) measures its argument's value where it stands: a String or
// Variant variable, a parameter, an array, an expression and a function
// that changes the variable it measures; the result is an Integer, the same
// as the host routine gives, and the argument's variable keeps its text
// (appending to it afterwards leaves the copy taken before alone).
TEST(HostCallTest, LengthMeasuresItsArgumentAsItStands) {
  const char* const declarations = R"(var s, t: String; v: Variant; n: Integer; a: array[2..6] of Integer;
function Grow: String; begin s := s + 'yz'; Result := s end;
function Measured(p: String): Integer; begin Result := Length(p) end;
)";
  const struct {
    const char* Run;
    Variant Held;  // n, or what is named after "n :="
  } cases[] = {
      {"s := ''; n := Length(s)", Variant(0)},
      {"s := 'a'; n := Length(s)", Variant(1)},
      {"s := 'aé€'; n := Length(s)", Variant(6)},
      {"s := 'abc'; n := Length(s + 'de')", Variant(5)},
      {"s := 'abc'; n := Length(s) + Length(s)", Variant(6)},
      {"s := 'abc'; n := Length(Grow) + Length(s)", Variant(10)},
      {"s := 'abc'; n := Length(s) + Length(Grow)", Variant(8)},
      {"n := Measured('four')", Variant(4)},
      {"v := 'wxyz'; n := Length(v)", Variant(4)},
      {"v := 12345; n := Length(v)", Variant(5)},
      {"v := Null; n := Length(v)", Variant(0)},
      {"v := VarArrayCreate([2, 5], 12); n := Length(v)", Variant(4)},
      {"n := Length(a)", Variant(5)},
      {"n := Length(IntToStr(Length('abcdefghijkl')))", Variant(2)},
      {"s := 'abc'; v := Length(s)", Variant(3)},
      {"s := 'abc'; t := s; n := Length(s); s := s + 'd'; n := Length(t)", Variant(3)},
  };
  for (const auto& c : cases) {
    scriptrun::Runner r;
    EXPECT_EQ(r.Run("PascalScript", std::string(declarations) + "begin " + c.Run + " end."), "") << c.Run;
    const std::string run = c.Run;
    const char* target = run.rfind("v := Length") != std::string::npos ? "v" : "n";
    const Variant held = r.Script->LookupName(target)->Value;
    EXPECT_TRUE(VarSameTypeAndValue(held, c.Held))
        << c.Run << ": " << target << " holds " << VarTypeAsText(held.VType()) << " " << VarToStr(held);
  }
}
