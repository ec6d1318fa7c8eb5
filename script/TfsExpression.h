// Expression trees of every script language. The loader feeds operands and
// operators in source order; the tree is built by operator priority as they
// arrive, type-checked once complete, and evaluated recursively. All four
// languages share the operator set: their grammars translate their own
// symbols and words into these operator names.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "script/fs_iinterpreter.h"

class TfsDesignator;
class TfsRoutineCallDesignator;
class TfsSetExpression;

// Whether a value counts as true in a condition: Null and Empty are false,
// anything else converts.
inline bool fsIsTrue(const Variant& v) { return !VarIsClear(v) && v.AsBoolean(); }

// The item face of an expression.
class TfsCustomExpression : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsCustomExpression)

 public:
  TfsCustomExpression() : TfsCustomVariable("", "", fvtVariant) {}
};

class TfsExpressionNode : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsExpressionNode)

 public:
  TfsExpressionNode() : TfsCustomVariable("", "", fvtInt) {}
  ~TfsExpressionNode() override;  // frees the subtree without recursion

  virtual int Priority() const { return 0; }
  // fsIsTrue of the value; comparisons and Boolean and / or answer without
  // making a Variant.
  virtual bool Holds() { return fsIsTrue(GetValue()); }
  // Attaches node as Left when there is none, else as Right.
  void AddNode(TfsExpressionNode* node);
  // Unlinks child (Left or Right) without freeing it.
  void RemoveNode(TfsExpressionNode* child);
  // Puts replacement in child's slot; child is unlinked, not freed.
  void ReplaceNode(TfsExpressionNode* child, TfsExpressionNode* replacement);

  TfsExpressionNode* Left() const { return FLeft; }
  TfsExpressionNode* Right() const { return FRight; }
  TfsExpressionNode* Parent() const { return FParent; }

  // The node's value where it stands (a constant, a variable or parameter
  // read straight), else computed into scratch. The reference is only good
  // until the next script code runs.
  const Variant& ValueRef(Variant& scratch) {
    if (FStandingValue) return *FStandingValue;
    scratch = GetValue();
    return scratch;
  }
  // What GetValue reads as it stands, or nullptr when it computes.
  const Variant* StandingValue() const { return FStandingValue; }
  // The node's value, evaluated once: true with it in n where it is what
  // fsIntegerValue gives (fsPlainInteger), else false with it in other.
  // Integer operators and calls of script functions answer without making
  // a Variant for their operands, arguments or result.
  virtual bool ReadInteger(Int64& n, Variant& other) { return ReadIntegerAsValue(n, other); }

 protected:
  // What GetValue reads as it stands, or nullptr when it computes.
  const Variant* FStandingValue = nullptr;
  // ReadInteger by the node's value.
  [[gnu::noinline]] bool ReadIntegerAsValue(Int64& n, Variant& other);

 private:
  TfsExpressionNode* FLeft = nullptr;   // owned
  TfsExpressionNode* FRight = nullptr;  // owned
  TfsExpressionNode* FParent = nullptr;
};

// A constant.
class TfsOperandNode : public TfsExpressionNode {
  VXN_DECLARE_CLASS(TfsOperandNode)

 public:
  explicit TfsOperandNode(const Variant& value);
  Variant GetValue() override { return Value; }
};

// A designator read as an operand; a plain variable is read straight.
class TfsDesignatorNode : public TfsOperandNode {
  VXN_DECLARE_CLASS(TfsDesignatorNode)

 public:
  explicit TfsDesignatorNode(TfsDesignator* designator);  // takes ownership
  ~TfsDesignatorNode() override;
  Variant GetValue() override;
  bool ReadInteger(Int64& n, Variant& other) override;

  TfsDesignator* Designator() const { return FDesignator.get(); }
  TfsCustomVariable* Item() const { return FItem; }

 private:
  std::unique_ptr<TfsDesignator> FDesignator;
  TfsCustomVariable* FItem;
  TfsRoutineCallDesignator* FCall = nullptr;  // the designator, when it calls a script routine
};

class TfsSetNode : public TfsOperandNode {
  VXN_DECLARE_CLASS(TfsSetNode)

 public:
  explicit TfsSetNode(TfsSetExpression* set);  // takes ownership
  ~TfsSetNode() override;
  Variant GetValue() override;
  TfsSetExpression* SetExpression() const { return FSet.get(); }

 private:
  std::unique_ptr<TfsSetExpression> FSet;
};

// Operator codes; the string concatenation shares 7 with "+".
enum TfsOperatorCode : Byte {
  opNone = 0,
  opGreat = 1,
  opLess = 2,
  opLessEq = 3,
  opGreatEq = 4,
  opNonEq = 5,
  opEq = 6,
  opPlus = 7,
  opMinus = 8,
  opOr = 9,
  opXor = 10,
  opMul = 11,
  opDivFloat = 12,
  opDivInt = 13,
  opMod = 14,
  opAnd = 15,
  opShl = 16,
  opShr = 17,
  opLeftBracket = 18,
  opRightBracket = 19,
  opNot = 20,
  opUnMinus = 21,
  opIn = 22,
  opIs = 23,
};

class TfsOperatorNode : public TfsExpressionNode {
  VXN_DECLARE_CLASS(TfsOperatorNode)

 public:
  explicit TfsOperatorNode(TfsOperatorCode code) : Code(code) { ItemKind |= fsKindOperator; }
  int Priority() const override;
  // The node's value when its left operand (the only one of a unary
  // operator) has the value left; the right operand is evaluated here.
  virtual Variant Combine(Variant left) { return left; }
  // Whether the node continues a chain: an operator over a left operand, so
  // that a chain head can evaluate it with Combine.
  bool IsChainLink() const {
    return Left() && Code != opNone && Code != opLeftBracket && Code != opRightBracket;
  }

  TfsOperatorCode Code;
  bool IntegerOperands = false;
  bool BooleanOperands = false;
  // Integer operands with a constant integer on the right: its value, read
  // once when the tree is typed, so evaluating does not read it again.
  bool ConstantRight = false;
  Int64 RightInteger = 0;
  // "IN" over a set constructor: the set node on the right, found once the
  // tree is complete.
  TfsSetNode* SetOperand = nullptr;
  // Operators in a row down the left operands from here (1 when the left
  // operand is no chain link), and whether that row is long enough to be
  // evaluated as a chain: set when the tree is typed.
  Integer ChainLength = 0;
  bool EvaluatesChain = false;

 protected:
  // The value of the chain of operators down the left operands from this
  // node, without recursion: the innermost left operand first, then each
  // operator upwards with Combine.
  Variant ChainValue();
  // The node's value with its left operand read the ordinary way: by the
  // operand's own GetValue, or as a chain when this node heads a long one.
  Variant LeftThenCombine() { return EvaluatesChain ? ChainValue() : Combine(Left()->GetValue()); }
  // The left operand where it stands when it is an integer and the right
  // one a constant integer (n - 1, i < 10): the usual operation, done
  // without a scratch value; nullptr otherwise.
  const Variant* StandingIntegerLeft() const {
    if (!ConstantRight) return nullptr;
    const Variant* standing = Left()->StandingValue();
    return standing && standing->IsIntegerKind() ? standing : nullptr;
  }
};

// An operator node's class, with the members More declares beside the two
// every operator has.
#define VXN_FS_OPERATOR_CLASS(Name, Code, More)        \
  class Name : public TfsOperatorNode {                \
    VXN_DECLARE_CLASS(Name)                            \
                                                       \
   public:                                             \
    Name() : TfsOperatorNode(Code) {}                  \
    Variant GetValue() override;                       \
    Variant Combine(Variant left) override;            \
    More                                               \
  };
#define VXN_FS_OPERATOR(Name, Code) VXN_FS_OPERATOR_CLASS(Name, Code, )
#define VXN_FS_CONDITION(Name, Code) VXN_FS_OPERATOR_CLASS(Name, Code, bool Holds() override;)
// +, -, *, div and mod: ReadInteger works out Integer operands as integers.
#define VXN_FS_ARITHMETIC_OPERATOR(Name, Code) \
  VXN_FS_OPERATOR_CLASS(Name, Code, bool ReadInteger(Int64& n, Variant& other) override;)

VXN_FS_OPERATOR(TNoneNode, opNone)
VXN_FS_CONDITION(TGreatNode, opGreat)
VXN_FS_CONDITION(TLessNode, opLess)
VXN_FS_CONDITION(TLessEqNode, opLessEq)
VXN_FS_CONDITION(TGreatEqNode, opGreatEq)
VXN_FS_CONDITION(TNonEqNode, opNonEq)
VXN_FS_CONDITION(TEqNode, opEq)
VXN_FS_ARITHMETIC_OPERATOR(TPlusNode, opPlus)
VXN_FS_OPERATOR(TStrCatNode, opPlus)
VXN_FS_ARITHMETIC_OPERATOR(TMinusNode, opMinus)
VXN_FS_CONDITION(TOrNode, opOr)
VXN_FS_OPERATOR(TXorNode, opXor)
VXN_FS_ARITHMETIC_OPERATOR(TMulNode, opMul)
VXN_FS_OPERATOR(TDivFloatNode, opDivFloat)
VXN_FS_ARITHMETIC_OPERATOR(TDivIntNode, opDivInt)
VXN_FS_ARITHMETIC_OPERATOR(TModNode, opMod)
VXN_FS_CONDITION(TAndNode, opAnd)
VXN_FS_OPERATOR(TShlNode, opShl)
VXN_FS_OPERATOR(TShrNode, opShr)
VXN_FS_OPERATOR(TLeftBracketNode, opLeftBracket)
VXN_FS_OPERATOR(TRightBracketNode, opRightBracket)
VXN_FS_OPERATOR(TNotNode, opNot)
VXN_FS_OPERATOR(TUnMinusNode, opUnMinus)
VXN_FS_OPERATOR(TInNode, opIn)
VXN_FS_OPERATOR(TIsNode, opIs)
#undef VXN_FS_OPERATOR_CLASS
#undef VXN_FS_OPERATOR
#undef VXN_FS_ARITHMETIC_OPERATOR
#undef VXN_FS_CONDITION

// A node as an operator node or as a designator read, nullptr when it is
// none: answered by the node's kind and class, without a run-time type query.
inline TfsOperatorNode* fsAsOperator(TfsExpressionNode* node) {
  return node && node->IsKind(fsKindOperator) ? static_cast<TfsOperatorNode*>(node) : nullptr;
}
inline const TfsOperatorNode* fsAsOperator(const TfsExpressionNode* node) {
  return node && node->IsKind(fsKindOperator) ? static_cast<const TfsOperatorNode*>(node) : nullptr;
}
inline TfsDesignatorNode* fsAsDesignatorNode(TfsExpressionNode* node) {
  return node && node->ClassType() == TfsDesignatorNode::StaticClass() ? static_cast<TfsDesignatorNode*>(node)
                                                                       : nullptr;
}
inline const TfsDesignatorNode* fsAsDesignatorNode(const TfsExpressionNode* node) {
  return node && node->ClassType() == TfsDesignatorNode::StaticClass()
             ? static_cast<const TfsDesignatorNode*>(node)
             : nullptr;
}

// Deepest nesting of operands an expression may have, counted as evaluation
// nests them: a chain of operators down the left operands (1 + 1 + ... + 1,
// a long concatenation) is evaluated without nesting and compiles at any
// length; what is really nested (brackets, right operands) deeper than this
// is refused when the expression is finalised instead of overflowing the
// stack when it runs.
inline constexpr int fsMaxExpressionDepth = 2000;
// Operators in a row down the left operands from which a node evaluates
// them as a chain instead of recursing into them.
inline constexpr int fsChainLength = 16;

class TfsExpression : public TfsCustomExpression {
  VXN_DECLARE_CLASS(TfsExpression)

 public:
  explicit TfsExpression(TfsScript* script);
  ~TfsExpression() override;

  // Operands attach under Current and become Current. Each records
  // Position as its source position.
  void AddOperand(const Variant& constant);
  void AddDesignator(TfsDesignator* designator);  // takes ownership
  void AddSet(TfsSetExpression* set);             // takes ownership
  // An unknown operator text adds nothing.
  void AddOperator(std::string_view text);

  // Types the tree. Returns the position of the first operator whose operand
  // types do not fit, empty when all fit. A tree nested deeper than
  // fsMaxExpressionDepth raises.
  std::string Finalise();

  Variant GetValue() override { return FRoot->GetValue(); }
  // fsIsTrue(GetValue()), through the root's shortcut.
  bool Holds() { return FRoot->Holds(); }
  // Assigns through the designator at the root (var arguments written back).
  void SetValue(const Variant& value) override;

  // The item an assignment may read directly: the variable or designator of
  // a designator root, or a constant root; nullptr for an operator tree.
  TfsCustomVariable* SingleOperand() const;

  // Turns "x := x + e" into an in-place update of x: returns the operator
  // ("+", "-", "*" or "/") and drops the part of the tree that names x, or
  // returns " " and leaves the tree alone.
  std::string CompoundAssignment(const TfsDesignator& target);

  TfsExpressionNode* Root() const { return FRoot; }
  // Hands the root over to the caller and leaves the expression empty, to
  // be freed without being used again.
  std::unique_ptr<TfsExpressionNode> ReleaseRoot();
  TfsScript* Script() const { return FScript; }
  // The designator the expression is made of alone, else nullptr.
  TfsDesignator* RootDesignator() const;

  std::string SourceText;
  std::string Position;  // position given to the next node added

 private:
  void AttachOperand(TfsExpressionNode* node);
  void SetRoot(TfsExpressionNode* root);
  // Raises when evaluation would nest deeper than fsMaxExpressionDepth.
  void CheckNesting() const;

  TfsScript* FScript;
  TfsExpressionNode* FRoot;  // owned
  TfsExpressionNode* FCurrent;
  TfsDesignatorNode* FRootDesignator = nullptr;  // the root when it is a designator
};

// Creates the node of an operator text (compared in upper case); nullptr for
// an unknown text.
TfsOperatorNode* fsCreateOperatorNode(std::string_view text);
