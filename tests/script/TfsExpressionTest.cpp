#include "script/TfsExpression.h"

#include <gtest/gtest.h>

#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/SysUtils.h"
#include "tests/script/ScriptBuild.h"

using namespace scriptbuild;

namespace {

class ExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override { DeclareBasicTypes(s); }
  TfsScript s{nullptr};
};

std::string S(const char* text) { return text; }

TEST_F(ExpressionTest, PrioritiesBracketsAndAssociation) {
  struct Case {
    std::unique_ptr<TfsExpression> e;
    Variant expected;
    TfsVarType type;
  };
  Case cases[] = {
      {Expr(s, {2, Op{"+"}, 3, Op{"*"}, 4}), 14, fvtInt},
      {Expr(s, {Op{"("}, 2, Op{"+"}, 3, Op{")"}, Op{"*"}, 4}), 20, fvtInt},
      {Expr(s, {10, Op{"-"}, 4, Op{"-"}, 3}), 3, fvtInt},
      {Expr(s, {2, Op{"*"}, Op{"("}, Op{"("}, 1, Op{"+"}, 2, Op{")"}, Op{")"}}), 6, fvtInt},
      {Expr(s, {7, Op{"/"}, 2}), 3.5, fvtFloat},
      {Expr(s, {7, Op{"div"}, 2}), 3, fvtInt},
      {Expr(s, {7, Op{"MOD"}, 2}), 1, fvtInt},
      {Expr(s, {Op{"unminus"}, 2, Op{"+"}, 3}), 1, fvtInt},
      {Expr(s, {1, Op{"+"}, 2.5}), 3.5, fvtFloat},
      {Expr(s, {1, Op{"shl"}, 4, Op{"or"}, 1}), 17, fvtInt},
      {Expr(s, {Op{"not"}, true, Op{"="}, false}), true, fvtBool},
      {Expr(s, {1, Op{"<"}, 2, Op{"="}, true}), true, fvtBool},  // comparisons associate left
      {Expr(s, {S("ab"), Op{"+"}, S("c")}), S("abc"), fvtString},
      {Expr(s, {6, Op{"xor"}, 3}), 5, fvtInt},
      // Shifts are 64 bits wide, like + - * div mod: the count modulo 64,
      // shr unsigned, an Integer when the result fits 32 bits.
      {Expr(s, {-8, Op{"shr"}, 60}), 15, fvtInt},
      {Expr(s, {1, Op{"shl"}, 32}), Int64{4294967296}, fvtInt},
      {Expr(s, {1, Op{"shl"}, 31}), Int64{2147483648}, fvtInt},
      {Expr(s, {3, Op{"shl"}, 65}), 6, fvtInt},
      {Expr(s, {Int64{4294967296}, Op{"shr"}, 32}), 1, fvtInt},
      {Expr(s, {-1, Op{"shr"}, 1}), Int64{INT64_MAX}, fvtInt},
  };
  for (Case& c : cases) {
    const Variant v = c.e->GetValue();
    EXPECT_TRUE(VarSameTypeAndValue(v, c.expected) || v == c.expected)
        << v << " expected " << c.expected;
    EXPECT_EQ(c.e->TypeCode, c.type) << c.expected;
  }
}

// An Integer variable beside a constant integer is computed on the
// variable's own value; every value it may hold (none, the 32- and 64-bit
// edges) gives what the same operator gives with the constant in a
// variable, errors included.
TEST_F(ExpressionTest, AConstantOnTheRightGivesWhatAVariableThereGives) {
  TfsVariable* x = AddVar(s, "x", "Integer", fvtInt);
  TfsVariable* y = AddVar(s, "y", "Integer", fvtInt);
  const Variant held[] = {Null(), Variant(), 0, 7, -7, INT32_MAX, INT32_MIN,
                          Variant(Int64{INT32_MAX} + 1), Variant(INT64_MAX), Variant(INT64_MIN)};
  const Variant constants[] = {0, 1, -1, 2, INT32_MAX};
  const char* const operators[] = {"+", "-", "*", "div", "mod", "<", "<=", ">", ">=", "=", "<>"};
  const auto outcome = [](TfsExpression& e) -> std::string {
    try {
      const Variant v = e.GetValue();
      return std::to_string(VarType(v)) + ":" + VarToStr(v);
    } catch (const Exception& error) {
      return std::string("raised: ") + error.what();
    }
  };
  for (const char* op : operators)
    for (const Variant& c : constants) {
      const auto withConstant = Expr(s, {Var(s, x), Op{op}, c});
      const auto withVariable = Expr(s, {Var(s, x), Op{op}, Var(s, y)});
      y->Value = c;
      for (const Variant& v : held) {
        x->Value = v;
        EXPECT_EQ(outcome(*withConstant), outcome(*withVariable)) << VarToStr(v) << " " << op << " " << VarToStr(c);
      }
    }
}

TEST_F(ExpressionTest, TypeRulesRefuseAtTheOperator) {
  struct Case {
    std::initializer_list<Token> tokens;
    std::string errorAt;  // position of the refused operator, "" when fine
  };
  TfsVariable* str = AddVar(s, "Str", "String", fvtString, S("x"));
  const Case cases[] = {
      {{S("a"), Op{"="}, 1}, "1:2"},          // String beside Integer
      {{Op{"not"}, S("a")}, "1:1"},           // not on a String
      {{true, Op{"<"}, false}, "1:2"},        // Boolean allows only = <> and logic
      {{true, Op{"and"}, false}, ""},
      {{S("a"), Op{"*"}, S("b")}, "1:2"},     // String allows comparisons, + and in
      {{S("a"), Op{"in"}, S("b")}, ""},
      {{1, Op{"+"}, 2, Op{"="}, S("3")}, "1:4"},
      {{2.5, Op{"+"}, 1}, ""},
      {{1, Op{"+"}, true}, "1:2"},            // Integer does not take a Boolean
  };
  for (const Case& c : cases) {
    std::string error;
    Expr(s, c.tokens, &error);
    EXPECT_EQ(error, c.errorAt);
  }
  std::string error;
  auto e = Expr(s, {Var(s, str), Op{"+"}, S("y")}, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(e->GetValue(), S("xy"));
}

TEST_F(ExpressionTest, NullAndEmptyFollowTheVariantRules) {
  const Variant null = Null(), empty;
  auto isNull = [](const Variant& v) { return VarIsNull(v); };
  EXPECT_TRUE(isNull(Expr(s, {null, Op{"+"}, 1})->GetValue()));
  EXPECT_TRUE(isNull(Expr(s, {1, Op{"*"}, null})->GetValue()));
  EXPECT_EQ(Expr(s, {empty, Op{"+"}, 1})->GetValue(), 1);
  EXPECT_EQ(Expr(s, {null, Op{"="}, null})->GetValue(), true);
  EXPECT_EQ(Expr(s, {null, Op{"="}, 1})->GetValue(), false);
  EXPECT_EQ(Expr(s, {null, Op{"<"}, 1})->GetValue(), false);
  EXPECT_EQ(Expr(s, {empty, Op{"="}, 0})->GetValue(), true);
  TfsVariable* nothing = AddVar(s, "nothing", "Variant", fvtVariant, null);
  EXPECT_EQ(Expr(s, {S("a"), Op{"strcat"}, Var(s, nothing)})->GetValue(), S("a"));
}

TEST_F(ExpressionTest, IntegerArithmeticIs64BitAndDefined) {
  EXPECT_TRUE(VarSameTypeAndValue(Expr(s, {2147483647, Op{"+"}, 1})->GetValue(),
                                  Variant(Int64{2147483648})));
  EXPECT_TRUE(VarSameTypeAndValue(Expr(s, {-2147483647 - 1, Op{"div"}, -1})->GetValue(),
                                  Variant(Int64{2147483648})));
  struct Case {
    std::unique_ptr<TfsExpression> e;
    const char* message;
  } raising[] = {
      {Expr(s, {7, Op{"div"}, 0}), "Division by zero"},
      {Expr(s, {7, Op{"mod"}, 0}), "Division by zero"},
      {Expr(s, {Variant(INT64_MIN), Op{"div"}, -1}), "Integer overflow"},
      {Expr(s, {Variant(INT64_MAX), Op{"+"}, 1}), "Integer overflow"},
      {Expr(s, {Variant(INT64_MIN), Op{"-"}, 1}), "Integer overflow"},
      {Expr(s, {Variant(INT64_MAX), Op{"*"}, 2}), "Integer overflow"},
  };
  for (auto& c : raising) {
    try {
      c.e->GetValue();
      ADD_FAILURE() << c.message << " not raised";
    } catch (const EIntError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(Expr(s, {Variant(INT64_MIN), Op{"mod"}, -1})->GetValue(), 0);
  EXPECT_EQ(Expr(s, {-7, Op{"mod"}, 2})->GetValue(), -1);  // sign of the dividend
}

TEST_F(ExpressionTest, ConcatenationJoinsTextAndIsNeverAnAddition) {
  EXPECT_EQ(Expr(s, {5, Op{"strcat"}, 3})->GetValue(), S("53"));
  TfsVariable* half = AddVar(s, "half", "Variant", fvtVariant, 2.5);
  EXPECT_EQ(Expr(s, {S("n="), Op{"strcat"}, Var(s, half)})->GetValue(), S("n=2.5"));

  TfsVariable* x = AddVar(s, "x", "Integer", fvtInt, 1);
  TfsVariable* str = AddVar(s, "t", "String", fvtString, S("a"));
  TfsVariable* v = AddVar(s, "v", "Variant", fvtVariant, 1);
  struct Case {
    TfsVariable* target;
    std::unique_ptr<TfsExpression> e;
    const char* modificator;
    Variant rest;  // value of what is left of the expression
  } cases[] = {
      {x, Expr(s, {Var(s, x), Op{"+"}, 2}), "+", 2},
      {x, Expr(s, {Var(s, x), Op{"-"}, 2}), "-", 2},
      {x, Expr(s, {Var(s, x), Op{"*"}, 3}), "*", 3},
      {x, Expr(s, {2, Op{"+"}, Var(s, x)}), "+", 2},
      {x, Expr(s, {2, Op{"*"}, Var(s, x)}), "*", 2},
      {x, Expr(s, {2, Op{"-"}, Var(s, x)}), " ", 1},    // not commutative
      {x, Expr(s, {Var(s, x), Op{"div"}, 2}), " ", 0},
      {str, Expr(s, {Var(s, str), Op{"strcat"}, S("1")}), " ", S("a1")},
      {str, Expr(s, {S("b"), Op{"+"}, Var(s, str)}), " ", S("ba")},  // strings do not commute
      {v, Expr(s, {1, Op{"+"}, Var(s, v)}), " ", 2},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.e->CompoundAssignment(*Dsgn(s, {{c.target}})), c.modificator) << c.rest;
    EXPECT_EQ(c.e->GetValue(), c.rest);
  }
}

// A host function that counts its calls and can raise.
struct Probe {
  int Calls = 0;
  void Declare(TfsScript& s) {
    s.DeclareFunction("function Probe(Fail: Boolean): Boolean",
                      [this](TObject*, TClass, const std::string&, Variant& params) -> Variant {
                        ++Calls;
                        if (VarArrayGet(params, {0}).AsBoolean()) throw Exception("probe raised");
                        return true;
                      });
  }
};

TEST_F(ExpressionTest, BooleanAndOrShortCircuit) {
  Probe probe;
  probe.Declare(s);
  TfsCustomVariable* fn = s.LookupName("Probe");
  auto call = [&](bool fail) {
    return Dsgn(s, {{fn, {ExprP(s, {fail})}}}).release();
  };
  EXPECT_EQ(Expr(s, {false, Op{"and"}, call(true)})->GetValue(), false);
  EXPECT_EQ(Expr(s, {true, Op{"or"}, call(true)})->GetValue(), true);
  EXPECT_EQ(probe.Calls, 0);
  EXPECT_EQ(Expr(s, {true, Op{"and"}, call(false)})->GetValue(), true);
  EXPECT_EQ(probe.Calls, 1);
  EXPECT_THROW(Expr(s, {false, Op{"or"}, call(true)})->GetValue(), Exception);
  // Not both Boolean: both sides run, bitwise.
  EXPECT_EQ(Expr(s, {6, Op{"and"}, 3})->GetValue(), 2);
  // As conditions the same: the right side runs only when it decides.
  EXPECT_FALSE(Expr(s, {false, Op{"and"}, call(true)})->Holds());
  EXPECT_TRUE(Expr(s, {true, Op{"or"}, call(true)})->Holds());
  EXPECT_EQ(probe.Calls, 2);
  EXPECT_TRUE(Expr(s, {true, Op{"and"}, call(false)})->Holds());
  EXPECT_EQ(probe.Calls, 3);
  EXPECT_TRUE(Expr(s, {6, Op{"and"}, 3})->Holds());
  EXPECT_FALSE(Expr(s, {6, Op{"and"}, 1})->Holds());
}

// Comparisons answer by the Variant rules whatever the integer kinds meet,
// and a condition reads the same truth as the value.
TEST_F(ExpressionTest, ComparisonsAndConditionsAgree) {
  struct Case {
    Variant l;
    const char* op;
    Variant r;
    bool expected;
  };
  const Case cases[] = {
      {Variant(Int64{5000000000}), ">", 5, true},
      {5, "<", Variant(Int64{5000000000}), true},
      {Variant(Int64{-1}), "=", Variant(4294967295u), false},
      {Variant(4294967295u), ">", Variant(Int64{4294967294}), true},
      {Variant(Int64{-5}), "<", Variant(static_cast<unsigned char>(0)), true},
      {2, "=", 2.0, true},
      {2, "<", 2.5, true},
      {3, ">=", 3, true},
      {3, "<=", 2, false},
      {3, "<>", 3, false},
      {S("b"), ">", S("a"), true},
  };
  for (const Case& c : cases) {
    auto e = Expr(s, {c.l, Op{c.op}, c.r});
    EXPECT_EQ(e->GetValue(), c.expected) << c.l << " " << c.op << " " << c.r;
    EXPECT_EQ(e->Holds(), c.expected) << c.l << " " << c.op << " " << c.r;
  }
  EXPECT_FALSE(Expr(s, {Null()})->Holds());  // Null is false, not an error
}

TEST_F(ExpressionTest, InOverSetsAndArraysAndIsOverClasses) {
  auto* set = new TfsSetExpression;
  set->AddValue(ExprP(s, {1}));
  set->AddValue(ExprP(s, {3}));
  set->AddRange();
  set->AddValue(ExprP(s, {5}));
  auto in = Expr(s, {Var(s, AddVar(s, "k", "Integer", fvtInt, 0)), Op{"in"}, set});
  TfsCustomVariable* k = s.LookupName("k");
  for (int i = 0; i <= 6; ++i) {
    k->SetValue(i);
    EXPECT_EQ(in->GetValue(), i == 1 || (i >= 3 && i <= 5)) << i;
  }

  // A Variant array: every element counts, the last one too, and
  // element, Null, element is a range.
  TfsVariable* arr = AddVar(s, "arr", "Variant", fvtVariant, VarArrayOf({1, Null(), 3, 9}));
  auto inArray = Expr(s, {Var(s, k), Op{"in"}, Var(s, arr)});
  for (int i : {1, 2, 3, 9}) {
    k->SetValue(i);
    EXPECT_EQ(inArray->GetValue(), true) << i;
  }
  k->SetValue(4);
  EXPECT_EQ(inArray->GetValue(), false);

  s.DeclareClass(TComponent::StaticClass(), "TPersistent");
  s.DeclareClass(TStringList::StaticClass(), "TStrings");
  TComponent host(nullptr);
  TfsVariable* obj = AddVar(s, "obj", "TComponent", fvtClass, VarFromObject(&host));
  auto isComponent = Expr(s, {Var(s, obj), Op{"is"}, Var(s, s.FindClass("TComponent"))});
  auto isList = Expr(s, {Var(s, obj), Op{"is"}, Var(s, s.FindClass("TStringList"))});
  EXPECT_EQ(isComponent->GetValue(), true);
  EXPECT_EQ(isList->GetValue(), false);
  obj->SetValue(0);
  EXPECT_EQ(isComponent->GetValue(), false);  // nil is nothing
}

// Operators in a row down the left operands are a chain, evaluated without
// a level of recursion each: tens of thousands of them (ten times the
// nesting limit) compile and give the value the operators say. What is
// really nested (a right operand in brackets inside another) is refused
// past the limit, and freed without recursion.
TEST_F(ExpressionTest, ChainsOfAnyLengthButNestingIsBounded) {
  constexpr int n = 10 * fsMaxExpressionDepth;
  const struct {
    const char* op;  // between the operands, or before the one operand when unary
    Variant operand;
    Variant expected;
  } chains[] = {
      {"+", 1, n + 1},
      {"-", 1, 1 - n},
      {"*", 1, 1},
      {"div", 1, 1},
      {"strcat", S("a"), S(std::string(n + 1, 'a').c_str())},
      {"and", true, true},
      {"or", false, false},
      {"xor", true, true},
      {"=", true, true},
      {"not", true, true},
      {"unminus", 5, 5},
  };
  for (const auto& c : chains) {
    auto e = std::make_unique<TfsExpression>(&s);
    const bool unary = std::string(c.op) == "not" || std::string(c.op) == "unminus";
    if (unary) {
      for (int i = 0; i < n; ++i) e->AddOperator(c.op);
      e->AddOperand(c.operand);
    } else {
      e->AddOperand(c.operand);
      for (int i = 0; i < n; ++i) {
        e->AddOperator(c.op);
        e->AddOperand(c.operand);
      }
    }
    ASSERT_EQ(e->Finalise(), "") << c.op;
    EXPECT_TRUE(VarSameTypeAndValue(e->GetValue(), c.expected)) << c.op;
    if (VarType(c.expected) == varBoolean) {
      EXPECT_EQ(e->Holds(), c.expected.AsBoolean()) << c.op;
    }
  }

  // Brackets around the left operands leave a chain too: ((1 + 1) + 1) ...
  auto bracketed = std::make_unique<TfsExpression>(&s);
  for (int i = 0; i < n; ++i) bracketed->AddOperator("(");
  bracketed->AddOperand(1);
  for (int i = 0; i < n; ++i) {
    bracketed->AddOperator("+");
    bracketed->AddOperand(2);
    bracketed->AddOperator(")");
  }
  ASSERT_EQ(bracketed->Finalise(), "");
  EXPECT_EQ(bracketed->GetValue(), 2 * n + 1);

  // 1 - (1 - (1 - ...)): nested on the right.
  auto nested = [this](int depth) {
    auto e = std::make_unique<TfsExpression>(&s);
    for (int i = 0; i < depth; ++i) {
      e->AddOperand(1);
      e->AddOperator("-");
      e->AddOperator("(");
    }
    e->AddOperand(1);
    for (int i = 0; i < depth; ++i) e->AddOperator(")");
    return e;
  };
  auto shallow = nested(900);
  ASSERT_EQ(shallow->Finalise(), "");
  EXPECT_EQ(shallow->GetValue(), 1);
  auto deep = nested(100000);
  EXPECT_THROW(deep->Finalise(), Exception);
  deep.reset();  // a hundred thousand levels freed without recursion
}

TEST_F(ExpressionTest, SingleOperandsAndWriteBack) {
  TfsVariable* x = AddVar(s, "x", "Integer", fvtInt, 4);
  auto var = Expr(s, {Var(s, x)});
  EXPECT_EQ(var->SingleOperand(), x);  // read straight, no designator walk
  var->SetValue(9);
  EXPECT_EQ(x->GetValue(), 9);
  auto constant = Expr(s, {42});
  ASSERT_NE(constant->SingleOperand(), nullptr);
  EXPECT_EQ(constant->SingleOperand()->GetValue(), 42);
  constant->SetValue(1);  // no target: ignored
  EXPECT_EQ(constant->GetValue(), 42);
  EXPECT_EQ(Expr(s, {1, Op{"+"}, 1})->SingleOperand(), nullptr);
}

}  // namespace
