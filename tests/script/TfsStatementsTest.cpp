#include "script/TfsStatements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "script/fs_xml.h"
#include "tests/script/ScriptBuild.h"
#include "tests/script/ScriptRun.h"

using namespace scriptbuild;

namespace {

class StatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeclareBasicTypes(s);
    s.DeclareFunction("procedure Log(v: Variant)",
                      [this](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                        log += VarToStr(VarArrayGet(p, {0})) + " ";
                        return Null();
                      });
    s.DeclareFunction("procedure Fail(v: Variant)",
                      [](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                        throw Exception(VarToStr(VarArrayGet(p, {0})));
                      });
    i = AddVar(s, "i", "Integer", fvtInt, 0);
  }

  // Log(tokens) as a statement of script sc.
  TfsStatement* Log(TfsScript& sc, std::initializer_list<Token> value) {
    return Call(sc, Dsgn(sc, {{s.LookupName("Log"), {ExprP(sc, value)}}}));
  }
  TfsStatement* Fail(TfsScript& sc) {
    return Call(sc, Dsgn(sc, {{s.LookupName("Fail"), {ExprP(sc, {std::string("boom")})}}}));
  }
  template <typename T>
  T* Flow(TfsScript& sc) {
    return new T(&sc, "1:1", "");
  }
  TfsIfStmt* If(TfsScript& sc, std::initializer_list<Token> test, TfsStatement* then) {
    auto* st = new TfsIfStmt(&sc, "1:1", "");
    st->Test = Expr(sc, test);
    st->Add(then);
    return st;
  }
  // i := i + 1
  TfsStatement* Step(TfsScript& sc) { return Assign(sc, i, {Var(sc, i), Op{"+"}, 1}); }
  void Run() {
    log.clear();
    s.RunMainBlock();
  }

  TfsScript s{nullptr};
  std::string log;
  TfsVariable* i = nullptr;
};

TEST_F(StatementsTest, AssignmentsCallsAndSteps) {
  TfsVariable* x = AddVar(s, "x", "Extended", fvtFloat, 10.0);
  struct Case {
    TfsAssignmentStmt* st;
    double expected;
  };
  auto compound = [&](TfsAssignmentStmt* st, Variant e) {
    st->SetParts(Dsgn(s, {{x}}), Expr(s, {e}));
    return st;
  };
  const Case cases[] = {
      {compound(new TfsAssignPlusStmt(&s, "1:1", ""), 5), 15},
      {compound(new TfsAssignMinusStmt(&s, "1:1", ""), 3), 12},
      {compound(new TfsAssignMulStmt(&s, "1:1", ""), 2), 24},
      {compound(new TfsAssignDivStmt(&s, "1:1", ""), 16), 1.5},
      {Assign(s, x, {2, Op{"*"}, 4}), 8},
  };
  for (const Case& c : cases) {
    s.MainBlock->Clear();
    s.MainBlock->Add(c.st);
    Run();
    EXPECT_EQ(x->GetValue().AsDouble(), c.expected);
  }
  s.MainBlock->Clear();
  auto* inc = Call(s, Dsgn(s, {{i}}));
  inc->StepSign = "+";
  auto* dec = Call(s, Dsgn(s, {{x}}));
  dec->StepSign = "-";
  s.MainBlock->Add(inc);
  s.MainBlock->Add(Log(s, {Var(s, i)}));
  s.MainBlock->Add(dec);
  Run();
  EXPECT_EQ(i->GetValue(), 1);
  EXPECT_EQ(x->GetValue().AsDouble(), 7);
  EXPECT_EQ(log, "1 ");
}

// A long routine of every assignment form runs as each statement alone
// would: the plain forms (a variable or parameter given a constant, a
// variable or a parameter, and the compound forms with a constant) keep only
// what runs, the others their designator or expression; the program text is
// long enough to be let go in parts as it is loaded.
TEST(AssignmentPartsTest, ALongRoutineOfEveryFormRunsAndKeepsOnlyWhatRuns) {
  struct Form {
    const char* Statement;
    bool KeepsTarget, KeepsValue;
  };
  const Form forms[] = {
      {"a := 5;", false, false},       {"b := a;", false, false},     {"a := k;", false, false},
      {"a := a + 7;", false, false},   {"a := a - 2;", false, false}, {"e := 1.5;", false, false},
      {"e := e * 4;", false, false},
      {"e := e / 8;", false, false},   {"k := k + 1;", false, true}, {"s := s + 'x';", false, false},
      {"b := a * 2 + b;", false, true}, {"m[1] := a;", true, false},  {"m[1] := m[1] + b;", true, true},
      {"b := m[1];", false, true},     {"s[1] := 'y';", true, false},
  };
  const int rounds = 300;
  std::string source =
      "var a, b, k0: Integer; e: Extended; s: String; m: array[0..2] of Integer;\r\n"
      "procedure P(k: Integer);\r\nbegin\r\n";
  for (int r = 0; r < rounds; ++r)
    for (const Form& f : forms) source += std::string("  ") + f.Statement + "\r\n";
  source += "  k0 := k;\r\nend;\r\n\r\nbegin a := 0; b := 0; e := 1; s := ''; m[1] := 0; P(10);\r\n"
            "Log(a); Log(b); Log(e); Log(Length(s)); Log(Copy(s, 1, 2)); Log(m[1]); Log(k0) end.";
  ASSERT_GT(source.size() * 10, 2 * script::XmlSource::kDropAtLeast);
  // The same statements worked out here.
  int64_t a = 0, b = 0, k = 10, m1 = 0;
  double e = 1;
  std::string str;
  for (int r = 0; r < rounds; ++r) {
    a = 5, b = a, a = k, a += 7, a -= 2, e = 1.5, e *= 4, e /= 8, k += 1, str += 'x';
    b = a * 2 + b, m1 = a, m1 += b, b = m1, str[0] = 'y';
  }
  scriptrun::Runner runner;
  std::string expected = std::to_string(a) + " " + std::to_string(b) + " " + FloatToStr(e) + " " +
                         std::to_string(str.size()) + " " + str.substr(0, 2) + " " + std::to_string(m1) + " " +
                         std::to_string(k);
  EXPECT_EQ(runner.Run("PascalScript", source), expected);
  auto* routine = dynamic_cast<TfsProcVariable*>(runner.Script->LookupLocalName("P"));
  ASSERT_NE(routine, nullptr);
  TfsStatement* body = routine->LocalScript->MainBlock.get();
  ASSERT_EQ(body->ItemCount(), rounds * static_cast<Integer>(std::size(forms)) + 1);
  for (Integer i = 0; i < static_cast<Integer>(std::size(forms)); ++i) {  // the first round
    const Form& f = forms[static_cast<size_t>(i)];
    SCOPED_TRACE(std::to_string(i) + ": " + f.Statement);
    auto* st = dynamic_cast<TfsAssignmentStmt*>(body->Statements(i));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->TargetDesignator != nullptr, f.KeepsTarget);
    EXPECT_EQ(st->ValueExpr != nullptr, f.KeepsValue);
    ASSERT_TRUE(st->TargetItem && st->SourceItem);
  }
}

namespace {

// Statements run in PascalScript after some declarations, and what the named
// variable holds afterwards.
struct HeldAfterRun {
  const char* Run;
  const char* Target;
  Variant Held;
};

// Runs each case on a script of its own and checks the kind and value its
// target holds.
template <size_t N>
void ExpectHeldAfterRuns(const char* declarations, const HeldAfterRun (&cases)[N]) {
  for (const HeldAfterRun& c : cases) {
    scriptrun::Runner r;
    EXPECT_EQ(r.Run("PascalScript", std::string(declarations) + "begin " + c.Run + " end."), "") << c.Run;
    const Variant held = r.Script->LookupName(c.Target)->Value;
    EXPECT_TRUE(VarSameTypeAndValue(held, c.Held))
        << c.Run << ": " << c.Target << " holds " << VarTypeAsText(held.VType()) << " " << VarToStr(held);
  }
}

}  // namespace

// A variable or parameter assigned to a variable or parameter is stored as
// the target's type holds it: kept as it is, converted (halves rounded to
// even), refused with the conversion's error with the target unchanged,
// assigned to itself, and shared with the source without either changing
// the other afterwards. A String target takes the value's text.
TEST(AssignmentPartsTest, AVariableOrParameterReadIntoAnotherTakesTheTargetsType) {
  const char* const declarations = R"(var i: Integer; e: Extended; b: Boolean; s: String; v, w: Variant;
procedure P(p: Integer); begin p := v; i := p; w := p end;
procedure Q(p: Variant); begin w := p; p := 'changed' end;
)";
  const HeldAfterRun cases[] = {
      {"v := 2.5; i := v", "i", Variant(2)},
      {"v := 3.5; i := v", "i", Variant(4)},
      {"v := 2147483648.0; i := v", "i", Variant(Int64{2147483648})},
      {"i := 7; e := i", "e", Variant(7.0)},
      {"i := 7; v := i", "v", Variant(7)},
      {"e := 0.5; v := e", "v", Variant(0.5)},
      {"v := 1; b := v", "b", Variant(true)},
      {"v := 12; s := v", "s", Variant("12")},
      {"v := Null; i := v", "i", Null()},
      {"i := 5; v := 'abc'; try i := v except end", "i", Variant(5)},
      {"i := 5; i := i", "i", Variant(5)},
      {"v := 'abc'; v := v", "v", Variant("abc")},
      {"v := 'abc'; w := v; v := v + 'x'", "w", Variant("abc")},
      {"v := 'abc'; w := v; v := v + 'x'", "v", Variant("abcx")},
      {"w := 'abc'; v := w; w := w + 'x'", "v", Variant("abc")},
      {"v := 1.5; P(9)", "i", Variant(2)},
      {"v := 1.5; P(9)", "w", Variant(2)},
      {"v := 'abc'; Q(v)", "w", Variant("abc")},
      {"v := 'abc'; Q(v)", "v", Variant("abc")},
  };
  ExpectHeldAfterRuns(declarations, cases);
}

// A compound assignment or a step reads and writes the element its indexes
// name, running each index expression once: next() counts its calls.
TEST(CompoundAssignmentTest, ElementIsReadAndWrittenOnce) {
  // The same statements in C++Script and JScript.
  const std::string clike = R"(
  a[0] = 10; a[1] = 20; a[2] = 30; n = 0;
  a[next()]++; a[next()] += 5; a[next()] -= 3;
  n = 0; a[next()] *= 2; a[next()] /= 5; a[next()]--;
  Log(a[0]); Log(a[1]); Log(a[2]); Log(n);
  m[0, 0] = 1; m[0, 1] = 2; m[1, 0] = 3; m[1, 1] = 4; n = 0;
  m[next(), next()] += 10; Log(m[0, 1]); Log(m[1, 0]); Log(n);
  v = VarArrayCreate([0, 2], 12); v[0] = 1; v[1] = 2; v[2] = 3; n = 0;
  v[next()] += 10; v[next()]++; Log(v[0]); Log(v[1]); Log(v[2]); Log(n);
  sl = new TStringList; sl.Add("a"); sl.Add("b"); sl.Add("c"); n = 0;
  sl.Strings[next()] += "x"; sl[next()] += "y"; Log(sl[0]); Log(sl[1]); Log(sl[2]); Log(n);
  delete sl;
)";
  const std::string cpp = "int a[3], m[2, 2], n; Variant v; TStringList sl;\n"
                          "int next() { n = n + 1; return n - 1; }\n{" + clike + "}";
  const std::string jscript = "var a[3], m[2, 2], n, v, sl;\n"
                              "function next() { n = n + 1; return n - 1; }\n" + clike;
  scriptrun::ExpectEveryLanguageLogs("22 5 26 3 12 3 2 11 3 3 2 ax by c 2", {
      {"C++Script", cpp.c_str()},
      {"JScript", jscript.c_str()},
      {"BasicScript", R"(
dim a[3], m[2, 2], n, v, sl
function NextI
  n = n + 1
  return n - 1
end function
a[0] = 10 : a[1] = 20 : a[2] = 30 : n = 0
a[NextI]++ : a[NextI] += 5 : a[NextI] -= 3
n = 0 : a[NextI] *= 2 : a[NextI] /= 5 : a[NextI]--
Log(a[0]) : Log(a[1]) : Log(a[2]) : Log(n)
m[0, 0] = 1 : m[0, 1] = 2 : m[1, 0] = 3 : m[1, 1] = 4 : n = 0
m[NextI, NextI] += 10 : Log(m[0, 1]) : Log(m[1, 0]) : Log(n)
v = VarArrayCreate([0, 2], 12) : v[0] = 1 : v[1] = 2 : v[2] = 3 : n = 0
v[NextI] += 10 : v[NextI]++ : Log(v[0]) : Log(v[1]) : Log(v[2]) : Log(n)
sl = new TStringList : sl.Add("a") : sl.Add("b") : sl.Add("c") : n = 0
sl.Strings[NextI] += "x" : sl[NextI] += "y" : Log(sl[0]) : Log(sl[1]) : Log(sl[2]) : Log(n)
delete sl
)"},
  });
}

TEST_F(StatementsTest, BranchesAndCases) {
  // while i < 6 do begin i := i + 1;
  //   case i of 1: Log('one'); 2..3: continue; 5: break else Log(i) end end
  auto* loop = Flow<TfsWhileStmt>(s);
  loop->Test = Expr(s, {Var(s, i), Op{"<"}, 6});
  loop->Add(Step(s));
  auto* cs = Flow<TfsCaseStmt>(s);
  cs->Selector = Expr(s, {Var(s, i)});
  auto selector = [&](std::initializer_list<int> labels, bool range, TfsStatement* body) {
    auto* sel = Flow<TfsCaseSelector>(s);
    sel->Labels = std::make_unique<TfsSetExpression>();
    for (int l : labels) {
      sel->Labels->AddValue(ExprP(s, {l}));
      if (range && sel->Labels->ItemCount() == 1) sel->Labels->AddRange();
    }
    sel->Add(body);
    return sel;
  };
  cs->Add(selector({1}, false, Log(s, {std::string("one")})));
  cs->Add(selector({2, 3}, true, Flow<TfsContinueStmt>(s)));
  cs->Add(selector({5}, false, Flow<TfsBreakStmt>(s)));
  cs->ElsePart->Add(Log(s, {Var(s, i)}));
  loop->Add(cs);
  loop->Add(Log(s, {std::string("end")}));
  s.MainBlock->Add(loop);
  auto* st = If(s, {Var(s, i), Op{"="}, 5}, Log(s, {std::string("then")}));
  st->ElsePart->Add(Log(s, {std::string("else")}));
  s.MainBlock->Add(st);
  Run();
  EXPECT_EQ(log, "one end 4 end then ");
  EXPECT_FALSE(s.BreakRequested);
  EXPECT_FALSE(s.ContinueRequested);
}

TEST_F(StatementsTest, ForLoopsTakeTheirBoundsOnce) {
  TfsVariable* limit = AddVar(s, "limit", "Integer", fvtInt, 3);
  auto pascalFor = [&](int start, bool down) {
    auto* f = Flow<TfsForStmt>(s);
    f->LoopVariable = i;
    f->StartExpr = Expr(s, {start});
    f->LimitExpr = Expr(s, {Var(s, limit)});
    f->CountsDown = down;
    f->Add(Log(s, {Var(s, i)}));
    f->Add(Assign(s, limit, {10}));  // changing the end changes nothing
    return f;
  };
  struct Case {
    int start, limit;
    bool down;
    const char* visits;
    int after;
  } cases[] = {
      {1, 3, false, "1 2 3 ", 3},
      {3, 1, true, "3 2 1 ", 1},
      {5, 3, false, "", -7},  // no iteration leaves the variable alone
      {3, 5, true, "", -7},
      {4, 4, false, "4 ", 4},
  };
  for (const Case& c : cases) {
    limit->SetValue(c.limit);
    i->SetValue(-7);
    s.MainBlock->Clear();
    s.MainBlock->Add(pascalFor(c.start, c.down));
    Run();
    EXPECT_EQ(log, c.visits) << c.start << ".." << c.limit;
    EXPECT_EQ(i->GetValue(), c.after);
  }

  // For i = 10 To 1 Step -2
  auto* vb = Flow<TfsVbForStmt>(s);
  vb->LoopVariable = i;
  vb->StartExpr = Expr(s, {10});
  vb->LimitExpr = Expr(s, {1});
  vb->StepExpr = Expr(s, {-2});
  vb->Add(Log(s, {Var(s, i)}));
  s.MainBlock->Clear();
  s.MainBlock->Add(vb);
  Run();
  EXPECT_EQ(log, "10 8 6 4 2 ");

  // for (i = 0; i < 5; i++) { if (i == 1) continue; if (i == 3) break; Log(i) }
  auto* cpp = Flow<TfsCppForStmt>(s);
  cpp->InitPart->Add(Assign(s, i, {0}));
  cpp->Test = Expr(s, {Var(s, i), Op{"<"}, 5});
  cpp->NextPart->Add(Step(s));
  cpp->Add(If(s, {Var(s, i), Op{"="}, 1}, Flow<TfsContinueStmt>(s)));
  cpp->Add(If(s, {Var(s, i), Op{"="}, 3}, Flow<TfsBreakStmt>(s)));
  cpp->Add(Log(s, {Var(s, i)}));
  s.MainBlock->Clear();
  s.MainBlock->Add(cpp);
  Run();
  EXPECT_EQ(log, "0 2 ");

  // repeat i := i + 1 until i >= 3, and the do-while form
  for (bool whileForm : {false, true}) {
    auto* rp = Flow<TfsRepeatStmt>(s);
    rp->Add(Step(s));
    rp->Add(Log(s, {Var(s, i)}));
    rp->Test = whileForm ? Expr(s, {Var(s, i), Op{"<"}, 3}) : Expr(s, {Var(s, i), Op{">="}, 3});
    rp->WhileForm = whileForm;
    i->SetValue(0);
    s.MainBlock->Clear();
    s.MainBlock->Add(rp);
    Run();
    EXPECT_EQ(log, "1 2 3 ") << whileForm;
  }
}

TEST_F(StatementsTest, TryStatements) {
  // try Fail except Log('caught') end; Log('after')
  auto* except = Flow<TfsTryStmt>(s);
  except->CatchForm = true;
  except->Add(Fail(s));
  except->Add(Log(s, {std::string("skipped")}));
  except->HandlerPart->Add(Log(s, {std::string("caught")}));
  s.MainBlock->Add(except);
  // try 1 div 0 except Log('div') end: the class library's error is catchable
  auto* division = Flow<TfsTryStmt>(s);
  division->CatchForm = true;
  division->Add(Assign(s, i, {1, Op{"div"}, Var(s, i)}));
  division->HandlerPart->Add(Log(s, {std::string("div")}));
  s.MainBlock->Add(division);
  s.MainBlock->Add(Log(s, {std::string("after")}));
  Run();
  EXPECT_EQ(log, "caught div after ");

  // try Fail finally Log('finally') end: the exception goes on afterwards.
  s.MainBlock->Clear();
  auto* fin = Flow<TfsTryStmt>(s);
  fin->Add(Fail(s));
  fin->HandlerPart->Add(Log(s, {std::string("finally")}));
  s.MainBlock->Add(fin);
  EXPECT_THROW(Run(), Exception);
  EXPECT_EQ(log, "finally ");
  EXPECT_FALSE(s.IsRunning);
}

TEST_F(StatementsTest, FinallyRunsWholeAfterBreakContinueAndExit) {
  // while i < 3 do begin i := i + 1;
  //   try if i = 1 then continue; if i = 2 then break finally Log('f'); Log(i) end;
  //   Log('body') end
  auto* loop = Flow<TfsWhileStmt>(s);
  loop->Test = Expr(s, {Var(s, i), Op{"<"}, 3});
  loop->Add(Step(s));
  auto* tr = Flow<TfsTryStmt>(s);
  tr->Add(If(s, {Var(s, i), Op{"="}, 1}, Flow<TfsContinueStmt>(s)));
  tr->Add(If(s, {Var(s, i), Op{"="}, 2}, Flow<TfsBreakStmt>(s)));
  tr->HandlerPart->Add(Log(s, {std::string("f")}));
  tr->HandlerPart->Add(Log(s, {Var(s, i)}));
  loop->Add(tr);
  loop->Add(Log(s, {std::string("body")}));
  s.MainBlock->Add(loop);
  s.MainBlock->Add(Log(s, {std::string("done")}));
  Run();
  EXPECT_EQ(log, "f 1 f 2 done ");

  // procedure P; begin try exit finally Log('f') end; Log('not reached') end
  auto* p = new TfsProcVariable("P", false, &s, "", fvtVariant);
  s.AddItem("P", p);
  TfsScript& local = *p->LocalScript;
  auto* ptr = Flow<TfsTryStmt>(local);
  ptr->Add(Flow<TfsExitStmt>(local));
  ptr->HandlerPart->Add(Log(local, {std::string("f")}));
  ptr->HandlerPart->Add(Log(local, {std::string("g")}));
  local.MainBlock->Add(ptr);
  local.MainBlock->Add(Log(local, {std::string("not reached")}));
  s.MainBlock->Clear();
  s.MainBlock->Add(Call(s, Dsgn(s, {{p}})));
  s.MainBlock->Add(Log(s, {std::string("back")}));
  Run();
  EXPECT_EQ(log, "f g back ");  // exit leaves the routine only
}

TEST_F(StatementsTest, RunLineAndStopRunning) {
  std::vector<std::string> positions;
  struct Host {
    TfsScript* Script;
    std::vector<std::string>* Positions;
    void OnRunLine(TfsScript*, const std::string&, const std::string& pos) {
      Positions->push_back(pos);
      if (Positions->size() == 7) Script->StopRunning();
    }
  } host{&s, &positions};
  s.OnRunLine = TfsRunLineEvent(&host, &Host::OnRunLine);
  // An endless loop: while true do begin Log(i); i := i + 1 end; Log('after')
  auto* loop = new TfsWhileStmt(&s, "2:1", "");
  loop->Test = Expr(s, {true});
  auto* logI = Log(s, {Var(s, i)});
  logI->SourcePosition = "3:3";
  loop->Add(logI);
  loop->Add(Step(s));
  auto* with = new TfsWithStmt(&s, "9:9", "");
  loop->Add(with);
  with->WithVariable = AddVar(s, "0", "Integer", fvtInt);
  with->WithDesignator = Dsgn(s, {{i}});
  s.MainBlock->Add(loop);
  s.MainBlock->Add(Log(s, {std::string("after")}));
  Run();
  EXPECT_EQ(log, "0 1 ");
  // The loop announces itself again before each further round; the with
  // statement announces nothing; the stop came before "after".
  EXPECT_EQ(positions, (std::vector<std::string>{"2:1", "3:3", "1:1", "2:1", "3:3", "1:1", "2:1"}));
  EXPECT_EQ(with->WithVariable->GetValue(), 2);
  EXPECT_FALSE(s.StopRequested);
  EXPECT_FALSE(s.IsRunning);
}

TEST_F(StatementsTest, DeepRecursionIsAScriptError) {
  // procedure R; begin i := i + 1; R end
  auto* r = new TfsProcVariable("R", false, &s, "", fvtVariant);
  s.AddItem("R", r);
  r->LocalScript->MainBlock->Add(Step(*r->LocalScript));
  r->LocalScript->MainBlock->Add(Call(*r->LocalScript, Dsgn(*r->LocalScript, {{r}})));
  // try R except Log(i) end
  auto* tr = Flow<TfsTryStmt>(s);
  tr->CatchForm = true;
  tr->Add(Call(s, Dsgn(s, {{r}})));
  tr->HandlerPart->Add(Log(s, {Var(s, i)}));
  s.MainBlock->Add(tr);
  Run();
  // Every build nests the whole number of calls allowed.
  EXPECT_EQ(i->GetValue().AsInteger(), fsMaxCallDepth);
  EXPECT_EQ(log, VarToStr(i->GetValue()) + " ");
  EXPECT_FALSE(r->Running);
  // The depth count is back to zero: a fresh run gets as deep again.
  const Variant reached = i->GetValue();
  i->SetValue(0);
  Run();
  EXPECT_EQ(i->GetValue(), reached);
}

TEST_F(StatementsTest, RoutinesCalledByTheHost) {
  // procedure SetFive(var v: Integer; w: Integer); begin v := 5; Log(w) end
  auto* p = new TfsProcVariable("SetFive", false, &s, "", fvtVariant);
  s.AddItem("SetFive", p);
  auto* v = new TfsParamItem("v", true, false, "Integer", fvtInt);
  auto* w = new TfsParamItem("w", false, false, "Integer", fvtInt);
  p->AddParam(v);
  p->AddParam(w);
  p->LocalScript->MainBlock->Add(Assign(*p->LocalScript, v, {5}));
  p->LocalScript->MainBlock->Add(Log(*p->LocalScript, {Var(*p->LocalScript, w)}));
  Variant args = VarArrayOf({1, 9});
  EXPECT_TRUE(VarIsNull(s.CallRoutineByRef("setfive", args)));
  EXPECT_EQ(VarArrayGet(args, {0}), 5);
  EXPECT_EQ(log, "9 ");
  Variant tooMany = VarArrayOf({1, 2, 3});
  EXPECT_THROW(s.CallRoutine("SetFive", tooMany), EListError);
}

// Break, continue and exit requests end with the loop or routine they belong
// to: none outlives it, also when an exception leaves it, so the statements
// after it all run. P's finally part asks for continue while an exception
// passes; Q's asks for exit; R asks for continue outside any loop; the for
// loop is left by a break beside a continue; the while loop by an exception
// beside a break.
TEST(FlowRequestsTest, NoRequestOutlivesItsLoopOrRoutine) {
  const char* const expected =
      "p caught p p-end p p-end q-caught q-handled q-end r r r-end 1 w-caught w-handled end";
  scriptrun::ExpectEveryLanguageLogs(expected, {
      {"PascalScript", R"(
var i: Integer;
procedure P(fail: Boolean);
var k: Integer;
begin
  Log('p');
  for k := 1 to 1 do try if fail then RaiseException('x') finally continue end;
  Log('p-end');
end;
procedure Q;
begin
  try
    try RaiseException('y') finally Exit end;
  except
    Log('q-caught'); Log('q-handled');
  end;
  Log('q-end');
end;
procedure R(skip: Boolean);
begin
  Log('r'); if skip then continue; Log('r-end');
end;
begin
  try P(True) except Log('caught') end;
  P(False); P(False); Q; R(True); R(False);
  for i := 1 to 3 do try continue finally break end;
  Log(i);
  try
    while True do try RaiseException('z') finally break end;
  except
    Log('w-caught'); Log('w-handled');
  end;
  Log('end');
end.)"},
      {"C++Script", R"(
int i;
void P(bool fail) {
  int k;
  Log("p");
  for (k = 1; k <= 1; k++) try { if (fail) RaiseException("x"); } finally { continue; }
  Log("p-end");
}
void Q() {
  try {
    try { RaiseException("y"); } finally { exit; }
  } except { Log("q-caught"); Log("q-handled"); }
  Log("q-end");
}
void R(bool skip) { Log("r"); if (skip) continue; Log("r-end"); }
{
  try { P(true); } except { Log("caught"); }
  P(false); P(false); Q(); R(true); R(false);
  for (i = 1; i <= 3; i++) try { continue; } finally { break; }
  Log(i);
  try {
    while (true) try { RaiseException("z"); } finally { break; }
  } except { Log("w-caught"); Log("w-handled"); }
  Log("end");
})"},
      {"BasicScript", R"(
sub P(fail)
  Log("p")
  for k = 1 to 1
    try
      if fail then RaiseException("x")
    finally
      continue
    end try
  next
  Log("p-end")
end sub
sub Q
  try
    try
      RaiseException("y")
    finally
      exit
    end try
  catch
    Log("q-caught") : Log("q-handled")
  end try
  Log("q-end")
end sub
sub R(skip)
  Log("r") : if skip then continue
  Log("r-end")
end sub
try
  P(True)
catch
  Log("caught")
end try
P(False) : P(False) : Q : R(True) : R(False)
for i = 1 to 3
  try
    continue
  finally
    break
  end try
next
Log(i)
try
  while True
    try
      RaiseException("z")
    finally
      break
    end try
  wend
catch
  Log("w-caught") : Log("w-handled")
end try
Log("end")
)"},
      {"JScript", R"(
function P(fail) {
  Log("p");
  for (k = 1; k <= 1; k++) try { if (fail) RaiseException("x"); } finally { continue; }
  Log("p-end");
}
function Q() {
  try {
    try { RaiseException("y"); } finally { return; }
  } except { Log("q-caught"); Log("q-handled"); }
  Log("q-end");
}
function R(skip) { Log("r"); if (skip) continue; Log("r-end"); }
try { P(true); } except { Log("caught"); }
P(false); P(false); Q(); R(true); R(false);
for (i = 1; i <= 3; i++) try { continue; } finally { break; }
Log(i);
try {
  while (true) try { RaiseException("z"); } finally { break; }
} except { Log("w-caught"); Log("w-handled"); }
Log("end");
)"},
  });
}

// A host stops a run from its run-line hook. Loops whose bodies announce
// nothing stop too: each round announces the loop. Going counts its calls
// and ends the loop itself after 100000 rounds, so a loop that misses the
// stop still ends, and then logs "after".
TEST(FlowRequestsTest, EveryLoopRoundHonoursAStop) {
  constexpr int kStopAt = 50;
  const scriptrun::LanguageProgram programs[] = {
      {"PascalScript", "begin while Going do begin end; Log('after') end."},
      {"PascalScript", "begin repeat until not Going; Log('after') end."},
      {"PascalScript", "begin while Going do continue; Log('after') end."},
      {"PascalScript", "var i: Integer; begin for i := 1 to 100000 do ; Log('after') end."},
      {"C++Script", "{ while (Going()) {} Log(\"after\"); }"},
      {"C++Script", "{ do {} while (Going()); Log(\"after\"); }"},
      {"C++Script", "{ int i; for (i = 0; Going(); ) {} Log(\"after\"); }"},
      {"BasicScript", "while Going\r\nwend\r\nLog(\"after\")\r\n"},
      {"BasicScript", "do\r\nloop while Going\r\nLog(\"after\")\r\n"},
      {"BasicScript", "for i = 1 to 100000\r\nnext\r\nLog(\"after\")\r\n"},
      {"JScript", "while (Going()) {} Log(\"after\");"},
      {"JScript", "do {} while (Going()); Log(\"after\");"},
      {"JScript", "for (i = 0; Going(); ) {} Log(\"after\");"},
  };
  for (const auto& p : programs) {
    scriptrun::Runner r;
    int rounds = 0;
    r.Script->DeclaredBy = fsDeclaredByModules;
    r.Script->DeclareFunction("function Going: Boolean",
                              [&rounds](TObject*, TClass, const std::string&, Variant&) -> Variant {
                                return ++rounds < 100000;
                              });
    r.Script->DeclaredBy = fsDeclaredByScript;
    struct Host {
      TfsScript* Script;
      int Lines = 0;
      void OnRunLine(TfsScript*, const std::string&, const std::string&) {
        if (++Lines == kStopAt) Script->StopRunning();
      }
    } host{r.Script.get()};
    r.Script->OnRunLine = TfsRunLineEvent(&host, &Host::OnRunLine);
    EXPECT_EQ(r.Run(p.Language, p.Source), "") << p.Language << ": " << p.Source;
    EXPECT_EQ(host.Lines, kStopAt) << p.Language << ": " << p.Source;
    EXPECT_LT(rounds, kStopAt) << p.Language << ": " << p.Source;
    EXPECT_FALSE(r.Script->StopRequested);
  }
}

// An if runs the branch its test chooses whole, whether the branch has no
// statement, one or two, with an else part or none, and runs neither when
// its test stops the run.
TEST(FlowRequestsTest, AnIfRunsTheChosenBranchWholeAndNeitherAfterAStop) {
  const auto branch = [](char name, int size) {
    std::string text = "begin";
    for (int i = 1; i <= size; ++i) text += std::string(i > 1 ? ";" : "") + " Log('" + name + std::to_string(i) + "')";
    return text + " end";
  };
  const auto logs = [](char name, int size) {
    std::string text;
    for (int i = 1; i <= size; ++i) text += std::string(1, name) + std::to_string(i) + " ";
    return text;
  };
  for (const bool stop : {false, true})
    for (const bool holds : {true, false})
      for (int thenSize = 0; thenSize <= 2; ++thenSize)
        for (int elseSize = -1; elseSize <= 2; ++elseSize) {  // -1: no else part
          scriptrun::Runner r;
          TfsScript* script = r.Script.get();
          r.DeclareHostFunction("function Check: Boolean",
                                [script, stop, holds](TObject*, TClass, const std::string&, Variant&) -> Variant {
                                  if (stop) script->StopRunning();
                                  return holds;
                                });
          // A branch of one statement is that statement alone, not a list.
          const std::string thenPart = thenSize == 1 ? "Log('t1')" : branch('t', thenSize);
          const std::string elsePart = elseSize < 0 ? "" : " else " + (elseSize == 1 ? "Log('e1')" : branch('e', elseSize));
          const std::string source = "begin if Check then " + thenPart + elsePart + "; Log('after') end.";
          const std::string expected = stop ? "" : (holds ? logs('t', thenSize) : logs('e', std::max(elseSize, 0))) + "after";
          EXPECT_EQ(r.Run("PascalScript", source), expected) << source << (stop ? " stopping" : "");
        }
}

// A host routine that stops the run from inside a recursion without loops
// (one argument, which goes straight to its parameter, and two, which wait
// on the native stack), at the first call, a few levels down and thousands
// of levels down: no routine body runs after the stop, and the statement
// after the recursion never runs. The same in a script nested below
// another, where the stop stands on the running script, between the
// routine and the outermost script.
TEST(FlowRequestsTest, AStopEndsADeepRecursionAtOnce) {
  const struct {
    const char* Source;
    int StopAt;
  } cases[] = {
      {"function F(n: Integer): Integer; begin Tick; if n < 2 then Result := n else Result := F(n - 1) + F(n - 2) end;\n"
       "begin Log(F(18)); Log('after') end.", 1},
      {"function F(n: Integer): Integer; begin Tick; if n < 2 then Result := n else Result := F(n - 1) + F(n - 2) end;\n"
       "begin Log(F(18)); Log('after') end.", 7},
      {"function D(n: Integer): Integer; begin Tick; if n = 0 then Result := 0 else Result := D(n - 1) + D(0) end;\n"
       "begin Log(D(6000)); Log('after') end.", 5000},
      {"function E(n, k: Integer): Integer; begin Tick; if n = 0 then Result := k else Result := E(n - 1, k + 1) + E(0, k) end;\n"
       "begin Log(E(6000, 0)); Log('after') end.", 5000},
  };
  for (const bool nested : {false, true})
    for (const auto& c : cases) {
      TfsScript outer(nullptr);
      scriptrun::Runner r;
      if (nested) r.Script->ParentScript = &outer;
      int ticks = 0;
      int afterStop = 0;
      TfsScript* script = r.Script.get();
      r.Script->DeclaredBy = fsDeclaredByModules;
      r.Script->DeclareFunction(
          "procedure Tick", [&, script](TObject*, TClass, const std::string&, Variant&) -> Variant {
            if (++ticks == c.StopAt) script->StopRunning();
            if (ticks > c.StopAt) ++afterStop;
            return Null();
          });
      r.Script->DeclaredBy = fsDeclaredByScript;
      const std::string logged = r.Run("PascalScript", c.Source);
      EXPECT_EQ(logged.find("after"), std::string::npos)
          << c.Source << " " << c.StopAt << ": " << logged;
      EXPECT_EQ(ticks, c.StopAt) << c.Source << (nested ? " nested" : "");
      EXPECT_EQ(afterStop, 0) << c.Source << (nested ? " nested" : "");
      EXPECT_FALSE(r.Script->StopRequested);
    }
}

// A recursive routine left at depth 49 by an error, a stop or an argument
// of the wrong type, in a run and called from outside one: no call of the
// routine is counted as running afterwards, so the routine called again
// from outside runs whole (a call that still counted as running would keep
// the stop of the run before and skip its body).
TEST(FlowRequestsTest, ARecursionLeftAtDepthLeavesNoCallRunning) {
  enum class Leave { None, Raise, Stop, Text };
  const char* const source = R"(function R(n: Integer): Integer;
begin
  if n = 0 then Result := 0
  else if n = 1 then Result := R(Deep) + 1
  else Result := R(n - 1) + 1;
end;
begin Log(R(50)); Log('after') end.)";
  for (const Leave leave : {Leave::None, Leave::Raise, Leave::Stop, Leave::Text}) {
    for (const bool fromOutside : {false, true}) {
      scriptrun::Runner r;
      TfsScript* script = r.Script.get();
      Leave mode = leave;
      r.DeclareHostFunction("function Deep: Variant", [&mode, script](TObject*, TClass, const std::string&, Variant&) -> Variant {
        switch (mode) {
          case Leave::Raise: throw Exception("deep");
          case Leave::Stop: script->StopRunning(); return 0;
          case Leave::Text: return "not a number";
          case Leave::None: break;
        }
        return 0;
      });
      const std::string what = std::to_string(static_cast<int>(leave)) + (fromOutside ? " from outside" : " in a run");
      if (fromOutside) {
        ASSERT_EQ(r.Compile("PascalScript", source), "ok");
        if (leave == Leave::Raise || leave == Leave::Text)
          EXPECT_ANY_THROW(script->CallRoutine("R", VarArrayOf({50}))) << what;
        else
          script->CallRoutine("R", VarArrayOf({50}));
      } else {
        const std::string logged = r.Run("PascalScript", source);
        if (leave == Leave::None) EXPECT_EQ(logged, "50 after");
        if (leave == Leave::Raise) EXPECT_EQ(logged, "raised: deep");
        if (leave == Leave::Text) EXPECT_EQ(logged.rfind("raised: ", 0), 0u) << logged;
        if (leave == Leave::Stop) EXPECT_EQ(logged.find("after"), std::string::npos) << logged;
      }
      EXPECT_EQ(script->ActiveCalls, 0) << what;
      auto* routine = static_cast<TfsProcVariable*>(script->LookupName("R"));
      ASSERT_NE(routine, nullptr);
      EXPECT_FALSE(routine->Running) << what;
      mode = Leave::None;
      EXPECT_TRUE(VarSameTypeAndValue(script->CallRoutine("R", VarArrayOf({30})), Variant(30))) << what;
      EXPECT_EQ(script->ActiveCalls, 0) << what;
    }
  }
}

// A stop made while one routine call loops holds for every later call of
// the run: the second looping call of the same statement, an argument list
// of two looping calls, an outer call of a recursive routine, a routine
// whose own statement calls two. Spin counts its calls and ends a loop
// after 100000 rounds, so a call that misses the stop still returns; the
// host counts the lines announced after it stopped the run.
TEST(FlowRequestsTest, AStopHoldsForEveryLaterCallOfTheRun) {
  constexpr int kStopAt = 20;
  const scriptrun::LanguageProgram programs[] = {
      {"PascalScript", R"(var x: Integer;
function F(n: Integer): Integer; begin while Spin do n := n + 1; Result := n; end;
procedure P(a, b: Integer); begin Log(a + b); end;
function R(n: Integer): Integer; begin if n > 0 then x := R(n - 1); repeat until not Spin; Result := n; end;
function G(n: Integer): Integer; begin Result := F(n) + F(n + 1); end;
begin
  Log('before');
  case Shape of
    0: x := F(1) + F(2);
    1: P(F(1), F(2));
    2: Log(F(1) + F(2));
    3: x := R(3);
    4: x := G(1) * 2 + G(2);
  end;
  Log('after');
end.)"},
      {"C++Script", R"(int x;
int F(int n) { while (Spin()) n = n + 1; return n; }
void P(int a, int b) { Log(a + b); }
int R(int n) { if (n > 0) x = R(n - 1); do {} while (Spin()); return n; }
int G(int n) { return F(n) + F(n + 1); }
{
  Log("before");
  switch (Shape()) {
    case 0: { x = F(1) + F(2); }
    case 1: { P(F(1), F(2)); }
    case 2: { Log(F(1) + F(2)); }
    case 3: { x = R(3); }
    case 4: { x = G(1) * 2 + G(2); }
  }
  Log("after");
})"},
      {"BasicScript", R"(dim x
function F(n)
  while Spin
    n = n + 1
  wend
  return n
end function
sub P(a, b)
  Log(a + b)
end sub
function R(n)
  if n > 0 then x = R(n - 1)
  do
  loop while Spin
  return n
end function
function G(n)
  return F(n) + F(n + 1)
end function
Log("before")
select case Shape
  case 0:
    x = F(1) + F(2)
  case 1:
    P(F(1), F(2))
  case 2:
    Log(F(1) + F(2))
  case 3:
    x = R(3)
  case 4:
    x = G(1) * 2 + G(2)
end select
Log("after")
)"},
      // The same statements as C++Script's, with untyped declarations.
      {"JScript", R"(var x;
function F(n) { while (Spin()) n = n + 1; return n; }
function P(a, b) { Log(a + b); }
function R(n) { if (n > 0) x = R(n - 1); do {} while (Spin()); return n; }
function G(n) { return F(n) + F(n + 1); }
Log("before");
switch (Shape()) { case 0: { x = F(1) + F(2); } case 1: { P(F(1), F(2)); } case 2: { Log(F(1) + F(2)); }
  case 3: { x = R(3); } case 4: { x = G(1) * 2 + G(2); } }
Log("after");
)"},
  };
  for (const auto& p : programs) {
    for (int shape = 0; shape < 5; ++shape) {
      scriptrun::Runner r;
      int rounds = 0;
      scriptrun::DeclareSpin(r, rounds);
      r.DeclareHostFunction("function Shape: Integer",
                            [shape](TObject*, TClass, const std::string&, Variant&) -> Variant { return shape; });
      scriptrun::StopAtLine host(r.Script.get(), kStopAt);
      const std::string output = r.Run(p.Language, p.Source);
      const std::string what = std::string(p.Language) + ", shape " + std::to_string(shape);
      // A host routine called in the statement that was stopped still
      // runs (Log of shape 2 logs what the calls returned); nothing after.
      EXPECT_EQ(output.substr(0, 6), "before") << what;
      EXPECT_EQ(output.find("after"), std::string::npos) << what << ": " << output;
      EXPECT_EQ(host.Lines, kStopAt) << what << ": lines announced after the stop";
      EXPECT_LT(rounds, kStopAt) << what;
      EXPECT_FALSE(r.Script->StopRequested) << what;
    }
  }
}

}  // namespace

// x := x + e onto a variable or parameter adds to its own value: a text
// shared with another variable or parameter (t := s, a parameter given s, s
// itself as e) is left to the other as it was; a text grown one character at
// a time past each size its storage had is whole; targets that hold no text
// add as "+" does.
TEST(CompoundAssignmentTest, AppendingChangesOnlyTheTargetsOwnText) {
  const char* const declarations = R"(var s, t: String; v, w: Variant; i: Integer; c: Char;
procedure P(p: String); begin p := p + 'x'; w := p end;
procedure Q(p: String); begin s := s + p; w := p end;
)";
  const HeldAfterRun cases[] = {
      {"s := 'ab'; s := s + 'x'", "s", Variant("abx")},
      {"s := ''; s := s + 'x'", "s", Variant("x")},
      {"s := 'ab'; s := s + ''", "s", Variant("ab")},
      {"s := 'ab'; t := 'cd'; s := s + t", "s", Variant("abcd")},
      {"s := 'ab'; t := 'cd'; s := s + t", "t", Variant("cd")},
      {"s := 'ab'; t := s; s := s + 'x'", "s", Variant("abx")},
      {"s := 'ab'; t := s; s := s + 'x'", "t", Variant("ab")},
      {"s := 'ab'; t := s; t := t + 'y'", "s", Variant("ab")},
      {"s := 'ab'; s := s + s", "s", Variant("abab")},
      {"s := 'ab'; t := s; s := s + s", "t", Variant("ab")},
      {"s := 'ab'; t := s; s := s + t; s := s + t", "s", Variant("ababab")},
      {"s := 'ab'; P(s)", "w", Variant("abx")},
      {"s := 'ab'; P(s)", "s", Variant("ab")},
      {"s := 'ab'; Q(s)", "s", Variant("abab")},
      {"s := 'ab'; Q(s)", "w", Variant("ab")},
      {"v := 'ab'; w := v; v := v + 'x'", "v", Variant("abx")},
      {"v := 'ab'; w := v; v := v + 'x'", "w", Variant("ab")},
      {"v := 'ab'; try v := v + 5 except end", "v", Variant("ab")},
      {"v := 2; v := v + 5", "v", Variant(7)},
      {"v := 1.5; v := v + 1", "v", Variant(2.5)},
      {"v := 2; w := '5'; v := v + w", "v", Variant(7)},
      {"i := 2147483647; i := i + 1", "i", Variant(Int64{2147483648})},
      {"c := 'a'; c := c + 'b'", "c", Variant("ab")},
      {"for i := 1 to 300 do s := s + Chr(48 + i mod 10); t := s", "t",
       Variant([] {
         std::string text;
         for (int i = 1; i <= 300; ++i) text += static_cast<char>('0' + i % 10);
         return text;
       }())},
  };
  ExpectHeldAfterRuns(declarations, cases);
}
