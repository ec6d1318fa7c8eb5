#include "script/TfsExpression.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/SysUtils.h"
#include "script/TfsDesignator.h"

VXN_IMPLEMENT_CLASS(TfsCustomExpression, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsExpressionNode, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsOperandNode, TfsExpressionNode)
VXN_IMPLEMENT_CLASS(TfsDesignatorNode, TfsOperandNode)
VXN_IMPLEMENT_CLASS(TfsSetNode, TfsOperandNode)
VXN_IMPLEMENT_CLASS(TfsOperatorNode, TfsExpressionNode)
VXN_IMPLEMENT_CLASS(TNoneNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TGreatNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TLessNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TLessEqNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TGreatEqNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TNonEqNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TEqNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TPlusNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TStrCatNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TMinusNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TOrNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TXorNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TMulNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TDivFloatNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TDivIntNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TModNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TAndNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TShlNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TShrNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TLeftBracketNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TRightBracketNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TNotNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TUnMinusNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TInNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TIsNode, TfsOperatorNode)
VXN_IMPLEMENT_CLASS(TfsExpression, TfsCustomExpression)

// ---------------------------------------------------------------------------
// Nodes

TfsExpressionNode::~TfsExpressionNode() {
  // A long operator chain is a deep tree; free it with a work list.
  std::vector<TfsExpressionNode*> doomed;
  if (FLeft) doomed.push_back(FLeft);
  if (FRight) doomed.push_back(FRight);
  FLeft = FRight = nullptr;
  while (!doomed.empty()) {
    TfsExpressionNode* node = doomed.back();
    doomed.pop_back();
    if (node->FLeft) doomed.push_back(node->FLeft);
    if (node->FRight) doomed.push_back(node->FRight);
    node->FLeft = node->FRight = nullptr;
    delete node;
  }
}

void TfsExpressionNode::AddNode(TfsExpressionNode* node) {
  if (!FLeft)
    FLeft = node;
  else
    FRight = node;
  node->FParent = this;
}

void TfsExpressionNode::RemoveNode(TfsExpressionNode* child) {
  if (FLeft == child) FLeft = nullptr;
  if (FRight == child) FRight = nullptr;
  child->FParent = nullptr;
}

void TfsExpressionNode::ReplaceNode(TfsExpressionNode* child, TfsExpressionNode* replacement) {
  if (FLeft == child)
    FLeft = replacement;
  else if (FRight == child)
    FRight = replacement;
  else
    return;
  child->FParent = nullptr;
  replacement->FParent = this;
}

namespace {

TfsVarType OperandTypeOf(const Variant& v) {
  switch (VarType(v)) {
    case varBoolean: return fvtBool;
    case varSingle:
    case varDouble:
    case varCurrency: return fvtFloat;
    case varString:
    case varOleStr: return fvtString;
    default: return fvtInt;
  }
}

}  // namespace

TfsOperandNode::TfsOperandNode(const Variant& value) {
  Value = value;
  TypeCode = OperandTypeOf(value);
  FStandingValue = &Value;
}

TfsDesignatorNode::TfsDesignatorNode(TfsDesignator* designator)
    : TfsOperandNode(Null()), FDesignator(designator) {
  // A plain variable or parameter is read straight, skipping the designator walk.
  FItem = designator->DirectItem();
  if (!FItem) FItem = designator;
  FStandingValue = FItem->ReadsValue() ? &FItem->Value : nullptr;
  if (FItem->ClassType() == TfsRoutineCallDesignator::StaticClass())
    FCall = static_cast<TfsRoutineCallDesignator*>(FItem);
  TypeCode = designator->TypeCode;
  TypeName = designator->TypeName;
}

TfsDesignatorNode::~TfsDesignatorNode() = default;

Variant TfsDesignatorNode::GetValue() {
  return FItem->ReadsValue() ? FItem->Value : FItem->GetValue();
}

bool TfsDesignatorNode::ReadInteger(Int64& n, Variant& other) {
  if (FCall) return FCall->ReadInteger(n, other);
  return ReadIntegerAsValue(n, other);
}

bool TfsExpressionNode::ReadIntegerAsValue(Int64& n, Variant& other) {
  if (FStandingValue) {
    if (fsPlainInteger(*FStandingValue, n)) return true;
    other = *FStandingValue;
    return false;
  }
  other = GetValue();
  return fsPlainInteger(other, n);
}

TfsSetNode::TfsSetNode(TfsSetExpression* set) : TfsOperandNode(Null()), FSet(set) {
  TypeCode = fvtVariant;
  FStandingValue = nullptr;
}

TfsSetNode::~TfsSetNode() = default;

Variant TfsSetNode::GetValue() { return FSet->GetValue(); }

// ---------------------------------------------------------------------------
// Operators

namespace {

struct OperatorEntry {
  const char* Text;
  TfsOperatorCode Code;
  int Priority;
  TfsOperatorNode* (*Create)();
};

template <typename T>
TfsOperatorNode* Make() {
  return new T;
}

// The operator table: text the builder accepts, code and priority (a smaller
// number binds tighter).
const OperatorEntry kOperators[] = {
    {" ", opNone, 7, Make<TNoneNode>},
    {">", opGreat, 4, Make<TGreatNode>},
    {"<", opLess, 4, Make<TLessNode>},
    {"<=", opLessEq, 4, Make<TLessEqNode>},
    {">=", opGreatEq, 4, Make<TGreatEqNode>},
    {"<>", opNonEq, 4, Make<TNonEqNode>},
    {"=", opEq, 4, Make<TEqNode>},
    {"+", opPlus, 3, Make<TPlusNode>},
    {"STRCAT", opPlus, 3, Make<TStrCatNode>},
    {"-", opMinus, 3, Make<TMinusNode>},
    {"OR", opOr, 3, Make<TOrNode>},
    {"XOR", opXor, 3, Make<TXorNode>},
    {"*", opMul, 2, Make<TMulNode>},
    {"/", opDivFloat, 2, Make<TDivFloatNode>},
    {"DIV", opDivInt, 2, Make<TDivIntNode>},
    {"MOD", opMod, 2, Make<TModNode>},
    {"AND", opAnd, 2, Make<TAndNode>},
    {"SHL", opShl, 2, Make<TShlNode>},
    {"SHR", opShr, 2, Make<TShrNode>},
    {"(", opLeftBracket, 6, Make<TLeftBracketNode>},
    {")", opRightBracket, 5, Make<TRightBracketNode>},
    {"NOT", opNot, 1, Make<TNotNode>},
    {"UNMINUS", opUnMinus, 1, Make<TUnMinusNode>},
    {"IN", opIn, 4, Make<TInNode>},
    {"IS", opIs, 4, Make<TIsNode>},
};

bool IsComparison(TfsOperatorCode code) { return code >= opGreat && code <= opEq; }

[[noreturn]] void IntegerOverflow() { throw EIntOverflow(SIntOverflow); }

// Integer arithmetic of operands typed Integer: 64 bits with defined results.
// Overflow and division by zero raise the class library's integer errors,
// which a script's try statement can catch. Code is +, -, *, div or mod;
// each node class passes its own, so no evaluation chooses among them.
template <TfsOperatorCode Code>
Int64 IntegerArithmetic(Int64 a, Int64 b) {
  Int64 r = 0;
  if constexpr (Code == opPlus) {
    if (__builtin_add_overflow(a, b, &r)) IntegerOverflow();
  } else if constexpr (Code == opMinus) {
    if (__builtin_sub_overflow(a, b, &r)) IntegerOverflow();
  } else if constexpr (Code == opMul) {
    if (__builtin_mul_overflow(a, b, &r)) IntegerOverflow();
  } else {
    if (b == 0) throw EDivByZero(SDivByZero);
    if (a == INT64_MIN && b == -1) {
      if (Code == opMod) return 0;
      IntegerOverflow();
    }
    r = Code == opDivInt ? a / b : a % b;
  }
  return r;
}

template <TfsOperatorCode Code>
Variant IntegerOp(Int64 a, Int64 b) {
  return fsIntegerValue(IntegerArithmetic<Code>(a, b));
}

// An arithmetic node's value; fallback is the Variant operator. A constant
// or plain variable on the left is read where it stands when nothing is
// evaluated after it (a constant integer on the right); otherwise it is
// copied first, so a call on the right that changes the variable does not
// change the left operand already read.
// Out of line: the nodes' usual case (StandingIntegerLeft) is answered
// before it, in a function small enough to need no frame of its own.
template <TfsOperatorCode Code>
[[gnu::noinline]] Variant Arithmetic(const TfsOperatorNode& node, Variant (*fallback)(const Variant&, const Variant&)) {
  Variant scratch;
  if (node.ConstantRight) {
    const Variant& l = node.Left()->ValueRef(scratch);
    if (l.IsIntegerKind()) return IntegerOp<Code>(l.AsInt64(), node.RightInteger);
    return fallback(l, node.Right()->Value);
  }
  const Variant l = node.Left()->GetValue();
  const Variant& r = node.Right()->ValueRef(scratch);
  if (node.IntegerOperands && l.IsIntegerKind() && r.IsIntegerKind())
    return IntegerOp<Code>(l.AsInt64(), r.AsInt64());
  if constexpr (Code == opPlus) fsCheckJoin(l, r);
  return fallback(l, r);
}

// An arithmetic node's ReadInteger but for the usual case, answered before
// it (out of line for the reason Arithmetic is). With operands typed
// Integer and no chain to evaluate, each operand is read as an integer
// where it is one, so two of them make no Variant at all; otherwise as in
// Arithmetic, the left operand read first and kept.
template <TfsOperatorCode Code>
[[gnu::noinline]] bool ArithmeticInteger(TfsOperatorNode& node, Int64& n, Variant& other,
                                         Variant (*fallback)(const Variant&, const Variant&)) {
  if (!node.IntegerOperands || node.EvaluatesChain) {
    other = node.GetValue();
    return fsPlainInteger(other, n);
  }
  Int64 a = 0, b = node.RightInteger;
  Variant l, r;
  const bool left = node.Left()->ReadInteger(a, l);
  const bool right = node.ConstantRight || node.Right()->ReadInteger(b, r);
  if (left && right) {
    n = IntegerArithmetic<Code>(a, b);
    return true;
  }
  if (left) l = fsIntegerValue(a);
  if (node.ConstantRight)
    r = node.Right()->Value;
  else if (right)
    r = fsIntegerValue(b);
  if (l.IsIntegerKind() && r.IsIntegerKind()) {
    n = IntegerArithmetic<Code>(l.AsInt64(), r.AsInt64());
    return true;
  }
  if constexpr (Code == opPlus) fsCheckJoin(l, r);
  other = fallback(l, r);
  return fsPlainInteger(other, n);
}

bool CompareIntegers(TfsOperatorCode code, Int64 a, Int64 b) {
  switch (code) {
    case opGreat: return a > b;
    case opLess: return a < b;
    case opLessEq: return a <= b;
    case opGreatEq: return a >= b;
    case opNonEq: return a != b;
    default: return a == b;
  }
}

// Two integers compare as integers; other values by the Variant rules.
bool Compare(TfsOperatorCode code, const Variant& l, const Variant& r) {
  if (l.IsIntegerKind() && r.IsIntegerKind()) return CompareIntegers(code, l.AsInt64(), r.AsInt64());
  switch (code) {
    case opGreat: return VarCmpGt(l, r);
    case opLess: return VarCmpLt(l, r);
    case opLessEq: return VarCmpLe(l, r);
    case opGreatEq: return VarCmpGe(l, r);
    case opNonEq: return VarCmpNe(l, r);
    default: return VarCmpEq(l, r);
  }
}

// A comparison node's answer; each node passes its own code. The left
// operand is read where it stands under the same rule as in Arithmetic.
// Out of line for the same reason as Arithmetic.
template <TfsOperatorCode Code>
[[gnu::noinline]] bool Comparison(const TfsOperatorNode& node) {
  Variant scratch;
  if (node.ConstantRight) {
    const Variant& l = node.Left()->ValueRef(scratch);
    if (l.IsIntegerKind()) return CompareIntegers(Code, l.AsInt64(), node.RightInteger);
    return Compare(Code, l, node.Right()->Value);
  }
  const Variant l = node.Left()->GetValue();
  return Compare(Code, l, node.Right()->ValueRef(scratch));
}

}  // namespace

int TfsOperatorNode::Priority() const {
  for (const OperatorEntry& e : kOperators)
    if (e.Code == Code) return e.Priority;
  return 0;
}

TfsOperatorNode* fsCreateOperatorNode(std::string_view text) {
  const std::string upper = UpperCase(text);
  for (const OperatorEntry& e : kOperators)
    if (upper == e.Text) return e.Create();
  return nullptr;
}

// Mended: a long chain of operators down the left operands (1 + 1 + ... + 1,
// a concatenation of many texts) is evaluated as a chain, without a level
// of recursion per operator, so it compiles and runs at any length; it was
// refused as nested too deeply at two thousand operands.
Variant TfsOperatorNode::ChainValue() {
  std::vector<TfsOperatorNode*> links{this};
  for (TfsOperatorNode* next = fsAsOperator(Left()); next && next->IsChainLink(); next = fsAsOperator(next->Left()))
    links.push_back(next);
  Variant value = links.back()->Left()->GetValue();
  for (auto link = links.rbegin(); link != links.rend(); ++link) value = (*link)->Combine(std::move(value));
  return value;
}

Variant TNoneNode::GetValue() { return Left() ? Left()->GetValue() : Null(); }
Variant TNoneNode::Combine(Variant left) { return left; }
Variant TLeftBracketNode::GetValue() { return Left() ? Left()->GetValue() : Null(); }
Variant TLeftBracketNode::Combine(Variant left) { return left; }
Variant TRightBracketNode::GetValue() { return Null(); }
Variant TRightBracketNode::Combine(Variant) { return Null(); }

namespace {

template <TfsOperatorCode Code>
Variant ArithmeticWith(const TfsOperatorNode& node, const Variant& l,
                       Variant (*fallback)(const Variant&, const Variant&)) {
  Variant scratch;
  const Variant& r = node.Right()->ValueRef(scratch);
  if (node.IntegerOperands && l.IsIntegerKind() && r.IsIntegerKind())
    return IntegerOp<Code>(l.AsInt64(), r.AsInt64());
  return fallback(l, r);
}

template <TfsOperatorCode Code>
bool ComparisonWith(const TfsOperatorNode& node, const Variant& l) {
  Variant scratch;
  return Compare(Code, l, node.Right()->ValueRef(scratch));
}

}  // namespace

#define VXN_FS_COMPARISON(Name, Code)                                                   \
  bool Name::Holds() {                                                                  \
    if (const Variant* l = StandingIntegerLeft()) return CompareIntegers(Code, l->AsInt64(), RightInteger); \
    return EvaluatesChain ? fsIsTrue(ChainValue()) : Comparison<Code>(*this);            \
  }                                                                                     \
  Variant Name::GetValue() { return Holds(); }                                          \
  Variant Name::Combine(Variant left) { return ComparisonWith<Code>(*this, left); }
VXN_FS_COMPARISON(TGreatNode, opGreat)
VXN_FS_COMPARISON(TLessNode, opLess)
VXN_FS_COMPARISON(TLessEqNode, opLessEq)
VXN_FS_COMPARISON(TGreatEqNode, opGreatEq)
VXN_FS_COMPARISON(TNonEqNode, opNonEq)
VXN_FS_COMPARISON(TEqNode, opEq)
#undef VXN_FS_COMPARISON

#define VXN_FS_READ_INTEGER(Name, Code, Fallback)                                             \
  bool Name::ReadInteger(Int64& n, Variant& other) {                                           \
    if (const Variant* l = StandingIntegerLeft()) {                                            \
      n = IntegerArithmetic<Code>(l->AsInt64(), RightInteger);                                 \
      return true;                                                                             \
    }                                                                                          \
    return ArithmeticInteger<Code>(*this, n, other, Fallback);                                 \
  }
#define VXN_FS_ARITHMETIC(Name, Code, Fallback)                                               \
  Variant Name::GetValue() {                                                                   \
    if (const Variant* l = StandingIntegerLeft()) return IntegerOp<Code>(l->AsInt64(), RightInteger); \
    return EvaluatesChain ? ChainValue() : Arithmetic<Code>(*this, Fallback);                  \
  }                                                                                            \
  Variant Name::Combine(Variant left) { return ArithmeticWith<Code>(*this, left, Fallback); }  \
  VXN_FS_READ_INTEGER(Name, Code, Fallback)
VXN_FS_ARITHMETIC(TMinusNode, opMinus, VarSub)
VXN_FS_ARITHMETIC(TMulNode, opMul, VarMul)
VXN_FS_ARITHMETIC(TDivIntNode, opDivInt, VarIntDiv)
VXN_FS_ARITHMETIC(TModNode, opMod, VarMod)
VXN_FS_READ_INTEGER(TPlusNode, opPlus, VarAdd)
#undef VXN_FS_ARITHMETIC
#undef VXN_FS_READ_INTEGER

Variant TPlusNode::GetValue() {
  if (const Variant* l = StandingIntegerLeft()) return IntegerOp<opPlus>(l->AsInt64(), RightInteger);
  return EvaluatesChain ? ChainValue() : Arithmetic<opPlus>(*this, VarAdd);
}
// Mended: a chain of texts joined by "+" appends each text to the one the
// chain hands on, so a chain of n operands is joined in one pass; each "+"
// made a new text of everything so far, and a long chain took its square.
Variant TPlusNode::Combine(Variant left) {
  Variant scratch;
  const Variant& r = Right()->ValueRef(scratch);
  if (IntegerOperands && left.IsIntegerKind() && r.IsIntegerKind())
    return IntegerOp<opPlus>(left.AsInt64(), r.AsInt64());
  fsCheckJoin(left, r);
  if (left.StringData() && r.StringData()) return std::move(left += r);
  return VarAdd(left, r);
}

// Joins the text forms of both sides, whatever they hold, so 5 & 3 is "53"
// (adding them, as "+" does, would be a fault: a concatenation never adds numbers).
Variant TStrCatNode::GetValue() { return LeftThenCombine(); }
Variant TStrCatNode::Combine(Variant left) {
  const Variant r = Right()->GetValue();
  // A text the chain hands on is appended to in place.
  if (VarType(left) != varString) left = Variant(VarToStr(left));
  const Variant right = VarType(r) == varString ? r : Variant(VarToStr(r));
  fsCheckJoin(left, right);
  left += right;
  return left;
}

Variant TDivFloatNode::GetValue() { return LeftThenCombine(); }
Variant TDivFloatNode::Combine(Variant left) { return VarDiv(left, Right()->GetValue()); }

// With two Boolean operands the right side runs only when it decides.
Variant TAndNode::GetValue() { return LeftThenCombine(); }
Variant TAndNode::Combine(Variant left) {
  if (BooleanOperands) return fsIsTrue(left) ? Right()->GetValue() : left;
  return VarAnd(left, Right()->GetValue());
}

bool TAndNode::Holds() {
  if (!BooleanOperands || EvaluatesChain) return fsIsTrue(GetValue());
  return Left()->Holds() && Right()->Holds();
}

Variant TOrNode::GetValue() { return LeftThenCombine(); }
Variant TOrNode::Combine(Variant left) {
  if (BooleanOperands) return fsIsTrue(left) ? left : Right()->GetValue();
  return VarOr(left, Right()->GetValue());
}

bool TOrNode::Holds() {
  if (!BooleanOperands || EvaluatesChain) return fsIsTrue(GetValue());
  return Left()->Holds() || Right()->Holds();
}

Variant TXorNode::GetValue() { return LeftThenCombine(); }
Variant TXorNode::Combine(Variant left) { return VarXor(left, Right()->GetValue()); }

namespace {

// Mended: shifts work in the scripts' one integer width, 64 bits, like the
// other integer operators: the count is taken modulo 64 and shr is
// unsigned; the result is an Integer when it fits 32 bits. An Integer was
// shifted in 32 bits, so 1 shl 32 gave 1 while 2147483647 + 1 widened.
Variant Shift(TfsOperatorCode code, const Variant& l, const Variant& r) {
  // Null gives Null, and what is no number raises, as the Variant operator says.
  if (VarIsNull(l) || VarIsNull(r) || VarIsArray(l) || VarIsArray(r))
    return code == opShl ? VarShl(l, r) : VarShr(l, r);
  const auto bits = static_cast<uint64_t>(VarIsEmpty(l) ? 0 : l.AsInt64());
  const auto count = static_cast<unsigned>(static_cast<uint64_t>(VarIsEmpty(r) ? 0 : r.AsInt64()) & 63);
  return fsIntegerValue(static_cast<Int64>(code == opShl ? bits << count : bits >> count));
}

}  // namespace

Variant TShlNode::GetValue() { return LeftThenCombine(); }
Variant TShlNode::Combine(Variant left) { return Shift(opShl, left, Right()->GetValue()); }
Variant TShrNode::GetValue() { return LeftThenCombine(); }
Variant TShrNode::Combine(Variant left) { return Shift(opShr, left, Right()->GetValue()); }
Variant TNotNode::GetValue() { return LeftThenCombine(); }
Variant TNotNode::Combine(Variant left) { return VarNot(left); }
Variant TUnMinusNode::GetValue() { return LeftThenCombine(); }
Variant TUnMinusNode::Combine(Variant left) { return VarNeg(left); }

Variant TInNode::GetValue() { return LeftThenCombine(); }
Variant TInNode::Combine(Variant l) {
  if (SetOperand) return SetOperand->SetExpression()->Contains(l);
  const Variant r = Right()->GetValue();
  if (!VarIsArray(r)) return false;
  const Integer low = VarArrayLowBound(r, 1), high = VarArrayHighBound(r, 1);
  for (Integer i = low; i <= high; ++i) {
    const Variant e = VarArrayGet(r, {i});
    // An element, a Null and a third element form an inclusive range.
    if (i + 2 <= high && VarIsNull(VarArrayGet(r, {i + 1}))) {
      const Variant upper = VarArrayGet(r, {i + 2});
      if (VarCmpLe(e, l) && VarCmpLe(l, upper)) return true;
      i += 2;
      continue;
    }
    if (VarCmpEq(l, e)) return true;
  }
  return false;
}

Variant TIsNode::GetValue() { return LeftThenCombine(); }
Variant TIsNode::Combine(Variant left) {
  TObject* object = VarToObject(left);
  if (!object) return false;
  auto* node = dynamic_cast<TfsDesignatorNode*>(Right());
  if (!node || node->Designator()->ItemCount() == 0) return false;
  auto* cls = dynamic_cast<TfsClassVariable*>(node->Designator()->Links(0)->Resolved);
  return cls && object->InheritsFrom(cls->HostClass);
}


// ---------------------------------------------------------------------------
// TfsExpression

TfsExpression::TfsExpression(TfsScript* script)
    : FScript(script), FRoot(new TNoneNode), FCurrent(FRoot) {
  ItemKind |= fsKindExpression;
}

TfsExpression::~TfsExpression() { delete FRoot; }

void TfsExpression::AttachOperand(TfsExpressionNode* node) {
  node->SourcePosition = Position;
  FCurrent->AddNode(node);
  FCurrent = node;
}

void TfsExpression::AddOperand(const Variant& constant) {
  AttachOperand(new TfsOperandNode(constant));
}

void TfsExpression::AddDesignator(TfsDesignator* designator) {
  AttachOperand(new TfsDesignatorNode(designator));
}

void TfsExpression::AddSet(TfsSetExpression* set) { AttachOperand(new TfsSetNode(set)); }

void TfsExpression::AddOperator(std::string_view text) {
  TfsOperatorNode* node = fsCreateOperatorNode(text);
  if (!node) return;
  node->SourcePosition = Position;
  switch (node->Code) {
    case opLeftBracket:
    case opUnMinus:
    case opNot:
      FCurrent->AddNode(node);
      FCurrent = node;
      return;
    case opRightBracket: {
      std::unique_ptr<TfsOperatorNode> discard(node);
      TfsExpressionNode* at = FCurrent;
      while (at && node->Priority() >= at->Priority()) at = at->Parent();
      // A ")" without its "(" changes nothing: the grammars keep brackets
      // balanced, so only a malformed program gets here.
      TfsOperatorNode* bracket = fsAsOperator(at);
      if (bracket && bracket->Code != opLeftBracket) bracket = nullptr;
      if (!bracket || !bracket->Parent()) return;
      TfsExpressionNode* inner = bracket->Left();
      TfsExpressionNode* parent = bracket->Parent();
      if (inner) {
        bracket->RemoveNode(inner);
        parent->ReplaceNode(bracket, inner);
        FCurrent = inner;
      } else {
        parent->RemoveNode(bracket);
        FCurrent = parent;
      }
      delete bracket;
      return;
    }
    default: break;
  }
  if (FCurrent == FRoot) {
    FRoot->AddNode(node);
    FCurrent = node;
    return;
  }
  TfsExpressionNode* candidate = nullptr;
  TfsExpressionNode* at = FCurrent;
  if (const TfsOperatorNode* op = fsAsOperator(FCurrent); !op || op->Code != opLeftBracket) {
    candidate = FCurrent;
    at = FCurrent->Parent();
  }
  // Equal priorities climb, so binary operators associate to the left.
  while (at && node->Priority() >= at->Priority()) {
    candidate = at;
    at = at->Parent();
  }
  if (!at) at = FRoot;
  if (candidate) {
    at->ReplaceNode(candidate, node);
    node->AddNode(candidate);
  } else {
    at->AddNode(node);
  }
  FCurrent = node;
}

namespace {

// Which operators a left operand of each type allows.
bool OperatorSuits(TfsOperatorCode code, TfsVarType left) {
  switch (left) {
    case fvtBool:
      return code == opNonEq || code == opEq || code == opOr || code == opXor ||
             code == opAnd || code == opNot;
    case fvtChar:
    case fvtString: return IsComparison(code) || code == opPlus || code == opIn;
    case fvtClass:
    case fvtArray: return code == opNonEq || code == opEq;
    default: return true;
  }
}

}  // namespace

std::string TfsExpression::Finalise() {
  if (TfsOperatorNode* none = fsAsOperator(FRoot); none && none->Code == opNone && none->Left()) {
    TfsExpressionNode* top = none->Left();
    none->RemoveNode(top);
    delete FRoot;
    SetRoot(top);
  }

  // Bottom-up typing with an explicit stack (post order).
  std::string errorPos;
  struct Frame {
    TfsExpressionNode* Node;
    bool Expanded;
  };
  std::vector<Frame> stack{{FRoot, false}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    TfsExpressionNode* node = f.Node;
    if (!f.Expanded) {
      f.Expanded = true;
      if (node->Right()) stack.push_back({node->Right(), false});
      if (node->Left()) stack.push_back({node->Left(), false});
      continue;
    }
    stack.pop_back();
    TfsOperatorNode* op = fsAsOperator(node);
    if (!op) continue;
    const TfsOperatorNode* left = fsAsOperator(node->Left());
    op->ChainLength = left && left->IsChainLink() ? left->ChainLength + 1 : 1;
    op->EvaluatesChain = op->IsChainLink() && op->ChainLength >= fsChainLength;
    TfsVariable absent("", "", fvtVariant);
    const TfsCustomVariable& l =
        node->Left() ? static_cast<const TfsCustomVariable&>(*node->Left()) : absent;
    const TfsCustomVariable& r =
        node->Right() ? static_cast<const TfsCustomVariable&>(*node->Right()) : absent;
    const TfsVarType lt = l.TypeCode, rt = r.TypeCode;
    op->IntegerOperands = lt == fvtInt && rt == fvtInt;
    op->BooleanOperands = lt == fvtBool && rt == fvtBool;
    op->ConstantRight = false;
    if (op->IntegerOperands && node->Right()->ClassType() == TfsOperandNode::StaticClass() &&
        node->Right()->Value.IsIntegerKind()) {
      op->ConstantRight = true;
      op->RightInteger = node->Right()->Value.AsInt64();
    }
    if (op->Code == opIn) op->SetOperand = dynamic_cast<TfsSetNode*>(node->Right());
    const bool classTest = op->Code == opIs && lt == fvtClass && rt == fvtClass;
    if (!classTest && errorPos.empty() &&
        (!fsAssignCompatible(l, r, FScript) || !OperatorSuits(op->Code, lt)))
      errorPos = node->SourcePosition;
    op->TypeCode = lt;
    op->TypeName = l.TypeName;
    if ((lt == fvtInt && rt == fvtFloat) || (lt == fvtFloat && rt == fvtInt)) op->TypeCode = fvtFloat;
    if (op->Code == opDivFloat && lt == fvtInt && rt == fvtInt) op->TypeCode = fvtFloat;
    if (IsComparison(op->Code) || op->Code == opIn || op->Code == opIs) {
      op->TypeCode = fvtBool;
      op->TypeName.clear();
    }
  }
  CheckNesting();
  TypeCode = FRoot->TypeCode;
  TypeName = FRoot->TypeName;
  FRootDesignator = fsAsDesignatorNode(FRoot);
  ReadOnly = !FRootDesignator || FRootDesignator->Designator()->ReadOnly;
  return errorPos;
}

void TfsExpression::CheckNesting() const {
  // Each operand with the depth at which evaluation reaches it: one level
  // below an operator evaluated the ordinary way; a chain's operators are
  // all evaluated at the level of its head, their right operands one level
  // below that, and the innermost left operand one level below the head.
  struct Reached {
    TfsExpressionNode* Node;
    int Depth;
  };
  std::vector<Reached> work{{FRoot, 1}};
  while (!work.empty()) {
    const auto [node, depth] = work.back();
    work.pop_back();
    if (depth > fsMaxExpressionDepth) throw Exception("Expression is nested too deeply");
    TfsOperatorNode* op = fsAsOperator(node);
    if (op && op->EvaluatesChain) {
      TfsOperatorNode* link = op;
      for (;;) {
        if (link->Right()) work.push_back({link->Right(), depth + 2});
        TfsOperatorNode* next = fsAsOperator(link->Left());
        if (!next || !next->IsChainLink()) break;
        link = next;
      }
      work.push_back({link->Left(), depth + 1});
      continue;
    }
    if (node->Left()) work.push_back({node->Left(), depth + 1});
    if (node->Right()) work.push_back({node->Right(), depth + 1});
  }
}

void TfsExpression::SetRoot(TfsExpressionNode* root) {
  FRoot = root;
  FCurrent = root;
  FRootDesignator = fsAsDesignatorNode(root);
}


std::unique_ptr<TfsExpressionNode> TfsExpression::ReleaseRoot() {
  std::unique_ptr<TfsExpressionNode> root(FRoot);
  FRoot = FCurrent = nullptr;
  FRootDesignator = nullptr;
  return root;
}

TfsDesignator* TfsExpression::RootDesignator() const {
  return FRootDesignator ? FRootDesignator->Designator() : nullptr;
}

void TfsExpression::SetValue(const Variant& value) {
  if (ReadOnly) return;
  if (FRootDesignator) FRootDesignator->Designator()->SetValue(value);
}

TfsCustomVariable* TfsExpression::SingleOperand() const {
  if (TfsDesignatorNode* node = fsAsDesignatorNode(FRoot)) return node->Item();
  if (dynamic_cast<TfsOperandNode*>(FRoot) && !dynamic_cast<TfsSetNode*>(FRoot)) return FRoot;
  return nullptr;
}

namespace {

// The variable a node reads when it is a plain variable designator.
TfsCustomVariable* VariableOf(const TfsExpressionNode* node) {
  const TfsDesignatorNode* d = fsAsDesignatorNode(node);
  if (!d || !dynamic_cast<TfsVariableDesignator*>(d->Designator())) return nullptr;
  return d->Designator()->LinkedItem;
}

}  // namespace

std::string TfsExpression::CompoundAssignment(const TfsDesignator& target) {
  if (!dynamic_cast<const TfsVariableDesignator*>(&target) || !target.LinkedItem) return " ";
  TfsOperatorNode* op = fsAsOperator(FRoot);
  if (!op || !op->Left() || !op->Right()) return " ";
  TfsCustomVariable* variable = target.LinkedItem;
  // A concatenation shares "+"'s code but is no addition: it is never
  // rewritten (doing so turned "s := s & 1" into a numeric add).
  const bool concatenation = dynamic_cast<TStrCatNode*>(op) != nullptr;
  auto keep = [this, op](TfsExpressionNode* part) {
    op->RemoveNode(part);
    delete FRoot;
    SetRoot(part);
  };
  if (!concatenation && VariableOf(op->Left()) == variable) {
    const char* modificator = nullptr;
    switch (op->Code) {
      case opPlus: modificator = "+"; break;
      case opMinus: modificator = "-"; break;
      case opMul: modificator = "*"; break;
      case opDivFloat: modificator = "/"; break;
      default: break;
    }
    if (modificator) {
      keep(op->Right());
      return modificator;
    }
  }
  if (!concatenation && (op->Code == opPlus || op->Code == opMul) &&
      VariableOf(op->Right()) == variable && variable->TypeCode != fvtString &&
      variable->TypeCode != fvtVariant) {
    const char* modificator = op->Code == opPlus ? "+" : "*";
    keep(op->Left());
    return modificator;
  }
  return " ";
}
